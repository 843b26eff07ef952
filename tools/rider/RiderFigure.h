#pragma once
// The rider figure "char_anim": a low-poly cyclist (helmet and sunglasses, jersey in the
// garage's outfit, shorts, gloves, shoes) on a skeleton of 21 bones, skinned as one mesh of
// four materials, with the clips and the controller its animator plays. Every file comes out
// of the tables and the bike geometry below, so running the generator again gives the same
// bytes. The poses are worked out on the bikes themselves: the hands are put on the grips
// and the feet on the pedals read from content/Resources/Bikes/bike*.json, by the engine's
// own two-bone solver, so the figure rides all three bikes with little left for the IK pass.
//
// Frame of the figure: its origin is the bike's origin (place it at the bike root's origin,
// unturned), +x right, +y up, +z forward. In the bind pose the bones are unturned: the arms
// stand out sideways, the legs hang straight, and each bone's axes are the figure's, so a
// hand or foot goal turned like the bike holds the hand round the grip and the foot flat.
// The hand bone sits in the palm (the grip's centre) and the foot bone under the ball of the
// foot (the pedal's centre): IK targets go on the grips and pedals themselves.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../courses/Node.h"
#include "engine/anim/InverseKinematics.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

namespace rider {

using Json = nlohmann::ordered_json;
using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
namespace fs = std::filesystem;

// ---- The bikes it rides -------------------------------------------------------------------

struct BikeFit {
    std::string name;
    Vec3 grip[2] = {Vec3(0.0f), Vec3(0.0f)};  // left, right: the centre of each grip (or brake hood), bike's frame
    Vec3 pedal[2] = {Vec3(0.0f), Vec3(0.0f)}; // left, right at the crank's starting angle (right down, left up)
    Vec3 saddle{0.0f};                        // the top of the saddle, in the middle
};

// The hip joint over the saddle's top.
inline constexpr float kSeatHeight = 0.07f;

inline nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in);
}

inline Vec3 jsonVec(const nlohmann::json& node, const char* key) {
    if (!node.contains(key)) return Vec3(0.0f);
    const auto& a = node[key];
    return Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

inline const nlohmann::json* childNamed(const nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const auto& c : node["children"])
        if (c.value("name", std::string()) == name) return &c;
    return nullptr;
}

// Grips, saddle and pedals of "Bikes/bikeN": the handlebar's parts come from its template.
// Neither the bike's root nor the handlebar is turned, which the sums below rely on.
inline BikeFit readBike(const fs::path& content, int n) {
    const fs::path file = content / "Resources" / "Bikes" / ("bike" + std::to_string(n) + ".json");
    const nlohmann::json bike = readJson(file);
    BikeFit fit;
    fit.name = "bike" + std::to_string(n);
    auto need = [&](const nlohmann::json* node, const std::string& what) {
        if (!node) throw std::runtime_error(file.string() + ": no \"" + what + "\"");
        return node;
    };
    const nlohmann::json* bar = need(childNamed(bike, "handlebar"), "handlebar");
    const nlohmann::json parts = readJson(content / "Resources" / ((*bar)["template"].get<std::string>() + ".json"));
    for (int side = 0; side < 2; ++side) {
        const std::string s = side == 0 ? "_l" : "_r";
        const nlohmann::json* grip = childNamed(parts, "grip" + s);
        if (!grip) grip = childNamed(parts, "hood" + s);
        fit.grip[side] = jsonVec(*bar, "position") + jsonVec(*need(grip, "grip" + s + " or hood" + s), "position");
    }
    const nlohmann::json* crank = need(childNamed(bike, "bicycle_pedals"), "bicycle_pedals");
    fit.pedal[0] = jsonVec(*crank, "position") + jsonVec(*need(childNamed(*crank, "pedal_l"), "pedal_l"), "position");
    fit.pedal[1] = jsonVec(*crank, "position") + jsonVec(*need(childNamed(*crank, "pedal_r"), "pedal_r"), "position");
    const nlohmann::json* frame = need(childNamed(bike, "frame"), "frame");
    const nlohmann::json frameParts = readJson(content / "Resources" / ((*frame)["template"].get<std::string>() + ".json"));
    const nlohmann::json* seat = need(childNamed(frameParts, "saddle"), "saddle in the frame");
    fit.saddle = jsonVec(*frame, "position") + jsonVec(*seat, "position") + Vec3(0, jsonVec(*seat, "scale").y * 0.5f, 0);
    return fit;
}

// ---- The skeleton -------------------------------------------------------------------------

enum Bone {
    Root, Hips, Spine, Spine1, Spine2, Neck, Head,
    LeftShoulder, LeftArm, LeftForeArm, LeftHand,
    RightShoulder, RightArm, RightForeArm, RightHand,
    LeftUpLeg, LeftLeg, LeftFoot, RightUpLeg, RightLeg, RightFoot,
    BoneCount
};

struct BoneDef {
    const char* name;
    int parent;
    Vec3 offset; // from the parent in the bind pose (the hips: from the root)
};

