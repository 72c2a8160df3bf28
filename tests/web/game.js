// One page of the web build under puppeteer: the game's state, touches and clicks at its
// widgets or canvas points, keys, and waits on the state (never on time alone).
'use strict';

const path = require('path');

const STATE_TIMEOUT_MS = 20000;  // only reached when something is wrong
const OUT = process.env.WEB_TEST_OUT || path.join(__dirname, 'out');

class Game {
  // `prepare`, when given, runs in the page before its own script (to take a feature away).
  static async open(browser, url, viewport, language, prepare) {
    const context = await browser.createBrowserContext();  // its own IndexedDB, kept over reloads
    const page = await context.newPage();
    const game = new Game(context, page);
    await page.setViewport(viewport);
    // The device language, as a phone's browser tells it.
    const tag = language === 'zh' ? 'zh-CN' : 'en-GB';
    await page.evaluateOnNewDocument((t) => {
      Object.defineProperty(navigator, 'language', {get: () => t});
      Object.defineProperty(navigator, 'languages', {get: () => [t]});
    }, tag);
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.goto(url);
    await game.waitReady();
    return game;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.errors = [];
    this.console = [];
    page.on('pageerror', (e) => this.errors.push(e.message));
    page.on('console', (m) => this.console.push(m.text()));
  }

  async waitReady() {
    await this.page.waitForFunction(() => window.tilvane && window.tilvane.ready, {timeout: STATE_TIMEOUT_MS});
  }

  state() { return this.page.evaluate(() => window.tilvane.state()); }
  widget(name) { return this.page.evaluate((n) => window.tilvane.widget(n), name); }
  async widgetShown(name) {
    const w = await this.widget(name);
    return Boolean(w && w.shown);
  }

