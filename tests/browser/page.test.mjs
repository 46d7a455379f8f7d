// The web page in headless Chromium: real key events, the address's keystroke script,
// paste, and a run-time error, each picture compared pixel by pixel with the native
// program's picture of the same keys. Run by run.sh (node --test).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import {
  comparePictures, decodePng, launchChromium, nativeRun, pageBuild, pngOfDataUrl, serveWebFolder,
  webFolder,
} from "./support.mjs";

const ellipse = " 0.2,0,4,0,0,-1";
let served, chrome;

before(async () => {
  served = await serveWebFolder();
  chrome = await launchChromium();
  await chrome.context.grantPermissions(["clipboard-read", "clipboard-write"],
                                        { origin: served.origin });
});
after(async () => {
  await chrome?.close();
  served?.server.close();
});

// A page of Zerlo, with every request it makes and every script error kept.
async function openPage(address = "/") {
  const page = await chrome.context.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(served.origin + address);
  assert.equal(await page.evaluate(() => document.body.dataset.build), pageBuild);
  return { page, requests, errors };
}

const screenText = (page) => page.evaluate(() => window.zerloScreenText?.() ?? "");

async function waitForText(page, text) {
  await page.waitForFunction((wanted) => window.zerloScreenText?.().includes(wanted), text);
}

async function expectSamePicture(page, name, script, kind = "raw") {
  const native = nativeRun(script, kind === "seen" ? ["--picture", "seen"] : []);
  const pagePng = pngOfDataUrl(await page.evaluate((kind) => window.zerloScreenshot(kind), kind));
  const { differing, size } = comparePictures(name, pagePng, native.png);
  assert.equal(size, kind === "seen" ? "1280x960" : "640x200");
  assert.equal(differing, 0, `${differing} pixels differ (see build/browser-test/${name}-*.png)`);
  return native;
}

async function expectNormalEnd(page) {
  await page.keyboard.press("n");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  assert.match(await page.textContent("#ended"), /Program ended —\s*Start again/);
}

// A page past the help screen, at the coefficients' prompt.
async function openAtPrompt() {
  const opened = await openPage();
  await waitForText(opened.page, "Premi un tasto");
  await opened.page.keyboard.press("Space");
  await waitForText(opened.page, "a11,a12,a22,a13,a23,a33?");
  return opened;
}

// The page's files and its own Blob copies (the program's script) only.
function expectOwnRequestsOnly({ requests, errors }) {
  assert.deepEqual(errors, []);
  for (const url of requests) {
    assert.ok(url.startsWith(served.origin + "/") || url.startsWith(`blob:${served.origin}/`), url);
  }
}

test("typed keys with è and Backspace draw the native picture, then n ends the run", async () => {
  const opened = await openAtPrompt();
  const { page } = opened;
  // "è" comes as text input (no key of the US layout types it), Backspace erases it.
  await page.keyboard.type(ellipse.slice(1, 6));
  await page.keyboard.type("è");
  await waitForText(page, "0.2,0è");
  await page.keyboard.press("Backspace");
  await page.keyboard.type(ellipse.slice(6));
  await page.keyboard.press("Enter");
  await waitForText(page, "Ancora? (S/N)");
  await expectSamePicture(page, "typed", `${ellipse.slice(0, 6)}è{Backspace}${ellipse.slice(6)}\n`);
  await expectNormalEnd(page);
  // Backspace did not leave the page, and nothing was fetched from elsewhere.
  assert.ok(page.url().startsWith(served.origin));
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a keystroke script in the address is typed at the start", async () => {
  const script = `${ellipse}\n`;
  const opened = await openPage(`/#type=${encodeURIComponent(script)}`);
  const { page } = opened;
  await waitForText(page, "Ancora? (S/N)");
  await expectSamePicture(page, "address", script);
  await expectNormalEnd(page);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a link cut inside an escape, or naming a key Zerlo lacks, types nothing and says so", async () => {
  for (const [address, said] of [[`/#type=%200.2%2`, /link is broken: it was cut short/],
                                 [`/#type=%7BFoo%7D`, /could not be typed/]]) {
    const opened = await openPage(address);
    const { page } = opened;
    await page.waitForFunction((said) => new RegExp(said).test(document.getElementById("notices").textContent),
                               said.source);
    if (address.includes("Foo")) {
      // The program's own words one click away.
      assert.match(await page.textContent("#detail-text"), /unknown key \{Foo\}/);
      await page.click("#again");
    }
    await waitsFor(page, "readingKey");
    assert.match(await screenText(page), /Premi un tasto/);
    assert.deepEqual(opened.errors, []);
    await page.close();
  }
});

test("pasted text is typed, its line end as Enter, by Ctrl+V on the help screen and by the button", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  const copy = (text) => page.evaluate((text) => navigator.clipboard.writeText(text), text);
  // On the help screen the page leaves it first: the first character is not lost.
  await copy(ellipse.slice(1, 8));
  await page.keyboard.press("Control+V");
  await waitForText(page, `? ${ellipse.slice(1, 8)}`);
  await copy(`${ellipse.slice(8)}\r\n`);
  await page.click("#paste-button");
  await waitForText(page, "Ancora? (S/N)");
  await expectSamePicture(page, "paste", `${ellipse}\n`);
  await expectNormalEnd(page);
  expectOwnRequestsOnly(opened);
  await page.close();
});

// The canvas's pixels that are lit, and whether it is dimmed as after the run's end.
const canvasShown = (page) => page.evaluate(() => {
  const canvas = document.getElementById("screen");
  const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4) lit += pixels[i + 1] > 0 ? 1 : 0;
  return { lit, dimmed: canvas.classList.contains("ended") };
});

const waitsFor = (page, step) => page.waitForFunction((step) => window.zerloWaitsFor?.() === step, step);

