// The main scene's views and what moves between them: the settings view and its manager, the
// UI sounds with the background music, and the blocker that covers the screen. The views of
// the scene built last are kept here, so that bindings made once (the pick list's entry
// template) reach the views of whichever load of the scene is current.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/UIView.h"

namespace app {

struct SceneViews {
    platform::Ref<platform::GameObject> weaponSelection;
    platform::Ref<platform::GameObject> dojo;
    platform::Ref<platform::GameObject> settings;
};

SceneViews& CurrentViews();

// Shown or hidden with its animation, through the activator as the scene's bindings do.
void ShowView(const platform::Ref<platform::GameObject>& view);
void HideView(const platform::Ref<platform::GameObject>& view);

// Where the settings view stands on the landscape screen.
inline constexpr platform::ScreenRect kSettingsPanel{0.3f, 0.1f, 0.4f, 0.725f};

// The settings view on the canvas (hidden), and its manager on a root object of its own that
// is active from the start, so that the switches' images and the colour picker are wired
// before the view is first opened.
platform::GameObject& BuildSettings(platform::Engine& e, platform::GameObject& canvas);

// AudioManager with its two cues, and the looping background music.
void BuildAudio(platform::Engine& e);

// The full-screen blocker, last on the canvas, with the interaction manager and the
// transition lock over `views`.
void BuildBlocker(platform::Engine& e, platform::GameObject& canvas,
                  std::vector<platform::Ref<platform::UIView>> views);

}  // namespace app
