// The privacy consent flow: half a second after its scene starts it asks the consent SDK to
// update the user's consent information, loads the form when one is available and shows it
// while consent is required, loading and showing a fresh one after every dismissal.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/services/Consent.h"

class NUmp : public platform::Component {
  public:
    std::shared_ptr<platform::ConsentForm> _consentForm;
    // 32 upper-case hex digits from the checked settings; empty sends no debug settings.
    std::string testDeviceId;

  protected:
    void Start() override { StartRoutine(InitUpdate()); }

  private:
    platform::Routine InitUpdate();
    void OnConsentInfoUpdated(const platform::FormError* error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form,
                           const platform::FormError* error);
    void OnShowForm(const platform::FormError* error);
};