// A tall, long-limbed rider (about 1.9 m; the bikes have a long reach): shoulder to palm 0.74 m, hip to the ball of the foot 1.02 m.
// The hips sit 7 cm over the top of the first bike's saddle (kSeatHeight).
inline const std::array<BoneDef, BoneCount>& skeleton() {
    static const std::array<BoneDef, BoneCount> bones = {{
        {"root", -1, {0, 0, 0}},
        {"mixamorig:Hips", Root, {0, 1.12f, -0.19f}},
        {"mixamorig:Spine", Hips, {0, 0.1f, 0}},
        {"mixamorig:Spine1", Spine, {0, 0.13f, 0}},
        {"mixamorig:Spine2", Spine1, {0, 0.13f, 0}},
        {"mixamorig:Neck", Spine2, {0, 0.15f, 0.01f}},
        {"mixamorig:Head", Neck, {0, 0.06f, 0}},
        {"mixamorig:LeftShoulder", Spine2, {-0.04f, 0.13f, 0}},
        {"mixamorig:LeftArm", LeftShoulder, {-0.15f, 0, 0}},
        {"mixamorig:LeftForeArm", LeftArm, {-0.35f, 0, 0}},
        {"mixamorig:LeftHand", LeftForeArm, {-0.39f, 0, 0}},
        {"mixamorig:RightShoulder", Spine2, {0.04f, 0.13f, 0}},
        {"mixamorig:RightArm", RightShoulder, {0.15f, 0, 0}},
        {"mixamorig:RightForeArm", RightArm, {0.35f, 0, 0}},
        {"mixamorig:RightHand", RightForeArm, {0.39f, 0, 0}},
        {"mixamorig:LeftUpLeg", Hips, {-0.09f, -0.06f, 0}},
        {"mixamorig:LeftLeg", LeftUpLeg, {0, -0.46f, 0}},
        {"mixamorig:LeftFoot", LeftLeg, {0, -0.56f, 0}},
        {"mixamorig:RightUpLeg", Hips, {0.09f, -0.06f, 0}},
        {"mixamorig:RightLeg", RightUpLeg, {0, -0.46f, 0}},
        {"mixamorig:RightFoot", RightLeg, {0, -0.56f, 0}},
    }};
    return bones;
}

// "root/mixamorig:Hips/..." below the figure's object.
inline std::string bonePath(int b) {
    const auto& s = skeleton();
    std::string p = s[static_cast<size_t>(b)].name;
    for (int at = s[static_cast<size_t>(b)].parent; at >= 0; at = s[static_cast<size_t>(at)].parent)
        p = std::string(s[static_cast<size_t>(at)].name) + "/" + p;
    return p;
}

// Ankle of a foot in the foot bone's frame: behind and above the ball of the foot.
inline const Vec3 kAnkle{0.0f, 0.10f, -0.11f};

struct Pose {
    std::array<Quat, BoneCount> local;
    Vec3 hips = skeleton()[Hips].offset;
    Pose() { local.fill(Quat(1, 0, 0, 0)); }
};

struct World {
    std::array<Vec3, BoneCount> position;
    std::array<Quat, BoneCount> rotation;
};

inline World forward(const Pose& p) {
    World w;
    const auto& s = skeleton();
    for (int b = 0; b < BoneCount; ++b) {
        const int parent = s[static_cast<size_t>(b)].parent;
        const Vec3 offset = b == Hips ? p.hips : s[static_cast<size_t>(b)].offset;
        if (parent < 0) {
            w.position[static_cast<size_t>(b)] = offset;
            w.rotation[static_cast<size_t>(b)] = p.local[static_cast<size_t>(b)];
        } else {
            w.position[static_cast<size_t>(b)] = w.position[static_cast<size_t>(parent)] + w.rotation[static_cast<size_t>(parent)] * offset;
            w.rotation[static_cast<size_t>(b)] = w.rotation[static_cast<size_t>(parent)] * p.local[static_cast<size_t>(b)];
        }
    }
    return w;
}

inline World bindWorld() { return forward(Pose()); }

// The way elbows and knees bend, in the figure's axes: elbows out and back, knees forward
// and a little out. The controller gives the same to the animator's IK.
inline Vec3 limbPole(int end) {
    switch (end) {
    case LeftHand: return glm::normalize(Vec3(-0.6f, -0.45f, -0.65f));
    case RightHand: return glm::normalize(Vec3(0.6f, -0.45f, -0.65f));
    case LeftFoot: return glm::normalize(Vec3(-0.15f, 0.0f, 1.0f));
    default: return glm::normalize(Vec3(0.15f, 0.0f, 1.0f));
    }
}

// Puts the end of a limb on `target` (its upper bone is end - 2), turned like the figure.
inline void reach(Pose& p, int end, const Vec3& target) {
    const int lower = end - 1, upper = end - 2;
    const int parent = skeleton()[static_cast<size_t>(upper)].parent;
    const World w = forward(p);
    const Vec3 a = w.position[static_cast<size_t>(upper)], b = w.position[static_cast<size_t>(lower)], c = w.position[static_cast<size_t>(end)];
    const Vec3 pole = b + limbPole(end) * (glm::length(b - a) + glm::length(c - b));
    Quat ur = w.rotation[static_cast<size_t>(upper)], lr = w.rotation[static_cast<size_t>(lower)];
    engine::ik::solveTwoBone(a, b, c, target, pole, ur, lr);
    p.local[static_cast<size_t>(upper)] = glm::normalize(glm::inverse(w.rotation[static_cast<size_t>(parent)]) * ur);
    p.local[static_cast<size_t>(lower)] = glm::normalize(glm::inverse(ur) * lr);
    p.local[static_cast<size_t>(end)] = glm::normalize(glm::inverse(lr)); // the hand or foot turned like the figure
}

// ---- Poses --------------------------------------------------------------------------------

