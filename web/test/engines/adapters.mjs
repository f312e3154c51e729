// The three engines the page is played in, each behind the same small adapter, so that the
// engines' cases (cases.mjs) are written once: Chromium (Debian's, headless, puppeteer over CDP,
// launched as browser.mjs launches it), Firefox ESR (puppeteer over WebDriver BiDi, headful on
// an Xvfb of its own: headless, it gets no WebGL here) and WebKitGTK (its WebKitWebDriver, which
// starts a MiniBrowser for each tab, through the classic WebDriver client of webdriver.mjs, also
// on an Xvfb of its own).
//
// An engine: { name, touchScreen, taps, serveOptions, start(), open(url, screen), close() }.
// touchScreen says whether it emulates a phone's touch screen (Chromium alone can: a device with
// touch points), taps whether its taps are a finger's (touch events, pointers of type touch);
// serveOptions, what the page's server must add for it (WebKit's recorder of page errors). open
// answers a tab:
//   evaluate(fn, ...args)  fn run in the page, its answer (a promise waited for)
//   errors()               the errors the page raised (uncaught ones, and rejected promises)
//   forgetErrors()         forgets those, for a case that raised its own
//   point(x, y)            a tap at (x, y) of the viewport where the engine taps, else a click
//   type(text)             keys typed into what has the focus, "\n" as Enter
//   screenshot()           the viewport as PNG bytes
//   canvasPng()            the game's canvas as the player sees it, as PNG bytes
//   close()
// A screen is { width, height } of the viewport, and phone: a phone's touch screen where the
// engine emulates one, its taps where it has them.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import puppeteer, { KnownDevices } from 'puppeteer-core';
import { launch, open, sleep, tearDown } from '../browser.mjs';
import { onDisplay, startDisplay } from '../display.mjs';
import { KEYS, startDriver } from './webdriver.mjs';

export const FIREFOX = process.env.KESTOVAL_FIREFOX ?? '/usr/bin/firefox-esr';
export const WEBKIT_DRIVER = process.env.KESTOVAL_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';

const run = promisify(execFile);

// The X screen of the headful engines: room for the largest viewport of the cases.
const SCREEN = { width: 1920, height: 1080 };

// A tab of puppeteer's (Chromium's or Firefox's); taps: a finger's, not a mouse's clicks.
function puppeteerTab({ page, errors }, taps) {
  return {
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    errors: async () => [...errors],
    forgetErrors: async () => {
      errors.length = 0;
    },
    async point(x, y) {
      if (taps) {
        await page.touchscreen.tap(x, y);
        return;
      }
      // Held as a player's click is, the pointer brought to it from beside it.
      await page.mouse.move(Math.max(0, x - 20), y);
      await page.mouse.move(x, y, { steps: 2 });
      await page.mouse.down();
      await sleep(100);
      await page.mouse.up();
    },
    async type(text) {
      for (const [i, line] of text.split('\n').entries()) {
        if (i > 0) {
          await page.keyboard.press('Enter');
        }
        if (line !== '') {
          await page.keyboard.type(line);
        }
      }
    },
    screenshot: () => page.screenshot({ type: 'png' }),
    canvasPng: async () => (await page.$('#canvas')).screenshot({ type: 'png' }),
    close: () => page.close(),
  };
}

// Opens url in a new tab of the engine's puppeteer browser, on the screen: a phone emulated
// where the engine can, tapped where it taps.
async function puppeteerOpen(engine, url, { width, height, phone }) {
  const page = await engine.browser.newPage();
  try {
    if (phone && engine.touchScreen) {
      await page.emulate(KnownDevices['iPhone 13']);
    } else {
      await page.setViewport({ width, height });
    }
    return puppeteerTab(await open(engine.browser, url, page), Boolean(phone && engine.taps));
  } catch (error) {
    await page.close();
    throw error;
  }
}

export const chromium = {
  name: 'Chromium',
  touchScreen: true,
  taps: true,
  serveOptions: {},
  browser: null,
  async start() {
    this.browser = await launch();
  },
  open(url, screen) {
    return puppeteerOpen(this, url, screen);
  },
  close() {
    return this.browser?.close();
  },
};

