// The page's side of the browser build (linked in front of pedalrush.js, docs/web.md):
// - the page's address is the command line: "?scene=1&level=1&dump-state" runs
//   "--scene 1 --level 1 --dump-state"; a --script or --replay names a file beside the page,
//   fetched before the game starts;
// - the home folder (settings.db, preferences.json, replays) lives in the browser's IndexedDB:
//   loaded before the game starts, and written back whenever the game says it saved
//   (Module.keepSaves, called after each commit) and when the page is hidden;
// - what the game prints is kept in Module.printed, and its end in Module.gameStatus, for the
//   tests that drive the page.

Module.printed = [];
Module.print = function (text) {
  Module.printed.push(text);
  console.log(text);
};
Module.printErr = function (text) {
  console.warn(text);
};

(function () {
  var home = '/home/web_user';
  var query = new URLSearchParams(window.location.search);
  var fileOptions = { script: true, replay: true };
  var args = [];
  var fetches = [];
  query.forEach(function (value, key) {
    args.push('--' + key);
    if (value === '') return;
    if (fileOptions[key]) {
      var path = '/input/' + key + '-' + args.length + '-' + value.replace(/.*\//, '');
      args.push(path);
      fetches.push({ url: value, path: path });
    } else {
      args.push(value);
    }
  });
  Module.arguments = args;

  // One write to IndexedDB at a time; a save made while one runs starts another after it.
  var syncing = false, again = false;
  Module.savesInFlight = 0;
  Module.savesKept = 0;
  function writeBack() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.savesInFlight = 1;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('pedalrush: cannot keep the saves in this browser: ' + error);
      else Module.savesKept++;
      if (again) { again = false; writeBack(); return; }
      Module.savesInFlight = 0;
    });
  }
  Module.keepSaves = writeBack;
  var mounted = false;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && mounted) writeBack();
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(home);
    FS.mount(IDBFS, {}, home);
    mounted = true;
    addRunDependency('saves');
    FS.syncfs(true, function (error) {
      if (error) console.warn('pedalrush: cannot read the saves kept in this browser: ' + error);
      removeRunDependency('saves');
    });
    if (fetches.length) FS.mkdirTree('/input');
    fetches.forEach(function (f) {
      addRunDependency(f.path);
      fetch(f.url).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (data) {
        FS.writeFile(f.path, new Uint8Array(data));
      }).catch(function (error) {
        // The game then says the file is not there, as for a missing file on the desktop.
        console.warn('pedalrush: cannot fetch ' + f.url + ': ' + error);
      }).finally(function () {
        removeRunDependency(f.path);
      });
    });
  });

  // Browsers hold sound until the player's first gesture; emscripten's OpenAL resumes on a
  // key, mouse button or touch start, and a touch's end or a click resumes it here too.
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
    }
  }
  ['keydown', 'pointerdown', 'touchend', 'click'].forEach(function (name) {
    window.addEventListener(name, resumeSound, true);
  });

  Module.onGameEnd = function (status) {
    Module.gameStatus = status;
    if (Module.onStatusText) Module.onStatusText(status === 0 ? 'The game has ended.' : 'The game stopped (status ' + status + ').');
  };
})();
