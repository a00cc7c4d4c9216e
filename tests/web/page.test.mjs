// The web build in the engines phones use, as a phone would run it: headless Chromium (real
// pointer and touch events), Firefox ESR and WebKitGTK; synthetic motion events, and the
// browser's vibrator, camera and motion permission stubbed to record.
//
//   WEAPONSIM_WEB_DIR  the built page (default build/web)
//   WEAPONSIM_NATIVE   the native binary whose sim trace the page must match
//                      (default build/debug/weaponsim)
//   CHROMIUM           the browser (default /usr/bin/chromium)
//   WEAPONSIM_SHOTS    where the phone-sized screenshot goes (default build/web-test)
//   FIREFOX            Firefox ESR (default /usr/bin/firefox-esr)
//   WEBKIT_DRIVER      WebKitGTK's WebDriver (default /usr/bin/WebKitWebDriver), which
//   WEBKIT_BROWSER     starts this browser (default WebKitGTK's MiniBrowser) under Xvfb
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.WEAPONSIM_WEB_DIR || path.join(repo, "build/web");
const native = process.env.WEAPONSIM_NATIVE || path.join(repo, "build/debug/weaponsim");
const shots = process.env.WEAPONSIM_SHOTS || path.join(repo, "build/web-test");
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let server;
let origin;
let browser;
let profile;

// The built page over http on a port of its own; close() cuts it off, open connections too.
// `inject` is a script run first in the page, for a browser that cannot be told to.
async function serve({ inject = null } = {}) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
                  ".png": "image/png" };
  const s = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "");
    const file = path.join(webDir, rel || "index.html");
    if (!file.startsWith(webDir)) return res.writeHead(403).end();
    fs.readFile(file, (err, data) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" });
      if (inject && file.endsWith(".html"))
        data = data.toString().replace("<head>", `<head>\n<script>${inject}</script>`);
      res.end(data);
    });
  });
  await new Promise((resolve) => s.listen(0, "127.0.0.1", resolve));
  return { server: s, origin: `http://127.0.0.1:${s.address().port}`,
           close: () => { s.closeAllConnections(); return new Promise((r) => s.close(r)); } };
}

before(async () => {
  ({ server, origin } = await serve());
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "weaponsim-chromium-"));
  // As on a phone, sound may start only inside a gesture.
  const args = ["--autoplay-policy=user-gesture-required", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// The phone's devices, recorded: every navigator.vibrate pattern, every camera request and
// every constraint the torch track is given. `torch` says whether the camera has one.
function stubDevices(torch, settings, refusals = 0) {
  window.__vibrations = [];
  window.__cameraRequests = 0;
  window.__torchConstraints = [];
  navigator.vibrate = (pattern) => { window.__vibrations.push(pattern); return true; };
  const track = {
    getCapabilities: () => (torch ? { torch: true } : {}),
    applyConstraints: (c) => { window.__torchConstraints.push(c); return Promise.resolve(); },
    stop: () => {},
  };
  const devices = {
    getUserMedia: (wanted) => {
      window.__cameraRequests++;
      window.__cameraWanted = wanted;
      return Promise.resolve({ getVideoTracks: () => [track] });
    },
  };
  Object.defineProperty(navigator, "mediaDevices", { value: devices, configurable: true });
  if (settings !== null) localStorage.setItem("weaponsim.settings", settings);

  // The motion sensor as a phone's WebKit offers it: no readings until the page has asked
  // DeviceMotionEvent.requestPermission() inside a gesture (a mouse press, a touch's end, a
  // key; not a touch's start), which is refused outside one, and the first `refusals` times
  // inside one too (a browser that will not ask yet). Every ask is recorded with the event it
  // came in. An engine without the sensor gets an event class of the phone's shape.
  window.__motionAsks = [];
  if (!window.DeviceMotionEvent) {
    window.DeviceMotionEvent = class DeviceMotionEvent extends Event {
      constructor(type, init = {}) {
        super(type, init);
        this.acceleration = init.acceleration || null;
        this.accelerationIncludingGravity = init.accelerationIncludingGravity || null;
        this.rotationRate = init.rotationRate || null;
        this.interval = init.interval || 0;
      }
    };
  }
  DeviceMotionEvent.requestPermission = () => {
    const e = window.event;
    const ask = { event: e ? e.type : null, trusted: !!(e && e.isTrusted),
                  active: navigator.userActivation ? navigator.userActivation.isActive : null };
    window.__motionAsks.push(ask);
    if (!ask.trusted || !["mousedown", "mouseup", "click", "pointerup", "touchend", "keydown"].includes(ask.event) ||
        window.__motionAsks.length <= refusals)
      return Promise.reject(new DOMException("Requesting device motion access requires a user gesture", "NotAllowedError"));
    return Promise.resolve("granted");
  };
}

async function openPage({ query = "", torch = true, settings = null, refusals = 0, at = origin,
                          viewport = phone } = {}) {
  const page = await browser.newPage();
  const log = [];
  const errors = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(stubDevices, torch, settings, refusals);
  await page.goto(`${at}/index.html${query}`);
  await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready, { timeout: 30000 });
  return { page, log, errors };
}

