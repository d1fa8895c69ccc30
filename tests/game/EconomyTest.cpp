// The player's quantities on the HUD: cash, energy, experience and levels, the unlocks of each
// level, the gain and loss pop-ups, the information notice and the day-summary texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/MyAdsFunctions.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/TestStore.h"

using namespace engine;
using Prefs::Pref;
using testing_support::WorldTest;

namespace {

// Creates a child object with nothing but a Text on it, for the HUD fields that are wired one by
// one.
Text& AddText(const char* name, Transform& parent) {
    return GameObject::Create(name, &parent).AddComponent<Text>();
}

// Starting inactive matters: the tests see a pop-up or hint being shown by its change to active.
GameObject& AddHidden(const char* name, Transform& parent) {
    GameObject& go = GameObject::Create(name, &parent);
    go.SetActive(false);
    return go;
}

// A hidden pop-up whose child 0 carries its text.
GameObject& AddPopUp(const char* name, Transform& parent) {
    GameObject& go = AddHidden(name, parent);
    // The label has to be the first child, because the HUD writes the amount to child 0.
    AddText("Label", go.transform());
    return go;
}

// Reads the same child 0 that the HUD writes to, so it fits only objects laid out like AddPopUp's.
Text* ChildText(const Ref<GameObject>& go) {
    return go->transform().GetChild(0)->gameObject().GetComponent<Text>();
}

class EconomyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();  // normal play: no intro videos
    }

    // The game controller and the HUD, wired as the scene wires them; nothing has started yet.
    void BuildStore() {
        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        auto& sounds = controller.AddComponent<SoundManager>();
        // Audio::PlayCount finds a clip by its name, so this name must match the one the tests ask
        // for.
        sounds.levelCompleteSound = AudioClip::Tone("levelComplete", Waveform::Sine, 880.0f, 0.3f);
        auto& source = controller.AddComponent<AudioSource>();
        source.playOnAwake = false;
        gm->soundManager = &sounds;
        gm->audioSource = &source;
        gm->cashierOnAd = &AddHidden("CashierOnAd", controller.transform());
        GameObject& basket = GameObject::Create("StoreBasketButton", &controller.transform());
        // The hint must stay the button's first child; the unlock test looks for it at index 0.
        AddHidden("Hand", basket.transform());
        gm->storeBasketButton = &basket;

        GameObject& hud = GameObject::Create("HUD");
        auto& music = hud.AddComponent<AudioSource>();
        music.clip = AudioClip::Tone("music", Waveform::Triangle, 220.0f, 10.0f);
        // With this off, the music can only start from the HUD's own code, which the music test
        // times.
        music.playOnAwake = false;
        ui = &hud.AddComponent<UIManager>();
        Transform& t = hud.transform();
        ui->_interractButton = &GameObject::Create("Interact", &t);
        ui->_leaveButton = &GameObject::Create("Leave", &t);
        ui->_throwButton = &GameObject::Create("Throw", &t);
        ui->_joyStick = &GameObject::Create("Joystick", &t);
        ui->levelImage = &GameObject::Create("LevelBar", &t).AddComponent<Image>();
        ui->levelText = &AddText("Level", t);
        ui->canvasTextMoney = &AddText("Money", t);
        ui->energy = &AddText("Energy", t);
        ui->textReceivedMoeny = &AddText("Received", t);
        ui->textTotalMoeny = &AddText("Total", t);
        ui->textChangeMoeny = &AddText("Change", t);
        ui->textGiveMoeny = &AddText("Give", t);
        ui->_amountSpend = &AddText("AmountSpend", t);
        ui->_productSelling = &AddText("ProductSelling", t);
        ui->_profit = &AddText("Profit", t);
        ui->_loss = &AddText("Loss", t);
        ui->_amountRemaining = &AddText("AmountRemaining", t);
        ui->cashIn = &AddPopUp("CashIn", t);
        ui->cashOut = &AddPopUp("CashOut", t);
        ui->energyIn = &AddPopUp("EnergyIn", t);
        ui->energyOut = &AddPopUp("EnergyOut", t);
        ui->lowEnergyPopUp = &AddHidden("LowEnergy", t);
        ui->_levelComplete = &AddHidden("LevelComplete", t);
        ui->_levelCompleteCredentials = &AddHidden("LevelCompleteCredentials", t);
        GameObject& notice = AddHidden("Information", t);
        // A resting place away from zero, so that a remembered position of 500 can be told from an
        // unset one.
        notice.transform().SetPosition({0.0f, 500.0f, 0.0f});
        ui->information = &notice;
        ui->informationText = &AddText("InformationText", notice.transform());
    }

    // Builds the store and runs its first frame (the start-up of both controllers).
    void StartStore() {
        BuildStore();
        Frame();
    }

    void GainXp(float xp) {
        Pref::IncreaseFloatPref(keys::XP, xp);
        ui->IncreaseFillAmount();
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(EconomyTest, FreshInstallShowsLevelOneEmptyBarFullEnergyAndStartingCash) {
    StartStore();
    // The stored level counts from 0 and the shown one from 1.
    EXPECT_EQ(ui->levelText->text, "1");
    EXPECT_EQ(ui->levelImage->fillAmount(), 0.0f);
    EXPECT_EQ(ui->energy->text, "100");
    EXPECT_EQ(ui->canvasTextMoney->text, "100.00$");
    // XP needed for the level: stored level times 50 plus 100, so 100 at level 0.
    EXPECT_EQ(ui->levlValue, 100);
    for (Text* t :
         {ui->textReceivedMoeny.get(), ui->textTotalMoeny.get(), ui->textChangeMoeny.get(), ui->textGiveMoeny.get()})
        EXPECT_EQ(t->text, "0.00$") << t->gameObject().name;
    // BuildStore creates these three active, so it is the start-up that hides them.
    for (auto* b : {&ui->_interractButton, &ui->_leaveButton, &ui->_throwButton})
        EXPECT_FALSE((*b)->activeSelf()) << (*b)->name;
}

TEST_F(EconomyTest, StartingEnergyIsGivenOncePerInstall) {
    StartStore();
    ui->ReduceEnergy(60);
    EXPECT_EQ(ui->energy->text, "40");
    // A new world over the same settings stands for a relaunch. If the gift were repeated, the
    // energy would read 100 again and not 40.
    MakeWorld();
    StartStore();
    EXPECT_EQ(Settings::GetInt("energy"), 40);
    EXPECT_EQ(ui->energy->text, "40");
}

TEST_F(EconomyTest, CashOnTheHudFollowsTheStoredCashEveryFrame) {
    StartStore();
    // Only the stored cash changes and no HUD method is called, so the text can follow only
    // through the next frame: 100 + 2.5 gives 102.50, then less 90 gives 12.50.
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 2.5f);
    Frame();
    EXPECT_EQ(ui->canvasTextMoney->text, "102.50$");
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, 90.0f);
    Frame();
    EXPECT_EQ(ui->canvasTextMoney->text, "12.50$");
}

