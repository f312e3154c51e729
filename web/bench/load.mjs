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
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 === 1 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};

// Rows of cells as a plain-text table: the first column to the left, the others to the right.
function table(header, rows) {
  const all = [header, ...rows].map((row) => row.map(String));
  const widths = header.map((_, i) => Math.max(...all.map((row) => row[i].length)));
  const line = (row) => row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join('  ');
  console.log(line(all[0]));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  all.slice(1).forEach((row) => console.log(line(row)));
}

// ---------------------------------------------------------------- the machine

// node's cpus() lists every cpu of the machine, also under taskset: the affinity says which run us.
const allowed = readFileSync('/proc/self/status', 'utf8').match(/^Cpus_allowed_list:\s*(.+)$/m)[1];
const cores = allowed.split(',').reduce((n, part) => {
  const [a, b = a] = part.split('-').map(Number);
  return n + b - a + 1;
}, 0);
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
console.log(`cores: ${cores} (cpus ${allowed}; the machine has ${cpus().length}, node sees ${availableParallelism()})`);

// ---------------------------------------------------------------- sizes

const gz = (bytes) => gzipSync(bytes, { level: 9 }).length;
const files = readdirSync(PAGE_DIR, { recursive: true, withFileTypes: true }).filter((e) => e.isFile());
let pageRaw = 0;
let pageGz = 0;
for (const entry of files) {
  const bytes = readFileSync(join(entry.parentPath ?? entry.path, entry.name));
  pageRaw += bytes.length;
  pageGz += gz(bytes);
}
const sized = ['combat-kestoval.wasm', 'combat-kestoval.js'].map((name) => {
  const bytes = readFileSync(join(PAGE_DIR, name));
  return { name, raw: bytes.length, gz: gz(bytes) };
});
const gameGz = sized[0].gz + sized[1].gz;

console.log('\nsizes (gzip -9, each file by itself; 1 KB = 1000 bytes)\n');
table(['file', 'bytes', 'KB', 'gzip bytes', 'gzip KB'], [
  ...sized.map((f) => [f.name, f.raw, kb(f.raw), f.gz, kb(f.gz)]),
  ['.wasm + .js', sized[0].raw + sized[1].raw, kb(sized[0].raw + sized[1].raw), gameGz, kb(gameGz)],
  [`the page's folder (${files.length} files)`, pageRaw, kb(pageRaw), pageGz, kb(pageGz)],
]);
console.log(`\n.wasm + .js gzipped: ${kb(gameGz)} KB, goal ${SIZE_GOAL_KB} KB: ` +
            `${gameGz <= SIZE_GOAL_KB * 1000 ? 'goal met' : 'goal not met'}`);

// ---------------------------------------------------------------- loads

// Run in the page before its own scripts: notes when the runtime is ready (kestoval.state becomes
// 'running'), when the game's canvas gets its first draw call, and the next frame after that
// one, by which the first picture (the menu) has been handed to the screen.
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
  const wrap = (proto, name) => {
    const original = proto?.[name];
    if (!original) {
      return;
    }
    proto[name] = function (...args) {
      if (times.firstDraw === null && this.canvas?.id === 'canvas') {
        times.firstDraw = performance.now();
        requestAnimationFrame(() => { times.menu = performance.now(); });
      }
      return original.apply(this, args);
    };
  };
  for (const proto of [window.WebGLRenderingContext?.prototype, window.WebGL2RenderingContext?.prototype]) {
    wrap(proto, 'drawElements');
    wrap(proto, 'drawArrays');
  }
}

// A fresh tab in front, nothing from the cache, up to the menu on screen; answers its times.
async function load(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.bringToFront();
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(probe);
  await page.goto(url, { waitUntil: 'load' });
  await until(page, () => window.kestoval.state !== 'loading');
  const state = await page.evaluate(() => window.kestoval.state);
  if (state !== 'running') {
    throw new Error(`the game did not start: its state is ${state}; ${errors.join('; ')}`);
  }
  await until(page, () => window.kestovalTimes.menu !== null);
  const times = await page.evaluate(() => window.kestovalTimes);
  return { page, errors, times };
}

