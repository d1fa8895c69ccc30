// The game controller: start-up in a new and a returning game, the interstitial countdown,
// the cashier shifts across restarts, the save files and their rebuild.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "ads/MyAdsFunctions.h"
#include "engine/Storage.h"
#include "game/GameManager.h"
#include "game/SelfPosition.h"
#include "game/UIManager.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Binary mode keeps line endings as they are, so two files can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A stored float as another program reading the settings file sees it now.
std::optional<float> OnDisk(const std::string& dbPath, const char* key) {
    // A connection of its own goes past the values Settings holds in memory and sees only what has
    // reached the file. The result stays empty if the file cannot be opened or the key has no row.
    sqlite3* db = nullptr;
    std::optional<float> v;
    // Opening read-only means that looking does not create a missing database.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
        // SQLITE_STATIC makes SQLite use the caller's key without copying it, so the key must
        // outlive the statement, which is finalized below.
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) v = static_cast<float>(sqlite3_column_double(s, 0));
        sqlite3_finalize(s);
    }
    // This also runs after a failed open, since SQLite can hand back a handle then that still has
    // to be released.
    sqlite3_close(db);
    return v;
}

// A store reduced to what the controller touches.
class GameManagerTest : public WorldTest {
protected:
    // Each test begins with a store already loaded from empty data. A test that needs other
    // settings or files at start-up writes them first and then calls Restart.
    void SetUp() override {
        WorldTest::SetUp();
        Load();
    }

    // The templates are registered before the scene loads because BuildStore looks up DeliveryBox
    // while it wires the controller. Restart runs this again for its new world.
    void Load() {
        Templates::Register("DeliveryBox", [](GameObject& root) {
            root.tag = "Box";
            root.AddComponent<InteractableObjects>().type = enums::Type::box;
        });
        // The product needs no parts here; only its name matters to the boxes and the save
        // records.
        Templates::Register("BBQ Pringles1", [](GameObject&) {});
        Templates::Register("Rack Small", [](GameObject& root) {
            root.AddComponent<BoxCollider>();
            root.AddComponent<ShelfManager>();
        });
        // The scene is built when it loads, so withAds has its effect only if it is set before the
        // next Load or Restart.
        SceneManager::Register("GamePlay", [this] { BuildStore(); });
        SceneManager::LoadScene("GamePlay");
        // Fetched anew at every load, so that after a Restart the tests talk to the new controller
        // and not to the one before it.
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
    }

    // A restart of the game on the same data folder.
    void Restart() {
        // The settings and save files written so far are what the new world starts from; objects
        // and components are built again by Load, so pointers to them must be fetched again.
        MakeWorld();
        Load();
    }

    // Wires the controller by hand with the references it uses. Most helpers, such as the
    // cashiers, the badge, the skip buttons and the notice, begin inactive, so a test that finds
    // one active knows that the game switched it on.
    void BuildStore() {
        if (withAds) GameObject::Create("Ads").AddComponent<MyAdsFunctions>();
        auto& go = GameObject::Create("GameManager");
        auto& g = go.AddComponent<GameManager>();
        g.boxPrefab = Templates::Find("DeliveryBox");
        auto& drop = GameObject::Create("BoxDrop");
        // This point is also where a saved box with a zero position is rebuilt.
        drop.transform().SetPosition({4, 0, 2});
        g.deliveryPoints.emplace_back(drop.transform());
        auto& player = GameObject::Create("Player");
        player.tag = "Player";
        // A position that differs from the one the clock test saves, so a restored player would be
        // noticed.
        player.transform().SetPosition({1, 1, 1});
        g.player = &player;
        // Both hire offers start hidden, which lets the shift tests see them walk in again when a
        // shift ends.
        auto makeCashier = [](const char* name) -> GameObject* {
            auto& c = GameObject::Create(name);
            c.AddComponent<Cashier>();
            c.SetActive(false);
            return &c;
        };
        g.cashier = makeCashier("CashierForCash");
        g.cashierOnAd = makeCashier("CashierForAd");
        auto& standing = GameObject::Create("StandingCashier");
        auto& label = GameObject::Create("ShiftTime", &standing.transform());
        // The label is the text ShiftText reads; the whole group is hidden until a cashier stands
        // at the till.
        standing.AddComponent<CashierStanding>().timeText = &label.AddComponent<Text>();
        standing.SetActive(false);
        g.cashierStanding = &standing;
        auto& badge = GameObject::Create("AdsCounter");
        auto& number = GameObject::Create("Number", &badge.transform());
        g.adsCounterText = &number.AddComponent<Text>();
        badge.SetActive(false);
        g.adsCounter = &badge;
        auto& day = GameObject::Create("DayCounter");
        g.dayCounter = &day.AddComponent<Text>();
        auto& basket = GameObject::Create("StoreBasketButton");
        GameObject::Create("Hand", &basket.transform()).SetActive(false);
        g.storeBasketButton = &basket;
        auto& upper = GameObject::Create("UpperButton");
        g.upperButtons.emplace_back(upper.AddComponent<Button>());
        auto& barricade = GameObject::Create("Barricade");
        g.thingsToDisable.emplace_back(barricade);
        // The day begins at 7, the hour expected at a first launch and whenever a saved clock is
        // refused.
        g.startingTime = 7;

        // The intro videos and the notice the tutorial starts with.
        auto& video = GameObject::Create("Video");
        auto& player2 = video.AddComponent<VideoPlayer>();
        // The video must not start by itself; the controller decides whether the intro plays.
        player2.playOnAwake = false;
        // The two clip lengths, 28 s here and 30 s below, add up to the 58 s the video test is
        // built on.
        player2.clip = VideoClip{"Intro 1", 28.0f, {}};
        g.videoPlayer = &player2;
        g.videoClip = VideoClip{"Intro 2", 30.0f, {}};
        auto button = [&](const char* name) {
            auto& b = GameObject::Create(name, &video.transform());
            b.SetActive(false);
            return &b.AddComponent<Button>();
        };
        g.videoSkipButton = button("SkipButton");
        g.secondVideoSkipButton = button("SecondSkipButton");
        auto& background = GameObject::Create("VideoBackground");
        background.SetActive(false);
        g.videoBackgroundImage = &background;
        auto& hudGroup = GameObject::Create("HudGroup");
        g.tutorialDisablingThings = &hudGroup;
        auto& last = GameObject::Create("LastImage");
        last.SetActive(false);
        g.lastImage = &last;
        auto& hud = GameObject::Create("HUD");
        auto& ui = hud.AddComponent<UIManager>();
        auto& notice = GameObject::Create("Information", &hud.transform());
        notice.SetActive(false);
        ui.information = &notice;
        ui.informationText = &GameObject::Create("Text", &notice.transform()).AddComponent<Text>();
        auto& lockedSign = GameObject::Create("Sign");
        // The tutorial locks the store by switching off this collider and the one of the trash
        // can, so both objects need one.
        lockedSign.AddComponent<BoxCollider>();
        g.board = &lockedSign;
        g.trashCan = &GameObject::Create("TrashCan").AddComponent<BoxCollider>();
    }

