// Opening a link and the application identifier. The identifier is set once at start from the
// checked settings; links are opened only for the schemes the app uses and only when they
// carry no space or control character, so that outside text cannot turn a link into
// something else. A refused link is logged, not opened.
//
// Trace: "link" {url} for every link opened.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class AppLinks {
  public:
    // Empty until SetApplicationId accepted a value.
    static const std::string& applicationId() { return applicationId_; }
    // False, leaving the identifier unset, when `id` does not have the identifier form.
    static bool SetApplicationId(std::string_view id);
    static void ClearApplicationId() { applicationId_.clear(); }

    // "market://", "https://" and "http://" links only; a "market://" link must be
    // "market://details?id=" and an application identifier. Returns whether it was opened.
    static bool OpenURL(std::string_view url);

  private:
    static inline std::string applicationId_;
};

}  // namespace platform
