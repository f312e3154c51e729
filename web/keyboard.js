// keyboard: the page played from the keyboard alone. Tab goes from control to control, the menu's
// buttons have keys of their own over the window's, and Escape or Shift+Tab leaves the terminal,
// where Tab is typed as the game's separator.

// The menu's buttons for the keyboard, over the window's own (index.html's #menu, each with the
// centre of its button in the window, as fractions of its width and height). NOTE: the game's
// menu reacts only to a left press over its buttons; a key on one of these makes that press on
// the canvas, at the button's centre, as a mouse would: the pointer comes from beside it,
// presses, and lets go two frames later.
const nextFrame = () => new Promise((ok) => requestAnimationFrame(() => ok()));
async function pressOnCanvas(canvas, fx, fy) {
  const box = canvas.getBoundingClientRect();
  const at = (dx) => ({
    clientX: box.left + fx * box.width + dx, clientY: box.top + fy * box.height,
    bubbles: true, cancelable: true, view: window, button: 0,
  });
  canvas.dispatchEvent(new MouseEvent('mousemove', at(-8)));
  await nextFrame();
  canvas.dispatchEvent(new MouseEvent('mousemove', at(0)));
  await nextFrame();
  canvas.dispatchEvent(new MouseEvent('mousedown', { ...at(0), buttons: 1 }));
  await nextFrame();
  await nextFrame();
  canvas.dispatchEvent(new MouseEvent('mouseup', at(0)));
}

export function menuKeys(menu, canvas) {
  menu.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button !== null) {
      pressOnCanvas(canvas, Number(button.dataset.x), Number(button.dataset.y));
    }
  });
}

// The controls in the page's Tab order, those shown.
const controls = () => [...document.querySelectorAll('button, textarea')]
  .filter((element) => element.offsetParent !== null && !element.disabled);

// Tab moves between the page's controls (the game's window, which hears every key first, would
// cancel it); inside the terminal it stays the terminal's, a separator. Escape leaves the
// terminal for the next control, as Tab would after an ordinary field (with none after it, the
// page's first), and Shift+Tab for the control before it (with none, the page's last); Escape
// closes the key where it is opened over the terminal (keyOpen, closeKey).
// NOTE: run before the game's script, so that this listener comes before the window's own.
export function tabAndEscape(terminal, keyOpen, closeKey) {
  window.addEventListener('keydown', (event) => {
    const inTerminal = terminal.contains(event.target);
    const leaving = inTerminal && (event.key === 'Escape' || (event.key === 'Tab' && event.shiftKey));
    if (event.key === 'Tab' && !inTerminal) {
      event.stopImmediatePropagation();
    } else if (event.key === 'Escape' && keyOpen()) {
      event.stopImmediatePropagation();
      closeKey();
    } else if (leaving) {
      event.stopImmediatePropagation();
      event.preventDefault();
      const outside = controls().filter((element) => !terminal.contains(element));
      const follows = (element) => terminal.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING;
      if (event.key === 'Escape') {
        (outside.find(follows) ?? outside[0])?.focus();
      } else {
        (outside.findLast((element) => !follows(element)) ?? outside.at(-1))?.focus();
      }
    }
  }, true);
}