    std::string ShiftText() {
        auto* cs = gm->cashierStanding->GetComponent<CashierStanding>();
        return cs->timeText->text;
    }

    // Off by default. Tests that need the ads component set it and then call Restart.
    bool withAds = false;
    // Not owned: it points into the loaded scene and is replaced by each Load.
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, FirstLaunchStartsTheTutorialWithCashAndAClock) {
    // The start-up work shows only after a frame, so the checks come after it.
    Frame();
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 100.0f);
    EXPECT_EQ(Settings::GetInt("daycounter"), 1);
    EXPECT_TRUE(gm->isTutorial);
    EXPECT_TRUE(gm->clockRunning);
    EXPECT_FALSE(gm->upperButtons[0]->interactable) << "the top buttons are locked in the tutorial";
    EXPECT_EQ(gm->dayCounter->text, "1");
    EXPECT_EQ(gm->clockHours, 7.0f);
    EXPECT_TRUE(Files::Exists(dir.file("playerFile.json")));
    EXPECT_EQ(Settings::GetInt("tutsDone"), 0);

    // 130 s is beyond the 120 s after which normal play asks for an interstitial, so the timer
    // would have run its full course if it counted in the tutorial.
    Run(130.0f);
    EXPECT_FALSE(gm->adsCounter->activeSelf()) << "no interstitial countdown in the tutorial";
    EXPECT_EQ(gm->adsTimer, 0.0f);
}

TEST_F(GameManagerTest, WatchingBothVideosReachesTheTutorial58SecondsAfterStart) {
    withAds = true;
    Restart();
    Frame();
    EXPECT_TRUE(gm->videoPlayer->isPlaying());
    EXPECT_EQ(gm->videoPlayer->clip.name, "Intro 1");
    // The steps add up to points just before and after each event: 5.1 s passes the skip button at
    // 5 s, 28.1 s the end of the first clip, 57.9 s is just short of the second clip's end and
    // 58.2 s just past it.
    Run(5.1f);
    EXPECT_TRUE(gm->videoSkipButton->gameObject().activeSelf()) << "the skip button after 5 s";
    Run(23.0f);
    EXPECT_EQ(gm->videoPlayer->clip.name, "Intro 2");
    EXPECT_FALSE(gm->videoSkipButton->gameObject().activeSelf());
    EXPECT_TRUE(Debug::LogContains("PulseEvent videoOne_skipped"));
    EXPECT_EQ(Settings::GetInt("firstTuts"), 0);
    Run(29.8f);
    EXPECT_EQ(Settings::GetInt("firstTuts"), 0) << "the second video still plays at 57.9 s";
    Run(0.3f);
    EXPECT_EQ(Settings::GetInt("firstTuts"), 1);
    EXPECT_TRUE(Debug::LogContains("PulseEvent videoTwo_skipped"));
    EXPECT_FALSE(gm->videoPlayer->gameObject().activeSelf());
    EXPECT_EQ(gm->generateQuantity, 9);
    EXPECT_FALSE(gm->board->GetComponent<Collider>()->enabled()) << "the store is locked for the tutorial";
    EXPECT_FALSE(gm->trashCan->enabled());
    // The last image comes about 2 s after the second video ends, not together with it.
    Run(2.1f);
    EXPECT_TRUE(gm->lastImage->activeSelf());
}

TEST_F(GameManagerTest, SkippingTheFirstVideoStartsTheSecondAtOnce) {
    Frame();
    Run(6.0f);
    gm->VideoEnding();  // what the skip reward does
    EXPECT_EQ(gm->videoPlayer->clip.name, "Intro 2");
    // If the pending call were left in place, it would fire at 28 s of the game and cut into the
    // second video.
    EXPECT_FALSE(gm->IsInvoking("VideoEnding")) << "the first video's own end is called off";
    // The 5 s are counted from the start of the second video: at 4.9 s its button is still hidden,
    // at 5.1 s it is there.
    Run(4.9f);
    EXPECT_FALSE(gm->secondVideoSkipButton->gameObject().activeSelf());
    Run(0.2f);
    EXPECT_TRUE(gm->secondVideoSkipButton->gameObject().activeSelf());
}

TEST_F(GameManagerTest, RestartAfterTheFirstVideoResumesAtTheTutorialWithItsNotice) {
    // The value 1 is what the settings hold once both videos are over, so a start with it goes
    // straight to the tutorial's notice.
    Settings::SetInt("firstTuts", 1);
    Restart();
    Frame();
    EXPECT_TRUE(gm->isTutorial);
    EXPECT_FALSE(gm->videoPlayer->gameObject().activeSelf()) << "no video plays";
    auto* ui = UIManager::instance.get();
    EXPECT_TRUE(ui->information->activeSelf());
    EXPECT_EQ(ui->informationText->text, "objective will show up here which you have to complete in order to earn xp");
}