const frames = (page, n) =>
  page.evaluate(async (n) => { for (let i = 0; i < n; ++i) await weaponsim.nextFrame(); }, n);

async function findButton(page, object) {
  const { buttons } = await page.evaluate(() => weaponsim.state());
  return buttons.find((x) => x.object === object || (object === "first pick" && x.button === "WeaponSelect"));
}

// Waits (in real time: loading screens and sliding views take their time) until the button
// is on screen, closing any simulated ad that covers it, and returns its centre.
async function buttonCentre(page, object, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const close = object === "AdClose" ? null : await findButton(page, "AdClose");
    if (close) {
      await page.touchscreen.tap(close.x + close.w / 2, close.y + close.h / 2);
      await frames(page, 2);
      continue;
    }
    const b = await findButton(page, object);
    if (b) {
      // A view still sliding in moves its buttons: wait until it stands still.
      await frames(page, 2);
      const again = await findButton(page, object);
      // Left of centre: the promo side bar's picture overlaps the right of the fire modes.
      if (again && again.x === b.x && again.y === b.y) return { x: b.x + b.w / 4, y: b.y + b.h / 2 };
      continue;
    }
    if (Date.now() > end) {
      const { buttons } = await page.evaluate(() => weaponsim.state());
      assert.fail(`no button ${object} on screen: ${buttons.map((x) => x.object).join(", ")}`);
    }
    await frames(page, 5);
  }
}

async function tap(page, object) {
  const at = await buttonCentre(page, object);
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, 2);
}

// Taps until the next screen shows `next` (a tap during a view's transition is swallowed by
// the app's blocker, as on the phone), then lets the transition end.
async function tapUntil(page, object, next) {
  for (let tries = 0; tries < 10; ++tries) {
    await tap(page, object);
    for (let i = 0; i < 20 && !(await findButton(page, next)); ++i) await frames(page, 3);
    if (await findButton(page, next)) return frames(page, 40);
  }
  assert.fail(`tapping ${object} never brought ${next}`);
}

// Past the loading screen (and the app-open ad it may show) into the dojo with a rifle.
async function toRifle(page) {
  await tapUntil(page, "Play", "StyleRifle");
  await tapUntil(page, "StyleRifle", "first pick");
}

// The share of pixels in a CSS-pixel rectangle of the canvas that `keep` accepts.
function shareOf(page, rect, keep) {
  return page.evaluate((rect, keep) => {
    const c = document.getElementById("canvas");
    const k = c.width / c.clientWidth;
    const d = c.getContext("2d").getImageData(Math.round(rect.x * k), Math.round(rect.y * k),
                                              Math.round(rect.w * k), Math.round(rect.h * k)).data;
    const f = new Function("r", "g", "b", `return ${keep};`);
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (f(d[i], d[i + 1], d[i + 2])) ++n;
    return n / (d.length / 4);
  }, rect, keep);
}

