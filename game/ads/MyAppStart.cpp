/*
 * Reads the ad settings, publishes them in the two statics and brings the ad network up, logging
 * along the way. The `started_` flag is set last and gates the pause handler, so nothing is
 * forwarded to the network before a start has gone through.
 */
#include "game/ads/MyAppStart.h"

#include <cstdio>

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/kits/AdNetwork.h"
#include "game/ads/AdSettings.h"

namespace game {

// Shared by all instances; a start whose settings are refused leaves both as they were.
std::string MyAppStart::uniqueUserId;
std::string MyAppStart::appKey;

ENGINE_REGISTER(MyAppStart, "MyAppStart") {}

void MyAppStart::start() {
    engine::Log& log = engine().log();
    std::string problem;
    const auto settings = AdSettings::read(engine().content(), problem);
    if (!settings) {
        // The launch refuses such content; a file broken later only keeps the ads from starting.
        std::fprintf(stderr, "pedalrush: %s\n", problem.c_str());
        log.write(std::string(tag) + problem);
        return;
    }
    uniqueUserId = settings->userId;
    appKey = settings->appKey;

    engine::AdNetwork& ads = engine().ads();
    log.write(std::string(tag) + "MyAppStart Start called");
    ads.setClientSideCallbacks(true);
    // The advertiser id is only logged; the user id given to the network comes from the settings.
    const std::string id = ads.getAdvertiserId();
    log.write(std::string(tag) + "AdNetwork.Agent.getAdvertiserId : " + id);
    log.write(std::string(tag) + "AdNetwork.Agent.validateIntegration");
    ads.validateIntegration();
    log.write(std::string(tag) + "engine version : " + engine().versionText());
    log.write(std::string(tag) + "AdNetwork.Agent.init");
    ads.setUserId(uniqueUserId);
    ads.init(appKey);
    started_ = true;
}

void MyAppStart::onApplicationPause(bool paused) {
    // Also covers refused settings, where start() returns before init.
    if (!started_) return;
    engine().log().write(std::string(tag) + "OnApplicationPause = " + engine::fmt::boolean(paused));
    engine().ads().onApplicationPause(paused);
}

} // namespace game
