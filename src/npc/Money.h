#pragma once
// The cash a customer holds out at the checkout. Its tap comes with the customer behaviour.

#include "platform/object.h"

class Money : public engine::Component {};
