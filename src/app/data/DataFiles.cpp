#include "app/data/DataFiles.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace app {

namespace fs = std::filesystem;

std::string DataFilePath(std::string_view name) {
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("WEAPONSIM_DATA_DIR"); env && *env) dirs.emplace_back(env);
    std::error_code ec;
    // Linux names the running binary here; elsewhere (the web) there is no such folder.
    if (const fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec)
        dirs.push_back(exe.parent_path() / "data");
#ifdef WEAPONSIM_DATA_DIR
    dirs.emplace_back(WEAPONSIM_DATA_DIR);
#endif
    if (dirs.empty()) return std::string(name);
    for (const fs::path& d : dirs)
        if (fs::is_regular_file(d / name, ec)) return (d / name).string();
    return (dirs.front() / name).string();
}

}  // namespace app
