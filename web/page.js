// page: the game's window and terminal in the page, the page's own controls, and the start and
// the end of the game. The game itself is combat-kestoval.js and its .wasm, loaded by start.js
// while the page loads and begun once this module has wired the page; layout.js decides
// where things go, line_editor.js edits the typed lines, terminal.js holds the terminal,
// keyboard.js lets a keyboard alone play, screen_reader_log.js gives screen readers the fight's
// lines, motion.js follows reduced motion, offline.js makes the page an app, and device_pixels.js
// draws the window at the screen's pixels.
//
// What the game writes to its standard output and error appears in the terminal, line by line,
// as on a desktop terminal; raylib's own log lines go to the browser's console instead. What the
// player types is edited (line_editor.js) and queued line by line for the game's standard input
// (src/platform/web/terminal.cpp reads it).

// device_pixels.js first: it hears of the game's GL context as the game makes it, once this
// module has wired the page (at its end).
import './device_pixels.js';
import { BAR, COLUMNS, FONT_LARGEST, chooseLayout, menuForFingers, stepFont, systemKeyboard } from './layout.js';
import { NOT_READ, createEditor, drop, markSeen, take, type } from './line_editor.js';
import { menuKeys, tabAndEscape } from './keyboard.js';
import { cellAt, openTerminal, scrollByTouch, terminalOptions } from './terminal.js';
import { announce, dropTyped, handOver, say, typedLine } from './screen_reader_log.js';
import { cursorBlinks, followMotion } from './motion.js';
import { becomeApp } from './offline.js';

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const page = $('game');
const windowBox = $('window');
const key = $('key');
const bar = $('bar');
const keyToggle = $('key-toggle');
const keypadToggle = $('keypad-toggle');
const smaller = $('font-smaller');
const larger = $('font-larger');
const consoleBox = $('console');
const terminalElement = $('terminal');
const keypad = $('keypad');
const menu = $('menu');
const notice = $('notice');
const noticeText = $('notice-text');
const again = $('again');
const loading = $('loading');

// The loading line goes once the browser has painted it, and the page with it: on a fast load the
// game's first frame may come before the page's first paint, and the line would never be seen
// (nor be the largest text a first visit paints, which would then wait for the keypad).
const painted = new Promise((ok) => {
  if (!window.PerformanceObserver?.supportedEntryTypes?.includes('paint')) {
    ok();
    return;
  }
  new PerformanceObserver((entries, observer) => {
    if (entries.getEntriesByName('first-contentful-paint').length > 0) {
      observer.disconnect();
      ok();
    }
  }).observe({ type: 'paint', buffered: true });
});
const hideLoading = () => painted.then(() => {
  loading.hidden = true;
});

// The terminal, once it is open (startTerminal), and whether it has been given what the game
// wrote before: from then on the game's lines and the echo go to it straight.
let term = null;
let fit = null;
let written = false;
const editor = createEditor();

// What the page knows of the game, for the player's eyes and for the page's tests.
const kestoval = {
  state: 'loading', // loading, running, ended, failed, no-webgl
  exitStatus: null,
  reading: false, // the game waits for a typed line
  reads: 0, // how many times it has begun to wait
  fighting: false, // a fight is on: from the flush at its start to the one at its end
  transcript: '', // everything the game wrote to the terminal
  layout: null, // what layout chose: arrangement, stacked, fontSize, columns, rows, key
  terminal: 'loading', // loading, ready: the terminal opens once the menu has been shown
  // The terminal's lines as they stand, scrollback included, without trailing blanks.
  screenLines() {
    if (term === null) {
      return [];
    }
    const buffer = term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; i += 1) {
      lines.push(buffer.getLine(i).translateToString(true));
    }
    while (lines.length > 0 && lines[lines.length - 1] === '') {
      lines.pop();
    }
    return lines;
  },
  // The terminal's lines in view.
  visibleLines() {
    if (term === null) {
      return [];
    }
    const buffer = term.buffer.active;
    const lines = [];
    for (let i = buffer.viewportY; i < buffer.viewportY + term.rows; i += 1) {
      lines.push(buffer.getLine(i)?.translateToString(true) ?? '');
    }
    return lines;
  },
};
window.kestoval = kestoval;

