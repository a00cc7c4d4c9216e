/*
 * Builds the rating dialog once: two star sprites are fetched or drawn, then a backdrop and panel
 * are laid over the canvas and handed to an NReview component. The buttons do no work themselves;
 * each calls back into NReview through a weak reference. Positions are fractions of the whole
 * screen, even for the panel's children.
 */
#include "app/scenes/RateUsDialog.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/scenes/UiParts.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "services/NReview.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Sprite;

// A five-pointed star on a transparent square.
std::shared_ptr<Sprite> StarSprite(const char* name, std::uint32_t rgba) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = s->height = 48;
    s->pixels.assign(48 * 48, 0);
    constexpr float kPi = 3.14159265f;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Pixel centres are measured in units of the tip radius, 22 pixels. The centre sits
            // one pixel low because a star reaches further up than down.
            const float dx = (static_cast<float>(x) + 0.5f - 24.0f) / 22.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 25.0f) / 22.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Angle from straight up, folded into one of the ten half-points.
            float a = std::atan2(dx, -dy);
            // atan2 is negative on the left half, and fmod would keep that sign, pushing the edge
            // beyond 1.
            if (a < 0) a += 2 * kPi;
            const float sector = 2 * kPi / 10;
            // For example, 54 degrees with 36-degree sectors gives 1.5, folded to 0.5, so the edge
            // lies at 0.71 of the radius.
            float f = std::fmod(a, 2 * sector) / sector;  // 0 at a tip, 1 at an inner corner
            if (f > 1) f = 2 - f;
            const float edge = 1.0f - 0.58f * f;
            if (r <= edge) s->pixels[static_cast<std::size_t>(y * 48 + x)] = rgba;
        }
    return s;
}

const Sprite& Star(platform::Resources& r, const char* key, std::uint32_t rgba) {
    // A sprite already stored under the key is reused, so building the dialog again does not
    // redraw it.
    if (const Sprite* s = r.Get<Sprite>(key)) return *s;
    return r.Add(key, StarSprite(key, rgba));
}

}  // namespace

NReview& BuildRateUsDialog(platform::Engine& e, GameObject& canvas) {
    platform::Resources& r = e.resources();
    const Sprite& on = Star(r, "ui/StarOn", 0xffc83cff);
    const Sprite& off = Star(r, "ui/StarOff", 0x6a6a72ff);

    GameObject& backdrop = Ui(e, "RateBackdrop", &canvas, {0, 0, 1, 1});
    auto& dim = backdrop.AddComponent<platform::Image>();
    dim.color = {0, 0, 0, 0.55f};  // catches the taps meant for what is behind it

    GameObject& panel = Ui(e, "RatePanel", &canvas, {0.3f, 0.22f, 0.4f, 0.56f});
    panel.AddComponent<platform::Image>().sprite = r.Get<Sprite>("ui/panel");
    Text(Ui(e, "RateTitle", &panel, {0.32f, 0.25f, 0.36f, 0.07f}), "Enjoying the app? Rate us!", 28,
         kGold);

    auto& review = e.CreateObject("NReview").AddComponent<NReview>();
    review.counterShow = kRateCounterShow;
    review.timerShow = kRateTimerShowMinutes;
    review.activeStar = &on;
    review.disableStar = &off;
    review.mainPanel = panel;
    review.banker = backdrop;
    // The callbacks hold this instead of a plain reference, so a tap after the component is gone
    // does nothing.
    const platform::Ref<NReview> ref(review);

    // Stars count from 1 for RateStar, while startList counts from 0, so the order of adding
    // matters. The fifth spans 0.607 to 0.667, inside the panel's right edge at 0.7.
    for (int i = 1; i <= 5; ++i) {
        GameObject& star = Ui(e, "Star" + std::to_string(i), &panel,
                              {0.335f + 0.068f * static_cast<float>(i - 1), 0.34f, 0.06f, 0.1f});
        auto& image = star.AddComponent<platform::Image>();
        image.sprite = &off;
        star.AddComponent<platform::UIButton>().onClick.push_back([ref, i] {
            if (NReview* n = ref.Get()) n->RateStar(i);
        });
        review.startList.emplace_back(image);
    }

    // The field the user writes in; the dialog does not read it.
    GameObject& comment = Ui(e, "RateComment", &panel, {0.34f, 0.47f, 0.32f, 0.12f});
    comment.AddComponent<platform::Image>().color = {0.95f, 0.95f, 0.95f, 1.0f};
    Text(comment, "Tell us what we could do better", 18, {0.35f, 0.35f, 0.4f, 1.0f});
    comment.SetActive(false);
    review.inputComment = comment;

    platform::UIButton& submit =
        Button(e, "RateSubmit", &panel, {0.34f, 0.64f, 0.15f, 0.07f}, "Submit", [ref] {
            if (NReview* n = ref.Get()) n->Submit();
        });
    submit.interactable = false;  // a star choice enables it
    review.t_submit = submit.gameObject().GetComponent<platform::Label>();
    Button(e, "RateClose", &panel, {0.51f, 0.64f, 0.15f, 0.07f}, "Close", [ref] {
        if (NReview* n = ref.Get()) n->Hide();
    });

    panel.SetActive(false);
    return review;
}

}  // namespace app
