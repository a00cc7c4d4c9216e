// The consent SDK that comes with the mobile ads SDK, as the app calls it: request parameters
// with debug settings, the consent information update, whether a form is available, the
// consent status, and a form that loads and shows until the user dismisses it.
// `ConsentInformation` is the seam a real SDK binding fills; `SimulatedConsent` answers as a
// script or a test tells it. Handlers run on the main thread, in a frame after the call.
//
// Trace: "consent" {action}: update, updated (with status), update_failed, load, loaded,
// load_failed, show, dismissed (with status), show_failed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/services/ServiceAnswers.h"

namespace platform {

class GameObject;

struct FormError {
    std::string message;
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
std::string_view ConsentStatusName(ConsentStatus status);  // "unknown", "required", ...

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    // The handler runs when the user dismisses the form (no error) or when it cannot show.
    virtual void Show(std::function<void(const FormError*)> onDismissed) = 0;
};

class ConsentInformation {
  public:
    using UpdateHandler = std::function<void(const FormError*)>;
    using LoadHandler = std::function<void(std::shared_ptr<ConsentForm>, const FormError*)>;

    virtual ~ConsentInformation();
    static ConsentInformation* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    virtual void Update(const ConsentRequestParameters& request, UpdateHandler done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    // The handler gets a form or an error, never both.
    virtual void LoadForm(LoadHandler done) = 0;

  protected:
    ConsentInformation() = default;

  private:
    static inline ConsentInformation* current_ = nullptr;
};

// The consent service as the desktop and `sim` see it. `answer` decides what the next update
// finds: Required (a form is available and must be shown), NotRequired (a form is available,
// nothing to ask) or Error (the update fails). A shown form is a scene object "ConsentForm"
// covering the screen with two buttons: "ConsentAgree" obtains consent and dismisses it,
// "ConsentDismiss" closes it without a choice, so consent stays required.
class SimulatedConsent final : public ConsentInformation {
  public:
    SimulatedConsent();
    ~SimulatedConsent() override;

    ConsentAnswer answer = ConsentAnswer::NotRequired;
    float latency = 0.3f;  // seconds of unscaled time before an update or load answers

    void Update(const ConsentRequestParameters& request, UpdateHandler done) override;
    bool IsConsentFormAvailable() const override { return formAvailable_; }
    ConsentStatus GetConsentStatus() const override { return status_; }
    void LoadForm(LoadHandler done) override;

    // What the last update was asked with, for tests.
    const ConsentRequestParameters& lastRequest() const { return lastRequest_; }
    // The user's choice on the form on screen, if any; false when none is showing.
    bool Agree();
    bool Dismiss();
    bool IsShowingForm() const;

  private:
    class Form;
    friend class Form;

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::weak_ptr<Form> showing_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool formAvailable_ = false;
    ConsentRequestParameters lastRequest_;
};

}  // namespace platform