// A phone or a tablet: a touch screen that is the main pointer. There the terminal does not take
// the keyboard by itself, which would open the on-screen keyboard over the page; the keypad
// serves, and a tap on the terminal still gives it the keyboard. A touch laptop, whose main
// pointer is its touchpad or a mouse, is not one.
const handheld = () => navigator.maxTouchPoints > 0 && window.matchMedia('(pointer: coarse)').matches;

// ---------------------------------------------------------------- layout

// The key's height at a width, as it stands unfolded.
const keyHeights = new Map();
function keyHeight(width) {
  if (!keyHeights.has(width)) {
    const { hidden, style, className } = key;
    const saved = [style.width, style.height, style.visibility];
    key.hidden = false;
    key.className = '';
    Object.assign(style, { width: `${width}px`, height: 'auto', visibility: 'hidden' });
    keyHeights.set(width, Math.ceil(key.getBoundingClientRect().height));
    [style.width, style.height, style.visibility] = saved;
    key.className = className;
    key.hidden = hidden;
  }
  return keyHeights.get(width);
}

const place = (element, box) => {
  Object.assign(element.style, {
    left: `${box.x}px`, top: `${box.y}px`, width: `${box.width}px`, height: `${box.height}px`,
  });
};

let keyOpen = false; // the folded key, opened by its button
// The keypad as the player wants it: shown from the start on a touch screen, then by its button.
// It steps aside while the phone's own keyboard is open, and where the terminal would keep too
// few rows beside it (layout.js).
let keypadWanted = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;

// The terminal's text size the player chose with A- and A+, remembered by the browser; null for
// the layout's own choice.
const FONT_KEY = 'kestoval.fontSize';
const remembered = (() => {
  try {
    const size = Number(window.localStorage.getItem(FONT_KEY));
    return size > 0 ? size : null;
  } catch {
    return null; // storage refused: the layout's choice
  }
})();
let fontChosen = remembered;
function chooseFont(step) {
  const size = stepFont(kestoval.layout.fontSize, step);
  if (size === null) {
    return;
  }
  fontChosen = size;
  try {
    window.localStorage.setItem(FONT_KEY, String(size));
  } catch {
    // remembered for this visit only
  }
  layout();
}
smaller.addEventListener('click', () => chooseFont(-1));
larger.addEventListener('click', () => chooseFont(1));

// The page's height, and the tallest seen at each width: a phone's own keyboard, open, makes
// the page or its part in view much shorter than it was (layout.js's systemKeyboard).
const tallest = new Map();
function screenHeight() {
  // A page the player zoomed in on keeps its layout: only the keyboard's shrinking is followed.
  const visual = window.visualViewport;
  const visible = visual && Math.abs((visual.scale ?? 1) - 1) < 0.01 ? visual.height : window.innerHeight;
  const { innerWidth: width, innerHeight: height } = window;
  tallest.set(width, Math.max(tallest.get(width) ?? 0, height, visible));
  const keyboard = systemKeyboard({
    handheld: handheld(),
    typing: terminalElement.contains(document.activeElement),
    height,
    visible,
    tallest: tallest.get(width),
  });
  return { height: Math.min(height, visible), keyboard };
}

