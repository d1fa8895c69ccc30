/*
 * Destroys the topmost parent above this component, and everything beneath it.
 */
#include "menu/InAppLoadingMenu.h"

#include "platform/object.h"

void InAppLoadingMenu::destroyMe() {
    engine::Destroy(&transform().root().gameObject());
}
