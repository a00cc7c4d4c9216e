/*
 * Splits each 64-bit value into two ints for the settings store and joins them again on reading;
 * booleans become 0 or 1. The overloads without a store argument look up the current one and
 * forward to those that take it.
 */
#include "platform/core/PrefsExtended.h"

#include <string>

namespace platform {

namespace {

std::string LowKey(std::string_view key) {
    return std::string(key) + "_lowBits";
}
std::string HighKey(std::string_view key) {
    return std::string(key) + "_highBits";
}

// The halves are stored as the int32 bit patterns of the unsigned halves.
std::int32_t Low(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
// Shifts as unsigned, so no sign bits are dragged in. For 4294967298, which is 2^32 + 2, High
// gives 1 and Low gives 2.
std::int32_t High(std::int64_t v) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

}  // namespace

void PrefsExtended::SetLong(SettingsStore& store, std::string_view key, std::int64_t value) {
    store.SetInt(LowKey(key), Low(value));
    store.SetInt(HighKey(key), High(value));
}

std::int64_t PrefsExtended::GetLong(const SettingsStore& store, std::string_view key,
                                    std::int64_t def) {
    // Each half falls back to the matching half of def, so with neither key stored the two join
    // into def itself.
    const auto high = static_cast<std::uint32_t>(store.GetInt(HighKey(key), High(def)));
    const auto low = static_cast<std::uint32_t>(store.GetInt(LowKey(key), Low(def)));
    // Both halves must be unsigned before widening: a low half stored as -2 would otherwise
    // sign-extend and overwrite the high half with ones.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

void PrefsExtended::SetBool(SettingsStore& store, std::string_view key, bool value) {
    store.SetInt(key, value ? 1 : 0);
}

bool PrefsExtended::GetBool(const SettingsStore& store, std::string_view key, bool def) {
    if (!store.HasKey(key)) return def;
    // Only a stored 1 reads as true; any other int, such as 2, gives false rather than def.
    return store.GetInt(key) == 1;
}

void PrefsExtended::SetLong(std::string_view key, std::int64_t value) {
    if (auto* s = SettingsStore::Current()) SetLong(*s, key, value);
}

std::int64_t PrefsExtended::GetLong(std::string_view key, std::int64_t def) {
    const auto* s = SettingsStore::Current();
    return s ? GetLong(*s, key, def) : def;
}

void PrefsExtended::SetBool(std::string_view key, bool value) {
    if (auto* s = SettingsStore::Current()) SetBool(*s, key, value);
}

bool PrefsExtended::GetBool(std::string_view key, bool def) {
    const auto* s = SettingsStore::Current();
    return s ? GetBool(*s, key, def) : def;
}

}  // namespace platform
