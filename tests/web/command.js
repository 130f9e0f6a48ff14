// The commands themselves on a source: `varno NAME` and `varnolint NAME`
// run in a folder of their own, with what each wrote and its exit status.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const varno = path.resolve(process.env.VARNO || 'build/release/src/varno');
const varnolint = path.resolve(process.env.VARNOLINT || 'build/release/src/varnolint');

function run(program, name, folder) {
  const done = spawnSync(program, [name], { cwd: folder, encoding: 'buffer', maxBuffer: 1 << 30 });
  if (done.error)
    throw done.error;
  return done;
}

// What the commands make of `bytes` as NAME.A.
function commandRun(name, bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-playground-'));
  try {
    fs.writeFileSync(path.join(folder, name + '.A'), bytes);
    const expanded = run(varno, name, folder);
    const checked = run(varnolint, name, folder);
    return {
      output: fs.readFileSync(path.join(folder, name + '.ASM')),
      errors: expanded.stderr,
      status: expanded.status,
      report: checked.stdout,
      lintStatus: checked.status,
    };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// For each line of NAME.ASM, the line of NAME.A that `varnolint --map`
// names for it (0 when it names none): an assembler's message about every
// output line, passed through the map.
function mappedLines(name, bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'varno-playground-'));
  try {
    fs.writeFileSync(path.join(folder, name + '.A'), bytes);
    run(varno, name, folder);
    const output = fs.readFileSync(path.join(folder, name + '.ASM'), 'latin1');
    const count = output.split('\n').length - (output.endsWith('\n') ? 1 : 0);
    const messages = Array.from({ length: count }, (_, i) => `${name}.ASM:${i + 1}: error: line ${i + 1}\n`).join('');
    const mapped = spawnSync(varnolint, ['--map', name], { cwd: folder, input: messages, encoding: 'latin1' });
    return mapped.stdout.split('\n').filter((line) => line !== '').map((line) => {
      const at = new RegExp(`^${name}\\.A:(\\d+):`).exec(line);
      return at ? Number(at[1]) : 0;
    });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

module.exports = { commandRun, mappedLines, varno, varnolint };
