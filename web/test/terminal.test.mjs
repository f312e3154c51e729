// A finger's drag as lines of the terminal (terminal.js), without a browser.
import { it } from 'node:test';
import assert from 'node:assert/strict';
import { dragLines } from '../terminal.js';

// What was carried from the last move, the move in CSS pixels, a line's height, and the lines
// scrolled (negative: back to earlier lines) with what is carried on.
const DRAGS = [
  { rest: 0, dy: 5, lines: -0, left: 5 },
  { rest: 5, dy: 5, lines: -1, left: 0 },
  { rest: 0, dy: 35, lines: -3, left: 5 },
  { rest: 0, dy: -25, lines: 2, left: -5 },
  { rest: -5, dy: 12, lines: -0, left: 7 },
];

it('turns a finger\'s drag into whole lines, carrying the rest', () => {
  for (const { rest, dy, lines, left } of DRAGS) {
    const moved = dragLines(rest, dy, 10);
    assert.deepEqual([moved.lines + 0, moved.rest], [lines + 0, left], `${rest} + ${dy}`);
  }
});