// A rider's stance in a few numbers: how far the body bends forward (degrees over the pelvis
// and the three spine bones), rolls and twists, where the hips sit, where the head looks.
struct Stance {
    float bend = 76.0f;  // forward, from upright
    float roll = 0.0f;   // toward the right (+) or left (-)
    float twist = 0.0f;  // turning the shoulders right (+)
    Vec3 hips{0.0f};     // from the seat
    float headPitch = 0.0f; // nodding down (+) from looking ahead
    float headRoll = 0.0f;
};

struct Targets {
    Vec3 grip[2] = {Vec3(0.0f), Vec3(0.0f)};
    Vec3 foot[2] = {Vec3(0.0f), Vec3(0.0f)};
    bool legs = true; // put the feet on their targets (else the legs are left as they hang)
};

inline Quat euler(float x, float y, float z) { return engine::eulerToQuat(Vec3(x, y, z)); }

inline Pose pose(const Stance& st, const Targets& t) {
    Pose p;
    p.hips = skeleton()[Hips].offset + st.hips;
    // The pelvis tips a fifth of the bend, the spine the rest; roll and twist spread likewise.
    const float share[4] = {0.16f, 0.28f, 0.28f, 0.28f};
    const int spine[4] = {Hips, Spine, Spine1, Spine2};
    for (int i = 0; i < 4; ++i)
        p.local[static_cast<size_t>(spine[i])] = euler(st.bend * share[i], st.twist * 0.25f, -st.roll * 0.25f);
    // The head comes back up to look along the road.
    p.local[Neck] = euler(-st.bend * 0.45f + st.headPitch * 0.4f, -st.twist * 0.3f, st.roll * 0.2f + st.headRoll * 0.4f);
    p.local[Head] = euler(-st.bend * 0.42f + st.headPitch * 0.6f, -st.twist * 0.3f, st.roll * 0.2f + st.headRoll * 0.6f);
    // The collarbones drop the shoulders forward a little toward the bar.
    p.local[LeftShoulder] = euler(0, -12, 8);
    p.local[RightShoulder] = euler(0, 12, -8);
    reach(p, LeftHand, t.grip[0]);
    reach(p, RightHand, t.grip[1]);
    if (t.legs) {
        reach(p, LeftFoot, t.foot[0]);
        reach(p, RightFoot, t.foot[1]);
    }
    return p;
}

// ---- Clips --------------------------------------------------------------------------------

struct Key {
    float time;
    Pose pose;
};

struct Clip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<int> bones; // the bones it moves
    bool movesHips = true;  // a track for the hips' position
    std::vector<Key> keys;
};

inline std::vector<int> allBones() {
    std::vector<int> b;
    for (int i = Hips; i < BoneCount; ++i) b.push_back(i);
    return b;
}

inline double round4(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;
}
inline Json num(double v) { return courses::number(round4(v)); }
inline double round2(double v) {
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;
}

// Euler degrees as the engine reads them back, in -180..180 so still bones read as zeros.
inline Vec3 degrees(const Quat& q) {
    Vec3 e = engine::quatToEuler(q);
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}

inline std::string clipText(const Clip& c) {
    std::string out = "{\n \"length\": " + num(c.length).dump() + ", \"loop\": " + (c.loop ? "true" : "false") + ",\n";
    out += " \"rotations\": {\n";
    for (size_t i = 0; i < c.bones.size(); ++i) {
        const int b = c.bones[i];
        Json keys = Json::array();
        for (const Key& k : c.keys) {
            const Vec3 e = degrees(k.pose.local[static_cast<size_t>(b)]);
            keys.push_back(Json::array({num(k.time), courses::number(round2(e.x)), courses::number(round2(e.y)), courses::number(round2(e.z))}));
        }
        out += "  " + Json(bonePath(b)).dump() + ": " + courses::inlineText(keys) + (i + 1 < c.bones.size() ? ",\n" : "\n");
    }
    out += " }";
    if (c.movesHips) {
        Json keys = Json::array();
        for (const Key& k : c.keys)
            keys.push_back(Json::array({num(k.time), num(k.pose.hips.x), num(k.pose.hips.y), num(k.pose.hips.z)}));
        out += ",\n \"positions\": {\n  " + Json(bonePath(Hips)).dump() + ": " + courses::inlineText(keys) + "\n }";
    }
    return out + "\n}\n";
}

// ---- The mesh -----------------------------------------------------------------------------

enum MaterialSlot { Jersey, Skin, Dark, Helmet, SlotCount };

inline const char* materialPath(int slot) {
    static const char* const paths[SlotCount] = {"Materials/rider", "Materials/rider_skin", "Materials/rider_dark", "Materials/rider_helmet"};
    return paths[slot];
}

struct Weights {
    std::array<int, 4> bone{0, 0, 0, 0};
    std::array<float, 4> weight{1, 0, 0, 0};
};

inline Weights rigid(int b) { return {{b, b, b, b}, {1, 0, 0, 0}}; }
inline Weights blend(int a, int b, float toB) { return {{a, b, a, a}, {1.0f - toB, toB, 0, 0}}; }

struct SkinnedMesh {
    std::array<std::vector<engine::Vertex>, SlotCount> vertices;
    std::array<std::vector<Weights>, SlotCount> weights;
    std::array<std::vector<uint32_t>, SlotCount> indices;
};

