// The page as an app: installable, and played without a network after one visit. Each test
// serves a copy of the page of its own, to a browser of its own (a new profile: no worker and
// no cache from another test), and none may raise an error in the page.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFile, cp, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PAGE_DIR, click, launch, open, serve, sleep, tearDown, until } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FIRST_SCREEN = await readFile(join(here, 'first-screen.txt'), 'utf8');
const PLAY = [600, 300];

// A copy of the page, served, and a new browser; all of it is gone after the test, whatever
// failed.
async function visit(t) {
  let server = null;
  let browser = null;
  let opened = null;
  const dir = await mkdtemp(join(tmpdir(), 'kestoval-page-'));
  t.after(() => tearDown(
    () => assert.deepEqual(opened?.errors ?? [], [], 'the page raised errors'),
    () => browser?.close(),
    () => server?.close(),
    () => rm(dir, { recursive: true, force: true }),
  ));
  await cp(PAGE_DIR, dir, { recursive: true });
  server = await serve(dir);
  browser = await launch();
  opened = await open(browser, server.url);
  await gameStarted(opened.page);
  return { ...opened, dir, server };
}

// The menu on the canvas and the terminal beside it: the terminal opens once the menu is shown.
async function gameStarted(page) {
  await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
}

// Waits until the page's service worker is active, its files kept; fails after 10 s (a worker
// that could not keep a file never becomes active).
async function workerReady(page) {
  await until(page, async () => Boolean((await navigator.serviceWorker.getRegistration())?.active));
}

// The build the page's folder holds, as its worker names it.
async function buildOf(dir) {
  const worker = await readFile(join(dir, 'service-worker.js'), 'utf8');
  return /^const BUILD = '([0-9a-f]{16})';$/m.exec(worker)[1];
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A new build in the folder: one file changed, and the worker written again as `cmake --install`
// does. Answers the new build's name.
async function rebuild(dir) {
  await appendFile(join(dir, 'page.css'), '\n/* a new build */\n');
  execFileSync('cmake', [`-DPAGE=${dir}`, `-DTEMPLATE=${join(here, '..', 'service-worker.js.in')}`,
    '-P', join(here, '..', 'page_cache.cmake')], { stdio: 'ignore' });
  return buildOf(dir);
}

describe('the web page as an app', () => {
  it('is installable: chromium lists no installability error', async (t) => {
    const { page } = await visit(t);
    await workerReady(page);
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest has errors');
    assert.match(manifest.url, /\/manifest\.webmanifest$/);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    // Every icon the manifest names is served, an image of the size it says.
    const icons = await page.evaluate(async () => {
      const { icons: listed } = await (await fetch('manifest.webmanifest')).json();
      return Promise.all(listed.filter((icon) => icon.type === 'image/png').map(async (icon) => {
        const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
        return [icon.sizes, `${bitmap.width}x${bitmap.height}`, icon.purpose];
      }));
    });
    assert.deepEqual(icons, [['192x192', '192x192', 'any'], ['512x512', '512x512', 'any'],
      ['512x512', '512x512', 'maskable']]);
  });

  it('plays a fight after one visit with the server gone', async (t) => {
    const { page, dir, server } = await visit(t);
    await workerReady(page);
    assert.deepEqual(await cacheNames(page), [`combat-kestoval ${server.url} ${await buildOf(dir)}`]);
    const failed = [];
    page.on('requestfailed', (request) => failed.push(request.url()));
    await server.close();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    await click(page, ...PLAY);
    await until(page, () => window.kestoval.reading);
    assert.equal(await page.evaluate(() => window.kestoval.transcript), FIRST_SCREEN);
    const reads = await page.evaluate(() => window.kestoval.reads);
    await page.keyboard.type('2 0 1 0');
    await page.keyboard.press('Enter');
    await until(page, (n) => window.kestoval.reading && window.kestoval.reads > n, reads);
    assert.match(await page.evaluate(() => window.kestoval.transcript), /\nTobrik le dieu casts Fire Ball\n/);
    assert.deepEqual(failed, [], 'the page asked the network for what it had kept');
  });

  it('keeps a new build\'s files in place of the old ones, at the next visit', async (t) => {
    const { page, dir, server } = await visit(t);
    await workerReady(page);
    const oldBuild = await buildOf(dir);
    assert.deepEqual(await cacheNames(page), [`combat-kestoval ${server.url} ${oldBuild}`]);

    const newBuild = await rebuild(dir);
    assert.notEqual(newBuild, oldBuild);

    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    const wanted = [`combat-kestoval ${server.url} ${newBuild}`];
    await until(page, async (names) => JSON.stringify(await caches.keys()) === JSON.stringify(names), wanted);
    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    const served = await page.evaluate(async () => ({
      controlled: navigator.serviceWorker.controller !== null,
      css: await (await fetch('page.css')).text(),
    }));
    assert.ok(served.controlled, 'the page is served by its worker');
    assert.match(served.css, /a new build/);
  });

  // Another copy of the game in another folder of the host, and another app there: their caches
  // are theirs, and a new build of this page deletes only its own older ones.
  it('deletes only its own older caches at a new build, not other pages\' on the host', async (t) => {
    const { page, dir, server } = await visit(t);
    await workerReady(page);
    const oldBuild = await buildOf(dir);
    const others = [`combat-kestoval ${server.url}other/ ${oldBuild}`, 'another app on the host'];
    await page.evaluate(async (names) => {
      for (const name of names) {
        await (await caches.open(name)).put('kept.txt', new Response(name));
      }
    }, others);
    const newBuild = await rebuild(dir);
    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    const own = `combat-kestoval ${server.url} `;
    await until(page, async ({ prefix, name }) => {
      const names = await caches.keys();
      return names.includes(name) && names.filter((n) => n.startsWith(prefix)).length === 1;
    }, { prefix: own, name: own + newBuild });
    await sleep(200);
    const kept = await page.evaluate(async (names) => Promise.all(names.map(async (name) =>
      (await caches.has(name)) ? (await (await caches.open(name)).match('kept.txt'))?.text() : null)), others);
    assert.deepEqual(kept, others, 'the other pages\' caches');
    assert.deepEqual((await cacheNames(page)).sort(), [...others, own + newBuild].sort());
  });
});
