#include "platform/sdl/SdlRenderer.h"

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/render/InputTranslator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIButton.h"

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
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) == 0xE0 &&
            (static_cast<unsigned char>(s[i + 1]) == 0xB8 ||
             static_cast<unsigned char>(s[i + 1]) == 0xB9))
            return true;
    return false;
}

bool IsTinted(Color c) {
    return std::fabs(c.r - c.g) > 0.05f || std::fabs(c.g - c.b) > 0.05f;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : r_(renderer), fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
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
            const float dx = (x + 0.5f) / kSoft * 2 - 1, dy = (y + 0.5f) / kSoft * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float a = (1 - d) * (1 - d) * (1 + 2 * d);  // smooth step down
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
}

SdlRenderer::~SdlRenderer() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    for (auto& [s, t] : sprites_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
    if (soft_) SDL_DestroyTexture(soft_);
    if (field_) SDL_DestroyTexture(field_);
}

// ---- resources ------------------------------------------------------------------------

TTF_Font* SdlRenderer::Font(int size, bool thai, bool plain) {
    size = std::clamp(size, 8, 160);
    const int key = thai ? -size : (plain ? size + 1000 : size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f =
        TTF_OpenFont((thai ? fontPath_ : (plain ? plainFontPath_ : latinFontPath_)).c_str(), size);
    if (!f && !thai) f = TTF_OpenFont(fontPath_.c_str(), size);
    fonts_[key] = f;
    return f;
}

SDL_Texture* SdlRenderer::SpriteTexture(const Sprite& s) {
    auto it = sprites_.find(&s);
    if (it != sprites_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (s.width > 0 && s.height > 0 &&
        s.Pixels().size() >=
            static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s.width,
                              s.height);
        if (t) {
            SDL_UpdateTexture(t, nullptr, s.Pixels().data(), s.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // Pictures drawn finely are smoothed when scaled; plain pixel art stays crisp.
            SDL_SetTextureScaleMode(t, s.density > 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    sprites_[&s] = t;
    return t;
}

SDL_Texture* SdlRenderer::TextTexture(const std::string& text, int size, bool plain, int& w,
                                      int& h) {
    const bool thai = HasThai(text);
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
    w = h = 0;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return t;
}

// ---- shapes ---------------------------------------------------------------------------

void SdlRenderer::Triangles(const SDL_Vertex* v, int count, const int* indices, int indexCount,
                            SDL_Texture* texture) {
    SDL_RenderGeometry(r_, texture, v, count, indices, indexCount);
}

void SdlRenderer::FillRect(SDL_Rect r, Color c) {
    SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRect(r_, &r);
}

void SdlRenderer::FillRoundRect(SDL_FRect r, float radius, Color c) {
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
        indices_.push_back(1 + (i + 1) % rim);
    }
    Triangles(verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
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

void SdlRenderer::SoftQuad(SDL_FPoint a, SDL_FPoint b, float width, Color c) {
    if (!soft_ || width <= 0.0f || c.a <= 0.0f) return;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1.0f) {
        SoftDisc(a.x, a.y, width / 2, c);
        return;
    }
    // The blob's middle row stretched from a to b, its rounded halves as caps at both ends.
    const float ux = dx / len, uy = dy / len;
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
    const int idx[18] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7};
    Triangles(v, 8, idx, 18, soft_);
}

// ---- text -----------------------------------------------------------------------------

SDL_Rect SdlRenderer::DrawText(const std::string& text, SDL_Rect r, int size, Color color,
                               int* used) {
    const SDL_Rect none{r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    if (used) *used = 0;
    if (text.empty()) return none;
    size = std::max(kMinTextPixels, size);

    // The largest size from the asked one down to the minimum at which the text fits on one
    // line, in the bold face or else the narrower plain one; failing that, on two lines split
    // at the space nearest the middle.
    bool plain = false;
    auto fits = [&](const std::vector<std::string>& ls, int s, bool p) {
        int widest = 0, total = 0;
        for (const std::string& l : ls) {
            int w = 0, h = 0;
            TTF_Font* f = Font(s, HasThai(l), p);
            if (!f || TTF_SizeUTF8(f, l.c_str(), &w, &h) != 0) return false;
            widest = std::max(widest, w);
            total += h;
        }
        return widest <= r.w && total <= r.h;
    };
    auto largest = [&](const std::vector<std::string>& ls, int& s, bool& p) {
        for (s = size; s >= kMinTextPixels; --s)
            for (const bool face : {false, true})
                if (fits(ls, s, face)) {
                    p = face;
                    return true;
                }
        s = kMinTextPixels;
        p = true;
        return false;
    };
    std::vector<std::string> lines{text};
    int px = size;
    if (!largest(lines, px, plain)) {
        std::size_t best = std::string::npos;
        for (std::size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
            if (best == std::string::npos ||
                std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                    std::abs(static_cast<long>(best) - static_cast<long>(text.size() / 2)))
                best = i;
        if (best != std::string::npos) {
            const std::vector<std::string> two{text.substr(0, best), text.substr(best + 1)};
            int s = size;
            bool p = false;
            if (largest(two, s, p)) {
                lines = two;
                px = s;
                plain = p;
            }
        }
    }
    if (used) *used = px;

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
    int y = r.y + (r.h - total) / 2;
    SDL_Rect extent{r.x + (r.w - widest) / 2, y, widest, total};
    const int o = std::max(1, px / 12);
    for (auto& [t, size2] : parts) {
        if (!t) continue;
        SDL_Rect dst{r.x + (r.w - size2.x) / 2, y, size2.x, size2.y};
        SDL_SetTextureColorMod(t, 0, 0, 0);
        SDL_SetTextureAlphaMod(t, Byte(color.a * 0.8f));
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
    return extent;
}

// ---- the frame ------------------------------------------------------------------------

SDL_FPoint SdlRenderer::ToScreen(Vec3 world) const {
    const Vec2 p = ScreenPoint(world);
    return {p.x, p.y};
}

void SdlRenderer::Draw(Engine& engine, bool torchOn) {
    labels_.clear();
    fireLabel_.clear();
    shootHeld_ = engine.input().GetButton(render::kFireButton);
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

void SdlRenderer::Screen::SetBlend(render::Blend blend) {
    SDL_SetRenderDrawBlendMode(
        o_.r_, blend == render::Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Screen::FillRect(render::Rect r, Color c) {
    o_.FillRect(ToSdl(r), c);
}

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

void SdlRenderer::Screen::DrawText(const std::string& text, render::Rect box, int size, Color c) {
    o_.DrawText(text, ToSdl(box), size, c);
}

void SdlRenderer::Screen::DrawLine(render::Point a, render::Point b, float width, Color c) {
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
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

// ---- the desktop's look -----------------------------------------------------------------

void SdlRenderer::DrawButtonState(const UIButton& button, SDL_Rect r, Color tint) {
    const SDL_FRect fr{static_cast<float>(r.x) + 3, static_cast<float>(r.y) + 3,
                       static_cast<float>(r.w) - 6, static_cast<float>(r.h) - 6};
    const float radius = std::min(fr.w, fr.h) * 0.18f;
    // The chosen one of a group is the one the app tinted: its face lights up in that tint.
    if (IsTinted(tint)) FillRoundRect(fr, radius, {tint.r, tint.g, tint.b, 0.35f * alpha()});
    const bool hover = Hovered({r.x, r.y, r.w, r.h});
    // The fire button looks pressed while fire is held, by the mouse, a key or a trigger.
    const bool firing = shootHeld_ && button.buttonName == render::kFireButton;
    if ((pressed_.Get() == &button && hover) || firing)
        FillRoundRect(fr, radius, {0, 0, 0, 0.3f * alpha()});
    else if (hover && button.interactable)
        FillRoundRect(fr, radius, {1, 1, 1, 0.14f * alpha()});
    if (!button.interactable) FillRoundRect(fr, radius, {0.05f, 0.05f, 0.06f, 0.45f * alpha()});
}

void SdlRenderer::DrawSlider(float f, SDL_Rect r) {
    f = std::clamp(f, 0.0f, 1.0f);
    const float radius = static_cast<float>(r.h) / 2;
    FillRoundRect({static_cast<float>(r.x) - 2, static_cast<float>(r.y) - 2,
                   static_cast<float>(r.w) + 4, static_cast<float>(r.h) + 4},
                  radius + 2, {0, 0, 0, 0.65f});
    if (f > 0.0f) {
        const Color c{0.95f - 0.7f * f, 0.35f + 0.55f * f, 0.25f, 1};
        FillRoundRect({static_cast<float>(r.x), static_cast<float>(r.y),
                       std::max(static_cast<float>(r.h), r.w * f), static_cast<float>(r.h)},
                      radius, c);
        FillRoundRect({static_cast<float>(r.x) + 3, static_cast<float>(r.y) + 2,
                       std::max(static_cast<float>(r.h), r.w * f) - 6, static_cast<float>(r.h) / 3},
                      radius / 3, {1, 1, 1, 0.25f});
    }
}

void SdlRenderer::DrawLabel(GameObject& o, SDL_Rect r, bool onButton) {
    const auto* label = o.GetComponent<Label>();
    if (!label || !label->enabled() || label->text().empty()) return;
    const int asked = label->fontSize * height() / 720;
    Color color = label->color;
    color.a *= alpha();
    // A rank is a badge: the letter on a gold disc, beside the name it ranks.
    if (o.name() == "Rank") {
        const float h = static_cast<float>(r.h) * 0.9f;
        const float w =
            std::max(h, static_cast<float>(label->text().size()) * h * 0.62f + h * 0.3f);
        FillRoundRect({static_cast<float>(r.x), r.y + (r.h - h) / 2, w, h}, h / 2, color);
        r.w = static_cast<int>(w);
        color = {0.12f, 0.09f, 0.03f, alpha()};
    }
    int px = 0;
    const std::string& text = label->text();
    SDL_Rect drawn = r;
    if (text.find('\n') == std::string::npos) {
        drawn = DrawText(text, r, asked, color, &px);
    } else {
        // One line under the other from the top, as many as fit.
        px = std::max(kMinTextPixels, asked);
        const int lineH = std::max(1, px * 5 / 4);
        std::size_t begin = 0;
        int bottom = r.y;
        for (int y = r.y; begin <= text.size() && y + lineH <= r.y + r.h; y += lineH) {
            const std::size_t end = std::min(text.find('\n', begin), text.size());
            DrawText(text.substr(begin, end - begin), {r.x + 4, y, r.w - 8, lineH}, px, color);
            begin = end + 1;
            bottom = y + lineH;
        }
        drawn = {r.x + 4, r.y, r.w - 8, bottom - r.y};
    }
    if (onButton) {
        if (const auto* b = o.GetComponent<UIButton>(); b && b->buttonName == render::kFireButton)
            fireLabel_ = label->text();
    }
    labels_.push_back({o.name(), label->text(), r, drawn, px});
}

void SdlRenderer::PaintUi(GameObject& o, render::Rect box, UIButton* button) {
    const SDL_Rect r = ToSdl(box);
    Color tint{1, 1, 1, 1};
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled()) {
        tint = img->color;
        Color c = tint;
        c.a *= alpha();
        if (img->sprite) {
            DrawImage(*img->sprite, box, c);
        } else if (c.a > 0.0f) {
            FillRect(r, c);
        }
    } else if (button) {
        FillRoundRect({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                       static_cast<float>(r.h)},
                      std::min(r.w, r.h) * 0.18f, {0.1f, 0.11f, 0.15f, 0.9f * alpha()});
    }
    if (button) DrawButtonState(*button, r, tint);
    if (const auto* picker = o.GetComponent<ColorPicker>()) DrawPicker(*picker, r);
    if (const auto* slider = o.GetComponent<Slider>()) {
        const float span = slider->maxValue - slider->minValue;
        DrawSlider(span > 0 ? (slider->value() - slider->minValue) / span : 0.0f, r);
    }
    DrawLabel(o, r, button != nullptr);
}

void SdlRenderer::DrawPicker(const ColorPicker& picker, SDL_Rect r) {
    if (!field_) {
        constexpr int kW = 64, kH = 32;
        field_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        if (field_) {
            std::vector<Uint32> px(kW * kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const Color c = Color::HSVToRGB(static_cast<float>(x) / (kW - 1) * 0.999f,
                                                    1.0f - static_cast<float>(y) / (kH - 1), 1.0f);
                    px[y * kW + x] = (Uint32{Byte(c.r)} << 24) | (Uint32{Byte(c.g)} << 16) |
                                     (Uint32{Byte(c.b)} << 8) | 0xFF;
                }
            SDL_UpdateTexture(field_, nullptr, px.data(), kW * 4);
            SDL_SetTextureBlendMode(field_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(field_, SDL_ScaleModeLinear);
        }
    }
    if (field_) {
        SDL_SetTextureAlphaMod(field_, Byte(alpha()));
        SDL_RenderCopy(r_, field_, nullptr, &r);
    }
    // The marker: a ring in the picked colour.
    const Vec2 m = picker.marker();
    const float cx = r.x + m.x * r.w, cy = r.y + m.y * r.h;
    const float k = std::max(6.0f, r.h / 8.0f);
    FillRoundRect({cx - k, cy - k, 2 * k, 2 * k}, k, {0, 0, 0, alpha()});
    const Color c = picker.color();
    FillRoundRect({cx - k + 2, cy - k + 2, 2 * k - 4, 2 * k - 4}, k - 2, {c.r, c.g, c.b, alpha()});
}

void SdlRenderer::DrawToasts(int size) {
    for (const Toast::Message& m : Toast::Current()) {
        const render::Rect place = ToastPlace(size * 18, size * 2 + size / 2);
        const SDL_Rect pill{place.x, place.y, place.w, place.h};
        FillRoundRect({static_cast<float>(pill.x), static_cast<float>(pill.y),
                       static_cast<float>(pill.w), static_cast<float>(pill.h)},
                      pill.h / 2.0f, {0.1f, 0.1f, 0.12f, 0.88f});
        const SDL_Rect drawn = DrawText(m.text, pill, size, {1, 1, 1, 1});
        labels_.push_back({"(toast)", m.text, pill, drawn, size});
    }
}

// ---- the world ------------------------------------------------------------------------

void SdlRenderer::PaintWorld(GameObject& o, Vec3 world, float scale) {
    const float ppu = PixelsPerUnit();
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled() && img->sprite) {
        if (SDL_Texture* tex = SpriteTexture(*img->sprite)) {
            const SDL_FPoint p = ToScreen(world);
            const float w = img->sprite->unitWidth() * scale * ppu * 0.25f;
            const float h = img->sprite->unitHeight() * scale * ppu * 0.25f;
            const SDL_FRect dst{p.x - w / 2, p.y - h / 2, w, h};
            SDL_SetTextureColorMod(tex, Byte(img->color.r), Byte(img->color.g), Byte(img->color.b));
            SDL_SetTextureAlphaMod(tex, Byte(img->color.a));
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
        }
    }
    if (const auto* line = o.GetComponent<GlowLine>(); line && line->width > 0.0f)
        DrawBlade(*line, world, scale);
    if (const auto* ps = o.GetComponent<ParticleSystem>()) DrawParticles(*ps, world, scale);
}

void SdlRenderer::DrawBlade(const GlowLine& line, Vec3 world, float scale) {
    const SDL_FPoint a = ToScreen(world + line.startPosition * scale);
    const SDL_FPoint b = ToScreen(world + line.endPosition * scale);
    const float core = std::max(3.0f, line.width * scale * PixelsPerUnit());
    const Color c = line.color;
    // Light added onto the scene: a wide faint halo, a brighter sheath, then a white-hot core
    // drawn plainly so that it stays white on any backdrop.
    SoftQuad(a, b, core * 10.0f, {c.r, c.g, c.b, 0.55f * c.a});
    SoftQuad(a, b, core * 4.5f, {c.r, c.g, c.b, 0.9f * c.a});
    SoftQuad(a, b, core * 2.0f, {c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, c.a});
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    const float nx = -dy / len * core * 0.5f, ny = dx / len * core * 0.5f;
    const SDL_Color white = ToSdl(Color{1, 1, 1, c.a});
    const SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, white, {0, 0}},
                             {{a.x - nx, a.y - ny}, white, {0, 0}},
                             {{b.x - nx, b.y - ny}, white, {0, 0}},
                             {{b.x + nx, b.y + ny}, white, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Triangles(v, 4, idx, 6, nullptr);
}

void SdlRenderer::DrawParticles(const ParticleSystem& ps, Vec3 world, float scale) {
    const float ppu = PixelsPerUnit();
    const float base = std::max(2.0f, ps.startSize * scale * ppu * 3.0f);
    for (const auto& p : ps.particles()) {
        if (!p.alive) continue;
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
        // Each one swells a little and fades out over its life.
        const float radius = base * (0.8f + 0.7f * life);
        // Light adds up where particles crowd: each gives a share of its colour's alpha.
        const float alpha = 0.7f * p.color.a * (1.0f - life) * (1.0f - life * 0.3f);
        const SDL_FPoint s = ToScreen(world + p.position * scale);
        const Color c{p.color.r, p.color.g, p.color.b, alpha};
        const float speed = p.velocity.Length() * scale * ppu;
        if (speed > 600.0f) {
            // Fast ones leave a streak along their path, a fortieth of a second long.
            const Vec3 back = p.velocity * (-0.025f);
            SoftQuad(ToScreen(world + (p.position + back) * scale), s, radius * 1.4f, c);
        } else {
            SoftDisc(s.x, s.y, radius, c);
        }
        // The brightest ones get a hot centre.
        if (alpha > 0.6f) SoftDisc(s.x, s.y, radius * 0.4f, {1, 1, 1, alpha * 0.4f});
    }
}

// ---- the desktop's own ----------------------------------------------------------------

void SdlRenderer::PaintOverlays(bool torchOn, bool paused) {
    const int size = std::max(kMinTextPixels, height() / 40);
    // The phone's torch, as a lamp in the corner: lit, it glows.
    const float lamp = std::max(12.0f, height() / 28.0f);
    const float lx = width() - lamp * 1.5f, ly = lamp;
    FillRoundRect({lx - lamp / 2 - 3, ly - lamp / 2 - 3, lamp + 6, lamp + 6}, lamp / 2 + 3,
                  {0.2f, 0.2f, 0.2f, 1});
    FillRoundRect({lx - lamp / 2, ly - lamp / 2, lamp, lamp}, lamp / 2,
                  torchOn ? Color{1.0f, 0.95f, 0.6f, 1} : Color{0.15f, 0.15f, 0.12f, 1});
    if (torchOn) SoftDisc(lx, ly, lamp * 2.5f, {1.0f, 0.9f, 0.5f, 0.6f});

    DrawToasts(size);
    if (keyHints_) PaintKeyHints(size);
    // The app in the background, whoever sent it there: a scripted pause shows as one too.
    if (paused || focusLost_) {
        FillRect({0, 0, width(), height()}, {0.0f, 0.0f, 0.0f, 0.55f});
        const std::string sign = focusLost_ ? "Paused: click the window to go on" : "Paused";
        const SDL_Rect box{0, height() / 2 - size * 2, width(), size * 4};
        const SDL_Rect drawn = DrawText(sign, box, size * 2, {1, 1, 1, 1});
        labels_.push_back({"(paused)", sign, box, drawn, size * 2});
    }
}

void SdlRenderer::PaintKeyHints(int size) {
    // The desktop's controls, on a band of their own, named as the fire button is labelled,
    // and only while there is one.
    const std::string hint =
        (fireLabel_.empty() ? std::string() : "Space: " + fireLabel_ + "      S: shake      ") +
        "Esc: back      F3: debug";
    const SDL_Rect band{width() / 2 - size * 15, height() * 8 / 100, size * 30, size * 2};
    FillRoundRect({static_cast<float>(band.x), static_cast<float>(band.y),
                   static_cast<float>(band.w), static_cast<float>(band.h)},
                  static_cast<float>(size), {0.0f, 0.0f, 0.0f, 0.55f});
    const SDL_Rect drawn = DrawText(hint, band, size, {0.95f, 0.95f, 0.97f, 1});
    labels_.push_back({"(controls)", hint, band, drawn, size});

    if (backKeyFrames_ > 0) {
        --backKeyFrames_;
        const SDL_Rect tag{width() / 2 - size * 4, band.y + band.h + size / 2, size * 8, size * 2};
        FillRoundRect({static_cast<float>(tag.x), static_cast<float>(tag.y),
                       static_cast<float>(tag.w), static_cast<float>(tag.h)},
                      static_cast<float>(size), {0.0f, 0.0f, 0.0f, 0.7f});
        DrawText("Back", tag, size, {1, 1, 1, 1});
    }
}

// ---- the labels' sidecar --------------------------------------------------------------

namespace {

void AppendRect(std::string& out, const SDL_Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%d,%d,%d,%d]", r.x, r.y, r.w, r.h);
    out += buf;
}

}  // namespace

std::string SdlRenderer::LabelsJson() const {
    std::string out = "[\n";
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const DrawnLabel& l = labels_[i];
        out += "  {\"object\":";
        AppendJsonString(out, l.object);
        out += ",\"text\":";
        AppendJsonString(out, l.text);
        out += ",\"frame\":";
        AppendRect(out, l.frame);
        out += ",\"extent\":";
        AppendRect(out, l.extent);
        out += ",\"px\":" + std::to_string(l.pixels) + "}";
        out += i + 1 < labels_.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

}  // namespace platform::sdl
