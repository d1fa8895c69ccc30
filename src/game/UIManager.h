#pragma once
// The HUD controller: the player's quantities on screen, the pop-ups, the information notice,
// the day summary, and the panels other parts of the game open (payment, prices, settings).
// Its operations are split over several source files by what they do (UIManager*.cpp).

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

class ProductLIst;
class Cashier;

class UIManager : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;
    // The operations the HUD's buttons may run by name ("onClick": "UIManager.Op").
    static const engine::HandlerTable& BindableHandlers();

    template <class T>
    using Ref = engine::Ref<T>;
    using GameObjectRef = Ref<engine::GameObject>;
    using TextRef = Ref<engine::Text>;
    using ButtonRef = Ref<engine::Button>;

    // ---- Fields, in declaration order ----
    GameObjectRef _interractButton, _throwButton, _leaveButton, _openBoxButton, _closeBoxButton, _joyStick;
    // The world's controls and news (the hand buttons, the joystick, the free-offer notices), hidden
    // while a panel the player must answer is open and shown again once it is closed.
    std::vector<GameObjectRef> hiddenUnderPanels;
    Ref<engine::Image> levelImage;
    TextRef levelText;
    GameObjectRef _interactFurniture;
    ButtonRef moveFurnitureRight, moveFurnitureLeft, _releaseButton;
    GameObjectRef _cashierChange, _cashierCard;
    GameObjectRef _levelComplete, _levelCompleteCredentials;
    std::vector<ButtonRef> _cashReceivingButtons;
    TextRef canvasTextMoney;
    TextRef clock;
    ButtonRef dayEndButton;
    GameObjectRef dayEndPanel;
    TextRef _amountSpend, _productSelling, _loss, _profit, _amountRemaining;
    TextRef textReceivedMoeny, textTotalMoeny, textChangeMoeny, textGiveMoeny;
    TextRef textCardTotal;
    TextRef textTotalCashierCard;
    GameObjectRef cashierCard, cashierCash;
    GameObjectRef cashIn, cashOut, energyIn, energyOut;
    engine::Sprite musicOn, musicOff, soundOff, soundOn, VibrationsOn, VibrationsOff;
    ButtonRef musicButton, soundButton, vibButton;
    GameObjectRef pricePanel;
    ButtonRef priceButton;
    Ref<engine::Image> icon;
    ButtonRef plus, minus, OKButton;
    GameObjectRef minusPressed, plusPressed, fridgePanel, rackPanel;
    TextRef textCost, textPrice, textMarketPrice, textProfit;
    TextRef textProductName;  // the product's name as the player reads it
    Ref<engine::Slider> sliderPrice;
    std::shared_ptr<::ProductLIst> ProductLIst;  // the catalogue, under its class name
    TextRef energy;
    GameObjectRef information;
    TextRef informationText;
    GameObjectRef lowEnergyPopUp;
    GameObjectRef x2Product, x2Button, x2Image;
    TextRef ads2xTimer;
    bool adsTextEnable = false;
    float totalTimeAds = 0;
    GameObjectRef tutorialEndPanel;
    Ref<engine::AudioSource> audioSource;
    std::string productName;
    int levlValue = 0;
    engine::Vector3 pos;
    // Shown for a while, once, when the player's progress cannot be saved (a full disk); it
    // carries a canvas of its own. Set by the content; without it the log alone says so.
    engine::Prefab savingFailedNotice;

    static inline Ref<UIManager> instance;

    // ---- Lifecycle ----
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Economy on screen ----
    void CashIn(const std::string& txt);
    void CashOut(const std::string& txt);
    void EnergyIn(const std::string& txt);
    void EnergyOut(const std::string& txt);
    void EnergyCheck();
    void ReduceEnergy(int value);
    void LowPopUpEnergy();
    void checkLevel();
    void IncreaseFillAmount();
    void SetTextValueMoneyCanvas(float value);

    // ---- The information notice ----
    void ShowInformation();
    void InformationDetail(const std::string& infotext);
    void HideInformation();
    void Disabler();

    // ---- Day summary ----
    void AmountSpend(const std::string& amount);
    void ProductsSelling(const std::string& amount);
    void Profit(const std::string& amount);
    void Loss(const std::string& amount);
    void AmountRemaining(const std::string& amount);

    // The value with two decimals and "$"; the string form writes the text unchanged.
    static void UpdateTextValue(engine::Text* t, float value);
    static void UpdateTextValue(engine::Text* t, const std::string& value);

    // ---- Settings toggles: each flips its stored flag and its button's icon ----
    void Music();
    void Sound();
    void Vibrations();
    // The OK of the level-up details: the banner and its details panel go.
    void CloseLevelComplete();
    // The OK of the low-energy notice and the play button of the end of the tutorial.
    void CloseLowEnergyPopUp();
    void CloseTutorialEndPanel();

    // ---- Delivery notices: the waiting strip's pacing ----
    // Schedules the arrival notice after the current delivery wait.
    void InstantDeliveryCalling();
    // The arrival notice: one widget fewer, the arrival sound, the next widget a second later.
    void HideDeliveryCalling();
    void NextCalling();

    // ---- The price panel ----
    // Binds the price button, plus, minus, OK and the slider (when the HUD starts).
    void BindPricePanel();
    void ShowPetPriceButton();
    void HidePetPriceButton();
    void ShowPricePanel();
    void UpdatePricePanelValue();
    void onPlusPressed();
    void onMinusPressed();
    // Typing a price: digits and one point, as on the card terminal, shown in the price text
    // until OK takes it (within the slider's range) or Del takes the last one back.
    void AddPriceDigit(const std::string& key);
    void DeletePriceDigit();
    const std::string& typedPrice() const { return typedPrice_; }
    void ConfermEnterPrice();
    void HidePricePanel();
    float GetMarketePrice(const engine::GameObject* product) const;
    float GetMarkedPrice(const engine::GameObject* product) const;
    void OpenFrigdePanel();
    void OpenRackPanel();

    // ---- The day end (UIManagerDay.cpp) ----
    // Shows the day-end button, with its pointing hint the first time only.
    void ActiveDayEndButton();
    void DeactivateDayEndButton();
    void EnableDaycomplete();
    // The summary's continue button hides the panel.
    void HideDayEndPanel();
    // Beside the summary, the charts of the store's history (game/DayHistory.h) over the last
    // `chartDays` ended days: sales, profit and customers (served, and gone without buying) a bar
    // per day, and the best and worst products by profit. Made under the panel the first time;
    // "ChartRangeButton" switches between 7 and 30 days.
    void ShowDayCharts();
    void ToggleChartRange();
    int chartDays = 7;

    // ---- The payment panels (UIManagerPayment.cpp) ----
    void ShowChnagePanel();
    void HideChnagePanel();
    void ShowCardPanel();
    void HideCardPanel();
    void SetMethodPayementCash();
    void SetMethodPayementCard();
    // The card keypad: a digit or the decimal point appended (up to 12 characters), the last
    // character removed, all removed.
    void AddNumber(const std::string& num);
    void DeleteOneNumber();
    void ResetCardTotal();
    std::string GetCardTotal() const;
    std::string GetCashierTotal() const;
    // The keyed amount rounded to the cent, read with a decimal point whatever the locale. An
    // entry that is not a number (nothing keyed, ".", two points) gives 0 and leaves `ok` false.
    float GetCardTotalFloat(bool* ok = nullptr) const;
    // The change counted turns green once it covers the change owed, red until then.
    void GiveColor(float change, float give);
    void SetTextValueRecieved(float v);
    void SetTextValueTotal(float v);
    void SetTextValueTotalCard(float v);
    void SetTextValueChange(float v);
    void SetTextValueGive(float v);

    // ---- The counter's controls (UIManagerDesk.cpp) ----
    void ShowButtonLeaveDesk();
    void HideButtonLeaveDesk();
    // The leave button (unless a payment panel is open) and its pointing hint.
    void ShowLeaveButtonChild();
    void EnableController();

    // ---- Operations of later parts of the game (stubs until they are built) ----
    void DisableController();
    void DoubleSpeedEnable();
    // The double-speed boost, paid for with a rewarded ad: the game runs twice as fast for 300 s
    // of game time (150 s of real time), counted down on x2Image.
    void X2AdsTiming();
    void AdsTimingEnable();
    void TimingIncreaseHelper();
    void AdsTimingDisable();
    // One frame of the boost's countdown (the HUD's per-frame step).
    void DoubleSpeedStep(float dt);
    void DoubleSpeedDisable();
    void PlayAudioSource();

    // ---- The cashier's hiring panel and shift (UIManagerCashier.cpp) ----
    GameObjectRef hiringPanel;  // the candidate's terms, with its hire, reject and close
    ButtonRef hireButton, hireRejectButton, hireCloseButton;
    GameObjectRef hireNotEnoughMoney;
    TextRef hireObjectiveText, hireCostText;
    GameObjectRef cashierShift;  // the shift's time left, shown while a cashier stands at the counter
    TextRef cashierShiftText;
    Ref<Cashier> hiringFor;  // the candidate whose terms the panel shows
    // Hands a candidate the panel's parts it has not been given.
    void GiveHiringPanelTo(Cashier& candidate);
    void ShowCashierShift(bool shown);
    void SetCashierShiftText(const std::string& text);

    // A notice for a while over the one standing (a step of the first game, "open the store"):
    // when its time is up the standing one comes back, or the notice withdraws if none stands.
    void ShowNotice(const std::string& text, float seconds);
    // The text the notice comes back to, given by InformationDetail; empty once it is hidden.
    const std::string& standingNotice() const { return standingNotice_; }

private:
    void EndTimedNotice();
    void TellWhenSavingFails();
    void ApplyTypedPrice();
    void ShowTypedPrice();
    std::string typedPrice_;
    std::string standingNotice_;
    void HideWorldUnderPanels();
};
