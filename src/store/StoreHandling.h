#pragma once
// The store computer's panel: its tab pages and the order cart. The cart has one line per
// product (boxes of 9 units) or furniture piece, each shown as a row with its price and units;
// placing the order takes the money at once and hands every box and piece to the game
// controller's delivery queue.

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ui.h"

class SoundManager;

class StoreHandling : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;
    // The operations the HUD's buttons may run by name ("onClick": "StoreHandling.Op").
    static const engine::HandlerTable& BindableHandlers();

    static inline engine::Ref<StoreHandling> instance;

    std::vector<engine::Ref<engine::GameObject>> panels;  // the tab pages; 0 is the default
    std::vector<engine::Sprite> offSprite;                // a tab button's look while its page is hidden
    std::vector<engine::Sprite> onSprite;                 // ... and while it is shown
    std::vector<engine::Ref<engine::Button>> onButtons;   // the tab buttons, parallel to panels
    engine::Ref<engine::Text> totalValue;
    engine::Ref<engine::GameObject> notEnoughMoney;             // the total is not below the cash
    engine::Ref<engine::GameObject> emptySlots;                 // an order with nothing in the cart
    std::map<std::string, float> newValues;                     // each line's summed order price, by product
    std::vector<engine::Prefab> products;                       // one entry per ordered box, in the order added
    std::vector<engine::Ref<engine::GameObject>> instantiated;  // the cart rows, oldest first
    std::vector<engine::Prefab> furnitures;                     // one entry per ordered piece
    float value = 0;                                            // the cart total
    engine::Ref<engine::Transform> cartList;                    // where the cart rows are made

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DescribeState(nlohmann::ordered_json& out) const override;

    // The panel has been shown: the page its opener asked for (the upper button's page 3, the
    // basket's page 2 once, otherwise page 0), with the orderable items the licences allow.
    void PanelShown();
    // Shows page btn and lights its tab; every other page is hidden.
    void PanelOpening(int btn);
    // Refreshes the licence and service pages and shows the orderable items whose licence the
    // player owns (licence 0: from the start). In StoreHandlingLicences.cpp.
    void CheckLicense();

    void TotalValues();
    void SubtractLast();
    int RemoveAllValuesWithKey(const std::string& key);
    void DeleteAll();
    void BuyAllProducts();
    void BuyProducts();
    void GMCallingHelper();
    void ButtonClickSound();

    // ---- The cart's lines, for the orderable items ----
    // The line of that product, or -1.
    int FindLine(const std::string& product, bool furniture) const;
    // Adds `amount` and `units` to line `index`, on its row too.
    void GrowLine(int index, float amount, int units);
    // A new line shown by `row` (child 1 its price, child 2 its units).
    void AddLine(const std::string& product, bool furniture, float amount, int units, engine::GameObject& row);

    // Plays one of the panel's sounds; without a sound set it is logged and skipped.
    static void PlaySound(engine::AudioClip SoundManager::*clip);

    // ---- Licences, services and the cash-and-energy page (StoreHandlingLicences.cpp) ----
    // A card has the children "Title", "Caption", "Price", "Lock" (shown until its level is
    // reached), "Owned" and "BuyButton" (shown while it is offered and not owned).
    std::vector<int> licenseValue;                          // card k: the stored level licence k + 1 is offered from
    std::vector<engine::Ref<engine::GameObject>> licenses;  // card k stands for licence k + 1
    std::vector<int> licensePrice;                          // by licence number; element 0 is not used
    std::vector<engine::Ref<engine::GameObject>> serviceButtons;  // card k stands for service k + 1
    std::vector<int> unlockServiceValue;        // card k: the stored level service k + 1 is offered from
    std::vector<int> servicePrice;              // service n costs element n - 1
    engine::Ref<engine::GameObject> ownButton;  // its child 0 points the player to the cashier service

    // Buys licence lic (from 1) or service ser (1 the cashier, 2 the expansion) once, when it is
    // offered at the player's level; without the cash the cash-and-energy page opens instead.
    void OwnLicense(int lic);
    void OwnService(int ser);
    // The close button: the panel goes and the player gets the movement controls back.
    void OnClose();
    // The HUD's licence button: the computer opened on its licence page.
    void OpenLicencePage();
    // The cash-and-energy page's buttons: 50 cash or 50 energy after a rewarded ad.
    void CashReward();
    void EnergyReward();
    void CashGiveRewardAfterAd();
    void EnergyGiveRewardAfterAd();
    // The licence and service numbers the player owns, ascending.
    static std::vector<int> OwnedLicences();
    static std::vector<int> OwnedServices();

private:
    struct Line {
        std::string product;
        bool furniture = false;
        float price = 0;
        int units = 0;
    };
    std::vector<Line> lines_;  // parallel to instantiated
    bool started_ = false;

    void ShowNotice(const engine::Ref<engine::GameObject>& notice);
    void ClearCart();
    static void ShowRow(engine::GameObject& row, const Line& line);
};

// On the computer's panel: tells its StoreHandling each time the panel is shown.
class StorePanelOpening : public engine::Component {
public:
    void OnEnable() override;
};
