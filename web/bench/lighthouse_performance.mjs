// The page's speed as Lighthouse sees a first visit: the page served by Debian's nginx with its
// own configuration (the compressed files, the types, the cache headers), as a host serves it,
// in Debian's chromium; Lighthouse's mobile preset (a slow 4G phone, its processor four times
// slower, simulated) and its desktop preset, three runs each. It prints each run's performance
// score and metrics and their median, and says whether the goals are met; it fails only when
// a page does not work.
//
//   node web/bench/lighthouse_performance.mjs   after scripts/test-web.sh (which installs the
//                                               browser's driver, Lighthouse and nginx)
import { createRequire } from 'node:module';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { launch } from '../test/browser.mjs';
import { serveByNginx } from '../test/nginx.mjs';
import { median, table } from './figures.mjs';

const LIGHTHOUSE = createRequire(import.meta.url)('lighthouse/package.json').version;
const RUNS = 3;
const GOALS = { mobile: 95, desktop: 100 }; // the median score of the runs
const METRICS = [
  ['FCP', 'first-contentful-paint', 'ms'],
  ['LCP', 'largest-contentful-paint', 'ms'],
  ['TBT', 'total-blocking-time', 'ms'],
  ['CLS', 'cumulative-layout-shift', ''],
  ['SI', 'speed-index', 'ms'],
];

const server = await serveByNginx();
const browser = await launch();
const port = Number(new URL(browser.wsEndpoint()).port);
const results = [];
try {
  for (const [preset, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      const { lhr } = await lighthouse(server.url,
        { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'] }, config);
      if (lhr.runtimeError) {
        throw new Error(`Lighthouse could not measure the page: ${lhr.runtimeError.message}`);
      }
      const run = { score: Math.round(lhr.categories.performance.score * 100) };
      for (const [name, id] of METRICS) {
        run[name] = lhr.audits[id].numericValue;
      }
      // The long tasks, as slow as on the simulated phone, and the script each is put down to:
      // what TBT is made of. (Lighthouse 12.2.3 names no LCP element with SwiftShader's WebGL.)
      run.tasks = (lhr.audits['long-tasks']?.details?.items ?? [])
        .map((t) => `${Math.round(t.duration)} (${t.url.replace(/^.*\//, '') || 'the page'})`);
      runs.push(run);
    }
    results.push({ preset, runs });
  }
} finally {
  await browser.close();
  await server.close();
}

const shown = (value, unit) => (unit === 'ms' ? value.toFixed(0) : value.toFixed(3));
console.log(`Lighthouse ${LIGHTHOUSE}, performance, the page served by nginx; ms from the navigation\n`);
for (const { preset, runs } of results) {
  console.log(`${preset}:\n`);
  const rows = runs.map((run, i) => [`run ${i + 1}`, run.score, ...METRICS.map(([name, , unit]) => shown(run[name], unit))]);
  rows.push(['median', median(runs.map((r) => r.score)),
    ...METRICS.map(([name, , unit]) => shown(median(runs.map((r) => r[name])), unit))]);
  table(['', 'score', ...METRICS.map(([name]) => name)], rows);
  runs.forEach((run, i) => console.log(`run ${i + 1}: long tasks, ms: ${run.tasks.join(', ') || 'none'}`));
  console.log('');
}
for (const { preset, runs } of results) {
  const score = median(runs.map((r) => r.score));
  console.log(`${preset}: median score ${score}, goal ${GOALS[preset]}: ` +
    `${score >= GOALS[preset] ? 'goal met' : 'goal not met'}`);
}
