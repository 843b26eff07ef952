#pragma once
// Moves its object along a PathManager's waypoints at a steady speed in game time, so it
// stands still under a paused clock and slows with slow motion.
//
//   stop()      ends the walk and forgets where on the path it was
//   setPath(p)  the path for the next start
//   startMove() walks from the first waypoint (or, with moveToPath, from where it stands to it)
//   pause()     holds the walk where it is until resume(); there is no timed resume
//   resume()    goes on from where it was held
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/kits/PathManager.h"

namespace engine {

class PathMover : public Behaviour {
public:
    enum class Loop { None, Loop, PingPong };

    Handle<PathManager> pathContainer;
    float speed = 5.0f;          // metres per second of game time
    bool onStart = false;        // start walking when the behaviour starts
    bool moveToPath = false;     // walk to the first waypoint instead of jumping there
    bool orientToPath = true;    // face the direction of travel (yaw only)
    Loop loopType = Loop::None;

    void stop();
    void setPath(PathManager* path);
    void startMove();
    void pause();
    void resume();

    bool isMoving() const { return moving_; }
    bool isPaused() const { return paused_; }

    void start() override;
    void update() override;

private:
    // Picks the waypoint after the one just reached; false when the walk is over.
    bool advance(int count);

    bool moving_ = false;
    bool paused_ = false;
    int target_ = 0;
    int direction_ = 1;
};

// "none", "loop" (back to the first waypoint and round again) or "pingPong" (back and forth).
template <>
struct FieldCodec<PathMover::Loop> {
    static void read(const Json& j, PathMover::Loop& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
