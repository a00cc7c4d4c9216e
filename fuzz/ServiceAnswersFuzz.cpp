// The consent and permission answers a script gives: only the exact words are taken, a taken
// word names itself back, and a script line around any text parses without a crash into a
// command whose word is one of them, or into a line error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ServiceAnswers.h"
#include "sim/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view word(reinterpret_cast<const char*>(data), size);
    if (const auto a = platform::ParseConsentAnswer(word)) {
        if (platform::ConsentAnswerName(*a) != word) std::abort();
    }
    if (const auto g = platform::ParsePermissionAnswer(word)) {
        if (word != (*g ? "granted" : "denied")) std::abort();
    }
    for (const char* command : {"consent ", "permission "}) {
        std::vector<app::SimScript::Error> errors;
        const std::string line = command + std::string(word);
        const app::SimScript script = app::SimScript::Parse(line, errors);
        for (const auto& c : script.commands()) {
            if (c.op == app::SimScript::Op::Consent && !platform::ParseConsentAnswer(c.text))
                std::abort();
            if (c.op == app::SimScript::Op::Permission &&
                line.find(c.on ? "granted" : "denied") == std::string::npos)
                std::abort();
        }
    }
    return 0;
}
