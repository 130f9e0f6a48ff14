// The playground page: runs the engine (varno and varnolint in
// WebAssembly) on the source a moment after each change and shows NAME.ASM,
// varno's diagnostics and exit status, and varnolint's findings at the code
// and in a list; links each source line to the lines of NAME.ASM it became;
// and keeps the program in the page's address, so a link shares it.
import { setDiagnostics } from '@codemirror/lint';
import { EditorView } from '@codemirror/view';
import { Transaction } from '@codemirror/state';
import { runEngine, findingDetails, lineMap, findingKinds, fromUtf8 } from './engine_run.js';
import { fragmentFor, programIn, LinkFault, linkLimitText } from './link.js';
import { sourceEditor, outputViewer, replaceText, showLinked, linkedLineNumbers } from './editors.js';
import { sample, examples } from './examples.js';
import { terminalLines, outputText } from './shown_text.js';
import { fillHelp, showHelp, hideHelp } from './help.js';
import { findingsPanel } from './findings_panel.js';
import { startTabs } from './tabs.js';
import { startRun } from './run_program.js';

const debounceMs = 150;
// Findings beyond these are listed, but not marked at the code: no reader
// goes through more, and marking them would stall the page.
const markedAtMost = 5000;

const utf8 = new TextEncoder();
const byId = (id) => document.getElementById(id);

const nameField = byId('name');
const statusField = byId('status');
const diagnosticsPane = byId('diagnostics');
const noticeField = byId('notice');
const downloadButton = byId('download');
const downloadNote = byId('download-note');
const shareNote = byId('share-note');
const examplesMenu = byId('examples');

let engine = null;
let lastRun = null;
let timer = 0;
let pending = true;
let fragmentWork = Promise.resolve();
let waiting = [];
let keepAddress = false;
// The engine, begun by the page before this script (see index.html).
let engineMade = window.varnoEngineMade || null;
const timings = { scriptStart: performance.now(), engineReady: null, firstResult: null, lastRun: null, engine: null };

const source = sourceEditor(byId('source'), sample.text, {
  label: 'The source, NAME.A',
  // A change the user made puts the program into the address again.
  onChange: (update) => {
    if (update.transactions.some((tr) => tr.annotation(Transaction.userEvent) !== undefined))
      changed();
    else
      schedule();
  },
  onCursor: (view) => linkFromSource(view.state.doc.lineAt(view.state.selection.main.head).number),
});
// The findings' machinery set up now, while the engine compiles, not at
// the first result.
source.dispatch(setDiagnostics(source.state, []));
const output = outputViewer(byId('output'), {
  label: 'NAME.ASM, as varno writes it',
  onCursor: (view) => linkFromOutput(view.state.doc.lineAt(view.state.selection.main.head).number),
});

const findings = findingsPanel({
  list: byId('findings'),
  more: byId('more-findings'),
  status: byId('lint-status'),
  count: byId('finding-count'),
  note: byId('marked-note'),
  markedText: markedAtMost.toLocaleString('en'),
  goTo,
  fix: (i, j, title) => applyFix(i, j, title),
});

// ---- showing a run

function baseName() {
  return /\S/.test(nameField.value) ? nameField.value : 'NAME';
}

function showNames(outputName) {
  const sourceName = outputName.replace(/SM$/, '');
  for (const field of document.querySelectorAll('.source-name'))
    field.textContent = sourceName;
  for (const field of document.querySelectorAll('.output-name'))
    field.textContent = outputName;
}

function sameBytes(a, b) {
  if (a.length !== b.length)
    return false;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i])
      return false;
  }
  return true;
}

// A finding's stretch of the editor's text: from its UTF-16 columns; a
// finding at a single place covers the word that begins there.
function findingRange(doc, found) {
  const line = doc.line(Math.min(Math.max(found.line, 1), doc.lines));
  const from = Math.min(line.from + (found.from || 1) - 1, line.to);
  let to = Math.min(line.from + (found.to || 1) - 1, line.to);
  if (to <= from) {
    const word = /^\S*/.exec(line.text.slice(from - line.from))[0];
    to = Math.min(line.to, from + Math.max(word.length, 1));
  }
  return { from, to };
}

function reportLine(run, found) {
  return fromUtf8.decode(run.report.subarray(found.start, found.start + found.size)).replace(/\n$/, '');
}

// The finding's own words: the report line without its place and kind.
function findingText(line) {
  return line.replace(/^.*?: warning: /, '').replace(/ \[[a-z-]+\]$/, '');
}

