// The page around the WebAssembly program: it starts runs, draws the picture, hands the
// keyboard's events to the program and offers the page's controls. The program's side is
// frontends/browser/browser_front_end.cpp.
"use strict";

// The program's module object, which zerlo.js (loaded after this script) fills in.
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

  let pixelsAt = 0;          // where the program's shown picture is in its memory
  let pictureDirty = false;  // the picture changed since it was last drawn
  let frameRequested = false;
  let layoutDirty = true;
  let keyWaiter = null;      // resumes the program waiting for a key
  let running = false;
  let runStarted = false;   // the program's front-end opened in the run last started
  let restartWanted = false;
  let screenshotNumber = 0;

  function copyPixels(from, words) {
    const heap = Module.HEAPU8;
    for (let i = 0; i < width * height; i++) words[i] = paletteWords[heap[from + i] & 15];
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
    if (layoutDirty) layOut();
    if (pixelsAt !== 0) copyPixels(pixelsAt, picture.words);
    picture.context.putImageData(picture.data, 0, 0);
    const context = screen.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(picture.canvas, 0, 0, screen.width, screen.height);
    pictureDirty = false;
  }

  function requestFrame() {
    if (!frameRequested) {
      frameRequested = true;
      requestAnimationFrame(drawFrame);
    }
  }

  // A message to this page comes back at once, unlike a nested timer.
  const channel = new MessageChannel();
  let afterYield = null;
  channel.port1.onmessage = () => {
    const resume = afterYield;
    afterYield = null;
    if (resume) resume();
  };

  function wakeProgram() {
    if (keyWaiter && !afterYield) {
      afterYield = keyWaiter;
      keyWaiter = null;
      channel.port2.postMessage(0);
    }
  }

  // Called by the program (browser_front_end.cpp).
  Module.zerloPage = {
    showPicture(pixels) {
      pixelsAt = pixels;
      pictureDirty = true;
      requestFrame();
    },
    yieldThen(resume) {
      afterYield = resume;
      channel.port2.postMessage(0);
    },
    waitForKey(resume) {
      keyWaiter = resume;
    },
    writeOutput(text) {
      status.textContent += text;
    },
    started() {
      running = true;
      runStarted = true;
      status.textContent = "";
      ended.hidden = true;
    },
    finished(message) {
      running = false;
      keyWaiter = null;
      if (restartWanted) {
        restartWanted = false;
        setTimeout(start, 0);
        return;
      }
      endedText.textContent = message ? "The run stopped: " + message
                                      : "The program has ended.";
      ended.hidden = false;
      document.body.dataset.state = message ? "error" : "ended";
      $("again").focus();
    },
  };

  // Calls the program's function with strings as UTF-8 copies in its memory. (ccall is of
  // no use here: while the program sleeps it returns a promise.)
  function callWithStrings(name, strings, ...numbers) {
    const pointers = strings.map((text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const at = Module._malloc(size);
      Module.stringToUTF8(text, at, size);
      return at;
    });
    try {
      return Module["_" + name](...pointers, ...numbers);
    } finally {
      pointers.forEach((at) => Module._free(at));
    }
  }

  function modifiersOf(event) {
    return (event.shiftKey ? modifierShift : 0) | (event.ctrlKey ? modifierCtrl : 0) |
           (event.altKey ? modifierAlt : 0) | (event.metaKey ? modifierMeta : 0);
  }

  keys.addEventListener("keydown", (event) => {
    if (!running || event.isComposing) return;
    const action = callWithStrings("zerlo_key_down", [event.code, event.key], modifiersOf(event));
    if (action === keyToProgram) {
      event.preventDefault();
      wakeProgram();
    }
  });

  // Characters come from the text input, whatever the layout, dead key or input method.
  let composedJustNow = false;
  function typeText(text) {
    if (text) {
      callWithStrings("zerlo_text", [text]);
      wakeProgram();
    }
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
    if (!running || !text) return;
    callWithStrings("zerlo_paste", [text]);
    wakeProgram();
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
    const from = Module._zerlo_screenshot_pixels();
    const shot = pictureCanvas();
    if (from !== 0) copyPixels(from, shot.words);
    else shot.words.fill(paletteWords[0]);
    shot.context.putImageData(shot.data, 0, 0);
    return shot.canvas.toDataURL("image/png");
  }
  window.zerloScreenshot = screenshotDataUrl;
  // The 25 rows of the screen as text (the text screen, or read back from the picture).
  window.zerloScreenText = () => Module.UTF8ToString(Module._zerlo_screen_text());
  window.zerloState = () => document.body.dataset.state;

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
      Module._zerlo_stop();
      wakeProgram();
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

  function start() {
    ended.hidden = true;
    status.textContent = "";
    document.body.dataset.state = "running";
    const args = ["--browser"];
    if (pace.value) args.push("--pace", pace.value);
    if (script !== null) args.push("--type", script);
    script = null;
    runStarted = false;
    keys.value = "";
    keys.focus({ preventScroll: true });
    Module.callMain(args);
    if (!runStarted) {
      // Refused before the run began (a wrong script in the address): standard error says why.
      document.body.dataset.state = "error";
      endedText.textContent = "The program did not start.";
      ended.hidden = false;
    }
  }

  Module.print = (text) => { status.textContent += text + "\n"; };
  Module.printErr = (text) => { status.textContent += text + "\n"; };
  Module.onRuntimeInitialized = () => {
    layOut();
    start();
  };
  document.body.dataset.state = "loading";
})();
