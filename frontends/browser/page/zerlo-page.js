// The page around the WebAssembly program: it starts runs in the program's worker
// (zerlo-worker.js), draws the pictures the worker sends, hands the keyboard's events to
// the program and offers the page's controls. The program's side is
// frontends/browser/browser_front_end.cpp.
"use strict";

// The module object of the page's own instance of the program, which zerlo.js (loaded
// after this script) fills in.
var Module = {};

(function () {
  const width = 640;
  const height = 200;
  // The 16 colours of machine/display/palette.h.
  const palette = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
    [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
    [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
    [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255],
  ];
  const modifierShift = 1, modifierCtrl = 2, modifierAlt = 4, modifierMeta = 8;
  const keyToProgram = 1;

  const $ = (id) => document.getElementById(id);
  const stage = $("stage"), screen = $("screen"), keys = $("keys"), status = $("status");
  const ended = $("ended"), endedText = $("ended-text"), pace = $("pace"), square = $("square");

  // A 640 × 200 canvas, one canvas pixel per surface pixel, and its pixels as words.
  function pictureCanvas() {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const data = context.createImageData(width, height);
    return { canvas, context, data, words: new Uint32Array(data.data.buffer) };
  }
  const picture = pictureCanvas();
  const paletteWords = new Uint32Array(palette.map(([r, g, b]) =>
    new Uint32Array(new Uint8Array([r, g, b, 255]).buffer)[0]));

  // The last picture the program sent (zerlo-worker.js): its pixels, whether it is the
  // graphics picture, the picture a screenshot saves and the text screen's rows.
  let shown = null;
  let frameRequested = false;
  let layoutDirty = true;
  let running = false;
  let restartWanted = false;
  let screenshotNumber = 0;
  let pageReady = false, workerReady = false;

  function copyPixels(from, words) {
    for (let i = 0; i < width * height; i++) words[i] = paletteWords[from[i] & 15];
  }

  // Where the picture goes: the largest rectangle of its shape in the stage, in device
  // pixels, and the whole factors of the nearest-neighbour step (picture_layout.h). The
  // canvas holds the prescaled picture; the browser's smooth scaling of the canvas to its
  // CSS size is the second step.
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const out = Module._malloc(6 * 4);
    Module._zerlo_layout(Math.round(box.width * ratio), Math.round(box.height * ratio),
                         square.checked ? 1 : 0, out);
    const [x, y, w, h, fx, fy] = Module.HEAP32.subarray(out >> 2, (out >> 2) + 6);
    Module._free(out);
    if (screen.width !== width * fx || screen.height !== height * fy) {
      screen.width = width * fx;
      screen.height = height * fy;
    }
    Object.assign(screen.style, {
      left: x / ratio + "px", top: y / ratio + "px",
      width: w / ratio + "px", height: h / ratio + "px",
    });
    layoutDirty = false;
  }

  function drawFrame() {
    frameRequested = false;
    if (!pageReady) return;
    if (layoutDirty) layOut();
    if (shown) copyPixels(shown.shown, picture.words);
    picture.context.putImageData(picture.data, 0, 0);
    const context = screen.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(picture.canvas, 0, 0, screen.width, screen.height);
  }

  function requestFrame() {
    if (!frameRequested) {
      frameRequested = true;
      requestAnimationFrame(drawFrame);
    }
  }

  // The program runs in a worker of its own. The page compiles it once, for its own
  // instance and the worker's, while the worker starts.
  const worker = new Worker("zerlo-worker.js");
  const send = (message) => worker.postMessage(message);
  const compiled = WebAssembly.compileStreaming(fetch("zerlo.wasm"))
    // A server that does not call it application/wasm: compiled from the bytes.
    .catch(() => fetch("zerlo.wasm").then((response) => response.arrayBuffer())
                                     .then((bytes) => WebAssembly.compile(bytes)));
  compiled.then((module) => send({ module }));
  Module.instantiateWasm = zerloInstantiateFrom(compiled);
  let timedRun = null;  // resolves a run started by zerloTimedRun

  // Hands a timed run its time; false if the run that ended was not one.
  function endTimedRun(milliseconds) {
    if (!timedRun) return false;
    timedRun(milliseconds);
    timedRun = null;
    return true;
  }

  const fromWorker = {
    ready() {
      workerReady = true;
      if (pageReady) start();
    },
    picture(picture) {
      shown = picture;
      requestFrame();
    },
    output(text) {
      status.textContent += text;
    },
    started() {
      running = true;
      status.textContent = "";
      ended.hidden = true;
    },
    finished({ message, milliseconds }) {
      running = false;
      endTimedRun(milliseconds);
      if (restartWanted) {
        restartWanted = false;
        start();
        return;
      }
      endedText.textContent = message ? "The run stopped: " + message
                                      : "The program has ended.";
      ended.hidden = false;
      document.body.dataset.state = message ? "error" : "ended";
      $("again").focus();
    },
    ranWithoutPage({ milliseconds }) {
      running = false;
      if (endTimedRun(milliseconds)) return;
      // Refused before the run began (a wrong script in the address): standard error says why.
      document.body.dataset.state = "error";
      endedText.textContent = "The program did not start.";
      ended.hidden = false;
    },
  };
  worker.onmessage = ({ data }) => {
    for (const [name, value] of Object.entries(data)) fromWorker[name](value);
  };

  function modifiersOf(event) {
    return (event.shiftKey ? modifierShift : 0) | (event.ctrlKey ? modifierCtrl : 0) |
           (event.altKey ? modifierAlt : 0) | (event.metaKey ? modifierMeta : 0);
  }

  // The page decides at once, with its own instance of the program's keyboard, whether the
  // key is the program's; the run's keyboard then types it.
  keys.addEventListener("keydown", (event) => {
    if (!running || event.isComposing) return;
    const modifiers = modifiersOf(event);
    const action = zerloCall(Module, "zerlo_key_action", [event.code, event.key], modifiers);
    if (action === keyToProgram) event.preventDefault();
    send({ keyDown: { code: event.code, key: event.key, modifiers } });
  });

  // Characters come from the text input, whatever the layout, dead key or input method.
  let composedJustNow = false;
  function typeText(text) {
    if (text) send({ text });
    keys.value = "";
  }
  keys.addEventListener("input", (event) => {
    if (event.isComposing) return;
    if (composedJustNow && event.inputType === "insertCompositionText") {
      composedJustNow = false;
      keys.value = "";
      return;
    }
    composedJustNow = false;
    if (running && event.inputType && event.inputType.startsWith("insert")) typeText(event.data);
    keys.value = "";
  });
  keys.addEventListener("compositionend", (event) => {
    composedJustNow = true;
    if (running) typeText(event.data);
  });

  function pasteText(text) {
    if (running && text) send({ paste: text });
  }
  document.addEventListener("paste", (event) => {
    event.preventDefault();
    pasteText(event.clipboardData.getData("text/plain"));
  });

  // Keys go to the program wherever the page has the focus, except to its controls.
  function focusKeys() {
    if (running) keys.focus({ preventScroll: true });
  }
  stage.addEventListener("mousedown", (event) => {
    event.preventDefault();
    focusKeys();
  });

  // The picture as --screenshot writes it: 640 × 200 in the standard palette.
  function screenshotDataUrl() {
    const shot = pictureCanvas();
    const from = shown && (shown.graphics ? shown.shown : shown.screenshot);
    if (from) copyPixels(from, shot.words);
    else shot.words.fill(paletteWords[0]);
    shot.context.putImageData(shot.data, 0, 0);
    return shot.canvas.toDataURL("image/png");
  }
  window.zerloScreenshot = screenshotDataUrl;

  // The 25 rows of the screen as text (the text screen, or read back from the picture).
  let pictureAt = 0;  // room for a picture in the page's instance
  window.zerloScreenText = () => {
    if (!shown || !pageReady) return "";
    if (!shown.graphics) return shown.text;
    if (pictureAt === 0) pictureAt = Module._malloc(width * height);
    Module.HEAPU8.set(shown.shown, pictureAt);
    return Module.UTF8ToString(Module._zerlo_text_of_picture(pictureAt));
  };
  window.zerloState = () => document.body.dataset.state;
  // Runs the program with these arguments (as on the command line) and gives the run's
  // time in milliseconds, measured in the worker: for measuring the page's speed.
  window.zerloTimedRun = (args) => new Promise((done) => {
    timedRun = done;
    if (args.includes("--browser")) {
      running = true;
      document.body.dataset.state = "running";
    }
    send({ run: args });
  });

  $("screenshot").addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = screenshotDataUrl();
    link.download = "zerlo-" + String(++screenshotNumber).padStart(4, "0") + ".png";
    link.click();
    focusKeys();
  });
  $("paste-button").addEventListener("click", async () => {
    try {
      pasteText(await navigator.clipboard.readText());
    } catch (error) {
      status.textContent = "The browser gave no clipboard text (use Ctrl+V).";
    }
    focusKeys();
  });
  $("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    focusKeys();
  });
  square.addEventListener("change", () => {
    layoutDirty = true;
    requestFrame();
    focusKeys();
  });
  // A new pace takes effect in a new run.
  pace.addEventListener("change", () => {
    if (running) {
      restartWanted = true;
      send({ stop: true });
    } else {
      start();
    }
  });
  $("again").addEventListener("click", () => start());
  window.addEventListener("resize", () => {
    layoutDirty = true;
    requestFrame();
  });

  // The keystroke script of the address (#type=...), typed at the start of the first run.
  function scriptOfAddress() {
    const hash = location.hash.slice(1);
    for (const part of hash.split("&")) {
      if (part.startsWith("type=")) return decodeURIComponent(part.slice(5));
    }
    return null;
  }
  let script = scriptOfAddress();

  // The keys typed from here on follow the run's start in the worker's messages, so none is
  // lost while it starts.
  function start() {
    ended.hidden = true;
    status.textContent = "";
    document.body.dataset.state = "running";
    const args = ["--browser"];
    if (pace.value) args.push("--pace", pace.value);
    if (script !== null) args.push("--type", script);
    script = null;
    running = true;
    keys.value = "";
    keys.focus({ preventScroll: true });
    send({ run: args });
  }

  // The page's own instance of the program (zerlo.js, loaded after this script) never runs
  // it: it lays out the picture, tells the program's keys and reads text back.
  Module.print = (text) => { status.textContent += text + "\n"; };
  Module.printErr = Module.print;
  Module.onRuntimeInitialized = () => {
    pageReady = true;
    layOut();
    requestFrame();
    if (workerReady) start();
  };
  document.body.dataset.state = "loading";
})();
