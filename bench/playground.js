// The playground page's speed in Debian's chromium: the time from opening
// the page to its first result, with its sample and with a link to a source
// of 4,000 lines, and the time to show a change to that source (the
// engine's run and the page's update, without the pause the page waits
// after typing).  Medians of a few tries; the machine's load moves them.
//   bash scripts/web-test.sh measure
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { startBrowser, openPage, pageUrl } = require('../tests/web/page');

const tries = Number(process.env.RUNS || 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1) + ' ms';

// The shipped example again and again, to 4,000 lines.
function longSource() {
  const example = fs.readFileSync(path.join(__dirname, '../examples/classify.A'), 'utf8').split('\n');
  const lines = [];
  while (lines.length < 4000)
    lines.push(...example.slice(0, 4000 - lines.length));
  return lines.join('\n') + '\n';
}

async function main() {
  const browser = await startBrowser();
  try {
    const firsts = [];
    for (let i = 0; i < tries; ++i) {
      const page = await openPage(browser, pageUrl);
      firsts.push(await page.evaluate(() => window.varnoPlayground.timings.firstResult));
      await page.close();
    }
    console.log(`first result after opening the page: ${ms(median(firsts))}`);

    // The long source arrives as a shared link does: in the fragment.
    const page = await openPage(browser, pageUrl);
    await page.evaluate((text) => {
      const editor = document.getElementById('source');
      editor.value = text;
      editor.dispatchEvent(new Event('input'));
    }, longSource());
    await page.evaluate(() => window.varnoPlayground.settle());
    const link = await page.evaluate(() => location.href);
    const linked = [];
    for (let i = 0; i < tries; ++i) {
      const opened = await openPage(browser, link);
      linked.push(await opened.evaluate(() => window.varnoPlayground.timings.firstResult));
      await opened.close();
    }
    const lines = await page.evaluate(() => document.getElementById('output').textContent.split('\n').length - 1);
    console.log(`first result after opening a link to a 4,000-line source (${lines} lines of output): ` +
                `${ms(median(linked))} (the link is ${link.length} characters)`);

    const updates = [];
    for (let i = 0; i < tries; ++i) {
      // One key typed at the end of line 2,000, then the change run at once.
      await page.evaluate(() => {
        const editor = document.getElementById('source');
        const at = editor.value.split('\n').slice(0, 2000).join('\n').length;
        editor.focus();
        editor.setSelectionRange(at, at);
      });
      await page.keyboard.type('x');
      await page.evaluate(() => window.varnoPlayground.settle());
      updates.push(await page.evaluate(() => window.varnoPlayground.timings.lastRun));
    }
    console.log(`a change to it run and shown: ${ms(median(updates))} (once typing has paused for 150 ms)`);
  } finally {
    await browser.close();
  }
}

main().catch((fault) => {
  console.error(fault);
  process.exit(1);
});
