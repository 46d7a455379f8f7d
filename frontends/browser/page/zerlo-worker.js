// The worker the program runs in: it starts runs when the page asks, hands the page's keys
// to the program and sends the page each new picture. Drawing and the page's events stay
// on the page's thread (zerlo-page.js), so that they never hold up the program. The
// program's side is frontends/browser/browser_front_end.cpp.
"use strict";

// The page's files by name; a page in one file (scripts/web.sh single) gives their Blob
// addresses in self.zerloFiles before this script.
const zerloFile = (name) => (self.zerloFiles && self.zerloFiles[name]) || name;
importScripts(zerloFile("zerlo-calls.js"));

(function () {
  // The build the page chose (zerloBuild), as the worker's name.
  const build = self.name || zerloBuild;
  const pictureBytes = 640 * 200;
  let keyWaiter = null;  // resumes the program waiting for a key
  let afterYield = null;  // resumes the program after the worker's turn
  let runStarted = false;
  let runOver = false;
  let runStart = 0;
  // The page's key messages handed to the program so far: the page knows the program has
  // taken every key it sent when the program waits with this count.
  let keyMessages = 0;
  // A run that replays the keys of a session: its paced sleeps are skipped until it first
  // waits for a key with none left, so that it reaches the picture at full speed.
  let fastForward = false;
  let runStack = null;  // the stack pointer where the first run started

  // A message to this worker comes back at once, unlike a nested timer.
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const resume = afterYield;
    afterYield = null;
    if (resume) resume();
  };

  function keyTaken() {
    keyMessages++;
    wakeProgram();
  }

  function wakeProgram() {
    if (keyWaiter && !afterYield) {
      afterYield = keyWaiter;
      keyWaiter = null;
      channel.port2.postMessage(0);
    }
  }

  const copyOf = (at) => Module.HEAPU8.slice(at, at + pictureBytes);

  // Called by the program.
  const page = {
    present(shown, graphics, screenshot, text) {
      const picture = { shown: copyOf(shown), graphics: graphics !== 0, text };
      picture.screenshot = screenshot !== 0 ? copyOf(screenshot) : null;
      const moved = [picture.shown.buffer];
      if (picture.screenshot) moved.push(picture.screenshot.buffer);
      postMessage({ picture }, moved);
    },
    yieldThen(resume) {
      afterYield = resume;
      channel.port2.postMessage(0);
    },
    waitForKey(resume) {
      keyWaiter = resume;
      fastForward = false;
      if (runStarted && !runOver) postMessage({ waiting: keyMessages });
    },
    skipsSleeps() {
      return fastForward;
    },
    state(state) {
      postMessage({ state });
    },
    writeOutput(text) {
      postMessage({ output: text });
    },
    // Of each pass that has ended: its analysis (JSON) and its true curve (x, y pairs of
    // picture pixels), for the page's "Why?" panel and its true curve.
    explanation(json, curve) {
      postMessage({ explanation: { json, curve } }, [curve.buffer]);
    },
    started() {
      runStarted = true;
      postMessage({ started: true });
    },
    finished(message, session, beforeLastPass) {
      keyWaiter = null;
      runOver = true;
      postMessage({ finished: { message, session, beforeLastPass,
                                milliseconds: performance.now() - runStart } });
    },
  };

  // The program compiled by the page, which sends it first.
  let compiled;
  const programCompiled = new Promise((done) => { compiled = done; });

  // The page's messages, in the order it sent them.
  const handlers = {
    // The program's script, the copy the page fetched (zerlo-page.js).
    program(url) {
      importScripts(url);
    },
    module(module) {
      compiled(module);
    },
    run(args) {
      Module.zerloRun = (Module.zerloRun || 0) + 1;
      // A run left unwound at a wait (Asyncify) leaves the stack pointer where its frames
      // were: every run starts from the stack the first one started from.
      if (Module.stackSave) {
        if (runStack === null) runStack = Module.stackSave();
        else Module.stackRestore(runStack);
      }
      runStarted = false;
      runOver = false;
      runStart = performance.now();
      runOn = true;
      lastRun = Promise.resolve(Module.callMain(args)).finally(() => { runOn = false; });
      // Without the browser front-end the run has ended here: a headless run, or one
      // refused before it began (standard error says why).
      if (!runStarted) {
        postMessage({ ranWithoutPage: { milliseconds: performance.now() - runStart } });
      }
    },
    keyDown({ code, key, modifiers }) {
      zerloCall(Module, "zerlo_key_down", [code, key], modifiers);
      keyTaken();
    },
    text(text) {
      zerloCall(Module, "zerlo_text", [text]);
      keyTaken();
    },
    paste(text) {
      zerloCall(Module, "zerlo_paste", [text]);
      keyTaken();
    },
    namedKey(name) {
      zerloCall(Module, "zerlo_named_key", [name]);
      keyTaken();
    },
    fastForward(on) {
      fastForward = on;
    },
    // The keys of the session, for the page's Share link and its Undo (`why` comes back).
    typed(why) {
      postMessage({ typed: { why, session: Module.UTF8ToString(Module._zerlo_typed()),
                             beforeLastPass: Module.UTF8ToString(Module._zerlo_typed_before_last_pass()) } });
    },
    stop() {
      Module._zerlo_stop();
      wakeProgram();
    },
  };
  // A run starts only once the run before has returned from main. In the JSPI build main
  // returns a promise while the run is suspended, and a run the page has seen finish may
  // still be suspended on its way out (at a key wait after its message, in a paced sleep):
  // it is stopped, as two runs suspended at once would share the program's stack. The
  // page's messages after a run wait with it. (An Asyncify run, unwound, has returned.)
  let lastRun = Promise.resolve();
  let runOn = false;
  let held = null;  // the messages after a run that waits for the one before
  const handle = (data) => {
    for (const [name, value] of Object.entries(data)) handlers[name](value);
  };
  onmessage = ({ data }) => {
    if (held) {
      held.push(data);
    } else if ("run" in data) {
      held = [];
      if (runOn) handlers.stop();
      const start = () => {
        const after = held;
        held = null;
        handle(data);
        after.forEach((message) => onmessage({ data: message }));
      };
      lastRun.then(start, start);
    } else {
      handle(data);
    }
  };

  self.Module = {
    zerloPage: page,
    print: (text) => postMessage({ output: text + "\n" }),
    printErr: (text) => postMessage({ output: text + "\n" }),
    onRuntimeInitialized: () => postMessage({ ready: true }),
    instantiateWasm: zerloInstantiateFrom(programCompiled, build),
  };
})();
