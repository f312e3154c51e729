// The page's load benchmark: what the player downloads, how soon the menu shows, how many frames
// the idle menu draws against the frames the display shows, and what the browser spends on an
// idle page, in front and hidden. Each figure stands beside the same figure of a reference: the
// menu drawn straight with raylib, as raylib's web programs are (emscripten_set_main_loop),
// built here with the same emscripten and raylib (bench/menu_minimal.cpp). It prints figures and
// says which goals are met, and fails only when a page does not work (no start, a page error).
//
//   node web/bench/load.mjs        after scripts/test-web.sh (which installs the browser's
//                                  driver), pinned as docs/tests.md says
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { availableParallelism, cpus } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { PAGE_DIR, click, launch, serve, until } from '../test/browser.mjs';
import { median, table } from './figures.mjs';

const LOADS = 20; // of each page, taken in turns
// Between two loads: what a closed tab still does (the page opens its terminal after the menu)
// ends before the next load starts, and is not counted against the page that follows.
const BETWEEN_LOADS_MS = 500;
const SIZE_GOAL_KB = 200; // the game's gzipped .wasm and .js together
const MENU_GOAL_RATIO = 1.1; // the median time to the menu, against the reference's
const DRAWN_GOAL = 1.0; // frames drawn for each frame shown, at the idle menu
// The idle menu's CPU for each pixel it draws: no more than the reference's.
const PIXEL_GOAL_RATIO = 1;
const SETTLE_MS = 2000;
const SAMPLE_MS = 10000;
const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const REFERENCE_DIR = join(ROOT, 'build', 'wasm', 'reference');
const PLAY = [600, 300];

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const kb = (bytes) => (bytes / 1000).toFixed(1);
const gz = (bytes) => gzipSync(bytes, { level: 9 }).length;
const met = (ok) => (ok ? 'goal met' : 'goal not met');

// ------------------------------------------------------------------- the machine

// node's cpus() lists every cpu of the machine, also under taskset: the affinity says which run us.
const allowed = readFileSync('/proc/self/status', 'utf8').match(/^Cpus_allowed_list:\s*(.+)$/m)[1];
const cores = allowed.split(',').reduce((n, part) => {
  const [a, b = a] = part.split('-').map(Number);
  return n + b - a + 1;
}, 0);
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
console.log(`cores: ${cores} (cpus ${allowed}; the machine has ${cpus().length}, ` +
            `node sees ${availableParallelism()})`);

// ------------------------------------------------------------------- sizes

// The reference, built for this run with the page's own build folder.
execFileSync('cmake', ['--build', '--preset', 'wasm', '--target', 'kestoval_menu_reference'],
  { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] });

// Every file of a folder, in its subfolders too (node 18 has no recursive readdirSync).
const filesIn = (dir) => readdirSync(dir, { withFileTypes: true })
  .flatMap((e) => (e.isDirectory() ? filesIn(join(dir, e.name)) : [join(dir, e.name)]));
const sizeOf = (name, files) => files.map((file) => readFileSync(file))
  .reduce((sum, bytes) => ({ name, raw: sum.raw + bytes.length, gz: sum.gz + gz(bytes) }),
    { name, raw: 0, gz: 0 });
