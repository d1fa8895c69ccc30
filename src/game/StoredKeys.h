#pragma once
// Every key the game keeps in the stored settings, declared once with its kind and the value it
// reads as while absent. Game code reads and writes them only through Get/Set below, so a key can
// never be read as one kind and written as another; the scenario runner and the state dump look
// kinds up here too (Describe).
//
// Numbered and named keys are a form: a fixed stem before or after a part that changes ("license"
// + n, product name + "PREF_PICKED_PRICE", shelf stem + "Count").

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace keys {

enum class Kind { Int, Float, String };

template <class T>
struct KindOf;
template <>
struct KindOf<int> {
    static constexpr Kind value = Kind::Int;
};
template <>
struct KindOf<float> {
    static constexpr Kind value = Kind::Float;
};
template <>
struct KindOf<std::string> {
    static constexpr Kind value = Kind::String;
};

// One fixed key.
template <class T>
struct Key {
    using Value = T;
    const char* name;
    // What the key reads as while it is absent (a string key's default is text).
    std::conditional_t<std::is_same_v<T, std::string>, const char*, T> def;
};

// A family of keys: prefix + part + suffix. The part is a number for numbered forms.
template <class T>
struct Form {
    using Value = T;
    const char* prefix;
    const char* suffix;
    std::conditional_t<std::is_same_v<T, std::string>, const char*, T> def;
    bool numbered = false;  // the part is a whole number ("license3")

    // The key of one member of the family, read with the form's default.
    struct Named {
        using Value = T;
        std::string name;
        std::conditional_t<std::is_same_v<T, std::string>, const char*, T> def;
    };
    Named operator()(std::string_view part) const { return {prefix + std::string(part) + suffix, def}; }
    Named operator()(int number) const { return (*this)(std::to_string(number)); }
};

// ---- The player's quantities ----
inline constexpr Key<float> PREF_MONEY_COUNT{"PREF_MONEY_COUNT", 0.0f};  // cash; 100 at the first start
inline constexpr Key<int> energy{"energy", 0};                           // 100, given by the first level check
inline constexpr Key<int> energyfill{"energyfill", 0};                   // 1 once the starting energy was given
inline constexpr Key<float> XP{"XP", 0.0f};                              // experience toward the next level
inline constexpr Key<int> _level{"_level", 0};                           // counted from 0, shown + 1

// ---- The day ----
inline constexpr Key<float> amountused{"amountused", 0.0f};            // spent since the day began
inline constexpr Key<float> productsselling{"productsselling", 0.0f};  // taken in sales since the day began
inline constexpr Key<int> daycounter{"daycounter", 1};                 // created with 1 when missing

// ---- Progress through the first game ----
inline constexpr Key<int> tuts{"tuts", 0};                // 1 once the tutorial is finished
inline constexpr Key<int> tutsDone{"tutsDone", 0};        // 1 once normal play was reached
inline constexpr Key<int> firstTuts{"firstTuts", 0};      // 1 once the first intro video is over
inline constexpr Key<int> disableHand{"disableHand", 0};  // the basket button's hand hint was shown
inline constexpr Key<int> frombasket{"frombasket", 0};    // the basket button opened the cashier page
inline constexpr Key<int> endday1{"endday1", 0};          // the day-end button's hint was shown

// ---- The hired cashier ----
inline constexpr Key<int> cashierOn{"cashierOn", 0};      // a cashier hired for cash stands at the counter
inline constexpr Key<int> cashierOnAD{"cashierOnAD", 0};  // a cashier hired through an ad stands there
inline constexpr Key<float> totalTimeInMinutes{"totalTimeInMinutes", 0.0f};  // seconds left in the cash shift
inline constexpr Key<float> adCashierTime{"adCashierTime", 0.0f};            // seconds worked in the ad shift
inline constexpr Key<int> ownCashier{"ownCashier", 0};                       // the cashier service has been set up

// ---- Licences, services and prices ----
inline constexpr Form<int> _service{"_service", "", 0, true};  // 1 = the cashier, 2 = the store expansion
inline constexpr Form<int> license{"license", "", 0, true};    // product licence n, from 1
// A product's selling price; its default is the catalogue's picked price, which the caller gives.
inline constexpr Form<float> PREF_PICKED_PRICE{"", "PREF_PICKED_PRICE", 0.0f};

// ---- What a box or a shelf holds: stem + "product" / stem + "Count" ----
// A shelf's stem is its name and position, "Rack(1.50, 0.80, -3.25)"; a box's is its instance number.
inline constexpr Form<std::string> product{"", "product", ""};
inline constexpr Form<int> Count{"", "Count", 0};

// ---- The settings toggles, 1 = on ----
inline constexpr Key<int> music{"music", 0};
inline constexpr Key<int> sound{"sound", 0};
inline constexpr Key<int> vibration{"vibration", 0};
inline constexpr Key<float> musicVolume{"musicVolume", 1.0f};  // the pause menu's music volume, 0 ... 1
inline constexpr Key<float> soundVolume{"soundVolume", 1.0f};  // the pause menu's sound volume, 0 ... 1

// ---- The ad and analytics layer ----
inline constexpr Key<int> AppOpenLevelWinCounterString{"AppOpenLevelWinCounterString", 0};
inline constexpr Key<int> firstactive{"firstactive", 0};              // the splash sent the player to the game once
inline constexpr Key<int> ADS_KEY{"ADS_KEY", 1};                      // ads are shown while it is 1
inline constexpr Key<int> GameSession{"GameSession", 0};              // game launches
inline constexpr Key<int> SummitAppTracking{"SummitAppTracking", 0};  // the consent prompt was dismissed
inline constexpr Key<int> RATE_KEY{"RATE_KEY", 1};                    // the rating prompt may be shown
inline constexpr Key<int> CP_Menu{"CP_Menu", 1};                      // the cross-promotion menu may be shown
inline constexpr Form<std::string> tROAS{"tROAS", "", "0"};           // an ad-revenue figure per ad name

// ---- The desktop front end's own settings ----
inline constexpr Key<float> desktopMouseSensitivity{"desktop.mouseSensitivity", 0.0f};
inline constexpr Key<int> desktopInvertLook{"desktop.invertLook", 0};
inline constexpr Key<float> desktopFieldOfView{"desktop.fieldOfView", 0.0f};
inline constexpr Key<float> desktopMasterVolume{"desktop.masterVolume", 0.0f};
inline constexpr Key<int> desktopFullscreen{"desktop.fullscreen", 0};
// A rebound key of the desktop: the action's name after the stem, the key's name as the value.
inline constexpr Form<std::string> desktopKey{"desktop.key.", "", ""};

// ---- What a key may hold ----
// By its kind: an int any int; a float a finite number within ±kLargestFloat, far above any cash,
// price, experience or timer of the game (a store earns a few hundred a day) and far enough below
// the float's own limit (3.4e38) that sums and products of them stay finite and print as numbers.
// A value outside is a mistake of whoever sets it (a scenario's "set"), never stored.
inline constexpr double kLargestFloat = 1e9;
bool InRange(Kind kind, double value);
// The range in words ("a number from -1e+09 to 1e+09").
std::string RangeText(Kind kind);

// What the table says of one concrete key.
struct Description {
    std::string_view form;  // the fixed key, or the form's pattern ("license<n>", "<product>PREF_PICKED_PRICE")
    Kind kind = Kind::Int;
    int intDefault = 0;
    float floatDefault = 0.0f;
    std::string_view stringDefault;
};
// The table's entry for a key, fixed keys first, then the forms; nothing for a key the game
// does not keep.
std::optional<Description> Describe(std::string_view key);
// Every fixed key and every form, in the order above (for tools and tests).
const std::vector<Description>& All();
const char* KindName(Kind kind);

// ---- Reading and writing ----
// A key stored with another kind than the table's is a mistake: the read logs an error naming
// the key and both kinds, and gives the default.
int Read(std::string_view name, int def);
float Read(std::string_view name, float def);
std::string Read(std::string_view name, const char* def);
void Write(std::string_view name, int value);
void Write(std::string_view name, float value);
void Write(std::string_view name, const std::string& value);
void WriteEverySecond(std::string_view name, float value);
bool Exists(std::string_view name);
void Remove(std::string_view name);

namespace detail {
// The same for a name that comes from the table itself (a Key or a Form's member): only the
// stored kind is checked.
int ReadKey(std::string_view name, int def);
float ReadKey(std::string_view name, float def);
std::string ReadKey(std::string_view name, const char* def);
void WriteKey(std::string_view name, int value);
void WriteKey(std::string_view name, float value);
void WriteKey(std::string_view name, const std::string& value);
}  // namespace detail

template <class K>
auto Get(const K& key) {
    return detail::ReadKey(key.name, key.def);
}
// The form's member with a default of the caller's (a product's catalogue price).
template <class K, class D>
auto Get(const K& key, D def) {
    return detail::ReadKey(key.name, static_cast<typename K::Value>(def));
}
template <class K, class V>
void Set(const K& key, const V& value) {
    detail::WriteKey(key.name, static_cast<typename K::Value>(value));
}
// A float that changes every frame (a shift's timer): read back at once, on disk at most once a
// second of play and whenever the stored settings are saved (pause, quit).
template <class K>
void SetEverySecond(const K& key, float value) {
    static_assert(std::is_same_v<typename K::Value, float>, "only float keys change every frame");
    WriteEverySecond(key.name, value);
}
template <class K>
bool Has(const K& key) {
    return Exists(key.name);
}
template <class K>
void Delete(const K& key) {
    Remove(key.name);
}
}  // namespace keys
