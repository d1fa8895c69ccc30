// The checkout payment: the cash handed over and the change counted out, the card amount keyed
// in, the hired cashier settling; the money each sale brings, booked once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/Format.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "npc/CashierStanding.h"
#include "npc/CreditCard.h"
#include "npc/Money.h"
#include "npc/NpcCustomer.h"
#include "platform/audio.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"

using namespace engine;
using Prefs::Pref;
using testing_support::WorldTest;

namespace {

// Plays checkout sales from the scanned total to the booked money. A sale takes its total, the
// customer holds out a payment, a tap on the cash or card opens the matching panel, and a
// confirmation adds the money to the stored cash and sales figures and clears the sale. The sale
// in progress lives in the GameManager's fields, and the counter's targetCustomer must be the
// paying customer when it is confirmed. PaymentTest wires a small scene by hand to test these
// rules, while PaymentPanelsTest presses the buttons of the authored store.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

Text& AddText(const char* name, Transform& parent) {
    // The starting text is the figure that the cash panel shows again once a sale is booked.
    auto& t = GameObject::Create(name, &parent).AddComponent<Text>();
    t.text = "0.00$";
    return t;
}

GameObject& AddHidden(const char* name, Transform& parent) {
    GameObject& go = GameObject::Create(name, &parent);
    go.SetActive(false);
    return go;
}

// The name matters more than the tone: Audio::PlayCount is asked for clips by this name.
AudioClip Clip(const char* name) {
    return AudioClip::Tone(name, Waveform::Sine, 440.0f, 0.1f);
}

float Cash() {
    return Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT);
}
float Sold() {
    return Pref::GetPrefsFloat(keys::productsselling);
}

