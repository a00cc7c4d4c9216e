/*
 * Simulates an ad network on top of the engine's frame loop, with scene objects for what is on
 * screen and trace events as the record. Requests check the unit id, then post their answer
 * through PostToMainThread, so handlers run in a later frame than the call. The app owns the ads
 * and banners it gets. Posted work holds only weak references to them, so dropping one silences
 * its pending events. The SDK object holds one shared token; ads, banners and pending answers test
 * it before they use their raw pointer to the SDK, which may be gone by then.
 */
#include "platform/services/MobileAds.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Trace.h"
#include "platform/services/MainThread.h"
#include "platform/services/ServiceIds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIButton.h"

namespace platform {
namespace {

// Returns string literals, so posted lambdas can capture the bare pointer and use it frames later.
const char* FormatName(MobileAds::Format format) {
    return format == MobileAds::Format::Interstitial ? "interstitial" : "app_open";
}

void TraceAd(std::string_view format, std::string_view action) {
    TraceEvent("ad").Str("format", format).Str("action", action);
}

void TracePaid(std::string_view format, const AdValue& value) {
    TraceEvent("ad")
        .Str("format", format)
        .Str("action", "paid")
        .Int("micros", value.valueMicros)
        .Str("currency", value.currencyCode);
}

// A surviving root object for what the SDK puts on screen, so scene loads leave it alone.
GameObject* MakeRoot(std::string name, ScreenRect rect) {
    // Null without an engine; callers then carry on with nothing on screen.
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    GameObject& o = engine->CreateObject(std::move(name));
    o.transform().rect = rect;
    engine->DontDestroyOnLoad(o);
    return &o;
}

// The reference size of the first canvas: what the UI is laid out against.
Vec2 ScreenUnits(Engine& engine) {
    // The canvas with the lowest sortingOrder wins, and on a tie the one found first. With no
    // canvas at all the size falls back to 1280 x 720.
    const Canvas* first = nullptr;
    for (const Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (!first || c->sortingOrder < first->sortingOrder) first = c;
    return first ? first->referenceSize : Vec2{1280.0f, 720.0f};
}

// Without a running engine its objects are gone already (and at exit, so may be their table).
void DestroyRoot(Ref<GameObject>& object) {
    if (!Engine::Current()) return;
    // The object may have been destroyed by other means, so it is looked up first. Clearing the
    // reference makes a second call harmless, which matters because Close, Destroy and the
    // destructors all come through here.
    if (GameObject* o = object.Get()) o->engine().Destroy(o);
    object = nullptr;
}

}  // namespace

const char* AdPrecisionName(AdPrecision precision) {
    // There is no default label, so compilers that warn about switches can flag a newly added
    // enumerator. Unknown and out-of-range values both reach the final return.
    switch (precision) {
        case AdPrecision::Estimated:
            return "Estimated";
        case AdPrecision::PublisherProvided:
            return "PublisherProvided";
        case AdPrecision::Precise:
            return "Precise";
        case AdPrecision::Unknown:
            break;
    }
    return "Unknown";
}

// Only the installed instance clears the pointer: destroying an older one after another was made
// current leaves the newer in place.
MobileAds::~MobileAds() {
    if (current_ == this) current_ = nullptr;
}

// ---- full-screen ads -----------------------------------------------------------------------

class SimulatedMobileAds::Ad final : public FullScreenAd, public std::enable_shared_from_this<Ad> {
  public:
    // Must be created through a shared_ptr, as Load does: otherwise weak_from_this() is empty and
    // each posted event is dropped. sdk_ is only to be reached through Sdk(), which checks the
    // token first.
    Ad(SimulatedMobileAds& sdk, Format format, std::string unitId)
        : sdk_(&sdk), alive_(sdk.alive_), format_(format), unitId_(std::move(unitId)) {}
    // Releasing the last reference takes the overlay off the screen, so the app has to hold the ad
    // for as long as it is showing.
    ~Ad() override { DestroyRoot(overlay_); }

    bool CanShowAd() const override { return !destroyed_ && !shown_; }

    void Show() override {
        SimulatedMobileAds* sdk = Sdk();
        const char* name = FormatName(format_);
        // A failure caused by showFail leaves shown_ unset, so the same ad can be shown once the
        // flag is off again.
        if (!sdk || !CanShowAd() || sdk->showFail) {
            TraceAd(name, "show_failed");
            const std::string why =
                !CanShowAd() ? "The ad has already been shown." : "The ad failed to show.";
            Post(0.0f, [why](Ad& ad) {
                if (ad.onFullScreenContentFailed) ad.onFullScreenContentFailed(AdError{why});
            });
            return;
        }
        shown_ = true;
        TraceAd(name, "show");
        // Held weakly, so the SDK does not prolong the ad's life. A later Show of another ad
        // replaces it here.
        sdk->showing_ = weak_from_this();
        MakeOverlay();
        // Copied now because the posted event checks only that the ad is alive; the SDK may be
        // gone when it runs.
        const AdValue value =
            format_ == Format::Interstitial ? sdk->interstitialValue : sdk->appOpenValue;
        Post(0.0f, [value, name](Ad& ad) {
            if (ad.onFullScreenContentOpened) ad.onFullScreenContentOpened();
            if (ad.onImpressionRecorded) ad.onImpressionRecorded();
            TracePaid(name, value);
            if (ad.onPaid) ad.onPaid(value);
        });
        // This timer is not cancelled by an earlier close. With zero or less the ad stays until
        // the click or CloseFullScreen.
        if (sdk->autoCloseSeconds > 0.0f) Post(sdk->autoCloseSeconds, [](Ad& ad) { ad.Close(); });
    }

