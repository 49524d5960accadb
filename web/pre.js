// Runs inside the program's module before it starts: the command line from the page's address,
// and the lasting storage of the settings (the browser's IndexedDB under /data).
//
//   index.html                           the game, from the menu
//   index.html?scene=NAME                another first scene
//   index.html?play=plays/FILE.json      a play script, one frame per frame shown; its outcome
//                                        ("PASSED ..." or "FAILED ...") goes to the console
//   index.html?play=...&speed=N          the script runs N frames per frame shown

(function () {
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = ['--content', '/content', '--data-dir', '/data'];
  if (query.get('scene')) args.push('--scene', query.get('scene'));
  if (query.get('play')) args.push('--play', '/content/' + query.get('play'));
  if (query.get('speed')) args.push('--play-speed', query.get('speed'));
  if (query.get('seed')) args.push('--seed', query.get('seed'));
  Module['arguments'] = args;

  // Settings are written to memory, then copied to IndexedDB after each write (the program
  // asks for it). Writes during a copy are taken by one more copy when it ends.
  var copying = false;
  var again = false;
  Module['storageBusy'] = function () { return copying || again; };
  Module['persistData'] = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('hakoniwa: the settings could not be saved: ' + error);
      if (again) { again = false; Module['persistData'](); }
    });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('stored-settings');
    FS.syncfs(true, function (error) {
      if (error) console.warn('hakoniwa: no stored settings could be read: ' + error);
      removeRunDependency('stored-settings');
    });
  });
})();
