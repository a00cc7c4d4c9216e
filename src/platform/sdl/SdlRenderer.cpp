#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

namespace platform::sdl {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// World units to pixels: the dojo is about 200 units tall whatever the window size.
constexpr float kWorldUnitsPerScreen = 200.0f;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : r_(renderer), fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    for (auto& [s, t] : sprites_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
    if (field_) SDL_DestroyTexture(field_);
}

TTF_Font* SdlRenderer::Font(int size) {
    size = std::clamp(size, 8, 96);
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    fonts_[size] = f;
    return f;
}

SDL_Texture* SdlRenderer::SpriteTexture(const Sprite& s) {
    auto it = sprites_.find(&s);
    if (it != sprites_.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (s.width > 0 && s.height > 0 &&
        s.pixels.size() >= static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height)) {
        t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, s.width,
                              s.height);
        if (t) {
            SDL_UpdateTexture(t, nullptr, s.pixels.data(), s.width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
    sprites_[&s] = t;
    return t;
}

void SdlRenderer::FillRect(SDL_Rect r, Color c) {
    SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRect(r_, &r);
}

SDL_Rect SdlRenderer::DrawText(const std::string& text, SDL_Rect r, int size, Color color) {
    if (text.empty()) return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    TTF_Font* font = Font(size);
    if (!font) return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    const std::string key = std::to_string(size) + '\x1f' + text;
    SDL_Texture* t = nullptr;
    if (auto it = texts_.find(key); it != texts_.end()) {
        t = it->second;
    } else {
        if (texts_.size() > 512) {
            for (auto& [k, tex] : texts_) SDL_DestroyTexture(tex);
            texts_.clear();
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
        t = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
        texts_[key] = t;
    }
    if (!t) return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    const float fit = std::min(1.0f, std::min(static_cast<float>(r.w) / std::max(w, 1),
                                              static_cast<float>(r.h) / std::max(h, 1)));
    const int dw = static_cast<int>(w * fit), dh = static_cast<int>(h * fit);
    SDL_Rect dst{r.x + (r.w - dw) / 2, r.y + (r.h - dh) / 2, dw, dh};
    SDL_SetTextureColorMod(t, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(t, Byte(color.a));
    SDL_RenderCopy(r_, t, nullptr, &dst);
    return dst;
}

SDL_Point SdlRenderer::ToScreen(Vec3 world) const {
    const float ppu = static_cast<float>(height_) / kWorldUnitsPerScreen;
    return {static_cast<int>(width_ * 0.5f + (world.x + shake_.x) * ppu),
            static_cast<int>(height_ * 0.55f - (world.y + shake_.y) * ppu)};
}

void SdlRenderer::Draw(Engine& engine, bool torchOn) {
    SDL_GetRendererOutputSize(r_, &width_, &height_);
    SDL_SetRenderDrawColor(r_, 12, 12, 18, 255);
    SDL_RenderClear(r_);
    hits_.clear();
    labels_.clear();
    fireLabel_.clear();
    const CameraShaker* shaker = CameraShaker::Instance();
    shake_ = shaker ? shaker->offset() : Vec3{};
    // Folding panels and fitted lists move their children every frame.
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) Layout::Rebuild(canvas->gameObject());

    alpha_ = 1.0f;
    clipping_ = false;
    for (std::size_t i = 0; i < engine.rootCount(); ++i) DrawObject(engine.root(i), {}, 1.0f);
    SDL_RenderSetClipRect(r_, nullptr);

    DrawOverlays(torchOn);
}

void SdlRenderer::DrawOverlays(bool torchOn) {
    // The phone's torch, as a lamp in the corner.
    const int lamp = std::max(12, height_ / 28);
    SDL_Rect lampRect{width_ - lamp * 2, lamp / 2, lamp, lamp};
    FillRect({lampRect.x - 3, lampRect.y - 3, lamp + 6, lamp + 6}, {0.2f, 0.2f, 0.2f, 1});
    FillRect(lampRect, torchOn ? Color{1.0f, 0.95f, 0.6f, 1} : Color{0.15f, 0.15f, 0.12f, 1});

    // The desktop's controls, on a dark band of their own so they read on any backdrop.
    const int size = std::max(16, height_ / 40);
    DrawToasts(size);
    const std::string hint = "Space: " + (fireLabel_.empty() ? std::string("FIRE") : fireLabel_) +
                             "      S: shake      Esc: back      F3: debug";
    const SDL_Rect band{width_ / 2 - size * 12, height_ * 8 / 100, size * 24, size * 2};
    FillRect(band, {0.0f, 0.0f, 0.0f, 0.6f});
    DrawText(hint, band, size, {0.92f, 0.92f, 0.95f, 1});

    if (backKeyFrames_ > 0) {
        --backKeyFrames_;
        const SDL_Rect tag{width_ / 2 - size * 4, size, size * 8, size * 2};
        FillRect(tag, {0.0f, 0.0f, 0.0f, 0.7f});
        DrawText("Back", tag, size, {1, 1, 1, 1});
    }
    if (focusLost_) {
        FillRect({0, 0, width_, height_}, {0.0f, 0.0f, 0.0f, 0.55f});
        DrawText("Paused: click the window to go on", {0, height_ / 2 - size * 2, width_, size * 4},
                 size * 2, {1, 1, 1, 1});
    }
}

void SdlRenderer::DrawObject(GameObject& o, Vec3 parentWorld, float parentScale) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    const Vec3 world = parentWorld + t.localPosition * parentScale;
    const float scale = parentScale * t.localScale.x;
    const float outerAlpha = alpha_;
    const bool outerClipping = clipping_;
    const SDL_Rect outerClip = clip_;
    if (const auto* view = o.GetComponent<UIView>()) alpha_ *= view->alpha();
    if (!t.rect.empty()) {
        ScreenRect sr = t.rect;
        if (const auto* anim = o.GetComponent<Animator>(); anim && !anim->currentState().empty())
            sr.x += 0.01f * std::sin(anim->stateTime() * 18.0f);  // a playing hint wobbles
        const SDL_Rect r{static_cast<int>(sr.x * width_), static_cast<int>(sr.y * height_),
                         static_cast<int>(sr.w * width_), static_cast<int>(sr.h * height_)};
        DrawUi(o, r);
        if (const auto* rt = o.GetComponent<RectTransform>(); rt && rt->clipChildren) {
            SDL_Rect inside = r;
            if (clipping_ && !SDL_IntersectRect(&clip_, &r, &inside)) inside = {r.x, r.y, 0, 0};
            clip_ = inside;
            clipping_ = true;
            SDL_RenderSetClipRect(r_, &clip_);
        }
    } else {
        DrawWorld(o, world, scale);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) DrawObject(o.child(i), world, scale);
    alpha_ = outerAlpha;
    if (clipping_ != outerClipping || clip_.x != outerClip.x || clip_.w != outerClip.w ||
        clip_.y != outerClip.y || clip_.h != outerClip.h) {
        clipping_ = outerClipping;
        clip_ = outerClip;
        SDL_RenderSetClipRect(r_, clipping_ ? &clip_ : nullptr);
    }
}

void SdlRenderer::DrawUi(GameObject& o, SDL_Rect r) {
    auto* button = o.GetComponent<UIButton>();
    // What a pointer here reaches: only the part inside any clipping panel.
    SDL_Rect hit = r;
    if (clipping_ && !SDL_IntersectRect(&clip_, &r, &hit)) hit = {r.x, r.y, 0, 0};
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled()) {
        Color c = img->color;
        c.a *= alpha_;
        if (img->raycastTarget && !button) {
            UIButton* owner = nullptr;  // a picture inside a button is part of it
            for (GameObject* p = o.parent(); p && !owner; p = p->parent())
                owner = p->GetComponent<UIButton>();
            hits_.push_back({hit, owner, nullptr, r});
        }
        if (button && !button->interactable) c.a *= 0.4f;
        if (SDL_Texture* tex = img->sprite ? SpriteTexture(*img->sprite) : nullptr) {
            SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
            SDL_SetTextureAlphaMod(tex, Byte(c.a));
            SDL_RenderCopy(r_, tex, nullptr, &r);
        } else if (c.a > 0.0f) {
            FillRect(r, c);
        }
    } else if (button) {
        FillRect(r, button->interactable ? Color{0.18f, 0.2f, 0.28f, 0.9f}
                                         : Color{0.12f, 0.12f, 0.14f, 0.6f});
    }
    if (button) {
        const bool hover =
            hoverX_ >= r.x && hoverX_ < r.x + r.w && hoverY_ >= r.y && hoverY_ < r.y + r.h;
        if (hover) FillRect(r, {1, 1, 1, 0.12f});
        hits_.push_back({hit, button, nullptr, r});
    }
    if (auto* picker = o.GetComponent<ColorPicker>()) {
        DrawPicker(*picker, r);
        hits_.push_back({hit, nullptr, picker, r});
    }
    if (const auto* slider = o.GetComponent<Slider>()) {
        FillRect(r, {0.1f, 0.1f, 0.12f, 0.9f});
        const float span = slider->maxValue - slider->minValue;
        const float f = span > 0 ? (slider->value() - slider->minValue) / span : 0.0f;
        SDL_Rect fill{r.x + 2, r.y + 2, static_cast<int>((r.w - 4) * std::clamp(f, 0.0f, 1.0f)),
                      r.h - 4};
        FillRect(fill, {0.3f + 0.7f * (1 - f), 0.3f + 0.6f * f, 0.3f, 1});
    }
    if (const auto* label = o.GetComponent<Label>(); label && label->enabled()) {
        const int px = std::max(16, label->fontSize * height_ / 720);
        Color color = label->color;
        color.a *= alpha_;
        const std::string& text = label->text();
        SDL_Rect drawn = r;
        if (text.find('\n') == std::string::npos) {
            drawn = DrawText(text, r, px, color);
        } else {
            // One line under the other from the top, as many as fit.
            const int lineH = std::max(1, px * 5 / 4);
            std::size_t begin = 0;
            for (int y = r.y; begin <= text.size() && y + lineH <= r.y + r.h; y += lineH) {
                const std::size_t end = std::min(text.find('\n', begin), text.size());
                DrawText(text.substr(begin, end - begin), {r.x + 4, y, r.w - 8, lineH}, px,
                         color);
                begin = end + 1;
            }
        }
        if (button && button->buttonName == "Shoot") fireLabel_ = text;
        labels_.push_back({o.name(), text, r, drawn, px});
    }
}

void SdlRenderer::DrawWorld(GameObject& o, Vec3 world, float scale) {
    const float ppu = static_cast<float>(height_) / kWorldUnitsPerScreen;
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled() && img->sprite) {
        if (SDL_Texture* tex = SpriteTexture(*img->sprite)) {
            const SDL_Point p = ToScreen(world);
            const int w = static_cast<int>(img->sprite->width * scale * ppu * 0.25f);
            const int h = static_cast<int>(img->sprite->height * scale * ppu * 0.25f);
            SDL_Rect dst{p.x - w / 2, p.y - h / 2, w, h};
            SDL_SetTextureColorMod(tex, Byte(img->color.r), Byte(img->color.g), Byte(img->color.b));
            SDL_SetTextureAlphaMod(tex, Byte(img->color.a));
            SDL_RenderCopy(r_, tex, nullptr, &dst);
        }
    }
    if (const auto* line = o.GetComponent<GlowLine>(); line && line->width > 0.0f) {
        const SDL_Point a = ToScreen(world + line->startPosition * scale);
        const SDL_Point b = ToScreen(world + line->endPosition * scale);
        const float px = std::max(2.0f, line->width * scale * ppu);
        // Glow: wide faint passes under a white-hot core.
        for (int pass = 3; pass >= 0; --pass) {
            const float w = px * (1.0f + pass * 0.9f);
            const Color c = pass == 0 ? Color{1, 1, 1, 0.95f}
                                      : Color{line->color.r, line->color.g, line->color.b,
                                              0.25f + 0.15f * (3 - pass)};
            SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
            const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
            const float len = std::max(1.0f, std::sqrt(dx * dx + dy * dy));
            const float nx = -dy / len, ny = dx / len;
            const int half = static_cast<int>(w * 0.5f);
            for (int d = -half; d <= half; ++d) {
                const int ox = static_cast<int>(std::lround(nx * d));
                const int oy = static_cast<int>(std::lround(ny * d));
                SDL_RenderDrawLine(r_, a.x + ox, a.y + oy, b.x + ox, b.y + oy);
            }
        }
    }
    if (const auto* ps = o.GetComponent<ParticleSystem>()) {
        // Light adds up: a burst of sparks glows where it is dense.
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_ADD);
        const int size = std::max(3, static_cast<int>(ps->startSize * scale * ppu * 6.0f));
        for (const auto& p : ps->particles()) {
            if (!p.alive) continue;
            const SDL_Point s = ToScreen(world + p.position * scale);
            const float fade = p.lifetime > 0 ? 1.0f - p.age / p.lifetime : 1.0f;
            const int grown = size + static_cast<int>(size * (1.0f - fade));
            FillRect({s.x - grown / 2, s.y - grown / 2, grown, grown},
                     {p.color.r, p.color.g, p.color.b, p.color.a * fade * 0.8f});
        }
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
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
        }
    }
    if (field_) {
        SDL_SetTextureAlphaMod(field_, Byte(alpha_));
        SDL_RenderCopy(r_, field_, nullptr, &r);
    }
    // The marker: a ring in the picked colour.
    const Vec2 m = picker.marker();
    const int cx = r.x + static_cast<int>(m.x * r.w), cy = r.y + static_cast<int>(m.y * r.h);
    const int k = std::max(6, r.h / 8);
    FillRect({cx - k, cy - k, 2 * k, 2 * k}, {0, 0, 0, alpha_});
    const Color c = picker.color();
    FillRect({cx - k + 2, cy - k + 2, 2 * k - 4, 2 * k - 4}, {c.r, c.g, c.b, alpha_});
}

