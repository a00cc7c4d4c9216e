/*
 * Checks that the singleton base builds its instance on first use, whether through Singleton() or
 * Initialize(), and runs OnInitialize once. Service counts both events in statics and calls back
 * into the base from inside its own set-up, where a second set-up or a different instance would
 * show in the counts and in seenInside.
 */
#include "framework/VoSingleton.h"

#include <gtest/gtest.h>

namespace Vo {
namespace {

class Service : public VoSingleton<Service> {
  public:
    static inline int constructed = 0;
    static inline int initialized = 0;
    static inline Service* seenInside = nullptr;
    Service() { ++constructed; }

  protected:
    void OnInitialize() override {
        ++initialized;
        // Re-entrant: the instance being set up, no second set-up.
        seenInside = &Singleton();
        Initialize();
    }
};

class VoSingletonTest : public ::testing::Test {
  protected:
    VoSingletonTest() {
        // The reset comes first so that the next use has to construct again. The counters and
        // seenInside are statics that outlive a test, so they are cleared by hand.
        Service::ResetForTests();
        Service::constructed = Service::initialized = 0;
        Service::seenInside = nullptr;
    }
    ~VoSingletonTest() override { Service::ResetForTests(); }
};

TEST_F(VoSingletonTest, FirstReadConstructsAndInitialisesOnce) {
    EXPECT_FALSE(Service::HasBeenInitialized());
    Service& s = Service::Singleton();
    EXPECT_TRUE(Service::HasBeenInitialized());
    EXPECT_EQ(&Service::Singleton(), &s);
    EXPECT_EQ(Service::seenInside, &s);
    Service::Initialize();
    EXPECT_EQ(Service::constructed, 1);
    EXPECT_EQ(Service::initialized, 1);
}

TEST_F(VoSingletonTest, InitializeBeforeAnyReadCreatesTheInstance) {
    Service::Initialize();
    EXPECT_TRUE(Service::HasBeenInitialized());
    EXPECT_EQ(Service::constructed, 1);
    EXPECT_EQ(Service::initialized, 1);
    EXPECT_EQ(Service::seenInside, &Service::Singleton());
}

}  // namespace
}  // namespace Vo