    void Destroy() override {
        destroyed_ = true;
        DestroyRoot(overlay_);
    }

    std::string ResponseInfo() const override {
        return "{ \"adUnitId\": \"" + unitId_ + "\", \"adapter\": \"simulated\" }";
    }

    void Close() {
        // Makes closing happen once: after a click at 2 s, the timer due at 5 s finds no overlay
        // and open_ false, and returns without a second closed event. open_ is tested as well
        // because an ad shown without an engine has no overlay.
        if (!overlay_.Get() && !open_) return;
        open_ = false;
        DestroyRoot(overlay_);
        TraceAd(FormatName(format_), "closed");
        Post(0.0f, [](Ad& ad) {
            if (ad.onFullScreenContentClosed) ad.onFullScreenContentClosed();
        });
    }

    bool open() const { return open_; }

  private:
    SimulatedMobileAds* Sdk() const { return alive_.expired() ? nullptr : sdk_; }

    template <typename F>
    void Post(float delay, F f) {
        // The locked pointer keeps the ad alive while f runs, even if a handler drops the app's
        // last reference.
        PostToMainThread(delay, [self = weak_from_this(), f] {
            if (auto ad = self.lock()) f(*ad);
        });
    }

    void MakeOverlay() {
        // Set before the root is made, so the ad counts as open even when there is no engine to
        // draw it.
        open_ = true;
        GameObject* root = MakeRoot("AdOverlay", {0, 0, 1, 1});
        if (!root) return;
        overlay_ = root;
        root->AddComponent<Image>().color = {0.05f, 0.05f, 0.08f, 0.96f};
        // A button that does nothing: in the player, clicks on the ad do not reach the app.
        root->AddComponent<UIButton>();
        root->AddComponent<Label>().SetText(format_ == Format::Interstitial ? "Advertisement"
                                                                            : "Welcome back - Ad");
        GameObject& close = root->engine().CreateObject("AdClose", root);
        // Below the corner: the desktop player draws the torch lamp over the top right. Sized
        // in the units of the screen the UI is laid out on, so that it keeps its shape on a
        // phone upright.
        const Vec2 units = ScreenUnits(root->engine());
        // Rects are fractions of the screen. At 1280 x 720, w = 76.8 / 1280 = 0.06 and h = 57.6 /
        // 720 = 0.08; the left edge is 1 - 0.02 - 0.06 = 0.92 and the top 72 / 720 = 0.1.
        const float w = 76.8f / units.x, h = 57.6f / units.y;
        close.transform().rect = {1.0f - 25.6f / units.x - w, 72.0f / units.y, w, h};
        close.AddComponent<Image>().color = {0.8f, 0.8f, 0.8f, 1.0f};
        close.AddComponent<Label>().SetText("X");
        close.AddComponent<UIButton>().onClick.push_back([self = weak_from_this()] {
            if (auto ad = self.lock()) ad->Close();
        });
    }

    SimulatedMobileAds* sdk_;
    std::weak_ptr<int> alive_;
    Format format_;
    std::string unitId_;
    Ref<GameObject> overlay_;
    bool shown_ = false;
    bool open_ = false;
    bool destroyed_ = false;
};

// ---- banners -------------------------------------------------------------------------------

class SimulatedMobileAds::Banner final : public BannerView,
                                         public std::enable_shared_from_this<Banner> {
  public:
    Banner(SimulatedMobileAds& sdk, std::string unitId)
        : sdk_(&sdk), alive_(sdk.alive_), unitId_(std::move(unitId)) {}
    ~Banner() override { DestroyRoot(strip_); }

    void Load(const AdRequest&) override {
        SimulatedMobileAds* sdk = Sdk();
        if (!sdk || destroyed_) return;
        TraceAd("banner", "request");
        const bool valid = CheckAdUnitId(unitId_).empty();
        // A malformed id skips the latency but is still answered in a later frame. The banner is
        // checked again on arrival, since it may have been destroyed in between.
        PostToMainThread(valid ? sdk->latency : 0.0f, [self = weak_from_this(), valid] {
            auto b = self.lock();
            SimulatedMobileAds* s = b ? b->Sdk() : nullptr;
            if (!s || b->destroyed_) return;
            // fill is read when the answer arrives, not at the request, so changing it during the
            // latency decides the outcome. The value is copied before any handler runs, so nothing
            // below needs the SDK.
            const bool fill = s->fill;
            const AdValue value = s->bannerValue;
            if (!valid || !fill) {
                TraceAd("banner", "load_failed");
                const AdError e{valid ? "No fill." : "Invalid ad unit id."};
                if (b->onLoadFailed) b->onLoadFailed(e);
                return;
            }
            b->ShowStrip();
            TraceAd("banner", "loaded");
            if (b->onLoaded) b->onLoaded();
            TracePaid("banner", value);
            if (b->onPaid) b->onPaid(value);
        });
    }

    void Show() override {
        // Without a loaded strip, Show and Hide do nothing and leave no trace.
        if (GameObject* s = strip_.Get()) {
            s->SetActive(true);
            TraceAd("banner", "show");
        }
    }
    void Hide() override {
        if (GameObject* s = strip_.Get()) {
            s->SetActive(false);
            TraceAd("banner", "hidden");
        }
    }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        DestroyRoot(strip_);
        TraceAd("banner", "destroyed");
    }

