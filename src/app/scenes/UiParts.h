// Small builders the scene's UI is made of: panels placed by screen rectangle or by a
// RectTransform, captions, buttons, and views that show and hide.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

namespace app {

inline constexpr platform::Color kCaption{0.95f, 0.93f, 0.85f, 1.0f};
inline constexpr platform::Color kGold{1.0f, 0.82f, 0.3f, 1.0f};

// Placed by a normalised screen rectangle.
platform::GameObject& Ui(platform::Engine& e, std::string name, platform::GameObject* parent,
                         platform::ScreenRect rect);
// Placed by a RectTransform: top-left corner `at` and `size` in canvas units, anchored at
// the parent's top-left unless anchors are given.
platform::RectTransform& RectUi(platform::Engine& e, std::string name, platform::GameObject* parent,
                                platform::Vec2 at, platform::Vec2 size);

platform::Label& Text(platform::GameObject& o, std::string_view text, int size,
                      platform::Color color = kCaption);

// A panel-skinned button with a caption; category and name are its signal names.
platform::UIButton& Button(platform::Engine& e, std::string name, platform::GameObject* parent,
                           platform::ScreenRect rect, std::string_view caption,
                           std::function<void()> onClick, std::string_view category = {},
                           std::string_view buttonName = {});
// The same, placed by a RectTransform that a layout group may move.
platform::UIButton& RectButton(platform::Engine& e, std::string name, platform::GameObject* parent,
                               platform::Vec2 size, std::string_view caption,
                               std::function<void()> onClick);

// Whether one of `dialogs` is up: active, and not hidden when it is a view. A note behind a
// see-through dialog would read as part of it, so the scene's notes hide while one is.
bool AnyUp(const std::vector<platform::Ref<platform::GameObject>>& dialogs);

// A view of category "Menu"; `closable` ones the back key can hide.
platform::UIView& MenuView(platform::GameObject& object, std::string_view name, bool closable);

}  // namespace app