// The game controller, the HUD's payment panels and a counter serving one customer who holds a
// cash and a card object. The counter is a plain holder here: it does not run its queue.
class PaymentTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::PastTheTutorial();  // normal play: no intro videos
        Build();
        Frame();  // both controllers start: cash 100
        ASSERT_EQ(Cash(), 100.0f);
    }

    void Build() {
        GameObject& controller = GameObject::Create("GameManager");
        gm = &controller.AddComponent<GameManager>();
        auto& sounds = controller.AddComponent<SoundManager>();
        // Each clip gets its own name, so a test can tell which sound an action played and how
        // often.
        sounds.currencySound = Clip("currency");
        sounds.coinsSound = Clip("coins");
        sounds.deleteSound = Clip("delete");
        sounds.tappingSound = Clip("tapping");
        sounds.buyClickSound = Clip("buy click");
        sounds.boxPickSound = Clip("box pick");
        auto& source = controller.AddComponent<AudioSource>();
        source.playOnAwake = false;
        gm->soundManager = &sounds;
        gm->audioSource = &source;
        gm->cashierStanding = &AddHidden("CashierStanding", controller.transform());
        gm->cashierStanding->AddComponent<CashierStanding>();
        gm->killNPC.push_back(&GameObject::Create("Exit", &controller.transform()).transform());

        GameObject& hud = GameObject::Create("HUD");
        ui = &hud.AddComponent<UIManager>();
        Transform& t = hud.transform();
        ui->_leaveButton = &GameObject::Create("LeaveButton", &t);
        ui->canvasTextMoney = &AddText("Money", t);
        ui->cashIn = &AddHidden("CashIn", t);
        // Must be the first child of cashIn, because the booked amount is read back from child 0.
        GameObject::Create("Label", &ui->cashIn->transform()).AddComponent<Text>();
        ui->cashierCash = &AddHidden("CashMarker", t);
        ui->cashierCard = &AddHidden("CardMarker", t);

        GameObject& change = AddHidden("CashChangePanel", t);
        ui->_cashierChange = &change;
        ui->textReceivedMoeny = &AddText("ReceivedText", change.transform());
        ui->textTotalMoeny = &AddText("TotalText", change.transform());
        ui->textChangeMoeny = &AddText("ChangeText", change.transform());
        ui->textGiveMoeny = &AddText("GiveText", change.transform());
        // The order counts: the first button is the one the tutorial leaves usable. Each gets
        // three children, with the hint last, at index 2, where the tutorial test looks for it.
        for (const char* name : {"Denomination 1c", "Denomination 50c", "Denomination 1"}) {
            GameObject& button = GameObject::Create(name, &change.transform());
            auto& b = button.AddComponent<Button>();
            GameObject::Create("Value", &button.transform());
            GameObject::Create("Coin", &button.transform());
            AddHidden("Hint", button.transform());
            ui->_cashReceivingButtons.push_back(&b);
        }
        GameObject& card = AddHidden("CardPanel", t);
        ui->_cashierCard = &card;
        ui->textTotalCashierCard = &AddText("TotalText", card.transform());
        ui->textCardTotal = &AddText("KeyedText", card.transform());
        // The keyed figure has to start empty because keys are appended to it. Left at the default
        // text, typing 7.35 would not give "7.35".
        ui->textCardTotal->text.clear();

        GameObject& counter = GameObject::Create("Counter");
        desk = &counter.AddComponent<InteractableObjects>();
        desk->type = enums::Type::desk;
        // Disabled so that targetCustomer stays what a test sets it to.
        desk->SetEnabled(false);
        gm->cashierInteractableScript = desk;

        GameObject& body = GameObject::Create("Customer 1");
        customer = &body.AddComponent<NpcCustomer>();
        body.AddComponent<AudioSource>().playOnAwake = false;
        cash = &AddHidden("Cash", body.transform());
        cash->AddComponent<Money>();
        card_ = &AddHidden("Card", body.transform());
        card_->AddComponent<CreditCard>();
        // Slot 0 is the cash and slot 1 the card.
        customer->methodPayemet[0] = cash;
        customer->methodPayemet[1] = card_;
        desk->targetCustomer = &body;
    }

    // The products are scanned and the customer holds out its payment.
    void Scan(float total) {
        // The total comes first, then the offer of payment. A total alone is not enough for a
        // confirmation to book anything.
        gm->SetTotal(total);
        gm->CustomerHandMoney();
    }
    // The player takes the customer's cash: received is the total + 1.50 (the tutorial's amount).
    void TakeCash(float total) {
        // Tutorial mode fixes the extra at 1.50, where normal play draws it at random. A total of
        // 7.35 therefore gives 8.85 received and 1.50 change in each run.
        gm->isTutorial = true;
        gm->cashReceiving = true;  // the tutorial's first cash sale is behind: every button works
        Scan(total);
        Tap(*cash);
    }
    void TakeCard(float total) {
        Scan(total);
        Tap(*card_);
    }
    static void Tap(GameObject& go) {
        // The held objects are created hidden, so they are shown first. The click then goes to all
        // components on the object, whichever of them handles it.
        go.SetActive(true);
        for (auto* c : go.GetComponents<Component>()) c->OnPointerClick(PointerEventData{});
    }
    void Key(const std::string& text) {
        // Sends one character per call, as a keypad does, so a refused character is dropped
        // without losing the others.
        for (char c : text) ui->AddNumber(std::string(1, c));
    }
    nlohmann::ordered_json Sale() const {
        // The ordered type keeps the keys in the order they were written, which the test of the
        // dumped text compares.
        nlohmann::ordered_json o;
        gm->DescribeSale(o);
        return o["sale"];
    }

    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    InteractableObjects* desk = nullptr;
    NpcCustomer* customer = nullptr;
    GameObject* cash = nullptr;
    GameObject* card_ = nullptr;
};

// ---- Cash ----

struct ChangeCase {
    const char* name;
    std::vector<float> given;
    float cashRise;  // received 8.85 − the change given
};
// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeAcceptedTest : public PaymentTest, public ::testing::WithParamInterface<ChangeCase> {};

