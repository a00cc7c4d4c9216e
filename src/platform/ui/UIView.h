// A panel of the UI identified by a category and a name, shown and hidden with a fade or at
// once. Each show or hide that changes something is announced on the view stream (Show, Hide,
// InstantShow, InstantHide) and recorded in the trace when it starts; the view's own
// visibility-changed event reports IsShowing / IsHiding when a fade starts and Visible /
// Hidden when the view gets there. An animated hide deactivates the object when its fade
// ends. Flipping the active flag directly bypasses the view and reports nothing.
//
// A show caught mid-hide (or the reverse) turns around from the current alpha and is
// announced as a plain Show (Hide): listeners see the new direction, not a reversal.
//
// Trace: "view" {name, category, command, visible} for every announcement.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/TweenHandle.h"
#include "platform/ui/Signals.h"

namespace platform {

class UIView : public Component {
  public:
    enum class Visibility { Visible = 0, Hidden = 1, IsShowing = 2, IsHiding = 3 };
    using VisibilityChangedHandler = InplaceFunction<void(Visibility)>;

    ~UIView() override;

    void Show(bool instant = false);
    void Hide(bool instant = false);
    // For scene building: hidden and inactive from the start, without an announcement.
    void StartHidden();

    Visibility visibility() const { return visibility_; }
    // Showing or shown, and the object's own active flag is on.
    bool IsVisible() const;

    float alpha() const { return alpha_; }
    // The length of either fade, in unscaled seconds.
    float showDuration() const { return showDuration_; }
    void SetShowDuration(float seconds) { showDuration_ = seconds; }

    const std::string& category() const { return category_; }
    void SetCategory(std::string category) { category_ = std::move(category); }
    // The object's name when none was given.
    const std::string& viewName() const;
    void SetViewName(std::string name) { viewName_ = std::move(name); }

    // Handlers may subscribe or unsubscribe from inside a dispatch; one added then is first
    // called on the next change. Tokens are never 0.
    int SubscribeVisibilityChanged(VisibilityChangedHandler handler);
    void UnsubscribeVisibilityChanged(int token);

  private:
    struct Subscriber {
        int token;  // 0 once unsubscribed during a dispatch
        VisibilityChangedHandler handler;
    };

    void Fade(float to);
    void Arrive(Visibility state);  // the fade has ended
    void SetVisibility(Visibility state);
    void Announce(ViewCommand command);

    std::string category_;
    std::string viewName_;
    float alpha_ = 1.0f;
    float showDuration_ = 0.25f;
    Visibility visibility_ = Visibility::Visible;
    TweenHandle fade_;
    std::vector<Subscriber> subscribers_;
    int nextToken_ = 1;
    int dispatchDepth_ = 0;
};

}  // namespace platform
