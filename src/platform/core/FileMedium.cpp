/*
 * Loads, checks, replaces and sets aside one settings file. Read returns nothing both for an
 * absent file and for a failure, and sets the error text only for a failure, so the two differ by
 * whether that text was filled in. CheckWritable notes the type it saw in checked_, and the next
 * Write uses that note once instead of looking again. KeepAside drops the note, since its rename
 * makes it stale.
 */
#include "platform/core/FileMedium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/ReplaceFile.h"

namespace platform {

namespace fs = std::filesystem;

std::optional<std::string> FileMedium::Read(std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(file_, ec);
    // Tested before ec, which may also be set for a missing path; the other order would turn an
    // absent file into an error.
    if (st.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) {
        error = "cannot be read: " + ec.message();
        return std::nullopt;
    }
    if (st.type() != fs::file_type::regular) {
        error = "is not a regular file";
        return std::nullopt;
    }
    const std::string path = file_.string();
    // Non-blocking so that a FIFO swapped in since the check cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // A file that vanished since the status check counts as absent, so no error is set.
        if (err != ENOENT) error = std::string("cannot be opened: ") + std::strerror(err);
        return std::nullopt;
    }
    struct stat fst {};
    // Looks at the descriptor, not the path, so the answer holds for the file actually opened.
    if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buf[8192];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // EINTR goes round the loop again; any other errno is saved here, before close can
            // overwrite it.
            err = errno;
            break;
        }
    }
    ::close(fd);
    // Text read before the failure is dropped, so a caller never takes part of a file for the
    // whole.
    if (err != 0) {
        error = std::string("cannot be read: ") + std::strerror(err);
        return std::nullopt;
    }
    return text;
}

bool FileMedium::CheckWritable(std::string& error) {
    std::error_code ec;
    const auto type = fs::symlink_status(file_, ec).type();
    // Only the type is judged, not permissions. A type that could not be found out (none) passes,
    // and so does a link, whose target Write examines.
    if (type == fs::file_type::not_found || type == fs::file_type::none ||
        type == fs::file_type::regular || type == fs::file_type::symlink) {
        checked_ = type;
        return true;
    }
    checked_.reset();
    error = type == fs::file_type::directory
                ? std::string("it is a directory: ") + std::strerror(EISDIR)
                : std::string("it is not a regular file");
    return false;
}

bool FileMedium::HoldsText() {
    std::error_code ec;
    // Only a confirmed absence gives false: a dangling link or a path that cannot be examined
    // counts as holding text.
    return fs::symlink_status(file_, ec).type() != fs::file_type::not_found;
}

std::string FileMedium::StillInPlace() const {
    return std::string("a damaged file is still in its place: ") + std::strerror(EEXIST);
}

std::string FileMedium::KeepAside(std::string& error) {
    checked_.reset();  // the path is about to change
    const std::string path = file_.string();
    std::string aside;
    // Tries FILE.damaged for n = 0, then FILE.damaged.1 up to FILE.damaged.999. A candidate that
    // cannot be examined counts as taken.
    for (int n = 0; n < 1000 && aside.empty(); ++n) {
        std::string candidate = path + ".damaged";
        if (n > 0) candidate.append(".").append(std::to_string(n));
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
            aside = std::move(candidate);
    }
    if (aside.empty()) {
        error = "no free name";
        return {};
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return {};
    }
    return "'" + aside + "'";
}

bool FileMedium::Write(const std::string& text, std::string& error) {
    auto fail = [&](const std::string& what, int err) {
        error = what + ": " + std::strerror(err);
        return false;
    };
    // A link is followed, so that it stays a link to the file it names. The check a save
    // makes just before has already looked at the path itself.
    std::error_code ec;
    fs::path target = file_;
    // Without a CheckWritable just before, the path is looked at here.
    const fs::file_type first = checked_ ? *checked_ : fs::symlink_status(file_, ec).type();
    checked_.reset();
    bool link = first == fs::file_type::symlink;
    for (int hops = 0; link; ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        // Forty links are followed; a forty-first, as in a cycle, fails with ELOOP.
        if (ec || hops == 40) return fail("following the link", ec ? ec.value() : ELOOP);
        // A relative link counts from its own directory: /a/conf naming ../b/real becomes
        // /a/../b/real.
        target = next.is_absolute() ? next : target.parent_path() / next;
        link = fs::is_symlink(target, ec);
    }
    if (target != file_) {
        const auto ts = fs::symlink_status(target, ec).type();
        // A missing target is accepted, so a dangling link can still be written through.
        if (ts != fs::file_type::not_found && ts != fs::file_type::regular) {
            error = "it links to '" + target.string() + "', which is not a regular file";
            return false;
        }
    }
    std::string step;
    int err = 0;
    if (!ReplaceFile(target.string(), text, step, err, *calls_)) return fail(step, err);
    return true;
}

}  // namespace platform
