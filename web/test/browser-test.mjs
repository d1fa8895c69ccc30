// Plays the browser build in headless Chromium: the store is drawn with its HUD, a scenario in
// the address opens the computer and reports its dump, a purchase survives a reload of the page,
// hiding the page stores it, a second finger works the HUD while the first looks, and a second
// tab is told the store is in use. Also measures the page's costs (--figures).
// Usage: node browser-test.mjs [build-web folder] [--figures]
// CHROMIUM (default /usr/bin/chromium) names the browser; SCREENSHOT, where to keep the store's
// picture (default: the build folder's store.png).
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const figures = args.includes('--figures');
const root = resolve(args.find((a) => !a.startsWith('--')) || join(here, '../../build-web'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const screenshotPath = process.env.SCREENSHOT || join(root, 'store.png');
// Game time a scenario runs is the page's real time (a frame per animation frame), so the waits
// below are generous limits, not timings: each ends as soon as its condition holds.
const LIMIT_MS = 120000;

let server, base, browser, profile;

// ---- a PNG's pixels, for looking at the screenshot ----
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, colourType = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'an 8-bit PNG');
      colourType = body[9];
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Distinct colours (to 4 bits a channel) and the share of pixels that are not near black.
function lookAt(png) {
  const colours = new Set();
  let lit = 0;
  const n = png.width * png.height;
  for (let i = 0; i < n; ++i) {
    const r = png.pixels[i * png.channels], g = png.pixels[i * png.channels + 1], b = png.pixels[i * png.channels + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (r + g + b > 60) lit++;
  }
  return { colours: colours.size, lit: lit / n };
}

// ---- the page ----
function serve() {
  return new Promise((ok, fail) => {
    server = spawn(process.execPath, [join(here, '../serve.mjs'), root, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (line) => ok(String(line).trim()));
    server.once('exit', (code) => fail(new Error('the server stopped: ' + code)));
  });
}

// The address of a run: the scene, its seconds and its scenario.
function address(scenario, seconds, more = '') {
  let url = base + 'index.html?scene=GamePlay';
  if (seconds !== undefined) url += '&seconds=' + seconds;
  if (scenario) url += '&script=' + encodeURIComponent(JSON.stringify(scenario));
  return url + more;
}

// Opens `url` in `page` and gathers its console: resolves with the run's dump once it ends.
function playTo(page, url) {
  return new Promise((ok, fail) => {
    const lines = [];
    let dump = null;
    const timer = setTimeout(() => fail(new Error('no end of the run in time:\n' + lines.slice(-20).join('\n'))), LIMIT_MS);
    const onConsole = (message) => {
      const text = message.text();
      lines.push(text);
      if (text.startsWith('DUMP ')) dump = JSON.parse(text.slice(5));
      const end = /^GAME END (\d+)/.exec(text);
      if (end) {
        clearTimeout(timer);
        page.off('console', onConsole);
        ok({ code: Number(end[1]), dump, lines });
      }
    };
    page.on('console', onConsole);
    page.on('pageerror', (e) => lines.push('page error: ' + e.message));
    page.goto(url).catch(fail);
  });
}

async function newPage() {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  return page;
}

// Waits until the page's saves are in IndexedDB (the sync that follows the end of a run).
async function savesStored(page, count = 1) {
  await page.waitForFunction((n) => (window.savesStored || 0) >= n, { timeout: LIMIT_MS }, count);
}

const settingsOf = (dump) => dump.settings;
const hudNames = (dump) => dump.hud.map((e) => e.name);

before(async () => {
  base = await serve();
  profile = mkdtempSync(join(tmpdir(), 'cornershop-browser-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--autoplay-policy=no-user-gesture-required', '--window-size=1280,720'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test('the store is drawn with its HUD', async () => {
  const page = await newPage();
  const run = await playTo(page, address([{ at: 0, set: { tutsDone: 1 } }], 3));
  assert.equal(run.code, 0, run.lines.join('\n'));
  // The HUD of normal play is up over the store: the cash, the clock, the look surface.
  const hud = run.dump.hud;
  assert.equal(hud.find((e) => e.name === 'MoneyText')?.text, '100.00$');
  assert.match(hud.find((e) => e.name === 'ClockText')?.text ?? '', /^07:0\d$/);
  assert.ok(hudNames(run.dump).includes('LookSurface'));
  assert.equal(run.dump.activeScene, 'GamePlay');
  const shot = await page.screenshot({ path: screenshotPath });
  const seen = lookAt(decodePng(Buffer.from(shot)));
  // A blank or black canvas has a handful of colours; the store and the HUD have hundreds.
  assert.ok(seen.colours >= 150, 'colours in the picture: ' + seen.colours);
  assert.ok(seen.lit >= 0.5, 'lit share of the picture: ' + seen.lit);
  await page.close();
});

test('a scenario in the address opens the computer and reports its dump', async () => {
  const page = await newPage();
  const run = await playTo(page, address([
    { at: 0, set: { tutsDone: 1 } },
    { at: 1.5, aim: 'Computer' },
    { at: 2, press: 'InteractButton' },
  ], 3));
  assert.equal(run.code, 0, run.lines.join('\n'));
  assert.ok(run.dump, 'a DUMP line');
  assert.equal(run.dump.player.lookingAt, 'Computer');
  const panel = run.dump.hud.find((e) => e.name === 'ComputerPanel');
  assert.ok(panel, 'ComputerPanel open: ' + hudNames(run.dump).join(' '));
  assert.equal(panel.modal, true);
  await page.close();
});

test('a purchase survives a reload of the page', async () => {
  const page = await newPage();
  const first = await playTo(page, address([
    { at: 0, set: { tutsDone: 1, PREF_MONEY_COUNT: 100 } },
    { at: 1.5, aim: 'Computer' },
    { at: 2, press: 'InteractButton' },
    { at: 2.5, press: 'BuyButton' },
  ], 3.5));
  assert.equal(first.code, 0, first.lines.join('\n'));
  const paid = settingsOf(first.dump).PREF_MONEY_COUNT;
  assert.ok(paid < 100, 'the box was paid for: ' + paid);
  const boxes = first.dump.files['gamedata.json'];
  assert.ok(boxes, 'gamedata.json saved');
  await savesStored(page);
  // The same page again, nothing set: what it reads is what the browser kept.
  const again = await playTo(page, address([], 1));
  assert.equal(again.code, 0, again.lines.join('\n'));
  assert.equal(settingsOf(again.dump).PREF_MONEY_COUNT, paid);
  assert.equal(settingsOf(again.dump).tutsDone, 1);
  assert.deepEqual(again.dump.files['gamedata.json'], boxes);
  await page.close();
});

test('hiding the page stores the game at once', async () => {
  const page = await newPage();
  await page.goto(address([{ at: 0, set: { tutsDone: 1 } }]));  // plays on
  await page.waitForFunction(() => (window.Module && Module.framesRun) > 10, { timeout: LIMIT_MS });
  // Once nothing is being stored or waits to be, the page is hidden, as a phone's browser does
  // when the player switches to another app: the storing starts in the event itself, not at the
  // next change or frame (a hidden tab may get none).
  const [stored, started] = await page.evaluate(() => new Promise((answer) => {
    const whenQuiet = () => {
      if (window.savesSyncing || window.savesWaiting) return setTimeout(whenQuiet, 10);
      const before = window.savesStored || 0;
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      answer([before, window.savesSyncing === true]);
    };
    whenQuiet();
  }));
  assert.ok(started, 'the folder is being stored');
  await savesStored(page, stored + 1);
  await page.close();
});

test('a second finger presses a button while the first looks around', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
  const layout = await playTo(page, address([{ at: 0, set: { tutsDone: 1 } }], 0.5));
  const [x, top, w, h] = layout.dump.hud.find((e) => e.name === 'PauseButton').rect;
  const pause = { x: x + w / 2, y: top + h / 2 };
  const look = { x: 900, y: 420 };  // the look surface, clear of the HUD's elements
  const run = playTo(page, address([], 4));
  await page.waitForFunction(() => (window.Module && Module.framesRun) > 10, { timeout: LIMIT_MS });
  const touch = await page.target().createCDPSession();
  const send = (type, points) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await send('touchStart', [{ ...look, id: 1 }]);
  await send('touchMove', [{ x: look.x + 40, y: look.y, id: 1 }]);
  await send('touchStart', [{ x: look.x + 40, y: look.y, id: 1 }, { ...pause, id: 2 }]);
  await send('touchEnd', [{ x: look.x + 40, y: look.y, id: 1 }]);  // the second finger lifts
  await send('touchEnd', []);
  const { code, dump } = await run;
  assert.equal(code, 0);
  assert.ok(hudNames(dump).includes('ResumeButton'), 'the pause menu is open: ' + hudNames(dump).join(' '));
  await page.close();
});

test('a second tab is told the store is in use', async () => {
  const first = await newPage();
  await first.goto(address());  // plays on, holding the store
  await first.waitForFunction(() => (window.Module && Module.framesRun) > 10, { timeout: LIMIT_MS });
  const second = await newPage();
  const said = new Promise((ok) => second.on('console', (m) => { if (m.text().startsWith('cornershop: ')) ok(m.text()); }));
  await second.goto(address());
  const text = await said;
  assert.match(text, /^cornershop: the data folder \/store is in use by another copy of the game; close it first$/);
  assert.match(await second.$eval('#status', (e) => e.textContent), /is in use by another copy of the game/);
  await second.close();
  await first.close();
});

if (figures) {
  test('figures: time to the first store frame and frames per second', async () => {
    const page = await newPage();
    await page.goto(address([{ at: 0, set: { tutsDone: 1 } }]));
    await page.waitForFunction(() => (window.Module && Module.framesRun) > 0, { timeout: LIMIT_MS });
    const first = await page.evaluate(() => Module.firstFrameAt);
    await new Promise((r) => setTimeout(r, 2000));
    const sample = () => page.evaluate(() => [Module.framesRun, performance.now(), Module.frameMsTotal]);
    const [f0, t0, w0] = await sample();
    await new Promise((r) => setTimeout(r, 10000));
    const [f1, t1, w1] = await sample();
    const fps = (f1 - f0) / ((t1 - t0) / 1000);
    const work = (w1 - w0) / (f1 - f0);
    const line = `first store frame ${first.toFixed(0)} ms after the page opened; ${fps.toFixed(1)} frames ` +
                 `per second; the game's own work ${work.toFixed(1)} ms a frame (the browser draws after it)`;
    console.log(line);
    writeFileSync(join(root, 'figures.txt'), line + '\n');
    await page.close();
  });
}
