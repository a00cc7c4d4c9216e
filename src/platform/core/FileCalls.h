// The system calls that write a file, behind one seam: a test puts in calls that fail at any
// step (a full disk, an I/O error, a short write, a failed fsync, close or rename) to show
// what the writer does then, without a broken disk. Each returns what the system call
// returns and sets errno as it does.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

class FileCalls {
  public:
    virtual ~FileCalls() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    // Gives the open file `fd`, which has no name (O_TMPFILE), the name `path`.
    virtual int Link(int fd, const char* path);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);

    // The real calls.
    static FileCalls& System();
};

// Makes SIGXFSZ ignored unless the program handles it, so that a file-size limit (ulimit -f)
// fails a write with EFBIG, reported like any write error, instead of ending the program.
void IgnoreFileSizeSignal();

}  // namespace platform
