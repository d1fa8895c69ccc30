// The computer's licences and services in the authored store: each card offered from its level
// on, bought once with cash (the price itself is enough), its products made orderable; the cashier
// service bringing both candidates; the expansion opening its floor to the customers' navigation;
// the badge that points to the cashier service; 50 cash or energy after a rewarded ad.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/Licences.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "store/ProductsBuying.h"
#include "store/StoreHandling.h"
#include "support/TestStore.h"

using namespace engine;

namespace {

// Plays the computer's licence and service pages in the real store scene. LoadStore writes a level
// and an amount of cash into fresh settings, opens the scene and picks up the manager and the
// store; the tests then buy through a card's button or the store's methods. Results are read back
// from the settings and from which cards, items and barricades are active. After a test changes
// the level or ownership by hand, CheckLicense or DisableBarricade has to run again before the
// scene follows. The last test leaves the scene aside and feeds bad licence files to the loader.
constexpr int kCashPage = 3;

class LicenceTest : public testing_support::StoreTest {
protected:
    // A returning player at that stored level with that cash, in the authored store, on a data
    // folder of its own.
    void LoadStore(int level, float cash) {
        world.reset();
        for (auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry.path());
        MakeWorld();
        testing_support::PastTheTutorial();
        Settings::SetInt("_level", level);
        Settings::SetFloat("PREF_MONEY_COUNT", cash);
        Open();
    }
    // The game started again on the same data folder.
    void Restart() {
        MakeWorld();
        Open();
    }
    void Open() {
        StartStore();
        gm = GameManager::instance.get();
        store = StoreHandling::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(store, nullptr);
        store->CheckLicense();
    }
    float Cash() const { return Settings::GetFloat("PREF_MONEY_COUNT"); }
    static bool Shown(GameObject& card, const char* child) {
        Transform* t = card.transform().Find(child);
        return t && t->gameObject().activeSelf();
    }
    // The orderable items of licence n, and whether each is offered.
    std::vector<bool> ItemsOfLicence(int n) const {
        std::vector<bool> shown;
        for (ProductsBuying* item : store->gameObject().GetComponentsInChildren<ProductsBuying>(true))
            if (item->licence == n) shown.push_back(item->gameObject().activeSelf());
        return shown;
    }
    bool CashPageShown() const { return store->panels.at(kCashPage)->activeSelf(); }

