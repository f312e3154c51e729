// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core. Each
// test opens the page afresh; none may raise an error in the page.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { click, launch, open, openFor, serve, servedBrowser, sleep, until } from './browser.mjs';
import {
  DESKTOP_MENU, canvasPng, comparedInPage, differingPixels, fightOver, focused, nextRead, paste, press, transcript,
  waitForMenu,
} from './game.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FIRST_SCREEN = await readFile(join(here, 'first-screen.txt'), 'utf8');
const WEB_TERMINAL = await readFile(join(here, '..', '..', 'src', 'platform', 'web', 'terminal.cpp'), 'utf8');

// The menu's buttons, at their centres in the window's pixels.
const PLAY = [600, 300];
const QUIT = [600, 420];

const session = servedBrowser();

// Opens the page and waits for the game's menu; checks at the end that no page error came.
async function start(t) {
  const opened = await openFor(t, session.browser, session.server.url);
  await until(opened.page, () => window.kestoval.state === 'running');
  await waitForMenu(opened.page);
  await until(opened.page, () => window.kestoval.terminal === 'ready');
  return opened;
}

// Types a line into the terminal, as the player does, once the game waits for one.
async function typeLine(page, text) {
  await until(page, () => window.kestoval.reading);
  const reads = await page.evaluate(() => window.kestoval.reads);
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  return reads;
}

