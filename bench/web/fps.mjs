// Frames a second of the built page in headless Chromium, in a phone-sized viewport while
// firing in a rifle dojo: `node bench/web/fps.mjs [scale]` (needs tests/web's node_modules and
// a server of build/web: `make serve`, or WEAPONSIM_URL).
//
// Frames a second move with the machine's load, so two figures that do not come with each
// line: the canvas pixels the page's draw calls touched a frame, by how they were drawn
// (`px`, counted by the page itself), and the CPU time a frame of the threads that draw and
// show it, from a Chrome trace over the same seconds (`cpu_ms`: the renderer's main thread,
// where a software canvas is rasterised, the compositor and viz threads, and the rest).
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

// Thread CPU time (µs) of the trace's top-level tasks, by thread name.
function cpuByThread(trace) {
  const names = new Map();
  const busy = new Map();
  for (const e of trace.traceEvents) {
    const key = e.pid + ":" + e.tid;
    if (e.ph === "M" && e.name === "thread_name") names.set(key, e.args.name);
    else if (e.ph === "X" && e.cat && e.cat.split(",").includes("toplevel") && e.tdur > 0)
      busy.set(key, (busy.get(key) || 0) + e.tdur);
  }
  const out = {};
  for (const [key, us] of busy) {
    let name = names.get(key) || "other";
    if (/^CompositorTileWorker/.test(name)) name = "CompositorTileWorker";
    else if (!/^(CrRendererMain|Compositor|VizCompositorThread|CrGpuMain|CrBrowserMain)$/.test(name)) name = "other";
    out[name] = (out[name] || 0) + us;
  }
  return out;
}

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
  const sample = () => page.evaluate(() => ({ frame: weaponsim.state().frame, px: { ...((Module.wc && Module.wc.px) || {}) } }));
  await page.touchscreen.tap(5, 5);
  await press("Play", "StyleRifle");
  await press("StyleRifle", "pick");
  await press("pick", "ShootButton");
  await new Promise((r) => setTimeout(r, 1500));
  await page.keyboard.down("Space");
  await new Promise((r) => setTimeout(r, 1000));
  await page.tracing.start({ categories: ["toplevel"] });
  const s0 = await sample();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, 4000));
  const s1 = await sample();
  const seconds = (Date.now() - t0) / 1000;
  const trace = JSON.parse((await page.tracing.stop()).toString());
  const frames = Math.max(1, s1.frame - s0.frame);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  await page.keyboard.up("Space");
  await page.close();
  const px = {};
  for (const k of Object.keys(s1.px)) px[k] = Math.round((s1.px[k] - (s0.px[k] || 0)) / frames);
  const cpu = {};
  for (const [k, us] of Object.entries(cpuByThread(trace))) cpu[k] = Math.round(us / frames / 10) / 100;
  return {
    viewport: `${width}x${height}@${scale}`, canvas: size.join("x"),
    fps: Math.round(((s1.frame - s0.frame) / seconds) * 10) / 10, px, cpu_ms: cpu,
  };
}

console.log(JSON.stringify(await measure(390, 844)));
console.log(JSON.stringify(await measure(844, 390)));
await browser.close();
