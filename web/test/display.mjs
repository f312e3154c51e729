// An X display of a test file's own: an Xvfb that picks a free number and writes it, for the
// browsers that run headful (the screen reader's chromium, Firefox, WebKitGTK's MiniBrowser).
import { spawn } from 'node:child_process';

// Starts an Xvfb of width x height at 24 bits, with the environment env. Answers its name
// (":N"), its process, which the caller ends, and the output it wrote, for a failure's message.
export async function startDisplay({ width, height, env = process.env }) {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
    { env, stdio: ['ignore', 'pipe', 'pipe'] });
  xvfb.output = '';
  xvfb.stdout.on('data', (d) => { xvfb.output += d; });
  xvfb.stderr.on('data', (d) => { xvfb.output += d; });
  const number = await new Promise((ok, fail) => {
    const timer = setTimeout(() => {
      xvfb.kill('SIGKILL');
      fail(new Error(`Xvfb wrote no display in 10 s: ${xvfb.output}`));
    }, 10000);
    xvfb.stdout.on('data', () => {
      const found = /^(\d+)$/m.exec(xvfb.output);
      if (found) {
        clearTimeout(timer);
        ok(found[1]);
      }
    });
    xvfb.on('error', (error) => {
      clearTimeout(timer);
      fail(new Error(`Xvfb could not start: ${error.message}`));
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`Xvfb ended with ${code}: ${xvfb.output}`));
    });
  });
  return { display: `:${number}`, process: xvfb };
}

// The environment of a program shown on the display: on X alone, never on a desktop's Wayland
// (which GTK and Firefox would take first where WAYLAND_DISPLAY is set).
export function onDisplay(display, env = process.env) {
  const { WAYLAND_DISPLAY: _, ...rest } = env;
  return { ...rest, DISPLAY: display, GDK_BACKEND: 'x11', MOZ_ENABLE_WAYLAND: '0' };
}
