// A first visit on a slow network: what the page shows while the game's files and the terminal's
// are still on their way. Each file the test holds back is let through once it has looked.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';
import { clickPlayButton, launch, openFor, servedBrowser, sleep, until } from './browser.mjs';
import { waitForMenu } from './game.mjs';

const session = servedBrowser();

// Holds back the requests whose path ends with ending until the returned function is called.
async function holdBack(page, ending) {
  const held = [];
  let holding = true;
  // A first visit: the worker an earlier test's visit left would serve the files itself.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (holding && new URL(request.url()).pathname.endsWith(ending)) {
      held.push(request);
    } else {
      request.continue();
    }
  });
  return {
    asked: () => held.length > 0,
    release: () => {
      holding = false;
      held.splice(0).forEach((request) => request.continue());
    },
  };
}

// What of the page is displayed: the loading line, the keypad, the bar, the terminal's box.
const shown = (page) => page.evaluate(() => Object.fromEntries(
  ['loading', 'keypad', 'bar', 'console'].map((id) => [id, document.getElementById(id).getClientRects().length > 0])));

describe('a first visit', () => {
  it('says the game is loading until its first frame, and shows nothing else meanwhile', async (t) => {
    const { page } = await openFor(t, session.browser);
    const wasm = await holdBack(page, '.wasm');
    t.after(() => wasm.release());
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => document.getElementById('loading') !== null);
    assert.ok(wasm.asked(), 'the page never asked for the .wasm');
    await sleep(200);
    assert.equal(await page.$eval('#loading', (e) => e.textContent), 'Loading the game…');
    assert.deepEqual(await shown(page), { loading: true, keypad: false, bar: false, console: false });
    wasm.release();
    await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
    await waitForMenu(page);
    await until(page, () => document.getElementById('loading').hidden);
    assert.equal((await shown(page)).loading, false);
  });

  it('shows a phone its keypad before the terminal\'s script has come, and the game\'s lines in order once it has', async (t) => {
    const { page } = await openFor(t, session.browser);
    await page.emulate(KnownDevices['Pixel 5']);
    const xterm = await holdBack(page, '/xterm/xterm.js');
    t.after(() => xterm.release());
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running');
    await waitForMenu(page);
    await until(page, () => document.getElementById('game').classList.contains('whole'));
    for (let i = 0; i < 250 && !xterm.asked(); i += 1) {
      await sleep(20);
    }
    assert.ok(xterm.asked(), 'the page never asked for xterm.js');
    assert.deepEqual(await shown(page), { loading: false, keypad: true, bar: true, console: true });
    assert.equal(await page.evaluate(() => window.kestoval.terminal), 'loading');
    // A fight begun meanwhile: its first lines wait for the terminal.
    await clickPlayButton(page);
    await until(page, () => window.kestoval.reading);
    xterm.release();
    await until(page, () => window.kestoval.terminal === 'ready');
    const { lines, transcript } = await page.evaluate(() => ({
      lines: window.kestoval.screenLines(), transcript: window.kestoval.transcript,
    }));
    assert.match(transcript, /Tobrik le dieu/);
    assert.deepEqual(lines, transcript.replace(/\n+$/, '').split('\n'));
  });

  it('takes the loading line away when the browser has no WebGL', async (t) => {
    const plain = await launch({ webgl: false });
    let page;
    try {
      ({ page } = await openFor(t, plain, session.server.url));
    } finally {
      // After the tab's own check and close (openFor's).
      t.after(() => plain.close());
    }
    await until(page, () => window.kestoval.state === 'no-webgl');
    await until(page, () => document.getElementById('loading').hidden);
    assert.equal((await shown(page)).loading, false);
    assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
  });
});
