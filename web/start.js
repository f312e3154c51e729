// start: the game's files fetched and compiled while the page loads, and the game begun once the
// page is wired (page.js). A plain script, run by the page's head before the game's own script:
// the game's script runs as soon as it has arrived, while the page's modules wait for the whole
// document; its WebAssembly compiles meanwhile, and its main waits here until page.js has placed
// the window and hands over its canvas, its output and its input (Module.wire).
'use strict';

(() => {
  const WASM = 'combat-kestoval.wasm';

  // The game's WebAssembly, compiled as it downloads. A server that does not call a .wasm
  // application/wasm refuses the streamed compile: the whole file is compiled once it is in.
  const compiled = (async () => {
    try {
      return await WebAssembly.compileStreaming(fetch(WASM));
    } catch {
      const response = await fetch(WASM);
      if (!response.ok) {
        throw new Error(`${WASM} could not be loaded: ${response.status} ${response.statusText}`);
      }
      return WebAssembly.compile(await response.arrayBuffer());
    }
  })();
  // A failure is told once the page is wired (instantiateWasm), not as an unhandled rejection.
  compiled.catch(() => {});

  let wired;
  const pageWired = new Promise((resolve) => {
    wired = resolve;
  });

  // What the game calls before the page is wired (an abort as its script starts) waits for it.
  const page = {};
  const early = [];
  const toPage = (name) => (...args) => {
    if (page[name]) {
      page[name](...args);
    } else {
      early.push([name, args]);
    }
  };

  const Module = {
    // NOTE: the game's script reads its print and printErr as it starts, before the page may be
    // wired: these forward to the page's.
    print: toPage('print'),
    printErr: toPage('printErr'),
    onRuntimeInitialized: toPage('onRuntimeInitialized'),
    onExit: toPage('onExit'),
    onAbort: toPage('onAbort'),
    // The game's runtime waits for its instance: made from the compiled module once the page is
    // wired. The runtime starts the game as it receives it: what goes wrong from there is the
    // game's, not a failure to prepare it.
    instantiateWasm(imports, receiveInstance) {
      Promise.all([compiled, pageWired])
        .then(([module]) => WebAssembly.instantiate(module, imports)
          .then((instance) => ({ instance, module })))
        .then(({ instance, module }) => receiveInstance(instance, module), (reason) => {
          Module.printErr(`The game could not be prepared: ${reason}`);
          Module.onAbort(String(reason));
        });
      return {};
    },
    // page.js hands over the canvas, the game's input (src/platform/web/terminal.cpp) and its
    // own callbacks (print, printErr, onRuntimeInitialized, onExit, onAbort); the game may begin.
    wire({ canvas, input, ...callbacks }) {
      Module.canvas = canvas;
      Module.kestovalInput = input;
      Object.assign(page, callbacks);
      for (const [name, args] of early.splice(0)) {
        page[name](...args);
      }
      wired();
    },
  };
  window.Module = Module;
})();
