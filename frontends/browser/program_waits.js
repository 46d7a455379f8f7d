// The program's waits for the browser (browser_front_end.cpp, pace.cpp): each starts the
// wait with a function that resumes the program, and suspends the program until then.
// With Asyncify the program unwinds and rewinds its stack; with JSPI the worker has
// wrapped these imports in WebAssembly.Suspending (zerlo-calls.js), and the promise
// returned suspends the program's stack as it stands.
mergeInto(LibraryManager.library, {
  // A wait of a run that the worker has left for a new one never resumes: an unwound
  // Asyncify run has returned from main, and rewinding it now would unwind the new run's
  // stack and data (the worker numbers its runs in Module.zerloRun).
  $suspendProgram: function(startWait) {
    var run = Module.zerloRun;
    var startOwnWait = function(resume) {
      startWait(function() {
        if (Module.zerloRun === run) resume();
      });
    };
#if ASYNCIFY
    return Asyncify.handleSleep(startOwnWait);
#else
    return new Promise(startOwnWait);
#endif
  },

  // Lets the worker take the page's messages (keys, a stop) and comes back at once.
  pageYield__deps: ['$suspendProgram'],
  pageYield: function() {
    return suspendProgram(function(resume) { Module.zerloPage.yieldThen(resume); });
  },

  // Sleeps until the page has sent a key for the program or asked it to stop.
  pageWaitForKey__deps: ['$suspendProgram'],
  pageWaitForKey: function() {
    return suspendProgram(function(resume) { Module.zerloPage.waitForKey(resume); });
  },

#if !ASYNCIFY
  // emscripten has this for Asyncify alone; 2 is what its later versions answer for JSPI.
  emscripten_has_asyncify: function() { return 2; },
#endif
  // The sleep of a paced run, in place of emscripten's own, so that it is a wait of its run;
  // none while the worker has the run replay keys at full speed.
  emscripten_sleep__deps: ['$suspendProgram'],
  emscripten_sleep: function(milliseconds) {
    if (Module.zerloPage.skipsSleeps()) return;
    return suspendProgram(function(resume) { setTimeout(resume, milliseconds); });
  },
});