test("Error 6 from 1e39 keeps the picture, explains the limit, and starts again with the same curves", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  await page.keyboard.type("s\n1e39\n");
  await page.waitForFunction(() => document.body.dataset.state === "error");
  const keys = `${ellipse}\ns\n1e39\n`;
  // The screenshot and the native text rows are those of the text screen with the message,
  // as --screenshot and --text write them.
  const native = await expectSamePicture(page, "error", keys);
  assert.match(native.text, /^Error 6 at pgm-ctr: 462 *$/m);
  // The program's text screen: the message on a row of its own, the rest blank; the page
  // shows the last picture, dimmed, with the message and a sentence under it.
  const rows = (await screenText(page)).split("\n").map((row) => row.trimEnd());
  assert.deepEqual(rows.filter((row) => row !== ""), ["Error 6 at pgm-ctr: 462"]);
  const shown = await canvasShown(page);
  assert.ok(shown.lit > 1000 && shown.dimmed, JSON.stringify(shown));
  assert.match(await page.textContent("#ended-text"), /Error 6 at pgm-ctr: 462/);
  const why = await page.textContent("#ended-why");
  assert.match(why, /six numbers typed is beyond ±3\.4 × 10³⁸/);
  await page.waitForFunction((why) => document.getElementById("spoken").textContent.includes(why), why);
  // The "Why?" panel names the number.
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 2);
  assert.match(await page.textContent(".why-pass[open]"),
               /^Pass 2: stopped before the verdict.*a11: “1e39” is beyond a single's range/);
  // The keys up to the line that failed, again: the ellipse, at the coefficients' prompt.
  await page.click("#again-same");
  await waitsFor(page, "readingNumbers");
  await expectSamePicture(page, "error-same-curves", `${ellipse}\ns\n`);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a new pace starts a new run, at a key wait and mid-trace; the button saves the screenshot", async () => {
  const opened = await openAtPrompt();
  const { page } = opened;
  // The run stops, a new one shows the help screen, and the ellipse is typed past it.
  const ellipseAtNewPace = async (pace) => {
    await page.selectOption("#pace", pace);
    await page.waitForFunction(() => !window.zerloScreenText().includes("a11,a12"));
    await waitForText(page, "Premi un tasto");
    await page.focus("#keys");
    await page.keyboard.type(ellipse);
    await page.keyboard.press("Enter");
  };
  // At the coefficients' prompt.
  await ellipseAtNewPace("386");
  // At a 386's pace the pass takes half a minute: the trace, whose grid values show on
  // row 2, is still growing here.
  await page.waitForFunction(() => /\d/.test(window.zerloScreenText().split("\n")[1]));
  assert.doesNotMatch(await screenText(page), /Ancora/);
  await ellipseAtNewPace("");
  await waitForText(page, "Ancora? (S/N)");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#screenshot")]);
  assert.match(download.suggestedFilename(), /^zerlo-\d{4}\.png$/);
  const saved = readFileSync(await download.path());
  assert.deepEqual(saved, pngOfDataUrl(await page.evaluate(() => window.zerloScreenshot())));
  await expectSamePicture(page, "button", `${ellipse}\n`);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("the picture is centred at the display's 4:3 shape, or square pixels, as the page resizes", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  const layout = () => page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    const stage = document.getElementById("stage").getBoundingClientRect();
    const canvas = document.getElementById("screen");
    return {
      ratio: box.width / box.height,
      // The space left on either side, across and down: equal when centred.
      sides: [box.left - stage.left, stage.right - box.right, box.top - stage.top,
              stage.bottom - box.bottom],
      // The canvas holds a whole-factor prescale of 640 × 200.
      factors: [canvas.width / 640, canvas.height / 200],
    };
  });
  // The page lays out at its next frame after a resize, and again when the controls move
  // the stage: the wait is for a picture of the width fitted and centred in the stage.
  const laidOutFor = (width) => page.waitForFunction((width) => {
    const box = document.getElementById("screen").getBoundingClientRect();
    const stage = document.getElementById("stage").getBoundingClientRect();
    return Math.abs(box.width - Math.min(width, box.height * 4 / 3)) < 2 && box.width <= width &&
      Math.abs((box.left - stage.left) - (stage.right - box.right)) <= 2 &&
      Math.abs((box.top - stage.top) - (stage.bottom - box.bottom)) <= 2;
  }, width);
  // Within two pixels: the layout is in whole device pixels of a stage of fractional size.
  const expectCentred = ({ sides: [left, right, top, bottom] }) => {
    assert.ok(Math.abs(left - right) <= 2 && Math.abs(top - bottom) <= 2,
              `${left} ${right} ${top} ${bottom}`);
  };
  for (const viewport of [{ width: 1000, height: 800 }, { width: 700, height: 900 }]) {
    await page.setViewportSize(viewport);
    await laidOutFor(viewport.width);
    const display = await layout();
    assert.ok(Math.abs(display.ratio - 4 / 3) < 0.01, `ratio ${display.ratio}`);
    expectCentred(display);
    assert.ok(display.factors.every((factor) => Number.isInteger(factor) && factor >= 1));
  }
  await page.check("#square");
  await page.waitForFunction(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return Math.abs(box.width / box.height - 3.2) < 0.01;
  });
  const square = await layout();
  assert.ok(Math.abs(square.ratio - 640 / 200) < 0.01, `ratio ${square.ratio}`);
  expectCentred(square);
  await page.close();
});

