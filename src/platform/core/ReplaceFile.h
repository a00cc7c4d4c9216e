// Replaces a file's whole content in one step that neither a crash nor a power cut can tear:
// the text goes to a new temporary file beside it, which is flushed to disk and renamed over
// the old one, and then the folder is flushed. The temporary is made exclusively (unnamed
// where the file system can, else under a fresh name), so nothing left beside the file by an
// earlier run, a link to another file say, is ever written through. The new file keeps the
// old one's mode and, where it may, its owner; a new file is the user's alone (600).
// Ignores SIGXFSZ (see IgnoreFileSizeSignal).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/FileCalls.h"

namespace platform {

// `path` names the file itself, not a link to it. True once the new content is in place and
// flushed. Otherwise false, with `step` saying what failed ("writing the new copy") and `err`
// the errno; the old file is then as it was, except when only the folder's flush failed
// (`err` from that flush): the new content is in place but may not survive a power cut.
bool ReplaceFile(const std::string& path, std::string_view text, std::string& step, int& err,
                 FileCalls& calls = FileCalls::System());

}  // namespace platform
