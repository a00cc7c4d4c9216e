/*
 * Checks that queued input becomes current only when the next frame begins, and that presses and
 * releases show as edges lasting one frame. A Recorder samples the input during Update and adds
 * one character per frame, so a whole run compares as a short string.
 */
#include "platform/core/Input.h"

#include <string>

#include "platform/core/EngineFixture.h"

namespace platform {
namespace {

// One character per frame, as game code sees the button during Update.
char Seen(std::string_view button) {
    const bool held = Input::GetButton(button);
    const bool down = Input::GetButtonDown(button);
    const bool up = Input::GetButtonUp(button);
    // A '?' marks a contradiction, such as down without held or both edges in one frame. No
    // expected string contains it, so it fails the test.
    if (down) return held && !up ? 'd' : '?';
    if (up) return !held ? 'u' : '?';
    return held ? 'h' : '.';
}

struct ButtonCase {
    const char* name;
    const char* queued;  // before each frame: 'v' queue down, '^' queue up, '.' nothing
    const char* seen;    // 'd' went down, 'h' held, 'u' went up, '.' released
};

class ButtonEdges : public EngineTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonEdges, FollowTheQueuedStateFromTheNextFrame) {
    const ButtonCase& c = GetParam();
    std::string fire, jump;
    Spawn("reader").onUpdate = [&](Recorder&) {
        fire += Seen("Fire");
        jump += Seen("Jump");
    };
    for (const char* q = c.queued; *q; ++q) {
        // After queuing, Fire must still read as it did in the last frame. In Tap, '^' is queued
        // before frame 2, yet Fire reads 'd' until that frame runs.
        if (*q != '.') engine.input().QueueButton("Fire", *q == 'v');
        // Queued, not yet current.
        EXPECT_EQ(Seen("Fire"), fire.empty() ? '.' : fire.back()) << "before frame " << frame() + 1;
        Step();
    }
    // Only changes make edges: in DownAgainWhileHeld the second 'v' reads 'h', not another 'd'.
    EXPECT_EQ(fire, c.seen);
    // Jump is never queued, so a press of Fire must not leak into it.
    EXPECT_EQ(jump, std::string(fire.size(), '.'));
}

INSTANTIATE_TEST_SUITE_P(Input, ButtonEdges,
                         ::testing::Values(ButtonCase{"Hold", "v...^..", "dhhhu.."},
                                           ButtonCase{"Tap", "v^..", "du.."},
                                           ButtonCase{"TwoTaps", "v^v^.", "dudu."},
                                           ButtonCase{"DownAgainWhileHeld", "vv.^.", "dhhu."},
                                           ButtonCase{"UpWhileReleased", "^^..", "...."}),
                         [](const auto& info) { return std::string(info.param.name); });

using InputTest = EngineTest;

TEST_F(InputTest, BackKeyIsDownForExactlyOneFrame) {
    std::string seen;
    Spawn("reader").onUpdate = [&](Recorder&) { seen += Input::BackKeyDown() ? 'b' : '.'; };
    Step();
    engine.input().QueueBackKey();
    engine.input().QueueBackKey();  // twice before one frame is still one press
    EXPECT_FALSE(Input::BackKeyDown());
    Step(3);
    engine.input().QueueBackKey();
    Step(2);
    // Frames 1 to 6: the double press shows in frame 2 only, and the later one in frame 5.
    EXPECT_EQ(seen, ".b..b.");
}

TEST_F(InputTest, AccelerationReadsTheQueuedValueFromTheNextFrame) {
    Step();
    const Vec3 still = Input::acceleration();
    EXPECT_EQ(still, (Vec3{0.0f, -1.0f, 0.0f}));
    const Vec3 tilted{0.5f, -0.75f, 0.25f};
    engine.input().QueueAcceleration(tilted);
    EXPECT_EQ(Input::acceleration(), still);
    Step();
    EXPECT_EQ(Input::acceleration(), tilted);
    Step();
    EXPECT_EQ(Input::acceleration(), tilted) << "the last reading holds until a new one";
}

}  // namespace
}  // namespace platform
