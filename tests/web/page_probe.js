// Opens a page in headless Chromium, driven over its DevTools pipe (no network port), waits
// until the game has run the frames asked for (the page's data-frames), and prints one JSON
// line: the frames reached, every console error and uncaught exception, and what the page
// itself noted (data-errors). Optionally saves a screenshot, and gives the value of a script
// run in the page at the end ("value").
// FRAMES may instead be a script: the probe then waits until its value is true. ACTIONS, a JSON
// list, is played once it is, before the script, as the browser's own input:
// {"touch": [x, y]} (a finger down and up), {"click": [x, y]} (the mouse moves there, presses
// and releases) in the page's pixels, and {"wait": ms}.
// Usage: node page_probe.js CHROMIUM URL PROFILE_DIR SECONDS FRAMES [SCREENSHOT.png [SCRIPT
//        [WIDTHxHEIGHT [ACTIONS]]]]   (the page's size, 540x960 by default)
'use strict';
const fs = require('fs');
const { launch } = require('./devtools_pipe');

const [chromium, url, profile, seconds, wantFrames, screenshot, script, size, actions] =
  process.argv.slice(2);
const until = /^[0-9]+$/.test(wantFrames) ? String(Number(wantFrames) || 0) + ' <= frames'
  : wantFrames;
const { browser, send, errors } = launch(chromium, profile, size);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Runtime.enable', {}, sessionId);
  await send('Log.enable', {}, sessionId);
  await send('Page.enable', {}, sessionId);
  // The page's own size, exactly (the window's frame would take some of --window-size).
  const [width, height] = (size || '540x960').split('x').map(Number);
  await send('Emulation.setDeviceMetricsOverride',
    { width, height, deviceScaleFactor: 1, mobile: false }, sessionId);
  // A touch screen too, as a phone's browser has.
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 }, sessionId);
  const started = Date.now();
  await send('Page.navigate', { url }, sessionId);
  const state = async () => (await send('Runtime.evaluate', {
    expression: '(() => { const frames = Number(document.body && document.body.dataset.frames || 0);' +
      ' let done = false; try { done = Boolean(' + until + '); } catch (e) {}' +
      ' return JSON.stringify({frames, done,' +
      ' noted: (document.body && document.body.dataset.errors) || ""}); })()',
    returnByValue: true,
  }, sessionId)).result.value;
  let seen = JSON.parse(await state());
  while (Date.now() - started < Number(seconds) * 1000 && !seen.done) {
    await sleep(200);
    seen = JSON.parse(await state());
  }
  for (const action of JSON.parse(actions || '[]')) {
    if (action.wait) await sleep(action.wait);
    if (action.touch) {
      const [x, y] = action.touch;
      await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] },
        sessionId);
      await sleep(100);
      await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }, sessionId);
    }
    if (action.click) {
      const [x, y] = action.click;
      const mouse = (type, more) => send('Input.dispatchMouseEvent',
        Object.assign({ type, x, y, button: 'left' }, more), sessionId);
      await mouse('mouseMoved', { button: 'none' });
      await mouse('mousePressed', { buttons: 1, clickCount: 1 });
      await sleep(100);
      await mouse('mouseReleased', { buttons: 0, clickCount: 1 });
    }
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