function snapshot(page, rect) {
  return page.evaluate((rect) => {
    const c = document.getElementById("canvas");
    const k = c.width / c.clientWidth;
    return Array.from(c.getContext("2d").getImageData(Math.round(rect.x * k), Math.round(rect.y * k),
                                                      Math.round(rect.w * k), Math.round(rect.h * k)).data);
  }, rect);
}

function changedShare(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 90) ++n;
  return n / (a.length / 4);
}

// Two jolts of the motion sensor in consecutive frames, from upright and still.
const shake = (page) => page.evaluate(async () => {
  const motion = (x, y, z) => window.dispatchEvent(new DeviceMotionEvent("devicemotion", {
    accelerationIncludingGravity: { x, y, z }, acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
  }));
  motion(0, 9.80665, 0);
  await weaponsim.nextFrame();
  await weaponsim.nextFrame();
  motion(-3 * 9.80665, 0, 0);
  await weaponsim.nextFrame();
  motion(3 * 9.80665, 0, 0);
  await weaponsim.nextFrame();
  motion(0, 9.80665, 0);
  await weaponsim.nextFrame();
});

// The browser draws the weapons' SVG pictures into their sprites as the images load; it
// counts them in Module.wc.vectors.
const vectorsDrawn = (page) =>
  page.waitForFunction(() => Module.wc && Module.wc.vectors > 0, { timeout: 10000 }).then(
    () => true, () => false);

// Every label's ink inside its frame (a pixel of slack each way), or the ones that are not.
const overflowing = async (page) => (await page.evaluate(() => weaponsim.labels()))
  .filter((l) => l.text && (l.extent[0] < l.frame[0] - 1 || l.extent[1] < l.frame[1] - 1 ||
                            l.extent[0] + l.extent[2] > l.frame[0] + l.frame[2] + 1 ||
                            l.extent[1] + l.extent[3] > l.frame[1] + l.frame[3] + 1))
  .map((l) => `${l.object} "${l.text}"`);

// The middle of the dojo, where the weapon is drawn.
const centre = { x: phone.width * 0.46, y: phone.height * 0.53, w: phone.width * 0.08, h: phone.height * 0.08 };

const counter = async (page) => (await page.evaluate(() => weaponsim.label("BulletInfo"))).text;

// Into the rifle dojo with its first weapon, drawn in the middle as an SVG picture; then one
// press of the fire button with the mouse in single mode: one shot. Returns the middle of the
// dojo as it was before the weapon came.
async function firstRifleShotByMouse(page) {
  await toRifle(page);
  const empty = await snapshot(page, centre);
  await tapUntil(page, "first pick", "ShootButton");
  assert.equal(await counter(page), "x30");
  assert.ok(changedShare(empty, await snapshot(page, centre)) > 0.3, "no weapon in the middle of the dojo");
  assert.ok(await vectorsDrawn(page), "no SVG picture drawn");

  await tap(page, "FireModeSingle");
  const fire = await buttonCentre(page, "ShootButton");
  await page.mouse.move(fire.x, fire.y);
  await page.mouse.down();
  await frames(page, 3);
  await page.mouse.up();
  await frames(page, 2);
  assert.equal(await counter(page), "x29");
  return empty;
}

