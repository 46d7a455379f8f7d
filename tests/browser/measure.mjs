// The page's size and speed, for the README: the gzip size of its files, the time from
// loading to the help screen, and one pass of the ellipse shown on the page against the
// same WebAssembly build run headless in the page's worker (no display, no yields).
// Usage: node measure.mjs [REPETITIONS]   (after scripts/web.sh build)
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium, serveWebFolder, webFolder } from "./support.mjs";

const repetitions = Number(process.argv[2] ?? 7);
const ellipse = " 0.2,0,4,0,0,-1";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => (bytes / 1024).toFixed(1) + " KiB";

let total = 0;
for (const name of readdirSync(webFolder).sort()) {
  const bytes = readFileSync(join(webFolder, name));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`${name}: ${kib(bytes.length)}, gzip ${kib(packed)}`);
}
console.log(`the page's files, gzip: ${kib(total)}`);

const served = await serveWebFolder();
const chrome = await launchChromium({ width: 1280, height: 1024 });
const page = await chrome.context.newPage();

const loads = [];
for (let i = 0; i < repetitions; i++) {
  await page.goto("about:blank");
  await page.goto(served.origin + "/");
  await page.waitForFunction(() => window.zerloScreenText?.().includes("Premi un tasto"), null,
                             { polling: "raf" });
  loads.push(await page.evaluate(() => performance.now()));
}
console.log(`load to help screen: median ${median(loads).toFixed(0)} ms (${loads.map((t) => t.toFixed(0)).join(", ")})`);

// Whole runs of the same keys (passes of the ellipse, then "n"), timed in the program's
// worker: shown on the page (the browser front-end, sending its pictures and taking the
// page's messages) and headless in the same worker, one after the other so that a slow
// spell of the machine falls on both; and the pass alone headless (minus a run that stops
// at the first prompt). ZERLO_PASSES passes in each run (1 by default).
const passes = Number(process.env.ZERLO_PASSES ?? 1);
const script = (ellipse + "\ns\n").repeat(passes - 1) + ellipse + "\nn\n";
await page.goto("about:blank");
await page.goto(served.origin + "/#type=" + encodeURIComponent(script));
await page.waitForFunction(() => document.body.dataset.state === "ended");
// Headless, shown, headless, ... headless: each shown run against the mean of the headless
// runs either side of it.
const { shown, headless, pass, ratios } = await page.evaluate(async ({ script, repetitions }) => {
  const run = (...args) => window.zerloTimedRun([...args, "--type", script]);
  const shown = [], headless = [await run("--headless")], pass = [], ratios = [];
  for (let i = 0; i < repetitions; i++) {
    shown.push(await run("--browser"));
    headless.push(await run("--headless"));
    pass.push(headless[i + 1] - await window.zerloTimedRun(["--headless", "--type", " "]));
    ratios.push(shown[i] / ((headless[i] + headless[i + 1]) / 2));
  }
  return { shown, headless, pass, ratios };
}, { script, repetitions });

const list = (values) => values.map((t) => t.toFixed(1)).join(", ");
console.log(`the pass${passes > 1 ? "es" : ""} alone, headless in the page: median ${median(pass).toFixed(1)} ms (${list(pass)})`);
console.log(`the run shown on the page: median ${median(shown).toFixed(1)} ms (${list(shown)})`);
console.log(`the run headless in the page: median ${median(headless).toFixed(1)} ms (${list(headless)})`);
console.log(`shown / headless: ${(median(shown) / median(headless)).toFixed(3)} (median of each shown run against the headless runs beside it: ${median(ratios).toFixed(3)})`);
await chrome.close();
served.server.close();