test("nothing covers the picture: the focus ring outside it, the header in landscape, a hint on narrow phones", async () => {
  const phone = await launchChromium({ width: 390, height: 844 },
                                     { isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  try {
    const page = await phone.context.newPage();
    await page.goto(served.origin + "/");
    await waitForText(page, "Premi un tasto");
    // The viewport lets the visitor zoom.
    assert.doesNotMatch(await page.getAttribute("meta[name=viewport]", "content"),
                        /user-scalable|maximum-scale/);
    const frames = () => page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    const boxOf = (selector) => page.evaluate((selector) => {
      const { x, y, width, height } = document.querySelector(selector).getBoundingClientRect();
      return { x, y, width, height };
    }, selector);
    const pixels = async (clip) => decodePng(await page.screenshot({ clip })).rgb;
    for (const viewport of [{ width: 390, height: 844 }, { width: 768, height: 1024 }]) {
      await page.setViewportSize(viewport);
      await frames();
      const picture = await boxOf("#screen"), stage = await boxOf("#stage");
      await page.focus("#keys");
      await frames();
      const [focusedPicture, focusedStage] = [await pixels(picture), await pixels(stage)];
      await page.evaluate(() => document.activeElement.blur());
      await frames();
      const name = `${viewport.width}x${viewport.height}`;
      assert.ok(focusedPicture.equals(await pixels(picture)), `the ring is over the picture at ${name}`);
      assert.ok(!focusedStage.equals(await pixels(stage)), `no ring at ${name}`);
    }
    // Landscape: the header stays, above the picture.
    await page.setViewportSize({ width: 844, height: 390 });
    await frames();
    const header = await boxOf("header"), picture = await boxOf("#screen");
    assert.ok(header.height > 10 && header.y + header.height <= picture.y, JSON.stringify({ header, picture }));
    assert.equal(await page.isVisible("#turn-hint"), false);
    await page.setViewportSize({ width: 320, height: 640 });
    assert.equal(await page.isVisible("#turn-hint"), true);
  } finally {
    await phone.close();
  }
});

// The page's text field is where the keys go: on screen over the picture, focused.
async function expectKeysFocusedOnScreen(page) {
  const field = await page.evaluate(() => {
    const keys = document.getElementById("keys");
    const box = keys.getBoundingClientRect();
    return { focused: document.activeElement === keys, width: box.width, height: box.height,
             left: box.left, top: box.top, right: box.right, bottom: box.bottom,
             viewport: [innerWidth, innerHeight] };
  });
  assert.ok(field.focused, "the text field has the focus");
  assert.ok(field.width > 100 && field.height > 50 && field.left >= 0 && field.top >= 0 &&
            field.right <= field.viewport[0] && field.bottom <= field.viewport[1],
            JSON.stringify(field));
}

const parabola = "1,0,0,0,-1,0";
// The answer's prompt, with the last answer still on the row after a second curve, and a
// curve's pixels beside it.
const answerPrompt = /Ancora\? \(S\/N\) \? s?[ \u2800-\u28ff]*$/m;
const waitForScreen = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source, "m").test(window.zerloScreenText?.() ?? ""), pattern.source);

// A page where the ellipse was typed by keys, at the answer's prompt.
async function openWithEllipse() {
  const opened = await openAtPrompt();
  await opened.page.keyboard.type(ellipse.slice(1));
  await opened.page.keyboard.press("Enter");
  await waitForScreen(opened.page, answerPrompt);
  return opened;
}

test("a phone: taps and the text field's input alone draw two curves and end the run", async () => {
  const phone = await launchChromium({ width: 390, height: 844 },
                                     { isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  try {
    const page = await phone.context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(served.origin + "/");
    await waitForText(page, "Premi un tasto");
    // Portrait: the picture across the whole width at 4:3, nothing wider than the screen.
    const layout = await page.evaluate(() => {
      const box = document.getElementById("screen").getBoundingClientRect();
      return { width: box.width, height: box.height,
               overflow: document.documentElement.scrollWidth - innerWidth };
    });
    // (less the room of the focus ring on either side)
    assert.ok(Math.abs(layout.width - 382) < 2 && Math.abs(layout.width / layout.height - 4 / 3) < 0.02,
              JSON.stringify(layout));
    assert.equal(layout.overflow, 0);
    const cdp = await phone.context.newCDPSession(page);
    const insertText = (text) => cdp.send("Input.insertText", { text });
    // A tap leaves the help screen and focuses the text field.
    await page.tap("#stage");
    await waitForText(page, "a11,a12,a22,a13,a23,a33?");
    await expectKeysFocusedOnScreen(page);
    await insertText(ellipse.slice(1));
    await waitForText(page, ellipse.slice(1));
    await page.tap("#softkeys [data-key=Enter]");
    await waitForScreen(page, answerPrompt);
    await expectSamePicture(page, "phone-ellipse", `${ellipse}\n`);
    await page.tap("#softkeys [data-keys='KeyS Enter']");
    await waitForScreen(page, /Ancora\? \(S\/N\) \? s/);
    await insertText(parabola);
    await page.tap("#softkeys [data-key=Enter]");
    await waitForText(page, "parabola non degenere");
    await waitForScreen(page, answerPrompt);
    const both = `${ellipse}\ns\n${parabola}\n`;
    await expectSamePicture(page, "phone-both", both);
    await page.tap("#softkeys [data-keys='KeyN Enter']");
    await page.waitForFunction(() => document.body.dataset.state === "ended");
    // The last picture stays, dimmed, and the screenshot saves it.
    assert.match(await page.textContent("#ended"), /Program ended —\s*Start again/);
    await expectSamePicture(page, "phone-end", `${both}n\n`);
    const shown = await canvasShown(page);
    assert.ok(shown.lit > 1000 && shown.dimmed, JSON.stringify(shown));
    assert.deepEqual(errors, []);
  } finally {
    await phone.close();
  }
});

test("Enter and Backspace with an empty code, as on-screen keyboards send them", async () => {
  const opened = await openAtPrompt();
  const { page } = opened;
  const cdp = await chrome.context.newCDPSession(page);
  const press = async (key, windowsVirtualKeyCode) => {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key, code: "", windowsVirtualKeyCode });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, code: "", windowsVirtualKeyCode });
  };
  await cdp.send("Input.insertText", { text: `${ellipse.slice(1)}9` });
  await waitForText(page, `${ellipse.slice(1)}9`);
  await press("Backspace", 8);
  await press("Enter", 13);
  await waitForScreen(page, answerPrompt);
  await expectSamePicture(page, "empty-code", `${ellipse}\n`);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("the Share link draws the same picture; a new #type= starts a new run; the seen screenshot", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  await page.click("#share");
  await page.waitForFunction(() => document.getElementById("share-link").value !== "");
  const link = await page.inputValue("#share-link");
  assert.equal(link, `${served.origin}/#type=${encodeURIComponent(`${ellipse}\n`)}`);
  const shared = await chrome.context.newPage();
  await shared.goto(link);
  await waitForScreen(shared, answerPrompt);
  await expectSamePicture(shared, "shared", `${ellipse}\n`);
  await expectSamePicture(shared, "shared-seen", `${ellipse}\n`, "seen");
  await shared.evaluate((script) => { location.hash = "type=" + encodeURIComponent(script); },
                        ` ${parabola}\n`);
  await waitForText(shared, "parabola non degenere");
  await waitForScreen(shared, answerPrompt);
  await expectSamePicture(shared, "hashchange", ` ${parabola}\n`);
  await shared.close();
  expectOwnRequestsOnly(opened);
  await page.close();
});