// Follows one cash sale of 7.35 from the tap to the booking, then confirms again. The cash rises
// by what was received less what was given back, not by the total, so generous change costs the
// shop money.
TEST_P(ChangeAcceptedTest, EnoughChangeTurnsGreenAndBooksTheSaleOnce) {
    const ChangeCase& c = GetParam();
    TakeCash(7.35f);
    EXPECT_FALSE(cash->activeSelf()) << "the cash is handed over";
    EXPECT_EQ(gm->_recieved, 8.85f);
    EXPECT_EQ(gm->_change, 1.5f);
    EXPECT_EQ(ui->textReceivedMoeny->text, "8.85$");
    EXPECT_EQ(ui->textChangeMoeny->text, "1.50$");
    EXPECT_EQ(ui->textTotalMoeny->text, "7.35$");
    EXPECT_TRUE(ui->_cashierChange->activeSelf());
    EXPECT_TRUE(ui->cashierCash->activeSelf());
    EXPECT_FALSE(ui->cashierCard->activeSelf());
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    EXPECT_EQ(Sale()["method"], "cash");
    EXPECT_EQ(Audio::PlayCount("box pick"), 1);

    for (float v : c.given) gm->SetGive(v);
    EXPECT_EQ(ui->textGiveMoeny->color, kGreen);
    // Taken before the confirmation so that the rise is measured, whatever the figure was before.
    const float soldBefore = Sold();
    gm->ConfermChange();
    // Compared with a small tolerance because adding cents in floats can be off in the last
    // digits.
    EXPECT_NEAR(Cash(), 100.0f + c.cashRise, 1e-4f);
    EXPECT_NEAR(Sold(), soldBefore + c.cashRise, 1e-4f);
    EXPECT_EQ(ui->canvasTextMoney->text, FormatMoney(Cash()));
    // Adds up the coins as the player gave them. With 1.00 and 0.50 the label must show a plus
    // sign and 8.85 less 1.50.
    float given = 0;
    for (float v : c.given) given += v;
    EXPECT_EQ(ui->cashIn->transform().GetChild(0)->gameObject().GetComponent<Text>()->text,
              "+" + FormatGeneral(8.85f - given));
    for (Text* t :
         {ui->textGiveMoeny.get(), ui->textChangeMoeny.get(), ui->textTotalMoeny.get(), ui->textReceivedMoeny.get()})
        EXPECT_EQ(t->text, "0.00$") << t->gameObject().name;
    EXPECT_FALSE(ui->_cashierChange->activeSelf());
    EXPECT_TRUE(ui->_leaveButton->activeSelf());
    EXPECT_TRUE(gm->cashReceiving);
    EXPECT_EQ(Audio::PlayCount("buy click"), 1);

    // A second confirmation has no sale to book.
    const float after = Cash();
    // Both confirmations are tried, since a sale left open by the first booking could be booked
    // again by either. The unchanged sound count shows that nothing happened quietly.
    gm->ConfermChange();
    gm->ConfermCard();
    EXPECT_EQ(Cash(), after);
    EXPECT_EQ(Audio::PlayCount("buy click"), 1);
}

