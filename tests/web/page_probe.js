// Opens a page in headless Chromium, driven over its DevTools pipe (no network port), waits
// until the game has run the frames asked for (the page's data-frames), and prints one JSON
// line: the frames reached, every console error and uncaught exception, and what the page
// itself noted (data-errors). Optionally saves a screenshot, and gives the value of a script
// run in the page at the end ("value").
// Usage: node page_probe.js CHROMIUM URL PROFILE_DIR SECONDS FRAMES [SCREENSHOT.png [SCRIPT]]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');

const [chromium, url, profile, seconds, wantFrames, screenshot, script] = process.argv.slice(2);
const flags = ['--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--no-default-browser-check',
  '--user-data-dir=' + profile, '--remote-debugging-pipe', '--window-size=540,960',
  'about:blank'];
// Chromium's sandbox cannot start as root.
if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const toBrowser = browser.stdio[3];
const fromBrowser = browser.stdio[4];

let lastId = 0;
const waiting = new Map();
const errors = [];
let buffer = '';
fromBrowser.on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  for (let end; (end = buffer.indexOf('\0')) >= 0;) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    received(message);
  }
});

function received(message) {
  if (message.id && waiting.has(message.id)) {
    const { resolve, reject } = waiting.get(message.id);
    waiting.delete(message.id);
    if (message.error) reject(new Error(message.error.message));
    else resolve(message.result);
    return;
  }
  const params = message.params || {};
  if (message.method === 'Runtime.consoleAPICalled' && params.type === 'error') {
    errors.push('console.error: ' + params.args.map((a) => a.value ?? a.description).join(' '));
  } else if (message.method === 'Runtime.exceptionThrown') {
    const details = params.exceptionDetails;
    errors.push('exception: ' + ((details.exception && details.exception.description) || details.text));
  } else if (message.method === 'Log.entryAdded' && params.entry.level === 'error') {
    errors.push('log: ' + params.entry.text + (params.entry.url ? ' (' + params.entry.url + ')' : ''));
  }
}

function send(method, params = {}, sessionId = undefined) {
  return new Promise((resolve, reject) => {
    const id = ++lastId;
    waiting.set(id, { resolve, reject });
    toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Runtime.enable', {}, sessionId);
  await send('Log.enable', {}, sessionId);
  await send('Page.enable', {}, sessionId);
  const started = Date.now();
  await send('Page.navigate', { url }, sessionId);
  const state = async () => (await send('Runtime.evaluate', {
    expression: 'JSON.stringify({frames: Number(document.body && document.body.dataset.frames || 0),' +
      ' noted: (document.body && document.body.dataset.errors) || ""})',
    returnByValue: true,
  }, sessionId)).result.value;
  let seen = JSON.parse(await state());
  while (Date.now() - started < Number(seconds) * 1000 && seen.frames < Number(wantFrames)) {
    await sleep(200);
    seen = JSON.parse(await state());
  }
  let value;
  if (script) {
    const answer = await send('Runtime.evaluate', { expression: script, returnByValue: true,
      awaitPromise: true }, sessionId);
    value = answer.exceptionDetails ? 'exception: ' + answer.exceptionDetails.text : answer.result.value;
  }
  if (screenshot) {
    const shot = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  }
  const milliseconds = Date.now() - started;
  await send('Browser.close').catch(() => {});
  console.log(JSON.stringify({ frames: seen.frames, noted: seen.noted, errors, milliseconds, value }));
}

const limit = setTimeout(() => {
  console.log(JSON.stringify({ frames: 0, noted: '', errors: ['the browser did not answer'] }));
  browser.kill('SIGKILL');
  process.exit(1);
}, Number(seconds) * 1000 + 30000);
main().then(() => {
  clearTimeout(limit);
  setTimeout(() => browser.kill('SIGKILL'), 2000).unref();
}, (error) => {
  console.log(JSON.stringify({ frames: 0, noted: '', errors: ['probe: ' + error.message] }));
  browser.kill('SIGKILL');
  process.exit(1);
});
