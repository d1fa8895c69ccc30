// Multicast events whose listeners belong to components: a destroyed owner is never called.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Listens to a shared event and writes down what it hears.
class Listener : public Component {
public:
    std::vector<int>* heard = nullptr;
    int tag = 0;
    void Hear(int value) {
        // A call into a destroyed listener would read freed memory here (the sanitizer build sees it).
        heard->push_back(tag * 100 + value);
    }
};

// Outlives every world, as the ad layer's events do.
Event<int> gRewardEarned;

class EventTest : public WorldTest {
protected:
    void TearDown() override {
        gRewardEarned.RemoveAllListeners();
        WorldTest::TearDown();
    }
    Listener& MakeListener(const std::string& name, int tag) {
        auto& l = GameObject::Create(name).AddComponent<Listener>();
        l.heard = &heard;
        l.tag = tag;
        gRewardEarned.AddListener(l, [&l](int v) { l.Hear(v); });
        return l;
    }
    std::vector<int> heard;
};

TEST_F(EventTest, ListenerOfADestroyedComponentIsSkippedAndDropped) {
    auto& a = MakeListener("a", 1);
    MakeListener("b", 2);
    auto& c = MakeListener("c", 3);
    ListenerId plain = gRewardEarned.AddListener([&](int v) { heard.push_back(v); });
    gRewardEarned.Invoke(5);
    EXPECT_EQ(heard, (std::vector<int>{105, 205, 305, 5}));

    Destroy(&a.gameObject());
    Destroy(&c);  // the component alone
    Frame();
    heard.clear();
    gRewardEarned.Invoke(6);
    EXPECT_EQ(heard, (std::vector<int>{206, 6}));
    EXPECT_EQ(gRewardEarned.listenerCount(), 2);
    EXPECT_TRUE(gRewardEarned.HasListener(plain));
}

TEST_F(EventTest, ListenersOfAnUnloadedWorldAreNeverCalled) {
    MakeListener("a", 1);
    MakeListener("b", 2);
    MakeWorld();  // the old scene and its objects are gone
    gRewardEarned.Invoke(7);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(gRewardEarned.empty());
    MakeListener("fresh", 4);
    gRewardEarned.Invoke(8);
    EXPECT_EQ(heard, std::vector<int>{408});
}

TEST_F(EventTest, ListenerDestroyingALaterOwnerDuringInvokeSkipsIt) {
    auto& first = GameObject::Create("first").AddComponent<Listener>();
    MakeListener("second", 2);
    auto* second = FindByName("second");
    gRewardEarned.RemoveAllListeners();
    gRewardEarned.AddListener(first, [&](int) { world->DestroyImmediate(*second); });
    gRewardEarned.AddListener(*second->GetComponent<Listener>(),
                              [l = second->GetComponent<Listener>()](int v) { l->Hear(v); });
    gRewardEarned.Invoke(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(gRewardEarned.listenerCount(), 1);
}

TEST_F(EventTest, OwnerOutsideAnyWorldOrAnEmptyHandlerIsRefused) {
    auto& l = GameObject::Create("l").AddComponent<Listener>();
    EXPECT_EQ(gRewardEarned.AddListener(l, nullptr), 0);
    Listener loose;  // never attached to an object
    EXPECT_EQ(gRewardEarned.AddListener(loose, [](int) {}), 0);
    EXPECT_EQ(gRewardEarned.AddListener(static_cast<const Object*>(nullptr), [](int) {}), 0);
    EXPECT_TRUE(gRewardEarned.empty());
}

}  // namespace
