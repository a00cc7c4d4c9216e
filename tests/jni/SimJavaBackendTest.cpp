// `weaponsim sim` with the torch's Java side in a JVM traces what it traces with the desktop
// bridge.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
};

// `env` is a prefix such as "WEAPONSIM_JAVA=jni".
Result RunExe(const std::string& args, const std::string& env = "") {
    const std::string command = "env " + env + " '" WEAPONSIM_EXE "' " + args + " 2>/dev/null";
    Result r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SimJavaBackendTest, ARifleSessionTracesTheSameRecordsOverJni) {
    const std::string script = "sim '" WEAPONSIM_SCENARIO_DIR "/rifle_auto.sim'";
    const Result desktop = RunExe("--java desktop " + script);
    const Result jni = RunExe(script + " --java jni");
    ASSERT_EQ(desktop.exitCode, 0);
    ASSERT_EQ(jni.exitCode, 0);
    EXPECT_NE(desktop.out.find(R"("ev":"torch","on":true)"), std::string::npos);
    EXPECT_NE(desktop.out.find(R"("ev":"torch","on":false)"), std::string::npos);
    EXPECT_EQ(jni.out, desktop.out);

    // The environment chooses too, and the option overrides it.
    const Result fromEnv = RunExe(script, "WEAPONSIM_JAVA=jni");
    EXPECT_EQ(fromEnv.exitCode, 0);
    EXPECT_EQ(fromEnv.out, desktop.out);
    EXPECT_EQ(RunExe(script + " --java desktop", "WEAPONSIM_JAVA=bogus").exitCode, 0);
}

TEST(SimJavaBackendTest, AnUnknownJavaSideIsACommandLineError) {
    for (const char* args : {"--java", "--java android", "--java JNI"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(
            RunExe(std::string(args) + " sim '" WEAPONSIM_SCENARIO_DIR "/basic.sim'").exitCode, 2);
    }
}

}  // namespace
