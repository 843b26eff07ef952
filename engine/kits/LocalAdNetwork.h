#pragma once
// The ad network of a build without an ad SDK: it shows nothing and sends nothing anywhere.
// Each call is written to the debug log ("AdNetwork.init(1a2b3c4d)"), so the order in which
// the game talks to its ad network can be seen and tested. It has no advertiser id.
#include "engine/kits/AdNetwork.h"

namespace engine {

class Log;

class LocalAdNetwork : public AdNetwork {
public:
    explicit LocalAdNetwork(Log& log) : log_(log) {}

    void setClientSideCallbacks(bool on) override;
    std::string getAdvertiserId() override;
    void validateIntegration() override;
    void setUserId(const std::string& userId) override;
    void init(const std::string& appKey) override;
    void onApplicationPause(bool paused) override;

private:
    void record(const char* call, const std::string& argument = {});
    Log& log_;
};

} // namespace engine
