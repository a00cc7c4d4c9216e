#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ui/Sprite.h"

namespace platform::web {
namespace {

// clang-format off
// The backing store is capped at twice the CSS size and at about two million pixels: a phone
// at device scale 3 would otherwise fill nine pixels for each one shown, for a sharpness no
// one sees on a small screen, at half the frame rate.
EM_JS(double, wc_fit, (int* w, int* h), {
    const c = Module.canvas;
    const area = Math.max(1, c.clientWidth * c.clientHeight);
    const ratio = Math.min(window.devicePixelRatio || 1, 2, Math.sqrt(2.1e6 / area));
    const cw = Math.max(1, Math.round(c.clientWidth * ratio));
    const ch = Math.max(1, Math.round(c.clientHeight * ratio));
    if (c.width !== cw || c.height !== ch) { c.width = cw; c.height = ch; }
    if (!Module.wc) {
        const wc = { ctx: c.getContext("2d"), sprites: [], add: false, clipRect: null, px: {} };
        // Canvas pixels touched, by how: what a frame costs whatever the machine's load.
        // `share`: of the rectangle, the part the shape covers (a slanted streak's).
        wc.count = (kind, x, y, w, h, share = 1) => {
            let x0 = Math.max(0, x), y0 = Math.max(0, y);
            let x1 = Math.min(wc.ctx.canvas.width, x + w), y1 = Math.min(wc.ctx.canvas.height, y + h);
            const k = wc.clipRect;
            if (k) {
                x0 = Math.max(x0, k[0]); y0 = Math.max(y0, k[1]);
                x1 = Math.min(x1, k[0] + k[2]); y1 = Math.min(y1, k[1] + k[3]);
            }
            if (x1 > x0 && y1 > y0) wc.px[kind] = (wc.px[kind] || 0) + share * (x1 - x0) * (y1 - y0);
        };
        Module.wc = wc;
        wc.ctx.save();  // the state a clip is lifted back to
    }
    // The pictures are drawn finer than they are shown and scale smoothly.
    Module.wc.ctx.imageSmoothingEnabled = true;
    HEAP32[w >> 2] = cw;
    HEAP32[h >> 2] = ch;
    return c.clientWidth > 0 ? cw / c.clientWidth : ratio;
});

EM_JS(void, wc_style, (float r, float g, float b, float a), {
    const ctx = Module.wc.ctx;
    const s = "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
              Math.round(b * 255) + "," + a + ")";
    ctx.fillStyle = s;
    ctx.strokeStyle = s;
});

EM_JS(void, wc_clear, (), {
    const ctx = Module.wc.ctx;
    ctx.globalCompositeOperation = "source-over";
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    Module.wc.count("fill", 0, 0, ctx.canvas.width, ctx.canvas.height);
});

EM_JS(void, wc_blend, (int add), {
    Module.wc.add = !!add;
    Module.wc.ctx.globalCompositeOperation = add ? "lighter" : "source-over";
});

// A canvas clip can only be lifted by restoring the saved state, which takes the blend and
// the smoothing with it: both are set again.
EM_JS(void, wc_clip, (int on, int x, int y, int w, int h), {
    const wc = Module.wc;
    const ctx = wc.ctx;
    ctx.restore();
    ctx.save();
    ctx.imageSmoothingEnabled = true;
    ctx.globalCompositeOperation = wc.add ? "lighter" : "source-over";
    wc.clipRect = on ? [x, y, w, h] : null;
    if (!on) return;
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
});

EM_JS(void, wc_fill, (int x, int y, int w, int h), {
    Module.wc.ctx.fillRect(x, y, w, h);
    Module.wc.count("fill", x, y, w, h);
});

// Pixels are 0xRRGGBBAA words, so each is read whole and split.
EM_JS(int, wc_sprite_upload, (const unsigned* pixels, int w, int h), {
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    const cx = canvas.getContext("2d");
    const img = cx.createImageData(w, h);
    const words = HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h);
    const d = img.data;
    for (let i = 0; i < words.length; ++i) {
        const p = words[i];
        d[i * 4] = p >>> 24;
        d[i * 4 + 1] = (p >>> 16) & 255;
        d[i * 4 + 2] = (p >>> 8) & 255;
        d[i * 4 + 3] = p & 255;
    }
    cx.putImageData(img, 0, 0);
    Module.wc.sprites.push(canvas);
    return Module.wc.sprites.length - 1;
});

// The browser draws a sprite's SVG picture itself: once the image has loaded, it replaces the
// sprite's canvas contents, so parts and tints keep working; until then, or if it never
// loads, the sprite's own pixels stay. Tinted copies made from the old pixels are dropped.
EM_JS(void, wc_sprite_vector, (int id, const char* text, float vx, float vy, float vw, float vh), {
    const canvas = Module.wc.sprites[id];
    if (!canvas) return;
    const url = URL.createObjectURL(new Blob([UTF8ToString(text)], { type: "image/svg+xml" }));
    const img = new Image();
    img.onload = () => {
        URL.revokeObjectURL(url);
        const iw = img.naturalWidth, ih = img.naturalHeight;
        if (!(iw > 0 && ih > 0)) return;
        const whole = !(vw > 0 && vh > 0);
        const cx = canvas.getContext("2d");
        cx.clearRect(0, 0, canvas.width, canvas.height);
        cx.imageSmoothingEnabled = true;
        if (whole)
            cx.drawImage(img, 0, 0, canvas.width, canvas.height);
        else
            cx.drawImage(img, vx, vy, vw, vh, 0, 0, canvas.width, canvas.height);
        const wc = Module.wc;
        if (wc.tinted)
            for (const k of [...wc.tinted.keys()])
                if (k.startsWith(id + ":")) wc.tinted.delete(k);
        wc.vectors = (wc.vectors || 0) + 1;
    };
    img.onerror = () => URL.revokeObjectURL(url);
    img.src = url;
});

EM_JS(void, wc_sprite, (int id, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
                        float r, float g, float b, float a), {
    const wc = Module.wc;
    const ctx = wc.ctx;
    let src = wc.sprites[id];
    if (!src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    if (r < 0.999 || g < 0.999 || b < 0.999) {
        // Multiply by the tint, then keep only the sprite's own coverage: once a sprite and
        // tint, as a tint mostly stays (the chosen button, a weapon's colour).
        const key = id + ":" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                    Math.round(b * 255);
        if (!wc.tinted) wc.tinted = new Map();
        let s = wc.tinted.get(key);
        if (!s) {
            s = document.createElement("canvas");
            s.width = src.width;
            s.height = src.height;
            const sx2 = s.getContext("2d");
            sx2.drawImage(src, 0, 0);
            sx2.globalCompositeOperation = "multiply";
            sx2.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                            Math.round(b * 255) + ")";
            sx2.fillRect(0, 0, s.width, s.height);
            sx2.globalCompositeOperation = "destination-in";
            sx2.drawImage(src, 0, 0);
            if (wc.tinted.size > 256) wc.tinted.clear();
            wc.tinted.set(key, s);
        }
        src = s;
    }
    ctx.globalAlpha = a;
    ctx.drawImage(src, sx, sy, sw, sh, x, y, w, h);
    ctx.globalAlpha = 1;
    wc.count("sprite", x, y, w, h);
});

// Shrinks the text to fit down to the smallest size, then tries two lines split at the space
// nearest the middle, then squeezes; draws a dark outline under each line (unless only
// measuring) and writes the extent of the ink and the size used into out[0..4]. A text in its
// box is laid out once, and in its colour rasterised once, onto a canvas of its own that later
// frames only copy: outlined text is the costliest thing a 2D canvas draws, and labels rarely
// change.
EM_JS(void, wc_text, (const char* text, int x, int y, int w, int h, int size, int least,
                      float r, float g, float b, float a, int* out, int draw), {
    const wc = Module.wc;
    const ctx = wc.ctx;
    const t = UTF8ToString(text);
    const font = (s) => "bold " + s + "px sans-serif";
    const where = t + "\u001f" + w + "x" + h + "\u001f" + size + "/" + least;
    if (!wc.layouts) wc.layouts = new Map();
    let l = wc.layouts.get(where);
    if (!l) {
        const widest = (ls, s) => {
            ctx.font = font(s);
            let m = 0;
            for (const l of ls) m = Math.max(m, ctx.measureText(l).width);
            return m;
        };
        const fits = (ls, s) => widest(ls, s) <= w && ls.length * s * 1.2 <= h;
        const largest = (ls) => {
            for (let s = size; s >= least; --s)
                if (fits(ls, s)) return s;
            return 0;
        };
        let lines = [t];
        let px = largest(lines);
        if (!px) {
            let best = -1;
            for (let i = t.indexOf(" "); i >= 0; i = t.indexOf(" ", i + 1))
                if (best < 0 || Math.abs(i - t.length / 2) < Math.abs(best - t.length / 2))
                    best = i;
            const two = best >= 0 ? [t.slice(0, best), t.slice(best + 1)] : null;
            const s2 = two ? largest(two) : 0;
            if (s2) lines = two;
            px = s2 || least;
        }
        const lineH = Math.round(px * 1.2);
        const inkW = widest(lines, px);
        const fit = Math.min(1, w / Math.max(1, inkW), h / Math.max(1, lineH * lines.length));
        l = { lines, px, lineH, inkW, fit, o: Math.max(1, px / 12),
              ew: Math.ceil(inkW * fit), eh: Math.ceil(lineH * lines.length * fit) };
        if (wc.layouts.size > 1024) wc.layouts.clear();
        wc.layouts.set(where, l);
    }
    const ex = Math.round(x + (w - l.ew) / 2), ey = Math.round(y + (h - l.eh) / 2);
    HEAP32[out >> 2] = ex;
    HEAP32[(out >> 2) + 1] = ey;
    HEAP32[(out >> 2) + 2] = l.ew;
    HEAP32[(out >> 2) + 3] = l.eh;
    HEAP32[(out >> 2) + 4] = l.px;
    if (!draw) return;
    const colour = "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                   Math.round(b * 255) + "," + (Math.round(a * 64) / 64) + ")";
    const key = where + "\u001f" + colour;
    if (!wc.texts) wc.texts = new Map();
    let c = wc.texts.get(key);
    if (!c) {
        const o = l.o, fit = l.fit, lineH = l.lineH, n = l.lines.length;
        c = document.createElement("canvas");
        c.width = Math.max(1, Math.ceil(l.inkW * fit + 4 * o));
        c.height = Math.max(1, Math.ceil(lineH * n * fit + 4 * o));
        const cx = c.getContext("2d");
        cx.translate(c.width / 2, 2 * o + lineH * fit / 2);
        cx.scale(fit, fit);
        cx.font = font(l.px);
        cx.textAlign = "center";
        cx.textBaseline = "middle";
        cx.lineJoin = "round";
        cx.lineWidth = 2 * o;
        cx.strokeStyle = "rgba(0,0,0," + (a * 0.8) + ")";
        cx.fillStyle = colour;
        for (let i = 0; i < n; ++i) {
            cx.strokeText(l.lines[i], 0, i * lineH);
            cx.fillText(l.lines[i], 0, i * lineH);
        }
        if (wc.texts.size > 768) wc.texts.clear();
        wc.texts.set(key, c);
    }
    ctx.drawImage(c, ex - 2 * l.o, ey - 2 * l.o);
    wc.count("text", ex - 2 * l.o, ey - 2 * l.o, c.width, c.height);
});

EM_JS(void, wc_round, (float x, float y, float w, float h, float radius), {
    const ctx = Module.wc.ctx;
    const k = Math.max(0, Math.min(radius, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + k, y);
    ctx.arcTo(x + w, y, x + w, y + h, k);
    ctx.arcTo(x + w, y + h, x, y + h, k);
    ctx.arcTo(x, y + h, x, y, k);
    ctx.arcTo(x, y, x + w, y, k);
    ctx.closePath();
    ctx.fill();
    Module.wc.count("fill", x, y, w, h);
});

// The blob in a colour, its alpha falling off as the desktop's does, on a canvas kept by
// colour (quantised, so a fading tint reuses them): added onto what is below, or laid over it
// (`over`: smoke, the dark halo under a glow). `low`: into the scratch canvas at a quarter of
// the resolution, laid later by wc_soft_lay (the coordinates stay the page's).
EM_JS(void, wc_soft, (float cx, float cy, float ax, float ay, float bx, float by, float width,
                      float r, float g, float b, float a, int over, int low), {
    const wc = Module.wc;
    let ctx = wc.ctx;
    if (low) {
        const page = (wc.main || wc.ctx).canvas;
        const lw = Math.ceil(page.width / 4), lh = Math.ceil(page.height / 4);
        if (!wc.low || wc.low.canvas.width !== lw || wc.low.canvas.height !== lh) {
            const c = wc.low ? wc.low.canvas : document.createElement("canvas");
            c.width = lw;
            c.height = lh;
            wc.low = c.getContext("2d");
        }
        ctx = wc.low;
        ctx.setTransform(0.25, 0, 0, 0.25, 0, 0);
        ctx.imageSmoothingEnabled = true;
    }
    const q = (v) => Math.round(Math.max(0, Math.min(1, v)) * 31);
    const key = (q(r) << 10) | (q(g) << 5) | q(b);
    // A blob S pixels across in the quantised colour.
    const make = (S) => {
        const c = document.createElement("canvas");
        c.width = S;
        c.height = S;
        const cx2 = c.getContext("2d");
        const img = cx2.createImageData(S, S);
        const R = q(r) / 31 * 255, G = q(g) / 31 * 255, B = q(b) / 31 * 255;
        for (let j = 0; j < S; ++j)
            for (let i = 0; i < S; ++i) {
                const dx = (i + 0.5) / S * 2 - 1, dy = (j + 0.5) / S * 2 - 1;
                const d = Math.min(1, Math.sqrt(dx * dx + dy * dy));
                const al = (1 - d) * (1 - d) * (1 + 2 * d);
                const p = (j * S + i) * 4;
                img.data[p] = R;
                img.data[p + 1] = G;
                img.data[p + 2] = B;
                img.data[p + 3] = Math.round(al * 255);
            }
        cx2.putImageData(img, 0, 0);
        return c;
    };
    if (!wc.blobs) wc.blobs = new Map();
    const S = 64;
    let blob = wc.blobs.get(key);
    if (!blob) {
        blob = make(S);
        if (wc.blobs.size > 512) wc.blobs.clear();
        wc.blobs.set(key, blob);
    }
    if (low && width <= 0) {
        // A disc in the scratch canvas: a blob made at its size there, copied to whole texels,
        // which costs a third of drawing one scaled.
        const D = Math.max(1, Math.round(ax / 2));
        const sizedKey = key * 4096 + D;
        if (!wc.sized) wc.sized = new Map();
        let sized = wc.sized.get(sizedKey);
        if (!sized) {
            sized = make(D);
            if (wc.sized.size > 256) wc.sized.clear();
            wc.sized.set(sizedKey, sized);
        }
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalCompositeOperation = over ? "source-over" : "lighter";
        ctx.globalAlpha = Math.max(0, Math.min(1, a));
        ctx.drawImage(sized, Math.round(cx / 4 - D / 2), Math.round(cy / 4 - D / 2));
        ctx.globalAlpha = 1;
        ctx.setTransform(0.25, 0, 0, 0.25, 0, 0);
        wc.px.softLow = (wc.px.softLow || 0) + D * D;
        return;
    }
    ctx.globalCompositeOperation = over ? "source-over" : "lighter";
    ctx.globalAlpha = Math.max(0, Math.min(1, a));
    if (width <= 0) {
        // A disc: radius in cx.. as (cx, cy, ax = radius).
        ctx.drawImage(blob, cx - ax, cy - ax, 2 * ax, 2 * ax);
        if (low)
            wc.px.softLow = (wc.px.softLow || 0) + ax * ax / 4;
        else
            wc.count("soft", cx - ax, cy - ax, 2 * ax, 2 * ax);
    } else {
        const dx = bx - ax, dy = by - ay;
        const len = Math.sqrt(dx * dx + dy * dy);
        const half = width / 2;
        ctx.save();
        ctx.translate(ax, ay);
        ctx.rotate(Math.atan2(dy, dx));
        // Left cap, the stretched middle column, right cap.
        ctx.drawImage(blob, 0, 0, S / 2, S, -half, -half, half, width);
        ctx.drawImage(blob, S / 2 - 0.5, 0, 1, S, 0, -half, len, width);
        ctx.drawImage(blob, S / 2, 0, S / 2, S, len, -half, half, width);
        ctx.restore();
        const bw = Math.abs(dx) + width, bh = Math.abs(dy) + width;
        if (low)
            wc.px.softLow = (wc.px.softLow || 0) + (len + width) * width / 16;
        else
            wc.count("soft", Math.min(ax, bx) - half, Math.min(ay, by) - half, bw, bh,
                     (len + width) * width / (bw * bh));
    }
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = wc.add ? "lighter" : "source-over";
});

// The scratch canvas's part over the page's x, y, w, h (multiples of 4) scaled up onto the
// page, added or laid over as its blobs were, then cleared there.
EM_JS(void, wc_soft_lay, (int x, int y, int w, int h, int over), {
    const wc = Module.wc;
    const low = wc.low;
    if (!low || w <= 0 || h <= 0) return;
    const ctx = wc.ctx;
    ctx.globalCompositeOperation = over ? "source-over" : "lighter";
    ctx.globalAlpha = 1;
    ctx.drawImage(low.canvas, x / 4, y / 4, w / 4, h / 4, x, y, w, h);
    ctx.globalCompositeOperation = wc.add ? "lighter" : "source-over";
    low.clearRect(x, y, w, h);
    wc.count("softLaid", x, y, w, h);
});

// Layers are canvases of the page canvas's size; while one is drawn in, every call above
// draws on its context instead of the page's. Canvases blend in premultiplied colour, so a
// layer laid over the page leaves what its draws would have.
EM_JS(void, wc_layer_begin, (int index, const int* rects, int count), {
    const wc = Module.wc;
    if (!wc.layers) wc.layers = [];
    const page = wc.main || wc.ctx;
    wc.main = page;
    let layer = wc.layers[index];
    if (!layer || layer.canvas.width !== page.canvas.width ||
        layer.canvas.height !== page.canvas.height) {
        const c = document.createElement("canvas");
        c.width = page.canvas.width;
        c.height = page.canvas.height;
        layer = c.getContext("2d");
        layer.save();
        wc.layers[index] = layer;
    }
    wc.ctx = layer;
    layer.restore();
    layer.save();
    layer.globalCompositeOperation = "source-over";
    layer.globalAlpha = 1;
    wc.clipRect = null;
    for (let i = 0; i < count; ++i) {
        const r = (rects >> 2) + 4 * i;
        layer.clearRect(HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
        wc.count("layerRedrawn", HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
    layer.imageSmoothingEnabled = true;
    wc.add = false;
});

EM_JS(void, wc_layer_end, (), {
    const wc = Module.wc;
    if (wc.main) wc.ctx = wc.main;
    wc.add = false;
    wc.clipRect = null;
    wc.ctx.globalCompositeOperation = "source-over";
});

EM_JS(void, wc_layer_draw, (int index, int x, int y, int w, int h, int opaque), {
    const wc = Module.wc;
    const layer = wc.layers && wc.layers[index];
    if (!layer || w <= 0 || h <= 0) return;
    const ctx = wc.ctx;
    ctx.globalCompositeOperation = opaque ? "copy" : "source-over";
    ctx.globalAlpha = 1;
    ctx.drawImage(layer.canvas, x, y, w, h, x, y, w, h);
    ctx.globalCompositeOperation = wc.add ? "lighter" : "source-over";
    wc.count("layerLaid", x, y, w, h);
});

// Whether a picture has loaded into a sprite since the last question: layers drawn with its
// old pixels are stale.
EM_JS(int, wc_layers_lost, (), {
    const wc = Module.wc;
    const now = wc.vectors || 0;
    const lost = now !== (wc.vectorsSeen || 0);
    wc.vectorsSeen = now;
    return lost ? 1 : 0;
});

EM_JS(void, wc_line, (int ax, int ay, int bx, int by, float width), {
    const ctx = Module.wc.ctx;
    ctx.lineWidth = width;
    ctx.lineCap = "round";
    ctx.beginPath();
    ctx.moveTo(ax, ay);
    ctx.lineTo(bx, by);
    ctx.stroke();
    const h = width / 2;
    Module.wc.count("fill", Math.min(ax, bx) - h, Math.min(ay, by) - h, Math.abs(bx - ax) + width,
                    Math.abs(by - ay) + width);
});
// clang-format on

}  // namespace

void WebCanvas::Fit() {
    Flush();
    ratio_ = wc_fit(&width_, &height_);
}

void WebCanvas::OutputSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void WebCanvas::Clear(Color c) {
    Flush();
    wc_style(c.r, c.g, c.b, 1.0f);
    wc_clear();
}

void WebCanvas::SetBlend(render::Blend blend) {
    wc_blend(blend == render::Blend::Add ? 1 : 0);
}

void WebCanvas::SetClip(const render::Rect* r) {
    Flush();
    if (r)
        wc_clip(1, r->x, r->y, r->w, r->h);
    else
        wc_clip(0, 0, 0, 0, 0);
}

void WebCanvas::FillRect(render::Rect r, Color c) {
    Flush();
    if (c.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
    wc_style(c.r, c.g, c.b, c.a);
    wc_fill(r.x, r.y, r.w, r.h);
}

int WebCanvas::SpriteId(const Sprite& sprite) {
    auto it = sprites_.find(&sprite);
    if (it == sprites_.end()) {
        const bool ok = sprite.width > 0 && sprite.height > 0 &&
                        sprite.Pixels().size() >= static_cast<std::size_t>(sprite.width) *
                                                      static_cast<std::size_t>(sprite.height);
        it = sprites_
                 .emplace(&sprite,
                          ok ? wc_sprite_upload(sprite.Pixels().data(), sprite.width, sprite.height)
                             : -1)
                 .first;
        if (it->second >= 0 && !sprite.vectorPath.empty()) {
            std::ifstream in(sprite.vectorPath, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            if (in && !text.empty())
                wc_sprite_vector(it->second, text.c_str(), sprite.vectorView[0],
                                 sprite.vectorView[1], sprite.vectorView[2], sprite.vectorView[3]);
        }
    }
    return it->second;
}

void WebCanvas::DrawSprite(const Sprite& sprite, render::Rect dst, Color tint) {
    DrawSpritePart(sprite, {0, 0, sprite.width, sprite.height}, dst, tint);
}

void WebCanvas::DrawSpritePart(const Sprite& sprite, render::Rect src, render::Rect dst,
                               Color tint) {
    Flush();
    const int id = SpriteId(sprite);
    if (id < 0 || tint.a <= 0.0f) return;
    wc_sprite(id, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, tint.r, tint.g, tint.b,
              tint.a);
}

render::TextFit WebCanvas::Text(const std::string& text, render::Rect box, int size, int least,
                                Color c, bool draw) {
    if (text.empty()) return {{box.x + box.w / 2, box.y + box.h / 2, 0, 0}, 0};
    int out[5] = {};
    least = std::max(1, least);
    wc_text(text.c_str(), box.x, box.y, box.w, box.h, std::max(size, least), least, c.r, c.g, c.b,
            c.a, out, draw ? 1 : 0);
    return {{out[0], out[1], out[2], out[3]}, out[4]};
}

render::TextFit WebCanvas::DrawText(const std::string& text, render::Rect box, int size, int least,
                                    Color c) {
    Flush();
    return Text(text, box, size, least, c, true);
}

render::TextFit WebCanvas::MeasureText(const std::string& text, render::Rect box, int size,
                                       int least) {
    // Measured in the colour it is mostly drawn in: the laid-out text is kept by colour too.
    return Text(text, box, size, least, {1, 1, 1, 1}, false);
}

bool WebCanvas::LayersLost() {
    return wc_layers_lost() != 0;
}

void WebCanvas::BeginLayer(int index, const render::Rect* dirty, int count) {
    Flush();
    static_assert(sizeof(render::Rect) == 4 * sizeof(int), "rectangles are read as int quads");
    wc_layer_begin(index, reinterpret_cast<const int*>(dirty), count);
}

void WebCanvas::EndLayer() {
    Flush();
    wc_layer_end();
}

void WebCanvas::DrawLayer(int index, render::Rect part, bool opaque) {
    Flush();
    wc_layer_draw(index, part.x, part.y, part.w, part.h, opaque ? 1 : 0);
}

void WebCanvas::FillRoundRect(render::FRect r, float radius, Color c) {
    Flush();
    if (c.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    wc_style(c.r, c.g, c.b, c.a);
    wc_round(r.x, r.y, r.w, r.h, radius);
}

void WebCanvas::SoftDisc(Vec2 centre, float radius, Color c) {
    if (radius <= 0.0f || c.a <= 0.0f) return;
    Soft(centre, centre, 0.0f, radius, c, false);
}

void WebCanvas::SoftStreak(Vec2 a, Vec2 b, float width, Color c) {
    if (width <= 0.0f || c.a <= 0.0f) return;
    Soft(a, b, width, width / 2, c, false);
}

void WebCanvas::ShadeStreak(Vec2 a, Vec2 b, float width, Color c) {
    if (width <= 0.0f || c.a <= 0.0f) return;
    Soft(a, b, width, width / 2, c, true);
}

void WebCanvas::Soft(Vec2 a, Vec2 b, float width, float radius, Color c, bool over) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const bool disc = dx * dx + dy * dy < 1.0f;
    const bool low = radius >= kLowRadius;
    const Pending mode = over ? Pending::Shade : Pending::Light;
    // The pending blobs are laid first unless this one joins them, or is light added onto
    // light added, which may come in either order.
    if (pending_ != Pending::None && (low ? pending_ != mode : over || pending_ != mode)) Flush();
    if (low) {
        pending_ = mode;
        const float reach = disc ? radius : width / 2;
        low_[0] = std::min(low_[0], std::min(a.x, b.x) - reach);
        low_[1] = std::min(low_[1], std::min(a.y, b.y) - reach);
        low_[2] = std::max(low_[2], std::max(a.x, b.x) + reach);
        low_[3] = std::max(low_[3], std::max(a.y, b.y) + reach);
    }
    if (disc)
        wc_soft(a.x, a.y, radius, 0, 0, 0, 0, c.r, c.g, c.b, c.a, over ? 1 : 0, low ? 1 : 0);
    else
        wc_soft(0, 0, a.x, a.y, b.x, b.y, width, c.r, c.g, c.b, c.a, over ? 1 : 0, low ? 1 : 0);
}

void WebCanvas::Flush() {
    if (pending_ == Pending::None) return;
    // Whole texels of the scratch canvas, with one clear texel around the blobs so that they
    // fade out to nothing where they are scaled up.
    constexpr int k = kLowScale;
    auto down = [](float v) { return static_cast<int>(std::floor(v / k)) * k - k; };
    auto up = [](float v) { return static_cast<int>(std::ceil(v / k)) * k + k; };
    const int x0 = std::max(0, down(low_[0])), y0 = std::max(0, down(low_[1]));
    const int x1 = std::min((width_ + k - 1) / k * k, up(low_[2]));
    const int y1 = std::min((height_ + k - 1) / k * k, up(low_[3]));
    wc_soft_lay(x0, y0, x1 - x0, y1 - y0, pending_ == Pending::Shade ? 1 : 0);
    pending_ = Pending::None;
    low_[0] = low_[1] = 1e30f;
    low_[2] = low_[3] = -1e30f;
}

void WebCanvas::DrawLine(render::Point a, render::Point b, float width, Color c) {
    Flush();
    wc_style(c.r, c.g, c.b, c.a);
    wc_line(a.x, a.y, b.x, b.y, width);
}

}  // namespace platform::web
