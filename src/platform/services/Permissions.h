// Runtime permissions as the app asks for them: whether the user has authorised one, by name,
// and a request that puts the system dialog up. `Permissions` is the seam for a real binding
// (Android's runtime permissions); `SimulatedPermissions` is a user who answers with
// `nextAnswer` after `answerSeconds`. While the dialog is up the app is in the background, as
// on the phone: the engine is paused at the request and resumed with the answer, unless
// `dialogPausesApp` is off (a desktop, which has no such dialog).
//
// Trace: "permission" {name, action: "request"} when the dialog goes up, "permission"
// {name, result: "granted" | "denied"} when the user answers.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform {

class Permissions {
  public:
    virtual ~Permissions();
    static Permissions* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    virtual bool HasUserAuthorizedPermission(std::string_view name) const = 0;
    virtual void RequestUserPermission(std::string_view name) = 0;

  protected:
    Permissions() = default;

  private:
    static inline Permissions* current_ = nullptr;
};

class SimulatedPermissions final : public Permissions {
  public:
    ~SimulatedPermissions() override;

    bool nextAnswer = true;  // the user allows
    float answerSeconds = 0.5f;
    bool dialogPausesApp = true;

    bool HasUserAuthorizedPermission(std::string_view name) const override;
    void RequestUserPermission(std::string_view name) override;

    void Grant(std::string_view name) { granted_.emplace(name); }
    int requestCount = 0;
    bool dialogUp() const { return dialogUp_; }

  private:
    std::set<std::string, std::less<>> granted_;
    bool dialogUp_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform
