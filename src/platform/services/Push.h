// The push-notification service as the app calls it: its default instance is initialised with
// the application id, and that is all the app does with it. `PushService` is the seam for a
// real binding; `SimulatedPush` records the call.
//
// Trace: "push" {action: "initialize"} for a well-formed id, "push" {action: "refused"} for an
// id that is not a UUID (the real service would reject it; the id itself is not traced).
#pragma once

#include <string>
#include <string_view>

namespace platform {

class PushService {
  public:
    virtual ~PushService();
    // The default instance; null when there is none (the app then starts nothing).
    static PushService* DefaultInstance() { return current_; }
    void MakeCurrent() { current_ = this; }

    virtual void Initialize(std::string_view appId) = 0;

  protected:
    PushService() = default;

  private:
    static inline PushService* current_ = nullptr;
};

class SimulatedPush final : public PushService {
  public:
    void Initialize(std::string_view appId) override;

    int initializeCount = 0;
    std::string appId;  // the last accepted id
};

}  // namespace platform
