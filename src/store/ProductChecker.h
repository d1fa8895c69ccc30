#pragma once
// Marks a row of the order cart as standing for furniture or for boxes of a product.

#include "platform/object.h"

class ProductChecker : public engine::Component {
public:
    bool isFurniture = false;
};
