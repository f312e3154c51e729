// The layout's arithmetic (layout.js), without a browser: screens as table rows, each laid out
// and checked as a player would look at it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  BAR, COLUMNS, FINGERS_TALL, FINGERS_WIDE, FONT_LARGEST, FONT_SIZES, FONT_SMALLEST, KEYPAD_LEAVES, KEYPAD_NARROWEST,
  ROWS, WINDOW_COMFORTABLE, barHeight, chooseLayout, menuForFingers, stepFont, systemKeyboard,
} from '../layout.js';

// DejaVu Sans Mono's cell, as the page measures it: 0.602 of the size wide, its ascent and
// descent 1.164 of it high, rounded up to the screen's device pixels.
const dejavu = (ratio) => (size) => ({ width: 0.602 * size, height: Math.ceil(1.164 * size * ratio) / ratio });
// The key, taller when it wraps in a narrow box.
const keyHeight = (width) => (width < 400 ? 160 : 110);

// rows: the fewest rows in view; first: the whole first screen of a fight in view; side: the
// window beside the terminal; grows: the window shown larger than its own 1200 x 600; half: the
// window at least half the screen's width; aside: the keypad steps aside, the screen too small.
const SCREENS = [
  { width: 320, height: 568, ratio: 2, keypad: true, rows: 6 },
  { width: 360, height: 640, ratio: 3, keypad: true, rows: 12 },
  { width: 375, height: 667, ratio: 2, keypad: true, rows: 12 },
  { width: 375, height: 548, ratio: 2, keypad: true, rows: 8 },
  { width: 390, height: 844, ratio: 3, keypad: true, rows: 12 },
  { width: 320, height: 480, ratio: 2, keypad: true, rows: 6 },
  { width: 480, height: 320, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 500, height: 320, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 480, height: 360, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 519, height: 320, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 320, height: 256, ratio: 2, keypad: true, rows: 4, aside: true },
  { width: 360, height: 340, ratio: 3, keypad: true, rows: 4, aside: true },
  { width: 360, height: 300, ratio: 3, keypad: true, rows: 4, aside: true },
  { width: 568, height: 320, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 640, height: 360, ratio: 3, keypad: true, rows: 8, side: true },
  { width: 667, height: 375, ratio: 2, keypad: true, rows: 8, side: true },
  { width: 844, height: 390, ratio: 3, keypad: true, rows: 8, side: true },
  { width: 683, height: 384, ratio: 2, keypad: false, rows: 8, side: true },
  { width: 768, height: 1024, ratio: 2, keypad: true, rows: ROWS, first: true, side: true, half: true },
  { width: 800, height: 1280, ratio: 2, keypad: true, rows: ROWS, first: true, side: false, half: true },
  { width: 820, height: 1180, ratio: 2, keypad: true, rows: ROWS, first: true, side: true, half: true },
  { width: 834, height: 1194, ratio: 2, keypad: true, rows: ROWS, first: true, side: true, half: true },
  { width: 1024, height: 1366, ratio: 2, keypad: true, rows: ROWS, first: true, side: false, half: true },
  { width: 1024, height: 768, ratio: 2, keypad: true, rows: ROWS, first: true, side: true },
  { width: 1366, height: 768, ratio: 1, keypad: true, rows: ROWS, first: true, side: true },
  { width: 1440, height: 900, ratio: 2, keypad: false, rows: ROWS, first: true, side: true },
  { width: 2560, height: 1440, ratio: 1, keypad: false, rows: ROWS, first: true, side: true, grows: true },
  { width: 1920, height: 1080, ratio: 1, keypad: false, rows: ROWS, first: true, side: true, grows: true },
  { width: 1366, height: 768, ratio: 1, keypad: false, rows: ROWS, first: true, side: true },
  { width: 1280, height: 720, ratio: 1, keypad: false, rows: ROWS, first: true, side: true },
  { width: 1024, height: 700, ratio: 1, keypad: false, rows: ROWS, first: true, side: true },
  { width: 1024, height: 600, ratio: 1, keypad: false, rows: 40, side: true },
];

