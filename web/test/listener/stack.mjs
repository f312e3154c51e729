// A listener's machine, made for one test file and taken down after it: an X display of its own
// (Xvfb, display.mjs) with a window manager (openbox), a session bus and a runtime folder of its
// own, the accessibility bus (at-spi2-core, started by the session bus), a sound server whose
// only sink is a null one (pulseaudio), speech-dispatcher speaking with espeak-ng, Orca, and
// Chromium started headful with its accessibility on, driven by puppeteer-core. Keys are typed by
// xdotool, as a keyboard types them: Orca hears them first.
//
// What Orca says is what it hands speech-dispatcher: a small relay between the two, on a socket
// of its own, keeps every text Orca asks to be spoken (SSIP's SPEAK), in order, and every
// cancel.
import { spawn, execFile } from 'node:child_process';
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { createConnection, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import puppeteer from 'puppeteer-core';
import { CHROMIUM, CHROMIUM_ARGS, tearDown } from '../browser.mjs';
import { startDisplay } from '../display.mjs';

const run = promisify(execFile);
export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Waits until check() answers something true, polling; fails with what after timeout ms.
export async function waitFor(check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const answer = await check();
    if (answer) {
      return answer;
    }
    if (Date.now() > end) {
      throw new Error(`timed out waiting for ${what}`);
    }
    await sleep(50);
  }
}

// The relay between Orca and speech-dispatcher. SSIP is a line protocol, each line ended by
// CR LF. A client's SPEAK is answered "230", then the text follows, up to a line holding a lone
// dot (a dot that begins a line of the text is doubled); the server answers "225-ID" with the
// message's number. With notifications on, as Orca asks, the server tells each message's fate:
// "701-ID" and "701 BEGIN", "702 END" once it was spoken to its end, "703 CANCELED" when it was
// cut or dropped.
const lines = (socket, each) => {
  let buffer = '';
  socket.on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\r\n')) >= 0) {
      each(buffer.slice(0, end));
      buffer = buffer.slice(end + 2);
    }
  });
};
const FATES = { 702: 'end', 703: 'canceled' };

function relay(listenPath, serverPath, said) {
  const server = createServer((client) => {
    const upstream = createConnection(serverPath);
    client.on('data', (chunk) => upstream.write(chunk));
    upstream.on('data', (chunk) => client.write(chunk));
    let text = null; // the lines of a text being received
    const unnumbered = []; // messages sent, waiting for their number
    const byId = new Map();
    lines(client, (line) => {
      if (text !== null) {
        if (line === '.') {
          const message = { at: Date.now(), text: plain(text.join('\n')), fate: null };
          said.push(message);
          unnumbered.push(message);
          text = null;
        } else {
          text.push(line.startsWith('..') ? line.slice(1) : line);
        }
      } else if (/^SPEAK$/i.test(line)) {
        text = [];
      } else if (/^(CANCEL|STOP)\b/i.test(line)) {
        said.push({ at: Date.now(), cancel: line });
      }
    });
    let event = null; // the number of the message an event is about
    lines(upstream, (line) => {
      const queued = /^225-(\d+)$/.exec(line);
      const part = /^(7\d\d)-(\S+)$/.exec(line);
      const last = /^(7\d\d) /.exec(line);
      if (queued && unnumbered.length > 0) {
        byId.set(queued[1], unnumbered.shift());
      } else if (part) {
        event ??= part[2];
      } else if (last) {
        const message = byId.get(event);
        if (message && FATES[last[1]]) {
          message.fate = FATES[last[1]];
        }
        event = null;
      }
    });
    const close = () => {
      client.destroy();
      upstream.destroy();
    };
    for (const socket of [client, upstream]) {
      socket.on('error', close);
      socket.on('close', close);
    }
  });
  return new Promise((ok) => server.listen(listenPath, () => ok(server)));
}

// Orca's settings for the tests: its defaults, but speech as fast as it goes, so that a long
// answer is spoken in seconds.
const ORCA_SETTINGS = {
  general: { speechServerFactory: 'orca.speechdispatcherfactory', rate: 99, enableTutorialMessages: false },
  keybindings: {},
  pronunciations: {},
  profiles: {
    default: {
      profile: ['Default', 'default'],
      speechServerFactory: 'orca.speechdispatcherfactory',
      voices: { default: { rate: 99, family: {} } },
    },
  },
};

