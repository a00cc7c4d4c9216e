// A clickable button of the UI view framework. A click (from the sim's `click`, the mouse or
// a touch) reaches it only while it is interactable and active; it then triggers its
// pointer-click behaviour, whose listeners run in subscription order, then `onClick`, then
// announces the click on the button stream with its category and name. Double and long
// clicks are only announced.
//
// Trace: "click" {object} for every click that reached the button, with "trigger" for a double
// or long click.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Signals.h"

namespace platform {

class UIButton : public Component {
  public:
    class Behaviour {
      public:
        using Listener = std::function<void()>;
        int Subscribe(Listener listener);  // returns a token
        void Unsubscribe(int token);
        void Trigger();
        std::size_t listenerCount() const { return listeners_.size() - removed_ + pending_.size(); }

      private:
        // Listeners may subscribe and unsubscribe while the listeners run, without moving or
        // destroying the one running: removals are marked with token 0, additions wait in
        // `pending_`, and both settle when the outermost Trigger is done.
        std::vector<std::pair<int, Listener>> listeners_;
        std::vector<std::pair<int, Listener>> pending_;
        int next_ = 1;
        int triggering_ = 0;
        std::size_t removed_ = 0;
    };

    bool interactable = true;
    std::string category;                        // e.g. "Menu", "Navigation"
    std::string buttonName;                      // e.g. "StyleSelect", "Back"
    std::vector<std::function<void()>> onClick;  // bound by the scene

    // The pointer-click behaviour, made on first request when `addIfMissing`.
    Behaviour* PointerClick(bool addIfMissing);
    // Each returns false when the button could not be clicked (inactive or not interactable).
    bool Click();
    bool DoubleClick() { return Announce(ButtonTrigger::DoubleClick); }
    bool LongClick() { return Announce(ButtonTrigger::LongClick); }

  private:
    bool Announce(ButtonTrigger trigger);
    std::unique_ptr<Behaviour> pointerClick_;
};

}  // namespace platform