test("a phone plays it: tap for sound, buttons by touch and mouse, shake to fire", async () => {
  const { page, log, errors } = await openPage({ query: "?verbose" });
  await frames(page, 3);
  assert.equal((await page.evaluate(() => weaponsim.state())).audio, false, "sound before a tap");

  // The first tap only starts the sound, as a browser allows it only inside a gesture.
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await page.waitForFunction(() => weaponsim.state().audio, { timeout: 5000 });
  // ... and asks for the motion sensor at the touch's end, the moment a phone allows it.
  await page.waitForFunction(() => window.__motionAsks.length > 0, { timeout: 5000 });
  assert.deepEqual(await page.evaluate(() => window.__motionAsks),
                   [{ event: "touchend", trusted: true, active: true }]);

  const empty = await firstRifleShotByMouse(page);
  assert.deepEqual(await page.evaluate(() => window.__vibrations), [200]);
  // The shot is heard: the shared mixer feeds the page's audio device.
  await page.waitForFunction(() => weaponsim.audioPeak() > 0.01, { timeout: 5000 });
  // The torch asked for the rear camera once and got its constraint, then went off again.
  await page.waitForFunction(() => window.__torchConstraints.length >= 2, { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.__cameraRequests), 1);
  assert.deepEqual(await page.evaluate(() => window.__cameraWanted), { video: { facingMode: "environment" } });
  assert.deepEqual(await page.evaluate(() => window.__torchConstraints.slice(0, 2)),
                   [{ advanced: [{ torch: true }] }, { advanced: [{ torch: false }] }]);

  // Shake mode: two jolts of the motion sensor in consecutive frames fire once.
  await tap(page, "FireModeShake");
  await shake(page);
  await frames(page, 3);
  assert.equal(await counter(page), "x28");
  assert.deepEqual(await page.evaluate(() => window.__vibrations), [200, 200]);

  // What the phone shows: the weapon and the counter.
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, "phone.png") });
  const box = await page.evaluate(() => weaponsim.label("BulletInfo"));
  assert.ok(await shareOf(page, box, "r > 200 && g > 200 && b > 200") > 0.02, "no counter text");
  assert.ok(changedShare(empty, await snapshot(page, centre)) > 0.3, "no weapon in the screenshot");

  // Hiding the tab is the app going to the background.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal((await page.evaluate(() => weaponsim.state())).paused, true);

  assert.deepEqual(errors, []);
  assert.ok(log.some((l) => l.endsWith("torch: the camera's torch is ready")), log.join("\n"));
  assert.ok(log.some((l) => l.endsWith("motion: permission granted")), log.join("\n"));
  await page.close();
});

test("a phone without a torch is reported, damaged settings are kept aside, a motion request turned down is made again",
     async () => {
  const { page, log, errors } = await openPage({ query: "?verbose", torch: false, settings: "junk", refusals: 1 });
  await page.touchscreen.tap(10, 10);
  await toRifle(page);
  await tapUntil(page, "first pick", "ShootButton");
  const fire = await buttonCentre(page, "ShootButton");
  await page.touchscreen.tap(fire.x, fire.y);
  await page.waitForFunction(() => window.__cameraRequests === 1, { timeout: 5000 });
  await frames(page, 5);
  assert.ok(log.some((l) => l.endsWith("torch: this phone has no torch the browser can switch")), log.join("\n"));
  assert.deepEqual(await page.evaluate(() => window.__torchConstraints), []);
  assert.ok(log.some((l) => l.includes("kept it as 'weaponsim.settings.damaged'")), log.join("\n"));
  assert.equal(await page.evaluate(() => localStorage.getItem("weaponsim.settings.damaged")), "junk");
  // Turned down at the first tap's end, asked at the next one, then no more.
  const asks = await page.evaluate(() => window.__motionAsks);
  assert.deepEqual(asks.map((a) => a.event), ["touchend", "touchend"]);
  assert.ok(log.some((l) => l.endsWith("motion: the browser would not ask yet; asking again at the next tap")),
            log.join("\n"));
  assert.ok(log.some((l) => l.endsWith("motion: permission granted")), log.join("\n"));
  assert.deepEqual(errors, []);
  await page.close();
});

function assertSameTrace(trace, expected) {
  const want = expected.trimEnd().split("\n");
  const have = trace.trimEnd().split("\n");
  assert.ok(want.length > 100, "the native trace is too short to compare");
  for (let i = 0; i < Math.max(want.length, have.length); ++i)
    assert.equal(have[i], want[i], `record ${i + 1} differs`);
}

test("the page's sim trace of a rifle session matches the native one record for record", async (t) => {
  if (!fs.existsSync(native)) return t.skip(`no native binary at ${native}`);
  const scriptFile = path.join(repo, "tests/scenarios/rifle_auto.sim");
  const script = fs.readFileSync(scriptFile, "utf8");
  const expected = execFileSync(native, ["sim", scriptFile, "--seed", "7"], { encoding: "utf8" });
  const { page } = await openPage({ query: "?sim" });
  const got = await page.evaluate((s) => weaponsim.runSim(s, "--seed 7"), script);
  assert.equal(got.code, 0, got.errors);
  assertSameTrace(got.trace, expected);
  await page.close();
});

