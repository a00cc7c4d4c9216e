/*
 * Checks that a new toast replaces the one showing and gets a full two seconds of its own, with
 * the engine stepped in sixtieths of a second.
 */
#include "platform/ui/Toast.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

TEST(ToastTest, OneAtATimeTheNewestInPlaceOfTheOneUpEachForItsTime) {
    Trace trace;
    trace.Attach();
    Engine engine;
    Toast::Clear();
    Toast::Show("Vibration Disabled!");
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    Toast::Show("Screen Flash ON!");
    ASSERT_EQ(Toast::Current().size(), 1u);
    EXPECT_EQ(Toast::Current()[0].text, "Screen Flash ON!");
    // By now 170 frames, about 2.83 s, have passed since the first toast but only 1.83 s since the
    // second.
    for (int i = 0; i < 110; ++i) engine.Step(1.0f / 60);
    ASSERT_EQ(Toast::Current().size(), 1u) << "two seconds from its own start";
    for (int i = 0; i < 11; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(Toast::Current().empty());
    ASSERT_EQ(trace.Count("toast"), 2u);
    EXPECT_EQ(trace.Select("toast")[0]->Str("text"), "Vibration Disabled!");
    trace.Detach();
}

}  // namespace
}  // namespace platform
