// The page around the game: starts it with the address's options, as the command line gives
// them, keeps its data folder in the browser's IndexedDB, and tells a second tab of the page
// that the store is in use.
'use strict';
(function () {
  const DATA_DIR = '/store';          // the game's --data-dir, kept in IndexedDB
  const LOCK_NAME = 'cornershop-store';
  const SYNC_DELAY_MS = 300;          // writes closer together than this are saved together
  const status = document.getElementById('status');
  const say = (text) => { status.textContent = text; status.style.display = text ? '' : 'none'; };

  // The address's options: ?scene=GamePlay&seconds=N&script=<scenario JSON>&seed=S ...
  const query = new URLSearchParams(location.search);
  const args = ['--data-dir', DATA_DIR];
  for (const name of ['scene', 'seconds', 'seed', 'launch', 'slot', 'device', 'step', 'rewarded-ads',
                      'width', 'height']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  for (const flag of ['ads', 'no-ads', 'verbose', 'check', 'autopilot', 'autopilot-ads']) {
    if (query.has(flag)) args.push('--' + flag);
  }
  const script = query.get('script');
  if (script !== null) args.push('--script', '/run/script.json');
  // A scenario's run ends with its dump on the console, one line "DUMP {...}".
  if (script !== null || query.has('dump')) args.push('--dump', '/run/dump.json');

  // ---- saves: the data folder in IndexedDB ----
  // Nothing is written back before the stored folder was read whole: an empty folder must never
  // take the place of the player's saves (a failed read leaves them as they were).
  let loaded = false, syncing = false, again = false, timer = 0;
  const sync = () => {
    clearTimeout(timer);
    timer = 0;
    window.savesWaiting = false;
    if (!loaded) return;
    if (syncing) { again = true; return; }
    syncing = window.savesSyncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = window.savesSyncing = false;
      if (error) console.error('cornershop: the saves could not be stored in the browser: ' + error);
      else window.savesStored = (window.savesStored || 0) + 1;
      if (again) { again = false; sync(); }
    });
  };
  const changed = () => {
    if (!timer) timer = setTimeout(sync, SYNC_DELAY_MS);
    window.savesWaiting = true;
  };
  const inData = (path) => typeof path === 'string' && (path === DATA_DIR || path.startsWith(DATA_DIR + '/'));
  // Every change to the folder (a save file renamed into place, a settings commit, a deletion)
  // is stored shortly after; leaving the page stores what is left at once.
  const watch = (FS) => {
    const around = (name, pathsOf) => {
      const real = FS[name];
      FS[name] = function () {
        const result = real.apply(this, arguments);
        if (pathsOf(arguments).some(inData)) changed();
        return result;
      };
    };
    around('write', (a) => [a[0] && a[0].path]);
    around('rename', (a) => [a[0], a[1]]);
    around('unlink', (a) => [a[0]]);
    around('rmdir', (a) => [a[0]]);
    around('mkdir', (a) => [a[0]]);
    around('truncate', (a) => [a[0]]);
    around('ftruncate', (a) => [FS.getStream(a[0]) && FS.getStream(a[0]).path]);
  };
  // Hidden (another app, another tab, the screen off) or left: the game pauses as a minimised
  // window does, writing what waits, and the folder is stored at once.
  let hidden = false;
  const hide = (now) => {
    if (now === hidden) return;
    hidden = now;
    if (window.gameExitCode === undefined && Module._cornershop_page_hidden) Module._cornershop_page_hidden(now ? 1 : 0);
    if (now) sync();
  };
  document.addEventListener('visibilitychange', () => hide(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => hide(true));
  window.addEventListener('pageshow', () => hide(document.visibilityState === 'hidden'));

  // ---- one tab at a time: the store's lock ----
  // navigator.locks where the page is a secure context (localhost, https); elsewhere (a phone on
  // the local network) the tabs of the page ask each other over a BroadcastChannel.
  const holdStore = () => new Promise((resolve) => {
    if (navigator.locks) {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // held for the page's life
      });
      return;
    }
    if (typeof BroadcastChannel !== 'function') { resolve(true); return; }
    const channel = new BroadcastChannel(LOCK_NAME);
    let taken = false;
    channel.onmessage = (e) => {
      if (e.data === 'who' && window.storeHeld) channel.postMessage('held');
      if (e.data === 'held') taken = true;
    };
    channel.postMessage('who');
    setTimeout(() => resolve(!taken), 300);
  });

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      // The game's own refusals ("cornershop: ...") are shown to the player too.
      if (text.startsWith('cornershop: ')) say(text.slice('cornershop: '.length));
    },
    preRun: [],
    onRuntimeInitialized: () => { if (status.textContent === 'Loading the store…') say(''); },
    onGameEnd: (code) => {
      window.gameExitCode = code;
      sync();
      console.log('GAME END ' + code);
    },
  };
  Module.preRun.push(() => {
    const FS = Module.FS;
    FS.mkdir('/run');
    if (script !== null) FS.writeFile('/run/script.json', script);
    FS.mkdir(DATA_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
    Module.addRunDependency('saves');
    holdStore().then((held) => {
      window.storeHeld = held;
      // The game refuses a folder held elsewhere with the desktop's message (exit code 5).
      Module.storeHeldElsewhere = !held;
      FS.syncfs(true, (error) => {
        if (error) {
          Module.printErr('cornershop: the saves could not be read from the browser (' + error +
                          '); this game is not stored');
        } else {
          loaded = held;
        }
        watch(FS);
        Module.removeRunDependency('saves');
      });
    });
  });
})();
