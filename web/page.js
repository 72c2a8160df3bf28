// The phone page around the game: options from the URL and the device, the writable folder in
// IndexedDB, settings.json served beside the page, the loading bar, visibility as background
// and foreground, full screen, the share sheet, and window.tilvane for tests.
'use strict';

(function () {
  const PLATFORMS = ['android', 'iphone', 'ipad', 'mac', 'windows', 'linux'];
  // Each URL parameter the page takes, with the check of its value.
  const PARAMETERS = {
    lang: (v) => v === 'en' || v === 'zh',
    seed: (v) => /^[0-9]{1,15}$/.test(v),
    device: (v) => /^[1-9][0-9]{0,3}x[1-9][0-9]{0,3}$/.test(v) && v.split('x').every((n) => Number(n) <= 8192),
    platform: (v) => PLATFORMS.includes(v),
  };

  const canvas = document.getElementById('canvas');
  const bar = document.querySelector('#loading > div');
  const toast = document.getElementById('toast');
  const touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  let session = 0;
  let canvasPoints = {width: 640, height: 1136};  // the game's canvas, told at start
  let storage = false;  // the writable folder is kept in IndexedDB
  let language = 'en';  // the game's, for the page's own few words

  function urlOptions() {
    const given = new URLSearchParams(location.search);
    const taken = {};
    const ignored = [];
    for (const [name, value] of given) {
      if (PARAMETERS[name] && PARAMETERS[name](value)) taken[name] = value;
      else ignored.push(name + '=' + value);
    }
    if (ignored.length) console.warn('tilvane: URL parameters ignored: ' + ignored.join(', '));
    return taken;
  }

  // Upright: the game's frame is the screen itself; sideways: the default phone frame, boxed.
  function deviceFrame() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.round(window.innerWidth * ratio), h = Math.round(window.innerHeight * ratio);
    return h >= w && w > 0 ? Math.min(w, 8192) + 'x' + Math.min(h, 8192) : '640x1136';
  }

  function gameArguments(url, settings) {
    language = url.lang || ((navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en');
    const args = ['--lang', language, '--device', url.device || deviceFrame()];
    if (url.seed) args.push('--seed', url.seed);
    if (url.platform) args.push('--platform', url.platform);
    if (settings !== null) args.push('--settings', '/settings.json');
    return args;
  }

  function mountData(FS, addDependency, removeDependency) {
    FS.mkdir('/data');
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB in this browser');
      FS.mount(FS.filesystems.IDBFS, {}, '/data');
    } catch (e) {
      console.warn('tilvane: the game is not saved in this browser (' + e.message + '); play goes on');
      return;
    }
    addDependency('data');
    FS.syncfs(true, (err) => {
      storage = !err;
      if (err) console.warn('tilvane: IndexedDB cannot be read (' + err + '); the game is not saved, play goes on');
      removeDependency('data');
    });
  }

  let saving = false, saveAgain = false, saveWarned = false;
  function saveData() {
    if (!storage) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    Module.FS.syncfs(false, (err) => {
      saving = false;
      if (err && !saveWarned) {
        saveWarned = true;
        console.warn('tilvane: IndexedDB cannot be written (' + err + '); play goes on');
      }
      if (saveAgain) { saveAgain = false; saveData(); }
    });
  }

  // The game's frame sits centred in the page's canvas at the largest scale that fits.
  function frameBox() {
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / canvasPoints.width, box.height / canvasPoints.height);
    const width = canvasPoints.width * scale, height = canvasPoints.height * scale;
    return {left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2,
            width: width, height: height, scale: scale};
  }

  function canvasToPage(x, y) {
    const f = frameBox();
    return {x: f.left + x * f.scale, y: f.top + (canvasPoints.height - y) * f.scale};
  }

  function showMessage(text) {
    toast.textContent = text;
    toast.style.display = 'block';
    clearTimeout(showMessage.timer);
    showMessage.timer = setTimeout(() => { toast.style.display = 'none'; }, 2500);
    window.tilvane.messages.push(text);
  }

  // The share sheet where the browser has one, else the address copied with a short message.
  function share(best) {
    const text = language === 'zh' ? `我在 Tilvane 的最高分：${best}` : `My best score in Tilvane: ${best}`;
    const url = location.origin + location.pathname;
    if (navigator.share) {
      navigator.share({title: 'Tilvane', text: text, url: url}).catch(() => {});
      return;
    }
    const copied = () => showMessage((language === 'zh' ? '链接已复制：' : 'Link copied: ') + url);
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text + ' ' + url).then(copied, () => showMessage(text + ' ' + url));
    } else {
      showMessage(text + ' ' + url);
    }
  }

  function setHidden(hidden) {
    const M = window.Module;
    const audio = M && M.SDL2 && M.SDL2.audioContext;
    if (audio) (hidden ? audio.suspend() : audio.resume()).catch(() => {});
    if (session) M._tilvane_set_hidden(session, hidden ? 1 : 0);
  }

  function fullScreenButton() {
    const button = document.getElementById('fullscreen');
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    const update = () => {
      button.style.display = document.fullscreenElement ? 'none' : 'block';
      placeFullScreenButton();
    };
    button.addEventListener('click', () => {
      Promise.resolve(request.call(root)).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      }).catch(() => {});
    });
    document.addEventListener('fullscreenchange', update);
    window.addEventListener('resize', placeFullScreenButton);
    update();
  }

  // Where the full-screen button covers nothing of the game: in the letterbox beside the frame
  // when it fits there, else in the top bar's gap between the score and the pause button.
  const BUTTON_GAP_CENTRE = 0.77;  // of the frame's width
  function placeFullScreenButton() {
    const button = document.getElementById('fullscreen');
    const f = frameBox(), size = button.offsetWidth || 30;
    const beside = f.left >= size + 8;
    button.style.left = (beside ? 4 : f.left + f.width * BUTTON_GAP_CENTRE - size / 2) + 'px';
    button.style.top = (beside ? 4 : f.top + 10) + 'px';  // below the strip along the top edge
  }

  function progress(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
  }

  function start(settings) {
    const url = urlOptions();
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(url, settings),
      touchScreen: touchScreen,
      print: (text) => console.log(text),
      printErr: (text) => console.log(text),  // the game's log: its errors are its own lines
      setStatus: progress,
      preRun: [() => {
        const M = window.Module;
        M.ENV.TILVANE_RENDERER = 'accelerated';  // WebGL is the browser's fast path
        if (settings !== null) M.FS.writeFile('/settings.json', settings);
        mountData(M.FS, M.addRunDependency, M.removeRunDependency);
      }],
      saveData: saveData,
      share: share,
      started: (address, width, height) => {
        session = address;
        canvasPoints = {width: width, height: height};
        placeFullScreenButton();
        document.getElementById('loading').style.display = 'none';
        window.tilvane.ready = true;
        // The game draws on the next animation frame: the time from navigation to it.
        requestAnimationFrame(() => { window.tilvane.firstFrameMs = performance.now(); });
        if (document.hidden) setHidden(true);
      },
      failed: () => { document.getElementById('failed').style.display = 'block'; },
    };
    const script = document.createElement('script');
    script.src = 'tilvane.js';
    script.onerror = () => Module.failed();
    document.body.appendChild(script);
  }

  window.tilvane = {
    ready: false,
    messages: [],
    // The game's state, the JSON of the dump command.
    // A point of the game's canvas (points, y up) in page (CSS) pixels, through the letterbox.
    toPage: (x, y) => canvasToPage(x, y),
    // The game's frame in the page (CSS pixels): the canvas less the letterbox.
    frame: () => frameBox(),
    state: () => (session ? JSON.parse(Module.UTF8ToString(Module._tilvane_state(session))) : null),
    storageKept: () => storage,
    // Where a widget of the game is, in page (CSS) pixels, and whether it shows (visible and
    // inside the frame); null when there is none.
    widget: (name) => {
      if (!session) return null;
      const M = window.Module;
      const w = JSON.parse(M.UTF8ToString(M.ccall('tilvane_widget', 'number', ['number', 'string'], [session, name])));
      if (!w) return null;
      const p = canvasToPage(w.x, w.y), f = frameBox();
      const inFrame = p.x >= f.left && p.x < f.left + f.width && p.y >= f.top && p.y < f.top + f.height;
      return {x: p.x, y: p.y, shown: w.shown && inFrame};
    },
  };

  document.addEventListener('visibilitychange', () => setHidden(document.hidden));
  window.addEventListener('pagehide', () => setHidden(true));
  window.addEventListener('pageshow', () => { if (!document.hidden) setHidden(false); });
  fullScreenButton();
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tilvane: no offline start (' + e.message + ')'));
  }
  // settings.json beside the page is optional: without it the game keeps promotion off.
  fetch('settings.json', {cache: 'no-store'})
    .then((r) => (r.ok ? r.text() : null), () => null)
    .then(start);
})();
