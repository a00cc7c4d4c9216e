// `weaponsim sound-report`: every catalogue weapon's sound rendered offline through the mixer,
// one line of figures each (see SoundCheck), with loudness and true peak measured to the
// EBU R128 standard by libebur128. Built into the program only when that library is there;
// the core library never needs it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

class SoundReport {
  public:
    // 0 when every figure is in its range, 1 when one is not, 2 for bad arguments.
    static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace app
