#include "app/scenes/StyleChoice.h"

#include "platform/ui/Label.h"

namespace app {
namespace {

bool Open(const platform::UIView* v) {
    return v && v->visibility() != platform::UIView::Visibility::Hidden;
}

void SetActive(platform::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void StyleChoice::Update() {
    bool covered = false;
    for (const auto& v : covers) covered = covered || Open(v.Get());
    const int layout = covered ? kDocked : kCards;
    if (layout != applied_) Apply(layout);
    const bool popupUp = Open(popup.Get());
    SetActive(prompt.Get(), !chosen && layout == kCards && !popupUp);
    SetActive(listPrompt.Get(), Open(list.Get()) && !Open(dojo.Get()) && !popupUp);
}

void StyleChoice::Apply(int layout) {
    applied_ = layout;
    const bool big = layout == kCards;
    // Cards across the middle of a landscape screen (16:9), the prompt above them.
    constexpr float kTop = 0.3f, kHeight = 0.44f, kWidth = 0.26f, kGap = 0.04f;
    constexpr float kLeft = (1.0f - 3 * kWidth - 2 * kGap) / 2;
    constexpr float kScreenAspect = 16.0f / 9.0f;
    if (platform::GameObject* p = panel.Get())
        p->transform().rect =
            big ? platform::ScreenRect{kLeft - 0.02f, kTop - 0.03f, 3 * kWidth + 2 * kGap + 0.04f,
                                       kHeight + 0.06f}
                : dockedPanel;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card& c = cards[i];
        const float x = kLeft + static_cast<float>(i) * (kWidth + kGap);
        if (platform::GameObject* b = c.button.Get()) {
            b->transform().rect = big ? platform::ScreenRect{x, kTop, kWidth, kHeight} : c.docked;
            if (auto* label = b->GetComponent<platform::Label>()) label->fontSize = big ? 34 : 20;
        }
        if (platform::GameObject* pic = c.picture.Get()) {
            // As wide as the card allows in the upper third, in its own proportions.
            float w = kWidth - 0.04f, h = w * kScreenAspect / c.pictureAspect;
            if (h > 0.15f) {
                h = 0.15f;
                w = h * c.pictureAspect / kScreenAspect;
            }
            pic->transform().rect = {x + (kWidth - w) / 2, kTop + 0.03f + (0.15f - h) / 2, w, h};
            SetActive(pic, big);
        }
        if (platform::GameObject* note = c.note.Get()) {
            note->transform().rect = {x + 0.015f, kTop + kHeight * 0.66f, kWidth - 0.03f, 0.07f};
            SetActive(note, big);
        }
    }
}

}  // namespace app
