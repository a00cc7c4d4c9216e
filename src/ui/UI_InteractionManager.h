// Whether the user may interact with the UI. Switching interaction off makes the full-screen
// blocker image on the manager's object catch every pointer (so nothing behind it is hit) and
// holds off the back-button service; switching it on releases the blocker and enables the
// service by force, which clears every hold, also those of visible escape-hidable views.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class UI_InteractionManager : public platform::Component {
  public:
    static inline platform::Ref<platform::Image> BlockerImage;
    static inline bool InteractionEnabled = false;

    static void EnableInteraction();
    static void DisableInteraction();

  protected:
    void Awake() override;
};
