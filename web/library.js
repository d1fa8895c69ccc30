// JavaScript the program links: the frame loop, and what SDL's browser audio calls from its
// inline JavaScript and this version of the compiler does not bring by itself.
mergeInto(LibraryManager.library, {
  // Calls frame(arg) from each animation frame while it returns non-zero, and goes back to the
  // browser at once. The game's loop keeps its objects on the stack of the call that started it,
  // which returns to the browser without running their destructors: once it has, the stack is
  // put back where it stood at this call, below those objects, for good, so that nothing the
  // browser calls afterwards (the frames, SDL's input and sound callbacks) writes over them.
  cornershop_run_frames__deps: ['$getWasmTableEntry'],
  cornershop_run_frames: function (frame, arg, stackTop) {
    var step = function () {
      // How far the page is, for its test and its figures.
      var start = performance.now();
      if (!Module.firstFrameAt) Module.firstFrameAt = start;
      Module.framesRun = (Module.framesRun || 0) + 1;
      var more = getWasmTableEntry(frame)(arg);
      Module.frameMsTotal = (Module.frameMsTotal || 0) + (performance.now() - start);
      if (more) requestAnimationFrame(step);
    };
    // After the unwinding below, before any other event of the page runs.
    Promise.resolve().then(function () { stackRestore(stackTop); });
    requestAnimationFrame(step);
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
