// The JNI tests' own main: the process ends without the exit-time leak check, which cannot
// scan a process with a JVM (see InProcessJvm.h); the JVM's threads still run at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(code);
}
