#include "engine/render/Quality.h"

#include <algorithm>

namespace engine {

// Every step costs more than the one below and adds something to see (the costs, measured on
// a software renderer, are in docs/rendering.md). Drawing fewer pixels and scaling them up
// is left out, as the scaling costs a software rasteriser more than it saves, and so is
// multisampling, which doubles the cost of every pixel.
QualitySettings qualitySettingsFor(int level) {
    QualitySettings q;
    switch (std::clamp(level, 0, 5)) {
    case 0: // Low: no shadows
        q.shadows = false;
        break;
    case 1: // the sun's shadows close by: hard edged, 25 m ahead
        q.shadowMapSize = 512;
        q.shadowDistance = 25.0f;
        break;
    case 2: // Medium: shadows 40 m ahead, twice as fine
        q.shadowMapSize = 1024;
        break;
    case 3: // soft shadow edges
        q.shadowMapSize = 1024;
        q.softShadows = true;
        break;
    case 4: // finer shadows reaching 60 m
        q.shadowMapSize = 2048;
        q.softShadows = true;
        q.shadowDistance = 60.0f;
        break;
    default: // 5, High: a wider, smoother shadow edge
        q.shadowMapSize = 2048;
        q.softShadows = true;
        q.widePenumbra = true;
        q.shadowDistance = 60.0f;
        break;
    }
    return q;
}

} // namespace engine