function diagnosticsFor(run, doc) {
  return run.findings.slice(0, markedAtMost).map((found, i) => {
    const line = reportLine(run, found);
    return {
      ...findingRange(doc, found),
      severity: 'warning',
      message: findingText(line),
      renderMessage: () => tooltipFor(found, line),
      actions: (found.fixes || []).map((fix, j) => ({ name: 'Quick fix: ' + fix.title, apply: () => applyFix(i, j, fix.title) })),
    };
  });
}

function tooltipFor(found, line) {
  const box = document.createElement('div');
  box.className = 'finding-tooltip';
  const text = document.createElement('span');
  text.className = 'finding-text';
  text.textContent = findingText(line);
  const kind = document.createElement('a');
  kind.className = 'kind';
  kind.href = '#help-' + found.kind;
  kind.textContent = '[' + found.kind + ']';
  box.append(text, ' ', kind);
  return box;
}

// The fix `j` of finding `i`, asked of the engine for the source as it
// stands (the editor has moved the findings along with the edits since
// they were found, but the fix's byte offsets are the engine's).
function applyFix(i, j, title) {
  runNow();
  const fix = engine && findingDetails(engine, i + 1)[i]?.fixes[j];
  if (!fix || fix.title !== title)
    return;
  const bytes = lastRun.source;
  const offset = (at) => fromUtf8.decode(bytes.subarray(0, at)).length;
  const changes = fix.edits.map((edit) => ({
    from: offset(edit.offset), to: offset(edit.offset + edit.length), insert: edit.text,
  }));
  source.dispatch({ changes, userEvent: 'input.fix' });
  source.focus();
}

// varno's diagnostics as a terminal leaves them; a great many are cut
// short, with the count of those left out, since laying out a hundred
// thousand lines would stall the page.
const diagnosticsShown = 1000;

function showDiagnostics(lines) {
  const left = lines.length - diagnosticsShown;
  diagnosticsPane.textContent = lines.slice(0, diagnosticsShown).join('\n')
    + (left > 0 ? '\n… and ' + left.toLocaleString('en') + ' lines more' : '');
  diagnosticsPane.hidden = lines.length === 0;
}

// What did not change since the run before is left as it stands: with an
// unchanged report, the findings in the list and at the code (which the
// editor moves along with the edits) stay.
function show(run, before) {
  showNames(run.outputName);
  if (!before || !sameBytes(run.output, before.output))
    replaceText(output, outputText(run.output));
  showDiagnostics(terminalLines(fromUtf8.decode(run.errors)));
  statusField.textContent = 'exit status ' + run.status;
  if (run.findingsFound) {
    findings.show(run, (found) => reportLine(run, found));
    source.dispatch(setDiagnostics(source.state, diagnosticsFor(run, source.state.doc)));
  }
  run.outputLinesOf = outputLinesBySource(run.lineMap);
  linkFromSource(source.state.doc.lineAt(source.state.selection.main.head).number);
}

// The findings' details, asked of the engine only when the report changed.
function withDetails(run, before) {
  run.findingsFound = !before || !sameBytes(run.report, before.report);
  if (run.findingsFound) {
    const details = findingDetails(engine, markedAtMost);
    run.findings = run.places.map((place, i) => ({ ...place, ...details[i], line: place.line }));
    run.markedAll = run.places.length <= markedAtMost;
  } else {
    run.findings = before.findings;
  }
  run.lineMap = lineMap(engine);
  return run;
}

// ---- source and output linked, by varnolint's line map

function outputLinesBySource(map) {
  const lines = new Map();
  map.forEach((sourceLine, i) => {
    if (!lines.has(sourceLine))
      lines.set(sourceLine, []);
    lines.get(sourceLine).push(i + 1);
  });
  return lines;
}

let linked = { pane: null, line: 0 };

// Brings a line into view, if it is not in view already; the editor
// measures at its next frame, so nothing is laid out here.
function scrollToLine(view, line) {
  if (line >= 1 && line <= view.state.doc.lines)
    view.dispatch({ effects: EditorView.scrollIntoView(view.state.doc.line(line).from, { y: 'nearest' }) });
}

function linkFromSource(line) {
  if (!lastRun || (linked.pane === 'source' && linked.line === line && linked.run === lastRun))
    return;
  linked = { pane: 'source', line, run: lastRun };
  const outputLines = lastRun.outputLinesOf?.get(line) || [];
  showLinked(source, outputLines.length ? [line] : []);
  showLinked(output, outputLines);
  if (outputLines.length)
    scrollToLine(output, outputLines[0]);
}

