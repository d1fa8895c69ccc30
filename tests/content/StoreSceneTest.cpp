// The authored store: the GamePlay scene, its templates and the catalogue, built from data/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/Catalogue.h"
#include "content/ContentData.h"
#include "content/Furniture.h"
#include "content/Hud.h"
#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "content/StoreTemplates.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "menu/SplashScene.h"
#include "npc/NpcCustomer.h"
#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "store/ProductBuy.h"
#include "store/ProductLIst.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"
#include "world/TrashBin.h"

using namespace engine;

namespace {

// Builds the store from its data files and checks what the loaders leave behind: filled
// references, templates, a walkable floor, and log lines for bad data. Most tests go through
// StoreSceneTest::LoadStore, which loads the GamePlay scene, runs a frame and keeps the two
// managers for the checks. Others call a loader directly on a fixture file, or point
// STORE_DATA_DIR at an empty or edited folder before the scene is loaded. Faults in the data are
// judged by the lines Debug has recorded, so what is logged is part of what the tests hold fixed.
std::string Fixture(const std::string& name) {
    return std::string(STORE_TEST_DATA_DIR) + "/content/" + name;
}

// Copies out the text of the error lines only; warnings and plain lines do not count. Comparing
// the result with an empty list makes a failing test print the errors themselves.
std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (const LogLine& line : Debug::Recorded())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

class StoreSceneTest : public testing_support::WorldTest {
protected:
    // Call it again after each MakeWorld: gm and ui are plain pointers into the scene of the world
    // that was current, and they own nothing.
    void LoadStore() {
        content::RegisterScenes();
        SceneManager::LoadScene(content::kGamePlayScene);
        // The managers' static instances are read only after a frame has run on the loaded scene.
        Frame();
        gm = GameManager::instance.get();
        ui = UIManager::instance.get();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(StoreSceneTest, GamePlayBuildsAndRunsWithoutAnErrorInTheTutorialAndInNormalPlay) {
    for (bool tutorialDone : {false, true}) {
        MakeWorld();
        if (tutorialDone) testing_support::PastTheTutorial();
        LoadStore();
        Run(10.0f);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), content::kGamePlayScene);
        EXPECT_EQ(gm->isTutorial, !tutorialDone);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{}) << (tutorialDone ? "normal play" : "tutorial");
    }
}

