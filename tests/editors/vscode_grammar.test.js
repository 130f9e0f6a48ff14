// The VS Code extension's grammar through the engine VS Code itself runs
// (vscode-textmate over vscode-oniguruma): each sample line must give its
// pieces the scopes the extension's README lists, and the look-alikes varno
// does not take as directives, codes or labels must not get them.
//   EXTENSION=editors/vscode node --test tests/editors/vscode_grammar.test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const extension = process.env.EXTENSION || path.join(__dirname, '../../editors/vscode');
const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));

// The grammar the manifest names for the language it names, loaded as VS Code loads it.
async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const contributed = manifest.contributes.grammars.find((grammar) => grammar.language === 'varno');
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      if (scopeName !== contributed.scopeName) return null;
      const file = path.join(extension, contributed.path);
      return textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  return registry.loadGrammar(contributed.scopeName);
}

// The tokens of consecutive lines, each as {text, scopes}, the state handed on
// from line to line as the editor does.
function tokenize(grammar, lines) {
  let state = textmate.INITIAL;
  return lines.map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    return result.tokens.map((token) => ({ text: line.slice(token.startIndex, token.endIndex), scopes: token.scopes }));
  });
}

// The tokens that together are exactly `text`: the first run of consecutive
// tokens whose texts join into it.
function piecesOf(tokens, text, where) {
  for (let first = 0; first < tokens.length; ++first) {
    let joined = '';
    for (let last = first; last < tokens.length && joined.length < text.length; ++last) {
      joined += tokens[last].text;
      if (joined === text) return tokens.slice(first, last + 1);
    }
  }
  assert.fail(`no tokens make "${text}" in ${JSON.stringify(where)}: ${JSON.stringify(tokens.map((token) => token.text))}`);
}

const directive = 'keyword.control.directive.varno';
const code = 'constant.language.condition-code.varno';
const badCode = 'invalid.illegal.condition-code.varno';
const instruction = 'meta.condition.instruction.varno';
const label = 'entity.name.label.varno';
const generatedLabel = 'entity.name.label.generated.varno';
const comment = 'comment.line.semicolon.varno';
const single = 'string.quoted.single.varno';
const double = 'string.quoted.double.varno';
const dropped = 'invalid.illegal.ignored-operands.varno';
const expression = 'invalid.illegal.expression.varno';

