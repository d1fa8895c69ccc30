#include "game/Pref.h"

#include "platform/settings.h"

namespace Prefs {

using engine::Settings::GetFloat;
using engine::Settings::HasKey;
using engine::Settings::SetFloat;

void Pref::InisializePrefFloat(std::string_view hash, float value) {
    if (!HasKey(hash)) SetFloat(hash, value);
}

float Pref::GetPrefsFloat(std::string_view hash) {
    return GetFloat(hash, 0.0f);
}

void Pref::IncreaseFloatPref(std::string_view hash, float amount) {
    SetFloat(hash, GetFloat(hash, 0.0f) + amount);
}

void Pref::DecreaseFloatPref(std::string_view hash, float amount) {
    SetFloat(hash, GetFloat(hash, 0.0f) - amount);
}

}  // namespace Prefs