  private:
    SimulatedMobileAds* Sdk() const { return alive_.expired() ? nullptr : sdk_; }

    void ShowStrip() {
        // A repeated load replaces the strip instead of stacking a second one.
        DestroyRoot(strip_);
        GameObject* root = MakeRoot("AdBanner", {0.0f, 0.92f, 1.0f, 0.08f});
        if (!root) return;
        strip_ = root;
        root->AddComponent<Image>().color = {0.15f, 0.15f, 0.2f, 1.0f};
        root->AddComponent<Label>().SetText("Ad banner");
    }

    SimulatedMobileAds* sdk_;
    std::weak_ptr<int> alive_;
    std::string unitId_;
    Ref<GameObject> strip_;
    bool destroyed_ = false;
};

// ---- the SDK -------------------------------------------------------------------------------

SimulatedMobileAds::SimulatedMobileAds() {
    status.adapters = {{"MobileAds", AdapterState::Ready}, {"Partner1", AdapterState::Ready},
                       {"Partner2", AdapterState::Ready},  {"Partner3", AdapterState::Ready},
                       {"Partner4", AdapterState::Ready},  {"Partner5", AdapterState::NotReady}};
}

SimulatedMobileAds::~SimulatedMobileAds() = default;

void SimulatedMobileAds::SetEventsOnMainThread(bool on) {
    // The flag is only stored and traced; events go through PostToMainThread with either value.
    mainThread_ = on;
    TraceAd("sdk", on ? "main_thread" : "any_thread");
}

void SimulatedMobileAds::Initialize(InitHandler done) {
    TraceAd("sdk", "init");
    PostToMainThread(latency, [alive = std::weak_ptr<int>(alive_), this, done = std::move(done)] {
        // Must come before any member is touched: `this` is a raw pointer. The status is read at
        // this point, so changes made during the latency are reported.
        if (alive.expired()) return;
        TraceAd("sdk", "initialized");
        if (done) done(status);
    });
}

void SimulatedMobileAds::Load(Format format, std::string_view unitId, const AdRequest&,
                              LoadHandler done) {
    const char* name = FormatName(format);
    TraceAd(name, "request");
    const bool valid = CheckAdUnitId(unitId).empty();
    PostToMainThread(valid ? latency : 0.0f,
                     [alive = std::weak_ptr<int>(alive_), this, format, name, valid,
                      id = std::string(unitId), done = std::move(done)] {
                         if (alive.expired()) return;
                         if (!valid || !fill) {
                             TraceAd(name, "load_failed");
                             const AdError e{valid ? "No fill." : "Invalid ad unit id."};
                             // The error is a local: a handler that needs it later has to copy it.
                             if (done) done(nullptr, &e);
                             return;
                         }
                         TraceAd(name, "loaded");
                         // The handler receives the only strong reference; unless it stores it,
                         // the ad is gone when the handler returns.
                         if (done) done(std::make_shared<Ad>(*this, format, id), nullptr);
                     });
}

std::shared_ptr<BannerView> SimulatedMobileAds::CreateBanner(std::string_view unitId, AdSize,
                                                             AdPosition) {
    // Size and position are not used: the strip has a fixed place, the lowest 8% of the screen.
    return std::make_shared<Banner>(*this, std::string(unitId));
}

AdSize SimulatedMobileAds::AnchoredAdaptiveBannerSize(int width) const {
    // Integer division with a floor of 50: width 1280 gives height 80, while 320 gives 20 and so
    // becomes 50.
    return {width, width / 16 < 50 ? 50 : width / 16};
}

void SimulatedMobileAds::SetMediationConsent(int partner, std::string_view key,
                                             std::string_view value) {
    TraceEvent("ad_consent").Int("partner", partner).Str("key", key).Str("value", value);
}

bool SimulatedMobileAds::IsShowingFullScreen() const {
    // An ad the app has released no longer locks and counts as not showing.
    const auto ad = showing_.lock();
    return ad && ad->open();
}

void SimulatedMobileAds::CloseFullScreen() {
    if (auto ad = showing_.lock()) ad->Close();
}

}  // namespace platform
