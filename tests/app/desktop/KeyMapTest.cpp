// The desktop's rebindable keys: a change is stored as it is made and read back after a restart;
// a key another action had swaps with it; fixed keys and stored names that are no key are refused.

#include <gtest/gtest.h>

#ifdef STORE_TESTS_HAVE_SDL
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "app/desktop/DesktopKeys.h"
#include "app/desktop/KeyMap.h"
#include "content/HudActions.h"
#include "game/StoredKeys.h"
#include "platform/settings.h"
#include "support/TestWorld.h"
#endif

namespace {

#ifdef STORE_TESTS_HAVE_SDL
using desktop::KeyMap;

class KeyMapTest : public testing_support::WorldTest {
protected:
    static int StoredKeyEntries() {
        int n = 0;
        for (auto& e : engine::Settings::All())
            if (e.key.rfind("desktop.key.", 0) == 0) ++n;
        return n;
    }
};

TEST_F(KeyMapTest, ARebindingIsStoredAndReadBackAfterARestart) {
    KeyMap map;
    map.Load();
    EXPECT_EQ(map.KeyOf("interact"), SDLK_e);
    EXPECT_EQ(StoredKeyEntries(), 0) << "reading the keys writes nothing";

    ASSERT_TRUE(map.Rebind("interact", SDLK_g));
    ASSERT_TRUE(map.Rebind("forward", SDLK_i));
    EXPECT_EQ(keys::Get(keys::desktopKey("interact")), "G");

    MakeWorld();  // the game starts again on the same data folder
    KeyMap after;
    after.Load();
    EXPECT_EQ(after.KeyOf("interact"), SDLK_g);
    EXPECT_EQ(after.KeyOf("forward"), SDLK_i);
    EXPECT_EQ(after.ActionOfKey(SDLK_e), -1) << "E does nothing now";
    EXPECT_EQ(after.KeyOf("throw"), SDLK_q) << "the others keep their keys";

    after.Reset();
    EXPECT_EQ(StoredKeyEntries(), 0) << "the default keys are not stored";
    MakeWorld();
    KeyMap reset;
    reset.Load();
    EXPECT_EQ(reset.KeyOf("interact"), SDLK_e);
}

TEST_F(KeyMapTest, AKeyAnotherActionHadSwapsWithIt) {
    KeyMap map;
    ASSERT_TRUE(map.Rebind("interact", SDLK_q));
    EXPECT_EQ(map.KeyOf("interact"), SDLK_q);
    EXPECT_EQ(map.KeyOf("throw"), SDLK_e);
    MakeWorld();
    KeyMap after;
    after.Load();
    EXPECT_EQ(after.KeyOf("interact"), SDLK_q);
    EXPECT_EQ(after.KeyOf("throw"), SDLK_e);
}

TEST_F(KeyMapTest, FixedKeysAndStoredNamesThatAreNoKeyAreRefused) {
    KeyMap map;
    for (int fixed : {SDLK_ESCAPE, SDLK_1, SDLK_TAB, SDLK_F12})
        EXPECT_FALSE(map.Rebind("interact", fixed)) << SDL_GetKeyName(fixed);
    EXPECT_FALSE(map.Rebind("no such action", SDLK_g));
    EXPECT_EQ(map.KeyOf("interact"), SDLK_e);

    keys::Set(keys::desktopKey("throw"), std::string("Not A Key"));
    keys::Set(keys::desktopKey("price"), std::string("Escape"));
    // Two actions claiming one key (an edited database): the later keeps its default.
    keys::Set(keys::desktopKey("forward"), std::string("K"));
    keys::Set(keys::desktopKey("back"), std::string("K"));
    map.Load();
    EXPECT_EQ(map.KeyOf("throw"), SDLK_q);
    EXPECT_EQ(map.KeyOf("price"), SDLK_p);
    EXPECT_EQ(map.KeyOf("forward"), SDLK_k);
    EXPECT_EQ(map.KeyOf("backward"), SDLK_s) << "walking back keeps its stored name \"back\"";
}

// One table gives every action its key: those a player may change each have one of their own, the
// others keep theirs, and a key that keeps its meaning may give several, tried in order.
TEST_F(KeyMapTest, EveryActionHasItsKeyAndAKeyGivesItsActionsInTheTablesOrder) {
    KeyMap map;
    for (const content::HudAction& a : content::HudActions()) {
        const int key = desktop::DefaultKey(a);
        EXPECT_NE(key, SDLK_UNKNOWN) << a.id << ": \"" << a.key << "\" is no key";
        EXPECT_EQ(desktop::IsFixedKey(key), !desktop::IsRebindable(a)) << a.id;
        if (!desktop::IsRebindable(a)) {
            EXPECT_FALSE(map.Rebind(a.id, SDLK_g)) << a.id << " keeps its key";
        }
    }
    auto ids = [&](int key) {
        std::vector<std::string> out;
        for (size_t i : map.ActionsOfKey(key)) out.push_back(content::HudActions()[i].id);
        return out;
    };
    const std::pair<int, std::vector<std::string>> cases[] = {
        {SDLK_RETURN, {"confirm"}},       {SDLK_BACKSPACE, {"delete"}},
        {SDLK_e, {"interact"}},           {SDLK_s, {"backward"}},
        {SDLK_ESCAPE, {"back", "pause"}}, {SDLK_1, {"key1", "give1c"}},
        {SDLK_0, {"key0", "give20"}},     {SDLK_MINUS, {"give50"}},
        {SDLK_PERIOD, {"keyPoint"}},      {SDLK_TAB, {}},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(ids(key), expected) << SDL_GetKeyName(key);
}

#else
TEST(KeyMapTest, NeedsTheDesktopsSdl) {
    GTEST_SKIP() << "built without the desktop front end (SDL2): the key map is not tested";
}
#endif

}  // namespace
