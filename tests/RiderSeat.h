#pragma once
// The rider figure "Characters/char_anim" seated on a bike in a test scene, as the bike
// templates will carry it: at the bike's origin (offset by the saddle, as the generator says),
// the bike's own static figure hidden, and a small behaviour that sets the four IK goals on
// the grips and pedals each IK pass, turned like the bike, as the rider behaviour does.
#include <string>

#include "../tools/rider/RiderFigure.h"
#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"

namespace testing_support {

class SeatGoals : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;
    engine::Transform* frame = nullptr;
    engine::Transform* targets[4] = {}; // by AvatarIKGoal
    float weights[4] = {1, 1, 1, 1}; // by AvatarIKGoal
    float lookWeight = 0.0f;
    engine::Vec3 lookAt{0.0f};

    void onAnimatorIK(int) override {
        for (int g = 0; g < 4; ++g) {
            const auto goal = static_cast<engine::AvatarIKGoal>(g);
            animator->setIKPosition(goal, targets[g]->position());
            animator->setIKRotation(goal, frame->rotation());
            animator->setIKPositionWeight(goal, weights[g]);
            animator->setIKRotationWeight(goal, weights[g]);
        }
        animator->setLookAtPosition(lookAt);
        animator->setLookAtWeight(lookWeight);
    }
};

struct SeatedRider {
    engine::Object* bike = nullptr;
    engine::Object* rider = nullptr;
    engine::Animator* animator = nullptr;
    SeatGoals* goals = nullptr;

    // `bikeNumber` as in "Bikes/bikeN". The scene must be open.
    SeatedRider(engine::Engine& e, int bikeNumber) {
        bike = e.instantiate("Bikes/bike" + std::to_string(bikeNumber));
        if (!bike) return;
        // The test's own figure takes the seat: the bike's own rider steps aside.
        if (engine::Transform* own = bike->transform().find("veloMan/char_anim")) own->object().setActive(false);
        rider = e.instantiate("Characters/char_anim", &bike->transform());
        if (!rider) return;
        static const rider::Figure figure(gameContent());
        rider->transform().setLocalPosition(figure.placement(static_cast<size_t>(bikeNumber - 1)));
        rider->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
        animator = rider->getComponent<engine::Animator>();
        goals = &rider->addComponent<SeatGoals>();
        goals->animator = animator;
        goals->frame = &bike->transform();
        auto grip = [&](const char* side) {
            engine::Transform* t = bike->transform().find(std::string("handlebar/grip_") + side);
            return t ? t : bike->transform().find(std::string("handlebar/hood_") + side);
        };
        goals->targets[static_cast<int>(engine::AvatarIKGoal::LeftHand)] = grip("l");
        goals->targets[static_cast<int>(engine::AvatarIKGoal::RightHand)] = grip("r");
        goals->targets[static_cast<int>(engine::AvatarIKGoal::LeftFoot)] = bike->transform().find("bicycle_pedals/pedal_l");
        goals->targets[static_cast<int>(engine::AvatarIKGoal::RightFoot)] = bike->transform().find("bicycle_pedals/pedal_r");
    }

    engine::Transform* bone(const std::string& name) const {
        return find(rider->transform(), name);
    }

private:
    // A bone by its own name, anywhere below the figure.
    static engine::Transform* find(engine::Transform& t, const std::string& name) {
        if (t.object().name() == name) return &t;
        for (engine::Transform* c : t.children())
            if (engine::Transform* f = find(*c, name)) return f;
        return nullptr;
    }
};

} // namespace testing_support