// Places everything for the screen as it is now (layout.js).
function layout() {
  const { height, keyboard } = screenHeight();
  // Where the browser shrinks only the part in view (the visual viewport), the page follows it.
  const panned = height < window.innerHeight;
  page.style.top = panned ? `${window.visualViewport.offsetTop}px` : '';
  page.style.height = panned ? `${height}px` : '';
  page.style.bottom = panned ? 'auto' : '';
  const chosen = chooseLayout({
    width: window.innerWidth,
    height,
    keypad: keypadWanted && !keyboard,
    fontSize: fontChosen ?? undefined,
    cell: cellAt,
    // Until the terminal opens, after the window's first frame, the key is laid out folded:
    // measuring it at every width the layout tries would cost the start a few hundredths of a
    // second, and the key's height never moves the window (layout.js).
    keyHeight: term !== null ? keyHeight : () => Infinity,
  });
  const { boxes } = chosen;
  page.classList.toggle('stacked', chosen.arrangement === 'stacked');
  page.style.setProperty('--key-height', `${chosen.keyHeight}px`);
  place(windowBox, boxes.window);
  menu.classList.toggle('fingers', menuForFingers(boxes.window));
  place(bar, boxes.bar);
  bar.classList.toggle('two-rows', boxes.bar.height > BAR);
  keypad.hidden = boxes.keypad === null;
  keypadToggle.setAttribute('aria-expanded', String(!keypad.hidden));
  smaller.disabled = stepFont(chosen.fontSize, -1) === null;
  larger.disabled = stepFont(chosen.fontSize, 1) === null;
  place(consoleBox, boxes.console);
  if (boxes.keypad !== null) {
    place(keypad, boxes.keypad);
  }
  // Folded, the key opens over the terminal.
  const folded = boxes.key === null;
  keyOpen &&= folded;
  keyToggle.hidden = !folded;
  key.hidden = folded && !keyOpen;
  key.classList.toggle('over', folded);
  // Over the terminal it may scroll, and the keyboard reaches it; standing whole, it is text.
  if (folded) {
    key.tabIndex = 0;
  } else {
    key.removeAttribute('tabindex');
  }
  consoleBox.classList.toggle('under-key', keyOpen);
  place(key, folded ? boxes.console : boxes.key);
  keyToggle.setAttribute('aria-expanded', String(keyOpen));
  showMore();
  kestoval.layout = {
    arrangement: chosen.arrangement,
    stacked: chosen.arrangement === 'stacked',
    fontSize: chosen.fontSize,
    fontChosen,
    keyboard,
    key: !folded,
    columns: null,
    rows: null,
  };
  if (term !== null) {
    term.options.fontSize = chosen.fontSize;
    fit.fit();
    Object.assign(kestoval.layout, { columns: term.cols, rows: term.rows });
  }
}

// The key shows where more of it lies below what is in view (page.css's #key.more).
function showMore() {
  key.classList.toggle('more', !key.hidden && key.scrollTop + key.clientHeight < key.scrollHeight - 1);
}
key.addEventListener('scroll', showMore, { passive: true });

// Opened over the terminal, the key takes the keyboard (takeKeyboard), whose arrows then scroll it.
function setKeyOpen(open, takeKeyboard = true) {
  keyOpen = open;
  layout();
  if (keyOpen && takeKeyboard) {
    key.focus();
  }
}
// Key pressed from the keyboard, or tapped on a phone, gives the opened key the keyboard; clicked
// while the game waits for a number, it leaves the keyboard with the terminal, and the wheel
// scrolls the key.
keyToggle.addEventListener('click', (event) => {
  setKeyOpen(!keyOpen, event.detail === 0 || handheld() || !kestoval.reading);
});

// A touch screen gets the keypad at once; anyone can show it or hide it.
keypadToggle.addEventListener('click', () => {
  keypadWanted = keypad.hidden;
  layout();
});
layout();
window.addEventListener('resize', layout);
window.visualViewport?.addEventListener('resize', layout);
window.visualViewport?.addEventListener('scroll', layout);
// On a phone the terminal's keyboard is the phone's own: the layout hears when it may open.
const typingMoved = () => {
  if (handheld()) {
    layout();
  }
};
terminalElement.addEventListener('focusin', typingMoved);
terminalElement.addEventListener('focusout', typingMoved);

function show(text, offerAgain) {
  noticeText.textContent = text;
  again.hidden = !offerAgain;
  notice.hidden = false;
  if (offerAgain) {
    again.focus();
  }
}
again.addEventListener('click', () => window.location.reload());

