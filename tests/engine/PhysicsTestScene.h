#pragma once
// A scene built in code for the physics tests: boxes, spheres and bodies, stepped one fixed
// step per frame, and a behaviour that writes down every physics callback it receives.
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace testing_support {

struct PhysicsEventLog : engine::Behaviour {
    std::vector<std::string> events; // "enter other", "stay other", "exit other", "hit other"
    engine::Collision last;
    void onTriggerEnter(engine::Collider& c) override { events.push_back("enter " + c.object().name()); }
    void onTriggerStay(engine::Collider& c) override { events.push_back("stay " + c.object().name()); }
    void onTriggerExit(engine::Collider& c) override { events.push_back("exit " + c.object().name()); }
    void onCollisionEnter(const engine::Collision& c) override {
        events.push_back("hit " + c.object->name());
        last = c;
    }
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
};

class PhysicsScene {
public:
    PhysicsScene() { engine.openEmptyScene(); }

    engine::Object& box(const std::string& name, const engine::Vec3& at, const engine::Vec3& size, bool trigger = false) {
        engine::Object& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.isTrigger = trigger;
        return o;
    }
    engine::Object& ball(const std::string& name, const engine::Vec3& at, float radius, float mass) {
        engine::Object& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        o.addComponent<engine::SphereCollider>().setRadius(radius);
        o.addComponent<engine::Rigidbody>().setMass(mass);
        return o;
    }
    // One fixed step per call.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine::Time::fixedDeltaTime);
    }
    engine::PhysicsWorld& physics() { return engine.physics(); }

    engine::Engine engine;
};

} // namespace testing_support
