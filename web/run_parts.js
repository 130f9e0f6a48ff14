// Writes the page's run part into a folder (run/ beside the page): DOSBox
// from the npm package emulators, in the forms the page loads by script
// elements, and nasm's script built by scripts/nasm-wasm.sh, with the
// licences of both.
//   node web/run_parts.js NODE_MODULES NASM_JS NASM_LICENSE FOLDER
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [modules, nasmJs, nasmLicence, folder] = process.argv.slice(2);
const dist = path.join(modules, 'emulators', 'dist');
fs.mkdirSync(folder, { recursive: true });
const write = (name, text) => fs.writeFileSync(path.join(folder, name), text);

// Without its source map's address, so that nothing asks for a file that
// is not there.
write('emulators.js', fs.readFileSync(path.join(dist, 'emulators.js'), 'utf8').replace(/\n\/\/# sourceMappingURL=\S*\s*$/, '\n'));
write('wdosbox.js', fs.readFileSync(path.join(dist, 'wdosbox.js'), 'utf8'));
// The WebAssembly as a script: a page opened from file:// may run scripts
// beside it, but may not read other files.
write('dosbox-wasm.js', 'window.varnoDosboxWasm = "' + fs.readFileSync(path.join(dist, 'wdosbox.wasm')).toString('base64') + '";\n');
write('emulators-LICENSE.txt', fs.readFileSync(path.join(modules, 'emulators', 'LICENSE')));
write('nasm.js', fs.readFileSync(nasmJs));
write('nasm-LICENSE.txt', fs.readFileSync(nasmLicence));
