/*
 * Subscribes to the first detector's OnSwipe on awake and writes one log line for each swipe
 * received, with the direction turned into text by directionName.
 */
#include "game/input/SwipeLogger.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/input/SwipeDetector.h"

namespace game {

ENGINE_REGISTER(SwipeLogger, "SwipeLogger") {}

void SwipeLogger::awake() {
    SwipeDetector::OnSwipe.add(*this, [this](const SwipeData& d) { SwipeDetector_OnSwipe(d); });
}

void SwipeLogger::SwipeDetector_OnSwipe(const SwipeData& data) {
    engine().log().write(std::string("Swipe in Direction: ") + directionName(data.Direction));
}

} // namespace game
