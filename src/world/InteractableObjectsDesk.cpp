// The checkout counter: its queue of customers and the serving of the first one.

#include "world/InteractableObjects.h"

using namespace engine;

// The queue comes with the checkout counter.
void InteractableObjects::Update() {}
void InteractableObjects::AddCustomerToCashier(GameObject*) {}
void InteractableObjects::UpdateCustomerPosition() {}
void InteractableObjects::DealingWithCustomer() {}
void InteractableObjects::checkingAvailability() {}
void InteractableObjects::HideCard() {}
