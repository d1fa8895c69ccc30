// Moving furniture in the store scene: the furniture button lifts a unit as a ghost, the ghost
// turns and shows what it overlaps, and the release puts the unit down where it fits and leaves
// customers their ways; the unit is saved once, where it came to rest, with its contents.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/StoreScene.h"
#include "game/GameManager.h"
#include "game/SaveData.h"
#include "game/SelfPosition.h"
#include "game/UIManager.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/navigation.h"
#include "platform/rendering.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"
#include "support/TestStore.h"
#include "world/InteractableObjects.h"
#include "world/IntersectionChecker.h"
#include "world/Overlappingchanger.h"
#include "world/ShelfManager.h"

namespace {

using namespace engine;

// A loose rack from an earlier order, standing free in the store.
constexpr float kLooseX = 2.0f, kLooseZ = 3.0f;

class FurnitureTest : public testing_support::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        testing_support::PastTheTutorial();
    }
    // Starts the store (again, for a restart) and lets the saved pieces settle.
    void Start() {
        StartStore(0);
        Run(3.0f);
        gm = GameManager::instance.get();
        hands = PlayerInteract::instance.get();
        ui = UIManager::instance.get();
        ASSERT_TRUE(gm && hands && ui);
        ASSERT_GE(gm->shelfes.size(), 3u);
    }
    void Restart() {
        MakeWorld();
        Start();
    }
    // The store with one loose rack saved at (kLooseX, kLooseZ).
    void StartWithLooseRack() {
        GameData data;
        data.instantiatedObjects.push_back({"Rack Small", {kLooseX, 0, kLooseZ}, Quaternion::identity(), 0});
        ASSERT_TRUE(Json::SaveFile(Files::PersistentDataPath() + "/gamedata.json", data));
        Start();
        ASSERT_EQ(gm->shelfes.size(), 4u);
    }
    GameObject& Unit(size_t i) { return *gm->shelfes[i]; }
    GameObject& Loose() { return Unit(3); }
    InteractableObjects& Level(GameObject& unit, size_t i = 0) {
        return *unit.GetComponent<ShelfManager>()->shelfList[i];
    }
    // The furniture button with the level in view.
    InteractableObjects& PickUp(GameObject& unit) {
        InteractableObjects& level = Level(unit);
        hands->newtarget = &level.gameObject();
        hands->InteractFurniture();
        Run(0.1f);
        return level;
    }
    GameObject* Ghost(InteractableObjects& level) { return level.highlighted.get(); }
    Overlappingchanger* Indicator(InteractableObjects& level) {
        GameObject* g = Ghost(level);
        return g ? g->GetComponent<Overlappingchanger>() : nullptr;
    }
    // Walks the player so that the ghost floats over (x, z).
    void GhostTo(InteractableObjects& level, float x, float z) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(Ghost(level), nullptr);
            Vector3 g = Ghost(level)->transform().position();
            Transform& body = gm->player->transform();
            body.SetPosition(body.position() + Vector3{x - g.x, 0, z - g.z});
            Run(0.1f);
        }
    }
    void Press(const Ref<Button>& b) {
        ASSERT_TRUE(b);
        b->Press();
    }
    bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }
    std::string Notice() {
        return ui->information && ui->information->activeInHierarchy() && ui->informationText
                   ? ui->informationText->text
                   : "";
    }
    GameData SavedPieces() {
        GameData data;
        Json::LoadFile(Files::PersistentDataPath() + "/gamedata.json", data);
        return data;
    }
    static float Yaw(const Transform& t) { return t.eulerAngles().y; }

    GameManager* gm = nullptr;
    PlayerInteract* hands = nullptr;
    UIManager* ui = nullptr;
};

// The customers' way in from the street to the point, on the current mesh.
bool Walkable(Vector3 to) {
    auto* gm = GameManager::instance.get();
    NavMeshHit hit;
    // The point is first snapped to the mesh within half a metre; with no mesh that near it counts
    // as unreachable.
    if (!gm || !NavMesh::SamplePosition(to, hit, 0.5f)) return false;
    NavMeshPath path;
    // A path that ends short of the point is not enough, so the status must be complete as well.
    return NavMesh::CalculatePath(gm->customerSpawnPose[0]->position(), hit.position, NavMesh::AllAreas, path) &&
           path.status == NavMeshPathStatus::PathComplete;
}

// ---- Picking up and turning ----