TEST_F(EconomyTest, NinetyNineXpAtTheFirstLevelLevelsUpAndTheNextNeedsNinetyNinePercentOf150) {
    StartStore();
    GainXp(98.0f);
    EXPECT_EQ(ui->levelText->text, "1");
    EXPECT_FLOAT_EQ(ui->levelImage->fillAmount(), 0.98f);
    // Brings the total to 99, which is 99 percent of 100. The XP then goes back to 0 and nothing
    // is carried over.
    GainXp(1.0f);
    EXPECT_EQ(ui->levelText->text, "2");
    EXPECT_EQ(Settings::GetInt("_level"), 1);
    EXPECT_EQ(Settings::GetFloat("XP"), 0.0f);
    EXPECT_EQ(ui->levelImage->fillAmount(), 0.0f);
    EXPECT_EQ(ui->levlValue, 150);

    // Written directly because GainXp would add to what is there. The second level needs 150 XP,
    // so it ends at 148.5 and 148.4 falls just short.
    Settings::SetFloat("XP", 148.4f);
    ui->IncreaseFillAmount();
    EXPECT_EQ(Settings::GetInt("_level"), 1);
    Settings::SetFloat("XP", 150.0f * 0.99f);
    ui->IncreaseFillAmount();
    EXPECT_EQ(Settings::GetInt("_level"), 2);
    EXPECT_EQ(ui->levelText->text, "3");
}

