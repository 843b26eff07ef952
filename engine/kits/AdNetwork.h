#pragma once
// The advertising network the game starts at launch, in the terms of the SDKs that mobile ad
// networks ship: a shared configuration and a shared agent. The desktop has no such SDK, so
// the engine serves a local stand-in (LocalAdNetwork); a mobile build links the real SDK and
// installs an adapter to it with Engine::setAds before the first scene opens.
#include <string>

namespace engine {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Configuration.
    virtual void setClientSideCallbacks(bool on) = 0;

    // Agent.
    virtual std::string getAdvertiserId() = 0;
    virtual void validateIntegration() = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void init(const std::string& appKey) = 0;
    virtual void onApplicationPause(bool paused) = 0;
};

} // namespace engine
