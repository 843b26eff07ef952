/*
 * Turns a JSON mesh document into a Mesh, checking it as it goes. The flat arrays are read first
 * and their lengths compared, then the vertices are filled, and only then are submeshes and skin
 * read, since both depend on the vertex count. The helpers share a Reader that writes the first
 * problem found into the caller's error string. Everything is built in a local mesh, so a failed
 * load leaves the caller's mesh as it was.
 */
#include "engine/render/MeshFile.h"

#include <cmath>

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Holds references only, so it must not outlive the file name and error string it was made with.
struct Reader {
    const std::string& file;
    std::string& error;

    // Returns false in every case, so a caller can report and leave in one statement.
    bool fail(const std::string& key, const std::string& what) {
        error = file + ": /" + key + ": " + what;
        return false;
    }
    // A flat array of numbers whose length is a multiple of `stride`.
    bool numbers(const Json& doc, const char* key, size_t stride, std::vector<float>& out, bool required) {
        out.clear();
        // An absent optional array succeeds with `out` empty, and later code takes an empty array
        // to mean absent.
        if (!doc.contains(key)) return required ? fail(key, "missing") : true;
        const Json& a = doc[key];
        if (!a.is_array() || a.size() % stride != 0)
            return fail(key, "expected a flat array of numbers, " + std::to_string(stride) + " per vertex");
        out.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_number()) return fail(std::string(key) + "/" + std::to_string(i), "expected a number");
            out.push_back(a[i].get<float>());
        }
        return true;
    }
};

// The submeshes' triangles, each a range of the one index list.
bool readSubmeshes(Reader& r, const Json& doc, size_t n, Mesh& m) {
    // At least one submesh is required here, although Mesh itself allows none.
    if (!doc.contains("submeshes") || !doc["submeshes"].is_array() || doc["submeshes"].empty())
        return r.fail("submeshes", "expected an array of {\"name\": ..., \"indices\": [...]}");
    const Json& subs = doc["submeshes"];
    for (size_t s = 0; s < subs.size(); ++s) {
        const std::string at = "submeshes/" + std::to_string(s);
        const Json& sub = subs[s];
        if (!sub.is_object() || !sub.contains("indices") || !sub["indices"].is_array() || sub["indices"].size() % 3 != 0)
            return r.fail(at, "expected {\"name\": ..., \"indices\": [three per triangle]}");
        // Made before this submesh's indices are appended, so the current size is where it starts.
        // Submeshes of 6 and 3 indices become the ranges {0, 6} and {6, 3}.
        SubMesh range{static_cast<uint32_t>(m.indices.size()), static_cast<uint32_t>(sub["indices"].size())};
        for (size_t i = 0; i < sub["indices"].size(); ++i) {
            const Json& idx = sub["indices"][i];
            // Indices count from the start of the whole mesh, not of the submesh. Negative numbers
            // and fractions fail the unsigned test, and the limit is checked in 64 bits so that a
            // huge value cannot wrap into range when narrowed.
            if (!idx.is_number_unsigned() || idx.get<uint64_t>() >= n)
                return r.fail(at + "/indices/" + std::to_string(i), "expected a vertex number below " + std::to_string(n));
            m.indices.push_back(idx.get<uint32_t>());
        }
        m.submeshes.push_back(range);
    }
    return true;
}

