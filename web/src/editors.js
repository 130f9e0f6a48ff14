// The two editors: the source, which the user edits, and NAME.ASM, which
// only shows.  Both keep a carriage return, a Control-Z or a NUL as a
// character of its line (lines end at line feeds only, as varno reads
// them) and show it as a small box with its ASCII name, which any font can
// draw.
import { EditorState, StateEffect, StateField, RangeSetBuilder } from '@codemirror/state';
import {
  EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars,
  drawSelection, Decoration,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, insertTab, indentLess, insertNewline } from '@codemirror/commands';
import { searchKeymap, highlightSelectionMatches } from '@codemirror/search';
import { lintGutter } from '@codemirror/lint';
import { indentUnit } from '@codemirror/language';
import { varnoLanguage } from './varno_language.js';

const asciiNames = ['NUL', 'SOH', 'STX', 'ETX', 'EOT', 'ENQ', 'ACK', 'BEL', 'BS', 'HT', 'LF', 'VT', 'FF', 'CR',
  'SO', 'SI', 'DLE', 'DC1', 'DC2', 'DC3', 'DC4', 'NAK', 'SYN', 'ETB', 'CAN', 'EM', 'SUB', 'ESC', 'FS', 'GS', 'RS',
  'US'];
const describedAs = { 0x0d: 'a carriage return', 0x1a: 'Control-Z', 0x00: 'NUL', 0x7f: 'DEL' };

function controlBox(code, description) {
  const box = document.createElement('span');
  box.className = 'control-char';
  box.textContent = code === 0x7f ? 'DEL' : code < 0x20 ? asciiNames[code] : 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
  box.title = (describedAs[code] || description || 'a control character') + ', U+'
    + code.toString(16).toUpperCase().padStart(4, '0');
  return box;
}

// A picture of a control character (U+2400 and on), typed or pasted, puts
// the character itself into the source: the way to type a NUL or a CR.
const picture = /[\u2400-\u2408\u240b-\u241f\u2421]/;
const characterOf = (p) => String.fromCharCode(p === '\u2421' ? 0x7f : p.charCodeAt(0) - 0x2400);

const picturesTyped = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged || !(tr.isUserEvent('input') || tr.isUserEvent('paste') || tr.isUserEvent('drop')))
    return tr;
  const replaced = [];
  tr.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
    const text = inserted.toString();
    if (!picture.test(text))
      return;
    for (let i = 0; i < text.length; ++i) {
      if (picture.test(text[i]))
        replaced.push({ from: fromB + i, to: fromB + i + 1, insert: characterOf(text[i]) });
    }
  });
  return replaced.length === 0 ? tr : [tr, { changes: replaced, sequential: true }];
});

const common = [
  EditorState.lineSeparator.of('\n'),
  EditorState.tabSize.of(8),
  lineNumbers(),
  highlightSpecialChars({ render: controlBox, addSpecialChars: /[\u2400-\u2426]/g }),
  varnoLanguage(),
  drawSelection(),
];

// Lines marked as linked to the line under the cursor or the pointer in
// the other pane.
const setLinked = StateEffect.define();
const linkedLine = Decoration.line({ class: 'cm-linked' });

const linkedLines = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const effect of tr.effects) {
      if (effect.is(setLinked)) {
        const builder = new RangeSetBuilder();
        for (const line of effect.value) {
          if (line >= 1 && line <= tr.state.doc.lines) {
            const from = tr.state.doc.line(line).from;
            builder.add(from, from, linkedLine);
          }
        }
        return builder.finish();
      }
    }
    return tr.docChanged ? Decoration.none : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// Marks `lines` (from 1, in order) as linked in `view`.
export function showLinked(view, lines) {
  view.dispatch({ effects: setLinked.of(lines) });
}

export function linkedLineNumbers(view) {
  const lines = [];
  view.state.field(linkedLines).between(0, view.state.doc.length, (from) => {
    lines.push(view.state.doc.lineAt(from).number);
  });
  return lines;
}

// The source editor.  Tab types a tab (or indents the lines selected),
// Shift+Tab takes one out; Escape, then Tab, moves on, and Ctrl+M makes Tab
// move on until pressed again.  Enter starts a line with nothing on it.
export function sourceEditor(parent, text, { onChange, onCursor, label }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        ...common,
        history(),
        highlightActiveLine(),
        highlightActiveLineGutter(),
        highlightSelectionMatches(),
        lintGutter(),
        indentUnit.of('\t'),
        picturesTyped,
        linkedLines,
        keymap.of([
          { key: 'Tab', run: insertTab, shift: indentLess },
          { key: 'Enter', run: insertNewline },
          ...defaultKeymap, ...historyKeymap, ...searchKeymap,
        ]),
        EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged)
            onChange(update);
          if (update.selectionSet || update.docChanged)
            onCursor(update.view);
        }),
      ],
    }),
  });
}

// NAME.ASM as it shows: read-only, but with a caret, search and selection.
export function outputViewer(parent, { onCursor, label }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        ...common,
        EditorState.readOnly.of(true),
        linkedLines,
        keymap.of([...defaultKeymap, ...searchKeymap]),
        EditorView.contentAttributes.of({ 'aria-label': label, 'aria-readonly': 'true' }),
        EditorView.updateListener.of((update) => {
          if (update.selectionSet && !update.docChanged)
            onCursor(update.view);
        }),
      ],
    }),
  });
}

// The text of `view` made `text`, by one change of the part between what
// the two share at the start and at the end: a long NAME.ASM that changed
// in one line is not laid out and coloured again as a whole.
export function replaceText(view, text) {
  const old = view.state.doc.toString();
  let start = 0;
  const shorter = Math.min(old.length, text.length);
  while (start < shorter && old.charCodeAt(start) === text.charCodeAt(start))
    ++start;
  let end = 0;
  while (end < shorter - start && old.charCodeAt(old.length - 1 - end) === text.charCodeAt(text.length - 1 - end))
    ++end;
  if (start === old.length && start === text.length)
    return;
  view.dispatch({ changes: { from: start, to: old.length - end, insert: text.slice(start, text.length - end) } });
}