TEST_F(StoreSceneTest, EverySceneFieldOfTheGameControllerIsSet) {
    LoadStore();
    // Each row is worked out as the table is built. The size or null check stands to the left of
    // && so that an empty list is not indexed and an empty reference not followed; keep that order
    // in new rows.
    const std::vector<std::pair<const char*, bool>> fields = {
        {"shelfes", gm->shelfes.size() >= 3},
        {"product", gm->product.size() >= 26},
        {"cashierInteractableScript", bool(gm->cashierInteractableScript)},
        {"killNPC", !gm->killNPC.empty() && bool(gm->killNPC[0])},
        {"productList", bool(gm->productList)},
        {"soundManager", bool(gm->soundManager)},
        {"audioSource", bool(gm->audioSource)},
        {"board", bool(gm->board)},
        {"player", bool(gm->player)},
        {"cashier", bool(gm->cashier)},
        {"cashierStanding", bool(gm->cashierStanding)},
        {"cashierOnAd", bool(gm->cashierOnAd)},
        {"customerSpawnPose", !gm->customerSpawnPose.empty() && bool(gm->customerSpawnPose[0])},
        {"boxPrefab", bool(gm->boxPrefab)},
        {"deliveryPoints", gm->deliveryPoints.size() >= 4},
        {"dayCounter", bool(gm->dayCounter)},
        {"m_JoyStickArea", bool(gm->m_JoyStickArea)},
        {"directionalLight", bool(gm->directionalLight)},
        {"storeBasketButton", bool(gm->storeBasketButton) && gm->storeBasketButton->transform().childCount() > 0},
        {"thingsToDisable", !gm->thingsToDisable.empty()},
        {"tutorialDisablingThings", bool(gm->tutorialDisablingThings)},
        {"notificationPopUp", bool(gm->notificationPopUp)},
        {"furNotificationPopUp", bool(gm->furNotificationPopUp)},
        {"adsCounter", bool(gm->adsCounter)},
        {"adsCounterText", bool(gm->adsCounterText)},
        {"videoPlayer", bool(gm->videoPlayer) && bool(gm->videoPlayer->clip)},
        {"videoClip", bool(gm->videoClip)},
        {"videoSkipButton", bool(gm->videoSkipButton)},
        {"secondVideoSkipButton", bool(gm->secondVideoSkipButton)},
        {"BGMusicAudioSource", bool(gm->BGMusicAudioSource)},
        {"characterCrosshair", bool(gm->characterCrosshair)},
        {"videoBackgroundImage", bool(gm->videoBackgroundImage)},
        {"deliveryPosOnAd", bool(gm->deliveryPosOnAd) && gm->deliveryPosOnAd->childCount() > 0},
        {"randomFurniture", gm->randomFurniture.size() >= 4},
        {"clock", bool(gm->clock)},
        {"nightLights", gm->nightLights.size() >= 4 && gm->nightLights[0] && !gm->nightLights[0]->activeSelf() &&
                            std::any_of(gm->nightLights.begin(), gm->nightLights.end(),
                                        [](auto& lamp) { return lamp && lamp->template GetComponent<Light>(); })},
        {"snowParticles", bool(gm->snowParticles)},
        {"padestrianCollider", bool(gm->padestrianCollider)},
        {"TrafficCars", bool(gm->TrafficCars) && gm->TrafficCars->transform().childCount() > 0},
        {"randomlyInstantiatedPosition",
         bool(gm->randomlyInstantiatedPosition) && gm->randomlyInstantiatedPosition->childCount() > 0},
        {"customersObjectPooling", gm->customersObjectPooling.size() >= 10},
        {"randomlyInstantiatingProducts", gm->randomlyInstantiatingProducts.size() >= 3},
        {"randomlyInstantiatedBox", bool(gm->randomlyInstantiatedBox)},
        {"day", bool(gm->day)},
        {"sunRise", bool(gm->sunRise)},
        {"night", bool(gm->night)},
        {"sunSet", bool(gm->sunSet)},
        {"skyMaterial", gm->skyMaterial == RenderSettings::skybox()},
        {"rectWaitingProduct", bool(gm->rectWaitingProduct)},
        {"waitingProductForInstantiat", bool(gm->waitingProductForInstantiat)},
        {"draggingRightLeft", bool(gm->draggingRightLeft)},
        {"movingRightLeft", bool(gm->movingRightLeft)},
        {"tutorialBox", bool(gm->tutorialBox)},
        {"PCArrow", bool(gm->PCArrow)},
        {"lastImage", bool(gm->lastImage)},
        {"desk", !gm->desk.empty() && bool(gm->desk[0])},
        {"pc", !gm->pc.empty() && bool(gm->pc[0])},
        {"trashCan", bool(gm->trashCan)},
        {"upperButtons", !gm->upperButtons.empty() && bool(gm->upperButtons[0])},
        {"_playerInteract", bool(gm->_playerInteract)},
        {"_storeHandling", bool(gm->_storeHandling)},
        {"_cashier", bool(gm->_cashier)},
    };
    // One failing row does not stop the rest, so a single run names every field that is unset.
    for (auto& [name, set] : fields) EXPECT_TRUE(set) << "GameManager." << name;
    // The position counts as well as the presence: the tutorial's product has to be the first in
    // this list.
    EXPECT_EQ(gm->randomlyInstantiatingProducts[0].name(), content::kTutorialProduct);
    // The value comes from "startingTime": 7 in store.json, so a change there has to be made here
    // too.
    EXPECT_EQ(gm->startingTime, 7.0f);
}