TEST_F(FurnitureTest, PickingUpHidesTheUnitAndFloatsAGreenGhostThatOffersTheTurnsAndTheRelease) {
    Start();
    GameObject& rack = Unit(0);
    InteractableObjects& level = PickUp(rack);
    ASSERT_TRUE(level.carried && level.instantiated);
    EXPECT_FALSE(level.mainObject->activeSelf()) << "the unit's look hides at its old spot";
    ASSERT_NE(Ghost(level), nullptr);
    EXPECT_FLOAT_EQ(Ghost(level)->transform().position().y, InteractableObjects::kGhostHeight);
    ASSERT_NE(Indicator(level), nullptr);
    EXPECT_TRUE(Indicator(level)->Free());
    const Color green = Indicator(level)->objectMat.color();
    EXPECT_FLOAT_EQ(green.g, 1.0f);
    EXPECT_FLOAT_EQ(green.r, 0.0f);
    EXPECT_NEAR(green.a, 0.4f, 1e-6f);
    EXPECT_TRUE(Shown(ui->_releaseButton) && Shown(ui->moveFurnitureLeft) && Shown(ui->moveFurnitureRight));
    EXPECT_TRUE(hands->colliderTo->activeSelf());
    EXPECT_FALSE(hands->outlineCollider->enabled());
    // With its colliders off, the hidden unit at its old spot cannot be hit by anything while it
    // is carried.
    for (auto* c : rack.GetComponentsInChildren<Collider>()) EXPECT_FALSE(c->enabled()) << c->gameObject().name;

    // Only one piece moves at a time.
    InteractableObjects& other = Level(Unit(2));
    hands->newtarget = &other.gameObject();
    hands->InteractFurniture();
    Run(0.1f);
    EXPECT_FALSE(other.carried);
}

TEST_F(FurnitureTest, QuarterTurnsTurnTheGhostAndFourRightTurnsComeBackWithTheAngleStillGrowing) {
    Start();
    InteractableObjects& level = PickUp(Unit(0));
    ASSERT_NE(Ghost(level), nullptr);
    Press(ui->moveFurnitureRight);
    Run(0.05f);
    EXPECT_NEAR(Yaw(Ghost(level)->transform()), 90.0f, 0.01f);
    EXPECT_NEAR(Yaw(Unit(0).transform()), 90.0f, 0.01f) << "the hidden unit turns at its spot too";
    // Three presses without a frame between them must each count, which makes four right turns in
    // all.
    for (int i = 0; i < 3; ++i) Press(ui->moveFurnitureRight);
    Run(0.05f);
    // The angle is summed without wrapping: 4 * 90 = 360, and the left turn then gives 270.
    // Wrapped to 0 at the full circle it would end at -90.
    EXPECT_FLOAT_EQ(level.rot.y, 360.0f);
    // A full turn may be read back as 0 or as 360, and the remainder brings both to 0.
    EXPECT_NEAR(std::fmod(Yaw(Ghost(level)->transform()) + 360.0f, 360.0f), 0.0f, 0.01f);
    Press(ui->moveFurnitureLeft);
    Run(0.05f);
    EXPECT_FLOAT_EQ(level.rot.y, 270.0f);
    EXPECT_NEAR(Yaw(Ghost(level)->transform()), 270.0f, 0.01f);
}

TEST_F(FurnitureTest, AUnitPickedUpAtAQuarterTurnIsPutDownFacingHeadingZeroWithoutATurn) {
    Start();
    // The unit is turned directly, not with the buttons, so the level's own angle knows nothing of
    // the 90 degrees. The ghost and the unit put down both follow that angle and face 0.
    Unit(0).transform().SetEulerAngles({0, 90, 0});
    Run(0.1f);
    InteractableObjects& level = PickUp(Unit(0));
    ASSERT_NE(Ghost(level), nullptr);
    EXPECT_NEAR(Yaw(Ghost(level)->transform()), 0.0f, 0.01f);
    GhostTo(level, -1.0f, -2.0f);
    Press(ui->_releaseButton);
    // Long enough for the short delay of the release and for the unit to be let go at its new
    // place.
    Run(2.0f);
    EXPECT_FALSE(level.carried);
    EXPECT_NEAR(Yaw(Unit(0).transform()), 0.0f, 0.01f);
    EXPECT_NEAR(Unit(0).transform().position().x, -1.0f, 0.01f);
    EXPECT_NEAR(Unit(0).transform().position().z, -2.0f, 0.01f);
}