// Run in the page: what is wrong with the icons its manifest and its <link>s name, each
// fetched and decoded (through the service worker once it controls the page). A sized icon
// must be as large as it says, of the type it says; an install wants PNGs of 192 and 512 px
// and iOS a PNG touch icon; a maskable icon must fill its square, and outside the central
// circle a launcher may keep (80 % across) show only the manifest's background.
async function iconProblems() {
  const problems = [];
  const link = document.querySelector("link[rel=manifest]");
  const manifest = await (await fetch(link.href)).json();
  const icons = manifest.icons.map((i) => ({ ...i, from: "manifest", url: new URL(i.src, link.href).href }));
  for (const l of document.querySelectorAll("link[rel~=icon], link[rel=apple-touch-icon]"))
    icons.push({ from: l.rel, url: l.href, type: l.type, sizes: l.getAttribute("sizes") });
  const hex = manifest.background_color.match(/^#(..)(..)(..)$/).slice(1).map((h) => parseInt(h, 16));
  for (const icon of icons) {
    const say = (what) => problems.push(`${icon.from} ${icon.url.replace(location.origin, "")}: ${what}`);
    const res = await fetch(icon.url).catch((e) => ({ ok: false, statusText: String(e) }));
    if (!res.ok) { say(`not loaded (${res.status || res.statusText})`); continue; }
    const type = res.headers.get("content-type");
    if (icon.type && type !== icon.type) say(`served as ${type}, named ${icon.type}`);
    const img = new Image();
    img.src = URL.createObjectURL(await res.blob());
    if (!(await img.decode().then(() => true, () => false))) { say("does not decode"); continue; }
    if (icon.sizes && icon.sizes !== "any") {
      const [w, h] = (icon.sizes || "").split("x").map(Number);
      if (img.naturalWidth !== w || img.naturalHeight !== h)
        say(`${img.naturalWidth}x${img.naturalHeight}, named ${icon.sizes}`);
    }
    if (icon.from === "apple-touch-icon" && type !== "image/png") say("iOS takes only a PNG");
    if (!(icon.purpose || "any").split(" ").includes("maskable")) continue;
    const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, c.width, c.height);
    let outside = 0;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const r = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2);
        const p = 4 * (y * width + x);
        if (r > 0.4 * width && (data[p + 3] !== 255 || hex.some((v, k) => Math.abs(data[p + k] - v) > 2)))
          ++outside;
      }
    if (outside) say(`${outside} pixels outside the safe zone are not the background`);
  }
  const pngs = manifest.icons.filter((i) => i.type === "image/png" && (i.purpose || "any").includes("any"));
  for (const size of ["192x192", "512x512"])
    if (!pngs.some((i) => i.sizes === size)) problems.push(`manifest: no PNG icon of ${size}`);
  if (!manifest.icons.some((i) => (i.purpose || "").includes("maskable"))) problems.push("manifest: no maskable icon");
  if (!icons.some((i) => i.from === "apple-touch-icon")) problems.push("no apple-touch-icon");
  return problems;
}

test("the page is an app: a manifest with its icons, and it opens again with the network cut", async () => {
  const site = await serve();
  try {
    const { page, errors } = await openPage({ at: site.origin });
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, "fullscreen");
    assert.ok(manifest.orientation, JSON.stringify(manifest));
    // Online on another origin: here the service worker would store each icon fetched, and
    // the offline check below would no longer show that it stores them by itself.
    const { page: elsewhere } = await openPage();
    assert.deepEqual(await elsewhere.evaluate(iconProblems), []);
    const cdp = await elsewhere.createCDPSession();
    assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    await elsewhere.close();
    // The service worker has stored the page once it controls it.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller && weaponsim.ready, { timeout: 30000 });
    await site.close();
    await page.reload();
    await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready, { timeout: 30000 });
    await frames(page, 5);
    assert.ok((await page.evaluate(() => weaponsim.state())).frame > 0, "no frame offline");
    assert.deepEqual(await page.evaluate(iconProblems), [], "offline");
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await site.close().catch(() => {});
  }
});

