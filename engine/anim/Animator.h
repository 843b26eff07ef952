#pragma once
// A figure's animator as the game drives it: named bool, float, int and trigger parameters,
// layer weights and a playback speed. It holds the state; playing clips from it is the
// animation system's part. A parameter that was never declared is made when first set.
//   {"type": "Animator", "bools": ["race", "idle"], "floats": ["speed"], "triggers": ["jump"],
//    "layerWeights": [1, 0], "speed": 1}
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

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

private:
    IKGoal& ik(AvatarIKGoal goal) { return ikGoals_[static_cast<int>(goal)]; }
    const Parameter* find(std::string_view name) const;
    Parameter& get(std::string_view name, ParameterKind kind);
    void declare(const std::vector<std::string>& names, ParameterKind kind);

    std::vector<Parameter> parameters_;
    std::vector<float> layerWeights_{1.0f};
    IKGoal ikGoals_[4];
    Vec3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;
};

} // namespace engine
