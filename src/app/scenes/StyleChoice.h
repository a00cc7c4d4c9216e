// The first view as a chooser. While neither the weapon list nor a dojo is open, the three
// styles are big cards across the screen, each with a picture and a line on what it holds;
// once one of those views opens they fold into the compact panel in the corner. The prompt
// above the cards shows until the first choice; neither it nor the list's prompt shows while
// a dialog is up. No card is lit before the player has chosen one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIView.h"

namespace app {

class StyleChoice : public platform::Component {
  public:
    struct Card {
        platform::Ref<platform::GameObject> button, picture, note;
        platform::ScreenRect docked;  // its place in the corner panel
        float pictureAspect = 2.0f;   // width over height of its picture
    };
    platform::Ref<platform::GameObject> panel, prompt;
    platform::ScreenRect dockedPanel;
    std::array<Card, 3> cards;
    // Open, these fold the cards away.
    std::vector<platform::Ref<platform::UIView>> covers;
    // Up, one of them hides the prompts (the info popup, the settings, the rate-us dialog).
    std::vector<platform::Ref<platform::GameObject>> dialogs;
    // Shown while the weapon list is open and no dojo is: what to do next.
    platform::Ref<platform::GameObject> listPrompt;
    platform::Ref<platform::UIView> list, dojo;
    bool chosen = false;  // a style has been picked since the scene loaded

    // Where the cards go while they are big, in normalised screen units, and the screen's
    // width over its height (pictures keep their proportions); a landscape screen's unless
    // the scene is laid out for another shape. Relayout puts them there now.
    struct Spread {
        platform::ScreenRect panel{0.05f, 0.27f, 0.9f, 0.5f};
        std::array<platform::ScreenRect, 3> cards{{{0.07f, 0.3f, 0.26f, 0.44f},
                                                   {0.37f, 0.3f, 0.26f, 0.44f},
                                                   {0.67f, 0.3f, 0.26f, 0.44f}}};
        float screenAspect = 16.0f / 9.0f;
        int captionSize = 34;
        int dockedCaptionSize = 20;
    };
    Spread spread;
    void Relayout() {
        if (applied_ >= 0) Apply(applied_);
    }

    bool showingCards() const { return applied_ == kCards; }

  protected:
    void Update() override;

  private:
    static constexpr int kCards = 0, kDocked = 1;
    void Apply(int layout);
    int applied_ = -1;
    // What the last look was made from: the views, the dialogs and the prompts move only with
    // a scene change.
    std::uint64_t seenChanges_ = ~std::uint64_t{0};
    bool seenChosen_ = false;
};

}  // namespace app
