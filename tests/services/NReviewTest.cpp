/*
 * Tests the rating dialog: when it may appear, what a number of stars leads to, and how store
 * links are made. ShowRateUs counts offers in the store and opens the dialog only when both the
 * counter and a stored waiting time allow it. RateStar then either opens the store page and closes
 * the dialog, or asks for a comment and waits for Submit. The schedule lives in the preferences,
 * so cases that need a fresh one clear the store before they build a dialog.
 */
#include "services/NReview.h"

#include "platform/core/PrefsExtended.h"
#include "platform/services/AppLinks.h"
#include "platform/ui/UIButton.h"
#include "services/ServicesFixture.h"

namespace {

using platform::DateTime;
using platform::PrefsExtended;

class NReviewTest : public ServicesFixture {
  protected:
    NReviewTest() {
        // The store link is built from this identifier. It is static, so the destructor clears it
        // and the next test does not inherit it.
        platform::AppLinks::SetApplicationId("com.example.weapons");
        on.name = "on";
        off.name = "off";
    }
    ~NReviewTest() override { platform::AppLinks::ClearApplicationId(); }

    // A dialog as the main scene builds it, with the schedule given.
    NReview& Review(int counterShow, int timerShow, bool isTest) {
        platform::GameObject& panel = engine.CreateObject("RatePanel");
        // The backdrop is not a child of the panel, so hiding the panel alone would leave it on
        // screen; the tests check both.
        platform::GameObject& banker = engine.CreateObject("RateBackdrop");
        platform::GameObject& comment = engine.CreateObject("RateComment", &panel);
        platform::GameObject& submit = engine.CreateObject("RateSubmit", &panel);
        auto& r = engine.CreateObject("NReview").AddComponent<NReview>();
        // The schedule is assigned after the component is added but before the first step, so it
        // is in place when the component starts.
        r.counterShow = counterShow;
        r.timerShow = timerShow;
        r.isTest = isTest;
        r.mainPanel = panel;
        r.banker = banker;
        r.inputComment = comment;
        r.activeStar = &on;
        r.disableStar = &off;
        r.t_submit = submit.AddComponent<platform::Label>();
        // Starts disabled, so a test can see that giving a rating is what enables it.
        submit.AddComponent<platform::UIButton>().interactable = false;
        for (int i = 0; i < 5; ++i)
            r.startList.emplace_back(
                engine.CreateObject("Star", &panel).AddComponent<platform::Image>());
        comment.SetActive(false);
        panel.SetActive(false);
        Step(1);
        return r;
    }
    bool Shown(NReview& r) const { return r.mainPanel.Get()->activeSelf(); }
    // The fallback of -1 keeps a key that was never written apart from a stored count.
    int Counter() const { return store.GetInt("counterShow", -1); }
    // Draws the row as text, one character per star: three lit stars out of five read as three
    // asterisks and two dots.
    std::string Stars(NReview& r) const {
        std::string s;
        for (const auto& star : r.startList) s += star.Get()->sprite == &on ? '*' : '.';
        return s;
    }
    std::int64_t Now() { return engine.clock().UtcNow().ticks; }
    // Sets the clock forward without running a frame, so an hour passes at once and no component
    // updates in between.
    void Minutes(int m) {
        Clock().Set(DateTime{engine.clock().UtcNow().ticks + m * 60 * DateTime::kTicksPerSecond});
    }