// ---------------------------------------------------------------- output

// The lines raylib logs: "INFO: ...", "WARNING: ..." and so on. The game's own never start so.
const RAYLIB_LOG = /^(TRACE|DEBUG|INFO|WARNING|ERROR|FATAL): /;
const LOG_LEVEL = {
  TRACE: 'debug', DEBUG: 'debug', INFO: 'info', WARNING: 'warn', ERROR: 'error', FATAL: 'error',
};
let lastError = '';

const pendingOutput = []; // what the game wrote before the terminal opened

function toTerminal(text) {
  kestoval.transcript += `${text}\n`;
  consoleBox.classList.remove('blank');
  announce(text);
  if (!written) {
    pendingOutput.push(`${text}\n`);
  } else {
    term.write(`${text}\n`);
  }
  markSeen(editor);
}

// raylib's lines reach the console in a task of their own: the game logs some thirty lines as its
// window opens, which lengthened the game's start by a fifth with the console watched.
const logLines = [];
function logLater(level, text) {
  if (logLines.push([level, text]) === 1) {
    setTimeout(() => {
      for (const [at, line] of logLines.splice(0)) {
        console[at](line);
      }
    }, 0);
  }
}

function print(text) {
  const log = RAYLIB_LOG.exec(text);
  if (log) {
    logLater(LOG_LEVEL[log[1]], text);
  } else {
    toTerminal(text);
  }
}

function printErr(text) {
  if (RAYLIB_LOG.test(text)) {
    print(text);
    return;
  }
  lastError = text;
  console.error(text);
  toTerminal(text);
}

// ----------------------------------------------------------------- input

let wake = null; // ends the game's wait for input, when it waits

const columns = () => term?.cols ?? COLUMNS;

// What was typed or pasted, or a key of the keypad. The terminal shows its end again, where the
// line being typed stands: xterm.js does so for the keys typed in it, not for the keypad's.
function typed(data) {
  term?.scrollToBottom();
  const { echo, queued, lines } = type(editor, data, columns());
  if (echo !== '' && written) {
    term.write(echo);
  }
  lines.forEach(typedLine);
  if (queued && wake !== null) {
    const waking = wake;
    wake = null;
    waking();
  }
}

// The keypad's keys type what their keys on a keyboard do.
const KEYPAD_DATA = { Backspace: '\x7f', Enter: '\r', End: '\x04' };
keypad.addEventListener('pointerdown', (event) => {
  // The keyboard stays where it was: a tap on a key opens no phone keyboard.
  event.preventDefault();
});
keypad.addEventListener('click', (event) => {
  const data = event.target.closest('button')?.dataset.key;
  if (data !== undefined) {
    typed(KEYPAD_DATA[data] ?? data);
  }
});

// Where the player's keys go while the game waits for a number: the terminal, but on a phone.
const focusTerminal = () => {
  if (term !== null && !handheld()) {
    term.focus();
  }
};

// A click on the window while the game waits for a number gives the keyboard back to the
// terminal, where the number is typed. Not the press the menu's keys make on the window
// (keyboard.js): its release comes two frames on, when the fight it started may already wait and
// the player may have moved the keyboard elsewhere; the fight's wait gave it the keyboard.
canvas.addEventListener('mouseup', (event) => {
  if (kestoval.reading && event.isTrusted) {
    focusTerminal();
  }
});

// So does a click or a tap on any control of the page (the bar's buttons, the keypad's keys, the
// key's), once the control has done its part: but not for a control that takes keys itself (a
// field), one that sent the keyboard elsewhere, nor one pressed from the keyboard (Enter or
// Space), where the keyboard player chose to be: Key opened from the keyboard keeps the keyboard,
// and Escape closes it again.
const CONTROL = 'button, input, select, summary, a[href], [role="button"], [tabindex]';
const TAKES_KEYS = 'select, textarea, [contenteditable], input:not([type="button"], [type="checkbox"], ' +
  '[type="radio"], [type="range"], [type="reset"], [type="submit"])';