// The player downloads each file once: the compressed copies and the host's configuration are the
// host's (the .gz and .br figures are the gzip column's, near enough).
const pageFiles = filesIn(PAGE_DIR).filter((file) => !/\.(gz|br)$|\/nginx\//.test(file));
const gameSize = sizeOf('the game: .wasm + .js',
  ['combat-kestoval.wasm', 'combat-kestoval.js'].map((name) => join(PAGE_DIR, name)));
const terminal = sizeOf('the terminal: xterm.js, its CSS and fit add-on',
  pageFiles.filter((file) => /xterm\/.*\.(js|css)$/.test(file)));
const page = sizeOf(`the whole page (${pageFiles.length} files)`, pageFiles);
const reference = sizeOf('the reference: .wasm + .js',
  ['menu-minimal.wasm', 'menu-minimal.js'].map((name) => join(REFERENCE_DIR, name)));

console.log('\nsizes (gzip -9, each file by itself; 1 KB = 1000 bytes)\n');
table(['what', 'bytes', 'KB', 'gzip bytes', 'gzip KB'],
  [gameSize, terminal, page, reference].map((f) => [f.name, f.raw, kb(f.raw), f.gz, kb(f.gz)]));
console.log(`\nthe game's .wasm + .js gzipped: ${kb(gameSize.gz)} KB, goal ${SIZE_GOAL_KB} KB: ` +
            `${met(gameSize.gz <= SIZE_GOAL_KB * 1000)}`);

// ------------------------------------------------------------------- loads

// Run in the page before its own scripts: notes when the runtime is ready (kestoval.state becomes
// 'running'), the game canvas's first draw call, and the next frame after it, by which that first
// picture, the menu, has been handed to the screen.
function probe() {
  const times = { ready: null, firstDraw: null, menu: null };
  window.kestovalTimes = times;
  let shared;
  Object.defineProperty(window, 'kestoval', {
    configurable: true,
    get: () => shared,
    set(value) {
      shared = value;
      let state = value.state;
      Object.defineProperty(value, 'state', {
        enumerable: true,
        get: () => state,
        set(next) {
          if (next === 'running' && times.ready === null) {
            times.ready = performance.now();
          }
          state = next;
        },
      });
    },
  });
  // Frames drawn (each begins with a clear of the canvas) and frames shown (animation frames).
  const frames = { drawn: 0, shown: 0 };
  window.kestovalFrames = frames;
  const countShown = () => {
    frames.shown += 1;
    requestAnimationFrame(countShown);
  };
  requestAnimationFrame(countShown);
  const contexts = [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean);
  for (const context of contexts) {
    const clear = context.prototype.clear;
    context.prototype.clear = function countedClear(...args) {
      if (this.canvas?.id === 'canvas') {
        frames.drawn += 1;
      }
      return clear.apply(this, args);
    };
  }
  const calls = contexts.flatMap((c) => [[c.prototype, 'drawElements'], [c.prototype, 'drawArrays']]);
  for (const [proto, name] of calls) {
    const original = proto[name];
    proto[name] = function draw(...args) {
      if (times.firstDraw === null && this.canvas?.id === 'canvas') {
        times.firstDraw = performance.now();
        requestAnimationFrame(() => { times.menu = performance.now(); });
      }
      return original.apply(this, args);
    };
  }
}

// A fresh tab in front, nothing from the cache, up to the menu on screen; answers its times.
// Every load is a first visit: the page's service worker, once a load has installed it, is
// bypassed, and its files come from the server as the first time.
async function load(browser, url) {
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(String(error)));
  await tab.bringToFront();
  await tab.setCacheEnabled(false);
  await tab.setBypassServiceWorker(true);
  await tab.evaluateOnNewDocument(probe);
  await tab.goto(url, { waitUntil: 'load' });
  await until(tab, () => window.kestoval.state !== 'loading');
  const state = await tab.evaluate(() => window.kestoval.state);
  if (state !== 'running') {
    throw new Error(`the game did not start: its state is ${state}; ${errors.join('; ')}`);
  }
  await until(tab, () => window.kestovalTimes.menu !== null);
  return { tab, errors, times: await tab.evaluate(() => window.kestovalTimes) };
}

// The tab's own main thread: its busy time over SAMPLE_MS, in % of one core, from the browser's
// own count (the Performance domain's TaskDuration), which no other tab or process reaches.
async function mainThreadCpu(tab) {
  const session = await tab.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const before = await busy();
  const start = process.hrtime.bigint();
  await sleep(SAMPLE_MS);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const after = await busy();
  await session.detach();
  return (100 * (after - before)) / seconds;
}

// Frames drawn and frames shown over SAMPLE_MS, from the probe's counts.
async function countFrames(tab) {
  const before = await tab.evaluate(() => ({ ...window.kestovalFrames }));
  await sleep(SAMPLE_MS);
  const after = await tab.evaluate(() => ({ ...window.kestovalFrames }));
  return { drawn: after.drawn - before.drawn, shown: after.shown - before.shown };
}

// A page error stops the game's loop for good, though its state may still say 'running'.
function checkErrors(errors, when) {
  if (errors.length > 0) {
    throw new Error(`the page raised errors ${when}: ${errors.join('; ')}`);
  }
}

// ------------------------------------------------------------------- CPU

