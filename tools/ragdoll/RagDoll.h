#pragma once
// The rag doll "char_ragDoll" that the rider becomes at a crash: the rider's eleven bones at the
// same paths and places as on the animated figure, each a rigid body with a capsule, joined by
// cone-twist joints (spine, neck, shoulders, hips) and hinges (elbows, knees) with the limits a
// body has, and dressed like the rider: jersey, skin, tights, shoes and helmet.
//
// The rag doll's rest pose is a crouch half way between standing and riding, because every
// joint limit counts from it; the crash then turns each bone to the rider's pose.
#include <cmath>
#include <string>
#include <vector>

#include "../courses/Node.h"
#include "engine/core/Math.h"

namespace ragdoll {

using courses::Json;
using courses::Node;
using courses::Rgb;

// The rider's skeleton: bone offsets from their parents in the figure's standing pose (metres;
// +x right, +y up, +z forward), which the animated rider shares. Hips sit at the rider's root.
struct Bone {
    const char* name;   // without the "mixamorig:" prefix
    const char* parent; // "" for the root's own child
    engine::Vec3 offset;
};

inline const std::vector<Bone>& skeleton() {
    static const std::vector<Bone> bones = {
        {"Hips", "", {0, 0, 0}},
        {"Spine", "Hips", {0, 0.10f, 0}},
        {"Spine1", "Spine", {0, 0.12f, 0}},
        {"Spine2", "Spine1", {0, 0.13f, 0}},
        {"Neck", "Spine2", {0, 0.17f, 0}},
        {"Head", "Neck", {0, 0.09f, 0.01f}},
        {"LeftShoulder", "Spine2", {-0.06f, 0.12f, 0}},
        {"LeftArm", "LeftShoulder", {-0.12f, 0, 0}},
        {"LeftForeArm", "LeftArm", {0, -0.28f, 0}},
        {"RightShoulder", "Spine2", {0.06f, 0.12f, 0}},
        {"RightArm", "RightShoulder", {0.12f, 0, 0}},
        {"RightForeArm", "RightArm", {0, -0.28f, 0}},
        {"LeftUpLeg", "Hips", {-0.09f, -0.06f, 0}},
        {"LeftLeg", "LeftUpLeg", {0, -0.42f, 0}},
        {"RightUpLeg", "Hips", {0.09f, -0.06f, 0}},
        {"RightLeg", "RightUpLeg", {0, -0.42f, 0}},
    };
    return bones;
}

// Where the limbs end beyond their last bone, in that bone's frame.
inline constexpr engine::Vec3 kForeArmToHand{0, -0.26f, 0}; // wrist and hand
inline constexpr engine::Vec3 kLegToAnkle{0, -0.42f, 0};
inline constexpr float kHeadHeight = 0.22f;

// The crouch the joints count from, local Euler degrees (x: a positive turn tips a bone's +y
// forward, so legs and arms reach forward with negative angles and knees bend back positive).
inline engine::Vec3 restTurn(const std::string& bone) {
    if (bone == "Spine2") return {20, 0, 0};
    if (bone == "LeftUpLeg" || bone == "RightUpLeg") return {-50, 0, 0};
    if (bone == "LeftLeg" || bone == "RightLeg") return {60, 0, 0};
    if (bone == "LeftArm" || bone == "RightArm") return {-50, 0, 0};
    if (bone == "LeftForeArm" || bone == "RightForeArm") return {-30, 0, 0};
    return {0, 0, 0};
}

// One rigid limb of the doll: its mass, capsule and how it hangs on its parent limb.
struct Limb {
    const char* bone;
    const char* connectedTo;    // bone whose body it is joined to; "" for the free hips
    float mass;
    float radius;
    engine::Vec3 from, to;      // capsule axis ends in the bone's standing frame
    const char* joint;          // "ConeTwistJoint", "HingeJoint" or ""
    // Where the joint turns: the origin of this bone, which is the bone itself everywhere: the
    // crash turns each bone about its origin, and a joint turning elsewhere would be torn.
    const char* anchorBone;
    // Cone-twist: twist, swing about the side axis (bending forward and back), swing about the
    // third axis (to the side). Hinge: the bend about the side axis, from the rest pose.
    float twist, swingForward, swingSide;
    float lower, upper;
};

inline const std::vector<Limb>& limbs() {
    static const std::vector<Limb> all = {
        {"Hips", "", 11, 0.11f, {-0.07f, -0.01f, 0}, {0.07f, -0.01f, 0}, "", "", 0, 0, 0, 0, 0},
        {"Spine2", "Hips", 20, 0.14f, {0, -0.2f, 0.01f}, {0, 0.12f, 0}, "ConeTwistJoint", "Spine2", 25, 35, 25, 0, 0},
        {"Head", "Spine2", 5, 0.1f, {0, 0.09f, 0.01f}, {0, 0.1f, 0.01f}, "ConeTwistJoint", "Head", 45, 35, 30, 0, 0},
        {"LeftArm", "Spine2", 2.5f, 0.05f, {0, -0.04f, 0}, {0, -0.24f, 0}, "ConeTwistJoint", "LeftArm", 40, 80, 60, 0, 0},
        {"LeftForeArm", "LeftArm", 2, 0.045f, {0, -0.04f, 0}, {0, -0.22f, 0}, "HingeJoint", "LeftForeArm", 0, 0, 0, -115, 30},
        {"RightArm", "Spine2", 2.5f, 0.05f, {0, -0.04f, 0}, {0, -0.24f, 0}, "ConeTwistJoint", "RightArm", 40, 80, 60, 0, 0},
        {"RightForeArm", "RightArm", 2, 0.045f, {0, -0.04f, 0}, {0, -0.22f, 0}, "HingeJoint", "RightForeArm", 0, 0, 0, -115, 30},
        {"LeftUpLeg", "Hips", 8, 0.075f, {0, -0.07f, 0}, {0, -0.35f, 0}, "ConeTwistJoint", "LeftUpLeg", 25, 65, 35, 0, 0},
        {"LeftLeg", "LeftUpLeg", 5, 0.055f, {0, -0.06f, 0}, {0, -0.38f, 0}, "HingeJoint", "LeftLeg", 0, 0, 0, -60, 90},
        {"RightUpLeg", "Hips", 8, 0.075f, {0, -0.07f, 0}, {0, -0.35f, 0}, "ConeTwistJoint", "RightUpLeg", 25, 65, 35, 0, 0},
        {"RightLeg", "RightUpLeg", 5, 0.055f, {0, -0.06f, 0}, {0, -0.38f, 0}, "HingeJoint", "RightLeg", 0, 0, 0, -60, 90},
    };
    return all;
}

// The looks the animated rider has; the jersey is the garage's shared material.
inline const char* kJersey = "Materials/rider";
inline constexpr Rgb kSkin{0.93, 0.76, 0.62};
inline constexpr Rgb kTights{0.14, 0.14, 0.17};
inline constexpr Rgb kShoe{0.08, 0.08, 0.09};
inline constexpr Rgb kHelmet{0.95, 0.78, 0.1};

inline std::string prefixed(const std::string& bone) { return "mixamorig:" + bone; }

// The path of a bone below the rag doll's root, "root/mixamorig:Hips/...".
inline std::string bonePath(const std::string& bone) {
    std::string path;
    for (std::string b = bone; !b.empty();) {
        path = "/" + prefixed(b) + path;
        for (const Bone& x : skeleton())
            if (x.name == b) {
                b = x.parent;
                break;
            }
    }
    return "root" + path;
}

inline const Bone& boneNamed(const std::string& name) {
    for (const Bone& b : skeleton())
        if (name == b.name) return b;
    static const Bone none{"", "", {0, 0, 0}};
    return none;
}

// A bone's placement in the doll's root frame in the rest pose.
struct Placement {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1, 0, 0, 0};
};
inline Placement restPlacement(const std::string& bone) {
    const Bone& b = boneNamed(bone);
    const Placement parent = b.parent[0] ? restPlacement(b.parent) : Placement{};
    return {parent.position + parent.rotation * b.offset, parent.rotation * engine::eulerToQuat(restTurn(bone))};
}

