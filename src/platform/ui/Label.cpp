/*
 * Stores a label's text and traces real changes; setting the same text again does nothing.
 */
#include "platform/ui/Label.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace platform {

void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    TraceEvent("text").Str("object", gameObject().name()).Str("text", text_);
}

}  // namespace platform
