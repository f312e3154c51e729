// The web page for a screen reader and for reduced motion: axe-core's rules at the menu and in a
// fight, on a laptop and on a phone; the fight's text in the browser's accessibility tree; and
// a page that stops moving when motion is reduced, in the middle of a fight too.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { SHOTS, click, openOn, servedBrowser, sleep, until } from './browser.mjs';
import { transcript } from './game.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const FIRST_SCREEN = await readFile(join(dirname(fileURLToPath(import.meta.url)), 'first-screen.txt'), 'utf8');

const session = servedBrowser();

const LAPTOP = { name: 'a laptop (1366 x 768)', viewport: { width: 1366, height: 768 } };
const PHONE = { name: 'a phone (iPhone 13)', device: KnownDevices['iPhone 13'] };

// Opens the page on the screen, with the media features asked for, and waits for the menu and
// the terminal; checks at the end that no page error came.
async function openGame(t, screen, media = []) {
  return (await openOn(t, session.browser, session.server.url, { ...screen, media })).page;
}

// Starts a fight as the player does on that screen: a tap or a click on Play.
async function play(page, { device }) {
  if (device) {
    await page.tap('#menu .play');
  } else {
    await click(page, 600, 300);
  }
  await until(page, () => window.kestoval.reading);
}

// Types a line into the terminal and waits until the game reads again.
async function playTurn(page, text) {
  const reads = await page.evaluate(() => window.kestoval.reads);
  await page.focus('#terminal textarea');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await until(page, (n) => window.kestoval.reading && window.kestoval.reads > n, reads);
}

// axe-core's findings: the violations, and what it could not decide that would be serious.
async function axeFindings(page) {
  await page.addScriptTag({ path: AXE });
  const results = await page.evaluate(async () => {
    // Target size (WCAG 2.2's 2.5.8) is off by default in axe; Lighthouse checks it.
    const found = await window.axe.run(document, { rules: { 'target-size': { enabled: true } } });
    const brief = (rule) => `${rule.id} (${rule.impact}): ${rule.nodes.map((n) => n.target.join(' ')).join(', ')}`;
    return {
      violations: found.violations.map(brief),
      review: found.incomplete.filter((r) => r.impact === 'serious' || r.impact === 'critical').map(brief),
    };
  });
  return results;
}

// The accessibility tree as the browser gives it to assistive technology: each node's role and
// name, and the names of the text under it.
async function accessibilityTree(page) {
  const client = await page.createCDPSession();
  await client.send('Accessibility.enable');
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const textUnder = (node) => {
    if (node.role?.value === 'StaticText') {
      return [node.name?.value ?? ''];
    }
    return (node.childIds ?? []).flatMap((id) => (byId.has(id) ? textUnder(byId.get(id)) : []));
  };
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role?.value,
    name: node.name?.value ?? '',
    text: () => textUnder(node),
  }));
}

