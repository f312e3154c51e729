// layout: where the page puts the game's window, its key, its buttons, its terminal and its
// keypad on a screen of a given size. Arithmetic only: the page measures (the screen, the
// terminal's character cell, the key's height), this decides, and the page places the boxes.
//
// Two arrangements are tried at every font size: "stacked", the window above the terminal across
// the page (as large as leaves 8 rows, or the whole first screen), and "side", the window beside
// a terminal as wide as the game's longest line, with the
// keypad under the terminal or under the window. The best one wins, in this order: no line wraps;
// a font of at least FONT_SMALLEST; the more columns; a window of at least WINDOW_COMFORTABLE; the
// terminal's rows, up to a fight's whole first screen; a window at least half the page's width;
// the larger font; the larger window; the key in view; more rows still. A font above
// FONT_LARGEST is tried only where the window keeps WINDOW_FULL. A player who chose a text size
// (FONT_SIZES) gets that size alone, and the rest follows from it.
// The keypad steps aside where it would leave the terminal fewer than KEYPAD_LEAVES rows (a
// phone's own keyboard open, a tiny screen): the player then types on the phone's keyboard.
// The key stands only where it takes no row the terminal would count, so its height never moves
// the window: the page lays the window out before it measures the key.

// The game's longest line is 44 characters ("Spells: " and three spells' names); the terminal
// is a little wider, so that no line of a fight wraps. A fight's first screen is 45 lines from
// the mage's name on, and its input line one more.
export const COLUMNS = 46;
export const ROWS = 46;
// The terminal's font, in CSS pixels: its usual size at most, the size it may grow to on a large
// screen (where the window still gets its own 1200 pixels beside it), the smallest that still
// reads well, and the one below it, taken only where no other keeps the game's lines whole (a
// 320 px phone).
export const FONT_LARGEST = 14;
export const FONT_LARGE_SCREEN = 18;
export const FONT_SMALLEST = 11;
export const FONT_LAST_RESORT = 10;
// The sizes the page's A- and A+ buttons step through. Above what keeps COLUMNS on a screen the
// game's longer lines wrap at the terminal's width: a player who needs the larger text reads a
// line in two rather than not at all.
export const FONT_SIZES = [10, 11, 12, 13, 14, 16, 18, 20, 22, 24];
// The page's edges, in CSS pixels (page.css): its padding, the gap between two boxes, the
// terminal's rule and padding, the terminal's scroll bar, the row of the page's buttons.
export const PAD = 8;
export const GAP = 8;
export const EDGE = 9;
export const SCROLLBAR = 14;
export const BAR = 32;
// The page's buttons take two rows of BAR (BAR_GAP apart) in a box narrower than BAR_ONE_ROW:
// Key and Keypad above, the text's A- and A+ under them (page.css's #bar.two-rows).
export const BAR_ONE_ROW = 188;
export const BAR_GAP = 6;
// The keypad: 4 rows of keys, 44 px tall (a finger's size), 36 px on a screen shorter than
// SHORT_SCREEN; at most KEYPAD_WIDEST wide.
export const KEYPAD_ROWS = 4;
export const KEYPAD_GAP = 6;
export const KEY_TALL = 44;
export const KEY_SHORT = 36;
export const SHORT_SCREEN = 540;
export const KEYPAD_WIDEST = 480;
// The narrowest keypad whose four keys keep their captions (page.css), and the fewest rows the
// keypad leaves the terminal.
export const KEYPAD_NARROWEST = 4 * 40 + 3 * KEYPAD_GAP;
export const KEYPAD_LEAVES = 4;
// The window keeps its 2:1 shape. Side by side it is at least WINDOW_SMALLEST wide, and
// preferably WINDOW_COMFORTABLE (its Play button about 30 px wide); above the terminal it shrinks
// only as far as the terminal needs for STACKED_ROWS rows, and not below WINDOW_SMALLEST.
export const WINDOW_SMALLEST = 120;
export const WINDOW_FULL = 1200;
export const WINDOW_COMFORTABLE = 240;
export const STACKED_ROWS = 8;

// The window's Options and Quit buttons are a sixteenth of its height tall. Where that is less
// than the smallest target a finger should be given (24 CSS px, WCAG's minimum), the page shows
// the menu's buttons at a finger's size over the window's own (page.css's #menu.fingers).
export const TARGET_SMALLEST = 24;
export const menuForFingers = (window) => window.height / 16 < TARGET_SMALLEST;
// The page's menu for fingers is at least FINGERS_TALL high and FINGERS_WIDE wide (page.css): on a
// window shorter than that it reaches below the window, and nothing else is laid out there.
export const FINGERS_TALL = 90;
export const FINGERS_WIDE = 100;
const reach = (windowWidth) => {
  const height = windowWidth / 2;
  return menuForFingers({ height }) ? Math.max(height, FINGERS_TALL) : height;
};

