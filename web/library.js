// JavaScript the program links: the frame loop, and what SDL's browser audio calls from its
// inline JavaScript and this version of the compiler does not bring by itself.
mergeInto(LibraryManager.library, {
  // Calls frame(arg) from each animation frame while it returns non-zero. The game's loop keeps
  // its objects on the stack of the call that started it, which returns to the browser without
  // running their destructors; every frame therefore runs below `stackTop`, where the stack
  // stood when that call handed over, so nothing it does writes over them.
  cornershop_run_frames__deps: ['$getWasmTableEntry'],
  cornershop_run_frames: function (frame, arg, stackTop) {
    var step = function () {
      // How far the page is, for its test and its figures.
      if (!Module.firstFrameAt) Module.firstFrameAt = performance.now();
      Module.framesRun = (Module.framesRun || 0) + 1;
      var saved = stackSave();
      stackRestore(stackTop);
      var more = 0;
      try {
        more = getWasmTableEntry(frame)(arg);
      } finally {
        stackRestore(saved);
      }
      if (more) requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    // Back to the browser without returning into the caller (nor running its destructors).
    throw 'unwind';
  },

  // A browser starts sound only after the player's first touch, click or key.
  $autoResumeAudioContext: function (context) {
    var kinds = ['touchstart', 'touchend', 'mousedown', 'keydown'];
    var resume = function () {
      if (context.state === 'suspended') context.resume();
      if (context.state !== 'suspended') {
        kinds.forEach(function (kind) { document.removeEventListener(kind, resume, true); });
      }
    };
    kinds.forEach(function (kind) { document.addEventListener(kind, resume, true); });
  },
  cornershop_web_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  cornershop_web_helpers: function () {},
});
