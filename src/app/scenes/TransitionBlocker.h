// Keeps the user's hands off the UI while any of the given views is fading in or out: the
// first fade to start switches interaction off, the last one to end switches it back on.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIView.h"

namespace app {

class TransitionBlocker : public platform::Component {
  public:
    std::vector<platform::Ref<platform::UIView>> views;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnVisibility(const platform::UIView* view, platform::UIView::Visibility state);

    std::vector<int> tokens_;
    std::vector<const platform::UIView*> moving_;
};

}  // namespace app
