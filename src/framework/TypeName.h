// The unqualified name of a type ("VoPoolObject" for Vo::VoPoolObject), from the compiler's
// name of a template instantiated on it.
#pragma once

#include <string_view>

namespace Vo {

template <typename T>
constexpr std::string_view TypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    // gcc: "... [with T = Vo::Name; ...]", clang: "... [T = Vo::Name]"
    s = s.substr(s.find("T = ") + 4);
    s = s.substr(0, s.find_first_of("];"));
    if (const auto colon = s.rfind("::"); colon != std::string_view::npos)
        s.remove_prefix(colon + 2);
    return s;
}

}  // namespace Vo