// Checks that the indicator follows the overlap both ways, and that the buttons go and come back
// with it: while the ghost is red the player has nothing to press.
TEST_F(FurnitureTest, TheGhostTurnsRedWithoutButtonsOverAnotherUnitAndGreenAgainOnTheBareFloor) {
    Start();
    InteractableObjects& level = PickUp(Unit(0));
    GhostTo(level, -2.0f, 1.5f);  // over the second rack
    ASSERT_NE(Indicator(level), nullptr);
    EXPECT_FALSE(Indicator(level)->Free());
    const Color red = Indicator(level)->objectMat.color();
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
    EXPECT_FALSE(Shown(ui->_releaseButton) || Shown(ui->moveFurnitureLeft) || Shown(ui->moveFurnitureRight));

    GhostTo(level, 1.0f, -1.0f);  // nothing but the floor under it
    EXPECT_TRUE(Indicator(level)->Free());
    EXPECT_FLOAT_EQ(Indicator(level)->objectMat.color().g, 1.0f);
    EXPECT_TRUE(Shown(ui->_releaseButton));
}

// ---- Refused releases ----

struct RefusedCase {
    // Names the place in failure messages and, without its spaces and signs, also the test, so no
    // two cases may share the same letters.
    const char* where;
    // Where the ghost is taken, in world coordinates on the floor.
    float x, z;
    // The exact text expected, which tells which of the checks refused the place.
    const char* notice;
};
// Shown in the test's name and messages: the place and the notice, never the bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.where << ", x " << c.x << " z " << c.z << ": " << c.notice;
}

// Joins the store fixture with a refused place as parameter, so each place is tried in a store of
// its own.
class RefusedReleaseTest : public FurnitureTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedReleaseTest, TheUnitStaysInHandWithANoticeAndCanThenBePutDownWhereItFits) {
    const RefusedCase& c = GetParam();
    Start();
    GameObject& rack = Unit(0);
    const Vector3 from = rack.transform().position();
    InteractableObjects& level = PickUp(rack);
    GhostTo(level, c.x, c.z);
    // The release is asked for directly: a key can press it before the ghost's colour changes.
    level.ReleaseObject();
    // The release is decided after a fifth of a second, so by now the refusal and its notice are
    // there.
    Run(0.4f);
    EXPECT_EQ(Notice(), c.notice) << c.where;
    EXPECT_TRUE(level.carried && level.instantiated) << c.where;
    ASSERT_NE(Ghost(level), nullptr) << c.where;
    // A refusal must not move the hidden unit, not even slightly; only the ghost has travelled.
    EXPECT_EQ(rack.transform().position(), from) << c.where;

    // Going on to a free place shows that the refusal left the release usable and the piece still
    // in hand.
    GhostTo(level, 1.0f, -1.0f);
    Press(ui->_releaseButton);
    Run(2.0f);
    EXPECT_FALSE(level.carried) << c.where;
    EXPECT_NEAR(rack.transform().position().x, 1.0f, 0.01f) << c.where;
}

