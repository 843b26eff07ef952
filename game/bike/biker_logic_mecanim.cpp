#include "game/bike/biker_logic_mecanim.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void biker_logic_mecanim::PlayA(const std::string& stunt) {
    engine::Animator* animator = myAnimator.get();
    if (!animator) return;
    if (stunt == "bannyhope") animator->setTrigger("bunnyHop");
    if (stunt == "manual") animator->setTrigger("manual");
    if (stunt == "backflip360") animator->setTrigger("backflip360");
    if (stunt == "rightflip180") animator->setTrigger("rightflip180");
}

ENGINE_REGISTER(biker_logic_mecanim, "biker_logic_mecanim") {
    t.op("PlayA", &biker_logic_mecanim::PlayA);
}

} // namespace game
