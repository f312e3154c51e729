// page: the game's terminal in the page, the line editing a desktop terminal does, and the start
// and the end of the game. The game itself is combat-kestoval.js and its .wasm.
//
// What the game writes to its standard output and error appears in the terminal, line by line,
// as on a desktop terminal; raylib's own log lines go to the browser's console instead. What the
// player types is edited here (typing, Backspace, Enter; Ctrl-D is the end of input) and queued
// line by line for the game's standard input (console.cpp reads it).
'use strict';

(() => {
  const canvas = document.getElementById('canvas');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const again = document.getElementById('again');

  // The page's own modules: the fight's text for screen readers (access.js), and the motion the
  // player allows (motion.js).
  const access = import('./access.js');
  const motion = import('./motion.js');

  // The game's longest line is 44 characters ("Spells: " and three spells' names); the
  // terminal is a little wider, so that no line of a fight wraps. A fight's first screen is 45
  // lines from the mage's name on, and its input line one more.
  const COLUMNS = 46;
  const ROWS = 46;
  // Side by side, the terminal takes at most this part of the page's width.
  const TERMINAL_SHARE = 0.36;
  // The terminal's font, in CSS pixels: its size at most, and the smallest it shrinks to, which
  // still reads well.
  const FONT_LARGEST = 14;
  const FONT_SMALLEST = 11;
  const FONT_FAMILY = "'DejaVu Sans Mono', 'Liberation Mono', monospace";
  // The page's edges, in CSS pixels (page.css): its padding, the gap between the window and the
  // terminal, the terminal's rule and padding, the terminal's scroll bar.
  const PAD = 8;
  const GAP = 8;
  const CONSOLE_EDGE = 9;
  const SCROLLBAR = 14;
  // Narrower than this, or portrait, the window stands above the terminal.
  const STACK_BELOW_WIDTH = 900;

  // What the page knows of the game, for the player's eyes and for the page's tests.
  const kestoval = {
    state: 'loading', // loading, running, ended, failed, no-webgl
    exitStatus: null,
    reading: false, // the game waits for a typed line
    reads: 0, // how many times it has begun to wait
    transcript: '', // everything the game wrote to the terminal
    layout: null, // what layout chose: stacked, fontSize, columns, rows
    // The terminal's lines as they stand, scrollback included, without trailing blanks.
    terminal: 'loading', // loading, ready: the terminal opens once the menu has been shown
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
  };
  window.kestoval = kestoval;

  // The terminal, once it is open (openTerminal).
  let term = null;
  let fit = null;

  // ---------------------------------------------------------------- layout

  // The size of the terminal's character cell at a font size, in CSS pixels, as the terminal
  // itself measures and rounds it (the fit add-on reads it from the same place).
  // Before the terminal opens, a close estimate serves.
  const cells = new Map();
  function cellAt(size) {
    const key = `${size}@${window.devicePixelRatio}`;
    if (cells.has(key)) {
      return cells.get(key);
    }
    const estimate = { width: 0.6 * size, height: Math.ceil(1.2 * size) };
    if (term === null) {
      return estimate;
    }
    term.options.fontSize = size;
    const cell = term._core?._renderService?.dimensions?.css?.cell;
    const found = cell?.width > 0 && cell?.height > 0 ? { width: cell.width, height: cell.height } : estimate;
    cells.set(key, found);
    return found;
  }

  // The terminal's width for the game's longest line at a font size, its scroll bar included.
  const terminalWidth = (size) => Math.ceil(COLUMNS * cellAt(size).width) + SCROLLBAR + 1;

  // The largest font from FONT_LARGEST down to FONT_SMALLEST that passes the test; the smallest
  // when none does.
  function largestFont(test) {
    for (let size = FONT_LARGEST; size > FONT_SMALLEST; size -= 1) {
      if (test(size)) {
        return size;
      }
    }
    return FONT_SMALLEST;
  }

  // Sizes the window and the terminal's font to the screen. Side by side, the terminal takes
  // what the game's longest line needs, with a font that shows a whole first screen of a fight
  // where the screen's height allows, and the window takes the rest, at most at its own size; a
  // portrait or narrow screen puts the window above the terminal, across the page.
  function layout() {
    const width = window.innerWidth;
    const height = window.innerHeight;
    const inner = { width: width - 2 * PAD, height: height - 2 * PAD };
    const stacked = width < STACK_BELOW_WIDTH || width < height;
    page.classList.toggle('stacked', stacked);
    let size;
    let canvasWidth;
    if (stacked) {
      size = largestFont((s) => terminalWidth(s) <= inner.width);
      canvasWidth = Math.min(1200, inner.width);
    } else {
      const fits = (s) => terminalWidth(s) <= inner.width * TERMINAL_SHARE;
      size = largestFont((s) => fits(s) && ROWS * cellAt(s).height <= inner.height);
      if (!fits(size)) {
        size = largestFont(fits);
      }
      const room = inner.width - GAP - CONSOLE_EDGE - terminalWidth(size);
      canvasWidth = Math.max(0, Math.min(1200, room, 2 * inner.height));
    }
    canvasWidth = Math.floor(canvasWidth / 2) * 2;
    stage.style.width = `${canvasWidth}px`;
    windowBox.style.width = `${canvasWidth}px`;
    windowBox.style.height = `${canvasWidth / 2}px`;
    kestoval.layout = { stacked, fontSize: size, columns: null, rows: null };
    if (term !== null) {
      term.options.fontSize = size;
      fit.fit();
      Object.assign(kestoval.layout, { columns: term.cols, rows: term.rows });
    }
  }

  const page = document.getElementById('game');
  const stage = document.getElementById('stage');
  const windowBox = document.getElementById('window');
  const keypad = document.getElementById('keypad');
  const keypadToggle = document.getElementById('keypad-toggle');
  // A touch screen gets the keypad at once; anyone can show it or hide it.
  keypad.hidden = !(navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches);
  keypadToggle.setAttribute('aria-expanded', String(!keypad.hidden));
  keypadToggle.addEventListener('click', () => {
    keypad.hidden = !keypad.hidden;
    keypadToggle.setAttribute('aria-expanded', String(!keypad.hidden));
    layout();
  });
  layout();
  window.addEventListener('resize', layout);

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
    kestoval.transcript += text + '\n';
    access.then(({ announce }) => announce(text));
    if (term === null) {
      pendingOutput.push(text + '\n');
    } else {
      term.write(text + '\n');
    }
    // What was typed before this line now stands above the game's words.
    for (const entry of queue) {
      if (entry !== null) {
        entry.seen = true;
      }
    }
  }

  function print(text) {
    const log = RAYLIB_LOG.exec(text);
    if (log) {
      console[LOG_LEVEL[log[1]]](text);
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

  // The terminal edits a line as a desktop terminal does in its line mode: what is typed is
  // echoed; Backspace takes back the last character, Ctrl-U the line and Ctrl-W the last word;
  // Enter hands the line over, with its newline; Ctrl-D hands it over without one, or, on an
  // empty line, is the end of input. Tab, vertical tab and form feed, which the game's reading
  // takes as blanks, are handed over as typed. Escape sequences (the cursor and function keys, or
  // inside a paste) are dropped, and the rest of a paste is kept.
  const encoder = new TextEncoder();
  let graphemes = null; // made at the first keystroke: it is not needed to start
  // The typed lines, oldest first: { bytes, rows, taken, seen }, rows being how many terminal rows
  // their echo took, taken whether the game has read any of it, seen whether the game wrote
  // after its echo; null is the end of input.
  const queue = [];
  let line = []; // the line being edited: its characters, each { text, width } in columns
  let wake = null; // ends the game's wait for input, when it waits

  const ESCAPE_SEQUENCE = /\x1b(?:\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[P^_X][^\x1b]*\x1b\\|O.|[@-Z\\-_])?/g;
  // Characters that show two columns wide: East Asian wide and full-width ones, and emoji.
  const WIDE = /^(?:[\u1100-\u115f\u2e80-\u303e\u3041-\u33ff\u3400-\u4dbf\u4e00-\u9fff\ua000-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6]|[\u{1f300}-\u{1f64f}\u{1f900}-\u{1f9ff}\u{20000}-\u{3fffd}])/u;
  const BLANKS = { '\t': '\t', '\v': '^K', '\f': '^L' };

  const lineText = () => line.map((c) => c.text).join('');
  const lineWidth = () => line.reduce((sum, c) => sum + c.width, 0);
  const rowsOf = (width) => Math.max(1, Math.ceil(width / (term?.cols ?? COLUMNS)));
  const echo = (text) => term?.write(text);

  function enqueue(entry) {
    queue.push(entry);
    if (wake !== null) {
      const waking = wake;
      wake = null;
      waking();
    }
  }

  function endLine(withNewline) {
    const text = lineText() + (withNewline ? '\n' : '');
    const rows = withNewline ? rowsOf(lineWidth()) : 0;
    enqueue({ bytes: encoder.encode(text), rows, taken: false, seen: false });
    line = [];
  }

  function erase(count) {
    for (let i = 0; i < count && line.length > 0; i += 1) {
      const { width } = line.pop();
      echo(`${'\b'.repeat(width)}\x1b[K`);
    }
  }

  // Takes back characters from the end of the line while the test holds for them.
  function eraseWhile(test) {
    while (line.length > 0 && test(line[line.length - 1].text)) {
      erase(1);
    }
  }

  function add(text, width, shown) {
    line.push({ text, width });
    echo(shown);
  }

  // What was typed or pasted, or a key of the keypad.
  function typed(data) {
    let previous = '';
    graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
    for (const { segment } of graphemes.segment(data.replace(ESCAPE_SEQUENCE, ''))) {
      const crlf = previous === '\r' && segment === '\n'; // one end of line, from a paste
      previous = segment;
      if (crlf) {
        continue;
      }
      if (segment === '\r' || segment === '\n' || segment === '\r\n') {
        echo('\r\n');
        endLine(true);
      } else if (segment === '\x7f' || segment === '\b') {
        erase(1);
      } else if (segment === '\x15') { // Ctrl-U
        erase(line.length);
      } else if (segment === '\x17') { // Ctrl-W
        eraseWhile((text) => /^\s$/u.test(text));
        eraseWhile((text) => !/^\s$/u.test(text));
      } else if (segment === '\x04') { // Ctrl-D
        if (line.length === 0) {
          enqueue(null);
        } else {
          endLine(false);
        }
      } else if (segment in BLANKS) {
        const width = segment === '\t' ? 8 - (lineWidth() % 8) : 2;
        add(segment, width, BLANKS[segment]);
      } else if (segment >= ' ' && segment !== '\x7f' && !/^[\x80-\x9f]/.test(segment)) {
        add(segment, WIDE.test(segment) ? 2 : 1, segment);
      }
    }
  }

  // The keypad's keys type what their keys on a keyboard do.
  const KEYPAD_DATA = { Backspace: '\x7f', Enter: '\r', End: '\x04' };
  keypad.addEventListener('pointerdown', (event) => {
    // The keyboard stays where it was: a tap on a key opens no phone keyboard.
    event.preventDefault();
  });
  keypad.addEventListener('click', (event) => {
    const key = event.target.closest('button')?.dataset.key;
    if (key !== undefined) {
      typed(KEYPAD_DATA[key] ?? key);
    }
  });

  // Where the player's keys go: the terminal, except on a touch screen, where focusing it would
  // open the phone's keyboard over the page; the keypad serves there, and a tap on the terminal
  // still gives it the keyboard.
  const focusTerminal = () => {
    if (term !== null && keypad.hidden) {
      term.focus();
    }
  };

  // A click on the window while the game waits for a number gives the keyboard back to the
  // terminal, where the number is typed.
  canvas.addEventListener('mouseup', () => {
    if (kestoval.reading) {
      focusTerminal();
    }
  });

  // The game's side of the queue (console.cpp).
  const input = {
    // Copies at most capacity bytes of what was typed to the game's memory at address; answers
    // how many, 0 for the end of input, -1 when nothing was typed.
    take(heap, address, capacity) {
      if (queue.length === 0) {
        return -1;
      }
      const head = queue[0];
      if (head === null) {
        queue.shift();
        return 0;
      }
      const count = Math.min(capacity, head.bytes.length);
      heap.set(head.bytes.subarray(0, count), address);
      head.taken = true;
      if (count === head.bytes.length) {
        queue.shift();
      } else {
        head.bytes = head.bytes.subarray(count);
      }
      return count;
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
        focusTerminal();
      }
    },
    // Forgets what was typed and not read yet, as a desktop terminal's flush does, and takes it
    // off the screen: its echo is erased where it is still the last thing on the screen, and
    // marked as not read otherwise.
    drop() {
      const lines = queue.filter((entry) => entry !== null);
      const rows = lines.reduce((sum, entry) => sum + entry.rows, 0);
      const untouched = lines.every((entry) => !entry.taken && !entry.seen);
      const partial = line.length > 0;
      if (untouched && rows + rowsOf(lineWidth()) < (term?.rows ?? 0)) {
        echo('\r\x1b[2K' + '\x1b[1A\x1b[2K'.repeat(rows + rowsOf(lineWidth()) - 1));
      } else if (lines.length > 0 || partial) {
        echo(`${partial ? '\r\n' : ''}\x1b[2m(typed before this, not read)\x1b[0m\r\n`);
      }
      queue.length = 0;
      line = [];
    },
  };

  // ------------------------------------------------------------ the terminal

  const loadScript = (src) => new Promise((loaded, failed) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = loaded;
    script.onerror = () => failed(new Error(`${src} did not load`));
    document.body.appendChild(script);
  });

  // Opens the terminal. NOTE: its script and its first drawing cost more than the game's start:
  // they wait until the menu has been shown, so that the window comes first.
  let opening = null;
  function openTerminal() {
    opening ??= (async () => {
      await loadScript('xterm/xterm.js');
      await loadScript('xterm/addon-fit.js');
      const { cursorBlinks, followMotion } = await motion;
      term = new Terminal({
        convertEol: true,
        cursorBlink: cursorBlinks(),
        fontFamily: FONT_FAMILY,
        fontSize: FONT_LARGEST,
        scrollback: 10000,
        disableStdin: kestoval.state !== 'running' && kestoval.state !== 'loading',
      });
      fit = new FitAddon.FitAddon();
      term.loadAddon(fit);
      term.open(document.getElementById('terminal'));
      followMotion(term);
      term.onData(typed);
      layout();
      term.write(pendingOutput.splice(0).join(''));
      kestoval.terminal = 'ready';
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

  window.Module = {
    canvas,
    print,
    printErr,
    kestovalInput: input,
    onRuntimeInitialized() {
      kestoval.state = 'running';
      afterFirstFrame(openTerminal);
    },
    onExit(status) {
      kestoval.exitStatus = status;
      kestoval.reading = false;
      if (status !== 0 && webglRefused) {
        kestoval.state = 'no-webgl';
        show(NO_WEBGL, false);
        return;
      }
      kestoval.state = status === 0 ? 'ended' : 'failed';
      kestoval.reading = false;
      openTerminal().then(() => {
        term.options.disableStdin = true;
      });
      show(status === 0 ? 'The game has ended.' : `The game has stopped: ${lastError || `status ${status}`}`, true);
    },
    onAbort(what) {
      kestoval.state = 'failed';
      openTerminal().then(() => {
        term.options.disableStdin = true;
      });
      show(`The game has stopped: ${what}`, true);
    },
  };

  const game = document.createElement('script');
  game.src = 'combat-kestoval.js';
  game.async = true;
  document.body.appendChild(game);
})();
