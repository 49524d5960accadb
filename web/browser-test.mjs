// The browser test: headless Chromium (software WebGL2) loads the page from a server on
// 127.0.0.1 and plays through it as a person would, driven over the DevTools protocol:
//   1. the title: the menu appears; a screenshot must show a real picture
//   2. stage 1: a play script inside the page clears it and reports through the console
//   3. a real touch and a real mouse click on the menu's buttons open the scenes they lead to
//   4. the arena: a timed match is played (screenshot during it), which stores a best score
//      and a name; after a reload of the page a second script finds both on the start scene
// Any error the page shows or logs fails the test. Screenshots go to the folder of the site's
// parent (build/web/browser-test/). Usage: node web/browser-test.mjs SITE-FOLDER
//
// It prints the sizes of the files, the first-frame time and the frame times it saw.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const site = path.resolve(process.argv[2] || 'build/web/site');
const shots = path.join(path.dirname(site), 'browser-test');
fs.mkdirSync(shots, { recursive: true });

// ------------------------------------------------------------------------ a static server
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// ------------------------------------------------------------------------ the browser
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hakoniwa-browser-'));
const chromium = spawn('chromium', [
  '--headless', '--remote-debugging-pipe', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
  '--use-angle=swiftshader', '--use-gl=angle', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--window-size=540,960', '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
  'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
chromium.stderr.on('data', (d) => { browserLog += d; });
chromium.on('exit', (code) => {
  for (const { reject } of pending.values()) reject(new Error(`chromium ended (${code})`));
  pending.clear();
});

let nextId = 1;
const pending = new Map();
const listeners = [];
let buffer = '';
chromium.stdio[4].on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && pending.has(message.id)) {
      const { resolve, reject } = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error))); else resolve(message.result);
    } else if (message.method) {
      for (const listener of listeners) listener(message);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  chromium.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

// ------------------------------------------------------------------------ the page
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
await page('Runtime.enable');
await page('Page.enable');
await page('Log.enable');

let lines = [];      // console lines of the current load
let errors = [];     // what the page reported as an error
listeners.push((m) => {
  if (m.sessionId !== sessionId) return;
  if (m.method === 'Runtime.consoleAPICalled') {
    const text = m.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    lines.push(text);
    if (m.params.type === 'error') errors.push(text);
  } else if (m.method === 'Runtime.exceptionThrown') {
    const d = m.params.exceptionDetails;
    errors.push('exception: ' + (d.exception?.description || d.text));
  } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
    errors.push('browser: ' + m.params.entry.text + (m.params.entry.url ? ' ' + m.params.entry.url : ''));
  }
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function load(query) {
  lines = [];
  errors = [];
  await page('Page.navigate', { url: base + query });
}
async function waitForLine(pattern, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const line = lines.find((l) => pattern.test(l));
    if (line) return line;
    if (errors.length) throw new Error('the page reported an error:\n  ' + errors.join('\n  '));
    if (Date.now() > end) throw new Error(`no console line like ${pattern} within ${seconds} s`);
    await sleep(100);
  }
}
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  return r.result.value;
}
async function shownError() {
  return evaluate("document.getElementById('error').textContent");
}

