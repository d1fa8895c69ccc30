// The day clock: the minutes and the hour, the sky, sun and ambient light over the day,
// nightfall at 21:00, the day-end button and its hint, the day's accounts and the next day.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/SaveData.h"
#include "game/UIManager.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/rendering.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class DayClockTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Build();
    }

    // A returning player's store, reduced to what the day touches.
    void Build() {
        testing_support::PastTheTutorial();
        auto& go = GameObject::Create("GameManager");
        gm = &go.AddComponent<GameManager>();
        gm->startingTime = 7;
        gm->clock = &GameObject::Create("ClockText").AddComponent<Text>();
        gm->dayCounter = &GameObject::Create("DayText").AddComponent<Text>();
        auto& sun = GameObject::Create("Sun").AddComponent<Light>();
        sun.intensity = 1.1f;
        gm->directionalLight = &sun;
        gm->sunRise = Texture::Sky("sunRise", Color::red(), Color::white(), Color::gray());
        gm->day = Texture::Sky("day", Color{0, 0, 1, 1}, Color::white(), Color::gray());
        gm->sunSet = Texture::Sky("sunSet", Color{1, 0, 1, 1}, Color::white(), Color::gray());
        gm->night = Texture::Sky("night", Color::black(), Color::gray(), Color::black());
        gm->skyMaterial = Material("Sky");
        gm->skyMaterial.SetTexture(kSkyTextureProperty, gm->day);
        RenderSettings::SetSkybox(gm->skyMaterial);
        auto& lamp = GameObject::Create("Lamp Glow");
        lamp.AddComponent<Light>().type = LightType::Point;
        lamp.SetActive(false);
        gm->nightLights.emplace_back(lamp);

        // The counter reads its queue only; its own frame is not part of this test.
        auto& counter = GameObject::Create("Counter");
        auto& desk = counter.AddComponent<InteractableObjects>();
        desk.type = enums::Type::desk;
        desk.SetEnabled(false);
        gm->cashierInteractableScript = &desk;

        auto& signObject = GameObject::Create("Sign");
        for (const char* child : {"OpenFace", "ClosedFace"}) GameObject::Create(child, &signObject.transform());
        auto& sign = signObject.AddComponent<InteractableObjects>();
        sign.type = enums::Type::board;
        sign.openBoard = &signObject.transform().GetChild(0)->gameObject();
        sign.closeBoard = &signObject.transform().GetChild(1)->gameObject();
        gm->board = &signObject;

        auto& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        auto& notice = GameObject::Create("Information", &hud.transform());
        notice.SetActive(false);
        ui->information = &notice;
        ui->informationText = &GameObject::Create("Text", &notice.transform()).AddComponent<Text>();
        auto& button = GameObject::Create("DayEndButton", &hud.transform());
        GameObject::Create("Hint", &button.transform()).SetActive(false);
        GameObject::Create("Label", &button.transform());
        ui->dayEndButton = &button.AddComponent<Button>();
        button.SetActive(false);
        auto& panel = GameObject::Create("DayEndPanel", &hud.transform());
        panel.SetActive(false);
        ui->dayEndPanel = &panel;
        auto text = [&](const char* name) {
            return &GameObject::Create(name, &panel.transform()).AddComponent<Text>();
        };
        ui->_amountSpend = text("AmountSpend");
        ui->_productSelling = text("ProductSelling");
        ui->_profit = text("Profit");
        ui->_loss = text("Loss");
        ui->_amountRemaining = text("AmountRemaining");
        Frame(0.0f);  // start-up
    }

    // Build assigns gm and ui again, so references taken from the earlier world must not be used
    // after this call.
    void Restart() {
        MakeWorld();
        Build();
    }

    // Puts the customer straight into the desk's list. The desk component is disabled, so the
    // tests take customers out themselves when they want the queue to shrink.
    GameObject& Queue(const char* name) {
        auto& customer = GameObject::Create(name);
        gm->cashierInteractableScript->customersDesk.emplace_back(customer);
        return customer;
    }
    bool ButtonShown() const { return ui->dayEndButton->gameObject().activeSelf(); }
    bool HintShown() const { return ui->dayEndButton->transform().GetChild(0)->gameObject().activeSelf(); }
    // A hidden notice reads as empty, so comparing its text also proves that it is on screen.
    std::string Notice() const { return ui->information->activeSelf() ? ui->informationText->text : ""; }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

