#include "npc/CreditCard.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "platform/log.h"

using namespace engine;

// The player takes the card: the card terminal's keypad opens.
// While a cashier is hired the sale is the cashier's: a tap would open a panel it then settles.
void CreditCard::OnPointerClick(const PointerEventData&) {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->isCashier) return;
    if (gm) gm->CustomerUnHandMoney();
    if (UIManager* ui = UIManager::instance.get()) {
        ui->ShowCardPanel();
        ui->SetMethodPayementCard();
    }
    if (gm && gm->soundManager && gm->audioSource)
        gm->audioSource->PlayOneShot(gm->soundManager->boxPickSound);
    else
        Debug::Log("sound manager not found in credit card");
    gameObject().SetActive(false);
}

void CreditCard::CashierHandlingMoney() {
    gameObject().SetActive(false);
    if (GameManager* gm = GameManager::instance.get()) gm->CustomerUnHandMoney();
}
