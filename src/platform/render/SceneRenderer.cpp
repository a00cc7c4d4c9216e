#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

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
#include "platform/ui/UIView.h"

namespace platform::render {
namespace {

// World units to pixels: the dojo is about 200 units tall whatever the window size, centred
// a little right of the middle, where the lists leave room.
constexpr float kWorldUnitsPerScreen = 200.0f;
constexpr float kWorldCentreX = 0.525f;
constexpr float kWorldCentreY = 0.55f;
constexpr int kMinTextPixels = 16;

std::uint32_t Byte(float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool SameRect(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

float SceneRenderer::PixelsPerUnit() const {
    return static_cast<float>(height_) / kWorldUnitsPerScreen;
}

Vec2 SceneRenderer::ScreenPoint(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    return {width_ * kWorldCentreX + (world.x + shake_.x) * ppu,
            height_ * kWorldCentreY - (world.y + shake_.y) * ppu};
}

Point SceneRenderer::ToScreen(Vec3 world) const {
    const Vec2 p = ScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void SceneRenderer::Draw(Engine& engine, DrawBackend& out, bool torchOn) {
    out_ = &out;
    out.OutputSize(width_, height_);
    out.SetClip(nullptr);
    out.SetBlend(Blend::Alpha);
    out.Clear({12 / 255.0f, 12 / 255.0f, 18 / 255.0f, 1});
    hits_.clear();
    const CameraShaker* shaker = CameraShaker::Instance();
    shake_ = shaker ? shaker->offset() : Vec3{};
    // Folding panels and fitted lists move their children every frame.
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) Layout::Rebuild(canvas->gameObject());

    alpha_ = 1.0f;
    clipping_ = false;
    for (std::size_t i = 0; i < engine.rootCount(); ++i) DrawObject(engine.root(i), {}, 1.0f);
    out.SetClip(nullptr);
    PaintOverlays(torchOn, engine.paused());
    out_ = nullptr;
}

void SceneRenderer::PaintOverlays(bool torchOn, bool /*paused*/) {
    DrawToasts();
    const int lamp = std::max(12, height_ / 28);
    const Rect lampRect{width_ - lamp * 2, lamp / 2, lamp, lamp};
    out_->FillRect({lampRect.x - 3, lampRect.y - 3, lamp + 6, lamp + 6}, {0.2f, 0.2f, 0.2f, 1});
    out_->FillRect(lampRect, torchOn ? Color{1.0f, 0.95f, 0.6f, 1} : Color{0.15f, 0.15f, 0.12f, 1});
}

void SceneRenderer::DrawObject(GameObject& o, Vec3 parentWorld, float parentScale) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    const Vec3 world = parentWorld + t.localPosition * parentScale;
    const float scale = parentScale * t.localScale.x;
    const float outerAlpha = alpha_;
    const bool outerClipping = clipping_;
    const Rect outerClip = clip_;
    if (const auto* view = o.GetComponent<UIView>()) alpha_ *= view->alpha();
    if (!t.rect.empty()) {
        ScreenRect sr = t.rect;
        if (const auto* anim = o.GetComponent<Animator>()) {
            sr.x += anim->wobble * anim->Swing();
            alpha_ *= anim->Opacity();
        }
        const Rect r{static_cast<int>(sr.x * width_), static_cast<int>(sr.y * height_),
                     static_cast<int>(sr.w * width_), static_cast<int>(sr.h * height_)};
        DrawUi(o, r);
        if (const auto* rt = o.GetComponent<RectTransform>(); rt && rt->clipChildren) {
            clip_ = clipping_ ? Intersect(r, clip_) : r;
            clipping_ = true;
            out_->SetClip(&clip_);
        }
    } else {
        PaintWorld(o, world, scale);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) DrawObject(o.child(i), world, scale);
    alpha_ = outerAlpha;
    if (clipping_ != outerClipping || !SameRect(clip_, outerClip)) {
        clipping_ = outerClipping;
        clip_ = outerClip;
        out_->SetClip(clipping_ ? &clip_ : nullptr);
    }
}

void SceneRenderer::DrawUi(GameObject& o, Rect r) {
    auto* button = o.GetComponent<UIButton>();
    // What a pointer here reaches: only the part inside any clipping panel.
    const Rect hit = clipping_ ? Intersect(r, clip_) : r;
    if (const auto* img = o.GetComponent<Image>();
        img && img->enabled() && img->raycastTarget && !button) {
        UIButton* owner = nullptr;  // a picture inside a button is part of it
        for (GameObject* p = o.parent(); p && !owner; p = p->parent())
            owner = p->GetComponent<UIButton>();
        hits_.push_back({hit, owner, nullptr, r});
    }
    if (button) hits_.push_back({hit, button, nullptr, r});
    if (auto* picker = o.GetComponent<ColorPicker>()) hits_.push_back({hit, nullptr, picker, r});
    PaintUi(o, r, button);
}

void SceneRenderer::PaintUi(GameObject& o, Rect r, UIButton* button) {
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled()) {
        Color c = img->color;
        c.a *= alpha_;
        if (button && !button->interactable) c.a *= 0.4f;
        if (img->sprite && img->sprite->width > 0 && img->sprite->height > 0)
            DrawImage(*img->sprite, r, c);
        else if (c.a > 0.0f)
            out_->FillRect(r, c);
    } else if (button) {
        Color c = button->interactable ? Color{0.18f, 0.2f, 0.28f, 0.9f}
                                       : Color{0.12f, 0.12f, 0.14f, 0.6f};
        c.a *= alpha_;
        out_->FillRect(r, c);
    }
    if (button && Hovered(r)) out_->FillRect(r, {1, 1, 1, 0.12f * alpha_});
    if (const auto* picker = o.GetComponent<ColorPicker>()) DrawPicker(*picker, r);
    if (const auto* slider = o.GetComponent<Slider>()) {
        out_->FillRect(r, {0.1f, 0.1f, 0.12f, 0.9f * alpha_});
        const float span = slider->maxValue - slider->minValue;
        const float f = span > 0 ? (slider->value() - slider->minValue) / span : 0.0f;
        const Rect fill{r.x + 2, r.y + 2, static_cast<int>((r.w - 4) * std::clamp(f, 0.0f, 1.0f)),
                        r.h - 4};
        out_->FillRect(fill, {0.3f + 0.7f * (1 - f), 0.3f + 0.6f * f, 0.3f, alpha_});
    }
    if (const auto* label = o.GetComponent<Label>(); label && label->enabled()) {
        Color color = label->color;
        color.a *= alpha_;
        out_->DrawText(label->text(), r, std::max(kMinTextPixels, label->fontSize * height_ / 720),
                       color);
    }
}

void SceneRenderer::PaintWorld(GameObject& o, Vec3 world, float scale) {
    const float ppu = PixelsPerUnit();
    if (const auto* img = o.GetComponent<Image>();
        img && img->enabled() && img->sprite && img->sprite->width > 0) {
        const Point p = ToScreen(world);
        // Sizes count in the picture's own units, whatever its pixel density.
        const int w = static_cast<int>(img->sprite->unitWidth() * scale * ppu * 0.25f);
        const int h = static_cast<int>(img->sprite->unitHeight() * scale * ppu * 0.25f);
        out_->DrawSprite(*img->sprite, {p.x - w / 2, p.y - h / 2, w, h}, img->color);
    }
    if (const auto* line = o.GetComponent<GlowLine>(); line && line->width > 0.0f) {
        const Point a = ToScreen(world + line->startPosition * scale);
        const Point b = ToScreen(world + line->endPosition * scale);
        const float px = std::max(2.0f, line->width * scale * ppu);
        // Glow: wide faint passes under a white-hot core.
        for (int pass = 3; pass >= 0; --pass) {
            const Color c = pass == 0 ? Color{1, 1, 1, 0.95f}
                                      : Color{line->color.r, line->color.g, line->color.b,
                                              0.25f + 0.15f * (3 - pass)};
            out_->DrawLine(a, b, px * (1.0f + pass * 0.9f), c);
        }
    }
    if (const auto* ps = o.GetComponent<ParticleSystem>()) {
        // Light adds up: a burst of sparks glows where it is dense.
        out_->SetBlend(Blend::Add);
        const int size = std::max(3, static_cast<int>(ps->startSize * scale * ppu * 6.0f));
        for (const auto& p : ps->particles()) {
            if (!p.alive) continue;
            const Point s = ToScreen(world + p.position * scale);
            const float fade = p.lifetime > 0 ? 1.0f - p.age / p.lifetime : 1.0f;
            const int grown = size + static_cast<int>(size * (1.0f - fade));
            out_->FillRect({s.x - grown / 2, s.y - grown / 2, grown, grown},
                           {p.color.r, p.color.g, p.color.b, p.color.a * fade * 0.8f});
        }
        out_->SetBlend(Blend::Alpha);
    }
}

void SceneRenderer::DrawImage(const Sprite& sprite, Rect r, Color c) {
    const int b = sprite.border * sprite.density;
    if (b <= 0 || sprite.width <= 2 * b || sprite.height <= 2 * b) {
        out_->DrawSprite(sprite, r, c);
        return;
    }
    // Nine slices: the corners keep their size, the edges and the middle stretch.
    const int d = std::clamp(sprite.border * std::max(1, height_ / 240), 2, std::min(r.w, r.h) / 2);
    const int sx[4] = {0, b, sprite.width - b, sprite.width};
    const int sy[4] = {0, b, sprite.height - b, sprite.height};
    const int dx[4] = {r.x, r.x + d, r.x + r.w - d, r.x + r.w};
    const int dy[4] = {r.y, r.y + d, r.y + r.h - d, r.y + r.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (dst.w > 0 && dst.h > 0) out_->DrawSpritePart(sprite, src, dst, c);
        }
}

const Sprite& SceneRenderer::PickerField() {
    if (field_.pixels.empty()) {
        constexpr int kW = 64, kH = 32;
        field_.name = "ui/colour-field";
        field_.width = kW;
        field_.height = kH;
        field_.pixels.resize(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color c = Color::HSVToRGB(static_cast<float>(x) / (kW - 1) * 0.999f,
                                                1.0f - static_cast<float>(y) / (kH - 1), 1.0f);
                field_.pixels[static_cast<std::size_t>(y * kW + x)] =
                    (Byte(c.r) << 24) | (Byte(c.g) << 16) | (Byte(c.b) << 8) | 0xFFu;
            }
    }
    return field_;
}

void SceneRenderer::DrawPicker(const ColorPicker& picker, Rect r) {
    out_->DrawSprite(PickerField(), r, {1, 1, 1, alpha_});
    // The marker: a ring in the picked colour.
    const Vec2 m = picker.marker();
    const int cx = r.x + static_cast<int>(m.x * r.w), cy = r.y + static_cast<int>(m.y * r.h);
    const int k = std::max(6, r.h / 8);
    out_->FillRect({cx - k, cy - k, 2 * k, 2 * k}, {0, 0, 0, alpha_});
    const Color c = picker.color();
    out_->FillRect({cx - k + 2, cy - k + 2, 2 * k - 4, 2 * k - 4}, {c.r, c.g, c.b, alpha_});
}

Rect SceneRenderer::ToastPlace(int w, int h) const {
    auto clear = [&](const Rect& r) {
        for (const Hit& hit : hits_) {
            if (!hit.button && !hit.picker) continue;  // panels do not count, controls do
            const Rect& o = hit.rect;
            if (r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                return false;
        }
        return true;
    };
    const int x = width_ / 2 - w / 2;
    // The lowest row of controls sits at 84 % of the height, the banner below it.
    const Rect first{x, height_ * 82 / 100 - h, w, h};
    if (clear(first)) return first;
    for (int y = height_ * 9 / 100; y + h <= height_ * 82 / 100; y += std::max(1, h / 4))
        if (const Rect r{x, y, w, h}; clear(r)) return r;
    return first;
}

void SceneRenderer::DrawToasts() {
    const int size = std::max(kMinTextPixels, height_ / 40);
    for (const Toast::Message& m : Toast::Current()) {
        const Rect pill = ToastPlace(size * 18, size * 2 + size / 2);
        out_->FillRect(pill, {0.1f, 0.1f, 0.12f, 0.85f});
        out_->DrawText(m.text, pill, size, {1, 1, 1, 1});
    }
}

const SceneRenderer::Hit* SceneRenderer::HitAt(int px, int py) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.Contains(px, py)) return &*it;
    return nullptr;
}

UIButton* SceneRenderer::ButtonAt(int px, int py) const {
    const Hit* hit = HitAt(px, py);
    return hit ? hit->button.Get() : nullptr;
}

ColorPicker* SceneRenderer::PickerAt(int px, int py, float& u, float& v) const {
    const Hit* hit = HitAt(px, py);
    ColorPicker* picker = hit ? hit->picker.Get() : nullptr;
    if (picker) PickerPlace(*picker, px, py, u, v);
    return picker;
}

bool SceneRenderer::PickerPlace(const ColorPicker& picker, int px, int py, float& u,
                                float& v) const {
    for (const Hit& h : hits_) {
        if (h.picker.Get() != &picker || h.field.w <= 0 || h.field.h <= 0) continue;
        u = std::clamp(static_cast<float>(px - h.field.x) / h.field.w, 0.0f, 1.0f);
        v = std::clamp(static_cast<float>(py - h.field.y) / h.field.h, 0.0f, 1.0f);
        return true;
    }
    return false;
}

}  // namespace platform::render
