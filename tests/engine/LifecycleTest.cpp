// The frame order and component lifecycle that game code depends on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/time.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Drives small worlds frame by frame and compares the callbacks they produce with exact lists.
// Probe sends each callback to Note, which appends "tag.Callback" to the vector that gJournal
// points at, and LifecycleTest aims that pointer at its own journal for the length of a test.
// Tests create objects, step with Frame or Run, and often clear the journal between steps so that
// each expectation covers one stretch of time. Other tests check references, lookups, time and
// instance ids directly, and the last one counts calls with components of its own.
std::vector<std::string>* gJournal = nullptr;
bool gNoteFixed = false;  // FixedUpdate falls on some 60 Hz frames and not others

// Drops the entry when no journal is attached, so probes may outlive the recording part of a test.
// FixedUpdate entries are recognised by their text and left out unless gNoteFixed is set, which
// lets most tests compare whole frames without caring whether a physics step fell into them.
void Note(const std::string& s) {
    if (!gJournal) return;
    if (!gNoteFixed && s.find(".FixedUpdate") != std::string::npos) return;
    gJournal->push_back(s);
}

class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Note(tag_ + ".Awake"); }
    void OnEnable() override { Note(tag_ + ".OnEnable"); }
    void Start() override { Note(tag_ + ".Start"); }
    void Update() override { Note(tag_ + ".Update"); }
    void FixedUpdate() override { Note(tag_ + ".FixedUpdate"); }
    void LateUpdate() override { Note(tag_ + ".LateUpdate"); }
    void OnDisable() override { Note(tag_ + ".OnDisable"); }
    void OnDestroy() override { Note(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

// Activates another object from its Update.
class Activator : public Component {
public:
    Ref<GameObject> target;
    void Update() override {
        if (target && !target->activeSelf()) target->SetActive(true);
    }
};

class LifecycleTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gJournal = &journal;
    }
    void TearDown() override {
        // Detached before the base teardown, so callbacks fired while the world goes down are not
        // recorded and the global does not keep pointing at a vector that dies with the fixture.
        // gNoteFixed is reset too, because it would otherwise carry over into the next test.
        gJournal = nullptr;
        gNoteFixed = false;
        WorldTest::TearDown();
    }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartUpdateInOrder) {
    gNoteFixed = true;
    auto& go = GameObject::Create("a");
    go.AddComponent<Probe>("a");
    // No frame has run yet: on an active object both callbacks happen inside AddComponent itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Frame(0.02f);  // exactly one physics step
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}))
        << "FixedUpdate waits until Start has run";
    journal.clear();
    Frame(0.02f);
    // With Start done, the same 0.02 s step now yields a FixedUpdate, and it comes before Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectActivatedMidFrameStartsBeforeItsFirstUpdateOnTheNextFrame) {
    auto& sleeper = GameObject::Create("b");
    // Must precede AddComponent; on an active object the probe would wake at once and the journal
    // would not be empty.
    sleeper.SetActive(false);
    sleeper.AddComponent<Probe>("b");
    EXPECT_TRUE(journal.empty()) << "nothing runs on an inactive object";
    auto& waker = GameObject::Create("waker");
    waker.AddComponent<Activator>().target = &sleeper;

    Frame();
    // SetActive ran Awake and OnEnable from inside the waker's Update. The missing "b.LateUpdate"
    // matters as well: the object sits out the rest of that frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable"}))
        << "activated during Update: enabled at once, no update callbacks before Start";
    journal.clear();
    Frame();
    // Stops the test here if entries are missing, since the next two lines index the journal
    // directly.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "b.Start");
    EXPECT_EQ(journal[1], "b.Update");
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotRepeatAwakeOrStart) {
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.transform());
    child.AddComponent<Probe>("c");
    Frame();
    journal.clear();

    parent.SetActive(false);
    // The parent's state reaches the child through activeInHierarchy, while the child's own
    // activeSelf flag stays set. That is why reactivating the parent alone brings the child back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    journal.clear();

    parent.SetActive(true);
    Frame();
    // Awake and Start already ran before the first clear, so just OnEnable and the frame steps
    // return.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdate) {
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>("a");
    Frame();
    journal.clear();
    p.SetEnabled(false);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(LifecycleTest, AwakeRunsOnAnInactiveObjectOnlyAtItsFirstActivation) {
    auto& go = GameObject::Create("a");
    go.SetActive(false);
    auto& p = go.AddComponent<Probe>("a");
    // Two switches are off now, the object and the component. Activating the object is enough for
    // Awake, but OnEnable needs both on.
    p.SetEnabled(false);
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"})) << "Awake even when disabled; no OnEnable";
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsReadEmptyAfterTheFrame) {
    auto& go = GameObject::Create("doomed");
    go.tag = "Box";
    auto& child = GameObject::Create("child", &go.transform());
    auto& probe = child.AddComponent<Probe>("c");
    // The plain references dangle once the frame has destroyed the objects, so the checks after it
    // go through these Refs. One each for object, component and child transform shows that the
    // whole subtree is gone.
    Ref<GameObject> ref(go);
    Ref<Probe> probeRef(probe);
    Ref<Transform> childTransform(child.transform());
    Frame();
    journal.clear();

    Destroy(&go);
    EXPECT_TRUE(ref) << "still there for the rest of the frame";
    EXPECT_EQ(FindWithTag("Box"), &go) << "and still found";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(FindWithTag("Box"), nullptr);
    // Destroyed during the frame's end: the child was updated, then disabled and destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>("a");
    Ref<Probe> ref(p);
    Destroy(&p);
    // Carries out the deferred destroy. The object itself survives, so calling GetComponent on it
    // afterwards is valid.
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto& go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(&go, 1.0f);
    // 0.9 s is short of the 1.0 s delay; the further 0.2 s brings the total to 1.1 s and past it.
    Run(0.9f);
    EXPECT_TRUE(ref);
    Run(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindWithTagSkipsInactiveObjectsAndKeepsCreationOrder) {
    auto& hidden = GameObject::Create("first");
    hidden.tag = "NPC";
    hidden.SetActive(false);
    auto& second = GameObject::Create("second");
    second.tag = "NPC";
    auto& third = GameObject::Create("third");
    third.tag = "NPC";
    // "first" is the oldest match but inactive, so the search moves on to the next one in creation
    // order.
    EXPECT_EQ(FindWithTag("NPC"), &second);
    EXPECT_EQ(FindGameObjectsWithTag("NPC"), (std::vector<GameObject*>{&second, &third}));
}

TEST_F(LifecycleTest, ComponentLookupsSearchSelfFirstThenChildrenAndParents) {
    auto& root = GameObject::Create("root");
    auto& mid = GameObject::Create("mid", &root.transform());
    auto& leaf = GameObject::Create("leaf", &mid.transform());
    auto& onMid = mid.AddComponent<Probe>("m");
    auto& onLeaf = leaf.AddComponent<Probe>("l");
    EXPECT_EQ(mid.GetComponentInChildren<Probe>(), &onMid);
    // The root has no probe, so the search descends and meets mid before leaf. From leaf, the
    // parent search returns leaf's own probe, as the starting object counts too.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &onMid);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &onLeaf);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 2u);
    mid.SetActive(false);
    // Deactivating mid hides leaf's probe as well, because leaf is inactive in the hierarchy.
    // Passing true includes inactive objects, and mid's probe is again the first one met.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &onMid);
}

TEST_F(LifecycleTest, ChildrenByIndexCountInactiveChildrenInCreationOrder) {
    auto& root = GameObject::Create("root");
    auto& a = GameObject::Create("a", &root.transform());
    auto& b = GameObject::Create("b", &root.transform());
    auto& c = GameObject::Create("c", &root.transform());
    b.SetActive(false);
    ASSERT_EQ(root.transform().childCount(), 3);
    EXPECT_EQ(root.transform().GetChild(0), &a.transform());
    EXPECT_EQ(root.transform().GetChild(1), &b.transform());
    EXPECT_EQ(root.transform().GetChild(2), &c.transform());
    // An index past the end gives null, not a failure.
    EXPECT_EQ(root.transform().GetChild(3), nullptr);
}

TEST_F(LifecycleTest, TimeScaleScalesDeltaTimeButNotUnscaledTime) {
    Time::timeScale = 2.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.2f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    Time::timeScale = 0.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    // The two totals agree by different sums: scaled time is 0.1 * 2 + 0.1 * 0 = 0.2, unscaled
    // time is 0.1 + 0.1 = 0.2.
    EXPECT_FLOAT_EQ(Time::time, 0.2f);
    EXPECT_FLOAT_EQ(Time::unscaledTime, 0.2f);
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueForTheRunAndStableForAnObjectsLife) {
    auto& shelf = GameObject::Create("shelf");
    auto& probe = shelf.AddComponent<Probe>("p");
    const int shelfId = shelf.GetInstanceID();
    std::vector<int> ids{shelfId, shelf.transform().GetInstanceID(), probe.GetInstanceID()};
    Destroy(&shelf);
    Run(0.1f);
    // Objects made after one is gone (in this world or the next) never take its number.
    auto& next = GameObject::Create("next");
    ids.push_back(next.GetInstanceID());
    ids.push_back(next.AddComponent<Probe>("q").GetInstanceID());
    // ids[3] is the first id taken from next, after the three belonging to the shelf; adding a
    // component since then has not changed it.
    EXPECT_EQ(next.GetInstanceID(), ids[3]) << "the same for the object's whole life";
    // Starts a second world, so the last id shows that numbering does not begin again with it.
    MakeWorld();
    ids.push_back(GameObject::Create("afterRestart").GetInstanceID());
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal ids side by side, so finding no adjacent pair means there are no
    // duplicates. The count below also rules out 0 as an id.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
}

}  // namespace