async function pressCtrlD(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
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

  // The terminal's box as the player sees it: how many of its pixels are lit (not black).
  async function litInTerminal(page) {
    const png = await (await page.$('#console')).screenshot({ type: 'png' });
    return comparedInPage(page, [png], ([image]) => {
      let lit = 0;
      for (let i = 0; i < image.data.length; i += 4) {
        lit += image.data[i] + image.data[i + 1] + image.data[i + 2] > 48 ? 1 : 0;
      }
      return lit;
    });
  }

  // Each frame of the idle menu composites the whole screen again: the empty terminal is not
  // painted beside it, until the game writes to it or it takes the keyboard.
  it('paints the empty terminal at the first menu only once it takes the keyboard or the game writes', async (t) => {
    const { page } = await start(t);
    assert.equal(await litInTerminal(page), 0, 'the empty terminal at the menu');
    await page.focus('#terminal textarea');
    assert.ok(await litInTerminal(page) > 0, 'the terminal with the keyboard: its rule, its cursor, its ring');
    await page.focus('#menu .play');
    assert.equal(await litInTerminal(page), 0, 'the keyboard back on the menu');
    await clickPlay(page);
    const fight = await litInTerminal(page);
    await pressCtrlD(page);
    await fightOver(page);
    await page.focus('#menu .play');
    assert.ok(fight > 0 && await litInTerminal(page) > 0, 'the last fight\'s lines at the menu');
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
    // The screen readers' log forgets it as the screen does.
    assert.deepEqual(await page.$$eval('#transcript p', (ps) => ps.map((p) => p.textContent.split('\n')[0])),
      ['Tobrik le dieu']);
    // The line being typed at the menu is forgotten too: the fight's first line is the next.
    await nextRead(page, await typeLine(page, '1'));
    assert.match((await transcript(page)).slice(FIRST_SCREEN.length), /^Fire Ball\n/);
  });

  // What the terminal shows of the typed lines that a fight's start drops: erased, at the
  // terminal's width, and nothing of the game's above them.
  it('erases a typed-ahead line at the terminal\'s width, and nothing above it', async (t) => {
    const { page } = await start(t);
    const { columns } = await page.evaluate(() => window.kestoval.layout);
    assert.ok(columns >= 48, `${columns} columns: too few for a line that wraps at 46 and not here`);
    await clickPlay(page);
    await typeLine(page, '0');
    await fightOver(page);
    // The enemies' turns of the last round, after the 0.
    const before = await page.evaluate(() => window.kestoval.screenLines());
    // One row at the terminal's width, where 46 columns would wrap it; then a line being typed.
    await page.focus('#terminal textarea');
    await paste(page, `${'1'.repeat(columns - 1)}\r2 0`);
    await clickPlay(page);
    // The terminal takes what the game wrote in a task of its own: until the fight's first lines.
    await until(page, (n) => window.kestoval.screenLines().length >= n + 2, before.length);
    const lines = await page.evaluate(() => window.kestoval.screenLines());
    assert.deepEqual(lines.slice(0, before.length), before, 'the first fight\'s rows are kept whole');
    assert.deepEqual(lines.slice(before.length, before.length + 2), ['', 'Tobrik le dieu'],
      lines.slice(before.length - 2, before.length + 3).join('|'));
  });

  // A line typed ahead that the game wrote after stands above the game's words: the drop notes it
  // as not read, and erases nothing.
  it('notes the lines typed ahead of the game\'s answer as not read, and keeps the answer', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    // The spell book; the 0 ends the fight; the 9 is never read.
    await paste(page, '1\r0\r9\r');
    await until(page, () => !window.kestoval.fighting);
    await fightOver(page);
    const written = (await transcript(page)).trimEnd().split('\n');
    const lines = await page.evaluate(() => window.kestoval.screenLines());
    assert.deepEqual(lines.slice(-4), [...written.slice(-3), '(typed before this, not read)']);
  });

  // The rest of a fight's last line is dropped with it: the next fight reads only what is typed
  // during it.
  it('drops the rest of the last fight\'s last line', async (t) => {
    const { page } = await start(t);
    await clickPlay(page);
    await typeLine(page, '9 1');
    await fightOver(page);
    const firstFight = (await transcript(page)).length;
    await clickPlay(page);
    await sleep(300);
    const second = (await transcript(page)).slice(firstFight);
    assert.doesNotMatch(second, /(?:^|\n)Fire Ball\n/, 'the next fight read the 1: the spell book');
    assert.ok(second.endsWith(FIRST_SCREEN.slice(FIRST_SCREEN.indexOf('\nEmplialin\n'))), second.slice(-200));
    assert.ok(await page.evaluate(() => window.kestoval.reading), 'the game waits for the next fight\'s first line');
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

  it('plays a whole game from the keyboard alone', async (t) => {
    const { page } = await start(t);
    // Tab goes through the page's controls in order, each with a ring to show it.
    const order = [];
    for (let i = 0; i < 8; i += 1) {
      await press(page, 'Tab');
      order.push(await focused(page));
      const ring = await page.evaluate(() => {
        const style = getComputedStyle(document.activeElement.closest('#console') ?? document.activeElement);
        return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
      });
      assert.ok(ring, `no focus ring on ${order.at(-1)}`);
    }
    assert.deepEqual(order,
      ['Play', 'Options', 'Quit', 'key-toggle', 'keypad-toggle', 'font-smaller', 'font-larger', 'terminal']);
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
    // Tab would after the last); Tab comes back to it. Shift+Tab leaves it for the control
    // before it, and types nothing.
    await press(page, 'Escape');
    assert.equal(await focused(page), 'key-toggle');
    await press(page, 'Tab', 4);
    assert.equal(await focused(page), 'terminal');
    await page.keyboard.down('Shift');
    await press(page, 'Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'font-larger');
    await press(page, 'Tab');
    assert.equal(await focused(page), 'terminal');
    reads = await typeLine(page, '0');
    await fightOver(page);
    // Back at the menu, the keyboard is on Play; Tab goes on to Quit, which ends the game.
    assert.equal(await focused(page), 'Play');
    await press(page, 'Tab', 2);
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
      const { page } = await openFor(t, session.browser);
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
  // The page's Play over the window's: a click (what a screen reader's browse mode, voice control
  // and switch access send), Enter or Space start a fight, on a window as large as the game's
  // and on one too small for a finger.
  const ACTIVATIONS = [
    { how: 'a click', activate: (page) => page.$eval('#menu .play', (button) => button.click()) },
    { how: 'Enter', activate: (page) => press(page, 'Enter') },
    { how: 'Space', activate: (page) => press(page, 'Space') },
  ];
  for (const { viewport, fingers } of [
    { viewport: { width: 1366, height: 768 }, fingers: false },
    { viewport: { width: 568, height: 320 }, fingers: true },
  ]) {
    it(`starts a fight from the page's Play by a click, Enter or Space, at ${viewport.width} x ${viewport.height}`, async (t) => {
      const { page } = await openFor(t, session.browser);
      page.on('dialog', (dialog) => dialog.accept()); // the reload during the fight before
      await page.setViewport(viewport);
      for (const { how, activate } of ACTIVATIONS) {
        await page.goto(session.server.url, { waitUntil: 'load' });
        await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
        assert.equal(await page.$eval('#menu', (e) => e.classList.contains('fingers')), fingers);
        await page.focus('#menu .play');
        await activate(page);
        await until(page, () => window.kestoval.reading).catch(() => assert.fail(`${how} started no fight`));
      }
    });
  }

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

  // The page refills std::cin's buffer (src/platform/web/terminal.cpp): never more than it holds, and a long
  // line in pieces of its size.
  it('hands a long line over in pieces that fit the game\'s input buffer', async (t) => {
    const declared = /std::array<char, (\d+)> buffer_/.exec(WEB_TERMINAL);
    assert.ok(declared, 'src/platform/web/terminal.cpp declares its buffer as std::array<char, N> buffer_');
    const holds = Number(declared[1]);
    const { page } = await start(t);
    await page.evaluate(() => {
      const input = window.Module.kestovalInput;
      const take = input.take.bind(input);
      window.kestovalTakes = [];
      input.take = (heap, address, capacity) => {
        const got = take(heap, address, capacity);
        window.kestovalTakes.push({ capacity, got });
        return got;
      };
    });
    await clickPlay(page);
    const reads = await page.evaluate(() => window.kestoval.reads);
    await paste(page, `${' '.repeat(2 * holds + 9)}2 0 1 0\n`);
    await nextRead(page, reads);
    assert.match((await transcript(page)).slice(FIRST_SCREEN.length), /(?:^|\n)Tobrik le dieu casts Fire Ball\n/);
    const takes = await page.evaluate(() => window.kestovalTakes);
    const asked = Math.max(...takes.map((take) => take.capacity));
    assert.ok(asked <= holds, `the page was asked for ${asked} bytes, into a buffer of ${holds}`);
    assert.ok(takes.filter((take) => take.got === holds).length >= 2, JSON.stringify(takes));
  });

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

describe('the web page on other hosts', () => {
  // A host that does not know the .wasm type: the browser refuses to compile it as it streams.
  it('starts the game where .wasm is served as any file', async (t) => {
    const server = await serve(undefined, { types: { '.wasm': 'application/octet-stream' } });
    t.after(() => server.close());
    const { page } = await openFor(t, session.browser, server.url);
    await until(page, () => window.kestoval.state !== 'loading');
    assert.equal(await page.evaluate(() => window.kestoval.state), 'running',
      await page.$eval('#notice-text', (e) => e.textContent));
    await waitForMenu(page);
  });

  it('says why the game stopped when its .wasm is missing', async (t) => {
    const server = await serve(undefined, { missing: ['/combat-kestoval.wasm'] });
    t.after(() => server.close());
    const { page } = await openFor(t, session.browser, server.url);
    await until(page, () => window.kestoval.state === 'failed');
    assert.match(await page.$eval('#notice-text', (e) => e.textContent),
      /^The game has stopped: .*combat-kestoval\.wasm could not be loaded: 404/);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
    assert.equal(await page.$eval('#menu', (e) => e.hidden), true);
  });
});
