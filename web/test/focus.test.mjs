// Where the player's eyes and keys are during a fight, in a real browser (as page.test.mjs): the
// terminal shows the line being typed whatever typed it, after a finger's scroll or a wheel's;
// a click on the page's controls leaves the keyboard with the terminal (but on a phone, whose
// keyboard it would open); and a fight's end, however it came, gives the keyboard to Play, where
// one Enter starts the next fight.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';
import { clickPlayButton, openOn, servedBrowser, sleep, until } from './browser.mjs';
import { fightOver, focused, nextRead, paste, press, transcript, waitForMenu } from './game.mjs';

const session = servedBrowser();

// Opens the page on a screen, with the menu shown and the terminal open.
async function startOn(t, screen) {
  const { page } = await openOn(t, session.browser, session.server.url, screen);
  await waitForMenu(page);
  return page;
}

const reads = (page) => page.evaluate(() => window.kestoval.reads);

const ctrlD = async (page) => {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
};

// Whether the terminal shows its last lines, the one being typed among them.
const atEnd = (page) => page.evaluate(() => {
  const lines = window.kestoval.screenLines();
  const shown = window.kestoval.visibleLines();
  while (shown.length > 0 && shown.at(-1) === '') {
    shown.pop();
  }
  return shown.length > 0 && lines.slice(-shown.length).join('\n') === shown.join('\n');
});

// A finger drawn down the terminal, twice: its earlier lines come back.
async function dragBack(page) {
  const box = await (await page.$('#terminal')).boundingBox();
  const client = await page.createCDPSession();
  const x = box.x + box.width / 2;
  for (let drag = 0; drag < 2; drag += 1) {
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: box.y + 10 }] });
    for (let step = 1; step <= 10; step += 1) {
      const y = box.y + 10 + ((box.height - 20) * step) / 10;
      await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    }
    await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  await client.detach();
}

// The wheel turned back over the terminal.
async function wheelBack(page) {
  const box = await (await page.$('#terminal')).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel({ deltaY: -2000 });
}

describe('the prompt in view', () => {
  // How the terminal is scrolled back, and on which screen: a phone by a finger, a laptop with the
  // keypad shown by the wheel; the keypad tapped or clicked as each does.
  const SCROLLS = [
    { how: 'a finger', screen: { device: KnownDevices['Galaxy S5'] }, back: dragBack, touch: true },
    { how: 'the wheel', screen: { viewport: { width: 1024, height: 600 } }, back: wheelBack, touch: false },
  ];
  // What the player does next, in this order in one fight; each leaves the terminal at its end.
  const INPUTS = [
    { what: 'a key of the keypad', act: (page, key) => key('1') },
    { what: 'the keypad\'s Enter', act: async (page, key) => {
      const before = await reads(page);
      await key('Enter');
      await nextRead(page, before);
    } },
    { what: 'a key typed', act: async (page) => {
      await page.focus('#terminal textarea');
      await page.keyboard.type('2');
    } },
    { what: 'a paste', act: (page) => paste(page, ' 0') },
  ];
  for (const { how, screen, back, touch } of SCROLLS) {
    it(`shows the line being typed again after a scroll by ${how}`, async (t) => {
      const page = await startOn(t, screen);
      const key = (name) => page[touch ? 'tap' : 'click'](`#keypad button[data-key="${name}"]`);
      if (!touch) {
        await page.click('#keypad-toggle');
      }
      assert.equal(await page.$eval('#keypad', (e) => e.hidden), false, 'the keypad is shown');
      await (touch ? page.tap('#menu .play') : clickPlayButton(page));
      await until(page, () => window.kestoval.reading);
      await sleep(200);
      for (const { what, act } of INPUTS) {
        await back(page);
        await sleep(100);
        assert.equal(await atEnd(page), false, `scrolled back before ${what}`);
        await act(page, key);
        await sleep(100);
        assert.ok(await atEnd(page), `${what}: ${(await page.evaluate(() => window.kestoval.visibleLines())).join('|')}`);
      }
      // What was typed reached the game: the spell book, and the line being typed.
      assert.match(await transcript(page), /\nFire Ball\n/);
      assert.equal((await page.evaluate(() => window.kestoval.screenLines())).at(-1), '2 0');
    });
  }
});

