// 64-bit integers and booleans on top of the int-only settings store. A long is kept as two
// ints, key + "_lowBits" and key + "_highBits", so files written elsewhere stay readable.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/SettingsStore.h"

namespace platform {

class PrefsExtended {
  public:
    static void SetLong(SettingsStore& store, std::string_view key, std::int64_t value);
    static std::int64_t GetLong(const SettingsStore& store, std::string_view key,
                                std::int64_t def = 0);
    static void SetBool(SettingsStore& store, std::string_view key, bool value);
    static bool GetBool(const SettingsStore& store, std::string_view key, bool def = false);

    // On SettingsStore::Current(); with no current store reads give the default and writes
    // are dropped.
    static void SetLong(std::string_view key, std::int64_t value);
    static std::int64_t GetLong(std::string_view key, std::int64_t def = 0);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool def = false);
};

}  // namespace platform
