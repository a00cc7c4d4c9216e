// Where the app's data files (the catalogue, the service settings, the remote defaults, the
// demo script) are found. One lookup serves them all, so a binary copied beside a `data`
// folder finds every file there.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The first of $WEAPONSIM_DATA_DIR, a `data` folder beside the running binary and the build's
// source folder that holds `name`; when none does, the first of them, so that an error names
// a place to put it.
std::string DataFilePath(std::string_view name);

}  // namespace app
