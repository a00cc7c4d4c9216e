// Where a settings store keeps its text when that is not a file of its own (a browser's
// storage). The store reads the whole text on Load and hands the whole new text to Write on
// Save, so a medium whose write replaces the stored text in one step never holds half a save.
#pragma once

#include <optional>
#include <string>

namespace platform {

class SettingsMedium {
  public:
    virtual ~SettingsMedium() = default;

    // The stored text; nullopt when nothing is stored yet. On failure, nullopt with `error` set.
    virtual std::optional<std::string> Read(std::string& error) = 0;
    // Replaces the stored text in one step; false with `error` set when it could not.
    virtual bool Write(const std::string& text, std::string& error) = 0;
    // Keeps the stored (damaged) text aside for inspection, under a name no earlier copy has,
    // and removes it from its place; returns that name, or empty with `error` set.
    virtual std::string KeepAside(std::string& error) = 0;
    // How the log names it, e.g. "localStorage 'weaponsim.settings'".
    virtual std::string Name() const = 0;

    // How the problem reads when Read fails with `error`, after Name().
    virtual std::string ReadProblem(const std::string& error) const {
        return "cannot be read: " + error;
    }
    // False, with `error` set, when what is in the place must never be written over.
    virtual bool CheckWritable(std::string& /*error*/) { return true; }
    // False when the stored text is gone, so there is nothing left to keep aside.
    virtual bool HoldsText() { return true; }
    // Why a save is refused while damaged text could not be kept aside.
    virtual std::string StillInPlace() const { return "a damaged copy is still in its place"; }
};

}  // namespace platform