// The first two rows reach exactly 1.50 with different pieces. The other two overpay and are still
// accepted: 8.85 less 2.00 brings 6.85, and 8.85 less 5.00 brings only 3.85.
INSTANTIATE_TEST_SUITE_P(Change, ChangeAcceptedTest,
                         ::testing::Values(ChangeCase{"OneAndFifty", {1.0f, 0.5f}, 7.35f},
                                           ChangeCase{"CoinsToTheCent", {0.5f, 0.5f, 0.25f, 0.25f}, 7.35f},
                                           ChangeCase{"MoreThanOwed", {2.0f}, 6.85f},
                                           ChangeCase{"AFiveNote", {5.0f}, 3.85f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentTest, ShortChangeIsRefusedUntilToppedUpAndTheCashRisesOnce) {
    TakeCash(7.35f);
    // 1.00 is less than the 1.50 owed, so the figure turns red and the confirmation below must
    // leave the sale as it stands.
    gm->SetGive(1.0f);
    EXPECT_EQ(ui->textGiveMoeny->color, kRed);
    EXPECT_EQ(ui->textGiveMoeny->text, "1.00$");
    gm->ConfermChange();
    EXPECT_EQ(Cash(), 100.0f);
    EXPECT_EQ(Sold(), 0.0f);
    EXPECT_TRUE(ui->_cashierChange->activeSelf()) << "the panel stays for another try";
    EXPECT_EQ(gm->_give, 1.0f);
    EXPECT_EQ(gm->_recieved, 8.85f);
    EXPECT_EQ(ui->textReceivedMoeny->text, "8.85$");

    // Added to the 1.00 that the refusal kept, this makes exactly 1.50.
    gm->SetGive(0.5f);
    EXPECT_EQ(ui->textGiveMoeny->color, kGreen);
    gm->ConfermChange();
    // The first call has cleared the sale. If this one booked too, the cash would be 114.70 and
    // not 107.35.
    gm->ConfermChange();
    EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
    EXPECT_NEAR(Sold(), 7.35f, 1e-4f);
}

TEST_F(PaymentTest, UndoTakesTheLastDenominationOffAgainAndNeverBelowNothing) {
    TakeCash(7.35f);
    gm->SetGive(1.0f);
    gm->SetGive(0.25f);
    EXPECT_EQ(ui->textGiveMoeny->text, "1.25$");
    // The note of 1.00 and the coin of 0.25 have different sounds.
    EXPECT_EQ(Audio::PlayCount("currency"), 1);
    EXPECT_EQ(Audio::PlayCount("coins"), 1);
    gm->DeleteOne();
    EXPECT_EQ(ui->textGiveMoeny->text, "1.00$");
    // Undo keeps no history: it takes off the last amount given once more. After 1.00 and 0.25 the
    // figure goes 1.25, 1.00, 0.75, and not down to zero at the second undo.
    gm->DeleteOne();
    EXPECT_EQ(ui->textGiveMoeny->text, "0.75$");
    EXPECT_EQ(Audio::PlayCount("delete"), 2);
    // Three of these six take 0.75 down to nothing and the other three find nothing to remove.
    // With the two undos before, that makes five delete sounds.
    for (int i = 0; i < 6; ++i) gm->DeleteOne();
    EXPECT_EQ(gm->_give, 0.0f);
    EXPECT_EQ(ui->textGiveMoeny->text, "0.00$");
    EXPECT_EQ(Audio::PlayCount("delete"), 5) << "nothing left to take off makes no sound";

    // The last note taken off a smaller sum stops at nothing.
    gm->SetGive(0.25f);
    // The sum is 1.25 and the last amount 1.00. The first undo leaves 0.25, and the second would
    // reach -0.75 but is held at zero.
    gm->SetGive(1.0f);
    gm->DeleteOne();
    gm->DeleteOne();
    EXPECT_EQ(gm->_give, 0.0f);
    gm->SetGive(2.0f);
    EXPECT_EQ(ui->textGiveMoeny->color, kGreen);
    gm->ResetChange();
    EXPECT_EQ(gm->_give, 0.0f);
    EXPECT_EQ(ui->textGiveMoeny->text, "0.00$");
    EXPECT_EQ(ui->textGiveMoeny->color, kGreen) << "only giving recolours the figure";
}

TEST_F(PaymentTest, AmountsThatAreNoNumberOrNegativeAreRefused) {
    TakeCash(7.35f);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, inf, -inf, -1.0f, 0.0f}) {
        gm->SetGive(bad);
        // The total and the change are tried with NaN and the infinities only, so -1 and 0 are
        // swapped for one of those here and in the next line. SetGive gets all five values as they
        // are.
        gm->SetTotal(bad == 0.0f || bad == -1.0f ? nan : bad);
        gm->SetChange(bad == -1.0f ? nan : bad == 0.0f ? inf : bad);
    }
    EXPECT_EQ(gm->_give, 0.0f);
    EXPECT_EQ(gm->_total, 7.35f);
    EXPECT_EQ(gm->_change, 1.5f);
    EXPECT_EQ(ui->textGiveMoeny->text, "0.00$");
    EXPECT_EQ(ui->textTotalMoeny->text, "7.35$");
    // The refused values must leave the sale usable: the right change still settles it for 7.35.
    gm->SetGive(1.5f);
    gm->ConfermChange();
    EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
}

