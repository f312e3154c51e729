// The page's accessibility benchmark: Lighthouse's scores in accessibility and best practices,
// on a laptop and on a phone, at the menu as the page loads and in a fight; and what the
// screen reader's log (screen_reader_log.js) costs beside the terminal's own drawing of the same lines. It
// prints figures, says which goals are met, and fails only when a page does not work.
//
//   node web/bench/lighthouse_accessibility.mjs   after scripts/test-web.sh (which installs the
//                                                 browser's driver)
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse, { snapshot } from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { KnownDevices } from 'puppeteer-core';
import { click, launch, open, serve, until } from '../test/browser.mjs';
import { median, table } from './figures.mjs';

const LIGHTHOUSE = createRequire(import.meta.url)('lighthouse/package.json').version;
const CATEGORIES = ['accessibility', 'best-practices'];
const SCORE_GOAL = 100;
const REPEATS = 20; // of each way of writing the first screen
const LOG_MODULE = await readFile(join(dirname(fileURLToPath(import.meta.url)), '..', 'screen_reader_log.js'), 'utf8');
const FIRST_SCREEN = await readFile(join(dirname(fileURLToPath(import.meta.url)), '..', 'test',
  'first-screen.txt'), 'utf8');

const server = await serve();
const browser = await launch();
const port = Number(new URL(browser.wsEndpoint()).port);
let failed = false;

// A category's score out of 100, and the audits that kept it from 100.
function scores(lhr) {
  return CATEGORIES.map((id) => {
    const category = lhr.categories[id];
    const short = category.auditRefs
      .filter((ref) => ref.weight > 0)
      .map((ref) => lhr.audits[ref.id])
      .filter((audit) => audit.score !== null && audit.score < 1)
      .map((audit) => audit.id);
    return { id, score: Math.round(category.score * 100), short };
  });
}

// ------------------------------------------------------------------- Lighthouse

// As the page loads (Lighthouse's navigation: its own tab, with its own emulation), and in a
// fight (a snapshot of a tab of ours, the fight started by a click or a tap on Play).
const rows = [];
for (const { name, config, screen } of [
  { name: 'a laptop', config: desktopConfig, screen: { viewport: { width: 1366, height: 768 } } },
  { name: 'a phone', config: undefined, screen: { device: KnownDevices['iPhone 13'] } },
]) {
  const loaded = await lighthouse(server.url, { port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES }, config);
  for (const s of scores(loaded.lhr)) {
    rows.push([`${name}, the page loaded`, s.id, s.score, s.short.join(', ') || '-']);
  }

  const { page, errors } = await open(browser, 'about:blank');
  if (screen.device) {
    await page.emulate(screen.device);
  } else {
    await page.setViewport(screen.viewport);
  }
  await page.goto(server.url, { waitUntil: 'load' });
  await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
  if (screen.device) {
    const box = await (await page.$('#canvas')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  } else {
    await click(page, 600, 300);
  }
  await until(page, () => window.kestoval.reading);
  const fight = await snapshot(page, {
    config: config ?? { extends: 'lighthouse:default' },
    flags: { onlyCategories: CATEGORIES, logLevel: 'error', screenEmulation: { disabled: true } },
  });
  for (const s of scores(fight.lhr)) {
    rows.push([`${name}, in a fight`, s.id, s.score, s.short.join(', ') || '-']);
  }
  if (errors.length > 0) {
    console.error(`the page raised errors: ${errors.join('; ')}`);
    failed = true;
  }
  await page.close();
}
console.log(`Lighthouse ${LIGHTHOUSE}, chromium ${(await browser.version()).replace(/^\D+/, '')}\n`);
table(['where', 'category', 'score', 'audits short of full marks'], rows);
const allFull = rows.every((row) => row[2] >= SCORE_GOAL);
console.log(`\nevery score ${SCORE_GOAL}: ${allFull ? 'goal met' : 'goal not met'}`);

// ------------------------------------------------------------------- the log's cost

// The fight's first screen (45 lines), written REPEATS times each way in the running page, with
// the browser's accessibility tree on, as a screen reader has it: into the log as the page does
// (one paragraph for the burst), and into a terminal like the page's (xterm.js, the same size),
// each until the next frame is drawn. The log's share is what a screen reader's user pays beside
// the terminal; xterm.js's own screen-reader mode, which the page does not use
// (screen_reader_log.js), stands beside.
{
  const { page, errors } = await open(browser, 'about:blank');
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(server.url, { waitUntil: 'load' });
  await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
  // A log of the page's, from its module's source: the page serves its modules bundled.
  await page.addScriptTag({ type: 'module', content: `${LOG_MODULE}\nwindow.benchLog = { announce, handOver };` });
  await page.waitForFunction(() => window.benchLog !== undefined);
  const client = await page.createCDPSession();
  await client.send('Accessibility.enable');
  await client.send('Accessibility.getFullAXTree');
  const times = await page.evaluate(async (text, repeats) => {
    const { announce, handOver } = window.benchLog;
    const lines = text.split('\n').slice(0, -1);
    const frame = () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
    const box = document.getElementById('terminal').getBoundingClientRect();
    const host = document.createElement('div');
    Object.assign(host.style, { position: 'fixed', left: '0', top: '0', width: `${box.width}px`, height: `${box.height}px` });
    document.body.append(host);
    const terminal = (screenReaderMode) => {
      const made = new window.Terminal({ convertEol: true, fontSize: 14, scrollback: 10000, screenReaderMode });
      made.open(host);
      return made;
    };
    const timed = async (write) => {
      const ms = [];
      for (let i = 0; i < repeats; i += 1) {
        await frame();
        const start = performance.now();
        await write();
        await frame();
        ms.push(performance.now() - start);
      }
      return ms;
    };
    const written = async (screenReaderMode) => {
      const term = terminal(screenReaderMode);
      const ms = await timed(() => new Promise((ok) => term.write(text, ok)));
      term.dispose();
      return ms;
    };
    const result = {
      frame: await timed(async () => {}),
      log: await timed(async () => {
        lines.forEach(announce);
        handOver();
      }),
      terminal: await written(false),
      reader: await written(true),
    };
    host.remove();
    return result;
  }, FIRST_SCREEN, REPEATS);
  await client.detach();
  const frame = median(times.frame);
  const log = median(times.log) - frame;
  const terminal = median(times.terminal) - frame;
  const reader = median(times.reader) - frame;
  console.log(`\nthe first screen of a fight (45 lines), median of ${REPEATS}, the accessibility tree on:\n`);
  table(['written into', 'ms', 'beyond a frame, ms'], [
    ['nothing (one frame)', frame.toFixed(2), '-'],
    ['the screen reader\'s log', median(times.log).toFixed(2), log.toFixed(2)],
    ['a terminal like the page\'s', median(times.terminal).toFixed(2), terminal.toFixed(2)],
    ['the same in xterm.js\'s screen-reader mode', median(times.reader).toFixed(2), reader.toFixed(2)],
  ]);
  console.log(`\nthe log beside the terminal: ${(log / terminal).toFixed(2)} x its cost`);
  if (errors.length > 0) {
    console.error(`the page raised errors: ${errors.join('; ')}`);
    failed = true;
  }
  await page.close();
}

await browser.close();
await server.close();
process.exit(failed ? 1 : 0);
