// The page's cases that every engine plays, written once against an engine's adapter
// (adapters.mjs); each engine's file (chromium, firefox, webkit .test.mjs) runs them all, each
// case named after its engine. The page is served and the engine started once for the file; each
// case opens a tab of its own, and fails on any error the page raised in it.
//
// What could not be run the same in every engine: the phone. Chromium emulates it (puppeteer's
// iPhone 13: its touch screen shows the keypad at once, and its keys are tapped). Firefox over
// WebDriver BiDi emulates no device and no touch points, so the keypad waits for its button;
// but its taps are a finger's, so all of it is tapped. WebKitGTK's WebDriver emulates no device
// and sends no touch events (a pointer of type touch arrives as a mouse's), so there the keypad
// is shown by its button and played by clicks (its MiniBrowser's window, which asks to be no
// narrower than 447 px, is brought to the phone's width through the X server).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { SHOTS, serve, sleep, tearDown } from '../browser.mjs';
import { DESKTOP_MENU, differingPixels } from '../game.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FIRST_SCREEN = await readFile(join(here, '..', 'first-screen.txt'), 'utf8');

// The page's layout shows the window at its own 1200 x 600 on this viewport, as the desktop's
// picture of the menu (browser.mjs' launch).
const LAPTOP = { width: 1880, height: 656 };
const PHONE = { width: 390, height: 844, phone: true };

// The menu's Play, at its centre in the window's pixels.
const PLAY = [600, 300];

// Waits until the page's state satisfies test, a function run in the page; fails at once when
// the page raised an error instead (a game that crashed waits for nothing).
async function until(tab, test, arg, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const raised = await tab.errors();
    if (raised.length > 0) {
      throw new Error(`the page raised an error: ${raised[0]}`);
    }
    if (await tab.evaluate(test, arg)) {
      return;
    }
    if (Date.now() > end) {
      throw new Error(`timed out after ${timeout} ms waiting for ${test}`);
    }
    await sleep(20);
  }
}

const transcript = (tab) => tab.evaluate(() => window.kestoval.transcript);
const screenLines = (tab) => tab.evaluate(() => window.kestoval.screenLines());

// The menu on the canvas: how many of its pixels differ from the desktop's picture of it.
const menuDiffers = async (tab) => differingPixels(tab, await tab.canvasPng(), DESKTOP_MENU);

// Waits until the canvas shows the menu: nearly the desktop's picture of it, within 5 s (each
// look is a screenshot and a comparison: a count of looks would wait far longer on two cores).
// Fails at once on an error of the page's, as until does.
async function waitForMenu(tab) {
  for (const end = Date.now() + 5000; Date.now() < end;) {
    const raised = await tab.errors();
    if (raised.length > 0) {
      throw new Error(`the page raised an error: ${raised[0]}`);
    }
    const { count } = await menuDiffers(tab);
    if (count >= 0 && count < 2000) {
      return;
    }
    await sleep(25);
  }
  assert.fail('the menu never showed on the canvas');
}

// A tap or a click at the centre of what selector finds.
async function pointAt(tab, selector) {
  const box = await tab.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector);
  await tab.point(box.x + box.width / 2, box.y + box.height / 2);
}

// A click on the game's window at its own pixel (x, y).
async function clickWindow(tab, x, y) {
  const box = await tab.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  const scale = box.width / 1200;
  await tab.point(box.x + x * scale, box.y + y * scale);
}

// Waits until the game waits again for a line after its read number reads, or the fight is
// over. Answers whether the fight goes on.
async function nextTurn(tab, reads) {
  await until(tab, (n) => (window.kestoval.reading && window.kestoval.reads > n) || !window.kestoval.fighting, reads);
  return tab.evaluate(() => window.kestoval.fighting);
}

// Types a line and Enter in the terminal once the game waits for one; waits for the game's
// answer (nextTurn).
async function typeTurn(tab, line) {
  await until(tab, () => window.kestoval.reading);
  const reads = await tab.evaluate(() => window.kestoval.reads);
  await tab.type(`${line}\n`);
  return nextTurn(tab, reads);
}

async function keepShot(tab, name) {
  await mkdir(SHOTS, { recursive: true });
  const file = join(SHOTS, `${name}.png`);
  await writeFile(file, await tab.screenshot());
  return file;
}