// Calls SkyBoxCycle directly instead of running frames, so the hour stays where each row puts it.
// The rows follow a day in order and end at 7 again, which checks that the lamps go out and the
// sunrise returns after the night.
TEST_F(DayClockTest, SkySunAndAmbientFollowTheHour) {
    struct Case {
        float hours;
        const char* sky;
        float sun;
        float ambient;
        bool night;
    };
    // The rows sit at the edges of the ranges. At 20 the sunset still has a sun of 1.5; at 20.5
    // the sun is out and the ambient light lower, but the sky is still sunSet and the lamps are
    // dark; night proper begins at 21 and holds past midnight through 6.
    const std::vector<Case> cases = {
        {7, "sunRise", 2.0f, 0.78f, false},    {8, "sunRise", 2.0f, 0.78f, false}, {9, "day", 2.5f, 0.84f, false},
        {10, "day", 2.5f, 0.84f, false},       {11, "day", 3.0f, 0.93f, false},    {12, "day", 3.0f, 0.93f, false},
        {13, "day", 2.5f, 1.0f, false},        {15, "day", 2.5f, 1.0f, false},     {16, "day", 2.0f, 0.93f, false},
        {17, "day", 2.0f, 0.93f, false},       {18, "sunSet", 1.5f, 0.84f, false}, {20, "sunSet", 1.5f, 0.84f, false},
        {20.5f, "sunSet", 0.0f, 0.78f, false}, {21, "night", 0.0f, 0.7f, true},    {23, "night", 0.0f, 0.7f, true},
        {0, "night", 0.0f, 0.7f, true},        {6, "night", 0.0f, 0.7f, true},     {7, "sunRise", 2.0f, 0.78f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hour " + std::to_string(c.hours));
        gm->clockHours = c.hours;
        gm->SkyBoxCycle();
        EXPECT_EQ(RenderSettings::skybox().GetTexture(kSkyTextureProperty).name, c.sky);
        // Compared exactly, as is the ambient light: the values are set in one step, and a gradual
        // fade between hours would fail here.
        EXPECT_EQ(gm->directionalLight->intensity, c.sun);
        EXPECT_EQ(RenderSettings::ambientLight(), (Color{c.ambient, c.ambient, c.ambient, 1}));
        EXPECT_EQ(gm->timeOfDay, c.night ? enums::TimeOfDayGame::night : enums::TimeOfDayGame::day);
        EXPECT_EQ(gm->nightLights[0]->activeSelf(), c.night) << "the store's lamps are lit at night only";
    }

    // Whatever else changes the sky, the sun or the light within the hour, the hour's own come back.
    gm->skyMaterial.SetTexture(kSkyTextureProperty, gm->day);
    gm->directionalLight->intensity = 5;
    RenderSettings::SetAmbientLight(Color::red());
    // The last row left the hour at 7. With the hour unchanged this call must still write the
    // values again, so SkyBoxCycle may not skip its work just because the hour is the same as
    // before.
    gm->SkyBoxCycle();
    EXPECT_EQ(RenderSettings::skybox().GetTexture(kSkyTextureProperty).name, "sunRise");
    EXPECT_EQ(gm->directionalLight->intensity, 2.0f);
    EXPECT_EQ(RenderSettings::ambientLight(), (Color{0.78f, 0.78f, 0.78f, 1}));
}

TEST_F(DayClockTest, MinutesRead60ForAFrameThenTheHourTurns) {
    ASSERT_EQ(gm->clockHours, 7.0f) << "a new game starts at the scene's starting hour";
    ASSERT_TRUE(gm->clockRunning);
    std::vector<std::string> shown;  // each text the clock showed, once per change
    int framesAt60 = 0;
    float turnedAt = -1;
    // Allows 62 s of frames, a little more than the hour needs, so a clock that does not turn ends
    // the loop with turnedAt still at -1 and fails the first check below.
    for (int frame = 1; frame <= 60 * 62 && turnedAt < 0; ++frame) {
        Frame(1.0f / 60.0f);
        const std::string& t = gm->clock->text;
        if (t == "07:60") ++framesAt60;
        if (t == "08:00") turnedAt = frame / 60.0f;
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    }
    // A range rather than one exact frame, because adding 1/60 as a float 3600 times need not give
    // exactly 60. At 60 frames a second the bounds accept a turn on frames 3601 to 3605.
    ASSERT_GT(turnedAt, 60.0f) << "the hour turns a little over 60 s of play after 07:00";
    EXPECT_LT(turnedAt, 60.1f);
    // Must stay fatal: size() is unsigned, so with fewer than three texts size() - 3 would wrap
    // round to a huge index.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "07:00");
    EXPECT_EQ(shown[shown.size() - 3], "07:59");
    EXPECT_EQ(shown[shown.size() - 2], "07:60");
    EXPECT_EQ(shown.back(), "08:00");
    EXPECT_EQ(framesAt60, 1) << "the minutes read 60 for the one frame before the hour turns";
    EXPECT_EQ(gm->clockTimer, 0.0f);

    // Midnight wraps to 00; the minutes show their whole part.
    struct Case {
        float hours, timer, dt;
        const char* text;
        float hoursAfter;
    };
    // The hour turns when the timer was already past 60 before the step: 23 with 60.5 becomes
    // 00:00, while 12 with exactly 60.0 grows to 60.5, shows 12:60 and keeps its hour. In the
    // middle row 5.9 + 0.05 is 5.95, shown as 05 and not rounded to 06.
    for (const Case& c : std::vector<Case>{
             {23, 60.5f, 0.1f, "00:00", 0}, {9, 5.9f, 0.05f, "09:05", 9}, {12, 60.0f, 0.5f, "12:60", 12}}) {
        gm->clockHours = c.hours;
        gm->clockTimer = c.timer;
        // Set by hand because CloclCycle is called here without a frame around it.
        Time::deltaTime = c.dt;
        gm->CloclCycle();
        EXPECT_EQ(gm->clock->text, c.text);
        EXPECT_EQ(gm->clockHours, c.hoursAfter);
    }
}

TEST_F(DayClockTest, NightfallStopsTheClockAndTheDayEndWaitsForTheQueue) {
    gm->clockHours = 20;
    // One second before the minutes reach 60, so nightfall comes by the clock's own turn within
    // the 5 s allowed below.
    gm->clockTimer = 59;
    Queue("Customer 1");
    Queue("Customer 2");
    ASSERT_TRUE(RunUntil([&] { return !gm->clockRunning; }, 5.0f));
    EXPECT_EQ(gm->clock->text, "21:00");
    EXPECT_EQ(gm->clockHours, 21.0f);
    EXPECT_EQ(gm->clockTimer, 0.0f);
    EXPECT_EQ(gm->timeOfDay, enums::TimeOfDayGame::night);
    // A minute on the clock lasts a second, so a clock still running would show about 21:03 after
    // this.
    Run(3.0f);
    EXPECT_EQ(gm->clock->text, "21:00") << "the clock stays stopped at night";
    EXPECT_FALSE(ButtonShown()) << "not while customers are queued at the counter";
    // The flag is stored when the button appears, not at nightfall; otherwise the wait for the
    // queue would use up the first-time hint.
    EXPECT_EQ(Settings::GetInt("endday1"), 0);

    auto& queue = gm->cashierInteractableScript->customersDesk;
    queue.erase(queue.begin());
    Frame();
    EXPECT_FALSE(ButtonShown()) << "one customer is still queued";
    queue.clear();
    Frame();
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(HintShown()) << "the first day end points at its button";
    EXPECT_EQ(Settings::GetInt("endday1"), 1);
    EXPECT_EQ(Notice(), "end your day! no customer will come at night");
    EXPECT_FALSE(gm->clockRunning);
}

TEST_F(DayClockTest, TheDayCannotEndWhileACustomerIsQueued) {
    gm->clockHours = 21;
    // Opened first, so that a DayComplete which closed the store before looking at the queue would
    // be caught.
    gm->storeState = enums::StoreState::open;
    Queue("Customer 1");
    Frame();
    gm->DayComplete();
    EXPECT_EQ(Notice(), "you cannot end day until any customer in the shop");
    EXPECT_FALSE(ui->dayEndPanel->activeSelf());
    EXPECT_EQ(gm->storeState, enums::StoreState::open) << "nothing changes";
}

TEST_F(DayClockTest, TheSummaryShowsTheDaysAccounts) {
    struct Case {
        float spent, sold;
        const char *spentText, *soldText, *profit, *loss;
    };
    // The difference goes to one side and the other reads 0: 95 sold less 120 spent is a loss of
    // 25, and equal sums give 0 on both. The last row, 40.75 - 12.5 = 28.25, is exact in a float,
    // so its text has no stray digits.
    const std::vector<Case> cases = {
        {120, 95, "120", "95", "0", "25"},
        {95, 120, "95", "120", "25", "0"},
        {80, 80, "80", "80", "0", "0"},
        {12.5f, 40.75f, "12.5", "40.75", "28.25", "0"},
    };
    // Stays the same through all rows: the amount remaining is the stored balance as it stands,
    // and the summary takes neither the spending nor the sales from it again.
    Settings::SetFloat("PREF_MONEY_COUNT", 240.5f);
    gm->clockHours = 21;
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spentText) + " spent, " + c.soldText + " sold");
        Settings::SetFloat("amountused", c.spent);
        Settings::SetFloat("productsselling", c.sold);
        // Undoes the previous row's day end, so each row has to close the store and open the panel
        // itself.
        gm->storeState = enums::StoreState::open;
        ui->dayEndPanel->SetActive(false);
        gm->DayComplete();
        EXPECT_TRUE(ui->dayEndPanel->activeSelf());
        EXPECT_EQ(gm->storeState, enums::StoreState::closed) << "the day end closes the store";
        EXPECT_EQ(ui->_amountSpend->text, c.spentText);
        EXPECT_EQ(ui->_productSelling->text, c.soldText);
        EXPECT_EQ(ui->_profit->text, c.profit);
        EXPECT_EQ(ui->_loss->text, c.loss);
        EXPECT_EQ(ui->_amountRemaining->text, "240.5");
    }
}

