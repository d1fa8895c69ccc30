#pragma once
// A waiting-order widget on the HUD. Its countdown comes with the delivery timer.

#include "platform/object.h"

class ProductWaitingSlider : public engine::Component {};