    GameManager* gm = nullptr;
    StoreHandling* store = nullptr;
};

// Checks the authored data itself: seven licences and two services, levels that never fall, prices
// that rise with each licence, and items behind every card.
TEST_F(LicenceTest, TheAuthoredCardsRiseInLevelAndPriceAndSellEveryLicenceTheCatalogueNames) {
    LoadStore(0, 100);
    ASSERT_EQ(store->licenses.size(), 7u);
    ASSERT_EQ(store->serviceButtons.size(), 2u);
    // The tables count differently: licenses and licenseValue start at 0, while licensePrice is
    // indexed by the licence number. For k = 2, licence 3, the level is licenseValue[2] and the
    // price licensePrice[3].
    for (size_t k = 0; k < store->licenses.size(); ++k) {
        EXPECT_EQ(store->licenses[k]->name, "Licence " + std::to_string(k + 1));
        EXPECT_NE(store->licenses[k]->transform().Find("BuyButton"), nullptr);
        EXPECT_FALSE(ItemsOfLicence(static_cast<int>(k) + 1).empty()) << "licence " << k + 1 << " unlocks items";
        if (k > 0) {
            EXPECT_GE(store->licenseValue[k], store->licenseValue[k - 1]);
            EXPECT_GT(store->licensePrice[k + 1], store->licensePrice[k]);
        }
    }
    EXPECT_EQ(ItemsOfLicence(7).size(), 5u) << "the last licence brings two products more";
    // The furniture some licences bring besides their products.
    for (const auto& [licence, pieces] : std::vector<std::pair<int, size_t>>{{1, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 0}}) {
        size_t furniture = 0;
        for (ProductsBuying* item : store->gameObject().GetComponentsInChildren<ProductsBuying>(true))
            if (item->licence == licence && item->isFurniture) ++furniture;
        EXPECT_EQ(furniture, pieces) << "licence " << licence;
        // Each of these licences brings three products plus its furniture, and the seventh two
        // products more: licence 6 gives 3 + 2 = 5, licence 7 gives 3 + 0 + 2 = 5.
        EXPECT_EQ(ItemsOfLicence(licence).size(), 3 + pieces + (licence == 7 ? 2 : 0)) << "licence " << licence;
    }
    EXPECT_EQ(store->serviceButtons[0]->name, "Service 1");
    EXPECT_EQ(store->unlockServiceValue[0], 6) << "the candidates come from stored level 6 on";
    EXPECT_EQ(store->unlockServiceValue[1], 20) << "the expansion opens from stored level 20 on";
}

// Cash equal to the price is enough, while one cent less is refused. A refusal must leave the
// cash, the ownership and the items as they were and open the cash page.
TEST_F(LicenceTest, ALicenceIsBoughtWithCashEqualToItsPriceAndUnlocksItsItems) {
    struct Case {
        int licence;
        float cashOverPrice;
        bool bought;
    };
    for (const Case c : {Case{1, 0, true}, Case{2, 0, true}, Case{2, -1, false}, Case{1, -0.01f, false}}) {
        // Starts without cash because the price can be read only once the store is loaded. Level
        // 20 lets the cards be offered, so the cash alone decides.
        LoadStore(20, 0);
        const float price = static_cast<float>(store->licensePrice.at(static_cast<size_t>(c.licence)));
        Settings::SetFloat("PREF_MONEY_COUNT", price + c.cashOverPrice);
        gm->UpperButton();  // the computer opened, on its licence page
        Frame();
        store->PanelOpening(2);
        GameObject& card = *store->licenses.at(static_cast<size_t>(c.licence) - 1);
        ASSERT_TRUE(Shown(card, "BuyButton"));
        // Presses the card's own button instead of calling OwnLicense, so the link from each card
        // to its licence number is tested too.
        card.transform().Find("BuyButton")->gameObject().GetComponent<Button>()->Press();

        const std::string what = "licence " + std::to_string(c.licence) + " with " + std::to_string(c.cashOverPrice);
        EXPECT_EQ(Settings::GetInt("license" + std::to_string(c.licence)), c.bought ? 1 : 0) << what;
        EXPECT_FLOAT_EQ(Cash(), c.bought ? c.cashOverPrice : price + c.cashOverPrice) << what;
        EXPECT_FLOAT_EQ(Settings::GetFloat("amountused"), c.bought ? price : 0) << what;
        EXPECT_EQ(CashPageShown(), !c.bought) << what << ": the cash page opens when the cash is short";
        const std::vector<bool> items = ItemsOfLicence(c.licence);
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        ASSERT_GE(items.size(), 3u);
        for (bool shown : items) EXPECT_EQ(shown, c.bought) << what;
        EXPECT_EQ(Shown(card, "Owned"), c.bought) << what;
        EXPECT_EQ(Shown(card, "BuyButton"), !c.bought) << what;
        for (bool shown : ItemsOfLicence(c.licence + 1)) EXPECT_FALSE(shown) << "the next licence's items stay locked";
    }
}

// Calls OwnLicense directly, past the hidden button, to show that the level, earlier ownership and
// the number's range are checked in the purchase itself.
TEST_F(LicenceTest, ALicenceIsPaidOnceAndOnlyOnceItsLevelIsReached) {
    LoadStore(0, 10000);
    // Index 2 is licence 3, the one bought below.
    const int level = store->licenseValue.at(2);
    // The test needs a level below the required one, so the requirement must be above zero.
    ASSERT_GT(level, 0);
    Settings::SetInt("_level", level - 1);
    // The card does not follow the setting by itself here; this call redraws it for the new level.
    store->CheckLicense();
    GameObject& card = *store->licenses.at(2);
    EXPECT_TRUE(Shown(card, "Lock"));
    EXPECT_FALSE(Shown(card, "BuyButton"));
    store->OwnLicense(3);
    EXPECT_EQ(Settings::GetInt("license3"), 0) << "not sold below its level";
    EXPECT_FLOAT_EQ(Cash(), 10000);

    Settings::SetInt("_level", level);
    store->CheckLicense();
    EXPECT_FALSE(Shown(card, "Lock"));
    EXPECT_TRUE(Shown(card, "BuyButton"));
    store->OwnLicense(3);
    store->OwnLicense(3);
    EXPECT_EQ(Settings::GetInt("license3"), 1);
    EXPECT_FLOAT_EQ(Cash(), 10000 - static_cast<float>(store->licensePrice.at(3))) << "paid once";

    // Numbers outside 1 to 7 must neither charge anything nor fail on the tables.
    store->OwnLicense(0);
    store->OwnLicense(99);
    EXPECT_FLOAT_EQ(Cash(), 10000 - static_cast<float>(store->licensePrice.at(3))) << "no such licence";
}

TEST_F(LicenceTest, LicencesOwnedBeforeARestartStayOwnedAndTheirItemsOrderable) {
    LoadStore(20, 10000);
    store->OwnLicense(4);
    Restart();
    for (bool shown : ItemsOfLicence(4)) EXPECT_TRUE(shown);
    EXPECT_TRUE(Shown(*store->licenses.at(3), "Owned"));
    // Compares the whole list, so a licence wrongly marked as owned fails as well.
    EXPECT_EQ(StoreHandling::OwnedLicences(), std::vector<int>{4});
    EXPECT_TRUE(StoreHandling::OwnedServices().empty());
}

// The same 5000 cash is refused at level 5 and accepted at level 6, so the level alone makes the
// difference. Buying sets both the service's own key and ownCashier, and activates both
// candidates.
TEST_F(LicenceTest, TheCashierServiceBringsBothCandidatesOnceAndIsPaidOnce) {
    LoadStore(5, 5000);
    store->OwnService(1);
    EXPECT_EQ(Settings::GetInt("_service1"), 0) << "offered from level 6 on";
    EXPECT_FALSE(gm->cashier->activeSelf());

    LoadStore(6, 5000);
    const float price = static_cast<float>(store->servicePrice.at(0));
    store->OwnService(1);
    EXPECT_EQ(Settings::GetInt("_service1"), 1);
    EXPECT_EQ(Settings::GetInt("ownCashier"), 1);
    EXPECT_TRUE(gm->cashier->activeSelf());
    EXPECT_TRUE(gm->cashierOnAd->activeSelf());
    store->OwnService(1);
    EXPECT_FLOAT_EQ(Cash(), 5000 - price) << "paid once";
    EXPECT_TRUE(Shown(*store->serviceButtons[0], "Owned"));
}

TEST_F(LicenceTest, AServiceWithoutTheCashOpensTheCashPageAndChangesNothing) {
    // Level 20 satisfies the expansion's requirement, so the 10 cash is the reason for the
    // refusal.
    LoadStore(20, 10);
    store->OwnService(2);
    EXPECT_TRUE(CashPageShown());
    EXPECT_EQ(Settings::GetInt("_service2"), 0);
    EXPECT_FLOAT_EQ(Cash(), 10);
    // The barricades still stand, so a refused purchase has not opened the floor.
    for (auto& b : gm->thingsToDisable) EXPECT_TRUE(b->activeSelf());
}

// The badge shows at stored level 6 only. It is off below, off again at 7 even though the service
// is still unbought, and off at 6 once it is bought.
TEST_F(LicenceTest, TheBadgePointsToTheCashierServiceAtItsLevelUntilItIsBought) {
    for (int level : {5, 6, 7}) {
        LoadStore(level, 5000);
        Transform* badge = store->ownButton->transform().GetChild(0);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->gameObject().activeSelf(), level == 6) << "level " << level;
        if (level != 6) continue;
        store->OwnService(1);
        store->CheckLicense();
        EXPECT_FALSE(badge->gameObject().activeSelf()) << "gone once the service is bought";
    }
}

