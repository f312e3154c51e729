// motion: the page moves only as far as the player allows. With "reduce motion" asked of the
// system or the browser (prefers-reduced-motion), nothing on the page animates: the terminal's
// cursor does not blink (page.css stops every animation and transition too). The setting is
// followed when it changes, in the middle of a fight as well.

const reduce = window.matchMedia('(prefers-reduced-motion: reduce)');

// Whether the terminal's cursor blinks now: not when motion is reduced, nor in a hidden page,
// where it would wake the browser for nothing.
export const cursorBlinks = () => !reduce.matches && !document.hidden;

// Keeps the terminal's cursor as cursorBlinks says.
export function followMotion(term) {
  const follow = () => {
    term.options.cursorBlink = cursorBlinks();
  };
  reduce.addEventListener('change', follow);
  document.addEventListener('visibilitychange', follow);
  follow();
}