// Two passes whose verdicts and exact kinds differ: a circle of radius 4, and the parabola
// on paper that the stored singles make a hyperbola.
const circle = "1,0,1,0,0,-16";
const twoPasses = ` ${circle}\ns\n0.1,0.3,0.9,0,0,-1\n`;
const whyPasses = (page) => page.$$eval(".why-pass", (passes) => passes.map((pass) => ({
  summary: pass.querySelector("summary").textContent, text: pass.textContent, open: pass.open })));

test("the Why? panel explains each pass beside the picture, and under it, closed, on a phone", async () => {
  const opened = await openPage(`/#type=${encodeURIComponent(twoPasses)}`);
  const { page } = opened;
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 2);
  const [first, second] = await whyPasses(page);
  // (the program's words in quotation marks of the page's style, not in the text)
  assert.match(first.summary, /^Pass 1: ellisse non degenere \(ellipse, not degenerate\) — exactly a circle$/);
  assert.match(second.summary, /^Pass 2: iperbole non degenere \(hyperbola, not degenerate\) — exactly a hyperbola$/);
  // The latest pass open, with what the typed decimals would have made.
  assert.deepEqual([first.open, second.open], [false, true]);
  assert.match(second.text, /over the typed decimals parabola degenere \(parabola, degenerate\)/);
  assert.match(second.text, /would make it two parallel lines/);
  assert.match(second.text, /a12: “0\.3”, stored as 0\.3, exactly 0\.300000011920928955078125 \(changed by storing\)/);
  assert.match(first.text, /radius: 4/);
  assert.match(await page.textContent("#why > summary"), /Pass 2: iperbole non degenere/);
  const side = await page.evaluate(() => ({
    open: document.getElementById("why").open,
    stage: document.getElementById("stage").getBoundingClientRect().right,
    why: document.getElementById("why").getBoundingClientRect().left,
  }));
  assert.ok(side.open && side.why >= side.stage - 1, JSON.stringify(side));
  // A new run (a new script in the address) starts with an empty panel.
  await page.evaluate(() => { location.hash = "type="; });
  await waitForText(page, "Premi un tasto");
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 0);
  assert.deepEqual(opened.errors, []);
  await page.close();

  const phone = await launchChromium({ width: 390, height: 844 },
                                     { isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  try {
    const small = await phone.context.newPage();
    await small.goto(`${served.origin}/#type=${encodeURIComponent(twoPasses)}`);
    await small.waitForFunction(() => document.querySelectorAll(".why-pass").length === 2);
    const under = await small.evaluate(() => ({
      open: document.getElementById("why").open,
      stage: document.getElementById("stage").getBoundingClientRect().bottom,
      why: document.getElementById("why").getBoundingClientRect().top,
      overflow: document.documentElement.scrollWidth - innerWidth,
    }));
    assert.ok(!under.open && under.why >= under.stage - 1 && under.overflow === 0, JSON.stringify(under));
    assert.match(await small.textContent("#why > summary"), /Pass 2: iperbole non degenere/);
  } finally {
    await phone.close();
  }
});