TEST_F(PaymentTest, TheCustomerHandsOverOneToOneNinetyMoreInWholeCents) {
    for (float total : {7.35f, 0.99f, 12.5f, 3.33f, 48.07f}) {
        // The extra is drawn at random, so each total is tried twenty times to cover more of the
        // range. For 0.99 the customer may hand over from 1.99 to 2.89.
        for (int draw = 0; draw < 20; ++draw) {
            gm->_total = total;
            gm->SetReceied();
            const float extra = gm->_recieved - total;
            EXPECT_EQ(RoundCents(gm->_recieved), gm->_recieved) << "total " << total;
            // Rounded before comparing because subtracting two floats can leave an extra just
            // under 1.00 or just over 1.90.
            EXPECT_GE(RoundCents(extra), 1.0f) << "total " << total;
            EXPECT_LE(RoundCents(extra), 1.9f) << "total " << total;
            EXPECT_EQ(gm->_change, RoundCents(extra));
        }
    }
}

TEST_F(PaymentTest, TheTutorialCustomerPaysOneFiftyMoreAndOnlyTheFirstDenominationWorksUntilTheFirstCashSale) {
    gm->isTutorial = true;
    for (float total : {7.35f, 0.99f, 2.5f}) {
        gm->_total = total;
        gm->SetReceied();
        EXPECT_EQ(gm->_recieved, RoundCents(total + 1.5f));
        EXPECT_EQ(gm->_change, 1.5f);
    }
    // Drops the total left by the loop, so the sale below starts from a clean state.
    gm->_total = 0.0f;
    auto usable = [&] {
        std::vector<bool> out;
        for (auto& b : ui->_cashReceivingButtons) out.push_back(b->interactable);
        return out;
    };
    auto hint = [&] { return ui->_cashReceivingButtons[0]->transform().GetChild(2)->gameObject().activeSelf(); };

    Scan(2.5f);
    Tap(*cash);
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(hint());
    // Calls the controller directly, as the button for this amount is locked at this point.
    gm->SetGive(1.0f);
    gm->SetGive(0.5f);
    gm->ConfermChange();
    // Set by the first accepted cash sale. It is what unlocks the remaining buttons and hides the
    // hint in the sale that follows.
    EXPECT_TRUE(gm->cashReceiving);
    EXPECT_NEAR(Cash(), 102.5f, 1e-4f);

    Scan(1.0f);
    Tap(*cash);
    EXPECT_EQ(usable(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(hint());
}

// ---- Card ----

enum class Keyed { Accepted, Refused, NoNumber };
// Only Accepted is told apart in the test. Refused and NoNumber follow the same path and differ in
// why the text fails: a wrong amount, or text that is no number at all.
struct CardCase {
    const char* name;
    const char* keyed;
    Keyed outcome;
};
// The quotes make an empty entry visible in the test output.
void PrintTo(const CardCase& c, std::ostream* os) {
    *os << "\"" << c.keyed << "\"";
}

class CardKeyedTest : public PaymentTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardKeyedTest, TheKeyedAmountMustBeTheTotalToTheCent) {
    const CardCase& c = GetParam();
    TakeCard(7.35f);
    EXPECT_FALSE(card_->activeSelf());
    EXPECT_TRUE(ui->_cashierCard->activeSelf());
    EXPECT_TRUE(ui->cashierCard->activeSelf());
    EXPECT_FALSE(ui->cashierCash->activeSelf());
    EXPECT_FALSE(ui->_leaveButton->activeSelf());
    EXPECT_EQ(ui->GetCashierTotal(), "7.35$");
    EXPECT_EQ(Sale()["method"], "card");
    Key(c.keyed);
    EXPECT_EQ(ui->GetCardTotal(), c.keyed);
    gm->ConfermCard();
    // An accepted amount books the sale and clears the keyed text. Otherwise the money, the total
    // and the keyed text must all stay, so that the player can try again.
    if (c.outcome == Keyed::Accepted) {
        EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
        EXPECT_NEAR(Sold(), 7.35f, 1e-4f);
        EXPECT_EQ(ui->GetCardTotal(), "");
        EXPECT_FALSE(ui->_cashierCard->activeSelf());
        EXPECT_TRUE(ui->_leaveButton->activeSelf());
        EXPECT_EQ(ui->GetCashierTotal(), "7.35$") << "the total shows until the next sale";
        EXPECT_EQ(gm->_total, 0.0f);
        EXPECT_EQ(Audio::PlayCount("buy click"), 1);
        // Confirming again books nothing.
        Key("7.35");
        // The amount is right, but the total is already zero and there is no sale left to settle.
        gm->ConfermCard();
        EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
    } else {
        EXPECT_EQ(Cash(), 100.0f);
        EXPECT_EQ(Sold(), 0.0f);
        EXPECT_EQ(ui->GetCardTotal(), c.keyed) << "the panel stays as it is";
        EXPECT_TRUE(ui->_cashierCard->activeSelf());
        EXPECT_EQ(gm->_total, 7.35f);
        EXPECT_EQ(Audio::PlayCount("buy click"), 0);
        // The player corrects the amount and the sale goes through.
        ui->ResetCardTotal();
        // Keys append, so the reset above has to come first: after a refused "7.3" the display
        // would otherwise read "7.37.35".
        Key("7.35");
        gm->ConfermCard();
        EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Card, CardKeyedTest,
                         ::testing::Values(CardCase{"Exact", "7.35", Keyed::Accepted},
                                           CardCase{"ThirdDecimalRoundsDown", "7.354", Keyed::Accepted},
                                           CardCase{"TrailingZero", "7.350", Keyed::Accepted},
                                           CardCase{"HalfCentGoesToEvenBelow", "7.345", Keyed::Refused},
                                           CardCase{"OneDecimal", "7.3", Keyed::Refused},
                                           CardCase{"TheCentsOnly", "35", Keyed::Refused},
                                           CardCase{"TwoPoints", "7..3", Keyed::NoNumber},
                                           CardCase{"OnlyAPoint", ".", Keyed::NoNumber},
                                           CardCase{"Nothing", "", Keyed::NoNumber}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentTest, TheKeypadTakesDigitsAndAPointUpToTwelveCharacters) {
    // Nine digits, the point and two decimals fill the twelve places exactly, with one tapping
    // sound for each.
    Key("123456789.12");
    EXPECT_EQ(ui->GetCardTotal(), "123456789.12");
    EXPECT_EQ(Audio::PlayCount("tapping"), 12);
    ui->AddNumber("3");
    EXPECT_EQ(ui->GetCardTotal(), "123456789.12") << "the display is full";
    ui->DeleteOneNumber();
    EXPECT_EQ(ui->GetCardTotal(), "123456789.1");
    // One place is free again, so the letter, the minus and the comma are refused for what they
    // are and not for lack of room.
    for (const char* bad : {"x", "-", "1e", ","}) ui->AddNumber(bad);
    EXPECT_EQ(ui->GetCardTotal(), "123456789.1");
    ui->ResetCardTotal();
    EXPECT_EQ(ui->GetCardTotal(), "");
    ui->DeleteOneNumber();
    EXPECT_EQ(ui->GetCardTotal(), "");
    // Only the first delete removed a character. Clearing the display and deleting from an empty
    // one add no delete sound.
    EXPECT_EQ(Audio::PlayCount("delete"), 1);
}

// ---- Nothing to book ----

TEST_F(PaymentTest, AConfirmationWithoutASaleInProgressChangesNothing) {
    // The products are scanned but the customer has not held out its payment yet.
    gm->SetTotal(7.35f);
    // Makes the tap below receive 8.85. That and the 1.50 given stay in place through the refused
    // confirmations and settle the sale at the end.
    gm->isTutorial = true;
    Tap(*cash);
    gm->SetGive(1.5f);
    gm->ConfermChange();
    Key("7.35");
    gm->ConfermCard();
    gm->ConfirmCardCashier();
    EXPECT_EQ(Cash(), 100.0f);
    EXPECT_EQ(Sold(), 0.0f);

    // Held out, but the counter serves nobody (or somebody else) when the player confirms.
    gm->CustomerHandMoney();
    GameObject& other = GameObject::Create("Customer 2");
    other.AddComponent<NpcCustomer>();
    // The cast gives the list one element type, as nullptr and a GameObject pointer would not
    // deduce to a common one. An empty counter and a stranger at it must both block the booking.
    for (GameObject* served : {static_cast<GameObject*>(nullptr), &other}) {
        desk->targetCustomer = served;
        gm->ConfermChange();
        gm->ConfermCard();
        gm->ConfirmCardCashier();
        EXPECT_EQ(Cash(), 100.0f);
    }
    desk->targetCustomer = &customer->gameObject();
    // The same call that was refused above now books, which shows that the customer at the counter
    // was all that it lacked.
    gm->ConfermChange();
    EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
}

// ---- The hired cashier ----

TEST_F(PaymentTest, AHiredCashierSettlesEverySaleAsACardSaleForTheTotal) {
    gm->isCashier = true;
    cash->SetActive(true);  // the customer holds out cash
    Scan(7.35f);
    gm->CustomerHandMoney();  // asked twice: still one sale
    // The player's taps leave the sale to the cashier: no panel opens.
    for (GameObject* held : {cash, card_}) {
        held->SetActive(true);
        for (auto* c : held->GetComponents<Component>()) c->OnPointerClick(PointerEventData{});
    }
    EXPECT_FALSE(ui->_cashierChange->activeSelf());
    EXPECT_FALSE(ui->_cashierCard->activeSelf());
    // Still zero, so the tap on the cash did not start a cash sale beside the cashier's.
    EXPECT_EQ(gm->_recieved, 0.0f);
    // After this run the card has been taken but not yet booked. The next second of play brings
    // the booking.
    Run(2.5f);
    EXPECT_FALSE(card_->activeSelf());
    EXPECT_EQ(Cash(), 100.0f) << "the cashier settles a second after taking the card";
    Run(1.0f);
    EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
    EXPECT_NEAR(Sold(), 7.35f, 1e-4f);
    EXPECT_EQ(gm->_total, 0.0f);
    EXPECT_EQ(gm->_recieved, 0.0f);
    EXPECT_FALSE(ui->_cashierChange->activeSelf());
    EXPECT_FALSE(ui->_cashierCard->activeSelf());
    // Leaves time for a second booking to show up, should the repeated request have started one.
    Run(3.0f);
    EXPECT_NEAR(Cash(), 107.35f, 1e-4f);
}

// ---- The dump ----

TEST_F(PaymentTest, TheDumpShowsTheSaleInCents) {
    EXPECT_EQ(Sale().dump(), R"({"total":0.0,"received":0.0,"change":0.0,"give":0.0,"method":""})");
    TakeCash(7.35f);
    gm->SetGive(1.0f);
    // The values are rounded to cents as doubles. A plain float 7.35 widened to double would print
    // as 7.349999904632568.
    EXPECT_EQ(Sale().dump(), R"({"total":7.35,"received":8.85,"change":1.5,"give":1.0,"method":"cash"})");
}

// ---- The authored panels ----

class PaymentPanelsTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        LoadStore();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // Presses the panel's button at a "/"-path of names.
    static void Press(const Ref<GameObject>& panel, const std::string& path) {
        Transform* t = &panel->transform();
        for (size_t from = 0; t && from <= path.size();) {
            const size_t to = std::min(path.find('/', from), path.size());
            t = t->Find(path.substr(from, to - from));
            from = to + 1;
        }
        ASSERT_NE(t, nullptr) << path;
        ASSERT_TRUE(t->gameObject().activeInHierarchy()) << path;
        t->gameObject().GetComponent<Button>()->Press();
    }
    // The pool's first customer is served and holds out its payment for a sale of `total`.
    void Serve(float total) {
        ASSERT_FALSE(gm->customersObjectPooling.empty());
        GameObject* body = gm->customersObjectPooling[0].get();
        ASSERT_EQ(body->name, "Customer 1");
        ASSERT_NE(gm->cashierInteractableScript, nullptr);
        gm->cashierInteractableScript->targetCustomer = body;
        gm->SetTotal(total);
        gm->CustomerHandMoney();
    }
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(PaymentPanelsTest, EachDenominationGivesItsAmountAndTheButtonsCountAndUndo) {
    ui->ShowChnagePanel();
    const struct {
        const char* name;
        float amount;
    } denominations[] = {{"Denomination 1c", 0.01f},  {"Denomination 5c", 0.05f}, {"Denomination 10c", 0.1f},
                         {"Denomination 25c", 0.25f}, {"Denomination 50c", 0.5f}, {"Denomination 1", 1.0f},
                         {"Denomination 2", 2.0f},    {"Denomination 5", 5.0f},   {"Denomination 10", 10.0f},
                         {"Denomination 20", 20.0f},  {"Denomination 50", 50.0f}};
    // Ties the table to the scene: a button added to the panel without a row here fails the test.
    ASSERT_EQ(ui->_cashReceivingButtons.size(), std::size(denominations));
    for (const auto& d : denominations) {
        Press(ui->_cashierChange, std::string("Denominations/") + d.name);
        EXPECT_EQ(gm->setGive, d.amount) << d.name;
    }
    // The coins add up to 0.91 and the notes from 1 to 50 to 88. Undo then takes off the last
    // amount, 50, and leaves 38.91.
    EXPECT_EQ(ui->textGiveMoeny->text, "88.91$");
    Press(ui->_cashierChange, "DeleteButton");
    EXPECT_EQ(ui->textGiveMoeny->text, "38.91$");
    Press(ui->_cashierChange, "ResetButton");
    EXPECT_EQ(ui->textGiveMoeny->text, "0.00$");
}

TEST_F(PaymentPanelsTest, TheTutorialsOneUsableDenominationCountsItsChangeInAFewPresses) {
    gm->isTutorial = true;
    Serve(2.5f);
    // Stands in for the tap on the cash: it sets the amount received and the change of 1.50 that
    // the loop below counts towards.
    gm->SetReceied();
    ui->ShowChnagePanel();
    std::vector<Button*> usable;
    for (auto& b : ui->_cashReceivingButtons)
        if (b->IsInteractable()) usable.push_back(b.get());
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_TRUE(usable[0]->transform().GetChild(2)->gameObject().activeSelf()) << "the hint points at it";
    int presses = 0;
    // The limit of ten ends the loop if the presses never reach the change. At most three are
    // accepted, so the usable button must give at least 0.50.
    while (RoundCents(gm->_give) < gm->_change && presses < 10) {
        usable[0]->Press();
        ++presses;
    }
    EXPECT_LE(presses, 3);
    Press(ui->_cashierChange, "ConfirmButton");
    EXPECT_TRUE(gm->cashReceiving);
}

TEST_F(PaymentPanelsTest, TheConfirmButtonsBookACashAndACardSale) {
    gm->isTutorial = true;  // received: the total + 1.50
    // Marks the first cash sale as done. Otherwise the buttons for 1.00 and 0.50 could both be
    // locked.
    gm->cashReceiving = true;
    Serve(2.5f);
    gm->SetReceied();
    ui->ShowChnagePanel();
    Press(ui->_cashierChange, "Denominations/Denomination 1");
    Press(ui->_cashierChange, "Denominations/Denomination 50c");
    Press(ui->_cashierChange, "ConfirmButton");
    EXPECT_NEAR(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 102.5f, 1e-4f);
    EXPECT_FALSE(ui->_cashierChange->activeSelf());

    // Follows directly on the cash sale with the same customer, so it also shows that nothing of
    // that sale is left over. 102.50 and 1.25 make 103.75.
    Serve(1.25f);
    ui->ShowCardPanel();
    for (const char* key : {"Key 1", "Key .", "Key 2", "Key 5"}) Press(ui->_cashierCard, key);
    Press(ui->_cashierCard, "ConfirmButton");
    EXPECT_NEAR(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 103.75f, 1e-4f);
    EXPECT_FALSE(ui->_cashierCard->activeSelf());
}

TEST_F(PaymentPanelsTest, TheKeypadTypesItsKeysAndItsButtonsDeleteAndClear) {
    ui->ShowCardPanel();
    // Presses the point and each of the ten digits once. The eleven characters stay below the
    // limit of twelve, so a missing one means a wrongly wired key.
    for (const char* key :
         {"Key 7", "Key .", "Key 3", "Key 5", "Key 0", "Key 1", "Key 2", "Key 4", "Key 6", "Key 8", "Key 9"})
        Press(ui->_cashierCard, key);
    EXPECT_EQ(ui->GetCardTotal(), "7.350124689");
    Press(ui->_cashierCard, "DeleteButton");
    EXPECT_EQ(ui->GetCardTotal(), "7.35012468");
    Press(ui->_cashierCard, "ResetButton");
    EXPECT_EQ(ui->GetCardTotal(), "");
}

}  // namespace
