// A small client of classic WebDriver (the W3C protocol over HTTP), over node's fetch: what the
// engines' tests ask of WebKitGTK's WebKitWebDriver, which starts a MiniBrowser for each session.
// Only the commands the tests send: a session, its window's size, a page's address, a script,
// pointer and key actions, and screenshots.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { sleep } from '../browser.mjs';

// A port free on 127.0.0.1 at the time of asking.
function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

// One command: answers its value, or throws the driver's error and message.
async function command(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) {
    const { error, message } = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
  }
  return answer.value;
}

// Starts the driver (the program, e.g. WebKitWebDriver) with env, and waits until it is ready.
// Answers { session(capabilities), close() }.
export async function startDriver(program, env) {
  const port = await freePort();
  const driver = spawn(program, [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  driver.output = '';
  driver.stdout.on('data', (d) => { driver.output += d; });
  driver.stderr.on('data', (d) => { driver.output += d; });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i += 1) {
    const ready = await command(base, 'GET', '/status').then((status) => status.ready, () => false);
    if (ready) {
      break;
    }
    if (i === 200 || driver.exitCode !== null) {
      driver.kill('SIGKILL');
      throw new Error(`${program} never got ready: ${driver.output}`);
    }
    await sleep(25);
  }
  return {
    output: () => driver.output,
    async session(capabilities = {}) {
      const { sessionId } = await command(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
      return openSession(base, sessionId);
    },
    close() {
      driver.kill('SIGTERM');
      return new Promise((ok) => {
        if (driver.exitCode !== null || driver.signalCode !== null) {
          ok();
        } else {
          driver.on('exit', ok);
        }
      });
    },
  };
}

// The keys of a key action that are not their own character.
export const KEYS = { Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', Tab: '\uE004' };

function openSession(base, id) {
  const send = (method, path, body) => command(base, method, `/session/${id}${path}`, body);
  return {
    // The window's outer size; answers the rect the browser gave it.
    setWindowSize: (width, height) => send('POST', '/window/rect', { width, height }),
    goto: (url) => send('POST', '/url', { url }),
    // Runs fn(...args) in the page, and answers what it answers (a promise waited for).
    evaluate: (fn, ...args) => send('POST', '/execute/sync', {
      script: `return (${fn}).apply(null, arguments);`,
      args,
    }),
    // A press of the left button at (x, y) of the viewport, held ms, the pointer brought to it
    // from beside it.
    click: (x, y, ms = 100) => send('POST', '/actions', {
      actions: [{
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: 'viewport', x: Math.max(0, Math.round(x) - 20), y: Math.round(y) },
          { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 30 },
          { type: 'pointerDown', button: 0 },
          { type: 'pause', duration: ms },
          { type: 'pointerUp', button: 0 },
        ],
      }],
    }).then(() => send('DELETE', '/actions')),
    // Keys pressed and released one after the other, into what has the focus.
    keys: (keys) => send('POST', '/actions', {
      actions: [{
        type: 'key',
        id: 'keyboard',
        actions: [...keys].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]),
      }],
    }),
    // PNG bytes: of the viewport, or of the element that selector finds.
    async screenshot(selector) {
      if (selector === undefined) {
        return Buffer.from(await send('GET', '/screenshot'), 'base64');
      }
      // An element's reference, under the one key the driver names it by.
      const [element] = Object.values(await send('POST', '/element', { using: 'css selector', value: selector }));
      return Buffer.from(await send('GET', `/element/${element}/screenshot`), 'base64');
    },
    close: () => send('DELETE', ''),
  };
}
