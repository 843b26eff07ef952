/*
 * Generates shapes as vertices and triangles appended to one target mesh. Round shapes describe a
 * profile in the rz plane and pass it to lathe(), which sweeps it about the y axis; box and plane
 * build quads directly. Both routes end in vertex(), which applies the current placement, and
 * triangle(), which settles the winding from the placed normals. Set the placement before the
 * shape it is meant for, and call finish() after the last one, since bounds are not updated along
 * the way.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTau = 6.28318530717958647692f;
}

// Normals need the inverse transpose to stay perpendicular under uneven scale. With a scale of (2,
// 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before vertex() normalises it. Vertices already
// appended keep their old placement.
void MeshBuilder::setPlacement(const Mat4& m) {
    placement_ = m;
    normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

uint32_t MeshBuilder::vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    const Vec3 wp = Vec3(placement_ * Vec4(p, 1.0f));
    Vec3 wn = normalMatrix_ * n;
    const float len = glm::length(wn);
    // A normal of zero length would divide by zero, so it falls back to up.
    wn = len > 0.0f ? wn / len : Vec3(0, 1, 0);
    mesh_.vertices.push_back({wp, wn, uv});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

// The indices must name vertices already appended. The test runs on placed positions and normals,
// so a mirroring placement still gets the right winding. For plane(2, 2) the first triangle's
// cross product is (0, -4, 0) and its normals sum to (0, 3, 0); the dot product is -12, so the
// order stays.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex& va = mesh_.vertices[a];
    const Vertex& vb = mesh_.vertices[b];
    const Vertex& vc = mesh_.vertices[c];
    const Vec3 faceCross = glm::cross(vb.position - va.position, vc.position - va.position);
    // Left-handed: a front face's cross product points into the surface.
    if (glm::dot(faceCross, va.normal + vb.normal + vc.normal) > 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces needs
// three different normals.
void MeshBuilder::box(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // For size (2, 4, 6) and n = +x, u is +y and v is +z, so c = (1, 0, 0), du = (0, 2, 0) and
        // dv = (0, 0, 3).
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * h;
        const Vec3 du = u * h, dv = v * h;
        const uint32_t i0 = vertex(c - du - dv, n, {0, 0});
        const uint32_t i1 = vertex(c + du - dv, n, {1, 0});
        const uint32_t i2 = vertex(c + du + dv, n, {1, 1});
        const uint32_t i3 = vertex(c - du + dv, n, {0, 1});
        quad(i0, i1, i2, i3);
    }
}

void MeshBuilder::plane(float width, float depth, Vec2 tiles) {
    const float hx = width * 0.5f, hz = depth * 0.5f;
    const Vec3 n(0, 1, 0);
    const uint32_t i0 = vertex({-hx, 0, -hz}, n, {0, 0});
    const uint32_t i1 = vertex({hx, 0, -hz}, n, {tiles.x, 0});
    const uint32_t i2 = vertex({hx, 0, hz}, n, {tiles.x, tiles.y});
    const uint32_t i3 = vertex({-hx, 0, hz}, n, {0, tiles.y});
    quad(i0, i1, i2, i3);
}

// Makes segments + 1 columns of count vertices. The last column repeats the first one's positions
// but has u = 1, so the texture does not run backwards across the seam.
void MeshBuilder::lathe(const ProfilePoint* profile, int count, int segments) {
    // Taken before anything is appended, because the mesh may already hold other shapes.
    const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float ca = std::cos(a), sa = std::sin(a);
        for (int i = 0; i < count; ++i) {
            const ProfilePoint& p = profile[i];
            vertex({p.radius * ca, p.y, p.radius * sa}, {p.normal.x * ca, p.normal.y, p.normal.x * sa},
                   {static_cast<float>(s) / static_cast<float>(segments), p.v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(count);
    for (int s = 0; s < segments; ++s)
        for (int i = 0; i + 1 < count; ++i) {
            // Columns lie one after another. With base 0 and count 2, s = 1 and i = 0 give a = 2
            // and b = 4, hence triangles (2, 4, 5) and (2, 5, 3).
            const uint32_t a = base + static_cast<uint32_t>(s) * stride + static_cast<uint32_t>(i);
            const uint32_t b = a + stride;
            // Degenerate rows (radius 0 at a pole or apex) still give valid triangles.
            triangle(a, b, b + 1);
            triangle(a, b + 1, a + 1);
        }
}

void MeshBuilder::cylinder(float radius, float height, int segments, bool caps) {
    const float h = height * 0.5f;
    const ProfilePoint side[] = {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}};
    lathe(side, 2, segments);
    if (!caps) return;
    // The caps repeat the rim with vertical normals; sharing the side's vertices would shade the
    // edge as if it were rounded.
    const ProfilePoint top[] = {{radius, h, {0, 1}, 0}, {0, h, {0, 1}, 1}};
    const ProfilePoint bottom[] = {{0, -h, {0, -1}, 0}, {radius, -h, {0, -1}, 1}};
    lathe(top, 2, segments);
    lathe(bottom, 2, segments);
}

void MeshBuilder::cone(float radius, float height, int segments) {
    const float slant = std::sqrt(radius * radius + height * height);
    // Perpendicular to the sloping side: radius 3 and height 4 give slant 5 and normal (0.8, 0.6).
    const Vec2 n(height / slant, radius / slant);
    const ProfilePoint side[] = {{radius, 0, n, 0}, {0, height, n, 1}};
    const ProfilePoint bottom[] = {{0, 0, {0, -1}, 0}, {radius, 0, {0, -1}, 1}};
    lathe(side, 2, segments);
    lathe(bottom, 2, segments);
}

void MeshBuilder::sphere(float radius, int segments, int rings) {
    capsule(radius, 2.0f * radius, segments, rings);
}

// A height below the diameter gives a sphere of the full radius, not a flattened shape. Each half
// has at least two steps, however few rings are asked for.
void MeshBuilder::capsule(float radius, float height, int segments, int rings) {
    // Profile from the south pole up: a half sphere, the straight middle, a half sphere.
    const float middle = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    const int half = std::max(2, rings / 2);
    for (int i = 0; i <= half; ++i) {
        const float a = -kTau * 0.25f + kTau * 0.25f * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({radius * std::cos(a), -middle + radius * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    for (int i = 0; i <= half; ++i) {
        const float a = kTau * 0.25f * static_cast<float>(i) / static_cast<float>(half);
        if (i == 0 && middle <= 0.0f) continue; // a sphere: the two halves meet at the equator
        profile.push_back({radius * std::cos(a), middle + radius * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    const float total = middle * 2.0f + radius * 2.0f;
    // v follows height, not arc length. With radius 0.5 and height 2, the lower equator at y =
    // -0.5 gets v = 0.25.
    for (ProfilePoint& p : profile) p.v = (p.y + total * 0.5f) / total;
    lathe(profile.data(), static_cast<int>(profile.size()), segments);
}

void MeshBuilder::limb(float bottomRadius, float topRadius, float height, int segments, int rings, int middleRings) {
    // As the capsule: a half sphere of each end's radius, and between them a cone's side.
    const float r0 = bottomRadius, r1 = topRadius;
    // Centres of the end spheres. Radii 0.2 and 0.1 with height 1 put them at -0.3 and 0.4.
    const float y0 = -height * 0.5f + r0, y1 = height * 0.5f - r1;
    const float side = std::sqrt((y1 - y0) * (y1 - y0) + (r0 - r1) * (r0 - r1));
    const Vec2 slope = side > 0.0f ? Vec2(y1 - y0, r0 - r1) / side : Vec2(1, 0);
    std::vector<ProfilePoint> profile;
    const int half = std::max(2, rings / 2);
    for (int i = 0; i <= half; ++i) {
        const float a = -kTau * 0.25f + kTau * 0.25f * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({r0 * std::cos(a), y0 + r0 * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    // The ends t = 0 and t = 1 are left out, as the half spheres supply those rings. Three middle
    // rings fall at t = 0.25, 0.5 and 0.75.
    for (int i = 1; i <= middleRings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(middleRings + 1);
        profile.push_back({r0 + (r1 - r0) * t, y0 + (y1 - y0) * t, slope, 0});
    }
    for (int i = 0; i <= half; ++i) {
        const float a = kTau * 0.25f * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({r1 * std::cos(a), y1 + r1 * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    for (ProfilePoint& p : profile) p.v = (p.y + height * 0.5f) / height;
    lathe(profile.data(), static_cast<int>(profile.size()), segments);
}

void MeshBuilder::torus(float major, float minor, int segments, int sides) {
    std::vector<ProfilePoint> profile;
    // The first and last points coincide, closing the tube while v runs from 0 to 1.
    for (int i = 0; i <= sides; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(sides);
        profile.push_back({major + minor * std::cos(a), minor * std::sin(a), {std::cos(a), std::sin(a)},
                           static_cast<float>(i) / static_cast<float>(sides)});
    }
    lathe(profile.data(), static_cast<int>(profile.size()), segments);
}

} // namespace engine