TEST_F(StoreSceneTest, EveryReferenceFieldOfTheHudIsSet) {
    LoadStore();
    // Rows that also ask for childCount() > 0 want an element with something under it, not a bare
    // one. ProductLIst must be the very object the game manager holds, since a second list would
    // pass a plain null check.
    const std::vector<std::pair<const char*, bool>> fields = {
        {"_interractButton", bool(ui->_interractButton)},
        {"_throwButton", bool(ui->_throwButton)},
        {"_leaveButton", bool(ui->_leaveButton) && ui->_leaveButton->transform().childCount() > 0},
        {"_openBoxButton", bool(ui->_openBoxButton) && ui->_openBoxButton->transform().childCount() > 0},
        {"_closeBoxButton", bool(ui->_closeBoxButton)},
        {"_joyStick", bool(ui->_joyStick)},
        {"levelImage", bool(ui->levelImage)},
        {"levelText", bool(ui->levelText)},
        {"_interactFurniture", bool(ui->_interactFurniture)},
        {"moveFurnitureRight", bool(ui->moveFurnitureRight)},
        {"moveFurnitureLeft", bool(ui->moveFurnitureLeft)},
        {"_releaseButton", bool(ui->_releaseButton)},
        {"_cashierChange", bool(ui->_cashierChange)},
        {"_cashierCard", bool(ui->_cashierCard)},
        {"_levelComplete", bool(ui->_levelComplete)},
        {"_levelCompleteCredentials", bool(ui->_levelCompleteCredentials)},
        {"_cashReceivingButtons", ui->_cashReceivingButtons.size() >= 8},
        {"canvasTextMoney", bool(ui->canvasTextMoney)},
        {"clock", bool(ui->clock)},
        {"dayEndButton", bool(ui->dayEndButton)},
        {"dayEndPanel", bool(ui->dayEndPanel)},
        {"_amountSpend", bool(ui->_amountSpend)},
        {"_productSelling", bool(ui->_productSelling)},
        {"_loss", bool(ui->_loss)},
        {"_profit", bool(ui->_profit)},
        {"_amountRemaining", bool(ui->_amountRemaining)},
        {"textReceivedMoeny", bool(ui->textReceivedMoeny)},
        {"textTotalMoeny", bool(ui->textTotalMoeny)},
        {"textChangeMoeny", bool(ui->textChangeMoeny)},
        {"textGiveMoeny", bool(ui->textGiveMoeny)},
        {"textCardTotal", bool(ui->textCardTotal)},
        {"textTotalCashierCard", bool(ui->textTotalCashierCard)},
        {"cashierCard", bool(ui->cashierCard)},
        {"cashierCash", bool(ui->cashierCash)},
        {"cashIn", bool(ui->cashIn) && ui->cashIn->transform().childCount() > 0},
        {"cashOut", bool(ui->cashOut) && ui->cashOut->transform().childCount() > 0},
        {"energyIn", bool(ui->energyIn) && ui->energyIn->transform().childCount() > 0},
        {"energyOut", bool(ui->energyOut) && ui->energyOut->transform().childCount() > 0},
        {"musicOn", bool(ui->musicOn)},
        {"musicOff", bool(ui->musicOff)},
        {"soundOff", bool(ui->soundOff)},
        {"soundOn", bool(ui->soundOn)},
        {"VibrationsOn", bool(ui->VibrationsOn)},
        {"VibrationsOff", bool(ui->VibrationsOff)},
        {"musicButton", bool(ui->musicButton)},
        {"soundButton", bool(ui->soundButton)},
        {"vibButton", bool(ui->vibButton)},
        {"pricePanel", bool(ui->pricePanel)},
        {"priceButton", bool(ui->priceButton) && ui->priceButton->transform().childCount() > 0},
        {"icon", bool(ui->icon)},
        {"plus", bool(ui->plus) && ui->plus->transform().childCount() > 0},
        {"minus", bool(ui->minus)},
        {"OKButton", bool(ui->OKButton)},
        {"minusPressed", bool(ui->minusPressed)},
        {"plusPressed", bool(ui->plusPressed)},
        {"fridgePanel", bool(ui->fridgePanel)},
        {"rackPanel", bool(ui->rackPanel)},
        {"textCost", bool(ui->textCost)},
        {"textPrice", bool(ui->textPrice)},
        {"textMarketPrice", bool(ui->textMarketPrice)},
        {"textProfit", bool(ui->textProfit)},
        {"sliderPrice", bool(ui->sliderPrice)},
        {"ProductLIst", ui->ProductLIst != nullptr && ui->ProductLIst == gm->productList},
        {"energy", bool(ui->energy)},
        {"information", bool(ui->information)},
        {"informationText", bool(ui->informationText)},
        {"lowEnergyPopUp", bool(ui->lowEnergyPopUp)},
        {"x2Product", bool(ui->x2Product)},
        {"x2Button", bool(ui->x2Button)},
        {"x2Image", bool(ui->x2Image)},
        {"ads2xTimer", bool(ui->ads2xTimer)},
        {"tutorialEndPanel", bool(ui->tutorialEndPanel)},
        {"audioSource", bool(ui->audioSource)},
    };
    for (auto& [name, set] : fields) EXPECT_TRUE(set) << "UIManager." << name;
}

TEST_F(StoreSceneTest, TheCounterHasItsSpotsAndTheSignAndComputerTheirKinds) {
    LoadStore();
    // The counter's script is reached through the game manager, so this also shows that the field
    // points at a desk and not at some other interactable.
    auto* desk = gm->cashierInteractableScript.get();
    EXPECT_EQ(desk->type, enums::Type::desk);
    // These are lower limits: the data may add queue spots or product places without breaking the
    // test, but not go below five and three.
    EXPECT_GE(desk->customerPlaceHolderDesk.size(), 5u);
    EXPECT_GE(desk->productsPlaceHolderDesk.size(), 3u);
    EXPECT_TRUE(desk->camPoseCashier && desk->checkOutPose && desk->cardOnCashier);
    EXPECT_EQ(gm->board->GetComponent<InteractableObjects>()->type, enums::Type::board);
    EXPECT_TRUE(gm->board->GetComponent<InteractableObjects>()->animatorDoor);
    EXPECT_EQ(gm->pc[0]->GetComponent<InteractableObjects>()->type, enums::Type::PC);
    bool door = false;
    // No manager field is used for a door, so the scene is searched for at least one interactable
    // of that type.
    for (auto* io : FindObjectsOfType<InteractableObjects>()) door = door || io->type == enums::Type::door;
    EXPECT_TRUE(door);
    EXPECT_EQ(gm->player->tag, tags::kPlayer);
    ASSERT_NE(Camera::main(), nullptr);
    // The main camera has to hang somewhere below the player, so that it is carried along when the
    // player moves.
    EXPECT_TRUE(Camera::main()->transform().IsChildOf(gm->player->transform()));
    EXPECT_NE(FindWithTag(tags::kGround), nullptr);
}

TEST_F(StoreSceneTest, TheCustomerPoolIsInactiveWalkers) {
    LoadStore();
    // Each pooled customer must already carry its tag and its three components while still
    // switched off; one left active would be in the store from the start.
    for (auto& c : gm->customersObjectPooling) {
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->activeSelf()) << c->name;
        EXPECT_EQ(c->tag, tags::kNpc);
        EXPECT_TRUE(c->GetComponent<NpcCustomer>() && c->GetComponent<NavMeshAgent>() && c->GetComponent<Animator>())
            << c->name;
    }
}

