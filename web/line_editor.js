// line_editor: the line editing a desktop terminal does in its line mode, and the queue of typed
// lines that the game reads. No terminal of its own: each edit answers what to echo, and takes
// the terminal's width as it is at that moment.
//
// What is typed is echoed; Backspace takes back the last character, Ctrl-U the line and Ctrl-W
// the last word; Enter hands the line over, with its newline; Ctrl-D hands it over without one,
// or, on an empty line, is the end of input. Tab, vertical tab and form feed, which the game's
// reading takes as blanks, are handed over as typed. Escape sequences (the cursor and function
// keys, or inside a paste) are dropped, and the rest of a paste is kept.

const ESCAPE_SEQUENCE = /\x1b(?:\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[P^_X][^\x1b]*\x1b\\|O.|[@-Z\\-_])?/g;
// Characters that show two columns wide: East Asian wide and full-width ones, and emoji.
const WIDE = /^(?:[\u1100-\u115f\u2e80-\u303e\u3041-\u33ff\u3400-\u4dbf\u4e00-\u9fff\ua000-\ua4cf\uac00-\ud7a3\uf900-\ufaff\ufe30-\ufe4f\uff00-\uff60\uffe0-\uffe6]|[\u{1f300}-\u{1f64f}\u{1f900}-\u{1f9ff}\u{20000}-\u{3fffd}])/u;
// How the blanks other than the space are echoed.
const BLANKS = { '\t': '\t', '\v': '^K', '\f': '^L' };
const BLANK = /^\s$/u;

const encoder = new TextEncoder();
let graphemes = null; // made at the first keystroke: it is not needed to start

// A new editor: nothing typed. queue holds the typed lines, oldest first, each { bytes, width,
// ended, taken, seen }: width is how many columns its echo took, ended whether Enter ended it
// (Ctrl-D does not), taken whether the game has read any of it, seen whether the game wrote
// after its echo; null is the end of input. line is the line being edited: its characters, each
// { text, width } in columns; erased, whether the last edit was an erase.
export const createEditor = () => ({ queue: [], line: [], erased: false });

const lineWidth = (line) => line.reduce((sum, c) => sum + c.width, 0);

// How many terminal rows an echo of this many columns takes in a terminal this wide.
export const rowsOf = (width, columns) => Math.max(1, Math.ceil(width / columns));

// Where the line being edited starts: after what was handed over by Ctrl-D since the last
// newline, which stays on the same row.
function lineStart(editor) {
  let start = 0;
  for (let i = editor.queue.length - 1; i >= 0; i -= 1) {
    const entry = editor.queue[i];
    if (entry === null || entry.ended || entry.seen) {
      break;
    }
    start += entry.width;
  }
  return start;
}