// Each case: a line, and for pieces of it (whole tokens) the scopes they must
// have (`is`) and must not have (`not`).
const cases = [
  { name: 'a directive with a bracketed condition and its code', line: '\t.IF\t<cmp ax,bx>,E',
    is: { '.IF': [directive, 'meta.directive.varno'], 'cmp ax,bx': [instruction], '<': ['punctuation.definition.condition.begin.varno', instruction],
      '>': ['punctuation.definition.condition.end.varno'], ',': ['punctuation.separator.condition.varno'], E: [code] },
    not: { E: [instruction] } },
  { name: 'a bare condition up to the comma', line: '\t.WHILE dec cx,NZ', is: { '.WHILE': [directive], 'dec cx': [instruction], NZ: [code] } },
  { name: 'a code alone', line: '\t.UNTIL ,C', is: { '.UNTIL': [directive], C: [code] } },
  { name: 'every directive of the twelve, each in a line of its own', lines: ['.IF ,Z', '.ELSEIF ,C', '.ELSE', '.ENDIF', '.WHILE ,NZ',
    '.REPEAT', '.LOOP', '.BREAK ,C', '.CNTNU', '.UNTIL ,Z', '.WEND', '.LEND ;x'],
    is: Object.fromEntries(['.IF', '.ELSEIF', '.ELSE', '.ENDIF', '.WHILE', '.REPEAT', '.LOOP', '.BREAK', '.CNTNU', '.UNTIL', '.WEND', '.LEND']
      .map((keyword) => [keyword, [directive]])) },
  { name: 'every condition code', lines: 'O NO B NB C NC AE NAE E NE Z NZ BE NBE A NA S NS P NP PE PO L NL GE NGE LE NLE G NG'
    .split(' ').map((name) => `\t.IF <test al,1>,${name} ; ${name.toLowerCase()}`), eachLineIs: code },
  { name: 'CXZ after .BREAK and .CNTNU', lines: ['\t.BREAK <dec cx>,CXZ', '\t.CNTNU ,CXZ'], is: { CXZ: [code] } },
  { name: 'CXZ after .WHILE is no code', line: '\t.WHILE <dec cx>,CXZ', is: { CXZ: [badCode] }, not: { CXZ: [code] } },
  { name: 'a code in lower case is no code', line: '\t.IF <cmp ax,1>,nz', is: { nz: [badCode] }, not: { nz: [code] } },
  { name: 'letters that name no condition', line: '\t.IF <cmp ax,1>,EQ', is: { EQ: [badCode] } },
  { name: 'a code that runs on into more letters', line: '\t.IF <cmp ax,1>,NZx', is: { NZx: [badCode] } },
  { name: 'a blank after the comma loses the code', line: '\t.IF <cmp ax,1>, E', not: { ' E': [code, badCode] } },
  { name: 'a keyword in the wrong case is no directive', line: '\t.else', not: { '\t.else': [directive] } },
  { name: 'a keyword in mixed case is no directive', line: '\t.Endif', not: { '\t.Endif': [directive] } },
  { name: 'a keyword glued to its condition is no directive', line: '.IF<cmp ax,1>,E', not: { '.IF<cmp ax,1>,E': [directive, code] } },
  { name: 'a keyword glued to a comment is no directive', line: '\t.ELSE;otherwise', is: { ';': [comment] }, not: { '\t.ELSE': [directive] } },
  { name: 'another assembler\'s word is no directive', line: '\t.CONTINUE', not: { '\t.CONTINUE': [directive] } },
  { name: 'a directive that is not the first word', line: '\tmov ax,1 .IF ,Z', not: { '\tmov ax,1 .IF ,Z': [directive, code] } },
  { name: 'a keyword in a comment', line: '; .IF <cmp ax,1>,E', is: { '; .IF <cmp ax,1>,E': [comment] }, not: { '; .IF <cmp ax,1>,E': [directive] } },
  { name: 'a label before a directive', line: 'again:\t.WHILE <or cx,cx>,NZ',
    is: { again: [label], ':': ['punctuation.separator.label.varno'], '.WHILE': [directive], 'or cx,cx': [instruction], NZ: [code] } },
  { name: 'a label with two colons and no blank', line: 'top::.LOOP', is: { top: [label], '::': ['punctuation.separator.label.varno'], '.LOOP': [directive] } },
  { name: 'a local label is not split off, so no directive follows it', line: '.again:\t.WHILE <or cx,cx>,NZ',
    not: { '.again:\t.WHILE <or cx,cx>,NZ': [directive, label] } },
  { name: 'a label on a plain line', line: 'main:\tmov ax,1 ; start', is: { main: [label], '; start': [comment] } },
  { name: 'labels of the generated forms', lines: ['_f1:\tnop', '_e12: .ENDIF', '_b3::'],
    is: { _f1: [generatedLabel], _e12: [generatedLabel], _b3: [generatedLabel], '.ENDIF': [directive] } },
  { name: 'names that only look generated', lines: ['_f0:\tnop', '_x1:', '_f1a:'], is: { _f0: [label], _x1: [label], _f1a: [label] },
    not: { _f0: [generatedLabel], _f1a: [generatedLabel] } },
  { name: 'a name without colons is no label', line: 'msg\tdb \'hi\',13,10', is: { hi: [single] }, not: { 'msg\tdb ': [label] } },
  { name: 'a semicolon in a string starts no comment', line: 'msg:\tdb \'a;b\' ; c', is: { 'a;b': [single], '; c': [comment] },
    not: { 'a;b': [comment] } },
  { name: 'a double-quoted string', line: '\tdb "x", 0', is: { x: [double] } },
  { name: 'a quote left open runs to the end of the line only', lines: ['\tdb \'open', '\t.IF ,Z'],
    is: { open: [single], '.IF': [directive], Z: [code] }, not: { '.IF': [single] } },
  { name: 'a ">" in a string does not close the condition', line: '\t.IF <cmp al,\'>\'>,E',
    is: { '>': [single], E: [code] }, not: { E: [instruction, single] } },
  { name: 'a bracket never closed runs to the end', line: '\t.IF <cmp al,0', is: { 'cmp al,0': [instruction] } },
  { name: 'a comment after a bare condition', line: '\t.IF dec cx ; so,NZ', is: { 'dec cx ': [instruction], '; so,NZ': [comment] },
    not: { '; so,NZ': [code, instruction] } },
  { name: 'an expression for a condition, as other assemblers take it', lines: ['\t.IF ax == bx', '\t.WHILE cx != 0', '\t.BREAK .IF al == 0',
    '\t.UNTIL al >= \'a\'', '\t.IF !ZERO?'],
    is: { '==': [expression, instruction], '!=': [expression], '>=': [expression], '!': [expression], a: [single], 'ax ': [instruction] } },
  { name: 'a bare instruction holds no operator', line: '\t.WHILE dec byte [bx+1],NZ', not: { 'dec byte [bx+1]': [expression] },
    is: { 'dec byte [bx+1]': [instruction] } },
  { name: 'operands after .ELSE and .ENDIF are dropped', lines: ['\t.ELSE IF <cmp ax,2>,E', '\t.ENDIF done ; end'],
    is: { 'IF <cmp ax,2>,E': [dropped], done: [dropped], '; end': [comment] }, not: { '; end': [dropped] } },
];

