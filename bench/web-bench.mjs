// The browser build's figures, in Debian's Chromium, headless, at a phone's size (390 × 844 CSS
// pixels, 2 device pixels each, touch): the download (gzip, as a web server sends it) before
// the first frame, before the first screen is whole and in all; the first frame and first
// content times; and the CPU a second of the idle menu and of a round in play costs.
//   node bench/web-bench.mjs BUILD_DIR        (GQ_NODE_MODULES: where puppeteer-core is)
// scripts/bench-web.sh runs it on build-web/. Prints a Markdown table.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { serve } from '../tests/web/serve.mjs';

const puppeteer = createRequire(process.env.GQ_NODE_MODULES + '/')('puppeteer-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const mb = (n) => `${(n / 1048576).toFixed(2)} MB`;

// CPU seconds of the browser's processes (the renderer, and the GPU process that draws WebGL
// in software here), from /proc.
function cpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const procs = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const parent = {}, cpu = {};
  for (const p of procs) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent[p] = f[1];
      cpu[p] = (Number(f[11]) + Number(f[12])) / tick;
    } catch (e) { /* gone */ }
  }
  const mine = new Set([String(rootPid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of Object.keys(parent)) if (!mine.has(p) && mine.has(parent[p])) { mine.add(p); grew = true; }
  }
  let sum = 0;
  for (const p of mine) sum += cpu[p] || 0;
  return sum;
}

const { server, port, sent } = await serve(buildDir, path.resolve(here, '../tests'));
const profileDir = path.join(buildDir, 'bench-browser-profile');
fs.rmSync(profileDir, { recursive: true, force: true });
const browser = await puppeteer.launch({ executablePath: process.env.GQ_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: profileDir, args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--no-first-run'] });
// A returning player first (a script plays a round's start and the profile is saved), so that
// Play below starts a round rather than the new player's comic.
{
  const seed = await browser.newPage();
  let quit = false;
  seed.on('console', (m) => { if (m.text().startsWith('gemquad-quit')) quit = true; });
  await seed.goto(`http://127.0.0.1:${port}/gemquad.html?script=tests/web/scripts/seed-player.gqs`);
  for (let i = 0; i < 300 && !quit; i++) await sleep(100);
  await seed.evaluate(() => Module.gqPersisted());
  await seed.close();
  sent.length = 0;
}
const page = await browser.newPage();
await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
const cdp = await page.createCDPSession();
await cdp.send('Performance.enable');
const t0 = Date.now();
await page.goto(`http://127.0.0.1:${port}/gemquad.html`);
await page.waitForFunction(() => window.Module && Module.gqPhases && Module.gqPhases['first content'], { timeout: 60000 });
await sleep(3500);  // the splash, and the top bar sliding in
const phases = await page.evaluate(() => {
  const p = {};
  for (const [k, v] of Object.entries(Module.gqPhases)) p[k] = performance.timeOrigin + v;
  const fcp = performance.getEntriesByName('first-contentful-paint')[0];
  p.fcp = fcp ? performance.timeOrigin + fcp.startTime : null;
  return p;
});
// Pages are asked for by the drawing of a frame: the first frame's own are not before it.
const before = (t, pages) => sent.filter((s) => s.end <= t && (pages || !s.path.startsWith('/assets/')))
  .reduce((n, s) => n + s.bytes, 0);
const atFirstFrame = before(phases['first frame'], false), atFirstContent = before(phases['first content'], true);

// A second of the idle menu, and of a round in play, in CPU.
async function cpuOver(ms) {
  const m0 = await cdp.send('Performance.getMetrics');
  const c0 = cpuSeconds(browser.process().pid);
  await sleep(ms);
  const m1 = await cdp.send('Performance.getMetrics');
  const c1 = cpuSeconds(browser.process().pid);
  const task = (m) => m.metrics.find((x) => x.name === 'TaskDuration').value;
  return { mainThread: (task(m1) - task(m0)) / (ms / 1000), all: (c1 - c0) / (ms / 1000) };
}
const idle = await cpuOver(10000);
const play = await page.evaluate(() => Module.gqWhere('menuOp.bt_play'));
const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
await page.touchscreen.tap(r[0] + ((play[0] + play[2] / 2) / 768) * r[2], r[1] + ((play[1] + play[3] / 2) / 1280) * r[3]);
const isNew = await page.evaluate(() => Module.gqState().comic !== undefined);
await sleep(2000);
const round = await cpuOver(10000);
// GQ_WEB_SHOT=FILE.png: the round as the phone shows it.
if (process.env.GQ_WEB_SHOT) await page.screenshot({ path: process.env.GQ_WEB_SHOT });
const downloaded = sent.reduce((n, s) => n + s.bytes, 0);
await browser.close();
server.close();
fs.rmSync(profileDir, { recursive: true, force: true });

// Everything a player could ever fetch, compressed as served.
const gz = (f) => (f.endsWith('.png') ? fs.statSync(f).size : zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length);
const core = ['gemquad.html', 'gemquad-data.js', 'gemquad.data', 'gemquad.js', 'gemquad.wasm'];
const coreBytes = core.reduce((n, f) => n + gz(path.join(buildDir, f)), 0);
const pages = fs.readdirSync(path.join(buildDir, 'assets'));
const scaleBytes = {};
for (const p of pages) {
  const s = p.split('-')[1];
  scaleBytes[s] = (scaleBytes[s] || 0) + gz(path.join(buildDir, 'assets', p));
}
const all = coreBytes + Object.values(scaleBytes).reduce((a, b) => a + b, 0);
const rows = [
  ['download before the first frame (html, js, wasm, data package: manifest, sounds, fonts)', mb(atFirstFrame)],
  ['download before the first content (the menu with its art)', mb(atFirstContent)],
  ['downloaded by the menu and a round', mb(downloaded)],
  ['the whole package (every page of both scales)', `${mb(all)} (core ${mb(coreBytes)}; ` +
    Object.entries(scaleBytes).map(([s, b]) => `scale ${s}: ${mb(b)}`).join(', ') + ')'],
  ['first frame (since navigation)', `${(phases['first frame'] - t0).toFixed(0)} ms`],
  ['first content: the menu whole', `${(phases['first content'] - t0).toFixed(0)} ms`],
  ["browser's first contentful paint", phases.fcp ? `${(phases.fcp - t0).toFixed(0)} ms` : 'n/a'],
  ['CPU, idle menu (renderer main thread / all browser processes)', `${(idle.mainThread * 100).toFixed(1)} % / ${(idle.all * 100).toFixed(1)} %`],
  [`CPU, a round in play${isNew ? ' (the intro comic: a new player)' : ''}`, `${(round.mainThread * 100).toFixed(1)} % / ${(round.all * 100).toFixed(1)} %`],
];
if (process.env.GQ_BENCH_DEBUG) console.log(JSON.stringify({ t0, phases, sent }));
console.log('| figure | value |\n|---|---|');
for (const [k, v] of rows) console.log(`| ${k} | ${v} |`);
