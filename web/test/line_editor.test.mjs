// The line editor (line_editor.js), without a browser: what is typed, what the terminal echoes,
// what the game then reads, and what a flush takes off the screen.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createEditor, drop, markSeen, take, type } from '../line_editor.js';

const decoder = new TextDecoder();

// Everything the game would read now, each line as text; null for the end of input.
function readAll(editor) {
  const read = [];
  for (let bytes = take(editor, 4096); bytes !== undefined; bytes = take(editor, 4096)) {
    read.push(bytes === null ? null : decoder.decode(bytes));
  }
  return read;
}

// Types each chunk in a terminal `columns` wide; answers the echo, all of it.
function typeAll(editor, chunks, columns = 46) {
  return chunks.map((chunk) => type(editor, chunk, columns).echo).join('');
}

// What is typed (chunks), how wide the terminal is, what it echoes, and what the game reads.
const EDITS = [
  { what: 'a line and Enter', chunks: ['1', '2', '\r'], echo: '12\r\n', read: ['12\n'] },
  { what: 'a paste with CR LF ends', chunks: ['1\r\n2\r\n'], echo: '1\r\n2\r\n', read: ['1\n', '2\n'] },
  { what: 'Backspace on one row', chunks: ['3x', '\x7f', '\r'], echo: '3x\r\x1b[1C\x1b[J\r\n', read: ['3\n'] },
  { what: 'Backspace on an empty line', chunks: ['\x7f', '1\r'], echo: '1\r\n', read: ['1\n'] },
  { what: 'Backspace over a wide character', chunks: ['1漢', '\x7f', '\r'], echo: '1漢\r\x1b[1C\x1b[J\r\n',
    read: ['1\n'] },
  { what: 'Backspace over an emoji and its modifier', chunks: ['1👍🏽', '\x7f', '\r'],
    echo: '1👍🏽\r\x1b[1C\x1b[J\r\n', read: ['1\n'] },
  // A wide character before the one taken back: the cursor goes back past both its columns.
  { what: 'Backspace after a wide character', chunks: ['漢1', '\x7f', '\r'], echo: '漢1\r\x1b[2C\x1b[J\r\n',
    read: ['漢\n'] },
  { what: 'Backspace after an emoji', chunks: ['👍1', '\x7f', '\r'], echo: '👍1\r\x1b[2C\x1b[J\r\n',
    read: ['👍\n'] },
  { what: 'Backspace over a Tab after a wide character', chunks: ['漢\t1', '\x7f', '\x7f', '\r'],
    echo: '漢\t1\r\x1b[8C\x1b[J\r\x1b[2C\x1b[J\r\n', read: ['漢\n'] },
  { what: 'Backspace over wide characters that wrapped', columns: 4, chunks: ['漢漢1', '\x7f', '\x7f', '\r'],
    echo: '漢漢1\r\x1b[J\x1b[1A\r\x1b[2C\x1b[J\r\n', read: ['漢\n'] },
  // A line that wrapped: the cursor goes back up a row, and to the column.
  { what: 'Backspace back over the right edge', columns: 4, chunks: ['12345', '\x7f', '\x7f', '\r'],
    echo: '12345\r\x1b[J\x1b[1A\r\x1b[3C\x1b[J\r\n', read: ['123\n'] },
  { what: 'Backspace from the right edge itself', columns: 4, chunks: ['1234', '\x7f', '\r'],
    echo: '1234\r\x1b[3C\x1b[J\r\n', read: ['123\n'] },
  { what: 'Ctrl-U', chunks: ['3 3', '\x15', '1\r'], echo: '3 3\r\x1b[J1\r\n', read: ['1\n'] },
  { what: 'Ctrl-W takes the blanks, then the word', chunks: ['2 33 ', '\x17', '\r'],
    echo: '2 33 \r\x1b[2C\x1b[J\r\n', read: ['2 \n'] },
  // A Tab parts words as a space does (the game reads it as one).
  { what: 'Ctrl-W stops at a Tab', chunks: ['1\t2\t0', '\x17', '\r'], echo: '1\t2\t0\r\x1b[16C\x1b[J\r\n',
    read: ['1\t2\t\n'] },
  { what: 'Ctrl-W takes a Tab at the end, then the word', chunks: ['1\t2\t', '\x17', '\r'],
    echo: '1\t2\t\r\x1b[8C\x1b[J\r\n', read: ['1\t\n'] },
  { what: 'a Tab, handed over as typed', chunks: ['1\t2\r'], echo: '1\t2\r\n', read: ['1\t2\n'] },
  { what: 'vertical tab and form feed, shown as ^K and ^L', chunks: ['1\v\f\r'], echo: '1^K^L\r\n',
    read: ['1\v\f\n'] },
  { what: 'escape sequences dropped', chunks: ['\x1b[A1\x1b[B', '\x1bOP\r'], echo: '1\r\n', read: ['1\n'] },
  { what: 'control characters dropped', chunks: ['\x01\x9b1\r'], echo: '1\r\n', read: ['1\n'] },
  { what: 'Ctrl-D after text hands it over without a newline', chunks: ['1', '\x04'], echo: '1', read: ['1'] },
  { what: 'Ctrl-D on an empty line is the end of input', chunks: ['\x04'], echo: '', read: [null] },
];

