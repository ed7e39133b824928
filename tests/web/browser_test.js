'use strict';
// The browser build in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, the page served from build-web/ on 127.0.0.1.
//
//   1. The full-game replay played headless in the page gives the desktop
//      build's trace of play byte for byte.
//   2. Started as a player starts it (a click), the page shows the title at
//      its own pace: the canvas holds a picture.
//   3. The replay played at the page's own pace reaches stage 1, shown as a
//      picture too.
//   4. A practice game of stage 4 (the largest), started with the keys as a
//      player starts it, shows the stage as a picture too.
//   5. A pad (the browser's Gamepad API, faked in the page) skips the splash.
//   6. The page's Options button opens the game's options screen (F1 is the
//      browser's), and the settings it writes, a screenshot and the progress
//      the game wrote are kept across a reload (IndexedDB).
// The click that starts the game also lets the page sound, and the game
// stands still while its tab is hidden (both checked in 2).
// Figures (the download, load and start times, frames a second, the longest
// waits between the page's frames through the start, a stage's load and a
// change of music) are printed; none is a test.
//
//   node browser_test.js --modules NODE_MODULES --page build-web \
//     --desktop build/grelvane --data DIR --replay tests/replays/full-game.txt \
//     [--shots DIR]
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['modules', 'page', 'desktop', 'data', 'replay'])
  if (!options[name]) throw new Error('browser_test: --' + name + ' is missing');
const puppeteer = require(path.join(path.resolve(options.modules), 'puppeteer-core'));

// The keys of play: phase, stage, the player, enemies, shots, bosses, patterns.
const PLAY_KEYS = 'func_state,stage_index,player,enemies,enemy_shots,shots,bosses,bullet_records,patterns';
const CHROMIUM_ARGS = ['--no-sandbox', '--headless', '--disable-gpu', '--enable-unsafe-swiftshader',
  '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  // As a player's browser: a page sounds only once the player has clicked or pressed a key.
  '--autoplay-policy=user-gesture-required'];

let passed = 0, failed = 0;
function check(ok, name, detail) {
  if (ok) passed++;
  else failed++;
  console.log((ok ? 'PASS ' : 'FAIL ') + name + (detail ? '\n  ' + detail.split('\n').join('\n  ') : ''));
}

// The page's folder, and the replay as /full-game.txt.
function serve(root, replay) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.txt': 'text/plain'};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = name === '/full-game.txt' ? replay : path.join(root, name === '/' ? 'index.html' : name);
    if (!path.resolve(file).startsWith(path.resolve(root)) && file !== replay) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function desktopTrace() {
  const out = path.join(os.tmpdir(), 'grelvane-desktop-trace-' + process.pid + '.jsonl');
  childProcess.execFileSync(options.desktop, ['--headless', '--nodraw', '--data', options.data, '--replay',
    options.replay, '--trace-only', PLAY_KEYS, '--trace', out], {stdio: ['ignore', 'ignore', 'pipe']});
  const trace = fs.readFileSync(out, 'utf8');
  fs.unlinkSync(out);
  return trace;
}

function firstDifference(a, b) {
  const left = a.split('\n'), right = b.split('\n');
  for (let i = 0; i < Math.max(left.length, right.length); i++)
    if (left[i] !== right[i]) {
      const l = String(left[i]), r = String(right[i]);
      let at = 0;
      while (at < l.length && l[at] === r[at]) at++;
      const from = Math.max(0, at - 160);
      return 'line ' + (i + 1) + ', character ' + at + ':\n  desktop: ...' + l.slice(from, at + 160) +
             '\n  browser: ...' + r.slice(from, at + 160);
    }
  return 'none';
}

// A PNG's pixels (8-bit RGB or RGBA, not interlaced), enough for the
// screenshots chromium and the kit write.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = {2: 3, 6: 4}[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('an unexpected PNG form');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return {width, height, channels, pixels};
}

// A picture, not a blank or a flat screen: many colours, much of it lit.
function describePicture(png) {
  const {width, height, channels, pixels} = decodePng(png);
  const colours = new Set();
  let lit = 0;
  for (let i = 0; i < width * height; i++) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    colours.add((r << 16) | (g << 8) | b);
    if (r + g + b > 48) lit++;
  }
  return {width, height, colours: colours.size, lit: lit / (width * height)};
}
const isPicture = (p) => p.colours >= 64 && p.lit >= 0.2;

async function frameOf(page) {
  return page.evaluate(() => Module.ccall('grelvane_frame', 'number', [], []));
}

async function waitForFrame(page, frame, timeout) {
  await page.waitForFunction((f) => window.Module && Module.ccall &&
    Module.ccall('grelvane_frame', 'number', [], []) >= f, {timeout, polling: 50}, frame);
}

