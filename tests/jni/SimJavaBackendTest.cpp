// `weaponsim sim` with the torch's Java side in a JVM traces what it traces with the desktop
// bridge.
#include <gtest/gtest.h>

#include <string>

#include "app/RunCommand.h"

namespace {

using Result = CommandResult;

// `env` is a prefix such as "WEAPONSIM_JAVA=jni".
Result RunExe(const std::string& args, const std::string& env = "") {
    const std::string command = "env " + env + " '" WEAPONSIM_EXE "' " + args + " 2>/dev/null";
    return RunCommand(command);
}

// A rifle's shots switch the torch; a held saber asks for it every frame.
TEST(SimJavaBackendTest, ASessionTracesTheSameRecordsOverJni) {
    for (const char* scenario : {"rifle_auto.sim", "saber_hold.sim"}) {
        SCOPED_TRACE(scenario);
        const std::string script = std::string("sim '" WEAPONSIM_SCENARIO_DIR "/") + scenario + "'";
        const Result desktop = RunExe("--java desktop " + script);
        const Result jni = RunExe(script + " --java jni");
        ASSERT_EQ(desktop.exitCode, 0);
        ASSERT_EQ(jni.exitCode, 0);
        EXPECT_NE(desktop.out.find(R"("ev":"torch","on":true)"), std::string::npos);
        EXPECT_NE(desktop.out.find(R"("ev":"torch","on":false)"), std::string::npos);
        EXPECT_EQ(jni.out, desktop.out);
    }
}

TEST(SimJavaBackendTest, TheEnvironmentChoosesTheJavaSideAndTheOptionOverridesIt) {
    const std::string script = "sim '" WEAPONSIM_SCENARIO_DIR "/rifle_auto.sim'";
    const Result fromEnv = RunExe(script, "WEAPONSIM_JAVA=jni");
    EXPECT_EQ(fromEnv.exitCode, 0);
    EXPECT_EQ(fromEnv.out, RunExe(script + " --java jni").out);
    EXPECT_EQ(RunExe(script + " --java desktop", "WEAPONSIM_JAVA=bogus").exitCode, 0);
    // Without its Java classes the app does not start.
    EXPECT_EQ(RunExe(script, "WEAPONSIM_JAVA=jni WEAPONSIM_JAVA_CLASSPATH=/nonexistent").exitCode,
              1);
}

TEST(SimJavaBackendTest, AnUnknownJavaSideIsACommandLineError) {
    for (const char* args : {"--java", "--java android", "--java JNI"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(
            RunExe(std::string(args) + " sim '" WEAPONSIM_SCENARIO_DIR "/basic.sim'").exitCode, 2);
    }
}

}  // namespace
