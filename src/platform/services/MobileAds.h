// The mobile ads SDK as the app calls it: initialisation with an adapter status map, empty ad
// requests, interstitial, banner and app-open ads with their events, paid events, and the
// mediation partners' consent setters. `MobileAds` is the seam a real SDK binding fills;
// `SimulatedMobileAds` behaves like the network (latency, fill, show failures) for the desktop
// and `sim`.
//
// Events are delivered on the main thread, in a frame after the call that caused them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct AdError {
    std::string message;
};

enum class AdPrecision { Unknown, Estimated, PublisherProvided, Precise };
const char* AdPrecisionName(AdPrecision precision);  // "Unknown", "Estimated", ...

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    AdPrecision precision = AdPrecision::Unknown;
};

struct AdRequest {};  // no extras

enum class AdapterState { NotReady, Ready };
struct InitializationStatus {
    std::vector<std::pair<std::string, AdapterState>> adapters;  // in the SDK's order
};

// An interstitial or app-open ad once loaded.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    std::function<void(const AdError&)> onFullScreenContentFailed;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void()> onImpressionRecorded;
    std::function<void(const AdValue&)> onPaid;
};

struct AdSize {
    int width = 0;
    int height = 0;
};
enum class AdPosition { Bottom, Top };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(const AdValue&)> onPaid;
};

class MobileAds {
  public:
    using InitHandler = std::function<void(const InitializationStatus&)>;
    using LoadHandler = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;
    enum class Format { Interstitial, AppOpen };

    virtual ~MobileAds();

    // The SDK the app talks to; null when there is none (every ad path then does nothing).
    static MobileAds* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    virtual void SetEventsOnMainThread(bool on) = 0;
    virtual void Initialize(InitHandler done) = 0;
    // The handler gets the ad or an error, never both.
    virtual void Load(Format format, std::string_view unitId, const AdRequest& request,
                      LoadHandler done) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                                     AdPosition position) = 0;
    // The anchored adaptive banner size for the current orientation at `width` points.
    virtual AdSize AnchoredAdaptiveBannerSize(int width) const = 0;
    virtual int ScreenWidth() const = 0;

    // The mediation partners' consent values, by partner number and key.
    virtual void SetMediationConsent(int partner, std::string_view key, std::string_view value) = 0;

  protected:
    MobileAds() = default;

  private:
    static inline MobileAds* current_ = nullptr;
};

// The network as the desktop and `sim` see it. Loads answer after `latency` seconds of
// unscaled time: filled when `fill` is on, else "No fill."; a shown ad fails to show when
// `showFail` is on. A shown full-screen ad is a scene object "AdOverlay" covering the screen
// with a button "AdClose"; it closes on that click or, when `autoCloseSeconds` > 0, after that
// long. A loaded banner is a strip "AdBanner" along the bottom. Unit ids are checked again
// here: a malformed one fails the load without reaching the network.
//
// Trace: "ad" {format, action} for request, loaded, load_failed, show, show_failed, closed,
// paid (with micros, currency), hidden, destroyed; format "sdk" for init, initialized,
// main_thread; "ad_consent" {partner, key, value}.
class SimulatedMobileAds final : public MobileAds {
  public:
    SimulatedMobileAds();
    ~SimulatedMobileAds() override;

    bool fill = true;
    float latency = 0.5f;
    bool showFail = false;
    float autoCloseSeconds = 5.0f;
    InitializationStatus status;  // what Initialize reports
    AdValue interstitialValue{12000, "USD", AdPrecision::Precise};
    AdValue bannerValue{800, "USD", AdPrecision::Estimated};
    AdValue appOpenValue{5000, "USD", AdPrecision::Precise};

    void SetEventsOnMainThread(bool on) override;
    void Initialize(InitHandler done) override;
    void Load(Format format, std::string_view unitId, const AdRequest& request,
              LoadHandler done) override;
    std::shared_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                             AdPosition position) override;
    AdSize AnchoredAdaptiveBannerSize(int width) const override;
    int ScreenWidth() const override { return 1280; }
    void SetMediationConsent(int partner, std::string_view key, std::string_view value) override;

    bool eventsOnMainThread() const { return mainThread_; }
    // The full-screen ad on screen, if any; a test may close it.
    bool IsShowingFullScreen() const;
    void CloseFullScreen();

  private:
    class Ad;
    class Banner;
    friend class Ad;
    friend class Banner;

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards posted callbacks
    std::weak_ptr<Ad> showing_;
    bool mainThread_ = false;
};

}  // namespace platform