test("Show the true curve draws the exact curve over the picture, never into the program's screenshots", async () => {
  const opened = await openPage(`/#type=${encodeURIComponent(` ${circle}\n`)}`);
  const { page } = opened;
  await waitForScreen(page, answerPrompt);
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 1);
  const pictures = () => page.evaluate(() => ({
    raw: window.zerloScreenshot("raw"), seen: window.zerloScreenshot("seen"),
    canvas: document.getElementById("screen").toDataURL(),
    overlay: !document.getElementById("true-curve").hidden,
  }));
  const without = await pictures();
  assert.equal(without.overlay, false);
  await page.check("#true-curve-shown");
  await page.waitForFunction(() => !document.getElementById("true-curve").hidden);
  const shown = await pictures();
  assert.equal(shown.raw, without.raw);
  assert.equal(shown.seen, without.seen);
  assert.equal(shown.canvas, without.canvas);
  await expectSamePicture(page, "true-curve-raw", ` ${circle}\n`);

  // Points of x² + y² = 16 fall on the overlay's pixels, and its pixels lie on the circle:
  // each within two device pixels of it, the picture's pixel (x, y) being the point
  // (x − 300) / 20, (100 − y) / 10.
  const fit = await page.evaluate(() => {
    const canvas = document.getElementById("true-curve");
    const { width, height } = canvas;
    const alpha = canvas.getContext("2d").getImageData(0, 0, width, height).data;
    const at = (x, y) => alpha[(y * width + x) * 4 + 3];
    const device = (t) => [((4 * Math.cos(t)) * 20 + 300 + 0.5) * width / 640,
                           (100 - (4 * Math.sin(t)) * 10 + 0.5) * height / 200];
    let onCurve = 0, missing = 0;
    const near = new Set();
    for (let i = 0; i < 20000; i++) {
      const [x, y] = device((2 * Math.PI * i) / 20000);
      if (i % 20 === 0) {
        onCurve++;
        if (at(Math.floor(x), Math.floor(y)) === 0) missing++;
      }
      for (let dy = -2; dy <= 2; dy++) {
        for (let dx = -2; dx <= 2; dx++) near.add(Math.floor(x) + dx + (Math.floor(y) + dy) * width);
      }
    }
    let lit = 0, stray = 0;
    for (let i = 0; i < width * height; i++) {
      if (alpha[i * 4 + 3] === 0) continue;
      lit++;
      if (!near.has(i)) stray++;
    }
    return { onCurve, missing, lit, stray };
  });
  assert.ok(fit.onCurve === 1000 && fit.missing === 0 && fit.lit > 1000 && fit.stray === 0,
            JSON.stringify(fit));

  // Saved with the true curve when asked: the seen picture, with the curve's orange on it
  // (its edges blended with the picture).
  const withCurve = decodePng(pngOfDataUrl(await page.evaluate(() => window.zerloScreenshot("true-curve"))));
  const seen = decodePng(pngOfDataUrl(shown.seen));
  assert.equal(`${withCurve.width}x${withCurve.height}`, `${seen.width}x${seen.height}`);
  let orange = 0;
  for (let i = 0; i < withCurve.rgb.length; i += 3) {
    const [red, green, blue] = withCurve.rgb.subarray(i, i + 3);
    if (red > 200 && green > 100 && green < 200 && blue < 60) orange++;
  }
  assert.ok(orange > 1000, `${orange} orange pixels`);

  // Off again; and at a new run's help screen, with nothing drawn, there is none.
  await page.uncheck("#true-curve-shown");
  await page.waitForFunction(() => document.getElementById("true-curve").hidden);
  await page.check("#true-curve-shown");
  await page.evaluate(() => { location.hash = "type="; });
  await waitForText(page, "Premi un tasto");
  assert.equal(await page.evaluate(() => document.getElementById("true-curve").hidden), true);
  assert.deepEqual(opened.errors, []);
  await page.close();
});

const examples = { parabola, ellipse: ellipse.slice(1), hyperbola: "1,0,-1,0,0,-1" };
const exampleButton = (name) => `[data-example='${examples[name]}']`;

