// Tints the button of the current choice in a group (the fire modes, the weapon styles), so
// the player can see which one is on. The choice is read each frame from where the game keeps
// it, so it also follows changes made elsewhere. The images' colours are this highlight's
// alone: they are set again when the choice, the tints or the scene changed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace app {

class SelectionHighlight : public platform::Component {
  public:
    std::function<int()> current;  // the value of the choice that is on
    std::vector<std::pair<platform::Ref<platform::Image>, int>> options;
    platform::Color selectedTint{1.0f, 0.65f, 0.15f, 1.0f};
    platform::Color normalTint{1.0f, 1.0f, 1.0f, 1.0f};

  protected:
    void Update() override;

  private:
    // What the colours were last set from.
    int tinted_ = 0;
    std::uint64_t tintedAt_ = ~std::uint64_t{0};
    std::size_t tintedCount_ = 0;
    platform::Color tintedSelected_, tintedNormal_;
};

}  // namespace app