void SdlRenderer::DrawToasts(int size) {
    // Newest at the bottom, as the phone stacks them.
    const auto& toasts = Toast::Current();
    int y = height_ - size * 4;
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it, y -= size * 3) {
        const SDL_Rect pill{width_ / 2 - size * 9, y, size * 18, size * 2 + size / 2};
        FillRect(pill, {0.1f, 0.1f, 0.12f, 0.85f});
        DrawText(it->text, pill, size, {1, 1, 1, 1});
    }
}

const SdlRenderer::Hit* SdlRenderer::HitAt(int px, int py) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        const SDL_Rect& r = it->rect;
        if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) return &*it;
    }
    return nullptr;
}

ColorPicker* SdlRenderer::PickerAt(int px, int py, float& u, float& v) const {
    const Hit* hit = HitAt(px, py);
    ColorPicker* picker = hit ? hit->picker.Get() : nullptr;
    if (picker) PickerPlace(*picker, px, py, u, v);
    return picker;
}

bool SdlRenderer::PickerPlace(const ColorPicker& picker, int px, int py, float& u, float& v) const {
    for (const Hit& h : hits_) {
        if (h.picker.Get() != &picker || h.field.w <= 0 || h.field.h <= 0) continue;
        u = std::clamp(static_cast<float>(px - h.field.x) / h.field.w, 0.0f, 1.0f);
        v = std::clamp(static_cast<float>(py - h.field.y) / h.field.h, 0.0f, 1.0f);
        return true;
    }
    return false;
}

UIButton* SdlRenderer::ButtonAt(int px, int py) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        const SDL_Rect& r = it->rect;
        if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) return it->button.Get();
    }
    return nullptr;
}

}  // namespace platform::sdl

namespace platform::sdl {
namespace {

void AppendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned char>(c));
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendRect(std::string& out, const SDL_Rect& r) {
    out += "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + "]";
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