// The tutorial's box: one at a time; lost with products still in it, it is given again;
// gone once emptied, the tutorial leads on to the price.
TEST_F(GameManagerTest, ATutorialBoxLostFullIsGivenAgainAndOneGoneEmptyLeadsOnToThePrice) {
    // With a single product in the list the choice is fixed.
    gm->randomlyInstantiatingProducts = {Templates::Find("BBQ Pringles1")};
    Frame();
    ASSERT_TRUE(gm->isTutorial);
    auto tutorialBox = [] { return FindByName("Tutorial Box"); };
    // The second call finds a box already given and must leave it alone.
    gm->GiveTutorialBox();
    gm->GiveTutorialBox();
    Frame();
    ASSERT_NE(tutorialBox(), nullptr);
    EXPECT_EQ(gm->tutorialBoxGiven.get(), tutorialBox()) << "one tutorial box at a time";

    // The full box comes first because it is given again and serves the second pass. The emptied
    // one does not come back, so the reverse order would leave nothing to test.
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "still full");
        GameObject* box = tutorialBox();
        ASSERT_NE(box, nullptr);
        auto* io = box->GetComponent<InteractableObjects>();
        io->productPlacedBox.clear();
        // One product inside is enough for the box to count as lost full.
        if (!emptied) io->productPlacedBox.emplace_back(GameObject::Create("BBQ Pringles1", &box->transform()));
        Destroy(box);
        Frame();
        // The answer to a lost box comes with a delay, so the new box, the price step and the
        // notice are checked only after this second.
        Run(1.1f);
        EXPECT_EQ(gm->tutorialPricing, emptied);
        EXPECT_EQ(tutorialBox() != nullptr, !emptied) << "a full box thrown away comes back";
        EXPECT_EQ(UIManager::instance->informationText->text,
                  emptied ? "go back to rack and set price" : "pick the box");
    }
}

TEST_F(GameManagerTest, NormalPlayReleasesTheTutorialLocks) {
    testing_support::PastTheTutorial();
    Restart();
    gm->SetTutorialLocks(true);
    Frame();
    EXPECT_TRUE(gm->board->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(gm->trashCan->enabled());
}

TEST_F(GameManagerTest, ReturningPlayerWhoReachedNormalPlaySkipsTheTutorial) {
    testing_support::PastTheTutorial();
    Settings::SetFloat("PREF_MONEY_COUNT", 42.5f);
    Restart();
    Frame();
    EXPECT_FALSE(gm->isTutorial);
    EXPECT_EQ(Settings::GetInt("tuts"), 1);
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 42.5f) << "existing cash is kept";
    EXPECT_TRUE(gm->upperButtons[0]->interactable);
    EXPECT_TRUE(gm->storeBasketButton->activeSelf());
}

TEST_F(GameManagerTest, ClockIsRestoredFromThePlayerFileButNotThePosition) {
    // The clock and the position go into the same file, so the test can tell which of the two is
    // read back.
    gm->clockHours = 15;
    gm->clockTimer = 30.5f;
    gm->player->transform().SetPosition({9, 9, 9});
    gm->SaveData();
    Restart();
    Frame(0.0f);  // the start-up frame, before the running clock moves on
    EXPECT_EQ(gm->clockHours, 15.0f);
    EXPECT_EQ(gm->clockTimer, 30.5f);
    EXPECT_EQ(gm->player->transform().position(), (Vector3{1, 1, 1}));
}

TEST_F(GameManagerTest, InterstitialBadgeCountsDownAndTheAdIsRequestedAt120Seconds) {
    testing_support::PastTheTutorial();
    withAds = true;
    Restart();
    const float dt = 0.25f;  // Update sees 0.25 s steps: 116 is reached exactly
    std::vector<std::string> badge;
    int requests = 0;
    for (int i = 0; i < 490; ++i) {
        Frame(dt);
        if (gm->adsCounter->activeSelf() && (badge.empty() || badge.back() != gm->adsCounterText->text))
            badge.push_back(gm->adsCounterText->text);
        if (Debug::LogContains("ShowInterstitialAd") && requests == 0) {
            requests = 1;
            EXPECT_NEAR(Time::time, 120.25f, 0.01f) << "the frame after the timer reached 120";
            EXPECT_FALSE(gm->adsCounter->activeSelf());
            EXPECT_LT(gm->adsTimer, 0.3f) << "the timer starts over";
        }
    }
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(badge, (std::vector<std::string>{"", "3", "2", "1", "0"}))
        << "the badge appears at 116 s; its number is written from the next frame";
}

TEST_F(GameManagerTest, AdCashierResumedAfterARestartShowsTheTimeLeftAndLeavesWhenItRunsOut) {
    Settings::SetInt("cashierOnAD", 1);
    // The ad cashier's timer counts up to 180 s: a stored 100 leaves 80 s, and a stored 140 in the
    // timer test below leaves 40 s.
    Settings::SetFloat("adCashierTime", 100.0f);
    Settings::SetInt("_level", 3);
    Restart();
    Frame(0.01f);
    EXPECT_TRUE(gm->adCashier);
    EXPECT_TRUE(gm->isCashier);
    EXPECT_EQ(ShiftText(), "01:19") << "80 s left, minus the first frame";
    EXPECT_TRUE(gm->cashierStanding->activeSelf());
    // The first frame and these steps make 79.51 s, just inside the 80 s left; the next second
    // goes past the end.
    Run(79.5f, 0.1f);
    EXPECT_TRUE(gm->cashierStanding->activeSelf());
    Run(1.0f, 0.1f);
    EXPECT_FALSE(gm->cashierStanding->activeSelf());
    EXPECT_FALSE(gm->isCashier);
    EXPECT_EQ(Settings::GetInt("cashierOnAD"), 0);
    // The timer is set back to zero, so the next ad cashier would have a whole shift.
    EXPECT_EQ(Settings::GetFloat("adCashierTime"), 0.0f);
    EXPECT_TRUE(gm->cashierOnAd->activeSelf()) << "the ad offer walks in again (and is turned away below level 6)";
}

