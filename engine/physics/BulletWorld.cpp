#include "engine/physics/BulletWorld.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {

namespace {

// Bullet's island pass over the moving objects alone. Static objects keep the island tag -1
// and a negative companion id they were made with, which is all the solver asks of them.
class MovingIslands : public btSimulationIslandManager {
public:
    explicit MovingIslands(const std::vector<btCollisionObject*>& moving) : moving_(moving) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : moving_) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1.0f);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : moving_) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    const std::vector<btCollisionObject*>& moving_;
};

} // namespace

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base made its own island manager; ours takes its place, allocated the way the base
    // frees it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* memory = btAlignedAlloc(sizeof(MovingIslands), 16);
    m_islandManager = new (memory) MovingIslands(moving);
}

void BulletWorld::updateAabbs() {
    for (btCollisionObject* o : moving) updateSingleAabb(o);
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* o : moving)
        if (btRigidBody* body = btRigidBody::upcast(o); body && body->isKinematicObject()) body->saveKinematicState(timeStep);
}

} // namespace engine
