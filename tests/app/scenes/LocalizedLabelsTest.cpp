// Every text the app's scenes write on a label has its Thai text, bar the names and marks
// that read the same in either language.
#include "app/scenes/LocalizedLabels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/scenes/LoadingScene.h"
#include "platform/core/Engine.h"
#include "platform/ui/Label.h"

namespace app {
namespace {

// Texts a Thai player reads as they stand: weapon names, counters, symbols.
bool NotWords(const std::string& text) {
    int letters = 0;
    for (const char c : text) letters += std::isalpha(static_cast<unsigned char>(c)) != 0;
    return letters < 2;
}

TEST(LocalizedLabelsTest, EveryLabelTheScenesWriteHasItsThaiText) {
    const std::set<std::string> names = [] {
        std::set<std::string> out;
        for (const char* n : {"Kestrel AR", "Vanta Blade", "Ion Lance"}) out.insert(n);
        return out;
    }();
    for (const char* scene : {kLoadingScene, kMainScene}) {
        SCOPED_TRACE(scene);
        platform::Engine engine;
        ASSERT_TRUE(RegisterApp(engine));
        ASSERT_TRUE(engine.LoadSceneNow(scene));
        std::vector<platform::Label*> labels;
        for (std::size_t i = 0; i < engine.rootCount(); ++i)
            engine.root(i).GetComponentsInChildren(labels, true);
        ASSERT_FALSE(labels.empty());
        for (const platform::Label* l : labels) {
            const std::string text(l->text());
            if (text.empty() || NotWords(text) || names.contains(text)) continue;
            EXPECT_FALSE(ThaiFor(text).empty())
                << "'" << text << "' on " << l->gameObject().name() << " has no Thai text";
        }
    }
}

}  // namespace
}  // namespace app
