// The web page in headless Chromium: real key events, the address's keystroke script,
// paste, and a run-time error, each picture compared pixel by pixel with the native
// program's picture of the same keys. Run by run.sh (node --test).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, test } from "node:test";
import {
  comparePictures, launchChromium, nativeRun, pngOfDataUrl, serveWebFolder,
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

async function expectSamePicture(page, name, script) {
  const native = nativeRun(script);
  const pagePng = pngOfDataUrl(await page.evaluate(() => window.zerloScreenshot()));
  const { differing, size } = comparePictures(name, pagePng, native.png);
  assert.equal(size, "640x200");
  assert.equal(differing, 0, `${differing} pixels differ (see build/browser-test/${name}-*.png)`);
  return native;
}

async function expectNormalEnd(page) {
  await page.keyboard.press("n");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.state === "ended", null,
                             { timeout: 10000 });
  assert.match(await page.textContent("#ended"), /The program has ended\.\s*Start again/);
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
