#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Animator, "Animator") {
    t.field("speed", &Animator::speed)
        .property("bools", &Animator::setBools)
        .property("floats", &Animator::setFloats)
        .property("ints", &Animator::setInts)
        .property("triggers", &Animator::setTriggers)
        .property("layerWeights", &Animator::setLayerWeights);
}

const Animator::Parameter* Animator::find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::Parameter& Animator::get(std::string_view name, ParameterKind kind) {
    for (Parameter& p : parameters_)
        if (p.name == name) return p;
    parameters_.push_back({std::string(name), kind, 0.0f});
    return parameters_.back();
}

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
void Animator::setInteger(std::string_view name, int value) { get(name, ParameterKind::Int).value = static_cast<float>(value); }
int Animator::getInteger(std::string_view name) const {
    const Parameter* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setTrigger(std::string_view name) { get(name, ParameterKind::Trigger).value = 1.0f; }
void Animator::resetTrigger(std::string_view name) { get(name, ParameterKind::Trigger).value = 0.0f; }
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

void Animator::setLayerWeight(int layer, float weight) {
    if (layer <= 0) return;
    if (layer >= layerCount()) layerWeights_.resize(static_cast<size_t>(layer) + 1, 0.0f);
    layerWeights_[static_cast<size_t>(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::setLayerWeights(const std::vector<float>& weights) {
    layerWeights_.assign(1, 1.0f);
    for (size_t i = 1; i < weights.size(); ++i) setLayerWeight(static_cast<int>(i), weights[i]);
}

} // namespace engine
