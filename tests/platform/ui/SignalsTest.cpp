/*
 * Sends signals through streams and records, in order, which handlers ran. Receivers connect to a
 * stream and hear each signal in the order they connected. The tests change the set of receivers
 * during delivery, send from inside a handler, and listen to the stream on which buttons announce
 * their triggers.
 */
#include "platform/ui/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UIButton.h"

namespace platform {
namespace {

// Receivers that connect, disconnect or go away while a signal is being delivered: no crash,
// no live receiver skipped, newcomers first hear the next signal.
TEST(SignalStreamTest, ReceiversMayComeAndGoDuringDelivery) {
    SignalStream stream;
    std::vector<std::string> calls;
    SignalReceiver a, c, late;
    auto b = std::make_unique<SignalReceiver>();
    late.SetHandler([&](const Signal&) { calls.push_back("late"); });
    // Runs only once, because it disconnects itself. By then b is destroyed and `late` connected,
    // both while the first Send is still going through its receivers.
    a.SetHandler([&](const Signal&) {
        calls.push_back("a");
        if (b) {
            b.reset();  // destroyed mid-delivery, before its turn
            late.Connect(stream);
        }
        a.Disconnect();  // itself
    });
    b->SetHandler([&](const Signal&) { calls.push_back("b"); });
    c.SetHandler([&](const Signal&) { calls.push_back("c"); });
    a.Connect(stream);
    b->Connect(stream);
    c.Connect(stream);
    c.Connect(stream);  // twice is once

    stream.Send({});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    // c and `late` remain; a has left and b is gone.
    EXPECT_EQ(stream.receiverCount(), 2u);
    calls.clear();
    stream.Send({});
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "late"}));
}

TEST(SignalStreamTest, NestedSendsReachEveryReceiver) {
    SignalStream stream;
    std::vector<int> seen;
    SignalReceiver first, second;
    const ButtonSignalData inner{"Menu", "Inner", ButtonTrigger::Click};
    first.SetHandler([&](const Signal& s) {
        seen.push_back(s.button ? 1 : 0);
        // Only the outer signal, which has no button, sends again; without this check the handler
        // would recurse without end.
        if (!s.button) stream.Send({.button = &inner});
    });
    second.SetHandler([&](const Signal& s) { seen.push_back(s.button ? 11 : 10); });
    first.Connect(stream);
    second.Connect(stream);
    stream.Send({});
    // The inner signal is delivered in full, 1 and 11, before `second` gets the outer one, 10.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 11, 10}));
}

TEST(SignalStreamTest, ButtonsAnnounceTheirTriggersWithCategoryAndName) {
    Engine engine;
    auto& button = engine.CreateObject("SettingsBack").AddComponent<UIButton>();
    button.category = "Navigation";
    button.buttonName = "Back";
    std::vector<std::string> seen;
    SignalReceiver r([&](const Signal& s) {
        if (s.button)
            seen.push_back(s.button->category + "/" + s.button->name + "/" +
                           ButtonTriggerName(s.button->trigger));
    });
    // This stream is shared rather than owned by the test. `seen` is declared before the receiver,
    // so it outlives the handler that writes to it.
    r.Connect(SignalStream::Buttons());
    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(button.DoubleClick());
    EXPECT_TRUE(button.LongClick());
    // A button that isn't interactable returns false and announces nothing, so the list stays at
    // three.
    button.interactable = false;
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Navigation/Back/Click", "Navigation/Back/DoubleClick",
                                        "Navigation/Back/LongClick"}));
}

}  // namespace
}  // namespace platform
