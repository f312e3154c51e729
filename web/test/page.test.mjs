// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core. Each
// test opens the page afresh; none may raise an error in the page.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { click, launch, open, serve, until } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FIRST_SCREEN = await readFile(join(here, 'first-screen.txt'), 'utf8');
const DESKTOP_MENU = await readFile(join(here, '..', '..', 'docs', 'menu.png'));

// The menu's buttons, at their centres in the window's pixels.
const PLAY = [600, 300];
const QUIT = [600, 420];

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

let server;
let browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Opens the page and waits for the game's menu; checks at the end that no page error came.
async function start(t) {
  const opened = await open(browser, server.url);
  t.after(async () => {
    assert.deepEqual(opened.errors, [], 'the page raised errors');
    await opened.page.close();
  });
  await until(opened.page, () => window.kestoval.state === 'running');
  await waitForMenu(opened.page);
  return opened;
}

// The canvas as the player sees it, as PNG bytes.
async function canvasPng(page) {
  return (await page.$('#canvas')).screenshot({ type: 'png' });
}

// How many pixels differ between two PNG images of the same size (decoded in the page).
async function differingPixels(page, a, b) {
  return page.evaluate(async (first, second) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [x, y] = [await pixels(first), await pixels(second)];
    if (x.width !== y.width || x.height !== y.height) {
      return { size: [x.width, x.height, y.width, y.height], count: -1 };
    }
    let count = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      if (Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) +
          Math.abs(x.data[i + 2] - y.data[i + 2]) > 48) {
        count += 1;
      }
    }
    return { size: [x.width, x.height], count };
  }, Buffer.from(a).toString('base64'), Buffer.from(b).toString('base64'));
}

// Waits until the canvas shows the menu: nearly the desktop's picture of it.
async function waitForMenu(page) {
  for (let i = 0; i < 200; i += 1) {
    if ((await differingPixels(page, await canvasPng(page), DESKTOP_MENU)).count < 2000) {
      return;
    }
    await sleep(25);
  }
  assert.fail('the menu never showed on the canvas');
}

function transcript(page) {
  return page.evaluate(() => window.kestoval.transcript);
}

// Types a line into the terminal, as the player does, once the game waits for one.
async function typeLine(page, text) {
  await until(page, () => window.kestoval.reading);
  const reads = await page.evaluate(() => window.kestoval.reads);
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  return reads;
}

// Waits until the game has read and waits again for a line.
async function nextRead(page, reads) {
  await until(page, (n) => window.kestoval.reading && window.kestoval.reads > n, reads);
}

async function clickPlay(page) {
  await click(page, ...PLAY);
  await until(page, () => window.kestoval.reading);
}