// Firefox over WebDriver BiDi emulates no touch screen (no device, no touch points), but its
// taps are a finger's: a phone is its size, the keypad shown by its button, all of it tapped.
export const firefox = {
  name: 'Firefox',
  touchScreen: false,
  taps: true,
  serveOptions: {},
  display: null,
  browser: null,
  async start() {
    this.display = await startDisplay(SCREEN);
    this.browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: false,
      env: onDisplay(this.display.display),
      defaultViewport: null,
      extraPrefsFirefox: {
        // Nothing of its own to fetch, nor to show first.
        'app.update.enabled': false,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
      },
    });
  },
  open(url, screen) {
    return puppeteerOpen(this, url, screen);
  },
  close() {
    return tearDown(
      // A browser that does not close within seconds is killed: the file always ends.
      () => Promise.race([this.browser?.close().catch(() => {}), sleep(5000)]),
      () => this.browser?.process()?.kill('SIGKILL'),
      () => this.display?.process.kill(),
    );
  },
};

// WebKitGTK: classic WebDriver has no way to run a script before the page's, nor an event for
// a page's error, so the page's server puts a recorder of them at the head of the page. Its
// WebDriver emulates no device, and its pointers of type touch arrive as a mouse's (the page
// gets no touch events at all): a phone is a MiniBrowser window of its size, the keypad shown
// by its button and played by clicks. MiniBrowser's GTK window asks to be no narrower than
// 447 px: a phone's width is given to it through the X server (xdotool).
const RECORDER = '<script>window.kestovalPageErrors = [];' +
  "addEventListener('error', (event) => kestovalPageErrors.push(String(event.error ?? event.message)));" +
  "addEventListener('unhandledrejection', (event) => kestovalPageErrors.push(String(event.reason)));</script>";

export const webkit = {
  name: 'WebKit',
  touchScreen: false,
  taps: false,
  serveOptions: { head: RECORDER },
  display: null,
  driver: null,
  async start() {
    this.display = await startDisplay(SCREEN);
    this.driver = await startDriver(WEBKIT_DRIVER, onDisplay(this.display.display));
  },
  async open(url, { width, height }) {
    const session = await this.driver.session();
    try {
      // The window's size is the viewport's and the window's own frame around it.
      const inner = () => session.evaluate(() => [window.innerWidth, window.innerHeight]);
      const frame = await session.evaluate(() => [window.outerWidth - window.innerWidth,
        window.outerHeight - window.innerHeight]);
      const outer = [width + frame[0], height + frame[1]];
      await session.setWindowSize(...outer);
      let [innerWidth, innerHeight] = await inner();
      // Narrower than its GTK window asks for: the X server is told the size itself (there is
      // no window manager on the display to refuse it). NOTE: the page may hear of the new size
      // a little later, or GTK ask for its own again: told again until the page has it, 5 s at most.
      const env = onDisplay(this.display.display);
      for (let tries = 0; tries < 25 && (innerWidth !== width || innerHeight !== height); tries += 1) {
        const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--class', 'MiniBrowser'], { env });
        for (const id of stdout.trim().split('\n')) {
          await run('xdotool', ['windowsize', '--sync', id, ...outer.map(String)], { env });
        }
        await sleep(200);
        [innerWidth, innerHeight] = await inner();
      }
      if (innerWidth !== width || innerHeight !== height) {
        throw new Error(`MiniBrowser's viewport is ${innerWidth} x ${innerHeight}, not ${width} x ${height}`);
      }
      await session.goto(url);
    } catch (error) {
      await session.close();
      throw error;
    }
    return {
      evaluate: session.evaluate,
      errors: () => session.evaluate(() => window.kestovalPageErrors ?? []),
      forgetErrors: () => session.evaluate(() => {
        window.kestovalPageErrors.length = 0;
      }),
      point: (x, y) => session.click(x, y),
      type: (text) => session.keys([...text].map((key) => (key === '\n' ? KEYS.Enter : key))),
      screenshot: () => session.screenshot(),
      canvasPng: () => session.screenshot('#canvas'),
      close: () => session.close(),
    };
  },
  close() {
    return tearDown(() => this.driver?.close(), () => this.display?.process.kill());
  },
};