// The height of the page's buttons' row in a box this wide.
export const barHeight = (width) => (width >= BAR_ONE_ROW ? BAR : 2 * BAR + BAR_GAP);

// The terminal's width for the game's longest line with a cell of this size, its scroll bar
// included.
export const terminalWidth = (cell) => Math.ceil(COLUMNS * cell.width) + SCROLLBAR + 1;

// The keypad's height with keys of this height.
export const keypadHeight = (key) => KEYPAD_ROWS * key + (KEYPAD_ROWS - 1) * KEYPAD_GAP;

const even = (x) => Math.max(0, Math.floor(x / 2) * 2);

// The terminal's columns and rows in a box of this content size.
function grid(width, height, cell) {
  return {
    columns: Math.max(0, Math.floor((width - SCROLLBAR) / cell.width)),
    rows: Math.max(0, Math.floor(height / cell.height)),
  };
}

// The window above the terminal, the buttons between them, the keypad at the bottom. The window
// is as large as leaves the terminal rowsLeft rows: STACKED_ROWS, or a fight's whole first screen
// (ROWS), which a tall tablet can give beside a window half its width.
function stacked(screen, cell, keypadRows, rowsLeft) {
  const width = screen.width - 2 * PAD;
  const height = screen.height - 2 * PAD;
  const keypad = screen.keypad ? keypadRows : 0;
  const bar = barHeight(width);
  const fixed = GAP + bar + GAP + EDGE + (screen.keypad ? GAP + keypad : 0);
  const tallest = height - fixed - rowsLeft * cell.height;
  const windowWidth = Math.max(Math.min(WINDOW_SMALLEST, width), even(Math.min(width, 2 * tallest)));
  const windowHeight = windowWidth / 2;
  // The menu for fingers may reach below a short window: the buttons go under the menu.
  const windowReach = reach(windowWidth);
  // The key stands under the window only when the whole first screen still fits beside it.
  const keyHeight = screen.keyHeight(width);
  const spare = height - fixed - windowReach - ROWS * cell.height;
  const key = spare >= keyHeight + GAP;
  const top = PAD + windowReach + GAP + (key ? keyHeight + GAP : 0);
  const consoleTop = top + bar + GAP;
  const consoleHeight = PAD + height - (screen.keypad ? GAP + keypad : 0) - consoleTop;
  const keypadWidth = Math.min(width, KEYPAD_WIDEST);
  return {
    arrangement: 'stacked',
    boxes: {
      window: { x: PAD + (width - windowWidth) / 2, y: PAD, width: windowWidth, height: windowHeight },
      key: key ? { x: PAD, y: PAD + windowReach + GAP, width, height: keyHeight } : null,
      bar: { x: PAD, y: top, width, height: bar },
      console: { x: PAD, y: consoleTop, width, height: consoleHeight },
      keypad: screen.keypad ?
        { x: PAD + (width - keypadWidth) / 2, y: PAD + height - keypad, width: keypadWidth, height: keypad } : null,
    },
    ...grid(width, consoleHeight - EDGE, cell),
  };
}

// The window on the left with the key and the buttons under it, the terminal on the right; the
// keypad under the terminal (keypadUnder 'console') or at the foot of the window's column
// ('window'). Null where the window would be narrower than WINDOW_SMALLEST.
function side(screen, cell, keypadRows, keypadUnder) {
  const width = screen.width - 2 * PAD;
  const height = screen.height - 2 * PAD;
  const keypad = screen.keypad ? keypadRows : 0;
  const room = width - GAP - EDGE - terminalWidth(cell);
  // The buttons under the window take one row, or two under a narrow one.
  const under = (bar) => GAP + bar + (keypadUnder === 'window' ? GAP + keypad : 0);
  const widest = (bar) => even(Math.min(room, 2 * (height - under(bar))));
  const bar = widest(BAR) >= BAR_ONE_ROW ? BAR : barHeight(0);
  const below = under(bar);
  const windowWidth = widest(bar);
  // The window's column holds the menu for fingers, which may reach below a short window, and a
  // keypad under the window keeps its keys' captions.
  if (windowWidth < WINDOW_SMALLEST || reach(windowWidth) > height - below ||
      (screen.keypad && keypadUnder === 'window' && windowWidth < KEYPAD_NARROWEST)) {
    return null;
  }
  const windowHeight = windowWidth / 2;
  const windowReach = reach(windowWidth);
  const keyHeight = screen.keyHeight(windowWidth);
  const key = height - below - windowReach >= keyHeight + GAP;
  const barTop = PAD + windowReach + GAP + (key ? keyHeight + GAP : 0);
  // What the window leaves of the width goes to the terminal.
  const consoleLeft = PAD + windowWidth + GAP;
  const consoleWidth = PAD + width - consoleLeft;
  const consoleHeight = height - (keypadUnder === 'console' ? GAP + keypad : 0);
  const column = keypadUnder === 'console' ?
    { x: consoleLeft + EDGE, width: consoleWidth - EDGE } : { x: PAD, width: windowWidth };
  const keypadWidth = Math.min(column.width, KEYPAD_WIDEST);
  return {
    arrangement: 'side',
    boxes: {
      window: { x: PAD, y: PAD, width: windowWidth, height: windowHeight },
      key: key ? { x: PAD, y: PAD + windowReach + GAP, width: windowWidth, height: keyHeight } : null,
      bar: { x: PAD, y: barTop, width: windowWidth, height: bar },
      console: { x: consoleLeft, y: PAD, width: consoleWidth, height: consoleHeight },
      keypad: screen.keypad ?
        { x: column.x, y: PAD + height - keypad, width: keypadWidth, height: keypad } : null,
    },
    ...grid(consoleWidth - EDGE, consoleHeight, cell),
  };
}

