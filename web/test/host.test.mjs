// The page served as a host serves it: Debian's nginx with the page's own configuration
// (nginx/combat-kestoval.conf), which sends the compressed copies that the build writes beside
// every text file and the .wasm, with the page's types and cache headers. A fight is played
// through it in chromium; plain requests check each file's encodings against the file itself.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { get } from 'node:http';
import { readdirSync, readFileSync } from 'node:fs';
import { extname, join, relative } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { PAGE_DIR, click, launch, openFor, tearDown, until } from './browser.mjs';
import { serveByNginx } from './nginx.mjs';

const PLAY = [600, 300];

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.png': 'image/png',
};
// Every file is asked for again at each visit (its name stays, its bytes change with a build),
// but the icons, which may be a week old.
const cacheOf = (file) => (file.endsWith('.png') ? 'max-age=604800' : 'no-cache');

// Every file of the page's folder, relative to it (node 18 has no recursive readdirSync).
const filesIn = (dir) => readdirSync(dir, { withFileTypes: true })
  .flatMap((e) => (e.isDirectory() ? filesIn(join(dir, e.name)) : [join(dir, e.name)]));
const pageFiles = filesIn(PAGE_DIR).map((file) => relative(PAGE_DIR, file));
// The files the build compressed: each text file and the .wasm.
const compressed = pageFiles.filter((file) => pageFiles.includes(`${file}.gz`));

// A request as a plain client makes it, the body as it came: { status, headers, body }.
const request = (url, headers = {}) => new Promise((ok, failed) => {
  get(url, { headers }, (response) => {
    const chunks = [];
    response.on('data', (chunk) => chunks.push(chunk));
    response.on('end', () => ok({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    response.on('error', failed);
  }).on('error', failed);
});

const DECODE = { br: brotliDecompressSync, gzip: gunzipSync };

describe('the page served by nginx with its own configuration', () => {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await serveByNginx();
  });
  after(() => tearDown(() => session.browser?.close(), () => session.server?.close()));

  it('compresses each text file and the .wasm, and nothing else', () => {
    for (const ext of ['.html', '.js', '.css', '.wasm', '.svg', '.webmanifest']) {
      const files = pageFiles.filter((file) => extname(file) === ext);
      assert.ok(files.length > 0, `the page has ${ext} files`);
      for (const file of files) {
        assert.ok(pageFiles.includes(`${file}.gz`) && pageFiles.includes(`${file}.br`), `${file} has no .gz or no .br`);
      }
    }
    assert.deepEqual(pageFiles.filter((f) => f.endsWith('.png') && compressed.includes(f)), []);
  });

  it('plays a fight, each file arriving compressed by brotli with its type and cache headers', async (t) => {
    session.browser = await launch();
    const { page } = await openFor(t, session.browser);
    const responses = new Map();
    page.on('response', (response) => {
      const path = new URL(response.url()).pathname.slice(1) || 'index.html';
      responses.set(path, { status: response.status(), headers: response.headers() });
    });
    await page.goto(session.server.url, { waitUntil: 'load' });
    await until(page, () => window.kestoval.state === 'running' && window.kestoval.terminal === 'ready');
    await click(page, ...PLAY);
    await until(page, () => window.kestoval.reading && window.kestoval.fighting);
    const wanted = ['index.html', 'start.js', 'combat-kestoval.js', 'combat-kestoval.wasm', 'page.js',
      'page.css', 'xterm/xterm.js', 'xterm/xterm.css', 'xterm/addon-fit.js', 'manifest.webmanifest'];
    for (const file of wanted) {
      const got = responses.get(file);
      assert.ok(got, `the browser never asked for ${file}`);
      assert.equal(got.status, 200, file);
      assert.deepEqual({ file, encoding: got.headers['content-encoding'], type: got.headers['content-type'],
        cache: got.headers['cache-control'], vary: got.headers.vary },
      { file, encoding: 'br', type: TYPES[extname(file)], cache: 'no-cache', vary: 'Accept-Encoding' });
    }
  });

  it('sends each compressed file as brotli, as gzip or as it is, as the client asks, the same bytes', async () => {
    for (const file of compressed) {
      const bytes = readFileSync(join(PAGE_DIR, file));
      for (const [asked, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['identity', undefined]]) {
        const got = await request(session.server.url + file, { 'Accept-Encoding': asked });
        assert.equal(got.status, 200, file);
        assert.deepEqual({ file, asked, encoding: got.headers['content-encoding'], type: got.headers['content-type'],
          cache: got.headers['cache-control'] },
        { file, asked, encoding, type: TYPES[extname(file)], cache: cacheOf(file) });
        const body = encoding ? DECODE[encoding](got.body) : got.body;
        assert.ok(body.equals(bytes), `${file} as ${encoding ?? 'itself'} is not the file`);
      }
    }
  });

  it('has the browser ask again for index.html and the worker, and answers 304 for an unchanged one', async () => {
    for (const path of ['', 'index.html', 'service-worker.js', 'combat-kestoval.wasm']) {
      const first = await request(session.server.url + path, { 'Accept-Encoding': 'br' });
      assert.equal(first.headers['cache-control'], 'no-cache', path);
      assert.ok(first.headers.etag, `${path} has no ETag`);
      const again = await request(session.server.url + path,
        { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
      assert.equal(again.status, 304, path);
    }
    for (const file of pageFiles.filter((f) => f.endsWith('.png'))) {
      const got = await request(session.server.url + file);
      assert.deepEqual([file, got.status, got.headers['content-type'], got.headers['cache-control']],
        [file, 200, 'image/png', 'max-age=604800']);
    }
  });

  it('logs no error for the page\'s files', () => {
    assert.equal(session.server.errorLog().match(/\[(error|crit|alert|emerg)\].*/g), null);
  });
});

describe('a host without brotli\'s module', () => {
  let server = null;
  before(async () => {
    server = await serveByNginx(PAGE_DIR, { brotli: false });
  });
  after(() => tearDown(() => server?.close()));

  it('sends the gzip copies to a browser that would take brotli', async () => {
    for (const file of compressed) {
      const got = await request(server.url + file, { 'Accept-Encoding': 'gzip, deflate, br' });
      assert.deepEqual([file, got.status, got.headers['content-encoding']], [file, 200, 'gzip']);
      assert.ok(gunzipSync(got.body).equals(readFileSync(join(PAGE_DIR, file))), file);
    }
  });
});
