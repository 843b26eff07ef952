#pragma once
// One object of a course template, written in the content format: name, tag, placement,
// components and children, always in that key order so the files read alike and diff well.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace courses {

using Json = nlohmann::ordered_json;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb shade(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Millimetres are plenty for a course, and short numbers keep the files readable.
inline double mm(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;
}
// Whole numbers are written without a decimal point, as people write them.
inline Json number(double v) {
    const double r = mm(v);
    if (r == std::floor(r) && std::abs(r) < 1e9) return Json(static_cast<long long>(r));
    return Json(r);
}
inline Json vec3(double a, double b, double c) { return Json::array({number(a), number(b), number(c)}); }
inline Json colour(Rgb c) {
    return Json::array({number(std::clamp(c.r, 0.0, 1.0)), number(std::clamp(c.g, 0.0, 1.0)), number(std::clamp(c.b, 0.0, 1.0))});
}

class Node {
public:
    explicit Node(std::string name) : name_(std::move(name)) {}

    Node& tag(std::string t) { return tag_ = std::move(t), *this; }
    // Saved hidden: the object starts inactive.
    Node& hidden() { return active_ = false, *this; }
    // A placement of another template, which this node's name and placement override.
    Node& fromTemplate(std::string path) { return template_ = std::move(path), *this; }
    Node& at(double x, double y, double z) { return position_ = vec3(x, y, z), *this; }
    Node& rotation(double x, double y, double z) { return rotation_ = vec3(x, y, z), *this; }
    Node& yaw(double y) { return rotation(0, std::fmod(y + 720.0, 360.0), 0); }
    Node& scale(double x, double y, double z) { return scale_ = vec3(x, y, z), *this; }
    Node& component(Json c) { return components_.push_back(std::move(c)), *this; }
    Node& child(Node n) { return children_.push_back(std::move(n)), *this; }
    bool empty() const { return children_.empty(); }

    Node& mesh(const char* kind, Rgb c, bool shadows = true) {
        return component(Json{{"type", "MeshRenderer"}, {"mesh", kind}, {"color", colour(c)}, {"castShadows", shadows}});
    }
    // A box collider standing on the object's origin, or a trigger volume when `trigger`.
    Node& box(double sx, double sy, double sz, bool trigger = false, double cx = 0, double cz = 0) {
        Json c{{"type", "BoxCollider"}};
        if (trigger) c["isTrigger"] = true;
        c["size"] = vec3(sx, sy, sz);
        c["center"] = vec3(cx, sy / 2, cz);
        return component(std::move(c));
    }

    Json json() const {
        Json j;
        if (!template_.empty()) j["template"] = template_;
        j["name"] = name_;
        if (!tag_.empty()) j["tag"] = tag_;
        if (!active_) j["active"] = false;
        if (!position_.is_null()) j["position"] = position_;
        if (!rotation_.is_null()) j["rotation"] = rotation_;
        if (!scale_.is_null()) j["scale"] = scale_;
        if (!components_.empty()) j["components"] = components_;
        if (!children_.empty()) {
            j["children"] = Json::array();
            for (const Node& n : children_) j["children"].push_back(n.json());
        }
        return j;
    }

private:
    std::string name_, tag_, template_;
    bool active_ = true;
    Json position_, rotation_, scale_;
    std::vector<Json> components_;
    std::vector<Node> children_;
};

// A mesh-only object: the usual way scenery is dressed.
inline Node part(std::string name, const char* kind, Rgb c, double x, double y, double z, double sx, double sy,
                 double sz, bool shadows = true) {
    Node n(std::move(name));
    n.at(x, y, z).scale(sx, sy, sz).mesh(kind, c, shadows);
    return n;
}

// One value on one line, spaced as people write it: {"a": [1, 2], "b": true}.
inline std::string inlineText(const Json& j) {
    std::string out;
    if (j.is_object()) {
        out += "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            out += (it == j.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + inlineText(*it);
        return out + "}";
    }
    if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + inlineText(j[i]);
        return out + "]";
    }
    return j.dump();
}

// The layout of the hand-made first course: objects open over several lines, each component
// on one line of its own.
inline void writeNode(const Json& j, std::string& out, int depth) {
    const std::string pad(static_cast<size_t>(depth), ' ');
    out += pad + "{\n";
    size_t k = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++k) {
        out += pad + " \"" + it.key() + "\": ";
        if (it.key() == "children") {
            out += "[\n";
            for (size_t i = 0; i < it->size(); ++i) {
                writeNode((*it)[i], out, depth + 2);
                out += i + 1 < it->size() ? ",\n" : "\n";
            }
            out += pad + " ]";
        } else if (it.key() == "components") {
            out += "[\n";
            for (size_t i = 0; i < it->size(); ++i)
                out += pad + "  " + inlineText((*it)[i]) + (i + 1 < it->size() ? ",\n" : "\n");
            out += pad + " ]";
        } else {
            out += inlineText(*it);
        }
        out += k + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
}

inline std::string toText(const Node& root) {
    std::string out;
    writeNode(root.json(), out, 0);
    return out + "\n";
}

} // namespace courses