// One agent walks all the legs in turn, each from where the last one ended. That proves the ways
// between the targets too: from one unit to the next, on to the queue and then out.
TEST_F(StoreSceneTest, AWalkerFromTheStreetReachesEveryShelfUnitTheQueueAndTheExit) {
    LoadStore();
    const Vector3 spawn = gm->customerSpawnPose[0]->position();
    std::vector<std::pair<std::string, Vector3>> targets;
    // A unit's first shelf position stands for the whole unit; further positions are not tried.
    for (auto& unit : gm->shelfes)
        targets.emplace_back(unit->name, unit->GetComponent<ShelfManager>()->shelfPositions[0]->position());
    auto& queue = gm->cashierInteractableScript->customerPlaceHolderDesk;
    targets.emplace_back("paying spot", queue[0]->position());
    targets.emplace_back("last queue spot", queue.back()->position());
    targets.emplace_back("exit", gm->killNPC[0]->position());

    GameObject& walker = GameObject::Create("Walker");
    walker.transform().SetPosition(spawn);
    auto& agent = walker.AddComponent<NavMeshAgent>();
    // At speed 3 the 60 seconds allowed per leg cover a path of up to 180 units.
    agent.speed = 3.0f;
    for (auto& [name, target] : targets) {
        // A target with no path ends the test here, while one merely not reached in time is
        // reported below and the walk goes on from there.
        ASSERT_TRUE(agent.SetDestination(target)) << name;
        bool arrived = RunUntil(
            [&] {
                // The comparison is exact in x and z, so the agent has to finish on the target
                // itself and not just near it. Height is left out.
                Vector3 p = walker.transform().position();
                return p.x == target.x && p.z == target.z;
            },
            60.0f);
        EXPECT_TRUE(arrived) << name << ": stopped at " << walker.transform().position().x << ", "
                             << walker.transform().position().z;
    }
}

