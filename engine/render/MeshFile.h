#pragma once
// Meshes kept as files in the content (content/Meshes/NAME.json), named by their path without
// the extension ("Meshes/remy"). Flat arrays keep them small:
//   {"positions": [x, y, z, ...], "normals": [x, y, z, ...], "uvs": [u, v, ...],
//    "submeshes": [{"name": "jersey", "indices": [a, b, c, ...]}, ...],
//    "boneNames": ["root/mixamorig:Hips", ...],            skinned meshes only:
//    "inverseBindPoses": [[16 numbers, column by column], ...],
//    "bones": [b0, b1, b2, b3, ...], "weights": [w0, w1, w2, w3, ...]}   four per vertex
// See docs/animation.md.
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

class ContentStore;

// False with `error` naming the file and the field when the file is missing or malformed.
bool loadMeshFile(ContentStore& content, std::string_view path, Mesh& out, std::string& error);

} // namespace engine
