// screen_reader_log: the fight's text for screen readers.
//
// The terminal draws its rows for the eyes alone. Every line the game writes, and every line the
// player hands it, as the terminal echoes it, is also kept here, in order, in a log inside the
// terminal's region, hidden from the eyes: a screen reader announces what is added as it comes,
// and its reader can go back over the fight at leisure, line by line.
//
// What is added is one paragraph for everything written between two of the player's turns (a
// burst), its lines kept apart by newlines: a burst is handed over when the game waits for the
// player again, when a fight begins or ends, or when the game ends, and after a short quiet
// otherwise. NOTE: tried with Orca and Chromium, a paragraph a line is spoken out of order, and
// a long answer (the spell book's, 84 lines with the enemies' turns after it) loses half its
// lines to Orca's flood guard, each line costing it two events; a burst's lines joined in one
// paragraph are spoken whole and in the order written.
//
// NOTE: xterm.js's own screen-reader mode announces at most 20 lines at a time, then only "Too
// much output to announce": a fight's first screen is 45 lines, with the actions to choose from
// last, and a reader would never hear them.

// The log keeps the fight's last bursts; older ones leave it, as they leave a terminal's
// scrollback.
const KEPT_BURSTS = 500;
// A burst not ended by a wait for the player is handed over after this quiet, in ms.
const QUIET = 400;

const log = document.createElement('div');
log.id = 'transcript';
log.className = 'visually-hidden';
log.setAttribute('role', 'log');
log.setAttribute('aria-label', 'What the game writes');
document.getElementById('terminal').append(log);

// The burst being gathered: its lines, each { text, typed } (typed: handed over by the player).
let burst = [];
let quiet = null;

// Adds the burst to the log.
export function handOver() {
  clearTimeout(quiet);
  quiet = null;
  if (burst.length === 0) {
    return;
  }
  const paragraph = document.createElement('p');
  paragraph.textContent = burst.map((line) => line.text).join('\n');
  burst = [];
  log.append(paragraph);
  while (log.childElementCount > KEPT_BURSTS) {
    log.firstElementChild.remove();
  }
}

// A line of the game's is handed over after a quiet at the latest; a typed line waits for the
// game's answer, or for its drop at a fight's start.
function add(text, typed) {
  burst.push({ text, typed });
  if (!typed) {
    clearTimeout(quiet);
    quiet = setTimeout(handOver, QUIET);
  }
}

// A line the game wrote, without its newline. Blank lines, which only space the screens out, say
// nothing to a reader.
export function announce(text) {
  if (text.trim() !== '') {
    add(text, false);
  }
}

// A line the player handed over (Enter, or Ctrl-D after some text), as the terminal echoed it.
export function typedLine(text) {
  add(text.trim() === '' ? '(an empty line)' : text, true);
}

// What was typed and not read is dropped (a fight's start): lines taken off the screen leave the
// burst too (erased), else the terminal's note on them (note) follows them.
export function dropTyped({ erased, note }) {
  if (erased) {
    while (burst.length > 0 && burst[burst.length - 1].typed) {
      burst.pop();
    }
  } else if (note !== '') {
    add(note, false);
  }
}

// The page's own words, after the game's last ones, in the same burst: they come in the order
// written.
export function say(text) {
  add(text, false);
  handOver();
}
