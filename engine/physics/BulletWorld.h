#pragma once
// Internal to engine/physics: only its own files include this.
// Bullet's dynamics world, told which of its objects move. Bullet walks every collision object
// in several passes of every sub-step (bounds, kinematic velocities, islands); a course has
// hundreds of static colliders that never change, so those passes walk the moving ones only.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

class BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);

    // Everything not static: bodies (dynamic and kinematic) and the triggers riding on them.
    // Kept up to date by the physics world before each step.
    std::vector<btCollisionObject*> moving;

    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;
};

} // namespace engine
