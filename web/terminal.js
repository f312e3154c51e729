// terminal: the page's terminal (xterm.js and its fit add-on), the size of its character cell,
// and a finger's scroll.
//
// Only xterm.js's public API is used. NOTE: xterm.js 6.0.0 scrolls on the mouse wheel only (a
// finger's drag moves nothing, upstream issue 5489); the page turns a vertical drag into
// term.scrollLines itself.

export const FONT_FAMILY = "'DejaVu Sans Mono', 'Liberation Mono', monospace";

// Adds the element (a script or a style sheet, its address in url) to the parent; answers once
// its file has loaded.
const load = (element, url, parent) => new Promise((loaded, failed) => {
  element.onload = loaded;
  element.onerror = () => failed(new Error(`${url} did not load`));
  parent.appendChild(element);
});
const loadScript = (src) => load(Object.assign(document.createElement('script'), { src }), src, document.body);
// The terminal's style sheet comes with its script: nothing else needs it, and the window's
// first frame does not wait for it.
const loadStyle = (href) =>
  load(Object.assign(document.createElement('link'), { rel: 'stylesheet', href }), href, document.head);

// The terminal's options (the page adds its own where it opens it).
export const terminalOptions = (fontSize) => ({
  convertEol: true,
  fontFamily: FONT_FAMILY,
  fontSize,
  scrollback: 10000,
});

// Loads xterm.js and opens a terminal in the element: answers { term, fit }.
export async function openTerminal(element, options) {
  const style = loadStyle('xterm/xterm.css');
  await loadScript('xterm/xterm.js');
  await loadScript('xterm/addon-fit.js');
  await style;
  const term = new window.Terminal(options);
  const fit = new window.FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(element);
  return { term, fit };
}

// The terminal's character cell at a font size, in CSS pixels, measured as xterm.js measures it
// (the width of a "W" in the font, the font's ascent and descent), and rounded as its renderer
// rounds it to the screen's device pixels. Before the font can be measured a close estimate
// serves.
const cells = new Map();
let measuring = null; // one context measures every size
export function cellAt(size) {
  const ratio = window.devicePixelRatio || 1;
  const key = `${size}@${ratio}`;
  if (cells.has(key)) {
    return cells.get(key);
  }
  let width = 0.6 * size;
  let height = 1.17 * size;
  try {
    measuring ??= new OffscreenCanvas(1, 1).getContext('2d');
    const context = measuring;
    context.font = `${size}px ${FONT_FAMILY}`;
    const metrics = context.measureText('W');
    if (metrics.width > 0 && metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent > 0) {
      width = metrics.width;
      height = metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
    }
  } catch {
    // the estimate serves
  }
  const cell = { width, height: Math.ceil(height * ratio) / ratio };
  cells.set(key, cell);
  return cell;
}

// A finger's vertical drag, in CSS pixels, as whole lines to scroll: { lines, rest }, rest the
// part of a line carried to the next move. A drag down (a positive dy) shows earlier lines, as
// the wheel turned towards the player does.
export function dragLines(rest, dy, lineHeight) {
  const total = rest + dy;
  const lines = Math.trunc(total / lineHeight);
  return { lines: -lines, rest: total - lines * lineHeight };
}

// Scrolls the terminal under a finger's drag. A tap stays a tap (it still focuses the
// terminal); a drag scrolls its lines and does not move the page.
export function scrollByTouch(element, term, lineHeight) {
  let last = null;
  let rest = 0;
  element.addEventListener('touchstart', (event) => {
    last = event.touches.length === 1 ? event.touches[0].clientY : null;
    rest = 0;
  }, { passive: true, capture: true });
  element.addEventListener('touchmove', (event) => {
    if (last === null || event.touches.length !== 1) {
      return;
    }
    const y = event.touches[0].clientY;
    const moved = dragLines(rest, y - last, lineHeight());
    last = y;
    rest = moved.rest;
    if (moved.lines !== 0) {
      term.scrollLines(moved.lines);
    }
    event.preventDefault();
  }, { passive: false, capture: true });
  const end = () => {
    last = null;
  };
  element.addEventListener('touchend', end, { capture: true });
  element.addEventListener('touchcancel', end, { capture: true });
}
