// A person's account of a run, made from its JSON Lines trace: how long it played, what each
// weapon did (shots by the fire mode they were fired in, reloads, a saber's charge-up and
// activation) and what the app said in its log. What `weaponsim play` prints when there is no
// window to show.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

class TraceAccount {
  public:
    // Lines that are not trace records are skipped.
    static std::string FromTrace(std::istream& trace);
};

}  // namespace app