  // Polls the state each animation frame until the predicate (which may be async) holds.
  async waitFor(what, predicate, timeoutMs = STATE_TIMEOUT_MS) {
    const end = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      last = await this.state();
      if (last && last.board) this.board = last.board;
      if (last && await predicate(last)) return last;
      if (Date.now() > end) {
        const brief = last && {...last, store: undefined, board: last.board && {...last.board, cells: undefined}};
        throw new Error(`waiting for ${what}: not reached in ${timeoutMs / 1000} s; state ${JSON.stringify(brief)}`);
      }
      await this.frames(1);
    }
  }

  // Waits until the game has run n more animation frames (its loop runs on them too).
  frames(n) {
    return this.page.evaluate((count) => new Promise((resolve) => {
      const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n + 1);
  }

  toPage(point) { return this.page.evaluate((p) => window.tilvane.toPage(p.x, p.y), point); }

  // Where a widget is once it shows and stands still (screens come in with animations).
  async whereIs(name) {
    let w = null, last = null;
    await this.waitFor(`the widget ${name} on the screen, still`, async () => {
      last = w;
      w = await this.widget(name);
      return w !== null && w.shown && last !== null && last.x === w.x && last.y === w.y;
    });
    return w;
  }

  // A touch: down, a frame, up, so the game sees both as on a phone.
  async tapAt(p) {
    const t = this.page.touchscreen;
    await t.touchStart(p.x, p.y);
    await this.frames(1);
    await t.touchEnd();
    await this.frames(1);
  }
  async tapWidget(name) { await this.tapAt(await this.whereIs(name)); }
  async tapCanvas(x, y) { await this.tapAt(await this.toPage({x, y})); }

  // A swipe between canvas points in `steps` moves, one a frame (the game counts moves), by
  // touch or, on a desktop, by dragging the mouse.
  async swipeCanvas(from, to, steps, pointer = 'touch') {
    const a = await this.toPage(from), b = await this.toPage(to);
    const t = this.page.touchscreen, m = this.page.mouse;
    const mouse = pointer === 'mouse';
    if (mouse) {
      await m.move(a.x, a.y);
      await m.down();
    } else {
      await t.touchStart(a.x, a.y);
    }
    await this.frames(1);
    for (let i = 1; i <= steps; ++i) {
      const x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
      await (mouse ? m.move(x, y) : t.touchMove(x, y));
      await this.frames(1);
    }
    await (mouse ? m.up() : t.touchEnd());
    await this.frames(1);
  }

  // Swipes the help pages right to left until the page with the close button has come in and
  // stopped (each swipe waits for the pages to settle where they went).
  async swipeHelpToTheEnd(pointer = 'touch') {
    for (let i = 0; i < 4; ++i) {
      const w = await this.widget('helpClose');
      if (w.shown) return;
      await this.swipeCanvas({x: 500, y: 568}, {x: 120, y: 568}, 5, pointer);
      let last = null;
      await this.waitFor('the help pages to settle', async () => {
        const now = (await this.widget('helpClose')).x;
        const settled = now === last && now !== w.x;
        last = now;
        return settled;
      });
    }
  }

  // The centre of a board column in canvas points (the board starts at the canvas's left).
  columnX(col) { return this.board.nodeWidth * (col - 0.5); }

  // The falling block while it is still in the air (the model keeps it at the spawn row until
  // it lands), or the end of the game.
  waitForBlockInTheAir(what = 'a block in the air') {
    return this.waitFor(what, (st) => gameOver(st) || inTheAir(st.board));
  }

  // Repeats a gesture until the state shows its effect: the game ignores touches while a new
  // block comes in (a short spawn animation the state does not show), so the first may be lost.
  async until(what, gesture, effect, attempts = 10, eachMs = 400) {
    for (let i = 1; ; ++i) {
      const s = await this.state();
      await gesture(s);
      try {
        return await this.waitFor(what, effect, eachMs);
      } catch (e) {
        if (i === attempts) throw e;
      }
    }
  }

  // A vertical swipe on the falling block: it lands long before its own speed would take it
  // there (2 rows a second: seconds for the drop below), so the landing is awaited for 4 s at
  // most. Returns once it landed, or the game ended.
  async fastDrop() {
    const s = await this.waitForBlockInTheAir();
    if (gameOver(s)) return;
    const before = JSON.stringify(s.board.cells);
    const x = this.columnX(s.board.falling.col);
    await this.until('the swiped block landing fast', () => this.swipeCanvas({x, y: 900}, {x, y: 500}, 6),
      (st) => gameOver(st) || !inTheAir(st.board) || JSON.stringify(st.board.cells) !== before);
  }

  // The text of a file of the writable folder as IndexedDB holds it now (null when absent):
  // what a closed tab would find at its next visit.
  savedFile(name) {
    return this.page.evaluate((file) => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/' + file);
        get.onsuccess = () => resolve(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => resolve(null);
      };
    }), name);
  }

  // Waits until IndexedDB holds the store with this value (its save runs after the write,
  // and a page left before it ends would lose it).
  waitSaved(key, value) {
    return this.waitFor(`${key} saved in IndexedDB`, async () =>
      JSON.parse((await this.savedFile('store.json')) || '{}')[key] === value);
  }

  async clickWidget(name) {
    const w = await this.whereIs(name);
    await this.page.mouse.move(w.x, w.y);
    await this.page.mouse.down();
    await this.frames(1);
    await this.page.mouse.up();
    await this.frames(1);
  }

  async press(key) {
    await this.page.keyboard.press(key);
    await this.frames(1);
  }

  async reload() {
    await this.page.reload();
    await this.waitReady();
  }

  async shot(name) {
    await this.frames(2);  // the frame the state shows is on the screen
    require('fs').mkdirSync(OUT, {recursive: true});
    await this.page.screenshot({path: path.join(OUT, name)});
  }

  // How many colours the game shows under the full-screen button (taken with the button
  // hidden): one where it covers nothing but a plain background.
  async coloursUnderFullScreenButton() {
    const clip = await this.page.evaluate(() => {
      const b = document.getElementById('fullscreen');
      b.style.visibility = 'hidden';
      const r = b.getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    const png = await this.page.screenshot({clip: clip, encoding: 'base64'});
    return this.page.evaluate(async (data) => {
      document.getElementById('fullscreen').style.visibility = '';
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      return seen.size;
    }, png);
  }

  expectConsole(pattern) { this.expectedConsole = pattern; }

  expectNoPageErrors() {
    if (this.errors.length) throw new Error('page errors: ' + this.errors.join('; '));
    if (this.expectedConsole && !this.console.some((l) => this.expectedConsole.test(l)))
      throw new Error(`no console line ${this.expectedConsole}`);
  }

  async close() { await this.context.close(); }
}

// The game is over, or ending: after its last block the game screen stays a moment with the
// sound of the end played (the tests play one game per page load) before the result comes.
// Run in the page before its own script (Game.open's `prepare`): counts the WebGL draw calls
// in window.drawCalls.
function countDrawCalls() {
  window.drawCalls = 0;
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!gl) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = gl.prototype[name];
      gl.prototype[name] = function (...args) { ++window.drawCalls; return draw.apply(this, args); };
    }
  }
}

// Waits until the page has gone `frames` animation frames without a draw call (under
// countDrawCalls); throws when that is not reached in timeoutMs.
async function stillFor(page, frames, timeoutMs) {
  const reached = await page.evaluate((n, ms) => new Promise((resolve) => {
    const end = performance.now() + ms;
    let quiet = 0, last = window.drawCalls;
    const frame = () => {
      quiet = window.drawCalls === last ? quiet + 1 : 0;
      last = window.drawCalls;
      if (quiet >= n) resolve(true);
      else if (performance.now() > end) resolve(false);
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }), frames, timeoutMs);
  if (!reached) throw new Error(`no ${frames} frames without drawing in ${timeoutMs / 1000} s`);
}

function gameOver(st) {
  return st.screen !== 'gameLayer' || st.sounds.includes('gameover.mp3');
}

function inTheAir(board) {
  return Boolean(board && board.falling && board.falling.row === board.maxRow);
}

// The height of each column's stack, not counting the falling block.
function stackHeights(board) {
  const heights = [];
  for (let c = 0; c < board.maxCol; ++c) {
    let h = 0;
    for (let r = 0; r < board.maxRow - 1; ++r) if (board.cells[r][c] !== 0) h = r + 1;
    heights.push(h);
  }
  return heights;
}

module.exports = {Game, countDrawCalls, stillFor, gameOver, inTheAir, stackHeights};
