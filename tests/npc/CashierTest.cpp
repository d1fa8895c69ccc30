// The hired cashier in the authored store: the candidates walking in, the hiring panel opening
// only after the player has stood by a candidate for half a second, hiring for cash (a fee equal
// to the cash is taken) and through a watched ad, the walk to the counter, the standing cashier
// taking over after 5 seconds, the shift surviving a restart once (neither lost nor doubled),
// and the candidates the level and the service allow coming back when it ends.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/ContentData.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "npc/Cashier.h"
#include "npc/CashierStanding.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/TestStore.h"

using namespace engine;

namespace {

constexpr float kFee = 400.0f;  // the authored fee (data/store.json)

// The game's data folder pointed at a copy of data/ whose store.json has the fee `cost` (raw
// JSON), for the life of the object.
class FeeData {
public:
    // Takes the fee as raw JSON, so "250" becomes a number while "\"lots\"", with its quotes,
    // becomes a string where a number is expected. The object has to exist before the store is
    // loaded, and it works on a copy, so the real data folder stays as it is.
    explicit FeeData(const std::string& cost) {
        std::filesystem::copy(content::DataDir(), dir_.path(), std::filesystem::copy_options::recursive);
        std::ifstream in(dir_.file("store.json"));
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Matches the text exactly, spacing included, and the first match is the one replaced. If
        // the data file is laid out anew or its fee changes, this text must change with it.
        const std::string from = "\"cost\": 400";
        const size_t at = text.find(from);
        // EXPECT and not ASSERT, because an ASSERT returns from its function in a way a
        // constructor does not allow. The `if` below is needed for that reason: replace() would
        // throw on npos.
        EXPECT_NE(at, std::string::npos) << "store.json has no " << from;
        if (at != std::string::npos) text.replace(at, from.size(), "\"cost\": " + cost);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the variable points to its folder.
        std::ofstream(dir_.file("store.json"), std::ios::trunc) << text;
        // Copied into a string at once, since the pointer from getenv may no longer be good after
        // the setenv below.
        if (const char* old = std::getenv("STORE_DATA_DIR")) old_ = old;
        setenv("STORE_DATA_DIR", dir_.path().c_str(), 1);
    }
    // Puts the variable back as it was, with an empty `old_` standing for "not set". `dir_` is
    // destroyed after this body, so the variable has stopped naming the temporary folder by then.
    ~FeeData() {
        if (old_.empty())
            unsetenv("STORE_DATA_DIR");
        else
            setenv("STORE_DATA_DIR", old_.c_str(), 1);
    }

private:
    testing_support::TempDir dir_;
    std::string old_;
};

class CashierTest : public testing_support::StoreTest {
protected:
    // A returning player's store; `service` owns the cashier service, `level` is the stored level.
    void Load(bool service = true, int level = 6, float cash = 1000.0f) {
        testing_support::PastTheTutorial();
        Settings::SetInt("_level", level);
        if (service) Settings::SetInt("_service1", 1);
        Settings::SetFloat("PREF_MONEY_COUNT", cash);
        Start();
    }
    void Start() {
        StartStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    void Restart() {
        MakeWorld();
        Start();
    }

    // Looked up at each call, so it still gives the right candidate after a restart has replaced
    // `gm`.
    Cashier& Cash() { return *gm->cashier->GetComponent<Cashier>(); }
    Cashier& Ad() { return *gm->cashierOnAd->GetComponent<Cashier>(); }

    // Allows up to a minute for the walk in. The active check comes first because an offer that is
    // not made leaves its candidate switched off.
    bool WaitUntilWaiting(Cashier& c) {
        return RunUntil([&] { return c.gameObject().activeSelf() && c.Waiting(); }, 60.0f);
    }

    // The player steps up beside the candidate (inside its hiring zone), or well away.
    void PlayerTo(Vector3 at) {
        GameObject* player = gm->player.get();
        ASSERT_NE(player, nullptr);
        // The body is moved along with the transform so that physics and the object agree on where
        // the player stands.
        player->transform().SetPosition(at);
        if (auto* rb = player->GetComponent<Rigidbody>()) rb->MovePosition(at);
    }
    void PlayerBeside(Cashier& c) {
        // Measured from the spot the candidate walks to, not from where it is now, so call this
        // after it has arrived.
        const Vector3 p = c.target->position();
        PlayerTo({p.x - 1.2f, 0, p.z});
    }

    bool PanelShown() const { return ui->hiringPanel && ui->hiringPanel->activeSelf(); }
    float Money() const { return Settings::GetFloat("PREF_MONEY_COUNT"); }

    // Hires the cash candidate through its panel; the panel must be open.
    void HireForCash() {
        // Waits for both candidates, so the other one is surely in "waiting" when the hiring
        // decides its fate. The helper therefore suits stores where both are on offer.
        ASSERT_TRUE(WaitUntilWaiting(Cash()));
        ASSERT_TRUE(WaitUntilWaiting(Ad()));
        PlayerBeside(Cash());
        // Longer than the half second the player must stand by the candidate before the panel
        // opens.
        Run(0.7f);
        ASSERT_TRUE(PanelShown());
        // The outcome is left unchecked, since the test of the exact fee also comes here with too
        // little cash.
        ui->hireButton->Press();
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(CashierTest, CandidatesWalkInAndThePanelOpensHalfASecondAfterThePlayerComesNearAndGoesWhenHeLeaves) {
    Load();
    EXPECT_TRUE(gm->cashier->activeSelf()) << "with the service both candidates walk in";
    EXPECT_TRUE(gm->cashierOnAd->activeSelf());
    ASSERT_TRUE(WaitUntilWaiting(Cash()));
    ASSERT_TRUE(WaitUntilWaiting(Ad()));
    EXPECT_TRUE(Cash().hireImage->activeSelf()) << "the marker shows once it waits";

    PlayerBeside(Cash());
    // 0.3 seconds is short of the half second and the further 0.4 make 0.7, past it, so the delay
    // is held from both sides.
    Run(0.3f);
    EXPECT_FALSE(PanelShown()) << "not before half a second";
    Run(0.4f);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(ui->hireObjectiveText->text, "for whole day.");
    EXPECT_EQ(ui->hireCostText->text, "400.00$");

    PlayerTo({0, 0, -4.2f});
    Run(0.3f);
    EXPECT_FALSE(PanelShown()) << "walking away closes it";

    PlayerBeside(Ad());
    Run(0.7f);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(ui->hireObjectiveText->text, "for 1/4 of the day.");
    ui->hireRejectButton->Press();
    EXPECT_FALSE(PanelShown()) << "turned down";
    // The player has not moved, so this second shows that standing in the zone after a refusal is
    // not enough to open the panel again.
    Run(1.0f);
    EXPECT_FALSE(PanelShown()) << "it opens again only when the player walks up once more";
    EXPECT_TRUE(Ad().Waiting()) << "a turned-down candidate keeps waiting";
}

TEST_F(CashierTest, TheFeeIsTakenWhenTheCashCoversItExactlyAndRefusedWhenItDoesNot) {
    struct Case {
        float cash;
        bool hired;
    } cases[] = {{kFee, true}, {kFee - 0.01f, false}, {2500.0f, true}};
    // Exactly 400 leaves 0, 399.99 is refused and stays whole, and 2500 leaves 2100. The first two
    // hold the comparison to "at least the fee".
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cash " << c.cash);
        MakeWorld();
        // MakeWorld() keeps stored settings, so without this a hire in one case would leave
        // cashierOn at 1 and the used amount at 400 for the next.
        Settings::DeleteAll();
        Load(true, 6, c.cash);
        HireForCash();
        if (c.hired) {
            EXPECT_FLOAT_EQ(Money(), c.cash - kFee);
            EXPECT_FLOAT_EQ(Settings::GetFloat("amountused"), kFee);
            EXPECT_FALSE(PanelShown());
            EXPECT_EQ(Cash().StateName(), "to counter");
            EXPECT_EQ(Ad().StateName(), "leaving") << "the other candidate is sent away";
        } else {
            EXPECT_FLOAT_EQ(Money(), c.cash) << "nothing is taken";
            EXPECT_TRUE(ui->hireNotEnoughMoney->activeSelf());
            EXPECT_TRUE(PanelShown());
            EXPECT_EQ(Cash().StateName(), "waiting");
            EXPECT_EQ(Ad().StateName(), "waiting");
            EXPECT_EQ(Settings::GetInt("cashierOn"), 0);
        }
    }
}

TEST_F(CashierTest, TheFeeComesFromTheDataAndOneThatIsNoFeeIsReportedAndReplaced) {
    struct Case {
        const char* cost;
        // The fee the candidate must end up with. -5 is a number but no fee and "lots" is no
        // number; both fall back to 400 and leave a message naming "cost".
        float fee;
        bool reported;
    } cases[] = {{"250", 250.0f, false}, {"-5", 400.0f, true}, {"\"lots\"", 400.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        MakeWorld();
        Settings::DeleteAll();
        // Empties the record, so a message found below was written in this case and not in the one
        // before.
        Debug::ClearRecorded();
        // Comes before Load(), which reads the changed file, and lives to the end of the pass,
        // when its destructor restores the folder setting.
        FeeData data(c.cost);
        Load();
        EXPECT_FLOAT_EQ(Cash().cost, c.fee);
        EXPECT_EQ(Debug::LogContains("cost"), c.reported);
        HireForCash();
        // With the default cash of 1000, a fee of 250 leaves 750 and the fallback leaves 600, so
        // the fee shown is also the fee taken.
        EXPECT_FLOAT_EQ(Money(), 1000.0f - c.fee);
    }
}

TEST_F(CashierTest, AHiredCandidateTakesItsPlaceAtTheCounterWhereTheCounterWorksByItselfAfterFiveSeconds) {
    Load();
    HireForCash();
    ASSERT_TRUE(RunUntil([&] { return gm->cashierStanding->activeSelf(); }, 60.0f)) << "it reaches the counter";
    EXPECT_FALSE(gm->cashier->activeSelf()) << "replaced by the standing cashier";
    EXPECT_FALSE(gm->isCashier) << "not at once";
    EXPECT_EQ(Settings::GetInt("cashierOn"), 1);
    // Half a second short of the settling time, then one second more, which ends half a second
    // past it.
    Run(CashierStanding::kSettlesIn - 0.5f);
    EXPECT_FALSE(gm->isCashier);
    Run(1.0f);
    EXPECT_TRUE(gm->isCashier);
    EXPECT_TRUE(RunUntil([&] { return !gm->cashierOnAd->activeSelf(); }, 30.0f))
        << "the other candidate walks back out and goes";
    // The mark for being sent away is cleared again by the time the candidate has gone, so it can
    // come in for a later offer.
    EXPECT_EQ(Ad().reject, false);
    EXPECT_TRUE(ui->cashierShift->activeSelf()) << "the HUD shows the shift";
    // Just the hour is compared: some minutes of the 14 hours have passed by now, and how many
    // depends on the walks above.
    EXPECT_EQ(ui->cashierShiftText->text.substr(0, 3), "13:") << "a whole day's shift counts down from 14:00";

    auto* standing = gm->cashierStanding->GetComponent<CashierStanding>();
    standing->TakeMoney();
    EXPECT_EQ(standing->animState, enums::AnimState::HandMoney);
    Run(CashierStanding::kHandMoneyFor + 0.1f);
    EXPECT_EQ(standing->animState, enums::AnimState::Look);
}

TEST_F(CashierTest, TheAdCandidateIsHiredOnlyWhenTheAdWasWatched) {
    Load(false, 2);
    gm->EnableCashierOnAd();  // as reaching level 2 does
    EXPECT_FALSE(gm->cashier->activeSelf()) << "without the service only the ad candidate comes";
    ASSERT_TRUE(WaitUntilWaiting(Ad()));
    const float cash = Money();
    // The order matters. The unwatched ad comes first and must leave the candidate waiting, so
    // that the watched one can still hire it.
    for (bool watched : {false, true}) {
        // Tells GiveRewardAfterAd which reward the ad was for. It is set in each pass because the
        // call clears it.
        gm->hireCashierReward = true;
        gm->GiveRewardAfterAd(watched);
        EXPECT_FALSE(gm->hireCashierReward) << "the flag is cleared either way";
        EXPECT_EQ(Ad().StateName(), watched ? "to counter" : "waiting");
    }
    EXPECT_FLOAT_EQ(Money(), cash) << "an ad hire costs no cash";
    EXPECT_EQ(Settings::GetInt("cashierOnAD"), 1);
    ASSERT_TRUE(RunUntil([&] { return gm->cashierStanding->activeSelf(); }, 60.0f));
    EXPECT_TRUE(gm->adCashier);
    Run(1.0f);
    EXPECT_EQ(ui->cashierShiftText->text.substr(0, 3), "02:") << "a quarter of a day from 03:00";
}

TEST_F(CashierTest, AShiftHiredOnTheWayToTheCounterSurvivesARestartOnceNeitherLostNorDoubled) {
    Load();
    HireForCash();
    // The cash after the fee, 600 of 1000; the same sum after the restart shows that the fee is
    // not charged a second time.
    const float paid = Money();
    Run(1.0f);
    ASSERT_EQ(Cash().StateName(), "to counter");

    // The walk is not taken up again: the stored hire brings the standing cashier straight to the
    // counter in the new world.
    Restart();  // the game ends while the cashier walks to the counter
    Frame();
    EXPECT_TRUE(gm->cashierStanding->activeSelf()) << "the paid shift is not lost";
    EXPECT_FALSE(gm->cashier->activeSelf()) << "nobody offers a second shift beside it";
    EXPECT_FALSE(gm->cashierOnAd->activeSelf());
    // 840 minutes are 14 hours, the full shift, since none of it is used up during the walk.
    EXPECT_NEAR(gm->totalTimeInMinutes, 840.0f, 0.1f) << "the whole shift, not the last one's 0";
    EXPECT_FLOAT_EQ(Money(), paid) << "paid once";
    gm->EnableCashierOnAd();
    EXPECT_FALSE(gm->cashierOnAd->activeSelf()) << "an offer asked for during a shift waits for its end";

    // One game minute passes in a second, so 840 less 300 gives the 540 expected after the
    // restart. The step of 0.1 keeps the long run quick, and the margin of 1.5 takes up the frames
    // around it.
    Run(300.0f, 0.1f);
    Restart();
    Frame();
    EXPECT_NEAR(gm->totalTimeInMinutes, 540.0f, 1.5f) << "it goes on where it stopped";
    // 545 seconds is just past the 540 minutes that are left, so the shift ends within this run.
    Run(545.0f, 0.1f);
    EXPECT_FALSE(gm->cashierStanding->activeSelf()) << "the shift is over";
    EXPECT_TRUE(gm->cashier->activeSelf()) << "the candidates come back";
    EXPECT_TRUE(gm->cashierOnAd->activeSelf());

    // Ending the shift must also clear its stored flag, or this second restart would bring the
    // cashier back.
    Restart();
    Frame();
    EXPECT_FALSE(gm->cashierStanding->activeSelf()) << "an ended shift does not come back";
    EXPECT_TRUE(gm->cashier->activeSelf());
    EXPECT_EQ(Settings::GetInt("cashierOn"), 0);
}

TEST_F(CashierTest, WhenAShiftEndsTheCandidatesTheLevelAndTheServiceAllowComeBack) {
    // Level 3 without the service brings the ad candidate alone, level 1 without it brings nobody,
    // and level 7 with it brings both.
    struct Case {
        bool service;
        int level;
        bool cashBack, adBack;
    } cases[] = {{false, 3, false, true}, {false, 1, false, false}, {true, 7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "service " << c.service << " level " << c.level);
        MakeWorld();
        Settings::DeleteAll();
        // Written before loading to look like a saved ad shift near its end. A quarter of a day is
        // 180 minutes, so 175 used leaves 5, and the 6 seconds run below finish it.
        Settings::SetInt("cashierOnAD", 1);
        Settings::SetFloat("adCashierTime", 175.0f);
        Load(c.service, c.level);
        EXPECT_TRUE(gm->cashierStanding->activeSelf());
        EXPECT_FALSE(gm->cashierOnAd->activeSelf()) << "no offer beside a running shift";
        Run(6.0f);
        EXPECT_FALSE(gm->cashierStanding->activeSelf());
        EXPECT_EQ(gm->cashier->activeSelf(), c.cashBack);
        EXPECT_EQ(gm->cashierOnAd->activeSelf(), c.adBack);
        if (c.adBack) {
            EXPECT_TRUE(WaitUntilWaiting(Ad())) << "it walks to its spot to be hired again";
        }
    }
}

}  // namespace
