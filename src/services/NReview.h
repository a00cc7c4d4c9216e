// The in-app rating dialog. Each weapon style choice offers it; it appears once enough offers
// have been counted and its waiting time has passed, and never again once the user has rated
// (unless `isTest`). Four or five stars open the store page at once; three or fewer show the
// comment field and wait for submit. Every star choice is reported to analytics.
//
// Settings: "counterShow" (int), "timerShow" (64-bit UTC ticks as two ints), "isReview" (bool).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

class NReview : public platform::Component {
  public:
    static constexpr std::string_view kStorePrefix = "market://details?id=";

    platform::Ref<platform::Label> t_submit;
    std::vector<platform::Ref<platform::Image>> startList;
    const platform::Sprite* activeStar = nullptr;
    const platform::Sprite* disableStar = nullptr;
    platform::Ref<platform::GameObject> mainPanel;
    int counterShow = 0;
    int timerShow = 0;  // minutes
    bool isTest = true;
    platform::Ref<platform::GameObject> inputComment;
    platform::Ref<platform::GameObject> banker;

    static NReview* Instance();

    void ShowRateUs();
    void ShowRateButton();
    void RateStar(int StarCount);
    void SetSubmit();
    void Submit();
    void Hide();

    int rateCountForTests() const { return rateCount; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    std::int64_t NowTicks() const;
    void RestartWaitingTime();

    int rateCount = 0;
};

// A plain button behaviour: opens a store page.
class NRateUs : public platform::Component {
  public:
    std::string gameId;
    void RateUs();
};
