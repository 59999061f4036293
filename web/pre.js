// The page's side of the game, run before main: the profile's folder from IndexedDB, the script
// of ?script=PATH, the page's life (shown, hidden, online), the first touch that lets sound
// play, and the canvas fitted to the page at the canvas's proportions.
Module.preRun = Module.preRun || [];
Module.postRun = Module.postRun || [];
Module.gqPersists = 0;

Module.preRun.push(function () {
  // The profile: a folder IndexedDB keeps, read back before the game starts.
  FS.mkdir('/profile');
  FS.mount(IDBFS, {}, '/profile');
  addRunDependency('gq-profile');
  FS.syncfs(true, function (err) {
    if (err) console.warn('gemquad: the saved profile could not be read', err);
    removeRunDependency('gq-profile');
  });

  // Files fetched beside the page land at the same path under /page.
  function fsPath(url) {
    return '/page' + decodeURIComponent(url.pathname);
  }
  function put(path, text) {
    var parts = path.split('/').filter(function (p) { return p.length; });
    var dir = '';
    for (var i = 0; i < parts.length - 1; ++i) {
      dir += '/' + parts[i];
      try { FS.mkdir(dir); } catch (e) { /* there already */ }
    }
    FS.writeFile(path, text);
  }
  // A script, and the scripts it calls (found from its own folder), all fetched before start.
  function fetchScript(url, done) {
    var pending = 0, failed = false;
    function one(u) {
      ++pending;
      fetch(u).then(function (r) {
        if (!r.ok) throw new Error(r.status + ' ' + u);
        return r.text();
      }).then(function (text) {
        put(fsPath(u), text);
        text.split('\n').forEach(function (line) {
          var m = /^\s*call\s+(\S+)\s*$/.exec(line);
          if (m) {
            var next = new URL(m[1], u);
            try { FS.stat(fsPath(next)); } catch (e) { one(next); }
          }
        });
      }).catch(function (e) {
        console.warn('gemquad: could not fetch a script: ' + e.message);
        failed = failed || u === url;
      }).then(function () {
        if (--pending === 0) done(failed ? '' : fsPath(url));
      });
    }
    one(url);
  }
  var params = new URLSearchParams(location.search);
  var script = params.get('script');
  if (script) {
    Module.gqScriptWanted = script;
    addRunDependency('gq-script');
    fetchScript(new URL(script, location.href), function (path) {
      Module.gqScript = path;
      removeRunDependency('gq-script');
    });
  }
  var settings = params.get('settings');
  if (settings) {
    addRunDependency('gq-settings');
    var su = new URL(settings, location.href);
    fetch(su).then(function (r) { return r.ok ? r.text() : Promise.reject(new Error(r.status)); })
      .then(function (text) { put(fsPath(su), text); Module.gqSettings = fsPath(su); })
      .catch(function (e) { console.warn('gemquad: could not fetch the settings: ' + e.message); })
      .then(function () { removeRunDependency('gq-settings'); });
  }
});

// Saves go to IndexedDB one at a time; a save asked for meanwhile follows with all that came.
(function () {
  var busy = false, again = false, waiters = [];
  Module.gqPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      ++Module.gqPersists;
      if (err) console.warn('gemquad: the profile could not be kept', err);
      if (again) { again = false; Module.gqPersist(); return; }
      var w = waiters; waiters = [];
      w.forEach(function (f) { f(); });
    });
  };
  // Resolves once nothing is on its way to IndexedDB.
  Module.gqPersisted = function () {
    return new Promise(function (resolve) { if (busy) waiters.push(resolve); else resolve(); });
  };
})();

Module.postRun.push(function () {
  // The canvas, fitted to the page at the game's proportions (768 × 1280), centred.
  var canvas = Module.canvas;
  function fit() {
    var bar = document.getElementById('bar');
    var availW = window.innerWidth, availH = window.innerHeight - (bar && !document.fullscreenElement ? bar.offsetHeight : 0);
    var w = Math.min(availW, availH * 768 / 1280), h = w * 1280 / 768;
    w = Math.max(1, Math.floor(w)); h = Math.max(1, Math.floor(h));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    Module._gq_fit(w, h);
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // Hidden or shown: the game leaves the front or comes back.
  document.addEventListener('visibilitychange', function () {
    Module._gq_visibility(document.hidden ? 0 : 1);
  });
  window.addEventListener('online', function () { Module._gq_online(); });
  window.addEventListener('offline', function () { Module._gq_online(); });

  // Browsers let sound play only after the player's first touch: resume SDL's audio then.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  Module.gqAudioState = function () { var c = audioContext(); return c ? c.state : 'none'; };
  function unlock() {
    var c = audioContext();
    if (Module.gqAudioAtFirstTouch === undefined) Module.gqAudioAtFirstTouch = c ? c.state : 'none';
    if (c && c.state !== 'running') c.resume();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlock, true);
  });

  var full = document.getElementById('fullscreen');
  if (full) full.addEventListener('click', function () {
    var el = document.getElementById('game');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (el.requestFullscreen) el.requestFullscreen();
  });
});

// A window into the game for tests and benchmarks: the state as a script's dump has it, and
// where a shown object is in canvas units ([x, y, w, h], or null).
Module.gqState = function () { return JSON.parse(UTF8ToString(Module._gq_state())); };
Module.gqWhere = function (path) {
  return JSON.parse(UTF8ToString(Module.ccall('gq_where', 'number', ['string'], [path])));
};
Module.gqCell = function (row, col) { return JSON.parse(UTF8ToString(Module._gq_cell(row, col))); };
