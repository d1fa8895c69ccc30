#include "world/HideNearView.h"

#include "platform/rendering.h"

using namespace engine;

// Drawn while it was away (see OnDisable); decided at once, not a frame late.
void HideNearView::OnEnable() {
    drawn_ = true;
    LateUpdate();
}

void HideNearView::LateUpdate() {
    Camera* view = Camera::main();
    bool near = false;
    if (view) {
        Vector3 apart = transform().position() - view->transform().position();
        apart.y = 0;
        near = apart.magnitude() < distance;
    }
    if (near == !drawn_) return;
    Draw(!near);
}

// A hidden marker shown again later starts drawn, whatever it was when it went.
void HideNearView::OnDisable() {
    Draw(true);
}

void HideNearView::Draw(bool shown) {
    drawn_ = shown;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(shown);
}
