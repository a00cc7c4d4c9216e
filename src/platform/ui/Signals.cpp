/*
 * Delivers signals to receivers in connection order and keeps both ends of a connection in step. A
 * stream holds raw pointers to its receivers and a connected receiver points back at its stream,
 * so whichever is destroyed first unlinks itself from the other. Removal during a Send only blanks
 * the slot, and the outermost Send sweeps the blanks.
 */
#include "platform/ui/Signals.h"

#include <algorithm>

namespace platform {

const char* ViewCommandName(ViewCommand command) {
    switch (command) {
        case ViewCommand::Show:
            return "Show";
        case ViewCommand::Hide:
            return "Hide";
        case ViewCommand::InstantShow:
            return "InstantShow";
        case ViewCommand::InstantHide:
            return "InstantHide";
        case ViewCommand::ReverseShow:
            return "ReverseShow";
        case ViewCommand::ReverseHide:
            return "ReverseHide";
    }
    return "?";
}

const char* ButtonTriggerName(ButtonTrigger trigger) {
    switch (trigger) {
        case ButtonTrigger::Click:
            return "Click";
        case ButtonTrigger::DoubleClick:
            return "DoubleClick";
        case ButtonTrigger::LongClick:
            return "LongClick";
    }
    return "?";
}

SignalReceiver::~SignalReceiver() {
    Disconnect();
}

void SignalReceiver::Connect(SignalStream& stream) {
    // Connecting again to the same stream keeps the receiver's place in the order.
    if (stream_ == &stream) return;
    Disconnect();
    stream.Add(*this);
    stream_ = &stream;
}

void SignalReceiver::Disconnect() {
    if (!stream_) return;
    stream_->Remove(*this);
    stream_ = nullptr;
}

SignalStream::~SignalStream() {
    // Without this, a receiver outliving the stream would call Remove on a destroyed object.
    for (SignalReceiver* r : receivers_)
        if (r) r->stream_ = nullptr;
}

SignalStream& SignalStream::Views() {
    static SignalStream stream;
    return stream;
}

SignalStream& SignalStream::Buttons() {
    static SignalStream stream;
    return stream;
}

void SignalStream::Add(SignalReceiver& r) {
    receivers_.push_back(&r);
}

void SignalStream::Remove(SignalReceiver& r) {
    const auto it = std::find(receivers_.begin(), receivers_.end(), &r);
    if (it == receivers_.end()) return;
    // Erasing here would shift later receivers under a running Send: if A removes B from A, B, C,
    // then C must stay at index 2.
    if (depth_ > 0) {
        *it = nullptr;
        holes_ = true;
    } else {
        receivers_.erase(it);
    }
}

std::size_t SignalStream::receiverCount() const {
    return static_cast<std::size_t>(
        std::count_if(receivers_.begin(), receivers_.end(), [](auto* r) { return r != nullptr; }));
}

void SignalStream::Send(const Signal& signal) {
    ++depth_;
    // Receivers connected from here on sit past `n` and wait for the next signal. Indices, not
    // iterators: a connection may grow the vector.
    const std::size_t n = receivers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SignalReceiver* r = receivers_[i];
        if (r && r->handler_) r->handler_(signal);
    }
    // Nested sends index the same vector, so only the outermost may compact it.
    if (--depth_ == 0 && holes_) {
        std::erase(receivers_, nullptr);
        holes_ = false;
    }
}

}  // namespace platform
