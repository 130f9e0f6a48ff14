// What the page shows of the engine's bytes.
import { fromUtf8 } from './engine_run.js';

// NAME.ASM as shown: its CR LF line ends as line breaks; a carriage return
// of its own stays a character of its line.
export function outputText(bytes) {
  return fromUtf8.decode(bytes).replace(/\r\n/g, '\n');
}

// Standard error as a terminal leaves it: a carriage return goes back to
// the start of the line, so the progress count is written over and erased;
// the lines left with anything on them.
export function terminalLines(text) {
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