// The game's picture and the page's canvas, both checked.
async function shoot(page, name) {
  const kit = await page.evaluate(() => {
    if (Module.ccall('grelvane_screenshot', 'number', ['string'], ['/run/test.png']) !== 0) return null;
    return Array.from(Module.FS.readFile('/run/test.png'));
  });
  const canvas = await (await page.$('#canvas')).screenshot({type: 'png'});
  if (options.shots) {
    fs.mkdirSync(options.shots, {recursive: true});
    fs.writeFileSync(path.join(options.shots, name + '.png'), canvas);
  }
  return {kit: kit ? describePicture(Buffer.from(kit)) : null, canvas: describePicture(canvas)};
}

// Each turn the page's script takes in an animation frame (the game's frames
// and the kit's decoding run there), timed from the page's start: what
// stops the page is the longest of them, while the waits between two
// animation frames also count the browser's own work and, on a busy
// machine, other processes'.
function timeTurns() {
  const turns = window.grelvaneTurns = {longest: 0, long: []};
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const began = performance.now();
    callback(time);
    const took = performance.now() - began;
    turns.longest = Math.max(turns.longest, took);
    if (took > 50 && window.Module && Module.ccall)
      turns.long.push(Math.round(took) + ' ms at frame ' + Module.ccall('grelvane_frame', 'number', [], []));
  });
}

// From now on, the waits between two of the page's animation frames and the
// page's turns: the longest, and each over 50 ms with the game's frame count
// where it ended.
async function watchWaits(page) {
  await page.evaluate(() => {
    window.grelvaneTurns.longest = 0;
    window.grelvaneTurns.long = [];
    const waits = window.grelvaneWaits = {longest: 0, long: []};
    let last = performance.now();
    (function tick(now) {
      const wait = now - last;
      waits.longest = Math.max(waits.longest, wait);
      if (wait > 50) waits.long.push(Math.round(wait) + ' ms at frame ' + Module.ccall('grelvane_frame', 'number', [], []));
      last = now;
      requestAnimationFrame(tick);
    })(last);
  });
}

async function waitsSeen(page) {
  const {waits, turns} = await page.evaluate(() => ({waits: window.grelvaneWaits, turns: window.grelvaneTurns}));
  const said = (m) => m.longest.toFixed(0) + ' ms longest' + (m.long.length ? ' (' + m.long.join(', ') + ')' : '');
  return 'turns ' + said(turns) + '; waits ' + said(waits);
}

// A key held for a few of the game's frames, as a player presses it.
async function press(page, code) {
  await page.keyboard.down(code);
  await new Promise((resolve) => setTimeout(resolve, 120));
  await page.keyboard.up(code);
}

// A standard pad behind the browser's Gamepad API (navigator.getGamepads and
// the gamepadconnected event, which SDL reads), its buttons held from the
// test: window.grelvanePad.connect(), .hold(button, down).
function fakePad() {
  const buttons = [];
  for (let i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
  const pad = {id: 'Grelvane test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0], buttons};
  let connected = false;
  navigator.getGamepads = () => (connected ? [pad] : []);
  window.grelvanePad = {
    connect() {
      connected = true;
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    hold(button, down) {
      buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
      pad.timestamp = performance.now();
    },
  };
}

async function openPage(url, beforeItLoads) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 640});
  await page.evaluateOnNewDocument(timeTurns);
  if (beforeItLoads) await page.evaluateOnNewDocument(beforeItLoads);
  await page.goto(url);
  await page.waitForSelector('#play', {visible: true, timeout: 120000});
  return page;
}

let browser;