TEST(StoreCatalogue, HasTheTutorialProductFirstAndSellsAboveCost) {
    // The catalogue needs no scene, so it is read in a bare world straight from the game's own
    // data file.
    engine::World world;
    content::Catalogue catalogue = content::LoadCatalogue(content::DataPath(content::kCatalogueFile));
    ASSERT_GE(catalogue.products.size(), 26u);
    // The tutorial's product has to stay in the first row; new products go after it.
    EXPECT_EQ(catalogue.products[0].name, content::kTutorialProduct);
    int licensed = 0;
    for (auto& p : catalogue.products) {
        EXPECT_LT(p.cost, p.marketPrice) << p.name;
        EXPECT_GT(p.xp, 0.0f) << p.name;
        // The comparison adds 1 for a product under a licence and 0 for one without. With the
        // least allowed 26 products and 23 licensed, three are on sale from the start.
        licensed += p.licence > 0;
    }
    // Seven licences of three products each, and two more for the seventh.
    EXPECT_EQ(licensed, 23);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(StoreSceneTest, EveryProductAndFurnitureTemplateIsFoundByName) {
    content::StoreContent store = content::RegisterStoreContent();
    // Without this the loop over the furniture would pass on an empty list.
    ASSERT_FALSE(store.furniture.furniture.empty());
    for (auto& p : store.catalogue.products) {
        // The name in the catalogue is the key: a template is found under "PrefabInstance/" plus
        // exactly that name.
        Prefab prefab = Resources::Load("PrefabInstance/" + p.name);
        ASSERT_TRUE(prefab) << p.name;
        EXPECT_TRUE(Templates::HasComponent<ProductBuy>(prefab)) << p.name;
        EXPECT_TRUE(Templates::HasComponent<BoxCollider>(prefab)) << p.name;
    }
    for (auto& f : store.furniture.furniture) {
        // Every unit needs three templates: the unit itself and the two whose names add the ghost
        // and offer suffixes. A name missing any of them fails here.
        for (const std::string& name : {f.name, f.name + content::kGhostSuffix, f.name + content::kOfferSuffix})
            EXPECT_TRUE(Resources::Load("PrefabInstance/" + name)) << name;
        // Only the plain unit is asked for a ShelfManager; nothing is required here of the other
        // two.
        EXPECT_TRUE(Templates::HasComponent<ShelfManager>(Resources::Load("PrefabInstance/" + f.name))) << f.name;
    }
}

TEST_F(StoreSceneTest, ShelfLevelsHoldAtLeastNineProducts) {
    content::StoreContent store = content::RegisterStoreContent();
    for (auto& f : store.furniture.furniture) {
        // Inspect hands the template's object to the lambda. An ASSERT inside leaves only the
        // lambda, so the remaining units are still looked at.
        Templates::Inspect(Templates::Find(f.name), [&](GameObject& unit) {
            auto* manager = unit.GetComponent<ShelfManager>();
            ASSERT_NE(manager, nullptr);
            // One shelf entry per level: a unit with "levels": 3 must have exactly three.
            EXPECT_EQ(static_cast<int>(manager->shelfList.size()), f.levels) << f.name;
            EXPECT_FALSE(manager->shelfPositions.empty()) << f.name;
            for (auto& level : manager->shelfList) {
                EXPECT_EQ(level->type, enums::Type::Shelf);
                // Nine is also the number of slots in a box, as checked in the next test, so a
                // level has at least as many places as a box.
                EXPECT_GE(level->productsPlaceHolderShelf.size(), 9u) << f.name;
                EXPECT_EQ(level->isFridge, f.fridge()) << f.name;
                // The shelf must point back to the unit it is part of; the address is compared, so
                // another unit of the same name would not do.
                EXPECT_TRUE(level->priceTag && level->furnitureShelf == &unit) << f.name;
            }
        });
    }
}

// Label and marker are reached by child index, so a child added ahead of them in the box template
// shifts both and fails here.
TEST_F(StoreSceneTest, TheBoxHasNineSlotsItsLabelAtChildTwoAndItsMarkerAtChildThree) {
    content::RegisterStoreContent();
    Templates::Inspect(Templates::Find(content::kBoxTemplate), [](GameObject& box) {
        EXPECT_EQ(box.tag, tags::kBox);
        auto* io = box.GetComponent<InteractableObjects>();
        ASSERT_NE(io, nullptr);
        EXPECT_EQ(io->type, enums::Type::box);
        EXPECT_EQ(io->productsPlaceHolderBox.size(), 9u);
        // The clips are looked up by these exact names, so renaming one in the template is caught
        // here.
        EXPECT_TRUE(io->anim && io->anim->HasClip("Open") && io->anim->HasClip("Close"));
        Transform* label = box.transform().GetChild(content::kBoxLabelChild);
        EXPECT_EQ(label->gameObject().name, "Canvas");
        // Children 1 to 3 are read below, so there must be at least four.
        ASSERT_GE(label->childCount(), 4);
        EXPECT_NE(label->GetChild(1)->gameObject().GetComponent<Image>(), nullptr);
        EXPECT_NE(label->GetChild(2)->gameObject().GetComponent<Text>(), nullptr);
        EXPECT_NE(label->GetChild(3)->gameObject().GetComponent<Text>(), nullptr);
        EXPECT_EQ(box.transform().GetChild(content::kBoxTutorialMarkerChild)->gameObject().name, "TutorialMarker");
    });
    // The free box keeps its label at the same child index as the plain box, but under a name of
    // its own.
    Templates::Inspect(Templates::Find(content::kFreeBoxTemplate), [](GameObject& box) {
        auto* io = box.GetComponent<InteractableObjects>();
        EXPECT_TRUE(io->isAdBox && io->adsRemainingTimeText);
        EXPECT_EQ(box.transform().GetChild(content::kBoxLabelChild)->gameObject().name, content::kFreeBoxLabelName);
    });
}

// Each file is given straight to its loader, which must return what it could read and log an error
// naming the file. A file that cannot be used as a whole gives 0; one with bad rows keeps the good
// ones.
TEST_F(StoreSceneTest, BadDataFilesAreLoggedAndNeverCrash) {
    struct Case {
        const char* file;
        std::function<size_t()> load;  // what was read from it
        size_t expected;
    };
    // BuildHud needs a canvas and both managers to bind to, so bare ones are made here in place of
    // the whole scene.
    GameObject& canvas = GameObject::Create("Canvas");
    auto& ui = canvas.AddComponent<UIManager>();
    auto& gm = GameObject::Create("GameManager").AddComponent<GameManager>();
    const std::vector<Case> cases = {
        {"catalogue_damaged.json",
         [] { return content::LoadCatalogue(Fixture("catalogue_damaged.json")).products.size(); }, 0},
        {"no_such_catalogue.json",
         [] { return content::LoadCatalogue(Fixture("no_such_catalogue.json")).products.size(); }, 0},
        // Only the one good row of seven survives.
        {"catalogue_bad_rows.json",
         [] { return content::LoadCatalogue(Fixture("catalogue_bad_rows.json")).products.size(); }, 1},
        {"furniture_bad_rows.json",
         [] { return content::LoadFurniture(Fixture("furniture_bad_rows.json")).furniture.size(); }, 1},
        {"hud_not_an_object.json",
         [&] { return static_cast<size_t>(content::BuildHud(Fixture("hud_not_an_object.json"), canvas, ui, gm)); }, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an error from the file before cannot pass for this one's.
        Debug::ClearRecorded();
        // load() runs here, so the log checks below have to come after it.
        EXPECT_EQ(c.load(), c.expected) << c.file;
        EXPECT_TRUE(Debug::LogContains(c.file)) << c.file;
        EXPECT_FALSE(ErrorLines().empty()) << c.file;
    }
}

TEST_F(StoreSceneTest, WithoutItsDataFilesTheSceneStillBuildsAndRuns) {
    testing_support::TempDir emptyData;
    const char* old = std::getenv("STORE_DATA_DIR");
    // Copied before the change, because setenv may make the pointer from getenv useless. The
    // pointer is afterwards only tested for null, which tells an unset variable from an empty one.
    const std::string saved = old ? old : "";
    // Has to be set before LoadStore, which is when the files are looked for.
    setenv("STORE_DATA_DIR", emptyData.path().c_str(), 1);
    LoadStore();
    Run(2.0f);
    // Put back before the checks, so the tests that follow find the real data folder whatever
    // these report.
    if (old)
        setenv("STORE_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("STORE_DATA_DIR");
    // Each of the four files must be reported by its full path, so a loader that gives up after
    // the first missing one fails.
    for (const char* file : {content::kCatalogueFile, content::kFurnitureFile, content::kStoreFile, content::kHudFile})
        EXPECT_TRUE(Debug::LogContains(emptyData.path() + "/" + file + " is missing")) << file;
    // The player, the counter and the box do not depend on the files. The product list must exist
    // as well, only with nothing in it.
    EXPECT_TRUE(gm->player && gm->cashierInteractableScript && gm->boxPrefab);
    EXPECT_TRUE(gm->productList && gm->productList->products.empty());
}

// Points the game's data folder at a copy of data/ for the life of the object.
class DataCopy {
public:
    DataCopy() {
        std::filesystem::copy(content::DataDir(), dir.path(), std::filesystem::copy_options::recursive);
        const char* old = std::getenv("STORE_DATA_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("STORE_DATA_DIR", dir.path().c_str(), 1);
    }
    ~DataCopy() {
        if (hadOld_)
            setenv("STORE_DATA_DIR", old_.c_str(), 1);
        else
            unsetenv("STORE_DATA_DIR");
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir.file(file), std::ios::trunc | std::ios::binary) << text;
    }
    // Replaces the first `from` in the file with `to`.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string path = dir.file(file);
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path, std::ios::trunc) << text;
    }
    testing_support::TempDir dir;

private:
    // Kept apart from old_ so that a variable that was unset is removed again and not set to an
    // empty string.
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(StoreSceneTest, EveryDeclaredFieldOfEveryComponentInTheSceneIsFilled) {
    for (bool tutorialDone : {false, true}) {
        MakeWorld();
        if (tutorialDone) testing_support::PastTheTutorial();
        LoadStore();
        int checked = 0;
        for (GameObject* go : AllGameObjects())
            for (auto& c : go->components())
                if (const FieldTable* table = c->BindableFields())
                    for (const FieldInfo& f : table->fields()) {
                        if (f.need == FieldNeed::Optional) continue;
                        ++checked;
                        EXPECT_TRUE(f.isSet(*c)) << table->typeName() << "." << f.name << " of \"" << go->name << "\"";
                    }
        EXPECT_GT(checked, 100) << "the controllers declare their fields";
    }
}

TEST_F(StoreSceneTest, AMisspelledOrMisboundMemberInTheDataIsReportedWithItsFileAndPath) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {content::kStoreFile, R"("counter": {)", R"("counter": {"countrSpots": [],)",
         "store.json counter: unknown member \"countrSpots\""},
        {content::kStoreFile, R"({"position": [-1.9, 0, -0.5], "yaw": 90})",
         R"({"position": [-1.9, 0, -0.5], "yaww": 90})", "store.json counter.queueSpots[1]: unknown member \"yaww\""},
        {content::kStoreFile, R"("startingTime": 7,)", R"("startingTim": 7,)",
         "store.json: unknown member \"startingTim\""},
        {content::kStoreFile, R"("shopOpenSound")", R"("shopOpenSund")",
         "names an unknown field SoundManager.shopOpenSund"},
        {content::kHudFile, R"("bind": "UIManager.canvasTextMoney")", R"("bind": "UIManager.canvasTextMony")",
         "names an unknown field UIManager.canvasTextMony"},
        {content::kHudFile, R"("bind": "UIManager.canvasTextMoney")", R"("bind": "UIManager.levelImage")",
         "binds UIManager.levelImage, but the element has no Image"},
        {content::kHudFile, R"("bind": "UIManager.canvasTextMoney")", R"("bind": "UIManagr.canvasTextMoney")",
         "binds UIManagr.canvasTextMoney but the scene has no UIManagr"},
        {content::kHudFile, R"("musicOn")", R"("musicOnn")", "names an unknown field UIManager.musicOnn"},
        {content::kHudFile, R"("fontSize": 40)", R"("fontSise": 40)", "unknown member \"fontSise\""},
        {content::kCatalogueFile, R"("name")", R"("nmae")", "catalogue.json products[0]: unknown member \"nmae\""},
        {content::kHudFile, R"("onClick": "GameManager.ConfermChange")", R"("onClick": "GameManager.ConfermChang")",
         "\"ConfirmButton\" names an unknown click handler \"GameManager.ConfermChang\""},
        // The keys and the pad press what answers their actions: an action that is misspelled, one
        // that a panel needs and nothing in it answers, one that nothing in the HUD answers.
        {content::kHudFile, R"("action": "throw")", R"("action": "thorw")",
         "\"ThrowButton\" names an unknown action \"thorw\""},
        {content::kHudFile, R"("name": "ConfirmButton", "type": "button", "action": "confirm", )",
         R"("name": "ConfirmButton", "type": "button", )",
         "\"CashChangePanel\" needs the action \"confirm\", which no element in it answers"},
        {content::kHudFile, R"("action": "throw",)", "", "hud.json: no element answers the action \"throw\""},
    };
    for (const Case& c : cases) {
        DataCopy data;
        data.Edit(c.file, c.from, c.to);
        MakeWorld();
        LoadStore();
        std::string errors;
        for (auto& e : ErrorLines()) errors += e + "\n";
        EXPECT_TRUE(Debug::LogContains(c.message)) << c.message << "\n" << errors;
        EXPECT_TRUE(Debug::LogContains(data.dir.path() + "/" + c.file)) << "names the file\n" << errors;
    }
}

