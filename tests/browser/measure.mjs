// The page's size and speed, for docs/DEVELOPMENT.md, for each build of the program
// (zerlo-jspi, zerlo, zerlo-scalar): the gzip size of the files the page loads, the time
// from loading to the help screen, and one pass of the ellipse headless in the page's
// worker against the native portable pass (bench/, wholePass/portable) measured in the
// same run; and a run shown on the page against the same run headless in the worker.
// Usage: node measure.mjs [REPETITIONS]   (after scripts/web.sh build and a native build
// with the benchmarks: ZERLO_BENCH, default build/dev/bench/zerlo_bench)
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium, root, serveWebFolder, webFolder } from "./support.mjs";

const repetitions = Number(process.argv[2] ?? 7);
const bench = process.env.ZERLO_BENCH ?? join(root, "build/dev/bench/zerlo_bench");
const ellipse = " 0.2,0,4,0,0,-1";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => (bytes / 1024).toFixed(1) + " KiB";
const list = (values) => values.map((t) => t.toFixed(1)).join(", ");

// The native portable pass in milliseconds, each repetition's time.
function nativePasses() {
  const report = JSON.parse(execFileSync(bench, [
    "--benchmark_filter=^wholePass/portable/", `--benchmark_repetitions=${repetitions}`,
    "--benchmark_format=json",
  ]).toString());
  return report.benchmarks.filter((b) => b.run_type === "iteration").map((b) => b.real_time);
}

// The page's files for a build: its program and what every build shares.
function sizes(build) {
  const names = ["index.html", "zerlo-page.js", "zerlo-why.js", "zerlo-calls.js", "zerlo-worker.js", "zerlo-sw.js",
                 "manifest.webmanifest", "icon-192.png", `${build}.js`, `${build}.wasm`];
  const packed = names.map((name) => [name, gzipSync(readFileSync(join(webFolder, name)),
                                                     { level: 9 }).length]);
  const total = packed.reduce((sum, [, bytes]) => sum + bytes, 0);
  return `${kib(total)} (${packed.map(([name, bytes]) => `${name} ${kib(bytes)}`).join(", ")})`;
}

async function measure(build, served) {
  const chrome = await launchChromium({ width: 1280, height: 1024 }, {}, build);
  const page = await chrome.context.newPage();
  const loads = [];
  for (let i = 0; i < repetitions; i++) {
    await page.goto("about:blank");
    await page.goto(served.origin + "/");
    await page.waitForFunction(() => window.zerloScreenText?.().includes("Premi un tasto"), null,
                               { polling: "raf" });
    loads.push(await page.evaluate(() => performance.now()));
  }
  if (await page.evaluate(() => document.body.dataset.build) !== build) {
    throw new Error(`the page did not run ${build}`);
  }

  // Whole runs of the same keys (a pass of the ellipse, then "n"), timed in the program's
  // worker: headless, shown on the page, headless, ... each shown run against the mean of
  // the headless runs either side of it; and the pass alone headless (minus a run that
  // stops at the first prompt).
  const script = ellipse + "\nn\n";
  await page.goto("about:blank");
  await page.goto(served.origin + "/#type=" + encodeURIComponent(script));
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  const runs = await page.evaluate(async ({ script, repetitions }) => {
    const run = (...args) => window.zerloTimedRun([...args, "--type", script]);
    const shown = [], headless = [await run("--headless")], pass = [], ratios = [];
    for (let i = 0; i < repetitions; i++) {
      shown.push(await run("--browser"));
      headless.push(await run("--headless"));
      pass.push(headless[i + 1] - await window.zerloTimedRun(["--headless", "--type", " "]));
      ratios.push(shown[i] / ((headless[i] + headless[i + 1]) / 2));
    }
    return { pass, ratios };
  }, { script, repetitions });
  await chrome.close();
  return { loads, ...runs };
}

const served = await serveWebFolder();
const native = nativePasses();
const results = [];
for (const build of ["zerlo-jspi", "zerlo", "zerlo-scalar"]) results.push([build, await measure(build, served)]);
native.push(...nativePasses());
served.server.close();

console.log(`native portable pass: median ${median(native).toFixed(1)} ms of ${native.length} ` +
            `(${list(native)}), before and after the page's runs`);
for (const [build, { loads, pass, ratios }] of results) {
  console.log(`${build}:`);
  console.log(`  the page's files, gzip -9: ${sizes(build)}`);
  console.log(`  load to help screen: median ${median(loads).toFixed(0)} ms (${list(loads)})`);
  console.log(`  the pass, headless in the page's worker: median ${median(pass).toFixed(1)} ms ` +
              `(${list(pass)}), ${(median(pass) / median(native)).toFixed(2)} x native portable`);
  console.log(`  a run shown on the page / the same run headless: ${median(ratios).toFixed(3)}`);
}
