// The ad network's start-up: the order of the calls when the menu scene starts, the pause
// and resume forwarding, the settings file, and the desktop's stand-in network.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/kits/AdNetwork.h"
#include "game/ads/AdSettings.h"
#include "game/ads/MyAppStart.h"
#include "game/state/Constants.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

// The lines of the start-up and of the stand-in network, in the order written.
std::vector<std::string> adLines(const LogCapture& log) {
    // Searching backwards from position 0 can match only at the start of a line, so this is a
    // prefix test: a line that merely mentions the tag further on is left out.
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
        if (l.rfind(game::MyAppStart::tag, 0) == 0 || l.rfind("AdNetwork.", 0) == 0) out.push_back(l);
    return out;
}

// An SDK adapter as a mobile build would install it, recording what reaches it.
class RecordingAdNetwork : public AdNetwork {
public:
    // Keeps a reference to the test's own list, which stays readable after the engine has taken
    // ownership of the adapter.
    explicit RecordingAdNetwork(std::vector<std::string>& calls) : calls_(calls) {}
    void setClientSideCallbacks(bool on) override { calls_.push_back(std::string("callbacks ") + (on ? "on" : "off")); }
    std::string getAdvertiserId() override {
        calls_.push_back("advertiser id");
        // A fixed id that the test can find again in the log, which shows that the returned value
        // is used.
        return "ad-1234";
    }
    void validateIntegration() override { calls_.push_back("integration"); }
    void setUserId(const std::string& id) override { calls_.push_back("user " + id); }
    void init(const std::string& key) override { calls_.push_back("init " + key); }
    void onApplicationPause(bool paused) override { calls_.push_back(std::string("pause ") + (paused ? "true" : "false")); }

private:
    std::vector<std::string>& calls_;
};

// The engine member is built before SetUp runs, so the shared game state is reset after the engine
// exists but before a test opens its scene.
class AdStart : public ::testing::Test {
protected:
    void SetUp() override { game::Constants::resetToLaunch(); }
    // The version text is the application's, handed to the engine.
    static EngineOptions options() {
        EngineOptions o;
        o.versionText = "Test engine 2.5";
        return o;
    }
    Engine e{options()};
};

} // namespace

TEST_F(AdStart, TheMenuSceneStartsTheStandInNetworkInTheOrderItNeeds) {
    // Capturing starts before the scene opens, so the first start-up line is in the list too.
    LogCapture log(e);
    e.openScene(0);
    e.frame(1 / 60.0f);
    const std::vector<std::string> expected = {
        "MyAppStart: MyAppStart Start called",
        "AdNetwork.setClientSideCallbacks(True)",
        "AdNetwork.getAdvertiserId()",
        "MyAppStart: AdNetwork.Agent.getAdvertiserId : ",
        "MyAppStart: AdNetwork.Agent.validateIntegration",
        "AdNetwork.validateIntegration()",
        "MyAppStart: engine version : Test engine 2.5",
        "MyAppStart: AdNetwork.Agent.init",
        "AdNetwork.setUserId(pedalrushdemo)",
        "AdNetwork.init(5e1f9a3c)",
    };
    // Comparing the whole list checks the order and also that no further line appears; the user
    // id, for one, must reach the network before init.
    EXPECT_EQ(adLines(log), expected);
    EXPECT_EQ(game::MyAppStart::appKey, "5e1f9a3c");
    EXPECT_EQ(game::MyAppStart::uniqueUserId, "pedalrushdemo");
    // Every return to the menu scene starts it again.
    e.loadSceneAsync(1);
    e.frame(1 / 60.0f);
    e.frame(1 / 60.0f);
    e.loadSceneAsync(0);
    e.frame(1 / 60.0f);
    e.frame(1 / 60.0f);
    e.frame(1 / 60.0f);
    // The log still holds the first visit, so a second start doubles its 10 lines to 20. Scene 1
    // must add none of its own.
    EXPECT_EQ(adLines(log).size(), 2 * expected.size());
}

