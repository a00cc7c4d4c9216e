/*
 * Builds the two templates the framework looks up by name and the start object that scenes carry.
 * AddFrameworkAssets stores builder functions in the engine's resources; each wires its components
 * to one another on the root it is handed. AddFrameworkStart creates a live object at once, in
 * whichever scene is being built.
 */
#include "app/scenes/FrameworkAssets.h"

#include "app/scenes/DebugOverlayKey.h"
#include "app/scenes/DebugSceneNote.h"
#include "app/scenes/ScreenCover.h"
#include "framework/VoAppStart.h"
#include "framework/VoDebugCanvas.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace app {

void AddFrameworkAssets(platform::Engine& engine) {
    platform::Resources& r = engine.resources();
    // The first template stands for both: they are registered together, so a repeated call changes
    // nothing.
    if (r.GetPrefab("VoTransitioner")) return;

    r.AddPrefab(platform::Prefab("VoTransitioner", [](platform::GameObject& root) {
        root.transform().rect = {0.0f, 0.0f, 1.0f, 1.0f};
        auto& image = root.AddComponent<platform::Image>();
        // Zero alpha: the cover starts out invisible.
        image.color = {0.0f, 0.0f, 0.0f, 0.0f};
        root.AddComponent<ScreenCover>();
    }));

    r.AddPrefab(platform::Prefab("VoDebugCanvas", [](platform::GameObject& root) {
        platform::Engine& e = root.engine();
        root.AddComponent<platform::Canvas>().sortingOrder = 100;
        auto& canvas = root.AddComponent<Vo::VoDebugCanvas>();
        root.AddComponent<DebugOverlayKey>();

        // Laid out collapsed, as the overlay starts hidden.
        platform::GameObject& backer = e.CreateObject("DebugBacker", &root);
        // Canvas units, y down: collapsed, the box sits at the panel's lower left corner.
        auto& rect = backer.AddComponent<platform::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.5f, 0.3f};
        rect.sizeDelta = {40.0f, 40.0f};
        // An offset from the anchor point: on a 1280 by 720 canvas that is x = 640 - 290 = 350 and
        // y = 216 + 70 = 286.
        rect.anchoredPosition = {-290.0f, 70.0f};
        auto& image = backer.AddComponent<platform::Image>();
        image.color = {0.0f, 0.0f, 0.0f, 0.65f};
        auto& text = backer.AddComponent<platform::Label>();
        text.SetText("D");
        text.fontSize = 14;
        text.color = {0.85f, 1.0f, 0.85f, 1.0f};
        auto& toggle = backer.AddComponent<platform::UIButton>();
        toggle.buttonName = "DebugToggle";
        // Holds a Ref, not a pointer, and checks it on each click, so a canvas that has gone is
        // left alone.
        toggle.onClick.push_back([c = platform::Ref<Vo::VoDebugCanvas>(canvas)] {
            if (Vo::VoDebugCanvas* d = c.Get()) d->ToggleCanvas();
        });
        // The box's own image and label double as the panel's background and message text, so
        // there is no separate panel object.
        canvas.backer = &image;
        canvas.textField = &text;

        platform::GameObject& fps = e.CreateObject("DebugFPS", &root);
        auto& fpsRect = fps.AddComponent<platform::RectTransform>();
        fpsRect.anchorMin = fpsRect.anchorMax = {0.5f, 0.0f};
        fpsRect.sizeDelta = {200.0f, 24.0f};
        fpsRect.anchoredPosition = {0.0f, 36.0f};
        auto& fpsLabel = fps.AddComponent<platform::Label>();
        fpsLabel.fontSize = 14;
        canvas.fpsTextField = &fpsLabel;
        // Comes after the last rectangle is set, so that the layout covers both the box and the
        // frame-rate label.
        platform::Layout::Rebuild(root);
    }));
}

void AddFrameworkStart(platform::Engine& engine, bool debug) {
    platform::GameObject& start = engine.CreateObject("VoAppStart");
    start.AddComponent<Vo::VoAppStart>().debugMode = debug;
    start.AddComponent<DebugSceneNote>();
}

}  // namespace app