// The first two places are refused because something is already there, the other three because
// customers need them: the entrance, the paying place and the standing place in front of a shelf.
INSTANTIATE_TEST_SUITE_P(Furniture, RefusedReleaseTest,
                         ::testing::Values(RefusedCase{"half in the back wall", 0.0f, 5.9f, "it does not fit here"},
                                           RefusedCase{"on the other rack", -2.0f, 1.6f, "it does not fit here"},
                                           RefusedCase{"in the entrance", 0.0f, -5.6f, "it would block the entrance"},
                                           RefusedCase{"on the counter's paying place", 3.7f, -3.5f,
                                                       "it would block the counter"},
                                           RefusedCase{"where customers stand at the other rack", -2.0f, 0.55f,
                                                       "it would block the way to a shelf"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             // Test names may not hold spaces or apostrophes, so only letters and
                             // digits are kept: "on the other rack" becomes "ontheotherrack". The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name;
                             for (const char* p = info.param.where; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(FurnitureTest, EveryFittingKeepsAPoseOfItsOwnAndOneThatKeptNoneWouldStayWhereItIs) {
    Start();
    // Each of the store's fittings saves its pose under a name of its own in the store.
    std::set<std::string> names;
    for (size_t i = 0; i < 3; ++i) {
        auto* self = Unit(i).GetComponent<SelfPosition>();
        ASSERT_NE(self, nullptr) << Unit(i).name;
        EXPECT_EQ(self->pieceName, Unit(i).name);
        EXPECT_TRUE(names.insert(self->pieceName).second) << self->pieceName;
        for (auto& level : Unit(i).GetComponent<ShelfManager>()->shelfList) EXPECT_EQ(level->selfpos.get(), self);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Rack Small", "Rack Small 2", "Fridge Upright"}));

    // A fitting without one would be back at its old place after a restart, with its products
    // stored at the new one: it stays where it is.
    InteractableObjects& level = Level(Unit(1));
    for (auto& l : Unit(1).GetComponent<ShelfManager>()->shelfList) l->selfpos.reset();
    hands->newtarget = &level.gameObject();
    hands->InteractFurniture();
    Run(0.1f);
    EXPECT_FALSE(level.carried);
    EXPECT_EQ(Ghost(level), nullptr);
    EXPECT_EQ(Notice(), "this one stays where it is");
}

TEST_F(FurnitureTest, TheFreePieceIsGivenForTheOfferWhoseAdWasWatchedThoughThePlayerLookedAwayMeanwhile) {
    Start();
    GameObject* offer = gm->adsFurnitureInstantiated.get();
    ASSERT_NE(offer, nullptr);
    const Vector3 spot = offer->transform().position();
    hands->newtarget = offer;
    hands->ShowAdFurniture();
    ASSERT_TRUE(gm->PickFurnitureReward);
    hands->newtarget = &Level(Unit(0)).gameObject();
    gm->GiveRewardAfterAd(true);
    Run(0.1f);

    EXPECT_FALSE(gm->adsFurnitureInstantiated) << "the taken offer is gone";
    EXPECT_FALSE(gm->furDelivered);
    GameObject* piece = nullptr;
    for (auto* manager : FindObjectsOfType<ShelfManager>())
        if (Vector3::Distance(manager->transform().position(), spot) < 0.01f) piece = &manager->gameObject();
    ASSERT_NE(piece, nullptr) << "the piece stands where the offer stood";
    const GameData saved = SavedPieces();
    ASSERT_EQ(saved.instantiatedObjects.size(), 1u);
    EXPECT_EQ(saved.instantiatedObjects[0].prefabName, "Rack Small");
    EXPECT_EQ(saved.instantiatedObjects[0].position, piece->transform().position());
}

// ---- Putting down, saving, and the navigation ----

TEST_F(FurnitureTest, AReleasePressedTwiceInItsFifthOfASecondPutsTheUnitDownOnce) {
    StartWithLooseRack();
    InteractableObjects& level = PickUp(Loose());
    GhostTo(level, 1.0f, -1.0f);
    // The three presses fall at 0, 0.05 and 0.1 seconds, all within the 0.2 seconds that the
    // release takes, so the later two meet a release already under way.
    Press(ui->_releaseButton);
    Run(0.05f);
    EXPECT_TRUE(level.releasing());
    Press(ui->_releaseButton);
    Run(0.05f);
    Press(ui->_releaseButton);
    Run(2.5f);
    EXPECT_FALSE(level.carried || level.instantiated || level.releasing());
    // The moving piece is shared by all units, so it has to be cleared before another one can be
    // lifted.
    EXPECT_EQ(InteractableObjects::movingPiece.get(), nullptr);
    EXPECT_FALSE(hands->colliderTo->activeSelf());
    EXPECT_TRUE(hands->outlineCollider->enabled());
    EXPECT_EQ(Loose().GetComponent<Rigidbody>(), nullptr) << "the unit is static once it has settled";
    const GameData saved = SavedPieces();
    ASSERT_EQ(saved.instantiatedObjects.size(), 1u) << "one record, moved, not a second one";
    EXPECT_NEAR(saved.instantiatedObjects[0].position.x, 1.0f, 0.01f);
    EXPECT_NEAR(saved.instantiatedObjects[0].position.z, -1.0f, 0.01f);
}

TEST_F(FurnitureTest, AUnitIsSavedOnceWhereItCameToRestAndARestartFindsItThereWithItsProducts) {
    StartWithLooseRack();
    InteractableObjects& level = Level(Loose());
    // The stem is the prefix of the settings that hold a level's contents. It changes with the
    // unit's place, so the old one is kept before the move.
    const std::string oldStem = level.ShelfStem();
    Settings::SetString(oldStem + "product", "BBQ Pringles1");
    Settings::SetInt(oldStem + "Count", 4);
    // The products are written straight to the settings, and only a new start puts them on the
    // shelf.
    Restart();
    ASSERT_EQ(Level(Loose()).productPlacedShelf.size(), 4u);

    // The level fetched before the restart belongs to the old world, so it is looked up again.
    InteractableObjects& moving = PickUp(Loose());
    GhostTo(moving, -1.0f, -2.0f);
    Press(ui->moveFurnitureRight);
    Run(0.05f);
    Press(ui->_releaseButton);
    Run(1.0f);
    // Still settling: the record is the old one, the contents are at the old stem.
    ASSERT_EQ(SavedPieces().instantiatedObjects.size(), 1u);
    // One second after the press the unit is down but not yet at rest. Record and contents must
    // move together at the end, so that a restart in between still finds both at the old place.
    EXPECT_NEAR(SavedPieces().instantiatedObjects[0].position.x, kLooseX, 1e-4f);
    // The default of -1 sets a missing key apart from a stored count.
    EXPECT_EQ(Settings::GetInt(oldStem + "Count", -1), 4);
    Run(1.5f);

    const Transform& at = Loose().transform();
    const InstantiatedObjectData record = SavedPieces().instantiatedObjects.at(0);
    EXPECT_EQ(record.position, at.position()) << "the pose it stands in, exactly";
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(record.rotation, at.rotation())), 1.0f, 1e-6f);
    EXPECT_NEAR(Yaw(at), 90.0f, 0.01f);
    // Taken only after the unit has come to rest, when the stem belongs to the new place.
    const std::string newStem = moving.ShelfStem();
    EXPECT_EQ(Settings::GetString(newStem + "product", ""), "BBQ Pringles1");
    EXPECT_EQ(Settings::GetInt(newStem + "Count", 0), 4);
    EXPECT_FALSE(Settings::HasKey(oldStem + "Count")) << "nothing is left under the old place";
    EXPECT_FALSE(Settings::HasKey(oldStem + "product"));

    // The second restart proves that the saved pose and the new stem agree: the products are found
    // only if the rebuilt rack arrives at the same stem.
    Restart();
    EXPECT_NEAR(Loose().transform().position().x, -1.0f, 0.01f);
    EXPECT_NEAR(Loose().transform().position().z, -2.0f, 0.01f);
    EXPECT_EQ(Level(Loose()).productPlacedShelf.size(), 4u);
}

TEST_F(FurnitureTest, CustomersPathAroundAPutDownUnitAndCanStillReachItsShelves) {
    Start();
    GameObject& rack = Unit(0);
    const Vector3 from = rack.transform().position();
    // The place must be walkable beforehand, or its missing mesh later would prove nothing about
    // the unit.
    EXPECT_TRUE(Walkable({1.0f, 0, -1.0f}));
    InteractableObjects& level = PickUp(rack);
    GhostTo(level, 1.0f, -1.0f);
    Press(ui->_releaseButton);
    Run(2.5f);
    ASSERT_FALSE(level.carried);
    NavMeshHit hit;
    // The radius is kept to 0.2 so that the search does not reach the free floor beside the rack.
    EXPECT_FALSE(NavMesh::SamplePosition({1.0f, 0, -1.0f}, hit, 0.2f)) << "no floor of the mesh under the unit";
    EXPECT_TRUE(Walkable({from.x, 0, from.z})) << "its old spot is floor again";
    // The standing places travel with the rack, so they are checked around its new position and
    // not at the old one.
    for (auto& spot : rack.GetComponent<ShelfManager>()->shelfPositions)
        EXPECT_TRUE(Walkable(spot->position())) << spot->gameObject().name;
}

// ---- The plain indicator ----

class IntersectionCheckerTest : public testing_support::WorldTest {};

TEST_F(IntersectionCheckerTest, AnyColliderInItsTriggerTurnsItRedAndItIsGreenAgainOnceItLeaves) {
    GameObject& marker = GameObject::Create("Marker");
    auto& trigger = marker.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    // Trigger contacts need a rigidbody on one of the two sides, and the crate has none. Kinematic
    // keeps the marker from falling.
    marker.AddComponent<Rigidbody>().isKinematic = true;
    auto& checker = marker.AddComponent<IntersectionChecker>();
    checker.objectMat = Material("Marker");
    GameObject& crate = GameObject::Create("Crate");
    crate.AddComponent<BoxCollider>();
    crate.transform().SetPosition({5, 0, 0});
    Run(0.1f);
    EXPECT_EQ(checker.objectMat.color(), (Color{0, 1, 0, 1}));

    // With the centres half a unit apart the two boxes overlap; at x = 5 they are well clear of
    // each other.
    crate.transform().SetPosition({0.5f, 0, 0});
    Run(0.1f);
    EXPECT_EQ(checker.numOfObjects, 1);
    EXPECT_EQ(checker.objectMat.color(), (Color{1, 0, 0, 1}));

    crate.transform().SetPosition({5, 0, 0});
    Run(0.1f);
    // The count must come back to exactly 0, since one contact left over would keep the marker
    // red.
    EXPECT_EQ(checker.numOfObjects, 0);
    EXPECT_EQ(checker.objectMat.color(), (Color{0, 1, 0, 1}));
}

}  // namespace