TEST_F(GameManagerTest, CashCashierShiftSurvivesARestartAndEnds) {
    Settings::SetInt("_service1", 1);
    Settings::SetInt("cashierOn", 1);
    // The cash cashier's timer counts down, unlike the one for ads. 840 is a full shift, and 600.5
    // s of play leave 239.5 s, shown as 03:59.
    Settings::SetFloat("totalTimeInMinutes", 840.0f);
    Restart();
    Run(600.5f, 0.1f);
    float left = Settings::GetFloat("totalTimeInMinutes");
    EXPECT_NEAR(left, 239.5f, 0.1f);
    EXPECT_EQ(ShiftText(), "03:59");
    Restart();
    // The frame is tiny so that the time it takes off the shift stays within the tolerance below.
    Frame(0.001f);
    EXPECT_TRUE(gm->isCashier);
    EXPECT_NEAR(gm->totalTimeInMinutes, left, 0.002f) << "the shift goes on where it stopped";
    // 241 s is a little more than the 239.5 s left, so the shift ends during this run.
    Run(241.0f, 0.1f);
    EXPECT_FALSE(gm->cashierStanding->activeSelf());
    EXPECT_TRUE(gm->cashier->activeSelf()) << "both hire offers walk in again";
    EXPECT_TRUE(gm->cashierOnAd->activeSelf());
    EXPECT_TRUE(gm->cashier->GetComponent<Cashier>()->firstPos);
    // The field is filled up again for the next hire once the shift is over.
    EXPECT_EQ(gm->totalTimeInMinutes, 840.0f);
}

TEST_F(GameManagerTest, ShiftTimersGoToDiskOnceASecondAndExactlyAtPauseQuitAndTheEnd) {
    // What differs between the two kinds of shift. The timer is a pointer to a member because each
    // pass has a new controller, so the field is looked up through the current gm.
    struct Case {
        const char* name;
        const char* key;
        void (*hire)();  // a shift with 40 s left
        float GameManager::*timer;
    };
    const Case cases[] = {
        {"ad shift", "adCashierTime",
         [] {
             Settings::SetInt("cashierOnAD", 1);
             Settings::SetFloat("adCashierTime", 140.0f);
         },
         &GameManager::adCashierTime},
        {"cash shift", "totalTimeInMinutes",
         [] {
             Settings::SetInt("_service1", 1);
             Settings::SetInt("cashierOn", 1);
             // This timer holds the time left, so 40 s are stored as 40.
             Settings::SetFloat("totalTimeInMinutes", 40.0f);
         },
         &GameManager::totalTimeInMinutes},
    };
    const std::string db = dir.file(kSettingsFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings of the pass before would otherwise leave its cashier hired alongside this
        // one.
        Settings::DeleteAll();
        c.hire();
        Restart();
        Frame();
        // Taken after the first frame, so that writes made while starting up are not counted.
        const uint64_t before = storage::SettingsDiskWrites(c.key);
        // The extra half second puts the checks midway between two writes, where the file must lag
        // behind the running value.
        Run(30.5f);
        EXPECT_NEAR(static_cast<double>(storage::SettingsDiskWrites(c.key) - before), 30.0, 2.0)
            << "once a second of the shift, not once a frame (1,830 times)";
        ASSERT_TRUE(OnDisk(db, c.key).has_value());
        EXPECT_NE(*OnDisk(db, c.key), gm->*c.timer) << "half a second after its last write";
        EXPECT_NEAR(*OnDisk(db, c.key), gm->*c.timer, 1.0f) << "at most a second behind";
        EXPECT_EQ(Settings::GetFloat(c.key), gm->*c.timer) << "the game reads the running value";

        Application::SendPause(true);
        EXPECT_EQ(OnDisk(db, c.key), gm->*c.timer) << "going to the background stores it exactly";
        Application::SendPause(false);
        // Moves the timer on from the value stored at the pause, so the match after quitting
        // cannot be left over from it.
        Run(0.5f);
        Application::SendQuit();
        EXPECT_EQ(OnDisk(db, c.key), gm->*c.timer) << "so does quitting";

        // 30.5, 0.5 and 10 s make 41 s, one more than the shift had left.
        Run(10.0f);
        EXPECT_FALSE(gm->cashierStanding->activeSelf()) << "the shift is over";
        // For the cash shift this differs from the field, which is refilled to 840 at the end
        // while the file keeps 0.
        EXPECT_EQ(OnDisk(db, c.key), 0.0f) << "its end is stored at once";
    }
}

TEST_F(GameManagerTest, CashCashierWithNoTimeLeftIsDismissedOnTheFirstFrame) {
    Settings::SetInt("_service1", 1);
    Settings::SetInt("cashierOn", 1);
    // The cashier still counts as hired but has no time left, as if the game had stopped right at
    // the end of the shift.
    Settings::SetFloat("totalTimeInMinutes", 0.0f);
    Restart();
    Frame();
    EXPECT_FALSE(gm->cashierStanding->activeSelf()) << "called in at start-up, dismissed in the same frame";
    EXPECT_TRUE(gm->cashier->activeSelf());
}

TEST_F(GameManagerTest, BarricadesGoOnlyWithLevel20AndTheExpansion) {
    // The first two rows each miss one of the two conditions, and the last shows that level 20 is
    // a minimum, not an exact match.
    struct Case {
        int level, service;
        bool barricadeStays;
    } cases[] = {{19, 1, true}, {20, 0, true}, {20, 1, false}, {25, 1, false}};
    for (auto c : cases) {
        // Both settings are written in every pass, and the restart builds the barricade anew, so
        // no row depends on the one before.
        Settings::SetInt("_level", c.level);
        Settings::SetInt("_service2", c.service);
        Restart();
        Frame();
        SCOPED_TRACE(testing::Message() << "level " << c.level << " service " << c.service);
        EXPECT_EQ(gm->thingsToDisable[0]->activeSelf(), c.barricadeStays);
    }
}

