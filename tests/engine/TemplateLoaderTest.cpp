// Templates and scenes from content files: clone names, references, nested templates,
// overlays, and files that break the format.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TemplateLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Writes JSON templates into a temporary folder, builds them through the engine and checks the
// resulting objects or the refusal. Linker is a component known to content as TemplateTestLinker,
// so a test can fill references, a list and numbers from JSON and read them back. The Templates
// fixture points an engine at its folder and opens an empty scene, so what the scene holds
// afterwards came from the test's own instantiate calls. Tests write their files before asking for
// them; a refused template gives a null object, and one whose content is at fault also leaves a
// message in contentErrors.
class Linker : public Behaviour {
public:
    Handle<Object> target;
    Handle<Text> label;
    std::vector<Handle<Object>> list;
    float speed = 0;
    int count = 0;
    // Stays -1 until awake() runs, so the value 1 shows both that awake() was called and that the
    // reference was already filled in by then.
    int awakeSawTarget = -1;
    void awake() override { awakeSawTarget = target ? 1 : 0; }
};

// The listed members become the JSON keys a component entry may carry. awakeSawTarget is not
// listed, since awake() writes it.
ENGINE_REGISTER(Linker, "TemplateTestLinker") {
    t.field(ENGINE_MEMBER(target)).field(ENGINE_MEMBER(label)).field(ENGINE_MEMBER(list)).field(ENGINE_MEMBER(speed)).field(ENGINE_MEMBER(count));
}

class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        engine.content().setBase(dir.path());
        engine.openEmptyScene();
    }
    // Declared before the engine, so it is destroyed after it: the engine never outlives the
    // folder object it reads from.
    TempDir dir;
    Engine engine;
};

} // namespace

TEST_F(Templates, InstantiatesATreeWithReferencesSetBeforeAwake) {
    // References are paths from the template's root: "Board/Face" goes down two levels and an
    // empty path means the root itself. Adding "component" asks for that component of the object
    // instead of the object.
    dir.write("Resources/Props/Sign.json", R"({
      "name": "Sign", "tag": "sign", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "TemplateTestLinker", "target": {"ref": "Board/Face"},
                      "label": {"ref": "Board/Face", "component": "Text"}, "list": [{"ref": ""}, {"ref": "Board"}], "speed": 2.5}],
      "children": [{"name": "Board", "children": [{"name": "Face", "components": [{"type": "Text", "text": "STOP"}]}]}]
    })");
    Object* o = engine.instantiate("Props/Sign");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "Sign(Clone)");
    EXPECT_EQ(o->tag(), "sign");
    EXPECT_NEAR(o->transform().position().y, 2.0f, 1e-6f);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* l = o->getComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->awakeSawTarget, 1);
    EXPECT_EQ(l->target->name(), "Face");
    EXPECT_EQ(l->label->text, "STOP");
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[0].get(), o);
    EXPECT_EQ(l->speed, 2.5f);

    // A second copy is independent: its references point into its own tree.
    Object* o2 = engine.instantiate("Props/Sign");
    EXPECT_NE(o2->getComponent<Linker>()->target.get(), l->target.get());
}

TEST_F(Templates, NestedTemplatesTakeTheirOverrides) {
    dir.write("Resources/Props/Cone.json", R"({"name": "Cone", "components": [{"type": "Slider", "value": 0.5}]})");
    // Both children start from Cone, whose Slider holds 0.5. The left one changes its name and
    // place and keeps 0.5; the right one also names a Slider and so ends with 0.75.
    dir.write("Resources/Props/Row.json", R"({"name": "Row", "children": [
        {"template": "Props/Cone", "name": "left", "position": [-1, 0, 0]},
        {"template": "Props/Cone", "name": "right", "components": [{"type": "Slider", "value": 0.75}]}]})");
    Object* row = engine.instantiate("Props/Row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->transform().childCount(), 2);
    Object& left = row->transform().child(0)->object();
    Object& right = row->transform().child(1)->object();
    // A nested template takes the name given where it is used and gets no "(Clone)" ending, unlike
    // the root of an instantiate call.
    EXPECT_EQ(left.name(), "left");
    EXPECT_EQ(left.transform().localPosition().x, -1.0f);
    EXPECT_EQ(left.getComponent<Slider>()->value(), 0.5f);
    EXPECT_EQ(right.getComponent<Slider>()->value(), 0.75f);
    // One component, not two: the Slider entry was merged into the Slider that came from Cone.
    EXPECT_EQ(right.components().size(), 1u);
}

TEST_F(Templates, AMissingTemplateOpensNothing) {
    EXPECT_EQ(engine.instantiate("Menus/NoSuchMenu"), nullptr);
    EXPECT_EQ(engine.instantiate("../../etc/passwd"), nullptr);
    EXPECT_TRUE(engine.scene().objects().empty());
    // Asking for a template that is not there is no content error. A file that names a missing
    // nested template is one, as the broken cases show.
    EXPECT_TRUE(engine.contentErrors().empty());
}

