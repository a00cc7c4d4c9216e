/*
 * Deactivates its object at start if the stored integer is 1; without a store it stays.
 */
#include "ads/NIsRemoveAds.h"

#include "platform/core/GameObject.h"
#include "platform/core/SettingsStore.h"

void NIsRemoveAds::Start() {
    const platform::SettingsStore* store = platform::SettingsStore::Current();
    if (store && store->GetInt(key, 0) == 1) gameObject().SetActive(false);
}
