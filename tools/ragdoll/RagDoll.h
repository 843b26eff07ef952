#pragma once
// The rag doll "char_ragDoll" that the rider becomes at a crash: the rider's skeleton (the
// bones, offsets and riding pose of "Characters/char_anim", tools/rider), with a rigid body on
// each of the eleven bones the crash hands over, joined by cone-twist joints (spine, neck,
// shoulders, hips) and hinges (elbows, knees) with the limits a body has, and dressed like the
// rider: jersey, skin, dark shorts and shoes, helmet.
//
// Its rest pose is the rider's riding pose as the figure's template holds it: every joint limit
// counts from there, so the pose the crash hands over starts inside the limits, and the limits
// reach from a straight body to a curled one. Each joint turns at its bone's origin, where the
// crash turns the bone, so the pose handed over keeps every joint whole.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../courses/Node.h"
#include "../rider/RiderFigure.h"
#include "engine/core/Math.h"

namespace ragdoll {

using courses::Json;
using courses::Node;
using courses::Rgb;
using engine::Quat;
using engine::Vec3;

// One rigid limb: its mass, its capsule (ends given as bones or points of the rider's figure),
// and how it hangs on its parent limb.
enum class Kind { Free, Cone, Hinge };
struct Limb {
    int bone;         // rider::Bone
    int connectedTo;  // the bone whose body it hangs on
    float mass;
    float radius;
    Kind kind;
    // Cone: twist either way, swing about the side axis (forward and back), swing to the side.
    // Hinge: how far the joint bends at most, straight counted as 0.
    float twist, swingForward, swingSide;
    float fullBend;
};

inline const std::vector<Limb>& limbs() {
    using namespace rider;
    static const std::vector<Limb> all = {
        {Hips, -1, 11, 0.12f, Kind::Free, 0, 0, 0, 0},
        {Spine2, Hips, 20, 0.14f, Kind::Cone, 30, 40, 30, 0},
        {Head, Spine2, 5, 0.11f, Kind::Cone, 50, 45, 35, 0},
        {LeftArm, Spine2, 2.5f, 0.055f, Kind::Cone, 60, 90, 70, 0},
        {LeftForeArm, LeftArm, 2, 0.045f, Kind::Hinge, 0, 0, 0, 145},
        {RightArm, Spine2, 2.5f, 0.055f, Kind::Cone, 60, 90, 70, 0},
        {RightForeArm, RightArm, 2, 0.045f, Kind::Hinge, 0, 0, 0, 145},
        {LeftUpLeg, Hips, 8, 0.08f, Kind::Cone, 30, 80, 40, 0},
        {LeftLeg, LeftUpLeg, 5, 0.055f, Kind::Hinge, 0, 0, 0, 150},
        {RightUpLeg, Hips, 8, 0.08f, Kind::Cone, 30, 80, 40, 0},
        {RightLeg, RightUpLeg, 5, 0.055f, Kind::Hinge, 0, 0, 0, 150},
    };
    return all;
}

// The looks of the animated rider; the jersey is the garage's shared material.
inline const char* kJersey = "Materials/rider";
inline const char* kSkin = "Materials/rider_skin";
inline const char* kDark = "Materials/rider_dark";
inline const char* kHelmet = "Materials/rider_helmet";

// The rider's template, read for its riding pose: the local turn of every bone.
class Rest {
public:
    explicit Rest(const std::filesystem::path& content) {
        const nlohmann::json figure = rider::readJson(content / "Resources" / "Characters" / "char_anim.json");
        turns_.assign(rider::BoneCount, Quat(1, 0, 0, 0));
        for (int b = 0; b < rider::BoneCount; ++b) {
            const nlohmann::json* node = &figure;
            std::string path = rider::bonePath(b);
            for (size_t from = 0; node && from <= path.size();) {
                const size_t slash = std::min(path.find('/', from), path.size());
                node = rider::childNamed(*node, path.substr(from, slash - from));
                from = slash + 1;
            }
            if (!node) throw std::runtime_error("char_anim.json: no bone " + path);
            turns_[static_cast<size_t>(b)] = engine::eulerToQuat(rider::jsonVec(*node, "rotation"));
            rotations_.push_back(rider::jsonVec(*node, "rotation"));
        }
        // Placements in the figure's frame.
        world_.resize(rider::BoneCount);
        for (int b = 0; b < rider::BoneCount; ++b) {
            const rider::BoneDef& d = rider::skeleton()[static_cast<size_t>(b)];
            const Quat turn = turns_[static_cast<size_t>(b)];
            if (d.parent < 0) world_[static_cast<size_t>(b)] = {d.offset, turn};
            else {
                const Placement& p = world_[static_cast<size_t>(d.parent)];
                world_[static_cast<size_t>(b)] = {p.position + p.rotation * d.offset, p.rotation * turn};
            }
        }
    }
    struct Placement {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
    };
    const Placement& at(int bone) const { return world_[static_cast<size_t>(bone)]; }
    const Vec3& euler(int bone) const { return rotations_[static_cast<size_t>(bone)]; }
    // A point of the figure (its frame) in a bone's own frame.
    Vec3 inBone(int bone, const Vec3& figurePoint) const {
        const Placement& p = at(bone);
        return glm::inverse(p.rotation) * (figurePoint - p.position);
    }
    Vec3 directionInBone(int bone, const Vec3& figureDirection) const { return glm::inverse(at(bone).rotation) * figureDirection; }

private:
    std::vector<Quat> turns_;
    std::vector<Vec3> rotations_;
    std::vector<Placement> world_;
};

// The capsule ends of a limb in the figure's frame (rest pose).
inline std::pair<Vec3, Vec3> capsuleEnds(const Rest& r, int bone) {
    using namespace rider;
    auto p = [&](int b) { return r.at(b).position; };
    switch (bone) {
    case Hips: {
        const Vec3 side = r.at(Hips).rotation * Vec3(0.08f, -0.04f, 0);
        const Vec3 other = r.at(Hips).rotation * Vec3(-0.08f, -0.04f, 0);
        return {p(Hips) + other, p(Hips) + side};
    }
    case Spine2: return {p(Spine) + (p(Spine1) - p(Spine)) * 0.5f, p(Neck)};
    case Head: {
        const Vec3 up = r.at(Head).rotation * Vec3(0, 1, 0);
        return {p(Head) + up * 0.1f, p(Head) + up * 0.12f};
    }
    case LeftArm: return {p(LeftArm), p(LeftForeArm)};
    case RightArm: return {p(RightArm), p(RightForeArm)};
    case LeftForeArm: return {p(LeftForeArm), p(LeftHand)};
    case RightForeArm: return {p(RightForeArm), p(RightHand)};
    case LeftUpLeg: return {p(LeftUpLeg), p(LeftLeg)};
    case RightUpLeg: return {p(RightUpLeg), p(RightLeg)};
    case LeftLeg: return {p(LeftLeg), p(LeftFoot) + r.at(LeftFoot).rotation * rider::kAnkle};
    default: return {p(RightLeg), p(RightFoot) + r.at(RightFoot).rotation * rider::kAnkle};
    }
}

// A rotation that takes +y to the direction d.
inline Quat alongY(const Vec3& d) { return glm::rotation(Vec3(0, 1, 0), glm::normalize(d)); }
inline Vec3 signedEuler(const Quat& q) {
    Vec3 e = engine::quatToEuler(q);
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}
inline Json vec(const Vec3& v) { return courses::vec3(v.x, v.y, v.z); }
inline Json num(double v) { return courses::number(std::round(v * 10.0) / 10.0); }

// The capsule of a limb: a collider along it with the mesh that shows it, in the bone's frame.
inline Node shapeNode(const std::string& name, const Vec3& from, const Vec3& to, float radius, const char* mesh,
                      const char* material) {
    const Vec3 mid = (from + to) * 0.5f;
    const float length = glm::length(to - from) + 2.0f * radius;
    const Vec3 e = signedEuler(alongY(to - from));
    Node shape(name);
    shape.at(mid.x, mid.y, mid.z).rotation(e.x, e.y, e.z);
    shape.component(Json{{"type", "CapsuleCollider"}, {"radius", courses::number(radius)}, {"height", courses::number(length)},
                         {"direction", 1}, {"friction", 0.8}});
    Node look("look");
    // The primitives: a capsule 1 wide and 2 long, a sphere 1 across.
    const bool ball = std::string(mesh) == "sphere";
    look.scale(2 * radius, ball ? length : length / 2, 2 * radius);
    look.component(Json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}});
    shape.child(look);
    return shape;
}

