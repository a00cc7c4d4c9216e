/*
 * Compares each frame's acceleration with the last, pairs large changes into a shake and calls the
 * subscribers. All detectors share one subscriber record, whose map from callback to slot index
 * must agree with the slot list, so both change under one lock. Handlers run with the lock
 * released and can therefore subscribe or unsubscribe without deadlock.
 */
#include "weapons/ShakeDetector.h"

#include <algorithm>
#include <utility>

#include "platform/core/Input.h"
#include "platform/core/Time.h"

ShakeDetector::Subscribers& ShakeDetector::subscribers() {
    static Subscribers s;
    return s;
}

void ShakeDetector::Subscribe(ShakeCallback callback) {
    Subscribers& s = subscribers();
    const std::lock_guard<std::mutex> hold(s.lock);
    // The size before the push is the new slot's index. Equal callbacks each get a slot and are
    // each called.
    s.slotOf.emplace(callback, static_cast<std::uint32_t>(s.slots.size()));
    s.slots.push_back(callback);
    ++s.live;
}

void ShakeDetector::Unsubscribe(ShakeCallback callback) {
    Subscribers& s = subscribers();
    const std::lock_guard<std::mutex> hold(s.lock);
    auto [first, last] = s.slotOf.equal_range(callback);
    if (first == last) return;
    auto newest = first;
    for (auto it = first; it != last; ++it)
        if (it->second > newest->second) newest = it;
    // Emptied rather than erased, since erasing would shift later slots away from the indices the
    // map holds.
    s.slots[newest->second] = ShakeCallback();
    s.slotOf.erase(newest);
    --s.live;
    // With 17 slots the gaps close once 8 subscribers remain, as 17 > 16; with 9 they stay.
    if (s.slots.size() > 16 && s.slots.size() > 2 * s.live) CloseGaps(s);
}

// The caller must hold the lock. Order is kept, but the indices move, so the map is rebuilt.
void ShakeDetector::CloseGaps(Subscribers& s) {
    std::erase_if(s.slots, [](const ShakeCallback& c) { return !c; });
    s.slotOf.clear();
    for (std::size_t i = 0; i < s.slots.size(); ++i)
        s.slotOf.emplace(s.slots[i], static_cast<std::uint32_t>(i));
}

std::size_t ShakeDetector::SubscriberCount() {
    Subscribers& s = subscribers();
    const std::lock_guard<std::mutex> hold(s.lock);
    return s.live;
}

void ShakeDetector::RaiseDeviceShake() {
    Subscribers& s = subscribers();
    std::vector<ShakeCallback> nested;
    std::vector<ShakeCallback>* list = &s.raising;
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        // A handler that raises again gets a list of its own.
        if (s.inRaise) list = &nested;
        s.inRaise = true;
        list->clear();
        for (const ShakeCallback& c : s.slots)
            if (c) list->push_back(c);
    }
    for (const ShakeCallback& callback : *list) callback();
    // Only the raise that took the shared buffer gives it back; if a nested one did, a third could
    // clear the list still being walked.
    if (list == &s.raising) {
        const std::lock_guard<std::mutex> hold(s.lock);
        s.inRaise = false;
    }
}

void ShakeDetector::Start() {
    initialAcceleration = platform::Input::acceleration();
}

void ShakeDetector::Update() {
    const platform::Vec3 acceleration = platform::Input::acceleration();
    const float change = platform::Vec3::Distance(acceleration, initialAcceleration);
    if (change < shakeThreshold) {
        shakeStartTime = 0.0f;
    } else {
        // With the default window, jolts at 10.00 s and 10.02 s raise a shake, and the pending one
        // is then used up.
        const double now = platform::Time::timeAsDouble();
        if (shakeStartTime == 0.0f) {
            shakeStartTime = static_cast<float>(now);
            shakeStartExact_ = now;
        } else if (now - shakeStartExact_ + platform::kTimeTolerance < timeWindow) {
            RaiseDeviceShake();
            shakeStartTime = 0.0f;
        }
        // Otherwise the pending jolt has gone stale; only a calm frame clears it.
    }
    initialAcceleration = acceleration;
}