// ------------------------------------------------------------------------ pictures
// Chromium's screenshots are 8-bit RGB(A) PNGs without interlacing: enough to decode here.
function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// A real picture: mostly not black, many colours, no single colour covering nearly all of it.
function checkPicture(png, what) {
  const { width, height, channels, pixels } = decodePng(png);
  const counts = new Map();
  let dark = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    if (r + g + b < 24) ++dark;
    const key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values()) / (width * height);
  const problems = [];
  if (dark / (width * height) > 0.5) problems.push(`${Math.round((100 * dark) / (width * height))} % black`);
  if (counts.size < 32) problems.push(`only ${counts.size} colours`);
  if (top > 0.9) problems.push(`one colour covers ${Math.round(100 * top)} %`);
  if (problems.length) throw new Error(`${what}: not a real picture (${problems.join(', ')})`);
  return `${width}x${height}, ${counts.size} colours`;
}
async function screenshot(name) {
  const { data } = await page('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  fs.writeFileSync(path.join(shots, name + '.png'), png);
  return checkPicture(png, name);
}

// ------------------------------------------------------------------------ the checks
// The page's own reports of the time a frame takes to compute and draw, by what was on screen.
const frameTimes = {};
function collectFrameTimes(what) {
  for (const l of lines) {
    const m = /^frame time ([\d.]+) ms/.exec(l);
    if (m) (frameTimes[what] ||= []).push(Number(m[1]));
  }
}
async function playScript(script, seconds) {
  await load('?play=' + script);
  const outcome = await waitForLine(/^(PASSED|FAILED) /, seconds);
  collectFrameTimes(script);
  if (outcome.startsWith('FAILED')) throw new Error(outcome);
  return outcome;
}

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    const detail = await body();
    const shown = await shownError();
    if (shown) throw new Error('the page shows an error: ' + shown);
    if (errors.length) throw new Error('the page reported an error:\n  ' + errors.join('\n  '));
    results.push(true);
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s) ${detail || ''}`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

let firstFrame = '';
let shownRate = '';
await check('the title shows', async () => {
  await load('');
  firstFrame = await waitForLine(/^first frame at /, 120);
  // Frames the page shows per second (the browser's display rate at most).
  const shown = await evaluate(`new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      if (performance.now() - start < 3000) { ++frames; requestAnimationFrame(count); } else resolve(frames / 3);
    };
    requestAnimationFrame(count);
  })`);
  shownRate = `${shown.toFixed(0)} frames shown per second on the menu`;
  collectFrameTimes('the menu');
  return await screenshot('title') + '; ' + firstFrame + '; ' + shownRate;
});
// Where a point of the canvas's 640 x 1136 reference picture (from its top-left) is on the
// page: the game letterboxes the picture into the page like a window.
async function pagePoint(x, y) {
  const [w, h] = await evaluate('[innerWidth, innerHeight]');
  const scale = Math.min(w / 640, h / 1136);
  return { x: (w - 640 * scale) / 2 + x * scale, y: (h - 1136 * scale) / 2 + y * scale };
}
// The menu's first two entries (content/scenes/Menu.json): a list whose top is 448 above the
// bottom, one line every 98, centred.
const stageButton = [320, 1136 - 448 + 98 * 0.5];
const arenaButton = [320, 1136 - 448 + 98 * 1.5];

async function whileScriptWaits(script, act) {
  await load('?play=' + script);
  await waitForLine(/^first frame at /, 120);
  await sleep(1000);
  await act();
  const outcome = await waitForLine(/^(PASSED|FAILED) /, 120);
  if (outcome.startsWith('FAILED')) throw new Error(outcome);
  return outcome;
}
await check('a touch reaches the game: the arena button opens the arena', async () =>
  whileScriptWaits('plays/browser/touch-arena.json', async () => {
    const p = await pagePoint(...arenaButton);
    await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
    await sleep(150);
    await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page('Emulation.setTouchEmulationEnabled', { enabled: false });
  }));
await check('a mouse click reaches the game: the stage button opens stage 1', async () =>
  whileScriptWaits('plays/browser/click-stage.json', async () => {
    const p = await pagePoint(...stageButton);
    const mouse = { x: p.x, y: p.y, button: 'left', clickCount: 1 };
    await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y });
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', ...mouse });
    await sleep(150);
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', ...mouse });
  }));
await check('stage 1 is cleared by a play script inside the page', async () =>
  playScript('plays/stage1-clear.json', 600));
await check('an arena match stores the best score and the name, which survive a reload', async () => {
  await load('?play=plays/arena-match.json&speed=4');
  await waitForLine(/^first frame at /, 120);
  await sleep(4000);
  const picture = await screenshot('arena');
  const outcome = await waitForLine(/^(PASSED|FAILED) /, 900);
  collectFrameTimes('the arena, 4 frames per frame shown');
  if (outcome.startsWith('FAILED')) throw new Error(outcome);
  const end = Date.now() + 30000;
  while (await evaluate('Module.storageBusy()')) {
    if (Date.now() > end) throw new Error('the settings were still being saved after 30 s');
    await sleep(100);
  }
  const again = await playScript('plays/browser/after-reload.json', 120);
  return `${picture}; after the reload: ${again}`;
});

// ------------------------------------------------------------------------ figures
for (const name of ['hakoniwa.wasm', 'hakoniwa.data', 'hakoniwa.js', 'index.html']) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`size ${name}: ${(bytes.length / 1024).toFixed(0)} KiB, gzip ${(gz / 1024).toFixed(0)} KiB`);
}
for (const [what, times] of Object.entries(frameTimes)) {
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(`frame time, ${what}: mean ${mean.toFixed(2)} ms, worst ${Math.max(...times).toFixed(2)} ms` +
    ` (${times.length} reports of 120 frames)`);
}
if (firstFrame) console.log(firstFrame + ' (after the page started loading)');
if (shownRate) console.log(shownRate);

if (chromium.exitCode === null) {
  const ended = new Promise((resolve) => chromium.once('exit', resolve));
  chromium.kill();
  await ended;
}
server.close();
fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
const passed = results.filter(Boolean).length;
console.log(`browser: ${passed} passed, ${results.length - passed} failed`);
if (passed !== results.length && browserLog) console.log('chromium said:\n' + browserLog.slice(-3000));
process.exit(passed === results.length ? 0 : 1);
