// offline: the page's service worker (service-worker.js), which keeps the page's files in the
// browser at the first visit and serves them without a network from then on.
//
// It is registered once the page has loaded: the first visit's files and the game's start come
// first, and the worker then fetches the files it keeps in the background.
'use strict';

if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    // updateViaCache none: the browser asks the server for the worker at every visit, never its
    // HTTP cache, so that a new build is found at the next visit.
    navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
      .catch((error) => console.warn(`The game cannot be kept for play offline: ${error}`));
  });
}
