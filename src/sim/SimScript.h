// A sim script: one command a line; '#' starts a comment anywhere on a line. The whole script
// is parsed before anything runs, so that a typo near the end costs no run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class SimScript {
  public:
    enum class Op {
        Frames,
        Wait,
        Hold,
        Release,
        Tap,
        Back,
        Accel,
        Shake,
        Pause,
        Resume,
        PrefsSet,
        Click,
        Pick,
        Color,
        AdsFill,
        AdsLatency,
        AdsShowFail,
        Remote,
        RemoteFail,
        RemoteThrottle,
        Permission,
        Consent,
        Screenshot,
    };
    enum class PrefsType { Int, Float, String };

    // One command; only the fields its op uses are set.
    struct Command {
        Op op = Op::Frames;
        int line = 0;
        std::string name;            // button, click target, prefs or remote key
        std::string text;            // prefs string, remote value, consent status
        std::int64_t count = 0;      // frames, pick index, prefs int
        double number = 0.0;         // seconds for wait and ads latency, prefs float
        std::array<float, 3> xyz{};  // accel, color
        bool on = false;             // ads fill / showfail, permission granted
        PrefsType prefsType = PrefsType::Int;
    };

    struct Error {
        int line = 0;
        std::string message;
    };

    // Reports every malformed line; the script is fit to run only when `errors` stays empty.
    static SimScript Parse(std::string_view text, std::vector<Error>& errors);

    const std::vector<Command>& commands() const { return commands_; }

    // The command as written in a script, e.g. "ads fill".
    static std::string_view Name(Op op);
    // `text` fit for a terminal: control bytes and bytes that are not UTF-8 become \xNN.
    static std::string Printable(std::string_view text);

  private:
    std::vector<Command> commands_;
};

}  // namespace app
