// The catalogue reader's JSON parser on arbitrary bytes: a value or an error with a place.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/JsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::JsonValue value;
    app::JsonValue::ParseError error;
    app::JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size), value,
                          error);
    return 0;
}