TEST_F(DayClockTest, TheSummaryShowsAmountsAddedUpDuringTheDayToTheCent) {
    float spent = 0.0f;
    for (int i = 0; i < 9; ++i) spent += 0.99f;  // nine boxes bought one by one
    float cash = 100.0f;
    for (int i = 0; i < 2; ++i) cash -= 8.91f;
    Settings::SetFloat("amountused", spent);
    Settings::SetFloat("productsselling", 0.0f);
    Settings::SetFloat("PREF_MONEY_COUNT", cash);
    gm->clockHours = 21;
    Frame();
    gm->DayComplete();
    ASSERT_TRUE(ui->dayEndPanel->activeSelf());
    EXPECT_EQ(ui->_amountSpend->text, "8.91");
    EXPECT_EQ(ui->_productSelling->text, "0");
    EXPECT_EQ(ui->_loss->text, "8.91");
    EXPECT_EQ(ui->_profit->text, "0");
    EXPECT_EQ(ui->_amountRemaining->text, "82.18");
}

TEST_F(DayClockTest, ContinuingStartsTheNextDayAt7WithEmptyAccounts) {
    ASSERT_EQ(gm->dayCounter->text, "1") << "a new game is day 1";
    Settings::SetFloat("amountused", 30);
    Settings::SetFloat("productsselling", 45);
    Run(1.1f);  // past the sign's closing at start-up, which has a notice of its own
    gm->clockHours = 20;
    gm->clockTimer = 60.5f;
    ASSERT_TRUE(RunUntil([&] { return ButtonShown(); }, 2.0f));
    gm->DayComplete();
    ASSERT_TRUE(ui->dayEndPanel->activeSelf());
    for (int i = 0; i < 90; ++i) Frame();  // the notice slides away over a second
    EXPECT_FALSE(ui->information->activeSelf()) << "the summary is not covered by the notice that asked for it";
    gm->DayEndContinue();

    EXPECT_EQ(Settings::GetFloat("amountused"), 0.0f);
    EXPECT_EQ(Settings::GetFloat("productsselling"), 0.0f);
    EXPECT_EQ(Settings::GetInt("daycounter"), 2);
    EXPECT_EQ(gm->dayCounter->text, "2");
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Notice(), "open the store");
    EXPECT_TRUE(gm->clockRunning);
    PlayerData saved;
    ASSERT_TRUE(Json::HasSave(Json::LoadFile(gm->saveFilePath, saved))) << "the new day's clock is saved";
    EXPECT_EQ(saved.hours, 7.0f);
    EXPECT_EQ(saved.minutes, 0.0f);
    EXPECT_TRUE(Files::Exists(dir.file("settings.db.bak"))) << "the settings are backed up at the day's start";

    Frame();
    EXPECT_EQ(gm->clock->text, "07:00");
    EXPECT_EQ(gm->timeOfDay, enums::TimeOfDayGame::day);
    EXPECT_FALSE(gm->nightLights[0]->activeSelf());
    EXPECT_EQ(RenderSettings::skybox().GetTexture(kSkyTextureProperty).name, "sunRise");

    Restart();
    EXPECT_EQ(gm->dayCounter->text, "2") << "the day number is kept";
    EXPECT_EQ(gm->clockHours, 7.0f);
}

