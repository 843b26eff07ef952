#pragma once
// Starts the advertising network when the menu scene starts, and passes the application's
// pause and resume on to it. The game asks it for nothing else: no advertisement is loaded or
// shown by any game code.
#include <string>

#include "engine/core/Component.h"

namespace game {

class MyAppStart : public engine::Behaviour {
public:
    // From Config/ads.json (AdSettings), read when a MyAppStart starts.
    static std::string uniqueUserId;
    static std::string appKey;

    static constexpr const char* tag = "MyAppStart: ";

    void start() override;
    void onApplicationPause(bool paused) override;

private:
    bool started_ = false;
};

} // namespace game
