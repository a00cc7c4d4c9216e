/*
 * Turns the drawing calls of the shared scene walk into SDL ones: plain shapes become coloured
 * triangles, sprites and text become cached textures, and glows are one soft blob, stretched and
 * tinted. Draw hands screen_ to SceneRenderer, and Screen's methods work on the renderer, fonts
 * and textures held by the SdlRenderer behind o_. Text is fitted to its box before it is drawn,
 * and the fits that Measure finds are kept. Where layers are supported, drawing between BeginLayer
 * and EndLayer lands in a texture, which DrawLayer then lays over the screen.
 */
#include "platform/sdl/SdlRenderer.h"

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/sdl/VectorArt.h"
#include "platform/ui/Sprite.h"

namespace platform::sdl {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

SDL_Rect ToSdl(render::Rect r) {
    return {r.x, r.y, r.w, r.h};
}

constexpr float kPi = 3.14159265f;

bool Exists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0;
}

// Thai letters (U+0E00..U+0E7F) are E0 B8 xx or E0 B9 xx in UTF-8.
bool HasThai(const std::string& s) {
    // Writing i + 1 < size() rather than i < size() - 1 matters for an empty string, where the
    // unsigned subtraction would wrap round. E0 is a lead byte and cannot occur inside another
    // UTF-8 character, so looking at every byte gives no false match.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) == 0xE0 &&
            (static_cast<unsigned char>(s[i + 1]) == 0xB8 ||
             static_cast<unsigned char>(s[i + 1]) == 0xB9))
            return true;
    return false;
}

}  // namespace

// The SDL renderer is borrowed: the destructor frees the textures and fonts made here but not the
// renderer, which has to outlive this object, as does SDL_ttf.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : r_(renderer), fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    // The order is the preference, and the first file that exists wins. If none does, the bold
    // face falls back to the caller's font, and the plain face below falls back to whatever the
    // bold one became.
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (Exists(p)) {
            latinFontPath_ = p;
            break;
        }
    if (latinFontPath_.empty()) latinFontPath_ = fontPath_;
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (Exists(p)) {
            plainFontPath_ = p;
            break;
        }
    if (plainFontPath_.empty()) plainFontPath_ = latinFontPath_;

    // The soft blob every glow and particle is drawn with: alpha falls off smoothly to 0 at
    // the rim, so overlapping ones add up to light rather than to squares.
    constexpr int kSoft = 64;
    std::vector<Uint32> pixels(kSoft * kSoft);
    for (int y = 0; y < kSoft; ++y)
        for (int x = 0; x < kSoft; ++x) {
            // Pixel centres are mapped to -1..1, so the blob is symmetric: x = 0 gives -0.984 and
            // x = 63 gives 0.984.
            const float dx = (x + 0.5f) / kSoft * 2 - 1, dy = (y + 0.5f) / kSoft * 2 - 1;
            // The corners lie further out than the rim (about 1.39), and without the limit the
            // curve below would rise again there.
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // Gives 1 at the centre, 0.5 at d = 0.5 and 0 at the rim, level at both ends so that
            // neither the middle nor the edge shows a crease.
            const float a = (1 - d) * (1 - d) * (1 + 2 * d);  // smooth step down
            // RGBA8888 keeps red in the top byte and alpha in the lowest. The blob is white so
            // that the vertex colours alone decide its tint.
            pixels[static_cast<std::size_t>(y * kSoft + x)] = 0xFFFFFF00u | Byte(a);
        }
    soft_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, kSoft, kSoft);
    if (soft_) {
        SDL_UpdateTexture(soft_, nullptr, pixels.data(), kSoft * 4);
        SDL_SetTextureBlendMode(soft_, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(soft_, SDL_ScaleModeLinear);
    }
    verts_.reserve(4096);
    indices_.reserve(8192);

    // A layer is laid over the screen as premultiplied colour: where it is clear the screen
    // shows through, where it holds a draw the screen gets what the draw would have left.
    // SDL's own renderers in software cannot blend so; they draw without layers.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) &&
        !(info.flags & SDL_RENDERER_SOFTWARE)) {
        // The result is source + screen * (1 - source alpha). Half-transparent white drawn on a
        // clear layer leaves colour 0.5 and alpha 0.5; over a screen of 0.2 that gives 0.5 + 0.2 *
        // 0.5 = 0.6, the same as drawing it there directly. Additive draws leave the layer's alpha
        // alone, so they still add to the screen.
        const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        SDL_Texture* probe =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
        // Whether a driver can do a custom blend shows only when a texture is given one, hence the
        // small probe. MaxLayers reads layerBlend_ to tell the scene walk whether it may use
        // layers.
        if (probe && SDL_SetTextureBlendMode(probe, premultiplied) == 0)
            layerBlend_ = premultiplied;
        if (probe) SDL_DestroyTexture(probe);
    }
}

