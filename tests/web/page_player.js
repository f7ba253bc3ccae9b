// Plays a page in headless Chromium as a player does, from a list of steps, over the DevTools
// pipe (no network port): taps land where the game draws the node (Module.doublaneNode), keys
// are typed one by one. Prints one JSON line: the steps done, the values asked for, every
// console error and uncaught exception, the game's log lines, and why it stopped early if it did.
// Usage: node page_player.js CHROMIUM PROFILE_DIR STEPS.json
// Steps, in order (each waits at most its "seconds", default 45, as long as a password hash may
// take on a loaded machine; one marked "optional" that
// times out is passed over):
//   {"open": URL}                 navigate
//   {"until": JS}                 wait until the expression is true
//   {"tap": PATH}                 wait until the node is shown, at rest and not covered, then
//                                 click its centre ("through": true: covered or not)
//   {"tap": PATH, "until": JS}    tap it again and again (every "every" ms, default 400)
//                                 until the expression is true
//   {"gone": PATH}                wait until the node is no longer shown on the page
//   {"type": TEXT}                type the text, key by key
//   {"code": FOLDER, "to": MAIL}  type the code of the newest mail to MAIL in a server's outbox
//   {"stop": PID, "port": PORT}   end that process (the server) and wait until nothing answers
//                                 on that loopback port
//   {"value": JS, "as": NAME}     keep the expression's value (a promise is awaited)
//   {"log": TEXT}                 wait until a game log line holds TEXT
//   {"downloads": DIR}            let the page's downloads go into DIR
//   {"screenshot": FILE.png}
//   {"sleep": MS}
'use strict';
const fs = require('fs');
const net = require('net');
const { launch } = require('./devtools_pipe');

const [chromium, profile, stepsFile] = process.argv.slice(2);
const steps = JSON.parse(fs.readFileSync(stepsFile, 'utf8'));
const { browser, send: sendTo, errors, log } = launch(chromium, profile, '540x960');

let session;
const send = (method, params = {}, sessionId = session) => sendTo(method, params, sessionId);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The expression's value; a thrown exception is the text "exception: ...".
async function evaluate(expression) {
  const answer = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (answer.exceptionDetails) {
    const details = answer.exceptionDetails;
    return 'exception: ' + ((details.exception && details.exception.description) || details.text);
  }
  return answer.result.value;
}

async function waitFor(test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}

const node = async (path) => {
  const found = await evaluate('Module.doublaneNode(' + JSON.stringify(path) + ')');
  return typeof found === 'object' ? found : null;
};

// The node where it is drawn, when it is shown inside the page; else null.
async function onPage(path) {
  const size = await evaluate('[innerWidth, innerHeight]');
  const at = await node(path);
  const inside = at && at.shown && at.x >= 0 && at.y >= 0 && at.x < size[0] && at.y < size[1];
  return inside ? at : null;
}

// A tap waits until the node is at rest on the page, shown and in the same place for the last
// 0.4 s (panels slide in, and a slow frame may hold one in place for a tenth of a second),
// and, unless `through` is set, until a tap there reaches it rather than something over it.
async function tap(path, seconds, through) {
  let before = null;
  let still = 0;
  const reached = (at) => through || at.hit === path || at.hit.startsWith(path + '/');
  const at = await waitFor(async () => {
    const now = await onPage(path);
    still = now && reached(now) && before && now.x === before.x && now.y === before.y
      ? still + 1 : 0;
    before = now;
    return still >= 4 ? now : null;
  }, seconds);
  if (!at) throw new Error('the node ' + path + ' was not shown: ' + JSON.stringify(await node(path)));
  const point = { x: at.x, y: at.y, button: 'left', clickCount: 1 };
  await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: at.x, y: at.y });
  await send('Input.dispatchMouseEvent', { type: 'mousePressed', buttons: 1, ...point });
  await sleep(50);  // a few frames see it held
  await send('Input.dispatchMouseEvent', { type: 'mouseReleased', buttons: 0, ...point });
}