// One level-up check: what is stored before and what must be stored after.
struct LevelUpCase {
    int level;  // stored before the gain
    float xp;   // stored XP after the gain
    int levelAfter;
    float xpAfter;
};

// Test names and messages show the case, the same in every build.
void PrintTo(const LevelUpCase& c, std::ostream* os) {
    *os << "level " << c.level << ", XP " << c.xp << " -> level " << c.levelAfter << ", XP " << c.xpAfter;
}
// Test names may hold only letters, digits and underscores, so XP is multiplied by ten to lose its
// decimal point: 98.9 at level 0 becomes Level0Xp989. The wide integer is needed because 1e9 times
// ten does not fit in 32 bits.
std::string LevelUpName(const ::testing::TestParamInfo<LevelUpCase>& info) {
    return "Level" + std::to_string(info.param.level) + "Xp" +
           std::to_string(static_cast<long long>(info.param.xp * 10));
}

// Joins the store fixture with a parameter, so each case gets its own world.
class LevelUpTest : public EconomyTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpTest, LevelRisesAtNinetyNinePercentOfItsXpByOneLevelAtMost) {
    const LevelUpCase c = GetParam();
    // Stored before the first frame, so the HUD starts up at this level.
    Settings::SetInt("_level", c.level);
    StartStore();
    // XP starts from 0 here, so the gain equals the stored total named in the case.
    GainXp(c.xp);
    EXPECT_EQ(Settings::GetInt("_level"), c.levelAfter);
    EXPECT_EQ(Settings::GetFloat("XP"), c.xpAfter);
    EXPECT_EQ(ui->levelText->text, std::to_string(c.levelAfter + 1));
    EXPECT_EQ(ui->levlValue, c.levelAfter * 50 + 100);
    // The bar is measured against the need of the level reached: 98.9 of 100 fills 0.989, and
    // after a level-up it is empty.
    EXPECT_FLOAT_EQ(ui->levelImage->fillAmount(), c.xpAfter / static_cast<float>(ui->levlValue));
}

// Pairs on both sides of each limit: 99 of 100, 148.5 of 150 and 198 of 200. The huge amounts show
// that any excess is dropped and buys no second level.
INSTANTIATE_TEST_SUITE_P(Thresholds, LevelUpTest,
                         ::testing::Values(LevelUpCase{0, 98.9f, 0, 98.9f}, LevelUpCase{0, 99.0f, 1, 0.0f},
                                           LevelUpCase{0, 1e6f, 1, 0.0f}, LevelUpCase{1, 148.4f, 1, 148.4f},
                                           LevelUpCase{1, 148.5f, 2, 0.0f}, LevelUpCase{2, 197.9f, 2, 197.9f},
                                           LevelUpCase{2, 198.0f, 3, 0.0f}, LevelUpCase{19, 1e9f, 20, 0.0f}),
                         LevelUpName);

// The level reached and the notice expected with it.
struct UnlockCase {
    int newLevel;
    const char* notice;  // null: no notice
};

// The null notice is replaced by words, since streaming a null C string is undefined.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "level " << c.newLevel << ": " << (c.notice ? c.notice : "no notice");
}

class UnlockTest : public EconomyTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, NewLevelShowsItsNoticeAndUnlocksWhatItNames) {
    const UnlockCase c = GetParam();
    // One below the level under test, so that a single level-up lands on it.
    Settings::SetInt("_level", c.newLevel - 1);
    StartStore();
    // Far more than any case needs: even level 19 asks for only 1050. The level still rises by
    // just one.
    GainXp(1e6f);
    ASSERT_EQ(Settings::GetInt("_level"), c.newLevel);
    EXPECT_EQ(ui->information->activeSelf(), c.notice != nullptr);
    // Without a notice the text must stay empty, not merely hidden.
    EXPECT_EQ(ui->informationText->text, c.notice ? c.notice : "");
    EXPECT_EQ(gm->cashierOnAd->activeSelf(), c.newLevel == 2) << "the ad-hire cashier walks in at 2";
    // Checked for every case, so the cashier's arrival must be tied to level 2 alone.
    EXPECT_EQ(gm->cashierArriving, c.newLevel == 2);
    Transform* hand = gm->storeBasketButton->transform().GetChild(0);
    EXPECT_EQ(hand->gameObject().activeSelf(), c.newLevel == 6) << "the basket's hand hint shows at 6";
}