describe('the keyboard with the terminal', () => {
  // A narrow window of a laptop, where the key is folded behind its button.
  const LAPTOP = { viewport: { width: 390, height: 844 } };

  it('keeps the keyboard in the terminal after a click on the page\'s controls', async (t) => {
    const page = await startOn(t, LAPTOP);
    // A control of the bar the page does not know of: the rule is the bar's, not a list's.
    await page.evaluate(() => {
      const button = Object.assign(document.createElement('button'), { type: 'button', id: 'added', textContent: 'A' });
      document.getElementById('bar').append(button);
    });
    await clickPlayButton(page);
    await until(page, () => window.kestoval.reading);
    for (const control of ['#key-toggle', '#key-toggle', '#keypad-toggle', '#keypad-toggle', '#added']) {
      await page.click(control);
      assert.equal(await focused(page), 'terminal', `after a click on ${control}`);
    }
    let before = await reads(page);
    await page.keyboard.type('1');
    await press(page, 'Enter');
    await nextRead(page, before);
    assert.match(await transcript(page), /\nFire Ball\n/, 'the game read the 1');
    // A key of the keypad clicked, then the keyboard: the line is one.
    await page.click('#keypad-toggle');
    await page.click('#keypad button[data-key="2"]');
    assert.equal(await focused(page), 'terminal', 'after a click on the keypad');
    await page.click('#keypad-toggle');
    // Key opened over the terminal by a click: Escape closes it, and the keyboard stays.
    await page.click('#key-toggle');
    assert.equal(await page.$eval('#key', (e) => !e.hidden), true, 'the key opens');
    await press(page, 'Escape');
    assert.equal(await page.$eval('#key', (e) => e.hidden), true, 'Escape closes the key');
    assert.equal(await focused(page), 'terminal', 'after Escape closed the key');
    before = await reads(page);
    await page.keyboard.type(' 0 1 0');
    await press(page, 'Enter');
    await nextRead(page, before);
    assert.match(await transcript(page), /\nTobrik le dieu casts Fire Ball\n/, 'the game read 2 0 1 0');
  });

  // Pressed from the keyboard, a control keeps it: the keyboard player chose to be there.
  it('leaves the keyboard on Key when the keyboard pressed it', async (t) => {
    const page = await startOn(t, LAPTOP);
    await clickPlayButton(page);
    await until(page, () => window.kestoval.reading);
    // Back past A+, A- and Keypad.
    await page.keyboard.down('Shift');
    await press(page, 'Tab', 4);
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'key-toggle');
    // Opened from the keyboard, the key takes it, to be scrolled by its arrows.
    await press(page, 'Enter');
    assert.equal(await page.$eval('#key', (e) => !e.hidden), true, 'the key opens');
    assert.equal(await focused(page), 'key', 'Enter on Key');
    await press(page, 'Escape');
    assert.equal(await page.$eval('#key', (e) => e.hidden), true, 'Escape closes the key');
    assert.equal(await focused(page), 'key-toggle', 'after Escape');
    await press(page, 'Space');
    assert.equal(await focused(page), 'key', 'Space on Key');
    await press(page, 'Escape');
    assert.equal(await focused(page), 'key-toggle', 'after Escape');
    await press(page, 'Tab', 4);
    assert.equal(await focused(page), 'terminal');
  });

  it('gives the terminal no keyboard on a phone after a tap on the page\'s controls', async (t) => {
    const page = await startOn(t, { device: KnownDevices['iPhone 13'] });
    await page.tap('#menu .play');
    await until(page, () => window.kestoval.reading);
    const controls = ['#key-toggle', '#key-toggle', '#keypad-toggle', '#keypad-toggle', '#keypad button[data-key="1"]'];
    for (const control of controls) {
      await page.tap(control);
      await sleep(50);
      assert.equal(await page.evaluate(() => document.activeElement.closest('#terminal')), null,
        `the terminal took the keyboard after a tap on ${control}`);
    }
    const before = await reads(page);
    await page.tap('#keypad button[data-key="Enter"]');
    await nextRead(page, before);
    assert.match(await transcript(page), /\nFire Ball\n/);
  });
});

