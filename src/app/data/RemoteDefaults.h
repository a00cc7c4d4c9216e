// The in-app defaults of remote configuration (data/remote_defaults.json): a JSON object of
// key to text or boolean. They start from the built-in set ("removeCoin" "0",
// "openAdsSplash" true, "interSplash" false); the file's entries override or add to it. A
// broken file, or an entry that is not text or a boolean, is logged with the file, the place
// and the key, and leaves the built-in values in effect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/RemoteConfig.h"

namespace app {

class RemoteDefaults {
  public:
    using Defaults = std::vector<platform::RemoteConfig::Default>;

    static Defaults BuiltIn();
    static Defaults LoadText(std::string_view text, std::string_view fileName,
                             std::vector<std::string>& problems);
    // Logs each problem as an error line; a missing file is one of them.
    static Defaults LoadFile(const std::string& path);
};

}  // namespace app
