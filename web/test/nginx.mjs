// The page served by Debian's nginx with the page's own configuration (nginx/combat-kestoval.conf
// in the page's folder), as a host serves it: started as the user who runs the tests, with a
// prefix of its own in a temporary folder, on a free port of 127.0.0.1, in the foreground.
// Shared by the host's test and by the Lighthouse performance benchmark.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir, userInfo } from 'node:os';
import { join } from 'node:path';
import { PAGE_DIR, sleep } from './browser.mjs';

export const NGINX = process.env.KESTOVAL_NGINX ?? '/usr/sbin/nginx';
// Debian's libnginx-mod-http-brotli-static.
export const BROTLI_MODULE = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';

// A port nobody listens on now.
const freePort = () => new Promise((ok, failed) => {
  const probe = createServer();
  probe.on('error', failed);
  probe.listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => ok(port));
  });
});

// The main configuration around the page's own, all of it in the prefix. Without brotli, the
// page's configuration is used as its comment says a host without the module uses it: its
// brotli_static line deleted.
function configuration(prefix, dir, port, brotli) {
  let snippet = join(dir, 'nginx', 'combat-kestoval.conf');
  if (!brotli) {
    const text = readFileSync(snippet, 'utf8');
    snippet = join(prefix, 'combat-kestoval.conf');
    writeFileSync(snippet, text.replace(/^brotli_static on;\n/m, ''));
  }
  // As root, nginx's workers would be nobody's, who may not read the page's folder.
  const user = process.getuid?.() === 0 ? `user ${userInfo().username};` : '';
  return `${brotli ? `load_module ${BROTLI_MODULE};` : ''}
${user}
worker_processes 1;
pid ${join(prefix, 'nginx.pid')};
error_log ${join(prefix, 'error.log')} warn;
events { worker_connections 256; }
http {
  access_log ${join(prefix, 'access.log')};
  client_body_temp_path ${join(prefix, 'body')};
  proxy_temp_path ${join(prefix, 'proxy')};
  fastcgi_temp_path ${join(prefix, 'fastcgi')};
  uwsgi_temp_path ${join(prefix, 'uwsgi')};
  scgi_temp_path ${join(prefix, 'scgi')};
  server {
    listen 127.0.0.1:${port};
    root ${dir};
    include ${snippet};
  }
}
`;
}

// Serves the page's folder by nginx: answers { url, close, errorLog }, errorLog what nginx has
// logged so far. brotli false: a host without brotli's module.
export async function serveByNginx(dir = PAGE_DIR, { brotli = true } = {}) {
  if (!existsSync(NGINX)) {
    throw new Error(`no nginx at ${NGINX}: scripts/deps.sh --browser installs it`);
  }
  if (!existsSync(join(dir, 'nginx', 'combat-kestoval.conf'))) {
    throw new Error(`no page with its nginx configuration in ${dir}: build it first (scripts/web.sh)`);
  }
  const prefix = mkdtempSync(join(tmpdir(), 'kestoval-nginx-'));
  const errorLog = () => {
    try {
      return readFileSync(join(prefix, 'error.log'), 'utf8');
    } catch {
      return '';
    }
  };
  // Another program may take the port between the probe and nginx: a few tries.
  for (let attempt = 0; attempt < 5; attempt += 1) {
    const port = await freePort();
    const conf = join(prefix, 'nginx.conf');
    writeFileSync(conf, configuration(prefix, dir, port, brotli));
    const nginx = spawn(NGINX, ['-p', prefix, '-e', join(prefix, 'error.log'), '-c', conf,
      '-g', 'daemon off;'], { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    nginx.stderr.on('data', (data) => {
      stderr += data;
    });
    const exited = new Promise((ok) => nginx.once('exit', ok));
    const url = `http://127.0.0.1:${port}/`;
    // Up once it answers; gone if it exits first.
    let up = false;
    let gone = false;
    exited.then(() => {
      gone = true;
    });
    for (let waited = 0; waited < 5000 && !up && !gone; waited += 25) {
      try {
        up = (await fetch(url, { method: 'HEAD' })).ok;
      } catch {
        await sleep(25);
      }
    }
    if (up) {
      const close = async () => {
        if (!gone) {
          nginx.kill('SIGQUIT');
          await exited;
        }
        rmSync(prefix, { recursive: true, force: true });
      };
      return { url, close, errorLog };
    }
    if (!gone) {
      nginx.kill('SIGKILL');
      await exited;
    }
    if (!/Address already in use/.test(stderr + errorLog())) {
      const log = `${stderr}${errorLog()}`.trim();
      rmSync(prefix, { recursive: true, force: true });
      throw new Error(`nginx did not start: ${log}`);
    }
  }
  rmSync(prefix, { recursive: true, force: true });
  throw new Error('nginx found no free port');
}
