// What the simulated consent and permission services answer, as a script or a test names it.
// Kept apart from the services so that the script parser can check words without an engine.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// How the simulated consent service answers an information update.
enum class ConsentAnswer { Required, NotRequired, Error };
// "required", "not-required", "error"; anything else (other case, spaces) is nullopt.
std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view word);
std::string_view ConsentAnswerName(ConsentAnswer answer);

// "granted" is true, "denied" false; anything else is nullopt.
std::optional<bool> ParsePermissionAnswer(std::string_view word);

}  // namespace platform
