/*
 * Translates between script words and answer values by exact, case-sensitive comparison. An
 * unknown word yields nullopt rather than a default, so the caller can tell a typing mistake from
 * a real answer.
 */
#include "platform/services/ServiceAnswers.h"

namespace platform {

std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view word) {
    if (word == "required") return ConsentAnswer::Required;
    if (word == "not-required") return ConsentAnswer::NotRequired;
    if (word == "error") return ConsentAnswer::Error;
    return std::nullopt;
}

std::string_view ConsentAnswerName(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::Required:
            return "required";
        case ConsentAnswer::NotRequired:
            return "not-required";
        case ConsentAnswer::Error:
            return "error";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "?";
}

std::optional<bool> ParsePermissionAnswer(std::string_view word) {
    if (word == "granted") return true;
    if (word == "denied") return false;
    return std::nullopt;
}

}  // namespace platform