TEST_F(DayClockTest, TheNextDaysNoticeStaysWhenTheSummaryIsClosedAtOnce) {
    Run(1.1f);  // past the sign's closing at start-up
    gm->clockHours = 21;
    Frame();
    ASSERT_EQ(Notice(), "end your day! no customer will come at night");
    gm->DayComplete();
    Run(0.3f);
    gm->DayEndContinue();
    Run(5.0f);
    EXPECT_EQ(Notice(), "open the store") << "the night's notice sliding away does not take the morning's with it";
}

TEST_F(DayClockTest, TheDayEndHintShowsTheFirstTimeOnlyAcrossRestarts) {
    // Jumps past 21 without a turn of the hour: night follows from the hour's range, so the button
    // must appear here too. It also differs from the starting hour of 7, so finding 22 after the
    // restart proves the save was loaded.
    gm->clockHours = 22;
    Frame();
    ASSERT_TRUE(ButtonShown());
    EXPECT_TRUE(HintShown());
    // Needed for the hour to outlive the restart; the hint's flag is kept separately in the
    // settings.
    gm->SaveData();

    Restart();
    EXPECT_EQ(gm->clockHours, 22.0f);
    Frame();
    EXPECT_FALSE(gm->clockRunning) << "a game restarted at night stays stopped";
    ASSERT_TRUE(ButtonShown());
    EXPECT_FALSE(HintShown()) << "the hint was shown in an earlier game";
    EXPECT_EQ(Settings::GetInt("endday1"), 1);
}

}  // namespace
