#pragma once
// A figure's animator as the game drives it: named bool, float, int and trigger parameters,
// layer weights and a playback speed. A parameter that was never declared is made when first
// set. With a controller (content/Animations/..., see docs/animation.md) it also plays: once
// a frame the animation system evaluates its layers into the bones below its object, and
// after the behaviours' IK pass it pulls hands and feet toward their goals and turns the
// head toward the look-at point. Without one it only holds the state.
//   {"type": "Animator", "bools": ["race", "idle"], "floats": ["speed"], "triggers": ["jump"],
//    "layerWeights": [1, 0], "speed": 1, "controller": "Animations/char_anim/controller"}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// The four limb ends that inverse kinematics can pull toward a goal.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class Animator : public Component {
public:
    enum class ParameterKind { Bool, Float, Int, Trigger };
    struct Parameter {
        std::string name;
        ParameterKind kind;
        float value = 0.0f;
    };

    float speed = 1.0f;

    void setBool(std::string_view name, bool on);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    // A trigger stays set until the animation takes it up (consumeTrigger) or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool consumeTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const { return find(name) != nullptr; }
    const std::vector<Parameter>& parameters() const { return parameters_; }

    int layerCount() const { return static_cast<int>(layerWeights_.size()); }
    float getLayerWeight(int layer) const;
    // Layers up to `layer` come into being as needed; layer 0 always weighs 1.
    void setLayerWeight(int layer, float weight);

    // Inverse-kinematics goals, set during the IK pass (Behaviour::onAnimatorIK) and solved
    // after it in the same frame. Weights are 0..1; a goal of weight 0 leaves the pose alone.
    struct IKGoal {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    void setIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) { ik(goal).position = worldPosition; }
    void setIKRotation(AvatarIKGoal goal, const Quat& worldRotation) { ik(goal).rotation = worldRotation; }
    void setIKPositionWeight(AvatarIKGoal goal, float w) { ik(goal).positionWeight = w; }
    void setIKRotationWeight(AvatarIKGoal goal, float w) { ik(goal).rotationWeight = w; }
    const IKGoal& ikGoal(AvatarIKGoal goal) const { return ikGoals_[static_cast<int>(goal)]; }
    void setLookAtPosition(const Vec3& worldPosition) { lookAtPosition_ = worldPosition; }
    void setLookAtWeight(float w) { lookAtWeight_ = w; }
    const Vec3& lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }

    void setBools(const std::vector<std::string>& names) { declare(names, ParameterKind::Bool); }
    void setFloats(const std::vector<std::string>& names) { declare(names, ParameterKind::Float); }
    void setInts(const std::vector<std::string>& names) { declare(names, ParameterKind::Int); }
    void setTriggers(const std::vector<std::string>& names) { declare(names, ParameterKind::Trigger); }
    void setLayerWeights(const std::vector<float>& weights);

    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Steps the layers by dt (times speed) and writes the pose into the bones.
    void evaluate(float dt);
    // Pulls the limbs toward the IK goals and the head toward the look-at point.
    void solveIK();
    // The trigger state a layer plays now, or nullptr while it plays its motion.
    const TriggerState* playingState(int layer) const;
    // Bones the controller names that are not below this object (none in good content).
    const std::vector<std::string>& missingBones() const { return missing_; }

private:
    struct Bone {
        std::string path;
        Handle<Transform> transform;
        uint8_t animated = 0; // 1 rotation, 2 position, by some layer
        Quat rest{1.0f, 0.0f, 0.0f, 0.0f}; // its placement when bound: where no clip moves it
        Vec3 restPosition{0.0f};
    };
    struct LayerState {
        std::vector<uint8_t> animates; // per bone: 1 rotation, 2 position
        float time = 0.0f;             // of the motion
        int state = -1;                // playing trigger state, or -1
        float stateTime = 0.0f;
    };
    struct LimbBones { int upper = -1, lower = -1, end = -1, reach = -1; };
    void bind();
    int boneIndex(const std::string& path);
    // The layer's motion (and state) into layerPose_ for the bones it animates; its weight.
    float sampleLayer(int layer, float dt);
    void accumulate(int clip, float t, float w, const std::vector<uint8_t>& animates);
    void solveLimb(AvatarIKGoal goal);
    void solveLookAt();
    IKGoal& ik(AvatarIKGoal goal) { return ikGoals_[static_cast<int>(goal)]; }
    const Parameter* find(std::string_view name) const;
    Parameter& get(std::string_view name, ParameterKind kind);
    void declare(const std::vector<std::string>& names, ParameterKind kind);

    std::vector<Parameter> parameters_;
    std::vector<float> layerWeights_{1.0f};
    IKGoal ikGoals_[4];
    Vec3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;

    std::shared_ptr<const AnimatorController> controller_;
    int givenLayerWeights_ = 1; // layers whose weight the content set
    bool bound_ = false;
    std::vector<Bone> bones_;
    std::vector<std::vector<int>> clipTracks_; // per clip, per bone: its track or -1
    std::vector<LayerState> layers_;
    LimbBones limbs_[4];
    int head_ = -1, neck_ = -1;
    std::vector<std::string> missing_;
    // The pose being built, and a layer's share of it, per bone (sized once when bound).
    std::vector<Quat> pose_, layerPose_, stateRot_;
    std::vector<Vec3> posePosition_, layerPosition_, statePos_;
    std::vector<float> blendWeights_;
};

template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static void read(const Json& j, std::shared_ptr<const AnimatorController>& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
