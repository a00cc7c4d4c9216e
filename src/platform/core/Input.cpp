#include "platform/core/Input.h"

#include "platform/core/Engine.h"

namespace platform {

void InputState::QueueButton(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    it->second.queued = down;
}

const InputState::Button* InputState::Find(std::string_view name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool InputState::GetButton(std::string_view name) const {
    const Button* b = Find(name);
    return b && b->held;
}
bool InputState::GetButtonDown(std::string_view name) const {
    const Button* b = Find(name);
    return b && b->held && !b->previous;
}
bool InputState::GetButtonUp(std::string_view name) const {
    const Button* b = Find(name);
    return b && !b->held && b->previous;
}

void InputState::BeginFrame() {
    for (auto& [name, b] : buttons_) {
        b.previous = b.held;
        b.held = b.queued;
    }
    backDown_ = backQueued_;
    backQueued_ = false;
    accel_ = accelQueued_;
}

static InputState* CurrentInput() {
    Engine* e = Engine::Current();
    return e ? &e->input() : nullptr;
}

bool Input::GetButton(std::string_view name) {
    const InputState* i = CurrentInput();
    return i && i->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    const InputState* i = CurrentInput();
    return i && i->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    const InputState* i = CurrentInput();
    return i && i->GetButtonUp(name);
}
bool Input::BackKeyDown() {
    const InputState* i = CurrentInput();
    return i && i->BackKeyDown();
}
Vec3 Input::acceleration() {
    const InputState* i = CurrentInput();
    return i ? i->acceleration() : Vec3{};
}

}  // namespace platform
