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

  // What the page knows of the game, for the player's eyes and for the page's tests.
  const kestoval = {
    state: 'loading', // loading, running, ended, failed, no-webgl
    exitStatus: null,
    reading: false, // the game waits for a typed line
    reads: 0, // how many times it has begun to wait
    transcript: '', // everything the game wrote to the terminal
  };
  window.kestoval = kestoval;

  const term = new Terminal({
    convertEol: true,
    cursorBlink: true,
    fontFamily: 'DejaVu Sans Mono, Liberation Mono, monospace',
    fontSize: 14,
    scrollback: 10000,
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', () => fit.fit());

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

  function toTerminal(text) {
    kestoval.transcript += text + '\n';
    term.write(text + '\n');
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

  const encoder = new TextEncoder();
  const queue = []; // the typed lines, as bytes; null is the end of input
  let line = ''; // the line being edited

  let wake = null; // ends the game's wait for input, when it waits

  function enqueue(bytes) {
    queue.push(bytes);
    if (wake !== null) {
      const waking = wake;
      wake = null;
      waking();
    }
  }

  function endLine(text) {
    enqueue(encoder.encode(text));
    line = '';
  }

  term.onData((data) => {
    // Cursor and function keys send escape sequences: a line here is edited at its end only.
    if (data.startsWith('\x1b')) {
      return;
    }
    let previous = '';
    for (const ch of data) {
      const crlf = previous === '\r' && ch === '\n'; // one end of line, from a paste
      previous = ch;
      if (crlf) {
        continue;
      }
      if (ch === '\r' || ch === '\n') {
        term.write('\r\n');
        endLine(line + '\n');
      } else if (ch === '\x7f' || ch === '\b') {
        if (line.length > 0) {
          line = Array.from(line).slice(0, -1).join('');
          term.write('\b \b');
        }
      } else if (ch === '\x04') {
        // Ctrl-D: on an empty line the end of input, otherwise the line as typed so far.
        if (line.length === 0) {
          enqueue(null);
        } else {
          endLine(line);
        }
      } else if (ch >= ' ') {
        line += ch;
        term.write(ch);
      }
    }
  });

  // A click on the window while the game waits for a number gives the keyboard back to the
  // terminal, where the number is typed.
  canvas.addEventListener('mouseup', () => {
    if (kestoval.reading) {
      term.focus();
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
      const count = Math.min(capacity, head.length);
      heap.set(head.subarray(0, count), address);
      if (count === head.length) {
        queue.shift();
      } else {
        queue[0] = head.subarray(count);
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
        term.focus();
      }
    },
    // Forgets what was typed and not read yet, as a desktop terminal's flush does.
    drop() {
      queue.length = 0;
      line = '';
    },
  };

  // ----------------------------------------------------------- start and end

  function hasWebGL() {
    try {
      const probe = document.createElement('canvas');
      const gl = probe.getContext('webgl') || probe.getContext('experimental-webgl');
      // The probe's context is given back at once: a page may hold only a few.
      gl?.getExtension('WEBGL_lose_context')?.loseContext();
      return Boolean(gl);
    } catch (error) {
      return false;
    }
  }

  if (!hasWebGL()) {
    kestoval.state = 'no-webgl';
    term.options.disableStdin = true;
    show('This browser offers no WebGL, which Combat Kestoval needs to draw its window. ' +
         'Turn on WebGL (or hardware acceleration) in the browser\'s settings, or play the ' +
         'desktop game.', false);
    return;
  }

  window.Module = {
    canvas,
    print,
    printErr,
    kestovalInput: input,
    onRuntimeInitialized() {
      kestoval.state = 'running';
    },
    onExit(status) {
      kestoval.exitStatus = status;
      kestoval.state = status === 0 ? 'ended' : 'failed';
      kestoval.reading = false;
      term.options.disableStdin = true;
      show(status === 0 ? 'The game has ended.' : `The game has stopped: ${lastError || `status ${status}`}`, true);
    },
    onAbort(what) {
      kestoval.state = 'failed';
      term.options.disableStdin = true;
      show(`The game has stopped: ${what}`, true);
    },
  };

  const game = document.createElement('script');
  game.src = 'combat-kestoval.js';
  game.async = true;
  document.body.appendChild(game);
})();
