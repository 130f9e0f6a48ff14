// The playground page in a real browser: what it shows for a source is
// what `varno NAME` and `varnolint NAME` give for the same bytes.
//   PLAYGROUND=build/web/playground VARNO=... VARNOLINT=... node --test tests/web/playground.test.js
// (scripts/web-test.sh builds everything and sets these.)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const { commandRun, mappedLines } = require('./command');
const view = require('./expected_view');
const { generatedSource } = require('./generated_sources');
const { startBrowser, openPage, typeSource, pasteSource, setName, shownRun, folder, pageUrl, editorContent } = require('./page');

const repository = path.resolve(__dirname, '../..');
const goldenFolder = path.join(repository, 'tests/golden');
const screenshots = path.resolve(process.env.SCREENSHOTS || 'build/web/screenshots');
const generatedCount = Number(process.env.GENERATED_SOURCES || 300);

let browser;
let page;

before(async () => {
  browser = await startBrowser();
  page = await openPage(browser);
});

after(async () => {
  await browser?.close();
});

// Everything the page shows for a run, against the commands' own run.
function assertShowsCommandRun(shown, name, bytes) {
  const command = commandRun(name, bytes);
  assert.deepEqual(shown.bytes.output, command.output, 'NAME.ASM, byte for byte');
  assert.deepEqual(shown.bytes.errors, command.errors, 'standard error, byte for byte');
  assert.equal(shown.bytes.status, command.status, 'exit status');
  assert.deepEqual(shown.bytes.report, command.report, "varnolint's report, byte for byte");
  assert.equal(shown.output, view.outputText(command.output), 'NAME.ASM as shown');
  assert.deepEqual(shown.diagnostics, view.terminalLines(command.errors), 'diagnostics as shown');
  assert.equal(shown.status, `exit status ${command.status}`);
  assert.deepEqual(shown.findings, view.reportLines(command.report), 'findings as listed');
  assert.match(shown.lintStatus, new RegExp(`exit status ${command.lintStatus}$`));
  const reported = view.reportedLines(command.report, name + '.A');
  assert.deepEqual([...new Set(shown.findingLines)], reported, 'each finding links to its line');
  assert.deepEqual(shown.markedLines, reported, 'the lines with findings are marked');
  assert.deepEqual(shown.outputNames, [name + '.ASM', name + '.ASM'], 'the heading and the download name the output');
}

function goldenCases() {
  return fs.readdirSync(goldenFolder).sort().map((folderName) => {
    const caseFolder = path.join(goldenFolder, folderName);
    const source = fs.readdirSync(caseFolder).find((file) => file.endsWith('.A'));
    return { folderName, caseFolder, name: source.slice(0, -2), bytes: fs.readFileSync(path.join(caseFolder, source)) };
  });
}

test('the sample program is shown run and checked, and its screenshots are kept', async () => {
  const shown = await shownRun(page);
  const sample = fs.readFileSync(path.join(repository, 'examples/classify.A'));
  assert.equal(shown.editor, view.editorText(sample));
  assertShowsCommandRun(shown, 'classify', sample);
  fs.mkdirSync(screenshots, { recursive: true });
  await page.screenshot({ path: path.join(screenshots, 'playground.png') });
  const phone = await openPage(browser, pageUrl, { width: 390, height: 844, isMobile: true, deviceScaleFactor: 2 });
  await phone.screenshot({ path: path.join(screenshots, 'playground-phone.png'), fullPage: true });
  await phone.close();
});

for (const golden of goldenCases()) {
  test(`golden case ${golden.folderName}: typed in, shown as recorded`, async () => {
    await setName(page, golden.name);
    await typeSource(page, view.typedText(golden.bytes));
    const shown = await shownRun(page);
    assert.equal(shown.editor, view.editorText(golden.bytes), 'the editor holds what was typed');
    const recorded = (file) => fs.readFileSync(path.join(golden.caseFolder, golden.name + file));
    assert.deepEqual(shown.bytes.output, recorded('.ASM'));
    assert.deepEqual(shown.bytes.errors, recorded('.stderr'));
    assert.equal(String(shown.bytes.status), recorded('.status').toString().trim());
    assertShowsCommandRun(shown, golden.name, golden.bytes);
  });
}

