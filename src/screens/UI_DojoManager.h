// A dojo's backdrop: one picture and one ambient effect, each picked from a set by index.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class UI_DojoManager : public platform::Component {
  public:
    platform::Ref<platform::Image> backgroundImage;
    std::vector<const platform::Sprite*> backgroundSprites;
    std::vector<platform::Ref<platform::GameObject>> Effects;
    int selectedEffect = 0;

    // Indices outside the sets are ignored.
    void ChangeBackground(int id);
    void ChangeEffects(int id);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::GameObject* EffectAt(int id) const;
};
