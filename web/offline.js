// offline: the page's service worker (service-worker.js), which keeps the page's files in the
// browser at the first visit and serves them without a network from then on.
//
// NOTE: the worker is registered once the terminal has opened, which it does after the menu is
// on the screen. Its start and its fetching of every file of the page take the processor from
// the game's start otherwise: registered at the page's load, they put the first visit's menu
// a quarter of a second later on two cores.
'use strict';

(() => {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  // updateViaCache none: the browser asks the server for the worker at every visit, never its
  // HTTP cache, so that a new build is found at the next visit.
  const register = () => {
    navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
      .catch((error) => console.warn(`The game cannot be kept for play offline: ${error}`));
  };
  const terminal = document.getElementById('terminal');
  if (terminal === null || terminal.childElementCount > 0) {
    register();
    return;
  }
  const opened = new MutationObserver(() => {
    opened.disconnect();
    register();
  });
  opened.observe(terminal, { childList: true });
})();
