// Killed while saving: a child process saves settings in a loop (single keys, purchases and a
// clear's reward) and is killed with SIGKILL at random moments, mid-write among them. After
// every kill the file is whole (SQLite's integrity check), every step the child acknowledged
// is in it, and every batch landed whole: the coins always match the purchases and clears.
// PEDALRUSH_KILLS sets the number of kills (200 by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "EngineTestSupport.h"
#include "engine/platform/SettingsStore.h"

using engine::SettingsStore;

namespace {

std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open";
    sqlite3_stmt* q = nullptr;
    std::string verdict = "no verdict";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return verdict;
}

// Counts of purchase steps (i % 4 in 1, 2) and clear steps (i % 4 == 3) in 1..step.
int purchasesUpTo(int step) { return step / 4 * 2 + (step % 4 >= 1) + (step % 4 >= 2); }
int clearsUpTo(int step) { return step / 4 + (step % 4 >= 3); }

} // namespace

TEST(SettingsStoreKills, EveryAcknowledgedSaveSurvivesAKillAndEveryBatchLandsWhole) {
    const char* env = std::getenv("PEDALRUSH_KILLS");
    const int kills = env ? std::atoi(env) : 200;
    ASSERT_GT(kills, 0);
    testing_support::TempDir dir;
    const std::string file = (dir.path() / "settings.db").string();
    std::mt19937 rng(20261224);
    std::vector<std::string> words = testing_support::launchCommand(PEDALRUSH_SETTINGS_WRITER);
    words.push_back(dir.path().string());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int lastAcked = 0, midWrite = 0;
    for (int k = 0; k < kills; ++k) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        // Let it acknowledge a few steps, then kill it at a moment of its own.
        const int wanted = std::uniform_int_distribution<int>(1, 30)(rng);
        std::string acks;
        int seen = 0;
        char buf[256];
        while (seen < wanted) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            acks.append(buf, static_cast<size_t>(n));
            seen = static_cast<int>(std::count(acks.begin(), acks.end(), '\n'));
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 1500)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status << ") after " << acks;
        // Whatever it acknowledged before it died is still in the pipe.
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) acks.append(buf, static_cast<size_t>(n));
        close(out[0]);
        if (!acks.empty() && acks.back() != '\n') acks.resize(acks.rfind('\n') + 1);
        if (!acks.empty()) {
            const size_t from = acks.rfind('\n', acks.size() - 2);
            lastAcked = std::stoi(acks.substr(from == std::string::npos ? 0 : from + 1));
        }

        ASSERT_EQ(integrity(file), "ok") << "after kill " << k;
        auto s = SettingsStore::open(dir.path());
        ASSERT_TRUE(s->notices().empty()) << "after kill " << k << ": " << s->notices().front();
        const int step = s->getInt("step");
        ASSERT_GE(step, lastAcked) << "an acknowledged save was lost at kill " << k;
        midWrite += step > lastAcked; // killed after a commit but before its acknowledgement
        ASSERT_EQ(s->getInt("purchases"), purchasesUpTo(step)) << "kill " << k;
        ASSERT_EQ(s->getInt("clears"), clearsUpTo(step)) << "kill " << k;
        ASSERT_EQ(s->getInt("score"), 100000 - 10 * purchasesUpTo(step) + 300 * clearsUpTo(step)) << "kill " << k;
        lastAcked = step;
    }
    std::printf("%d kills, %d steps saved, %d kills between a save and its acknowledgement\n", kills, lastAcked, midWrite);
}
