// The README's picture of the page, docs/browser-page.png: the ellipse and the parabola at
// 1280 × 800, the true curve shown over them and the "Why?" panel beside them.
// Usage: node page_picture.mjs   (after scripts/web.sh build and npm ci in this folder)
import { join } from "node:path";
import { launchChromium, root, serveWebFolder } from "./support.mjs";

const served = await serveWebFolder();
const chrome = await launchChromium({ width: 1280, height: 800 });
try {
  const page = await chrome.context.newPage();
  const keys = " 0.2,0,4,0,0,-1\ns\n1,0,0,0,-1,0\n";
  await page.goto(`${served.origin}/#type=${encodeURIComponent(keys)}`);
  await page.waitForFunction(() => document.querySelectorAll(".why-pass").length === 2 &&
                                   window.zerloWaitsFor() === "readingText");
  await page.check("#true-curve-shown");
  await page.waitForFunction(() => !document.getElementById("true-curve").hidden);
  await page.screenshot({ path: join(root, "docs/browser-page.png") });
} finally {
  await chrome.close();
  served.server.close();
}
