/*
 * Answers the ad network interface by writing each call, with its argument if it has one, to the
 * log it was given, which must outlive it.
 */
#include "engine/kits/LocalAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace engine {

// A call without an argument still gets its brackets, as in "AdNetwork.validateIntegration()".
void LocalAdNetwork::record(const char* call, const std::string& argument) {
    log_.write(std::string("AdNetwork.") + call + "(" + argument + ")");
}

void LocalAdNetwork::setClientSideCallbacks(bool on) { record("setClientSideCallbacks", fmt::boolean(on)); }

std::string LocalAdNetwork::getAdvertiserId() {
    // The query is logged too, before the empty id is returned.
    record("getAdvertiserId");
    return {};
}

void LocalAdNetwork::validateIntegration() { record("validateIntegration"); }
void LocalAdNetwork::setUserId(const std::string& userId) { record("setUserId", userId); }
void LocalAdNetwork::init(const std::string& appKey) { record("init", appKey); }
void LocalAdNetwork::onApplicationPause(bool paused) { record("onApplicationPause", fmt::boolean(paused)); }

} // namespace engine
