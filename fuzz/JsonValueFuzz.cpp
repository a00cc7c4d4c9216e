// The catalogue reader's JSON parser on arbitrary bytes: a value or an error with a place.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/JsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::JsonValue value;
    platform::JsonValue::ParseError error;
    platform::JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size), value,
                               error);
    return 0;
}
