#include "npc/Money.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/log.h"

using namespace engine;

// The player takes the cash: the customer hands over its amount and the change panel opens.
// While a cashier is hired the sale is the cashier's: a tap would open a panel it then settles.
void Money::OnPointerClick(const PointerEventData&) {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->isCashier) return;
    gameObject().SetActive(false);
    if (gm) {
        gm->SetReceied();
        gm->CustomerUnHandMoney();
    }
    if (UIManager* ui = UIManager::instance.get()) {
        ui->ShowChnagePanel();
        ui->SetMethodPayementCash();
    }
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->boxPickSound);
    else
        Debug::Log("sound system not found");
}

void Money::MoneyPayCashier() {
    gameObject().SetActive(false);
    if (GameManager* gm = GameManager::instance.get()) {
        gm->SetReceied();
        gm->CustomerUnHandMoney();
    }
}