test('generated sources: the page shows what the commands give for each', async () => {
  await setName(page, 'GEN');
  const differing = [];
  for (let seed = 1; seed <= generatedCount; ++seed) {
    const bytes = generatedSource(seed);
    await pasteSource(page, view.typedText(bytes));
    const shown = await shownRun(page);
    try {
      assert.equal(shown.editor, view.editorText(bytes));
      assertShowsCommandRun(shown, 'GEN', bytes);
    } catch (fault) {
      differing.push(`seed ${seed}: ${fault.message}`);
    }
  }
  assert.deepEqual(differing, [], differing.slice(0, 3).join('\n\n'));
});

test('a trap typed in shows its finding at its line, marked, and its link leads there', async () => {
  await setName(page, 'TRAP');
  const source = '\tmov\tax,1\n\tnop\n\t.IF\t<cmp ax,1>, E\n\tinc\tdx\n\t.ENDIF\n';
  await typeSource(page, source);
  // No settle() here: the page runs the change by itself once typing stops.
  await page.waitForFunction(() => document.querySelector('#findings a[data-line="3"]'));
  const shown = await shownRun(page);
  assert.equal(shown.editor, source, 'Tab typed a tab');
  assert.deepEqual(shown.findingLines, [3]);
  assert.match(shown.findings[0], /^TRAP\.A:3:\d+: warning: .*\[lost-code\]$/);
  assert.deepEqual(shown.markedLines, [3]);
  const underlined = await page.$$eval('#source .cm-lintRange-warning', (ranges) => ranges.map((range) => range.textContent));
  assert.deepEqual(underlined, ['E'], 'the lost code is underlined');
  assertShowsCommandRun(shown, 'TRAP', Buffer.from(source));

  // With the keyboard alone: to the link, Enter, and the caret is on line 3.
  await page.focus('#findings a.finding');
  await page.keyboard.press('Enter');
  const caret = await page.evaluate(() => window.varnoPlayground.caret());
  // The report counts columns by the GNU rule (a tab to the next stop of 8),
  // the link by bytes, as the caret stands in this ASCII source.
  const column = Number(await page.$eval('#findings a.finding', (link) => link.dataset.column));
  assert.deepEqual(caret, { focused: true, line: 3, column });
});

test('Escape, then Tab, leaves the editor for the download button', async () => {
  await page.focus(editorContent);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'download');
});

