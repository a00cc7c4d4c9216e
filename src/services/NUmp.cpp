/*
 * Runs the consent flow as a chain of callbacks: update, load, show, and load again after a
 * dismissal. An error at one of these steps is logged and ends the chain. The callbacks hold a
 * `Ref` instead of a bare pointer and check it first, so an answer that arrives after the
 * component is gone is dropped.
 */
#include "services/NUmp.h"

#include "platform/core/Log.h"
#include "platform/core/Ref.h"

using platform::ConsentInformation;
using platform::FormError;

platform::Routine NUmp::InitUpdate() {
    co_await platform::WaitForSeconds(0.5f);
    platform::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    // Without a test device the request carries neither a debug geography nor device identifiers.
    if (!testDeviceId.empty()) {
        request.consentDebugSettings.debugGeography = platform::DebugGeography::EEA;
        request.consentDebugSettings.testDeviceHashedIds = {testDeviceId};
    }
    ConsentInformation* info = ConsentInformation::Current();
    if (!info) co_return;
    info->Update(request, [self = platform::Ref<NUmp>(this)](const FormError* error) {
        if (NUmp* me = self.Get()) me->OnConsentInfoUpdated(error);
    });
}

void NUmp::OnConsentInfoUpdated(const FormError* error) {
    if (error) {
        platform::Log::Error(error->message);
        return;
    }
    const ConsentInformation* info = ConsentInformation::Current();
    if (info && info->IsConsentFormAvailable()) LoadConsentForm();
}

void NUmp::LoadConsentForm() {
    ConsentInformation* info = ConsentInformation::Current();
    if (!info) return;
    info->LoadForm([self = platform::Ref<NUmp>(this)](std::shared_ptr<platform::ConsentForm> form,
                                                      const FormError* error) {
        if (NUmp* me = self.Get()) me->OnLoadConsentForm(std::move(form), error);
    });
}

void NUmp::OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form, const FormError* error) {
    if (error || !form) {
        platform::Log::Error(error ? error->message : "no consent form");
        return;
    }
    // The member shares ownership of the form while it is on screen; a later load replaces it.
    _consentForm = std::move(form);
    const ConsentInformation* info = ConsentInformation::Current();
    // With any other status the form stays loaded but unshown, which is how the cycle of loading
    // and showing ends.
    if (info && info->GetConsentStatus() == platform::ConsentStatus::Required)
        _consentForm->Show([self = platform::Ref<NUmp>(this)](const FormError* e) {
            if (NUmp* me = self.Get()) me->OnShowForm(e);
        });
}

void NUmp::OnShowForm(const FormError* error) {
    if (error) {
        platform::Log::Error(error->message);
        return;
    }
    LoadConsentForm();
}
