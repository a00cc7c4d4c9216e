// The weapon catalogue loader on arbitrary text: a whole catalogue or one message that points
// at the fault, never a crash or half a catalogue.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/CatalogueLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::Catalogue catalogue;
    std::string error;
    const bool ok = app::CatalogueLoader::LoadText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", catalogue, error);
    if (ok == error.empty()) return 0;
    __builtin_trap();  // a load either succeeds silently or says why it failed
}
