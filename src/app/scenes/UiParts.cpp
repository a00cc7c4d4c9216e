/*
 * Creates the objects the scene's UI is put together from. Ui and RectUi make an object and place
 * it, by a normalised rectangle or in canvas units; Button and RectButton start from these and
 * share Skin for the panel image, the click handler and the caption. Text and MenuView add to an
 * object the caller already has, and AnyUp only reads the state of the dialogs.
 */
#include "app/scenes/UiParts.h"

#include <utility>

#include "app/art/SpriteArt.h"
#include "platform/core/Resources.h"
#include "platform/ui/Image.h"
#include "ui/UI_HideOnEscape.h"

namespace app {

using platform::GameObject;

GameObject& Ui(platform::Engine& e, std::string name, GameObject* parent,
               platform::ScreenRect rect) {
    GameObject& o = e.CreateObject(std::move(name), parent);
    o.transform().rect = rect;
    return o;
}

platform::RectTransform& RectUi(platform::Engine& e, std::string name, GameObject* parent,
                                platform::Vec2 at, platform::Vec2 size) {
    GameObject& o = e.CreateObject(std::move(name), parent);
    auto& rt = o.AddComponent<platform::RectTransform>();
    // With the pivot on the object's own top-left corner, `at` is where that corner lands,
    // whatever the size.
    rt.pivot = {0, 0};
    rt.PlaceAt(at.x, at.y, size.x, size.y);
    return rt;
}

platform::Label& Text(GameObject& o, std::string_view text, int size, platform::Color color) {
    auto& label = o.AddComponent<platform::Label>();
    label.fontSize = size;
    label.color = color;
    label.SetText(text);
    return label;
}

namespace {

platform::UIButton& Skin(GameObject& o, std::string_view caption, std::function<void()> onClick,
                         std::string_view category, std::string_view buttonName) {
    // The sprite is fetched once, as the button is made, so the panel has to be registered under
    // its key before that.
    o.AddComponent<platform::Image>().sprite =
        o.engine().resources().Get<platform::Sprite>(SpriteArt::kPanelKey);
    auto& button = o.AddComponent<platform::UIButton>();
    button.category = std::string(category);
    button.buttonName = std::string(buttonName);
    // An empty function is left out, because calling an empty std::function throws.
    if (onClick) button.onClick.push_back(std::move(onClick));
    Text(o, caption, 20);
    return button;
}

}  // namespace

platform::UIButton& Button(platform::Engine& e, std::string name, GameObject* parent,
                           platform::ScreenRect rect, std::string_view caption,
                           std::function<void()> onClick, std::string_view category,
                           std::string_view buttonName) {
    return Skin(Ui(e, std::move(name), parent, rect), caption, std::move(onClick), category,
                buttonName);
}

platform::UIButton& RectButton(platform::Engine& e, std::string name, GameObject* parent,
                               platform::Vec2 size, std::string_view caption,
                               std::function<void()> onClick) {
    GameObject& o = RectUi(e, std::move(name), parent, {0, 0}, size).gameObject();
    return Skin(o, caption, std::move(onClick), {}, {});
}

platform::UIView& MenuView(GameObject& object, std::string_view name, bool closable) {
    auto& view = object.AddComponent<platform::UIView>();
    view.SetCategory("Menu");
    view.SetViewName(std::string(name));
    if (closable) object.AddComponent<UI_HideOnEscape>();
    return view;
}

// Missing and inactive dialogs are passed over, and an empty list gives false. An active object
// without a view counts as up; one with a view counts until it is fully hidden, so a dialog that
// is fading out still does.
bool AnyUp(const std::vector<platform::Ref<platform::GameObject>>& dialogs) {
    for (const auto& ref : dialogs) {
        const platform::GameObject* d = ref.Get();
        if (!d || !d->activeInHierarchy()) continue;
        const auto* view = d->GetComponent<platform::UIView>();
        if (!view || view->visibility() != platform::UIView::Visibility::Hidden) return true;
    }
    return false;
}

}  // namespace app