namespace {

// Only the late step of its own; the frame leaves it out of the others and keeps calling this one.
class LateOnly : public Component {
public:
    int late = 0;
    void LateUpdate() override { ++late; }
};
// The update comes from a base of its own, two classes down from Component.
class CountsUpdates : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class InheritsItsUpdate : public CountsUpdates {};

}  // namespace

TEST_F(LifecycleTest, OnlyTheStepsAComponentHasAreCalledAcrossDisablingAndReEnabling) {
    auto& late = GameObject::Create("Late").AddComponent<LateOnly>();
    auto& inherited = GameObject::Create("Inherited").AddComponent<InheritsItsUpdate>();
    Run(10.0f / 60.0f);
    EXPECT_EQ(late.late, 10);
    EXPECT_EQ(inherited.updates, 10);
    // Each component is switched off in a different way, one through its object and one by itself.
    // The five frames in between must add nothing, so 10 + 0 + 10 gives 20 for both.
    late.gameObject().SetActive(false);
    inherited.SetEnabled(false);
    Run(5.0f / 60.0f);
    late.gameObject().SetActive(true);
    inherited.SetEnabled(true);
    Run(10.0f / 60.0f);
    EXPECT_EQ(late.late, 20);
    EXPECT_EQ(inherited.updates, 20);
}