// The navigation from inside the store into the back of the expansion.
NavMeshPathStatus WalkIntoTheExpansion(NavMeshAgent& agent) {
    // Warping first makes every call plan from the same spot, wherever the agent has got to. The
    // status is read straight after the destination is set, before a frame runs.
    agent.Warp({-5.0f, 0, 3.0f});
    agent.SetDestination({-12.5f, 0, 4.5f});
    return agent.pathStatus();
}

// Owning the expansion is not enough: DisableBarricade also asks for level 20. Once the barricades
// go, the floor behind them has to become walkable for agents, not just look open.
TEST_F(LicenceTest, TheExpansionOpensItsFloorToTheCustomersFromItsLevelOn) {
    LoadStore(19, 10000);
    Settings::SetInt("_service2", 1);  // owned before its level, as an older store may have it
    gm->DisableBarricade();
    Frame();
    for (auto& b : gm->thingsToDisable) EXPECT_TRUE(b->activeSelf()) << "not below level 20";
    GameObject& walker = GameObject::Create("Walker");
    NavMeshAgent& agent = walker.AddComponent<NavMeshAgent>();
    Frame();
    // Accepts a partial as well as an invalid path, since either means that the back cannot be
    // reached.
    EXPECT_NE(WalkIntoTheExpansion(agent), NavMeshPathStatus::PathComplete) << "the barricade is in the way";

    // Only the level changes here; ownership is as before, so the level is what held the
    // barricades.
    Settings::SetInt("_level", 20);
    gm->DisableBarricade();
    // The frame lets the removal take effect before the path is planned again.
    Frame();
    for (auto& b : gm->thingsToDisable) EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(WalkIntoTheExpansion(agent), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(RunUntil(
        [&] {
            Vector3 p = walker.transform().position();
            // The exact comparison asks the walker to end on the destination itself. Both -12.5
            // and 4.5 are exact as floats, so rounding cannot spoil it.
            return p.x == -12.5f && p.z == 4.5f;
        },
        20))
        << "a walker reaches the back of the expansion";
}

TEST_F(LicenceTest, BuyingTheExpansionAtItsLevelRemovesTheBarricadesForGood) {
    LoadStore(20, 10000);
    store->OwnService(2);
    EXPECT_EQ(Settings::GetInt("_service2"), 1);
    for (auto& b : gm->thingsToDisable) EXPECT_FALSE(b->activeSelf());
    // Ownership and level are read from the stored settings again, so the floor must open without
    // another purchase.
    Restart();
    for (auto& b : gm->thingsToDisable) EXPECT_FALSE(b->activeSelf()) << "gone again after a restart";
    EXPECT_EQ(StoreHandling::OwnedServices(), std::vector<int>{2});
}

// The raised flag says which reward is due. A watched ad adds 50 to it, a closed one adds nothing,
// and both clear the flag so that the next ad cannot pay an old request.
TEST_F(LicenceTest, AWatchedAdGivesFiftyCashOrEnergyEveryTimeAndAClosedOneNothing) {
    struct Case {
        // A pointer to member lets one loop body raise and check either flag.
        bool GameManager::*flag;
        bool watched;
        float cash;
        int energy;
    };
    for (const Case c :
         {Case{&GameManager::doubleCashReward, true, 150, 100}, Case{&GameManager::doubleEnergyReward, true, 100, 150},
          Case{&GameManager::doubleCashReward, false, 100, 100},
          Case{&GameManager::doubleEnergyReward, false, 100, 100}}) {
        LoadStore(3, 100);
        // The energy columns count on a fresh store starting with 100.
        ASSERT_EQ(Settings::GetInt("energy"), 100);
        gm->*c.flag = true;
        gm->GiveRewardAfterAd(c.watched);
        EXPECT_FALSE(gm->*c.flag) << "the flag is cleared";
        EXPECT_FLOAT_EQ(Cash(), c.cash);
        EXPECT_EQ(Settings::GetInt("energy"), c.energy);
        if (!c.watched) continue;
        // The flag was cleared by the first reward, so it has to be raised again for the second.
        gm->*c.flag = true;
        gm->GiveRewardAfterAd(true);
        // One sum serves both cases: 200 cash + 100 energy, or 100 cash + 200 energy, each 300
        // after two rewards.
        EXPECT_FLOAT_EQ(Cash() + static_cast<float>(Settings::GetInt("energy")), 100 + 100 + 100) << "again 50";
        EXPECT_EQ(UIManager::instance->energy->text, std::to_string(Settings::GetInt("energy")));
    }
}

TEST_F(LicenceTest, ClosingTheComputerGivesTheControlsBackAndMarksAnOwnedCashierService) {
    LoadStore(6, 5000);
    // Stores the service directly instead of buying it, so ownCashier has not been set by a
    // purchase and must come from OnClose.
    Settings::SetInt("_service1", 1);
    gm->UpperButton();
    Frame();
    ASSERT_TRUE(store->transform().GetChild(0)->gameObject().activeSelf());
    store->OnClose();
    Frame();
    EXPECT_FALSE(store->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(Settings::GetInt("ownCashier"), 1);
    EXPECT_TRUE(gm->storeBasketButton->activeSelf()) << "the movement controls are back";

    // Opened at the counter, the computer closes and leaves the controls with the counter.
    PlayerInteract::instance->deskOccupied = true;
    gm->UpperButton();
    Frame();
    ASSERT_TRUE(store->transform().GetChild(0)->gameObject().activeSelf());
    store->OnClose();
    Frame();
    EXPECT_FALSE(store->transform().GetChild(0)->gameObject().activeSelf());
    // With the desk occupied, closing must not bring back the basket button or the joystick, since
    // the player is still at the counter.
    EXPECT_FALSE(gm->storeBasketButton->activeSelf());
    EXPECT_FALSE(UIManager::instance->_joyStick->activeSelf());
}

// A bad member is reported, but its entry stays in the table with level and price at zero or
// above. Text that breaks off in the middle gives an empty table and a message that names the
// file.
TEST_F(LicenceTest, ABadLicenceFileIsReportedWithItsEntryAndReadAsFarAsItGoes) {
    struct Case {
        const char* text;
        const char* message;
        size_t licences;
    };
    const Case cases[] = {
        {R"({"licences": [{"title": "A", "level": -2, "price": 5}], "services": []})",
         "licences[0] has a negative \"level\"", 1},
        {R"({"licences": [{"title": "A", "level": 1, "prize": 5}], "services": []})", "unknown member \"prize\"", 1},
        {R"({"licences": [{"title": "A", "level": "one", "price": 5}]})", "licences[0]", 1},
        {R"({"licences": [)", "licences.json", 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("licences.json");
        std::ofstream(path) << c.text;
        // The record is cleared for each case, so a message left by the previous file cannot
        // satisfy this one.
        Debug::ClearRecorded();
        const content::LicenceTable table = content::LoadLicences(path);
        EXPECT_EQ(table.licences.size(), c.licences) << c.text;
        for (const content::LicenceDef& def : table.licences) {
            // A level of -2 in the file must not reach the table as it stands.
            EXPECT_GE(def.level, 0);
            EXPECT_GE(def.price, 0);
        }
        bool reported = false;
        for (const LogLine& line : Debug::Recorded()) reported |= line.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(reported) << c.text << " should report " << c.message;
    }
}

}  // namespace
