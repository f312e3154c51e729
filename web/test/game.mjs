// What the page tests share about the game in the page: its canvas as the player sees it, the
// menu shown, the terminal's transcript and the game's reads.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, until } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const DESKTOP_MENU = await readFile(join(here, '..', '..', 'docs', 'menu.png'));

// The canvas as the player sees it, as PNG bytes.
export async function canvasPng(page) {
  return (await page.$('#canvas')).screenshot({ type: 'png' });
}

// How many pixels differ between two PNG images of the same size (decoded in the page).
export async function differingPixels(page, a, b) {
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
export async function waitForMenu(page) {
  for (let i = 0; i < 200; i += 1) {
    if ((await differingPixels(page, await canvasPng(page), DESKTOP_MENU)).count < 2000) {
      return;
    }
    await sleep(25);
  }
  assert.fail('the menu never showed on the canvas');
}

export function transcript(page) {
  return page.evaluate(() => window.kestoval.transcript);
}

// Waits until the game has read and waits again for a line.
export async function nextRead(page, reads) {
  await until(page, (n) => window.kestoval.reading && window.kestoval.reads > n, reads);
}

// Waits until the fight is over and the menu is back.
export async function fightOver(page) {
  await until(page, () => !window.kestoval.reading);
  await waitForMenu(page);
}
