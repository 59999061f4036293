// The browser build in Debian's Chromium, headless, at a phone's size with a touch screen:
// the page loads with no console error, the menu shows, sound waits for the first touch, a
// touch on Play starts a round, a clear scores, the page hidden pauses the game, the profile
// survives a reload, a scripted play through ?script= passes, and a sign-up reaches the game
// server on another origin through the browser's fetch.
//   node tests/web/browser-test.mjs BUILD_DIR      (GQ_NODE_MODULES: where puppeteer-core is)
// Prints one line per check and fails when any fails.
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const puppeteer = createRequire(process.env.GQ_NODE_MODULES + '/')('puppeteer-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || 'build-web');
const testsDir = path.resolve(here, '..');
const chromium = process.env.GQ_CHROMIUM || '/usr/bin/chromium';

let failures = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const { server, port } = await serve(buildDir, testsDir);
const base = `http://127.0.0.1:${port}/gemquad.html`;
const profileDir = path.join(buildDir, 'test-browser-profile');
fs.rmSync(profileDir, { recursive: true, force: true });
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profileDir,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required',
         '--no-first-run', '--disable-extensions'],
});

// Messages the browser prints about its own software GL are not the page's errors.
const harmless = /GL Driver Message|ScriptProcessorNode|software WebGL/;
async function open(query = '') {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome Mobile Safari/537.36' });
  const log = { errors: [], lines: [], serverAnswers: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    // The game server's refusals (a store for a player without an account is a 404) are
    // answers of its protocol, which the game handles; the browser still prints each one.
    const from = (m.location() && m.location().url) || '';
    const serverAnswer = gameServer && gameServer.address && from.startsWith(gameServer.address) &&
      /^Failed to load resource: the server responded with a status of 4\d\d/.test(text);
    if (serverAnswer) log.serverAnswers.push(`${text} (${from})`);
    else if (m.type() === 'error' && !harmless.test(text)) log.errors.push(`${text}${from ? ' (' + from + ')' : ''}`);
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => log.errors.push('request failed: ' + r.url()));
  await page.goto(base + '?settings=test-settings.json' + query.replace(/^\?/, '&'));
  return { page, log };
}
async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.gqPhases && Module.gqPhases['first frame'], { timeout: 60000 });
}
const state = (page) => page.evaluate(() => { const s = Module.gqState(); delete s.tree; return s; });
// A real touch at a point in canvas units (768 × 1280).
async function touch(page, at) {
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  await page.touchscreen.tap(r[0] + (at[0] / 768) * r[2], r[1] + (at[1] / 1280) * r[3]);
}
async function until(page, what, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (what(s)) return s;
    if (Date.now() > end) return s;
    await sleep(100);
  }
}
// Two opposite corners of a rectangle whose four corners hold the same jewel (kinds 1 to 4).
function findClear(m) {
  for (let r1 = 0; r1 < 8; r1++) for (let c1 = 0; c1 < 8; c1++) for (let r2 = r1 + 1; r2 < 8; r2++)
    for (let c2 = c1 + 1; c2 < 8; c2++) {
      const k = m[r1][c1];
      if (k >= 1 && k <= 4 && m[r1][c2] === k && m[r2][c1] === k && m[r2][c2] === k) return [[r1, c1], [r2, c2]];
    }
  return null;
}
function scriptEnd(log) {
  const quit = log.lines.find((l) => l.startsWith('gemquad-quit '));
  return quit === undefined ? null : Number(quit.split(' ')[1]);
}

// The studio's game server on another origin (another port), which the pages' settings name:
// every page talks to a real server, as a player's would.
async function startGameServer() {
  const bin = process.env.GQ_SERVER || path.resolve(here, '../../build/server/gemquad-server');
  check('the game server is built', fs.existsSync(bin), bin);
  if (!fs.existsSync(bin)) return null;
  const work = path.join(buildDir, 'test-server');
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(path.join(work, 'outbox'), { recursive: true });
  const proc = spawn(bin, ['--listen', '127.0.0.1:0', '--db', `sqlite://${work}/s.db`, '--mail-outbox',
    `${work}/outbox`, '--allow-origin', `http://127.0.0.1:${port}`, '--quiet'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve) => {
    let text = '';
    proc.stdout.on('data', (d) => {
      text += d;
      const m = /listening on (http:\/\/[^\s]+)/.exec(text);
      if (m) resolve(m[1]);
    });
    setTimeout(() => resolve(null), 10000);
  });
  check('the game server starts', !!address);
  fs.writeFileSync(path.join(buildDir, 'test-settings.json'), JSON.stringify({ serverBase: address }));
  return { proc, work, address };
}
const gameServer = await startGameServer();

