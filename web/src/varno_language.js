// How the editor colours a source: varno's twelve directives, the condition
// codes after a directive's comma (and a code that is none), labels
// (varno's own forms apart), comments and quoted strings.  The classes are
// the scope names of the VS Code grammar (editors/vscode), so one colour
// scheme reads both; each stands for the nearest of the editor's own tags.
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags, tagHighlighter } from '@lezer/highlight';

export const directives = ['.IF', '.ELSEIF', '.ELSE', '.ENDIF', '.WHILE', '.WEND', '.REPEAT', '.UNTIL',
  '.LOOP', '.LEND', '.BREAK', '.CNTNU'];

const scopes = {
  directive: { scope: 'keyword.control.directive.varno', tag: tags.controlKeyword },
  code: { scope: 'constant.language.condition-code.varno', tag: tags.atom },
  badCode: { scope: 'invalid.illegal.condition-code.varno', tag: tags.invalid },
  label: { scope: 'entity.name.label.varno', tag: tags.labelName },
  generatedLabel: { scope: 'entity.name.label.generated.varno', tag: tags.special(tags.labelName) },
  comment: { scope: 'comment.line.semicolon.varno', tag: tags.lineComment },
  single: { scope: 'string.quoted.single.varno', tag: tags.string },
  double: { scope: 'string.quoted.double.varno', tag: tags.special(tags.string) },
};

// A directive is the first word of its line, or follows a label and its
// colons; in upper case, followed by a blank, a tab or the line's end, as
// varno reads it.
const directive = new RegExp('^(' + directives.map((d) => '\\' + d).join('|') + ')(?=[ \\t\\r]|$)');
const label = /^(?:_[feb][1-9][0-9]*|[A-Za-z_?$@][A-Za-z0-9_?$@]*)(?=:)/;
const generated = /^_[feb][1-9][0-9]*$/;
// The codes of the 8086's conditional jumps; CXZ only after .BREAK and .CNTNU.
const code = /^(?:N?(?:AE|BE|GE|LE|[OBCEZASPLG])|PE|PO|CXZ)(?![A-Za-z])/;

function quoted(stream, quote) {
  while (!stream.eol()) {
    if (stream.next() === quote)
      return;
  }
}

function conditionCode(stream, state) {
  const found = stream.match(code);
  if (found && (found[0] !== 'CXZ' || state.exitDirective))
    return 'code';
  if (found || stream.match(/^[A-Za-z]+/))
    return 'badCode';
  return null;
}

const parser = {
  name: 'varno',
  startState: () => ({ statementStart: true, inDirective: false, exitDirective: false, angle: false, afterComma: false }),
  token(stream, state) {
    if (stream.sol()) {
      Object.assign(state, { statementStart: true, inDirective: false, exitDirective: false, angle: false, afterComma: false });
      const name = stream.match(label);
      if (name)
        return generated.test(name[0]) ? 'generatedLabel' : 'label';
    }
    if (stream.eat(':') || stream.eatSpace())
      return null;
    const c = stream.peek();
    if (c === ';') {
      stream.skipToEnd();
      return 'comment';
    }
    if (c === "'" || c === '"') {
      stream.next();
      quoted(stream, c);
      state.statementStart = false;
      return c === "'" ? 'single' : 'double';
    }
    if (state.statementStart) {
      state.statementStart = false;
      const keyword = stream.match(directive);
      if (keyword) {
        state.inDirective = true;
        state.exitDirective = keyword[0] === '.BREAK' || keyword[0] === '.CNTNU';
        return 'directive';
      }
    }
    if (state.afterComma) {
      state.afterComma = false;
      const token = conditionCode(stream, state);
      if (token)
        return token;
    }
    if (state.inDirective && !state.angle && c === ',') {
      stream.next();
      state.afterComma = true;
      return null;
    }
    if (state.inDirective && (c === '<' || c === '>'))
      state.angle = c === '<';
    if (!stream.match(/^[^\s;'"<>,:]+/))
      stream.next();
    return null;
  },
  tokenTable: Object.fromEntries(Object.entries(scopes).map(([name, { tag }]) => [name, tag])),
};

const colours = HighlightStyle.define([
  { tag: tags.controlKeyword, color: '#7a2fb8', fontWeight: 'bold' },
  { tag: tags.atom, color: '#0b6e4f', fontWeight: 'bold' },
  { tag: tags.labelName, color: '#0b57a4' },
  { tag: tags.lineComment, color: '#6b6f76', fontStyle: 'italic' },
  { tag: [tags.string, tags.special(tags.string)], color: '#a3360b' },
  { tag: tags.special(tags.labelName), color: '#0b57a4', fontStyle: 'italic' },
  { tag: tags.invalid, color: '#b91c1c', textDecoration: 'underline dotted' },
]);

// The scope names as classes too, for whoever styles the page or tests it.
const scopeClasses = tagHighlighter(Object.values(scopes).map(({ scope, tag }) => ({ tag, class: scope })));

export function varnoLanguage() {
  return [StreamLanguage.define(parser), syntaxHighlighting(colours), syntaxHighlighting(scopeClasses)];
}