TEST_F(StoreSceneTest, ADataFileNestedDeeperThan512IsRefusedWithItsNameAndTheSceneStillBuilds) {
    const std::string deep = R"({"comment": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const char* file :
         {content::kStoreFile, content::kCatalogueFile, content::kFurnitureFile, content::kHudFile}) {
        DataCopy data;
        data.Write(file, deep);
        MakeWorld();
        LoadStore();
        Run(1.0f);
        EXPECT_TRUE(Debug::LogContains(data.dir.file(file) + " is not valid JSON (nested deeper than 512)")) << file;
        EXPECT_TRUE(gm->player && gm->cashierInteractableScript) << file;
    }
}

// Every path of floor arrows under "Outdoor", by name.
std::vector<GameObject*> FloorPaths() {
    std::vector<GameObject*> out;
    for (GameObject* go : AllGameObjects())
        if (go->name == "Rack Path" || go->name == "Trash Path" || go->name == "Price Path") out.push_back(go);
    return out;
}

TEST_F(StoreSceneTest, APositionSizeOrCountBeyondTheStoreIsRefusedWithItsFileAndMemberAndNothingGrowsWithIt) {
    LoadStore();
    const size_t usual = AllGameObjects().size();
    struct Case {
        const char* from;
        const char* to;
        const char* message;  // empty: the position is in the world and is used
    };
    const Case cases[] = {
        {R"("player": {"position": [0, 0, -4.2])", R"("player": {"position": [0, 0, -30000])",
         R"(store.json player member "position" [0,0,-30000] is outside the store's world)"},
        {R"("player": {"position": [0, 0, -4.2])", R"("player": {"position": [1e308, 0, -4.2])",
         R"(store.json player member "position" [1e+308,0,-4.2] is outside the store's world)"},
        {R"("tutorialBoxPoint": [-0.8, 0.5, -0.8])", R"("tutorialBoxPoint": [-0.8, 0.5, 1e308])",
         R"(store.json member "tutorialBoxPoint" [-0.8,0.5,1e+308] is outside the store's world)"},
        {R"({"name": "Back Wall", "position": [0, 1.6, 6.1])", R"({"name": "Back Wall", "position": [0, 1.6, 60000])",
         R"(store.json walls[0] member "position" [0,1.6,60000] is outside the store's world)"},
        {R"("size": [16.4, 3.2, 0.2])", R"("size": [1e30, 1e30, 1e30])",
         R"(store.json walls[0] member "size" [1e+30,1e+30,1e+30] is larger than the store's world; [1.0,1.0,1.0] is used)"},
        {R"({"furniture": "Rack Small", "position": [-5.5, 0, 1.5])",
         R"({"furniture": "Rack Small", "position": [-55000, 0, 1.5])",
         R"(store.json units[0] member "position" [-55000,0,1.5] is outside the store's world)"},
        {R"("customerPool": 12)", R"("customerPool": 100000000)",
         R"(store.json member "customerPool" 100000000 is not a pool of 0 to 200 customers; 10 is used)"},
        // A roof of the world's size has no more tiles than a store's; one thinner than its
        // ceiling board is left out.
        {R"("size": [16.4, 0.3, 12.4])", R"("size": [19000, 0.3, 19000])", ""},
        {R"("size": [16.4, 0.3, 12.4])", R"("size": [16.4, 0.01, 12.4])",
         R"(store.json roof pieces[0] needs a size [width, thickness, depth] thicker than its ceiling board)"},
        // Nine kilometres away is in the world: the arrows to the entrance are spread out.
        {R"("player": {"position": [0, 0, -4.2])", R"("player": {"position": [0, 0, -9000])", ""},
    };
    for (const Case& c : cases) {
        DataCopy data;
        data.Edit(content::kStoreFile, c.from, c.to);
        MakeWorld();
        Debug::ClearRecorded();
        LoadStore();
        Run(0.5f);
        if (*c.message) {
            EXPECT_TRUE(Debug::LogContains(c.message)) << c.to;
            EXPECT_TRUE(Debug::LogContains(data.dir.file(content::kStoreFile))) << "names the file: " << c.to;
        } else {
            EXPECT_EQ(ErrorLines(), std::vector<std::string>{}) << c.to;
        }
        ASSERT_TRUE(gm->player) << c.to;
        EXPECT_TRUE(InWorld(gm->player->transform().position())) << c.to;
        EXPECT_EQ(FindByName("Back Wall") == nullptr, std::string(c.to).find("60000") != std::string::npos)
            << "a piece of a list outside the world is left out: " << c.to;
        if (std::string(c.to).find("-55000") != std::string::npos) {
            EXPECT_EQ(gm->shelfes.size(), 2u) << "the unit is left out";
            EXPECT_NE(FindByName("Rack Small 2"), nullptr) << "the next one keeps its name and so its saved pose";
        }
        for (GameObject* path : FloorPaths()) EXPECT_LE(path->transform().childCount(), 300) << path->name << ": " << c.to;
        EXPECT_LT(AllGameObjects().size(), usual + 1500) << c.to;
    }
}

