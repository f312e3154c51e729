// offline: the page as an app. Its manifest (manifest.webmanifest) makes it installable, and
// its service worker (service-worker.js) keeps the page's files in the browser at the first
// visit and serves them without a network from then on.
//
// NOTE: page.js calls becomeApp once the terminal has opened, which it does after the menu is on
// the screen. Both take the processor from the game's start otherwise: a manifest
// linked from the page's head has the browser check at the load whether the page can be
// installed (it fetches the manifest and its icons), which puts the menu about a tenth of a
// second later, and the worker registered at the load, its start and its fetching of every file
// of the page, a quarter of a second later at the first visit.

let become = true;

export function becomeApp() {
  if (!become) {
    return;
  }
  become = false;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  // updateViaCache none: the browser asks the server for the worker at every visit, never its
  // HTTP cache, so that a new build is found at the next visit.
  navigator.serviceWorker?.register('service-worker.js', { updateViaCache: 'none' })
    .catch((error) => console.warn(`The game cannot be kept for play offline: ${error}`));
}
