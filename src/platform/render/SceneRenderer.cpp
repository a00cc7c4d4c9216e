#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace platform::render {
namespace {

// World units to pixels: the dojo is about 200 units tall whatever the window size.
constexpr float kWorldUnitsPerScreen = 200.0f;

}  // namespace

Point SceneRenderer::ToScreen(Vec3 world) const {
    const float ppu = static_cast<float>(height_) / kWorldUnitsPerScreen;
    return {static_cast<int>(width_ * 0.5f + (world.x + shake_.x) * ppu),
            static_cast<int>(height_ * 0.55f - (world.y + shake_.y) * ppu)};
}

void SceneRenderer::Draw(Engine& engine, DrawBackend& out, bool torchOn, const std::string& hint) {
    out_ = &out;
    out.OutputSize(width_, height_);
    out.SetBlend(Blend::Alpha);
    out.Clear({12 / 255.0f, 12 / 255.0f, 18 / 255.0f, 1});
    hits_.clear();
    const CameraShaker* shaker = CameraShaker::Instance();
    shake_ = shaker ? shaker->offset() : Vec3{};

    for (std::size_t i = 0; i < engine.rootCount(); ++i) DrawObject(engine.root(i), {}, 1.0f);

    const int lamp = std::max(12, height_ / 28);
    const Rect lampRect{width_ - lamp * 2, lamp / 2, lamp, lamp};
    out.FillRect({lampRect.x - 3, lampRect.y - 3, lamp + 6, lamp + 6}, {0.2f, 0.2f, 0.2f, 1});
    out.FillRect(lampRect, torchOn ? Color{1.0f, 0.95f, 0.6f, 1} : Color{0.15f, 0.15f, 0.12f, 1});
    if (!hint.empty())
        out.DrawText(hint, {width_ / 4, 2, width_ / 2, height_ / 40}, height_ / 48,
                     {0.7f, 0.7f, 0.75f, 1});
    out_ = nullptr;
}

void SceneRenderer::DrawObject(GameObject& o, Vec3 parentWorld, float parentScale) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    const Vec3 world = parentWorld + t.localPosition * parentScale;
    const float scale = parentScale * t.localScale.x;
    if (!t.rect.empty()) {
        ScreenRect sr = t.rect;
        if (const auto* anim = o.GetComponent<Animator>(); anim && !anim->currentState().empty())
            sr.x += 0.01f * std::sin(anim->stateTime() * 18.0f);  // a playing hint wobbles
        DrawUi(o, {static_cast<int>(sr.x * width_), static_cast<int>(sr.y * height_),
                   static_cast<int>(sr.w * width_), static_cast<int>(sr.h * height_)});
    } else {
        DrawWorld(o, world, scale);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) DrawObject(o.child(i), world, scale);
}

void SceneRenderer::DrawUi(GameObject& o, Rect r) {
    auto* button = o.GetComponent<UIButton>();
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled()) {
        Color c = img->color;
        if (button && !button->interactable) c.a *= 0.4f;
        if (img->sprite && img->sprite->width > 0 && img->sprite->height > 0)
            out_->DrawSprite(*img->sprite, r, c);
        else if (c.a > 0.0f)
            out_->FillRect(r, c);
    } else if (button) {
        out_->FillRect(r, button->interactable ? Color{0.18f, 0.2f, 0.28f, 0.9f}
                                               : Color{0.12f, 0.12f, 0.14f, 0.6f});
    }
    if (button) {
        if (r.Contains(hoverX_, hoverY_)) out_->FillRect(r, {1, 1, 1, 0.12f});
        hits_.push_back({r, button});
    }
    if (const auto* slider = o.GetComponent<Slider>()) {
        out_->FillRect(r, {0.1f, 0.1f, 0.12f, 0.9f});
        const float span = slider->maxValue - slider->minValue;
        const float f = span > 0 ? (slider->value() - slider->minValue) / span : 0.0f;
        const Rect fill{r.x + 2, r.y + 2, static_cast<int>((r.w - 4) * std::clamp(f, 0.0f, 1.0f)),
                        r.h - 4};
        out_->FillRect(fill, {0.3f + 0.7f * (1 - f), 0.3f + 0.6f * f, 0.3f, 1});
    }
    if (const auto* label = o.GetComponent<Label>(); label && label->enabled())
        out_->DrawText(label->text(), r, std::max(8, label->fontSize * height_ / 720),
                       label->color);
}

void SceneRenderer::DrawWorld(GameObject& o, Vec3 world, float scale) {
    const float ppu = static_cast<float>(height_) / kWorldUnitsPerScreen;
    if (const auto* img = o.GetComponent<Image>();
        img && img->enabled() && img->sprite && img->sprite->width > 0) {
        const Point p = ToScreen(world);
        const int w = static_cast<int>(img->sprite->width * scale * ppu * 0.25f);
        const int h = static_cast<int>(img->sprite->height * scale * ppu * 0.25f);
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

UIButton* SceneRenderer::ButtonAt(int px, int py) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.Contains(px, py)) return it->button.Get();
    return nullptr;
}

}  // namespace platform::render
