// Cameras: the main camera and the projection between the screen and the world.

#include <algorithm>
#include <cmath>

#include "engine/Presentation.h"
#include "platform/time.h"

namespace engine {

namespace {
// Camera-space point (x right, y up, z forward) for normalised device coordinates at depth z.
Vector3 CameraSpace(const Camera& cam, float ndcX, float ndcY, float z) {
    // Half the view's height at depth 1. With a 90 degree field of view it is 1, so ndcY = 1 at
    // depth 5 lies 5 units up.
    float tanHalf = std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {ndcX * tanHalf * cam.aspect() * z, ndcY * tanHalf * z, z};
}
}  // namespace

// With several tagged cameras the one enabled earliest wins; disabling and re-enabling a camera
// moves it to the back.
Camera* Camera::main() {
    for (Camera* c : Presentation().cameras())
        if (c->gameObject().activeInHierarchy() && c->gameObject().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Presentation().cameras())
        if (c->gameObject().activeInHierarchy()) out.push_back(c);
    return out;
}

// At least 1, as is the height, so aspect() and the screen conversions never divide by zero.
int Camera::pixelWidth() const {
    return std::max(1, Screen::width);
}
int Camera::pixelHeight() const {
    return std::max(1, Screen::height);
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Viewport 0..1 becomes -1..1, so 0.5 is the centre. The ray starts on the near plane, and the
// offset from the camera to that start is also its direction.
Ray Camera::ViewportPointToRay(Vector2 viewportPoint) const {
    Vector3 onNear = CameraSpace(*this, viewportPoint.x * 2.0f - 1.0f, viewportPoint.y * 2.0f - 1.0f, nearClipPlane);
    Quaternion q = transform().rotation();
    return Ray(transform().position() + q * onNear, q * onNear);
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    return ViewportPointToRay(
        {screenPoint.x / static_cast<float>(pixelWidth()), screenPoint.y / static_cast<float>(pixelHeight())});
}

// The returned z is the signed depth along the camera's forward axis. Behind the camera it is
// negative, and dividing by it mirrors x and y, so check z before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
    Vector3 local = transform().rotation().Inverse() * (worldPoint - transform().position());
    float z = local.z;
    // A point in the camera's own plane has no projection; keep it finite.
    float depth = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float ndcX = local.x / (depth * tanHalf * aspect());
    float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    Vector3 v = WorldToViewportPoint(worldPoint);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

// Undoes WorldToScreenPoint: z is depth along the forward axis, not distance along the ray. At z =
// 0 every screen point gives the camera's own position.
Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    float ndcX = screenPoint.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    float ndcY = screenPoint.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    return transform().position() + transform().rotation() * CameraSpace(*this, ndcX, ndcY, screenPoint.z);
}

void Camera::OnEnable() {
    Presentation().AddCamera(*this);
}
void Camera::OnDisable() {
    Presentation().RemoveCamera(*this);
}

}  // namespace engine
