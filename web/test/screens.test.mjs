// The web page on the screens people have, in a real browser (as page.test.mjs): during a fight
// the window, the terminal with its prompt and, on a touch screen, the keypad all in view, on
// phones turned either way, a zoomed page, tablets and large screens; a finger's scroll, and a
// fight played by taps alone. The screenshots are kept in build/web-shots/.
import { after, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { SHOTS, clickPlayButton, openFor, openOn, servedBrowser, sleep, tearDown, until } from './browser.mjs';
import { fightOver, nextRead, transcript, waitForMenu } from './game.mjs';

const session = servedBrowser();

// The screens people have, as table rows: phones in both orientations, a laptop's page zoomed
// to 200 %, tablets, laptops and desktops. device: one of puppeteer's, a touch screen (the keypad
// is shown), or a viewport (touch, a phone's: touchAt); rows: the fewest terminal rows in view;
// first: the whole first screen of a fight in view; grows: the window shown larger than its own
// 1200 x 600; half: the window at least half the page's width; aside: the keypad steps aside,
// too big for the screen.
const touchAt = (width, height, deviceScaleFactor = 2) =>
  ({ width, height, deviceScaleFactor, isMobile: true, hasTouch: true, isLandscape: width > height });
const SCREENS = [
  { name: '320x568', device: 'iPhone SE', rows: 6 },
  { name: '568x320', device: 'iPhone SE landscape', rows: 6 },
  { name: '360x640', device: 'Galaxy S5', rows: 12 },
  { name: '640x360', device: 'Galaxy S5 landscape', rows: 8 },
  { name: '375x667', device: 'iPhone 8', rows: 12 },
  { name: '667x375', device: 'iPhone 8 landscape', rows: 8 },
  { name: '390x844', device: 'iPhone 13', rows: 12 },
  { name: '844x390', device: 'iPhone 13 landscape', rows: 8 },
  { name: '683x384@2x', viewport: { width: 683, height: 384, deviceScaleFactor: 2 }, rows: 8 },
  { name: '480x320', viewport: touchAt(480, 320), rows: 8 },
  { name: '500x320', viewport: touchAt(500, 320), rows: 8 },
  { name: '480x360', viewport: touchAt(480, 360), rows: 8 },
  { name: '519x320', viewport: touchAt(519, 320), rows: 8 },
  { name: '320x256', viewport: touchAt(320, 256), rows: 4, aside: true },
  { name: 'ipad-768x1024', device: 'iPad Mini', first: true, half: true },
  { name: 'tablet-800x1280', viewport: touchAt(800, 1280, 2), first: true, half: true },
  { name: 'tablet-820x1180', viewport: touchAt(820, 1180, 2), first: true, half: true },
  { name: 'tablet-834x1194', viewport: touchAt(834, 1194, 2), first: true, half: true },
  { name: 'tablet-1024x1366', viewport: touchAt(1024, 1366, 2), first: true, half: true },
  { name: 'ipad-1024x768', device: 'iPad Mini landscape', first: true },
  { name: '1440x900@2x', viewport: { width: 1440, height: 900, deviceScaleFactor: 2 }, first: true },
  { name: '2560x1440', viewport: { width: 2560, height: 1440 }, first: true, grows: true },
  { name: '1920x1080', viewport: { width: 1920, height: 1080 }, first: true, grows: true },
  { name: '1366x768', viewport: { width: 1366, height: 768 }, first: true },
  { name: '1280x720', viewport: { width: 1280, height: 720 }, first: true },
  { name: '1024x700', viewport: { width: 1024, height: 700 }, first: true },
  { name: '1024x600', viewport: { width: 1024, height: 600 }, rows: 40 },
];

// Opens the page on a screen (a device of puppeteer's, or a viewport), with the menu shown.
async function startOn(t, screen) {
  const opened = await openOn(t, session.browser, session.server.url, screen);
  await waitForMenu(opened.page);
  return opened;
}

// Starts a fight as the player would: a tap on a touch screen, a click elsewhere.
async function playOn(page, touch) {
  if (touch) {
    await page.tap('#menu .play');
  } else {
    await clickPlayButton(page);
  }
  await until(page, () => window.kestoval.reading);
  await sleep(300);
}

// What the player sees of the page: the boxes, the terminal's lines in view, the layout.
function seen(page) {
  return page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const canvas = document.getElementById('canvas');
    const root = document.documentElement;
    return {
      width: window.innerWidth,
      height: window.innerHeight,
      scrolls: root.scrollHeight > window.innerHeight || root.scrollWidth > window.innerWidth ||
        window.scrollY !== 0 || window.scrollX !== 0,
      layout: window.kestoval.layout,
      canvas: rect('canvas'),
      buffer: [canvas.width, canvas.height],
      terminal: rect('terminal'),
      keypad: document.getElementById('keypad').hidden ? null : rect('keypad'),
      visible: window.kestoval.visibleLines(),
    };
  });
}

