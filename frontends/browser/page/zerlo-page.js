// The page around the WebAssembly program: it starts runs in the program's worker
// (zerlo-worker.js), draws the pictures the worker sends, hands the keyboard's and the
// touch screen's events to the program and offers the page's controls. The program's side
// is frontends/browser/browser_front_end.cpp.
"use strict";

// The module object of the page's own instance of the program, which the program's
// script (loaded at the end of this one) fills in.
var Module = {};

(function () {
  const width = 640;
  const height = 200;
  // The palette, the modifier bits and the key actions come from the program once its
  // page instance is up (zerlo_page_constants).
  let constants = null;
  let paletteWords = null;

  const $ = (id) => document.getElementById(id);
  const stage = $("stage"), screen = $("screen"), keys = $("keys"), status = $("status");
  const ended = $("ended"), endedText = $("ended-text"), pace = $("pace"), square = $("square");
  const loading = $("loading"), progress = $("progress"), spoken = $("spoken");

  // The page's files by name; a page in one file (scripts/web.sh single) gives their Blob
  // addresses in window.zerloFiles.
  const file = (name) => (window.zerloFiles && window.zerloFiles[name]) || name;

  // A 640 × 200 canvas, one canvas pixel per surface pixel, and its pixels as words.
  function pictureCanvas(w = width, h = height) {
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext("2d");
    const data = context.createImageData(w, h);
    return { canvas, context, data, words: new Uint32Array(data.data.buffer) };
  }
  const picture = pictureCanvas();

  // The last picture the program sent (zerlo-worker.js): its pixels, whether it is the
  // graphics picture, the picture a screenshot saves and the text screen's rows.
  let shown = null;
  let frameRequested = false;
  let layoutDirty = true;
  let running = false;
  let endedNormally = false;
  let restartWanted = false;
  let screenshotNumber = 0;
  let pageReady = false, workerReady = false;
  let runScript = "";  // the keystroke script the run started with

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

  // The palette indices a screenshot saves, and after the normal end the page shows: the
  // picture shown, or on the text screen at the end the message it holds (a run-time
  // error's, as --screenshot saves it), or else the last graphics picture (after the normal
  // end the program has gone back to the cleared text screen).
  function savedPixels() {
    if (!shown) return null;
    return shown.graphics || /\S/.test(shown.text) ? shown.shown : shown.screenshot;
  }

  function drawFrame() {
    frameRequested = false;
    if (!pageReady) return;
    if (layoutDirty) layOut();
    const from = endedNormally ? savedPixels() : shown && shown.shown;
    if (from) copyPixels(from, picture.words);
    screen.classList.toggle("ended", endedNormally);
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

  // The program (zerloBuild, zerlo-calls.js), with the bytes that have arrived shown while it
  // loads.
  async function fetchWithProgress(url) {
    const response = await fetch(url);
    const encoded = response.headers.get("Content-Encoding");
    const total = encoded ? 0 : Number(response.headers.get("Content-Length")) || 0;
    if (!response.body) return response;
    let received = 0;
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        received += value.length;
        if (total > 0) {
          progress.max = total;
          progress.value = received;
        }
        progress.textContent = Math.round(received / 1024) + " KiB";
        controller.enqueue(value);
      },
    });
    return new Response(counted, { headers: { "Content-Type": "application/wasm" } });
  }

  // The program runs in a worker of its own. The page compiles it once, for its own
  // instance and the worker's, while the worker starts.
  const compiled = WebAssembly.compileStreaming(fetchWithProgress(file(zerloBuild + ".wasm")))
    // A server that does not call it application/wasm: compiled from the bytes.
    .catch(() => fetch(file(zerloBuild + ".wasm")).then((response) => response.arrayBuffer())
                                                  .then((bytes) => WebAssembly.compile(bytes)));
  // The program's script, fetched once: the page runs it and its worker is handed the same
  // copy, as a Blob address (the page in one file has its data: address already).
  const programScript = window.zerloFiles ? Promise.resolve(file(zerloBuild + ".js"))
    : fetch(zerloBuild + ".js").then((response) => {
      if (!response.ok) throw new Error(zerloBuild + ".js: " + response.status);
      return response.arrayBuffer();
    }).then((bytes) => URL.createObjectURL(new Blob([bytes], { type: "text/javascript" })));
  let worker = null;
  const send = (message) => worker && worker.postMessage(message);

  function newWorker() {
    if (!window.zerloFiles) return new Worker("zerlo-worker.js", { name: zerloBuild });
    const source = `self.zerloFiles = ${JSON.stringify(window.zerloFiles)};\n` +
                   `importScripts(${JSON.stringify(file("zerlo-worker.js"))});\n`;
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })),
                      { name: zerloBuild });
  }

  function startWorker() {
    workerReady = false;
    worker = newWorker();
    worker.onmessage = ({ data }) => {
      for (const [name, value] of Object.entries(data)) fromWorker[name](value);
    };
    // The worker's program failed (out of memory, a fault of the runtime): the page says
    // so and offers a new worker.
    worker.onerror = (event) => {
      event.preventDefault();
      workerDied(event.message || "the worker failed");
    };
    worker.onmessageerror = () => workerDied("a message could not be read");
    const started = worker;
    programScript.then((url) => started.postMessage({ program: url }));
    compiled.then((module) => send({ module }));
  }
  Module.instantiateWasm = zerloInstantiateFrom(compiled, zerloBuild);
  let timedRun = null;  // resolves a run started by zerloTimedRun

  function workerDied(why) {
    if (worker) worker.terminate();
    worker = null;
    running = false;
    restartWanted = false;
    endedNormally = false;
    endedText.textContent = "The program stopped unexpectedly (" + why + ").";
    ended.hidden = false;
    document.body.dataset.state = "failed";
    $("again").focus();
  }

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
      scheduleSpeaking();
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
      endedNormally = !message;
      endedText.textContent = message ? "The run stopped: " + message : "Program ended —";
      ended.hidden = false;
      document.body.dataset.state = message ? "error" : "ended";
      if (message) speak([message]);
      requestFrame();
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
    typed(typed) {
      shareLink(runScript + typed);
    },
  };

  function modifiersOf(event) {
    const bits = constants.modifiers;
    return (event.shiftKey ? bits.shift : 0) | (event.ctrlKey ? bits.ctrl : 0) |
           (event.altKey ? bits.alt : 0) | (event.metaKey ? bits.meta : 0);
  }

  // The page decides at once, with its own instance of the program's keyboard, whether the
  // key is the program's; the run's keyboard then types it.
  keys.addEventListener("keydown", (event) => {
    if (!running || event.isComposing) return;
    const modifiers = modifiersOf(event);
    const action = zerloCall(Module, "zerlo_key_action", [event.code, event.key], modifiers);
    if (action === constants.keyActions.toProgram) event.preventDefault();
    send({ keyDown: { code: event.code, key: event.key, modifiers } });
  });

  // On-screen keyboards give Enter and Backspace as edits of the text field.
  const editKeys = {
    insertLineBreak: "Enter", insertParagraph: "Enter", deleteContentBackward: "Backspace",
  };
  keys.addEventListener("beforeinput", (event) => {
    const name = editKeys[event.inputType];
    if (!name) return;
    event.preventDefault();
    if (running) send({ namedKey: name });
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
    if (event.target === $("share-link")) return;
    event.preventDefault();
    pasteText(event.clipboardData.getData("text/plain"));
  });

  function focusKeys() {
    if (running) keys.focus({ preventScroll: true });
  }

  // The 25 rows of the screen as text (the text screen, or read back from the picture).
  let pictureAt = 0;  // room for a picture in the page's instance
  function screenText() {
    if (!shown || !pageReady) return "";
    if (!shown.graphics) return shown.text;
    if (pictureAt === 0) pictureAt = Module._malloc(width * height);
    Module.HEAPU8.set(shown.shown, pictureAt);
    return Module.UTF8ToString(Module._zerlo_text_of_picture(pictureAt));
  }
  window.zerloScreenText = screenText;
  const onHelpScreen = () => screenText().includes("Premi un tasto");
  const atAnswer = () => /Ancora\? \(S\/N\) \? *$/m.test(screenText());

  // A tap on the picture: past the help screen at once, and the system keyboard for the
  // line the program reads.
  stage.addEventListener("click", () => {
    if (!running) return;
    if (onHelpScreen()) send({ namedKey: "Space" });
    focusKeys();
  });
  // The page's keys type without taking the focus, so that the system keyboard stays open.
  const typeNamed = (names) => {
    for (const name of names.split(" ")) send({ namedKey: name });
  };
  for (const button of document.querySelectorAll("[data-key], [data-keys]")) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      if (running) typeNamed(button.dataset.key || button.dataset.keys);
    });
  }
  $("open-keyboard").addEventListener("click", () => keys.focus({ preventScroll: true }));
  // The help screen's examples: typed as a new line at whatever prompt the program shows.
  for (const button of document.querySelectorAll("[data-example]")) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      if (!running) return;
      if (onHelpScreen()) send({ namedKey: "Space" });
      else if (atAnswer()) send({ paste: "s\n" });
      else send({ namedKey: "Esc" });
      send({ paste: button.dataset.example + "\n" });
    });
  }

  // What a screen reader hears: the text rows that changed once the program waits (no
  // picture for a moment), in a polite live region; the canvas's label the rows on screen.
  let spokenRows = [];
  let speakTimer = 0;
  const rowsOf = (text) => text.split("\n").map(
    (row) => row.replace(/[\u2800-\u28ff\u2500-\u257f]/g, " ").replace(/ +/g, " ").trim());
  function scheduleSpeaking() {
    clearTimeout(speakTimer);
    speakTimer = setTimeout(() => {
      const rows = rowsOf(screenText());
      speak(rows.filter((row, i) => row !== "" && row !== spokenRows[i]));
      spokenRows = rows;
      const onScreen = rows.filter((row) => row !== "");
      screen.setAttribute("aria-label", "Zerlo's screen" +
                          (shown && shown.graphics ? ", a drawing with the text: " : ": ") +
                          onScreen.join(". "));
    }, 250);
  }
  function speak(lines) {
    for (const line of lines) {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      spoken.append(paragraph);
    }
    while (spoken.childElementCount > 8) spoken.firstElementChild.remove();
  }

  // The picture as --screenshot writes it: 640 × 200 in the standard palette; or, "seen",
  // as --picture seen writes it, scaled by the program's own scaler.
  function screenshotDataUrl(kind = $("picture").value) {
    const from = savedPixels();
    if (kind === "seen" && from) {
      if (pictureAt === 0) pictureAt = Module._malloc(width * height);
      Module.HEAPU8.set(from, pictureAt);
      const at = Module._zerlo_seen_picture(pictureAt, square.checked ? 1 : 0);
      const [w, h] = Module.HEAP32.subarray(at >> 2, (at >> 2) + 2);
      const shot = pictureCanvas(w, h);
      shot.data.data.set(Module.HEAPU8.subarray(at + 8, at + 8 + w * h * 4));
      shot.context.putImageData(shot.data, 0, 0);
      return shot.canvas.toDataURL("image/png");
    }
    const shot = pictureCanvas();
    if (from) copyPixels(from, shot.words);
    else shot.words.fill(paletteWords[0]);
    shot.context.putImageData(shot.data, 0, 0);
    return shot.canvas.toDataURL("image/png");
  }
  window.zerloScreenshot = screenshotDataUrl;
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

  // Share: a link whose #type= types the keys of this run again, shown and copied.
  $("share").addEventListener("click", () => send({ typed: true }));
  function shareLink(script) {
    const link = location.href.split("#")[0] + "#type=" + encodeURIComponent(script);
    const field = $("share-link");
    field.value = link;
    field.hidden = false;
    field.select();
    if (navigator.clipboard) {
      navigator.clipboard.writeText(link).then(
        () => { status.textContent = "The link to this picture is copied."; },
        () => { status.textContent = "Copy the link to this picture from the field."; });
    }
  }

  square.addEventListener("change", () => {
    layoutDirty = true;
    requestFrame();
    focusKeys();
  });
  // A new pace, or a new script in the address, takes effect in a new run.
  function restart() {
    if (running) {
      restartWanted = true;
      send({ stop: true });
    } else {
      start();
    }
  }
  pace.addEventListener("change", restart);
  window.addEventListener("hashchange", () => {
    script = scriptOfAddress();
    restart();
  });
  $("again").addEventListener("click", () => start());
  // Laid out again at the next frame whenever the stage changes size: with the window, and
  // when the controls beside or below it change theirs.
  const layOutAgain = () => {
    layoutDirty = true;
    requestFrame();
  };
  window.addEventListener("resize", layOutAgain);
  if (typeof ResizeObserver === "function") new ResizeObserver(layOutAgain).observe(stage);

  // The keystroke script of the address (#type=...), typed at the start of the first run.
  function scriptOfAddress() {
    const hash = location.hash.slice(1);
    for (const part of hash.split("&")) {
      if (part.startsWith("type=")) {
        try {
          return decodeURIComponent(part.slice(5));
        } catch {
          return part.slice(5);
        }
      }
    }
    return null;
  }
  let script = scriptOfAddress();

  // Offline: the page's files kept by a service worker (not for a page opened from disk),
  // registered once the program has loaded, so that the worker finds the files in the
  // browser's cache and only checks them with the server instead of fetching them again.
  let offlineKept = false;
  function keepForOffline() {
    if (offlineKept || !("serviceWorker" in navigator) || !location.protocol.startsWith("http")) return;
    offlineKept = true;
    navigator.serviceWorker.register("zerlo-sw.js?build=" + zerloBuild).catch(() => {});
  }

  // The keys typed from here on follow the run's start in the worker's messages, so none is
  // lost while it starts. Without a worker (it failed), a new one first.
  function start() {
    if (!worker) {
      startWorker();
      return;
    }
    if (!workerReady) return;
    keepForOffline();
    ended.hidden = true;
    endedNormally = false;
    status.textContent = "";
    document.body.dataset.state = "running";
    const args = ["--browser"];
    if (pace.value) args.push("--pace", pace.value);
    runScript = script !== null ? script : "";
    if (script !== null) args.push("--type", script);
    script = null;
    running = true;
    keys.value = "";
    keys.focus({ preventScroll: true });
    send({ run: args });
  }

  // The page's own instance of the program (its script, loaded below) never runs it: it
  // lays out the picture, tells the program's keys and reads text back.
  Module.print = (text) => { status.textContent += text + "\n"; };
  Module.printErr = Module.print;
  Module.onRuntimeInitialized = () => {
    constants = JSON.parse(Module.UTF8ToString(Module._zerlo_page_constants()));
    paletteWords = new Uint32Array(constants.palette.map(([r, g, b]) =>
      new Uint32Array(new Uint8Array([r, g, b, 255]).buffer)[0]));
    pageReady = true;
    loading.hidden = true;
    layOut();
    requestFrame();
    if (workerReady) start();
  };
  document.body.dataset.state = "loading";
  document.body.dataset.build = zerloBuild;
  programScript.then((url) => {
    document.body.append(Object.assign(document.createElement("script"), { src: url }));
  }, (error) => {
    loading.textContent = "Zerlo could not be loaded (" + error.message + ").";
  });
  startWorker();

})();