// The bones: their inverse bind poses, and each vertex's four bones and weights (the weights
// scaled to add up to one).
bool readSkin(Reader& r, const Json& doc, const std::vector<float>& bones, const std::vector<float>& weights, Mesh& m) {
    // Needs the vertices already sized, and relies on the caller having checked that bones and
    // weights hold four entries for each of them.
    const size_t n = m.vertices.size();
    const Json* binds = doc.contains("inverseBindPoses") ? &doc["inverseBindPoses"] : nullptr;
    if (!binds || !binds->is_array() || binds->empty() || binds->size() > static_cast<size_t>(Mesh::kMaxBones))
        return r.fail("inverseBindPoses", "expected 1 to " + std::to_string(Mesh::kMaxBones) + " matrices of 16 numbers");
    for (size_t b = 0; b < binds->size(); ++b) {
        const Json& mj = (*binds)[b];
        if (!mj.is_array() || mj.size() != 16)
            return r.fail("inverseBindPoses/" + std::to_string(b), "expected 16 numbers, column by column");
        Mat4 mat(1.0f);
        for (int i = 0; i < 16; ++i) {
            if (!mj[static_cast<size_t>(i)].is_number())
                return r.fail("inverseBindPoses/" + std::to_string(b) + "/" + std::to_string(i), "expected a number");
            // glm indexes the column first, so number 12 lands in mat[3][0], the x translation.
            mat[i / 4][i % 4] = mj[static_cast<size_t>(i)].get<float>();
        }
        m.inverseBindPoses.push_back(mat);
    }
    const size_t boneCount = m.inverseBindPoses.size();
    m.skin.resize(n);
    for (size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float b = bones[i * 4 + static_cast<size_t>(k)];
            const float w = weights[i * 4 + static_cast<size_t>(k)];
            // Bone numbers arrive as floats, hence the whole-number test. The bone count is at
            // most kMaxBones, so a passing value fits in uint8_t. A slot of weight 0 still needs a
            // valid bone number.
            if (b < 0 || b >= static_cast<float>(boneCount) || b != std::floor(b))
                return r.fail("bones/" + std::to_string(i * 4 + static_cast<size_t>(k)), "expected a bone number below " + std::to_string(boneCount));
            if (w < 0) return r.fail("weights/" + std::to_string(i * 4 + static_cast<size_t>(k)), "expected a weight of 0 or more");
            m.skin[i].bones[static_cast<size_t>(k)] = static_cast<uint8_t>(b);
            m.skin[i].weights[static_cast<size_t>(k)] = w;
            sum += w;
        }
        // Checked before the division below, which would otherwise divide by zero. Weights 2, 1,
        // 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0.
        if (sum <= 0) return r.fail("weights/" + std::to_string(i * 4), "a vertex's four weights add up to nothing");
        for (float& w : m.skin[i].weights) w /= sum;
    }
    return true;
}

} // namespace

bool loadMeshFile(ContentStore& content, std::string_view path, Mesh& out, std::string& error) {
    const std::string file = std::string(path) + ".json";
    const auto doc = content.json(file, error, "no mesh file \"" + file + "\" in the content");
    if (!doc) return false;
    Reader r{file, error};
    if (!doc->is_object()) return r.fail("", "expected an object {\"positions\": [...], \"submeshes\": [...]}");
    static const char* const keys[] = {"positions", "normals", "uvs", "submeshes", "boneNames", "inverseBindPoses", "bones", "weights"};
    // Unknown keys are refused so that a misspelt optional one, such as "uv", is reported instead
    // of silently ignored.
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) return r.fail(it.key(), "unknown key; expected one of positions, normals, uvs, submeshes, boneNames, inverseBindPoses, bones, weights");
    }
    std::vector<float> pos, nrm, uv, bones, weights;
    if (!r.numbers(*doc, "positions", 3, pos, true) || !r.numbers(*doc, "normals", 3, nrm, true) ||
        !r.numbers(*doc, "uvs", 2, uv, false) || !r.numbers(*doc, "bones", 4, bones, false) ||
        !r.numbers(*doc, "weights", 4, weights, false))
        return false;
    // The position count sets the vertex count that the other arrays must match.
    const size_t n = pos.size() / 3;
    if (nrm.size() != pos.size()) return r.fail("normals", "expected one normal per position");
    if (!uv.empty() && uv.size() / 2 != n) return r.fail("uvs", "expected one uv per position");
    // Bones and weights come together or not at all. Unequal lengths are blamed on weights; equal
    // lengths that do not fit the vertex count are blamed on bones.
    if (bones.size() != weights.size() || (!bones.empty() && bones.size() / 4 != n))
        return r.fail(bones.size() != weights.size() ? "weights" : "bones", "expected four bones and four weights per vertex");

    Mesh m;
    m.name = std::string(path);
    m.vertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex& v = m.vertices[i];
        v.position = Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
        v.normal = Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
        v.uv = uv.empty() ? Vec2(0.0f) : Vec2(uv[i * 2], uv[i * 2 + 1]);
    }

    if (!readSubmeshes(r, *doc, n, m)) return false;
    // The presence of bones decides whether the mesh is skinned; without them any inverseBindPoses
    // are not read.
    if (!bones.empty() && !readSkin(r, *doc, bones, weights, m)) return false;
    // Only the number of names is compared; the names themselves are not stored in the mesh.
    if (doc->contains("boneNames") && !bones.empty() && (*doc)["boneNames"].size() != m.inverseBindPoses.size())
        return r.fail("boneNames", "expected one name per inverse bind pose");
    // Computes the bounds from the finished vertices before the mesh is handed over.
    m.markChanged();
    out = std::move(m);
    return true;
}

} // namespace engine
