/*
 * Poses a figure's bones from a controller's layers, then bends limbs and head toward goals. The
 * first evaluate after a controller is set binds it: bone paths become indices shared by the
 * per-bone arrays. Each evaluate starts from the rest pose, lets the layers blend over it in
 * order, and writes the transforms once at the end. solveIK then works on those written
 * transforms, so it has to follow evaluate in the frame. Parameters steer the blending, and
 * triggers start one-shot states.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/InverseKinematics.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Notice.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Content may give layerWeights and controller in either order: each setter fills in from the
// controller only the layers the content gave no weight for.
ENGINE_REGISTER(Animator, "Animator") {
    t.field(ENGINE_MEMBER(speed))
        .property("bools", &Animator::setBools)
        .property("floats", &Animator::setFloats)
        .property("ints", &Animator::setInts)
        .property("triggers", &Animator::setTriggers)
        .property("layerWeights", &Animator::setLayerWeights)
        .property("controller", &Animator::setController);
}

// Null takes the controller away. A path goes through the animation system, which loads it once
// and shares it, so animators with the same path hold the same controller.
void FieldCodec<std::shared_ptr<const AnimatorController>>::read(const Json& j, std::shared_ptr<const AnimatorController>& v,
                                                                  BuildContext& ctx, const std::string& p) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) ctx.fail(p, "expected the path of an animator controller, such as \"Animations/char_anim/controller\"");
    std::string error;
    v = ctx.engine().animation().controller(j.get<std::string>(), error);
    if (!v) ctx.fail(p, error);
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// Creates an unknown parameter with value 0. One that exists keeps its kind whatever kind is asked
// for, so a name first used with setFloat does not act as a trigger until it is declared as one.
// The reference holds only until another parameter is added, since the vector may move.
Animator::Parameter& Animator::get(std::string_view name, ParameterKind kind) {
    for (Parameter& p : parameters_)
        if (p.name == name) return p;
    parameters_.push_back({std::string(name), kind, 0.0f});
    return parameters_.back();
}

// Overwrites the kind of a parameter already made by a setter but keeps its value.
void Animator::declare(const std::vector<std::string>& names, ParameterKind kind) {
    for (const std::string& n : names) get(n, kind).kind = kind;
}

void Animator::setBool(std::string_view name, bool on) { get(name, ParameterKind::Bool).value = on ? 1.0f : 0.0f; }
bool Animator::getBool(std::string_view name) const {
    const Parameter* p = find(name);
    return p && p->value != 0.0f;
}
void Animator::setFloat(std::string_view name, float value) { get(name, ParameterKind::Float).value = value; }
float Animator::getFloat(std::string_view name) const {
    const Parameter* p = find(name);
    return p ? p->value : 0.0f;
}
// All kinds share one float, so whole numbers are exact only up to 16777216; 16777217 reads back
// as 16777216.
void Animator::setInteger(std::string_view name, int value) { get(name, ParameterKind::Int).value = static_cast<float>(value); }
int Animator::getInteger(std::string_view name) const {
    const Parameter* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setTrigger(std::string_view name) { get(name, ParameterKind::Trigger).value = 1.0f; }
void Animator::resetTrigger(std::string_view name) { get(name, ParameterKind::Trigger).value = 0.0f; }
// Clears the trigger as it reports it, so one setTrigger starts one state. When two layers name
// the same trigger, the lower layer is sampled first and takes it.
bool Animator::consumeTrigger(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name && p.kind == ParameterKind::Trigger && p.value != 0.0f) {
            p.value = 0.0f;
            return true;
        }
    return false;
}

float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layerWeights_[static_cast<size_t>(layer)];
}

// Layer 0 is the base and keeps its full weight, so setting it does nothing. Setting a layer
// beyond the present ones adds those between with weight 0.
void Animator::setLayerWeight(int layer, float weight) {
    if (layer <= 0) return;
    if (layer >= layerCount()) layerWeights_.resize(static_cast<size_t>(layer) + 1, 0.0f);
    layerWeights_[static_cast<size_t>(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

// The first entry is ignored, as the base stays at 1. With weights [1, 0.5] and a controller of
// four layers, layer 1 gets 0.5 and layers 2 and 3 take the controller's weights.
void Animator::setLayerWeights(const std::vector<float>& weights) {
    layerWeights_.assign(1, 1.0f);
    for (size_t i = 1; i < weights.size(); ++i) setLayerWeight(static_cast<int>(i), weights[i]);
    givenLayerWeights_ = std::max(1, static_cast<int>(weights.size()));
    // The controller's starting weights fill in the layers the content left out.
    if (controller_)
        for (size_t l = static_cast<size_t>(givenLayerWeights_); l < controller_->layers.size(); ++l)
            setLayerWeight(static_cast<int>(l), controller_->layers[l].weight);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Bone indices and layer states belong to the old controller; the next evaluate rebuilds them,
    // and solveIK does nothing until then.
    bound_ = false;
    if (!controller_) return;
    for (size_t l = static_cast<size_t>(givenLayerWeights_); l < controller_->layers.size(); ++l)
        setLayerWeight(static_cast<int>(l), controller_->layers[l].weight);
}

// ---- Playing ------------------------------------------------------------------------------

int Animator::boneIndex(const std::string& path) {
    // A path keeps one index until the next bind. A bone the figure lacks still gets an entry,
    // with no transform, so the arrays stay aligned and users of the index check the transform
    // instead. The rest pose is what the bone holds at the moment of binding.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].path == path) return static_cast<int>(i);
    Bone b;
    b.path = path;
    if (Transform* t = transform().find(path)) {
        b.transform = Handle<Transform>(t);
        b.rest = t->localRotation();
        b.restPosition = t->localPosition();
    } else {
        missing_.push_back(path);
    }
    bones_.push_back(std::move(b));
    return static_cast<int>(bones_.size()) - 1;
}

void Animator::bind() {
    bound_ = true;
    bones_.clear();
    missing_.clear();
    const AnimatorController& c = *controller_;
    // Tracks, limbs, head and neck all enter their bones before the count is taken below, because
    // the per-bone arrays are sized by it. Later boneIndex calls only look up paths already
    // entered.
    clipTracks_.assign(c.clips.size(), {});
    for (size_t k = 0; k < c.clips.size(); ++k)
        for (const ClipTrack& tr : c.clips[k]->tracks) boneIndex(tr.path);
    for (int g = 0; g < 4; ++g) {
        const IKLimb& limb = c.limbs[g];
        limbs_[g] = {};
        if (!limb.defined()) continue;
        limbs_[g] = {boneIndex(limb.upper), boneIndex(limb.lower), boneIndex(limb.end), limb.reach.empty() ? -1 : boneIndex(limb.reach)};
    }
    head_ = c.head.empty() ? -1 : boneIndex(c.head);
    neck_ = c.neck.empty() ? -1 : boneIndex(c.neck);
    const size_t n = bones_.size();
    for (size_t k = 0; k < c.clips.size(); ++k) {
        // For each bone, the clip's track number, or -1 where the clip has no track for it.
        clipTracks_[k].assign(n, -1);
        const auto& tracks = c.clips[k]->tracks;
        for (size_t t = 0; t < tracks.size(); ++t) clipTracks_[k][static_cast<size_t>(boneIndex(tracks[t].path))] = static_cast<int>(t);
    }
    layers_.assign(c.layers.size(), {});
    for (size_t l = 0; l < c.layers.size(); ++l) {
        LayerState& ls = layers_[l];
        ls.animates.assign(n, 0);
        // Bit 1 means some clip of the layer turns the bone, bit 2 that one moves it. A bone
        // turned by one clip and moved by another ends up with 3.
        auto mark = [&](int clip) {
            for (size_t b = 0; b < n; ++b) {
                const int t = clipTracks_[static_cast<size_t>(clip)][b];
                if (t < 0) continue;
                const ClipTrack& tr = c.clips[static_cast<size_t>(clip)]->tracks[static_cast<size_t>(t)];
                ls.animates[b] |= static_cast<uint8_t>((tr.rotations.empty() ? 0 : 1) | (tr.positions.empty() ? 0 : 2));
            }
        };
        for (const BlendMotion& m : c.layers[l].motions) mark(m.clip);
        for (const TriggerState& s : c.layers[l].states) mark(s.clip);
        for (size_t b = 0; b < n; ++b) bones_[b].animated |= ls.animates[b];
    }
    // Every bone it knows is turned afresh each frame (its rest turn where no clip moves it),
    // so what the IK did last frame never adds up.
    for (Bone& b : bones_) b.animated |= 1;
    pose_.assign(n, Quat(1, 0, 0, 0));
    layerPose_ = stateRot_ = pose_;
    posePosition_.assign(n, Vec3(0.0f));
    layerPosition_ = statePos_ = posePosition_;
    // Room for the largest set of motions, so that filling the weights each frame need not grow
    // the vector.
    size_t most = 1;
    for (const AnimatorLayer& l : c.layers) most = std::max(most, l.motions.size());
    blendWeights_.reserve(most);
    // A clip or limb naming a bone the figure lacks plays the rest; the content is told once.
    for (const std::string& path : missing_)
        printNotice(c.path + ": no bone \"" + path + "\" below \"" + object().name() + "\"; it is left out");
}

// Null also when nothing has been bound yet or the layer is only playing its motion.
const TriggerState* Animator::playingState(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
    const int s = layers_[static_cast<size_t>(layer)].state;
    return s < 0 ? nullptr : &controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)];
}

// Adds one clip's weighted share to the layer's sums, which the caller has zeroed. Rotations are
// normalised afterwards but positions are not, so the weights must add up to 1: positions 1 and 2
// at weights 0.25 and 0.75 give 1.75.
void Animator::accumulate(int clip, float t, float w, const std::vector<uint8_t>& animates) {
    const AnimationClip& c = *controller_->clips[static_cast<size_t>(clip)];
    const float at = c.localTime(t);
    const std::vector<int>& tracks = clipTracks_[static_cast<size_t>(clip)];
    for (size_t b = 0; b < bones_.size(); ++b) {
        if (!animates[b]) continue;
        const int ti = tracks[b];
        const ClipTrack* tr = ti < 0 ? nullptr : &c.tracks[static_cast<size_t>(ti)];
        // What this clip leaves alone stays as the layers below have it.
        Quat q = tr && !tr->rotations.empty() ? AnimationClip::sample(tr->rotations, at) : pose_[b];
        if (glm::dot(q, pose_[b]) < 0.0f) q = -q; // one hemisphere, so the weighted sum is a blend
        layerPose_[b] += q * w;
        layerPosition_[b] += (tr && !tr->positions.empty() ? AnimationClip::sample(tr->positions, at) : posePosition_[b]) * w;
    }
}

// Leaves the layer's pose in layerPose_ and layerPosition_ and returns the share of it that
// evaluate should lay over the layers below.
float Animator::sampleLayer(int layer, float step) {
    const AnimatorLayer& L = controller_->layers[static_cast<size_t>(layer)];
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    const size_t n = bones_.size();
    // The loop runs through every state, so when several triggers are set they are all used up and
    // the last state in the list plays. A state that is already playing starts over.
    for (size_t s = 0; s < L.states.size(); ++s)
        if (consumeTrigger(L.states[s].trigger)) {
            ls.state = static_cast<int>(s);
            ls.stateTime = 0.0f;
        }
    // The motion's clock runs on beneath a one-shot state, so the motion is further along, not
    // restarted, when the state fades out.
    ls.time += step;
    float stateWeight = 0.0f;
    const TriggerState* state = nullptr;
    if (ls.state >= 0) {
        state = &L.states[static_cast<size_t>(ls.state)];
        const float length = controller_->clips[static_cast<size_t>(state->clip)]->length;
        ls.stateTime += step;
        if (ls.stateTime >= length) {
            // Done: back to the layer's motion.
            ls.state = -1;
            state = nullptr;
        } else {
            // The smaller fade wins. For a clip of 2 seconds with fadeIn 0.25 and fadeOut 0.5, the
            // weight is 0.1 / 0.25 = 0.4 at 0.1 seconds and 0.2 / 0.5 = 0.4 again at 1.8.
            const float in = state->fadeIn > 0.0f ? ls.stateTime / state->fadeIn : 1.0f;
            const float out = state->fadeOut > 0.0f ? (length - ls.stateTime) / state->fadeOut : 1.0f;
            stateWeight = std::clamp(std::min(in, out), 0.0f, 1.0f);
        }
    }

    // The motion.
    if (!L.motions.empty()) {
        // All zeros rather than the identity, because accumulate adds to these and an identity
        // would pull the blend toward no turn.
        for (size_t b = 0; b < n; ++b) {
            layerPose_[b] = Quat(0, 0, 0, 0);
            layerPosition_[b] = Vec3(0.0f);
        }
        if (L.motions.size() == 1) {
            blendWeights_.assign(1, 1.0f);
        } else {
            AnimatorController::blendWeights(L.motions, Vec2(getFloat(L.blendX), getFloat(L.blendY)), blendWeights_);
        }
        for (size_t m = 0; m < L.motions.size(); ++m)
            if (blendWeights_[m] > 0.0f) accumulate(L.motions[m].clip, ls.time, blendWeights_[m], ls.animates);
        for (size_t b = 0; b < n; ++b)
            if (ls.animates[b]) layerPose_[b] = glm::normalize(layerPose_[b]);
    } else {
        // With no motion, the state is laid over what the lower layers have made so far; parts its
        // clip does not key therefore stay unchanged.
        for (size_t b = 0; b < n; ++b) {
            layerPose_[b] = pose_[b];
            layerPosition_[b] = posePosition_[b];
        }
    }

    // The one-shot state over it, faded in and out.
    if (state) {
        const AnimationClip& c = *controller_->clips[static_cast<size_t>(state->clip)];
        const std::vector<int>& tracks = clipTracks_[static_cast<size_t>(state->clip)];
        // Without a motion the fade travels in the returned share and evaluate applies it.
        // Applying it here too would turn a weight of 0.4 into 0.16.
        const float w = L.motions.empty() ? 1.0f : stateWeight;
        for (size_t b = 0; b < n; ++b) {
            if (!ls.animates[b]) continue;
            const int ti = tracks[b];
            const ClipTrack* tr = ti < 0 ? nullptr : &c.tracks[static_cast<size_t>(ti)];
            if (tr && !tr->rotations.empty()) layerPose_[b] = glm::slerp(layerPose_[b], AnimationClip::sample(tr->rotations, ls.stateTime), w);
            if (tr && !tr->positions.empty())
                layerPosition_[b] = glm::mix(layerPosition_[b], AnimationClip::sample(tr->positions, ls.stateTime), w);
        }
        return L.motions.empty() ? stateWeight : 1.0f;
    }
    // A layer with neither a motion nor a running state returns 0 and leaves the pose alone.
    return L.motions.empty() ? 0.0f : 1.0f;
}

void Animator::evaluate(float dt) {
    if (!controller_) return;
    if (!bound_) bind();
    const float step = dt * speed;
    const size_t n = bones_.size();
    for (size_t b = 0; b < n; ++b) {
        pose_[b] = bones_[b].rest;
        posePosition_[b] = bones_[b].restPosition;
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        // Sampled before the weight is looked at, so a layer at weight 0 still advances its clocks
        // and uses up its triggers. A layer weight of 0.5 with a share of 0.4 then blends in at
        // 0.2.
        const float share = sampleLayer(static_cast<int>(l), step);
        const float w = (l == 0 ? 1.0f : getLayerWeight(static_cast<int>(l))) * share;
        if (w <= 0.0f) continue;
        const std::vector<uint8_t>& animates = layers_[l].animates;
        for (size_t b = 0; b < n; ++b) {
            if (animates[b] & 1) pose_[b] = w >= 1.0f ? layerPose_[b] : glm::slerp(pose_[b], layerPose_[b], w);
            if (animates[b] & 2) posePosition_[b] = glm::mix(posePosition_[b], layerPosition_[b], w);
        }
    }
    // Rotations are written for each bone found, positions only where some clip keys them, so
    // other code may move the remaining bones.
    for (size_t b = 0; b < n; ++b) {
        Transform* t = bones_[b].transform.get();
        if (!t) continue;
        if (bones_[b].animated & 1) t->setLocalRotation(pose_[b]);
        if (bones_[b].animated & 2) t->setLocalPosition(posePosition_[b]);
    }
}

// ---- Inverse kinematics -------------------------------------------------------------------

// The share of a limb's length its collarbone reaches for: short of quite straight.
constexpr float kReachSlack = 0.99f;

// Works in world space on three bones: upper, lower and end. Position and rotation weights act
// separately, so a goal can turn a hand without moving it.
void Animator::solveLimb(AvatarIKGoal goal) {
    const int g = static_cast<int>(goal);
    const IKGoal& want = ikGoals_[g];
    const float pw = clamp01(want.positionWeight), rw = clamp01(want.rotationWeight);
    if (pw <= 0.0f && rw <= 0.0f) return;
    const LimbBones& lb = limbs_[g];
    if (lb.end < 0) return;
    Transform* upper = bones_[static_cast<size_t>(lb.upper)].transform.get();
    Transform* lower = bones_[static_cast<size_t>(lb.lower)].transform.get();
    Transform* end = bones_[static_cast<size_t>(lb.end)].transform.get();
    if (!upper || !lower || !end) return;
    // Taken before the bones above turn, since they carry the end along and would change its
    // rotation.
    const Quat endRotation = end->rotation();
    if (pw > 0.0f) {
        Vec3 a = upper->position(), b = lower->position(), c = end->position();
        // The weight moves the target, not the solved angles: at 0.5 the limb aims halfway between
        // the clip's place and the goal.
        const Vec3 target = glm::mix(c, want.position, pw);
        // A goal the stretched limb would miss: the collarbone brings the shoulder toward it,
        // leaving the elbow a little bend.
        Transform* reach = lb.reach >= 0 ? bones_[static_cast<size_t>(lb.reach)].transform.get() : nullptr;
        // Bones of 0.3 and 0.25 give 0.5445, and only a target farther from the shoulder than that
        // brings in the collarbone.
        const float length = (glm::length(b - a) + glm::length(c - b)) * kReachSlack;
        if (reach && glm::length(target - a) > length) {
            const Quat turn = ik::reachToward(reach->position(), a, target, length, controller_->limbs[g].reachLimit);
            // A unit quaternion with w = 1 is no turn at all. After a real one the limb has moved
            // with its parent, so its three positions are read again before the solve.
            if (turn.w < 1.0f) {
                reach->setRotation(glm::normalize(turn * reach->rotation()));
                a = upper->position();
                b = lower->position();
                c = end->position();
            }
        }
        // The natural bend: from where the clip holds the joint, further along the limb's way.
        const Vec3 pole = b + transform().rotation() * controller_->limbs[g].pole * (glm::length(b - a) + glm::length(c - b));
        Quat ur = upper->rotation(), lr = lower->rotation();
        ik::solveTwoBone(a, b, c, target, pole, ur, lr);
        // The upper bone is set first, because turning it carries the lower one, whose world
        // rotation is then put right.
        upper->setRotation(ur);
        lower->setRotation(lr);
    }
    // The hand or foot keeps the turn the clip gave it, blended toward the goal's.
    end->setRotation(rw > 0.0f ? glm::slerp(endRotation, want.rotation, rw) : endRotation);
}

void Animator::solveLookAt() {
    const float w = clamp01(lookAtWeight_);
    if (w <= 0.0f || head_ < 0) return;
    Transform* head = bones_[static_cast<size_t>(head_)].transform.get();
    if (!head) return;
    // Kept from before the neck turns, as the neck carries the head with it.
    const Quat headRotation = head->rotation();
    // The head looks along its own +z; the turn stays inside the natural cone.
    const Quat turn = ik::limitedLook(headRotation * Vec3(0, 0, 1), lookAtPosition_ - head->position(), controller_->lookAtLimit);
    // The weight scales the turn after it has been limited, so a target outside the cone at half
    // weight gives half the limited turn.
    const Quat weighted = glm::slerp(Quat(1, 0, 0, 0), turn, w);
    if (Transform* neck = neck_ >= 0 ? bones_[static_cast<size_t>(neck_)].transform.get() : nullptr)
        neck->setRotation(glm::slerp(Quat(1, 0, 0, 0), weighted, 0.4f) * neck->rotation());
    // Set from the saved rotation, so the neck's share is part of the whole and not added to it.
    // For a weighted turn of 30 degrees the neck takes 12 and the head ends at 30.
    head->setRotation(weighted * headRotation);
}

// Needs the bone indices that evaluate binds, and does nothing before the first evaluation.
void Animator::solveIK() {
    if (!controller_ || !bound_) return;
    // Feet first, then hands: the order a rider settles on the bike.
    solveLimb(AvatarIKGoal::LeftFoot);
    solveLimb(AvatarIKGoal::RightFoot);
    solveLimb(AvatarIKGoal::LeftHand);
    solveLimb(AvatarIKGoal::RightHand);
    solveLookAt();
}

} // namespace engine