describe('the line editor', () => {
  for (const { what, chunks, columns, echo, read } of EDITS) {
    it(`edits ${what}`, () => {
      const editor = createEditor();
      assert.equal(typeAll(editor, chunks, columns), echo);
      assert.deepEqual(readAll(editor), read);
    });
  }

  it('hands a long line over in pieces, as the game\'s reads ask', () => {
    const editor = createEditor();
    type(editor, `${'1'.repeat(10)}\r`, 46);
    assert.equal(decoder.decode(take(editor, 4)), '1111');
    assert.equal(decoder.decode(take(editor, 100)), '111111\n');
    assert.equal(take(editor, 100), undefined);
  });

  it('says when a line was queued', () => {
    const editor = createEditor();
    assert.equal(type(editor, '12', 46).queued, false);
    assert.equal(type(editor, '\r', 46).queued, true);
    assert.equal(type(editor, '\x04', 46).queued, true);
  });

  it('answers the lines handed over as they were typed, edits done, for the screen readers\' log', () => {
    const editor = createEditor();
    assert.deepEqual(type(editor, '2 0x\x7f', 46).lines, []);
    assert.deepEqual(type(editor, '1\t0\r3\r', 46).lines, ['2 01\t0', '3']);
    assert.deepEqual(type(editor, '9\x04', 46).lines, ['9'], 'Ctrl-D after text');
    assert.deepEqual(type(editor, '\x04', 46).lines, [], 'the end of input is no line');
  });

  // What was typed before a flush, the terminal's width then, and what the flush echoes.
  const ERASE_LINE = '\r\x1b[2K';
  const AND_ROW_ABOVE = '\x1b[1A\x1b[2K';
  const NOT_READ = '\x1b[2m(typed before this, not read)\x1b[0m\r\n';
  const DROPS = [
    { what: 'a line being typed', chunks: ['2 0'], columns: 46, echo: ERASE_LINE },
    { what: 'a line and a line being typed', chunks: ['3\r', '2 0'], columns: 46,
      echo: ERASE_LINE + AND_ROW_ABOVE },
    { what: 'a line that wrapped', chunks: ['1'.repeat(50), '\r'], columns: 46,
      echo: ERASE_LINE + AND_ROW_ABOVE.repeat(2) },
    { what: 'a line of wide characters that wrapped', chunks: ['漢'.repeat(30), '\r'], columns: 46,
      echo: ERASE_LINE + AND_ROW_ABOVE.repeat(2) },
    // The terminal was made narrower after Enter: it rewrapped the line onto two rows, and the
    // flush erases both.
    { what: 'a line the terminal rewrapped since Enter', chunks: ['1'.repeat(30), '\r'], columns: 20,
      echo: ERASE_LINE + AND_ROW_ABOVE.repeat(2) },
    { what: 'a line the terminal unwrapped since Enter', chunks: ['1'.repeat(30), '\r'], columns: 46,
      typedAt: 20, echo: ERASE_LINE + AND_ROW_ABOVE },
    { what: 'more rows than the screen has', chunks: ['1\r'.repeat(30)], columns: 46, rows: 20,
      echo: NOT_READ },
    { what: 'a line the game wrote after', chunks: ['1\r'], seen: true, columns: 46,
      echo: NOT_READ },
    { what: 'a line partly read', chunks: ['1\r', '2'], taken: true, columns: 46,
      echo: `\r\n${NOT_READ}` },
    { what: 'nothing', chunks: [], columns: 46, echo: ERASE_LINE },
  ];
  for (const { what, chunks, columns, typedAt, rows, seen, taken, echo } of DROPS) {
    it(`takes off the screen, at a flush, ${what}`, () => {
      const editor = createEditor();
      typeAll(editor, chunks, typedAt ?? 46);
      if (seen) {
        markSeen(editor);
      }
      if (taken) {
        take(editor, 1);
      }
      assert.equal(drop(editor, columns, rows ?? 40), echo);
      // Nothing of it is read afterwards.
      assert.deepEqual(readAll(editor), []);
      assert.equal(typeAll(editor, ['\r']), '\r\n');
      assert.deepEqual(readAll(editor), ['\n']);
    });
  }
});
