#pragma once
// The store's templates that do not come from a data table: the delivery box and the free box,
// the waiting-order widget of the HUD, customers, the cashiers and cars.
//
// A box's children, counting from 0: 0 "Model", 1 "Slots" (9 product slots), 2 the label
// ("Canvas": 0 background, 1 product picture, 2 product name, 3 count; on the free box
// "CanvasAd" with the countdown), 3 "TutorialMarker" (hidden), 4 "HighLight" (hidden).

#include <memory>
#include <string>

#include "platform/animation.h"
#include "platform/math.h"
#include "platform/object.h"

namespace content {

inline constexpr const char* kBoxTemplate = "Box";
// The cleaned name of the free box (" Ad" removed) is the box's own.
inline constexpr const char* kFreeBoxTemplate = "Box Ad";
inline constexpr const char* kWaitingWidgetTemplate = "WaitingProduct";
inline constexpr const char* kCustomerTemplate = "Customer";
inline constexpr const char* kCashierTemplate = "Cashier";
inline constexpr const char* kStandingCashierTemplate = "CashierStanding";
inline constexpr const char* kCarTemplate = "Car";

inline constexpr int kBoxSlots = 9;
inline constexpr int kBoxLabelChild = 2;
inline constexpr int kBoxTutorialMarkerChild = 3;
inline constexpr const char* kFreeBoxLabelName = "CanvasAd";

// A customer's legs and arms (left leg, right leg, left arm, right arm): the desktop view swings
// them while the customer walks.
inline constexpr int kLimbCount = 4;
inline constexpr const char* kLimbNames[kLimbCount] = {"Leg L", "Leg R", "Arm L", "Arm R"};

// The authored animator controllers of customers and of cashiers (parameters "Speed",
// "HandMoney" and, for customers, "angry", "Grin", "approval"; the state "Pick Up Medium").
std::shared_ptr<const engine::AnimatorController> CustomerAnimator();
std::shared_ptr<const engine::AnimatorController> CashierAnimator();

// Registers the templates above. Copies of the customer and cashier templates start inactive.
void RegisterStoreTemplates();

// Recolours the main look of a customer, cashier or car copy.
void Tint(engine::GameObject& character, engine::Color colour);

}  // namespace content