// The browser's process and all its descendants, each with its CPU ticks so far and its kind
// (chromium's --type; the browser's own process has none).
function processes(root) {
  const all = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Chromium rewrites its children's command lines into one string: no NUL splitting then.
      const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1];
      const ticks = Number(fields[11]) + Number(fields[12]); // utime + stime
      all.set(pid, { ppid: Number(fields[1]), ticks, kind: type ?? 'browser' });
    } catch {
      // gone while we read it
    }
  }
  const mine = new Map();
  const visit = (pid) => {
    mine.set(pid, all.get(pid));
    [...all].filter(([, p]) => p.ppid === pid).forEach(([child]) => visit(child));
  };
  if (all.has(root)) {
    visit(root);
  }
  return mine;
}

// Prints the CPU the browser spends over SAMPLE_MS, in % of one core, by kind of process.
async function printCpu(title, root) {
  const before = processes(root);
  const start = process.hrtime.bigint();
  await sleep(SAMPLE_MS);
  const after = processes(root);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const kinds = new Map([['total', { count: 0, ticks: 0 }]]);
  for (const [pid, p] of after) {
    const ticks = p.ticks - (before.get(pid)?.ticks ?? 0);
    for (const kind of [p.kind, 'total']) {
      const k = kinds.get(kind) ?? { count: 0, ticks: 0 };
      kinds.set(kind, { count: k.count + 1, ticks: k.ticks + ticks });
    }
  }
  const rows = [...kinds].filter(([kind]) => kind !== 'total').sort(([a], [b]) => a.localeCompare(b));
  console.log(`\n${title}: CPU over ${seconds.toFixed(1)} s, in % of one core ` +
              `(${TICKS} clock ticks a second)\n`);
  table(['process', 'count', 'CPU %'], [...rows, ['total', kinds.get('total')]]
    .map(([kind, k]) => [kind, k.count, ((100 * k.ticks) / TICKS / seconds).toFixed(1)]));
  return (100 * kinds.get('total').ticks) / TICKS / seconds;
}

// ------------------------------------------------------------------- the run

