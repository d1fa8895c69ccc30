#pragma once
// Small helpers the hands' source files share: the controllers they reach and showing an object.

#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/object.h"

namespace hands {

inline GameManager* Gm() {
    return GameManager::instance.get();
}
inline UIManager* Hud() {
    return UIManager::instance.get();
}
inline bool Tutorial() {
    auto* gm = Gm();
    return gm && gm->isTutorial;
}
// Shows or hides the object, leaving it alone when it already is so.
inline void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

}  // namespace hands
