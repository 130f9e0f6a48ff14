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

module.exports = { commandRun, varno, varnolint };
