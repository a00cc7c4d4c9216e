// Kills a process that saves the settings store in a loop, at random moments, and checks the
// file after every kill: it reads as the last save the child saw succeed or the one after it,
// never torn, never empty once a save has succeeded. Each save adds a key, so the file grows
// and the kills land in every part of a save.
//
//   weaponsim_kill_test [--kills N] [--seed S] [--dir DIR]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeysPerSave = 8;

std::string Key(int gen, int j) {
    return "k" + std::to_string(gen) + "." + std::to_string(j);
}

std::string Value(int gen, int j) {
    return "value of save " + std::to_string(gen) + ", key " + std::to_string(j) + " ภาษาไทย";
}

// The child: continues from what the file holds, one more key and generation per save, and
// reports each save that returned true on the pipe.
[[noreturn]] void SaveForever(const fs::path& file, int ackFd) {
    platform::SettingsStore store(file);
    store.Load();
    int gen = store.GetInt("gen", -1);
    for (;;) {
        ++gen;
        for (int j = 0; j < kKeysPerSave; ++j) store.SetString(Key(gen, j), Value(gen, j));
        store.SetInt("gen", gen);
        if (!store.Save()) std::_Exit(3);
        const std::string ack = std::to_string(gen) + "\n";
        if (::write(ackFd, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
            std::_Exit(4);
    }
}

// The last whole number on the pipe, or `last` when nothing new came.
int DrainAcks(int fd, int last) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    // A kill may cut the last line short: only whole lines count.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        last = std::stoi(text.substr(start, end - start));
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 200;
    unsigned seed = 1;
    fs::path dir = fs::temp_directory_path() / ("weaponsim-kill-" + std::to_string(::getpid()));
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--kills")
            kills = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--dir")
            dir = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    if (kills <= 0) return 2;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.txt";
    std::mt19937 rng(seed);
    // Up to a few saves' worth: most kills land inside a save, some between two.
    std::uniform_int_distribution<int> delayUs(0, 40'000);

    int acked = -1;   // the last generation a child saw saved
    int onDisk = -1;  // what the file held after the last kill
    int ahead = 0;    // kills that left the file one save past the last ack
    int failures = 0;
    long saves = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(file, fds[1]);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const int before = acked;
        acked = DrainAcks(fds[0], acked);
        ::close(fds[0]);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "kill %d: the child exited by itself (status %d)\n", k, status);
            ++failures;
            break;
        }
        saves += acked - before;

        platform::SettingsStore check(file);
        check.Load();
        const int gen = check.GetInt("gen", -1);
        std::string problem;
        if (fs::exists(dir / "settings.txt.damaged"))
            problem = "the file was torn";
        else if (!check.FileProblem().empty())
            problem = check.FileProblem();
        else if (acked >= 0 && gen < 0)
            problem = "the file is empty or gone after a good save";
        else if (gen != acked && gen != acked + 1)
            problem = "it holds an unexpected save";
        else if (gen < onDisk)
            problem = "it went back to an older save";
        for (int i = 0; problem.empty() && i <= gen; ++i)
            for (int j = 0; problem.empty() && j < kKeysPerSave; ++j)
                if (check.GetString(Key(i, j)) != Value(i, j))
                    problem = "key " + Key(i, j) + " is wrong";
        if (problem.empty() && check.HasKey(Key(gen + 1, 0)))
            problem = "it holds a key from a later save";
        if (!problem.empty()) {
            std::fprintf(stderr, "kill %d: %s (last acknowledged save %d, file holds %d)\n", k,
                         problem.c_str(), acked, gen);
            ++failures;
            fs::rename(dir / "settings.txt.damaged", dir / ("torn-" + std::to_string(k)));
        }
        if (gen == acked + 1) ++ahead;
        onDisk = gen;
        // The next child starts from the file, so its first save is one past what is there.
        acked = gen;
    }
    std::printf(
        "store kill test: %d kills, %ld saves acknowledged, %d kills between a save's "
        "rename and its acknowledgement, %d keys at the end\n",
        kills, saves, ahead, (onDisk + 1) * kKeysPerSave + 1);
    std::printf("%d passed, %d failed\n", kills - failures, failures);
    if (failures == 0) fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
