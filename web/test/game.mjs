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

// Decodes PNG images in the page and answers what compare (a function of the decoded images,
// each { width, height, data } as ImageData's, run in the page) makes of them.
export function comparedInPage(page, pngs, compare) {
  return page.evaluate(async (images, source) => {
    const pixels = async (base64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    // The comparison comes as source, as evaluate's own function does.
    const run = new Function(`return (${source});`)();
    return run(await Promise.all(images.map(pixels)));
  }, pngs.map((png) => Buffer.from(png).toString('base64')), compare.toString());
}

// How many pixels differ between two PNG images of the same size.
export function differingPixels(page, a, b) {
  return comparedInPage(page, [a, b], ([x, y]) => {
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
  });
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

// The focused control, as the tests name it: the menu's keys by their text, the page's buttons
// by id or key, the terminal, or what else.
export const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  if (element.closest('#terminal')) {
    return 'terminal';
  }
  if (element.closest('#menu')) {
    return element.textContent;
  }
  return element.id || element.dataset.key || element.tagName;
});

// Presses a key of the keyboard, times over.
export async function press(page, keyName, times = 1) {
  for (let i = 0; i < times; i += 1) {
    await page.keyboard.press(keyName);
  }
}

// Pastes the text into the terminal, as the browser's paste does.
export async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.querySelector('#terminal textarea')
      .dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, text);
}