async function main() {
  const started = Date.now();
  const server = await serve(path.resolve(options.page), path.resolve(options.replay));
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'grelvane-chromium-'));
  browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: CHROMIUM_ARGS.concat(['--user-data-dir=' + profile]), userDataDir: profile});
  const figures = {};
  try {
    const files = fs.readdirSync(options.page).filter((f) => /\.(html|js|css|wasm|data)$/.test(f));
    const raw = files.reduce((sum, f) => sum + fs.statSync(path.join(options.page, f)).size, 0);
    const compressed = files.reduce((sum, f) =>
      sum + zlib.gzipSync(fs.readFileSync(path.join(options.page, f)), {level: 9}).length, 0);
    figures.download = (raw / 1048576).toFixed(1) + ' MB raw, ' + (compressed / 1048576).toFixed(1) + ' MB gzipped';

    // 1. The replay, headless, against the desktop's trace.
    const desktop = desktopTrace();
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const t0 = Date.now();
    await page.goto(base + 'index.html?headless&nodraw&replay=full-game.txt&trace-only=' + PLAY_KEYS);
    await page.waitForFunction('window.grelvaneDone === true', {timeout: 15 * 60 * 1000, polling: 500});
    const browserTrace = await page.evaluate(() => window.grelvaneTrace || '');
    figures.headlessRun = ((Date.now() - t0) / 1000).toFixed(1) + ' s for ' +
      (browserTrace.split('\n').length - 1) + ' frames';
    check(desktop.length > 0 && browserTrace === desktop,
      'the full-game replay played headless in the page gives the desktop trace byte for byte',
      browserTrace === desktop ? '' : 'desktop ' + desktop.length + ' bytes, browser ' + browserTrace.length +
        ' bytes; first difference at ' + firstDifference(desktop, browserTrace) + (errors.length ? '\n' + errors.join('\n') : ''));
    await page.close();

    // 2. A player's start: the page loads, a click starts the game, the title.
    const live = await browser.newPage();
    await live.setViewport({width: 800, height: 640});
    await live.goto(base);
    await live.waitForSelector('#play', {visible: true, timeout: 120000});
    figures.loaded = (await live.evaluate(() => window.grelvaneTimes.load / 1000)).toFixed(2) + ' s';
    await live.click('#play');
    const title = Number(options.titleFrame || 560);
    await waitForFrame(live, title, 120000);
    const a = {frame: await frameOf(live), time: Date.now()};
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const b = {frame: await frameOf(live), time: Date.now()};
    figures.framesPerSecond = ((b.frame - a.frame) * 1000 / (b.time - a.time)).toFixed(1);
    const titleShot = await shoot(live, 'title');
    check(titleShot.kit && isPicture(titleShot.kit) && isPicture(titleShot.canvas),
      'started by a click, the page shows the title as a picture', JSON.stringify(titleShot));
    // The click let the page sound: SDL's audio context runs, its clock moving.
    const audio = await live.evaluate(async () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return null;
      const before = context.currentTime;
      await new Promise((resolve) => setTimeout(resolve, 300));
      return {state: context.state, advanced: context.currentTime - before};
    });
    check(audio && audio.state === 'running' && audio.advanced > 0.1,
      'after the click the game\'s sound runs', JSON.stringify(audio));
    // The tab hidden (as the browser says it, with its event), then shown
    // again: the game's frames stop meanwhile and go on afterwards.
    const setHidden = (hidden) => live.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const pause = async (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    await setHidden(true);
    await pause(300);  // a frame already due may still run
    const hiddenFrom = await frameOf(live);
    await pause(1500);
    const hiddenTo = await frameOf(live);
    await setHidden(false);
    await pause(1500);
    const shownTo = await frameOf(live);
    check(hiddenTo === hiddenFrom && shownTo > hiddenTo + 10,
      'the game stands still while its tab is hidden and goes on when it is shown',
      'frames while hidden ' + hiddenFrom + ' to ' + hiddenTo + ', then shown up to ' + shownTo);
    await live.close();

    // 3. The replay at the page's own pace, into stage 1: it starts a game
    //    at once, the title shown for a frame.
    const replayed = await openPage(base + 'index.html?replay=full-game.txt');
    await watchWaits(replayed);
    await replayed.click('#play');
    await waitForFrame(replayed, Number(options.stageFrame || 400), 180000);
    figures.waitsFromTheClickThroughStage1 = await waitsSeen(replayed);
    const stageShot = await shoot(replayed, 'stage1');
    check(stageShot.kit && isPicture(stageShot.kit) && isPicture(stageShot.canvas),
      'the replay at the page\'s own pace shows stage 1 as a picture', JSON.stringify(stageShot));
    await replayed.close();

    // 4. A player's practice game of stage 4, the largest: the splash
    //    skipped, a second on the title, then the stage's load and the change
    //    of music, all measured in the page.
    const practice = await openPage(base + 'index.html?stage=4');
    const clicked = Date.now();
    await practice.click('#play');
    await waitForFrame(practice, 30, 120000);
    figures.startToThe30thFrame = ((Date.now() - clicked) / 1000).toFixed(2) + ' s';
    await watchWaits(practice);
    await press(practice, 'KeyZ');  // the splash skipped
    const titleUp = await frameOf(practice);
    await waitForFrame(practice, titleUp + 60, 60000);
    await press(practice, 'KeyZ');  // the game started
    const started = await frameOf(practice);
    await waitForFrame(practice, started + 300, 120000);
    figures.waitsFromTheSplashThroughStage4 = await waitsSeen(practice);
    const stage4Shot = await shoot(practice, 'stage4');
    check(stage4Shot.kit && isPicture(stage4Shot.kit) && isPicture(stage4Shot.canvas),
      'a practice game started with the keys shows stage 4 as a picture', JSON.stringify(stage4Shot));
    await practice.close();

    // 5. A pad, as the browser's Gamepad API hands it to SDL: its shot
    //    button (the left face button) skips the splash.
    const padded = await openPage(base + 'index.html?frames=90&trace=/run/pad.jsonl&trace-only=func_state',
      fakePad);
    await padded.click('#play');
    await waitForFrame(padded, 20, 60000);
    await padded.evaluate(() => window.grelvanePad.connect());
    await waitForFrame(padded, 30, 60000);
    await padded.evaluate(() => window.grelvanePad.hold(2, true));
    await new Promise((resolve) => setTimeout(resolve, 150));
    await padded.evaluate(() => window.grelvanePad.hold(2, false));
    await padded.waitForFunction('window.grelvaneDone === true', {timeout: 60000, polling: 100});
    const phases = await padded.evaluate(() =>
      new TextDecoder().decode(Module.FS.readFile('/run/pad.jsonl')).trim().split('\n').map((line) => JSON.parse(line).func_state));
    const skipped = phases.indexOf(9);
    check(phases[0] === 1 && skipped > 30,
      'a pad\'s button, read through SDL, skips the splash', 'the splash left at frame ' + skipped + ' of ' + phases.length);
    await padded.close();

    // 6. The player's files are kept in the browser across visits: the
    //    settings the game reads, a screenshot the game writes (F12), and
    //    the progress it writes as a stage starts.
    const first = await openPage(base);
    const settings = '[game]\nlanguage = en\n[display]\nno_such_setting = 1\n';
    const console6 = [];
    first.on('console', (message) => console6.push(message.text()));
    await first.evaluate((text) => {
      for (const dir of ['/save/config', '/save/config/grelvane']) if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
      Module.FS.writeFile('/save/config/grelvane/settings.ini', text);
    }, settings);
    await first.click('#play');
    await waitForFrame(first, 20, 60000);
    await first.keyboard.press('F12');
    const shotsDir = '/save/data/grelvane/screenshots', progress = '/save/data/grelvane/progress.ini';
    await first.waitForFunction((dir) => Module.FS.analyzePath(dir).exists && Module.FS.readdir(dir).length > 2,
      {timeout: 20000, polling: 100}, shotsDir);
    await press(first, 'KeyZ');  // the splash skipped
    await waitForFrame(first, (await frameOf(first)) + 30, 60000);
    // On the title, the page's Options button stands for F1: the music a
    // step lower, then Escape leaves the screen, which writes the settings.
    const settingsFile = '/save/config/grelvane/settings.ini';
    await first.click('#options');
    await new Promise((resolve) => setTimeout(resolve, 500));
    await press(first, 'ArrowDown');
    await press(first, 'ArrowLeft');
    await press(first, 'Escape');
    await first.waitForFunction((file, before) => new TextDecoder().decode(Module.FS.readFile(file)) !== before,
      {timeout: 20000, polling: 100}, settingsFile, settings).catch(() => {});
    const changed = await first.evaluate((file) => new TextDecoder().decode(Module.FS.readFile(file)), settingsFile);
    await first.focus('#canvas');
    await press(first, 'KeyZ');  // a game started
    await first.waitForFunction((file) => Module.FS.analyzePath(file).exists, {timeout: 60000, polling: 100}, progress);
    const progressText = await first.evaluate((file) => new TextDecoder().decode(Module.FS.readFile(file)), progress);
    // A save already made (the game's own writes ask for one) is not this one.
    await first.evaluate(() => {
      window.grelvaneTimes.saved = undefined;
      window.dispatchEvent(new Event('pagehide'));
    });
    await first.waitForFunction('window.grelvaneTimes.saved !== undefined', {timeout: 20000, polling: 100});
    const read = console6.some((line) => line.includes('/save/config/grelvane/settings.ini line 4 ignored'));
    await first.reload();
    await first.waitForSelector('#play', {visible: true, timeout: 120000});
    const kept = await first.evaluate((dir, file) => {
      const text = (path) => Module.FS.analyzePath(path).exists ? new TextDecoder().decode(Module.FS.readFile(path)) : null;
      return {settings: text('/save/config/grelvane/settings.ini'), progress: text(file),
        screenshots: Module.FS.analyzePath(dir).exists ? Module.FS.readdir(dir).filter((f) => f.endsWith('.png')) : []};
    }, shotsDir, progress);
    check(read && /^music\s*=\s*90$/m.test(changed) && /^no_such_setting = 1$/m.test(changed),
      'the page\'s Options button opens the game\'s options screen, whose change the game writes to its settings',
      'settings read by the game: ' + read + '; after the options screen: ' + JSON.stringify(changed));
    check(kept.settings === changed && kept.screenshots.length === 1 && kept.progress === progressText,
      'the settings, the screenshot and the progress the game wrote are there again after a reload',
      'after the reload: ' + JSON.stringify(kept));
    await first.close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  figures.testTime = ((Date.now() - started) / 1000).toFixed(0) + ' s';
  for (const [name, value] of Object.entries(figures)) console.log('figure: ' + name + ' ' + value);
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.log('FAIL the browser test could not run: ' + (error && error.stack || error));
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
