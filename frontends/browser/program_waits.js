// The program's waits for the browser (browser_front_end.cpp, pace.cpp): each starts the
// wait with a function that resumes the program, and suspends the program until then.
// With Asyncify the program unwinds and rewinds its stack; with JSPI the worker has
// wrapped these imports in WebAssembly.Suspending (zerlo-calls.js), and the promise
// returned suspends the program's stack as it stands.
mergeInto(LibraryManager.library, {
  $suspendProgram: function(startWait) {
#if ASYNCIFY
    return Asyncify.handleSleep(startWait);
#else
    return new Promise(startWait);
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
  // The sleep of a paced run. emscripten has these for Asyncify alone; 2 is what its later
  // versions answer for JSPI.
  emscripten_has_asyncify: function() { return 2; },
  emscripten_sleep__deps: ['$suspendProgram'],
  emscripten_sleep: function(milliseconds) {
    return suspendProgram(function(resume) { setTimeout(resume, milliseconds); });
  },
#endif
});
