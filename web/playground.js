// The playground page: runs the engine (engine.js: varno and varnolint in
// WebAssembly) on the editor's text a moment after each change and shows
// NAME.ASM, varno's diagnostics and exit status, and varnolint's findings.
// The source travels in the URL's fragment, so a link shares a program.
'use strict';

(function () {
  const debounceMs = 150;
  const lineHeightPx = 20; // as in playground.css: marks are placed by it
  const editorPaddingPx = 8;

  const byId = (id) => document.getElementById(id);
  const editor = byId('source');
  const nameField = byId('name');
  const gutter = document.querySelector('.gutter');
  const marks = document.querySelector('.marks');
  const outputPane = byId('output');
  const statusField = byId('status');
  const diagnosticsPane = byId('diagnostics');
  const lintStatusField = byId('lint-status');
  const findingsList = byId('findings');
  const downloadButton = byId('download');
  const moreFindingsButton = byId('more-findings');
  const noticeField = byId('notice');
  const downloadNote = byId('download-note');

  const utf8 = new TextEncoder();
  // A byte order mark at the start is a part of the source like any other.
  const fromUtf8 = new TextDecoder('utf-8', { ignoreBOM: true });

  // Control characters, which a text field cannot hold or show, appear as
  // their pictures (U+2400 and on); a tab and a line feed stand as
  // themselves.  A picture in the editor is the character it shows.
  const pictured = /[\x00-\x08\x0b-\x1f\x7f]/g;
  const pictures = /[\u2400-\u2408\u240b-\u241f\u2421]/g;
  const pictureOf = (c) => String.fromCharCode(c === '\x7f' ? 0x2421 : 0x2400 + c.charCodeAt(0));
  const characterOf = (p) => String.fromCharCode(p === '\u2421' ? 0x7f : p.charCodeAt(0) - 0x2400);

  function sourceBytes(text) {
    return utf8.encode(text.replace(pictures, characterOf));
  }

  function editorText(bytes) {
    return fromUtf8.decode(bytes).replace(pictured, pictureOf);
  }

  // NAME.ASM as shown: its CR LF line ends as line breaks.
  function outputText(bytes) {
    return fromUtf8.decode(bytes).replace(/\r\n/g, '\n').replace(pictured, pictureOf);
  }

  // Standard error as a terminal leaves it: a carriage return goes back to
  // the start of the line, so the progress count is written over and erased;
  // the lines left with anything on them.
  function terminalLines(text) {
    const lines = [];
    let line = [];
    let column = 0;
    for (const c of text) {
      if (c === '\n') {
        lines.push(line.join(''));
        line = [];
        column = 0;
      } else if (c === '\r') {
        column = 0;
      } else {
        line[column++] = c;
      }
    }
    lines.push(line.join(''));
    return lines.map((l) => l.trimEnd()).filter((l) => l !== '');
  }

  // One run of the engine.  Its buffers and its result are in the engine's
  // memory; the result is eleven 32-bit words (see web/engine.cpp).
  function runEngine(engine, name, bytes) {
    const nameBytes = utf8.encode(name);
    engine.HEAPU8.set(nameBytes, engine._playground_name_buffer(nameBytes.length));
    const sourceAt = engine._playground_source_buffer(bytes.length);
    engine.HEAPU8.set(bytes, sourceAt);
    const at = engine._playground_run() >>> 2;
    const word = engine.HEAPU32;
    const bytesAt = (start, size) => engine.HEAPU8.slice(start, start + size);
    const findings = [];
    for (let i = 0, place = word[at + 7] >>> 2; i < word[at + 8]; ++i, place += 4)
      findings.push({ line: word[place], column: word[place + 1], start: word[place + 2], size: word[place + 3] });
    return {
      status: word[at],
      output: bytesAt(word[at + 1], word[at + 2]),
      errors: bytesAt(word[at + 3], word[at + 4]),
      report: bytesAt(word[at + 5], word[at + 6]),
      findings,
      outputName: fromUtf8.decode(bytesAt(word[at + 9], word[at + 10])),
    };
  }

  // ---- the fragment: n=NAME&z=SOURCE, the source deflated and in base64url
  // (b= uncompressed where the browser cannot deflate)

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function transformed(bytes, stream) {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  }

  // A link may hold a source of this many bytes at most: a few deflated
  // kilobytes can stand for gigabytes, so the inflation is read a chunk at a
  // time and given up as soon as it passes the limit, before the memory is
  // spent.
  const linkLimit = 4 * 1024 * 1024;
  const linkLimitText = '4 MB';

  class LinkFault extends Error {}

  async function inflatedWithin(bytes, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done)
          break;
        size += value.length;
        if (size > limit)
          throw new LinkFault('tooLarge');
        chunks.push(value);
      }
    } catch (fault) {
      reader.cancel().catch(() => {});
      throw fault instanceof LinkFault ? fault : new LinkFault('broken');
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole;
  }

  function decodedBase64(text) {
    try {
      return fromBase64Url(text);
    } catch {
      throw new LinkFault('broken');
    }
  }

  async function fragmentFor(name, bytes) {
    const fields = new URLSearchParams({ n: name });
    if (typeof CompressionStream === 'function')
      fields.set('z', toBase64Url(await transformed(bytes, new CompressionStream('deflate-raw'))));
    else
      fields.set('b', toBase64Url(bytes));
    return '#' + fields.toString();
  }

  // The name and source a fragment holds; null when it holds none.  A
  // LinkFault when it holds one that is broken or too large.
  async function programIn(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    let bytes = null;
    if (fields.has('z'))
      bytes = await inflatedWithin(decodedBase64(fields.get('z')), linkLimit);
    else if (fields.has('b'))
      bytes = decodedBase64(fields.get('b'));
    if (bytes === null)
      return null;
    if (bytes.length > linkLimit)
      throw new LinkFault('tooLarge');
    return { name: fields.get('n') || nameField.value, text: editorText(bytes) };
  }

  // ---- showing a run

  let shownLineCount = 0;
  let shownMarks = '';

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

  // Only the numbers and marks near the lines in view are made, however
  // long the source: a window of lines around them, made again when the
  // editor scrolls out of it.
  const gutterMargin = 1000;
  let gutterWindow = { first: 0, last: -1 };
  let markedLines = [];

  function visibleLines() {
    const first = Math.floor(editor.scrollTop / lineHeightPx) + 1;
    return { first, last: first + Math.ceil(editor.clientHeight / lineHeightPx) };
  }

  function showGutter(lineCount, marked) {
    const key = lineCount + ':' + marked.join(',');
    if (key === shownMarks && windowHolds(visibleLines()))
      return;
    shownLineCount = lineCount;
    shownMarks = key;
    markedLines = marked;
    drawGutterWindow();
  }

  function windowHolds(view) {
    return view.first >= gutterWindow.first && Math.min(view.last, shownLineCount) <= gutterWindow.last;
  }

  function drawGutterWindow() {
    const view = visibleLines();
    const first = Math.max(1, view.first - gutterMargin);
    const last = Math.min(shownLineCount, view.last + gutterMargin);
    gutterWindow = { first, last };
    const isMarked = new Set(markedLines.filter((line) => line >= first && line <= last));
    const numbers = [];
    for (let line = first; line <= last; ++line)
      numbers.push(isMarked.has(line) ? '<span class="marked">' + line + '</span>' : String(line));
    gutter.innerHTML = '<div class="gutter-lines">' + numbers.join('\n') + '\n</div>';
    gutter.firstChild.style.marginTop = (first - 1) * lineHeightPx + 'px';
    gutter.scrollTop = editor.scrollTop;
    const bars = [];
    for (const line of isMarked) {
      const bar = document.createElement('div');
      bar.className = 'mark';
      bar.style.top = editorPaddingPx + (line - 1) * lineHeightPx + 'px';
      bars.push(bar);
    }
    marks.replaceChildren();
    marks.append(...bars);
  }

  // The findings are listed a page at a time: a list of a hundred thousand
  // would stall the page.
  const findingsPage = 1000;
  let listedRun = null;

  function findingItem(run, found) {
    const link = document.createElement('a');
    link.href = '#line-' + found.line;
    link.dataset.line = found.line;
    link.dataset.column = found.column;
    link.textContent = fromUtf8.decode(run.report.subarray(found.start, found.start + found.size)).replace(/\n$/, '');
    const item = document.createElement('li');
    item.append(link);
    return item;
  }

  function listMoreFindings() {
    const run = listedRun;
    const from = findingsList.children.length;
    const items = run.findings.slice(from, from + findingsPage).map((found) => findingItem(run, found));
    findingsList.append(...items);
    const left = run.findings.length - findingsList.children.length;
    moreFindingsButton.hidden = left === 0;
    moreFindingsButton.textContent = 'Show ' + Math.min(left, findingsPage).toLocaleString('en') + ' more of '
      + left.toLocaleString('en') + ' not listed';
  }

  function showFindings(run) {
    listedRun = run;
    findingsList.replaceChildren();
    listMoreFindings();
    lintStatusField.textContent = run.findings.length === 0
      ? 'found nothing, exit status 0'
      : 'found ' + run.findings.length + (run.findings.length === 1 ? ' thing' : ' things') + ', exit status 1';
  }

  function linesOf(findings) {
    const lines = [];
    for (const found of findings) {
      if (lines[lines.length - 1] !== found.line)
        lines.push(found.line);
    }
    return lines;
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

  // What did not change since the run before is left as it stands: on a
  // long source with many findings, building their list again is most of
  // the time a run takes.
  function show(run, before, lineCount) {
    showNames(run.outputName);
    outputPane.textContent = outputText(run.output);
    const diagnostics = terminalLines(fromUtf8.decode(run.errors));
    diagnosticsPane.textContent = diagnostics.join('\n');
    diagnosticsPane.hidden = diagnostics.length === 0;
    statusField.textContent = 'exit status ' + run.status;
    if (!before || !sameBytes(run.report, before.report))
      showFindings(run);
    showGutter(lineCount, linesOf(run.findings));
  }

  function lineCount(text) {
    let count = 1;
    for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1))
      ++count;
    return count;
  }

  // ---- running as the text changes

  let engine = null;
  let lastRun = null;
  let timer = 0;
  let pending = true;
  let fragmentWork = Promise.resolve();
  let waiting = [];
  const timings = { firstResult: null, lastRun: null };

  function startEngine() {
    return createVarnoEngine().then((made) => {
      engine = made;
      runNow();
    });
  }

  function schedule() {
    pending = true;
    clearTimeout(timer);
    timer = setTimeout(runNow, debounceMs);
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
    const text = editor.value;
    const name = baseName();
    const bytes = sourceBytes(text);
    const before = lastRun;
    try {
      lastRun = runEngine(engine, name, bytes);
    } catch (fault) {
      // The engine stops for good when it runs out of memory: make a new one
      // for the next change.
      engine = null;
      statusField.textContent = 'the engine stopped (' + fault + '); change the source to run it again';
      startEngine();
      return;
    }
    show(lastRun, before, lineCount(text));
    timings.lastRun = performance.now() - started;
    if (timings.firstResult === null)
      timings.firstResult = performance.now();
    document.documentElement.dataset.runs = String(Number(document.documentElement.dataset.runs || 0) + 1);
    if (keepAddress)
      return;
    fragmentWork = fragmentWork.then(() => fragmentFor(name, bytes)).then((fragment) => {
      history.replaceState(null, '', fragment);
    }).catch(() => {});
  }

  // ---- the editor

  let tabMovesOn = false;

  function insertText(text) {
    if (!document.execCommand('insertText', false, text)) {
      editor.setRangeText(text, editor.selectionStart, editor.selectionEnd, 'end');
      editor.dispatchEvent(new Event('input'));
    }
  }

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
    const lines = editor.value.split('\n');
    let at = 0;
    for (let i = 0; i < line - 1 && i < lines.length; ++i)
      at += lines[i].length + 1;
    const text = lines[Math.min(line, lines.length) - 1] || '';
    let bytes = 1;
    let index = 0;
    for (const c of text) {
      if (bytes >= column)
        break;
      bytes += c.match(pictures) ? 1 : utf8.encode(c).length;
      index += c.length;
    }
    editor.focus();
    editor.setSelectionRange(at + index, at + index);
    editor.scrollTop = Math.max(0, (line - 1) * lineHeightPx - editor.clientHeight / 3);
  }

  // A change by the user: the address holds the program again.
  function changed() {
    keepAddress = false;
    showNotice('');
    schedule();
  }

  editor.addEventListener('input', changed);
  nameField.addEventListener('input', changed);
  moreFindingsButton.addEventListener('click', listMoreFindings);
  editor.addEventListener('scroll', () => {
    if (!windowHolds(visibleLines()))
      drawGutterWindow();
    gutter.scrollTop = editor.scrollTop;
    marks.style.transform = 'translateY(' + -editor.scrollTop + 'px)';
  });
  editor.addEventListener('keydown', (event) => {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === 'Escape') {
      tabMovesOn = true;
      return;
    }
    if (event.key === 'Tab' && plain && !event.shiftKey && !tabMovesOn) {
      event.preventDefault();
      insertText('\t');
    }
    tabMovesOn = false;
  });
  editor.addEventListener('blur', () => { tabMovesOn = false; });
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key === 's') {
      event.preventDefault();
      download();
    }
  });
  downloadButton.addEventListener('click', download);
  findingsList.addEventListener('click', (event) => {
    const link = event.target.closest('a[data-line]');
    if (!link)
      return;
    event.preventDefault();
    goTo(Number(link.dataset.line), Number(link.dataset.column));
  });

  // What went wrong with a link, said above the editor; the address is
  // left as it came until the source is changed, so the link is not lost.
  const linkFaults = {
    tooLarge: 'This link holds a program larger than ' + linkLimitText
      + ', the most a link may hold here, so it is not opened; the editor holds the program it had.',
    broken: 'This link is broken (its program cannot be read back), so it is not opened; the editor holds the program it had.',
  };
  let keepAddress = false;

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
    nameField.value = program.name;
    editor.value = program.text;
    schedule();
  }
  window.addEventListener('hashchange', loadFragment);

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
    timings,
  };

  loadFragment().then(startEngine);
})();
