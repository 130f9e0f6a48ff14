// The list of findings beside the editors, a page at a time: a list of a
// hundred thousand would stall the page.  Each entry leads to its line, and
// its kind to the kind's entry in the help.
const pageSize = 250;

export function findingsPanel({ list, more, status, note, count: countField, markedText, goTo, fix }) {
  let run = null;
  let lineOf = null;

  // The finding's quick fixes, as buttons: on a phone, where nothing
  // hovers, the list is where they are.
  function fixButtons(found, index) {
    const buttons = document.createElement('div');
    buttons.className = 'fixes';
    found.fixes.forEach((each, j) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'fix';
      button.textContent = 'Quick fix: ' + each.title;
      button.addEventListener('click', () => fix(index, j, each.title));
      buttons.append(button);
    });
    return buttons;
  }

  function item(found, index) {
    const link = document.createElement('a');
    link.className = 'finding';
    link.href = '#line-' + found.line;
    link.dataset.line = found.line;
    link.dataset.column = found.column;
    const line = lineOf(found);
    link.textContent = line.replace(/ \[[a-z-]+\]$/, '');
    // The kind as the report names it: the findings past those marked at
    // the code come without their details.
    const kindName = /\[([a-z-]+)\]$/.exec(line)?.[1] || found.kind;
    const kind = document.createElement('a');
    kind.className = 'kind';
    kind.href = '#help-' + kindName;
    kind.textContent = '[' + kindName + ']';
    kind.title = 'What ' + kindName + ' means';
    const entry = document.createElement('li');
    entry.append(link, ' ', kind);
    if (found.fixes?.length)
      entry.append(fixButtons(found, index));
    return entry;
  }

  function listMore() {
    const from = list.children.length;
    list.append(...run.findings.slice(from, from + pageSize).map((found, i) => item(found, from + i)));
    const left = run.findings.length - list.children.length;
    more.hidden = left === 0;
    more.textContent = 'Show ' + Math.min(left, pageSize).toLocaleString('en') + ' more of '
      + left.toLocaleString('en') + ' not listed';
  }

  more.addEventListener('click', listMore);
  list.addEventListener('click', (event) => {
    const link = event.target.closest('a.finding');
    if (!link)
      return;
    event.preventDefault();
    goTo(Number(link.dataset.line), Number(link.dataset.column));
  });

  return {
    show(shown, reportLine) {
      run = shown;
      lineOf = reportLine;
      list.replaceChildren();
      listMore();
      const count = run.findings.length;
      countField.textContent = count === 0 ? '' : ' (' + count.toLocaleString('en') + ')';
      status.textContent = count === 0
        ? 'found nothing, exit status 0'
        : 'found ' + count + (count === 1 ? ' thing' : ' things') + ', exit status 1';
      note.hidden = shown.markedAll !== false;
      note.textContent = note.hidden ? '' : 'The first ' + markedText + ' are marked at the code.';
    },
  };
}
