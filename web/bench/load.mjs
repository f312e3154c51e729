// The page's load benchmark: what the player downloads, how soon the menu shows, and what the
// browser spends on an idle page. It prints figures and judges none of them: it fails only when
// the page does not work (no start, a page error).
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { availableParallelism, cpus } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { PAGE_DIR, click, launch, serve, until } from '../test/browser.mjs';

const LOADS = 10;
const SIZE_GOAL_KB = 200; // the gzipped .wasm and .js together
const MENU_GOAL_MS = 1000; // the median load, up to the menu on screen
const SETTLE_MS = 2000;
const SAMPLE_MS = 10000;
const PLAY = [600, 300];

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const kb = (bytes) => (bytes / 1000).toFixed(1);
const gz = (bytes) => gzipSync(bytes, { level: 9 }).length;
const met = (ok) => (ok ? 'goal met' : 'goal not met');
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return (s[Math.floor((s.length - 1) / 2)] + s[Math.ceil((s.length - 1) / 2)]) / 2;
};

// Rows of cells as a plain-text table: the first column to the left, the others to the right.
function table(header, rows) {
  const all = [header, ...rows].map((row) => row.map(String));
  const widths = header.map((_, i) => Math.max(...all.map((row) => row[i].length)));
  const line = (row) => row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i])));
  [line(all[0]), widths.map((w) => '-'.repeat(w)), ...all.slice(1).map(line)]
    .forEach((row) => console.log(row.join('  ').trimEnd()));
}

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

// Every file of the page, in its subfolders too (node 18 has no recursive readdirSync).
const filesIn = (dir) => readdirSync(dir, { withFileTypes: true })
  .flatMap((e) => (e.isDirectory() ? filesIn(join(dir, e.name)) : [join(dir, e.name)]));
const entries = filesIn(PAGE_DIR);
const page = entries.map((file) => readFileSync(file))
  .reduce((sum, bytes) => ({ raw: sum.raw + bytes.length, gz: sum.gz + gz(bytes) }), { raw: 0, gz: 0 });
const [wasm, js] = ['combat-kestoval.wasm', 'combat-kestoval.js'].map((name) => {
  const bytes = readFileSync(join(PAGE_DIR, name));
  return { name, raw: bytes.length, gz: gz(bytes) };
});
const game = { name: '.wasm + .js', raw: wasm.raw + js.raw, gz: wasm.gz + js.gz };

console.log('\nsizes (gzip -9, each file by itself; 1 KB = 1000 bytes)\n');
table(['file', 'bytes', 'KB', 'gzip bytes', 'gzip KB'],
  [wasm, js, game, { name: `the page's folder (${entries.length} files)`, ...page }]
    .map((f) => [f.name, f.raw, kb(f.raw), f.gz, kb(f.gz)]));
console.log(`\n.wasm + .js gzipped: ${kb(game.gz)} KB, goal ${SIZE_GOAL_KB} KB: ` +
            `${met(game.gz <= SIZE_GOAL_KB * 1000)}`);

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
  const contexts = [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean);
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
async function load(browser, url) {
  const tab = await browser.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(String(error)));
  await tab.bringToFront();
  await tab.setCacheEnabled(false);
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
}

// ------------------------------------------------------------------- the run

const server = await serve();
const browser = await launch();
try {
  console.log(`\nloads: ${LOADS} fresh tabs, cache off; ms since the navigation's start\n`);
  const runs = [];
  for (let i = 0; i < LOADS; i += 1) {
    const { tab, errors, times } = await load(browser, server.url);
    checkErrors(errors, `in load ${i + 1}`);
    await tab.close();
    runs.push(times);
  }
  const keys = ['ready', 'firstDraw', 'menu'];
  const stats = [['median', median], ['min', (xs) => Math.min(...xs)], ['max', (xs) => Math.max(...xs)]];
  table(['load', 'runtime ready', 'first draw', 'menu on screen'], [
    ...runs.map((t, i) => [i + 1, ...keys.map((key) => t[key].toFixed(0))]),
    ...stats.map(([name, f]) => [name, ...keys.map((key) => f(runs.map((t) => t[key])).toFixed(0))]),
  ]);
  const menu = median(runs.map((t) => t.menu));
  console.log(`\nmenu on screen, median ${menu.toFixed(0)} ms, goal ${MENU_GOAL_MS} ms: ` +
              `${met(menu <= MENU_GOAL_MS)}`);

  // The two idle states of the game: the menu, and a fight waiting for the player's number.
  const root = browser.process().pid;
  const { tab, errors } = await load(browser, server.url);
  await sleep(SETTLE_MS);
  await printCpu('the menu, idle', root);
  checkErrors(errors, 'on the menu');
  await click(tab, ...PLAY);
  await until(tab, () => window.kestoval.reading);
  await sleep(SETTLE_MS);
  checkErrors(errors, 'when the fight began');
  await printCpu('a fight, waiting for a typed number', root);
  checkErrors(errors, 'in the fight');
  if (!(await tab.evaluate(() => window.kestoval.reading))) {
    throw new Error('the fight stopped waiting for a number while it was measured');
  }
} finally {
  await browser.close();
  await server.close();
}
