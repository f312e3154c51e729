// device_pixels: the game's window drawn at the screen's own pixels, at whatever size the page shows it.
//
// The game draws a 1200 x 600 picture, and measures its screen once, at that size. The canvas'
// drawing buffer here follows the canvas' displayed size in device pixels instead (its CSS size
// times the device pixel ratio, as the browser rounds it), and the GL viewport covers the whole
// buffer: the same picture, in the game's own coordinates, drawn at the screen's pixels. The game
// keeps its 1200 x 600 screen; src/platform/web/pointer.cpp brings the pointer back into those
// pixels.
//
// Drawn smaller than its own pixels (a 1x screen that shows the window below 1200 x 600), the
// picture would lose the thin strokes of the game's pixel font, which raylib samples at the
// nearest texel: there, and only there, its textures are sampled smoothly instead.
//
// The buffer changes as the game begins a frame (its GL clear), and also when the displayed size
// changes between two frames: a canvas whose buffer is resized is blank until drawn again, and in
// a fight the game draws only before a turn, so the page draws the game's last frame again itself,
// at the new size. It keeps the GL calls of that frame (from its clear on, their data copied) and
// makes them once more over the new buffer: the game's own picture, as sharp as a fresh one. A
// frame that made or deleted something (a texture, a buffer) is not drawn again: there the last
// picture stays, scaled by the browser, until the game draws. Only a fight's frames are kept
// (page.js's kestoval.fighting): the menu draws again at the next animation frame by itself, and
// keeping its sixty frames a second would cost the idle menu's CPU.

const canvas = document.getElementById('canvas');

// The browser's own count of the canvas' device pixels, where it gives one (ResizeObserver).
let devicePixels = null;
let gl = null;
// The game's screen in its own pixels: the canvas' size as the game made its context.
let screen = null;
// The textures the game samples at the nearest texel, and whether they are smoothed now.
const nearest = new Set();
let smoothed = false;
// The context's own calls that this module makes itself, kept out of the game's frames.
let texParameteri = null;
let bindTexture = null;
let viewport = null;

