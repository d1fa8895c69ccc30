// Templates, Instantiate, the resource lookup and scene loading.

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Reads a sibling in Awake: only works when the whole tree exists before Awake runs.
class NeedsLabel : public Component {
public:
    // Set from an exact child count of one, so it stays false both when the child is missing and
    // when there is more than one.
    bool sawLabel = false;
    bool started = false;
    void Awake() override { sawLabel = transform().childCount() == 1; }
    void Start() override { started = true; }
};

// Carries no state; it just puts a component on the splash scene's object.
class Marker : public Component {};

class TemplateSceneTest : public WorldTest {
protected:
    void SetUp() override {
        // An override replaces the base version, so the world set-up has to be called by hand, and
        // it comes before the template is registered.
        WorldTest::SetUp();
        Templates::Register("Crate", [](GameObject& root) {
            root.tag = "Box";
            root.AddComponent<NeedsLabel>();
            // The child is made after NeedsLabel is added. If AddComponent ran Awake at once, the
            // count would be zero and sawLabel false, so this order is what gives the check its
            // force.
            GameObject::Create("Label", &root.transform());
        });
    }
};

TEST_F(TemplateSceneTest, InstantiateBuildsTheWholeTreeBeforeAwakeAndNamesTheCopy) {
    auto& box = Instantiate(Templates::Find("Crate"), {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(box.name, "Crate(Clone)");
    EXPECT_EQ(box.tag, "Box");
    EXPECT_EQ(box.transform().position(), (Vector3{1, 2, 3}));
    auto* c = box.GetComponent<NeedsLabel>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->sawLabel);
    EXPECT_FALSE(c->started) << "Start waits for the first frame";
    // One frame is enough for Start to run.
    Frame();
    EXPECT_TRUE(c->started);
}

TEST_F(TemplateSceneTest, ResourceLookupFindsTemplatesOnlyUnderTheirFolder) {
    EXPECT_TRUE(Resources::Load("PrefabInstance/Crate"));
    EXPECT_EQ(Resources::Load("PrefabInstance/Crate").name(), "Crate");
    EXPECT_FALSE(Resources::Load("PrefabInstance/Nothing"));
    // The folder is part of the key: the bare template name finds nothing, and neither does a path
    // that steps out of the folder with "..".
    EXPECT_FALSE(Resources::Load("Crate"));
    EXPECT_FALSE(Resources::Load("PrefabInstance/../Crate"));
}

TEST_F(TemplateSceneTest, InstantiateUnderAParentPlacesTheCopyAtThePosition) {
    auto& shelf = GameObject::Create("Shelf");
    shelf.transform().SetPosition({5, 0, 0});
    // The position is in world space even with a parent given: 6,1,0 less the shelf's 5,0,0 leaves
    // the local 1,1,0 checked below.
    auto& box = Instantiate(Templates::Find("Crate"), {6, 1, 0}, {}, &shelf.transform());
    EXPECT_EQ(box.transform().parent(), &shelf.transform());
    EXPECT_EQ(box.transform().localPosition(), (Vector3{1, 1, 0}));
}

TEST_F(TemplateSceneTest, LoadingASceneReplacesObjectsButKeepsSurvivors) {
    // Registration order sets the build index, so Splash is 0 and Store is 1.
    SceneManager::Register("Splash", [] { GameObject::Create("SplashLogo").AddComponent<Marker>(); });
    SceneManager::Register("Store", [] {
        auto& go = GameObject::Create("Counter");
        // As in the Crate template, the component goes on before its child exists, so sawLabel
        // holds only if Awake waits for the builder to finish.
        go.AddComponent<NeedsLabel>();
        GameObject::Create("Till", &go.transform());
    });
    EXPECT_EQ(SceneManager::BuildIndexOf("Store"), 1);
    SceneManager::LoadScene("Splash");
    auto& keeper = GameObject::Create("AdsManager");
    DontDestroyOnLoad(keeper);
    // A Ref can be tested after its object is gone, where a plain pointer would dangle. It is
    // checked as true first, so that the later false means the load destroyed the logo.
    Ref<GameObject> logo(FindByName("SplashLogo"));
    ASSERT_TRUE(logo);

    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Store");
    EXPECT_FALSE(logo);
    EXPECT_NE(FindByName("AdsManager"), nullptr);
    auto* counter = FindByName("Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->GetComponent<NeedsLabel>()->sawLabel) << "Awake after the whole scene is built";
}

TEST_F(TemplateSceneTest, SceneLoadRequestedDuringAFrameHappensAtItsEnd) {
    SceneManager::Register("A", [] { GameObject::Create("InA"); });
    SceneManager::Register("B", [] { GameObject::Create("InB"); });
    SceneManager::LoadScene("A");
    struct Loader : Component {
        void Update() override {
            SceneManager::LoadScene("B");
            stillA = FindByName("InA") != nullptr;
        }
        bool stillA = false;
    };
    auto& l = GameObject::Create("loader").AddComponent<Loader>();
    // The reference l must not be used after Frame, since the scene change destroys the loader;
    // the Ref is what can still be asked.
    Ref<Loader> ref(l);
    Frame();
    EXPECT_FALSE(ref) << "the loader belonged to scene A";
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_NE(FindByName("InB"), nullptr);
}

TEST_F(TemplateSceneTest, UnknownSceneIsLoggedAndNothingChanges) {
    SceneManager::Register("A", [] { GameObject::Create("InA"); });
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(Debug::LogContains("Nowhere"));
    // The failed request leaves both the active scene's name and its objects as they were.
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
    EXPECT_NE(FindByName("InA"), nullptr);
}

TEST_F(TemplateSceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    SceneManager::Register("A", [] {});
    SceneManager::Register("B", [] { GameObject::Create("InB"); });
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    // Cleared before any frame runs, so the load cannot activate early.
    op->allowSceneActivation = false;
    Run(0.5f);
    EXPECT_FALSE(op->isDone);
    // Held back, the load stops at 0.9 and is not done, however long it runs; half a second is
    // given here.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    Run(0.1f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
}

}  // namespace