// In the dojo, in each orientation, by touch: every label's ink inside its frame and every
// button a finger can hit (44 CSS px each way) - what a phone player meets.
for (const [name, viewport] of [
  ["landscape", phone],
  ["portrait", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
]) {
  test(`${name}: labels fit their frames and touch targets are 44 CSS px or more`, async (t) => {
    // Into the dojo in landscape, where the controls are large enough to hit surely; then
    // the phone turns.
    const { page, errors } = await openPage();
    await page.evaluate(() => localStorage.clear());  // what earlier tests saved
    await page.reload();
    await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready, { timeout: 30000 });
    await page.touchscreen.tap(5, 5);
    await toRifle(page);
    await tapUntil(page, "first pick", "ShootButton");
    await page.setViewport(viewport);
    await frames(page, 10);
    await page.touchscreen.tap(viewport.width / 2, viewport.height / 3);  // a touch on the dojo
    await frames(page, 5);
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, `phone-${name}.png`) });
    const { ratio, buttons } = await page.evaluate(() => weaponsim.state());
    const small = buttons.filter((b) => Math.min(b.w, b.h) < 44)
      .map((b) => `${b.object} ${Math.round(b.w)}x${Math.round(b.h)}`);
    assert.deepEqual(await overflowing(page), [], `labels overflowing at ${ratio} canvas px per CSS px`);
    assert.deepEqual(errors, []);
    await page.close();
    await t.test("touch targets", () => assert.deepEqual(small, [], "touch targets under 44 CSS px"));
  });
}

// The same page in Firefox ESR, driven over WebDriver BiDi (Debian ships no geckodriver):
// through the loading screen into the rifle dojo, and a shot fired from the keys. Headless
// Firefox refuses synthetic touches, so its taps are mouse clicks.
test("Firefox ESR: into the dojo, a shot fired", async (t) => {
  const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";
  if (!fs.existsSync(firefox)) return t.skip(`no Firefox at ${firefox} (apt-get install firefox-esr)`);
  let ff;
  try {
    ff = await puppeteer.launch({ product: "firefox", protocol: "webDriverBiDi", executablePath: firefox,
                                  headless: true });
  } catch (e) {
    return t.skip(`Firefox ESR did not start: ${e.message}`);
  }
  try {
    const page = await ff.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewport({ width: phone.width, height: phone.height });
    page.touchscreen.tap = (x, y) => page.mouse.click(x, y);
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready, { timeout: 30000 });
    await page.touchscreen.tap(5, 5);
    await toRifle(page);
    await tapUntil(page, "first pick", "ShootButton");
    assert.equal(await counter(page), "x30");
    assert.ok(await vectorsDrawn(page), "no SVG picture drawn");
    await tap(page, "FireModeSingle");
    await page.keyboard.down(" ");
    await frames(page, 3);
    await page.keyboard.up(" ");
    await frames(page, 3);
    assert.equal(await counter(page), "x29");
    fs.mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: path.join(shots, "firefox.png") });
    assert.deepEqual(errors, []);
  } finally {
    await ff.close();
  }
});

// WebKit, as iOS runs it, is WebKitGTK here: its WebDriver starts the browser under a virtual
// display of its own and is driven through selenium-webdriver.
const webkitDriver = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const webkitBrowser = process.env.WEBKIT_BROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// What the page records for a browser with no console or error events over its protocol:
// console lines and uncaught errors.
function recordConsole() {
  window.__log = [];
  window.__errors = [];
  for (const level of ["log", "warn", "error"]) {
    const write = console[level].bind(console);
    console[level] = (...a) => {
      window.__log.push(a.join(" "));
      if (level === "error") window.__errors.push(a.join(" "));
      write(...a);
    };
  }
  window.addEventListener("error", (e) => window.__errors.push(String(e.message)));
  window.addEventListener("unhandledrejection", (e) => window.__errors.push(`unhandled: ${e.reason}`));
}