test("the example buttons tapped in a row, twice, from the help screen draw six curves", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  const names = ["parabola", "ellipse", "hyperbola", "parabola", "ellipse", "hyperbola"];
  for (const name of names) await page.click(exampleButton(name));
  await page.waitForFunction(() => document.getElementById("queued").hidden);
  await waitsFor(page, "readingText");
  const keys = ` ${names.map((name) => examples[name]).join("\ns\n")}\n`;
  await expectSamePicture(page, "examples", keys);
  assert.equal(await page.evaluate(() => window.zerloState()), "running");
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("an example tapped while the program draws is typed at the next prompt; after the end it starts a run", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  // Forty passes pasted at once keep the program drawing when the button is pressed.
  const passes = `s\n${ellipse.slice(1)}\n`.repeat(40);
  const queued = await page.evaluate(({ passes, button }) => {
    const data = new DataTransfer();
    data.setData("text/plain", passes);
    document.getElementById("keys").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    document.querySelector(button).click();
    return document.getElementById("queued").textContent;
  }, { passes, button: exampleButton("parabola") });
  assert.match(queued, /next coefficients: parabola/);
  await page.waitForFunction(() => document.getElementById("queued").hidden);
  await waitsFor(page, "readingText");
  await expectSamePicture(page, "example-queued", `${ellipse}\n${passes}s\n${parabola}\n`);
  // After the end (no curve lost: the picture is the ended run's) a new run draws it.
  await page.keyboard.type("n\n");
  await page.waitForFunction(() => window.zerloState() === "ended");
  await page.click(exampleButton("hyperbola"));
  await page.click("#confirm-yes");
  await waitsFor(page, "readingText");
  await expectSamePicture(page, "example-new-run", ` ${examples.hyperbola}\n`);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("Share after the end and after an error links the session of the picture shown; with nothing typed it says so", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  await page.click("#share");
  await page.waitForFunction(() => /Nothing to share/.test(document.getElementById("status").textContent));
  assert.equal(await page.isVisible("#share-link"), false);
  // The status shows under the picture, and the keys still go to the program.
  assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
  const shareOpens = async (keys, state, name) => {
    await page.evaluate(() => { document.getElementById("status").textContent = ""; });
    await page.click("#share");
    await page.waitForFunction(() => /copied/.test(document.getElementById("status").textContent));
    const link = await page.inputValue("#share-link");
    assert.equal(link, `${served.origin}/#type=${encodeURIComponent(keys)}`);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    const shared = await chrome.context.newPage();
    await shared.goto(link);
    await shared.waitForFunction((state) => window.zerloState() === state, state);
    await expectSamePicture(shared, name, keys);
    assert.ok((await canvasShown(shared)).dimmed);
    await shared.close();
  };
  await page.keyboard.type(`${ellipse}\nn\n`);
  await page.waitForFunction(() => window.zerloState() === "ended");
  await shareOpens(`${ellipse}\nn\n`, "ended", "share-ended");
  await page.click("#again");
  await page.click("#confirm-yes");
  await waitForText(page, "Premi un tasto");
  await page.keyboard.type(" 1e39\n");
  await page.waitForFunction(() => window.zerloState() === "error");
  await shareOpens(" 1e39\n", "error", "share-error");
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("Undo replays the session but its last pass, at full speed whatever the pace", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  await page.keyboard.type(`s\n${parabola}\n`);
  await waitForText(page, "parabola non degenere");
  await waitsFor(page, "readingText");
  await page.click("#undo");
  await waitsFor(page, "readingNumbers");
  await expectSamePicture(page, "undo", `${ellipse}\ns\n`);
  // At the pace of the first PC a pass takes minutes: the replay of two passes, and the
  // Undo of one, come at once.
  await page.selectOption("#pace", "pc");
  await page.click("#confirm-yes");
  await waitForText(page, "Premi un tasto");
  await page.evaluate((keys) => window.zerloReplay(keys), `${ellipse}\ns\n${parabola}\n`);
  await waitsFor(page, "readingText");
  await page.click("#undo");
  await waitsFor(page, "readingNumbers");
  await expectSamePicture(page, "undo-paced", `${ellipse}\ns\n`);
  assert.equal(await page.inputValue("#pace"), "pc");
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a pace change or Start again asks before a picture with curves is lost", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  await page.selectOption("#pace", "386");
  await page.waitForSelector("#confirm", { state: "visible" });
  assert.match(await page.textContent("#confirm-text"), /new pace.*its curve is lost/);
  // Kept: the pace as it was, the program still at its question.
  await page.click("#confirm-no");
  assert.equal(await page.inputValue("#pace"), "");
  assert.equal(await page.isVisible("#confirm"), false);
  await page.keyboard.type(`s\n${parabola}\n`);
  await waitForText(page, "parabola non degenere");
  await waitsFor(page, "readingText");
  await expectSamePicture(page, "kept", `${ellipse}\ns\n${parabola}\n`);
  await page.keyboard.type("n\n");
  await page.waitForFunction(() => window.zerloState() === "ended");
  await page.click("#again");
  assert.match(await page.textContent("#confirm-text"), /2 curves is lost/);
  await page.click("#confirm-yes");
  await waitForText(page, "Premi un tasto");
  // With no curve on the picture a new pace starts at once.
  await page.selectOption("#pace", "386");
  assert.equal(await page.isVisible("#confirm"), false);
  await waitsFor(page, "readingKey");
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("Tab leaves the picture for the controls and comes back; F5 stays the browser's; the live region", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  // The same verdict after a second pass is read again, translated, and nothing else of
  // the screen (the scan position, the question).
  await page.keyboard.type(`s\n${ellipse.slice(1)}\n`);
  const verdict = "ellisse non degenere — ellipse, not degenerate";
  await page.waitForFunction((verdict) => [...document.querySelectorAll("#spoken p")]
    .filter((line) => line.textContent === verdict).length === 2, verdict);
  const spoken = await page.$$eval("#spoken p", (lines) => lines.map((line) => line.textContent));
  assert.deepEqual(spoken.slice(1), [verdict, verdict]);
  // The picture's label: the rows on screen.
  await page.waitForFunction(() => /ellisse non degenere/.test(document.getElementById("screen").getAttribute("aria-label")));
  // Tab goes through buttons to the pace menu; Shift+Tab comes back to the picture.
  const reached = [];
  for (let i = 0; i < 30 && !reached.includes("pace"); i++) {
    await page.keyboard.press("Tab");
    reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  assert.ok(reached.includes("pace") && reached.includes("BUTTON"), reached.join(" "));
  for (let i = 0; i < reached.length; i++) await page.keyboard.press("Shift+Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "keys");
  // The page prevents the program's keys' defaults, not the browser's.
  await page.evaluate(() => {
    window.prevented = {};
    addEventListener("keydown", (event) => { window.prevented[event.key] = event.defaultPrevented; });
  });
  // Of the chords with Ctrl only those the line editor uses (Ctrl+H erases) are the program's.
  await page.keyboard.press("F5");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Control+S");
  await page.keyboard.press("Control+H");
  assert.deepEqual(await page.evaluate(() => window.prevented),
                   { F5: false, Backspace: true, Control: false, S: false, H: true });
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("after a first visit the page opens with the server stopped (service worker)", async () => {
  const own = await serveWebFolder();
  const page = await chrome.context.newPage();
  try {
    await page.goto(own.origin + "/");
    await waitForText(page, "Premi un tasto");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    await page.reload();
    await waitForText(page, "Premi un tasto");
  } finally {
    await page.close();
    own.server.close();
  }
});

// A page of a server of its own, so that its first load comes from the server, not from an
// earlier test's service worker.
async function withOwnServer(body) {
  const own = await serveWebFolder();
  const page = await chrome.context.newPage();
  try {
    await body(page, own.origin, own.sent);
  } finally {
    await page.close();
    own.server.close();
  }
}

test("the program's script and WebAssembly are fetched once a load, by the page and its worker", () =>
  withOwnServer(async (page, origin) => {
    const programFiles = [`/${pageBuild}.js`, `/${pageBuild}.wasm`];
    let fetched = [];
    page.on("request", (request) => {
      if (request.url().startsWith(origin + "/")) fetched.push(new URL(request.url()).pathname);
    });
    const fromServiceWorker = new Set();
    page.on("response", (response) => {
      if (response.fromServiceWorker()) fromServiceWorker.add(new URL(response.url()).pathname);
    });
    const fetchesOfLoad = async (load) => {
      fetched = [];
      await load();
      await waitForText(page, "Premi un tasto");
      return programFiles.map((name) => `${name} ${fetched.filter((path) => path === name).length}`);
    };
    const once = programFiles.map((name) => `${name} 1`);
    assert.deepEqual(await fetchesOfLoad(() => page.goto(origin + "/")), once);
    // A reload the service worker serves is a load of its own.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    assert.deepEqual(await fetchesOfLoad(() => page.reload()), once);
    assert.deepEqual(programFiles.filter((name) => !fromServiceWorker.has(name)), []);
  }));

test("a first visit has the program from the server once, the service worker's copy included", () =>
  withOwnServer(async (page, origin, sent) => {
    await page.goto(origin + "/");
    await waitForText(page, "Premi un tasto");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const programFiles = ["zerlo", "zerlo-jspi", "zerlo-scalar"].flatMap((build) =>
      [`/${build}.js`, `/${build}.wasm`]);
    assert.deepEqual(programFiles.map((name) => `${name} ${sent.get(name) ?? 0}`),
                     programFiles.map((name) => `${name} ${name.startsWith(`/${pageBuild}.`) ? 1 : 0}`));
  }));

test("the page shows that it is loading while the WebAssembly is held back, until the help screen", () =>
  withOwnServer(async (page, origin) => {
    let release;
    const held = new Promise((done) => { release = done; });
    await page.route(`${origin}/${pageBuild}.wasm`, async (route) => {
      await held;
      await route.continue();
    });
    try {
      await page.goto(origin + "/");
      await page.waitForSelector("#loading", { state: "visible" });
      assert.equal(await page.evaluate(() => window.zerloState()), "loading");
      assert.equal(await screenText(page), "");
      release();
      await waitForText(page, "Premi un tasto");
      assert.equal(await page.isVisible("#loading"), false);
      assert.equal(await page.evaluate(() => window.zerloState()), "running");
    } finally {
      release();
    }
  }));

test("zerlo.html, the page in one file, draws the ellipse from a file:// address", async () => {
  const page = await chrome.context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${pathToFileURL(join(webFolder, "zerlo.html"))}#type=${encodeURIComponent(`${ellipse}\n`)}`);
  await waitForScreen(page, answerPrompt);
  await expectSamePicture(page, "single-file", `${ellipse}\n`);
  assert.deepEqual(errors, []);
  await page.close();
});

// A small seeded generator (mulberry32), so that a storm of events repeats exactly.
function randomOf(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  const pick = (items) => items[below(items.length)];
  const characters = "0123456789,.-+eE ;:abcsnSNxyz{}\n\r\tèàé€😀\u0000\u001b";
  const text = (length) => Array.from({ length }, () => pick(characters)).join("");
  return { next, below, pick, text };
}

// The keys of the storm: places, names, and what on-screen keyboards send. Reload, back and
// the other keys of the browser are left out: the browser would leave the page.
const stormCodes = [
  "KeyA", "KeyS", "KeyN", "KeyV", "Digit0", "Digit1", "Digit9", "Minus", "Comma", "Period",
  "Space", "Enter", "NumpadEnter", "Backspace", "Escape", "Tab", "ArrowLeft", "ArrowRight",
  "ArrowUp", "ArrowDown", "Home", "End", "Delete", "Insert", "PageUp", "F1", "F2", "F10",
  "Numpad7", "NumpadDecimal", "IntlBackslash", "ShiftLeft", "ControlLeft", "AltLeft", "", "Nonsense",
];
const stormKeys = ["a", "s", "n", "1", "0", ",", ".", "-", " ", "Enter", "Backspace", "Escape",
                   "Tab", "ArrowLeft", "Unidentified", "Home", "è", "Dead", "Process", "", "F1"];
const stormButtons = ["#softkeys [data-key=Esc]", "#softkeys [data-key=Backspace]",
                      "#softkeys [data-key=Enter]", "#softkeys [data-keys='KeyS Enter']",
                      "#softkeys [data-keys='KeyN Enter']", "#share", "#screenshot", "#again",
                      "[data-example='0.2,0,4,0,0,-1']", "[data-example='1,0,-1,0,0,-1']",
                      "#morekeys [data-key=F1]", "#square", "#undo", "#again-same",
                      "#confirm-yes", "#confirm-no", "#true-curve-shown", "#why > summary"];

// One random event into the page.
async function stormEvent(page, cdp, random) {
  const kind = random.below(100);
  if (kind < 45) {
    const modifiers = random.below(4) === 0 ? random.pick([1, 2, 4, 8, 3]) : 0;
    // Ctrl+R, Ctrl+W and the like would leave the page: no Ctrl with letters here.
    const code = modifiers & 2 ? random.pick(["ArrowLeft", "Enter", "Home", "F1"]) : random.pick(stormCodes);
    const key = random.pick(stormKeys);
    const text = key.length === 1 && random.below(2) === 0 ? key : undefined;
    await cdp.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", code, key, text, modifiers });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", code, key, modifiers });
  } else if (kind < 65) {
    await cdp.send("Input.insertText", { text: random.text(1 + random.below(12)) });
  } else if (kind < 68) {
    // A paste of up to 64 KiB.
    const text = random.text(1 + random.below(random.below(8) === 0 ? 65536 : 200));
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData("text/plain", text);
      document.getElementById("keys").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
    }, text);
  } else if (kind < 78) {
    const box = await page.evaluate(() => {
      const { left, top, width, height } = document.getElementById("stage").getBoundingClientRect();
      return { left, top, width, height };
    });
    await page.mouse.click(box.left + random.next() * box.width, box.top + random.next() * box.height);
  } else if (kind < 82) {
    await page.setViewportSize({ width: 320 + random.below(1100), height: 300 + random.below(700) });
  } else if (kind < 87) {
    await page.evaluate((pick) => {
      const targets = [...document.querySelectorAll("button, select, textarea, input")];
      const target = targets[Math.floor(pick * targets.length)];
      if (pick < 0.2) document.activeElement?.blur();
      else target?.focus();
    }, random.next());
  } else if (kind < 89) {
    await page.selectOption("#pace", random.pick(["", "", "386"]));
  } else {
    const selector = random.pick(stormButtons);
    await page.evaluate((selector) => document.querySelector(selector)?.click(), selector);
  }
}

// A storm of random events, then the page must still work: no script error, the worker
// alive, a run typed afterwards by keys (typed ahead while it draws) gives the native picture.
async function expectStormSurvived(seed, events) {
  const opened = await openPage();
  const { page } = opened;
  const consoleErrors = [];
  page.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(message.text());
  });
  page.on("download", (download) => download.cancel().catch(() => {}));
  await waitForText(page, "Premi un tasto");
  const cdp = await chrome.context.newCDPSession(page);
  const random = randomOf(seed);
  for (let i = 0; i < events; i++) await stormEvent(page, cdp, random);
  assert.deepEqual(opened.errors, []);
  assert.deepEqual(consoleErrors, []);
  assert.notEqual(await page.evaluate(() => window.zerloState()), "failed",
                  await page.textContent("#ended"));
  // A new run by a new address, the keys typed at once, the second curve typed ahead.
  await page.setViewportSize({ width: 1000, height: 800 });
  await page.selectOption("#pace", "");
  await page.evaluate((seed) => { location.hash = `type=&storm=${seed}`; }, seed);
  await waitForText(page, "Premi un tasto");
  await page.focus("#keys");
  const both = `${ellipse}\ns\n${parabola}\n`;
  await page.keyboard.type(both);
  await waitForText(page, "parabola non degenere");
  await waitForScreen(page, answerPrompt);
  await expectSamePicture(page, `storm-${seed}`, both);
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 2);
  assert.deepEqual(opened.errors, []);
  await page.close();
}

