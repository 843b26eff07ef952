#pragma once
// The analytic solvers of the animator's IK pass, on world positions and rotations.
#include "engine/core/Math.h"

namespace engine::ik {

// A two-bone limb: the upper joint at `a` (shoulder, hip), the middle at `b` (elbow, knee),
// the end at `c` (hand, foot). Turns the upper and lower bones (their world rotations, in
// and out) so that the end reaches `target`, or points at it stretched when it lies out of
// reach, with the middle joint bending toward `pole` (a world point). The bone lengths keep.
void solveTwoBone(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& target, const Vec3& pole, Quat& upperRotation,
                  Quat& lowerRotation);

// When `target` lies further than `length` from `joint`, the least turn about `pivot` that
// brings the joint within `length` of it, at most `limitDeg` degrees (a collarbone bringing the
// shoulder toward a hand goal out of the arm's reach); no turn when it is within reach.
Quat reachToward(const Vec3& pivot, const Vec3& joint, const Vec3& target, float length, float limitDeg);

// The turn that takes a look along `from` toward `to`, at most `limitDeg` degrees.
Quat limitedLook(const Vec3& from, const Vec3& to, float limitDeg);

// The rotation taking direction u onto v the short way (both need not be unit).
Quat fromTo(const Vec3& u, const Vec3& v);

} // namespace engine::ik
