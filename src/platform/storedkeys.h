#pragma once
// Typed keys of the stored settings and the one table they are declared in.
//
// Each owner of stored keys (the game, the ad layer, the menu, the desktop front end) declares
// its own keys in its own header with Key<T> or Form<T>, and puts them into the table with one
// Declaration. Code reads and writes them only through Get/Set below, so a key can never be read
// as one kind and written as another; the scenario runner and the state dump look kinds up in the
// table (Describe) and so see every declared key, whoever owns it.
//
// A key declared twice, or with two kinds, is a mistake of the code: it is reported as an error
// when a world starts (ReportProblems), naming the key and both owners. The first declaration
// stays in force.
//
// Numbered and named keys are a form: a fixed stem before or after a part that changes ("license"
// + n, product name + "PREF_PICKED_PRICE", shelf stem + "Count").

#include <initializer_list>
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

// What a key of kind T reads as while absent (a string key's default is text).
template <class T>
using Default = std::conditional_t<std::is_same_v<T, std::string>, const char*, T>;

// One fixed key.
template <class T>
struct Key {
    using Value = T;
    const char* name;
    Default<T> def;
};

// A family of keys: prefix + part + suffix. The part is a number for numbered forms.
template <class T>
struct Form {
    using Value = T;
    const char* prefix;
    const char* suffix;
    Default<T> def;
    bool numbered = false;   // the part is a whole number ("license3")
    const char* part = "n";  // what the part stands for, in the table's pattern ("<product>PREF_PICKED_PRICE")

    // The key of one member of the family, read with the form's default.
    struct Named {
        using Value = T;
        std::string name;
        Default<T> def;
    };
    Named operator()(std::string_view part) const { return {prefix + std::string(part) + suffix, def}; }
    Named operator()(int number) const { return (*this)(std::to_string(number)); }
};

// ---- What a key may hold ----
// By its kind: an int any int; a float a finite number within ±kLargestFloat, far above any cash,
// price, experience or timer of the game (a store earns a few hundred a day) and far enough below
// the float's own limit (3.4e38) that sums and products of them stay finite and print as numbers.
// A value outside is a mistake of whoever sets it (a scenario's "set"), never stored.
inline constexpr double kLargestFloat = 1e9;
bool InRange(Kind kind, double value);
// The range in words ("a number from -1e+09 to 1e+09").
std::string RangeText(Kind kind);

// What the table says of one key or form.
struct Description {
    std::string form;  // the fixed key, or the form's pattern ("license<n>", "<product>PREF_PICKED_PRICE")
    Kind kind = Kind::Int;
    int intDefault = 0;
    float floatDefault = 0.0f;
    std::string stringDefault;
    std::string owner;  // who declared it ("the game", "the ad layer")
};

// ---- Declaring keys ----
// One entry of a declaration: a fixed key or a form.
struct Declared {
    std::string prefix, suffix;  // a fixed key's whole name is its prefix
    bool fixed = true;
    bool numbered = false;
    Description d;

    template <class T>
    Declared(const Key<T>& k) : prefix(k.name), d(Of<T>(k.name, k.def)) {}
    template <class T>
    Declared(const Form<T>& f)
        : prefix(f.prefix),
          suffix(f.suffix),
          fixed(false),
          numbered(f.numbered),
          d(Of<T>(std::string(f.prefix) + "<" + f.part + ">" + f.suffix, f.def)) {}

private:
    template <class T>
    static Description Of(std::string form, Default<T> def) {
        Description d;
        d.form = std::move(form);
        d.kind = KindOf<T>::value;
        if constexpr (std::is_same_v<T, std::string>)
            d.stringDefault = def;
        else if constexpr (std::is_same_v<T, int>)
            d.intDefault = def;
        else
            d.floatDefault = def;
        return d;
    }
};

// Puts an owner's keys into the table for as long as it lives. An owner declares one at namespace
// scope beside its keys:
//     inline const keys::Declaration kAdKeys{"the ad layer", {ADS_KEY, RATE_KEY, tROAS}};
class Declaration {
public:
    Declaration(std::string_view owner, std::initializer_list<Declared> entries);
    ~Declaration();
    Declaration(const Declaration&) = delete;
    Declaration& operator=(const Declaration&) = delete;

private:
    int id_;
};

// The mistakes of the declarations in force: every key or form declared twice, or with two kinds,
// in words ("Stored key \"energy\" is declared as an int by the game and as a float by ...").
std::vector<std::string> Problems();
// Logs each of them as an error; a world does it when it starts.
void ReportProblems();

// ---- The table ----
// The table's entry for a key: a fixed key first, then the forms (one with a fixed prefix before
// one with only a suffix, then the longer fixed text); nothing for a key no one declared.
std::optional<Description> Describe(std::string_view key);
// Every fixed key and every form, in the order declared (for tools and tests).
std::vector<Description> All();
const char* KindName(Kind kind);

// ---- Reading and writing ----
// By name, for tools: a key stored with another kind than the table's is a mistake: the read logs
// an error naming the key and both kinds, and gives the default; so does a key not in the table.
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
void WriteKeyEverySecond(std::string_view name, float value);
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
    detail::WriteKeyEverySecond(key.name, value);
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