document.addEventListener('click', (event) => {
  const control = event.target.closest?.(CONTROL);
  if (!kestoval.reading || event.detail === 0 || !control || terminalElement.contains(control) ||
      control.matches(TAKES_KEYS)) {
    return;
  }
  const at = document.activeElement;
  if (at === null || at === document.body || at === control) {
    focusTerminal();
  }
});

// A fight is not lost by accident: a reload or a closed tab asks first.
const askFirst = (event) => {
  event.preventDefault();
  event.returnValue = '';
};

// A fight begins or ends at a flush of the terminal's input. The game flushes at the start of a
// fight, at its end and when it ends; a fight always reads the player's first turn, so a flush
// after a read ends a fight and one after none starts it.
let readsAtFlush = 0;
function flushed() {
  const fighting = kestoval.reads === readsAtFlush;
  readsAtFlush = kestoval.reads;
  if (fighting !== kestoval.fighting) {
    kestoval.fighting = fighting;
    window[fighting ? 'addEventListener' : 'removeEventListener']('beforeunload', askFirst);
    showMenuKeys();
    if (!fighting) {
      fightEnded();
    }
  }
  handOver();
}

// The game says nothing when a fight ends: the page does, after the fight's last words, and the
// keyboard goes back to Play from wherever it was in the fight (the terminal, the keypad, the bar,
// the key, nowhere), so that one Enter starts the next.
const FIGHT_OVER = 'The fight is over. The menu is back.';
function fightEnded() {
  say(FIGHT_OVER);
  if (!menu.contains(document.activeElement) && !notice.contains(document.activeElement)) {
    menu.querySelector('.play').focus();
  }
}

// The game's side of the queue (src/platform/web/terminal.cpp).
const input = {
  // Copies at most capacity bytes of what was typed to the game's memory at address; answers
  // how many, 0 for the end of input, -1 when nothing was typed.
  take(heap, address, capacity) {
    const bytes = take(editor, capacity);
    if (bytes === undefined) {
      return -1;
    }
    if (bytes === null) {
      return 0;
    }
    heap.set(bytes, address);
    return bytes.length;
  },
  // Resolves once something more was typed: the game sleeps on it, costing nothing meanwhile.
  arrival() {
    return new Promise((resolve) => {
      wake = resolve;
    });
  },
  // The game begins or ends a wait for a typed line: the terminal takes the keyboard then.
  reading(waiting) {
    kestoval.reading = waiting;
    if (waiting) {
      kestoval.reads += 1;
      handOver();
      focusTerminal();
    }
  },
  // Forgets what was typed and not read yet, as a desktop terminal's flush does, and takes it
  // off the screen.
  drop() {
    const echo = drop(editor, columns(), term?.rows ?? 0);
    if (echo !== '' && written) {
      term.write(echo);
    }
    dropTyped({ erased: echo !== '' && !echo.includes(NOT_READ), note: echo.includes(NOT_READ) ? NOT_READ : '' });
    flushed();
  },
};

// ------------------------------------------------------------- the keyboard

menuKeys(menu, canvas);

// The menu's keys are there while the game shows its menu.
function showMenuKeys() {
  menu.hidden = !(kestoval.state === 'running' && !kestoval.fighting);
}

// Escape closes the key opened over the terminal; the keyboard goes to Key, unless it was in the
// terminal under it (the key opened by a click), where it stays.
tabAndEscape(terminalElement, () => keyOpen, () => {
  setKeyOpen(false);
  if (!terminalElement.contains(document.activeElement)) {
    keyToggle.focus();
  }
});

// ------------------------------------------------------------ the terminal

// A task of its own for what follows: the browser may paint and answer the player between.
const nextTask = () => new Promise((ok) => {
  setTimeout(ok, 0);
});
// Once the browser has painted what changed: the next animation frame, then a task after it.
const afterPaint = () => new Promise((ok) => {
  requestAnimationFrame(() => setTimeout(ok, 0));
});

