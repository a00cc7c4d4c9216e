// The Thai and English texts of the app's own labels. A scene builder writes its labels in
// English and hands its canvas to LocalizeLabels, which gives each label whose text is in the
// table an NButtonLocalization with both texts; the label takes the text of the app's
// language when it starts.
#pragma once

#include <string_view>

#include "platform/core/GameObject.h"

namespace app {

struct LocalizedText {
    std::string_view eng;
    std::string_view thai;
};

// The Thai text of an English label, or empty when the label is not the app's own text.
std::string_view ThaiFor(std::string_view eng);

// Every label under `root` (inactive ones too) whose text is in the table.
void LocalizeLabels(platform::GameObject& root);

}  // namespace app
