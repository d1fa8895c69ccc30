#pragma once
// Sits inside a loading overlay; destroyMe removes the whole overlay from its root.

#include "platform/object.h"

class InAppLoadingMenu : public engine::Component {
public:
    void destroyMe();
};