// The fixed build indices hold the order of the scenes, with the demo last however many there are.
// The second half then plays the chain.
TEST_F(StoreSceneTest, TheSceneChainLeadsFromConsentToGamePlay) {
    content::RegisterScenes();
    EXPECT_EQ(SceneManager::BuildIndexOf(content::FirstSceneName()), 0);
    EXPECT_EQ(SceneManager::BuildIndexOf("MainMenu"), 2);
    EXPECT_EQ(SceneManager::BuildIndexOf(content::kGamePlayScene), 3);
    EXPECT_EQ(SceneManager::BuildIndexOf("EngineDemo"), SceneManager::sceneCountInBuildSettings() - 1);
    // Nothing is pressed from here on: the scenes have to lead on to GamePlay by themselves,
    // within the splash time and one second more.
    SceneManager::LoadScene(content::FirstSceneName());
    EXPECT_TRUE(RunUntil([] { return SceneManager::GetActiveSceneName() == content::kGamePlayScene; },
                         SplashScene::kSplashSeconds + 1.0f));
}

}  // namespace

namespace {

// The floor arrows to the first rack start where the player is: at the tutorial box while it is
// to be shelved, at the bin once it was thrown away; the bin's marker shows the way to the bin.
TEST_F(StoreSceneTest, TheFloorArrowsLeadToTheRackFromTheBoxToTheBinAndBack) {
    LoadStore();
    GameObject *fromBox = nullptr, *fromBin = nullptr, *toBin = nullptr;
    GameObject* outdoor = FindByName("Outdoor");
    ASSERT_NE(outdoor, nullptr);
    // Walks the whole tree under Outdoor with a stack. It does not ask whether an object is
    // active, because the paths start out hidden and still have to be found.
    std::vector<Transform*> stack{&outdoor->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name == "Rack Path") fromBox = &t->gameObject();
        if (t->gameObject().name == "Price Path") fromBin = &t->gameObject();
        if (t->gameObject().name == "Trash Path") toBin = &t->gameObject();
        for (Transform* c : t->children()) stack.push_back(c);
    }
    ASSERT_TRUE(fromBox && fromBin && toBin);
    ASSERT_FALSE(gm->shelfes.empty());
    // The marker is reached by its index, so the order of a unit's children matters here.
    Transform* marker = gm->shelfes[0]->transform().GetChild(5);  // a unit's tutorial marker
    ASSERT_NE(marker, nullptr);

