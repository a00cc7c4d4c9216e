#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include "platform/ui/Sprite.h"

namespace platform::web {
namespace {

// clang-format off
EM_JS(double, wc_fit, (int* w, int* h), {
    const c = Module.canvas;
    const ratio = window.devicePixelRatio || 1;
    const cw = Math.max(1, Math.round(c.clientWidth * ratio));
    const ch = Math.max(1, Math.round(c.clientHeight * ratio));
    if (c.width !== cw || c.height !== ch) { c.width = cw; c.height = ch; }
    if (!Module.wc) {
        Module.wc = { ctx: c.getContext("2d"), sprites: [], scratch: null, add: false };
        Module.wc.ctx.save();  // the state a clip is lifted back to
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
    if (!on) return;
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
});

EM_JS(void, wc_fill, (int x, int y, int w, int h), {
    Module.wc.ctx.fillRect(x, y, w, h);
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

EM_JS(void, wc_sprite, (int id, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
                        float r, float g, float b, float a), {
    const wc = Module.wc;
    const ctx = wc.ctx;
    let src = wc.sprites[id];
    if (!src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    if (r < 0.999 || g < 0.999 || b < 0.999) {
        // Multiply by the tint, then keep only the sprite's own coverage.
        if (!wc.scratch) wc.scratch = document.createElement("canvas");
        const s = wc.scratch;
        if (s.width < sw) s.width = sw;
        if (s.height < sh) s.height = sh;
        const sx2 = s.getContext("2d");
        sx2.clearRect(0, 0, sw, sh);
        sx2.globalCompositeOperation = "source-over";
        sx2.drawImage(src, sx, sy, sw, sh, 0, 0, sw, sh);
        sx2.globalCompositeOperation = "multiply";
        sx2.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                        Math.round(b * 255) + ")";
        sx2.fillRect(0, 0, sw, sh);
        sx2.globalCompositeOperation = "destination-in";
        sx2.drawImage(src, sx, sy, sw, sh, 0, 0, sw, sh);
        src = s;
        sx = 0;
        sy = 0;
    }
    ctx.globalAlpha = a;
    ctx.drawImage(src, sx, sy, sw, sh, x, y, w, h);
    ctx.globalAlpha = 1;
});

EM_JS(void, wc_text, (const char* text, int x, int y, int w, int h, int size), {
    const ctx = Module.wc.ctx;
    const t = UTF8ToString(text);
    ctx.font = size + "px sans-serif";
    const m = ctx.measureText(t);
    const fit = Math.min(1, w / Math.max(1, m.width), h / Math.max(1, size * 1.2));
    ctx.save();
    ctx.translate(x + w / 2, y + h / 2);
    ctx.scale(fit, fit);
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(t, 0, 0);
    ctx.restore();
});

EM_JS(void, wc_line, (int ax, int ay, int bx, int by, float width), {
    const ctx = Module.wc.ctx;
    ctx.lineWidth = width;
    ctx.lineCap = "round";
    ctx.beginPath();
    ctx.moveTo(ax, ay);
    ctx.lineTo(bx, by);
    ctx.stroke();
});
// clang-format on

}  // namespace

void WebCanvas::Fit() {
    ratio_ = wc_fit(&width_, &height_);
}

void WebCanvas::OutputSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void WebCanvas::Clear(Color c) {
    wc_style(c.r, c.g, c.b, 1.0f);
    wc_clear();
}

void WebCanvas::SetBlend(render::Blend blend) {
    wc_blend(blend == render::Blend::Add ? 1 : 0);
}

void WebCanvas::SetClip(const render::Rect* r) {
    if (r)
        wc_clip(1, r->x, r->y, r->w, r->h);
    else
        wc_clip(0, 0, 0, 0, 0);
}

void WebCanvas::FillRect(render::Rect r, Color c) {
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
    }
    return it->second;
}

void WebCanvas::DrawSprite(const Sprite& sprite, render::Rect dst, Color tint) {
    DrawSpritePart(sprite, {0, 0, sprite.width, sprite.height}, dst, tint);
}

void WebCanvas::DrawSpritePart(const Sprite& sprite, render::Rect src, render::Rect dst,
                               Color tint) {
    const int id = SpriteId(sprite);
    if (id < 0 || tint.a <= 0.0f) return;
    wc_sprite(id, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, tint.r, tint.g, tint.b,
              tint.a);
}

void WebCanvas::DrawText(const std::string& text, render::Rect box, int size, Color c) {
    if (text.empty() || c.a <= 0.0f) return;
    wc_style(c.r, c.g, c.b, c.a);
    wc_text(text.c_str(), box.x, box.y, box.w, box.h, size);
}

void WebCanvas::DrawLine(render::Point a, render::Point b, float width, Color c) {
    wc_style(c.r, c.g, c.b, c.a);
    wc_line(a.x, a.y, b.x, b.y, width);
}

}  // namespace platform::web