// The cases, one description each of its steps: run(tab, { engine, shot, note }), with
// shot(what) keeping the tab's screenshot as engine-ENGINE-WHAT.png, note(text) telling a figure.
const CASES = [
  {
    name: 'loads the page and draws the menu as the desktop game does',
    screen: LAPTOP,
    async run(tab, { shot, note }) {
      await waitForMenu(tab);
      await shot('menu');
      const result = await menuDiffers(tab);
      note(`${result.count} of 720000 pixels differ from the desktop menu`);
      assert.deepEqual(result.size, [1200, 600]);
      // Fonts are rasterized a little differently by WebGL: a few hundred pixels of the labels,
      // the tolerance of the Chromium's own menu test.
      assert.ok(result.count <= 720, `${result.count} of 720000 pixels differ from the desktop menu`);
    },
  },
  {
    name: 'Play starts a fight',
    screen: LAPTOP,
    async run(tab) {
      await waitForMenu(tab);
      assert.equal(await transcript(tab), '');
      await clickWindow(tab, ...PLAY);
      await until(tab, () => window.kestoval.reading);
      assert.equal(await transcript(tab), FIRST_SCREEN);
      assert.ok(await tab.evaluate(() => document.activeElement.closest('#terminal') !== null),
        'the terminal has the keyboard while the game waits for a number');
      assert.equal(await tab.evaluate(() => document.getElementById('menu').hidden), true,
        'the menu\'s keys are gone in a fight');
    },
  },
  {
    // Fire Ball at every enemy, Lightning at one chosen from the terminal's list, then a number
    // that leaves the fight, unless the enemies have ended it first: the menu is back.
    name: 'plays a whole fight typed in the terminal',
    screen: LAPTOP,
    async run(tab, { shot }) {
      await waitForMenu(tab);
      await clickWindow(tab, ...PLAY);
      await until(tab, () => window.kestoval.reading);
      await sleep(100);
      const before = await tab.canvasPng();
      // The mage always acts first, and the enemies cannot end the fight before his second turn.
      assert.equal(await typeTurn(tab, '2 0 1 0'), true, 'the fight ended after one turn');
      assert.match((await transcript(tab)).slice(FIRST_SCREEN.length), /(?:^|\n)Tobrik le dieu casts Fire Ball\n/);
      await sleep(100);
      const changed = await differingPixels(tab, before, await tab.canvasPng());
      assert.ok(changed.count > 100, `only ${changed.count} pixels changed after the turn`);
      await shot('fight');
      assert.equal(await typeTurn(tab, '2 2 0 3 0'), true, 'the fight ended at the choice of a target');
      // The terminal shows the enemies to choose from (xterm draws what it is given a moment
      // after).
      const TARGETS = ['0, Emplialin', '1, Arzkalin', '2, Coindithaï'];
      await until(tab, (last) => window.kestoval.screenLines().at(-1) === last, TARGETS.at(-1), 2000)
        .catch(async () => assert.fail(`no targets: ${(await screenLines(tab)).slice(-6).join('|')}`));
      assert.deepEqual((await screenLines(tab)).slice(-3), TARGETS);
      let fighting = await typeTurn(tab, '1');
      assert.match(await transcript(tab), /\n2, Coindithaï\n\nTobrik le dieu casts Lightning\n/);
      if (fighting) {
        fighting = await typeTurn(tab, '0');
      }
      assert.equal(fighting, false, 'the fight goes on after the number that leaves it');
      await until(tab, () => !window.kestoval.reading && !document.getElementById('menu').hidden);
      await waitForMenu(tab);
      // The screen readers' log says so after the fight's last words.
      await until(tab, (words) => document.getElementById('transcript').textContent.endsWith(words),
        'The fight is over. The menu is back.');
    },
  },
  {
    name: 'the keypad plays a fight at a phone\'s width',
    screen: PHONE,
    async run(tab, { shot, engine }) {
      const keypadHidden = () => tab.evaluate(() => document.getElementById('keypad').hidden);
      assert.equal(await keypadHidden(), !engine.touchScreen, 'the keypad is shown on a touch screen, and only there');
      if (await keypadHidden()) {
        await pointAt(tab, '#keypad-toggle');
      }
      assert.equal(await keypadHidden(), false, 'the keypad is shown');
      // A phone's layout: the window above the terminal, the keypad at the foot.
      assert.equal(await tab.evaluate(() => window.kestoval.layout.arrangement), 'stacked');
      // The menu's buttons are the page's own here, a finger's size.
      assert.equal(await tab.evaluate(() => document.getElementById('menu').classList.contains('fingers')), true);
      await pointAt(tab, '#menu .play');
      await until(tab, () => window.kestoval.reading);
      assert.equal(await transcript(tab), FIRST_SCREEN);
      const reads = await tab.evaluate(() => window.kestoval.reads);
      // Fire Ball, its codes parted by the space key; a mistake taken back first.
      for (const key of ['2', ' ', '0', ' ', '1', ' ', '7', 'Backspace', '0', 'Enter']) {
        await pointAt(tab, `#keypad button[data-key="${key}"]`);
      }
      const fighting = await nextTurn(tab, reads);
      assert.match((await transcript(tab)).slice(FIRST_SCREEN.length), /(?:^|\n)Tobrik le dieu casts Fire Ball\n/);
      assert.equal(fighting, true, 'the fight ended after one turn');
      const seen = await tab.evaluate(() => ({
        height: window.innerHeight,
        keypad: document.getElementById('keypad').getBoundingClientRect().toJSON(),
        visible: window.kestoval.visibleLines(),
      }));
      assert.ok(seen.keypad.bottom <= seen.height + 0.5, `the keypad ends at ${seen.keypad.bottom} of ${seen.height}`);
      assert.ok(seen.visible.includes('3. Escape'), seen.visible.join('|'));
      if (engine.touchScreen) {
        // The phone's own keyboard was never asked for: the terminal does not have the keys.
        assert.equal(await tab.evaluate(() => document.activeElement.closest('#terminal')), null);
      }
      await shot('phone-keypad');
      await pointAt(tab, '#keypad button[data-key="End"]');
      await until(tab, () => !window.kestoval.fighting && !document.getElementById('menu').hidden);
    },
  },
  {
    // The cases' own guard: an error thrown in the page, and a promise it rejected, are seen,
    // and a wait fails on them at once.
    name: 'a page error fails the case',
    screen: LAPTOP,
    async run(tab) {
      await tab.evaluate(() => {
        setTimeout(() => {
          throw new Error('thrown by the test');
        });
        Promise.reject(new Error('rejected by the test'));
      });
      const started = Date.now();
      await assert.rejects(until(tab, () => false, undefined, 5000), /the page raised an error: .*by the test/);
      assert.ok(Date.now() - started < 4000, 'the wait went on after the error');
      const raised = await tab.errors();
      assert.ok(raised.some((e) => /thrown by the test/.test(e)), raised.join('\n'));
      assert.ok(raised.some((e) => /rejected by the test/.test(e)), raised.join('\n'));
      await tab.forgetErrors();
    },
  },
];

// Runs every case in the engine: the page served for it, the engine started once for the file.
export function engineCases(engine) {
  const session = { server: null };
  before(async () => {
    session.server = await serve(undefined, engine.serveOptions);
    await engine.start();
  });
  after(() => tearDown(() => engine.close(), () => session.server?.close()));

  describe(`the web page in ${engine.name}`, () => {
    for (const { name, screen, run } of CASES) {
      it(`${engine.name}: ${name}`, async (t) => {
        const tab = await engine.open(session.server.url, screen);
        t.after(() => tearDown(
          async () => assert.deepEqual(await tab.errors(), [], 'the page raised errors'),
          () => tab.close(),
        ));
        await until(tab, () => window.kestoval?.state === 'running' && window.kestoval.terminal === 'ready');
        const [width, height] = await tab.evaluate(() => [window.innerWidth, window.innerHeight]);
        t.diagnostic(`viewport ${width} x ${height}`);
        const shot = (what) => keepShot(tab, `engine-${engine.name.toLowerCase()}-${what}`)
          .then((file) => t.diagnostic(`screenshot: ${file}`));
        await run(tab, { engine, shot, note: (text) => t.diagnostic(text) });
      });
    }
  });
}