// Shows the page's controls and opens the terminal. NOTE: the controls' text and fonts, the
// terminal's script and its first drawing cost more than the game's start: they wait until the
// menu has been shown, so that the window comes first. The controls are painted before the
// terminal's files are asked for: on a slow network the keypad and the key showed only once
// xterm.js had come otherwise. The terminal is opened, fitted and given the game's first lines
// in three tasks: on a slow phone each took the page away from the player for a while.
let opening = null;
function startTerminal() {
  opening ??= (async () => {
    hideLoading();
    page.classList.add('whole');
    await afterPaint();
    ({ term, fit } = await openTerminal(terminalElement, {
      ...terminalOptions(kestoval.layout?.fontSize ?? FONT_LARGEST),
      cursorBlink: cursorBlinks(),
      disableStdin: kestoval.state !== 'running' && kestoval.state !== 'loading',
    }));
    // The name a screen reader gives the terminal's input says how to leave it (keyboard.js).
    term.textarea?.setAttribute('aria-label',
      'Terminal input: type a number, then Enter. Tab is typed here; Escape or Shift+Tab leaves.');
    // A phone's text keyboard: the game reads numbers parted by blanks ("2 0 1 0"), and the
    // number pads of inputmode numeric, decimal or tel have no space on many phones, and no
    // Enter on some. Its Enter key sends the line to the game.
    term.textarea?.setAttribute('inputmode', 'text');
    term.textarea?.setAttribute('enterkeyhint', 'send');
    followMotion(term);
    term.onData(typed);
    scrollByTouch(terminalElement, term, () => cellAt(term.options.fontSize).height);
    await nextTask();
    layout();
    await nextTask();
    term.write(pendingOutput.splice(0).join(''));
    written = true;
    kestoval.terminal = 'ready';
    becomeApp();
    if (kestoval.reading) {
      focusTerminal();
    }
  })();
  return opening;
}

// Runs the callback once the game's first frame is on the screen: two animation frames on.
const afterFirstFrame = (callback) => {
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(callback, 0)));
};

// ----------------------------------------------------------- start and end

// A browser without WebGL refuses the game's window, and the game stops: the page then says
// why. NOTE: the refusal is heard from the canvas, not asked beforehand: a test context of our
// own would cost the start a tenth of a second.
const NO_WEBGL = 'This browser offers no WebGL, which Combat Kestoval needs to draw its window. ' +
  'Turn on WebGL (or hardware acceleration) in the browser\'s settings, or play the desktop game.';
let webglRefused = false;
canvas.addEventListener('webglcontextcreationerror', () => {
  webglRefused = true;
});

function ended() {
  kestoval.reading = false;
  kestoval.fighting = false;
  window.removeEventListener('beforeunload', askFirst);
  showMenuKeys();
}

// The game, whose files have loaded meanwhile (start.js), begins now.
window.Module.wire({
  canvas,
  input,
  print,
  printErr,
  onRuntimeInitialized() {
    kestoval.state = 'running';
    showMenuKeys();
    afterFirstFrame(startTerminal);
  },
  onExit(status) {
    handOver();
    kestoval.exitStatus = status;
    if (status !== 0 && webglRefused) {
      kestoval.state = 'no-webgl';
      hideLoading();
      ended();
      show(NO_WEBGL, false);
      return;
    }
    kestoval.state = status === 0 ? 'ended' : 'failed';
    ended();
    startTerminal().then(() => {
      term.options.disableStdin = true;
    });
    show(status === 0 ? 'The game has ended.' : `The game has stopped: ${lastError || `status ${status}`}`, true);
  },
  onAbort(what) {
    handOver();
    kestoval.state = 'failed';
    ended();
    startTerminal().then(() => {
      term.options.disableStdin = true;
    });
    show(`The game has stopped: ${what}`, true);
  },
});
