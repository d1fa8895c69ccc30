#include "game/Pref.h"

namespace Prefs {

namespace {
double cashIn = 0;
double cashOut = 0;

// The change the stored cash went through (as the store holds it, in the float it is kept in).
void Book(std::string_view hash, double amount) {
    if (hash != Pref::PREF_MONEY_COUNT) return;
    (amount >= 0 ? cashIn : cashOut) += amount >= 0 ? amount : -amount;
}
}  // namespace

// The helpers take any float key of the table (cash, XP, the day's accounts, prices).
void Pref::InisializePrefFloat(std::string_view hash, float value) {
    if (!keys::Exists(hash)) keys::Write(hash, value);
}

float Pref::GetPrefsFloat(std::string_view hash) {
    return keys::Read(hash, 0.0f);
}

void Pref::IncreaseFloatPref(std::string_view hash, float amount) {
    const float before = keys::Read(hash, 0.0f);
    keys::Write(hash, before + amount);
    Book(hash, static_cast<double>(keys::Read(hash, 0.0f)) - before);
}

void Pref::DecreaseFloatPref(std::string_view hash, float amount) {
    const float before = keys::Read(hash, 0.0f);
    keys::Write(hash, before - amount);
    Book(hash, static_cast<double>(keys::Read(hash, 0.0f)) - before);
}

double Pref::CashTakenIn() {
    return cashIn;
}

double Pref::CashPaidOut() {
    return cashOut;
}

}  // namespace Prefs
