// The web page in headless Chromium: real key events, the address's keystroke script,
// paste, and a run-time error, each picture compared pixel by pixel with the native
// program's picture of the same keys. Run by run.sh (node --test).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import {
  comparePictures, launchChromium, nativeRun, pngOfDataUrl, serveWebFolder, webFolder,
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
  return { page, requests, errors };
}

const screenText = (page) => page.evaluate(() => window.zerloScreenText?.() ?? "");

async function waitForText(page, text, timeout = 30000) {
  await page.waitForFunction((wanted) => window.zerloScreenText?.().includes(wanted), text,
                             { timeout });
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
  await page.waitForFunction(() => document.body.dataset.state === "ended", null,
                             { timeout: 10000 });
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

function expectOwnRequestsOnly({ requests, errors }) {
  assert.deepEqual(errors, []);
  for (const url of requests) assert.ok(url.startsWith(served.origin + "/"), url);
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

test("pasted text is typed, its line end as Enter, by Ctrl+V and by the button", async () => {
  const opened = await openAtPrompt();
  const { page } = opened;
  const copy = (text) => page.evaluate((text) => navigator.clipboard.writeText(text), text);
  await copy(ellipse.slice(1, 8));
  await page.keyboard.press("Control+V");
  await waitForText(page, ellipse.slice(1, 8));
  await copy(`${ellipse.slice(8)}\r\n`);
  await page.click("#paste-button");
  await waitForText(page, "Ancora? (S/N)");
  await expectSamePicture(page, "paste", `${ellipse}\n`);
  await expectNormalEnd(page);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a run-time error shows its message on the text screen", async () => {
  const opened = await openPage();
  const { page } = opened;
  await waitForText(page, "Premi un tasto");
  await page.keyboard.type(" 1e39");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.state === "error", null,
                             { timeout: 10000 });
  const native = await expectSamePicture(page, "error", " 1e39\n");
  assert.match(native.text, /^Error 6 at pgm-ctr: 462$/m);
  // The text screen: the message on a row of its own, the rest blank.
  const rows = (await screenText(page)).split("\n").map((row) => row.trimEnd());
  assert.deepEqual(rows.filter((row) => row !== ""), ["Error 6 at pgm-ctr: 462"]);
  assert.match(await page.textContent("#ended"), /Error 6 at pgm-ctr: 462/);
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("a new pace starts a new run, at a key wait and mid-trace; the button saves the screenshot", async () => {
  const opened = await openAtPrompt();
  const { page } = opened;
  // The run stops, a new one shows the help screen, and the ellipse is typed past it.
  const ellipseAtNewPace = async (pace) => {
    await page.selectOption("#pace", pace);
    await page.waitForFunction(() => !window.zerloScreenText().includes("a11,a12"), null,
                               { timeout: 10000 });
    await waitForText(page, "Premi un tasto");
    await page.focus("#keys");
    await page.keyboard.type(ellipse);
    await page.keyboard.press("Enter");
  };
  // At the coefficients' prompt.
  await ellipseAtNewPace("386");
  // At a 386's pace the pass takes half a minute: the trace, whose grid values show on
  // row 2, is still growing here.
  await page.waitForFunction(() => /\d/.test(window.zerloScreenText().split("\n")[1]), null,
                             { timeout: 10000 });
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
  // The page lays out at its next frame after a resize.
  const laidOutFor = (width) => page.waitForFunction((width) => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return Math.abs(box.width - Math.min(width, box.height * 4 / 3)) < 2 && box.width <= width;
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

const spokenText = (page) => page.textContent("#spoken");
const parabola = "1,0,0,0,-1,0";
// The answer's prompt, with the last answer still on the row after a second curve, and a
// curve's pixels beside it.
const answerPrompt = /Ancora\? \(S\/N\) \? s?[ \u2800-\u28ff]*$/m;
const waitForScreen = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source, "m").test(window.zerloScreenText?.() ?? ""), pattern.source,
  { timeout: 30000 });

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
    assert.ok(Math.abs(layout.width - 390) < 2 && Math.abs(layout.width / layout.height - 4 / 3) < 0.02,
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
    await page.waitForFunction(() => document.body.dataset.state === "ended", null,
                               { timeout: 10000 });
    // The last picture stays, dimmed, and the screenshot saves it.
    assert.match(await page.textContent("#ended"), /Program ended —\s*Start again/);
    await expectSamePicture(page, "phone-end", `${both}n\n`);
    const lit = await page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 0; i < pixels.length; i += 4) count += pixels[i + 1] > 0 ? 1 : 0;
      return { count, dimmed: canvas.classList.contains("ended") };
    });
    assert.ok(lit.count > 1000 && lit.dimmed, JSON.stringify(lit));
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

test("Tab leaves the picture for the controls and comes back; F5 stays the browser's; the live region", async () => {
  const opened = await openWithEllipse();
  const { page } = opened;
  await page.waitForFunction(() => document.getElementById("spoken").textContent.includes("ellisse non degenere"),
                             null, { timeout: 10000 });
  assert.match(await page.getAttribute("#screen", "aria-label"), /ellisse non degenere/);
  // Tab goes through buttons to the pace menu; Shift+Tab comes back to the picture.
  const reached = [];
  for (let i = 0; i < 20 && !reached.includes("pace"); i++) {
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
  await page.keyboard.press("F5");
  await page.keyboard.press("Backspace");
  assert.deepEqual(await page.evaluate(() => window.prevented), { F5: false, Backspace: true });
  expectOwnRequestsOnly(opened);
  await page.close();
});

test("after a first visit the page opens with the server stopped (service worker)", async () => {
  const own = await serveWebFolder();
  const page = await chrome.context.newPage();
  try {
    await page.goto(own.origin + "/");
    await waitForText(page, "Premi un tasto");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 30000 });
    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    await page.reload();
    await waitForText(page, "Premi un tasto");
  } finally {
    await page.close();
    own.server.close();
  }
});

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
