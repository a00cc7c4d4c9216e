/*
 * Swaps the backdrop picture and keeps one ambient effect switched on, with selectedEffect
 * remembering which. EffectAt turns an index into an object or null, so the other methods need
 * only test its result. Enabling the component shows and plays the remembered effect; disabling it
 * hides the effect but keeps the index.
 */
#include "screens/UI_DojoManager.h"

#include "platform/devices/ParticleSystem.h"

platform::GameObject* UI_DojoManager::EffectAt(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= Effects.size()) return nullptr;
    return Effects[static_cast<std::size_t>(id)].Get();
}

void UI_DojoManager::ChangeBackground(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= backgroundSprites.size()) return;
    if (platform::Image* image = backgroundImage.Get())
        image->sprite = backgroundSprites[static_cast<std::size_t>(id)];
}

void UI_DojoManager::ChangeEffects(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= Effects.size()) return;
    // Hide comes before show: when id is already selected, the same object goes off and on again
    // and ends up active.
    if (platform::GameObject* shown = EffectAt(selectedEffect)) shown->SetActive(false);
    selectedEffect = id;
    if (platform::GameObject* next = EffectAt(id)) next->SetActive(true);
}

void UI_DojoManager::OnEnable() {
    platform::GameObject* effect = EffectAt(selectedEffect);
    if (!effect) return;
    effect->SetActive(true);
    if (auto* particles = effect->GetComponent<platform::ParticleSystem>()) particles->Play();
}

void UI_DojoManager::OnDisable() {
    if (platform::GameObject* effect = EffectAt(selectedEffect)) effect->SetActive(false);
}
