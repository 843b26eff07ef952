#pragma once
// The shared game state: one set of fields for the whole process, kept across scene loads,
// never saved, read and written in place by every part of the game.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct Constants {
    static int currentlevel;
    static int scenetoload;
    static int currentcar;
    static engine::Vec3 respawnpos;
    static engine::Vec3 respawnrot;
    static bool respawntriggered;
    static int Levellife;
    static bool oncefall;
    static int reward;
    static bool accel;
    static bool brake;
    static bool steerright;
    static bool steerleft;
    static std::vector<float> leveltime;
    static float bikespeed;
    static bool hurdle;
    static bool wheeling;
    static int checkpointcounter;
    static int currentskin;
    static bool treefall;
    static float startpoint;
    static float endpoint;
    static float delta;
    static float startime;
    static float endtime;
    static float timedelta;
    static float animspeed;
    static std::string rayhitname;
    static int orignalspeed;
    static bool buttonacceldown;
    static bool buttonaccelup;
    static bool buttonbrakedown;
    static bool buttonbrakeup;
    static bool buttonrightdown;
    static bool buttonrightup;
    static bool buttonleftdown;
    static bool buttonleftup;
    static float turn;

    // Seconds for levels 1 to 15.
    static const std::vector<float> levelTimeTable;

    // Back to the values of a fresh launch (tests start from here).
    static void resetToLaunch();
};

} // namespace game
