/*
 * Follows touch strokes and publishes a SwipeData through the static OnSwipe when one has gone far
 * enough. The drag methods store positions in one shared pair, and DetectSwipe tests that pair
 * with recogniseSwipe. dragstart has to come first, since it sets the point the distance is
 * measured from.
 */
#include "game/input/SwipeDetector.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/input/SwipeRecognition.h"
#include "game/state/Constants.h"

namespace game {

engine::WeakEvent<SwipeData> SwipeDetector::OnSwipe;

ENGINE_REGISTER(SwipeDetector, "SwipeDetector") {
    t.field(ENGINE_MEMBER(fingerDownPosition))
        .field(ENGINE_MEMBER(fingerUpPosition))
        .field(ENGINE_MEMBER(detectSwipeOnlyAfterRelease))
        .field(ENGINE_MEMBER(minDistanceForSwipe));
    t.op(ENGINE_MEMBER(dragstart)).op(ENGINE_MEMBER(dragmove)).op(ENGINE_MEMBER(Drageend));
}

const char* directionName(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::Up: return "Up";
        case SwipeDirection::Down: return "Down";
        case SwipeDirection::Left: return "Left";
        case SwipeDirection::Right: return "Right";
    }
    return "";
}

// One pair of positions for every finger: with two fingers the last one listed wins.
void SwipeDetector::dragstart() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        if (Constants::steerleft) continue;
        fingerUpPosition = input.touch(i).position;
        fingerDownPosition = input.touch(i).position;
    }
}

// Movements are taken while steering left too; only starts and ends wait for it to end.
void SwipeDetector::dragmove() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        // With detectSwipeOnlyAfterRelease set, moves are skipped and the stroke is measured once,
        // in Drageend.
        if (input.touch(i).phase != engine::TouchPhase::Moved || detectSwipeOnlyAfterRelease) continue;
        fingerDownPosition = input.touch(i).position;
        DetectSwipe();
    }
}

void SwipeDetector::Drageend() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        if (input.touch(i).phase != engine::TouchPhase::Ended || Constants::steerleft) continue;
        fingerDownPosition = input.touch(i).position;
        DetectSwipe();
    }
}

void SwipeDetector::update() {
    if (engine().input().touchCount() == 0) return;
    line_.assign("mid");
    // Half the height plus half the width: a 1920 by 1080 screen gives 540 + 960 = 1500.
    line_ += std::to_string(engine().screenHeight() / 2 + engine().screenWidth() / 2);
    engine().log().write(line_);
}

// From (100, 100) to (130, 110) with a minimum of 20, the 30 across beats the 10 up, so the swipe
// is Right. The next segment then starts at (130, 110), so one long stroke can report several
// swipes.
void SwipeDetector::DetectSwipe() {
    const auto direction = recogniseSwipe(fingerDownPosition, fingerUpPosition, minDistanceForSwipe);
    if (!direction) return;
    OnSwipe.invoke(SwipeData{fingerDownPosition, fingerUpPosition, *direction});
    fingerUpPosition = fingerDownPosition;
}

} // namespace game
