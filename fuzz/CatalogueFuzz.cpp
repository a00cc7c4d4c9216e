// The weapon catalogue on arbitrary text: a whole catalogue, or one message that names the
// file; never a crash and never a half catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CatalogueLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::Catalogue catalogue;
    std::string error;
    const bool ok = app::CatalogueLoader::LoadText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", catalogue, error);
    if (ok != error.empty()) std::abort();
    if (!ok && error.rfind("fuzz.json", 0) != 0) std::abort();
    return 0;
}
