/*
 * Keeps the offer count, the earliest next showing and the rated flag in the settings, and paces
 * the dialog by them. `ShowRateUs` is the gated way in and `ShowRateButton` the ungated one.
 * `RateStar` then records the choice and either submits at once or opens the comment field, and
 * `Submit` closes through `Hide`.
 */
#include "services/NReview.h"

#include <climits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsExtended.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/AppLinks.h"
#include "platform/ui/UIButton.h"
#include "services/NCloudEvent.h"

namespace {

using platform::PrefsExtended;

platform::Ref<NReview>& InstanceRef() {
    static platform::Ref<NReview> instance;
    return instance;
}

int GetInt(std::string_view key, int def) {
    const platform::SettingsStore* s = platform::SettingsStore::Current();
    return s ? s->GetInt(key, def) : def;
}

void SetInt(std::string_view key, int value) {
    if (platform::SettingsStore* s = platform::SettingsStore::Current()) s->SetInt(key, value);
}

void SetActive(const platform::Ref<platform::GameObject>& object, bool on) {
    if (platform::GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

NReview* NReview::Instance() {
    return InstanceRef().Get();
}

std::int64_t NReview::NowTicks() const {
    return engine().clock().UtcNow().ticks;
}

void NReview::Awake() {
    // The instance that awoke last takes the place of an earlier one.
    InstanceRef() = this;
    // A first launch cannot show the dialog during its first ten seconds.
    if (PrefsExtended::GetLong("timerShow", 0) == 0)
        PrefsExtended::SetLong("timerShow", NowTicks() + 10 * platform::DateTime::kTicksPerSecond);
}

void NReview::Start() {
    SetActive(banker, false);
}

// Stores an end time, not a duration: a `timerShow` of 5 gives now plus 5 * 60 seconds in ticks.
// The cast comes first so that the product is computed in 64 bits.
void NReview::RestartWaitingTime() {
    const std::int64_t wait =
        static_cast<std::int64_t>(timerShow) * 60 * platform::DateTime::kTicksPerSecond;
    PrefsExtended::SetLong("timerShow", NowTicks() + wait);
}

void NReview::ShowRateUs() {
    platform::Log::Info(std::to_string(GetInt("counterShow", 0)));
    if (PrefsExtended::GetBool("isReview", false)) return;
    if (GetInt("counterShow", 0) >= counterShow &&
        PrefsExtended::GetLong("timerShow", 0) < NowTicks()) {
        // The increment below still runs after this reset, so a showing leaves the count at 1.
        // With `counterShow` 3 and no stored count, the first offer stores 2, the second 3, and
        // the third shows the dialog if the time has passed.
        SetInt("counterShow", 0);
        SetActive(mainPanel, true);
        SetActive(banker, true);
        RestartWaitingTime();
    }
    // A count that has reached the top stays there rather than wrapping to a negative one.
    const int count = GetInt("counterShow", 1);
    SetInt("counterShow", count == INT_MAX ? count : count + 1);
}

void NReview::ShowRateButton() {
    SetActive(mainPanel, true);
}

void NReview::RateStar(int StarCount) {
    NCloudEvent::SendEventCloudPara("RateStar", StarCount);
    for (const auto& star : startList)
        if (platform::Image* image = star.Get()) image->sprite = disableStar;
    // Bounded by the list as well as the choice, so a count of zero or less leaves the stars
    // disabled and a large one stops at the last star.
    for (int i = 0; i < StarCount && i < static_cast<int>(startList.size()); ++i)
        if (platform::Image* image = startList[static_cast<std::size_t>(i)].Get())
            image->sprite = activeStar;
    rateCount = StarCount;
    SetSubmit();
    if (rateCount >= 4)
        Submit();
    else
        SetActive(inputComment, true);
}

void NReview::SetSubmit() {
    platform::Label* label = t_submit.Get();
    if (!label) return;
    label->color = {1.0f, 67.0f / 255.0f, 0.0f, 1.0f};
    if (auto* button = label->gameObject().GetComponent<platform::UIButton>())
        button->interactable = true;
}

void NReview::Submit() {
    // Set whatever the star count and before the store page is tried, so a low rating also ends
    // the offers.
    if (!isTest) PrefsExtended::SetBool("isReview", true);
    if (rateCount >= 4) {
        const std::string& id = platform::AppLinks::applicationId();
        if (id.empty())
            platform::Log::Error("No application identifier; the store page is not opened");
        else
            platform::AppLinks::OpenURL(std::string(kStorePrefix) + id);
    }
    Hide();
}

void NReview::Hide() {
    SetActive(banker, false);
    SetActive(mainPanel, false);
    // Replaces the wait set when the dialog was shown, so the time counts from closing.
    RestartWaitingTime();
}

void NRateUs::RateUs() {
    platform::AppLinks::OpenURL(std::string(NReview::kStorePrefix) + gameId);
}