describe('the web page for a screen reader', () => {
  for (const screen of [LAPTOP, PHONE]) {
    it(`passes axe-core at the menu and in a fight, on ${screen.name}`, async (t) => {
      const page = await openGame(t, screen);
      assert.deepEqual(await axeFindings(page), { violations: [], review: [] }, 'at the menu');
      await play(page, screen);
      await sleep(200);
      assert.deepEqual(await axeFindings(page), { violations: [], review: [] }, 'in a fight');
    });
  }

  // Opened on a small phone, the key is taller than the terminal it lies over: it takes the
  // keyboard, whose keys scroll it, shows that more lies below until its end is in view, and
  // axe finds nothing with it open.
  it('opens the key over the terminal on a small phone, scrolled by the keyboard, its foot showing there is more', async (t) => {
    const SMALL = { name: 'a small phone (iPhone SE)', device: KnownDevices['iPhone SE'] };
    const page = await openGame(t, SMALL);
    await play(page, SMALL);
    await page.tap('#key-toggle');
    await until(page, () => !document.getElementById('key').hidden);
    const key = () => page.$eval('#key', (e) => ({
      focused: document.activeElement === e,
      more: e.classList.contains('more'),
      top: e.scrollTop,
      hidden: e.scrollHeight - e.clientHeight,
      cue: getComputedStyle(e, '::after').content,
    }));
    const opened = await key();
    assert.equal(opened.focused, true, 'the key has the keyboard');
    assert.ok(opened.hidden > 40, `${opened.hidden} px of the key out of view`);
    assert.deepEqual([opened.top, opened.more], [0, true], 'its foot shows there is more');
    assert.match(opened.cue, /more below/);
    await mkdir(SHOTS, { recursive: true });
    await page.screenshot({ path: join(SHOTS, 'key-open-320x568.png') });
    assert.deepEqual(await axeFindings(page), { violations: [], review: [] }, 'with the key open');
    await page.keyboard.press('ArrowDown');
    await until(page, () => document.getElementById('key').scrollTop > 0);
    await page.keyboard.press('End');
    await until(page, () => !document.getElementById('key').classList.contains('more'));
    const end = await key();
    assert.ok(end.top >= end.hidden - 1, `scrolled to ${end.top} of ${end.hidden}`);
    // NOTE: on a busy two-core machine a Home just after End was now and then lost (the key
    // still at its end, with the keyboard; the browser animates a key's scroll): it is pressed
    // again, twice at most, each given 3 s.
    let back = false;
    for (let tries = 0; tries < 3 && !back; tries += 1) {
      await page.keyboard.press('Home');
      back = await until(page, () => document.getElementById('key').classList.contains('more'), undefined, 3000)
        .then(() => true, () => false);
    }
    const state = await page.$eval('#key', (e) => JSON.stringify({
      hidden: e.hidden, focused: document.activeElement === e, top: e.scrollTop,
      height: e.clientHeight, scrollHeight: e.scrollHeight,
    }));
    assert.ok(back, `Home brought back no "more below": the key ${state}`);
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#key', (e) => e.hidden), true, 'Escape closes the key');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'key-toggle');
  });

  // NOTE: what Orca makes of the log is tested with Orca itself (listener/); this holds the log's
  // shape, which Orca was heard to need: one paragraph a burst, in the order written.
  it('gives the fight\'s text to assistive technology, one paragraph between two turns', async (t) => {
    const page = await openGame(t, LAPTOP);
    await play(page, LAPTOP);
    const paragraphs = () => page.$$eval('#transcript p', (ps) => ps.map((p) => p.textContent.split('\n')));
    const lines = (text) => text.split('\n').filter((line) => line.trim() !== '');
    // The first screen, from the mage's name to the actions the game waits for, in one.
    assert.deepEqual(await paragraphs(), [lines(FIRST_SCREEN)]);
    const tree = await accessibilityTree(page);
    const log = tree.find((node) => node.role === 'log');
    assert.ok(log, 'a log of the fight');
    assert.ok(log.text().join('\n').includes('Coindithaï\nXp: 32'), log.text().slice(0, 4).join('|'));
    assert.equal(await page.$eval('[role="log"]', (e) => e.closest('#terminal') !== null), true,
      'the log is inside the terminal\'s region');
    // A turn: the typed line, as echoed, then all the game wrote until it waits again.
    let written = (await transcript(page)).length;
    await playTurn(page, '2 0 1 0');
    let said = await paragraphs();
    assert.equal(said.length, 2);
    assert.deepEqual(said[1], ['2 0 1 0', ...lines((await transcript(page)).slice(written))]);
    assert.equal(said[1][1], 'Tobrik le dieu casts Fire Ball');
    // The end of a fight, told by the page after the fight's last words.
    written = (await transcript(page)).length;
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await until(page, () => !window.kestoval.fighting);
    said = await paragraphs();
    assert.equal(said.length, 3);
    assert.deepEqual(said[2], ['0', ...lines((await transcript(page)).slice(written)), 'The fight is over. The menu is back.']);
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('play')), true,
      'the keyboard is back on Play');
  });

  // A long fight: each new burst goes at the log's end, and past the bursts it keeps, the oldest
  // leave first. Each line is typed once the game waits again, so that each answer is a burst.
  it('adds each burst at the log\'s end, and lets the oldest go in a long fight', async (t) => {
    const page = await openGame(t, LAPTOP);
    await play(page, LAPTOP);
    const TYPED = 520;
    await page.evaluate(async (count) => {
      const textarea = document.querySelector('#terminal textarea');
      for (let i = 0; i < count; i += 1) {
        const reads = window.kestoval.reads;
        const data = new DataTransfer();
        data.setData('text/plain', `x${i}\r`);
        textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        const given = Date.now() + 10000;
        while (!(window.kestoval.reading && window.kestoval.reads > reads)) {
          if (Date.now() > given) {
            throw new Error(`the game never read x${i}`);
          }
          await new Promise((ok) => setTimeout(ok, 0));
        }
      }
    }, TYPED);
    const said = await page.$$eval('#transcript p', (ps) => ps.map((p) => p.textContent));
    assert.equal(said.at(-1), `x${TYPED - 1}\nType a number`, 'the newest burst is the last');
    assert.ok(said.length < TYPED, `${said.length} bursts kept of ${TYPED + 1}: none left`);
    const first = TYPED - said.length;
    assert.deepEqual(said, said.map((_, i) => `x${first + i}\nType a number`), 'the bursts kept, in order');
  });

  it('names the canvas, the terminal and the keypad\'s keys by what they show', async (t) => {
    const page = await openGame(t, PHONE);
    const tree = await accessibilityTree(page);
    const canvas = tree.find((node) => node.role === 'image' && /game's window/.test(node.name));
    assert.ok(canvas, 'the canvas is an image with a text alternative');
    assert.ok(tree.some((node) => node.role === 'region' && /terminal/.test(node.name)), 'the terminal\'s region');
    assert.ok(tree.some((node) => node.role === 'heading' && node.name === 'Combat Kestoval'), 'the page\'s heading');
    const keys = await page.$$eval('#keypad button', (buttons) => buttons.map((b) => b.dataset.key));
    const names = tree.filter((node) => node.role === 'button').map((node) => node.name);
    const SHOWN = { Backspace: 'Backspace', '-': 'Minus', ' ': 'Space', End: 'End', Enter: 'Enter' };
    for (const key of keys) {
      const shown = SHOWN[key] ?? key;
      assert.ok(names.some((name) => name.startsWith(shown)), `no button named for ${shown}: ${names.join('|')}`);
    }
  });
});