function linkFromOutput(line) {
  if (!lastRun || (linked.pane === 'output' && linked.line === line && linked.run === lastRun))
    return;
  linked = { pane: 'output', line, run: lastRun };
  const sourceLine = lastRun.lineMap[line - 1] || 0;
  showLinked(source, sourceLine ? [sourceLine] : []);
  showLinked(output, sourceLine ? lastRun.outputLinesOf.get(sourceLine) : []);
  if (sourceLine)
    scrollToLine(source, sourceLine);
}

// The pointer on a line links it as the cursor does.
function linkOnHover(view, link) {
  view.contentDOM.addEventListener('mousemove', (event) => {
    const at = view.posAtCoords({ x: event.clientX, y: event.clientY });
    if (at !== null)
      link(view.state.doc.lineAt(at).number);
  });
}
linkOnHover(source, linkFromSource);
linkOnHover(output, linkFromOutput);

// The panes scroll together: the pane the user scrolls leads, and the other
// brings the line linked to its top line to its own top.
let leader = null;
for (const [view, other, toOther] of [
  [source, output, (line) => lastRun?.outputLinesOf.get(line)?.[0]],
  [output, source, (line) => lastRun?.lineMap[line - 1]],
]) {
  for (const type of ['wheel', 'pointerdown', 'keydown', 'touchstart'])
    view.scrollDOM.addEventListener(type, () => { leader = view; }, { passive: true });
  view.scrollDOM.addEventListener('scroll', () => {
    if (leader !== view || !lastRun)
      return;
    const line = toOther(topLine(view));
    if (line && line <= other.state.doc.lines)
      other.dispatch({ effects: EditorView.scrollIntoView(other.state.doc.line(line).from, { y: 'start' }) });
  }, { passive: true });
}

// The first line whose top is in view.
function topLine(view) {
  const top = view.scrollDOM.getBoundingClientRect().top - view.documentTop;
  const block = view.lineBlockAtHeight(top);
  const line = view.state.doc.lineAt(block.from).number;
  return block.top < top - 1 && line < view.state.doc.lines ? line + 1 : line;
}

// ---- running as the text changes

function startEngine() {
  const making = engineMade || createVarnoEngine();
  engineMade = null;
  return making.then((made) => {
    engine = made;
    timings.engineReady ??= performance.now();
    fillHelp(byId('help-kinds'), findingKinds(engine));
    runNow();
  });
}

function schedule() {
  pending = true;
  clearTimeout(timer);
  timer = setTimeout(runNow, debounceMs);
}

// A change by the user: the address holds the program again.
function changed() {
  keepAddress = false;
  showNotice('');
  schedule();
}

// Runs the change waiting, if there is one, and then lets whoever waits
// for the page to settle go on.
function runNow() {
  clearTimeout(timer);
  if (!engine)
    return;
  if (pending)
    runChange();
  const done = waiting;
  waiting = [];
  fragmentWork.then(() => done.forEach((resolve) => resolve()));
}

function runChange() {
  pending = false;
  const started = performance.now();
  const name = baseName();
  const bytes = utf8.encode(source.state.doc.toString());
  const before = lastRun;
  try {
    lastRun = withDetails(runEngine(engine, name, bytes), before);
    lastRun.source = bytes;
  } catch (fault) {
    // The engine stops for good when it runs out of memory: make a new one
    // for the next change.
    engine = null;
    statusField.textContent = 'the engine stopped (' + fault + '); change the source to run it again';
    startEngine();
    return;
  }
  const ran = performance.now();
  show(lastRun, before);
  timings.lastRun = performance.now() - started;
  timings.engine = ran - started;
  if (timings.firstResult === null)
    timings.firstResult = performance.now();
  document.documentElement.dataset.runs = String(Number(document.documentElement.dataset.runs || 0) + 1);
  if (keepAddress)
    return;
  fragmentWork = fragmentWork.then(() => fragmentFor(name, bytes)).then((fragment) => {
    history.replaceState(null, '', fragment);
  }).catch(() => {});
}

// ---- the controls

// A file's name may be 255 bytes long at most on the systems people use;
// a browser given a longer one saves nothing and says nothing.
const longestFileName = 255;

