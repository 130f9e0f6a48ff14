// Run: NAME.ASM assembled by nasm and the program run by DOSBox, both in
// WebAssembly and both in the page.  Their scripts (run/ beside the page,
// about 2 MB compressed) are loaded when Run is first pressed, so the page
// before it stays small; they load by script elements, which work from
// file:// as well as from a server, and ask for nothing else.

// How long a program may run before it is stopped.
export const runLimitSeconds = 5;

// nasm reads this before NAME.ASM, as the make recipe's front does: a .COM
// program starts at 100h and uses the 8086's instructions only.  NAME.ASM
// is PROGRAM.ASM in nasm's files, whatever the name holds (quotes,
// slashes); its messages are given the real name again.
const asmFile = 'PROGRAM.ASM';
const front = `org 100h\ncpu 8086\n%include "${asmFile}"\n`;

const runScripts = ['run/nasm.js', 'run/emulators.js', 'run/wdosbox.js', 'run/dosbox-wasm.js'];
let loaded = null;

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error('could not load ' + src));
    document.head.append(script);
  });
}

// The scripts, once; DOSBox's WebAssembly compiled once and handed to the
// emulators' loader in the form it keeps its own compiled modules.
function loadRunParts() {
  loaded ??= (async () => {
    for (const src of runScripts)
      await loadScript(src);
    const wasm = Uint8Array.from(atob(window.varnoDosboxWasm), (c) => c.charCodeAt(0));
    delete window.varnoDosboxWasm;
    const compiled = await WebAssembly.compile(wasm);
    window.compiled ??= {};
    window.compiled.WDOSBOX = Promise.resolve({
      wasmModule: compiled,
      async instantiate(options) {
        options.instantiateWasm = (imports, received) => {
          WebAssembly.instantiate(compiled, imports).then((instance) => received(instance, compiled));
          return {};
        };
        await window.WDOSBOX(options);
      },
    });
  })();
  loaded.catch(() => { loaded = null; });
  return loaded;
}

// nasm on NAME.ASM: the .COM's bytes, or null and its messages.  A fresh
// instance each time, since nasm keeps its state in globals.
async function assemble(asmBytes) {
  const messages = [];
  const nasm = await window.createNasm({ print: (line) => messages.push(line), printErr: (line) => messages.push(line) });
  nasm.FS.writeFile(asmFile, asmBytes);
  nasm.FS.writeFile('front', front);
  const status = nasm.callMain(['-f', 'bin', '-o', 'PROGRAM.COM', 'front']);
  const program = status === 0 ? nasm.FS.readFile('PROGRAM.COM') : null;
  return { program, messages };
}

// Whether a folder of the machine's disk, or one inside it, holds a file.
const holds = (node, name) => node.name.toUpperCase() === name || (node.nodes || []).some((inner) => holds(inner, name));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// DOSBox on the .COM, its text output captured in a file, as on DOS:
// the autoexec writes DONE.TXT after the program, and the page looks for it.
async function runInDosbox(program) {
  const conf = '[sdl]\nautolock=false\n[cpu]\ncycles=max\n[autoexec]\nmount c .\nc:\n' +
    'PROGRAM.COM > OUT.TXT\necho done> DONE.TXT\n';
  const machine = await window.emulators.dosboxDirect([
    { dosboxConf: conf, jsdosConf: { version: '8' } },
    { path: 'PROGRAM.COM', contents: program },
  ]);
  const started = performance.now();
  try {
    while (performance.now() - started < runLimitSeconds * 1000) {
      await sleep(40);
      if (holds(await machine.fsTree(), 'DONE.TXT'))
        return { ended: true, output: await machine.fsReadFile('OUT.TXT') };
    }
    return { ended: false, output: await machine.fsReadFile('OUT.TXT').catch(() => new Uint8Array()) };
  } finally {
    await machine.exit();
  }
}

// nasm's "NAME.ASM:N:" turned into "NAME.A:M:", as varnolint --map does;
// the source line, when there is one, kept for the page to lead to.
function mappedMessage(message, asmName, map) {
  const prefix = asmFile + ':';
  if (!message.startsWith(prefix))
    return { text: message, line: 0 };
  const found = /^(\d+):/.exec(message.slice(prefix.length));
  const sourceLine = found ? map[Number(found[1]) - 1] || 0 : 0;
  if (!sourceLine)
    return { text: asmName + message.slice(asmFile.length), line: 0 };
  const sourceName = asmName.replace(/SM$/, '');
  return { text: sourceName + ':' + sourceLine + message.slice(prefix.length + found[1].length), line: sourceLine };
}

// A program's text: DOS line ends as the page's, every byte a character.
const asText = (bytes) => Array.from(bytes, (byte) => String.fromCharCode(byte)).join('').replace(/\r\n/g, '\n');

// The Run button and its panel.  current() gives the last result of the
// engine (NAME.ASM, its name, the line map) once the page has settled.
export function startRun({ button, panel, status, output, current, goTo }) {
  const timings = { load: null, assemble: null, run: null };
  const show = (statusText, lines) => {
    panel.hidden = false;
    status.textContent = statusText;
    output.replaceChildren(...lines);
  };
  const line = (text) => document.createTextNode(text);
  const errorLine = (message) => {
    if (!message.line)
      return line(message.text + '\n');
    const link = document.createElement('a');
    link.href = '#';
    link.className = 'run-error';
    link.dataset.line = message.line;
    link.textContent = message.text;
    link.addEventListener('click', (event) => { event.preventDefault(); goTo(message.line, 1); });
    const item = document.createElement('span');
    item.append(link, '\n');
    return item;
  };

  async function run() {
    button.disabled = true;
    delete panel.dataset.stopped;
    try {
      const started = performance.now();
      if (!loaded)
        show('loading nasm and DOSBox…', []);
      await loadRunParts();
      const assembling = performance.now();
      timings.load = assembling - started;
      const shown = await current();
      const { program, messages } = await assemble(shown.output);
      const running = performance.now();
      timings.assemble = running - assembling;
      const mapped = messages.map((message) => mappedMessage(message, shown.outputName, shown.lineMap));
      if (!program) {
        show('nasm found errors', mapped.map(errorLine));
        return;
      }
      // nasm's warnings stay above what the program wrote.
      const warnings = mapped.map(errorLine);
      show('running…', warnings);
      const result = await runInDosbox(program);
      timings.run = performance.now() - running;
      if (!result.ended) {
        const written = asText(result.output);
        show('stopped', [...warnings, line(written === '' || written.endsWith('\n') ? written : written + '\n'),
          line(`The program was stopped after ${runLimitSeconds} s: it had not ended (a loop that never ends, or waiting for a key).`)]);
        panel.dataset.stopped = 'yes';
        return;
      }
      show(`ended (${program.length} bytes)`, [...warnings, line(asText(result.output))]);
    } catch (fault) {
      show('could not run', [line(String(fault))]);
    } finally {
      button.disabled = false;
      panel.dataset.runs = String(Number(panel.dataset.runs || 0) + 1);
    }
  }
  button.addEventListener('click', run);
  return { timings };
}
