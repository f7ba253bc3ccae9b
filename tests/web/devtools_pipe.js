// Starts headless Chromium driven over its DevTools pipe (no network port), for the page tests'
// scripts. What the page reports goes to `errors` (console errors, uncaught exceptions, failed
// loads) and `log` (its other console lines).
// Usage: const pipe = require('./devtools_pipe').launch(CHROMIUM, PROFILE_DIR, 'WIDTHxHEIGHT');
//        await pipe.send(METHOD, PARAMS, SESSION_ID);   pipe.browser.kill(...) at the end
'use strict';
const { spawn } = require('child_process');

function launch(chromium, profile, size) {
  const flags = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check',
    '--user-data-dir=' + profile, '--remote-debugging-pipe',
    '--window-size=' + (size || '540x960').replace('x', ','), 'about:blank'];
  // Chromium's sandbox cannot start as root.
  if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
  const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const toBrowser = browser.stdio[3];
  const waiting = new Map();
  const errors = [];
  const log = [];
  let lastId = 0;
  let buffer = '';

  function received(message) {
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
      return;
    }
    const params = message.params || {};
    if (message.method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((a) => a.value ?? a.description).join(' ');
      if (params.type === 'error') errors.push('console.error: ' + text);
      else log.push(text);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = params.exceptionDetails;
      errors.push('exception: ' + ((details.exception && details.exception.description) || details.text));
    } else if (message.method === 'Log.entryAdded' && params.entry.level === 'error') {
      errors.push('log: ' + params.entry.text + (params.entry.url ? ' (' + params.entry.url + ')' : ''));
    }
  }
  browser.stdio[4].on('data', (chunk) => {
    buffer += chunk.toString('utf8');
    for (let end; (end = buffer.indexOf('\0')) >= 0;) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      received(message);
    }
  });

  function send(method, params = {}, sessionId = undefined) {
    return new Promise((resolve, reject) => {
      const id = ++lastId;
      waiting.set(id, { resolve, reject });
      toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });
  }
  return { browser, send, errors, log };
}

module.exports = { launch };