// A rotation that takes +y to the direction d.
inline engine::Quat alongY(const engine::Vec3& d) {
    return glm::rotation(engine::Vec3(0, 1, 0), glm::normalize(d));
}
inline engine::Vec3 eulerOf(const engine::Quat& q) {
    engine::Vec3 e = engine::quatToEuler(q);
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}

// The capsule of a limb: a collider object along the limb, with the mesh that shows it.
inline Node limbShape(const Limb& l, const char* mesh, Rgb colour, const char* material) {
    const engine::Vec3 mid = (l.from + l.to) * 0.5f;
    const float length = glm::length(l.to - l.from) + 2.0f * l.radius;
    const engine::Vec3 e = eulerOf(alongY(l.to - l.from));
    Node shape(std::string(l.bone) + "_capsule");
    shape.at(mid.x, mid.y, mid.z).rotation(e.x, e.y, e.z);
    shape.component(Json{{"type", "CapsuleCollider"}, {"radius", courses::number(l.radius)}, {"height", courses::number(length)}, {"direction", 1}, {"friction", 0.8}});
    Node look("look");
    // The primitives: a capsule 1 wide and 2 long, a sphere 1 across.
    const bool ball = std::string(mesh) == "sphere";
    look.scale(2 * l.radius, ball ? length : length / 2, 2 * l.radius);
    Json renderer{{"type", "MeshRenderer"}, {"mesh", mesh}};
    if (material) renderer["material"] = material;
    else renderer["color"] = courses::colour(colour);
    look.component(renderer);
    shape.child(look);
    return shape;
}

