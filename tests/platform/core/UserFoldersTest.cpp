/*
 * Runs UserFolders over a table of made-up environments, so the order in which it looks for
 * folders is checked without touching the real machine. Each row supplies the variables and the
 * password database's home through two lambdas. An empty or relative value falls through to the
 * next source, and both paths come back empty when no source is left.
 */
#include "platform/core/UserFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace platform {
namespace {

TEST(UserFoldersTest, XdgThenHomeThenThePasswordDatabaseAndNeverTheWorkingFolder) {
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
        std::string passwordHome;
        std::string config, data;
    } cases[] = {
        {"xdg",
         {{"XDG_CONFIG_HOME", "/x/c"}, {"XDG_DATA_HOME", "/x/d"}, {"HOME", "/h"}},
         "/p",
         "/x/c",
         "/x/d"},
        {"home", {{"HOME", "/h"}}, "/p", "/h/.config", "/h/.local/share"},
        {"relative ones count as none",
         {{"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", ""}, {"HOME", "h"}},
         "/p",
         "/p/.config",
         "/p/.local/share"},
        {"nothing set", {}, "/p", "/p/.config", "/p/.local/share"},
        {"no home anywhere", {}, "", "", ""},
        {"a relative home in the database", {}, "p", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UserFolders folders(
            [&](const char* name) {
                // Null stands for an unset variable, unlike the empty XDG_DATA_HOME row.
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
            },
            [&] { return c.passwordHome; });
        EXPECT_EQ(folders.Config().string(), c.config);
        EXPECT_EQ(folders.Data().string(), c.data);
    }
}

}  // namespace
}  // namespace platform
