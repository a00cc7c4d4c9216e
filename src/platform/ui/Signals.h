// The two process-wide signal streams of the view framework. Views announce on the view stream
// each time they start to show or hide, buttons announce their clicks on the button stream;
// anything may listen through a SignalReceiver.
//
// Delivery rules: receivers run in connection order. A receiver connected during a delivery
// first hears the next signal; one disconnected (or destroyed) during a delivery is not called
// again, and no other live receiver is skipped because of it. Signals sent from inside a
// handler are delivered at once, to every receiver. A receiver must not be destroyed from its
// own handler (disconnecting itself is fine).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/InplaceFunction.h"

namespace platform {

enum class ViewCommand {
    Show = 0,
    Hide = 1,
    InstantShow = 2,
    InstantHide = 3,
    ReverseShow = 4,
    ReverseHide = 5
};
enum class ButtonTrigger { Click = 0, DoubleClick = 1, LongClick = 2 };

const char* ViewCommandName(ViewCommand command);
const char* ButtonTriggerName(ButtonTrigger trigger);

struct ViewSignalData {
    std::string category;
    std::string name;
    ViewCommand command = ViewCommand::Show;
};

struct ButtonSignalData {
    std::string category;
    std::string name;
    ButtonTrigger trigger = ButtonTrigger::Click;
};

// One signal carries view data, button data or neither (a stream may carry other news).
struct Signal {
    const ViewSignalData* view = nullptr;
    const ButtonSignalData* button = nullptr;
};

class SignalStream;

class SignalReceiver {
  public:
    using Handler = InplaceFunction<void(const Signal&)>;

    SignalReceiver() = default;
    explicit SignalReceiver(Handler handler) : handler_(std::move(handler)) {}
    ~SignalReceiver();
    SignalReceiver(const SignalReceiver&) = delete;
    SignalReceiver& operator=(const SignalReceiver&) = delete;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // A receiver listens to one stream at a time; connecting to another leaves the first.
    void Connect(SignalStream& stream);
    void Disconnect();
    bool connected() const { return stream_ != nullptr; }

  private:
    friend class SignalStream;
    Handler handler_;
    SignalStream* stream_ = nullptr;
};

class SignalStream {
  public:
    SignalStream() = default;
    ~SignalStream();
    SignalStream(const SignalStream&) = delete;
    SignalStream& operator=(const SignalStream&) = delete;

    static SignalStream& Views();
    static SignalStream& Buttons();

    void Send(const Signal& signal);
    std::size_t receiverCount() const;

  private:
    friend class SignalReceiver;
    void Add(SignalReceiver& r);
    void Remove(SignalReceiver& r);

    // Removals during a delivery leave a null behind, swept once the outermost one ends.
    std::vector<SignalReceiver*> receivers_;
    int depth_ = 0;
    bool holes_ = false;
};

}  // namespace platform