    // Any object will do as the box, as long as the reference is set. It is set before the marker
    // is switched on, because that is when the path is chosen.
    gm->tutorialBoxGiven = &GameObject::Create("Tutorial Box");
    marker->gameObject().SetActive(true);
    EXPECT_TRUE(fromBox->activeSelf());
    EXPECT_FALSE(fromBin->activeSelf());
    // Hiding the marker must hide its path too, and it leaves the marker ready to be switched on
    // afresh below.
    marker->gameObject().SetActive(false);
    EXPECT_FALSE(fromBox->activeSelf());

    // An empty reference stands for the box thrown away. The same marker must now show the path
    // from the bin and leave the other hidden.
    gm->tutorialBoxGiven.reset();
    marker->gameObject().SetActive(true);
    EXPECT_FALSE(fromBox->activeSelf());
    EXPECT_TRUE(fromBin->activeSelf());
    ASSERT_TRUE(TrashBin::instance && TrashBin::instance->tutorailArrow);
    // The bin's own marker drives the third path, independently of the rack's marker, which is
    // still on.
    TrashBin::instance->tutorailArrow->SetActive(true);
    EXPECT_TRUE(toBin->activeSelf()) << "the bin's marker shows the way to it";
    // The way back ends at the rack: its last arrow is nearer the rack than the bin.
    const Vector3 rackAt = gm->shelfes[0]->transform().position();
    // The arrows are children in walking order, the first by the bin and the last by the rack. A
    // path laid the wrong way round would have the first one nearer the rack.
    const Transform& last = *fromBin->transform().GetChild(fromBin->transform().childCount() - 1);
    const Transform& first = *fromBin->transform().GetChild(0);
    EXPECT_LT(Vector3::Distance(last.position(), rackAt), Vector3::Distance(first.position(), rackAt));
}

}  // namespace
