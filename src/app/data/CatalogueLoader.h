// Reads the weapon catalogue. The whole file is checked before anything is kept: a malformed
// text, a missing, unknown or mistyped field or a value out of range fails the load with one
// message that points at the spot, and the caller gets no half catalogue.
//
//   "<file>:<line>:<col>: <what>"              for a fault at a place in the text
//   "<file>: <path.to.object>: missing field 'x'"  for a field that is not there
#pragma once

#include <string>
#include <string_view>

#include "app/data/Catalogue.h"

namespace app {

class CatalogueLoader {
  public:
    // Logs the message as an error line on failure; `out` is left untouched then.
    static bool LoadFile(const std::string& path, Catalogue& out);

    // `fileName` only names the source in the message.
    static bool LoadText(std::string_view text, std::string_view fileName, Catalogue& out,
                         std::string& error);
};

}  // namespace app
