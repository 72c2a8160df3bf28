// The web build played in headless Chromium: a phone view with touch (first launch through the
// help pages, steering, pause, a whole game, a reload that keeps the best score), the same in
// Chinese from the browser's language, and a desktop view with the mouse and keys. Every step
// waits on the game's state (the dump command's JSON, window.tilvane.state()), never on time.
//   node run.js [BUILD_DIR]     (default: build-web at the top of the checkout)
'use strict';

const http = require('http');
const fs = require('fs');
const path = require('path');
const {spawn} = require('child_process');
const puppeteer = require('puppeteer-core');
const {Game, countDrawCalls, stillFor, gameOver, inTheAir, stackHeights} = require('./game');

const ROOT = path.resolve(__dirname, '..', '..');
const BUILD = path.resolve(process.argv[2] || path.join(ROOT, 'build-web'));
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};

// A static server of the build folder on loopback; `extra` answers chosen paths itself.
function serve(folder, extra = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (extra[name]) return extra[name](req, res);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const PHONE = {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const DESKTOP = {width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false};

// The full-screen button covers nothing of the game: on the menu, nor the top bar in play.
async function fullScreenButtonClear(game, where) {
  const colours = await game.coloursUnderFullScreenButton();
  if (colours !== 1) throw new Error(`the full-screen button covers ${colours} colours of the ${where}`);
}

async function phoneFirstLaunch(game, language) {
  await game.waitFor('the main menu', (s) => s.screen === 'mainLayer');
  await game.whereIs('Icon_Start01');
  await fullScreenButtonClear(game, 'menu');
  await game.tapWidget('Icon_Start01');
  await game.waitFor('the help pages on the first start', async (s) => s.screen === 'mainLayer' && await game.widgetShown('help'));
  // Swipes right to left page through the help; its close button starts the game.
  await game.swipeHelpToTheEnd();
  await game.tapWidget('helpClose');
  await game.waitFor('a falling block', (s) => s.screen === 'gameLayer' && s.board && s.board.falling);
  await game.whereIs('Icon_Pause01');  // the top bar in place
  await fullScreenButtonClear(game, 'top bar');
  await game.shot(`phone-game-${language}.png`);
}

// A fresh block (right after a fast drop) is steered by a tap to the lowest column, then by a
// sideways swipe two columns back, and then dropped fast.
async function phoneSteering(game) {
  await game.fastDrop();
  const s = await game.waitForBlockInTheAir('a fresh block');
  const heights = stackHeights(s.board);
  const from = s.board.falling.col;
  const target = heights.indexOf(Math.min(...heights.filter((h, i) => Math.abs(i + 1 - from) >= 2))) + 1;
  await game.until(`the tap moving the block to column ${target}`, () => game.tapCanvas(game.columnX(target), 700),
    (st) => st.board.falling?.col === target);
  const back = target > 3 ? target - 2 : target + 2;
  await game.swipeCanvas({x: game.columnX(target), y: 700}, {x: game.columnX(back), y: 700}, 6);
  await game.waitFor(`the swipe moving the block to column ${back}`, (st) => st.board.falling?.col === back);
  await game.fastDrop();
}

async function phonePause(game) {
  await game.tapWidget('Icon_Pause01');
  await game.waitFor('the pause panel', (s) => s.paused === true);
  await game.tapWidget('Icon_PaStart01');
  await game.waitFor('play again after the pause', (s) => s.paused === false);
}

// Steers every block onto the tallest stack and drops it fast until that stack reaches the top
// and the result screen shows.
async function playToTheEnd(game) {
  for (;;) {
    const s = await game.waitForBlockInTheAir();
    if (gameOver(s)) break;
    // The tallest stack the block can still slide onto from the top (else it drops in place).
    const heights = stackHeights(s.board).map((h) => (h <= s.board.maxRow - 4 ? h : -1));
    const target = heights.indexOf(Math.max(...heights)) + 1;
    // Steering only hastens the end here (taller stacks on the way may stop the block short),
    // so a block that does not get there is dropped where it is.
    if (heights[target - 1] >= 0 && s.board.falling.col !== target) {
      await game.until(`the block steered to column ${target}`, () => game.tapCanvas(game.columnX(target), 700),
        (st) => gameOver(st) || !inTheAir(st.board) || st.board.falling.col === target).catch(() => {});
    }
    await game.fastDrop();
  }
  await game.waitFor('the result screen', (s) => s.screen === 'resultLayer');
}

// A hidden tab is the background: the sound flag is stored, as a phone's background does.
async function hideAndShow(game) {
  const visibility = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await game.waitFor('the background storing the sound flag', (s) => s.store.ISPLAYINGMUSIC === true);
  await visibility(false);
}

// Turned sideways, the canvas follows the page and the game is letterboxed; touches still
// land where they should (the pause button pauses).
async function landscape(game) {
  await game.page.setViewport({...PHONE, width: 640, height: 360});
  await game.waitFor('the canvas following the page', async () => game.page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.width === 1280 && c.height === 720 && window.tilvane.frame().width < 640;
  }));
  await game.until('the pause button pausing, sideways', () => game.tapWidget('Icon_Pause01'), (s) => s.paused === true);
}