// A shape from the engine's mesh builder, under `placement`, weighted per vertex.
template <class Shape, class Weigh>
void addPart(SkinnedMesh& m, int slot, const Mat4& placement, Shape&& shape, Weigh&& weigh) {
    engine::Mesh part;
    engine::MeshBuilder b(part);
    b.setPlacement(placement);
    shape(b);
    b.finish();
    const uint32_t base = static_cast<uint32_t>(m.vertices[static_cast<size_t>(slot)].size());
    for (const engine::Vertex& v : part.vertices) {
        m.vertices[static_cast<size_t>(slot)].push_back(v);
        m.weights[static_cast<size_t>(slot)].push_back(weigh(v.position));
    }
    for (uint32_t i : part.indices) m.indices[static_cast<size_t>(slot)].push_back(base + i);
}

// Placement of a shape made along y, stretched from a to b, with its cross-section scaled.
inline Mat4 along(const Vec3& a, const Vec3& b, const Vec3& scale = Vec3(1.0f)) {
    const Vec3 d = b - a;
    const Quat turn = engine::ik::fromTo(Vec3(0, 1, 0), d);
    return glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn) * glm::scale(Mat4(1.0f), scale);
}
inline Mat4 at(const Vec3& p, const Vec3& scale = Vec3(1.0f)) { return glm::scale(glm::translate(Mat4(1.0f), p), scale); }

// A limb piece from joint a (bone `self`) to b (where bone `child` starts): the ends blend half
// into the neighbours so the joints bend smoothly.
inline Weights limbWeights(const Vec3& p, const Vec3& a, const Vec3& b, int parent, int self, int child) {
    const Vec3 d = b - a;
    const float t = glm::dot(p - a, d) / glm::dot(d, d);
    if (t < 0.2f) return blend(self, parent, 0.5f * std::clamp(1.0f - t / 0.2f, 0.0f, 1.0f));
    if (t > 0.8f) return blend(self, child, 0.5f * std::clamp((t - 0.8f) / 0.2f, 0.0f, 1.0f));
    return rigid(self);
}

inline SkinnedMesh buildMesh() {
    SkinnedMesh m;
    const World w = bindWorld();
    auto J = [&](int b) { return w.position[static_cast<size_t>(b)]; };

    // Torso in the jersey, weighted up the spine by height.
    const Vec3 pelvis = J(Hips) + Vec3(0, -0.03f, 0.0f), chest = J(Spine2) + Vec3(0, 0.13f, 0.0f);
    addPart(m, Jersey, along(pelvis, chest, Vec3(1.12f, 1.0f, 0.74f)),
            [&](engine::MeshBuilder& b) { b.limb(0.14f, 0.155f, glm::length(chest - pelvis) + 0.1f, 14, 8, 5); },
            [&](const Vec3& p) {
                const int chain[4] = {Hips, Spine, Spine1, Spine2};
                for (int i = 0; i < 3; ++i) {
                    const float y0 = J(chain[i]).y, y1 = J(chain[i + 1]).y;
                    if (p.y < y1) return blend(chain[i], chain[i + 1], std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) * 0.6f);
                }
                return rigid(Spine2);
            });
    // Shorts round the pelvis.
    addPart(m, Dark, at(J(Hips) + Vec3(0, -0.05f, -0.01f), Vec3(1.08f, 0.75f, 0.8f)),
            [](engine::MeshBuilder& b) { b.sphere(0.16f, 14, 8); }, [](const Vec3&) { return rigid(Hips); });

    for (int side = 0; side < 2; ++side) {
        const int shoulder = side ? RightShoulder : LeftShoulder, arm = side ? RightArm : LeftArm, fore = side ? RightForeArm : LeftForeArm,
                  hand = side ? RightHand : LeftHand;
        const int up = side ? RightUpLeg : LeftUpLeg, knee = side ? RightLeg : LeftLeg, foot = side ? RightFoot : LeftFoot;
        // Shoulder cap, sleeve, forearm, glove.
        addPart(m, Jersey, at(J(arm) + Vec3(0, -0.01f, 0)), [](engine::MeshBuilder& b) { b.sphere(0.068f, 10, 6); },
                [&](const Vec3&) { return blend(arm, Spine2, 0.35f); });
        addPart(m, Jersey, along(J(arm), J(fore)), [&](engine::MeshBuilder& b) { b.limb(0.053f, 0.043f, glm::length(J(fore) - J(arm)) + 0.07f, 10, 4, 3); },
                [&](const Vec3& p) { return limbWeights(p, J(arm), J(fore), shoulder, arm, fore); });
        const Vec3 wrist = J(hand) + glm::normalize(J(fore) - J(hand)) * 0.06f;
        addPart(m, Skin, along(J(fore), wrist), [&](engine::MeshBuilder& b) { b.limb(0.042f, 0.03f, glm::length(wrist - J(fore)) + 0.05f, 10, 4, 3); },
                [&](const Vec3& p) { return limbWeights(p, J(fore), wrist, arm, fore, hand); });
        addPart(m, Dark, at(J(hand), Vec3(1.0f, 0.9f, 1.15f)), [](engine::MeshBuilder& b) { b.sphere(0.05f, 10, 6); },
                [&](const Vec3&) { return rigid(hand); });
        // Thigh in the shorts, bare calf, shoe.
        addPart(m, Dark, along(J(up), J(knee)), [&](engine::MeshBuilder& b) { b.limb(0.085f, 0.062f, glm::length(J(knee) - J(up)) + 0.1f, 10, 4, 3); },
                [&](const Vec3& p) { return limbWeights(p, J(up), J(knee), Hips, up, knee); });
        const Vec3 ankle = J(foot) + kAnkle;
        addPart(m, Skin, along(J(knee), ankle), [&](engine::MeshBuilder& b) { b.limb(0.055f, 0.036f, glm::length(ankle - J(knee)) + 0.06f, 10, 4, 3); },
                [&](const Vec3& p) { return limbWeights(p, J(knee), ankle, up, knee, foot); });
        addPart(m, Dark, at(J(foot) + Vec3(0, 0.05f, -0.045f)), [](engine::MeshBuilder& b) { b.box(Vec3(0.095f, 0.075f, 0.26f)); },
                [&](const Vec3&) { return rigid(foot); });
    }

    // Neck, head, sunglasses, helmet with its peak.
    addPart(m, Skin, along(J(Neck) + Vec3(0, -0.03f, 0), J(Head) + Vec3(0, 0.02f, 0)), [](engine::MeshBuilder& b) { b.capsule(0.052f, 0.17f, 10, 4); },
            [&](const Vec3& p) { return p.y < J(Neck).y + 0.03f ? blend(Neck, Spine2, 0.4f) : rigid(Neck); });
    const Vec3 face = J(Head) + Vec3(0, 0.075f, 0.02f);
    addPart(m, Skin, at(face, Vec3(0.95f, 1.1f, 1.05f)), [](engine::MeshBuilder& b) { b.sphere(0.105f, 14, 10); },
            [](const Vec3&) { return rigid(Head); });
    addPart(m, Dark, at(face + Vec3(0, 0.015f, 0.1f)), [](engine::MeshBuilder& b) { b.box(Vec3(0.19f, 0.04f, 0.035f)); },
            [](const Vec3&) { return rigid(Head); });
    addPart(m, Helmet, at(face + Vec3(0, 0.05f, -0.025f), Vec3(0.98f, 0.74f, 1.16f)), [](engine::MeshBuilder& b) { b.sphere(0.125f, 16, 10); },
            [](const Vec3&) { return rigid(Head); });
    addPart(m, Helmet, at(face + Vec3(0, 0.065f, 0.125f)), [](engine::MeshBuilder& b) { b.box(Vec3(0.15f, 0.02f, 0.05f)); },
            [](const Vec3&) { return rigid(Head); });
    return m;
}

