// The component on every pooled copy: its hooks, its list and whether it is handed out.
#pragma once

#include <string>

#include "framework/Delegate.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoPoolList;

class VoPoolObject : public platform::Component {
  public:
    VoidDelegate onActivate;
    VoidDelegate onDeactivate;

    void AddDelegates(VoidDelegate _onActivate, VoidDelegate _onDeactivate);
    // Deactivates the copy and remembers its list and name.
    void SetPoolInfo(VoPoolList& poolList, std::string objectName);
    void Activate();
    // Gives the copy back to its list; nothing when it is not handed out.
    void Deactivate();
    // onDeactivate, then the scene object goes inactive.
    void Recycle();

    bool IsActive() const { return isActive; }
    const std::string& Name() const { return name; }
    VoPoolList* ActiveList() const;

  private:
    friend class VoPoolList;
    platform::Ref<VoPoolList> activeList;
    bool isActive = false;
    std::string name = "Unnamed";
};

}  // namespace Vo