// How good a layout is, as a list compared from its first element on: the larger wins.
function merits(layout, screen) {
  const { window } = layout.boxes;
  return [
    layout.columns >= COLUMNS ? 1 : 0,
    layout.fontSize >= FONT_SMALLEST ? 1 : 0,
    Math.min(layout.columns, COLUMNS),
    window.width >= WINDOW_COMFORTABLE ? 1 : 0,
    Math.min(layout.rows, ROWS),
    window.width >= screen.width / 2 ? 1 : 0,
    layout.fontSize,
    window.width,
    layout.boxes.key !== null ? 1 : 0,
    layout.rows,
  ];
}

function better(a, b, screen) {
  const [x, y] = [merits(a, screen), merits(b, screen)];
  for (let i = 0; i < x.length; i += 1) {
    if (x[i] !== y[i]) {
      return x[i] > y[i];
    }
  }
  return false;
}

// The layout for a screen: { width, height } in CSS pixels, keypad (whether the keypad is
// shown), cell(size) (the terminal's character cell at a font size: { width, height } in CSS
// pixels) and keyHeight(width) (the key's height at a width). Answers { arrangement ('stacked'
// or 'side'), fontSize, columns and rows (the terminal's), keyHeight (the keypad's keys),
// boxes }: each box { x, y, width, height } in CSS pixels from the page's top left corner, for
// window (the canvas), key (null when it is folded behind its button), bar (the page's buttons),
// console (the terminal, its rule included: EDGE on its left side by side, on its top stacked)
// and keypad (null when hidden, or where it steps aside). screen.fontSize, when given, is the
// text size the player chose: the layout takes it, whatever else it would have preferred.
export function chooseLayout(screen) {
  const best = bestLayout(screen);
  if (screen.keypad && best.rows < KEYPAD_LEAVES) {
    return bestLayout({ ...screen, keypad: false });
  }
  return best;
}

function bestLayout(screen) {
  const keyHeight = screen.height < SHORT_SCREEN ? KEY_SHORT : KEY_TALL;
  const keypadRows = keypadHeight(keyHeight);
  const chosen = screen.fontSize ?? null;
  let best = null;
  for (let size = chosen ?? FONT_LARGE_SCREEN; size >= (chosen ?? FONT_LAST_RESORT); size -= 1) {
    const cell = screen.cell(size);
    const tried = [
      stacked(screen, cell, keypadRows, STACKED_ROWS),
      stacked(screen, cell, keypadRows, ROWS),
      side(screen, cell, keypadRows, 'console'),
      screen.keypad ? side(screen, cell, keypadRows, 'window') : null,
    ];
    for (const layout of tried) {
      if (layout === null || (chosen === null && size > FONT_LARGEST && layout.boxes.window.width < WINDOW_FULL)) {
        continue;
      }
      Object.assign(layout, { fontSize: size, keyHeight });
      if (best === null || better(layout, best, screen)) {
        best = layout;
      }
    }
  }
  return best;
}

// The text size one step smaller (step -1) or larger (+1) than size among FONT_SIZES; null past
// either end.
export function stepFont(size, step) {
  const sizes = step > 0 ? FONT_SIZES : [...FONT_SIZES].reverse();
  return sizes.find((offered) => (step > 0 ? offered > size : offered < size)) ?? null;
}

// Whether the phone's own keyboard is open: a handheld whose terminal has the keyboard, and whose
// page (the layout viewport, which a keyboard shrinks with interactive-widget=resizes-content)
// or whose part in view (the visual viewport, which it always shrinks) is much shorter than the
// tallest page seen at this width. Heights in CSS pixels.
export const KEYBOARD_TAKES = 0.2;
export function systemKeyboard({ handheld, typing, height, visible, tallest }) {
  const shortest = Math.min(height, visible);
  return handheld && typing && shortest < (1 - KEYBOARD_TAKES) * Math.max(tallest, height);
}