inline std::string meshText(const SkinnedMesh& m) {
    const World w = bindWorld();
    Json positions = Json::array(), normals = Json::array(), uvs = Json::array(), bones = Json::array(), weights = Json::array();
    Json submeshes = Json::array();
    static const char* const names[SlotCount] = {"jersey", "skin", "dark", "helmet"};
    uint32_t base = 0;
    for (int s = 0; s < SlotCount; ++s) {
        for (size_t i = 0; i < m.vertices[static_cast<size_t>(s)].size(); ++i) {
            const engine::Vertex& v = m.vertices[static_cast<size_t>(s)][i];
            const Weights& wt = m.weights[static_cast<size_t>(s)][i];
            for (int k = 0; k < 3; ++k) positions.push_back(num(v.position[k]));
            const Vec3 n = glm::normalize(v.normal);
            for (int k = 0; k < 3; ++k) normals.push_back(courses::number(std::round(n[k] * 1000.0) / 1000.0));
            uvs.push_back(num(v.uv.x));
            uvs.push_back(num(v.uv.y));
            for (int k = 0; k < 4; ++k) {
                bones.push_back(wt.weight[static_cast<size_t>(k)] > 0 ? wt.bone[static_cast<size_t>(k)] : 0);
                weights.push_back(num(wt.weight[static_cast<size_t>(k)]));
            }
        }
        Json idx = Json::array();
        for (uint32_t i : m.indices[static_cast<size_t>(s)]) idx.push_back(base + i);
        submeshes.push_back(Json{{"name", names[s]}, {"indices", idx}});
        base += static_cast<uint32_t>(m.vertices[static_cast<size_t>(s)].size());
    }
    Json names_ = Json::array(), binds = Json::array();
    for (int b = 0; b < BoneCount; ++b) {
        names_.push_back(bonePath(b));
        const Mat4 inv = glm::inverse(glm::translate(Mat4(1.0f), w.position[static_cast<size_t>(b)]));
        Json mj = Json::array();
        for (int i = 0; i < 16; ++i) mj.push_back(num(inv[i / 4][i % 4]));
        binds.push_back(mj);
    }
    // One key a line, so the file stays readable and diffs stay small.
    std::string out = "{\n";
    out += " \"boneNames\": " + courses::inlineText(names_) + ",\n";
    out += " \"inverseBindPoses\": [\n";
    for (size_t i = 0; i < binds.size(); ++i) out += "  " + courses::inlineText(binds[i]) + (i + 1 < binds.size() ? ",\n" : "\n");
    out += " ],\n";
    out += " \"positions\": " + courses::inlineText(positions) + ",\n";
    out += " \"normals\": " + courses::inlineText(normals) + ",\n";
    out += " \"uvs\": " + courses::inlineText(uvs) + ",\n";
    out += " \"bones\": " + courses::inlineText(bones) + ",\n";
    out += " \"weights\": " + courses::inlineText(weights) + ",\n";
    out += " \"submeshes\": [\n";
    for (size_t i = 0; i < submeshes.size(); ++i) out += "  " + courses::inlineText(submeshes[i]) + (i + 1 < submeshes.size() ? ",\n" : "\n");
    out += " ]\n}\n";
    return out;
}

// ---- The whole figure ---------------------------------------------------------------------

// How far (degrees) a collarbone may turn to bring its shoulder toward a grip out of reach.
inline constexpr int kCollarboneReach = 35;

inline const char* const kStunts[4] = {"bunnyHop", "manual", "backflip360", "rightflip180"};