function download() {
  runNow();
  if (!lastRun)
    return;
  const nameBytes = utf8.encode(lastRun.outputName).length;
  if (nameBytes > longestFileName) {
    downloadNote.textContent = 'Not downloaded: ' + lastRun.outputName.slice(0, 12) + '… is ' + nameBytes
      + ' bytes long, and a file name may be ' + longestFileName + ' at most. Shorten the name.';
    downloadNote.hidden = false;
    return;
  }
  downloadNote.hidden = true;
  const url = URL.createObjectURL(new Blob([lastRun.output], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = lastRun.outputName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The caret at a finding's line and column (columns count bytes, as
// varnolint counts them).
function goTo(line, column) {
  const doc = source.state.doc;
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  let bytes = 1;
  let index = 0;
  for (const c of at.text) {
    if (bytes >= column)
      break;
    bytes += utf8.encode(c).length;
    index += c.length;
  }
  source.dispatch({ selection: { anchor: at.from + index }, effects: EditorView.scrollIntoView(at.from + index, { y: 'center' }) });
  source.focus();
  tabs.show('source');
}

function load(name, text) {
  nameField.value = name;
  replaceText(source, text);
  source.dispatch({ selection: { anchor: 0 }, scrollIntoView: true });
  changed();
}

async function share() {
  await window.varnoPlayground.settle();
  const link = location.href;
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch {
    copied = false;
  }
  shareNote.hidden = false;
  byId('share-text').textContent = (copied ? 'Link copied. ' : 'Copy this link: ')
    + 'the address holds the whole program, deflated, so whoever opens the link sees this source; nothing is stored anywhere else.';
  const field = byId('share-link');
  field.value = link;
  if (!copied) {
    field.focus();
    field.select();
  }
}

const linkFaults = {
  tooLarge: 'This link holds a program larger than ' + linkLimitText
    + ', the most a link may hold here, so it is not opened; the editor holds the program it had.',
  broken: 'This link is broken (its program cannot be read back), so it is not opened; the editor holds the program it had.',
};

function showNotice(text) {
  noticeField.textContent = text;
  noticeField.hidden = text === '';
}

async function loadFragment() {
  let program;
  try {
    program = await programIn(location.hash);
  } catch (fault) {
    keepAddress = true;
    showNotice(linkFaults[fault instanceof LinkFault ? fault.message : 'broken']);
    return;
  }
  if (!program)
    return;
  showNotice('');
  nameField.value = program.name || nameField.value;
  replaceText(source, fromUtf8.decode(program.bytes));
  schedule();
}

// The menu is a command: it loads the example chosen and goes back to its
// first entry, which names it.
examplesMenu.add(new Option('Load an example…', ''));
for (const [i, example] of examples.entries())
  examplesMenu.add(new Option(example.title, String(i)));
examplesMenu.addEventListener('change', () => {
  const example = examples[Number(examplesMenu.value)];
  examplesMenu.value = '';
  if (example)
    load(example.name, example.text);
});
byId('reset').addEventListener('click', () => load(sample.name, sample.text));
byId('share').addEventListener('click', share);
byId('help-button').addEventListener('click', () => (byId('help').hidden ? showHelp(null) : hideHelp()));
nameField.addEventListener('input', changed);
downloadButton.addEventListener('click', download);
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.key === 's') {
    event.preventDefault();
    download();
  }
});
// A finding's kind, wherever it stands, leads to its entry in the help.
document.addEventListener('click', (event) => {
  const kind = event.target.closest('a.kind');
  if (!kind)
    return;
  event.preventDefault();
  showHelp(kind.getAttribute('href').slice(1));
});
window.addEventListener('hashchange', loadFragment);
const tabs = startTabs(byId('tabs'));
const runner = startRun({
  button: byId('run'),
  panel: byId('run-result'),
  status: byId('run-status'),
  output: byId('run-output'),
  current: async () => {
    await window.varnoPlayground.settle();
    tabs.show('results');
    return lastRun;
  },
  goTo,
});

// For the page's tests and measurements: settle() runs a change still
// waiting for its moment at once and resolves when it is shown and in
// the fragment; lastRun() is what the engine wrote, byte for byte.
window.varnoPlayground = {
  settle() {
    return new Promise((resolve) => {
      waiting.push(resolve);
      runNow();
    });
  },
  lastRun() {
    return lastRun && {
      status: lastRun.status,
      output: Array.from(lastRun.output),
      errors: Array.from(lastRun.errors),
      report: Array.from(lastRun.report),
      outputName: lastRun.outputName,
    };
  },
  sourceText: () => source.state.doc.toString(),
  exampleName: (value) => (value === '' ? undefined : examples[Number(value)]?.name),
  caret() {
    const head = source.state.selection.main.head;
    const line = source.state.doc.lineAt(head);
    return { focused: source.hasFocus, line: line.number, column: head - line.from + 1 };
  },
  outputText: () => output.state.doc.toString(),
  linked: () => ({ source: linkedLineNumbers(source), output: linkedLineNumbers(output) }),
  // The caret at the end of line `line`, in the editor.
  caretToLineEnd(line) {
    source.focus();
    source.dispatch({ selection: { anchor: source.state.doc.line(line).to } });
  },
  setSource(text) {
    replaceText(source, text);
    changed();
  },
  timings,
  runTimings: runner.timings,
};

loadFragment().then(startEngine);
