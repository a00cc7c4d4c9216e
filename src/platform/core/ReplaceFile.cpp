#include "platform/core/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace platform {
namespace {

// Errors that say an unnamed file cannot be given a name here (no /proc, a file system that
// refuses): the named temporary is the way then.
bool CannotName(int err) {
    return err == ENOENT || err == EPERM || err == EACCES || err == EOPNOTSUPP || err == ENOTSUP ||
           err == EXDEV || err == ENOSYS || err == EINVAL;
}

std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(FileCalls& calls, int fd, std::string_view text, int& err) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = calls.Write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            err = n < 0 ? errno : EIO;
            return false;
        }
    }
    return true;
}

int Sync(FileCalls& calls, int fd) {
    int r = 0;
    do r = calls.Fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view text, std::string& step, int& err,
                 FileCalls& calls) {
    IgnoreFileSizeSignal();
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    auto fail = [&](std::string what, int e) {
        step = std::move(what);
        err = e;
        return false;
    };

    // The fixed temporary name of earlier builds: whatever a crash or someone else left there
    // (a hard link to another file, a link, a FIFO) goes by name and is never opened.
    const std::string stale = path + ".tmp";
    struct stat st {};
    if (::lstat(stale.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) calls.Unlink(stale.c_str());

    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

#if defined(O_TMPFILE)
    bool unnamed = true;
#else
    bool unnamed = false;
#endif
    for (;;) {
        std::string name;  // the temporary's, once it has one
        int fd = -1;
#if defined(O_TMPFILE)
        if (unnamed) {
            // Any failure here is met again, and reported, by the named temporary.
            fd = calls.Open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                unnamed = false;
                continue;
            }
        }
#endif
        if (!unnamed) {
            // O_EXCL: a name taken since is skipped, never opened.
            for (int tries = 0; fd < 0 && tries < 100; ++tries) {
                name = TemporaryName(path);
                fd = calls.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600);
                if (fd < 0 && errno != EEXIST) break;
            }
        }
        if (fd < 0) return fail("creating the new copy in '" + dir + "'", errno);

        auto abandon = [&](std::string what, int e) {
            if (fd >= 0) calls.Close(fd);
            if (!name.empty()) calls.Unlink(name.c_str());
            return fail(std::move(what), e);
        };
        if (hadOld) {
            // Owner first: a change of owner clears the set-id bits the mode may bring back.
            struct stat now {};
            if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
                (void)::fchown(fd, old.st_uid, old.st_gid);  // only where it may
            (void)::fchmod(fd, old.st_mode & 07777);  // else it stays 600: no wider than before
        }
        int e = 0;
        if (!WriteAll(calls, fd, text, e)) return abandon("writing the new copy", e);
        if (Sync(calls, fd) != 0) return abandon("flushing the new copy", errno);
        if (name.empty()) {
            int r = -1;
            for (int tries = 0; r != 0 && tries < 100; ++tries) {
                name = TemporaryName(path);
                r = calls.Link(fd, name.c_str());
                if (r != 0 && errno != EEXIST) break;
            }
            if (r != 0) {
                e = errno;
                name.clear();
                if (!CannotName(e)) return abandon("naming the new copy", e);
                calls.Close(fd);
                unnamed = false;
                continue;
            }
        }
        const int closed = calls.Close(fd);
        fd = -1;
        if (closed != 0) return abandon("closing the new copy", errno);
        if (calls.Rename(name.c_str(), path.c_str()) != 0) return abandon("replacing it", errno);
        break;
    }

    // Without this the rename itself may not survive a power cut.
    const int dfd = calls.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0) return fail("opening directory '" + dir + "'", errno);
    const bool synced = Sync(calls, dfd) == 0;
    const int e = errno;
    calls.Close(dfd);
    if (!synced) return fail("syncing directory '" + dir + "'", e);
    return true;
}

}  // namespace platform
