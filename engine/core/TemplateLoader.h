#pragma once
// Builds object trees from content files: scenes ("Scenes/N.json") and templates
// ("Resources/<path>.json"). A file that breaks the format is refused whole with a
// ContentError naming the file, the JSON path and what was expected; nothing is half-built.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class ContentStore;
class Engine;
class Scene;
class Object;
class Transform;

class TemplateLoader {
public:
    // Files come from `content`; the field codecs get `engine` to reach what they load into.
    TemplateLoader(Engine& engine, ContentStore& content) : engine_(engine), content_(content) {}

    // Objects inside objects (children and nested templates) go this deep at most.
    static constexpr int kMaxDepth = 256;

    // nullptr when no file carries the template; the new root's name gets "(Clone)".
    Object* instantiate(Scene& scene, std::string_view templatePath, Transform* parent = nullptr);
    // Builds every root of a scene file into `scene`.
    void buildScene(Scene& scene, int buildIndex);
    static std::string scenePath(int buildIndex) { return "Scenes/" + std::to_string(buildIndex) + ".json"; }
    static std::string templateFile(std::string_view templatePath) {
        return "Resources/" + std::string(templatePath) + ".json";
    }

private:
    Engine& engine_;
    ContentStore& content_;
    std::vector<std::string> stack_; // templates being built, to refuse cycles
};

} // namespace engine
