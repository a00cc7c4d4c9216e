// A settings file with arbitrary content: loaded, or reported and set aside; never a crash,
// and a save after either is read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The system's temporary folder ($TMPDIR, else /tmp): /dev/shm is shared memory, not a
    // place for a program's files.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("weaponsim-fuzz-" + std::to_string(getpid()));
    static const int removedAtExit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    (void)removedAtExit;
    const std::filesystem::path file = dir / "settings.txt";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        platform::SettingsStore store(file);
        store.Load();
        if (!store.FileProblem().empty()) std::abort();  // it is a readable regular file
        store.SetInt("probe", 1);
        if (!store.Save()) std::abort();
    }
    platform::SettingsStore again(file);
    again.Load();
    if (again.GetInt("probe") != 1) std::abort();
    return 0;
}