async function phoneGame(browser, url, language) {
  const game = await Game.open(browser, url, PHONE, language);
  await phoneFirstLaunch(game, language);
  await phoneSteering(game);
  await phonePause(game);
  await playToTheEnd(game);
  const best = (await game.state()).store.score;
  await game.waitSaved('score', best);  // after the store's write itself, before any hiding
  // Share: the host's operation tells the language. The result screen's buttons come in
  // moving, so a tap may miss while they do.
  const op = language === 'zh' ? 'sendImageContent' : 'shareAction';
  await game.until(`the share of ${language}`, () => game.tapWidget('Button_12'), (s) => s.host.some((c) => c.op === op));
  // Headless Chromium has no share sheet: the page copies the address and says so.
  await game.waitFor('the share message', async () => game.page.evaluate((b) =>
    Boolean(navigator.share) || window.tilvane.messages.some((m) => m.includes('127.0.0.1')), best));
  await game.shot(`phone-result-${language}.png`);
  await hideAndShow(game);
  await game.reload();
  await game.waitFor('the best score and the help flag kept after a reload',
    (s) => s.screen === 'mainLayer' && s.store.score === best && s.store.firstHelp === false);
  await game.tapWidget('Icon_Start01');
  await game.waitFor('a game at once, without the help', (s) => s.screen === 'gameLayer');
  await landscape(game);
  game.expectNoPageErrors();
  await game.close();
}

async function desktopGame(browser, url) {
  const game = await Game.open(browser, url + '?lang=en&seed=7&colour=blue&device=big', DESKTOP, 'en');
  game.expectConsole(/URL parameters ignored: colour=blue, device=big$/);
  await game.waitFor('the main menu', (s) => s.screen === 'mainLayer');
  await game.clickWidget('Button_8');  // the help, with the mouse
  await game.waitFor('the help pages', async () => game.widgetShown('help'));
  await game.swipeHelpToTheEnd('mouse');
  await game.press('Enter');  // closes the last help page; the first close starts a game
  await game.waitFor('a falling block', (s) => s.screen === 'gameLayer' && s.board && s.board.falling);
  // Keys, like touches, wait for the new block to have come in: pressed again until they act.
  const col = (await game.state()).board.falling.col;
  const left = col > 1;
  const key = left ? 'ArrowLeft' : 'ArrowRight';
  await game.until(`${key} moving the block`, () => game.press(key),
    (s) => s.board.falling && (left ? s.board.falling.col < col : s.board.falling.col > col));
  await game.press('p');
  await game.waitFor('paused by P', (s) => s.paused === true);
  await game.press('p');
  await game.waitFor('play on after P', (s) => s.paused === false);
  const before = JSON.stringify((await game.state()).board.cells);
  await game.until('the block dropped fast by the down key', () => game.press('ArrowDown'),
    (s) => JSON.stringify(s.board.cells) !== before);
  await game.shot('desktop-game.png');
  game.expectNoPageErrors();
  await game.close();
}

// Bad input: a browser without IndexedDB still plays (one console line); a corrupt stored
// store loads as defaults, as on the desktop (the store's own log line).
async function badStorage(browser, url) {
  const bare = await Game.open(browser, url, PHONE, 'en', () => { delete window.indexedDB; });
  await bare.tapWidget('Icon_Start01');
  await bare.waitFor('the help, without IndexedDB', async () => bare.widgetShown('help'));
  bare.expectConsole(/the game is not saved in this browser/);
  bare.expectNoPageErrors();
  await bare.close();

  const game = await Game.open(browser, url, PHONE, 'en');
  // The store as a crash in the middle of a write might leave it; the page's own save on
  // leaving (the background writes the store) is turned off so that this file is what stays.
  await game.page.evaluate(() => new Promise((resolve) => {
    window.Module._tilvane_set_hidden = () => {};
    window.Module.FS.writeFile('/data/store.json', '{"score": 12, "firstHelp": fals');
    window.Module.FS.syncfs(false, resolve);
  }));
  await game.reload();
  game.expectConsole(/is not a valid store file/);
  await game.waitFor('the defaults of a corrupt store', (s) => s.screen === 'mainLayer' && s.store.score === undefined);
  game.expectNoPageErrors();
  await game.close();
}

