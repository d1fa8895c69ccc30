#include "world/selfDistruct.h"

using namespace engine;

void selfDistruct::OnEnable() {
    // Each activation gets its whole time, whatever an earlier one had left.
    CancelInvoke("Hide");
    Invoke("Hide", timeTaken, [this] { gameObject().SetActive(false); });
}