TEST_F(Templates, OverlaysReplaceFilesOfTheSamePathLaterOnesWinning) {
    TempDir modA, modB;
    dir.write("Resources/Thing.json", R"({"name": "base"})");
    modA.write("Resources/Thing.json", R"({"name": "modA"})");
    modB.write("Resources/Thing.json", R"({"name": "modB"})");
    modA.write("Resources/Extra.json", R"({"name": "extra"})");
    engine.content().addOverlay(modA.path());
    engine.content().addOverlay(modB.path());
    EXPECT_EQ(engine.instantiate("Thing")->name(), "modB(Clone)");
    // The last overlay has no Extra.json, so the search goes on to the one added before it:
    // overlays replace single files, not the whole folder.
    EXPECT_EQ(engine.instantiate("Extra")->name(), "extra(Clone)");
}

struct BrokenCase {
    const char* what;
    std::string json;
    // Text the error must contain: mostly the place inside the document, for some cases a piece of
    // the message.
    const char* jsonPath;
};

// Objects nested `depth` deep through "children".
std::string nested(int depth) {
    // Gives depth + 1 objects, as the innermost {} counts too: nested(2) is {"children":
    // [{"children": [{}]}]}, three objects.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

class BrokenTemplates : public Templates, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplates, AreRefusedWholeNamingTheFileAndThePath) {
    dir.write("Resources/Bad.json", GetParam().json);
    EXPECT_EQ(engine.instantiate("Bad"), nullptr);
    EXPECT_TRUE(engine.scene().objects().empty()) << "nothing is half-built";
    // Exactly one message per refused file. This has to be an ASSERT, because front() on an empty
    // list below would be undefined.
    ASSERT_EQ(engine.contentErrors().size(), 1u);
    const std::string& msg = engine.contentErrors().front();
    EXPECT_NE(msg.find("Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(GetParam().jsonPath), std::string::npos) << msg;
}

// The number cases fail at different stages. 1e400 is beyond a double, so the document does not
// parse at all; -1e39 fits a double but not a float (about 3.4e38), so the error can name the
// element; 99999999999 is beyond a 32-bit int (2147483647). The 20000-deep case must end in the
// same message as the 300-deep one, not in an exhausted stack.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenTemplates, ::testing::Values(
    BrokenCase{"not json", R"({"name": )", "/"},
    BrokenCase{"wrong field type", R"({"name": "x", "children": [{"components": [{"type": "Slider", "value": "high"}]}]})", "/children/0/components/0/value"},
    BrokenCase{"unknown field", R"({"components": [{"type": "Text", "txt": "a"}]})", "/components/0/txt"},
    BrokenCase{"unknown type", R"({"components": [{"type": "Teleporter"}]})", "/components/0/type"},
    BrokenCase{"bad reference", R"({"components": [{"type": "TemplateTestLinker", "target": {"ref": "Nowhere"}}]})", "/components/0/target"},
    BrokenCase{"position", R"({"position": [1, 2]})", "/position"},
    BrokenCase{"missing nested template", R"({"children": [{"template": "Nope"}]})", "/children/0/template"},
    BrokenCase{"number beyond a double", R"({"position": [1e400, 0, 0]})", "not valid JSON"},
    BrokenCase{"number beyond a float", R"({"position": [0, -1e39, 0]})", "/position/1"},
    BrokenCase{"whole number beyond an int", R"({"components": [{"type": "TemplateTestLinker", "count": 99999999999}]})", "/components/0/count"},
    BrokenCase{"float field given a huge number", R"({"components": [{"type": "TemplateTestLinker", "speed": 1e300}]})", "/components/0/speed"},
    BrokenCase{"nesting too deep", nested(300), "nested deeper than 256"},
    BrokenCase{"nesting far too deep", nested(20000), "nested deeper than 256"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "not json" becomes
        // not_json. Two descriptions that differ only in punctuation would clash.
        std::string n = info.param.what;
        // The cast matters: isalnum is undefined for a negative char.
        for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(Templates, ValidationFindsABrokenFileAmongGoodOnes) {
    dir.write("Scenes/0.json", R"({"objects": [{"name": "A"}]})");
    dir.write("Resources/Good.json", R"({"name": "good"})");
    EXPECT_EQ(engine.validateContent(), "");
    // Added after a validation that passed, so the second run has to look at the folders again.
    // Nothing instantiates this file; validateContent finds it by itself, in a subfolder.
    dir.write("Resources/Menus/Broken.json", R"({"name": "b", "active": 3})");
    const std::string err = engine.validateContent();
    EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("/active"), std::string::npos) << err;
}

TEST_F(Templates, NestingUpToTheLimitIsBuilt) {
    std::string s;
    // Starts at 1 because the innermost {} is a level as well: for a limit of 256 this makes 255
    // wrappers and 256 objects, the deepest tree still accepted.
    for (int i = 1; i < engine::TemplateLoader::kMaxDepth; ++i) s += R"({"children": [)";
    s += "{}";
    for (int i = 1; i < engine::TemplateLoader::kMaxDepth; ++i) s += "]}";
    dir.write("Resources/Deep.json", s);
    ASSERT_NE(engine.instantiate("Deep"), nullptr) << (engine.contentErrors().empty() ? "" : engine.contentErrors().front());
    // The scene's list counts children at every depth, not just roots.
    EXPECT_EQ(engine.scene().objects().size(), static_cast<size_t>(engine::TemplateLoader::kMaxDepth));
}

// Content paths never leave a content folder, whichever way they are written.
TEST_F(Templates, PathsThatLeaveTheContentFolderAreRefused) {
    TempDir outside;
    outside.write("secret.json", R"({"name": "secret"})");
    dir.write("Resources/Good.json", R"({"name": "good"})");
    // One link to a file and one to a folder, both leading outside. Their paths look harmless as
    // text, so they can be refused only by following where they lead.
    std::filesystem::create_directories(dir.path() / "Resources/links");
    std::filesystem::create_symlink(outside.path() / "secret.json", dir.path() / "Resources/links/Out.json");
    std::filesystem::create_symlink(outside.path(), dir.path() / "Resources/Away");
    // Shows that the plain spelling works, so the refusals of the same file written with a doubled
    // slash, a dot, a backslash or a trailing slash come from the spelling and not from a missing
    // file.
    ASSERT_TRUE(engine.content().exists("Resources/Good.json"));
    const std::string escapes = (outside.path() / "secret.json").string();
    for (const std::string& path : {std::string("../") + outside.path().filename().string() + "/secret.json",
                                    std::string("Resources/../../") + outside.path().filename().string() + "/secret.json",
                                    escapes, std::string("Resources//Good.json"), std::string("./Resources/Good.json"),
                                    std::string("Resources/./Good.json"), std::string("Resources\\Good.json"),
                                    std::string("Resources/links/Out.json"), std::string("Resources/Away/secret.json"),
                                    std::string("Resources/Good.json/"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine.content().resolve(path).has_value());
        EXPECT_EQ(engine.content().json(path), nullptr);
    }
    // And as templates the game asks for.
    for (const char* name : {"../Good", "links/Out", "Away/secret", "/Good"}) {
        // instantiate adds the Resources folder and the .json ending, so links/Out stands for
        // Resources/links/Out.json, the link made above.
        SCOPED_TRACE(name);
        EXPECT_EQ(engine.instantiate(name), nullptr);
    }
    EXPECT_TRUE(engine.scene().objects().empty());
}

// A course's template is parsed when it is built and let go once it has been: its document
// would take about ten times the file. Small files (menus, materials) stay parsed. Either
// way the next build reads what the file says now, and a template built twice is the same.
TEST_F(Templates, ABigTemplateIsParsedForItsBuildAndNotKeptSmallOnesAreKept) {
    std::string big = R"({"name": "Course", "children": [)";
    // Runs until the text is past the size up to which documents stay parsed, so the number of
    // pieces follows from that constant. That is why the builds are compared with each other and
    // not with a fixed count.
    for (int i = 0; big.size() < engine::ContentStore::kKeptParsedUpTo + 100; ++i)
        big += (i ? "," : "") + std::string(R"({"name": "piece)") + std::to_string(i) + R"(", "position": [1, 2, 3]})";
    big += "]}";
    dir.write("Resources/Course.json", big);
    dir.write("Resources/Small.json", R"({"name": "small"})");

    auto held = engine.content().json("Resources/Course.json");
    ASSERT_TRUE(held);
    // Compares pointers: while somebody holds the document, a second request shares it instead of
    // parsing again.
    EXPECT_EQ(engine.content().json("Resources/Course.json"), held) << "one document while it is held";
    // A weak pointer watches the document without keeping it alive. Once held is reset, it expires
    // only if the store kept no share of its own.
    std::weak_ptr<const nlohmann::json> course = held;
    held.reset();
    EXPECT_TRUE(course.expired()) << "a big document goes once nobody holds it";
    // The pointer json() returns is gone at the end of this statement, so a document still alive
    // on the next line is held by the store.
    std::weak_ptr<const nlohmann::json> small = engine.content().json("Resources/Small.json");
    EXPECT_FALSE(small.expired()) << "a small one stays parsed";

    Object* first = engine.instantiate("Course");
    ASSERT_NE(first, nullptr);
    const size_t pieces = first->transform().childCount();
    EXPECT_GT(pieces, 100u);
    Object* second = engine.instantiate("Course");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().childCount(), pieces);
    // Children keep the order of the file, so index 7 is the piece numbered 7.
    EXPECT_EQ(second->transform().child(7)->object().name(), "piece7");
    EXPECT_EQ(second->transform().child(7)->localPosition(), Vec3(1, 2, 3));
}
