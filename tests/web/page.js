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

// Empties the editor with the keyboard and types `text` into it key by key
// (a tab by the Tab key, a line end by Enter).
async function typeSource(page, text) {
  await page.focus('#source');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

// The same as one paste: the whole text arrives in one input.
async function pasteSource(page, text) {
  await page.focus('#source');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.sendCharacter(text);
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
      editor: document.getElementById('source').value,
      output: text('output'),
      diagnostics: text('diagnostics') === '' ? [] : text('diagnostics').split('\n'),
      status: text('status'),
      lintStatus: text('lint-status'),
      findings: Array.from(document.querySelectorAll('#findings a'), (a) => a.textContent),
      findingLines: Array.from(document.querySelectorAll('#findings a'), (a) => Number(a.dataset.line)),
      markedLines: Array.from(document.querySelectorAll('.gutter .marked'), (s) => Number(s.textContent)),
      outputNames: Array.from(document.querySelectorAll('.output-name'), (s) => s.textContent),
      run,
    };
  });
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

module.exports = { startBrowser, openPage, typeSource, pasteSource, setName, shownRun, folder, pageUrl };
