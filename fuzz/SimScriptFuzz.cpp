// Any text is a script or a list of line errors; parsing never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<app::SimScript::Error> errors;
    const app::SimScript script =
        app::SimScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    (void)script;
    return 0;
}