    platform::Sprite on, off;
};

TEST_F(NReviewTest, TheScheduleCountsOffersAndWaitsOnA64BitTime) {
    NReview& r = Review(3, 60, true);
    // Creation set the waiting time ten seconds ahead, in two halves of a 64-bit tick count.
    const std::int64_t timer = PrefsExtended::GetLong("timerShow");
    // Review ran one step after creating the component, so a sixtieth of a second is taken off the
    // current time to get back to the moment of creation.
    EXPECT_EQ(timer, Now() - DateTime::kTicksPerSecond / 60 + 10 * DateTime::kTicksPerSecond);
    EXPECT_NE(store.GetInt("timerShow_highBits"), 0) << "ticks of 2026 do not fit 32 bits";

    // The first ten seconds: offers are counted but show nothing.
    for (int i = 0; i < 4; ++i) r.ShowRateUs();
    EXPECT_FALSE(Shown(r));
    EXPECT_EQ(Counter(), 5) << "a never-written key reads 1 for the increment";
    EXPECT_TRUE(Logged("0"));
    EXPECT_TRUE(Logged("4"));

    // The wait is now over and the count of 5 is past the limit of 3, so the next offer opens the
    // dialog and puts the counter back to 1.
    Seconds(10.1f);
    r.ShowRateUs();
    EXPECT_TRUE(Shown(r));
    EXPECT_TRUE(r.banker.Get()->activeSelf());
    EXPECT_EQ(Counter(), 1);
    r.Hide();
    EXPECT_FALSE(Shown(r));
    EXPECT_FALSE(r.banker.Get()->activeSelf());

    // Three more offers within the hour: counted, not shown.
    for (int i = 0; i < 3; ++i) r.ShowRateUs();
    EXPECT_FALSE(Shown(r));
    EXPECT_EQ(Counter(), 4);
    // The counter already meets its limit, so only the time holds the dialog back: 59 minutes
    // after hiding is too early, and 61 is enough.
    Minutes(59);
    r.ShowRateUs();
    EXPECT_FALSE(Shown(r)) << "the hour restarts when the dialog is hidden";
    Minutes(2);
    r.ShowRateUs();
    EXPECT_TRUE(Shown(r));
}

TEST_F(NReviewTest, StarsOpenTheStoreOrAskForAComment) {
    // Four or five stars lead to the store, three or fewer, zero included, to the comment. The
    // reviewed mark depends on isTest alone and not on the number of stars.
    const struct {
        int stars;
        bool isTest;
        const char* lit;
        bool link;
        bool comment;
        bool reviewed;
    } cases[] = {
        {5, true, "*****", true, false, false}, {4, false, "****.", true, false, true},
        {3, true, "***..", false, true, false}, {1, false, "*....", false, true, true},
        {0, true, ".....", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + (c.isTest ? " test" : " live"));
        store.DeleteAll();
        trace.Clear();
        // A counter limit of 0 leaves only the ten-second wait, so the first offer after it opens
        // the dialog.
        NReview& r = Review(0, 60, c.isTest);
        Seconds(10.1f);
        r.ShowRateUs();
        ASSERT_TRUE(Shown(r));
        r.RateStar(c.stars);
        EXPECT_EQ(Events(), std::vector<std::string>{
                                "RateStar {\"RateStar\":" + std::to_string(c.stars) + "}"});
        EXPECT_EQ(Stars(r), c.lit);
        EXPECT_TRUE(
            r.t_submit.Get()->gameObject().GetComponent<platform::UIButton>()->interactable);
        EXPECT_FLOAT_EQ(r.t_submit.Get()->color.g, 67.0f / 255.0f);
        if (c.comment) {
            EXPECT_TRUE(Shown(r)) << "waits for submit";
            EXPECT_TRUE(r.inputComment.Get()->activeSelf());
            r.Submit();
        }
        // Reached by both paths: a store rating closes the dialog by itself, a comment rating only
        // after Submit.
        EXPECT_FALSE(Shown(r));
        const auto links = trace.Select("link");
        EXPECT_EQ(links.size(), c.link ? 1u : 0u);
        if (c.link) {
            EXPECT_EQ(links[0]->Str("url"), "market://details?id=com.example.weapons");
        }
        EXPECT_EQ(PrefsExtended::GetBool("isReview"), c.reviewed);

        // After a rating the dialog comes back on its schedule only while isTest holds.
        Minutes(61);
        r.ShowRateUs();
        EXPECT_EQ(Shown(r), !c.reviewed);
        if (c.reviewed) {
            // The 1 was left when the dialog opened earlier in this case; had this offer been
            // counted, it would read 2.
            EXPECT_EQ(Counter(), 1) << "a reviewed app counts no offers";
        }
        engine.DestroyImmediate(r.gameObject());
    }
}

TEST_F(NReviewTest, WithoutAnApplicationIdentifierNoStoreLinkIsMade) {
    platform::AppLinks::ClearApplicationId();
    NReview& r = Review(0, 60, true);
    // Rating works without the dialog being shown first, and the dialog still ends up hidden
    // although no link could be made.
    r.RateStar(5);
    EXPECT_EQ(trace.Count("link"), 0u);
    EXPECT_TRUE(Logged("No application identifier; the store page is not opened"));
    EXPECT_FALSE(Shown(r));
}

TEST_F(NReviewTest, NRateUsOpensItsGamesPage) {
    auto& b = engine.CreateObject("Rate").AddComponent<NRateUs>();
    // This button uses its own identifier, not the one the fixture set for the app.
    b.gameId = "com.example.other";
    b.RateUs();
    ASSERT_EQ(trace.Count("link"), 1u);
    EXPECT_EQ(trace.Select("link")[0]->Str("url"), "market://details?id=com.example.other");
}

}  // namespace