const pages = [
  { name: 'the page', server: await serve(PAGE_DIR) },
  { name: 'the reference', server: await serve(REFERENCE_DIR) },
];
const browser = await launch();
try {
  console.log(`\nloads: ${LOADS} fresh tabs of each, in turns, ${BETWEEN_LOADS_MS} ms apart, cache ` +
              'off; ms since the navigation\'s start\n');
  for (const p of pages) {
    p.runs = [];
  }
  for (let i = 0; i < LOADS; i += 1) {
    for (const p of pages) {
      const { tab, errors, times } = await load(browser, p.server.url);
      checkErrors(errors, `in load ${i + 1} of ${p.name}`);
      await tab.close();
      await sleep(BETWEEN_LOADS_MS);
      p.runs.push(times);
    }
  }
  const keys = ['ready', 'firstDraw', 'menu'];
  const stats = [['median', median], ['min', (xs) => Math.min(...xs)], ['max', (xs) => Math.max(...xs)]];
  table(['', 'runtime ready', 'first draw', 'menu on screen'], pages.flatMap((p) =>
    stats.map(([name, f]) => [`${p.name}, ${name}`, ...keys.map((key) => f(p.runs.map((t) => t[key])).toFixed(0))])));
  const [game, ref] = pages.map((p) => median(p.runs.map((t) => t.menu)));
  console.log(`\nthe menu on screen, median: the page ${game.toFixed(0)} ms, the reference ` +
              `${ref.toFixed(0)} ms, ${(game / ref).toFixed(2)} x; goal ${MENU_GOAL_RATIO} x: ` +
              `${met(game / ref <= MENU_GOAL_RATIO)}`);

  // Each page idle on its menu: in front, then hidden behind another tab.
  const root = browser.process().pid;
  for (const p of pages) {
    const { tab, errors } = await load(browser, p.server.url);
    p.tab = tab;
    await sleep(SETTLE_MS);
    p.frames = await countFrames(tab);
    p.pixels = await tab.evaluate(() => {
      const canvas = document.querySelector('canvas');
      return canvas.width * canvas.height;
    });
    p.visible = await printCpu(`${p.name}: the menu, idle, in front`, root);
    p.visibleMain = await mainThreadCpu(tab);
    const other = await browser.newPage();
    await other.bringToFront();
    await until(tab, () => document.hidden);
    await sleep(SETTLE_MS);
    p.hidden = await printCpu(`${p.name}: the menu, idle, in a hidden tab`, root);
    p.hiddenMain = await mainThreadCpu(tab);
    await other.close();
    await tab.bringToFront();
    await until(tab, () => !document.hidden);
    checkErrors(errors, `on the menu of ${p.name}`);
    if (p.name === 'the page') {
      // A fight waiting for the player's number.
      await click(tab, ...PLAY);
      await until(tab, () => window.kestoval.reading);
      await sleep(SETTLE_MS);
      p.fight = await printCpu(`${p.name}: a fight, waiting for a typed number`, root);
      checkErrors(errors, 'in the fight');
    }
    await tab.close();
  }

  const [g, r] = pages;
  const ratio = (f) => (f.shown > 0 ? f.drawn / f.shown : Infinity);
  // The browser's CPU (all its processes) for each pixel drawn: ns of CPU for one pixel of one
  // frame, the frames counted over SAMPLE_MS just before the CPU.
  const perPixel = (p) => ((p.visible / 100) * 1e9) / ((p.frames.drawn / (SAMPLE_MS / 1000)) * p.pixels);
  const [gPixel, rPixel] = [perPixel(g), perPixel(r)];
  console.log(`\nside by side, on ${cores} cores\n`);
  table(['', g.name, r.name, 'goal'], [
    ['the menu on screen, median ms', game.toFixed(0), ref.toFixed(0), `<= ${MENU_GOAL_RATIO} x the reference`],
    ['idle menu: frames drawn / shown', `${g.frames.drawn} / ${g.frames.shown} = ${ratio(g.frames).toFixed(2)}`,
      `${r.frames.drawn} / ${r.frames.shown} = ${ratio(r.frames).toFixed(2)}`, `<= ${DRAWN_GOAL}`],
    ['idle menu in front, CPU % (the browser)', g.visible.toFixed(1), r.visible.toFixed(1), ''],
    ['idle menu in front, CPU % (the tab)', g.visibleMain.toFixed(2), r.visibleMain.toFixed(2), ''],
    ['idle menu: the canvas\' pixels', g.pixels, r.pixels, ''],
    ['idle menu: CPU per drawn pixel, ns', gPixel.toFixed(2), rPixel.toFixed(2),
      `<= ${PIXEL_GOAL_RATIO} x the reference`],
    ['idle menu hidden, CPU % (the browser)', g.hidden.toFixed(1), r.hidden.toFixed(1), ''],
    ['idle menu hidden, CPU % (the tab)', g.hiddenMain.toFixed(2), r.hiddenMain.toFixed(2),
      '<= the reference'],
    ['a fight waiting, CPU %', g.fight.toFixed(1), '', ''],
    ['.wasm + .js, gzip KB', kb(gameSize.gz), kb(reference.gz), `<= ${SIZE_GOAL_KB}`],
    ['the whole page, gzip KB', kb(page.gz), '', ''],
  ]);
  console.log('');
  console.log(`time to the menu: ${met(game / ref <= MENU_GOAL_RATIO)}`);
  console.log(`frames drawn / shown: ${met(ratio(g.frames) <= DRAWN_GOAL)}`);
  console.log(`CPU per drawn pixel: ${(gPixel / rPixel).toFixed(2)} x the reference's, ` +
              `${met(gPixel <= PIXEL_GOAL_RATIO * rPixel)}`);
  // The tab's own main thread is what the page decides; the browser's total also holds what
  // other tabs and processes did meanwhile, within a clock tick or two.
  const tick = 100 / TICKS / (SAMPLE_MS / 1000);
  console.log(`hidden tab's CPU: the tab ${met(g.hiddenMain <= r.hiddenMain + 0.05)}; the browser ` +
              `${g.hidden.toFixed(1)} % against ${r.hidden.toFixed(1)} % (a clock tick is ${tick.toFixed(1)} %)`);
  console.log(`size: ${met(gameSize.gz <= SIZE_GOAL_KB * 1000)}`);
} finally {
  await browser.close();
  for (const p of pages) {
    await p.server.close();
  }
}