// Notices are compared letter for letter, spelling included. Levels 1, 4 and 7 stand for those
// that announce nothing.
INSTANTIATE_TEST_SUITE_P(ByLevel, UnlockTest,
                         ::testing::Values(UnlockCase{1, nullptr},
                                           UnlockCase{2, "cashier and new license is avialable now"},
                                           UnlockCase{3, "buy new license to rack up new products"},
                                           UnlockCase{4, nullptr}, UnlockCase{6, "cashier is available for hiring"},
                                           UnlockCase{7, nullptr}, UnlockCase{20, "new expansion is unlocked"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.newLevel); });

TEST_F(EconomyTest, LevelUpShowsTheBannerPlaysItsSoundAndReportsToTheAdLayer) {
    // Added before the store starts, so the ad layer is in place when the level-up looks for it.
    GameObject::Create("Ads").AddComponent<MyAdsFunctions>();
    StartStore();
    // Empties the log, so the events found below come from these level-ups and not from start-up.
    Debug::ClearRecorded();
    GainXp(99.0f);
    EXPECT_TRUE(ui->_levelComplete->activeSelf());
    EXPECT_TRUE(ui->_levelCompleteCredentials->activeSelf());
    EXPECT_EQ(Audio::PlayCount("levelComplete"), 1);
    EXPECT_EQ(Settings::GetInt(MyAdsFunctions::AppOpenLevelWinCounterString), 1);
    // The event carries the shown level, one above the stored one: stored 1 is reported as 2.
    EXPECT_TRUE(Debug::LogContains("ShopLevel_2_Completed_PulseEvent"));
    // XP is back at 0 after the first level-up, so 150 more passes the 148.5 needed for the next.
    GainXp(150.0f);
    EXPECT_EQ(Settings::GetInt(MyAdsFunctions::AppOpenLevelWinCounterString), 2);
    EXPECT_TRUE(Debug::LogContains("ShopLevel_3_Completed_PulseEvent"));
}

TEST_F(EconomyTest, WithoutTheAdLayerALevelUpCountsNothingForIt) {
    StartStore();
    GainXp(99.0f);
    // Proves that the level-up took place; without it a count of 0 would say nothing.
    ASSERT_TRUE(ui->_levelComplete->activeSelf());
    EXPECT_EQ(Settings::GetInt(MyAdsFunctions::AppOpenLevelWinCounterString), 0);
}

TEST_F(EconomyTest, LevelNoticeStaysThirtySecondsThenSlidesBackAndHides) {
    // From stored level 1 the gain leads to level 2, which has a notice.
    Settings::SetInt("_level", 1);
    StartStore();
    GainXp(1e6f);
    ASSERT_TRUE(ui->information->activeSelf());
    const Vector3 shownAt = ui->pos;
    // Moves the notice off its resting place, so that hiding it has to bring it back to pos and
    // cannot pass by leaving it where it is.
    ui->information->transform().SetPosition(shownAt + Vector3{0.0f, -120.0f, 0.0f});  // a showing slide

    Run(29.9f);
    EXPECT_TRUE(ui->information->activeSelf());
    EXPECT_EQ(ui->informationText->text, "cashier and new license is avialable now");
    // Now 30.5 s in: the slide back began at 30 s and is halfway through.
    Run(0.6f);
    EXPECT_TRUE(ui->information->activeSelf()) << "sliding back for a second";
    // At 31.5 s the slide has ended; only then is the notice switched off.
    Run(1.0f);
    EXPECT_FALSE(ui->information->activeSelf());
    const Vector3 end = ui->information->transform().position();
    EXPECT_NEAR(end.y, shownAt.y, 1e-3f);
}

