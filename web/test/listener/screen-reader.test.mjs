// The page played as a blind player plays it: with Orca, in Chromium, the keys typed on the
// keyboard. What is asserted is what Orca hands speech-dispatcher, and whether each text was
// spoken to its end. The tests follow one another through a game: a fight started in Orca's
// browse mode and played to its end, then one started in its focus mode.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, tearDown } from '../browser.mjs';
import { sleep, startListener, waitFor } from './stack.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// The lines of a text that say something, without their trailing blanks, which nobody hears.
const words = (text) => text.split('\n').filter((line) => line.trim() !== '').map((line) => line.trimEnd());
const FIRST_SCREEN = words(await readFile(join(here, '..', 'first-screen.txt'), 'utf8'));
// What the page says when a fight ends (the game says nothing then).
const FIGHT_OVER = 'The fight is over. The menu is back.';

let machine = null;
let server = null;
let page = null;

before(async () => {
  server = await serve();
  machine = await startListener(server.url);
  page = await waitFor(async () => (await machine.browser.pages()).find((p) => p.url().startsWith(server.url)), 'the page\'s tab');
  page.on('dialog', (dialog) => dialog.accept());
  await waitFor(() => page.evaluate(() => window.kestoval?.state === 'running' && window.kestoval.terminal === 'ready'),
    'the game and its terminal');
});

// The machine, then the server, whatever failed before or in either.
after(() => tearDown(() => machine?.close(), () => server?.close()));

const game = (what) => page.evaluate(what);

// Waits until Orca is quiet: every text it handed on since the mark has been spoken or cut, and
// nothing new came for a while. Answers those texts, each { text, fate }.
async function listen(mark) {
  let count = -1;
  let steady = 0;
  await waitFor(() => {
    const texts = machine.since(mark);
    if (texts.length === count && texts.every((s) => s.fate !== null)) {
      steady += 1;
    } else {
      steady = 0;
      count = texts.length;
    }
    return steady >= 15; // 15 polls, about 0.75 s
  }, 'Orca to finish speaking', 60000);
  return machine.since(mark);
}

// Types a line and Enter, as a listener does once Orca is quiet; answers what Orca said then,
// and what the game wrote meanwhile, in lines.
async function answer(text) {
  const written = await game(() => window.kestoval.transcript.length);
  const reads = await game(() => window.kestoval.reads);
  const mark = machine.mark();
  await machine.type(text);
  await machine.key('Return');
  await waitFor(() => page.evaluate((n) => !window.kestoval.fighting || (window.kestoval.reading && window.kestoval.reads > n), reads),
    'the game to answer');
  const said = await listen(mark);
  const wrote = words((await game(() => window.kestoval.transcript)).slice(written));
  return { said, wrote };
}

// The one text that holds the line, spoken to its end.
function heardWith(said, line) {
  const holding = said.filter((s) => s.text.split('\n').includes(line));
  assert.equal(holding.length, 1, `"${line}" is in ${holding.length} texts: ${JSON.stringify(said.map((s) => s.text.slice(0, 60)))}`);
  assert.equal(holding[0].fate, 'end', `"${holding[0].text.slice(0, 80)}..." was ${holding[0].fate}`);
  return words(holding[0].text);
}

const focused = () => game(() => document.activeElement?.className || document.activeElement?.tagName);

describe('the web page with a screen reader (Orca)', () => {
  it('reaches Play by Tab and starts a fight by Enter, in browse mode', async () => {
    let mark = machine.mark();
    await machine.key('Tab');
    const said = (await listen(mark)).map((s) => s.text);
    assert.ok(said.includes('Play push button.'), JSON.stringify(said));
    assert.ok(!said.includes('Focus mode'), 'Orca stays in browse mode on a button');
    assert.equal(await focused(), 'play');
    mark = machine.mark();
    await machine.key('Return');
    await waitFor(() => game(() => window.kestoval.reading), 'the fight');
    // The first screen, heard whole, in the order written, once the terminal has the keyboard.
    const first = await listen(mark);
    assert.deepEqual(heardWith(first, 'Tobrik le dieu'), FIRST_SCREEN);
    // The terminal's input is told first, with the way out of it.
    const texts = first.map((s) => s.text);
    const input = texts.findIndex((t) => t.startsWith('Terminal input'));
    assert.ok(input >= 0 && input < texts.findIndex((t) => t.startsWith('Tobrik le dieu')),
      `the terminal's input is told first: ${JSON.stringify(texts.map((t) => t.slice(0, 40)))}`);
    assert.match(texts[input], /Escape or Shift\+Tab leaves/);
  });

  it('speaks the spell book\'s answer whole, the enemies\' turns and the next screen after it', async () => {
    const { said, wrote } = await answer('1');
    const heard = heardWith(said, 'Fire Ball');
    // The typed line as the terminal echoes it, then every line the game wrote, in order.
    assert.deepEqual(heard, ['1', ...wrote]);
    assert.ok(wrote.length >= 80, `the book, the turns and the next screen: ${wrote.length} lines`);
    const turn = heard.findIndex((line) => line.endsWith('\'s turn'));
    assert.ok(turn > heard.indexOf('Combinaison : ↑ ↑ ↑ ↑'), 'the enemies act after the book');
    assert.equal(heard.at(-1), '3. Escape');
  });

  it('speaks a spell\'s targets before its cast', async () => {
    const begun = await answer('2');
    assert.deepEqual(begun.wrote, [], 'the combination is read without a word');
    const { said: targets } = await answer('0 0 0 9');
    assert.deepEqual(heardWith(targets, '0, Emplialin'), ['0 0 0 9', '0, Emplialin', '1, Arzkalin', '2, Coindithaï']);
    const { said, wrote } = await answer('1');
    const heard = heardWith(said, 'Tobrik le dieu casts Tailwind CSS');
    assert.deepEqual(heard, ['1', ...wrote]);
    assert.equal(heard[1], 'Tobrik le dieu casts Tailwind CSS');
  });

  it('tells the end of a fight after its last words, and gives the keyboard back to Play', async () => {
    const { said, wrote } = await answer('0');
    assert.equal(await game(() => window.kestoval.fighting), false);
    const heard = heardWith(said, FIGHT_OVER);
    assert.deepEqual(heard, ['0', ...wrote, FIGHT_OVER]);
    assert.equal(await focused(), 'play');
    assert.ok(said.some((s) => s.text === 'Play push button.'), 'Play is told');
  });

  it('reaches Play by Tab and starts a fight by Enter, in focus mode', async () => {
    let mark = machine.mark();
    await machine.key('Insert+a'); // Orca's key for focus mode
    assert.ok((await listen(mark)).some((s) => s.text === 'Focus mode'), 'Orca is in focus mode');
    await machine.key('shift+Tab');
    await machine.key('Tab');
    await sleep(300);
    assert.equal(await focused(), 'play');
    // The mage keeps its wounds from the last fight: its first screen is the one written.
    const written = await game(() => window.kestoval.transcript.length);
    mark = machine.mark();
    await machine.key('Return');
    await waitFor(() => game(() => window.kestoval.reading), 'the fight');
    const wrote = words((await game(() => window.kestoval.transcript)).slice(written));
    assert.equal(wrote.length, FIRST_SCREEN.length);
    assert.deepEqual(heardWith(await listen(mark), 'Tobrik le dieu'), wrote);
    await answer('0');
  });
});
