// Any text is a script or a list of line errors; parsing never crashes or hangs, and what an
// error quotes of the text reaches a terminal escaped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<app::SimScript::Error> errors;
    const app::SimScript script =
        app::SimScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    if (!errors.empty() && !script.commands().empty() && errors.front().line <= 0) std::abort();
    for (const auto& e : errors) {
        for (const char c : app::SimScript::Printable(e.message))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
