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

namespace engine {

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

    void setBools(const std::vector<std::string>& names) { declare(names, ParameterKind::Bool); }
    void setFloats(const std::vector<std::string>& names) { declare(names, ParameterKind::Float); }
    void setInts(const std::vector<std::string>& names) { declare(names, ParameterKind::Int); }
    void setTriggers(const std::vector<std::string>& names) { declare(names, ParameterKind::Trigger); }
    void setLayerWeights(const std::vector<float>& weights);

private:
    const Parameter* find(std::string_view name) const;
    Parameter& get(std::string_view name, ParameterKind kind);
    void declare(const std::vector<std::string>& names, ParameterKind kind);

    std::vector<Parameter> parameters_;
    std::vector<float> layerWeights_{1.0f};
};

} // namespace engine
