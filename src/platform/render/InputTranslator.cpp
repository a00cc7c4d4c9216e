/*
 * Turns pointer, key and sensor events into UI actions and queued input. Press claims a slot and
 * notes what lies under the pointer, Drag and Release find that slot by id, and Release or Cancel
 * frees it. Picks, scrolls and clicks happen at once inside these calls, while buttons and
 * acceleration wait for QueueFrame. QueueFrame belongs once in a frame, as a call uses up the
 * latches' counted changes and one frame of a shake.
 */
#include "platform/render/InputTranslator.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Input.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIButton.h"

namespace platform::render {

float PlayerFrameTime(double seconds) {
    return static_cast<float>(std::clamp(seconds, 0.0, kMaxFrameSeconds));
}

InputTranslator::Pointer* InputTranslator::Find(PointerId id, bool make) {
    // The id is looked for in every slot before a free one is taken, so a repeated press does not
    // claim a second slot.
    for (Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    if (!make) return nullptr;
    for (Pointer& p : pointers_) {
        if (!p.used) {
            p = Pointer{};
            p.id = id;
            p.used = true;
            return &p;
        }
    }
    return nullptr;
}

InputTranslator::Pressed InputTranslator::Press(PointerId id, int px, int py) {
    Pointer* p = Find(id, true);
    if (!p) return {};
    float u = 0, v = 0;
    // A picker wins over a button or scroll view at the same place.
    if (ColorPicker* picker = renderer_.PickerAt(px, py, u, v)) {
        p->dragging = picker;
        picker->PickAt(u, v);
        return {.button = nullptr, .picker = true};
    }
    UIButton* button = renderer_.ButtonAt(px, py);
    p->pressed = button;
    p->scroll = renderer_.ScrollAt(px, py);
    p->x = px;
    p->y = py;
    if (button && button->buttonName == kFireButton) p->fire = true;
    NoteFire();
    return {.button = button, .picker = false};
}

void InputTranslator::Drag(PointerId id, int px, int py) {
    Pointer* p = Find(id, false);
    ColorPicker* picker = p ? p->dragging.Get() : nullptr;
    float u = 0, v = 0;
    if (picker && renderer_.PickerPlace(*picker, px, py, u, v)) picker->PickAt(u, v);
    ScrollRect* scroll = p ? p->scroll.Get() : nullptr;
    if (!scroll) return;
    const float ppu = renderer_.PixelsPerCanvasUnit();
    // Measured from the press until scrolling starts, as the return below leaves x and y alone;
    // after that, from the previous drag.
    const int dx = px - p->x, dy = py - p->y;
    if (!p->scrolling) {
        // Past a finger's wobble along an axis it scrolls on, the press becomes a scroll.
        const int slop = static_cast<int>(kScrollSlop * ppu) + 1;
        // At 1.5 pixels a unit the slop is 12 + 1 = 13 pixels, so a move of 12 is still a press.
        const bool across = scroll->horizontal && std::abs(dx) >= slop;
        const bool down = scroll->vertical && std::abs(dy) >= slop;
        if (!across && !down) return;
        p->scrolling = true;
        p->pressed = nullptr;
    }
    if (ppu > 0.0f) scroll->Scroll({static_cast<float>(dx) / ppu, static_cast<float>(dy) / ppu});
    p->x = px;
    p->y = py;
}

void InputTranslator::Release(PointerId id, int px, int py, int clicks) {
    Pointer* p = Find(id, false);
    if (!p) return;
    p->dragging = nullptr;
    UIButton* up = renderer_.ButtonAt(px, py);
    // The null test matters: off any button, with nothing pressed, both sides would be null and
    // match.
    if (up && up == p->pressed.Get() && up->buttonName != kFireButton) {
        up->Click();
        // The click may have taken the button away.
        if (clicks == 2)
            if (UIButton* pressed = p->pressed.Get()) pressed->DoubleClick();
    }
    *p = Pointer{};
    // Has to follow the reset of the slot, or FireHeld would still count this pointer.
    NoteFire();
}

void InputTranslator::Cancel(PointerId id) {
    if (Pointer* p = Find(id, false)) *p = Pointer{};
    NoteFire();
}

void InputTranslator::SetButton(std::string_view name, bool down) {
    for (int i = 0; i < buttonCount_; ++i)
        if (buttons_[static_cast<std::size_t>(i)].name == name)
            return buttons_[static_cast<std::size_t>(i)].latch.Set(down);
    if (buttonCount_ == kMaxButtons) return;
    Named& b = buttons_[static_cast<std::size_t>(buttonCount_++)];
    b.name = std::string(name);
    b.latch.Set(down);
}

bool InputTranslator::FireHeld() const {
    if (fireKey_ || fireTrigger_) return true;
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const Pointer& p) { return p.used && p.fire; });
}

void InputTranslator::QueueFrame(InputState& input) {
    // A tap between two frames leaves two changes with live equal to delivered, so Next flips to
    // down now and returns up next frame.
    input.QueueButton(kFireButton, fire_.Next());
    for (int i = 0; i < buttonCount_; ++i) {
        Named& b = buttons_[static_cast<std::size_t>(i)];
        input.QueueButton(b.name, b.latch.Next());
    }
    Vec3 accel = sensorLive_ ? sensor_ : kRestingGravity;
    // Over resting gravity a shake reads (3, -1, 0), then (-3, -1, 0), then rest again.
    if (shakeFrame_ < kShakeFrames) accel = accel + ShakeJolt(shakeFrame_++);
    input.QueueAcceleration(accel);
}

}  // namespace platform::render
