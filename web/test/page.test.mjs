// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core. Each
// test opens the page afresh; none may raise an error in the page.
import { after, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { SHOTS, click, clickPlayButton, launch, open, openOn, servedBrowser, sleep, until } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FIRST_SCREEN = await readFile(join(here, 'first-screen.txt'), 'utf8');
const DESKTOP_MENU = await readFile(join(here, '..', '..', 'docs', 'menu.png'));

// The menu's buttons, at their centres in the window's pixels.
const PLAY = [600, 300];
const QUIT = [600, 420];

const session = servedBrowser();

// Opens the page and waits for the game's menu; checks at the end that no page error came.
async function start(t) {
  const opened = await open(session.browser, session.server.url);
  t.after(async () => {
    assert.deepEqual(opened.errors, [], 'the page raised errors');
    await opened.page.close();
  });
  await until(opened.page, () => window.kestoval.state === 'running');
  await waitForMenu(opened.page);
  await until(opened.page, () => window.kestoval.terminal === 'ready');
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

// Pastes the text into the terminal, as the browser's paste does.
async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector('#terminal textarea')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}

async function pressCtrlD(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
}

// Waits until the fight is over and the menu is back.
async function fightOver(page) {
  await until(page, () => !window.kestoval.reading);
  await waitForMenu(page);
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
    await pressCtrlD(page);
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
    await page.keyboard.type('2 0');
    await clickPlay(page);
    await sleep(300);
    assert.equal(await transcript(page), FIRST_SCREEN, 'the escape typed at the menu was read');
    assert.ok(await page.evaluate(() => window.kestoval.reading));
    // Nor does it stay on the screen: the fight's first screen stands where it was typed.
    const lines = await page.evaluate(() => window.kestoval.screenLines());
    assert.deepEqual(lines.slice(0, 2), ['', 'Tobrik le dieu'], lines.slice(0, 4).join('|'));
    // The line being typed at the menu is forgotten too: the fight's first line is the next.
    await nextRead(page, await typeLine(page, '1'));
    assert.match((await transcript(page)).slice(FIRST_SCREEN.length), /^Fire Ball\n/);
  });

  it('shows that the game has ended after Quit, and starts it again', async (t) => {
    const { page } = await start(t);
    // A fight first: the game's last wait before Quit is then one for a typed line.
    await clickPlay(page);
    await pressCtrlD(page);
    await fightOver(page);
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

  // The focused control, as the test names it: the menu's keys by their text, the page's buttons
  // by id, the terminal, or what else.
  const focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    if (element.closest('#terminal')) {
      return 'terminal';
    }
    if (element.closest('#menu')) {
      return element.textContent;
    }
    return element.id || element.dataset.key || element.tagName;
  });
  const press = async (page, keyName, times = 1) => {
    for (let i = 0; i < times; i += 1) {
      await page.keyboard.press(keyName);
    }
  };

  it('plays a whole game from the keyboard alone', async (t) => {
    const { page } = await start(t);
    // Tab goes through the page's controls in order, each with a ring to show it.
    const order = [];
    for (let i = 0; i < 6; i += 1) {
      await press(page, 'Tab');
      order.push(await focused(page));
      const ring = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement.closest('#console') ?? document.activeElement);
        return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
      });
      assert.ok(ring, `no focus ring on ${order.at(-1)}`);
    }
    assert.deepEqual(order, ['Play', 'Options', 'Quit', 'key-toggle', 'keypad-toggle', 'terminal']);
    // The key opens from the keyboard, and Escape closes it.
    await page.focus('#key-toggle');
    await press(page, 'Enter');
    assert.equal(await page.$eval('#key', (e) => !e.hidden), true, 'the key opens');
    await press(page, 'Escape');
    assert.equal(await page.$eval('#key', (e) => e.hidden), true, 'Escape closes the key');
    assert.equal(await focused(page), 'key-toggle');
    // Options does nothing; Play starts a fight, and the terminal takes the keyboard.
    await page.keyboard.down('Shift');
    await press(page, 'Tab', 2);
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Options');
    await press(page, 'Enter');
    await sleep(300);
    assert.equal(await page.evaluate(() => window.kestoval.reading), false, 'Options started a fight');
    await page.keyboard.down('Shift');
    await press(page, 'Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Play');
    await press(page, 'Enter');
    await until(page, () => window.kestoval.reading);
    assert.equal(await transcript(page), FIRST_SCREEN);
    assert.equal(await focused(page), 'terminal');
    assert.equal(await page.$eval('#menu', (e) => e.hidden), true, 'the menu\'s keys are gone in a fight');
    // Inside the terminal Tab is typed: a separator.
    let reads = await typeLine(page, '2\t0\t1\t0');
    await nextRead(page, reads);
    assert.match(await transcript(page), /\nTobrik le dieu casts Fire Ball\n/);
    // Escape leaves the terminal for the next control (with no keypad, the page's first one, as
    // Tab would after the last); Tab comes back to it.
    await press(page, 'Escape');
    assert.equal(await focused(page), 'key-toggle');
    await press(page, 'Tab', 2);
    assert.equal(await focused(page), 'terminal');
    reads = await typeLine(page, '0');
    await fightOver(page);
    // Back at the menu: Escape, then Tab to Quit, which ends the game.
    await press(page, 'Escape');
    for (let i = 0; i < 6 && (await focused(page)) !== 'Quit'; i += 1) {
      await press(page, 'Tab');
    }
    assert.equal(await focused(page), 'Quit');
    await press(page, 'Enter');
    await until(page, () => window.kestoval.state === 'ended');
    assert.equal(await focused(page), 'again');
  });

  // Whenever the game waits for a number, the terminal has the keyboard: with the keypad shown
  // by its button, and on a touch laptop, which shows the keypad from the start.
  const KEYPAD_SHOWN = [
    { what: 'the keypad shown by its button', show: true },
    { what: 'a touch laptop', touchPoints: 10 },
  ];
  for (const { what, show, touchPoints } of KEYPAD_SHOWN) {
    it(`gives the terminal the keyboard with ${what}`, async (t) => {
      const opened = await open(session.browser, 'about:blank');
      const { page } = opened;
      t.after(async () => {
        assert.deepEqual(opened.errors, [], 'the page raised errors');
        await page.close();
      });
      await page.setViewport({ width: 1366, height: 768 });
      if (touchPoints) {
        await page.evaluateOnNewDocument((n) => {
          Object.defineProperty(Navigator.prototype, 'maxTouchPoints', { get: () => n });
        }, touchPoints);
      }
      await page.goto(session.server.url, { waitUntil: 'load' });
      await until(page, () => window.kestoval.state === 'running');
      await waitForMenu(page);
      await until(page, () => window.kestoval.terminal === 'ready');
      if (show) {
        await page.click('#keypad-toggle');
      }
      assert.equal(await page.$eval('#keypad', (e) => e.hidden), false, 'the keypad is shown');
      await clickPlay(page);
      assert.equal(await focused(page), 'terminal');
      await nextRead(page, await typeLine(page, '1'));
      assert.match((await transcript(page)).slice(FIRST_SCREEN.length), /^Fire Ball\n/);
    });
  }

  // A reload or a closed tab asks first during a fight, never at the menu.
  it('asks before a reload or a closed tab during a fight, and never at the menu', async (t) => {
    const { page } = await start(t);
    const asked = [];
    const answer = (dialog) => {
      asked.push(dialog.type());
      dialog.dismiss();
    };
    page.on('dialog', answer);
    // Waits until the page has asked n times, or 3 s.
    const askedFor = async (n) => {
      for (let i = 0; i < 150 && asked.length < n; i += 1) {
        await sleep(20);
      }
      await sleep(200);
    };
    t.after(() => page.off('dialog', answer));
    await clickPlay(page);
    page.reload({ timeout: 2000 }).catch(() => {});
    await askedFor(1);
    assert.deepEqual(asked, ['beforeunload'], 'a reload in a fight asks');
    // So does closing the tab.
    await page.close({ runBeforeUnload: true });
    await askedFor(2);
    assert.deepEqual(asked, ['beforeunload', 'beforeunload'], 'closing the tab in a fight asks');
    // Stayed: the fight goes on.
    assert.equal(await page.evaluate(() => window.kestoval.reading), true);
    assert.equal(await transcript(page), FIRST_SCREEN);
    // Over, the fight no longer holds the page: a reload goes ahead at once.
    await pressCtrlD(page);
    await fightOver(page);
    await page.reload({ waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running');
    assert.deepEqual(asked, ['beforeunload', 'beforeunload'], 'a reload at the menu asked');
  });

  // Every kind of read the game makes, and the ways a line reaches it.
  const READS = [
    { what: 'an action, then the spell codes, one a line', lines: ['1', '2', '0', '1', '0'],
      said: [/\nCombinaison : /, /(?:^|\n)Tobrik le dieu casts Fire Ball\n/] },
    { what: 'the target of a spell at one enemy', lines: ['2 2 0 3 0', '1'],
      said: [/(?:^|\n)0, Emplialin\n1, Arzkalin\n2, Coindithaï\n\nTobrik le dieu casts Lightning\n/,
        /\nArzkalin\nXp: 60\nHealth: 70\/70\nShield: 40\/60\n/] },
    { what: 'numbers parted by Tabs', lines: ['1\t2\t0\t1\t0'],
      said: [/\nCombinaison : /, /(?:^|\n)Tobrik le dieu casts Fire Ball\n/] },
    { what: 'a line longer than the page\'s read buffer', paste: `${' '.repeat(700)}2 0 1 0\n`,
      said: [/(?:^|\n)Tobrik le dieu casts Fire Ball\n/] },
    { what: 'a paste that starts with an escape sequence', paste: '\x1b[A1\x1b[B\n',
      said: [/\nCombinaison : /] },
  ];
  for (const { what, lines, paste: pasted, said } of READS) {
    it(`reads ${what}`, async (t) => {
      const { page } = await start(t);
      await clickPlay(page);
      let reads = await page.evaluate(() => window.kestoval.reads);
      if (pasted !== undefined) {
        await paste(page, pasted);
      } else {
        for (const line of lines) {
          reads = await typeLine(page, line);
          await nextRead(page, reads);
        }
      }
      await nextRead(page, reads);
      const fight = (await transcript(page)).slice(FIRST_SCREEN.length);
      for (const expected of said) {
        assert.match(fight, expected);
      }
      assert.doesNotMatch(fight, /Type a number/);
    });
  }

  it('hands the line over on Ctrl-D after text, and ends the input on an empty line', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await page.keyboard.type('1');
    await pressCtrlD(page);
    await pressCtrlD(page);
    await fightOver(page);
    const fight = (await transcript(page)).slice(FIRST_SCREEN.length);
    assert.match(fight, /^Fire Ball\n/, 'the spell book was not listed');
  });

  // What the player types, what the screen shows of the line, and what the game then reads.
  // then is typed after the edits, before Enter; said is what the game's answer begins with.
  const SPELL_BOOK = /^Fire Ball\n/;
  const EDITS = [
    { what: 'Ctrl-U takes back the line', keys: ['3 3', 'Control+KeyU', '1'], shown: '1', then: '',
      said: SPELL_BOOK },
    { what: 'Ctrl-W takes back the last word', keys: ['2 3', 'Control+KeyW'], shown: '2', then: '0 1 0',
      said: /casts Fire Ball/ },
    { what: 'Backspace takes back a wide character whole', keys: ['1漢', 'Backspace'], shown: '1',
      then: '', said: SPELL_BOOK },
    { what: 'Backspace takes back an emoji with its modifier', keys: ['1👍🏽', 'Backspace'],
      shown: '1', then: '', said: SPELL_BOOK },
  ];
  for (const { what, keys, shown, then, said } of EDITS) {
    it(`edits the line: ${what}`, async (t) => {
      const { page } = await start(t);
      await clickPlay(page);
      for (const key of keys) {
        if (key.startsWith('Control+')) {
          await page.keyboard.down('Control');
          await page.keyboard.press(key.slice('Control+'.length));
          await page.keyboard.up('Control');
        } else if (key === 'Backspace') {
          await page.keyboard.press(key);
        } else {
          await page.keyboard.sendCharacter(key);
        }
      }
      await sleep(100);
      const lines = await page.evaluate(() => window.kestoval.screenLines());
      assert.equal(lines[lines.length - 1].trimEnd(), shown, 'the line on the screen');
      const reads = await typeLine(page, then);
      await nextRead(page, reads);
      const fight = (await transcript(page)).slice(FIRST_SCREEN.length);
      assert.doesNotMatch(fight, /Type a number|Escape (not )?succesfully/);
      assert.match(fight, said);
    });
  }

  it('takes a click however short: press and release with no wait between them', async (t) => {
    const { page } = await start(t);
    const box = await (await page.$('#canvas')).boundingBox();
    const scale = box.width / 1200;
    for (let fight = 1; fight <= 5; fight += 1) {
      await page.mouse.move(box.x + (PLAY[0] - 20) * scale, box.y + PLAY[1] * scale);
      await page.mouse.move(box.x + PLAY[0] * scale, box.y + PLAY[1] * scale, { steps: 2 });
      await page.mouse.down();
      await page.mouse.up();
      await until(page, () => window.kestoval.reading, undefined, 5000);
      await typeLine(page, '0');
      await fightOver(page);
    }
  });

  it('draws nothing in a hidden tab, and plays at once when it comes back', async (t) => {
    const { page } = await start(t);
    const countClears = () => page.evaluate(() => window.kestovalClears);
    await page.evaluate(() => {
      window.kestovalClears = 0;
      const gl = document.getElementById('canvas').getContext('webgl');
      const clear = gl.clear;
      gl.clear = function countedClear(...args) {
        window.kestovalClears += 1;
        return clear.apply(this, args);
      };
    });
    const other = await session.browser.newPage();
    t.after(() => other.close());
    await other.bringToFront();
    await until(page, () => document.hidden);
    const hidden = await countClears();
    await sleep(1500);
    assert.equal(await countClears() - hidden, 0, 'frames drawn in a hidden tab');
    await page.bringToFront();
    await until(page, () => !document.hidden);
    await clickPlay(page);
  });
});

