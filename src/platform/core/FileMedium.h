// The settings store's text in a file of its own, by POSIX calls: a save replaces the file in
// one step (ReplaceFile), a link is followed so that it stays a link, and a damaged file is
// renamed to FILE.damaged (then FILE.damaged.1, ...), never overwritten. A path that is not a
// regular file is never moved, renamed or written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/FileCalls.h"
#include "platform/core/SettingsMedium.h"

namespace platform {

class FileMedium final : public SettingsMedium {
  public:
    explicit FileMedium(std::filesystem::path file) : file_(std::move(file)) {}

    std::optional<std::string> Read(std::string& error) override;
    bool Write(const std::string& text, std::string& error) override;
    std::string KeepAside(std::string& error) override;
    std::string Name() const override { return "'" + file_.string() + "'"; }

    std::string ReadProblem(const std::string& error) const override { return error; }
    bool CheckWritable(std::string& error) override;
    bool HoldsText() override;
    std::string StillInPlace() const override;

    // The system calls a save makes (tests fail them); they must outlive the medium.
    void SetCalls(FileCalls& calls) { calls_ = &calls; }

  private:
    std::filesystem::path file_;
    FileCalls* calls_ = &FileCalls::System();
    // What CheckWritable saw at the path, for the Write that follows it in a save.
    std::optional<std::filesystem::file_type> checked_;
};

}  // namespace platform
