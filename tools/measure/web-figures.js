// Figures of the web build (not tests): the gzipped size of what a phone downloads, the time
// from navigation to the first frame on loopback, script time per second on a still menu and
// in play, and memory (the wasm heap and the JS heap). Headless Chromium, phone view.
//   node tools/measure/web-figures.js [BUILD_DIR]   (after scripts/web --build and
//   npm ci in tests/web, whose puppeteer-core this uses)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const http = require('http');
const ROOT = path.resolve(__dirname, '..', '..');
const puppeteer = require(path.join(ROOT, 'tests', 'web', 'node_modules', 'puppeteer-core'));
const {Game, countDrawCalls, stillFor} = require(path.join(ROOT, 'tests', 'web', 'game.js'));
const PHONE = {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

const BUILD = path.resolve(process.argv[2] || path.join(ROOT, 'build-web'));
const DOWNLOADED = ['index.html', 'page.js', 'tilvane.js', 'tilvane.wasm', 'tilvane.data', 'manifest.webmanifest',
                    'sw.js', 'icon-100.png'];
const RUNS = 5;

function gzippedSizes() {
  const sizes = {};
  for (const f of DOWNLOADED) {
    const bytes = fs.readFileSync(path.join(BUILD, f));
    sizes[f] = {raw: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
  }
  return sizes;
}

function serve() {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname;
    const file = path.join(BUILD, name === '/' ? 'index.html' : name);
    if (!file.startsWith(BUILD) || !fs.existsSync(file)) { res.writeHead(404); return res.end(); }
    const type = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html'}[path.extname(file)];
    res.writeHead(200, type ? {'Content-Type': type} : {});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function scriptSecondsPerSecond(page, seconds) {
  const a = await page.metrics();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await page.metrics();
  return (b.ScriptDuration - a.ScriptDuration) / seconds;
}

const median = (xs) => xs.slice().sort((p, q) => p - q)[Math.floor(xs.length / 2)];

async function main() {
  const sizes = gzippedSizes();
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
  const firstFrames = [];
  let menu = 0, play = 0, memory = null;
  for (let i = 0; i < RUNS; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(PHONE);
    if (i === RUNS - 1) await page.evaluateOnNewDocument(countDrawCalls);
    await page.goto(url);
    await page.waitForFunction(() => window.tilvane && window.tilvane.firstFrameMs, {timeout: 30000});
    firstFrames.push(await page.evaluate(() => window.tilvane.firstFrameMs));
    if (i === RUNS - 1) {
      await stillFor(page, 60, 30000);  // the menu's entry and idle animations end
      menu = await scriptSecondsPerSecond(page, 5);
      memory = await page.evaluate(() => ({wasmHeap: window.Module.HEAP8.length, jsHeap: performance.memory ? performance.memory.usedJSHeapSize : null}));
      const m = await page.metrics();
      memory.jsHeapUsed = m.JSHeapUsedSize;
    }
    await context.close();
  }
  // Play: the first start shows the help, whose close starts a game; then 5 s of falling.
  {
    const game = await Game.open(browser, url + '?seed=3', PHONE, 'en');
    await game.tapWidget('Icon_Start01');
    await game.swipeHelpToTheEnd();
    await game.tapWidget('helpClose');
    await game.waitFor('play', (s) => s.screen === 'gameLayer');
    play = await scriptSecondsPerSecond(game.page, 5);
    await game.close();
  }
  await browser.close();
  server.close();

  const total = Object.values(sizes).reduce((n, s) => n + s.gzip, 0);
  console.log('gzipped download (bytes):');
  for (const [f, s] of Object.entries(sizes)) console.log(`  ${f.padEnd(22)} ${String(s.raw).padStart(9)} raw ${String(s.gzip).padStart(9)} gzip`);
  console.log(`  ${'total'.padEnd(22)} ${String(total).padStart(23)} gzip (${(total / 1048576).toFixed(2)} MiB)`);
  console.log(`navigation to first frame, median of ${RUNS} (ms): ${median(firstFrames).toFixed(0)}  (all: ${firstFrames.map((x) => x.toFixed(0)).join(' ')})`);
  console.log(`script s per s: still menu ${menu.toFixed(4)}, play ${play.toFixed(4)}`);
  console.log(`memory: wasm heap ${(memory.wasmHeap / 1048576).toFixed(1)} MiB, JS heap used ${(memory.jsHeapUsed / 1048576).toFixed(1)} MiB`);
}

main().catch((e) => { console.error(e); process.exit(1); });
