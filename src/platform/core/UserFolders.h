// Where the desktop keeps the user's files: the XDG base folders, else under the home folder
// ($HOME, else the home the password database gives the user). A relative folder counts as
// none. Empty when there is none at all: the caller keeps its files in memory then, never in
// whatever folder it was started from.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class UserFolders {
  public:
    // The environment variable's value or null; the password database's home or empty.
    using Env = std::function<const char*(const char* name)>;
    using Home = std::function<std::string()>;

    UserFolders();
    UserFolders(Env env, Home passwordHome);

    // $XDG_CONFIG_HOME, else HOME/.config.
    std::filesystem::path Config() const;
    // $XDG_DATA_HOME, else HOME/.local/share.
    std::filesystem::path Data() const;

    static std::string PasswordDatabaseHome();

  private:
    std::filesystem::path Folder(const char* xdg, const char* underHome) const;

    Env env_;
    Home passwordHome_;
};

}  // namespace platform