inline Node limbNode(const Limb& l) {
    const std::string bone = l.bone;
    Node n(prefixed(bone));
    Json body{{"type", "Rigidbody"}, {"mass", courses::number(l.mass)}, {"drag", 0.1}, {"angularDrag", 2}};
    // The centre of mass in the middle of the capsule.
    const engine::Vec3 mid = (l.from + l.to) * 0.5f;
    body["centerOfMass"] = courses::vec3(mid.x, mid.y, mid.z);
    n.component(body);
    if (l.joint[0]) {
        // The joint turns at its anchor bone's origin, in this bone's own frame.
        const Placement self = restPlacement(bone), at = restPlacement(l.anchorBone);
        const engine::Vec3 anchor = glm::inverse(self.rotation) * (at.position - self.position);
        Json j{{"type", l.joint}, {"connectedBody", Json{{"ref", bonePath(l.connectedTo)}, {"component", "Rigidbody"}}},
               {"anchor", courses::vec3(anchor.x, anchor.y, anchor.z)}};
        const bool hinge = std::string(l.joint) == "HingeJoint";
        if (hinge) {
            j["axis"] = courses::vec3(1, 0, 0);
            j["lowerLimit"] = courses::number(l.lower);
            j["upperLimit"] = courses::number(l.upper);
        } else {
            // Twist along the limb, swing forward about the side axis.
            const engine::Vec3 along = glm::normalize(l.to - l.from);
            j["axis"] = courses::vec3(along.x, along.y, along.z);
            j["swingAxis"] = courses::vec3(1, 0, 0);
            j["twistLimit"] = courses::number(l.twist);
            j["swing1Limit"] = courses::number(l.swingForward);
            j["swing2Limit"] = courses::number(l.swingSide);
        }
        n.component(j);
    }
    // Dressed as the rider.
    if (bone == "Hips" || bone == "Spine2") n.child(limbShape(l, "capsule", {}, kJersey));
    else if (bone == "Head") {
        n.child(limbShape(l, "sphere", kSkin, nullptr));
        n.child(courses::part("helmet", "sphere", kHelmet, 0, 0.14, 0.0, 0.24, 0.17, 0.29));
    } else if (bone.find("ForeArm") != std::string::npos) n.child(limbShape(l, "capsule", kSkin, nullptr));
    else if (bone.find("Arm") != std::string::npos) n.child(limbShape(l, "capsule", {}, kJersey));
    else if (bone.find("UpLeg") != std::string::npos) n.child(limbShape(l, "capsule", {}, kJersey));
    else {
        n.child(limbShape(l, "capsule", kTights, nullptr));
        // The shoe, part of the shin's body.
        Node shoe("shoe");
        shoe.at(kLegToAnkle.x, kLegToAnkle.y - 0.01, kLegToAnkle.z + 0.06);
        shoe.component(Json{{"type", "BoxCollider"}, {"size", courses::vec3(0.09, 0.07, 0.24)}, {"friction", 0.8}});
        shoe.child(courses::part("look", "box", kShoe, 0, 0, 0, 0.09, 0.07, 0.24));
        n.child(shoe);
    }
    return n;
}

inline Node buildBone(const std::string& bone) {
    const Bone& b = boneNamed(bone);
    const Limb* limb = nullptr;
    for (const Limb& l : limbs())
        if (bone == l.bone) limb = &l;
    Node n = limb ? limbNode(*limb) : Node(prefixed(bone));
    n.at(b.offset.x, b.offset.y, b.offset.z);
    const engine::Vec3 turn = restTurn(bone);
    if (turn != engine::Vec3(0.0f)) n.rotation(turn.x, turn.y, turn.z);
    for (const Bone& c : skeleton())
        if (bone == c.parent) n.child(buildBone(c.name));
    return n;
}

inline Node build() {
    Node root("char_ragDoll");
    Node bones("root");
    bones.child(buildBone("Hips"));
    root.child(bones);
    return root;
}

inline std::string text() { return courses::toText(build()); }

} // namespace ragdoll
