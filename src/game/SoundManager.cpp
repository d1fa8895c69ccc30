/*
 * Lists the component's sound clips in a table that pairs a text name with a member pointer, so a
 * clip can be reached by name.
 */
#include "game/SoundManager.h"

#include "platform/fields.h"

const engine::FieldTable* SoundManager::BindableFields() const {
    using engine::Field;
    // Built on the first call and shared by every instance, since a member pointer names a field
    // and not one object's copy of it. The names are plain strings the compiler does not compare
    // with the members, so renaming a member leaves its string as it was, and a new clip needs its
    // own line here.
    static const engine::FieldTable table(
        "SoundManager", {
                            Field("shopOpenSound", &SoundManager::shopOpenSound),
                            Field("orderArrivalSound", &SoundManager::orderArrivalSound),
                            Field("customerInSound", &SoundManager::customerInSound),
                            Field("customereachedCheckoutSound", &SoundManager::customereachedCheckoutSound),
                            Field("buyClickSound", &SoundManager::buyClickSound),
                            Field("addButtonClickSound", &SoundManager::addButtonClickSound),
                            Field("tappingSound", &SoundManager::tappingSound),
                            Field("cashCountSound", &SoundManager::cashCountSound),
                            Field("coinsSound", &SoundManager::coinsSound),
                            Field("currencySound", &SoundManager::currencySound),
                            Field("deleteSound", &SoundManager::deleteSound),
                            Field("throwSound", &SoundManager::throwSound),
                            Field("itemClickSound", &SoundManager::itemClickSound),
                            Field("doorOpenCloseSound", &SoundManager::doorOpenCloseSound),
                            Field("panelOpeningSound", &SoundManager::panelOpeningSound),
                            Field("boxPickSound", &SoundManager::boxPickSound),
                            Field("levelCompleteSound", &SoundManager::levelCompleteSound),
                            Field("userVoice", &SoundManager::userVoice),
                        });
    // The table is static, so the pointer stays valid after the return and the caller must not
    // delete it.
    return &table;
}
