// Player preferences: ints, floats and strings by key, kept in one text file that survives
// crashes and power loss. A damaged file is reported and kept aside, never lost or reused.
//
// Trace: "prefs" {key, value} for every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/core/FileCalls.h"
#include "platform/core/FileMedium.h"
#include "platform/core/SettingsMedium.h"

namespace platform {

class SettingsStore {
  public:
    // An empty path keeps the store in memory only.
    explicit SettingsStore(std::filesystem::path file = {});
    // Keeps the text in `medium` instead of a file, by the same rules; the medium must
    // outlive the store.
    explicit SettingsStore(SettingsMedium& medium);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    // Replaces the contents with the file's. Never throws. A regular file whose content fails
    // its checks is moved aside and the store starts empty; a path that is not a regular file,
    // or a file that cannot be read, is left exactly as it is (see FileProblem).
    void Load();
    // Returns false (and logs) when the file could not be written; the old file is then intact.
    bool Save();

    // Why the file cannot be used at all since the last Load: it is not a regular file or
    // cannot be read. Such a path is never moved, renamed or written; every Save fails.
    // Empty when the file is usable.
    const std::string& FileProblem() const { return fileProblem_; }
    // Drops the file: from now on the store lives in memory only.
    void ForgetFile();
    // Whether the last Save that had something to write failed.
    bool LastSaveFailed() const { return lastSaveFailed_; }
    // Store errors go to the log and, when set, here too (a command-line run shows them).
    void SetErrorSink(std::function<void(const std::string&)> sink) {
        errorSink_ = std::move(sink);
    }

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& File() const { return file_; }
    // The system calls a save makes (tests fail them); they must outlive the store.
    void SetFileCalls(FileCalls& calls) {
        if (fileMedium_) fileMedium_->SetCalls(calls);
    }

    static SettingsStore* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Value = std::variant<std::int32_t, float, std::string>;
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    template <class T>
    const T* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void Error(const std::string& msg);
    bool KeepAside(const std::string& problem);

    static inline SettingsStore* current_ = nullptr;

    std::filesystem::path file_;
    std::unique_ptr<FileMedium> fileMedium_;
    SettingsMedium* medium_ = nullptr;
    Map values_;
    bool dirty_ = false;
    // Set when a damaged file could not be moved away, so Save must not write over it; Save
    // tries the move again first.
    bool damagedInPlace_ = false;
    std::string damage_;
    std::string fileProblem_;
    bool lastSaveFailed_ = false;
    std::function<void(const std::string&)> errorSink_;
};

}  // namespace platform
