// Frames a second of the built page in headless Chromium, in a phone-sized viewport while
// firing in a rifle dojo: `node bench/web/fps.mjs [scale]` (needs tests/web's node_modules and
// a server of build/web: `make serve`, or WEAPONSIM_URL).
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../../tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const url = process.env.WEAPONSIM_URL || "http://127.0.0.1:8000/index.html";
const scale = Number(process.argv[2] || 3);
const args = ["--disable-gpu", "--no-first-run", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args });

async function measure(width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await page.goto(url);
  await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready, { timeout: 30000 });
  const find = async (name) => (await page.evaluate(() => weaponsim.state())).buttons
    .find((b) => b.object === name || (name === "pick" && b.button === "WeaponSelect"));
  const press = async (name, next) => {
    for (let i = 0; i < 400 && !(await find(next)); ++i) {
      const close = await find("AdClose");
      const b = close || (await find(name));
      if (b) await page.touchscreen.tap(b.x + b.w / 4, b.y + b.h / 2);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  await page.touchscreen.tap(5, 5);
  await press("Play", "StyleRifle");
  await press("StyleRifle", "pick");
  await press("pick", "ShootButton");
  await new Promise((r) => setTimeout(r, 1500));
  await page.keyboard.down("Space");
  await new Promise((r) => setTimeout(r, 1000));
  const f0 = (await page.evaluate(() => weaponsim.state())).frame;
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, 4000));
  const f1 = (await page.evaluate(() => weaponsim.state())).frame;
  const fps = ((f1 - f0) * 1000) / (Date.now() - t0);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.keyboard.up("Space");
  await page.close();
  return { viewport: `${width}x${height}@${scale}`, canvas: size.join("x"), fps: Math.round(fps * 10) / 10 };
}

console.log(JSON.stringify(await measure(390, 844)));
console.log(JSON.stringify(await measure(844, 390)));
await browser.close();