test('the downloaded NAME.ASM is byte for byte what the command writes', async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-playground-download-'));
  try {
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await setName(page, 'DOWN');
    const bytes = Buffer.from('\t.IF\t<cmp al,1>,E\n\tinc\tdx\n\t.ENDIF\n\t.ENDIF\nlast line, no line end');
    await pasteSource(page, view.typedText(bytes));
    await page.evaluate(() => window.varnoPlayground.settle());
    // With the keyboard: Escape, Tab to the button, Enter.
    await page.focus(editorContent);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    const file = path.join(downloads, 'DOWN.ASM');
    for (let tries = 0; tries < 100 && !fs.existsSync(file); ++tries)
      await new Promise((resolve) => setTimeout(resolve, 100));
    const command = commandRun('DOWN', bytes);
    assert.deepEqual(fs.readFileSync(file), command.output);
    assert.ok(command.output.includes('\r\n'), 'with CR LF line ends');
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

test('a shared link restores the name and the source', async () => {
  await setName(page, 'SHARED');
  const bytes = Buffer.from('; naïve — ü\n\t.WHILE\t<cmp al,13>,NE\n\tdb\t\'\x00\'\r\n\t.BREAK ,C\n\t.WEND\n\x1a', 'utf8');
  await pasteSource(page, view.typedText(bytes));
  const before = await shownRun(page);
  const link = await page.evaluate(() => location.href);
  assert.match(link, /#n=SHARED&z=/);
  const opened = await openPage(browser, link);
  try {
    const shown = await shownRun(opened);
    assert.equal(await opened.$eval('#name', (field) => field.value), 'SHARED');
    assert.equal(shown.editor, view.editorText(bytes));
    assert.deepEqual(shown.bytes, before.bytes);
    assertShowsCommandRun(shown, 'SHARED', bytes);
  } finally {
    await opened.close();
  }
});

// data: and blob: URLs are read from the page's own memory: the engine's
// WebAssembly inside engine.js, the download.
const fromTheNetwork = (url) => !url.startsWith('data:') && !url.startsWith('blob:');

test('a link with the source uncompressed, as from a browser that cannot deflate, opens too, and in an open page', async () => {
  const bytes = Buffer.from('\t.REPEAT\n\t.UNTIL\t<cmp al,0>, Z\n');
  const link = `${pageUrl}#n=PLAIN&b=${bytes.toString('base64url')}`;
  const opened = await openPage(browser, link);
  try {
    assert.equal(await opened.$eval('#name', (field) => field.value), 'PLAIN');
    assertShowsCommandRun(await shownRun(opened), 'PLAIN', bytes);
    // A new link pasted into the address of the open page: its program.
    const other = Buffer.from('\t.ELSE\n');
    const runs = await opened.evaluate(() => document.documentElement.dataset.runs);
    await opened.evaluate((fragment) => { location.hash = fragment; }, `n=OTHER&b=${other.toString('base64url')}`);
    await opened.waitForFunction((before) => document.documentElement.dataset.runs !== before, {}, runs);
    assertShowsCommandRun(await shownRun(opened), 'OTHER', other);
  } finally {
    await opened.close();
  }
});

test('no request leaves the page: its own files at load, nothing after', async () => {
  const requests = [];
  const watched = await browser.newPage();
  watched.on('request', (request) => requests.push(request.url().slice(0, 100)));
  await watched.goto(pageUrl);
  await watched.waitForFunction(() => document.documentElement.dataset.runs);
  const atLoad = requests.splice(0);
  const own = new Set(fs.readdirSync(folder).map((file) => 'file://' + path.join(folder, file)));
  assert.deepEqual(atLoad.filter((url) => fromTheNetwork(url) && !own.has(url)), []);
  await pasteSource(watched, '\t.IF\t,C\n\t.ENDIF\n');
  await shownRun(watched);
  const session = await watched.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'deny' });
  await watched.click('#download');
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(requests.filter(fromTheNetwork), []);
  await watched.close();
});

test('at phone width the page fits, and tabs show the source, the output and the findings in turn', async () => {
  const phone = await openPage(browser, pageUrl, { width: 390, height: 844, isMobile: true });
  try {
    const visible = () => phone.evaluate(() => {
      const shows = (id) => document.getElementById(id).getBoundingClientRect().height > 0;
      return { source: shows('source'), output: shows('output'), findings: shows('results-pane'),
        width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight };
    });
    let shown = await visible();
    assert.ok(shown.width <= 390, `the page is ${shown.width} pixels wide`);
    assert.ok(shown.height <= 844, `the page is ${shown.height} pixels high`);
    assert.deepEqual([shown.source, shown.output, shown.findings], [true, false, false]);
    await phone.click('#tab-output');
    shown = await visible();
    assert.deepEqual([shown.source, shown.output, shown.findings], [false, true, false]);
    // The arrow key moves on to the next tab, as in any tab bar.
    await phone.keyboard.press('ArrowRight');
    shown = await visible();
    assert.deepEqual([shown.source, shown.output, shown.findings], [false, false, true]);
    assert.equal(await phone.evaluate(() => document.activeElement.id), 'tab-results');
    // A finding's link leads back to the source tab, at its line.
    await pasteSource(phone, '\t.IF\t<cmp al,1>, E\n\t.ENDIF\n');
    await phone.evaluate(() => window.varnoPlayground.settle());
    await phone.click('#tab-results');
    await phone.click('#findings a.finding');
    shown = await visible();
    assert.deepEqual([shown.source, shown.output, shown.findings], [true, false, false]);
    assert.equal((await phone.evaluate(() => window.varnoPlayground.caret())).line, 1);
  } finally {
    await phone.close();
  }
});

test('the page works from a static host as from a file', async () => {
  const server = http.createServer((request, response) => {
    const file = path.join(folder, path.basename(new URL(request.url, 'http://host').pathname) || 'index.html');
    fs.readFile(file, (fault, body) => {
      response.writeHead(fault ? 404 : 200);
      response.end(fault ? '' : body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const served = await openPage(browser, `http://127.0.0.1:${server.address().port}/index.html`);
    const shown = await shownRun(served);
    assertShowsCommandRun(shown, 'classify', fs.readFileSync(path.join(repository, 'examples/classify.A')));
    await served.close();
  } finally {
    server.close();
  }
});

// A link holding `size` bytes of line feeds, deflated as the page deflates
// (raw deflate, base64url), made a megabyte at a time.
async function lineFeedLink(name, size) {
  const deflate = zlib.createDeflateRaw({ level: 9 });
  const parts = [];
  deflate.on('data', (part) => parts.push(part));
  const ended = new Promise((resolve) => deflate.on('end', resolve));
  const megabyte = Buffer.alloc(1 << 20, '\n');
  for (let left = size; left > 0; left -= megabyte.length) {
    if (!deflate.write(megabyte.subarray(0, Math.min(left, megabyte.length))))
      await new Promise((resolve) => deflate.once('drain', resolve));
  }
  deflate.end();
  await ended;
  return `${pageUrl}#n=${name}&z=${Buffer.concat(parts).toString('base64url')}`;
}

const shownNotice = (page) => page.$eval('#notice', (notice) => (notice.hidden ? '' : notice.textContent));

// What a link may not do: take more memory than its limit, lose the
// address, or leave the reader without a word.
for (const [what, size] of [['10 MB', 10 << 20], ['100 MB', 100 << 20], ['1 GB', 1 << 30]]) {
  test(`a link that inflates to ${what} of line feeds is refused with a word, in little memory`, async () => {
    const link = await lineFeedLink('BOMB', size);
    const opened = await openPage(browser, link);
    try {
      assert.match(await shownNotice(opened), /larger than 4 MB/);
      const shown = await shownRun(opened);
      const sample = fs.readFileSync(path.join(repository, 'examples/classify.A'));
      assert.equal(shown.editor, view.editorText(sample), 'the editor keeps its program');
      assert.equal(await opened.evaluate(() => location.href), link, 'the address is left as it came');
      const { JSHeapUsedSize } = await opened.metrics();
      assert.ok(JSHeapUsedSize < 64 << 20, `the page holds ${JSHeapUsedSize} bytes`);
      // A change is the user's: the address holds the program again.
      await pasteSource(opened, '\t.REPEAT\n\t.UNTIL\t,Z\n');
      await shownRun(opened);
      assert.match(await opened.evaluate(() => location.hash), /^#n=classify&z=/);
      assert.notEqual(await opened.evaluate(() => location.href), link);
      assert.equal(await shownNotice(opened), '');
    } finally {
      await opened.close();
    }
  });
}

test('a broken link is refused with a word and the address is kept', async () => {
  for (const fragment of ['n=BROKEN&z=AAAA-not-deflated', 'n=BROKEN&z=%%%', 'n=BROKEN&b=!!']) {
    const link = `${pageUrl}#${fragment}`;
    const opened = await openPage(browser, link);
    try {
      assert.match(await shownNotice(opened), /broken/, fragment);
      await shownRun(opened);
      assert.equal(await opened.evaluate(() => location.href), link, fragment);
    } finally {
      await opened.close();
    }
  }
});

test('a link just under the limit opens, and the line numbers are only those near the view', async () => {
  const lines = 3 << 20;
  const opened = await openPage(browser, await lineFeedLink('TALL', lines - 1));
  try {
    await opened.evaluate(() => window.varnoPlayground.settle());
    assert.equal(await shownNotice(opened), '');
    const numbers = () => opened.$$eval('#source .cm-lineNumbers .cm-gutterElement', (elements) =>
      elements.map((element) => Number(element.textContent)).filter((number) => number > 0));
    const atTop = await numbers();
    assert.ok(atTop.includes(1));
    assert.ok(atTop.length < 3000, `${atTop.length} numbers made`);
    await opened.$eval('#source .cm-scroller', (scroller) => { scroller.scrollTop = scroller.scrollHeight; });
    await opened.waitForFunction((last) => Array.from(document.querySelectorAll('#source .cm-lineNumbers .cm-gutterElement'),
      (element) => element.textContent).includes(String(last)), {}, lines);
    const atEnd = await numbers();
    assert.ok(atEnd.length < 3000, `${atEnd.length} numbers made`);
  } finally {
    await opened.close();
  }
});

test('200,000 findings are listed a page at a time, and the page answers', async () => {
  const bytes = Buffer.from('\t.ELSE\n'.repeat(200000));
  const link = `${pageUrl}#n=MANY&z=${zlib.deflateRawSync(bytes, { level: 9 }).toString('base64url')}`;
  const opened = await openPage(browser, link);
  try {
    await opened.evaluate(() => window.varnoPlayground.settle());
    const command = commandRun('MANY', bytes);
    const report = view.reportLines(command.report);
    assert.equal(report.length, 200000);
    const listed = () => opened.$$eval('#findings li', (items) => items.map((item) => item.textContent));
    assert.equal(await opened.$('#findings .fix'), null, 'a stray .ELSE has no quick fix');
    assert.equal(await opened.$eval('#marked-note', (note) => (note.hidden ? '' : note.textContent)),
      'The first 5,000 are marked at the code.');
    const diagnostics = await opened.$eval('#diagnostics', (pane) => pane.textContent.split('\n'));
    const expected = view.terminalLines(command.errors);
    assert.deepEqual(diagnostics.slice(0, -1), expected.slice(0, diagnostics.length - 1));
    assert.equal(diagnostics.at(-1), `… and ${(expected.length - diagnostics.length + 1).toLocaleString('en')} lines more`);
    assert.match(await opened.$eval('#lint-status', (s) => s.textContent), /^found 200000 things, exit status 1$/);
    const first = await listed();
    assert.ok(first.length >= 100 && first.length <= 1000, `${first.length} listed at first`);
    assert.deepEqual(first, report.slice(0, first.length));
    assert.deepEqual(Buffer.from((await opened.evaluate(() => window.varnoPlayground.lastRun())).report), command.report);
    await opened.click('#more-findings');
    assert.deepEqual(await listed(), report.slice(0, 2 * first.length));
    assert.equal(await opened.$eval('#more-findings', (b) => b.textContent),
      `Show ${first.length} more of ${(200000 - 2 * first.length).toLocaleString('en')} not listed`);
    const started = Date.now();
    await opened.evaluate(() => 1);
    assert.ok(Date.now() - started < 2000, 'the page answers at once');
  } finally {
    await opened.close();
  }
});

test('a name too long for a file is not downloaded in silence', async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-playground-download-'));
  const opened = await openPage(browser);
  try {
    const session = await opened.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await setName(opened, 'N'.repeat(300));
    await opened.evaluate(() => window.varnoPlayground.settle());
    await opened.click('#download');
    const note = await opened.$eval('#download-note', (n) => (n.hidden ? '' : n.textContent));
    assert.match(note, /Not downloaded: .* is 304 bytes long, and a file name may be 255 at most/);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(fs.readdirSync(downloads), []);
    await setName(opened, 'SHORT');
    await opened.evaluate(() => window.varnoPlayground.settle());
    await opened.click('#download');
    const file = path.join(downloads, 'SHORT.ASM');
    for (let tries = 0; tries < 100 && !fs.existsSync(file); ++tries)
      await new Promise((resolve) => setTimeout(resolve, 100));
    assert.ok(fs.existsSync(file));
    assert.equal(await opened.$eval('#download-note', (n) => n.hidden), true);
  } finally {
    await opened.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

// The examples menu's programs, as files: the shipped example, then the
// page's own in web/examples.
function exampleFile(name) {
  const shipped = path.join(repository, 'examples', name + '.A');
  return fs.readFileSync(fs.existsSync(shipped) ? shipped : path.join(repository, 'web/examples', name + '.A'));
}

async function chooseExample(page, name) {
  const value = await page.$$eval('#examples option', (options, wanted) =>
    options.find((option) => window.varnoPlayground.exampleName(option.value) === wanted)?.value, name);
  assert.ok(value !== undefined, `the menu holds ${name}`);
  await page.select('#examples', value);
  await page.evaluate(() => window.varnoPlayground.settle());
  assert.equal(await page.$eval('#examples', (menu) => menu.value), '', 'the menu goes back to its first entry');
}

test('each example of the menu loads, names itself, and is shown as the commands give it', async () => {
  const names = await page.$$eval('#examples option', (options) =>
    options.map((option) => window.varnoPlayground.exampleName(option.value)).filter((name) => name));
  assert.ok(names.length >= 8, names.join(' '));
  assert.equal(names[0], 'classify', 'the shipped example comes first');
  const families = new Set();
  for (const name of names) {
    await chooseExample(page, name);
    const bytes = exampleFile(name);
    const shown = await shownRun(page);
    assert.equal(await page.$eval('#name', (field) => field.value), name);
    assert.equal(shown.editor, view.editorText(bytes), name);
    assertShowsCommandRun(shown, name, bytes);
    for (const directive of view.decode(bytes).match(/^\s*\.[A-Z]+/gm) || [])
      families.add(directive.trim());
    if (name.startsWith('slip_'))
      assert.ok(shown.findings.length > 0, `${name} shows its slip`);
  }
  assert.deepEqual([...families].filter((d) => /^\.(IF|WHILE|REPEAT|LOOP|BREAK|CNTNU)$/.test(d)).sort(),
    ['.BREAK', '.CNTNU', '.IF', '.LOOP', '.REPEAT', '.WHILE'], 'every family of directives has its example');
});

test("a hover on a finding shows its text, and its quick fix changes the source and the finding goes", async () => {
  await chooseExample(page, 'slip_lower_case');
  const bytes = exampleFile('slip_lower_case');
  const report = view.reportLines(commandRun('slip_lower_case', bytes).report);
  const lowerCase = report.find((line) => line.endsWith('[near-miss-directive]'));
  const range = await page.$('#source .cm-lintRange-warning');
  assert.equal(await range.evaluate((element) => element.textContent), '.if', 'the keyword is underlined');
  await range.hover();
  await page.waitForSelector('.cm-tooltip-lint');
  const tooltip = await page.$eval('.cm-tooltip-lint', (element) => element.textContent);
  const text = lowerCase.replace(/^.*?: warning: /, '').replace(/ \[[a-z-]+\]$/, '');
  assert.ok(tooltip.includes(text), `the tooltip says "${tooltip}"`);
  assert.ok(tooltip.includes('[near-miss-directive]'), 'with its kind');
  await page.click(".cm-tooltip-lint button[name='0'], .cm-tooltip-lint .cm-diagnosticAction");
  const fixed = Buffer.from(view.decode(bytes).replace('\t.if', '\t.IF'));
  const shown = await shownRun(page);
  assert.equal(shown.editor, view.decode(fixed), 'the fix wrote the keyword in upper case');
  assert.ok(!shown.findings.some((line) => line.endsWith('[near-miss-directive]')), 'and the finding is gone');
  assertShowsCommandRun(shown, 'slip_lower_case', fixed);
});

test('a quick fix in the list of findings, as on a phone, changes the source and the finding goes', async () => {
  await chooseExample(page, 'slip_blank_before_code');
  const bytes = exampleFile('slip_blank_before_code');
  const button = await page.$('#findings li .fix');
  assert.equal(await button.evaluate((element) => element.textContent), "Quick fix: Write ',E'");
  await button.click();
  const fixed = Buffer.from(view.decode(bytes).replace('13>, E', '13>,E'));
  const shown = await shownRun(page);
  assert.equal(shown.editor, view.decode(fixed));
  assert.deepEqual(shown.findings, []);
  assertShowsCommandRun(shown, 'slip_blank_before_code', fixed);
});

test("a finding's kind leads to its entry in the help, which names the directives and the codes", async () => {
  await chooseExample(page, 'slip_blank_before_code');
  await page.click('#findings a.kind');
  const help = await page.evaluate(() => ({
    open: !document.getElementById('help').hidden,
    focused: document.activeElement.id,
    text: document.getElementById('help').textContent,
  }));
  assert.deepEqual([help.open, help.focused], [true, 'help-lost-code']);
  for (const directive of ['.IF', '.ELSEIF', '.ELSE', '.ENDIF', '.WHILE', '.WEND', '.REPEAT', '.UNTIL', '.LOOP', '.LEND', '.BREAK', '.CNTNU'])
    assert.ok(help.text.includes(directive + ' '), directive);
  assert.match(help.text, /NAE E NE Z NZ/);
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#help', (element) => element.hidden), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'help-button');
});

test('a source line marks the NAME.ASM lines it became, and an output line its source line, as varnolint --map maps them', async () => {
  await chooseExample(page, 'if_chain');
  const map = mappedLines('if_chain', exampleFile('if_chain'));
  const linkedDom = () => page.evaluate(() => {
    const marked = (pane) => Array.from(document.querySelectorAll(`#${pane} .cm-line`)).flatMap(
      (line, i) => (line.classList.contains('cm-linked') ? [i + 1] : []));
    return { source: marked('source'), output: marked('output') };
  });
  // The cursor on the source's line 6 (.ELSEIF), by a click on it.
  const clickLine = async (pane, line) => {
    const element = (await page.$$(`#${pane} .cm-line`))[line - 1];
    await element.click();
  };
  await clickLine('source', 6);
  let linked = await linkedDom();
  const expected = map.flatMap((sourceLine, i) => (sourceLine === 6 ? [i + 1] : []));
  assert.ok(expected.length > 1, 'the .ELSEIF became several lines');
  assert.deepEqual(linked, { source: [6], output: expected });
  // And back: a click on an output line marks its source line.
  const outputLine = map.indexOf(4) + 2; // the second line line 4 became
  assert.equal(map[outputLine - 1], 4);
  await clickLine('output', outputLine);
  linked = await linkedDom();
  assert.deepEqual(linked, { source: [4], output: map.flatMap((sourceLine, i) => (sourceLine === 4 ? [i + 1] : [])) });
  // The pointer links as the cursor does.
  const line9 = (await page.$$('#source .cm-line'))[8];
  await line9.hover();
  linked = await linkedDom();
  assert.deepEqual(linked.source, [9]);
  assert.deepEqual(linked.output, map.flatMap((sourceLine, i) => (sourceLine === 9 ? [i + 1] : [])));
});

test('the panes scroll together', async () => {
  await chooseExample(page, 'classify');
  const map = mappedLines('classify', exampleFile('classify'));
  await page.$eval('#source .cm-scroller', (scroller) => {
    scroller.dispatchEvent(new WheelEvent('wheel', { bubbles: true }));
    scroller.scrollTop = 25 * scroller.querySelector('.cm-line').getBoundingClientRect().height;
  });
  await page.waitForFunction(() => document.querySelector('#output .cm-scroller').scrollTop > 0);
  const tops = await page.evaluate(() => {
    // The first line whose top is in view.
    const topLine = (pane) => {
      const scroller = document.querySelector(`#${pane} .cm-scroller`);
      const top = scroller.getBoundingClientRect().top;
      const numbers = Array.from(scroller.querySelectorAll('.cm-lineNumbers .cm-gutterElement'))
        .filter((element) => element.getBoundingClientRect().top >= top - 1 && element.textContent !== '');
      return Number(numbers[0].textContent);
    };
    return { source: topLine('source'), output: topLine('output') };
  });
  assert.equal(tops.output, map.indexOf(tops.source) + 1, `source line ${tops.source} at the top`);
});

test('the keyboard alone reaches every control', async () => {
  await chooseExample(page, 'slip_blank_before_code');
  await page.evaluate(() => document.activeElement.blur());
  await page.$eval('body', (body) => body.focus());
  const reached = new Set();
  for (let presses = 0; presses < 40; ++presses) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(() => {
      const active = document.activeElement;
      if (active.closest('#source .cm-content'))
        return 'source editor';
      if (active.closest('#output .cm-content'))
        return 'output editor';
      return active.id || active.className || active.tagName;
    });
    reached.add(at);
    if (at === 'source editor')
      await page.keyboard.press('Escape');
  }
  for (const control of ['examples', 'reset', 'share', 'help-button', 'name', 'source editor', 'download', 'output editor', 'finding', 'kind'])
    assert.ok(reached.has(control), `${control} is reached (${[...reached].join(', ')})`);
  // The examples menu and the buttons work from the keyboard too.
  await page.focus('#help-button');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#help', (element) => element.hidden), false);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'help-close');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#help', (element) => element.hidden), true);
});

test('Ctrl+F searches the source', async () => {
  await chooseExample(page, 'classify');
  await page.focus(editorContent);
  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  await page.waitForSelector('#source .cm-search input[name="search"]');
  await page.keyboard.type('.CNTNU');
  await page.keyboard.press('Enter');
  const found = await page.evaluate(() => {
    const text = window.varnoPlayground.sourceText();
    return { caret: window.varnoPlayground.caret(), line: text.split('\n').findIndex((line) => line.includes('.CNTNU')) + 1 };
  });
  assert.equal(found.caret.line, found.line, 'the match is selected');
  await page.keyboard.press('Escape');
  assert.equal(await page.$('#source .cm-search'), null, 'Escape closes the search');
});

test('Share copies the link and says that the address holds the program; Reset brings the sample back', async () => {
  await setName(page, 'SHARE');
  await pasteSource(page, '\t.REPEAT\n\t.UNTIL\t,Z\n');
  await page.click('#share');
  await page.waitForSelector('#share-note:not([hidden])');
  const note = await page.evaluate(() => ({
    text: document.getElementById('share-text').textContent,
    link: document.getElementById('share-link').value,
    address: location.href,
  }));
  assert.match(note.text, /the address holds the whole program/);
  assert.equal(note.link, note.address);
  assert.match(note.link, /#n=SHARE&z=/);
  await page.click('#reset');
  const shown = await shownRun(page);
  const sample = exampleFile('classify');
  assert.equal(shown.editor, view.editorText(sample));
  assert.equal(await page.$eval('#name', (field) => field.value), 'classify');
  assertShowsCommandRun(shown, 'classify', sample);
});

test('the source is coloured by the grammar\'s scopes, and control characters show as named boxes', async () => {
  await pasteSource(page, 'again:\t.WHILE\t<cmp al,\'x\'>,NE ; a loop\n\tdb\t"y",13\u240d\u241a\u2400\n'
    + '\t.BREAK\t,CXZ\n_b7:\t.IF\t,CXZ\n\t.ENDIF\n\t.WEND\t,nz\n');
  await page.evaluate(() => window.varnoPlayground.settle());
  const coloured = await page.evaluate(() => {
    const texts = (scope) => Array.from(document.querySelectorAll(`#source [class~="${scope}"]`), (element) => element.textContent);
    return {
      directive: texts('keyword.control.directive.varno'),
      code: texts('constant.language.condition-code.varno'),
      badCode: texts('invalid.illegal.condition-code.varno'),
      label: texts('entity.name.label.varno'),
      generatedLabel: texts('entity.name.label.generated.varno'),
      comment: texts('comment.line.semicolon.varno'),
      single: texts('string.quoted.single.varno'),
      double: texts('string.quoted.double.varno'),
      controls: Array.from(document.querySelectorAll('#source .control-char'), (element) => element.textContent),
    };
  });
  assert.deepEqual(coloured, {
    directive: ['.WHILE', '.BREAK', '.IF', '.ENDIF', '.WEND'], code: ['NE', 'CXZ'], badCode: ['CXZ', 'nz'],
    label: ['again'], generatedLabel: ['_b7'], comment: ['; a loop'], single: ["'x'"], double: ['"y"'],
    controls: ['CR', 'SUB', 'NUL'],
  });
  assert.equal(await page.evaluate(() => window.varnoPlayground.sourceText().split('\n')[1]), '\tdb\t"y",13\r\x1a\x00',
    'the pictures typed are the characters');
});

// The middle of the first element `selector` finds, for the mouse: an
// element's own click or hover would scroll it to the middle first.
function middleOf(page, selector) {
  return page.$eval(selector, (element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x: x + width / 2, y: y + height / 2 };
  });
}

test('screenshots with a slip shown, at desktop and phone width', async () => {
  fs.mkdirSync(screenshots, { recursive: true });
  const desktop = await openPage(browser, pageUrl, { width: 1280, height: 800 });
  await chooseExample(desktop, 'slip_blank_before_code');
  const box = await middleOf(desktop, '#source .cm-lintRange-warning');
  await desktop.mouse.click(box.x + 4, box.y);
  await desktop.mouse.move(box.x, box.y);
  await desktop.waitForSelector('.cm-tooltip-lint');
  const findingsBottom = await desktop.$eval('#findings li', (item) => item.getBoundingClientRect().bottom);
  assert.ok(findingsBottom <= 800, `the first finding ends at ${findingsBottom}, within the window`);
  await desktop.screenshot({ path: path.join(screenshots, 'playground-slip.png') });
  // A finding with a quick fix, its tooltip open.
  await chooseExample(desktop, 'slip_lower_case');
  const fixable = await middleOf(desktop, '#source .cm-lintRange-warning');
  await desktop.mouse.move(fixable.x, fixable.y);
  await desktop.waitForSelector('.cm-tooltip-lint .cm-diagnosticAction');
  await desktop.screenshot({ path: path.join(screenshots, 'playground-fix.png') });
  await desktop.close();
  const phone = await openPage(browser, pageUrl, { width: 390, height: 844, isMobile: true, deviceScaleFactor: 2 });
  await chooseExample(phone, 'slip_blank_before_code');
  await phone.screenshot({ path: path.join(screenshots, 'playground-phone-slip.png') });
  await phone.click('#tab-results');
  await phone.screenshot({ path: path.join(screenshots, 'playground-phone-findings.png') });
  await phone.close();
});

// Its files, not the folder run/ that Run loads when first pressed.
test('the whole page is under 300 KB compressed', () => {
  let compressed = 0;
  for (const file of fs.readdirSync(folder).filter((file) => fs.statSync(path.join(folder, file)).isFile()))
    compressed += zlib.gzipSync(fs.readFileSync(path.join(folder, file)), { level: 9 }).length;
  console.log(`the page: ${compressed} bytes compressed`);
  assert.ok(compressed < 300 * 1024, `${compressed} bytes`);
});