// The words of a text Orca hands on: its SSML (a <speak> with marks between the words) taken off.
const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
export const plain = (ssml) => ssml.replace(/<[^>]*>/g, '')
  .replace(/&(amp|lt|gt|quot|apos);/g, (_, name) => ENTITIES[name]).trim();

// Starts the whole machine. Answers { env, said, browser, key, type, ... }; close() takes it
// down, every process with it.
export async function startListener(url, { width = 1600, height = 900 } = {}) {
  const root = await mkdtemp(join(tmpdir(), 'kestoval-listener-'));
  const home = join(root, 'home');
  const runtime = join(root, 'run');
  await mkdir(home, { recursive: true });
  await mkdir(runtime, { recursive: true, mode: 0o700 });
  const children = [];
  const said = [];
  let env = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_RUNTIME_DIR: runtime,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local', 'share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    LANG: 'C.UTF-8',
  };
  const start = (command, args, extra = {}) => {
    const child = spawn(command, args, { env: { ...env, ...extra }, stdio: ['ignore', 'pipe', 'pipe'] });
    child.output = '';
    child.stdout.on('data', (d) => { child.output += d; });
    child.stderr.on('data', (d) => { child.output += d; });
    children.push(child);
    return child;
  };
  const machine = { root, env: null, said, browser: null };
  // Each step runs whatever the ones before it threw (tearDown).
  machine.close = () => tearDown(
    // A browser that does not close within seconds is killed: a test file always ends.
    () => Promise.race([machine.browser?.close().catch(() => {}), sleep(5000)]),
    () => machine.browser?.process()?.kill('SIGKILL'),
    async () => {
      for (const child of children.reverse()) {
        child.kill('SIGTERM');
      }
      await sleep(200);
      for (const child of children) {
        if (child.exitCode === null && child.signalCode === null) {
          child.kill('SIGKILL');
        }
      }
    },
    () => machine.relay?.close(),
    () => rm(root, { recursive: true, force: true }),
  );
  try {
    // The display: an Xvfb of the file's own.
    const xvfb = await startDisplay({ width, height, env });
    children.push(xvfb.process);
    env.DISPLAY = xvfb.display;
    // The session bus.
    const bus = start('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(runtime, 'bus')}`]);
    env.DBUS_SESSION_BUS_ADDRESS = await waitFor(() => /^(unix:\S+)$/m.exec(bus.output)?.[1], 'the session bus');
    start('openbox', []);
    start('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit',
      '--load=module-native-protocol-unix', '--load=module-null-sink', '--log-target=stderr']);
    const speechd = join(runtime, 'speechd.sock');
    const relayed = join(runtime, 'relay.sock');
    start('speech-dispatcher', ['-s', '-t', '0', '-c', 'unix_socket', '-S', speechd]);
    await waitFor(() => run('test', ['-S', speechd]).then(() => true, () => false), 'speech-dispatcher');
    machine.relay = await relay(relayed, speechd, said);
    env = { ...env, SPEECHD_ADDRESS: `unix_socket:${relayed}` };
    machine.env = env;
    const prefs = join(home, 'orca');
    await mkdir(prefs, { recursive: true });
    await writeFile(join(prefs, 'user-settings.conf'), JSON.stringify(ORCA_SETTINGS));
    machine.orca = start('orca', ['-u', prefs, '--debug-file', join(root, 'orca.debug')]);
    await waitFor(() => said.length > 0, 'Orca to speak', 30000);
    const args = [
      '--force-renderer-accessibility',
      ...CHROMIUM_ARGS,
      '--password-store=basic',
      '--start-maximized',
      `--window-size=${width},${height}`,
      '--window-position=0,0',
    ];
    if (process.getuid?.() === 0) {
      args.push('--no-sandbox');
    }
    machine.browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: false,
      // The page is opened as the browser starts, so that it has the keyboard, as a page
      // opened from the desktop has.
      args: [...args, url],
      env,
      defaultViewport: null,
      userDataDir: join(home, 'chromium'),
    });
  } catch (error) {
    await machine.close();
    throw error;
  }
  // Keys as a keyboard types them, into the window with the focus.
  machine.key = (...keys) => run('xdotool', ['key', '--delay', '60', ...keys], { env });
  machine.type = (text) => run('xdotool', ['type', '--delay', '60', text], { env });
  // What Orca said since the mark (an index into said), each text on its own.
  machine.mark = () => said.length;
  machine.since = (mark) => said.slice(mark).filter((s) => s.text !== undefined);
  return machine;
}
