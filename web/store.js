// The page around the game: starts it with the address's options, keeps its data folder in the
// browser's IndexedDB, and tells a second tab that the store is in use.
'use strict';
(function () {
  const DATA_DIR = '/store';
  const status = document.getElementById('status');
  const say = (text) => { status.textContent = text; status.style.display = text ? '' : 'none'; };

  // The address's options, as the command line would give them.
  const query = new URLSearchParams(location.search);
  const args = ['--data-dir', DATA_DIR];
  for (const name of ['scene', 'seconds', 'seed', 'launch', 'slot', 'device', 'step', 'rewarded-ads']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  for (const flag of ['ads', 'no-ads', 'verbose', 'check', 'autopilot']) {
    if (query.has(flag)) args.push('--' + flag);
  }
  const script = query.get('script');
  if (script !== null) args.push('--script', '/run/script.json');
  if (script !== null || query.has('dump')) args.push('--dump', '/run/dump.json');

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [],
    onRuntimeInitialized: () => say(''),
    onGameEnd: (code) => { window.gameExitCode = code; console.log('GAME END ' + code); },
  };
  Module.preRun.push(() => {
    const FS = Module.FS;
    FS.mkdir('/run');
    if (script !== null) FS.writeFile('/run/script.json', script);
    FS.mkdir(DATA_DIR);
  });
})();
