// The page in Debian's chromium, driven by puppeteer-core: starting the
// browser, putting a source into the editor the way a person does, and
// reading back what the page shows.
'use strict';

const path = require('node:path');
const puppeteer = require('puppeteer-core');

const folder = path.resolve(process.env.PLAYGROUND || 'build/web/playground');
const pageUrl = 'file://' + path.join(folder, 'index.html');

function startBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // The machine's tests run as root, where chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'],
  });
}

async function openPage(browser, url = pageUrl, viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.runs);
  return page;
}

const editorContent = '#source .cm-content';

// Empties the editor with the keyboard and types `text` into it key by key
// (a tab by the Tab key, a line end by Enter).
async function typeSource(page, text) {
  await page.focus(editorContent);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

// The same as one paste: all of the editor's text selected, then the
// whole text arrives in one paste from the clipboard.
async function pasteSource(page, text) {
  await page.focus(editorContent);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.$eval(editorContent, (content, pasted) => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', pasted);
    content.dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true, cancelable: true }));
  }, text);
}

// The lines whose gutter holds a finding's mark: the editor draws only the
// lines near the view, so it is scrolled from top to bottom.
function markedLines(page) {
  return page.evaluate(async () => {
    const scroller = document.querySelector('#source .cm-scroller');
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const lines = new Set();
    for (let top = 0; ; top += scroller.clientHeight) {
      scroller.scrollTop = top;
      await frame();
      const numbers = Array.from(document.querySelectorAll('#source .cm-lineNumbers .cm-gutterElement'),
        (element) => [element.getBoundingClientRect().top, Number(element.textContent)]);
      for (const marker of document.querySelectorAll('#source .cm-gutter-lint .cm-lint-marker')) {
        const top = marker.closest('.cm-gutterElement').getBoundingClientRect().top;
        const number = numbers.find(([at]) => Math.abs(at - top) < 1);
        if (number)
          lines.add(number[1]);
      }
      if (top + scroller.clientHeight >= scroller.scrollHeight)
        break;
    }
    scroller.scrollTop = 0;
    await frame();
    return [...lines].sort((a, b) => a - b);
  });
}

async function setName(page, name) {
  await page.click('#name', { clickCount: 3 });
  await page.keyboard.type(name);
}

// Waits until the change is run and shown, then reads the page.
async function shownRun(page) {
  await page.evaluate(() => window.varnoPlayground.settle());
  const shown = await page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const run = window.varnoPlayground.lastRun();
    return {
      editor: window.varnoPlayground.sourceText(),
      output: window.varnoPlayground.outputText(),
      diagnostics: text('diagnostics') === '' ? [] : text('diagnostics').split('\n'),
      status: text('status'),
      lintStatus: text('lint-status'),
      findings: Array.from(document.querySelectorAll('#findings li'),
        (item) => item.querySelector('.finding').textContent + ' ' + item.querySelector('.kind').textContent),
      findingLines: Array.from(document.querySelectorAll('#findings a.finding'), (a) => Number(a.dataset.line)),
      outputNames: Array.from(document.querySelectorAll('.output-name'), (s) => s.textContent),
      run,
    };
  });
  shown.markedLines = await markedLines(page);
  const run = shown.run;
  shown.bytes = {
    output: Buffer.from(run.output),
    errors: Buffer.from(run.errors),
    report: Buffer.from(run.report),
    status: run.status,
  };
  delete shown.run;
  return shown;
}

// One browser and one page for a file of tests, started before its first
// test and closed after its last: the getters give them.
function sharedPage(hooks) {
  const shared = {};
  hooks.before(async () => {
    shared.browser = await startBrowser();
    shared.page = await openPage(shared.browser);
  });
  hooks.after(async () => {
    await shared.browser?.close();
  });
  return { browser: () => shared.browser, page: () => shared.page };
}

module.exports = { startBrowser, openPage, sharedPage, typeSource, pasteSource, setName, shownRun, folder, pageUrl, editorContent };
