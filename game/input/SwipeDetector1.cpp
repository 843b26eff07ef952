/*
 * Detects swipes by polling touches in update, with drag methods that do the same work when
 * called. Both routes share one pair of positions and end in DetectSwipe, which publishes a
 * secondSwipeData through the static OnSwipe. A touch that begins sets both positions, and later
 * ones move the newer point.
 */
#include "game/input/SwipeDetector1.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/input/SwipeRecognition.h"
#include "game/state/Constants.h"

namespace game {

engine::WeakEvent<secondSwipeData> SwipeDetector1::OnSwipe;

ENGINE_REGISTER(SwipeDetector1, "SwipeDetector1") {
    t.field(ENGINE_MEMBER(secondfingerDownPosition))
        .field(ENGINE_MEMBER(secondfingerUpPosition))
        .field(ENGINE_MEMBER(detectSwipeOnlyAfterRelease))
        .field(ENGINE_MEMBER(minDistanceForSwipe));
    t.op(ENGINE_MEMBER(dragstart)).op(ENGINE_MEMBER(dragmove)).op(ENGINE_MEMBER(Drageend));
}

void SwipeDetector1::dragstart() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        if (Constants::steerleft) continue;
        secondfingerUpPosition = input.touch(i).position;
        secondfingerDownPosition = input.touch(i).position;
    }
}

// Moves are taken here whatever steerleft says; the movement test in update does check it.
void SwipeDetector1::dragmove() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        if (input.touch(i).phase != engine::TouchPhase::Moved || detectSwipeOnlyAfterRelease) continue;
        secondfingerDownPosition = input.touch(i).position;
        DetectSwipe();
    }
}

void SwipeDetector1::Drageend() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        if (input.touch(i).phase != engine::TouchPhase::Ended || Constants::steerleft) continue;
        secondfingerDownPosition = input.touch(i).position;
        DetectSwipe();
    }
}

// Three tests one after another on each touch; stationary and cancelled touches change nothing.
void SwipeDetector1::update() {
    const engine::Input& input = engine().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        const engine::Touch& touch = input.touch(i);
        // Both points start together, so distance left over from an earlier stroke cannot count
        // towards this one.
        if (touch.phase == engine::TouchPhase::Began && !Constants::steerleft) {
            secondfingerUpPosition = touch.position;
            secondfingerDownPosition = touch.position;
        }
        if (!detectSwipeOnlyAfterRelease && touch.phase == engine::TouchPhase::Moved && !Constants::steerleft) {
            secondfingerDownPosition = touch.position;
            DetectSwipe();
        }
        // With detectSwipeOnlyAfterRelease set, this is the first test of the stroke, measured
        // from where it began.
        if (touch.phase == engine::TouchPhase::Ended && !Constants::steerleft) {
            secondfingerDownPosition = touch.position;
            DetectSwipe();
        }
    }
}

void SwipeDetector1::DetectSwipe() {
    const auto direction = recogniseSwipe(secondfingerDownPosition, secondfingerUpPosition, minDistanceForSwipe);
    if (!direction) return;
    // The cast carries the number across, so secondSwipeDirection must keep the order of
    // SwipeDirection: Up 0, Down 1, Left 2, Right 3.
    OnSwipe.invoke(secondSwipeData{secondfingerDownPosition, secondfingerUpPosition, static_cast<secondSwipeDirection>(*direction)});
    // Moving the start up to the end also stops double reports: if a drag method and update handle
    // the same touch position, the second finds a distance of 0 and publishes nothing.
    secondfingerUpPosition = secondfingerDownPosition;
}

} // namespace game