function checkErrors(errors) {
  if (errors.length > 0) {
    throw new Error(`the page raised errors: ${errors.join('; ')}`);
  }
}

// ---------------------------------------------------------------- CPU

// The browser's process and all its descendants, each with its CPU ticks so far and its kind.
function processes(root) {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
      const type = cmdline.find((arg) => arg.startsWith('--type='))?.slice('--type='.length);
      all.set(Number(name), {
        ppid: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]), // utime + stime
        kind: type ?? 'browser',
      });
    } catch {
      // gone while we read it
    }
  }
  const mine = new Map();
  const visit = (pid) => {
    mine.set(pid, all.get(pid));
    for (const [child, p] of all) {
      if (p.ppid === pid) {
        visit(child);
      }
    }
  };
  if (all.has(root)) {
    visit(root);
  }
  return mine;
}

// The CPU the browser spends over SAMPLE_MS, in % of one core, by kind of process.
async function sampleCpu(root) {
  const before = processes(root);
  const start = process.hrtime.bigint();
  await sleep(SAMPLE_MS);
  const after = processes(root);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const kinds = new Map();
  for (const [pid, p] of after) {
    const kind = kinds.get(p.kind) ?? { count: 0, ticks: 0 };
    kind.count += 1;
    kind.ticks += p.ticks - (before.get(pid)?.ticks ?? 0);
    kinds.set(p.kind, kind);
  }
  const percent = (ticks) => ((100 * ticks) / TICKS / seconds).toFixed(1);
  return { kinds, percent };
}

function printCpu(title, { kinds, percent }) {
  console.log(`\n${title}: CPU over ${SAMPLE_MS / 1000} s, in % of one core (clock ticks of ${1000 / TICKS} ms)\n`);
  const rows = [...kinds].sort(([a], [b]) => a.localeCompare(b)).map(([kind, k]) => [kind, k.count, percent(k.ticks)]);
  const total = [...kinds.values()].reduce((sum, k) => ({ count: sum.count + k.count, ticks: sum.ticks + k.ticks }), { count: 0, ticks: 0 });
  table(['process', 'count', 'CPU %'], [...rows, ['total', total.count, percent(total.ticks)]]);
}

// ---------------------------------------------------------------- the run

const server = await serve();
const browser = await launch();
try {
  console.log(`\nloads: ${LOADS} fresh tabs, cache off; ms since the navigation's start\n`);
  const runs = [];
  for (let i = 0; i < LOADS; i += 1) {
    const { page, errors, times } = await load(browser, server.url);
    checkErrors(errors);
    await page.close();
    runs.push(times);
  }
  const ms = (x) => x.toFixed(0);
  const column = (key) => runs.map((t) => t[key]);
  table(['load', 'runtime ready', 'first draw', 'menu on screen'], [
    ...runs.map((t, i) => [i + 1, ms(t.ready), ms(t.firstDraw), ms(t.menu)]),
    ...[['median', median], ['min', (xs) => Math.min(...xs)], ['max', (xs) => Math.max(...xs)]].map(
      ([name, f]) => [name, ms(f(column('ready'))), ms(f(column('firstDraw'))), ms(f(column('menu')))]),
  ]);
  const menuMedian = median(column('menu'));
  console.log(`\nmenu on screen, median ${ms(menuMedian)} ms, goal ${MENU_GOAL_MS} ms: ` +
              `${menuMedian <= MENU_GOAL_MS ? 'goal met' : 'goal not met'}`);

  const root = browser.process().pid;
  const { page, errors } = await load(browser, server.url);
  await sleep(SETTLE_MS);
  printCpu('the menu, idle', await sampleCpu(root));
  await click(page, ...PLAY);
  await until(page, () => window.kestoval.reading);
  await sleep(SETTLE_MS);
  printCpu('a fight, waiting for a typed number', await sampleCpu(root));
  checkErrors(errors);
} finally {
  await browser.close();
  await server.close();
}
