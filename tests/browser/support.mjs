// What the page's end-to-end tests share: a static server for build/web, headless
// Chromium through playwright-core, the native program's pictures, and PNG comparison.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync, deflateSync } from "node:zlib";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const webFolder = process.env.ZERLO_WEB ?? join(root, "build/web");
export const nativeProgram = process.env.ZERLO_NATIVE ?? join(root, "build/dev/zerlo");
export const outputFolder = process.env.ZERLO_BROWSER_TEST_OUTPUT ?? join(root, "build/browser-test");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// The build of the program the page is to run (ZERLO_PAGE_BUILD): zerlo-jspi, which the
// page chooses where the browser has JSPI, as Chromium does; zerlo (Asyncify), which it
// chooses when WebAssembly.Suspending is hidden from it; or zerlo-scalar, which it chooses
// when WebAssembly.validate also refuses its SIMD module, as in a browser without SIMD.
export const pageBuild = process.env.ZERLO_PAGE_BUILD ?? "zerlo-jspi";

// Serves the page's folder on 127.0.0.1 at a free port, each file's .gz copy (which
// scripts/web.sh build writes) where the browser takes gzip, and "not modified" for a copy
// the browser holds, as scripts/web.sh serve does; `sent` counts the bodies sent by path.
export async function serveWebFolder() {
  const sent = new Map();
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = join(webFolder, path === "/" ? "index.html" : path);
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
    try {
      const modified = Math.floor(statSync(file).mtimeMs / 1000);
      const since = Date.parse(request.headers["if-modified-since"] ?? "") / 1000;
      if (since >= modified) {
        response.writeHead(304);
        response.end();
        return;
      }
      let body, encoding = {};
      try {
        body = gzip ? readFileSync(`${file}.gz`) : readFileSync(file);
        if (gzip) encoding = { "Content-Encoding": "gzip" };
      } catch {
        body = readFileSync(file);
      }
      response.writeHead(200, {
        "Content-Type": types[extname(file)] ?? "application/octet-stream",
        "Content-Length": body.length, Vary: "Accept-Encoding", ...encoding,
        "Last-Modified": new Date(modified * 1000).toUTCString(),
      });
      response.end(body);
      sent.set(path, (sent.get(path) ?? 0) + 1);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { server, sent, origin: `http://127.0.0.1:${server.address().port}` };
}

// How long any wait of the tests may last: one deadline, far above the slowest machine
// (two busy cores), against a hang rather than a slow run.
export const patience = 240_000;

// Headless Chromium of the system, with a fresh profile (its --user-data-dir); `device`
// adds playwright's emulation options (isMobile, hasTouch, deviceScaleFactor); its pages
// run the given build of the program, and every wait in them has the one deadline.
export async function launchChromium(viewport = { width: 1000, height: 800 }, device = {},
                                     build = pageBuild) {
  const profile = mkdtempSync(join(tmpdir(), "zerlo-chromium-"));
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
  ];
  // Chromium's sandbox does not run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args, viewport, ...device,
  });
  if (build !== "zerlo-jspi") await context.addInitScript(() => { delete WebAssembly.Suspending; });
  if (build === "zerlo-scalar") await context.addInitScript(() => { WebAssembly.validate = () => false; });
  context.setDefaultTimeout(patience);
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The native program's picture and text rows for a keystroke script (and further options,
// such as --picture seen).
export function nativeRun(script, options = []) {
  const folder = mkdtempSync(join(tmpdir(), "zerlo-native-"));
  const picture = join(folder, "native.png");
  const text = execFileSync(nativeProgram,
    ["--headless", "--type", script, "--screenshot", picture, "--text", "-", ...options]).toString();
  const png = readFileSync(picture);
  rmSync(folder, { recursive: true, force: true });
  return { png, text };
}

// Decodes a PNG (8-bit RGB/RGBA, or indexed at 1, 2, 4 or 8 bits) into RGB triples.
export function decodePng(bytes) {
  let at = 8;
  let width = 0, height = 0, depth = 0, colourType = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      if (body[12] !== 0) throw new Error("interlaced PNG");
    } else if (type === "PLTE") palette = body;
    else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colourType];
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel / 8);
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= step ? rows[y * stride + x - step] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= step ? rows[(y - 1) * stride + x - step] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + x] = (value + predicted) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      let colour;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        colour = [palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]];
      } else {
        const p = y * stride + x * channels;
        colour = channels >= 3 ? [rows[p], rows[p + 1], rows[p + 2]] : [rows[p], rows[p], rows[p]];
      }
      rgb.set(colour, (y * width + x) * 3);
    }
  }
  return { width, height, rgb };
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

// An 8-bit RGB PNG of the triples.
export function encodePng({ width, height, rgb }) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, "latin1");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0)),
  ]);
}

// The number of differing pixels of two PNGs; when they differ, both pictures and their
// difference (differing pixels in red over a dimmed copy) are left in the output folder
// as NAME-page.png, NAME-native.png and NAME-diff.png.
export function comparePictures(name, pagePng, nativePng) {
  const page = decodePng(pagePng), native = decodePng(nativePng);
  if (page.width !== native.width || page.height !== native.height) {
    keep(name, pagePng, nativePng, null);
    return { differing: Infinity, size: `${page.width}x${page.height} vs ${native.width}x${native.height}` };
  }
  let differing = 0;
  const diff = Buffer.from(native.rgb.map((value) => value >> 2));
  for (let i = 0; i < page.rgb.length; i += 3) {
    if (page.rgb[i] !== native.rgb[i] || page.rgb[i + 1] !== native.rgb[i + 1] ||
        page.rgb[i + 2] !== native.rgb[i + 2]) {
      differing++;
      diff.set([255, 0, 0], i);
    }
  }
  if (differing > 0) keep(name, pagePng, nativePng, encodePng({ ...native, rgb: diff }));
  return { differing, size: `${page.width}x${page.height}` };
}

function keep(name, pagePng, nativePng, diffPng) {
  mkdirSync(outputFolder, { recursive: true });
  writeFileSync(join(outputFolder, `${name}-page.png`), pagePng);
  writeFileSync(join(outputFolder, `${name}-native.png`), nativePng);
  if (diffPng) writeFileSync(join(outputFolder, `${name}-diff.png`), diffPng);
}

export function pngOfDataUrl(url) {
  return Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
}
