// What the application tells the engine about itself: the name before the engine's notices on
// standard error, and where an installed copy keeps its content. The engine names no product
// of its own: without a name its notices carry the executable's.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/core/ContentStore.h"
#include "engine/core/Notice.h"
#include "engine/runtime/Engine.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// The notices printed while `f` runs.
template <class F>
std::string stderrOf(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(EngineOptions, TheApplicationsNameGoesBeforeEveryNoticeOfTheEngine) {
    TempDir dir;
    dir.write("Resources/Broken.json", R"({"name": "Broken", "scale": "big"})");
    const std::string file = (dir.path() / "Resources/Broken.json").string();
    {
        EngineOptions o;
        o.programName = "velocity";
        Engine e(o);
        e.content().setBase(dir.path());
        e.openEmptyScene();
        EXPECT_EQ(stderrOf([&] { EXPECT_EQ(e.instantiate("Broken"), nullptr); }),
                  "velocity: " + file + ": at /scale: expected an array of 3 numbers\n");
        ASSERT_EQ(e.contentErrors().size(), 1u);
        EXPECT_EQ(e.contentErrors()[0], file + ": at /scale: expected an array of 3 numbers");
    }
    // The name is the process's: an engine made later without one keeps it, and one made with
    // another name changes it.
    Engine plain;
    EXPECT_EQ(stderrOf([] { printNotice("the settings cannot be saved"); }), "velocity: the settings cannot be saved\n");
    EngineOptions other;
    other.programName = "engine_tests";
    Engine named(other);
    EXPECT_EQ(stderrOf([] { printNotice("again"); }), "engine_tests: again\n");
}

TEST(EngineOptions, WithoutContentBesideItTheExecutableLooksBelowItsInstallationPrefix) {
    // The engine's test binary has no content folder beside it, nor an installed one.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ContentStore::defaultBase("share/velocity/content"), exe.parent_path().parent_path() / "share/velocity/content");
    EXPECT_EQ(ContentStore::defaultBase(), exe.parent_path() / "content");
    EngineOptions o;
    o.installedContent = "share/velocity/content";
    Engine e(o);
    EXPECT_EQ(e.content().roots().front(), exe.parent_path().parent_path() / "share/velocity/content");
}
