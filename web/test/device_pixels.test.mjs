// The game's window at every pixel density: its drawing buffer follows its displayed size in
// device pixels, the picture is the game's 1200 x 600 one at the screen's pixels, and the game's
// clicks stay in its own pixels.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { SHOTS, click, clickPlayButton, openFor, openOn, servedBrowser, sleep, until } from './browser.mjs';
import { canvasPng, comparedInPage, differingPixels } from './game.mjs';

const session = servedBrowser();

// Opens the page on the screen and waits for the menu and the terminal.
async function openGame(t, screen) {
  const { page } = await openOn(t, session.browser, session.server.url, screen);
  await sleep(200);
  return page;
}

// The canvas' drawing buffer, its displayed size in CSS pixels and the device pixel ratio.
function canvasSizes(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {
      buffer: [canvas.width, canvas.height],
      css: [box.width, box.height],
      ratio: window.devicePixelRatio,
    };
  });
}

// Whether the buffer is the displayed size times the pixel ratio, as the browser rounds it.
function followsDisplay({ buffer, css, ratio }) {
  return Math.abs(buffer[0] - css[0] * ratio) <= 1 && Math.abs(buffer[1] - css[1] * ratio) <= 1;
}

// Waits until the game has drawn at the displayed size.
async function untilFollows(page) {
  await until(page, () => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return Math.abs(canvas.width - box.width * ratio) <= 1 && Math.abs(canvas.height - box.height * ratio) <= 1;
  });
}

// The 2x picture reduced to 1x, against the 1x one, decoded in the page. Each pixel of the 1x
// picture stands for a block of 2 x 2 pixels of the 2x one. An edge that falls on a half pixel
// (a text centred on an odd width) splits that block between two colours, where the 1x picture
// takes one of them whole: so a 1x pixel differs when its colour is none of its block's
// (missing), and a 2x pixel when its colour is none of the 1x pixels around its block's (extra).
// A picture drawn one device pixel aside, larger or smaller, or in other colours differs in
// hundreds of pixels at least. averaged counts the 1x pixels that differ from the mean of their
// block, half-pixel edges included.
function reducedDifference(page, small, large) {
  return comparedInPage(page, [small, large], ([x, y]) => {
    const sizes = [x.width, x.height, y.width, y.height];
    if (y.width !== 2 * x.width || y.height !== 2 * x.height) {
      return { sizes };
    }
    const at = (image, column, row) => (row * image.width + column) * 4;
    const distance = (a, i, b, j) => Math.abs(a[i] - b[j]) + Math.abs(a[i + 1] - b[j + 1]) + Math.abs(a[i + 2] - b[j + 2]);
    const BLOCK = [[0, 0], [1, 0], [0, 1], [1, 1]];
    let missing = 0;
    let averaged = 0;
    for (let row = 0; row < x.height; row += 1) {
      for (let column = 0; column < x.width; column += 1) {
        const i = at(x, column, row);
        const block = BLOCK.map(([dx, dy]) => at(y, 2 * column + dx, 2 * row + dy));
        if (!block.some((j) => distance(x.data, i, y.data, j) <= 48)) {
          missing += 1;
        }
        let difference = 0;
        for (let channel = 0; channel < 3; channel += 1) {
          const mean = block.reduce((sum, j) => sum + y.data[j + channel], 0) / 4;
          difference += Math.abs(mean - x.data[i + channel]);
        }
        if (difference > 48) {
          averaged += 1;
        }
      }
    }
    let extra = 0;
    for (let row = 0; row < y.height; row += 1) {
      for (let column = 0; column < y.width; column += 1) {
        const j = at(y, column, row);
        let found = false;
        for (let dy = -1; dy <= 1 && !found; dy += 1) {
          for (let dx = -1; dx <= 1 && !found; dx += 1) {
            const c = (column >> 1) + dx;
            const r = (row >> 1) + dy;
            found = c >= 0 && r >= 0 && c < x.width && r < x.height && distance(y.data, j, x.data, at(x, c, r)) <= 48;
          }
        }
        if (!found) {
          extra += 1;
        }
      }
    }
    return { sizes, missing, extra, averaged };
  });
}

// A page where the window is shown at exactly its 1200 x 600 CSS pixels (the tests' default), at a
// pixel ratio.
const wide = (ratio) => ({ viewport: { width: 1880, height: 656, deviceScaleFactor: ratio } });