// The requirements of every screen, during a fight: the window, the terminal with the game's
// prompt and, on a touch screen, the keypad, all in view together, without scrolling the page.
function checkFight(view, { rows, first, grows, half, aside, touch, longest }) {
  const { layout, canvas, terminal, keypad, width, height } = view;
  const inView = (box, what) => assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 &&
    box.bottom <= height + 0.5, `${what} ${JSON.stringify(box)} out of the ${width} x ${height} view`);
  const apart = (a, b, what) => assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
    b.bottom <= a.top, `${what} overlap`);
  assert.ok(!view.scrolls, 'the page scrolls');
  inView(canvas, 'the window');
  inView(terminal, 'the terminal');
  apart(canvas, terminal, 'the window and the terminal');
  assert.equal(keypad !== null, touch && !aside, 'the keypad is shown on a touch screen');
  if (keypad !== null) {
    inView(keypad, 'the keypad');
    apart(keypad, terminal, 'the keypad and the terminal');
    apart(keypad, canvas, 'the keypad and the window');
  }
  assert.ok(Math.abs(canvas.width - 2 * canvas.height) <= 1, `canvas ${canvas.width} x ${canvas.height}`);
  assert.ok(layout.fontSize >= (width < 360 ? 10 : 11), `font ${layout.fontSize} px`);
  // No band of empty page: the terminal reaches the page's right edge, the keypad its foot.
  assert.ok(terminal.right >= width - 10, `the terminal ends at ${terminal.right} of ${width}`);
  if (keypad !== null) {
    assert.ok(keypad.bottom >= height - 10, `the keypad ends at ${keypad.bottom} of ${height}`);
  }
  // The game's prompt, the action menu, is in view, and no line of the fight wraps.
  assert.ok(view.visible.includes('3. Escape'), view.visible.join('|'));
  assert.ok(layout.columns > longest, `${layout.columns} columns for a line of ${longest}`);
  assert.ok(layout.rows >= (first ? 46 : rows), `${layout.rows} rows in view`);
  if (first) {
    // The fight's whole first screen is in view, the mage's name included.
    assert.ok(view.visible.includes('Tobrik le dieu'), view.visible.slice(0, 3).join('|'));
  }
  if (half) {
    assert.ok(canvas.width >= width / 2, `canvas ${canvas.width} wide on a page ${width} wide`);
  }
  if (grows) {
    // The window takes the room beside a terminal as wide as the game's longest line.
    assert.ok(canvas.width > 1200, `canvas ${canvas.width} wide`);
    assert.ok(layout.columns <= 48, `${layout.columns} columns`);
  }
  if (width > height && height < 500 && width >= 480) {
    assert.equal(layout.arrangement, 'side', 'a landscape phone has the window beside the terminal');
  }
}

