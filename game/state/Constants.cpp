/*
 * Expands the shared field list twice, to define the statics with their launch values and to
 * assign those values again, so both stay in step.
 */
#include "game/state/Constants.h"

namespace game {

#define GAME_CONSTANTS_DEFINE(type, name, launch) type Constants::name = launch;
GAME_CONSTANTS_FIELDS(GAME_CONSTANTS_DEFINE)
#undef GAME_CONSTANTS_DEFINE

const std::vector<float> Constants::levelTimeTable = {60, 65, 68, 70, 80, 90, 95, 95, 100, 100, 100, 100, 100, 110, 130};

void Constants::resetToLaunch() {
#define GAME_CONSTANTS_RESET(type, name, launch) name = launch;
    GAME_CONSTANTS_FIELDS(GAME_CONSTANTS_RESET)
#undef GAME_CONSTANTS_RESET
}

} // namespace game
