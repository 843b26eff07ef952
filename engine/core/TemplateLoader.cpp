/*
 * Turns JSON files into object trees inside a scene. TreeBuilder walks a file node by node: it
 * creates an object or builds a nested template, then applies fields, components and children on
 * top. A FileFrame per file collects the references met on the way and resolves them once that
 * file's tree stands. instantiate() and buildScene() bracket the walk with beginBuild() and
 * endBuild(), and on an exception discard objects and rethrow. The stack of template files lives
 * in the loader and is shared by the nested builds, which is how a template containing itself is
 * found.
 */
#include "engine/core/TemplateLoader.h"

#include <algorithm>

#include "engine/core/ContentStore.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// One content file being built: its references resolve against its own root.
class FileFrame : public BuildContext {
public:
    FileFrame(Engine& e, std::string file, Scene& scene) : engine_(e), file_(std::move(file)), scene_(scene) {}
    const std::string& file() const override { return file_; }
    Engine& engine() override { return engine_; }
    // Only notes the reference: the target may stand further down the file and not exist yet. The
    // JSON path is kept so that resolve() can still name the place if the lookup fails.
    void deferRef(const Json& j, const std::string& jsonPath, std::function<void(Object&)> set) override {
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            fail(jsonPath, "expected a reference {\"ref\": \"path/below/the/root\"}");
        refs_.push_back({j["ref"].get<std::string>(), jsonPath, std::move(set)});
    }

    // A scene file has no single root: its roots stand side by side.
    void addRoot(Object& o) { roots_.push_back(&o); }

    // Runs after the file's roots are added, since lookup() searches only those. Setters get an
    // existing object: fail() has to leave by exception before the call.
    void resolve() {
        for (auto& r : refs_) {
            Object* target = lookup(r.path);
            if (!target) fail(r.jsonPath, "no object at \"" + r.path + "\" in this file");
            r.set(*target);
        }
        refs_.clear();
    }

private:
    // A template's paths start below its root, whose own name is left out; a scene's paths start
    // with a root's name. In a scene, "Room/Door/Lock" looks for the root "Room" and then for
    // "Door/Lock" below it. Roots may share a name: when the rest is not found under one, the next
    // is tried.
    Object* lookup(const std::string& path) const {
        if (roots_.size() == 1 && !sceneFile_) {
            if (path.empty() || path == ".") return roots_.front();
            Transform* t = roots_.front()->transform().find(path);
            return t ? &t->object() : nullptr;
        }
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (Object* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
        }
        return nullptr;
    }

public:
    // Set for scene files, because a scene with a single root would otherwise be read by the
    // template rule, with paths that leave out the root's name.
    bool sceneFile_ = false;

private:
    struct PendingRef {
        std::string path, jsonPath;
        std::function<void(Object&)> set;
    };
    Engine& engine_;
    std::string file_;
    Scene& scene_;
    std::vector<Object*> roots_;
    std::vector<PendingRef> refs_;
};

const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children", "template"};

bool isObjectKey(const std::string& k) {
    return std::any_of(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* s) { return k == s; });
}

class TreeBuilder {
public:
    TreeBuilder(Engine& e, ContentStore& content, Scene& s, std::vector<std::string>& stack)
        : engine_(e), content_(content), scene_(s), stack_(stack) {}

    // A template's references are settled here, before the node that named it applies its own
    // fields and children, so they cannot reach objects the outer file adds.
    Object& buildFile(const std::string& relFile, const Json& root, Transform* parent) {
        FileFrame frame(engine_, displayName(relFile), scene_);
        Object& obj = buildNode(root, parent, frame, "");
        frame.addRoot(obj);
        frame.resolve();
        return obj;
    }

    Object& buildNode(const Json& node, Transform* parent, FileFrame& frame, const std::string& path) {
        // Every object built inside this one, across nested templates too, is one level deeper.
        const DepthGuard guard(depth_);
        // The outermost object counts as 1. A node that names a template takes two levels, one for
        // itself and one for the template's root, as both pass through here.
        if (depth_ > TemplateLoader::kMaxDepth)
            frame.fail(path, "objects nested deeper than " + std::to_string(TemplateLoader::kMaxDepth) + " levels");
        if (!node.is_object()) frame.fail(path, "expected an object {\"name\": ..., \"components\": [...]}");
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!isObjectKey(it.key())) frame.fail(path + "/" + it.key(), "unknown key; expected one of name, tag, active, position, rotation, scale, components, children, template");

