// The one input policy of the players. A backend turns its events (SDL's, the browser's
// pointer, touch, keys and motion) into these calls and queues one frame's input with
// `QueueFrame` before each step; the rules live here once:
// - a pointer down on a colour picker picks, and picks again while it drags;
// - a pointer down on a button presses it; let go over the same button, it clicks, unless it
//   is the fire button, which is held while pressed instead;
// - a pointer down in a scroll view's content and dragged past kScrollSlop canvas units
//   along an axis the view scrolls on scrolls it, and what it pressed does not click;
// - "Shoot" is held while any source holds it: a key, a pointer on the fire button, a trigger;
// - a button pressed and let go between two frames (a quick tap of a key, a click, a touch)
//   is down in the first frame and up in the next, and one let go and pressed again is up
//   for a frame: no tap is lost to the frame rate;
// - a shake is the accelerometer jolted one way for a frame and back the next;
// - a stall (a dragged window, a tab brought back) is not one giant frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class ColorPicker;
class InputState;
class ScrollRect;
class UIButton;
}  // namespace platform

namespace platform::render {

class SceneRenderer;

// The app's fire button: the on-screen button's name and the input button it holds.
inline constexpr std::string_view kFireButton = "Shoot";

// A shake as the accelerometer feels it: `kShakeJolt` over its reading for one frame, its
// opposite the next; the sim's "shake" plays the same two frames.
inline constexpr Vec3 kShakeJolt{3.0f, 0.0f, 0.0f};
inline constexpr int kShakeFrames = 2;
constexpr Vec3 ShakeJolt(int frame) {
    // 0 - v, not -v: an axis the jolt leaves alone stays +0, also in the trace.
    return frame == 0 ? kShakeJolt
                      : Vec3{0.0f - kShakeJolt.x, 0.0f - kShakeJolt.y, 0.0f - kShakeJolt.z};
}

// The accelerometer of a phone held upright and still, in g.
inline constexpr Vec3 kRestingGravity{0.0f, -1.0f, 0.0f};

// The longest frame a player steps, in seconds.
inline constexpr double kMaxFrameSeconds = 0.1;
// The frame time of a player for `seconds` of wall time since the last frame.
float PlayerFrameTime(double seconds);

class InputTranslator {
  public:
    using PointerId = long;
    // A mouse and ten fingers; a touch's own identifier is never negative.
    static constexpr int kMaxPointers = 11;
    static constexpr PointerId kMouse = -1;
    static constexpr float kScrollSlop = 8.0f;

    struct Pressed {
        UIButton* button = nullptr;  // the button pressed, if any
        bool picker = false;         // true: the pointer went down on a colour picker
    };

    // Hit tests go to what `renderer` drew last.
    explicit InputTranslator(const SceneRenderer& renderer) : renderer_(renderer) {}

    // Pointers, in the renderer's pixels. A press beyond kMaxPointers at once is dropped.
    Pressed Press(PointerId id, int px, int py);
    void Drag(PointerId id, int px, int py);
    // `clicks` is 2 for the second press of a double click.
    void Release(PointerId id, int px, int py, int clicks = 1);
    // Gone without being let go (a cancelled touch): nothing clicks.
    void Cancel(PointerId id);

    void SetFireKey(bool down) {
        fireKey_ = down;
        NoteFire();
    }
    void SetFireTrigger(bool down) {
        fireTrigger_ = down;
        NoteFire();
    }
    bool FireHeld() const;
    // Another input button, by name (the debug overlay's key); up to kMaxButtons of them.
    void SetButton(std::string_view name, bool down);
    static constexpr int kMaxButtons = 4;

    // Starts a shake, or starts it again.
    void Shake() { shakeFrame_ = 0; }
    // The device's own accelerometer: its last reading, in g, and whether it is read at all;
    // while it is not, the phone is at rest.
    void SetSensorReading(Vec3 gravity) { sensor_ = gravity; }
    void SetSensorLive(bool live) { sensorLive_ = live; }

    // This frame's fire button and acceleration into `input`.
    void QueueFrame(InputState& input);

  private:
    // What a button delivers frame by frame: each change since the last frame shows for at
    // least one frame.
    struct Latch {
        bool live = false;       // as the sources hold it now
        bool delivered = false;  // as the last frame read it
        int changes = 0;         // since the last frame
        void Set(bool down) {
            if (down != live) ++changes;
            live = down;
        }
        bool Next() {
            delivered = changes > 0 && live == delivered ? !delivered : live;
            changes = 0;
            return delivered;
        }
    };
    struct Named {
        std::string name;
        Latch latch;
    };
    struct Pointer {
        PointerId id = 0;
        bool used = false;
        bool fire = false;  // went down on the fire button
        Ref<UIButton> pressed;
        Ref<ColorPicker> dragging;
        Ref<ScrollRect> scroll;  // the scroll view it went down in
        bool scrolling = false;
        int x = 0, y = 0;  // where it was last seen
    };
    Pointer* Find(PointerId id, bool make);
    void NoteFire() { fire_.Set(FireHeld()); }

    const SceneRenderer& renderer_;
    std::array<Pointer, kMaxPointers> pointers_;
    bool fireKey_ = false;
    bool fireTrigger_ = false;
    Latch fire_;
    std::array<Named, kMaxButtons> buttons_;
    int buttonCount_ = 0;
    int shakeFrame_ = kShakeFrames;  // kShakeFrames: no shake under way
    Vec3 sensor_ = kRestingGravity;
    bool sensorLive_ = false;
};

}  // namespace platform::render