// Types line at each turn until the fight is over, for turns at most.
async function everyTurn(page, line, turns) {
  for (let turn = 0; turn < turns && await page.evaluate(() => window.kestoval.fighting); turn += 1) {
    const before = await reads(page);
    await page.keyboard.type(line);
    await press(page, 'Enter');
    await until(page, (n) => !window.kestoval.fighting || (window.kestoval.reading && window.kestoval.reads > n), before);
  }
}

describe('back to Play', () => {
  // Ways a fight ends, played from the keyboard alone with the keypad shown; the mage's fall comes
  // last, since the mage keeps his wounds from fight to fight.
  const ENDINGS = [
    { how: 'an escape', end: (page) => everyTurn(page, '3', 50) },
    { how: 'an unlisted number', end: async (page) => {
      await page.keyboard.type('7');
      await press(page, 'Enter');
    } },
    { how: 'Ctrl-D', end: ctrlD },
    { how: 'the keypad\'s End, pressed from the keyboard', end: async (page) => {
      await press(page, 'Escape');
      assert.equal(await focused(page), '7', 'Escape leaves the terminal for the keypad');
      await press(page, 'Tab', 13);
      assert.equal(await focused(page), 'End');
      await press(page, 'Enter');
    } },
    { how: 'the mage\'s fall', end: async (page) => {
      await everyTurn(page, '1', 200);
      // The spell book ends no fight: the mage fell.
      assert.equal(await page.evaluate(() => window.kestoval.fighting), false, 'the mage never fell');
    } },
  ];

  // The menu's keys press the window's Play and let go two frames later (keyboard.js): by then
  // the fight waits for a number, and the player may have moved the keyboard on. The test moves
  // it at once, as soon as the wait has given it to the terminal.
  it('leaves the keyboard where the player moved it as a fight started from the keyboard begins', async (t) => {
    const page = await startOn(t, { viewport: { width: 1366, height: 768 } });
    await page.evaluate(() => {
      let reading = window.kestoval.reading;
      Object.defineProperty(window.kestoval, 'reading', {
        get: () => reading,
        set: (value) => {
          reading = value;
          if (value) {
            setTimeout(() => document.getElementById('keypad-toggle').focus(), 0);
          }
        },
      });
    });
    await press(page, 'Tab');
    assert.equal(await focused(page), 'Play');
    await press(page, 'Enter');
    await until(page, () => window.kestoval.reading);
    await page.evaluate(() => new Promise((ok) => {
      requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(ok)));
    }));
    assert.equal(await focused(page), 'keypad-toggle', 'the window\'s release took the keyboard back');
  });

  it('gives the keyboard to Play after a fight, however it ended, and Enter starts the next', async (t) => {
    const page = await startOn(t, { viewport: { width: 1366, height: 768 } });
    await press(page, 'Tab', 4);
    assert.equal(await focused(page), 'keypad-toggle');
    await press(page, 'Enter');
    assert.equal(await page.$eval('#keypad', (e) => e.hidden), false, 'the keypad is shown');
    // Back to Play, past Key, which the keypad's room folds.
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5 && await focused(page) !== 'Play'; i += 1) {
      await press(page, 'Tab');
    }
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Play');
    for (const { how, end } of ENDINGS) {
      await press(page, 'Enter');
      await until(page, () => window.kestoval.reading).catch(() => assert.fail(`Enter on Play started no fight before ${how}`));
      assert.equal(await focused(page), 'terminal', `the fight before ${how}`);
      await end(page);
      await fightOver(page);
      assert.equal(await focused(page), 'Play', `after ${how}`);
    }
    await press(page, 'Enter');
    await until(page, () => window.kestoval.reading).catch(() => assert.fail('Enter on Play started no fight after the last'));
  });

  // On a phone with a keyboard beside it, a tap on Key leaves the keyboard there, and the keypad's
  // taps do not move it.
  it('gives the keyboard to Play from the bar', async (t) => {
    const page = await startOn(t, { device: KnownDevices['iPhone 13'] });
    await page.tap('#menu .play');
    await until(page, () => window.kestoval.reading);
    await page.tap('#key-toggle');
    await page.tap('#key-toggle');
    assert.equal(await focused(page), 'key-toggle');
    await page.tap('#keypad button[data-key="End"]');
    await fightOver(page);
    assert.equal(await focused(page), 'Play');
    await press(page, 'Enter');
    await until(page, () => window.kestoval.reading);
  });
});