        Object* obj;
        if (node.contains("template")) {
            const Json& t = node["template"];
            if (!t.is_string()) frame.fail(path + "/template", "expected a template path");
            // The node's remaining keys are then applied to the template's finished root, so they
            // override what the template set.
            obj = &buildTemplate(t.get<std::string>(), parent, frame, path + "/template");
        } else {
            std::string name = "Object";
            if (node.contains("name")) {
                if (!node["name"].is_string()) frame.fail(path + "/name", "expected a text");
                name = node["name"].get<std::string>();
            }
            obj = &scene_.createObject(std::move(name), parent);
        }
        applyObjectFields(*obj, node, frame, path);
        return *obj;
    }

    Object& buildTemplate(const std::string& templatePath, Transform* parent, FileFrame& outer, const std::string& path) {
        const std::string rel = TemplateLoader::templateFile(templatePath);
        // The stack holds only files still being built: A inside B inside A is refused, while the
        // same template used twice side by side passes, as the first use has been popped.
        if (std::find(stack_.begin(), stack_.end(), rel) != stack_.end())
            outer.fail(path, "the template \"" + templatePath + "\" contains itself");
        auto doc = content_.json(rel);
        if (!doc) outer.fail(path, "no template \"" + templatePath + "\"");
        // A throw skips the pop_back() below; the catch blocks of instantiate() and buildScene()
        // clear the whole stack instead.
        stack_.push_back(rel);
        Object& obj = buildFile(rel, *doc, parent);
        stack_.pop_back();
        return obj;
    }

private:
    // Counts down in the destructor, so the level is given back on a return and on an exception
    // alike.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int& depth;
    };

    void applyObjectFields(Object& obj, const Json& node, FileFrame& frame, const std::string& path) {
        // Without a template the name was already given to createObject().
        if (node.contains("name") && node.contains("template")) {
            if (!node["name"].is_string()) frame.fail(path + "/name", "expected a text");
            obj.setName(node["name"].get<std::string>());
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) frame.fail(path + "/tag", "expected a text");
            obj.setTag(node["tag"].get<std::string>());
        }
        Transform& t = obj.transform();
        if (node.contains("position")) {
            Vec3 p;
            FieldCodec<Vec3>::read(node["position"], p, frame, path + "/position");
            t.setLocalPosition(p);
        }
        if (node.contains("rotation")) {
            Quat q;
            FieldCodec<Quat>::read(node["rotation"], q, frame, path + "/rotation");
            t.setLocalRotation(q);
        }
        if (node.contains("scale")) {
            Vec3 s;
            // A single number scales all axes alike: 2 becomes (2, 2, 2). Its range is checked
            // before the conversion to float.
            if (node["scale"].is_number()) {
                if (!isFloatNumber(node["scale"])) frame.fail(path + "/scale", "expected a number within a float's range");
                s = Vec3(node["scale"].get<float>());
            }
            else
                FieldCodec<Vec3>::read(node["scale"], s, frame, path + "/scale");
            t.setLocalScale(s);
        }
        if (node.contains("components")) {
            const Json& comps = node["components"];
            if (!comps.is_array()) frame.fail(path + "/components", "expected an array of components");
            for (size_t i = 0; i < comps.size(); ++i)
                applyComponent(obj, comps[i], frame, path + "/components/" + std::to_string(i), node.contains("template"));
        }
        if (node.contains("children")) {
            const Json& kids = node["children"];
            if (!kids.is_array()) frame.fail(path + "/children", "expected an array of objects");
            for (size_t i = 0; i < kids.size(); ++i)
                buildNode(kids[i], &t, frame, path + "/children/" + std::to_string(i));
        }
        // Last, once components and children are in place, so that the switch falls on the
        // complete object.
        if (node.contains("active")) {
            bool on = true;
            FieldCodec<bool>::read(node["active"], on, frame, path + "/active");
            obj.setActive(on);
        }
    }

    void applyComponent(Object& obj, const Json& c, FileFrame& frame, const std::string& path, bool overrideExisting) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            frame.fail(path, "expected a component {\"type\": \"Name\", ...fields}");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || !type->create) frame.fail(path + "/type", "unknown component type \"" + typeName + "\"");
        // On a node that names a template, an entry whose type the object already has changes that
        // component and leaves its unlisted fields alone. On a plain node each entry asks for a
        // new component, even for a repeated type.
        Component* comp = overrideExisting ? obj.getComponent(typeName) : nullptr;
        if (!comp) comp = obj.addComponent(typeName);
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            const std::string fieldPath = path + "/" + key;
            // Handled before the type's field table is asked, as setEnabled() belongs to the
            // component itself.
            if (key == "enabled") {
                bool on = true;
                FieldCodec<bool>::read(it.value(), on, frame, fieldPath);
                comp->setEnabled(on);
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) frame.fail(fieldPath, "\"" + typeName + "\" has no field \"" + key + "\"");
            f->read(*comp, it.value(), frame, fieldPath);
        }
    }

    std::string displayName(const std::string& rel) const {
        auto file = content_.resolve(rel);
        return file ? file->string() : rel;
    }

    Engine& engine_;
    ContentStore& content_;
    Scene& scene_;
    std::vector<std::string>& stack_;
    int depth_ = 0;
};

} // namespace