TEST(NameCleaningTest, CloneAndAdAreRemovedAndTrimmed) {
    // Ad is dropped only as a word of its own: Adventure keeps its first two letters while the
    // separate Ad after it goes. Repeated Clone suffixes all go, and the spaces at both ends with
    // them.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Rack Small(Clone)", "Rack Small"},
        {"Rack Small(Clone)(Clone)", "Rack Small"},
        {"Fridge Ad(Clone)", "Fridge"},
        {"  BBQ Pringles1 (Clone) ", "BBQ Pringles1"},
        {"Adventure Ad Pack", "Adventure Pack"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(GameManager::CleanName(c.in), c.out) << c.in;
}

TEST(NameCleaningTest, PositionsCompareByWholeNumberXOnly) {
    EXPECT_TRUE(GameManager::ComparePositions({2.1f, 0, 0}, {2.9f, 5, -3}));
    EXPECT_FALSE(GameManager::ComparePositions({2.9f, 0, 0}, {3.0f, 0, 0}));
    // The whole number is the floor, not the value cut towards zero: -0.5 and -0.1 both give -1
    // and match, while 0.1 gives 0 and does not. In the same way 2.9 and 3.0 differ though they
    // lie close together.
    EXPECT_TRUE(GameManager::ComparePositions({-0.5f, 0, 0}, {-0.1f, 0, 0}));
    EXPECT_FALSE(GameManager::ComparePositions({-0.5f, 0, 0}, {0.1f, 0, 0}));
}

TEST_F(GameManagerTest, SaveFilesAreWrittenInTheirExactForm) {
    gm->clockHours = 9;
    gm->clockTimer = 12.5f;
    // The position is written to the file even though start-up does not read it back into the
    // player.
    gm->player->transform().SetPosition({1.5f, 0.25f, -3});
    gm->SaveData();
    // The expected files are compared byte for byte, so a change in number form, spacing or key
    // order fails here.
    const std::string golden = std::string(STORE_TEST_DATA_DIR) + "/save/";
    EXPECT_EQ(ReadFile(dir.file("playerFile.json")), ReadFile(golden + "playerFile.json"));

    auto& box = GameObject::Create("box");
    box.transform().SetPosition({0.1f, 0, 2});
    // The name is passed with the suffix that spawned objects carry, and the quantity is the
    // number of products in the box.
    gm->SaveInstantiatedObject(nullptr, "BBQ Pringles1(Clone)", 9, &box);
    auto& rack = GameObject::Create("rack");
    rack.transform().SetPosition({3, 0, 4});
    // Turned so that the rotation in the file is more than the identity.
    rack.transform().SetEulerAngles({0, 90, 0});
    gm->SaveInstantiatedObject(nullptr, "Rack Small Ad(Clone)", 0, &rack);
    EXPECT_EQ(ReadFile(dir.file("gamedata.json")), ReadFile(golden + "gamedata.json"));
}

TEST_F(GameManagerTest, RemovingABoxDropsItsOwnRecordAndFurnitureTheLastOfItsNameAtThatX) {
    auto save = [&](const char* name, Vector3 at) {
        auto& o = GameObject::Create("tmp");
        o.transform().SetPosition(at);
        return gm->SaveInstantiatedObject(nullptr, name, 9, &o);
    };
    const int firstBox = save("BBQ Pringles1", {1, 0, 0});
    save("Rack Small", {2.2f, 0, 0});
    save("BBQ Pringles1", {5, 0, 0});
    save("Rack Small", {2.7f, 0, 9});
    save("Rack Small", {8, 0, 0});

    // The box of the first record, picked up: its product names the box, not the record.
    auto& box = GameObject::Create("Box(Clone)");
    box.AddComponent<InteractableObjects>().savedRecord = firstBox;
    auto& picked = GameObject::Create("BBQ Pringles1(Clone)", &box.transform());
    gm->RemoveSavedObject(&picked);
    EXPECT_EQ(picked.name, "BBQ Pringles1") << "the object is renamed to its clean name";
    EXPECT_EQ(box.GetComponent<InteractableObjects>()->savedRecord, 0);
    auto& loose = GameObject::Create("BBQ Pringles1(Clone)");
    gm->RemoveSavedObject(&loose);
    auto& rack = GameObject::Create("Rack Small(Clone)");
    rack.transform().SetPosition({2.4f, 0, 3});
    gm->RemoveSavedFurniture(&rack);
    gm->RemoveSavedObject(nullptr);
    auto& unknown = GameObject::Create("Nothing");
    gm->RemoveSavedFurniture(&unknown);

    auto list = gm->LoadGameData().instantiatedObjects;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].position.x, 2.2f) << "the later rack at x 2.x went";
    EXPECT_EQ(list[1].position.x, 5.0f) << "the other box of the product keeps its record";
    EXPECT_EQ(list[2].position.x, 8.0f);
    gm->RemoveAllData();
    EXPECT_TRUE(gm->LoadGameData().instantiatedObjects.empty());
}