// The echo that takes the cursor back from the end of a line of `from` columns to column `to`
// of the same line, and clears what follows, in a terminal `columns` wide. A character typed at
// the right edge leaves the cursor on its row, at the edge (fromEdge); an erase back to the edge
// leaves it at the start of the next row.
function backTo(from, to, columns, fromEdge) {
  const row = fromEdge && from > 0 && from % columns === 0 ? from / columns - 1 : Math.floor(from / columns);
  const up = row - Math.floor(to / columns);
  const column = to % columns;
  return `${up > 0 ? `\x1b[${up}A` : ''}\r${column > 0 ? `\x1b[${column}C` : ''}\x1b[J`;
}

// Takes back the last `count` characters of the line.
function erase(editor, count, columns) {
  const start = lineStart(editor);
  const from = start + lineWidth(editor.line);
  let taken = 0;
  for (let i = 0; i < count && editor.line.length > 0; i += 1) {
    taken += editor.line.pop().width;
  }
  if (taken === 0) {
    return '';
  }
  const echo = backTo(from, from - taken, columns, !editor.erased);
  editor.erased = true;
  return echo;
}

// How many characters at the end of the line pass the test, from its end on.
function trailing(line, test, from = line.length) {
  let i = from;
  while (i > 0 && test(line[i - 1].text)) {
    i -= 1;
  }
  return from - i;
}

// Hands the line over; answers its text, as typed.
function endLine(editor, ended) {
  const text = editor.line.map((c) => c.text).join('');
  editor.queue.push({
    bytes: encoder.encode(text + (ended ? '\n' : '')), width: lineWidth(editor.line), ended, taken: false, seen: false,
  });
  editor.line = [];
  return text;
}

// What was typed or pasted, or a key of the keypad, in a terminal `columns` wide. Answers what
// the terminal echoes, whether a line (or the end of input) was queued, and the lines handed over,
// as typed.
export function type(editor, data, columns) {
  let echo = '';
  let queued = false;
  const lines = [];
  let previous = '';
  graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  for (const { segment } of graphemes.segment(data.replace(ESCAPE_SEQUENCE, ''))) {
    const crlf = previous === '\r' && segment === '\n'; // one end of line, from a paste
    previous = segment;
    const { line } = editor;
    if (crlf) {
      continue;
    }
    if (segment === '\r' || segment === '\n' || segment === '\r\n') {
      echo += '\r\n';
      editor.erased = false;
      lines.push(endLine(editor, true));
      queued = true;
    } else if (segment === '\x7f' || segment === '\b') {
      echo += erase(editor, 1, columns);
    } else if (segment === '\x15') { // Ctrl-U
      echo += erase(editor, line.length, columns);
    } else if (segment === '\x17') { // Ctrl-W: the blanks at the end, then the word before them
      const blanks = trailing(line, (text) => BLANK.test(text));
      const word = trailing(line, (text) => !BLANK.test(text), line.length - blanks);
      echo += erase(editor, blanks + word, columns);
    } else if (segment === '\x04') { // Ctrl-D
      if (line.length === 0) {
        editor.queue.push(null);
      } else {
        lines.push(endLine(editor, false));
      }
      queued = true;
    } else if (segment in BLANKS) {
      const width = segment === '\t' ? 8 - ((lineStart(editor) + lineWidth(line)) % 8) : 2;
      line.push({ text: segment, width });
      editor.erased = false;
      echo += BLANKS[segment];
    } else if (segment >= ' ' && segment !== '\x7f' && !/^[\x80-\x9f]/.test(segment)) {
      line.push({ text: segment, width: WIDE.test(segment) ? 2 : 1 });
      editor.erased = false;
      echo += segment;
    }
  }
  return { echo, queued, lines };
}

// The game writes a line: what was typed before it now stands above the game's words.
export function markSeen(editor) {
  for (const entry of editor.queue) {
    if (entry !== null) {
      entry.seen = true;
    }
  }
}

// The game's read: at most capacity bytes of the oldest typed line. Answers the bytes, null for
// the end of input, undefined when nothing was typed.
export function take(editor, capacity) {
  if (editor.queue.length === 0) {
    return undefined;
  }
  const head = editor.queue[0];
  if (head === null) {
    editor.queue.shift();
    return null;
  }
  const bytes = head.bytes.subarray(0, Math.min(capacity, head.bytes.length));
  head.taken = true;
  if (bytes.length === head.bytes.length) {
    editor.queue.shift();
  } else {
    head.bytes = head.bytes.subarray(bytes.length);
  }
  return bytes;
}

// What the terminal shows of typed lines dropped that it could not erase.
export const NOT_READ = '(typed before this, not read)';

// Forgets what was typed and not read yet, as a desktop terminal's flush does, and answers the
// echo that takes it off a screen `columns` wide and `rows` high: the echo is erased where it is
// still the last thing on the screen, and marked as not read otherwise. The rows it takes are
// counted at the terminal's width now: the terminal rewraps its lines when it is resized.
export function drop(editor, columns, rows) {
  const lines = editor.queue.filter((entry) => entry !== null);
  const untouched = lines.every((entry) => !entry.taken && !entry.seen);
  const partial = editor.line.length > 0;
  let taken = 0;
  let column = 0;
  for (const entry of lines) {
    column += entry.width;
    if (entry.ended) {
      taken += rowsOf(column, columns);
      column = 0;
    }
  }
  taken += rowsOf(column + lineWidth(editor.line), columns);
  let echo = '';
  if (untouched && taken < rows) {
    echo = `\r\x1b[2K${'\x1b[1A\x1b[2K'.repeat(taken - 1)}`;
  } else if (lines.length > 0 || partial) {
    echo = `${partial ? '\r\n' : ''}\x1b[2m${NOT_READ}\x1b[0m\r\n`;
  }
  editor.queue.length = 0;
  editor.line = [];
  editor.erased = false;
  return echo;
}