// Starts WebKitWebDriver under Xvfb and a session in it, or says why it cannot.
async function startWebKit() {
  const missing = [[webkitDriver, "webkit2gtk-driver"], [webkitBrowser, "libwebkit2gtk-4.1-0"]]
    .find(([file]) => !fs.existsSync(file));
  if (missing) return { skip: `no ${missing[0]} (apt-get install ${missing[1]})` };
  let selenium;
  try {
    selenium = await import("selenium-webdriver");
  } catch {
    return { skip: "selenium-webdriver is not installed (npm install --prefix tests/web)" };
  }
  const xvfb = execFileSync("sh", ["-c", "command -v xvfb-run || true"], { encoding: "utf8" }).trim();
  if (!xvfb) return { skip: "no xvfb-run for WebKitGTK's display (apt-get install xvfb xauth)" };
  const port = await new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
  // Its own process group, so that it ends with Xvfb and the browser it started.
  const driver = spawn(xvfb, ["-a", "-s", "-screen 0 1280x1024x24", webkitDriver, `--port=${port}`],
                       { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  driver.stderr.on("data", (d) => { stderr += d; });
  const stop = () => {
    process.off("exit", stop);
    try { process.kill(-driver.pid, "SIGTERM"); } catch {}
  };
  process.on("exit", stop);
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    if (driver.exitCode !== null || i === 100) {
      stop();
      return { skip: `WebKitWebDriver did not start: ${stderr.trim() || `exit ${driver.exitCode}`}` };
    }
    if (await fetch(`${url}/status`).then((r) => r.ok, () => false)) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  try {
    // The driver waits for a browser that never comes up without end.
    let timer;
    const session = await Promise.race([
      new selenium.Builder().usingServer(url).withCapabilities({
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": { binary: webkitBrowser, args: ["--automation"] },
      }).build(),
      new Promise((_, reject) => { timer = setTimeout(() => reject(new Error("no session in 30 s")), 30000); }),
    ]).finally(() => clearTimeout(timer));
    await session.manage().setTimeouts({ script: 60000 });
    return { session, stop };
  } catch (e) {
    stop();
    return { skip: `WebKitGTK did not start: ${e.message}` };
  }
}

// A WebDriver session dressed as much of a puppeteer page as the helpers above use. WebKitGTK
// has no touch events (its WebDriver turns a touch into mouse events), so a tap is a click.
function webkitPage(session) {
  const evaluate = async (fn, ...args) => {
    const r = await session.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
         .then((v) => done({ value: v === undefined ? null : v }),
               (e) => done({ error: String((e && e.stack) || e) }));`, ...args);
    if (r.error) throw new Error(r.error);
    return r.value;
  };
  const pointer = () => session.actions({ async: true });
  const at = (x, y) => ({ x: Math.round(x), y: Math.round(y) });
  const page = {
    evaluate,
    async waitForFunction(fn, { timeout = 30000 } = {}) {
      const end = Date.now() + timeout;
      while (!(await evaluate(fn).catch(() => false))) {
        if (Date.now() > end) assert.fail(`timed out waiting for ${fn}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    async goto(url) {
      await session.get(url);
      await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready);
    },
    async reload() {
      await session.navigate().refresh();
      await page.waitForFunction(() => window.weaponsim && window.weaponsim.ready);
    },
    // The window is sized so that its page has these CSS pixels.
    async setViewport({ width, height }) {
      const win = session.manage().window();
      await win.setRect({ width, height });
      const [w, h] = await evaluate(() => [innerWidth, innerHeight]);
      await win.setRect({ width: 2 * width - w, height: 2 * height - h });
    },
    mouse: {
      move: (x, y) => pointer().move(at(x, y)).perform(),
      down: () => pointer().press().perform(),
      up: () => pointer().release().perform(),
    },
    keyboard: {
      down: (key) => pointer().keyDown(key).perform(),
      up: (key) => pointer().keyUp(key).perform(),
    },
    touchscreen: { tap: (x, y) => pointer().move(at(x, y)).press().release().perform() },
    screenshot: async ({ path: file }) => fs.writeFileSync(file, await session.takeScreenshot(), "base64"),
  };
  return page;
}

test("WebKit: the page as iOS would run it", async (t) => {
  const started = await startWebKit();
  if (started.skip) return t.skip(started.skip);
  const { session, stop } = started;
  const inject = `(${stubDevices})(true, null); (${recordConsole})();`;
  const site = await serve({ inject });
  try {
    const page = webkitPage(session);
    await page.setViewport({ width: phone.width, height: phone.height });

    await t.test("frames run, clicks and keys reach the scene, the motion sensor asked in a gesture",
                 async () => {
      await page.goto(`${site.origin}/index.html?verbose`);
      const before = (await page.evaluate(() => weaponsim.state())).frame;
      await frames(page, 3);
      const state = await page.evaluate(() => weaponsim.state());
      assert.ok(state.frame >= before + 3, `frames ${before} then ${state.frame}`);
      assert.equal(state.audio, false, "sound before a tap");

      await page.touchscreen.tap(phone.width / 2, phone.height / 2);
      await page.waitForFunction(() => window.__motionAsks.length > 0, { timeout: 5000 });
      assert.deepEqual(await page.evaluate(() => window.__motionAsks),
                       [{ event: "mousedown", trusted: true, active: true }]);
      await page.waitForFunction(() => weaponsim.state().audio, { timeout: 5000 });

      await firstRifleShotByMouse(page);
      await frames(page, 30);  // past the rifle's time between shots
      await page.keyboard.down(" ");
      await frames(page, 3);
      await page.keyboard.up(" ");
      await frames(page, 3);
      assert.equal(await counter(page), "x28");

      // Granted inside the gesture, so a shake fires.
      await tap(page, "FireModeShake");
      await shake(page);
      await frames(page, 3);
      assert.equal(await counter(page), "x27");

      assert.deepEqual(await overflowing(page), [], "labels overflowing their frames");
      fs.mkdirSync(shots, { recursive: true });
      await page.screenshot({ path: path.join(shots, "webkit.png") });
      // This engine's fonts upright too, as near a phone's width as its window goes.
      await page.setViewport({ width: 390, height: 844 });
      const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
      assert.ok(w < 480 && h === 844, `a ${w}x${h} page`);
      await frames(page, 10);
      assert.deepEqual(await overflowing(page), [], `labels overflowing their frames at ${w}x${h}`);
      await page.screenshot({ path: path.join(shots, "webkit-portrait.png") });
      const log = await page.evaluate(() => window.__log);
      assert.ok(log.some((l) => l.endsWith("motion: permission granted")), log.join("\n"));
      assert.deepEqual(log.filter((l) => l.startsWith("[error]")), []);
      assert.deepEqual(await page.evaluate(() => window.__errors), []);
    });

    await t.test("touches", { skip: "WebKitGTK has no touch events: its WebDriver sends a touch as mouse events" });

    await t.test("the page's sim trace matches the native one", async (t) => {
      if (!fs.existsSync(native)) return t.skip(`no native binary at ${native}`);
      const scriptFile = path.join(repo, "tests/scenarios/rifle_auto.sim");
      const expected = execFileSync(native, ["sim", scriptFile, "--seed", "7"], { encoding: "utf8" });
      await page.goto(`${site.origin}/index.html?sim`);
      const got = await page.evaluate((s) => weaponsim.runSim(s, "--seed 7"), fs.readFileSync(scriptFile, "utf8"));
      assert.equal(got.code, 0, got.errors);
      assertSameTrace(got.trace, expected);
    });

    await t.test("it opens again with the network cut", async () => {
      await page.goto(`${site.origin}/index.html`);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.reload();
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
      await site.close();
      await page.reload();
      await frames(page, 5);
      assert.ok((await page.evaluate(() => weaponsim.state())).frame > 0, "no frame offline");
      assert.deepEqual(await page.evaluate(() => window.__errors), []);
    });
  } finally {
    await session.quit().catch(() => {});
    stop();
    await site.close().catch(() => {});
  }
});
