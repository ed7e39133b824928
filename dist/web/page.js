'use strict';
// The page around the game: the loading bar, the start (a click or a key,
// after which the browser lets the page sound), the buttons for what the
// browser keeps for itself (F1, F11, F12), the player's settings and progress
// kept in the browser's storage, and the program's options from the address.
//
//   index.html?headless&replay=FILE&frames=N&trace-only=KEYS&lang=en
//
// Each parameter is the program's option of the same name (--headless,
// --frames N, ...); the replay is fetched from the same server. A headless
// run starts at once, goes as fast as the page allows, and leaves its trace
// (JSON Lines, as --trace writes them) in window.grelvaneTrace, setting
// window.grelvaneDone once it has ended.
(function () {
  var params = new URLSearchParams(location.search);
  var headless = params.has('headless');
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  var started = false;
  var runtimeReady = false;
  var loadStart = performance.now();

  window.grelvaneDone = false;
  window.grelvaneTrace = null;
  window.grelvaneTimes = {};  // the page's own measures: load, start, the last save

  // The player's files (settings, progress, screenshots made by the game)
  // live in IndexedDB: mounted at /save before the program starts, written
  // back every few seconds of play and when the page is hidden or left.
  var SAVE = '/save';

  function programArguments() {
    var args = [];
    params.forEach(function (value, name) {
      if (name === 'replay') {
        args.push('--replay', '/run/replay.txt');
        return;
      }
      args.push('--' + name);
      if (value !== '') args.push(value);
    });
    if (headless) args.push('--trace', '/run/trace.jsonl');
    return args;
  }

  function showStatus(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) $('fill').style.width = (100 * m[1] / m[2]).toFixed(1) + '%';
    if (text) $('status').textContent = text.replace(/\s*\(.*\)$/, '') + (m ? ' ' + Math.round(m[1] / 1048576) + ' of ' + Math.round(m[2] / 1048576) + ' MB' : '');
  }

  // A line over the game for a few seconds, or for good (`stays`).
  function showNotice(text, stays) {
    var notice = $('notice');
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(showNotice.timer);
    if (!stays) showNotice.timer = setTimeout(function () { notice.hidden = true; }, 8000);
  }

  function persist() {
    if (!runtimeReady) return;
    Module.FS.syncfs(false, function (error) {
      if (error) console.warn('grelvane: could not keep the settings in the browser:', error);
      else window.grelvaneTimes.saved = performance.now() - loadStart;
    });
  }

  function startProgram(fullScreen) {
    if (started || !runtimeReady) return;
    started = true;
    $('cover').hidden = true;
    if (fullScreen && $('stage').requestFullscreen) $('stage').requestFullscreen().catch(function () {});
    canvas.focus();
    window.grelvaneTimes.start = performance.now() - loadStart;
    var result = Module.callMain(programArguments());
    if (result) {
      showNotice('The game could not start (' + result + '): see the browser\'s console.');
      window.grelvaneDone = true;
    }
  }

  function fetchReplay() {
    var name = params.get('replay');
    if (!name) return Promise.resolve();
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error('cannot fetch the replay ' + name + ': ' + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      Module.FS.writeFile('/run/replay.txt', new Uint8Array(bytes));
    });
  }

  // A key the browser keeps for itself, handed to the game as if pressed.
  function pressKey(code, keyCode) {
    ['keydown', 'keyup'].forEach(function (type, i) {
      setTimeout(function () {
        var event = new KeyboardEvent(type, {key: code, code: code, bubbles: true, cancelable: true});
        Object.defineProperty(event, 'keyCode', {get: function () { return keyCode; }});
        Object.defineProperty(event, 'which', {get: function () { return keyCode; }});
        window.dispatchEvent(event);
      }, i * 100);
    });
    canvas.focus();
  }

  function downloadScreenshot() {
    if (!started) return;
    var path = '/run/screenshot.png';
    if (Module.ccall('grelvane_screenshot', 'number', ['string'], [path]) !== 0) {
      showNotice('The screenshot could not be made.');
      return;
    }
    var bytes = Module.FS.readFile(path);
    var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    link.download = 'grelvane-' + stamp + '.png';
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 1000);
    canvas.focus();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('stage').requestFullscreen().catch(function () {});
    canvas.focus();
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: showStatus,
    preRun: [function () {
      var FS = Module.FS;
      FS.mkdir('/run');
      FS.mkdir(SAVE);  // the kit keeps the player's folders here (kit/web/files.cpp)
      if (headless) return;  // a test run keeps nothing
      FS.mount(FS.filesystems.IDBFS, {}, SAVE);
      Module.addRunDependency('save');
      FS.syncfs(true, function (error) {
        if (error) console.warn('grelvane: the browser kept no settings:', error);
        Module.removeRunDependency('save');
      });
    }],
    onRuntimeInitialized: function () {
      runtimeReady = true;
      window.grelvaneTimes.load = performance.now() - loadStart;
      $('loading').hidden = true;
      fetchReplay().then(function () {
        if (headless) {
          startProgram(false);
          return;
        }
        $('start').hidden = false;
        setInterval(function () { if (started) persist(); }, 5000);
      }, function (error) {
        showNotice(String(error));
        window.grelvaneError = String(error);
        window.grelvaneDone = true;
      });
    },
    // The kit's message boxes. The only question the game asks is the
    // start-up one, full screen or not: the page took that answer already.
    grelvaneMessage: function (caption, text, yesNo) {
      if (yesNo) return false;
      showNotice(caption + ': ' + text);
      return true;
    },
    // An error that stops the program (no data, no canvas): said on the page.
    grelvaneFatal: function (text) {
      showNotice(text, true);
      window.grelvaneError = text;
    },
    // The game has written a file of the player's (settings, progress).
    grelvaneKeepFiles: persist,
    grelvaneEnded: function () {
      if (headless) {
        try {
          window.grelvaneTrace = new TextDecoder().decode(Module.FS.readFile('/run/trace.jsonl'));
        } catch (error) {
          window.grelvaneTrace = '';
        }
      } else {
        persist();
        showNotice('The game has ended. Reload the page to play again.');
      }
      window.grelvaneDone = true;
    },
  };

  $('play').addEventListener('click', function () { startProgram(false); });
  $('play-full').addEventListener('click', function () { startProgram(true); });
  window.addEventListener('keydown', function (event) {
    if (!started && !$('start').hidden && !event.repeat) {
      event.preventDefault();
      startProgram(false);
    }
  });
  $('options').addEventListener('click', function () { pressKey('F1', 112); });
  $('full').addEventListener('click', toggleFullScreen);
  $('shot').addEventListener('click', downloadScreenshot);
  document.addEventListener('visibilitychange', function () { if (document.hidden) persist(); });
  window.addEventListener('pagehide', persist);

  var script = document.createElement('script');
  script.src = 'grelvane.js';
  script.onerror = function () { showStatus('The game could not be loaded.'); };
  document.body.appendChild(script);
})();
