// The forms of the ids the services are configured with. Each check returns what is wrong with
// a value, or an empty text when it has the form; nothing outside input reaches a request, a
// link or an SDK call without passing its check.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The ad network's unit ids: the network's prefix, a 16-digit publisher number, '/', and a
// 10-digit unit number.
inline constexpr std::string_view kAdUnitIdPrefix = "ca-app-pub-";
std::string CheckAdUnitId(std::string_view id);

// An application identifier (package name): two or more dot-separated segments, each a letter
// followed by letters, digits or '_'; at most 255 characters.
std::string CheckApplicationId(std::string_view id);

// A consent SDK test device id: 32 upper-case hexadecimal digits.
std::string CheckConsentTestDeviceId(std::string_view id);

// A UUID in the 8-4-4-4-12 hexadecimal form.
std::string CheckUuid(std::string_view id);

// Outside text as it may appear in a log line: bytes outside printable ASCII and the backslash
// become "\xNN", so that a settings file cannot break a line in two or forge one.
std::string LogSafe(std::string_view text);

}  // namespace platform
