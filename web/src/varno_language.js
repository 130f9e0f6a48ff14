// How the editor colours a source: varno's twelve directives, the condition
// codes after a directive's comma, labels, comments and quoted strings.  The
// classes are the VS Code grammar's scope names, so one colour scheme reads
// both; each stands for the nearest of the editor's own tags.
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags, tagHighlighter } from '@lezer/highlight';

export const directives = ['.IF', '.ELSEIF', '.ELSE', '.ENDIF', '.WHILE', '.WEND', '.REPEAT', '.UNTIL',
  '.LOOP', '.LEND', '.BREAK', '.CNTNU'];

const scopes = {
  directive: { scope: 'keyword.control.directive.varno', tag: tags.controlKeyword },
  condition: { scope: 'constant.language.condition.varno', tag: tags.atom },
  label: { scope: 'entity.name.label.varno', tag: tags.labelName },
  comment: { scope: 'comment.line.semicolon.varno', tag: tags.lineComment },
  string: { scope: 'string.quoted.varno', tag: tags.string },
};

// A keyword counts only in upper case and followed by a blank, a tab or
// the line's end, as varno reads it.
const directive = new RegExp('^(' + directives.map((d) => '\\' + d).join('|') + ')(?=[ \\t]|$)');
const label = /^[A-Za-z_?@$.][\w?@$.]*:?/;

function quoted(stream, quote) {
  while (!stream.eol()) {
    if (stream.next() === quote)
      return;
  }
}

const parser = {
  name: 'varno',
  startState: () => ({ inDirective: false, angle: false, afterComma: false }),
  token(stream, state) {
    if (stream.sol()) {
      state.inDirective = false;
      state.angle = false;
      state.afterComma = false;
      if (!stream.match(directive, false) && stream.match(label))
        return 'label';
    }
    if (stream.eatSpace())
      return null;
    const c = stream.peek();
    if (c === ';') {
      stream.skipToEnd();
      return 'comment';
    }
    if (c === "'" || c === '"') {
      stream.next();
      quoted(stream, c);
      return 'string';
    }
    if (stream.match(directive)) {
      state.inDirective = true;
      return 'directive';
    }
    if (state.afterComma) {
      state.afterComma = false;
      if (stream.match(/^[A-Za-z]+/))
        return 'condition';
    }
    if (state.inDirective && !state.angle && c === ',') {
      stream.next();
      state.afterComma = true;
      return null;
    }
    if (state.inDirective && (c === '<' || c === '>'))
      state.angle = c === '<';
    if (!stream.match(/^[^\s;'"<>,]+/))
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
  { tag: tags.string, color: '#a3360b' },
]);

// The scope names as classes too, for whoever styles the page or tests it.
const scopeClasses = tagHighlighter(Object.values(scopes).map(({ scope, tag }) => ({ tag, class: scope })));

export function varnoLanguage() {
  return [StreamLanguage.define(parser), syntaxHighlighting(colours), syntaxHighlighting(scopeClasses)];
}
