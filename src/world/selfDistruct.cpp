#include "world/selfDistruct.h"

#include "platform/fields.h"

using namespace engine;

STORE_COMPONENT(selfDistruct)

const FieldTable* selfDistruct::BindableFields() const {
    static const FieldTable table("selfDistruct", {Field("timeTaken", &selfDistruct::timeTaken)});
    return &table;
}

void selfDistruct::OnEnable() {
    // Each activation gets its whole time, whatever an earlier one had left.
    CancelInvoke("Hide");
    Invoke("Hide", timeTaken, [this] { gameObject().SetActive(false); });
}
