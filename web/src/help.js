// The help panel: the twelve directives, the condition codes and the
// pitfalls, one entry for each kind of finding with varnolint's own words.
export function fillHelp(list, kinds) {
  list.replaceChildren(...kinds.map((kind) => {
    const entry = document.createElement('dt');
    entry.id = 'help-' + kind.name;
    entry.tabIndex = -1;
    entry.textContent = kind.name;
    const summary = document.createElement('dd');
    summary.textContent = kind.summary + ' ' + kind.help;
    const pair = document.createElement('div');
    pair.append(entry, summary);
    return pair;
  }));
}

const panel = () => document.getElementById('help');

// Opens the help at the entry `id`, or at its top.
export function showHelp(id) {
  const help = panel();
  help.hidden = false;
  document.getElementById('help-button').setAttribute('aria-expanded', 'true');
  const target = (id && document.getElementById(id)) || help.querySelector('h2');
  for (const marked of help.querySelectorAll('.current'))
    marked.classList.remove('current');
  if (id && target)
    target.parentElement.classList.add('current');
  target.scrollIntoView({ block: 'start' });
  target.focus();
}

export function hideHelp() {
  panel().hidden = true;
  const button = document.getElementById('help-button');
  button.setAttribute('aria-expanded', 'false');
  button.focus();
}

document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && !panel().hidden && panel().contains(document.activeElement))
    hideHelp();
});
document.addEventListener('click', (event) => {
  if (event.target.closest('#help-close'))
    hideHelp();
});
