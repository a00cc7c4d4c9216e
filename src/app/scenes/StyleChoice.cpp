/*
 * Looks again only when the scene change count or `chosen` has moved, then picks the big cards or
 * the docked panel from the covering views. Apply writes that layout's rectangles, caption sizes,
 * pictures and notes. The prompts are settled after it, from the layout and the dialogs.
 */
#include "app/scenes/StyleChoice.h"

#include "app/scenes/UiParts.h"

#include "platform/core/SceneChanges.h"
#include "platform/ui/Label.h"

namespace app {
namespace {

// A view still fading in or out counts as open, a missing one as closed.
bool Open(const platform::UIView* v) {
    return v && v->visibility() != platform::UIView::Visibility::Hidden;
}

// Switches only on a difference, since a switch counts as a scene change and would make Update
// look again.
void SetActive(platform::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void StyleChoice::Update() {
    // Taken before acting: what this look switches counts as a change, so the next frame
    // looks once more, as it did when every frame looked.
    const std::uint64_t changes = platform::SceneChanges::count();
    if (changes == seenChanges_ && chosen == seenChosen_) return;
    seenChanges_ = changes;
    seenChosen_ = chosen;
    bool covered = false;
    for (const auto& v : covers) covered = covered || Open(v.Get());
    const int layout = covered ? kDocked : kCards;
    if (layout != applied_) Apply(layout);
    const bool popupUp = AnyUp(dialogs);
    SetActive(prompt.Get(), !chosen && layout == kCards && !popupUp);
    SetActive(listPrompt.Get(), Open(list.Get()) && !Open(dojo.Get()) && !popupUp);
}

void StyleChoice::Apply(int layout) {
    applied_ = layout;
    const bool big = layout == kCards;
    if (platform::GameObject* p = panel.Get())
        p->transform().rect = big ? spread.panel : dockedPanel;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card& c = cards[i];
        const platform::ScreenRect card = spread.cards[i];
        if (platform::GameObject* b = c.button.Get()) {
            b->transform().rect = big ? card : c.docked;
            if (auto* label = b->GetComponent<platform::Label>())
                label->fontSize = big ? spread.captionSize : spread.dockedCaptionSize;
        }
        if (platform::GameObject* pic = c.picture.Get()) {
            // As wide as the card allows in its upper third, in its own proportions.
            const float boxW = card.w * 0.846f, boxH = card.h * 0.341f;
            // In normalised units the height is the width times the screen's aspect over the
            // picture's. On the default 0.26 x 0.44 card the box is 0.220 x 0.150; a 2:1 picture
            // at 16:9 would stand 0.196 high, so it is cut to 0.150 and its width becomes 0.169.
            float w = boxW, h = w * spread.screenAspect / c.pictureAspect;
            if (h > boxH) {
                h = boxH;
                w = h * c.pictureAspect / spread.screenAspect;
            }
            pic->transform().rect = {card.x + (card.w - w) / 2,
                                     card.y + card.h * 0.068f + (boxH - h) / 2, w, h};
            SetActive(pic, big);
        }
        if (platform::GameObject* note = c.note.Get()) {
            note->transform().rect = {card.x + card.w * 0.058f, card.y + card.h * 0.66f,
                                      card.w * 0.885f, card.h * 0.159f};
            SetActive(note, big);
        }
    }
}

}  // namespace app