inline const Limb* limbOf(int bone) {
    for (const Limb& l : limbs())
        if (l.bone == bone) return &l;
    return nullptr;
}

inline Node limbNode(const Rest& r, const Limb& l, Node n) {
    using namespace rider;
    const int b = l.bone;
    const auto [fromFig, toFig] = capsuleEnds(r, b);
    const Vec3 from = r.inBone(b, fromFig), to = r.inBone(b, toFig);
    Json body{{"type", "Rigidbody"}, {"mass", courses::number(l.mass)}, {"drag", 0.3}, {"angularDrag", 4},
              {"centerOfMass", vec((from + to) * 0.5f)}};
    n.component(body);
    const std::string connected = l.connectedTo >= 0 ? bonePath(l.connectedTo) : std::string();
    const Vec3 along = glm::normalize(toFig - fromFig);
    if (l.kind == Kind::Cone) {
        // Twist along the limb, swing forward and back about the figure's side axis.
        n.component(Json{{"type", "ConeTwistJoint"}, {"connectedBody", Json{{"ref", connected}, {"component", "Rigidbody"}}},
                         {"anchor", vec(Vec3(0.0f))}, {"axis", vec(r.directionInBone(b, along))},
                         {"swingAxis", vec(r.directionInBone(b, Vec3(1, 0, 0)))}, {"twistLimit", num(l.twist)},
                         {"swing1Limit", num(l.swingForward)}, {"swing2Limit", num(l.swingSide)}});
    } else if (l.kind == Kind::Hinge) {
        // The bend of the riding pose, about the axis square to both halves of the limb: from
        // straight (the bend undone) to fully bent.
        const auto [parentFrom, parentTo] = capsuleEnds(r, l.connectedTo);
        const Vec3 upper = glm::normalize(parentTo - parentFrom);
        Vec3 axis = glm::cross(upper, along);
        const float bend = std::acos(std::clamp(glm::dot(upper, along), -1.0f, 1.0f)) * engine::kRadToDeg;
        if (glm::length(axis) < 1e-3f) axis = Vec3(1, 0, 0);
        n.component(Json{{"type", "HingeJoint"}, {"connectedBody", Json{{"ref", connected}, {"component", "Rigidbody"}}},
                         {"anchor", vec(Vec3(0.0f))}, {"axis", vec(r.directionInBone(b, glm::normalize(axis)))},
                         {"lowerLimit", num(-bend)}, {"upperLimit", num(l.fullBend - bend)}});
    }
    // Dressed as the rider.
    const std::string own = rider::skeleton()[static_cast<size_t>(b)].name;
    const std::string shape = own.substr(own.find(':') + 1) + "_capsule";
    switch (b) {
    case Hips: n.child(shapeNode(shape, from, to, l.radius, "capsule", kDark)); break;
    case Spine2: n.child(shapeNode(shape, from, to, l.radius, "capsule", kJersey)); break;
    case Head:
        n.child(shapeNode(shape, from, to, l.radius, "sphere", kSkin));
        n.child(courses::Node("helmet").at(0, 0.15, -0.01).scale(0.25, 0.18, 0.3).component(
            Json{{"type", "MeshRenderer"}, {"mesh", "sphere"}, {"material", kHelmet}}));
        break;
    case LeftArm: case RightArm: n.child(shapeNode(shape, from, to, l.radius, "capsule", kJersey)); break;
    case LeftForeArm: case RightForeArm: n.child(shapeNode(shape, from, to, l.radius, "capsule", kSkin)); break;
    case LeftUpLeg: case RightUpLeg: n.child(shapeNode(shape, from, to, l.radius, "capsule", kDark)); break;
    default: {
        n.child(shapeNode(shape, from, to, l.radius, "capsule", kSkin));
        // The shoe, part of the shin's body: from the heel to the toes round the foot bone.
        const int foot = b == LeftLeg ? LeftFoot : RightFoot;
        const Rest::Placement& f = r.at(foot);
        const Vec3 centre = r.inBone(b, f.position + f.rotation * Vec3(0, 0.03f, -0.04f));
        const Vec3 e = signedEuler(glm::inverse(r.at(b).rotation) * f.rotation);
        Node shoe("shoe");
        shoe.at(centre.x, centre.y, centre.z).rotation(e.x, e.y, e.z);
        shoe.component(Json{{"type", "BoxCollider"}, {"size", courses::vec3(0.1, 0.08, 0.28)}, {"friction", 0.8}});
        shoe.child(courses::Node("look").scale(0.1, 0.08, 0.28).component(Json{{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", kDark}}));
        n.child(shoe);
    }
    }
    return n;
}


inline Node buildBone(const Rest& r, int bone) {
    const rider::BoneDef& d = rider::skeleton()[static_cast<size_t>(bone)];
    Node n(d.name);
    n.at(d.offset.x, d.offset.y, d.offset.z);
    const Vec3 e = r.euler(bone);
    if (bone != rider::Root && e != Vec3(0.0f)) n.rotation(e.x, e.y, e.z);
    if (const Limb* l = limbOf(bone)) n = limbNode(r, *l, n);
    for (int c = 0; c < rider::BoneCount; ++c)
        // The hands and feet are the forearms' and shins' own ends here.
        if (rider::skeleton()[static_cast<size_t>(c)].parent == bone && c != rider::LeftHand && c != rider::RightHand &&
            c != rider::LeftFoot && c != rider::RightFoot)
            n.child(buildBone(r, c));
    return n;
}

inline Node build(const std::filesystem::path& content) {
    const Rest rest(content);
    Node doll("char_ragDoll");
    doll.child(buildBone(rest, rider::Root));
    return doll;
}

inline std::string text(const std::filesystem::path& content) { return courses::toText(build(content)); }

} // namespace ragdoll
