// At phone width the panes are tabs: source, output and findings, one at a
// time.  At other widths the tab bar is hidden and every pane shows.
export function startTabs(bar) {
  const tabs = [...bar.querySelectorAll('[role="tab"]')];

  function show(name) {
    for (const tab of tabs) {
      const chosen = tab.dataset.pane === name;
      tab.setAttribute('aria-selected', String(chosen));
      tab.tabIndex = chosen ? 0 : -1;
      document.getElementById(tab.getAttribute('aria-controls')).classList.toggle('chosen', chosen);
    }
  }

  bar.addEventListener('click', (event) => {
    const tab = event.target.closest('[role="tab"]');
    if (tab)
      show(tab.dataset.pane);
  });
  // Arrow keys move between the tabs, as in any tab bar.
  bar.addEventListener('keydown', (event) => {
    const at = tabs.indexOf(document.activeElement);
    if (at < 0 || (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight'))
      return;
    const next = tabs[(at + (event.key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length];
    show(next.dataset.pane);
    next.focus();
  });
  show('source');
  return { show };
}