test('the grammar', async (t) => {
  const grammar = await loadGrammar();
  for (const testCase of cases) {
    await t.test(testCase.name, () => {
      const lines = testCase.lines || [testCase.line];
      const tokensOfLines = tokenize(grammar, lines);
      const all = tokensOfLines.flat();
      const where = lines.join(' | ');
      for (const [text, scopes] of Object.entries(testCase.is || {}))
        for (const piece of piecesOf(all, text, where))
          for (const scope of scopes)
            assert.ok(piece.scopes.includes(scope), `"${piece.text}" of "${text}" in ${where}: ${piece.scopes.join(' ')} lacks ${scope}`);
      for (const [text, scopes] of Object.entries(testCase.not || {}))
        for (const piece of piecesOf(all, text, where))
          for (const scope of scopes) assert.ok(!piece.scopes.includes(scope), `"${piece.text}" of "${text}" in ${where} has ${scope}`);
      if (testCase.eachLineIs) {
        tokensOfLines.forEach((tokens, index) => {
          const name = lines[index].split(',')[2].split(' ')[0];
          for (const piece of piecesOf(tokens, name, lines[index]))
            assert.ok(piece.scopes.includes(testCase.eachLineIs), `${name} in ${lines[index]}: ${piece.scopes.join(' ')}`);
        });
      }
    });
  }
});

test('the language settings', () => {
  const language = manifest.contributes.languages.find((entry) => entry.id === 'varno');
  assert.deepEqual(language.extensions, ['.A']);
  const settings = JSON.parse(fs.readFileSync(path.join(extension, language.configuration), 'utf8'));
  assert.equal(settings.comments.lineComment, ';');
  assert.ok(settings.brackets.some(([open, close]) => open === '<' && close === '>'));
});

// Every scope name the grammar gives, wherever in it.
function scopesNamed(rule, found = new Set()) {
  if (Array.isArray(rule)) rule.forEach((item) => scopesNamed(item, found));
  else if (rule && typeof rule === 'object')
    for (const [key, value] of Object.entries(rule)) {
      if ((key === 'name' || key === 'contentName') && typeof value === 'string' && value.endsWith('.varno'))
        value.split(' ').forEach((scope) => found.add(scope));
      else scopesNamed(value, found);
    }
  return found;
}

// The playground colours by the same names, so the README's table is their list.
test('the README lists every scope the grammar gives, and no other', () => {
  const contributed = manifest.contributes.grammars.find((grammar) => grammar.language === 'varno');
  const grammar = JSON.parse(fs.readFileSync(path.join(extension, contributed.path), 'utf8'));
  const readme = fs.readFileSync(path.join(extension, 'README.md'), 'utf8');
  const listed = new Set(readme.split('\n').filter((line) => line.startsWith('| `'))
    .flatMap((line) => [...line.split('|')[1].matchAll(/`([a-z.-]+\.varno)`/g)].map((match) => match[1])));
  assert.deepEqual([...scopesNamed(grammar.repository)].sort(), [...listed].sort());
});
