#include "game/Pref.h"

namespace Prefs {

namespace {
double cashIn = 0;
double cashOut = 0;

// The change the stored cash went through (as the store holds it, in the float it is kept in).
// The cash is the one key the ledger books: the table's own key, not a name that reads the same.
void Book(const keys::Key<float>& key, double amount) {
    if (&key != &keys::PREF_MONEY_COUNT) return;
    (amount >= 0 ? cashIn : cashOut) += amount >= 0 ? amount : -amount;
}
void Book(const keys::Form<float>::Named&, double) {}

template <class K>
void Initialise(const K& key, float value) {
    if (!keys::Has(key)) keys::Set(key, value);
}
template <class K>
void Add(const K& key, float amount) {
    const float before = keys::Get(key, 0.0f);
    keys::Set(key, before + amount);
    Book(key, static_cast<double>(keys::Get(key, 0.0f)) - before);
}
}  // namespace

// A missing key reads as 0 here, whatever the table's default.
void Pref::InisializePrefFloat(const keys::Key<float>& key, float value) {
    Initialise(key, value);
}
void Pref::InisializePrefFloat(const keys::Form<float>::Named& key, float value) {
    Initialise(key, value);
}

float Pref::GetPrefsFloat(const keys::Key<float>& key) {
    return keys::Get(key, 0.0f);
}
float Pref::GetPrefsFloat(const keys::Form<float>::Named& key) {
    return keys::Get(key, 0.0f);
}

void Pref::IncreaseFloatPref(const keys::Key<float>& key, float amount) {
    Add(key, amount);
}
void Pref::IncreaseFloatPref(const keys::Form<float>::Named& key, float amount) {
    Add(key, amount);
}

void Pref::DecreaseFloatPref(const keys::Key<float>& key, float amount) {
    Add(key, -amount);
}
void Pref::DecreaseFloatPref(const keys::Form<float>::Named& key, float amount) {
    Add(key, -amount);
}

double Pref::CashTakenIn() {
    return cashIn;
}

double Pref::CashPaidOut() {
    return cashOut;
}

}  // namespace Prefs
