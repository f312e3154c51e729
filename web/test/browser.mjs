// The page under test: build/web served on 127.0.0.1, opened in Debian's chromium, headless,
// through puppeteer-core. Shared by the tests and by the load benchmark.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, resolve, dirname, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const PAGE_DIR = resolve(process.env.KESTOVAL_WEB_DIR ?? join(here, '..', '..', 'build', 'web'));
export const CHROMIUM = process.env.KESTOVAL_CHROMIUM ?? '/usr/bin/chromium';
// Where the tests keep their screenshots, for a person to look at.
export const SHOTS = process.env.KESTOVAL_WEB_SHOTS ?? join(here, '..', '..', 'build', 'web-shots');

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the page's folder on 127.0.0.1, on a port the system picks. A host the page may meet
// instead: types gives other content types by extension, and the paths of missing are not found.
// head is put in the page's head before its first script (what a browser without a way to run
// a script of the tests' before the page's needs).
export async function serve(dir = PAGE_DIR, { types = {}, missing = [], head = '' } = {}) {
  if (!existsSync(join(dir, 'index.html'))) {
    throw new Error(`no page in ${dir}: build it first (scripts/web.sh)`);
  }
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(dir, path.endsWith('/') ? `${path}index.html` : path));
    if (file !== dir && !file.startsWith(dir + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (missing.includes(path)) {
        throw new Error(`${path} is missing`);
      }
      let body = await readFile(file);
      if (head !== '' && extname(file) === '.html') {
        body = body.toString('utf8').replace('<script', `${head}\n  <script`);
      }
      response.writeHead(200, {
        'Content-Type': types[extname(file)] ?? TYPES[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  // Closed, the server drops its open connections too: the page then has no network at all.
  const close = () => new Promise((ok) => {
    server.close(ok);
    server.closeAllConnections();
  });
  return { url: `http://127.0.0.1:${port}/`, close };
}

// Debian's chromium drawing WebGL with SwiftShader, with nothing of its own to fetch.
export const CHROMIUM_ARGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-default-apps',
  '--disable-sync',
  '--no-first-run',
  '--no-default-browser-check',
];

// Debian's chromium, headless.
export async function launch({ webgl = true } = {}) {
  const args = ['--headless=new', ...CHROMIUM_ARGS, '--metrics-recording-only', '--window-size=1900,700'];
  if (!webgl) {
    args.push('--disable-webgl', '--disable-3d-apis');
  }
  // chromium's sandbox refuses to start as root; a user keeps it.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    // The page's layout shows the window at its own 1200 x 600 on this screen (a 1200 x 600
    // window, the buttons' row under it, the page's padding), as the desktop's picture of the menu.
    defaultViewport: { width: 1880, height: 656 },
  });
}

// The errors each open page has raised.
const pageErrors = new WeakMap();

// Opens the page in a new tab (or in page, a tab opened for it) and collects its errors.
export async function open(browser, url, page = null) {
  page ??= await browser.newPage();
  // The tab in front, as the player's is: a tab behind gets its timers slowed down.
  await page.bringToFront();
  const errors = [];
  const consoleLines = [];
  pageErrors.set(page, errors);
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors, consoleLines };
}

// Runs every step of a teardown in order, each one whatever the steps before it threw, then
// throws the first failure: a failed check never leaves a browser, a server or a folder behind,
// and a test file that failed still ends at once. A step may be null (what was never opened).
export async function tearDown(...steps) {
  let failure = null;
  for (const step of steps) {
    try {
      await step?.();
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure !== null) {
    throw failure;
  }
}

// The page served and a browser launched once for the tests of a file, both closed after them,
// whatever failed: session.server and session.browser.
export function servedBrowser() {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await serve();
    session.browser = await launch();
  });
  after(() => tearDown(() => session.browser?.close(), () => session.server?.close()));
  return session;
}

// Opens a tab for the test t, at url (about:blank, for a test that sets the tab up before it
// loads the page). When the test ends, checks that the page raised no error, and closes the tab
// whatever the check found.
export async function openFor(t, browser, url = 'about:blank') {
  const page = await browser.newPage();
  let opened = null;
  t.after(() => tearDown(
    () => assert.deepEqual(opened?.errors ?? [], [], 'the page raised errors'),
    () => page.close(),
  ));
  opened = await open(browser, url, page);
  return opened;
}

// Opens the page in a new tab on a screen: a device of puppeteer's (or its name) or a viewport,
// with the media features asked for (emulateMediaFeatures); waits for the game's start and its
// terminal. When the test ends, checks that the page raised no error, and closes the tab.
export async function openOn(t, browser, url, { device, viewport, media = [] } = {}) {
  const opened = await openFor(t, browser);
  const { page } = opened;
  if (device) {
    await page.emulate(typeof device === 'string' ? KnownDevices[device] : device);
  } else if (viewport) {
    await page.setViewport(viewport);
  }
  if (media.length > 0) {
    await page.emulateMediaFeatures(media);
  }
  await page.goto(url, { waitUntil: 'load' });
  await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
  return opened;
}

// Waits until the page's state (window.kestoval) satisfies test, a function run in the page; fails
// at once when the page raises an error instead (a game that crashed waits for nothing).
export async function until(page, test, arg, timeout = 10000) {
  const raised = pageErrors.get(page) ?? [];
  if (raised.length > 0) {
    throw new Error(`the page raised an error: ${raised[0]}`);
  }
  let onError;
  const failed = new Promise((_, reject) => {
    onError = (error) => reject(new Error(`the page raised an error: ${error}`));
    page.on('pageerror', onError);
  });
  try {
    await Promise.race([page.waitForFunction(test, { timeout, polling: 20 }, arg), failed]);
  } finally {
    page.off('pageerror', onError);
  }
}

// A click at (x, y) of the page, held as a player's is. The pointer comes to it from beside it,
// as a player's does: the game knows where the pointer is only from its moves.
async function heldClick(page, x, y) {
  await page.mouse.move(x - 20, y);
  await page.mouse.move(x, y, { steps: 2 });
  await page.mouse.down();
  await new Promise((ok) => setTimeout(ok, 100));
  await page.mouse.up();
}

// A click on the game's window at its own pixel (x, y).
export async function click(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  const scale = box.width / 1200;
  await heldClick(page, box.x + x * scale, box.y + y * scale);
}

// A click on Play as the player sees it: the window's own button, or the page's where the window
// is too small for a finger (page.css's #menu.fingers).
export async function clickPlayButton(page) {
  const box = await (await page.$('#menu .play')).boundingBox();
  await heldClick(page, box.x + box.width / 2, box.y + box.height / 2);
}
