// Sources made from a seed, for comparing the page with the commands on
// many more programs than the golden cases: blocks nested and misnested,
// every keyword and kind of condition, the traps varnolint knows, labels,
// long lines, control characters and text beyond ASCII.
'use strict';

// A small generator of its own (mulberry32), so that a seed always makes
// the same sources.
function randomFrom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  const pick = (list) => list[below(list.length)];
  return { next, below, pick };
}

const openers = ['.IF', '.WHILE', '.REPEAT', '.LOOP'];
const middles = ['.ELSEIF', '.ELSE', '.BREAK', '.CNTNU'];
const closers = ['.ENDIF', '.WEND', '.UNTIL', '.LEND'];
const codes = ['E', 'NE', 'Z', 'NZ', 'C', 'NC', 'B', 'AE', 'PE', 'PO', 'G', 'NLE', 'CXZ', 'nz', 'XX', ''];
const instructions = ['mov\tax,bx', 'inc\tcx', 'lodsb', 'stosb', 'xor\tbx,bx', 'int\t21h', 'nop', 'ret'];
const comments = ['; a comment', '; café, naïve — ünïcode', '; see,E', '\t\t; indented comment'];

function condition(random) {
  const code = random.pick(codes);
  switch (random.below(8)) {
  case 0: return `<cmp al,${random.below(200)}>,${code}`;
  case 1: return `dec cx,${code}`;
  case 2: return `,${code}`;
  case 3: return `<cmp al,'${random.pick(['x', '>', ',', '"'])}'>`;
  case 4: return `<cmp ax,1>, ${code}`;           // a blank before the code
  case 5: return `<cmp al,0`;                      // never closed
  case 6: return `<cmp al,1> ; see,${code}`;       // the code from a comment
  default: return '';
  }
}

function directiveLine(random, keyword) {
  const indent = random.pick(['\t', '  ', '', '\t\t']);
  const separator = random.pick(['\t', ' ', '\t']);
  const label = random.below(6) === 0 ? `l${random.below(50)}:` : '';
  return `${label}${label ? '' : indent}${keyword}${separator}${condition(random)}`;
}

function plainLine(random) {
  switch (random.below(14)) {
  case 0: return '';
  case 1: return random.pick(comments);
  case 2: return `_f${1 + random.below(9)}:\tnop`;        // a label of the generated forms
  case 3: return `.done:\tret`;
  case 4: return `main:`;
  case 5: return `WIDTH:\tequ\t80`;
  case 6: return `\t${random.pick(['.else', '.Endif', '.ELSE;otherwise', '.wend'])}`;
  case 7: return `\tjmp\t.done`;
  case 8: return '; ' + 'x'.repeat(240 + random.below(300));  // longer than 254
  case 9: return `\tmov\tal,${random.below(256)}\r`;        // a carriage return before the line end
  case 10: return `\tdb\t'a\x00b'`;                          // NUL is an ordinary byte
  default: return '\t' + random.pick(instructions);
  }
}

// One source: lines that open, continue and close blocks, mostly in order.
function generatedSource(seed) {
  const random = randomFrom(seed);
  const lines = random.below(10) === 0 ? ['\ufeff; begins with a byte order mark'] : [];
  const open = [];
  const count = 5 + random.below(60);
  for (let i = 0; i < count; ++i) {
    const roll = random.below(10);
    if (roll < 2) {
      open.push(random.below(4));
      lines.push(directiveLine(random, openers[open[open.length - 1]]));
    } else if (roll < 3) {
      lines.push(directiveLine(random, random.pick(middles)));
    } else if (roll < 4 && (open.length > 0 || random.below(4) === 0)) {
      const kind = open.length > 0 ? open.pop() : random.below(4);
      lines.push(directiveLine(random, closers[kind]));
    } else {
      lines.push(plainLine(random));
    }
  }
  if (random.below(12) === 0)
    lines.push('\x1a');                                      // a Control-Z ends the input
  const text = lines.join('\n') + (random.below(5) === 0 ? '' : '\n');
  return Buffer.from(text, 'utf8');
}

module.exports = { generatedSource };