// The screens people have, as table rows: phones in both orientations, a laptop's page zoomed
// to 200 %, tablets, laptops and desktops. device: one of puppeteer's, a touch screen (the keypad
// is shown); rows: the fewest terminal rows in view; first: the whole first screen of a fight in
// view; grows: the window shown larger than its own 1200 x 600.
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
  { name: 'ipad-768x1024', device: 'iPad Mini', first: true },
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
function checkFight(view, { rows, first, grows, touch, longest }) {
  const { layout, canvas, terminal, keypad, width, height } = view;
  const inView = (box, what) => assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 &&
    box.bottom <= height + 0.5, `${what} ${JSON.stringify(box)} out of the ${width} x ${height} view`);
  const apart = (a, b, what) => assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
    b.bottom <= a.top, `${what} overlap`);
  assert.ok(!view.scrolls, 'the page scrolls');
  inView(canvas, 'the window');
  inView(terminal, 'the terminal');
  apart(canvas, terminal, 'the window and the terminal');
  assert.equal(keypad !== null, touch, 'the keypad is shown on a touch screen');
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
  if (grows) {
    // The window takes the room beside a terminal as wide as the game's longest line.
    assert.ok(canvas.width > 1200, `canvas ${canvas.width} wide`);
    assert.ok(layout.columns <= 48, `${layout.columns} columns`);
  }
  if (width > height && height < 500) {
    assert.equal(layout.arrangement, 'side', 'a landscape phone has the window beside the terminal');
  }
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
        const touch = Boolean(screen.device);
        await playOn(page, touch);
        const file = join(SHOTS, `${screen.name}.png`);
        await page.screenshot({ path: file });
        const view = await seen(page);
        const longest = Math.max(...(await transcript(page)).split('\n').map((l) => [...l].length));
        table.push(viewRow(screen.name, view));
        st.diagnostic(`${viewRow(screen.name, view)}  screenshot: ${file}`);
        checkFight(view, { ...screen, touch, longest });
      });
    }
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
    const opened = await open(session.browser, 'about:blank');
    const { page } = opened;
    t.after(async () => {
      assert.deepEqual(opened.errors, [], 'the page raised errors');
      await page.close();
    });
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

describe('the web page without WebGL', () => {
  it('says that WebGL is needed, and shows no menu', async (t) => {
    const plain = await launch({ webgl: false });
    t.after(() => plain.close());
    const { page, errors } = await open(plain, session.server.url);
    // The game could not open its window, and ended.
    await until(page, () => window.kestoval.state === 'no-webgl');
    assert.equal(await page.evaluate(() => window.kestoval.exitStatus), 1);
    assert.match(await page.$eval('#notice-text', (e) => e.textContent), /no WebGL/);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
    await sleep(300);
    assert.deepEqual(errors, []);
  });
});
