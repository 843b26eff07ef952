// The bike through the real executable on the test ground, with scripted input: a steady ride,
// the brake and reverse, and two runs of one script giving the same numbers to the bit.
#include <cmath>

#include <gtest/gtest.h>

#include "TestSupport.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {

nlohmann::json ride(const std::string& script, const std::string& seconds) {
    TempDir data;
    auto r = runGame({"--headless", "--scene", "1", "--level", "1", "--bike", "1", "--content", testing_support::testContent().string(),
                      "--data-dir", data.path().string(), "--seconds", seconds, "--dump-state"},
                     script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.dump.is_object()) << r.out.substr(0, 300) << r.err;
    return r.dump;
}

// Euler angles read back in [0, 360): as a signed angle.
float signedAngle(double deg) { return static_cast<float>(deg > 180 ? deg - 360 : deg); }

} // namespace

TEST(BikeRunner, AccelerateHeldRidesSteadilyAndUpright) {
    // The ride start clears the control flags, so the script presses after it.
    const auto d = ride("0.1 set Constants.accel true\n", "40");
    ASSERT_TRUE(d.contains("player")) << d.dump();
    ASSERT_FALSE(d["player"].is_null());
    EXPECT_TRUE(d["constants"]["accel"].get<bool>()) << d.dump();
    const float speed = d["bikeSpeed"].get<float>();
    EXPECT_GT(speed, 20.0f);
    EXPECT_LT(speed, 35.0f);
    const auto& p = d["player"];
    EXPECT_GT(p["position"][2].get<float>(), 230.0f) << "ridden down the road";
    EXPECT_GT(p["position"][1].get<float>(), -0.05f) << "on the ground, not in it";
    EXPECT_LT(std::abs(signedAngle(p["euler"][2].get<double>())), 15.0f) << "roll";
    EXPECT_EQ(d["constants"]["bikespeed"].get<float>(), 400.0f);
}

TEST(BikeRunner, BrakeThenReverse) {
    const std::string script = "0.1 set Constants.accel true\n8 set Constants.accel false\n8 set Constants.brake true\n";
    const auto stopped = ride(script, "10");
    EXPECT_LT(stopped["bikeSpeed"].get<float>(), 4.1f);
    const auto reversing = ride(script, "14");
    const float z10 = stopped["player"]["position"][2].get<float>();
    EXPECT_LT(reversing["player"]["position"][2].get<float>(), z10) << "rolling backwards";
    EXPECT_GT(reversing["bikeSpeed"].get<float>(), 1.0f);
}

TEST(BikeRunner, TheSameScriptGivesBitIdenticalPlacements) {
    const std::string script =
        "0.1 set Constants.accel true\n3 set Constants.steerleft true\n5 set Constants.steerleft false\n"
        "6 set Constants.steerright true\n7.5 set Constants.steerright false\n9 set Constants.brake true\n";
    const auto a = ride(script, "12");
    const auto b = ride(script, "12");
    ASSERT_FALSE(a["player"].is_null());
    EXPECT_EQ(a["player"].dump(), b["player"].dump());
    EXPECT_EQ(a["bikeSpeed"].dump(), b["bikeSpeed"].dump());
    EXPECT_GT(std::abs(a["player"]["position"][0].get<float>()), 1.0f) << "the ride did turn";
}
