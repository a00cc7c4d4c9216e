#include "app/App.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "ads/NAdManager.h"
#include "app/AppServices.h"
#include "app/StartServices.h"
#include "app/art/CanaryAssets.h"
#include "app/data/Catalogue.h"
#include "app/data/CatalogueLoader.h"
#include "app/data/DataFiles.h"
#include "app/data/ServiceSettings.h"
#include "app/scenes/FrameworkAssets.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "platform/core/Log.h"
#include "platform/devices/AudioBus.h"
#include "platform/devices/AudioRoom.h"
#include "platform/services/AppLinks.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Toast.h"
#include "services/NReview.h"
#include "ui/UI_HideOnEscape.h"
#include "ui/UI_InteractionManager.h"
#include "weapons/GameManager.h"

namespace app {
namespace {

// Replaced at each registration: a run starts with the torch off and a bridge of its own.
std::unique_ptr<AppServices>& Services() {
    static std::unique_ptr<AppServices> services;
    return services;
}

JavaBackend& Backend() {
    static JavaBackend backend;
    return backend;
}

}  // namespace

void SetJavaBackend(JavaBackend backend) {
    Backend() = std::move(backend);
}

std::string CataloguePath() {
    return DataFilePath("catalogue.json");
}

std::string ServiceSettingsPath() {
    return DataFilePath("services.json");
}

bool RegisterApp(platform::Engine& engine, const AppOptions& options) {
    auto catalogue = std::make_shared<Catalogue>();
    if (!CatalogueLoader::LoadFile(CataloguePath(), *catalogue)) return false;
    Services().reset();  // the old bridge hands "current" back before the new one takes it
    try {
        Services() = std::make_unique<AppServices>(Backend());
    } catch (const platform::JavaException& e) {
        platform::Log::Error(std::string("The Java bridge cannot start: ") + e.what());
        return false;
    }
    Services()->ads().autoCloseSeconds = options.player ? 0.0f : kAdAutoCloseSeconds;
    Services()->permissions().dialogPausesApp = options.permissionDialogs;

    // What the app keeps process-wide starts as in a fresh process: the escape-hidable view
    // list, the back-key holds, the interaction flag and the application identifier.
    UI_HideOnEscape::ActiveUIViewList.clear();
    platform::BackButton::EnableByForce();
    UI_InteractionManager::InteractionEnabled = false;
    UI_InteractionManager::BlockerImage = nullptr;
    platform::AppLinks::ClearApplicationId();

    auto settings =
        std::make_shared<ServiceSettings>(ServiceSettings::LoadFile(ServiceSettingsPath()));
    // Checked by the loader; an empty identifier leaves the store link off.
    if (!settings->applicationId.empty())
        platform::AppLinks::SetApplicationId(settings->applicationId);
    const ServiceSettings& held = engine.resources().Add("app/services", std::move(settings));
    const RemoteDefaults::Defaults& remoteDefaults = engine.resources().Add(
        "app/remote_defaults", std::make_shared<RemoteDefaults::Defaults>(
                                   RemoteDefaults::LoadFile(DataFilePath("remote_defaults.json"))));

    // The main scene reaches the ad manager through these; without one they do nothing.
    GameManager::showInterstitialHook = [] {
        if (NAdManager* ads = NAdManager::Instance()) ads->ShowAds(false);
    };
    GameManager::showRateUsHook = [] {
        if (NReview* review = NReview::Instance()) review->ShowRateUs();
    };
    ResetServiceSwitches();
    GameManager::showBannerHook = [] {
        if (NAdManager* ads = NAdManager::Instance()) ads->ShowAdmobBanner();
    };
    platform::Toast::Clear();       // a new run's clock starts again at 0
    platform::AudioBuses::Reset();  // and its switches are read again from the store
    platform::AudioRooms::Reset();
    const Catalogue& loaded = engine.resources().Add("app/catalogue", std::move(catalogue));
    AddFrameworkAssets(engine);
    AddCanaryAssets(engine);
    const bool debug = options.debug;
    engine.RegisterScene(kLoadingScene, [&held, &remoteDefaults, debug](platform::Engine& e) {
        BuildLoadingScene(e, held, remoteDefaults, kMainScene, debug);
    });
    const bool fps = options.frameRateMeter;
    engine.RegisterScene(kMainScene, [&loaded, debug, fps](platform::Engine& e) {
        BuildMainScene(e, loaded, debug, fps);
    });
    return true;
}

void StartApp(platform::Engine& engine) {
    engine.LoadSceneNow(kLoadingScene);
}

const platform::TorchDevice* AppTorch() {
    return Services() ? &Services()->torch() : nullptr;
}

AppServices* CurrentAppServices() {
    return Services().get();
}

}  // namespace app