TEST_F(EconomyTest, ShowingTheNoticeTwiceKeepsThePositionOfTheFirstShow) {
    StartStore();
    ui->ShowInformation();
    ui->InformationDetail("open the store");
    // Stands for a notice caught away from its resting place. If the second show stored this 380,
    // hiding would leave the notice there for good.
    ui->information->transform().SetPosition({0.0f, 380.0f, 0.0f});
    ui->ShowInformation();
    EXPECT_EQ(ui->pos.y, 500.0f);
    // Showing again must not clear the text either.
    EXPECT_EQ(ui->informationText->text, "open the store");

    ui->HideInformation();
    // A little more than the one-second slide.
    Run(1.1f);
    EXPECT_FALSE(ui->information->activeSelf());
    EXPECT_NEAR(ui->information->transform().position().y, 500.0f, 1e-3f);
    ui->HideInformation();  // already hidden: nothing happens
    Run(1.1f);
    EXPECT_FALSE(ui->information->activeSelf());
}

// A notice shown while the last one slides away is a new notice: it stays until the next hide.
TEST_F(EconomyTest, ANoticeShownWhileTheLastOneSlidesAwayStaysUntilTheNextHide) {
    StartStore();
    for (float after : {0.0f, 0.5f, 0.95f}) {
        SCOPED_TRACE(after);
        ui->ShowInformation();
        ui->InformationDetail("go to counter");
        Run(0.2f);
        ui->HideInformation();
        Run(after);
        ui->ShowInformation();
        ui->InformationDetail("open the store");
        Run(5.0f);
        EXPECT_TRUE(ui->information->activeSelf());
        EXPECT_EQ(ui->informationText->text, "open the store");
        EXPECT_NEAR(ui->information->transform().position().y, 500.0f, 1e-3f);

        ui->HideInformation();
        Run(1.1f);
        EXPECT_FALSE(ui->information->activeSelf()) << "the next hide withdraws it";
    }
}

TEST_F(EconomyTest, ALevelsTimedHideDoesNotTakeTheNoticeThatReplacedIt) {
    Settings::SetInt("_level", 1);
    StartStore();
    GainXp(1e6f);
    ASSERT_EQ(ui->informationText->text, "cashier and new license is avialable now");
    Run(10.0f);
    ui->ShowInformation();
    ui->InformationDetail("go to counter");
    Run(25.0f);
    EXPECT_TRUE(ui->information->activeSelf()) << "past the level notice's 30 s";
    EXPECT_EQ(ui->informationText->text, "go to counter");
}

TEST_F(EconomyTest, PopUpsShowTheSignedAmountOnTheirFirstChildAndGoAway) {
    StartStore();
    using Show = void (UIManager::*)(const std::string&);
    struct Case {
        Show show;
        // Taken from the HUD's own fields, so a case with missing wiring fails the null check
        // below before it is used.
        GameObject* popUp;
        const char* text;
    };
    UIManager& hud = *ui;
    // The same amount goes to all four methods; the sign is put on by the method, not by the
    // caller.
    const std::vector<Case> cases = {{&UIManager::CashIn, hud.cashIn.get(), "+5.5"},
                                     {&UIManager::CashOut, hud.cashOut.get(), "-5.5"},
                                     {&UIManager::EnergyIn, hud.energyIn.get(), "+5.5"},
                                     {&UIManager::EnergyOut, hud.energyOut.get(), "-5.5"}};
    for (const Case& c : cases) {
        ASSERT_NE(c.popUp, nullptr);
        (hud.*c.show)("5.5");
        EXPECT_TRUE(c.popUp->activeSelf()) << c.popUp->name;
        EXPECT_EQ(ChildText(Ref<GameObject>(c.popUp))->text, c.text) << c.popUp->name;
    }
    // All four are shown before any time runs, so one wait covers them all.
    Run(2.1f);
    for (const Case& c : cases) EXPECT_FALSE(c.popUp->activeSelf());
}

TEST_F(EconomyTest, SpendingEnergyLowersTheStoredValueAndTheText) {
    StartStore();
    ui->ReduceEnergy(2);
    ui->ReduceEnergy(4);
    // Both costs come off the starting 100: 100 - 2 - 4 leaves 94.
    EXPECT_EQ(Settings::GetInt("energy"), 94);
    EXPECT_EQ(ui->energy->text, "94");
    ui->LowPopUpEnergy();
    EXPECT_TRUE(ui->lowEnergyPopUp->activeSelf());
}