// Every control the player can press, each its own: inside its box (the page's buttons, the
// keypad, the menu for fingers), its caption whole, over no other control nor the terminal, and the one a press at
// its centre and at each of its corners lands on. The terminal too answers at its corners.
// Answers what is wrong, in words.
function controlFaults(page) {
  return page.evaluate(() => {
    const faults = [];
    const shown = (element) => element.getClientRects().length > 0 &&
      getComputedStyle(element).visibility !== 'hidden';
    const name = (element) => element.id || element.dataset.key || element.className ||
      element.textContent.trim();
    const boxOf = (element) => element.getBoundingClientRect();
    const within = (a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 && a.right <= b.right + 0.5 &&
      a.bottom <= b.bottom + 0.5;
    const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
      b.top < a.bottom - 0.5;
    const groups = ['#bar', '#keypad', '#menu.fingers'].map((selector) => document.querySelector(selector))
      .filter((group) => group !== null && shown(group));
    const controls = groups.flatMap((group) => [...group.querySelectorAll('button')].filter(shown)
      .map((button) => ({ button, group })));
    const terminal = document.getElementById('console');
    for (const { button, group } of controls) {
      const box = boxOf(button);
      if (!within(box, boxOf(group))) {
        faults.push(`${name(button)} ${JSON.stringify(box.toJSON())} outside #${group.id}`);
      }
      if (button.scrollWidth > button.clientWidth + 1) {
        faults.push(`${name(button)}'s caption cut: ${button.scrollWidth} px in ${button.clientWidth}`);
      }
      if (meet(box, boxOf(terminal))) {
        faults.push(`${name(button)} over the terminal`);
      }
      const inset = Math.min(2, box.width / 4, box.height / 4);
      const points = [[box.left + box.width / 2, box.top + box.height / 2],
        [box.left + inset, box.top + inset], [box.right - inset, box.top + inset],
        [box.left + inset, box.bottom - inset], [box.right - inset, box.bottom - inset]];
      for (const [x, y] of points) {
        const hit = document.elementFromPoint(x, y);
        if (hit?.closest('button') !== button) {
          faults.push(`a press at ${Math.round(x)},${Math.round(y)} on ${name(button)} lands on ${hit ? name(hit) : 'nothing'}`);
        }
      }
    }
    for (let i = 0; i < controls.length; i += 1) {
      for (let j = i + 1; j < controls.length; j += 1) {
        if (meet(boxOf(controls[i].button), boxOf(controls[j].button))) {
          faults.push(`${name(controls[i].button)} over ${name(controls[j].button)}`);
        }
      }
    }
    const edge = boxOf(terminal);
    for (const [x, y] of [[edge.left + 12, edge.top + 12], [edge.right - 20, edge.top + 12],
      [edge.left + 12, edge.bottom - 4], [edge.right - 20, edge.bottom - 4]]) {
      const hit = document.elementFromPoint(x, y);
      if (!terminal.contains(hit)) {
        faults.push(`a press at ${Math.round(x)},${Math.round(y)} on the terminal lands on ${hit ? name(hit) : 'nothing'}`);
      }
    }
    return faults;
  });
}

const viewRow = (name, view) => {
  const { layout, canvas, buffer, keypad, height } = view;
  return `${name.padEnd(14)} rows ${String(layout.rows).padStart(3)}  font ${layout.fontSize} px  ` +
    `canvas ${Math.round(canvas.width)} x ${Math.round(canvas.height)} CSS px, buffer ${buffer[0]} x ${buffer[1]}  ` +
    `keypad ${keypad === null ? 'hidden' : keypad.bottom <= height + 0.5 ? 'in view' : 'OUT OF VIEW'}`;
};

describe('the web page on every screen', () => {
  const table = [];
  after(() => {
    console.log(`the page's layout during a fight, screen by screen:\n${table.join('\n')}`);
  });

  it('fits every screen during a fight: the window, the terminal and its prompt, the keypad', async (t) => {
    await mkdir(SHOTS, { recursive: true });
    for (const screen of SCREENS) {
      await t.test(screen.name, async (st) => {
        const { page } = await startOn(st, screen);
        const touch = Boolean(screen.device) || Boolean(screen.viewport?.hasTouch);
        await page.screenshot({ path: join(SHOTS, `${screen.name}-menu.png`) });
        assert.deepEqual(await controlFaults(page), [], 'at the menu');
        await playOn(page, touch);
        const file = join(SHOTS, `${screen.name}.png`);
        await page.screenshot({ path: file });
        const view = await seen(page);
        const longest = Math.max(...(await transcript(page)).split('\n').map((l) => [...l].length));
        table.push(viewRow(screen.name, view));
        st.diagnostic(`${viewRow(screen.name, view)}  screenshot: ${file}`);
        checkFight(view, { ...screen, touch, longest });
        assert.deepEqual(await controlFaults(page), [], 'in a fight');
      });
    }
  });

  // The phone's own keyboard, opened by a tap on the terminal, shrinks the page (Chrome's
  // interactive-widget=resizes-content) by about 300 px: the keypad steps aside, the terminal
  // keeps the prompt and its rows, and the keypad comes back once the keyboard closes. On the
  // taller phone the keypad would still fit: it steps aside for the keyboard alone.
  const KEYBOARDS = [
    { device: 'Galaxy S5', name: '360', heights: [340, 300], rows: 12 },
    { device: 'iPhone 13', name: '390', heights: [544], rows: 12 },
  ];
  for (const { device, name, heights, rows } of KEYBOARDS) {
    it(`keeps the terminal in view while the phone's own keyboard is open, the keypad aside (${device})`, async (t) => {
      const { page } = await startOn(t, { device });
      await playOn(page, true);
      const full = KnownDevices[device].viewport;
      assert.deepEqual(await page.$eval('#terminal textarea', (e) => [e.inputMode, e.enterKeyHint]), ['text', 'send']);
      await page.tap('#terminal');
      assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal') !== null), true,
        'a tap gives the terminal the keyboard');
      for (const height of heights) {
        await page.setViewport({ ...full, height });
        await until(page, (h) => window.innerHeight === h && window.kestoval.layout.keyboard, height, 2000);
        await sleep(200);
        await page.screenshot({ path: join(SHOTS, `${name}x${height}-keyboard.png`) });
        const view = await seen(page);
        table.push(viewRow(`${name}x${height} kbd`, view));
        checkFight(view, { rows: 4, touch: true, aside: true, longest: 44 });
        assert.deepEqual(await controlFaults(page), [], `${height} px high`);
      }
      await page.setViewport(full);
      await until(page, () => !window.kestoval.layout.keyboard);
      await sleep(200);
      checkFight(await seen(page), { rows, touch: true, longest: 44 });
      // The fight goes on, typed on the phone's keyboard.
      const reads = await page.evaluate(() => window.kestoval.reads);
      await page.keyboard.type('1');
      await page.keyboard.press('Enter');
      await nextRead(page, reads);
      assert.match(await transcript(page), /\nFire Ball\n/);
    });
  }

  // Where only the part of the page in view shrinks (the visual viewport, as Safari does), the
  // page follows that part.
  it('follows the visual viewport where the phone\'s keyboard shrinks only it', async (t) => {
    const { page } = await openFor(t, session.browser);
    await page.emulate(KnownDevices['Galaxy S5']);
    await page.evaluateOnNewDocument(() => {
      // The whole page in view, until the keyboard opens.
      let shrunk = null;
      const visual = new EventTarget();
      Object.defineProperties(visual, {
        width: { get: () => window.innerWidth },
        height: { get: () => shrunk?.height ?? window.innerHeight },
        offsetTop: { get: () => shrunk?.offsetTop ?? 0 },
        scale: { get: () => shrunk?.scale ?? 1 },
      });
      Object.defineProperty(window, 'visualViewport', { value: visual });
      window.keyboardOpens = (height, offsetTop, scale = 1) => {
        shrunk = height === null ? null : { height, offsetTop, scale };
        visual.dispatchEvent(new Event('resize'));
      };
    });
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
    await waitForMenu(page);
    await playOn(page, true);
    await page.tap('#terminal');
    await page.evaluate(() => window.keyboardOpens(340, 12));
    await until(page, () => window.kestoval.layout.keyboard, undefined, 2000);
    await sleep(200);
    const shown = await page.evaluate(() => ({
      game: document.getElementById('game').getBoundingClientRect().toJSON(),
      terminal: document.getElementById('terminal').getBoundingClientRect().toJSON(),
      keypad: document.getElementById('keypad').hidden,
      rows: window.kestoval.layout.rows,
      visible: window.kestoval.visibleLines(),
    }));
    assert.deepEqual([shown.game.top, shown.game.height], [12, 340], 'the page in the part in view');
    assert.ok(shown.terminal.bottom <= 12 + 340, `the terminal ends at ${shown.terminal.bottom}`);
    assert.equal(shown.keypad, true, 'the keypad steps aside');
    assert.ok(shown.rows >= 4 && shown.visible.includes('3. Escape'), `${shown.rows} rows: ${shown.visible.join('|')}`);
    await page.evaluate(() => window.keyboardOpens(null));
    await until(page, () => !window.kestoval.layout.keyboard && !document.getElementById('keypad').hidden);
    // A pinch that zooms in shrinks the part in view too: the page keeps its layout.
    const whole = await page.evaluate(() => [window.kestoval.layout.rows, window.innerHeight]);
    await page.evaluate(() => window.keyboardOpens(320, 160, 2));
    await sleep(300);
    assert.deepEqual(await page.evaluate(() => [window.kestoval.layout.rows,
      document.getElementById('game').getBoundingClientRect().height, window.kestoval.layout.keyboard]),
    [...whole, false], 'the layout of a page zoomed in');
  });

  // A− and A+ step the terminal's text through the sizes offered, the layout following; the
  // browser remembers the size chosen. Larger than keeps the game's 46 columns on the screen,
  // the longer lines wrap. In a context of its own, whose storage the other tests never see.
  it('makes the terminal\'s text larger and smaller, and remembers the size chosen', async (t) => {
    const context = await session.browser.createBrowserContext();
    const { page } = await openOn(t, context, session.server.url, { device: 'Galaxy S5' });
    await playOn(page, true);
    const font = () => page.evaluate(() => window.kestoval.layout.fontSize);
    const step = async (button) => {
      const before = await font();
      await page.tap(button);
      await until(page, (size) => window.kestoval.layout.fontSize !== size, before, 2000);
      return font();
    };
    assert.equal(await font(), 11, 'the layout\'s own size at first');
    const larger = [];
    while (!(await page.$eval('#font-larger', (e) => e.disabled))) {
      larger.push(await step('#font-larger'));
    }
    assert.deepEqual(larger, [12, 13, 14, 16, 18, 20, 22, 24]);
    const check = async (what, columns) => {
      await sleep(200);
      await page.screenshot({ path: join(SHOTS, `360x640-text-${what}.png`) });
      const view = await seen(page);
      table.push(viewRow(`360x640 ${what}`, view));
      assert.ok(view.visible.includes('3. Escape'), view.visible.join('|'));
      assert.ok(view.layout.rows >= 4, `${view.layout.rows} rows`);
      assert.ok(columns(view.layout.columns), `${view.layout.columns} columns`);
      assert.deepEqual(await controlFaults(page), [], what);
    };
    // The largest wraps the longer lines: they stay whole, in two rows.
    await check('largest', (columns) => columns < 44);
    const longest = (await transcript(page)).split('\n').reduce((a, b) => (b.length > a.length ? b : a));
    const lines = await page.evaluate(() => window.kestoval.screenLines());
    assert.ok(lines.some((line, i) => line.length < longest.length && longest.startsWith(line) &&
      lines[i + 1] !== '' && longest.slice(line.length).trim() === lines[i + 1].trim()),
    `"${longest}" in two rows`);
    // Remembered: the page opened again, in another tab, has it.
    const again = await context.newPage();
    try {
      await again.emulate(KnownDevices['Galaxy S5']);
      await again.goto(session.server.url, { waitUntil: 'load' });
      await until(again, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
      assert.deepEqual(await again.evaluate(() => [window.kestoval.layout.fontSize, window.kestoval.layout.fontChosen]),
        [24, 24]);
    } finally {
      await again.close();
    }
    await page.bringToFront();
    // The tab closes first, then its context (the browser's own closing closes it otherwise).
    t.after(() => tearDown(() => context.close()));
    const smaller = [];
    while (!(await page.$eval('#font-smaller', (e) => e.disabled))) {
      smaller.push(await step('#font-smaller'));
    }
    assert.deepEqual(smaller, [22, 20, 18, 16, 14, 13, 12, 11, 10]);
    await check('smallest', (columns) => columns >= 46);
    assert.ok((await page.evaluate(() => window.kestoval.visibleLines())).includes('Tobrik le dieu') ||
      (await page.evaluate(() => window.kestoval.layout.rows)) >= 16, 'more rows with the smallest text');
  });

  it('follows a phone turned in the middle of a fight, and turned back', async (t) => {
    const { page } = await startOn(t, { device: 'iPhone 13' });
    await playOn(page, true);
    const longest = 44;
    for (const device of ['iPhone 13 landscape', 'iPhone 13']) {
      await page.emulate(KnownDevices[device]);
      const wanted = device.endsWith('landscape') ? 'side' : 'stacked';
      await until(page, (arrangement) => window.kestoval.layout.arrangement === arrangement, wanted);
      await sleep(200);
      await page.screenshot({ path: join(SHOTS, `turned-${device.replaceAll(' ', '-')}.png`) });
      checkFight(await seen(page), { rows: 8, touch: true, longest });
    }
    // The fight goes on.
    const reads = await page.evaluate(() => window.kestoval.reads);
    await page.tap('#keypad button[data-key="1"]');
    await page.tap('#keypad button[data-key="Enter"]');
    await nextRead(page, reads);
    assert.match(await transcript(page), /\nFire Ball\n/);
  });

  // The key, folded behind its button on a small screen and opened over the terminal, stands in
  // its own place on a larger one; folded again, it is closed, and the fight is in view.
  it('closes the key opened over the terminal once it has stood in its place and folds again', async (t) => {
    const SMALL = { width: 390, height: 844 };
    const LARGE = { width: 1366, height: 768 };
    const { page } = await startOn(t, { viewport: SMALL });
    await playOn(page, false);
    const keyShown = () => page.evaluate(() => ({
      inPlace: window.kestoval.layout.key,
      hidden: document.getElementById('key').hidden,
      over: document.getElementById('key').classList.contains('over'),
      expanded: document.getElementById('key-toggle').getAttribute('aria-expanded'),
    }));
    assert.deepEqual(await keyShown(), { inPlace: false, hidden: true, over: true, expanded: 'false' }, 'folded');
    await page.click('#key-toggle');
    assert.deepEqual(await keyShown(), { inPlace: false, hidden: false, over: true, expanded: 'true' }, 'opened');
    await page.setViewport(LARGE);
    await until(page, () => window.kestoval.layout.key);
    assert.deepEqual(await keyShown(), { inPlace: true, hidden: false, over: false, expanded: 'false' },
      'in its place');
    await page.setViewport(SMALL);
    await until(page, () => !window.kestoval.layout.key);
    assert.deepEqual(await keyShown(), { inPlace: false, hidden: true, over: true, expanded: 'false' }, 'folded again');
    assert.ok((await page.evaluate(() => window.kestoval.visibleLines())).includes('3. Escape'));
  });

  it('scrolls the terminal under a finger, as the wheel does', async (t) => {
    const { page } = await startOn(t, { device: 'iPhone 13' });
    await playOn(page, true);
    const viewport = () => page.evaluate(() => window.kestoval.visibleLines());
    assert.ok(!(await viewport()).includes('Tobrik le dieu'), 'the first screen is taller than the terminal');
    const box = await (await page.$('#terminal')).boundingBox();
    const client = await page.createCDPSession();
    const drag = async (from, to) => {
      const x = box.x + box.width / 2;
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: from }] });
      for (let step = 1; step <= 10; step += 1) {
        const y = from + ((to - from) * step) / 10;
        await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
      }
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(100);
    };
    // A finger drawn down brings back the earlier lines: the mage's name, at the top.
    await drag(box.y + 10, box.y + box.height - 10);
    await drag(box.y + 10, box.y + box.height - 10);
    assert.ok((await viewport()).includes('Tobrik le dieu'), (await viewport()).slice(0, 3).join('|'));
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page itself did not move');
    // Drawn up, it goes back to the prompt.
    await drag(box.y + box.height - 10, box.y + 10);
    await drag(box.y + box.height - 10, box.y + 10);
    assert.ok((await viewport()).includes('3. Escape'), (await viewport()).join('|'));
  });

  it('plays a whole fight by taps alone on a phone', async (t) => {
    const { page } = await openFor(t, session.browser);
    await page.emulate(KnownDevices['iPhone 13']);
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running');
    await waitForMenu(page);
    await until(page, () => window.kestoval.terminal === 'ready');
    // The menu's buttons are the page's own here, a finger's size: Options does nothing.
    assert.equal(await page.$eval('#menu', (e) => e.classList.contains('fingers')), true);
    await page.tap('#menu .options');
    await sleep(300);
    assert.equal(await page.evaluate(() => window.kestoval.reading), false, 'Options started a fight');
    await page.tap('#menu .play');
    await until(page, () => window.kestoval.reading);
    const tapLine = async (keys) => {
      const reads = await page.evaluate(() => window.kestoval.reads);
      for (const key of keys) {
        await page.tap(`#keypad button[data-key="${key}"]`);
      }
      await page.tap('#keypad button[data-key="Enter"]');
      return reads;
    };
    // Fire Ball, its codes parted by taps on the space key; a mistake taken back first.
    await nextRead(page, await tapLine(['2', ' ', '0', ' ', '1', ' ', '7', 'Backspace', '0']));
    assert.match(await transcript(page), /\nTobrik le dieu casts Fire Ball\n/);
    // The phone's keyboard was never asked for: the terminal does not have the keys.
    assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal')), null);
    await page.tap('#keypad button[data-key="End"]');
    await fightOver(page);
  });
});
