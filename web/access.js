// access: the fight's text for screen readers.
//
// The terminal draws its rows for the eyes alone. Every line the game writes is also kept here,
// in order, in a log inside the terminal's region, hidden from the eyes: a screen reader announces
// each new line as it comes, and its reader can go back over the fight at leisure. The lines the
// player types are not copied: a screen reader speaks the keys as they are typed.
//
// NOTE: xterm.js's own screen-reader mode announces at most 20 lines at a time, then only "Too
// much output to announce": a fight's first screen is 45 lines, with the actions to choose from
// last, and a reader would never hear them.

// The log keeps the fight's last lines; older ones leave it, as they leave a terminal's scrollback.
const KEPT_LINES = 2000;

const log = document.createElement('div');
log.id = 'transcript';
log.className = 'visually-hidden';
log.setAttribute('role', 'log');
log.setAttribute('aria-label', 'What the game writes');
document.getElementById('terminal').append(log);

// A line the game wrote, without its newline. Blank lines, which only space the screens out, say
// nothing to a reader.
export function announce(text) {
  if (text.trim() === '') {
    return;
  }
  const line = document.createElement('p');
  line.textContent = text;
  log.append(line);
  while (log.childElementCount > KEPT_LINES) {
    log.firstElementChild.remove();
  }
}
