// The checkout payment: the bill of the scanned products, the cash handed over and the change
// counted out, the card amount keyed in, and the hired cashier's settling.

#include <algorithm>

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "platform/json.h"
#include "world/InteractableObjects.h"

using namespace engine;

void GameManager::RemoveProduct(GameObject* product) {
    if (!cashierInteractableScript || !cashierInteractableScript->targetCustomer) return;
    auto* customer = cashierInteractableScript->targetCustomer->GetComponent<NpcCustomer>();
    if (!customer) return;
    auto& basket = customer->boughtProducts;
    basket.erase(std::remove_if(basket.begin(), basket.end(), [product](auto& p) { return p.get() == product; }),
                 basket.end());
}

void GameManager::SetTotal(float price) {
    _total += price;
    if (auto* ui = UIManager::instance.get()) {
        UIManager::UpdateTextValue(ui->textTotalMoeny.get(), _total);
        UIManager::UpdateTextValue(ui->textTotalCashierCard.get(), _total);
    }
}

Vector3 GameManager::CheckOutPos() {
    if (cashierInteractableScript && cashierInteractableScript->checkOutPose)
        return cashierInteractableScript->checkOutPose->position();
    return {};
}

// The payment operations come with the checkout payment.
void GameManager::CustomerHandMoney() {}
void GameManager::CustomerUnHandMoney() {}
void GameManager::SetReceied() {}
void GameManager::SetChange(float) {}
void GameManager::SetGive(float) {}
void GameManager::DeleteOne() {}
void GameManager::ResetChange() {}
void GameManager::ConfermChange() {}
void GameManager::ConfermCard() {}
void GameManager::CashierHelper() {}
void GameManager::ConfirmCardCashier() {}
void GameManager::ChangeHelper() {}
void GameManager::DescribeSale(nlohmann::ordered_json&) const {}