function smooth(smoother) {
  if (smoother === smoothed) {
    return;
  }
  smoothed = smoother;
  const filter = smoothed ? gl.LINEAR : gl.NEAREST;
  const bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
  for (const texture of nearest) {
    bindTexture.call(gl, gl.TEXTURE_2D, texture);
    texParameteri.call(gl, gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    texParameteri.call(gl, gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  }
  bindTexture.call(gl, gl.TEXTURE_2D, bound);
}

// The displayed size in device pixels: the CSS size times the device pixel ratio, rounded; the
// browser's own count where it agrees within the rounding.
// NOTE: measured as each frame begins, the size follows whatever changed it: the layout, a zoom,
// a window moved to another screen; the browser fires no event for some of these (an emulated
// pixel ratio, a browser's device mode), and there the count of device pixels stays the real
// screen's, which is why the ratio the page is given wins.
function displayedSize() {
  const box = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio;
  const size = { width: Math.round(box.width * ratio), height: Math.round(box.height * ratio) };
  if (devicePixels !== null && Math.abs(devicePixels.width - size.width) <= 1 &&
      Math.abs(devicePixels.height - size.height) <= 1) {
    return devicePixels;
  }
  return size;
}

// As a frame begins: the buffer takes the displayed size, and the frame covers all of it.
// NOTE: raylib sets its viewport to its screen's 1200 x 600 pixels as its window opens: the
// viewport is set again at every frame, which costs nothing beside the frame itself.
function begin() {
  const { width, height } = displayedSize();
  if (width > 0 && height > 0 && (canvas.width !== width || canvas.height !== height)) {
    canvas.width = width;
    canvas.height = height;
  }
  viewport.call(gl, 0, 0, canvas.width, canvas.height);
  smooth(canvas.width < screen.width || canvas.height < screen.height);
}

// The GL calls of the game's last frame, from its clear on, each [name, arguments] with the data
// copied (the game hands over views of its memory, which it writes again); null when that frame
// cannot be drawn again.
let lastFrame = null;
// What a frame may call to be drawn again: all but what makes, deletes or uploads something, or
// reads back. The queries (get..., is..., check...) are left as they are: they draw nothing; so
// is the viewport, which covers the whole buffer at every frame (begin).
const QUERY = /^(get|is|check)[A-Z]|^viewport$/;
const ONCE = new RegExp('^(create|delete|compile|link|shaderSource|attachShader|detachShader|bindAttribLocation|' +
  'texImage2D|texSubImage2D|compressedTex|copyTex|generateMipmap|renderbufferStorage|readPixels)');
// A view larger than this is not a frame's data but the game's whole memory.
const LARGEST_COPY = 1 << 20;

const copied = (arg) => (ArrayBuffer.isView(arg) ? arg.slice(0) : arg);

// Keeps each call the game makes from now on: a clear begins a new frame.
function keepFrames() {
  for (const name in gl) {
    const call = gl[name];
    if (typeof call !== 'function' || QUERY.test(name)) {
      continue;
    }
    const once = ONCE.test(name);
    gl[name] = function kept(...args) {
      if (name === 'clear') {
        lastFrame = window.kestoval?.fighting ? [] : null;
      }
      if (lastFrame !== null) {
        if (once || args.some((arg) => ArrayBuffer.isView(arg) && arg.byteLength > LARGEST_COPY)) {
          lastFrame = null;
        } else {
          lastFrame.push([name, args.map(copied)]);
        }
      }
      return call.apply(this, args);
    };
  }
}

// The displayed size has changed since the last frame: the last frame is drawn again over a
// buffer of the new size (its clear, through begin, resizes it).
function follow() {
  if (gl === null || lastFrame === null || gl.isContextLost()) {
    return;
  }
  const { width, height } = displayedSize();
  if (width <= 0 || height <= 0 || (canvas.width === width && canvas.height === height)) {
    return;
  }
  for (const [name, args] of lastFrame.splice(0)) {
    gl[name](...args);
  }
}

// The game's GL context: each frame it draws begins with a clear.
function watch(context) {
  if (gl !== null || context === null) {
    return;
  }
  gl = context;
  screen = { width: canvas.width, height: canvas.height };
  ({ bindTexture, viewport } = gl);
  const clear = gl.clear;
  let keeping = false;
  gl.clear = function clearAtSize(mask) {
    begin();
    // NOTE: kept from the first frame on: emscripten adds the extensions' calls (the vertex
    // arrays') to the context once it has made it.
    if (!keeping) {
      keeping = true;
      keepFrames();
    }
    return clear.call(this, mask);
  };
  // The filter the game asks of a texture: the nearest texel is kept in mind, and smoothed while
  // the picture is drawn smaller.
  texParameteri = gl.texParameteri;
  gl.texParameteri = function filterAtSize(target, name, value) {
    let asked = value;
    if (target === gl.TEXTURE_2D && (name === gl.TEXTURE_MIN_FILTER || name === gl.TEXTURE_MAG_FILTER)) {
      const texture = gl.getParameter(gl.TEXTURE_BINDING_2D);
      if (value === gl.NEAREST) {
        nearest.add(texture);
        asked = smoothed ? gl.LINEAR : gl.NEAREST;
      } else {
        nearest.delete(texture);
      }
    }
    return texParameteri.call(this, target, name, asked);
  };
  const deleteTexture = gl.deleteTexture;
  gl.deleteTexture = function forget(texture) {
    nearest.delete(texture);
    return deleteTexture.call(this, texture);
  };
}

// NOTE: the context is the game's own, made by emscripten with its attributes: asked for here
// first, it would be made with the browser's defaults. The page hears of it as it is made: page.js
// imports this module first, and starts the game at its end.
const getContext = canvas.getContext;
canvas.getContext = function getGameContext(...args) {
  const context = getContext.apply(this, args);
  if (args[0] === 'webgl' || args[0] === 'webgl2' || args[0] === 'experimental-webgl') {
    watch(context);
  }
  return context;
};

try {
  new ResizeObserver(([entry]) => {
    const [size] = entry.devicePixelContentBoxSize ?? [];
    devicePixels = size ? { width: size.inlineSize, height: size.blockSize } : null;
    follow();
  }).observe(canvas, { box: 'device-pixel-content-box' });
} catch {
  // A browser without device pixel boxes: the CSS size times the ratio serves.
}

// A new size or pixel ratio between two frames, once the page has laid itself out for it (the
// window's resize comes before page.js's layout; the ResizeObserver above, after it). NOTE: a
// ratio changed by the browser's device mode fires no ResizeObserver, and not always a resize.
const followSoon = () => requestAnimationFrame(follow);
window.addEventListener('resize', followSoon);
function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    followSoon();
    watchRatio();
  }, { once: true });
}
watchRatio();
