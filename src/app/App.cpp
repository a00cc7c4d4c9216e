#include "app/App.h"

#include <cstdlib>
#include <memory>

#include "app/AppServices.h"
#include "app/Catalogue.h"
#include "app/CatalogueLoader.h"
#include "app/FrameworkAssets.h"
#include "app/MainScene.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIButton.h"
#include "screens/UI_WeaponSelectMenuManager.h"
#include "weapons/GameManager.h"

namespace app {
namespace {

constexpr const char* kMainScene = "Main";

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

}  // namespace

std::string CataloguePath() {
    if (const char* env = std::getenv("WEAPONSIM_DATA_DIR"); env && *env)
        return std::string(env) + "/catalogue.json";
    return WEAPONSIM_DATA_DIR "/catalogue.json";
}

bool RegisterApp(platform::Engine& engine) {
    auto catalogue = std::make_shared<Catalogue>();
    if (!CatalogueLoader::LoadFile(CataloguePath(), *catalogue)) return false;
    Services().reset();  // the old bridge hands "current" back before the new one takes it
    Services() = std::make_unique<AppServices>();
    const Catalogue& loaded = engine.resources().Add("app/catalogue", std::move(catalogue));
    AddFrameworkAssets(engine);
    engine.RegisterScene(kMainScene, [&loaded](platform::Engine& e) { BuildMainScene(e, loaded); });
    return true;
}

void StartApp(platform::Engine& engine) {
    engine.LoadSceneNow(kMainScene);
}

const platform::TorchDevice* AppTorch() {
    return Services() ? &Services()->torch() : nullptr;
}

void ConnectSimHooks(platform::Engine& engine, SimRunner::Hooks& hooks) {
    hooks.click = [&engine](const std::string& name, std::string& error) {
        platform::GameObject* object = engine.FindObject(name);
        platform::UIButton* button = object ? object->GetComponent<platform::UIButton>() : nullptr;
        if (!button || !button->Click()) {
            error = "no active button named " + name;
            return false;
        }
        return true;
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
        if (!button->Click()) {
            error = "entry " + std::to_string(index) + " of the pick list cannot be clicked";
            return false;
        }
        return true;
    };
    hooks.color = [](platform::Color color, std::string& error) {
        GameManager* gm = GameManager::instance();
        if (!gm) {
            error = "no GameManager in the scene";
            return false;
        }
        gm->ChangeWeaponEffectColor(color);
        return true;
    };
}

}  // namespace app
