// Shared by the runtime tests: an engine stepped with a fixed dt, a component that writes its
// lifecycle calls to one log, and a trace to read logged errors from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace platform {

using Lines = std::vector<std::string>;

// "what@frame": lets a test pin the frame something happened in.
inline std::string At(std::string_view what) {
    return std::string(what) + "@" + std::to_string(Time::frameCount());
}

// Appends "name:Awake", "name:OnEnable", "name:Start", "name:Update@frame", "name:OnDisable",
// "name:OnDestroy", "name:Pause" / "name:Resume" to a shared log. Each hook runs after its
// entry is written, so a test can act from inside the call.
class Recorder : public Component {
  public:
    using Hook = std::function<void(Recorder&)>;

    Recorder(std::string name, Lines& log) : name_(std::move(name)), log_(&log) {}

    const std::string& name() const { return name_; }
    void Note(std::string_view what) { log_->push_back(name_ + ":" + std::string(what)); }

    Hook onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    int value = 0;  // a field a prefab builder sets after AddComponent
    int valueAtAwake = -1;

  protected:
    void Awake() override {
        valueAtAwake = value;
        Note("Awake");
        Run(onAwake);
    }
    void OnEnable() override {
        Note("OnEnable");
        Run(onEnable);
    }
    void Start() override {
        Note("Start");
        Run(onStart);
    }
    void Update() override {
        Note(At("Update"));
        Run(onUpdate);
    }
    void OnDisable() override {
        Note("OnDisable");
        Run(onDisable);
    }
    void OnDestroy() override {
        Note("OnDestroy");
        Run(onDestroy);
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

  private:
    void Run(const Hook& hook) {
        if (hook) hook(*this);
    }

    std::string name_;
    Lines* log_;
};

class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.0f / 60.0f;

    EngineTest() { trace.Attach(); }

    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    int frame() const { return engine.time().frameCount; }

    // The log written since the last call.
    Lines Take() { return std::exchange(log, {}); }
    // The entries of one recorder (or any prefix), in order.
    Lines Of(std::string_view prefix) const {
        Lines out;
        for (const auto& line : log)
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    std::size_t Count(std::string_view line) const {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
    }

    Recorder& Add(GameObject& object, std::string name) {
        return object.AddComponent<Recorder>(std::move(name), log);
    }
    // An object with one recorder, both called `name`.
    Recorder& Spawn(const std::string& name, GameObject* parent = nullptr) {
        return Add(engine.CreateObject(name, parent), name);
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto* r : trace.Select("log", {{"level", "error"}}))
            out.push_back(r->Str("msg"));
        return out;
    }

    // Declared before the engine: its teardown still writes to the log and the trace.
    Lines log;
    Trace trace;
    Engine engine;
};

}  // namespace platform
