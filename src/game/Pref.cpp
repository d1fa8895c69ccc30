#include "game/Pref.h"

namespace Prefs {

// The helpers take any float key of the table (cash, XP, the day's accounts, prices).
void Pref::InisializePrefFloat(std::string_view hash, float value) {
    if (!keys::Exists(hash)) keys::Write(hash, value);
}

float Pref::GetPrefsFloat(std::string_view hash) {
    return keys::Read(hash, 0.0f);
}

void Pref::IncreaseFloatPref(std::string_view hash, float amount) {
    keys::Write(hash, keys::Read(hash, 0.0f) + amount);
}

void Pref::DecreaseFloatPref(std::string_view hash, float amount) {
    keys::Write(hash, keys::Read(hash, 0.0f) - amount);
}

}  // namespace Prefs