const stormEvents = Number(process.env.ZERLO_STORM_EVENTS ?? 1500);
for (const seed of [1, 2]) {
  test(`a storm of ${stormEvents} random events (seed ${seed}) leaves the page working`,
       { timeout: 600000 }, () => expectStormSurvived(seed, stormEvents));
}

test("a failed worker is reported, and Start again starts a new one", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  const [worker] = page.workers();
  await worker.evaluate(() => { setTimeout(() => { throw new Error("broken on purpose"); }); });
  await page.waitForFunction(() => window.zerloState() === "failed");
  assert.match(await page.textContent("#ended"), /stopped unexpectedly.*Start again/s);
  assert.match(await page.textContent("#detail-text"), /broken on purpose/);
  await page.click("#again");
  await page.waitForFunction(() => window.zerloState() === "running");
  await waitForText(page, "Premi un tasto");
  await page.keyboard.type(`${ellipse}\n`);
  await waitForScreen(page, answerPrompt);
  await expectSamePicture(page, "new-worker", `${ellipse}\n`);
  assert.deepEqual(opened.errors, []);
  await page.close();
});

// The JS heap (after a collection) of the page and of the program's worker, and the worker's
// WebAssembly memory, in bytes. The worker's heap is read through the DevTools protocol's
// session of the worker, which the page's session attaches to.
async function memoryOf(page) {
  const cdp = await chrome.context.newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  const pageHeap = (await cdp.send("Runtime.getHeapUsage")).usedSize;
  // The program's worker, not the page's service worker.
  const attached = new Promise((done) => cdp.on("Target.attachedToTarget", (event) => {
    if (event.targetInfo.type === "worker") done(event);
  }));
  await cdp.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: false, flatten: false });
  const { sessionId } = await attached;
  let id = 0;
  const call = (method) => new Promise((done) => {
    const asked = ++id;
    const listener = ({ sessionId: from, message }) => {
      const answer = JSON.parse(message);
      if (from !== sessionId || answer.id !== asked) return;
      cdp.off("Target.receivedMessageFromTarget", listener);
      done(answer.result);
    };
    cdp.on("Target.receivedMessageFromTarget", listener);
    cdp.send("Target.sendMessageToTarget", { sessionId, message: JSON.stringify({ id: asked, method }) });
  });
  await call("HeapProfiler.collectGarbage");
  const workerHeap = (await call("Runtime.getHeapUsage")).usedSize;
  await cdp.detach();
  const wasm = await page.workers()[0].evaluate(() => self.Module.HEAPU8.length);
  return { pageHeap, workerHeap, wasm };
}

