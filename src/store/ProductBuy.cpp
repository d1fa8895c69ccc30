#include "store/ProductBuy.h"

#include "game/DayHistory.h"
#include "game/GameManager.h"
#include "game/Pref.h"
#include "game/SoundManager.h"
#include "game/StoredKeys.h"
#include "game/UIManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/tween.h"
#include "store/ProductLIst.h"

using namespace engine;

namespace {
constexpr float kFlightToBagging = 0.7f;
constexpr float kScanToRemoval = 1.0f;
}  // namespace

void ProductBuy::OnEnable() {
    if (auto* outline = GetComponent<Outline>()) outline->SetEnabled(false);
}

void ProductBuy::OnPointerClick(const PointerEventData&) {
    StartRoutine(CheckProduct());
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->itemClickSound);
    else
        Debug::Log("Sound Manager is not found");
}

void ProductBuy::ScanFirstSteps() {
    if (auto* col = GetComponent<Collider>()) col->SetEnabled(false);
    scanned_ = true;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    gm->RemoveProduct(&gameObject());
    // The price current at the tap goes on the bill; later price changes do not reach it.
    const float price = gm->GetProductPrice(gameObject().name);
    gm->SetTotal(price);
    history::CountSold(gameObject().name, price,
                       gm->productList ? gm->productList->GetProductOriginalPrice(gameObject().name) : 0.0f);
    Tween::Move(transform(), gm->CheckOutPos(), kFlightToBagging);
}

Routine ProductBuy::CheckProduct() {
    ScanFirstSteps();
    co_await Wait{kScanToRemoval};
    if (GameManager* gm = GameManager::instance.get(); gm && gm->isTutorial) gm->productTaken++;
    Helper();
    Destroy(&gameObject());
}

void ProductBuy::ProductCheck() {
    ScanFirstSteps();
    Invoke("Destroyer", kScanToRemoval, [this] { Destroyer(); });
}

void ProductBuy::Destroyer() {
    // Helper looks the experience up by this object's name, so it runs before Destroy.
    Helper();
    Destroy(&gameObject());
}

void ProductBuy::Helper() {
    GameManager* gm = GameManager::instance.get();
    const float xp = gm ? gm->GetProductXP(gameObject().name) : 0.0f;
    Prefs::Pref::IncreaseFloatPref(keys::XP, xp);
    if (auto* ui = UIManager::instance.get()) ui->IncreaseFillAmount();
}
