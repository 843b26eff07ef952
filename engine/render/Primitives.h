#pragma once
// The built-in meshes that content names with "mesh": "...". Sizes follow the usual editor
// conventions so content reads naturally:
//   box       1 x 1 x 1, centred            plane     10 x 10 in xz, facing +y
//   cylinder  radius 0.5, height 2, along y sphere    radius 0.5
//   capsule   radius 0.5, height 2, along y cone      radius 0.5, base at y 0, apex at y 1
//   torus     ring radius 0.5, tube 0.1, around y
//   tyre      the torus turned onto its side: around x, the axle of a wheel rolling along z
//   spokes    a hub, a rim and 16 spokes around x, sized to sit inside the tyre
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// Fills `out` with the named built-in mesh; false when there is no such name.
bool buildPrimitive(std::string_view name, Mesh& out);
const std::vector<std::string_view>& primitiveNames();

} // namespace engine
