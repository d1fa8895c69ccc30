// The game controller's scene fields: the store's pieces, the HUD elements it drives, the
// templates it builds from.

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "npc/Cashier.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "player/PlayerInteract.h"
#include "store/ProductLIst.h"
#include "store/StoreHandling.h"
#include "world/InteractableObjects.h"

// Gives outside code a way to reach the controller's scene fields by name: it builds one table
// that pairs each name with a pointer to the matching member, and hands out its address. The table
// holds no values and no particular controller, so the same one serves every instance, and a
// reader needs an object as well to get at a field. Values that change in play, such as the
// delivery wait, the order queues and the offer flags, are not listed. The delivery code depends
// on fields bound here, among them deliveryPoints, boxPrefab and rectWaitingProduct, and tests
// them before use, so an unset one costs a delivery or a widget, not a crash.
const engine::FieldTable* GameManager::BindableFields() const {
    using engine::Field;
    // Built on the first call and kept until the program ends; the language makes this first
    // construction happen once even if several threads arrive together. The text in each entry is
    // what a lookup by name has to match, and the compiler checks only the member pointer beside
    // it. Renaming a member therefore forces an edit of the pointer, while the text should stay as
    // it is, odd spelling included, unless the data that uses the name changes too. A new scene
    // field needs an entry of its own, since nothing adds one from the class declaration.
    static const engine::FieldTable table(
        "GameManager", {
                           Field("shelfes", &GameManager::shelfes),
                           Field("product", &GameManager::product),
                           Field("cashierInteractableScript", &GameManager::cashierInteractableScript),
                           Field("killNPC", &GameManager::killNPC),
                           Field("productList", &GameManager::productList),
                           Field("soundManager", &GameManager::soundManager),
                           Field("audioSource", &GameManager::audioSource),
                           Field("board", &GameManager::board),
                           Field("player", &GameManager::player),
                           Field("cashier", &GameManager::cashier),
                           Field("cashierStanding", &GameManager::cashierStanding),
                           Field("cashierOnAd", &GameManager::cashierOnAd),
                           Field("customerSpawnPose", &GameManager::customerSpawnPose),
                           Field("boxPrefab", &GameManager::boxPrefab),
                           Field("deliveryPoints", &GameManager::deliveryPoints),
                           Field("dayCounter", &GameManager::dayCounter),
                           Field("m_JoyStickArea", &GameManager::m_JoyStickArea),
                           Field("directionalLight", &GameManager::directionalLight),
                           Field("storeBasketButton", &GameManager::storeBasketButton),
                           Field("thingsToDisable", &GameManager::thingsToDisable),
                           Field("tutorialDisablingThings", &GameManager::tutorialDisablingThings),
                           Field("notificationPopUp", &GameManager::notificationPopUp),
                           Field("furNotificationPopUp", &GameManager::furNotificationPopUp),
                           Field("adsCounter", &GameManager::adsCounter),
                           Field("adsCounterText", &GameManager::adsCounterText),
                           Field("videoPlayer", &GameManager::videoPlayer),
                           Field("videoClip", &GameManager::videoClip),
                           Field("videoSkipButton", &GameManager::videoSkipButton),
                           Field("secondVideoSkipButton", &GameManager::secondVideoSkipButton),
                           Field("BGMusicAudioSource", &GameManager::BGMusicAudioSource),
                           Field("characterCrosshair", &GameManager::characterCrosshair),
                           Field("videoBackgroundImage", &GameManager::videoBackgroundImage),
                           Field("deliveryPosOnAd", &GameManager::deliveryPosOnAd),
                           Field("randomFurniture", &GameManager::randomFurniture),
                           Field("clock", &GameManager::clock),
                           Field("snowParticles", &GameManager::snowParticles),
                           Field("padestrianCollider", &GameManager::padestrianCollider),
                           Field("TrafficCars", &GameManager::TrafficCars),
                           Field("randomlyInstantiatedPosition", &GameManager::randomlyInstantiatedPosition),
                           Field("customersObjectPooling", &GameManager::customersObjectPooling),
                           Field("randomlyInstantiatingProducts", &GameManager::randomlyInstantiatingProducts),
                           Field("randomlyInstantiatedBox", &GameManager::randomlyInstantiatedBox),
                           Field("day", &GameManager::day),
                           Field("sunRise", &GameManager::sunRise),
                           Field("night", &GameManager::night),
                           Field("sunSet", &GameManager::sunSet),
                           Field("skyMaterial", &GameManager::skyMaterial),
                           Field("rectWaitingProduct", &GameManager::rectWaitingProduct),
                           Field("waitingProductForInstantiat", &GameManager::waitingProductForInstantiat),
                           Field("draggingRightLeft", &GameManager::draggingRightLeft),
                           Field("movingRightLeft", &GameManager::movingRightLeft),
                           Field("tutorialBox", &GameManager::tutorialBox),
                           Field("PCArrow", &GameManager::PCArrow),
                           Field("lastImage", &GameManager::lastImage),
                           Field("desk", &GameManager::desk),
                           Field("pc", &GameManager::pc),
                           Field("trashCan", &GameManager::trashCan),
                           Field("upperButtons", &GameManager::upperButtons),
                           Field("_playerInteract", &GameManager::_playerInteract),
                           Field("_storeHandling", &GameManager::_storeHandling),
                           Field("_cashier", &GameManager::_cashier),
                       });
    // The address stays valid after the return because the table is static; a plain local would be
    // gone by then. Each call gives the same pointer, never null, and the caller does not own it
    // and must not delete it. It points to a const table, so entries cannot be added or changed
    // through it.
    return &table;
}

const engine::HandlerTable& GameManager::BindableHandlers() {
    using engine::Handler;
    static const engine::HandlerTable table("GameManager",
                                            [] { return static_cast<engine::Component*>(instance.get()); },
                                            {
                                                Handler("UpperButton", &GameManager::UpperButton),
                                                Handler("BasketButton", &GameManager::BasketButton),
                                                Handler("ButtonClickSound", &GameManager::ButtonClickSound),
                                                Handler("SkipVideoOnAd", &GameManager::SkipVideoOnAd),
                                                Handler("SecondSkipVideoOnAd", &GameManager::SecondSkipVideoOnAd),
                                                Handler("LastImageDone", &GameManager::LastImageDone),
                                                Handler("CloseOrderingPanel", &GameManager::CloseOrderingPanel),
                                                Handler("DayComplete", &GameManager::DayComplete),
                                                Handler("DayEndContinue", &GameManager::DayEndContinue),
                                                Handler("ResetChange", &GameManager::ResetChange),
                                                Handler("DeleteOne", &GameManager::DeleteOne),
                                                Handler("ConfermChange", &GameManager::ConfermChange),
                                                Handler("ConfermCard", &GameManager::ConfermCard),
                                            });
    return table;
}
STORE_HANDLERS(GameManager)
