// sharp: the game's window drawn at the screen's own pixels, at whatever size the page shows it.
//
// The game draws a 1200 x 600 picture, and measures its screen once, at that size. The canvas'
// drawing buffer here follows the canvas' displayed size in device pixels instead (its CSS size
// times the device pixel ratio, as the browser rounds it), and the GL viewport covers the whole
// buffer: the same picture, in the game's own coordinates, drawn at the screen's pixels. The game
// keeps its 1200 x 600 screen; page_pixels.cpp brings the pointer back into those pixels.
//
// The buffer changes only as the game begins a frame (its first GL clear): a canvas whose buffer
// is resized is blank until drawn again, and in a fight the game draws only before a turn. Until
// then the last picture stays, scaled by the browser.

const canvas = document.getElementById('canvas');

// The buffer's size to come, in device pixels, or null while it is the one drawn.
let wanted = null;
let gl = null;

// As a frame begins: the buffer takes the size it follows, and the frame covers all of it.
// NOTE: raylib sets its viewport to its screen's 1200 x 600 pixels as its window opens: the
// viewport is set again at every frame, which costs nothing beside the frame itself.
function begin() {
  if (wanted !== null && (canvas.width !== wanted.width || canvas.height !== wanted.height)) {
    canvas.width = wanted.width;
    canvas.height = wanted.height;
  }
  wanted = null;
  gl.viewport(0, 0, canvas.width, canvas.height);
}

// The game's GL context: each frame it draws begins with a clear.
function watch(context) {
  if (gl !== null || context === null) {
    return;
  }
  gl = context;
  const clear = gl.clear;
  gl.clear = function clearAtSize(mask) {
    begin();
    return clear.call(this, mask);
  };
}

// NOTE: the context is the game's own, made by emscripten with its attributes: asked for here
// first, it would be made with the browser's defaults. The page hears of it as it is made, or
// takes it from the game's module when it came first.
if (window.Module?.ctx) {
  watch(window.Module.ctx);
} else {
  const getContext = canvas.getContext;
  canvas.getContext = function getGameContext(...args) {
    const context = getContext.apply(this, args);
    if (args[0] === 'webgl' || args[0] === 'webgl2' || args[0] === 'experimental-webgl') {
      watch(context);
    }
    return context;
  };
}

function follow(width, height) {
  if (width > 0 && height > 0) {
    wanted = { width, height };
  }
}

// The displayed size in device pixels: the CSS size times the device pixel ratio, rounded; the
// browser's own count of the device pixels where it agrees within the rounding.
// NOTE: an emulated pixel ratio (a browser's device mode, the page's tests) leaves the device
// pixel box at the real screen's: the ratio the page is given wins there.
const observer = new ResizeObserver(([entry]) => {
  const ratio = window.devicePixelRatio;
  let width = Math.round(entry.contentRect.width * ratio);
  let height = Math.round(entry.contentRect.height * ratio);
  const exact = entry.devicePixelContentBoxSize?.[0];
  if (exact && Math.abs(exact.inlineSize - width) <= 1 && Math.abs(exact.blockSize - height) <= 1) {
    width = exact.inlineSize;
    height = exact.blockSize;
  }
  follow(width, height);
});
try {
  observer.observe(canvas, { box: 'device-pixel-content-box' });
} catch {
  observer.observe(canvas);
}

// A change of the pixel ratio alone (a zoom, a window moved to another screen) changes no CSS
// size; a browser without device pixel boxes hears of it here.
function followRatio() {
  const ratio = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
  ratio.addEventListener('change', () => {
    const box = canvas.getBoundingClientRect();
    const now = window.devicePixelRatio;
    if (wanted === null) {
      follow(Math.round(box.width * now), Math.round(box.height * now));
    }
    followRatio();
  }, { once: true });
}
followRatio();
