// Any stored text decodes to a time or to "no time", never a crash; a time that decodes
// re-encodes to a code that decodes to the same time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/DateTimeCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace code = platform::DateTimeCode;
    // The first two bytes pick an offset in minutes (also beyond any real offset); the rest is the
    // text.
    std::int64_t offset = 0;
    if (size >= 2) {
        std::int16_t minutes = 0;
        std::memcpy(&minutes, data, 2);
        offset = static_cast<std::int64_t>(minutes) * 60 * platform::DateTime::kTicksPerSecond;
        data += 2;
        size -= 2;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const code::DecodedText d = code::DecodeText(text, offset);
    if (d.local.has_value() != (d.problem == code::TextProblem::None)) std::abort();
    if (!d.local) return 0;
    if (d.local->ticks < 0 || d.local->ticks > code::kMaxTicks) std::abort();
    const auto again = code::Decode(code::EncodeLocal(*d.local, offset), offset);
    if (!again || *again != *d.local) std::abort();
    return 0;
}
