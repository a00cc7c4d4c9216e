// A few switches that can be changed from the remote configuration service without a release.
// Registers the in-app defaults, fetches once per process and activates what the fetch
// brought; lookups read the service's active values at the moment of the call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/RemoteConfig.h"

class NRemoteConfig : public platform::Component {
  public:
    // Registered at creation; the scene may give the ones of its data file.
    std::vector<platform::RemoteConfig::Default> defaults = {
        {"removeCoin", "0"}, {"openAdsSplash", "true"}, {"interSplash", "false"}};

    static NRemoteConfig* Instance();

    void FetchDataAsync();
    static std::string GetValueString(std::string_view key);
    static bool GetValueBool(std::string_view key);

  protected:
    void Awake() override;

  private:
    static void FetchComplete(platform::RemoteConfig::TaskState state);
};
