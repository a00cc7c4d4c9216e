// Folds and unfolds a panel along one axis. The panel is a stacking layout group whose first
// element is the toggle button and whose content follows; collapsed it is just long enough for
// the button and the paddings, expanded also for the spacing and the content. Lengths are read
// when a fold starts; a click during a fold turns it around from the current length.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TweenHandle.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

class UI_Collapsible : public platform::Component {
  public:
    platform::Ref<platform::UIButton> toggleButton;
    platform::Ref<platform::RectTransform> contentRectTransform;
    platform::RectTransform::Axis axis = platform::RectTransform::Axis::Horizontal;
    bool isCollapsed = true;
    float animationTime = 1.0f;
    bool collapseOnDisable = true;

    void Toggle(bool instant);
    void Collapse(bool instant);
    void Expand(bool instant);

    platform::RectTransform* rectTransform() const { return rectTransform_.Get(); }
    bool animating() const { return tween.IsActive(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void AnimateTo(float length, bool instant);

    platform::Ref<platform::RectTransform> rectTransform_;
    platform::Ref<platform::RectTransform> toggleButtonRectTransform_;
    platform::Ref<platform::HorizontalOrVerticalLayoutGroup> layoutGroup_;
    platform::TweenHandle tween;
    int clickToken_ = 0;
};