const soakPasses = Number(process.env.ZERLO_SOAK_PASSES ?? 1000);
test(`a run of ${soakPasses} passes in the worker leaves its memory where one pass left it`,
     { timeout: 900000 }, async () => {
  const curves = (passes) => `${ellipse}\n${"s\n0.2,0,4,0,0,-1\n".repeat(passes - 1)}n\n`;
  const opened = await openPage(`/#type=${encodeURIComponent(curves(1))}`);
  const { page } = opened;
  await page.waitForFunction(() => window.zerloState() === "ended");
  const first = await memoryOf(page);
  await page.evaluate((script) => { location.hash = "type=" + encodeURIComponent(script); },
                      curves(soakPasses));
  await page.waitForFunction(() => window.zerloState() === "running");
  await page.waitForFunction(() => window.zerloState() === "ended", null,
                             { timeout: 800000, polling: 1000 });
  const last = await memoryOf(page);
  console.log(`memory after 1 pass and after ${soakPasses}: ${JSON.stringify({ first, last })}`);
  assert.equal(last.wasm, first.wasm);
  // The heaps move by what the collector leaves; a leak of a pass's picture (128,000 bytes)
  // a pass would be 128 MB here.
  assert.ok(last.workerHeap - first.workerHeap < 4 << 20, JSON.stringify({ first, last }));
  assert.ok(last.pageHeap - first.pageHeap < 4 << 20, JSON.stringify({ first, last }));
  assert.deepEqual(opened.errors, []);
  await page.close();
});