class Figure {
public:
    explicit Figure(const fs::path& content) {
        for (int n = 1; n <= 3; ++n) bikes_.push_back(readBike(content, n));
        // The clips ride the average of the three bikes, each seen from the figure placed on
        // it; the IK pass fits each one exactly.
        for (size_t i = 0; i < bikes_.size(); ++i)
            for (int s = 0; s < 2; ++s) {
                targets_.grip[s] += (bikes_[i].grip[s] - placement(i)) / 3.0f;
                targets_.foot[s] += (bikes_[i].pedal[s] - placement(i)) / 3.0f;
            }
        makeClips();
    }

    const std::vector<BikeFit>& bikes() const { return bikes_; }
    // Where the figure goes on bike i (from the bike's origin): over that bike's saddle.
    Vec3 placement(size_t i) const { return bikes_[i].saddle - bikes_.front().saddle; }
    const std::vector<Clip>& clips() const { return clips_; }
    const Targets& targets() const { return targets_; }
    const Clip& clip(const std::string& name) const {
        for (const Clip& c : clips_)
            if (c.name == name) return c;
        throw std::runtime_error("no clip " + name);
    }

    // Relative path under content/ -> the file's text.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        out["Resources/Characters/char_anim.json"] = templateText();
        out["Meshes/remy.json"] = meshText(buildMesh());
        out["Animations/char_anim/controller.json"] = controllerText();
        for (const Clip& c : clips_) out["Animations/char_anim/" + c.name + ".json"] = clipText(c);
        out["Materials/rider_skin.json"] = "{\"color\": [0.93, 0.76, 0.62]}\n";
        out["Materials/rider_dark.json"] = "{\"color\": [0.09, 0.09, 0.1], \"glossiness\": 0.15}\n";
        out["Materials/rider_helmet.json"] = "{\"color\": [0.95, 0.78, 0.1], \"glossiness\": 0.5}\n";
        // The passenger errand's two walking figures: the same figure standing, in the kits
        // of their own materials, with a walk.
        out["Resources/Characters/walker1.json"] = walkerText("walker1", "pickup1", "Materials/walker1");
        out["Resources/Characters/walker2.json"] = walkerText("walker2", "pickup2", "Materials/walker2");
        out["Animations/walker/walk.json"] = clipText(walk());
        out["Animations/walker/controller.json"] =
            "{\n \"layers\": [\n  " + courses::inlineText(Json{{"name", "Walking"}, {"motion", "Animations/walker/walk"}}) + "\n ]\n}\n";
        return out;
    }

    // Standing on the ground under the figure's origin, upright, arms down: `step` (-1..1)
    // puts the left foot forward and the right back (and the arms the other way), `lift`
    // raises the foot that swings through.
    static Pose standing(float leftZ, float rightZ, float leftLift, float rightLift, float bob) {
        Stance st;
        st.bend = 2.0f;
        st.hips = Vec3(0.0f, -0.02f + bob, 0.19f);
        Targets t;
        t.foot[0] = Vec3(-0.11f, 0.03f + leftLift, leftZ);
        t.foot[1] = Vec3(0.11f, 0.03f + rightLift, rightZ);
        // The hands swing against the feet, beside the hips.
        t.grip[0] = Vec3(-0.24f, 0.86f, -rightZ * 0.1f + 0.06f);
        t.grip[1] = Vec3(0.24f, 0.86f, -leftZ * 0.1f + 0.06f);
        Pose p = pose(st, t);
        p.local[LeftShoulder] = Quat(1, 0, 0, 0);
        p.local[RightShoulder] = Quat(1, 0, 0, 0);
        reach(p, LeftHand, t.grip[0]);
        reach(p, RightHand, t.grip[1]);
        return p;
    }

    // A walking stride, 0.8 s a cycle: each foot planted half the cycle (drawn back under the
    // body as the figure moves on) and swinging forward the other half.
    static Clip walk() {
        Clip c;
        c.name = "walk";
        c.length = 0.8f;
        c.loop = true;
        c.bones = allBones();
        const int keys = 8;
        for (int k = 0; k <= keys; ++k) {
            float z[2], lift[2];
            for (int side = 0; side < 2; ++side) {
                const float phase = std::fmod(static_cast<float>(k) / keys + (side ? 0.5f : 0.0f), 1.0f);
                const bool planted = phase < 0.5f;
                const float u = planted ? phase * 2.0f : (phase - 0.5f) * 2.0f;
                z[side] = planted ? glm::mix(0.25f, -0.25f, u) : glm::mix(-0.25f, 0.25f, u);
                lift[side] = planted ? 0.0f : 0.1f * std::sin(u * 3.14159265f);
            }
            const float bob = -0.02f - 0.015f * std::cos(static_cast<float>(k) / keys * 4.0f * 3.14159265f);
            c.keys.push_back({c.length * static_cast<float>(k) / keys, standing(z[0], z[1], lift[0], lift[1], bob)});
        }
        return c;
    }

    // The bones as objects below the figure's root, each in the pose's local placement.
    static courses::Node boneTree(const Pose& p) {
        std::vector<courses::Node> nodes;
        const auto& s = skeleton();
        for (int b = 0; b < BoneCount; ++b) {
            courses::Node n(s[static_cast<size_t>(b)].name);
            const Vec3 off = b == Hips ? p.hips : s[static_cast<size_t>(b)].offset;
            const Vec3 e = degrees(p.local[static_cast<size_t>(b)]);
            n.at(round4(off.x), round4(off.y), round4(off.z));
            if (glm::length(e) > 0.001f) n.rotation(round2(e.x), round2(e.y), round2(e.z));
            nodes.push_back(n);
        }
        std::function<courses::Node(int)> build = [&](int b) {
            courses::Node n = nodes[static_cast<size_t>(b)];
            for (int c = 0; c < BoneCount; ++c)
                if (s[static_cast<size_t>(c)].parent == b) n.child(build(c));
            return n;
        };
        return build(Root);
    }

    // A walking figure's template: the rider's mesh and bones, standing, its first material
    // the figure's own look; a path mover to walk with and its animator off until it walks.
    static std::string walkerText(const char* name, const char* tag, const char* look) {
        const Pose p = standing(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        Json bones = Json::array();
        for (int b = 0; b < BoneCount; ++b) bones.push_back(Json{{"ref", bonePath(b)}});
        Json materials = Json::array({look, "Materials/rider_skin", "Materials/rider_dark", "Materials/walker_hair"});
        courses::Node root(name);
        root.tag(tag);
        root.component(Json{{"type", "PathMover"}, {"speed", 2.0}, {"moveToPath", true}, {"orientToPath", true}});
        root.component(Json{{"type", "Animator"}, {"enabled", false}, {"controller", "Animations/walker/controller"}});
        courses::Node remy("remy");
        remy.component(Json{{"type", "SkinnedMeshRenderer"}, {"mesh", "Meshes/remy"}, {"materials", materials}, {"bones", bones}});
        root.child(remy);
        root.child(boneTree(p));
        return courses::toText(root);
    }

private:
    Pose ride(Stance st, bool legs = true) const {
        Targets t = targets_;
        t.legs = legs;
        return pose(st, t);
    }

    void add(std::string name, float length, bool loop, std::vector<int> bones, std::vector<Key> keys, bool hips = true) {
        clips_.push_back({std::move(name), length, loop, std::move(bones), hips, std::move(keys)});
    }

    void makeClips() {
        const Stance neutral;
        auto with = [&](auto change) {
            Stance s = neutral;
            change(s);
            return s;
        };
        const std::vector<int> all = allBones();
        // The base layer's 2D blend: lean by steering, move along by throttle and brake.
        add("ride", 2.0f, true, all,
            {{0.0f, ride(neutral)},
             {1.0f, ride(with([](Stance& s) { s.bend += 1.5f; s.hips.y -= 0.008f; s.headPitch = -2; }))},
             {2.0f, ride(neutral)}});
        add("leanLeft", 1.0f, true, all, {{0.0f, ride(with([](Stance& s) { s.roll = -28; s.hips.x = -0.05f; s.headRoll = 14; s.bend += 5; }))}});
        add("leanRight", 1.0f, true, all, {{0.0f, ride(with([](Stance& s) { s.roll = 28; s.hips.x = 0.05f; s.headRoll = -14; s.bend += 5; }))}});
        add("forward", 1.0f, true, all,
            {{0.0f, ride(with([](Stance& s) { s.bend += 8; s.hips.z = 0.04f; s.hips.y = 0.015f; s.headPitch = -6; }))}});
        add("back", 1.0f, true, all,
            {{0.0f, ride(with([](Stance& s) { s.bend += 9; s.hips.z = -0.05f; s.hips.y = -0.01f; s.headPitch = -4; }))}});

        // Layer 2: walking the bike backwards, off the front of the saddle.
        {
            const std::vector<int> legs = {Hips, LeftUpLeg, LeftLeg, LeftFoot, RightUpLeg, RightLeg, RightFoot};
            std::vector<Key> keys;
            const float length = 1.2f;
            for (int k = 0; k <= 8; ++k) {
                const float t = length * static_cast<float>(k) / 8.0f;
                Pose p = ride(with([](Stance& s) { s.hips = Vec3(0, -0.08f, 0.1f); s.bend -= 6; }), false);
                for (int side = 0; side < 2; ++side) {
                    // Planted half the cycle (the foot passes under the body toward the front as
                    // the bike rolls back), lifted the other half (swinging back for the next step).
                    const float phase = std::fmod(static_cast<float>(k) / 8.0f + (side ? 0.5f : 0.0f), 1.0f);
                    const bool planted = phase < 0.5f;
                    const float u = planted ? phase * 2.0f : (phase - 0.5f) * 2.0f;
                    const float z = planted ? glm::mix(-0.38f, 0.06f, u) : glm::mix(0.06f, -0.38f, u);
                    const float y = planted ? 0.03f : 0.03f + 0.12f * std::sin(u * 3.14159265f);
                    reach(p, side ? RightFoot : LeftFoot, Vec3(side ? 0.24f : -0.24f, y, z));
                }
                keys.push_back({t, p});
            }
            add("reverse", length, true, legs, std::move(keys));
        }
        // Layer 3: the right foot down on the road at a stop; the left stays on its pedal.
        {
            Pose p = ride(with([](Stance& s) { s.hips = Vec3(0.02f, -0.08f, 0.09f); s.roll = 4; s.bend -= 4; }));
            reach(p, RightFoot, Vec3(0.3f, 0.02f, -0.02f));
            add("footDown", 1.0f, true, {Hips, Spine, Spine1, Spine2, RightUpLeg, RightLeg, RightFoot}, {{0.0f, p}});
        }

        // The stunts (layer 1), one-shot; the hands and feet stay on the bike.
        const Pose n = ride(neutral);
        auto crouch = [&](float depth) { return ride(with([&](Stance& s) { s.bend += 10 * depth; s.hips = Vec3(0, -0.07f * depth, -0.05f * depth); s.headPitch = -8 * depth; })); };
        auto rise = [&](float up) { return ride(with([&](Stance& s) { s.bend += 2; s.hips = Vec3(0, up, 0.03f); s.headPitch = -4; })); };
        add("bunnyHop", 0.7f, false, all, {{0.0f, n}, {0.15f, crouch(1.0f)}, {0.32f, rise(0.045f)}, {0.5f, crouch(0.4f)}, {0.7f, n}});
        const Pose wheelie = ride(with([](Stance& s) { s.bend -= 1; s.hips = Vec3(0, 0.01f, -0.035f); s.headPitch = 6; }));
        add("manual", 1.2f, false, all, {{0.0f, n}, {0.25f, wheelie}, {0.95f, wheelie}, {1.2f, n}});
        const Pose tuck = ride(with([](Stance& s) { s.bend += 22; s.hips = Vec3(0, -0.06f, 0.02f); s.headPitch = 18; }));
        add("backflip360", 1.7f, false, all, {{0.0f, n}, {0.2f, crouch(1.0f)}, {0.45f, tuck}, {1.3f, tuck}, {1.55f, rise(0.02f)}, {1.7f, n}});
        const Pose turn = ride(with([](Stance& s) { s.twist = 12; s.roll = 8; s.bend += 6; s.hips = Vec3(0.02f, -0.03f, 0.03f); s.headPitch = -5; }));
        add("rightflip180", 1.2f, false, all, {{0.0f, n}, {0.2f, turn}, {0.9f, turn}, {1.2f, n}});
    }

    std::string controllerText() const {
        auto clipPath = [](const std::string& name) { return "Animations/char_anim/" + name; };
        Json motions = Json::array();
        const std::pair<const char*, Vec2> blend[5] = {
            {"ride", {0, 0}}, {"leanLeft", {-1, 0}}, {"leanRight", {1, 0}}, {"forward", {0, 1}}, {"back", {0, -1}}};
        for (const auto& [name, at] : blend)
            motions.push_back(Json{{"clip", clipPath(name)}, {"at", Json::array({courses::number(at.x), courses::number(at.y)})}});
        Json states = Json::array();
        for (const char* s : kStunts) states.push_back(Json{{"trigger", s}, {"clip", clipPath(s)}, {"fadeIn", 0.12}, {"fadeOut", 0.2}});
        std::string out = "{\n \"layers\": [\n";
        out += "  " + courses::inlineText(Json{{"name", "Riding"}, {"blend", Json{{"x", "lean"}, {"y", "moveAlong"}, {"motions", motions}}}}) + ",\n";
        out += "  " + courses::inlineText(Json{{"name", "Stunts"}, {"weight", 1}, {"states", states}}) + ",\n";
        out += "  " + courses::inlineText(Json{{"name", "Reversing"}, {"weight", 0}, {"motion", clipPath("reverse")}}) + ",\n";
        out += "  " + courses::inlineText(Json{{"name", "FootDown"}, {"weight", 0}, {"motion", clipPath("footDown")}}) + "\n";
        out += " ],\n \"humanoid\": {\n";
        const std::pair<const char*, int> limbs[4] = {{"leftHand", LeftHand}, {"rightHand", RightHand}, {"leftFoot", LeftFoot}, {"rightFoot", RightFoot}};
        for (const auto& [key, end] : limbs) {
            const Vec3 pole = limbPole(end);
            Json limb{{"upper", bonePath(end - 2)}, {"lower", bonePath(end - 1)}, {"end", bonePath(end)},
                      {"pole", Json::array({num(pole.x), num(pole.y), num(pole.z)})}};
            // At full lock the outer grip swings forward as the sway carries the rider 10 cm the
            // other way: the shoulder comes forward on its collarbone to keep the hand on it.
            if (end == LeftHand || end == RightHand) {
                limb["reach"] = bonePath(end - 3);
                limb["reachLimit"] = kCollarboneReach;
            }
            out += "  \"" + std::string(key) + "\": " + courses::inlineText(limb) + ",\n";
        }
        out += "  \"head\": " + Json(bonePath(Head)).dump() + ", \"neck\": " + Json(bonePath(Neck)).dump() + ", \"lookAtLimit\": 55\n";
        out += " }\n}\n";
        return out;
    }

    std::string templateText() const {
        const Pose p = ride(Stance());
        // The bones, posed as the rider sits on the bike before the animator first plays.
        Json bones = Json::array();
        for (int b = 0; b < BoneCount; ++b) bones.push_back(Json{{"ref", bonePath(b)}});
        Json materials = Json::array();
        for (int m = 0; m < SlotCount; ++m) materials.push_back(materialPath(m));
        Json triggers = Json::array();
        for (const char* t : kStunts) triggers.push_back(t);

        courses::Node root("char_anim");
        root.component(Json{{"type", "Animator"},
                            {"floats", Json::array({"lean", "moveAlong", "reverseSpeed"})},
                            {"triggers", triggers},
                            {"layerWeights", Json::array({1, 1, 0, 0})},
                            {"controller", "Animations/char_anim/controller"}});
        courses::Node remy("remy");
        remy.component(Json{{"type", "SkinnedMeshRenderer"}, {"mesh", "Meshes/remy"}, {"materials", materials}, {"bones", bones}});
        root.child(remy);
        root.child(boneTree(p));
        return courses::toText(root);
    }

    std::vector<BikeFit> bikes_;
    Targets targets_;
    std::vector<Clip> clips_;
};

} // namespace rider
