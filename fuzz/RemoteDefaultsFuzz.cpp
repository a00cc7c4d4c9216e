// The remote configuration defaults loader on arbitrary text: the built-in keys are always
// there and every key it keeps is a plain name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/RemoteDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    const app::RemoteDefaults::Defaults d = app::RemoteDefaults::LoadText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    if (d.size() < 3) __builtin_trap();
    for (const auto& e : d)
        for (const char c : e.key)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) __builtin_trap();
    return 0;
}
