// A dojo's backdrop: one picture and one ambient effect, each picked from a set by index.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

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
