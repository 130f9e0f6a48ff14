// The page's Run in a real browser: NAME.ASM assembled by nasm and run by
// DOSBox, both in the page, against the example's expected output, the
// assembler's messages as `varnolint --map` maps them, a program that
// never ends, and the files the page asks for.
//   PLAYGROUND=build/web/playground VARNO=... VARNOLINT=... node --test tests/web/run.test.js
// (scripts/web-test.sh builds everything and sets these.)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { varno, varnolint } = require('./command');
const { openPage, sharedPage, folder } = require('./page');

const repository = path.resolve(__dirname, '../..');
const nasm = process.env.NASM || 'nasm';
const screenshots = path.resolve(process.env.SCREENSHOTS || 'build/web/screenshots');

const shared = sharedPage({ before, after });

// The source into the page, Run pressed, and what the run panel shows
// once the run is over, with how long it took.
async function runInPage(target, name, text) {
  await target.evaluate((name, text) => {
    document.getElementById('name').value = name;
    window.varnoPlayground.setSource(text);
  }, name, text);
  const runs = await target.$eval('#run-result', (panel) => Number(panel.dataset.runs || 0));
  const started = Date.now();
  await target.click('#run');
  await target.waitForFunction((runs) => Number(document.getElementById('run-result').dataset.runs || 0) > runs,
    { timeout: 60000 }, runs);
  const ms = Date.now() - started;
  return target.evaluate((ms) => ({
    ms,
    status: document.getElementById('run-status').textContent,
    text: document.getElementById('run-output').textContent,
    errorLines: Array.from(document.querySelectorAll('#run-output .run-error'), (link) => Number(link.dataset.line)),
    stopped: document.getElementById('run-result').dataset.stopped === 'yes',
    timings: { ...window.varnoPlayground.runTimings },
  }), ms);
}

// The text that a source's `;@expect output="..."` line says, its escapes
// read as C's, shown with the page's line ends.
function expectedOutput(text) {
  const quoted = /^;@expect output="((?:[^"\\]|\\.)*)"/m.exec(text);
  assert.ok(quoted, 'the source has an ;@expect output= line');
  const escapes = { r: '\r', n: '\n', t: '\t', '\\': '\\', '"': '"' };
  return quoted[1].replace(/\\(.)/g, (_, c) => escapes[c]).replace(/\r\n/g, '\n');
}

// What nasm on this machine says of NAME.ASM behind the make recipe's
// front, passed through `varnolint --map NAME`.
function mappedAssemblerMessages(name, text) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-run-'));
  try {
    fs.writeFileSync(path.join(work, name + '.A'), text);
    spawnSync(varno, [name], { cwd: work });
    fs.writeFileSync(path.join(work, 'front'), `org 100h\ncpu 8086\n%include "${name}.ASM"\n`);
    const assembled = spawnSync(nasm, ['-f', 'bin', '-o', name + '.COM', 'front'], { cwd: work, encoding: 'latin1' });
    assert.notEqual(assembled.status, 0, 'nasm finds the error too');
    const mapped = spawnSync(varnolint, ['--map', name], { cwd: work, input: assembled.stdout + assembled.stderr, encoding: 'latin1' });
    return mapped.stdout.split('\n').filter((line) => line !== '');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

test('Run on the example shows what its @expect line says, at the first press and again', async (t) => {
  const text = fs.readFileSync(path.join(repository, 'examples/classify.A'), 'latin1');
  const first = await runInPage(shared.page(), 'classify', text);
  assert.match(first.status, /^ended/);
  assert.equal(first.text, expectedOutput(text));
  const again = await runInPage(shared.page(), 'classify', text);
  assert.equal(again.text, expectedOutput(text));
  fs.mkdirSync(screenshots, { recursive: true });
  await shared.page().screenshot({ path: path.join(screenshots, 'playground-run.png') });
  t.diagnostic(`Run: first press ${first.ms} ms (loading ${Math.round(first.timings.load)} ms), ` +
    `again ${again.ms} ms (nasm ${Math.round(again.timings.assemble)} ms, DOSBox ${Math.round(again.timings.run)} ms)`);
});

test('an assembler error is shown at the line of NAME.A it comes from, as varnolint --map maps it', async () => {
  const text = [
    '; one instruction nasm does not know, inside a block',
    '\t.IF\t<cmp al,1>,E',
    '\t\tmov\tbx,1',
    '\t\tmvo\tcx,2',
    '\t.ELSE',
    '\t\tmov\tbx,[nowhere]',
    '\t.ENDIF',
    '\tmov\tax,4C00h',
    '\tint\t21h',
    '',
  ].join('\r\n');
  const page = shared.page();
  const shown = await runInPage(page, 'SLIP', text);
  assert.equal(shown.status, 'nasm found errors');
  const expected = mappedAssemblerMessages('SLIP', text);
  assert.deepEqual(shown.text.split('\n').filter((line) => line !== ''), expected);
  const mappedLines = expected.map((line) => Number(/^SLIP\.A:(\d+):/.exec(line)?.[1] || 0)).filter((line) => line);
  assert.ok(mappedLines.includes(4), 'nasm names the line of the unknown instruction');
  assert.deepEqual(shown.errorLines, mappedLines, 'each error leads to its line of SLIP.A');
  // A message leads to its line in the editor.
  await page.click('#run-output .run-error');
  assert.equal((await page.evaluate(() => window.varnoPlayground.caret())).line, mappedLines[0]);
});

test('a program that never ends is stopped after the limit, with a message', async () => {
  const text = '\tmov\tah,2\r\n\tmov\tdl,41h\r\n\tint\t21h\r\n\t.LOOP\r\n\t\tinc\tax\r\n\t.LEND\r\n';
  const page = shared.page();
  const shown = await runInPage(page, 'ENDLESS', text);
  assert.ok(shown.stopped);
  assert.equal(shown.status, 'stopped');
  assert.match(shown.text, /^(A\n)?The program was stopped after \d+ s: it had not ended/);
  // The page runs the next program as before.
  const text2 = fs.readFileSync(path.join(repository, 'examples/classify.A'), 'latin1');
  assert.equal((await runInPage(page, 'classify', text2)).text, expectedOutput(text2));
});

test('Run asks only for the page\'s own files, and only when it is pressed', async () => {
  const watched = await openPage(shared.browser());
  const requests = [];
  watched.on('request', (request) => requests.push(request.url()));
  try {
    const text = fs.readFileSync(path.join(repository, 'examples/classify.A'), 'latin1');
    await watched.evaluate(() => window.varnoPlayground.settle());
    assert.deepEqual(requests, [], 'nothing asked for before Run');
    const shown = await runInPage(watched, 'classify', text);
    assert.equal(shown.text, expectedOutput(text));
    const own = 'file://' + folder + '/run/';
    assert.deepEqual(requests.filter((url) => !url.startsWith(own) && !url.startsWith('data:')), []);
    assert.deepEqual(requests.filter((url) => url.startsWith(own)).map((url) => url.slice(own.length)).sort(),
      ['dosbox-wasm.js', 'emulators.js', 'nasm.js', 'wdosbox.js']);
  } finally {
    await watched.close();
  }
});
