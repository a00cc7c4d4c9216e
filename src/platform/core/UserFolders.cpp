/*
 * Resolves the config and data folders through one lookup that tries the XDG variable, then HOME,
 * then the password database, and takes a value only if it is an absolute path. The environment
 * and the database come in as functions, so a caller can substitute both.
 */
#include "platform/core/UserFolders.h"

#include <cstdlib>
#include <utility>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

UserFolders::UserFolders() : UserFolders(std::getenv, PasswordDatabaseHome) {}

UserFolders::UserFolders(Env env, Home passwordHome)
    : env_(std::move(env)), passwordHome_(std::move(passwordHome)) {}

std::filesystem::path UserFolders::Config() const {
    return Folder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path UserFolders::Data() const {
    return Folder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path UserFolders::Folder(const char* xdg, const char* underHome) const {
    auto absolute = [](const std::string& p) { return !p.empty() && p.front() == '/'; };
    if (const char* v = env_(xdg); v && absolute(v)) return v;
    std::string home;
    if (const char* h = env_("HOME"); h && absolute(h)) home = h;
    if (home.empty()) home = passwordHome_();
    // Also catches an empty home, so the caller gets an empty path rather than one relative to the
    // working directory.
    if (!absolute(home)) return {};
    return std::filesystem::path(home) / underHome;
}

std::string UserFolders::PasswordDatabaseHome() {
#if defined(__EMSCRIPTEN__)
    return {};
#else
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    // The string points into buf, so it is copied into the result before buf goes.
    return found->pw_dir;
#endif
}

}  // namespace platform
