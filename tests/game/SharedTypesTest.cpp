// The shared helpers: stored-float helpers, the singleton base, the enumerations' numbers.

#include <gtest/gtest.h>

#include "ads/AdController.h"
#include "ads/GenericSingletonClass.h"
#include "game/Enums.h"
#include "game/Pref.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "support/TestWorld.h"

using namespace engine;
using Prefs::Pref;
using testing_support::WorldTest;

namespace {

using SharedTypesTest = WorldTest;

// Checks shared helpers in a test world: arithmetic on stored floats, the life of a singleton
// across scenes and worlds, and the numeric values of enumerators. MakeWorld stands for a restart,
// after which stored settings remain but singleton instances do not.
TEST_F(SharedTypesTest, PrefInitialisesOnlyOnceAndAddsAndSubtracts) {
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 0.0f);
    Pref::InisializePrefFloat(Pref::PREF_MONEY_COUNT, 100.0f);
    Pref::InisializePrefFloat(Pref::PREF_MONEY_COUNT, 5.0f);
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 100.0f);
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 13.5f);
    Pref::DecreaseFloatPref(Pref::PREF_MONEY_COUNT, 40.25f);
    // 100 + 13.5 - 40.25 = 73.25. These values are exact in a float, so plain equality works.
    EXPECT_EQ(Pref::GetPrefsFloat(Pref::PREF_MONEY_COUNT), 73.25f);
    MakeWorld();
    EXPECT_EQ(Settings::GetFloat("PREF_MONEY_COUNT"), 73.25f) << "cash survives a restart";
}

TEST_F(SharedTypesTest, TheCashLedgerBooksTheCashKeyAndNoOtherFloat) {
    const double in = Pref::CashTakenIn(), out = Pref::CashPaidOut();
    Pref::IncreaseFloatPref(keys::XP, 7.0f);
    Pref::IncreaseFloatPref(keys::productsselling, 20.0f);
    Pref::DecreaseFloatPref(keys::amountused, 3.0f);
    Pref::IncreaseFloatPref(keys::PREF_PICKED_PRICE("Golden Toast Bread"), 1.5f);
    EXPECT_EQ(Pref::CashTakenIn(), in);
    EXPECT_EQ(Pref::CashPaidOut(), out);
    Pref::IncreaseFloatPref(Pref::PREF_MONEY_COUNT, 13.5f);
    Pref::DecreaseFloatPref(keys::PREF_MONEY_COUNT, 40.25f);
    EXPECT_DOUBLE_EQ(Pref::CashTakenIn() - in, 13.5);
    EXPECT_DOUBLE_EQ(Pref::CashPaidOut() - out, 40.25);
    EXPECT_FLOAT_EQ(keys::Get(keys::PREF_PICKED_PRICE("Golden Toast Bread"), 0.0f), 1.5f) << "a price goes through too";
}

// Passing itself as the template argument gives the probe an instance of its own, apart from other
// singletons.
class AdsManagerProbe : public GenericSingletonClass<AdsManagerProbe> {};

TEST_F(SharedTypesTest, SingletonIsCreatedOnDemandNamedAfterItsTypeAndSurvivesSceneLoads) {
    SceneManager::Register("A", [] {});
    SceneManager::Register("B", [] {});
    SceneManager::LoadScene("A");
    AdsManagerProbe* first = AdsManagerProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "AdsManagerProbe");
    EXPECT_EQ(AdsManagerProbe::Instance(), first);
    SceneManager::LoadScene("B");
    EXPECT_EQ(AdsManagerProbe::Instance(), first);
}

TEST_F(SharedTypesTest, SecondSingletonCopyDestroysItself) {
    auto& a = GameObject::Create("one");
    auto& keep = a.AddComponent<AdsManagerProbe>();
    auto& b = GameObject::Create("two");
    b.AddComponent<AdsManagerProbe>();
    Ref<GameObject> second(b);
    // The extra copy is gone only once a frame has run; the Ref then tests false instead of
    // dangling.
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManagerProbe::Instance(), &keep);
}

TEST_F(SharedTypesTest, SingletonInstanceIsEmptyInANewWorld) {
    AdsManagerProbe::Instance();
    MakeWorld();
    // Reads the field directly, since Instance() would create a new object and hide the empty
    // state.
    EXPECT_FALSE(AdsManagerProbe::instance);
}

// Inserting or reordering enumerators can shift these numbers and fail here.
TEST(EnumsTest, NumbersAreFixed) {
    using namespace enums;
    EXPECT_EQ(ToInt(StoreState::closed), 1);
    EXPECT_EQ(ToInt(CustomerState::Pay), 3);
    EXPECT_EQ(ToInt(AnimState::Grin), 5);
    EXPECT_EQ(ToInt(Type::Ads), 9);
    EXPECT_EQ(ToInt(Type::PC), 8);
    EXPECT_EQ(ToInt(State::full), 1);
    EXPECT_EQ(ToInt(TimeOfDayGame::night), 1);
    EXPECT_EQ(ToInt(AdController::AdType::INTERSTITIAL_LIMITED), 7);
    EXPECT_EQ(ToInt(AdController::BannerAdTypes::IDLE_NATIVE), 3);
}

}  // namespace
