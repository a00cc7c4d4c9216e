/*
 * Turns queued input into per-frame state and answers the static queries from the current engine's
 * InputState, or with false or a zero vector when there is no engine. Names share one process-wide
 * table of ids, while each InputState keeps its own flags.
 */
#include "platform/core/Input.h"

#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace platform {
namespace {

// is_transparent lets find take a string_view without building a std::string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Names are few and live for the process: ids never need to be given back.
std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>& Names() {
    static std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> names;
    return names;
}

}  // namespace

ButtonId InputState::Resolve(std::string_view name) {
    auto& names = Names();
    // A new name gets the table's size before insertion, so ids run 0, 1, 2 and can index an
    // array.
    auto it = names.find(name);
    if (it == names.end())
        it = names.emplace(std::string(name), static_cast<std::uint32_t>(names.size())).first;
    return {it->second};
}

void InputState::QueueButton(ButtonId id, bool down) {
    if (id.index >= buttons_.size()) buttons_.resize(id.index + 1);
    buttons_[id.index].queued = down;
}

void InputState::BeginFrame() {
    for (Button& b : buttons_) {
        // Saved before held is overwritten, or the down and up edges would be lost.
        b.previous = b.held;
        b.held = b.queued;
    }
    backDown_ = backQueued_;
    // A back key press lasts one frame; buttons and acceleration keep their queued value until it
    // is changed.
    backQueued_ = false;
    accel_ = accelQueued_;
}

static InputState* CurrentInput() {
    Engine* e = Engine::Current();
    return e ? &e->input() : nullptr;
}

bool Input::GetButton(ButtonId id) {
    const InputState* i = CurrentInput();
    return i && i->GetButton(id);
}
bool Input::GetButtonDown(ButtonId id) {
    const InputState* i = CurrentInput();
    return i && i->GetButtonDown(id);
}
bool Input::GetButtonUp(ButtonId id) {
    const InputState* i = CurrentInput();
    return i && i->GetButtonUp(id);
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