// Installable: after the first visit the service worker has the game's files, and the page
// starts with the network gone.
async function offline(browser, url) {
  const game = await Game.open(browser, url, PHONE, 'en');
  const manifest = await game.page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  if (manifest.orientation !== 'portrait' || !manifest.icons.length) throw new Error('manifest without portrait or icons');
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  await game.waitFor('the service worker in control', async () => game.page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
  await game.page.setOfflineMode(true);
  await game.reload();
  await game.waitFor('the main menu, offline', (s) => s.screen === 'mainLayer');
  game.expectNoPageErrors();
  await game.close();
}

// The promotion overlay in the page against tools/promo-server on another origin (so through
// its CORS headers), configured by a settings.json served beside the page. The first launch
// asks for nothing; the second shows the overlay.
async function promotion(browser, root) {
  const binary = path.join(root, 'build', 'tools', 'promo-server', 'promo-server');
  if (!fs.existsSync(binary)) throw new Error(`no ${binary}: build the desktop tree first (scripts/test)`);
  const promo = spawn(binary, ['--secret', 'page-secret', '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    const port = await new Promise((resolve, reject) => {
      promo.stdout.on('data', (d) => { const m = /listening on 127\.0\.0\.1:(\d+)/.exec(String(d)); if (m) resolve(m[1]); });
      promo.on('exit', () => reject(new Error('promo-server ended')));
    });
    const settings = JSON.stringify({promoPrimary: `http://127.0.0.1:${port}/morvessa/Network.php`, promoSecret: 'page-secret'});
    const server = await serve(BUILD, {'/settings.json': (req, res) => {
      res.writeHead(200, {'Content-Type': 'application/json'});
      res.end(settings);
    }});
    try {
      const game = await Game.open(browser, `http://127.0.0.1:${server.address().port}/`, PHONE, 'en');
      await game.waitSaved('firstPush', false);
      await game.reload();
      await game.waitFor('the promotion overlay', (s) => s.overlay === true);
      await game.shot('phone-promotion.png');
      game.expectNoPageErrors();
      await game.close();
    } finally {
      server.close();
    }
  } finally {
    promo.kill();
  }
}

// The HTTP client's body cap in the browser: a promotion reply past 8 MB is refused as a
// failed request (one log line), and no overlay shows.
async function bodyCap(browser) {
  const huge = Buffer.alloc(9 * 1024 * 1024, 0x20);
  const server = await serve(BUILD, {
    '/settings.json': (req, res) => {
      res.writeHead(200, {'Content-Type': 'application/json'});
      res.end(JSON.stringify({promoPrimary: `http://127.0.0.1:${server.address().port}/huge`, promoSecret: 's'}));
    },
    '/huge': (req, res) => {
      res.writeHead(200, {'Content-Type': 'application/json', 'Content-Length': huge.length});
      res.end(huge);
    },
  });
  try {
    const game = await Game.open(browser, `http://127.0.0.1:${server.address().port}/`, PHONE, 'en');
    await game.waitSaved('firstPush', false);
    await game.reload();
    await game.waitFor('the refused reply logged', () => game.console.some((l) => /body larger than 8388608 bytes/.test(l)));
    if ((await game.state()).overlay) throw new Error('an overlay from a refused reply');
    game.expectNoPageErrors();
    await game.close();
  } finally {
    server.close();
  }
}

// Once the menu's animations end, frames go by without a draw; a touch on a button draws
// again (it shows pressed).
async function stillMenu(browser, url) {
  const game = await Game.open(browser, url + '?lang=en', PHONE, 'en', countDrawCalls);
  await game.waitFor('the main menu', (s) => s.screen === 'mainLayer');
  await stillFor(game.page, 60, 20000);
  const before = await game.page.evaluate(() => window.drawCalls);
  await game.tapWidget('Icon_Start01');
  await game.waitFor('a draw after the touch', async () => (await game.page.evaluate(() => window.drawCalls)) > before);
  game.expectNoPageErrors();
  await game.close();
}

async function main() {
  if (!fs.existsSync(path.join(BUILD, 'tilvane.wasm'))) throw new Error(`no web build in ${BUILD}: run scripts/web --build`);
  const server = await serve(BUILD);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
  const started = Date.now();
  let failed = 0;
  const cases = [['phone, English', () => phoneGame(browser, url, 'en')],
                 ['phone, Chinese from the browser', () => phoneGame(browser, url, 'zh')],
                 ['desktop, mouse and keys', () => desktopGame(browser, url)],
                 ['a still menu draws nothing', () => stillMenu(browser, url)],
                 ['no IndexedDB, a corrupt store', () => badStorage(browser, url)],
                 ['offline after the first visit', () => offline(browser, url)],
                 ['promotion from settings.json, across origins', () => promotion(browser, ROOT)],
                 ['a reply past the body cap', () => bodyCap(browser)]];
  // A case that fails is run once more on a fresh page, and both outcomes are printed: the
  // browser's timing under a loaded machine can still beat a wait now and then.
  for (const [name, run] of cases) {
    for (let attempt = 1; attempt <= 2; ++attempt) {
      const t = Date.now();
      try {
        await run();
        console.log(`ok   ${name} (${((Date.now() - t) / 1000).toFixed(1)} s)${attempt > 1 ? ' on the second run' : ''}`);
        break;
      } catch (e) {
        console.log(`FAIL ${name}: ${e.message}${attempt === 1 ? ' (running it once more)' : ''}`);
        if (attempt === 2) ++failed;
      }
    }
  }
  await browser.close();
  server.close();
  console.log(`web tests: ${cases.length - failed} of ${cases.length} passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(1); });