try {
  // 1. A first visit with a script that makes a returning player and starts a round (saved).
  {
    const { page, log } = await open('?script=tests/web/scripts/seed-player.gqs');
    await firstFrame(page);
    check('the page loads with no console error', log.errors.length === 0, log.errors.join(' | '));
    await page.waitForFunction(() => true);
    const end = Date.now() + 30000;
    while (scriptEnd(log) === null && Date.now() < end) await sleep(100);
    check('a script started from the address ends', scriptEnd(log) === 0, `status ${scriptEnd(log)}`);
    await page.evaluate(() => Module.gqPersisted());
    await page.close();
  }

  // 2. A plain visit: the profile is the one saved; the menu; sound after the first touch; Play;
  //    a clear; hidden and shown.
  {
    const { page, log } = await open();
    await firstFrame(page);
    let s = await until(page, (x) => x.menu && x.menu.visible && x.screens.includes('GenericBar'));
    check('the menu shows', s.menu && s.menu.visible && s.screens.includes('MainMenu'), JSON.stringify(s.screens));
    check('the profile survives a reload', s.profile.experience === 1 && s.profile.lives === 4,
          `experience ${s.profile.experience}, lives ${s.profile.lives}`);
    const audioBefore = await page.evaluate(() => Module.gqAudioState());
    const play = await page.evaluate(() => Module.gqWhere('menuOp.bt_play'));
    check('Play is on the screen', Array.isArray(play), JSON.stringify(play));
    await touch(page, [play[0] + play[2] / 2, play[1] + play[3] / 2]);
    s = await until(page, (x) => x.board && x.board.tiempo > 0);
    check('a touch on Play starts a round', !!s.board && s.menu.visible === false, JSON.stringify(s.screens));
    // Headless Chromium lets an AudioContext run before any touch (and the DevTools calls count
    // as gestures), so the suspended start of a phone's browser is not seen here: the check is
    // that the first touch reached the unlocking handler and sound runs after it.
    const audio = await page.evaluate(() => [Module.gqAudioAtFirstTouch, Module.gqAudioState()]);
    check('the first touch unlocks sound', audio[0] !== undefined && audio[1] === 'running',
          `before the touch ${audioBefore}, at it ${audio[0]}, after it ${audio[1]}`);
    await sleep(1500);  // the tiles fall in
    s = await state(page);
    const pick = s.board ? findClear(s.board.matriz) : null;
    check('the board has a rectangle to clear', !!pick);
    if (pick) {
      await touch(page, await page.evaluate((p) => Module.gqCell(p[0], p[1]), pick[0]));
      await sleep(150);
      await touch(page, await page.evaluate((p) => Module.gqCell(p[0], p[1]), pick[1]));
      s = await until(page, (x) => x.board && x.board.puntos > 0, 3000);
      check('a clear scores', s.board && s.board.puntos > 0, `points ${s.board && s.board.puntos}`);
    }
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    s = await until(page, (x) => x.appPaused === true, 2000);
    const hidden = s.appPaused;
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    s = await until(page, (x) => x.appPaused === false, 2000);
    check('the page hidden pauses the game, shown resumes it', hidden === true && s.appPaused === false,
          `hidden ${hidden}, shown ${s.appPaused}`);
    // The canvas fills the page at the game's proportions, turned to a tablet's landscape too.
    const fitted = async () => page.evaluate(() => {
      const b = Module.canvas.getBoundingClientRect();
      const bar = document.getElementById('bar').offsetHeight;
      return { w: b.width, h: b.height, pw: innerWidth, ph: innerHeight - bar, bw: Module.canvas.width };
    });
    const portrait = await fitted();
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await sleep(300);
    const landscape = await fitted();
    const fits = (f) => Math.abs(f.w / f.h - 768 / 1280) < 0.01 && f.w <= f.pw + 0.5 && f.h <= f.ph + 0.5 &&
      (Math.abs(f.w - f.pw) < 1.5 || Math.abs(f.h - f.ph) < 1.5);
    check('the canvas is fitted to the page at its proportions, and again when the page turns',
          fits(portrait) && fits(landscape) && landscape.bw !== portrait.bw,
          `${JSON.stringify(portrait)} ${JSON.stringify(landscape)}`);
    check('no console error while playing', log.errors.length === 0, log.errors.join(' | '));
    await page.evaluate(() => Module.gqPersisted());
    await page.close();
  }

  // 3. A scripted play through ?script=, on real time, its dump on the console.
  {
    const { page, log } = await open('?script=tests/web/scripts/web-play.gqs');
    await firstFrame(page);
    const end = Date.now() + 30000;
    while (scriptEnd(log) === null && Date.now() < end) await sleep(100);
    const dumpLine = log.lines.find((l) => l.startsWith('gemquad-dump '));
    let dumped = null;
    try { dumped = dumpLine && JSON.parse(dumpLine.slice('gemquad-dump '.length)); } catch (e) { dumped = null; }
    check('a scripted play through ?script= passes', scriptEnd(log) === 0,
          `status ${scriptEnd(log)}; ${log.lines.filter((l) => /expected|gemquad:/.test(l)).join(' | ')}`);
    check('a dump line is one console line of JSON', !!dumped && dumped.board && dumped.board.puntos === 60);
    check('no console error in the scripted play', log.errors.length === 0, log.errors.join(' | '));
    await page.close();
  }

  // 4. The browser's HTTP against the studio's server on another origin (CORS): a sign-up.
  {
    const { page, log } = await open('?script=tests/web/scripts/sign-up.gqs');
    await firstFrame(page);
    const end = Date.now() + 30000;
    while (scriptEnd(log) === null && Date.now() < end) await sleep(100);
    const mails = gameServer ? fs.readdirSync(path.join(gameServer.work, 'outbox')) : [];
    check('a sign-up reaches the game server across origins and its reply comes back',
          scriptEnd(log) === 0 && mails.length === 1,
          `status ${scriptEnd(log)}, ${mails.length} mail(s); ${log.lines.filter((l) => /expected|gemquad:/.test(l)).join(' | ')}`);
    check('no console error in the sign-up', log.errors.length === 0, log.errors.join(' | '));
    await page.close();
  }
} catch (e) {
  check('the browser test ran to its end', false, e.stack || String(e));
} finally {
  await browser.close();
  server.close();
  if (gameServer) {
    gameServer.proc.kill('SIGTERM');
    fs.rmSync(gameServer.work, { recursive: true, force: true });
  }
  fs.rmSync(path.join(buildDir, 'test-settings.json'), { force: true });
  fs.rmSync(profileDir, { recursive: true, force: true });
}
console.log(failures ? `browser test: ${failures} check(s) failed` : 'browser test: every check passed');
process.exit(failures ? 1 : 0);
