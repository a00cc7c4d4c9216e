/*
 * Turns the engine's tree of objects into one frame of drawing calls. Draw first fits the canvas
 * into the screen and settles the camera view, then walks the tree depth first, so parents lie
 * under their children. An object with a screen rectangle is painted as interface, another in
 * world coordinates. The walk also fills hits_ and labels_, from which the pointer queries and
 * LabelsJson answer until the next Draw, so they describe the picture last drawn. Fade, clip and
 * scroll panel are members that DrawObject changes on the way down and puts back on the way up.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/devices/CameraShaker.h"
#include "platform/devices/GlowLine.h"
#include "platform/devices/ParticleSystem.h"
#include "platform/render/InputTranslator.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIView.h"

namespace platform::render {
namespace {

// A backdrop's proportions, which it keeps whatever the screen's.
constexpr float kBackdropWidth = 1280.0f, kBackdropHeight = 720.0f;

// Clamping comes before the cast, so a channel outside 0 to 1 cannot spill into its neighbours
// when PickerField packs them. Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint32_t Byte(float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool SameRect(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// The view's height in world units spans the fitted canvas, not the whole screen: 720 pixels over
// 200 units is 3.6 pixels a unit. Draw must have set content_ and viewHeight_, and it replaces a
// height of zero or less, so the division holds.
float SceneRenderer::PixelsPerUnit() const {
    return static_cast<float>(content_.h) / viewHeight_;
}

Vec2 SceneRenderer::ScreenPoint(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    return {content_.x + content_.w * viewCentre_.x + (world.x + shake_.x) * ppu,
            content_.y + content_.h * viewCentre_.y - (world.y + shake_.y) * ppu};
}

// Maps fractions of the canvas to pixels. A side that fills the canvas to within half a percent is
// taken to mean the whole screen, so such a bar or panel also covers the margins beside the
// canvas. The two axes are judged apart: a full-width bar keeps its own height.
Rect SceneRenderer::Place(const ScreenRect& sr) const {
    constexpr float kWhole = 0.995f;
    const bool wide = sr.x <= 1.0f - kWhole && sr.w >= kWhole;
    const bool tall = sr.y <= 1.0f - kWhole && sr.h >= kWhole;
    if (wide && tall) {
        // A backdrop covers the screen in its own proportions, cropped where it must be.
        const float cover = std::max(width_ / kBackdropWidth, height_ / kBackdropHeight);
        // On a 1600 by 720 screen the factor is the larger of 1.25 and 1, giving 1600 by 900
        // placed at y -90. The frame can therefore start above or left of the screen, which
        // DrawLabel allows for.
        const int w = static_cast<int>(kBackdropWidth * cover + 0.5f);
        const int h = static_cast<int>(kBackdropHeight * cover + 0.5f);
        return {(width_ - w) / 2, (height_ - h) / 2, w, h};
    }
    Rect r;
    if (wide) {
        r.x = 0;
        r.w = width_;
    } else {
        r.x = content_.x + static_cast<int>(sr.x * content_.w);
        r.w = static_cast<int>(sr.w * content_.w);
    }
    if (tall) {
        r.y = 0;
        r.h = height_;
    } else {
        r.y = content_.y + static_cast<int>(sr.y * content_.h);
        r.h = static_cast<int>(sr.h * content_.h);
    }
    return r;
}

// Drops the fractions, which is enough for placing sprites; beams and particles take ScreenPoint
// so that they move by less than a pixel.
Point SceneRenderer::ToScreen(Vec3 world) const {
    const Vec2 p = ScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

// The order matters: the screen's size comes first, then the canvas fit and the view, then the
// layout, and only then the walk, which relies on all of them. Overlays come last so that they lie
// on top.
void SceneRenderer::Draw(Engine& engine, DrawBackend& screen, bool torchOn) {
    // On a screen with layers the walk draws into a list, which the cache then draws out.
    const bool layered = screen.MaxLayers() > 0;
    if (layered) list_.Begin(screen);
    out_ = layered ? static_cast<DrawBackend*>(&list_) : &screen;
    DrawBackend& out = *out_;
    out.OutputSize(width_, height_);
    // Each canvas hears of the screen first: a scene may lay itself out anew for its shape.
    const float pointPixels = out.PixelsPerPoint();
    const Canvas* first = nullptr;
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) {
        canvas->SetScreen(width_, height_, pointPixels);
        // The canvas with the lowest sorting order sets the reference size for the whole frame; on
        // a tie the first one found keeps the place.
        if (!first || canvas->sortingOrder < first->sortingOrder) first = canvas;
    }
    reference_ = first ? first->referenceSize : Vec2{kBackdropWidth, kBackdropHeight};
    // Kept at 1 or more because type sizes and borders are later divided by it as whole numbers.
    referenceHeight_ = std::max(1, static_cast<int>(reference_.y + 0.5f));
    // The smaller ratio lets the whole reference fit, with equal margins on the other axis. A 1280
    // by 720 reference on a 1600 by 720 screen gives the smaller of 1.25 and 1, so the canvas
    // stays 1280 wide and starts at x 160.
    uiScale_ = std::min(width_ / reference_.x, height_ / reference_.y);
    content_.w = static_cast<int>(reference_.x * uiScale_ + 0.5f);
    content_.h = static_cast<int>(reference_.y * uiScale_ + 0.5f);
    content_.x = (width_ - content_.w) / 2;
    content_.y = (height_ - content_.h) / 2;
    out.SetClip(nullptr);
    out.SetBlend(Blend::Alpha);
    out.Clear({12 / 255.0f, 12 / 255.0f, 18 / 255.0f, 1});
    // Both lists are rebuilt in drawing order by the walk. Left uncleared, they would keep
    // answering for controls and texts of earlier frames.
    hits_.clear();
    labels_.clear();
    fireLabel_.clear();
    shootHeld_ = engine.input().GetButton(kFireButton);
    const Camera* camera = Camera::main();
    viewCentre_ = camera ? camera->viewCentre : Vec2{0.525f, 0.55f};
    // A missing camera or a height that is not positive falls back to 200 units, which keeps
    // PixelsPerUnit from dividing by zero.
    viewHeight_ = camera && camera->viewHeight > 0.0f ? camera->viewHeight : 200.0f;
    const CameraShaker* shaker = CameraShaker::Instance();
    shake_ = shaker ? shaker->offset() : Vec3{};
    // Folding panels and fitted lists move their children every frame.
    for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) Layout::Rebuild(canvas->gameObject());

    alpha_ = 1.0f;
    clipping_ = false;
    for (std::size_t i = 0; i < engine.rootCount(); ++i) DrawObject(engine.root(i), {}, 1.0f);
    out.SetClip(nullptr);
    // The overlays belong to no object, so they get a key of their own. Otherwise their draws
    // would count as those of the last object walked, and that object would seem to change
    // whenever a toast did.
    if (layered) list_.BeginSource(&overlays_);
    PaintOverlays(torchOn, engine.paused());
    if (layered) layers_.Present(list_, screen);
    // out_ is borrowed for the length of this call; the painting methods may run only while it is
    // set.
    out_ = nullptr;
}

// The pause sign goes last because it shades the whole screen, lamp and toasts included.
void SceneRenderer::PaintOverlays(bool torchOn, bool paused) {
    PaintLampAndToasts(torchOn);
    if (paused) PaintSign("Paused", std::max(TextFloor(), height_ / 40));
}

void SceneRenderer::PaintLampAndToasts(bool torchOn) {
    // Toast type is 18 canvas units high: a 1080 pixel canvas with a reference of 720 gives 27,
    // and a small canvas stops at kMinTextPixels.
    DrawToasts(std::max(kMinTextPixels, content_.h * 18 / referenceHeight_));
    // The phone's torch, as a lamp in the corner: lit, it glows.
    const float lamp = std::max(12.0f, height_ / 28.0f);
    const float lx = width_ - lamp * 1.5f, ly = lamp;
    out_->FillRoundRect({lx - lamp / 2 - 3, ly - lamp / 2 - 3, lamp + 6, lamp + 6}, lamp / 2 + 3,
                        {0.2f, 0.2f, 0.2f, 1});
    // The glow is laid between the dark rim and the lamp's face, so it tints the rim and the
    // surroundings while the face keeps its own colour.
    if (torchOn) out_->SoftDisc({lx, ly}, lamp * 2.5f, {1.0f, 0.9f, 0.5f, 0.6f});
    out_->FillRoundRect({lx - lamp / 2, ly - lamp / 2, lamp, lamp}, lamp / 2,
                        torchOn ? Color{1.0f, 0.95f, 0.6f, 1} : Color{0.15f, 0.15f, 0.12f, 1});
}

void SceneRenderer::PaintSign(const std::string& sign, int size) {
    out_->FillRect({0, 0, width_, height_}, {0.0f, 0.0f, 0.0f, 0.55f});
    // The box is four sizes high and begins two sizes above the middle, which centres it on the
    // screen.
    Caption("(paused)", sign, {0, height_ / 2 - size * 2, width_, size * 4}, size * 2,
            {1, 1, 1, 1});
}

// For text that belongs to no label object: it is fitted like any other and also recorded, under a
// name in brackets, so that LabelsJson lists it.
TextFit SceneRenderer::Caption(const std::string& object, const std::string& text, Rect box,
                               int size, Color c) {
    const TextFit fit = FitText(text, box, size, c);
    labels_.push_back({object, text, box, fit.extent, fit.pixels, fit.cut});
    return fit;
}

// The smallest type allowed shrinks with the canvas on small screens but stops at
// kLeastTextPixels, and on large ones it does not grow past kMinTextPixels.
int SceneRenderer::TextFloor() const {
    const int scaled = static_cast<int>(kMinTextPixels * uiScale_ + 0.5f);
    return std::clamp(scaled, kLeastTextPixels, kMinTextPixels);
}

// A text that does not fit at the floor is cut at its frame rather than spill over what is
// beside it.
void SceneRenderer::ClipText(Rect frame) {
    // Inside a clipping panel the text must stay within both the panel and its own frame; setting
    // the frame alone would let a half-scrolled line show outside the panel.
    Rect cut = clipping_ ? Intersect(frame, clip_) : frame;
    out_->SetClip(&cut);
}

// ClipText leaves clipping_ and clip_ untouched, so the panel's clip can be put back from them.
void SceneRenderer::UnclipText() {
    out_->SetClip(clipping_ ? &clip_ : nullptr);
}

TextFit SceneRenderer::FitText(const std::string& text, Rect frame, int size, Color c) {
    ClipText(frame);
    TextFit fit = out_->DrawText(text, frame, size, TextFloor(), c);
    UnclipText();
    const Rect e = fit.extent;
    // The clip has already hidden what spilled over, so the reported extent is trimmed to match
    // and marked as cut. In a frame 100 wide, a text measured at 120 from the same left edge is
    // reported as 100. An empty extent is left as it is.
    if (e.w > 0 && e.h > 0 &&
        (e.x < frame.x || e.y < frame.y || e.x + e.w > frame.x + frame.w ||
         e.y + e.h > frame.y + frame.h)) {
        fit.extent = Intersect(e, frame);
        fit.cut = true;
    }
    return fit;
}

// Draws an object, then its children over it. An inactive object ends its whole branch, which thus
// leaves no hits or labels either. Position and scale are passed down as arguments; fade, scroll
// panel and clip are saved here and restored at the end, so siblings do not inherit them.
void SceneRenderer::DrawObject(GameObject& o, Vec3 parentWorld, float parentScale) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    const Vec3 world = parentWorld + t.localPosition * parentScale;
    // Only the x scale is passed on, so it serves for both directions.
    const float scale = parentScale * t.localScale.x;
    const float outerAlpha = alpha_;
    ScrollRect* const outerScroll = scroll_;
    if (auto* scroll = o.GetComponent<ScrollRect>(); scroll && scroll->enabled()) scroll_ = scroll;
    const bool outerClipping = clipping_;
    const Rect outerClip = clip_;
    if (const auto* view = o.GetComponent<UIView>()) alpha_ *= view->alpha();
    // Gives the object's draws a key of their own, by which LayerCache tells which objects
    // changed. It has to come before the first draw of the object.
    if (out_ == &list_) list_.BeginSource(&o);
    if (!t.rect.empty()) {
        ScreenRect sr = t.rect;
        if (const auto* anim = o.GetComponent<Animator>()) {
            // The wobble shifts only this object's frame, since children are placed from their own
            // rectangles; the opacity on the next line does reach them through alpha_.
            sr.x += anim->wobble * anim->Swing();
            alpha_ *= anim->Opacity();
        }
        const Rect r = Place(sr);
        DrawUi(o, r);
        // Set after the panel itself is painted, so it limits the children and not the panel. A
        // panel inside another is cut to the part common to both.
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
    scroll_ = outerScroll;
    // The clip is set again only if this object changed it, which spares a call for the others.
    if (clipping_ != outerClipping || !SameRect(clip_, outerClip)) {
        clipping_ = outerClipping;
        clip_ = outerClip;
        out_->SetClip(clipping_ ? &clip_ : nullptr);
    }
}

// Records what a pointer can reach, then paints. Entries go in drawing order, and HitAt searches
// from the end, so later ones win. An image with no button on it or above it is still recorded,
// with no owner: it stops the pointer from reaching what lies beneath.
void SceneRenderer::DrawUi(GameObject& o, Rect r) {
    auto* button = o.GetComponent<UIButton>();
    // What a pointer here reaches: only the part inside any clipping panel.
    const Rect hit = clipping_ ? Intersect(r, clip_) : r;
    if (const auto* img = o.GetComponent<Image>();
        img && img->enabled() && img->raycastTarget && !button) {
        UIButton* owner = nullptr;  // a picture inside a button is part of it
        // The search climbs to the nearest button and stops there, so a press on an icon counts
        // for the button holding it.
        for (GameObject* p = o.parent(); p && !owner; p = p->parent())
            owner = p->GetComponent<UIButton>();
        hits_.push_back({hit, owner, nullptr, r, scroll_});
    }
    if (button) hits_.push_back({hit, button, nullptr, r, scroll_});
    // The uncut frame is stored beside the clipped one because PickerPlace measures across the
    // whole field, even where a panel hides part of it.
    if (auto* picker = o.GetComponent<ColorPicker>())
        hits_.push_back({hit, nullptr, picker, r, scroll_});
    PaintUi(o, r, button);
}

namespace {

// Tells a colour from a shade of grey: white has equal channels and is not tinted, while 1, 0.9,
// 0.9 differs by 0.1 and is.
bool IsTinted(Color c) {
    return std::fabs(c.r - c.g) > 0.05f || std::fabs(c.g - c.b) > 0.05f;
}

// A negative amount grows the frame, as the slider's rim does, and zero only turns it into
// floating point.
FRect Inset(Rect r, float by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

}  // namespace

// Paints from back to front: background, button state, picker or slider, then the label, so that
// no shading covers the text.
void SceneRenderer::PaintUi(GameObject& o, Rect r, UIButton* button) {
    Color tint{1, 1, 1, 1};
    if (const auto* img = o.GetComponent<Image>(); img && img->enabled()) {
        tint = img->color;
        Color c = tint;
        c.a *= alpha_;
        if (img->sprite && img->sprite->width > 0 && img->sprite->height > 0)
            DrawImage(*img->sprite, r, c);
        else if (c.a > 0.0f)
            out_->FillRect(r, c);
    } else if (button) {
        // A button without an enabled image gets a plain dark face. The tint stays white, so it is
        // not taken for the chosen one of a group.
        out_->FillRoundRect(Inset(r, 0), std::min(r.w, r.h) * 0.18f,
                            {0.1f, 0.11f, 0.15f, 0.9f * alpha_});
    }
    if (button) DrawButtonState(*button, r, tint);
    if (const auto* picker = o.GetComponent<ColorPicker>()) DrawPicker(*picker, r);
    if (const auto* slider = o.GetComponent<Slider>()) {
        // A value of 45 between 20 and 120 is 25 / 100 = 0.25. An empty or reversed range shows an
        // empty bar instead of dividing by zero.
        const float span = slider->maxValue - slider->minValue;
        DrawSlider(span > 0 ? (slider->value() - slider->minValue) / span : 0.0f, r);
    }
    DrawLabel(o, r, button != nullptr);
}

void SceneRenderer::DrawButtonState(const UIButton& button, Rect r, Color tint) {
    const FRect fr = Inset(r, 3);
    const float radius = std::min(fr.w, fr.h) * 0.18f;
    // The chosen one of a group is the one the app tinted: its face lights up in that tint.
    if (IsTinted(tint)) out_->FillRoundRect(fr, radius, {tint.r, tint.g, tint.b, 0.35f * alpha_});
    const bool hover = Hovered(r);
    // The fire button looks pressed while fire is held, by a pointer, a key or a trigger.
    const bool firing = shootHeld_ && button.buttonName == kFireButton;
    // A press shows only while the pointer is still over the button, so sliding off lifts the
    // shading; held fire shows wherever the pointer is.
    if ((pressed_.Get() == &button && hover) || firing)
        out_->FillRoundRect(fr, radius, {0, 0, 0, 0.3f * alpha_});
    else if (hover && button.interactable)
        out_->FillRoundRect(fr, radius, {1, 1, 1, 0.14f * alpha_});
    if (!button.interactable)
        out_->FillRoundRect(fr, radius, {0.05f, 0.05f, 0.06f, 0.45f * alpha_});
}

void SceneRenderer::DrawSlider(float f, Rect r) {
    f = std::clamp(f, 0.0f, 1.0f);
    const float radius = static_cast<float>(r.h) / 2;
    out_->FillRoundRect(Inset(r, -2), radius + 2, {0, 0, 0, 0.65f * alpha_});
    if (f > 0.0f) {
        // The filled part is at least as wide as it is high, so its round ends keep their shape:
        // in a bar 200 by 20, a fraction of 0.05 gives 20 pixels and not 10.
        const float w = std::max(static_cast<float>(r.h), r.w * f);
        // Runs from red to green as the bar fills: 0.95, 0.35, 0.25 when nearly empty, 0.25, 0.9,
        // 0.25 when full.
        const Color c{0.95f - 0.7f * f, 0.35f + 0.55f * f, 0.25f, alpha_};
        out_->FillRoundRect(
            {static_cast<float>(r.x), static_cast<float>(r.y), w, static_cast<float>(r.h)}, radius,
            c);
        out_->FillRoundRect({r.x + 3.0f, r.y + 2.0f, w - 6, r.h / 3.0f}, radius / 3,
                            {1, 1, 1, 0.25f * alpha_});
    }
}

void SceneRenderer::DrawLabel(GameObject& o, Rect r, bool onButton) {
    const auto* label = o.GetComponent<Label>();
    if (!label || !label->enabled() || label->text().empty()) return;
    // A frame past both edges of the screen is a backdrop's, cropped there: its text reads on
    // the screen.
    if (r.x < 0 && r.x + r.w > width_) r = {0, r.y, width_, r.h};
    if (r.y < 0 && r.y + r.h > height_) r = {r.x, 0, r.w, height_};
    // Type sizes count in canvas units.
    const int asked = label->fontSize * content_.h / referenceHeight_;
    Color color = label->color;
    color.a *= alpha_;
    // A rank is a badge: the letter on a gold disc, beside the name it ranks.
    if (o.name() == "Rank") {
        const float h = static_cast<float>(r.h) * 0.9f;
        const float w =
            std::max(h, static_cast<float>(label->text().size()) * h * 0.62f + h * 0.3f);
        // One letter asks for 0.62 + 0.3 = 0.92 of the height, so the height wins and the badge is
        // round; two ask for 1.54 and make a pill. The frame is then narrowed to the badge and the
        // text turned dark to read on it.
        out_->FillRoundRect({static_cast<float>(r.x), r.y + (r.h - h) / 2, w, h}, h / 2, color);
        r.w = static_cast<int>(w);
        color = {0.12f, 0.09f, 0.03f, alpha_};
    }
    const std::string& text = label->text();
    TextFit fit{r, 0, false};
    if (text.find('\n') == std::string::npos) {
        fit = FitText(text, r, asked, color);
    } else {
        // One line under the other from the top, as many as fit.
        ClipText(r);
        fit.pixels = std::max(TextFloor(), asked);
        const int lineH = std::max(1, fit.pixels * 5 / 4);
        std::size_t begin = 0;
        int bottom = r.y;
        for (int y = r.y; begin <= text.size() && y + lineH <= r.y + r.h; y += lineH) {
            // Without a further line break the end is the text's length, and the next start lies
            // past it, which ends the loop. For "ab\ncd" the pieces are 0 to 2 and 3 to 5, then
            // the start is 6.
            const std::size_t end = std::min(text.find('\n', begin), text.size());
            out_->DrawText(text.substr(begin, end - begin), {r.x + 4, y, r.w - 8, lineH},
                           fit.pixels, TextFloor(), color);
            begin = end + 1;
            bottom = y + lineH;
        }
        UnclipText();
        fit.extent = {r.x + 4, r.y, r.w - 8, bottom - r.y};
    }
    if (onButton) {
        if (const auto* b = o.GetComponent<UIButton>(); b && b->buttonName == kFireButton)
            fireLabel_ = text;
    }
    labels_.push_back({o.name(), text, r, fit.extent, fit.pixels, fit.cut});
}

void SceneRenderer::PaintWorld(GameObject& o, Vec3 world, float scale) {
    const float ppu = PixelsPerUnit();
    if (const auto* img = o.GetComponent<Image>();
        img && img->enabled() && img->sprite && img->sprite->width > 0) {
        const Point p = ToScreen(world);
        // Sizes count in the picture's own units, whatever its pixel density.
        const int w = static_cast<int>(img->sprite->unitWidth() * scale * ppu * 0.25f);
        // Four of the picture's units make one world unit: a height of 40 at scale 1 and 3.6
        // pixels a unit is 36 pixels.
        const int h = static_cast<int>(img->sprite->unitHeight() * scale * ppu * 0.25f);
        out_->DrawSprite(*img->sprite, {p.x - w / 2, p.y - h / 2, w, h}, img->color);
    }
    if (const auto* line = o.GetComponent<GlowLine>(); line && line->width > 0.0f)
        DrawBlade(*line, world, scale);
    if (const auto* ps = o.GetComponent<ParticleSystem>()) DrawParticles(*ps, world, scale);
}

void SceneRenderer::DrawBlade(const GlowLine& line, Vec3 world, float scale) {
    const Vec2 a = ScreenPoint(world + line.startPosition * scale);
    const Vec2 b = ScreenPoint(world + line.endPosition * scale);
    // The other widths are multiples of this one, so the floor of 3 pixels keeps a distant beam
    // whole. A width of 0.5 at 3.6 pixels a unit would be 1.8; it becomes 3, and the widest halo
    // 30.
    const float core = std::max(3.0f, line.width * scale * PixelsPerUnit());
    const Color c = line.color;
    // A dark halo laid under the light, so that the glow still reads on a light wall; then
    // light added onto the scene: a wide faint halo, a brighter sheath, then a white-hot core
    // drawn plainly so that it stays white on any backdrop.
    out_->ShadeStreak(a, b, core * 9.0f, {0.02f, 0.0f, 0.05f, 0.55f * c.a});
    out_->SoftStreak(a, b, core * 10.0f, {c.r, c.g, c.b, 0.55f * c.a});
    out_->SoftStreak(a, b, core * 4.5f, {c.r, c.g, c.b, 0.9f * c.a});
    out_->SoftStreak(a, b, core * 2.0f,
                     {c.r * 0.5f + 0.5f, c.g * 0.5f + 0.5f, c.b * 0.5f + 0.5f, c.a});
    out_->DrawLine({static_cast<int>(a.x), static_cast<int>(a.y)},
                   {static_cast<int>(b.x), static_cast<int>(b.y)}, core, {1, 1, 1, c.a});
}

void SceneRenderer::DrawParticles(const ParticleSystem& ps, Vec3 world, float scale) {
    const float ppu = PixelsPerUnit();
    const float base = std::max(2.0f, ps.startSize * scale * ppu * 3.0f);
    int index = 0;
    for (const auto& p : ps.particles()) {
        if (!p.alive) continue;
        ++index;
        // Life runs from 0 at birth to 1 at the end; a particle with no lifetime stays at 0 and so
        // does not fade.
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
        if (ps.look == ParticleSystem::Look::Smoke) {
            // A puff that spreads and thins as it rises.
            const Vec2 s = ScreenPoint(world + p.position * scale);
            const float a = p.color.a * (1.0f - life) * (1.0f - life) * 0.8f;
            // Both ends are the same point, which makes a round puff. Its width grows from 1.4 to
            // 6.6 times the base, while at half its life the alpha is down to a fifth of the
            // colour's.
            out_->ShadeStreak(s, s, base * (0.7f + 2.6f * life) * 2.0f,
                              {p.color.r, p.color.g, p.color.b, a});
            continue;
        }
        if (ps.look == ParticleSystem::Look::Piece) {
            // A spent case: a short brass stick with a dark rim, turning over as it falls.
            constexpr float kFall = 160.0f;  // units per second squared, the system's own
            // The fall is worked out from the age and not stored in the position: after half a
            // second it is 0.5 * 160 * 0.25 = 20 units.
            const Vec3 at = p.position + Vec3{0, -0.5f * kFall * p.age * p.age, 0};
            const Vec2 s = ScreenPoint(world + at * scale);
            const float turn = p.age * 19.0f + static_cast<float>(index) * 1.3f;
            const float len = base * 1.5f, w = std::max(3.0f, base * 0.55f);
            const float dx = std::cos(turn) * len * 0.5f, dy = std::sin(turn) * len * 0.5f;
            const Point a{static_cast<int>(s.x - dx), static_cast<int>(s.y - dy)};
            const Point b{static_cast<int>(s.x + dx), static_cast<int>(s.y + dy)};
            // Solid for the first four fifths of its life, then fading evenly: at 0.9 it is half
            // gone.
            const float fade = life > 0.8f ? (1.0f - life) / 0.2f : 1.0f;
            out_->DrawLine(a, b, w + 2.0f, {0.08f, 0.06f, 0.03f, 0.9f * fade});
            out_->DrawLine(a, b, w, {p.color.r, p.color.g, p.color.b, fade});
            out_->DrawLine(a, b, std::max(1.0f, w * 0.3f),
                           {std::min(1.0f, p.color.r + 0.3f), std::min(1.0f, p.color.g + 0.3f),
                            std::min(1.0f, p.color.b + 0.25f), 0.8f * fade});
            continue;
        }
        // Each one swells a little and fades out over its life.
        const float radius = base * (0.8f + 0.7f * life);
        // Light adds up where particles crowd: each gives a share of its colour's alpha.
        const float alpha = 0.7f * p.color.a * (1.0f - life) * (1.0f - life * 0.3f);
        const Vec2 s = ScreenPoint(world + p.position * scale);
        const Color c{p.color.r, p.color.g, p.color.b, alpha};
        const float speed = p.velocity.Length() * scale * ppu;
        if (speed > 600.0f) {
            // Fast ones leave a streak along their path, a fortieth of a second long.
            const Vec3 back = p.velocity * (-0.025f);
            // The streak's length follows the speed: at 800 pixels a second it is 20 pixels long,
            // ending at the particle.
            out_->SoftStreak(ScreenPoint(world + (p.position + back) * scale), s, radius * 1.4f, c);
        } else {
            out_->SoftDisc(s, radius, c);
        }
        // The brightest ones get a hot centre.
        if (alpha > 0.6f) out_->SoftDisc(s, radius * 0.4f, {1, 1, 1, alpha * 0.4f});
    }
}

void SceneRenderer::DrawImage(const Sprite& sprite, Rect r, Color c) {
    const int b = sprite.border * sprite.density;
    // With no border, or one that leaves no middle, the picture is simply stretched over the
    // frame.
    if (b <= 0 || sprite.width <= 2 * b || sprite.height <= 2 * b) {
        out_->DrawSprite(sprite, r, c);
        return;
    }
    // Nine slices: the corners keep their size, the edges and the middle stretch.
    const int d = std::clamp(sprite.border * std::max(1, content_.h * 3 / referenceHeight_), 2,
                             std::min(r.w, r.h) / 2);
    // The cuts in the picture's own pixels: a border of 8 at density 2 is 16, so a width of 64 is
    // cut at 0, 16, 48 and 64.
    const int sx[4] = {0, b, sprite.width - b, sprite.width};
    const int sy[4] = {0, b, sprite.height - b, sprite.height};
    const int dx[4] = {r.x, r.x + d, r.x + r.w - d, r.x + r.w};
    const int dy[4] = {r.y, r.y + d, r.y + r.h - d, r.y + r.h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // In a small frame the corners may meet and leave nothing between them; such empty
            // pieces are skipped.
            if (dst.w > 0 && dst.h > 0) out_->DrawSpritePart(sprite, src, dst, c);
        }
}

// Builds the colour field on first use and keeps it, since it does not depend on the screen. Hue
// runs from left to right and stops just short of a full turn; saturation falls from full at the
// top to white at the bottom.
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
                // Rows follow one another from the top, with red in the highest byte and a full
                // alpha in the lowest.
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
    // The marker is in fractions of the field from its top left, the same measure PickerPlace
    // hands out.
    const float cx = r.x + m.x * r.w, cy = r.y + m.y * r.h;
    const float k = std::max(6.0f, r.h / 8.0f);
    out_->FillRoundRect({cx - k, cy - k, 2 * k, 2 * k}, k, {0, 0, 0, alpha_});
    const Color c = picker.color();
    out_->FillRoundRect({cx - k + 2, cy - k + 2, 2 * k - 4, 2 * k - 4}, k - 2,
                        {c.r, c.g, c.b, alpha_});
}

// Chooses where a toast of this size hides least of the usable controls. It reads hits_, so it
// must run after the walk. A control is dropped only if a single later panel contains it wholly;
// one that is partly covered still counts.
Rect SceneRenderer::ToastPlace(int w, int h) const {
    // A control counts where a pointer reaches it: not under the panel of a view opened over it.
    std::vector<const Rect*> controls;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        if (!hits_[i].button && !hits_[i].picker) continue;  // panels do not count, controls do
        const Rect& o = hits_[i].rect;
        bool covered = false;
        for (std::size_t j = i + 1; j < hits_.size() && !covered; ++j) {
            const Rect& p = hits_[j].rect;
            covered = !hits_[j].button && !hits_[j].picker && p.x <= o.x && p.y <= o.y &&
                      p.x + p.w >= o.x + o.w && p.y + p.h >= o.y + o.h;
        }
        if (!covered) controls.push_back(&o);
    }
    // How much of the controls a toast there would cover, in pixels.
    auto covers = [&](const Rect& r) {
        long area = 0;
        for (const Rect* c : controls) {
            // The overlap on each axis is the nearer far edge less the farther near edge: a toast
            // from 100 to 300 and a control from 250 to 400 share 300 - 250 = 50. Zero or less
            // means they do not meet.
            const int across = std::min(r.x + r.w, c->x + c->w) - std::max(r.x, c->x);
            const int down = std::min(r.y + r.h, c->y + c->h) - std::max(r.y, c->y);
            if (across > 0 && down > 0) area += static_cast<long>(across) * down;
        }
        return area;
    };
    const int x = width_ / 2 - w / 2;
    // Just above the lowest row of controls (at 84 % of the height, the banner below it) where
    // that is clear, else the highest band that covers least of them: at the top, or just
    // under a control.
    const int top = content_.y + content_.h / 100, bottom = content_.y + content_.h * 82 / 100;
    Rect best{x, bottom - h, w, h};
    long least = covers(best);
    std::vector<int> tops{top};
    for (const Rect* c : controls) tops.push_back(c->y + c->h + 2);
    // Sorted from the top, and replaced only by a strictly smaller overlap, so among equal places
    // the highest is kept, and the starting place at the bottom beats any that merely equals it.
    std::sort(tops.begin(), tops.end());
    for (const int y : tops) {
        if (least == 0) break;
        if (y < top || y + h > bottom) continue;
        if (const Rect r{x, y, w, h}; covers(r) < least) {
            best = r;
            least = covers(r);
        }
    }
    return best;
}

void SceneRenderer::DrawToasts(int size) {
    for (const Toast::Message& m : Toast::Current()) {
        // As wide as its text, so that it finds room between controls more often.
        const int h = size * 2 + size / 2, widest = std::min(size * 18, width_);
        const TextFit text =
            out_->MeasureText(m.text, {0, 0, widest - 2 * size, h}, size, TextFloor());
        // The text is measured before the pill is placed because its width decides where it fits.
        // At size 20 the pill is 50 high and 100 to 360 wide, with 20 on either side of the text.
        const int w = std::clamp(text.extent.w + 2 * size, h * 2, widest);
        const Rect pill = ToastPlace(w, h);
        out_->FillRoundRect(Inset(pill, 0), pill.h / 2.0f, {0.1f, 0.1f, 0.12f, 0.88f});
        Caption("(toast)", m.text, pill, size, {1, 1, 1, 1});
    }
}

// Searches backwards, so the entry drawn last, which lies on top, is found first. Null means that
// nothing recorded lies there.
const SceneRenderer::Hit* SceneRenderer::HitAt(int px, int py) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.Contains(px, py)) return &*it;
    return nullptr;
}

ScrollRect* SceneRenderer::ScrollAt(int px, int py) const {
    const Hit* hit = HitAt(px, py);
    return hit ? hit->scroll.Get() : nullptr;
}

// Null also when a plain panel is on top: its entry is found first and has no button, so a button
// beneath it cannot be pressed through it.
UIButton* SceneRenderer::ButtonAt(int px, int py) const {
    const Hit* hit = HitAt(px, py);
    return hit ? hit->button.Get() : nullptr;
}

// u and v are written only if a picker is found; otherwise the caller's values stay as they were.
ColorPicker* SceneRenderer::PickerAt(int px, int py, float& u, float& v) const {
    const Hit* hit = HitAt(px, py);
    ColorPicker* picker = hit ? hit->picker.Get() : nullptr;
    if (picker) PickerPlace(*picker, px, py, u, v);
    return picker;
}

// Does not ask whether the pointer is inside the field, so a drag that leaves it sticks to the
// edge: with a field from 100 and 200 wide, x 350 gives 1.25, held at 1. False if the picker was
// not drawn in the last frame or its field is empty.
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

namespace {

void AppendRect(std::string& out, const Rect& r) {
    out += '[' + std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.w) + ',' +
           std::to_string(r.h) + ']';
}

}  // namespace

// Writes the last frame's texts in the order they were drawn, with rectangles as x, y, width,
// height in pixels. Names and texts go through AppendJsonString because they may hold quotes or
// line breaks. With no labels it is still a valid, empty array.
std::string SceneRenderer::LabelsJson() const {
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
        out += ",\"px\":" + std::to_string(l.pixels);
        out += l.cut ? ",\"cut\":true}" : ",\"cut\":false}";
        out += i + 1 < labels_.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

}  // namespace platform::render
