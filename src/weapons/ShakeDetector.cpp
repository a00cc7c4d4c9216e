#include "weapons/ShakeDetector.h"

#include <algorithm>
#include <utility>

#include "platform/core/Input.h"
#include "platform/core/Time.h"

void ShakeDetector::Subscribe(ShakeCallback callback) {
    std::shared_ptr<const CallbackList> current = deviceShakeEvent.load();
    std::shared_ptr<const CallbackList> next;
    do {
        auto list =
            current ? std::make_shared<CallbackList>(*current) : std::make_shared<CallbackList>();
        list->push_back(callback);
        next = std::move(list);
    } while (!deviceShakeEvent.compare_exchange_weak(current, next));
}

void ShakeDetector::Unsubscribe(ShakeCallback callback) {
    std::shared_ptr<const CallbackList> current = deviceShakeEvent.load();
    std::shared_ptr<const CallbackList> next;
    do {
        if (!current) return;
        const auto found = std::find(current->rbegin(), current->rend(), callback);
        if (found == current->rend()) return;
        if (current->size() == 1) {
            next = nullptr;
            continue;
        }
        auto list = std::make_shared<CallbackList>();
        list->reserve(current->size() - 1);
        const auto skip = std::prev(found.base());
        for (auto it = current->begin(); it != current->end(); ++it)
            if (it != skip) list->push_back(*it);
        next = std::move(list);
    } while (!deviceShakeEvent.compare_exchange_weak(current, next));
}

std::size_t ShakeDetector::SubscriberCount() {
    const std::shared_ptr<const CallbackList> list = deviceShakeEvent.load();
    return list ? list->size() : 0;
}

void ShakeDetector::RaiseDeviceShake() {
    // A handler may subscribe or unsubscribe: the snapshot keeps this raise's list alive.
    const std::shared_ptr<const CallbackList> list = deviceShakeEvent.load();
    if (!list) return;
    for (const ShakeCallback& callback : *list) callback();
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
