// Operations of the game controller that belong to later parts of the game: the checkout
// helpers the catalogue needs are complete; the rest are named steps that do nothing yet.

#include <algorithm>

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "npc/NpcCustomer.h"
#include "world/InteractableObjects.h"

using namespace engine;

// ---- Checkout ----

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

bool GameManager::IsPointerOverJoystickArea(Vector2 screenPoint) {
    return m_JoyStickArea && RectTransformUtility::RectangleContainsScreenPoint(*m_JoyStickArea, screenPoint);
}

// ---- Day clock and sky ----
void GameManager::CloclCycle() {}
void GameManager::SkyBoxCycle() {}

// ---- Customers ----
void GameManager::CustomersPull() {}
// Customers come with the spawning; until then an open store simply waits for them.
void GameManager::CallPull() {}
// Nobody is in the store to send away until customers come.
void GameManager::OnStoreClosed() {}