const inside = (box, width, height) => box.x >= 0 && box.y >= 0 &&
  box.x + box.width <= width + 1e-9 && box.y + box.height <= height + 1e-9;
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

describe('the layout', () => {
  for (const screen of SCREENS) {
    const name = `${screen.width}x${screen.height}${screen.keypad ? ' with the keypad' : ''}`;
    it(`lays out ${name}`, () => {
      const chosen = chooseLayout({ ...screen, cell: dejavu(screen.ratio), keyHeight });
      const { boxes } = chosen;
      const shown = Object.entries(boxes).filter(([, box]) => box !== null);
      // The menu for fingers, as page.css draws it: centred on the window, from its top, and at
      // least FINGERS_TALL high (it may reach below the window).
      if (menuForFingers(boxes.window)) {
        const { window } = boxes;
        const menu = { width: Math.max(FINGERS_WIDE, 0.15 * window.width), height: Math.max(FINGERS_TALL, 0.31 * window.height) };
        const top = Math.min(Math.max(0, 0.584375 * window.height - menu.height / 2), window.height - menu.height);
        shown.push(['the menu for fingers', { ...menu, x: window.x + (window.width - menu.width) / 2, y: window.y + Math.max(0, top) }]);
        shown.splice(shown.findIndex(([what]) => what === 'window'), 1);
      }
      for (const [what, box] of shown) {
        assert.ok(inside(box, screen.width, screen.height), `${what} ${JSON.stringify(box)} off the screen`);
        assert.ok(box.width > 0 && box.height > 0, `${what} ${JSON.stringify(box)} empty`);
      }
      for (let i = 0; i < shown.length; i += 1) {
        for (let j = i + 1; j < shown.length; j += 1) {
          assert.ok(!overlap(shown[i][1], shown[j][1]), `${shown[i][0]} over ${shown[j][0]}`);
        }
      }
      assert.equal(boxes.window.width, 2 * boxes.window.height, 'the window keeps its shape');
      assert.equal(boxes.keypad !== null, screen.keypad && !screen.aside);
      if (boxes.keypad !== null) {
        assert.ok(boxes.keypad.width >= KEYPAD_NARROWEST, `a keypad ${boxes.keypad.width} wide`);
      }
      assert.equal(boxes.bar.height, barHeight(boxes.bar.width), `the buttons' row ${boxes.bar.width} wide`);
      if (screen.half) {
        assert.ok(boxes.window.width >= screen.width / 2, `window ${boxes.window.width} wide`);
      }
      assert.ok(chosen.columns >= COLUMNS, `${chosen.columns} columns: the game's lines wrap`);
      assert.ok(chosen.rows >= screen.rows, `${chosen.rows} rows in view, ${screen.rows} wanted`);
      assert.equal(chosen.rows >= ROWS, Boolean(screen.first), `${chosen.rows} rows: the first screen`);
      assert.equal(chosen.arrangement, screen.side ? 'side' : 'stacked');
      assert.equal(boxes.window.width > 1200, Boolean(screen.grows), `window ${boxes.window.width} wide`);
      if (screen.grows) {
        // The window takes the room beside a terminal as wide as the game's longest line, whose
        // font grows while the window keeps its own 1200 pixels.
        assert.ok(chosen.columns <= COLUMNS + 2, `${chosen.columns} columns`);
        assert.ok(chosen.fontSize > FONT_LARGEST, `font ${chosen.fontSize} px`);
      }
    });
  }

  it('places the window whatever the key\'s height: the page lays it out before measuring the key', () => {
    for (const screen of SCREENS) {
      const name = `${screen.width}x${screen.height}${screen.keypad ? ' with the keypad' : ''}`;
      const folded = chooseLayout({ ...screen, cell: dejavu(screen.ratio), keyHeight: () => Infinity });
      for (const height of [() => 0, () => 60, keyHeight, () => 400]) {
        const shown = chooseLayout({ ...screen, cell: dejavu(screen.ratio), keyHeight: height });
        assert.deepEqual(folded.boxes.window, shown.boxes.window, `${name}, a key ${height(320)} px high`);
      }
    }
  });

  it('shrinks the window on a landscape phone before the terminal loses rows', () => {
    const phone = { width: 844, height: 390, keypad: true, cell: dejavu(3), keyHeight };
    const chosen = chooseLayout(phone);
    const keypadless = chooseLayout({ ...phone, keypad: false });
    // The keypad goes under the window, which shrinks for it; the terminal keeps its height.
    assert.equal(chosen.rows, keypadless.rows);
    assert.ok(chosen.boxes.window.width < keypadless.boxes.window.width);
    assert.ok(chosen.boxes.keypad.x < chosen.boxes.console.x, 'the keypad under the window');
  });

  it('folds the key where it would take the terminal\'s rows, and shows it where there is room', () => {
    const at = (width, height) => chooseLayout({ width, height, keypad: false, cell: dejavu(1), keyHeight });
    assert.equal(at(390, 844).boxes.key, null);
    assert.notEqual(at(1366, 768).boxes.key, null);
    // An enormous key never pushes the terminal off the screen.
    const huge = chooseLayout({ width: 1366, height: 768, keypad: true, cell: dejavu(1), keyHeight: () => 5000 });
    assert.equal(huge.boxes.key, null);
  });

  // Screens where two of the layout's wishes pull apart, and the one that must win: a font that
  // reads well before a comfortable window, and a comfortable window before more rows.
  const RANKS = [
    { what: 'a font of at least FONT_SMALLEST before a comfortable window, where no line fits whole',
      screen: { width: 290, height: 460, ratio: 2, keypad: true },
      wins: (chosen) => chosen.fontSize >= FONT_SMALLEST },
    { what: 'a comfortable window before more rows, on a small landscape screen',
      screen: { width: 568, height: 320, ratio: 2, keypad: false },
      wins: (chosen) => chosen.boxes.window.width >= WINDOW_COMFORTABLE },
    { what: 'a comfortable window before more rows, on a smaller one',
      screen: { width: 480, height: 300, ratio: 1, keypad: false },
      wins: (chosen) => chosen.boxes.window.width >= WINDOW_COMFORTABLE },
    { what: 'a font of at least FONT_SMALLEST before more rows',
      screen: { width: 360, height: 640, ratio: 3, keypad: true },
      wins: (chosen) => chosen.fontSize >= FONT_SMALLEST },
  ];
  for (const { what, screen, wins } of RANKS) {
    it(`ranks ${what}`, () => {
      const chosen = chooseLayout({ ...screen, cell: dejavu(screen.ratio), keyHeight });
      assert.ok(wins(chosen), `${screen.width}x${screen.height}: ${chosen.arrangement}, font ${chosen.fontSize} px, ` +
        `window ${chosen.boxes.window.width} wide, ${chosen.rows} rows`);
    });
  }

  // The window's Options and Quit are a sixteenth of its height: below a finger's 24 px, the page
  // shows its own menu over the window's. Its width does not matter.
  const WINDOWS = [
    { width: 1200, height: 600, fingers: false },
    { width: 768, height: 384, fingers: false },
    { width: 766, height: 383, fingers: true },
    { width: 600, height: 300, fingers: true },
    { width: 240, height: 120, fingers: true },
  ];
  it('shows the menu at a finger\'s size where the window is too short for one', () => {
    for (const { width, height, fingers } of WINDOWS) {
      assert.equal(menuForFingers({ x: 0, y: 0, width, height }), fingers, `a window ${width} x ${height}`);
    }
  });

  // The text size the player chose (A- and A+) is the one laid out, on every screen of the table;
  // where it cannot keep COLUMNS the lines wrap, and the terminal still keeps its rows beside the
  // keypad, or the keypad steps aside.
  it('lays out the text size the player chose, on every screen', () => {
    for (const screen of SCREENS) {
      for (const fontSize of FONT_SIZES) {
        const name = `${screen.width}x${screen.height}${screen.keypad ? ' with the keypad' : ''} at ${fontSize} px`;
        const chosen = chooseLayout({ ...screen, fontSize, cell: dejavu(screen.ratio), keyHeight });
        assert.equal(chosen.fontSize, fontSize, name);
        assert.ok(chosen.rows >= (chosen.boxes.keypad === null ? 1 : KEYPAD_LEAVES), `${name}: ${chosen.rows} rows`);
        const shown = Object.entries(chosen.boxes).filter(([, box]) => box !== null);
        for (const [what, box] of shown) {
          assert.ok(inside(box, screen.width, screen.height), `${name}: ${what} ${JSON.stringify(box)} off the screen`);
        }
        const automatic = chooseLayout({ ...screen, cell: dejavu(screen.ratio), keyHeight });
        if (fontSize === automatic.fontSize) {
          assert.deepEqual(chosen.boxes, automatic.boxes, `${name}: the layout's own size, laid out as before`);
        }
      }
    }
    // A large size on a narrow phone wraps: fewer columns, the most it can have.
    const phone = chooseLayout({ width: 360, height: 640, keypad: true, fontSize: 24, cell: dejavu(3), keyHeight });
    assert.ok(phone.columns < COLUMNS && phone.columns >= 20, `${phone.columns} columns at 24 px`);
  });

  const STEPS = [
    { size: 11, step: 1, next: 12 }, { size: 14, step: 1, next: 16 }, { size: 15, step: 1, next: 16 },
    { size: 24, step: 1, next: null }, { size: 11, step: -1, next: 10 }, { size: 16, step: -1, next: 14 },
    { size: 18, step: -1, next: 16 }, { size: 10, step: -1, next: null }, { size: 17, step: -1, next: 16 },
  ];
  it('steps the text size through the sizes offered, and no further', () => {
    for (const { size, step, next } of STEPS) {
      assert.equal(stepFont(size, step), next, `${size} px, ${step > 0 ? 'A+' : 'A-'}`);
    }
  });

  // The phone's own keyboard: a handheld whose terminal has the keys, and whose page, or its part
  // in view, is much shorter than the tallest seen at its width.
  const KEYBOARDS = [
    { what: 'the page shrunk by the keyboard', height: 340, visible: 340, tallest: 640, open: true },
    { what: 'the part in view shrunk', height: 640, visible: 340, tallest: 640, open: true },
    { what: 'the whole page', height: 640, visible: 640, tallest: 640, open: false },
    { what: 'the address bar hidden and shown', height: 580, visible: 580, tallest: 640, open: false },
    { what: 'the keyboard closed', height: 640, visible: 640, tallest: 640, typing: true, open: false },
    { what: 'a tap elsewhere', height: 340, visible: 340, tallest: 640, typing: false, open: false },
    { what: 'a laptop\'s window made shorter', height: 340, visible: 340, tallest: 640, handheld: false, open: false },
  ];
  it('tells when the phone\'s own keyboard is open', () => {
    for (const { what, handheld = true, typing = true, open, ...sizes } of KEYBOARDS) {
      assert.equal(systemKeyboard({ handheld, typing, ...sizes }), open, what);
    }
  });

  it('takes the smallest font only where no other keeps the lines whole', () => {
    const at = (width) => chooseLayout({ width, height: 640, keypad: true, cell: dejavu(2), keyHeight });
    assert.equal(at(320).fontSize, 10);
    assert.ok(at(360).fontSize >= 11);
  });
});