// Whether anything on the page animates, and whether the terminal's cursor is set to blink.
async function motionNow(page) {
  return page.evaluate(() => ({
    animations: document.getAnimations().filter((a) => a.playState === 'running').length,
    blinking: document.querySelector('#terminal [class*="cursor-blink"]') !== null,
  }));
}

describe('the web page with reduced motion', () => {
  it('animates nothing when motion is reduced, the cursor included', async (t) => {
    const page = await openGame(t, LAPTOP, [{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await play(page, LAPTOP);
    await sleep(300);
    assert.deepEqual(await motionNow(page), { animations: 0, blinking: false });
  });

  it('follows a change of the setting in the middle of a fight', async (t) => {
    const page = await openGame(t, LAPTOP);
    await play(page, LAPTOP);
    await page.focus('#terminal textarea');
    await sleep(300);
    const moving = await motionNow(page);
    assert.ok(moving.animations > 0 && moving.blinking, `the cursor blinks: ${JSON.stringify(moving)}`);
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await sleep(300);
    assert.deepEqual(await motionNow(page), { animations: 0, blinking: false }, 'reduced');
    await playTurn(page, '1');
    assert.deepEqual(await motionNow(page), { animations: 0, blinking: false }, 'reduced after a turn');
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
    await sleep(300);
    const again = await motionNow(page);
    assert.ok(again.animations > 0 && again.blinking, `the cursor blinks again: ${JSON.stringify(again)}`);
  });

  // A hidden tab stops the cursor's blink; back in front, the page follows the setting again.
  const COMING_BACK = [
    { what: 'motion reduced', media: [{ name: 'prefers-reduced-motion', value: 'reduce' }], moves: false },
    { what: 'no preference', media: [], moves: true },
  ];
  for (const { what, media, moves } of COMING_BACK) {
    it(`follows the setting when a hidden tab comes back, with ${what}`, async (t) => {
      const page = await openGame(t, LAPTOP, media);
      await play(page, LAPTOP);
      const other = await session.browser.newPage();
      t.after(() => other.close());
      await other.bringToFront();
      await until(page, () => document.hidden);
      await page.bringToFront();
      await until(page, () => !document.hidden);
      await page.focus('#terminal textarea');
      await sleep(300);
      const now = await motionNow(page);
      assert.equal(now.blinking, moves, JSON.stringify(now));
      assert.equal(now.animations > 0, moves, JSON.stringify(now));
    });
  }
});
