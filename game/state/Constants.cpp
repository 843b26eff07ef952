#include "game/state/Constants.h"

namespace game {

int Constants::currentlevel = 0;
int Constants::scenetoload = 0;
int Constants::currentcar = 0;
engine::Vec3 Constants::respawnpos{0.0f};
engine::Vec3 Constants::respawnrot{0.0f};
bool Constants::respawntriggered = false;
int Constants::Levellife = 0;
bool Constants::oncefall = false;
int Constants::reward = 300;
bool Constants::accel = false;
bool Constants::brake = false;
bool Constants::steerright = false;
bool Constants::steerleft = false;
std::vector<float> Constants::leveltime;
float Constants::bikespeed = 0.0f;
bool Constants::hurdle = false;
bool Constants::wheeling = false;
int Constants::checkpointcounter = 0;
int Constants::currentskin = 0;
bool Constants::treefall = false;
float Constants::startpoint = 0.0f;
float Constants::endpoint = 0.0f;
float Constants::delta = 0.0f;
float Constants::startime = 0.0f;
float Constants::endtime = 0.0f;
float Constants::timedelta = 0.0f;
float Constants::animspeed = 0.0f;
std::string Constants::rayhitname;
int Constants::orignalspeed = 0;
bool Constants::buttonacceldown = false;
bool Constants::buttonaccelup = false;
bool Constants::buttonbrakedown = false;
bool Constants::buttonbrakeup = false;
bool Constants::buttonrightdown = false;
bool Constants::buttonrightup = false;
bool Constants::buttonleftdown = false;
bool Constants::buttonleftup = false;
float Constants::turn = 0.0f;

const std::vector<float> Constants::levelTimeTable = {60, 65, 68, 70, 80, 90, 95, 95, 100, 100, 100, 100, 100, 110, 130};

void Constants::resetToLaunch() {
    currentlevel = scenetoload = currentcar = 0;
    respawnpos = respawnrot = engine::Vec3(0.0f);
    respawntriggered = oncefall = false;
    Levellife = 0;
    reward = 300;
    accel = brake = steerright = steerleft = hurdle = wheeling = treefall = false;
    leveltime.clear();
    bikespeed = 0.0f;
    checkpointcounter = currentskin = orignalspeed = 0;
    startpoint = endpoint = delta = startime = endtime = timedelta = animspeed = turn = 0.0f;
    rayhitname.clear();
    buttonacceldown = buttonaccelup = buttonbrakedown = buttonbrakeup = false;
    buttonrightdown = buttonrightup = buttonleftdown = buttonleftup = false;
}

} // namespace game
