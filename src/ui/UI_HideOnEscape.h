// Lets the back key close the most recently shown view. Every such view that is visible sits
// in one process-wide list, oldest first; while any is listed, the view framework's own
// back-button service is held off, once per listed view.
//
// A view is listed from the moment it reports Visible until it reports Hidden, and reports are
// only heard while the component is enabled. Every enabled component checks the key, so one
// press hides the same top-most view once per such component (and plays the click each time).
// A press first drops the listed views that can never report Hidden (destroyed, or their
// component disabled), so the views below them can still be closed.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIView.h"

class UI_HideOnEscape : public platform::Component {
  public:
    static inline std::vector<platform::Ref<platform::UIView>> ActiveUIViewList;

    static void HideTopMostView();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    static bool CanLeaveTheList(const platform::UIView* view);
    void OnVisibilityChanged(platform::UIView::Visibility state);

    platform::Ref<platform::UIView> view_;
    int token_ = 0;
};