Object* TemplateLoader::instantiate(Scene& scene, std::string_view templatePath, Transform* parent) {
    const std::string rel = templateFile(templatePath);
    auto doc = content_.json(rel);
    // A missing file gives null; a file that is there but breaks the format throws.
    if (!doc) return nullptr;
    scene.beginBuild();
    TreeBuilder builder(engine_, content_, scene, stack_);
    Object* root = nullptr;
    // Relies on new objects being appended: those from this index on belong to this build and are
    // what a failure has to remove.
    const size_t before = scene.objects().size();
    try {
        // The outermost template goes on the stack too, so that nested files naming it are caught.
        stack_.push_back(rel);
        root = &builder.buildFile(rel, *doc, parent);
        stack_.pop_back();
    } catch (...) {
        stack_.clear();
        // Everything this build made goes, unwoken.
        // The tops first: discarding one frees its children, which must not be read after.
        std::vector<Object*> tops;
        for (auto it = scene.objects().begin() + static_cast<long>(before); it != scene.objects().end(); ++it)
            if (!(*it)->transform().parent() || (*it)->transform().parent() == parent) tops.push_back(*it);
        for (Object* o : tops) scene.discard(*o);
        scene.endBuild();
        throw;
    }
    root->setName(root->name() + "(Clone)");
    scene.endBuild();
    return root;
}

void TemplateLoader::buildScene(Scene& scene, int buildIndex) {
    const std::string rel = scenePath(buildIndex);
    auto doc = content_.json(rel);
    const std::string shown = content_.resolve(rel) ? content_.resolve(rel)->string() : rel;
    if (!doc) throw ContentError(shown, "", "no scene with build index " + std::to_string(buildIndex));
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array())
        throw ContentError(shown, "", "expected {\"objects\": [...]}");
    scene.beginBuild();
    FileFrame frame(engine_, shown, scene);
    frame.sceneFile_ = true;
    TreeBuilder builder(engine_, content_, scene, stack_);
    try {
        const Json& objs = (*doc)["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            frame.addRoot(builder.buildNode(objs[i], nullptr, frame, "/objects/" + std::to_string(i)));
        frame.resolve();
    } catch (...) {
        stack_.clear();
        std::vector<Object*> rootsNow;
        // Works from the scene's list of roots, unlike instantiate(), which picks out only what
        // was added since its build began.
        scene.roots(rootsNow);
        for (Object* o : rootsNow) scene.discard(*o);
        scene.endBuild();
        throw;
    }
    scene.endBuild();
}

} // namespace engine
