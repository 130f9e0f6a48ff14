// The playground page's speed in Debian's chromium: the time from opening
// the page to its first result, with its sample and with a link to a source
// of 4,000 lines (correct code, and code full of findings), and the time to
// show a change to that source (the
// engine's run and the page's update, without the pause the page waits
// after typing).  Medians of a few tries; the machine's load moves them.
//   bash scripts/web-test.sh measure
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { generatedSource } = require('../tests/web/generated_sources');
const { startBrowser, openPage, pageUrl } = require('../tests/web/page');

const tries = Number(process.env.RUNS || 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(1) + ' ms';

// 4,000 lines made of `pieces` one after another.
function fourThousandLines(pieces) {
  const lines = [];
  for (let i = 0; lines.length < 4000; ++i)
    lines.push(...pieces(i).split('\n').slice(0, 4000 - lines.length));
  return lines.join('\n') + '\n';
}

// Correct code: the shipped example again and again.  Code full of traps:
// the tests' generated sources, without their Control-Z.
const example = fs.readFileSync(path.join(__dirname, '../examples/classify.A'), 'utf8');
const sources = {
  'the example repeated': fourThousandLines(() => example),
  'generated sources': fourThousandLines((i) => generatedSource(i + 1).toString('utf8').replace(/\x1a/g, '')),
};

// The long source arrives as a shared link does: in the fragment.
async function measureLongSource(browser, what, source) {
  const page = await openPage(browser, pageUrl);
  await page.evaluate((text) => window.varnoPlayground.setSource(text), source);
  await page.evaluate(() => window.varnoPlayground.settle());
  const link = await page.evaluate(() => location.href);
  const linked = [];
  for (let i = 0; i < tries; ++i) {
    const opened = await openPage(browser, link);
    linked.push(await opened.evaluate(() => window.varnoPlayground.timings.firstResult));
    await opened.close();
  }
  const shown = await page.evaluate(() => ({
    lines: window.varnoPlayground.outputText().split('\n').length - 1,
    findings: document.querySelectorAll('#findings li').length,
  }));
  console.log(`4,000 lines, ${what} (${shown.lines} lines of output, ${shown.findings} findings):`);
  console.log(`  first result after opening its link: ${ms(median(linked))} (the link is ${link.length} characters)`);

  const updates = [];
  for (let i = 0; i < tries; ++i) {
    // One key typed at the end of line 2,000, then the change run at once.
    await page.evaluate(() => window.varnoPlayground.caretToLineEnd(2000));
    await page.keyboard.type('x');
    await page.evaluate(() => window.varnoPlayground.settle());
    updates.push(await page.evaluate(() => window.varnoPlayground.timings.lastRun));
  }
  console.log(`  a change run and shown: ${ms(median(updates))} (once typing has paused for 150 ms)`);
  await page.close();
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

    for (const [what, source] of Object.entries(sources))
      await measureLongSource(browser, what, source);
  } finally {
    await browser.close();
  }
}

main().catch((fault) => {
  console.error(fault);
  process.exit(1);
});
