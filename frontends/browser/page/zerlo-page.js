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
  const ended = $("ended"), endedText = $("ended-text"), endedWhy = $("ended-why");
  const pace = $("pace"), square = $("square");
  const loading = $("loading"), progress = $("progress"), spoken = $("spoken");
  const overlay = $("true-curve"), trueCurveShown = $("true-curve-shown");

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
  let pictureKept = false;  // after the run's end: its last picture, dimmed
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
    // Inside the stage's padding, the room of the focus ring.
    const ring = parseFloat(getComputedStyle(stage).paddingLeft) || 0;
    const box = stage.getBoundingClientRect();
    const out = Module._malloc(6 * 4);
    Module._zerlo_layout(Math.round((box.width - 2 * ring) * ratio),
                         Math.round((box.height - 2 * ring) * ratio), square.checked ? 1 : 0, out);
    const [x, y, w, h, fx, fy] = Module.HEAP32.subarray(out >> 2, (out >> 2) + 6);
    Module._free(out);
    if (screen.width !== width * fx || screen.height !== height * fy) {
      screen.width = width * fx;
      screen.height = height * fy;
    }
    // The true curve's canvas has the picture's place at the device's own pixels.
    if (overlay.width !== w || overlay.height !== h) {
      overlay.width = w;
      overlay.height = h;
      overlayDrawn = "";
    }
    for (const canvas of [screen, overlay]) {
      Object.assign(canvas.style, {
        left: ring + x / ratio + "px", top: ring + y / ratio + "px",
        width: w / ratio + "px", height: h / ratio + "px",
      });
    }
    layoutDirty = false;
  }

  // The palette indices a screenshot saves, as --screenshot writes them: the picture shown,
  // or on the text screen at the end the message it holds (a run-time error's), or else
  // the last graphics picture (after the normal end the program has gone back to the
  // cleared text screen).
  const savesTextScreen = () => !shown.graphics && /\S/.test(shown.text);
  function savedPixels() {
    if (!shown) return null;
    return shown.graphics || savesTextScreen() ? shown.shown : shown.screenshot;
  }

  // The true curve of each pass that has ended (x, y pairs of picture pixels, from the
  // worker), drawn over the picture on a canvas of its own, never into the program's; by
  // the six stored numbers, which make the same curve each time.
  const trueCurves = new Map();
  let trueCurvesChanged = 0;  // counts the changes to trueCurves
  // Into a context of width × height pixels over the whole 640 × 200 picture, in dots
  // `dot` pixels across.
  function drawTrueCurves(context, w, h, dot) {
    context.fillStyle = `rgb(${constants.trueCurve.join(",")})`;
    const across = w / width, down = h / height;
    for (const points of trueCurves.values()) {
      for (let i = 0; i < points.length; i += 2) {
        context.fillRect((points[i] + 0.5) * across - dot / 2, (points[i + 1] + 0.5) * down - dot / 2,
                         dot, dot);
      }
    }
  }
  // Over a graphics picture only: the help screen and the text screen have no curve.
  let overlayDrawn = "";
  function drawOverlay(graphicsShown) {
    const on = trueCurveShown.checked && trueCurves.size > 0 && graphicsShown;
    overlay.hidden = !on;
    const drawn = on ? `${overlay.width}×${overlay.height}:${trueCurvesChanged}` : "";
    if (drawn === overlayDrawn) return;
    overlayDrawn = drawn;
    const context = overlay.getContext("2d");
    context.clearRect(0, 0, overlay.width, overlay.height);
    if (on) drawTrueCurves(context, overlay.width, overlay.height, 1.5 * (window.devicePixelRatio || 1));
  }

  function drawFrame() {
    frameRequested = false;
    if (!pageReady) return;
    if (layoutDirty) layOut();
    // After the run's end the page shows its last picture, dimmed, also after an error.
    const from = pictureKept ? shown && (shown.graphics ? shown.shown : shown.screenshot)
                             : shown && shown.shown;
    if (from) copyPixels(from, picture.words);
    screen.classList.toggle("ended", pictureKept);
    picture.context.putImageData(picture.data, 0, 0);
    const context = screen.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(picture.canvas, 0, 0, screen.width, screen.height);
    drawOverlay(!!shown && (shown.graphics || pictureKept));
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
  // The key messages sent to the worker's program (the worker counts those it has handed
  // on, zerlo-worker.js): the program has taken every one when it waits at that count.
  const keyMessages = ["keyDown", "text", "paste", "namedKey"];
  let keysSent = 0;
  const send = (message) => {
    if (!worker) return;
    keysSent += keyMessages.filter((name) => name in message).length;
    worker.postMessage(message);
  };

  // What the program does (zerlo_page_constants' steps, told by the program as it
  // changes), the key messages it had taken when it last waited for a key with none left,
  // and the curves drawn in this run (each pass that reached the question "Ancora?").
  let program = { step: -1, position: 0, error: 0 };
  let waitingAt = -1;
  let curves = 0;
  // A run that replays a session (Undo), until it first waits for a key: its verdicts are
  // not read out one by one.
  let replaying = false;
  // The keys of the last run that ended: all of them, and those before its last pass.
  let endedSession = null;
  const reading = () => [constants.steps.readingKey, constants.steps.readingNumbers,
                         constants.steps.readingText].includes(program.step);
  // The program waits for a key and has taken every key the page sent.
  const idle = () => running && waitingAt === keysSent && reading();

  function newWorker() {
    if (!window.zerloFiles) return new Worker("zerlo-worker.js", { name: zerloBuild });
    const source = `self.zerloFiles = ${JSON.stringify(window.zerloFiles)};\n` +
                   `importScripts(${JSON.stringify(file("zerlo-worker.js"))});\n`;
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })),
                      { name: zerloBuild });
  }

  function startWorker() {
    workerReady = false;
    keysSent = 0;
    waitingAt = -1;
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
    pictureKept = false;
    endedSession = null;
    showEnded("The program stopped unexpectedly. Start again gives it a fresh start.", "",
              { failure: true, detail: why });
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

  // What the program's output (standard output and error) said in this run, for Details.
  let output = "";

  const fromWorker = {
    ready() {
      workerReady = true;
      if (pageReady) start();
    },
    picture(picture) {
      shown = picture;
      requestFrame();
      describeScreen();
    },
    output(text) {
      output += text;
    },
    explanation({ json, curve }) {
      const pass = JSON.parse(json);
      zerloWhy.add(pass);
      if (curve.length === 0) return;
      const key = pass.coefficients.map((c) => c.stored.bits).join(",");
      if (!trueCurves.has(key)) {
        trueCurves.set(key, curve);
        trueCurvesChanged++;
        requestFrame();
      }
    },
    started() {
      running = true;
      ended.hidden = true;
    },
    state(state) {
      const before = program.step;
      program = state;
      if (state.step === constants.steps.readingText && before !== state.step) {
        curves++;
        if (!replaying) speakVerdict();
      }
      if (state.step === constants.steps.readingKey && curves === 0) {
        speak(["The help screen: any key goes on to the coefficients' prompt."]);
      }
      $("undo").disabled = curves === 0;
      typeQueued();
    },
    waiting(count) {
      waitingAt = count;
      if (replaying) {
        replaying = false;
        speak([`The picture again, with ${curves === 1 ? "one curve" : curves + " curves"}.`]);
      }
      typeQueued();
    },
    finished({ message, session, beforeLastPass, milliseconds }) {
      running = false;
      endTimedRun(milliseconds);
      if (restartWanted) {
        restartWanted = false;
        const replayed = restartWith;
        restartWith = null;
        start(replayed, replayed !== null);
        return;
      }
      queued.length = 0;
      showQueued();
      // What was said of the running program (a link copied) is not said of its end.
      say("");
      $("share-link").hidden = true;
      endedSession = { session, beforeLastPass };
      pictureKept = true;
      if (message) {
        const why = errorSentence(program.error, program.position);
        // (Details only when the program said more than its message.)
        showEnded("The program stopped: " + message, why, {
          again: beforeLastPass, failure: true, detail: output.trim() === message ? "" : output,
        });
        speak([message, why]);
      } else {
        showEnded("Program ended —", "", {});
        speak(["Program ended."]);
      }
      document.body.dataset.state = message ? "error" : "ended";
      $("undo").disabled = curves === 0;
      requestFrame();
      $("again").focus();
    },
    ranWithoutPage({ milliseconds }) {
      running = false;
      if (endTimedRun(milliseconds)) return;
      // Refused before the run began (a wrong script in the address): its output says why.
      document.body.dataset.state = "error";
      showEnded("The keys in this page's address could not be typed: the link is damaged " +
                "or was written with a mistake.", "", { failure: true, detail: output });
    },
    typed({ why, session, beforeLastPass }) {
      if (why === "share") shareLink(session);
      else if (why === "undo") replay(beforeLastPass);
    },
  };

  // The run's end below the picture: what happened, why in the page's words, Start again
  // (and, after an error, with the same curves: the keys before the line that failed), and
  // the program's own output one click away.
  function showEnded(text, why, { again = null, failure = false, detail = output }) {
    endedText.textContent = text;
    endedWhy.textContent = why;
    endedWhy.hidden = !why;
    ended.classList.toggle("failure", failure);
    const same = $("again-same");
    same.hidden = again === null || curves === 0;
    same.dataset.script = again ?? "";
    ended.hidden = false;
    showDetail(detail);
  }
  function showDetail(text) {
    $("detail-text").textContent = text.trim();
    $("detail").hidden = text.trim() === "";
  }

  // The run-time errors a visitor can cause, in the page's words; the positions are those of
  // the program's steps that its messages name.
  function errorSentence(error, position) {
    const limit = "±3.4 × 10³⁸, the largest number the program can hold";
    if (error === 6) {
      if (position === 462) return `One of the six numbers typed is beyond ${limit}.`;
      if (position === 560 || position === 591) {
        return `The numbers are within range, but the conic's determinant computed from them is beyond ${limit}: smaller coefficients draw the same kind of curve.`;
      }
      if (position === 950) {
        return `While tracing, the equation's value at a point of the grid came out beyond ${limit}: smaller coefficients avoid it.`;
      }
      return `A number or a result is beyond ${limit}.`;
    }
    if (error === 5) return "The program was asked for something its machine cannot do.";
    if (error === 11) return "The program divided by zero.";
    if ([7, 14, 15, 242].includes(error)) return "The program ran out of room for its texts.";
    return "";
  }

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

  const onHelpScreen = () => running && program.step === constants.steps.readingKey;
  // Pasted text is typed whole: on the help screen after a key that leaves it.
  function pasteText(text) {
    if (!running || !text) return;
    if (onHelpScreen()) send({ namedKey: "Space" });
    send({ paste: text });
  }
  document.addEventListener("paste", (event) => {
    if (event.target === $("share-link")) return;
    event.preventDefault();
    pasteText(event.clipboardData.getData("text/plain"));
  });

  function focusKeys() {
    if (running) keys.focus({ preventScroll: true });
  }

  // What the page says below the picture, scrolled into view (on a phone the controls
  // are further down); a failure in the error colour.
  function say(text, failure = false) {
    status.textContent = text;
    status.classList.toggle("failure", failure);
    if (text) status.scrollIntoView({ block: "nearest" });
  }

  // The 25 rows of the screen as text (the text screen, or read back from the picture), for
  // what a screen reader is told.
  let pictureAt = 0;  // room for a picture in the page's instance
  function screenText() {
    if (!shown || !pageReady) return "";
    if (!shown.graphics) return shown.text;
    if (pictureAt === 0) pictureAt = Module._malloc(width * height);
    Module.HEAPU8.set(shown.shown, pictureAt);
    return Module.UTF8ToString(Module._zerlo_text_of_picture(pictureAt));
  }
  window.zerloScreenText = screenText;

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

  // The examples: each typed as the line of coefficients when the program next reads one,
  // once it has taken every key sent before; the program is led there first (a key past
  // the help screen, S to "Ancora?"). After the end, an example starts a new run.
  const queued = [];
  function typeQueued() {
    if (queued.length === 0 || !idle()) return;
    const step = program.step;
    if (step === constants.steps.readingKey) {
      send({ namedKey: "Space" });
    } else if (step === constants.steps.readingText) {
      send({ paste: "s\n" });
    } else {
      send({ namedKey: "Esc" });
      send({ paste: queued.shift().line + "\n" });
      showQueued();
    }
  }
  function showQueued() {
    const note = $("queued");
    note.hidden = queued.length === 0;
    note.textContent = queued.length === 0 ? "" : "Typed when the program asks for the next " +
      "coefficients: " + queued.map((example) => example.name).join(", ") + ".";
  }
  for (const button of document.querySelectorAll("[data-example]")) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      const example = { name: button.textContent, line: button.dataset.example };
      if (running) {
        queued.push(example);
        showQueued();
        typeQueued();
      } else if (workerReady && pageReady) {
        withConsent("Start a new picture with the " + example.name + "?", "Start a new picture",
                    () => start(" " + example.line + "\n"));
      }
    });
  }

  // What a screen reader is told: after each pass the verdict, once, with its translation;
  // at the end or an error, what the page says of it. The canvas's label is the rows on
  // screen.
  function speakVerdict() {
    const found = /\b(parabola|ellisse|iperbole)( non)? degenere/.exec(screenText());
    if (!found) return;
    speak([`${found[0]} — ${zerloWhy.translateVerdict(found[0])}`]);
  }
  let describeTimer = 0;
  function describeScreen() {
    clearTimeout(describeTimer);
    describeTimer = setTimeout(() => {
      const rows = screenText().split("\n").map((row) =>
        row.replace(/[\u2800-\u28ff\u2500-\u257f]/g, " ").replace(/ +/g, " ").trim());
      screen.setAttribute("aria-label", "Zerlo's screen" +
                          (shown && shown.graphics ? ", a drawing with the text: " : ": ") +
                          rows.filter((row) => row !== "").join(". "));
    }, 250);
  }
  function speak(lines) {
    for (const line of lines.filter((line) => line)) {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      spoken.append(paragraph);
    }
    while (spoken.childElementCount > 8) spoken.firstElementChild.remove();
  }

  // The picture as --screenshot writes it: 640 × 200 in the standard palette; or, "seen",
  // as --picture seen writes it, scaled by the program's own scaler; or that with the true
  // curves over a graphics picture ("true-curve").
  function screenshotDataUrl(kind = $("picture").value) {
    const from = savedPixels();
    if ((kind === "seen" || kind === "true-curve") && from) {
      if (pictureAt === 0) pictureAt = Module._malloc(width * height);
      Module.HEAPU8.set(from, pictureAt);
      const at = Module._zerlo_seen_picture(pictureAt, square.checked ? 1 : 0);
      const [w, h] = Module.HEAP32.subarray(at >> 2, (at >> 2) + 2);
      const shot = pictureCanvas(w, h);
      shot.data.data.set(Module.HEAPU8.subarray(at + 8, at + 8 + w * h * 4));
      shot.context.putImageData(shot.data, 0, 0);
      if (kind === "true-curve" && !savesTextScreen()) {
        drawTrueCurves(shot.context, w, h, Math.max(1.5, 1.5 * w / width));
      }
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
  // For the tests: what the program waits for once it has taken every key sent
  // (readingKey, readingNumbers, readingText; null while it computes or has keys left), and
  // a replay of keys at full speed as Undo makes.
  window.zerloWaitsFor = () => !idle() ? null
    : Object.keys(constants.steps).find((name) => constants.steps[name] === program.step);
  window.zerloReplay = (keys) => replay(keys);
  // Runs the program with these arguments (as on the command line) and gives the run's
  // time in milliseconds, measured in the worker: for measuring the page's speed.
  window.zerloTimedRun = (args) => new Promise((done) => {
    timedRun = done;
    if (args.includes("--browser")) {
      running = true;
      document.body.dataset.state = "running";
    }
    send({ fastForward: false, run: args });
  });

  $("screenshot").addEventListener("click", () => {
    const link = document.createElement("a");
    link.href = screenshotDataUrl();
    link.download = "zerlo-" + String(++screenshotNumber).padStart(4, "0") + ".png";
    link.click();
    focusKeys();
  });
  const coarsePointer = window.matchMedia("(pointer: coarse)");
  $("paste-button").addEventListener("click", async () => {
    try {
      pasteText(await navigator.clipboard.readText());
    } catch (error) {
      say(coarsePointer.matches
        ? "The browser gave no text from the clipboard: touch and hold the picture and choose Paste."
        : "The browser gave no text from the clipboard: click the picture and press Ctrl+V.", true);
    }
    focusKeys();
  });
  $("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    focusKeys();
  });

  // The keys of the session on the page: asked of the running program, or those of the
  // run that ended (null when there is none).
  function withSession(why) {
    if (running) send({ typed: why });
    else fromWorker.typed({ why, ...(endedSession ?? { session: null, beforeLastPass: null }) });
  }

  // Share: a link whose #type= types the keys of the session that made the picture on the
  // page, shown and copied; the focus stays with the program.
  $("share").addEventListener("click", () => {
    withSession("share");
    focusKeys();
  });
  function shareLink(script) {
    const field = $("share-link");
    if (!script) {
      field.hidden = true;
      say("Nothing to share yet: the picture is the help screen, with nothing typed.");
      return;
    }
    const link = location.href.split("#")[0] + "#type=" + encodeURIComponent(script);
    field.value = link;
    field.hidden = false;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    copied.then(() => say("The link to this picture is copied."),
                () => say("Copy the link to this picture from the field below it."));
  }

  // Undo: the session again without its last pass, at full speed, to the picture before it.
  $("undo").addEventListener("click", () => {
    if (curves > 0) withSession("undo");
  });
  function replay(script) {
    if (script === null) return;
    if (running) {
      restartWith = script;
      restartWanted = true;
      send({ stop: true });
    } else {
      start(script, true);
    }
  }

  // Before an action throws away a picture with curves on it, the page asks, below the
  // picture; `no` runs when the visitor keeps it.
  let consented = null, refused = null;
  function withConsent(question, yes, action, no = () => {}) {
    // A question left unanswered is answered no.
    if (refused) refused();
    consented = refused = null;
    if (curves === 0) {
      action();
      return;
    }
    consented = action;
    refused = no;
    $("confirm-text").textContent = question + " The picture with its " +
      (curves === 1 ? "curve" : curves + " curves") + " is lost (Share keeps a link to it).";
    $("confirm-yes").textContent = yes;
    $("confirm").hidden = false;
    $("confirm-no").focus();
  }
  function answerConsent(yes) {
    const action = yes ? consented : refused;
    consented = refused = null;
    $("confirm").hidden = true;
    if (action) action();
    focusKeys();
  }
  $("confirm-yes").addEventListener("click", () => answerConsent(true));
  $("confirm-no").addEventListener("click", () => answerConsent(false));

  square.addEventListener("change", () => {
    layoutDirty = true;
    requestFrame();
    focusKeys();
  });
  trueCurveShown.addEventListener("change", () => {
    requestFrame();
    focusKeys();
  });
  // The "Why?" panel, open beside the picture and closed at first where it goes under it
  // (the layouts of index.html for a phone).
  zerloWhy.attach({ passes: $("why-passes"), latest: $("why-latest") });
  if (window.matchMedia("(max-aspect-ratio: 4/5), (max-width: 40rem), (max-height: 30rem)").matches) {
    $("why").open = false;
  }
  // A new pace, or a new script in the address, takes effect in a new run.
  let restartWith = null;  // the keys the new run replays at full speed
  function restart() {
    $("confirm").hidden = true;
    consented = refused = null;
    queued.length = 0;
    showQueued();
    restartWith = null;
    if (running) {
      restartWanted = true;
      send({ stop: true });
    } else {
      start();
    }
  }
  let paceShown = pace.value;
  pace.addEventListener("change", () => {
    withConsent("Start again at the new pace?", "Start again", () => {
      paceShown = pace.value;
      restart();
    }, () => { pace.value = paceShown; });
  });
  window.addEventListener("hashchange", () => {
    script = scriptOfAddress();
    restart();
  });
  $("again").addEventListener("click", () => withConsent("Start again?", "Start again", () => start()));
  $("again-same").addEventListener("click", () => start($("again-same").dataset.script, true));
  // Laid out again at the next frame whenever the stage changes size: with the window, and
  // when the controls beside or below it change theirs.
  const layOutAgain = () => {
    layoutDirty = true;
    requestFrame();
  };
  window.addEventListener("resize", layOutAgain);
  if (typeof ResizeObserver === "function") new ResizeObserver(layOutAgain).observe(stage);

  // The keystroke script of the address (#type=...), typed at the start of the first run;
  // a link cut inside an escape is broken, and types nothing.
  function scriptOfAddress() {
    const hash = location.hash.slice(1);
    for (const part of hash.split("&")) {
      if (part.startsWith("type=")) {
        try {
          return decodeURIComponent(part.slice(5));
        } catch {
          brokenLink = part.slice(5);
          return null;
        }
      }
    }
    return null;
  }
  let brokenLink = null;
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

  // A new run, typing `typed` (or the address's script, once), at full speed when it
  // replays a session. The keys typed from here on follow the run's start in the worker's
  // messages, so none is lost while it starts. Without a worker (it failed), a new one first.
  function start(typed = null, fast = false) {
    if (!worker) {
      startWorker();
      return;
    }
    if (!workerReady) return;
    keepForOffline();
    ended.hidden = true;
    $("confirm").hidden = true;
    $("share-link").hidden = true;
    pictureKept = false;
    program = { step: constants.steps.computing, position: 0, error: 0 };
    curves = 0;
    trueCurves.clear();
    trueCurvesChanged++;
    zerloWhy.clear();
    replaying = fast;
    $("undo").disabled = true;
    output = "";
    showDetail("");
    say("");
    if (brokenLink !== null) {
      say("This link is broken: it was cut short inside \"" + brokenLink.slice(-12) +
          "\", so its keys are not typed.", true);
      brokenLink = null;
    }
    document.body.dataset.state = "running";
    const args = ["--browser"];
    if (pace.value) args.push("--pace", pace.value);
    const keysToType = typed ?? script;
    if (keysToType !== null) args.push("--type", keysToType);
    script = null;
    running = true;
    keys.value = "";
    keys.focus({ preventScroll: true });
    send({ fastForward: fast, run: args });
  }

  // The page's own instance of the program (its script, loaded below) never runs it: it
  // lays out the picture, tells the program's keys and reads text back.
  Module.print = (text) => { output += text + "\n"; };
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
