/*
 * Runs a counted job in slices: Start registers Step with VoTime, Step calls the bound delegate
 * and counts, and End removes the same binding once the count is met.
 */
#include "framework/VoLoader.h"

#include "framework/VoTime.h"

namespace Vo {

void VoLoader::Set(float timePerLoad_, int executePerLoad_, int maxOrders_,
                   VoidDelegate onExecute) {
    timePerLoad = timePerLoad_;
    executePerLoad = static_cast<float>(executePerLoad_);
    maxOrders = maxOrders_;
    onVoidExecute = onExecute;
    // Step tries the int delegate first, so one left from an earlier Set would shadow this one.
    onIntExecute = nullptr;
}

void VoLoader::Set(float timePerLoad_, int executePerLoad_, int maxOrders_, IntDelegate onExecute) {
    timePerLoad = timePerLoad_;
    executePerLoad = static_cast<float>(executePerLoad_);
    maxOrders = maxOrders_;
    onIntExecute = onExecute;
    onVoidExecute = nullptr;
}

void VoLoader::Start() {
    currentOrder = 0;
    // The end test is an exact count: without steps to make it would tick for ever.
    if (maxOrders < 1) return;
    VoTime::Add(VoTime::TimeSpaceType::System, VoidDelegate::Bind<&VoLoader::Step>(*this),
                timePerLoad, 0);
}

float VoLoader::Progress() const {
    if (maxOrders < 1) return 1.0f;
    return static_cast<float>(currentOrder) / static_cast<float>(maxOrders);
}

void VoLoader::Step() {
    for (int i = 0; static_cast<float>(i) < executePerLoad; ++i) {
        if (onIntExecute)
            onIntExecute(currentOrder);
        else if (onVoidExecute)
            onVoidExecute();
        currentOrder += 1;
        // Checked after each step, so a tick can stop part-way: with maxOrders 10 and
        // executePerLoad 4 the ticks make 4, 4 and 2 steps.
        if (currentOrder == maxOrders) {
            End();
            return;
        }
    }
}

void VoLoader::End() {
    VoTime::Remove(VoidDelegate::Bind<&VoLoader::Step>(*this));
}

}  // namespace Vo
