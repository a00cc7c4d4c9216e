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
#include "app/data/ServiceSettings.h"
#include "app/scenes/FrameworkAssets.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/devices/AudioBus.h"
#include "platform/services/AppLinks.h"
#include "platform/services/ServiceAnswers.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UIButton.h"
#include "screens/UI_SettingsMenuManager.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "services/NReview.h"
#include "ui/UI_InteractionManager.h"
#include "weapons/GameManager.h"

namespace app {
namespace {

// Replaced at each registration: a run starts with the torch off and a bridge of its own.
std::unique_ptr<AppServices>& Services() {
    static std::unique_ptr<AppServices> services;
    return services;
}

// The entries of the pick list as it stands after this frame. A rebuild leaves the old
// entries in the container until the frame ends; they come before the new ones, which are
// one per record with a model of the chosen style.
std::vector<platform::GameObject*> PickEntries() {
    std::vector<platform::GameObject*> entries;
    const UI_WeaponSelectMenuManager* menu = UI_WeaponSelectMenuManager::instance();
    const GameManager* gm = GameManager::instance();
    platform::GameObject* container = menu ? menu->weaponButtonsContainer.Get() : nullptr;
    if (!container || !gm) return entries;
    const std::vector<const WeaponData*>* list = &gm->riflesList;
    if (GameManager::selectedWeaponStyle == WeaponStyle::Saber) list = &gm->sabersList;
    if (GameManager::selectedWeaponStyle == WeaponStyle::Scifi) list = &gm->scifiWeaponsList;
    std::size_t current = 0;
    for (const WeaponData* d : *list) current += d && d->weaponPrefab ? 1 : 0;
    const std::size_t n = container->childCount();
    for (std::size_t i = n - std::min(n, current); i < n; ++i)
        entries.push_back(&container->child(i));
    return entries;
}

// While a view moves the blocker catches every tap, as it does on the phone.
bool Blocked(std::string& error) {
    const platform::Image* blocker = UI_InteractionManager::BlockerImage.Get();
    if (!blocker || !blocker->raycastTarget || !blocker->isActiveAndEnabled()) return false;
    error = "the blocker catches taps while a view moves; wait for it";
    return true;
}

JavaBackend& Backend() {
    static JavaBackend backend;
    return backend;
}

}  // namespace

void SetJavaBackend(JavaBackend backend) {
    Backend() = std::move(backend);
}

static std::string DataFile(const char* name) {
    if (const char* env = std::getenv("WEAPONSIM_DATA_DIR"); env && *env)
        return std::string(env) + "/" + name;
    return std::string(WEAPONSIM_DATA_DIR "/") + name;
}

std::string CataloguePath() {
    return DataFile("catalogue.json");
}

std::string ServiceSettingsPath() {
    return DataFile("services.json");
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

    auto settings =
        std::make_shared<ServiceSettings>(ServiceSettings::LoadFile(ServiceSettingsPath()));
    // Checked by the loader; an empty identifier leaves the store link off.
    if (!settings->applicationId.empty())
        platform::AppLinks::SetApplicationId(settings->applicationId);
    const ServiceSettings& held = engine.resources().Add("app/services", std::move(settings));
    const RemoteDefaults::Defaults& remoteDefaults = engine.resources().Add(
        "app/remote_defaults", std::make_shared<RemoteDefaults::Defaults>(
                                   RemoteDefaults::LoadFile(DataFile("remote_defaults.json"))));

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
    const Catalogue& loaded = engine.resources().Add("app/catalogue", std::move(catalogue));
    AddFrameworkAssets(engine);
    AddCanaryAssets(engine);
    engine.RegisterScene(kLoadingScene, [&held, &remoteDefaults](platform::Engine& e) {
        BuildLoadingScene(e, held, remoteDefaults, kMainScene);
    });
    const bool fps = options.player;
    engine.RegisterScene(kMainScene,
                         [&loaded, fps](platform::Engine& e) { BuildMainScene(e, loaded, fps); });
    return true;
}

void StartApp(platform::Engine& engine) {
    engine.LoadSceneNow(kLoadingScene);
}

const platform::TorchDevice* AppTorch() {
    return Services() ? &Services()->torch() : nullptr;
}

void ConnectSimHooks(platform::Engine& engine, SimRunner::Hooks& hooks) {
    hooks.click = [&engine](const std::string& name, std::string& error) {
        platform::GameObject* object = engine.FindObject(name);
        platform::UIButton* button = object ? object->GetComponent<platform::UIButton>() : nullptr;
        if (!button || !button->isActiveAndEnabled() || !button->interactable) {
            error = "no active button named " + name;
            return false;
        }
        return !Blocked(error) && button->Click();
    };
    hooks.pick = [](int index, std::string& error) {
        const std::vector<platform::GameObject*> entries = PickEntries();
        platform::UIButton* button =
            index >= 0 && static_cast<std::size_t>(index) < entries.size()
                ? entries[static_cast<std::size_t>(index)]->GetComponent<platform::UIButton>()
                : nullptr;
        if (!button) {
            error = "no entry " + std::to_string(index) + " in the pick list (" +
                    std::to_string(entries.size()) + " entries)";
            return false;
        }
        if (Blocked(error)) return false;
        if (!button->Click()) {
            error = "entry " + std::to_string(index) + " of the pick list cannot be clicked";
            return false;
        }
        return true;
    };
    hooks.adsFill = [](bool on, std::string&) {
        Services()->ads().fill = on;
        return true;
    };
    hooks.adsLatency = [](double seconds, std::string& error) {
        if (!(seconds >= 0.0 && seconds <= 3600.0)) {
            error = "latency must be between 0 and 3600 seconds";
            return false;
        }
        Services()->ads().latency = static_cast<float>(seconds);
        return true;
    };
    hooks.adsShowFail = [](bool on, std::string&) {
        Services()->ads().showFail = on;
        return true;
    };
    hooks.remote = [](const std::string& key, const std::string& value, std::string&) {
        Services()->remote().server[key] = value;
        return true;
    };
    hooks.remoteFail = [](std::string&) {
        Services()->remote().failNext = true;
        return true;
    };
    hooks.remoteThrottle = [](std::string&) {
        Services()->remote().throttleNext = true;
        return true;
    };
    hooks.permission = [](bool granted, std::string&) {
        Services()->permissions().nextAnswer = granted;
        return true;
    };
    hooks.consent = [](const std::string& status, std::string& error) {
        const auto answer = platform::ParseConsentAnswer(status);
        if (!answer) {
            error = "unknown consent answer";
            return false;
        }
        Services()->consent().answer = *answer;
        return true;
    };
    // The picker reports the colour whether or not its view is open, as a typed colour would.
    hooks.color = [&engine](platform::Color color, std::string& error) {
        const auto* settings = engine.FindFirstObjectOfType<UI_SettingsMenuManager>();
        platform::ColorPicker* picker = settings ? settings->colorPicker.Get() : nullptr;
        if (!picker) {
            error = "no colour picker in the scene";
            return false;
        }
        picker->Pick(color);
        return true;
    };
}

}  // namespace app
