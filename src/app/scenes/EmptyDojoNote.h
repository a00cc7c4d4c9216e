// Shows its note while the dojo's weapon container holds no weapon: a dojo opened for one
// style and left empty by the choice of another says "Pick a weapon" rather than nothing.
// Not while a dialog is up over it: seen through one, the note would read as part of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace app {

class EmptyDojoNote : public platform::Component {
  public:
    platform::Ref<platform::GameObject> container, note;
    std::vector<platform::Ref<platform::GameObject>> dialogs;

  protected:
    void Update() override;

  private:
    // The weapons and the dialogs change only with a scene change.
    std::uint64_t seenChanges_ = ~std::uint64_t{0};
};

}  // namespace app