describe('the game\'s window at every pixel density', () => {
  const SCREENS = [
    { name: '1x, 1200 x 600 shown', ...wide(1) },
    { name: '2x, 1200 x 600 shown', ...wide(2) },
    { name: '3x, 1200 x 600 shown', ...wide(3) },
    { name: '1.5x, 1366 x 768', viewport: { width: 1366, height: 768, deviceScaleFactor: 1.5 } },
    { name: '2x, 1440 x 900', viewport: { width: 1440, height: 900, deviceScaleFactor: 2 } },
    { name: 'iPhone 13 (3x)', device: KnownDevices['iPhone 13'] },
    { name: 'iPad Mini (2x)', device: KnownDevices['iPad Mini'] },
  ];
  for (const screen of SCREENS) {
    it(`is drawn at the screen's pixels: ${screen.name}`, async (t) => {
      const page = await openGame(t, screen);
      await untilFollows(page);
      const sizes = await canvasSizes(page);
      t.diagnostic(`canvas ${sizes.css.join(' x ')} CSS px at ${sizes.ratio}x: buffer ${sizes.buffer.join(' x ')}`);
      assert.ok(followsDisplay(sizes), JSON.stringify(sizes));
    });
  }

  // Where the browser gives no count of the canvas' device pixels (no device-pixel-content-box),
  // the page rounds its CSS size times the ratio, as the browser does: at 1.25x and 1.75x the
  // window's 930 x 465 CSS pixels end on half a device pixel.
  for (const ratio of [1.25, 1.75]) {
    it(`rounds the device pixels where the browser does not count them, at ${ratio}x`, async (t) => {
      const { page } = await openFor(t, session.browser);
      await page.evaluateOnNewDocument(() => {
        window.ResizeObserver = undefined;
      });
      await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: ratio });
      await page.goto(session.server.url, { waitUntil: 'load' });
      await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
      await untilFollows(page);
      await sleep(200);
      const sizes = await canvasSizes(page);
      const exact = sizes.css.map((n) => n * ratio);
      assert.ok(exact.some((n) => n % 1 >= 0.5), `the window at whole device pixels: ${JSON.stringify(sizes)}`);
      assert.deepEqual(sizes.buffer, exact.map(Math.round), JSON.stringify(sizes));
    });
  }

  it('follows a new size and a new pixel ratio', async (t) => {
    const page = await openGame(t, wide(1));
    await untilFollows(page);
    assert.deepEqual((await canvasSizes(page)).buffer, [1200, 600]);
    await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: 1 });
    await until(page, () => document.getElementById('canvas').getBoundingClientRect().width < 1200);
    await untilFollows(page);
    const smaller = await canvasSizes(page);
    assert.ok(smaller.buffer[0] < 1200, JSON.stringify(smaller));
    await page.setViewport({ width: 1024, height: 700, deviceScaleFactor: 2 });
    await untilFollows(page);
    const denser = await canvasSizes(page);
    assert.deepEqual(denser.buffer, smaller.buffer.map((n) => 2 * n), JSON.stringify(denser));
  });

  it('draws the 1x picture at 2x: the menu and a fight, reduced to 1x, are the 1x ones', async (t) => {
    await mkdir(SHOTS, { recursive: true });
    const pictures = {};
    for (const ratio of [1, 2]) {
      const page = await openGame(t, wide(ratio));
      await untilFollows(page);
      assert.deepEqual((await canvasSizes(page)).buffer, [1200 * ratio, 600 * ratio]);
      const menu = await canvasPng(page);
      await click(page, 600, 300);
      await until(page, () => window.kestoval.reading);
      await sleep(100);
      pictures[ratio] = { menu, fight: await canvasPng(page) };
      await writeFile(join(SHOTS, `canvas-fight-${ratio}x.png`), pictures[ratio].fight);
    }
    for (const what of ['menu', 'fight']) {
      const page = (await session.browser.pages()).at(-1);
      const result = await reducedDifference(page, pictures[1][what], pictures[2][what]);
      t.diagnostic(`${what}: ${JSON.stringify(result)}`);
      assert.deepEqual(result.sizes, [1200, 600, 2400, 1200]);
      assert.ok(result.missing <= 20 && result.extra <= 80, `${what}: ${JSON.stringify(result)}`);
    }
  });

  it('takes clicks in the game\'s own pixels at 2x and 3x', async (t) => {
    for (const ratio of [2, 3]) {
      const page = await openGame(t, wide(ratio));
      await untilFollows(page);
      // A click at (300, 150) would be one on Play were it read in the buffer's pixels.
      await click(page, 300, 150);
      await sleep(400);
      assert.equal(await page.evaluate(() => window.kestoval.reading), false, `${ratio}x: a click beside Play`);
      await click(page, 600, 300);
      await until(page, () => window.kestoval.reading);
    }
  });

  it('samples the pixel font smoothly only where the picture is drawn smaller than 1200 x 600', async (t) => {
    const { page } = await openFor(t, session.browser);
    // The game's textures, as it makes them (raylib's font, and its one white texel).
    await page.evaluateOnNewDocument(() => {
      window.kestovalTextures = [];
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function countTextures(...args) {
        const gl = getContext.apply(this, args);
        if (gl !== null && gl.createTexture.name !== 'keptTexture') {
          const createTexture = gl.createTexture;
          gl.createTexture = function keptTexture() {
            const texture = createTexture.call(this);
            window.kestovalTextures.push(texture);
            return texture;
          };
        }
        return gl;
      };
    });
    const filters = () => page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl');
      const bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
      const found = window.kestovalTextures.filter((texture) => gl.isTexture(texture)).map((texture) => {
        gl.bindTexture(gl.TEXTURE_2D, texture);
        return gl.getTexParameter(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER) === gl.LINEAR ? 'smooth' : 'nearest';
      });
      gl.bindTexture(gl.TEXTURE_2D, bound);
      return [...new Set(found)];
    });
    await page.setViewport(wide(1).viewport);
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
    await untilFollows(page);
    assert.deepEqual(await filters(), ['nearest'], 'at its own size');
    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
    await until(page, () => document.getElementById('canvas').width < 1200);
    await sleep(100);
    assert.deepEqual(await filters(), ['smooth'], 'drawn smaller');
    await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 2 });
    await until(page, () => document.getElementById('canvas').width > 1200);
    await sleep(100);
    assert.deepEqual(await filters(), ['nearest'], 'drawn larger');
  });

  // In a fight the game draws only before a turn: a new size or pixel ratio while it waits gets
  // its last picture drawn again by the page, at the new size, as sharp as the game's own there.
  // Each row: the screen a fight starts on, and the one it is turned or resized to.
  const RESIZED = [
    { name: '1366x768@1.5 to 1440x900@2', from: { viewport: { width: 1366, height: 768, deviceScaleFactor: 1.5 } },
      to: { viewport: { width: 1440, height: 900, deviceScaleFactor: 2 } } },
    { name: '1880x656@1 to 1024x700@2', from: wide(1), to: { viewport: { width: 1024, height: 700, deviceScaleFactor: 2 } } },
    { name: 'iPhone 13 turned', from: { device: KnownDevices['iPhone 13'] }, to: { device: KnownDevices['iPhone 13 landscape'] } },
  ];
  const screenOf = async (page, { device, viewport }) => {
    await (device ? page.emulate(device) : page.setViewport(viewport));
  };
  const fightOn = async (t, screen) => {
    const page = await openGame(t, screen);
    await untilFollows(page);
    await (screen.device ? page.tap('#menu .play') : clickPlayButton(page));
    await until(page, () => window.kestoval.reading);
    await sleep(100);
    return page;
  };
  for (const { name, from, to } of RESIZED) {
    it(`draws a fight's last picture again at a new size, as a fresh one: ${name}`, async (t) => {
      await mkdir(SHOTS, { recursive: true });
      const fresh = await canvasPng(await fightOn(t, to));
      const page = await fightOn(t, from);
      const reads = await page.evaluate(() => window.kestoval.reads);
      const before = await canvasSizes(page);
      await screenOf(page, to);
      // Once the page is laid out for the new screen, the picture follows within a frame.
      await until(page, (css) => {
        const box = document.getElementById('canvas').getBoundingClientRect();
        return box.width !== css[0] || box.height !== css[1];
      }, before.css);
      await sleep(200);
      const file = name.replaceAll(/[^A-Za-z0-9.@]+/g, '-');
      const resized = await canvasPng(page);
      await writeFile(join(SHOTS, `canvas-resized-${file}.png`), resized);
      await writeFile(join(SHOTS, `canvas-fresh-${file}.png`), fresh);
      const sizes = await canvasSizes(page);
      const result = await differingPixels(page, resized, fresh);
      t.diagnostic(`buffer ${sizes.buffer.join(' x ')} at ${sizes.ratio}x: ${result.count} pixels differ from a fresh fight's`);
      assert.ok(followsDisplay(sizes), JSON.stringify(sizes));
      assert.ok(result.count >= 0 && result.count <= 50, JSON.stringify(result));
      // Drawn again by the page, not by the game: the fight still waits for its first turn.
      assert.equal(await page.evaluate(() => window.kestoval.reads), reads);
    });
  }

  it('keeps the picture in a fight until the next turn, then draws at the new pixel ratio', async (t) => {
    const page = await openGame(t, wide(1));
    await untilFollows(page);
    await click(page, 600, 300);
    await until(page, () => window.kestoval.reading);
    await page.setViewport(wide(2).viewport);
    await sleep(400);
    // The game draws only before a turn. A ratio changed alone by the browser's device mode tells
    // the page nothing: the buffer stays as it was, or, where the page heard of it, has the last
    // picture drawn again at the new ratio. Either way the picture stays: the panels' colours
    // cover a part of the window, as in the 1x picture.
    assert.ok([1200, 2400].includes((await canvasSizes(page)).buffer[0]), JSON.stringify(await canvasSizes(page)));
    const lit = await comparedInPage(page, [await canvasPng(page)], ([image]) => {
      let count = 0;
      for (let i = 0; i < image.data.length; i += 4) {
        count += image.data[i] + image.data[i + 1] + image.data[i + 2] > 96 ? 1 : 0;
      }
      return count / (image.width * image.height);
    });
    assert.ok(lit > 0.02, `${(100 * lit).toFixed(1)} % of the window lit`);
    const reads = await page.evaluate(() => window.kestoval.reads);
    await page.focus('#terminal textarea');
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await until(page, (n) => window.kestoval.reading && window.kestoval.reads > n, reads);
    assert.deepEqual((await canvasSizes(page)).buffer, [2400, 1200]);
  });
});