SdlRenderer::~SdlRenderer() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    for (auto& [s, t] : sprites_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : layers_)
        if (t) SDL_DestroyTexture(t);
    if (soft_) SDL_DestroyTexture(soft_);
}

// ---- resources ------------------------------------------------------------------------

TTF_Font* SdlRenderer::Font(int size, bool thai, bool plain) {
    size = std::clamp(size, 8, 160);
    // One map holds three faces, told apart by the key: at size 24 the bold face is 24, the plain
    // one 1024 and the Thai one -24. The clamp to 160 keeps bold and plain keys from meeting. Thai
    // text has a single face, so `plain` makes no difference to it.
    const int key = thai ? -size : (plain ? size + 1000 : size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f =
        TTF_OpenFont((thai ? fontPath_ : (plain ? plainFontPath_ : latinFontPath_)).c_str(), size);
    if (!f && !thai) f = TTF_OpenFont(fontPath_.c_str(), size);
    // A failed open is stored as null too, so a missing font is not looked for on disk again with
    // each label.
    fonts_[key] = f;
    return f;
}

// Textures are kept by the sprite's address, so a sprite has to stay where it is while this
// renderer lives, and changes to its pixels after the first draw do not reach the screen.
SDL_Texture* SdlRenderer::SpriteTexture(const Sprite& s) {
    auto it = sprites_.find(&s);
    if (it != sprites_.end()) return it->second;
    SDL_Texture* t = nullptr;
    // The vector picture where there is one, else the sprite's own pixels.
    std::vector<std::uint32_t> drawn;
    const std::vector<std::uint32_t>* pixels = nullptr;
    if (!s.vectorPath.empty()) {
        std::string why;
        if (VectorArt::Rasterise(s, drawn, why)) {
            pixels = &drawn;
        } else if (!vectorWarned_) {
            vectorWarned_ = true;
            std::fprintf(stderr, "weaponsim: vector art not shown: %s\n", why.c_str());
        }
    }
    if (!pixels) pixels = &s.Pixels();
    // SDL_UpdateTexture reads width * height pixels whatever the vector holds, so a shorter one
    // must not get that far. The casts make the product in size_t, where large sizes do not
    // overflow an int.
    if (s.width > 0 && s.height > 0 &&
        pixels->size() >= static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s.width,
                              s.height);
        if (t) {
            SDL_UpdateTexture(t, nullptr, pixels->data(), s.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // Pictures drawn finely are smoothed when scaled; plain pixel art stays crisp.
            SDL_SetTextureScaleMode(t, s.density > 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    // Null is remembered as well: a sprite that gave no texture is not rasterised again every
    // frame, and the Draw methods skip it.
    sprites_[&s] = t;
    return t;
}

// Text is rendered in white and coloured when it is copied, so one texture serves both the dark
// outline and the label in whatever colour.
SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int size, bool plain, int& w,
                                      int& h) {
    const bool thai = HasThai(text);
    // The number follows the same scheme as the key in Font. The separator keeps it apart from the
    // text, or size 2 with "4x" would share a key with size 24 and "x".
    const std::string key =
        std::to_string(thai ? -size : (plain ? size + 1000 : size)) + '\x1f' + text;
    SDL_Texture* t = nullptr;
    if (auto it = texts_.find(key); it != texts_.end()) {
        t = it->second;
    } else {
        if (texts_.size() > 768) {
            for (auto& [k, tex] : texts_) SDL_DestroyTexture(tex);
            texts_.clear();
        }
        TTF_Font* font = Font(size, thai, plain);
        SDL_Surface* s =
            font ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})
                 : nullptr;
        if (s) {
            t = SDL_CreateTextureFromSurface(r_, s);
            SDL_FreeSurface(s);
            if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        texts_[key] = t;
    }
    // The zeros stay when there is no texture, so a line that could not be rendered takes up no
    // room in the layout.
    w = h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return t;
}

// ---- shapes ---------------------------------------------------------------------------

void SdlRenderer::Triangles(const SDL_Vertex* v, int count, const int* indices, int indexCount,
                            SDL_Texture* texture) {
    // With a texture SDL blends by the texture's own mode, without one by the renderer's draw
    // mode. SetBlend therefore governs plain shapes but not the soft blob.
    SDL_RenderGeometry(r_, texture, v, count, indices, indexCount);
}

// The vertex and index arrays belong to the renderer and are cleared rather than freed, so their
// memory is reused from shape to shape. Nothing may rely on their contents after the call.
void SdlRenderer::Screen::FillRoundRect(render::FRect r, float radius, Color c) {
    if (c.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    auto& verts_ = o_.verts_;
    auto& indices_ = o_.indices_;
    // Two corners must fit along each side: a 300 by 20 box asked for radius 20 gets 10 and
    // becomes a pill with round ends.
    radius = std::max(0.0f, std::min({radius, r.w / 2, r.h / 2}));
    const SDL_Color col = ToSdl(c);
    verts_.clear();
    indices_.clear();
    verts_.push_back({{r.x + r.w / 2, r.y + r.h / 2}, col, {0, 0}});
    // A convex outline: four quarter circles, fanned from the centre.
    constexpr int kSteps = 6;
    const SDL_FPoint centres[4] = {{r.x + r.w - radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kSteps; ++i) {
            // With y pointing down, -0.5 pi is straight up. Corner 0 sweeps from there to the
            // right, and each further corner starts where the last one ended, in the order of
            // `centres`.
            const float a = (-0.5f + corner * 0.5f + 0.5f * i / kSteps) * kPi;
            verts_.push_back({{centres[corner].x + radius * std::cos(a),
                               centres[corner].y + radius * std::sin(a)},
                              col,
                              {0, 0}});
        }
    const int rim = static_cast<int>(verts_.size()) - 1;
    for (int i = 0; i < rim; ++i) {
        indices_.push_back(0);
        indices_.push_back(1 + i);
        // The modulo closes the outline. With 4 * 7 = 28 rim points, the last triangle (i = 27)
        // joins point 28 back to point 1; index 0 is the centre.
        indices_.push_back(1 + (i + 1) % rim);
    }
    o_.Triangles(verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                 static_cast<int>(indices_.size()), nullptr);
}

void SdlRenderer::SoftDisc(float cx, float cy, float radius, Color c) {
    if (!soft_ || radius <= 0.0f || c.a <= 0.0f) return;
    const SDL_Color col = ToSdl(c);
    const SDL_Vertex v[4] = {{{cx - radius, cy - radius}, col, {0, 0}},
                             {{cx + radius, cy - radius}, col, {1, 0}},
                             {{cx + radius, cy + radius}, col, {1, 1}},
                             {{cx - radius, cy + radius}, col, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Triangles(v, 4, idx, 6, soft_);
}

// A line with soft edges from a to b, reaching half a width beyond both ends.
void SdlRenderer::SoftQuad(SDL_FPoint a, SDL_FPoint b, float width, Color c) {
    if (!soft_ || width <= 0.0f || c.a <= 0.0f) return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Points this close have no useful direction, and equal ones would divide by zero below, so a
    // round blob stands in.
    if (len < 1.0f) {
        SoftDisc(a.x, a.y, width / 2, c);
        return;
    }
    // The blob's middle row stretched from a to b, its rounded halves as caps at both ends.
    const float ux = dx / len, uy = dy / len;
    // n points across the line and c along it, each half a width long. From (0,0) to (10,0) at
    // width 4, n is (0,2) and c is (2,0), so the streak covers x from -2 to 12 and y from -2 to 2.
    const float nx = -uy * width / 2, ny = ux * width / 2;
    const float cx = ux * width / 2, cy = uy * width / 2;
    const SDL_Color col = ToSdl(c);
    const SDL_Vertex v[8] = {
        {{a.x - cx + nx, a.y - cy + ny}, col, {0, 0}},
        {{a.x - cx - nx, a.y - cy - ny}, col, {0, 1}},
        {{a.x + nx, a.y + ny}, col, {0.5f, 0}},
        {{a.x - nx, a.y - ny}, col, {0.5f, 1}},
        {{b.x + nx, b.y + ny}, col, {0.5f, 0}},
        {{b.x - nx, b.y - ny}, col, {0.5f, 1}},
        {{b.x + cx + nx, b.y + cy + ny}, col, {1, 0}},
        {{b.x + cx - nx, b.y + cy - ny}, col, {1, 1}},
    };
    // Three quads share their edges: cap, body, cap. The body has u = 0.5 at both ends, so it
    // fades across its width but not along its length.
    const int idx[18] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    Triangles(v, 8, idx, 18, soft_);
}

// ---- text -----------------------------------------------------------------------------

render::TextFit SdlRenderer::DrawText(const std::string& text, SDL_Rect r, int size, int least,
                                      Color color, bool measure) {
    // Empty text gets an extent of no size in the middle of the box, and 0 pixels as its size.
    const render::Rect none{r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    if (text.empty()) return {none, 0};
    // With least at 1 or more and size no smaller than least, the search below tries at least one
    // size in each face.
    least = std::max(1, least);
    size = std::max(least, size);

    // The largest size from the asked one down to the minimum at which the text fits on one
    // line in the bold face, or else in the narrower plain one, whose thin strokes read worse
    // than the bold's at a size or two smaller; failing that, on two lines split at the space
    // nearest the middle.
    bool plain = false;
    auto fits = [&](const std::vector<std::string>& ls, int s, bool p) {
        int widest = 0, total = 0;
        for (const std::string& l : ls) {
            int w = 0, h = 0;
            TTF_Font* f = Font(s, HasThai(l), p);
            // A font that cannot be opened or measured counts as not fitting, so the search moves
            // on instead of failing.
            if (!f || TTF_SizeUTF8(f, l.c_str(), &w, &h) != 0) return false;
            widest = std::max(widest, w);
            total += h;
        }
        return widest <= r.w && total <= r.h;
    };
    // Every bold size is tried before any plain one: from 20 down to 12, bold 12 wins over plain
    // 20. On failure s and p are left at the smallest size in the plain face, which is what gets
    // drawn if two lines do not fit either.
    auto largest = [&](const std::vector<std::string>& ls, int& s, bool& p) {
        for (const bool face : {false, true})
            for (s = size; s >= least; --s)
                if (fits(ls, s, face)) {
                    p = face;
                    return true;
                }
        s = least;
        p = true;
        return false;
    };
    std::vector<std::string> lines{text};
    int px = size;
    if (!largest(lines, px, plain)) {
        std::size_t best = std::string::npos;
        // Distances are counted in bytes, and on a tie the earlier space stays. "Paused: click the
        // window to go on" has 33 bytes and its middle at 16; the space at 17 is nearest, giving
        // "Paused: click the" and "window to go on". The space itself is dropped.
        for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
            if (best == std::string::npos ||
                std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                    std::abs(static_cast<long>(best) - static_cast<long>(text.size() / 2)))
                best = i;
        if (best != std::string::npos) {
            const std::vector<std::string> two{text.substr(0, best), text.substr(best + 1)};
            // Separate variables, so that a failed try with two lines leaves px and plain as the
            // one-line search set them.
            int s = size;
            bool p = false;
            if (largest(two, s, p)) {
                lines = two;
                px = s;
                plain = p;
            }
        }
    }

    // Measure, then draw each line centred, over a dark outline that keeps it readable on
    // any backdrop.
    std::vector<std::pair<SDL_Texture*, SDL_Point>> parts;
    int total = 0, widest = 0;
    for (const std::string& l : lines) {
        int w = 0, h = 0;
        SDL_Texture* t = TextTexture(l, px, plain, w, h);
        parts.push_back({t, {w, h}});
        total += h;
        widest = std::max(widest, w);
    }
    // Text larger than its box gives a negative offset here and spills over evenly on both sides;
    // nothing is clipped.
    int y = r.y + (r.h - total) / 2;
    const render::Rect extent{r.x + (r.w - widest) / 2, y, widest, total};
    // Measuring stops before anything reaches the screen, but the textures are made by now, so a
    // later draw with the same fit can take them from the cache.
    if (measure) return {extent, px};
    // The outline grows with the text: 2 pixels at size 24, and never less than 1.
    const int o = std::max(1, px / 12);
    for (auto& [t, size2] : parts) {
        if (!t) continue;
        SDL_Rect dst{r.x + (r.w - size2.x) / 2, y, size2.x, size2.y};
        SDL_SetTextureColorMod(t, 0, 0, 0);
        SDL_SetTextureAlphaMod(t, Byte(color.a * 0.8f));
        // Four copies go to the sides and a fifth to the lower right, which makes the outline
        // heavier there, like a shadow. They must come before the coloured copy, which would
        // otherwise be covered.
        for (const SDL_Point d : {SDL_Point{-o, 0}, SDL_Point{o, 0}, SDL_Point{0, -o},
                                  SDL_Point{0, o}, SDL_Point{o, o}}) {
            SDL_Rect sh{dst.x + d.x, dst.y + d.y, dst.w, dst.h};
            SDL_RenderCopy(r_, t, nullptr, &sh);
        }
        SDL_SetTextureColorMod(t, Byte(color.r), Byte(color.g), Byte(color.b));
        SDL_SetTextureAlphaMod(t, Byte(color.a));
        SDL_RenderCopy(r_, t, nullptr, &dst);
        y += size2.y;
    }
    return {extent, px};
}

// ---- the frame ------------------------------------------------------------------------

void SdlRenderer::Draw(Engine& engine, bool torchOn) {
    SceneRenderer::Draw(engine, screen_, torchOn);
}

// ---- the shared walk's plain shapes ---------------------------------------------------

void SdlRenderer::Screen::OutputSize(int& width, int& height) const {
    SDL_GetRendererOutputSize(o_.r_, &width, &height);
}

void SdlRenderer::Screen::Clear(Color c) {
    SDL_SetRenderDrawColor(o_.r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(o_.r_);
}

// Holds for plain fills, lines and round boxes until the next call. Sprites, text and the soft
// blob keep the blend mode of their own textures.
void SdlRenderer::Screen::SetBlend(render::Blend blend) {
    SDL_SetRenderDrawBlendMode(
        o_.r_, blend == render::Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Screen::FillRect(render::Rect r, Color c) {
    SDL_SetRenderDrawColor(o_.r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    const SDL_Rect d = ToSdl(r);
    SDL_RenderFillRect(o_.r_, &d);
}

// The tint multiplies the picture's colours, so white leaves them as they are. It stays set on the
// cached texture, which is why every draw sets all four channels again.
void SdlRenderer::Screen::DrawSprite(const Sprite& sprite, render::Rect dst, Color tint) {
    SDL_Texture* tex = o_.SpriteTexture(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(tex, Byte(tint.a));
    const SDL_Rect d = ToSdl(dst);
    SDL_RenderCopy(o_.r_, tex, nullptr, &d);
}

void SdlRenderer::Screen::DrawSpritePart(const Sprite& sprite, render::Rect src, render::Rect dst,
                                         Color tint) {
    SDL_Texture* tex = o_.SpriteTexture(sprite);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(tex, Byte(tint.a));
    const SDL_Rect s = ToSdl(src), d = ToSdl(dst);
    SDL_RenderCopy(o_.r_, tex, &s, &d);
}

render::TextFit SdlRenderer::Screen::DrawText(const std::string& text, render::Rect box, int size,
                                              int least, Color c) {
    return o_.DrawText(text, ToSdl(box), size, least, c);
}

void SdlRenderer::Screen::SoftDisc(Vec2 centre, float radius, Color c) {
    o_.SoftDisc(centre.x, centre.y, radius, c);
}

void SdlRenderer::Screen::SoftStreak(Vec2 a, Vec2 b, float width, Color c) {
    o_.SoftQuad({a.x, a.y}, {b.x, b.y}, width, c);
}

// The blob normally adds light, and adding a dark colour would hardly show; plain blending lets
// the streak cover what lies beneath. The additive mode has to be put back, because SoftDisc and
// SoftStreak share the texture and do not set it themselves.
void SdlRenderer::Screen::ShadeStreak(Vec2 a, Vec2 b, float width, Color c) {
    if (!o_.soft_) return;
    SDL_SetTextureBlendMode(o_.soft_, SDL_BLENDMODE_BLEND);
    o_.SoftQuad({a.x, a.y}, {b.x, b.y}, width, c);
    SDL_SetTextureBlendMode(o_.soft_, SDL_BLENDMODE_ADD);
}

void SdlRenderer::Screen::DrawLine(render::Point a, render::Point b, float width, Color c) {
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    // The ends are whole pixels, so two different points are at least 1 apart and the limit acts
    // only when they are equal. It then avoids a division by zero, and the quad has no area.
    const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    const SDL_Color col = ToSdl(c);
    const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
    const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
    const SDL_Vertex v[4] = {{{ax + nx, ay + ny}, col, {0, 0}},
                             {{ax - nx, ay - ny}, col, {0, 0}},
                             {{bx - nx, by - ny}, col, {0, 0}},
                             {{bx + nx, by + ny}, col, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    o_.Triangles(v, 4, idx, 6, nullptr);
}

void SdlRenderer::Screen::SetClip(const render::Rect* r) {
    if (!r) {
        SDL_RenderSetClipRect(o_.r_, nullptr);
        return;
    }
    const SDL_Rect c = ToSdl(*r);
    SDL_RenderSetClipRect(o_.r_, &c);
}

// ---- layers ---------------------------------------------------------------------------

int SdlRenderer::Screen::MaxLayers() const {
    // Without the premultiplied blend a layer could not be laid over the screen correctly, so 0
    // tells the caller to draw directly.
    return o_.layerBlend_ == SDL_BLENDMODE_INVALID ? 0 : 4;
}

render::TextFit SdlRenderer::Screen::MeasureText(const std::string& text, render::Rect box,
                                                 int size, int least) {
    return o_.Measure(text, box, size, least);
}

render::TextFit SdlRenderer::Measure(const std::string& text, render::Rect box, int size,
                                     int least) {
    // The box's size is part of the key but its position is not, so a label that moves without
    // changing still finds its entry. The four numbers always take up the same bytes at the end,
    // which keeps them distinct from the text.
    const int sizes[4] = {box.w, box.h, size, least};
    measureKey_.assign(text);
    measureKey_.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    if (const auto it = measured_.find(measureKey_); it != measured_.end()) {
        const Measured& m = it->second;
        return {{box.x + m.extent.x, box.y + m.extent.y, m.extent.w, m.extent.h}, m.pixels};
    }
    const render::TextFit fit = DrawText(text, ToSdl(box), size, least, {1, 1, 1, 1}, true);
    if (measured_.size() > 1024) measured_.clear();
    // Kept relative to the box: an extent at (110,55) in a box at (100,50) is stored as (10,5),
    // and with the box moved to (200,50) it comes back as (210,55).
    measured_.emplace(measureKey_, Measured{{fit.extent.x - box.x, fit.extent.y - box.y,
                                             fit.extent.w, fit.extent.h},
                                            fit.pixels});
    return fit;
}

bool SdlRenderer::Screen::LayersLost() {
    // A resize makes them again, which the cache sees by the output's size.
    return false;
}

// Points drawing at the layer's texture until EndLayer. Just the dirty rectangles are cleared and
// the rest keeps what was drawn before, so a caller must pass the whole area for a layer that is
// new or whose output size has changed.
void SdlRenderer::Screen::BeginLayer(int index, const render::Rect* dirty, int count) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(o_.r_, &w, &h);
    if (o_.layers_.size() <= static_cast<std::size_t>(index))
        o_.layers_.resize(static_cast<std::size_t>(index) + 1, nullptr);
    // A reference into the vector, so the assignments below replace the stored texture itself.
    SDL_Texture*& t = o_.layers_[static_cast<std::size_t>(index)];
    int tw = 0, th = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    if (t && (tw != w || th != h)) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (!t) {
        t = SDL_CreateTexture(o_.r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) {
            SDL_SetTextureBlendMode(t, o_.layerBlend_);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
    }
    SDL_SetRenderTarget(o_.r_, t);
    // A clip left over from earlier drawing would cut off part of the clearing.
    SDL_RenderSetClipRect(o_.r_, nullptr);
    // Clearing has to overwrite: blended in the usual way, a colour with alpha 0 would change
    // nothing.
    SDL_SetRenderDrawBlendMode(o_.r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(o_.r_, 0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const SDL_Rect d = ToSdl(dirty[i]);
        SDL_RenderFillRect(o_.r_, &d);
    }
    // Every layer starts with normal blending, so a caller that wants additive shapes has to call
    // SetBlend after BeginLayer.
    SDL_SetRenderDrawBlendMode(o_.r_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Screen::EndLayer() {
    SDL_SetRenderTarget(o_.r_, nullptr);
}

void SdlRenderer::Screen::DrawLayer(int index, render::Rect part, bool opaque) {
    if (o_.layers_.size() <= static_cast<std::size_t>(index)) return;
    SDL_Texture* t = o_.layers_[static_cast<std::size_t>(index)];
    if (!t) return;
    SDL_RenderSetClipRect(o_.r_, nullptr);
    // An opaque part simply replaces the screen's pixels and needs no blending. The mode is set on
    // every call because the same layer may be drawn either way.
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : o_.layerBlend_);
    const SDL_Rect p = ToSdl(part);
    // Source and target are the same rectangle: a layer is as large as the output, so its pixels
    // land one to one. The clip removed above stays off afterwards.
    SDL_RenderCopy(o_.r_, t, &p, &p);
}

// ---- the desktop's own ----------------------------------------------------------------

void SdlRenderer::PaintOverlays(bool torchOn, bool paused) {
    // Text follows the height of the content, 18 pixels for 720, but does not go below the
    // readable minimum.
    const int size = std::max(kMinTextPixels, content().h / 40);
    PaintLampAndToasts(torchOn);
    if (keyHints_) PaintKeyHints(size);
    // The app in the background, whoever sent it there: a scripted pause shows as one too.
    if (paused || focusLost_)
        PaintSign(focusLost_ ? "Paused: click the window to go on" : "Paused", size);
}

void SdlRenderer::PaintKeyHints(int size) {
    // The desktop's controls, on a band of their own, named as the fire button is labelled,
    // and only while there is one.
    const std::string hint =
        (fireLabel().empty() ? std::string() : "Space: " + fireLabel() + "      S: shake      ") +
        "Esc: back      F3: debug";
    // The band is 30 text sizes wide and centred: on a 1280 by 720 output at size 18 it starts at
    // x = 370, y = 57 and measures 540 by 36. A radius of one text size is half its height, so its
    // ends are round.
    const render::Rect band{width() / 2 - size * 15, height() * 8 / 100, size * 30, size * 2};
    out().FillRoundRect({static_cast<float>(band.x), static_cast<float>(band.y),
                         static_cast<float>(band.w), static_cast<float>(band.h)},
                        static_cast<float>(size), {0.0f, 0.0f, 0.0f, 0.55f});
    Caption("(controls)", hint, band, size, {0.95f, 0.95f, 0.97f, 1});

    // Counted in painted frames, not in time, and only while the key hints are shown, since this
    // method does the counting. The tag sits half a text size below the band.
    if (backKeyFrames_ > 0) {
        --backKeyFrames_;
        const SDL_Rect tag{width() / 2 - size * 4, band.y + band.h + size / 2, size * 8, size * 2};
        out().FillRoundRect({static_cast<float>(tag.x), static_cast<float>(tag.y),
                             static_cast<float>(tag.w), static_cast<float>(tag.h)},
                            static_cast<float>(size), {0.0f, 0.0f, 0.0f, 0.7f});
        out().DrawText("Back", {tag.x, tag.y, tag.w, tag.h}, size, kMinTextPixels, {1, 1, 1, 1});
    }
}

}  // namespace platform::sdl
