#pragma once
// The shared game state: one set of fields for the whole process, kept across scene loads,
// never saved, read and written in place by every part of the game.
#include <string>
#include <vector>

#include "engine/core/Math.h"

// Every field once, in declared order: X(type, name, value at launch). The struct's members,
// their launch values, resetToLaunch and the by-name access (ConstantsFields.h) all expand it.
#define GAME_CONSTANTS_FIELDS(X)                      \
    X(int, currentlevel, 0)                           \
    X(int, scenetoload, 0)                            \
    X(int, currentcar, 0)                             \
    X(engine::Vec3, respawnpos, engine::Vec3(0.0f))   \
    X(engine::Vec3, respawnrot, engine::Vec3(0.0f))   \
    X(bool, respawntriggered, false)                  \
    X(int, Levellife, 0)                              \
    X(bool, oncefall, false)                          \
    X(int, reward, 300)                               \
    X(bool, accel, false)                             \
    X(bool, brake, false)                             \
    X(bool, steerright, false)                        \
    X(bool, steerleft, false)                         \
    X(std::vector<float>, leveltime, {})              \
    X(float, bikespeed, 0.0f)                         \
    X(bool, hurdle, false)                            \
    X(bool, wheeling, false)                          \
    X(int, checkpointcounter, 0)                      \
    X(int, currentskin, 0)                            \
    X(bool, treefall, false)                          \
    X(float, startpoint, 0.0f)                        \
    X(float, endpoint, 0.0f)                          \
    X(float, delta, 0.0f)                             \
    X(float, startime, 0.0f)                          \
    X(float, endtime, 0.0f)                           \
    X(float, timedelta, 0.0f)                         \
    X(float, animspeed, 0.0f)                         \
    X(std::string, rayhitname, {})                    \
    X(int, orignalspeed, 0)                           \
    X(bool, buttonacceldown, false)                   \
    X(bool, buttonaccelup, false)                     \
    X(bool, buttonbrakedown, false)                   \
    X(bool, buttonbrakeup, false)                     \
    X(bool, buttonrightdown, false)                   \
    X(bool, buttonrightup, false)                     \
    X(bool, buttonleftdown, false)                    \
    X(bool, buttonleftup, false)                      \
    X(float, turn, 0.0f)

namespace game {

struct Constants {
#define GAME_CONSTANTS_DECLARE(type, name, launch) static type name;
    GAME_CONSTANTS_FIELDS(GAME_CONSTANTS_DECLARE)
#undef GAME_CONSTANTS_DECLARE

    // Seconds for levels 1 to 15.
    static const std::vector<float> levelTimeTable;

    // Back to the values of a fresh launch (tests start from here).
    static void resetToLaunch();
};

} // namespace game
