import { launch, serve, until } from './browser.mjs';
const server = await serve();
const browser = await launch();
const ts = [];
for (let i = 0; i < 12; i++) {
  const tab = await browser.newPage(); await tab.setCacheEnabled(false);
  await tab.evaluateOnNewDocument(() => { window.t = {}; const p = WebGLRenderingContext.prototype; for (const c of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) { const o = c.prototype.drawElements; c.prototype.drawElements = function(...a) { if (!window.t.d) { window.t.d = performance.now(); requestAnimationFrame(() => { window.t.m = performance.now(); }); } return o.apply(this, a); }; } });
  await tab.goto(server.url, { waitUntil: 'load' });
  await until(tab, () => window.t.m);
  ts.push(await tab.evaluate(() => window.t.m)); await tab.close();
}
ts.sort((a,b)=>a-b); console.log('median', ts[6].toFixed(0), ts.map(x=>x.toFixed(0)).join(' '));
await browser.close(); await server.close();