async function type(text) {
  await sleep(300);  // the field takes the focus from the tap a frame or two later
  for (const ch of text) {
    await send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
    await sleep(20);
  }
}

// The code ("... code is 123456") of the newest mail to `to` in the outbox, once there is one.
function codeFor(folder, to) {
  const mails = fs.readdirSync(folder).filter((name) => name.endsWith('.eml')).sort().reverse();
  for (const name of mails) {
    const text = fs.readFileSync(folder + '/' + name, 'utf8');
    const code = /code is (\d{6})/.exec(text);
    if (text.includes('\r\nTo: ' + to + '\r\n') && code) return code[1];
  }
  return null;
}

// Whether something accepts a connection on the loopback port.
function listening(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('connect', () => { socket.destroy(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
}

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' }, undefined);
  session = (await send('Target.attachToTarget', { targetId, flatten: true }, undefined)).sessionId;
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Page.enable');
  const values = {};
  let done = 0;
  let failed = '';
  for (const step of steps) {
    const seconds = step.seconds || 45;
    try {
      if (step.open) {
        await send('Page.navigate', { url: step.open });
      } else if (step.until) {
        if (!await waitFor(async () => await evaluate(step.until) === true, seconds))
          throw new Error('never true: ' + step.until);
      } else if (step.tap && step.until) {
        const end = Date.now() + seconds * 1000;
        while (await evaluate(step.until) !== true) {
          if (Date.now() > end) throw new Error('never true: ' + step.until);
          await tap(step.tap, seconds, step.through);
          await sleep(step.every || 400);
        }
      } else if (step.tap) {
        await tap(step.tap, seconds, step.through);
      } else if (step.gone) {
        if (!await waitFor(async () => !await onPage(step.gone), seconds))
          throw new Error('still shown: ' + step.gone);
      } else if (step.type !== undefined) {
        await type(step.type);
      } else if (step.code) {
        const code = await waitFor(async () => codeFor(step.code, step.to), seconds);
        if (!code) throw new Error('no mail with a code to ' + step.to);
        await type(code);
      } else if (step.stop) {
        process.kill(step.stop, 'SIGTERM');
        if (!await waitFor(async () => !await listening(step.port), seconds))
          throw new Error('still answering');
      } else if (step.value) {
        values[step.as] = await evaluate(step.value);
      } else if (step.log) {
        if (!await waitFor(async () => log.some((line) => line.includes(step.log)), seconds))
          throw new Error('no log line with: ' + step.log);
      } else if (step.downloads) {
        await send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: step.downloads },
          undefined);
      } else if (step.screenshot) {
        const shot = await send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(step.screenshot, Buffer.from(shot.data, 'base64'));
      } else if (step.sleep) {
        await sleep(step.sleep);
      }
    } catch (error) {
      if (step.optional) {
        ++done;
        continue;
      }
      failed = 'step ' + (done + 1) + ' ' + JSON.stringify(step) + ': ' + error.message;
      // What the page looked like then, where whoever runs this asks for it.
      if (process.env.DOUBLANE_PLAYER_FAILED_SHOT) {
        const shot = await send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(process.env.DOUBLANE_PLAYER_FAILED_SHOT, Buffer.from(shot.data, 'base64'));
      }
      break;
    }
    ++done;
  }
  await send('Browser.close', {}, undefined).catch(() => {});
  console.log(JSON.stringify({ done, failed, values, errors, log }));
}

const limit = setTimeout(() => {
  console.log(JSON.stringify({ done: 0, failed: 'the browser did not answer', errors, log }));
  browser.kill('SIGKILL');
  process.exit(1);
}, steps.reduce((sum, step) => sum + (step.seconds || 45) + (step.sleep || 0) / 1000, 30) * 1000);
main().then(() => {
  clearTimeout(limit);
  setTimeout(() => browser.kill('SIGKILL'), 2000).unref();
}, (error) => {
  console.log(JSON.stringify({ done: 0, failed: 'player: ' + error.message, errors, log }));
  browser.kill('SIGKILL');
  process.exit(1);
});