TEST_F(GameManagerTest, SavedBoxesAreRebuiltOnePerSecondAndFurnitureAtOnce) {
    GameData data;
    auto rec = [](const char* name, Vector3 at, int q) {
        InstantiatedObjectData r;
        r.prefabName = name;
        r.position = at;
        r.quantity = q;
        return r;
    };
    data.instantiatedObjects = {rec("BBQ Pringles1", {0, 0, 0}, 9), rec("Missing Thing", {1, 0, 0}, 3),
                                rec("BBQ Pringles1", {2, 0, 1}, 4), rec("Rack Small", {6, 0, 6}, 0)};
    ASSERT_TRUE(Json::SaveFile(dir.file("gamedata.json"), data));
    testing_support::PastTheTutorial();
    Restart();

    auto boxes = [] { return FindGameObjectsWithTag("Box"); };
    Frame();
    Frame();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0]->transform().position(), (Vector3{4, 0, 2})) << "a zero position means the drop point";
    EXPECT_EQ(boxes()[0]->GetComponent<InteractableObjects>()->_mainProduct.name(), "BBQ Pringles1");
    EXPECT_EQ(gm->generateQuantity, 9);
    Run(0.9f);
    EXPECT_EQ(boxes().size(), 1u);
    Run(0.2f);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(Debug::LogContains("Missing Thing is unable to find")) << "skipped without a wait";
    EXPECT_EQ(gm->generateQuantity, 4);
    EXPECT_TRUE(gm->shelfes.empty());
    Run(1.0f);
    ASSERT_EQ(gm->shelfes.size(), 1u) << "the rack comes a second after the last box";
    GameObject* rack = gm->shelfes[0].get();
    EXPECT_EQ(rack->name, "Rack Small");
    EXPECT_NE(rack->GetComponent<Rigidbody>(), nullptr);
    Run(1.0f);
    EXPECT_EQ(rack->GetComponent<Rigidbody>(), nullptr) << "fixed in place after settling";
}

TEST_F(GameManagerTest, NothingIsRebuiltInTheTutorial) {
    GameData data;
    InstantiatedObjectData r;
    r.prefabName = "BBQ Pringles1";
    data.instantiatedObjects = {r};
    ASSERT_TRUE(Json::SaveFile(dir.file("gamedata.json"), data));
    Restart();
    // The run is longer than the 2 s after which the tutorial empties the file, so both the
    // missing boxes and the emptied list can be checked.
    Run(3.0f);
    EXPECT_TRUE(FindGameObjectsWithTag("Box").empty());
    EXPECT_TRUE(gm->LoadGameData().instantiatedObjects.empty()) << "the tutorial empties the store after 2 s";
}

TEST_F(GameManagerTest, DamagedGameDataIsKeptAsideAndTheStoreStartsEmpty) {
    {
        std::ofstream out(dir.file("gamedata.json"));
        out << R"({"instantiatedObjects":[{"prefabName":"BBQ Pri)";
    }
    testing_support::PastTheTutorial();
    Restart();
    Run(2.0f);
    EXPECT_TRUE(FindGameObjectsWithTag("Box").empty());
    EXPECT_TRUE(Debug::LogContains("gamedata.json"));
    bool keptAside = false;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("gamedata.json.damaged-", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
    // The game goes on saving into a fresh file.
    auto& box = GameObject::Create("box");
    gm->SaveInstantiatedObject(nullptr, "BBQ Pringles1", 9, &box);
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), 1u);
}

TEST_F(GameManagerTest, AStoreWhoseReadFailsIsNeitherMovedNorEmptiedByTheRun) {
    GameData data;
    InstantiatedObjectData r;
    r.prefabName = "BBQ Pringles1";
    r.position = {1, 0, 1};
    r.quantity = 9;
    data.instantiatedObjects = {r, r};
    ASSERT_TRUE(Json::SaveFile(dir.file("gamedata.json"), data));
    const std::string intact = ReadFile(dir.file("gamedata.json"));
    testing_support::PastTheTutorial();
    Files::FailReadsForTest(dir.file("gamedata.json"), EIO);
    Restart();
    Run(3.0f);
    EXPECT_TRUE(FindGameObjectsWithTag("Box").empty());
    EXPECT_TRUE(Debug::LogContains("gamedata.json could not be read (Input/output error); it is left where it is"));

    // The disk recovers; the player buys a box and quits: the store on disk is not replaced by
    // this run's idea of it.
    Files::FailReadsForTest(dir.file("gamedata.json"), 0);
    auto& box = GameObject::Create("box");
    gm->SaveInstantiatedObject(nullptr, "BBQ Pringles1", 9, &box);
    gm->OnApplicationQuit();
    EXPECT_EQ(ReadFile(dir.file("gamedata.json")), intact);
    EXPECT_TRUE(Debug::LogContains("gamedata.json is not written ("));
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();

    // The next start reads it and rebuilds the store.
    Restart();
    Frame();
    Frame();
    EXPECT_EQ(FindGameObjectsWithTag("Box").size(), 1u);
}

TEST_F(GameManagerTest, ADamagedStoreIsRebuiltFromItsBackup) {
    auto& box = GameObject::Create("box");
    box.transform().SetPosition({1, 0, 1});
    gm->SaveInstantiatedObject(nullptr, "BBQ Pringles1", 9, &box);
    gm->SaveInstantiatedObject(nullptr, "BBQ Pringles1", 5, &box);
    // A save cut short by something outside the game.
    { std::ofstream(dir.file("gamedata.json")) << R"({"instantiatedObjects":[{"prefabName":"BBQ Pri)"; }
    testing_support::PastTheTutorial();
    Restart();
    Frame();
    Frame();
    EXPECT_TRUE(Debug::LogContains("gamedata.json restored from its backup"));
    ASSERT_EQ(FindGameObjectsWithTag("Box").size(), 1u);
    EXPECT_EQ(gm->generateQuantity, 9);
    Run(1.1f);
    EXPECT_EQ(FindGameObjectsWithTag("Box").size(), 1u) << "the backup holds the version before the last";
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), 1u);
}

