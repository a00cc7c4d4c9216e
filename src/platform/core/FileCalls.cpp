/*
 * Forwards each call to the system unchanged, with no retry, so short writes, EINTR and errno
 * reach the caller as they came.
 */
#include "platform/core/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace platform {

int FileCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

ssize_t FileCalls::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int FileCalls::Close(int fd) {
    return ::close(fd);
}

int FileCalls::Link(int fd, const char* path) {
    // linkat with AT_EMPTY_PATH wants a capability an ordinary user lacks; the file's entry
    // under /proc does not.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Without AT_SYMLINK_FOLLOW this would try to link the /proc symlink itself, not the open
    // file. An existing `path` is not replaced: the call fails with EEXIST.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int FileCalls::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}

int FileCalls::Unlink(const char* path) {
    return ::unlink(path);
}

void IgnoreFileSizeSignal() {
#if defined(SIGXFSZ)
    struct sigaction now {};
    // SA_SIGINFO is tested first because with it set the handler is in sa_sigaction, and
    // sa_handler may not be read.
    if (::sigaction(SIGXFSZ, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
        now.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
#endif
}

FileCalls& FileCalls::System() {
    // Built on first use and shared by every caller.
    static FileCalls calls;
    return calls;
}

}  // namespace platform
