#pragma once
// The card a customer holds out at the checkout. Its tap comes with the customer behaviour.

#include "platform/object.h"

class CreditCard : public engine::Component {};
