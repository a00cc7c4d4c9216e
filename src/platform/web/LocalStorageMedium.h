// The settings store's text in the browser's localStorage under one key: setItem replaces
// the whole value at once, so a save is never half written. Damaged text is kept under
// KEY.damaged (then KEY.damaged.1, ...), never overwritten.
#pragma once

#include <string>

#include "platform/core/SettingsMedium.h"

namespace platform::web {

class LocalStorageMedium final : public SettingsMedium {
  public:
    explicit LocalStorageMedium(std::string key);

    std::optional<std::string> Read(std::string& error) override;
    bool Write(const std::string& text, std::string& error) override;
    std::string KeepAside(std::string& error) override;
    std::string Name() const override { return "localStorage '" + key_ + "'"; }

  private:
    std::string key_;
};

}  // namespace platform::web
