#include "engine/render/Quality.h"

#include <algorithm>

namespace engine {

QualitySettings qualitySettingsFor(int level) {
    QualitySettings q;
    switch (std::clamp(level, 0, 5)) {
    case 0: // a slow phone: no shadows, fewer pixels
        q.shadows = false;
        q.resolutionScale = 0.6f;
        break;
    case 1:
        q.shadows = false;
        q.resolutionScale = 0.8f;
        break;
    case 2:
        q.shadowMapSize = 1024;
        break;
    case 3:
        q.shadowMapSize = 2048;
        q.softShadows = true;
        break;
    case 4:
        q.shadowMapSize = 2048;
        q.softShadows = true;
        q.msaaSamples = 2;
        q.shadowDistance = 60.0f;
        break;
    default: // 5
        q.shadowMapSize = 2048;
        q.softShadows = true;
        q.msaaSamples = 4;
        q.shadowDistance = 60.0f;
        break;
    }
    return q;
}

} // namespace engine