TEST_F(GameManagerTest, RecordsThatMakeNoSenseAreSkippedAndTheRestIsRebuilt) {
    // Hand-written, as a hostile file would be: null and huge coordinates, a zero rotation,
    // counts no box holds, and 2,000 pieces of furniture in one spot.
    auto record = [](const char* name, const std::string& position, const std::string& rotation, int quantity) {
        return std::string(R"({"prefabName":")") + name + R"(","position":)" + position + R"(,"rotation":)" + rotation +
               R"(,"quantity":)" + std::to_string(quantity) + "}";
    };
    const std::string upright = R"({"x":0,"y":0,"z":0,"w":1})";
    std::vector<std::string> records = {
        record("BBQ Pringles1", R"({"x":null,"y":0,"z":1})", upright, 9),                      // 0
        record("BBQ Pringles1", R"({"x":3e38,"y":0,"z":1})", upright, 9),                      // 1
        record("BBQ Pringles1", R"({"x":1,"y":-1500,"z":1})", upright, 9),                     // 2
        record("BBQ Pringles1", R"({"x":1,"y":0,"z":1})", upright, -5),                        // 3
        record("BBQ Pringles1", R"({"x":1,"y":0,"z":1})", upright, 1000000000),                // 4
        record("Rack Small", R"({"x":2,"y":0,"z":2})", R"({"x":0,"y":0,"z":0,"w":0})", 0),     // 5
        record("Rack Small", R"({"x":2,"y":0,"z":2})", R"({"x":0,"y":0,"z":0,"w":null})", 0),  // 6
        record("BBQ Pringles1", R"({"x":1,"y":0,"z":1})", upright, 4),                         // 7: a box
        record("Rack Small", R"({"x":-6,"y":0,"z":3})", R"({"x":0,"y":2,"z":0,"w":2})", 0),    // 8: a rack
    };
    for (int i = 0; i < 2000; ++i) records.push_back(record("Rack Small", R"({"x":5,"y":0,"z":5})", upright, 0));
    std::string text = R"({"instantiatedObjects":[)";
    for (size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
    text += "]}";
    { std::ofstream(dir.file("gamedata.json")) << text; }
    testing_support::PastTheTutorial();
    Restart();
    Frame();
    Frame();

    for (int skipped : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_TRUE(Debug::LogContains("gamedata.json: record " + std::to_string(skipped) + " (")) << skipped;
    EXPECT_TRUE(Debug::LogContains("record 0 (BBQ Pringles1) is skipped: its position (nan, 0, 1) is not a number"));
    EXPECT_TRUE(Debug::LogContains("record 3 (BBQ Pringles1) is skipped: a box holds 1 to 9 products, not -5"));
    EXPECT_TRUE(Debug::LogContains("record 5 (Rack Small) is skipped: its rotation is not a rotation"));
    EXPECT_FALSE(Debug::LogContains("record 7 ("));
    EXPECT_FALSE(Debug::LogContains("record 8 ("));

    auto boxes = FindGameObjectsWithTag("Box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->transform().position(), (Vector3{1, 0, 1}));
    EXPECT_EQ(gm->generateQuantity, 4);
    Run(1.1f);
    // The rack with a usable rotation, then the pile up to the most furniture a store holds.
    ASSERT_EQ(gm->shelfes.size(), 200u);
    EXPECT_TRUE(Debug::LogContains("gamedata.json: record 208 and the furniture after it are not rebuilt"));
    GameObject* rack = gm->shelfes[0].get();
    EXPECT_NEAR(rack->transform().position().x, -6.0f, 0.01f);
    EXPECT_NEAR(rack->transform().position().z, 3.0f, 0.01f);
    const Quaternion q = rack->transform().rotation();
    EXPECT_NEAR(q.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-5f);
    int settling = 0;
    for (auto& piece : gm->shelfes) {
        const Vector3 p = piece->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (piece->GetComponent<Rigidbody>()) ++settling;
    }
    EXPECT_EQ(settling, 2) << "one body per spot: the lone rack and the first of the pile";
    Run(1.0f);
    for (auto& piece : gm->shelfes) {
        EXPECT_EQ(piece->GetComponent<Rigidbody>(), nullptr);
        EXPECT_LT((piece->transform().position() - Vector3{5, 0, 5}).magnitude(), 20.0f)
            << "the pile stays put" << piece->transform().position().x;
        if (::testing::Test::HasFailure()) break;
    }

    // Nothing is dropped from the file by skipping it.
    gm->OnApplicationQuit();
    EXPECT_EQ(gm->LoadGameData().instantiatedObjects.size(), records.size());
}

TEST_F(GameManagerTest, ASavedClockThatIsNoTimeOfDayStartsTheDayOver) {
    // The last row has a valid hour with minutes below zero. The clock is refused as a whole, so
    // the hour is expected to be 7 and not 9.
    for (const char* text :
         {R"({"hours":null,"minutes":3})", R"({"hours":3e38,"minutes":3})", R"({"hours":9,"minutes":-1})"}) {
        SCOPED_TRACE(text);
        { std::ofstream(dir.file("playerFile.json")) << text; }
        // Without this the message of the pass before would satisfy the log check of the next one.
        Debug::ClearRecorded();
        Restart();
        Frame();
        EXPECT_EQ(gm->clockHours, 7.0f);
        // A huge or missing number must not get into the running timer, which would never become
        // usable again by adding to it.
        EXPECT_TRUE(std::isfinite(gm->clockTimer));
        EXPECT_TRUE(Debug::LogContains("playerFile.json: the saved clock ("));
    }
}

}  // namespace

namespace {

class SelfPositionTest : public WorldTest {
protected:
    GameObject& BuiltInRack() {
        auto& rack = GameObject::Create("Rack Built In");
        rack.transform().SetPosition({-4, 0, 3});
        rack.AddComponent<ShelfManager>();
        rack.AddComponent<SelfPosition>();
        return rack;
    }
    // One of the store's fittings, its pose kept under its name.
    GameObject& Fitting(const std::string& name, Vector3 at, bool keepsFirstRecord = false) {
        auto& piece = GameObject::Create(name);
        piece.SetActive(false);
        piece.transform().SetPosition(at);
        piece.AddComponent<ShelfManager>();
        auto& self = piece.AddComponent<SelfPosition>();
        self.pieceName = name;
        self.keepsFirstRecord = keepsFirstRecord;
        piece.SetActive(true);
        return piece;
    }
    static void MoveAndSave(GameObject& piece, Vector3 to, float yaw = 0) {
        piece.transform().SetPosition(to);
        piece.transform().SetEulerAngles({0, yaw, 0});
        piece.GetComponent<SelfPosition>()->SaveInstantiatedObject();
    }
};

TEST_F(SelfPositionTest, EachFittingKeepsItsOwnPoseAndAFileOfOneRecordPlacesOnlyThePieceItBelongedTo) {
    // A file from before every fitting had its own record.
    {
        std::ofstream(dir.file("selfdata.json"))
            << R"({"instantiatedObject":{"position":{"x":1,"y":0,"z":1},"rotation":{"x":0,"y":0,"z":0,"w":1}}})";
    }
    EXPECT_EQ(Fitting("Rack", {-4, 0, 3}, true).transform().position(), (Vector3{1, 0, 1}));
    GameObject& second = Fitting("Rack 2", {-2, 0, 3});
    GameObject& fridge = Fitting("Fridge", {-5, 0, 5});
    EXPECT_EQ(second.transform().position(), (Vector3{-2, 0, 3})) << "the old record is not its";
    MoveAndSave(second, {3, 0, -1});
    MoveAndSave(fridge, {0, 0, -4}, 90);

    MakeWorld();
    EXPECT_EQ(Fitting("Rack", {-4, 0, 3}, true).transform().position(), (Vector3{1, 0, 1}));
    EXPECT_EQ(Fitting("Rack 2", {-2, 0, 3}).transform().position(), (Vector3{3, 0, -1}));
    GameObject& turned = Fitting("Fridge", {-5, 0, 5});
    EXPECT_EQ(turned.transform().position(), (Vector3{0, 0, -4}));
    EXPECT_NEAR(turned.transform().eulerAngles().y, 90.0f, 0.01f);
    EXPECT_EQ(Fitting("Freezer", {6, 0, 6}).transform().position(), (Vector3{6, 0, 6})) << "never moved";

    // The piece the single record belonged to keeps it, beside its own, for a game that reads
    // only that one.
    MakeWorld();
    MoveAndSave(Fitting("Rack", {-4, 0, 3}, true), {5, 0, 5});
    SelfData data;
    ASSERT_EQ(Json::LoadFile(dir.file("selfdata.json"), data), Json::LoadResult::Loaded);
    ASSERT_TRUE(data.instantiatedObject && data.pieces);
    EXPECT_EQ(data.instantiatedObject->position, (Vector3{5, 0, 5}));
    ASSERT_EQ(data.pieces->size(), 3u);
    EXPECT_EQ((*data.pieces)[0].name, "Rack 2");
    EXPECT_EQ((*data.pieces)[1].name, "Fridge");
    EXPECT_EQ((*data.pieces)[2].name, "Rack");
    EXPECT_EQ((*data.pieces)[2].position, (Vector3{5, 0, 5}));
    MakeWorld();
    EXPECT_EQ(Fitting("Rack", {-4, 0, 3}, true).transform().position(), (Vector3{5, 0, 5}));
    EXPECT_EQ(Fitting("Rack 2", {-2, 0, 3}).transform().position(), (Vector3{3, 0, -1}));
}

TEST_F(SelfPositionTest, BuiltInPieceStaysWhereTheSceneHasItUntilMovedThenComesBackThere) {
    auto& rack = BuiltInRack();
    EXPECT_EQ(rack.transform().position(), (Vector3{-4, 0, 3})) << "no file yet";
    // Merely standing in the scene must not write a file; only an explicit save does.
    EXPECT_FALSE(Files::Exists(dir.file("selfdata.json")));

    rack.transform().SetPosition({2.5f, 0, -1});
    rack.transform().SetRotation(Quaternion(0, 1, 0, 0));  // half a turn
    // The save goes through the piece's own component and its own file, apart from the records in
    // gamedata.json.
    rack.GetComponent<SelfPosition>()->SaveInstantiatedObject();
    EXPECT_EQ(ReadFile(dir.file("selfdata.json")), ReadFile(std::string(STORE_TEST_DATA_DIR) + "/save/selfdata.json"));

    // The new world reads the same data folder, so the rack built there finds the saved pose.
    MakeWorld();
    auto& again = BuiltInRack();
    EXPECT_EQ(again.transform().position(), (Vector3{2.5f, 0, -1}));
    EXPECT_NEAR(again.transform().eulerAngles().y, 180.0f, 0.01f);
}

TEST_F(SelfPositionTest, ASavedPoseThatIsNoPoseLeavesThePieceWhereTheSceneHasIt) {
    const std::string rotated = R"("rotation":{"x":0,"y":1,"z":0,"w":0})";
    // The first two rows have a bad position with a usable rotation, the third has it the other
    // way round.
    for (const std::string& pose :
         {R"("position":{"x":null,"y":0,"z":1},)" + rotated, R"("position":{"x":-3e38,"y":0,"z":1},)" + rotated,
          std::string(R"("position":{"x":1,"y":0,"z":1},"rotation":{"x":0,"y":0,"z":0,"w":0})")}) {
        SCOPED_TRACE(pose);
        { std::ofstream(dir.file("selfdata.json")) << R"({"instantiatedObject":{)" + pose + "}}"; }
        MakeWorld();
        auto& rack = BuiltInRack();
        EXPECT_EQ(rack.transform().position(), (Vector3{-4, 0, 3}));
        // The pose is taken as a whole or not at all: the valid half turn of the first two rows
        // must not be applied without its position.
        EXPECT_EQ(rack.transform().rotation(), Quaternion::identity());
        EXPECT_TRUE(Debug::LogContains("selfdata.json: the saved pose of Rack Built In is not used"));
    }
    // A rotation of any length is a rotation.
    {
        std::ofstream(dir.file("selfdata.json"))
            << R"({"instantiatedObject":{"position":{"x":1,"y":0,"z":1},"rotation":{"x":0,"y":3,"z":0,"w":0}}})";
    }
    MakeWorld();
    auto& rack = BuiltInRack();
    EXPECT_EQ(rack.transform().position(), (Vector3{1, 0, 1}));
    // The saved (0, 3, 0, 0) has the length 3 and is scaled to (0, 1, 0, 0), a half turn about y.
    EXPECT_EQ(rack.transform().rotation(), Quaternion(0, 1, 0, 0));
}

}  // namespace