TEST_F(AdStart, ARealSdkBehindTheSameInterfaceGetsTheSameCallsAndEachPauseAndResumeOnce) {
    std::vector<std::string> calls;
    e.setAds(std::make_unique<RecordingAdNetwork>(calls));
    LogCapture log(e);
    e.openScene(0);
    e.frame(1 / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"callbacks on", "advertiser id", "integration", "user pedalrushdemo", "init 5e1f9a3c"}));
    EXPECT_EQ(log.count("MyAppStart: AdNetwork.Agent.getAdvertiserId : ad-1234"), 1);
    // Drops the start-up calls, so the comparison below sees pause and resume alone.
    calls.clear();
    e.setApplicationPaused(true);
    e.setApplicationPaused(true); // still paused: nothing new
    e.frame(1 / 60.0f);
    e.setApplicationPaused(false);
    // Three requests give two calls, because the repeated pause changes nothing. The log counts
    // below hold the component to the same rule.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause true", "pause false"}));
    EXPECT_EQ(log.count("MyAppStart: OnApplicationPause = True"), 1);
    EXPECT_EQ(log.count("MyAppStart: OnApplicationPause = False"), 1);
}

TEST_F(AdStart, TheStandInRecordsPauseAndResume) {
    LogCapture log(e);
    e.openScene(0);
    e.frame(1 / 60.0f);
    e.setApplicationPaused(true);
    e.setApplicationPaused(false);
    const auto lines = adLines(log);
    // Stops the test here if there are fewer than four lines, since end() - 4 would then point
    // before the start of the list.
    ASSERT_GE(lines.size(), 4u);
    // Only the tail is compared, as the start-up lines come first. In each pair the component logs
    // the change before the network hears of it.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"MyAppStart: OnApplicationPause = True", "AdNetwork.onApplicationPause(True)",
                                        "MyAppStart: OnApplicationPause = False", "AdNetwork.onApplicationPause(False)"}));
}

TEST(AdSettingsFile, AMissingOrMalformedFileNamesTheFileAndTheField) {
    // A null text means that no file is written; problem is a part of the expected message, not
    // all of it.
    struct Case { const char* name; const char* text; const char* problem; };
    // Each bad key or user stands beside a valid other field, or none at all. The upper-case key
    // has the right length and the short one has seven digits, so length and letter case are tried
    // apart.
    const Case cases[] = {
        {"missing", nullptr, "Config/ads.json: missing"},
        {"not JSON", "{\"appKey\": ", "Config/ads.json"},
        {"not an object", "[1, 2]", "Config/ads.json: expected an object"},
        {"no key", R"({"userId": "pedalrushdemo"})", "Config/ads.json: field \"appKey\": expected 8 lowercase hexadecimal digits"},
        {"upper-case key", R"({"appKey": "5E1F9A3C", "userId": "pedalrushdemo"})", "field \"appKey\""},
        {"short key", R"({"appKey": "5e1f9a3", "userId": "pedalrushdemo"})", "field \"appKey\""},
        {"empty user", R"({"appKey": "5e1f9a3c", "userId": ""})", "field \"userId\""},
        {"user as a number", R"({"appKey": "5e1f9a3c", "userId": 7})", "field \"userId\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory and a new engine for each case keep one case's files and state out of
        // the next.
        TempDir dir;
        // The scene is valid in every case, so the settings file is the only thing wrong when it
        // opens.
        dir.write("Scenes/0.json", R"({"objects": [{"name": "AdNetwork", "components": [{"type": "MyAppStart"}]}]})");
        if (c.text) dir.write("Config/ads.json", c.text);
        Engine e;
        e.content().setBase(dir.path());
        std::string problem;
        EXPECT_FALSE(game::AdSettings::read(e.content(), problem));
        // A substring is enough: for broken JSON the case asks only for the file's name and leaves
        // the rest of the wording open.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // A scene that starts the network anyway goes on without it.
        LogCapture log(e);
        e.openScene(0);
        e.frame(1 / 60.0f);
        e.setApplicationPaused(true);
        EXPECT_EQ(adLines(log), std::vector<std::string>{std::string(game::MyAppStart::tag) + problem});
    }
}

TEST(AdSettingsFile, TheLaunchRefusesABrokenFileWithItsName) {
    TempDir mod;
    // "not-hex!" is eight characters long, so it is refused for its characters and not for its
    // length.
    mod.write("Config/ads.json", R"({"appKey": "not-hex!", "userId": "pedalrushdemo"})");
    const auto r = runGame({"--headless", "--content", mod.path().string(), "--seconds", "0.1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Config/ads.json: field \"appKey\""), std::string::npos) << r.err;
}