describe('the web page', () => {
  it('draws the menu as the desktop game does', async (t) => {
    const { page } = await start(t);
    const result = await differingPixels(page, await canvasPng(page), DESKTOP_MENU);
    assert.deepEqual(result.size, [1200, 600]);
    // Fonts are rasterized a little differently by WebGL: a few hundred pixels of the labels.
    assert.ok(result.count <= 720, `${result.count} of 720000 pixels differ from the desktop menu`);
  });

  it('starts a fight on a click on Play, with the desktop\'s first screen', async (t) => {
    const { page } = await start(t);
    assert.equal(await transcript(page), '');
    await clickPlay(page);
    assert.equal(await transcript(page), FIRST_SCREEN);
    const terminalHasKeys = () => page.evaluate(() => document.activeElement.closest('#terminal') !== null);
    assert.ok(await terminalHasKeys(), 'the terminal has the keyboard while the game waits for a number');
    await click(page, 100, 550);
    assert.ok(await terminalHasKeys(), 'a click on the window while the game waits keeps it there');
  });

  it('plays a typed turn and redraws the combat screen after it', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await sleep(100);
    const before = await canvasPng(page);
    const reads = await typeLine(page, '2 0 1 0');
    await nextRead(page, reads);
    assert.match(await transcript(page), /\nTobrik le dieu casts Fire Ball\n/);
    assert.match((await transcript(page)).slice(FIRST_SCREEN.length), /\nMana: 45\/50\n/);
    await sleep(100);
    const changed = await differingPixels(page, before, await canvasPng(page));
    assert.ok(changed.count > 100, `only ${changed.count} pixels changed after the turn`);
  });

  it('edits the line: Backspace takes back what was typed', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await page.keyboard.type('3x');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    const reads = await typeLine(page, '1');
    await nextRead(page, reads);
    const said = (await transcript(page)).slice(FIRST_SCREEN.length);
    assert.doesNotMatch(said, /Escape (not )?succesfully/);
    assert.doesNotMatch(said, /Type a number/);
  });

  it('answers "Type a number" to a word, and reads on', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await typeLine(page, 'hello');
    await until(page, (length) => window.kestoval.transcript.length > length, FIRST_SCREEN.length);
    await sleep(200);
    assert.equal((await transcript(page)).slice(FIRST_SCREEN.length), 'Type a number\n');
    assert.ok(await page.evaluate(() => window.kestoval.reading), 'the game waits for a number again');
  });

  it('ends a fight on Ctrl-D, and the next fight reads again', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyD');
    await page.keyboard.up('Control');
    await until(page, () => !window.kestoval.reading);
    await sleep(300);
    assert.equal(await page.evaluate(() => window.kestoval.reading), false, 'the fight is over');
    await waitForMenu(page);
    const firstFight = (await transcript(page)).length;

    await clickPlay(page);
    // The player keeps his wounds from one fight to the next; the enemies are new.
    const second = (await transcript(page)).slice(firstFight);
    assert.ok(second.startsWith('\nTobrik le dieu\n'), second);
    assert.ok(second.endsWith(FIRST_SCREEN.slice(FIRST_SCREEN.indexOf('\nEmplialin\n'))), second);
    await typeLine(page, 'hello');
    await until(page, (n) => window.kestoval.transcript.endsWith('Type a number\n') &&
      window.kestoval.transcript.length > n, firstFight);
  });

  it('drops what was typed at the menu: a fight reads only what is typed during it', async (t) => {
    const { page } = await start(t);
    await page.focus('#terminal textarea');
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await clickPlay(page);
    await sleep(300);
    assert.equal(await transcript(page), FIRST_SCREEN, 'the escape typed at the menu was read');
    assert.ok(await page.evaluate(() => window.kestoval.reading));
  });

  it('shows that the game has ended after Quit, and starts it again', async (t) => {
    const { page } = await start(t);
    await click(page, ...QUIT);
    await until(page, () => window.kestoval.state === 'ended');
    assert.equal(await page.evaluate(() => window.kestoval.exitStatus), 0);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
    assert.match(await page.$eval('#notice-text', (e) => e.textContent), /The game has ended/);
    assert.equal(await page.$eval('#again', (e) => e.hidden), false);

    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await until(page, () => window.kestoval.state === 'running');
    await waitForMenu(page);
  });

  it('sends raylib\'s log to the browser\'s console, not to the terminal', async (t) => {
    const { page, consoleLines } = await start(t);
    await clickPlay(page);
    assert.ok(consoleLines.some((line) => line === 'info: INFO: Initializing raylib 6.0'),
      consoleLines.slice(0, 5).join('\n'));
    assert.doesNotMatch(await transcript(page), /INFO: /);
  });
});

describe('the web page without WebGL', () => {
  it('says that WebGL is needed, and starts nothing', async (t) => {
    const plain = await launch({ webgl: false });
    t.after(() => plain.close());
    const { page, errors } = await open(plain, server.url);
    await until(page, () => window.kestoval.state === 'no-webgl');
    assert.match(await page.$eval('#notice-text', (e) => e.textContent), /no WebGL/);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => typeof window.Module), 'undefined');
    await sleep(300);
    assert.deepEqual(errors, []);
  });
});
