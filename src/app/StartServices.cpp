/*
 * Creates one engine object per start service and hands over the settings it needs, and puts the
 * services' static switches back to their starting values.
 */
#include "app/StartServices.h"

#include "platform/core/GameObject.h"
#include "services/NLocalization.h"
#include "services/NNofi.h"
#include "services/NPermisionNOTIFICATIONS.h"
#include "services/NPush.h"
#include "services/NUmp.h"

namespace app {

void AddStartServices(platform::Engine& engine, const ServiceSettings& settings) {
    // The language first: every later component and label may ask for it.
    engine.CreateObject("NLocalization").AddComponent<NLocalization>();
    // AddComponent returns the new component, so its setting is filled in before the next service
    // is created.
    engine.CreateObject("NUmp").AddComponent<NUmp>().testDeviceId = settings.consentTestDeviceId;
    engine.CreateObject("NPush").AddComponent<NPush>().AppID = settings.pushAppId;
    engine.CreateObject("NPermisionNOTIFICATIONS").AddComponent<NPermisionNOTIFICATIONS>();
    engine.CreateObject("NNofi").AddComponent<NNofi>();
}

// These switches are static members, which outlive the engine's objects, so a second start within
// one process would otherwise inherit them.
void ResetServiceSwitches() {
    NLocalization::isSetLanguage = false;
    NLocalization::NLanguage = NLocalization::Language::English;
    NPermisionNOTIFICATIONS::isShowPOST_NOTIFICATIONS = false;
}

}  // namespace app
