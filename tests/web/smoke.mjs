import { createRequire } from 'node:module';
const puppeteer = createRequire(process.env.GQ_NODE_MODULES + '/')('puppeteer-core');
import { serve } from './serve.mjs';
const { server, port } = await serve(process.argv[2], process.argv[3]);
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
const page = await browser.newPage();
await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, userAgent: 'phone' });
page.on('console', (m) => console.log('console.' + m.type(), m.text().slice(0, 300)));
page.on('pageerror', (e) => console.log('pageerror', e.message));
await page.goto(`http://127.0.0.1:${port}/gemquad.html`);
await page.waitForFunction(() => window.Module && Module.gqPhases && Module.gqPhases['first frame'], { timeout: 30000 });
await new Promise((r) => setTimeout(r, 3500));
console.log(await page.evaluate(() => JSON.stringify(Module.gqPhases)));
console.log(await page.evaluate(() => { const s = Module.gqState(); delete s.tree; return JSON.stringify(s).slice(0, 600); }));
await page.screenshot({ path: '/tmp/web-shot.png' });
await browser.close(); server.close();
