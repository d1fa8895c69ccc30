#pragma once
// The one controller of a game in the store scene: the shared scene references, the state of
// the current game, its start-up and its per-frame loop. Its operations are split over several
// source files by what they do (GameManager*.cpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Enums.h"
#include "game/SaveData.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/ui.h"

class InteractableObjects;
class ShelfManager;
class PlayerInteract;
class StoreHandling;
class Cashier;
class CashierStanding;
class SoundManager;
class ProductLIst;

class GameManager : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;
    // The operations the HUD's buttons may run by name ("onClick": "GameManager.Op").
    static const engine::HandlerTable& BindableHandlers();

    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;
    using TransformRef = Ref<engine::Transform>;

    // ---- Fields, in declaration order ----
    std::vector<GameObjectRef> shelfes;
    std::vector<engine::Prefab> product;
    std::vector<GameObjectRef> customers;
    Ref<InteractableObjects> cashierInteractableScript;
    std::vector<TransformRef> killNPC;
    enums::StoreState storeState = enums::StoreState::closed;
    std::shared_ptr<ProductLIst> productList;
    Ref<SoundManager> soundManager;
    Ref<engine::AudioSource> audioSource;
    GameObjectRef board;
    GameObjectRef player;
    GameObjectRef cashier;
    GameObjectRef cashierStanding;
    GameObjectRef cashierOnAd;
    std::vector<TransformRef> customerSpawnPose;
    engine::Prefab boxPrefab;
    std::vector<TransformRef> deliveryPoints;
    Ref<engine::Text> dayCounter;
    Ref<engine::RectTransform> m_JoyStickArea;
    Ref<engine::Light> directionalLight;
    GameObjectRef storeBasketButton;
    std::vector<GameObjectRef> thingsToDisable;
    GameObjectRef tutorialDisablingThings;
    GameObjectRef notificationPopUp;
    GameObjectRef furNotificationPopUp;
    GameObjectRef adsCounter;
    Ref<engine::Text> adsCounterText;
    Ref<engine::VideoPlayer> videoPlayer;
    engine::VideoClip videoClip;
    Ref<engine::Button> videoSkipButton;
    Ref<engine::Button> secondVideoSkipButton;
    Ref<engine::AudioSource> BGMusicAudioSource;
    GameObjectRef characterCrosshair;
    GameObjectRef videoBackgroundImage;
    TransformRef deliveryPosOnAd;
    std::vector<engine::Prefab> randomFurniture;
    std::vector<TransformRef> beforComingFurniture;
    bool fromUpper = false;
    bool fromBasket = false;
    int deliveryNo = 0;
    int dayCount = 1;
    Ref<engine::Text> clock;
    GameObjectRef snowParticles;
    GameObjectRef padestrianCollider;
    GameObjectRef TrafficCars;
    TransformRef randomlyInstantiatedPosition;
    TransformRef tutorialBoxPosition;  // where the tutorial's box is given, in the player's view
    GameObjectRef tutorialBoxGiven;    // the tutorial's box while it exists
    float tutsDragged = 0;             // pixels the view was dragged while the drag hint showed
    bool tutorialPricing = false;      // the tutorial's price step: the rack offers the price button
    std::vector<GameObjectRef> customersObjectPooling;
    std::vector<engine::Prefab> randomlyInstantiatingProducts;
    float randomlyInstantiatedTime = 0;
    float randomlyFurInstantiatedTime = 0;
    engine::Prefab randomlyInstantiatedBox;
    bool delivered = false;
    bool furDelivered = false;
    GameObjectRef adsBoxInstantiated;
    GameObjectRef adsFurnitureInstantiated;
    bool isCashier = false;
    float totalTimeInMinutes = 840;
    float _recieved = 0;
    float _total = 0;
    float _change = 0;
    float _give = 0;
    std::string saveFilePath;
    float startingTime = 7;
    float clockHourCycle = 60;
    float clockTimer = 0;
    float clockHours = 0;
    engine::Event<> UpdatePrice;
    static inline Ref<GameManager> instance;
    bool clockRunning = false;
    engine::Cubemap day, sunRise, night, sunSet;
    engine::Material skyMaterial;
    enums::TimeOfDayGame timeOfDay = enums::TimeOfDayGame::day;
    float timeWaitingDelivery = 30;
    int waitingProducts = 0;
    TransformRef rectWaitingProduct;
    engine::Prefab waitingProductForInstantiat;
    int boughtProducts = 0;
    int generateQuantity = 0;
    bool cashierArriving = false;
    int productValue = 0;
    std::vector<engine::Prefab> furnitureRef;
    std::vector<engine::Prefab> productsRef;
    std::vector<float> timeList;
    int productTaken = 0;
    bool adCashier = false;
    float adCashierTime = 0;
    float totalTimeCashier = 180;
    GameObjectRef draggingRightLeft, movingRightLeft, tutorialBox, PCArrow, lastImage;
    std::vector<Ref<engine::Collider>> desk, pc;
    Ref<engine::Collider> trashCan;
    std::vector<Ref<engine::Button>> upperButtons;
    bool cashReceiving = false;
    bool allPurchased = false;
    bool isTutorial = false;
    bool rewardedAdButtonClicked = false;
    int tutsMovTime = 1;
    float tutsTimer = 0;
    float adsTimer = 0;
    int furValue = 0;
    float setGive = 0;
    float delayTimeToGenerateCustomer = 2;
    float timer = 0;
    bool courotineRunning = false;
    Ref<PlayerInteract> _playerInteract;
    Ref<StoreHandling> _storeHandling;
    Ref<Cashier> _cashier;
    bool PickUpObjectReward = false, PickFurnitureReward = false, instantCallingReward = false,
         doubleTimeReward = false, doubleEnergyReward = false, doubleCashReward = false, hireCashierReward = false,
         firstVideoSkip = false, secondVideoSkip = false;

    // ---- Lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    // ---- Start-up and main loop ----
    void EnableControl();
    void DisableControl();
    void DisableStoreBasket();
    void UpperButton();
    void BasketButton();
    // The ordering panel's close button: the panel goes and the controls come back.
    void CloseOrderingPanel();
    void EnableCashier();
    void EnableCashierOnAd();
    void DisableCashier();
    void DisableBarricade();
    void CashierDirecting();
    void ShowInterstiatialAd();
    void ButtonClickSound();
    void TimerDelay(const std::function<void()>& act);

    // ---- Catalogue forwarders ----
    float GetProductPrice(const std::string& name);
    float GetProductXP(const std::string& name);

    // ---- Save game ----
    void SaveData();
    void LoadPlayerPosition();
    GameData LoadGameData();
    void SaveGameData(const GameData& gameData);
    // Appends a record and returns its id.
    int SaveInstantiatedObject(engine::GameObject* obj, const std::string& prefName, int number,
                               engine::GameObject* box);
    engine::Routine DelayedSaving(Ref<engine::GameObject> obj);
    // Drops the record of the box that holds `obj` (one of its products, or the box itself), and
    // no other; nothing when `obj` is in no box with a record.
    void RemoveSavedObject(engine::GameObject* obj);
    // ---- Box records ----
    // A box's own record (its InteractableObjects::savedRecord) written with what the box holds,
    // at `at` with `rotation`; a box that holds nothing has no record, so an emptied box's goes.
    // A box waiting for its filling keeps its record's count.
    void SaveBox(engine::GameObject& box, engine::Vector3 at, engine::Quaternion rotation);
    // What the box holds changed (a product placed from it or taken back into it): its record's
    // count follows, where the record stands.
    void SaveBoxContents(engine::GameObject& box);
    // The box leaves the store (the bin, the tutorial's thrown box): its own record goes.
    void RemoveSavedBox(engine::GameObject& box);
    // Whether a record is a box's (its name a product's) rather than a furniture piece's.
    static bool IsBoxRecord(const InstantiatedObjectData& record);
    // An ordered box not yet delivered: its record and its product, oldest first. The delivered
    // box takes the record of the first one of its product.
    struct BoxToCome {
        int record = 0;
        std::string product;
    };
    std::vector<BoxToCome> boxesToCome;
    // True from the moment the saved boxes stand rebuilt (or, in the tutorial, the store was
    // emptied): from then on the box records are the loose boxes and the boxes to come.
    bool boxesRebuilt = false;
    // Records the rebuild skipped (no such product, no place in the world, a count no box
    // holds): left in the file as they are, with no box.
    std::vector<int> recordsSkipped;
    // Writes of "gamedata.json" so far, so that a reader knows when to read it again.
    uint64_t gameDataWrites = 0;
    void RemoveSavedFurniture(engine::GameObject* obj);
    static bool ComparePositions(engine::Vector3 pos1, engine::Vector3 pos2);
    void ClearingData();
    void RemoveAllData();
    void SaveProductsData();
    engine::Routine LoadInstantiatedObjects();
    // A box of that product at `pos` (the box drop point when `pos` is zero), carrying the record
    // `record` when it has one; the box made.
    engine::GameObject* GenerateBoxHelper(const engine::Prefab& productTemplate, engine::Vector3 pos, int record = 0);
    void GenerateFurniture(const engine::Prefab& prod, engine::Vector3 pos, engine::Quaternion rot);
    engine::Routine RigDisable(Ref<engine::GameObject> prod);
    void DisableRigBody(engine::GameObject* obj);

    // ---- Names ----
    // The name without any "(Clone)" or " Ad", trimmed.
    static std::string CleanName(const std::string& name);
    // Renames the object to its clean name.
    void CleanShelfName(engine::GameObject* obj);
    // Adds a shelf unit customers shop in (once) and subscribes its levels to price updates.
    void AddtoShelves(engine::GameObject* unit);

    // ---- The day clock, the sky and the day end (GameManagerDay.cpp) ----
    // One frame of the clock: one in-game minute per second of play, the hour turning after 60.
    void CloclCycle();
    // Sky, sun, ambient light and the time of day from the hour; at 21:00 night falls.
    void SkyBoxCycle();
    // The day-end button: closes the store and shows the day's accounts (refused while anyone
    // is queued at the counter).
    void DayComplete();
    // The summary's continue: the next day at 07:00.
    void DayEndContinue();
    void RateUs();
    // The clock and the day's accounts, for the dump.
    void DescribeDay(nlohmann::ordered_json& out) const;
    // The store's lamps, lit from nightfall until the next day begins.
    std::vector<GameObjectRef> nightLights;

    // ---- Customers (GameManagerCustomers.cpp) ----
    // One spawn pass: each shelf unit with a stocked shelf gets one customer from the pool.
    void CustomersPull();
    // A customer goes back to the pool (once, however often it is returned).
    void CustomersPush(engine::GameObject* obj);
    // The position of a random exit point.
    engine::Vector3 KillNPC();
    // The store has opened: spawning is driven by the pacing timer alone.
    void CallPull();
    // The store has closed: customers who have picked nothing yet are sent away.
    void OnStoreClosed();
    // A product a customer took and did not pay for, and the shelf it came from (if known).
    struct UnpaidProduct {
        GameObjectRef product;
        Ref<InteractableObjects> from;
    };
    // Unpaid products go back: each to the shelf it came from while that shelf has room for it,
    // else to the nearest shelf of the same product with room, else into a box of their own at
    // the box drop point, saved like a delivered box. `near` stands for the shelf of a product
    // whose shelf is not known.
    void PutBackProducts(const std::vector<UnpaidProduct>& products, engine::Vector3 near);
    // The shelf nearest `near` that holds this product and has room for one more, if any.
    InteractableObjects* NearestShelfWithRoomFor(const engine::GameObject& product, engine::Vector3 near) const;
    // Products no shelf could take go back into the store's stock: boxes of them at the box drop
    // point, each with its saved record as a delivered box has (GameManagerDelivery.cpp).
    void ReturnToStock(const std::string& productName, const std::vector<engine::GameObject*>& products);

    // ---- Checkout payment (GameManagerPayment.cpp) ----
    void CustomerHandMoney();
    void CustomerUnHandMoney();
    // The cash handed over: the total plus 1.00 to 1.90 in whole cents (1.50 in the tutorial).
    void SetReceied();
    void SetChange(float value);
    // One denomination added to the change counted out.
    void SetGive(float value);
    void DeleteOne();
    void ResetChange();
    void ConfermChange();
    void ConfermCard();
    // The hired cashier settles the sale as a card sale.
    void CashierHelper();
    void ConfirmCardCashier();
    void ChangeHelper();
    // The sale in progress, for the dump.
    void DescribeSale(nlohmann::ordered_json& out) const;
    // The customer whose payment is held out: set when the counter asks for the payment, cleared
    // once the sale is booked, so a sale's money is booked once, and only while it is served.
    GameObjectRef payingCustomer;
    // ---- Deliveries ----
    // An ordered item's waiting widget; `energy` is the price of hurrying it.
    void GenerateBuyingProductQuiry(const engine::Prefab& product, int energy);
    // The saved record of an ordered box, at the box drop point, before it comes.
    void SaveBoxBeforeComing(const engine::Prefab& product);
    // Reserves the next furniture drop point and saves the ordered piece there.
    void SaveFurnitureBeforeComing(const engine::Prefab& product);
    // Starts the delivery routine unless one is already waiting.
    void CallingHelper();
    // Delivers the queues, boxes first, one item per wait of timeWaitingDelivery seconds.
    engine::Routine PurchaseCalling();
    void GenerateBoxProduct(const engine::Prefab& product);
    void GenerateFurnitureProduct(const engine::Prefab& product);
    // The instant-delivery reward: every queued item comes now, one a second.
    void CallingOnAd();
    engine::Routine CallingOnAdHelper();
    // Two energy cut the current wait to a second.
    void InstantCalling();
    float WaitingDeliveryTime();
    // Seconds left of the current delivery wait: the wait less what the running routine has
    // waited (its whole-second steps, so the delivery comes at most this long from now).
    float DeliveryTimeLeft() const;
    void RemoveBeforeComing(engine::GameObject* obj);
    // The free offers: a box every 120 s and a piece of furniture every 130 s, each for 60 s.
    void RandomBox();
    void RandomFurniture();
    void RandomBoxOfferStep();
    void RandomFurnitureOfferStep();
    void GenerateRandomBoxproductOnAd(const engine::Prefab& product);
    void GeneraterandomFurnitureOnAd(const engine::Prefab& furniture);
    void MakeDeliveryChildOff();
    // The ad facade's answer to a rewarded ad: grants the first raised reward when it was
    // earned, and clears every flag in both cases.
    void GiveRewardAfterAd(bool giveReward);
    // The delivery queue, the waiting widgets and the free offers.
    void DescribeState(nlohmann::ordered_json& out) const override;
    // Seconds the running delivery routine has waited so far.
    float deliveryWaited = 0;

    // ---- Intro videos and the tutorial's start ----
    void VideoEnding();
    void SecondVideoEnding();
    void DisableImage();
    void EnableVideoEndButton();
    void EnableSecondVideoEndButton();
    void SkipVideoOnAd();
    void SecondSkipVideoOnAd();
    void TutorialStartImageEnabler();
    void LastImageDone();
    // The tutorial's box of the tutorial product (the first free-offer product) at
    // `tutorialBoxPosition`, its marker shown. A tutorial box lost with products still in it
    // is given again; an emptied one gone leads on to the price.
    void GiveTutorialBox();
    // A drag of the look surface during the tutorial: the drag hint goes once the view was
    // swept far enough, as it goes after a second of dragging.
    void LookDragged(float pixels);
    // The drag hint done: the joystick comes back with the hint to walk, which goes once the
    // player has walked a moment.
    void DragHintDone();
    // Seconds walked while the walk hint showed.
    float tutsWalked = 0;
    // Switches the colliders the tutorial locks (sign, trash can, counter, computer) off or on.
    void SetTutorialLocks(bool locked);
    bool IsPointerOverJoystickArea(engine::Vector2 screenPoint);
    // Checkout: the scanned product leaves the basket, its price joins the bill, and it flies to
    // the counter's bagging point.
    void RemoveProduct(engine::GameObject* product);
    void SetTotal(float price);
    engine::Vector3 CheckOutPos();

    // ---- The hired cashier (GameManagerCashier.cpp) ----
    // Start-up: a shift stored as running goes on where it stopped (once: its keys say which
    // shift and how much is left); without one, both candidates walk in when the cashier
    // service is owned.
    void RestoreCashier();
    void ResumeAdCashier();
    // A candidate was hired (fee paid or ad watched): the shift is stored from this moment, so a
    // restart while it walks to the counter finds it standing there, with its whole shift.
    void CashierHired(bool byAd);
    // The hired candidate reached the counter; its shift starts.
    void CashierArrived(bool byAd);
    // A shift is running or a hired candidate is on its way to the counter.
    bool CashierShiftOn() const;
    // "none", "offered", "to counter", "taking over" or "on duty", and the shift's seconds left.
    void DescribeCashier(nlohmann::ordered_json& out) const;

    // The data folder file names.
    static constexpr const char* kPlayerFile = "playerFile.json";
    static constexpr const char* kGameDataFile = "gamedata.json";

private:
    // The offered furniture piece whose countdown label is known, and that label.
    GameObjectRef offerCountdownOf_;
    Ref<engine::Text> offerCountdown_;
    // What the sky cycle last applied, so a frame of an unchanged hour sets nothing.
    struct SkyApplied {
        float hours = -1;
        engine::Material material;
        uint64_t version = 0;
        int lights = -1;  // the night lights: -1 not yet switched, 0 off, 1 on
    } skyApplied_;
    void OpenOrderingPanel();
    std::string DataFile(const char* name) const;
    static std::string ShiftText(float seconds);
};