TEST_F(EconomyTest, DaySummaryTextsShowTheGivenStringsAndMoneyTextsTwoDecimals) {
    StartStore();
    using Set = void (UIManager::*)(const std::string&);
    struct Case {
        Set set;
        Text* text;
    };
    UIManager& hud = *ui;
    // These five setters pass their string through unchanged: no currency sign, no rounding.
    const std::vector<Case> cases = {{&UIManager::AmountSpend, hud._amountSpend.get()},
                                     {&UIManager::ProductsSelling, hud._productSelling.get()},
                                     {&UIManager::Profit, hud._profit.get()},
                                     {&UIManager::Loss, hud._loss.get()},
                                     {&UIManager::AmountRemaining, hud._amountRemaining.get()}};
    for (const Case& c : cases) {
        ASSERT_NE(c.text, nullptr);
        (hud.*c.set)("40.5");
        EXPECT_EQ(c.text->text, "40.5");
    }
    // The number overload formats the value, 2.5 becoming 2.50$, while the string overload below
    // writes its text as given, markup included.
    UIManager::UpdateTextValue(ui->textTotalMoeny.get(), 2.5f);
    EXPECT_EQ(ui->textTotalMoeny->text, "2.50$");
    UIManager::UpdateTextValue(ui->textTotalMoeny.get(), std::string("<b>7</b>"));
    EXPECT_EQ(ui->textTotalMoeny->text, "<b>7</b>");
    // Both overloads must accept a null text and do nothing, as HUD fields may be left unwired.
    UIManager::UpdateTextValue(nullptr, 1.0f);
    UIManager::UpdateTextValue(nullptr, std::string("x"));
}

TEST_F(EconomyTest, HudMusicStartsFiveSecondsAfterStartUp) {
    StartStore();
    // Just short of the five seconds; the next 0.3 s crosses them.
    Run(4.8f);
    EXPECT_EQ(Audio::PlayCount("music"), 0);
    Run(0.3f);
    EXPECT_EQ(Audio::PlayCount("music"), 1);
    ui->DisableController();
    // Here switching the controller off means hiding the joystick.
    EXPECT_FALSE(ui->_joyStick->activeSelf());
}

TEST_F(EconomyTest, LastHudCreatedIsTheInstance) {
    auto& first = GameObject::Create("HUD1").AddComponent<UIManager>();
    // No frame has run yet, so the instance is set as the component is added and not at start-up.
    EXPECT_EQ(UIManager::instance.get(), &first);
    auto& second = GameObject::Create("HUD2").AddComponent<UIManager>();
    EXPECT_EQ(UIManager::instance.get(), &second);
}

TEST_F(EconomyTest, HudWithNothingWiredStillCountsLevelsAndEnergy) {
    // None of the HUD's references are set and there is no game controller, so every call below
    // has to cope with missing objects.
    auto& bare = GameObject::Create("HUD").AddComponent<UIManager>();
    Frame();
    Settings::SetFloat("XP", 500.0f);
    bare.IncreaseFillAmount();
    // 500 XP is well past the 99 needed, yet it is worth one level, and the stored progress moves
    // on without any widget to show it.
    EXPECT_EQ(Settings::GetInt("_level"), 1);
    EXPECT_EQ(Settings::GetInt("energy"), 100);
    // The missing sound is reported in the log and does not stop the level-up.
    EXPECT_TRUE(Debug::LogContains("Sound Manager is not found"));
    bare.CashIn("1");
    bare.EnergyOut("2");
    bare.ShowInformation();
    bare.HideInformation();
    bare.LowPopUpEnergy();
    bare.AmountSpend("3");
    bare.DisableController();
    Settings::SetInt("_level", 1);
    Settings::SetFloat("XP", 1e6f);
    bare.IncreaseFillAmount();  // the level-2 unlocks without a game controller
    EXPECT_EQ(Settings::GetInt("_level"), 2);
    // Outlasts the 30 s notice and its one-second slide, so the delayed steps also run with
    // nothing wired.
    Run(32.0f);
}

}  // namespace