namespace {
class Marker : public Component {
public:
    int n = 0;
};
std::vector<int> Marks() {
    std::vector<int> out;
    for (Marker* m : FindObjectsOfType<Marker>()) out.push_back(m->n);
    return out;
}
}  // namespace

TEST_F(LifecycleTest, FindingComponentsOfATypeFollowsAttachingAndDestroyingInObjectOrder) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    b.AddComponent<Marker>().n = 2;
    EXPECT_EQ(Marks(), std::vector<int>({2}));
    // Attached later to an object made earlier: found in the objects' order all the same.
    a.AddComponent<Marker>().n = 1;
    a.AddComponent<Marker>().n = 11;
    auto& c = GameObject::Create("C");
    c.AddComponent<Marker>().n = 3;
    EXPECT_EQ(Marks(), std::vector<int>({1, 11, 2, 3}));
    // Inactive objects are left out unless asked for.
    b.SetActive(false);
    EXPECT_EQ(Marks(), std::vector<int>({1, 11, 3}));
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 4u);
    b.SetActive(true);
    // A destroyed component is found until the end of the frame, then no more; so is an object.
    Destroy(a.GetComponent<Marker>());
    Destroy(&c);
    EXPECT_EQ(Marks(), std::vector<int>({1, 11, 2, 3}));
    Run(1.0f / 60.0f);
    EXPECT_EQ(Marks(), std::vector<int>({11, 2}));
}
