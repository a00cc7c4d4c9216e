// A panel of the UI that fades in and out. Visible means: a show has started and no hide has
// started since, and the object's own active flag is on. The visible-changed event and the
// "view" trace record fire when that state flips, at the start of the show or the hide, so
// listeners can react before the animation ends. An animated hide deactivates the object when
// its fade ends. Flipping the active flag directly bypasses the view and fires nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/InplaceFunction.h"
#include "platform/core/TweenHandle.h"

namespace platform {

class UIView : public Component {
  public:
    using VisibleChangedHandler = InplaceFunction<void(bool visible)>;

    ~UIView() override;

    void Show(bool instant = false);
    void Hide(bool instant = false);
    bool IsVisible() const;

    float alpha() const { return alpha_; }
    // The length of either fade, in unscaled seconds.
    float showDuration() const { return showDuration_; }
    void SetShowDuration(float seconds) { showDuration_ = seconds; }

    const std::string& category() const { return category_; }
    void SetCategory(std::string category) { category_ = std::move(category); }
    const std::string& viewName() const { return viewName_; }
    void SetViewName(std::string name) { viewName_ = std::move(name); }

    // Handlers may subscribe or unsubscribe from inside a dispatch; one added then is first
    // called on the next change. Tokens are never 0.
    int SubscribeVisibleChanged(VisibleChangedHandler handler);
    void UnsubscribeVisibleChanged(int token);

  private:
    struct Subscriber {
        int token;  // 0 once unsubscribed during a dispatch
        VisibleChangedHandler handler;
    };

    void Fade(float to, bool deactivateAtEnd);
    void NotifyVisible(bool visible);

    std::string category_;
    std::string viewName_;
    float alpha_ = 1.0f;
    float showDuration_ = 0.25f;
    bool visible_ = true;
    bool hiding_ = false;
    TweenHandle fade_;
    std::vector<Subscriber> subscribers_;
    int nextToken_ = 1;
    int dispatchDepth_ = 0;
};

}  // namespace platform
