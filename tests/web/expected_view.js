// How the page must show a run, written from the page's description and
// not from its code: the editor's text for a source, NAME.ASM as shown, the
// diagnostics as a terminal leaves them and the findings as listed.
'use strict';

// Control characters but tab and line feed stand as their Unicode
// pictures, U+2400 plus the code (U+2421 for DEL).
function pictured(text) {
  let shown = '';
  for (const c of text) {
    const code = c.codePointAt(0);
    if ((code < 0x20 && code !== 0x09 && code !== 0x0a) || code === 0x7f)
      shown += String.fromCodePoint(code === 0x7f ? 0x2421 : 0x2400 + code);
    else
      shown += c;
  }
  return shown;
}

const decode = (bytes) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);

// The editor holds the source's characters as they are (a control
// character shows as a box with its name).
function editorText(bytes) {
  return decode(bytes);
}

// What a person types for a source: a control character by its picture,
// which the editor turns into the character.
function typedText(bytes) {
  return pictured(decode(bytes));
}

// NAME.ASM as shown: CR LF line ends as line breaks.
function outputText(bytes) {
  return decode(bytes).split('\r\n').join('\n');
}

// A terminal's screen after the text: a carriage return goes back to the
// line's start and what follows writes over it.  The lines that hold more
// than blanks, without their trailing blanks.
function terminalLines(bytes) {
  const screen = [];
  for (const written of decode(bytes).split('\n')) {
    const line = [];
    let column = 0;
    for (const c of written) {
      if (c === '\r')
        column = 0;
      else
        line[column++] = c;
    }
    screen.push(Array.from(line, (c) => c ?? ' ').join('').trimEnd());
  }
  return screen.filter((line) => line !== '');
}

// varnolint's lines, and the lines of the source they name.
function reportLines(bytes) {
  return decode(bytes).split('\n').filter((line) => line !== '');
}

function reportedLines(bytes, sourceName) {
  const lines = new Set();
  for (const line of reportLines(bytes))
    lines.add(Number(line.slice(sourceName.length + 1).split(':')[0]));
  return [...lines].sort((a, b) => a - b);
}

module.exports = { decode, editorText, typedText, outputText, terminalLines, reportLines, reportedLines };
