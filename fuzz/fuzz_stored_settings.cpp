// The stored settings as the game reads them: values of any key and kind written, read back
// through the table of stored keys (a key stored in another kind than the game keeps reads as
// its default) and shown in the game's number forms, then read again by the next start.
//
// The input is lines of "<kind>\t<key>\t<value>", kind i (int), f (float) or s (text); a key or a
// text may hold any byte but a tab or a newline.

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "FuzzSupport.h"
#include "engine/World.h"
#include "game/Format.h"
#include "game/StoredKeys.h"
#include "platform/settings.h"

namespace {

using Value = std::variant<int, float, std::string>;
using engine::Settings::SettingEntry;

std::vector<std::pair<std::string, Value>> Entries(std::string_view text) {
    std::vector<std::pair<std::string, Value>> out;
    while (!text.empty() && out.size() < 64) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        size_t tab1 = line.find('\t');
        if (line.size() < 2 || tab1 != 1) continue;
        size_t tab2 = line.find('\t', 2);
        if (tab2 == std::string_view::npos) continue;
        std::string key(line.substr(2, tab2 - 2));
        std::string_view value = line.substr(tab2 + 1);
        const char* b = value.data();
        const char* e = value.data() + value.size();
        switch (line[0]) {
            case 'i': {
                int v = 0;
                if (std::from_chars(b, e, v).ec == std::errc()) out.emplace_back(key, v);
                break;
            }
            case 'f': {
                float v = 0;
                if (std::from_chars(b, e, v).ec == std::errc()) out.emplace_back(key, v);
                break;
            }
            case 's':
                out.emplace_back(key, std::string(value));
                break;
            default:
                break;
        }
    }
    return out;
}

bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Floats by their bits, but a NaN as any NaN: the database keeps no NaN's sign or payload.
    if (auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::isnan(*fa) ? std::isnan(fb) : std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

Value Of(const SettingEntry& e) {
    switch (e.kind) {
        case SettingEntry::Kind::Int:
            return e.i;
        case SettingEntry::Kind::Float:
            return e.f;
        case SettingEntry::Kind::String:
            return e.s;
    }
    return 0;
}

// Every value stored reads back as it was written, and nothing else is there.
void ExpectStored(const std::map<std::string, Value>& expected, const char* when) {
    std::set<std::string> found;
    for (const SettingEntry& e : engine::Settings::All()) {
        auto it = expected.find(e.key);
        if (it == expected.end()) fuzz::Fail(std::string(when) + ": a key that was never written: " + e.key);
        found.insert(e.key);
        if (!Same(it->second, Of(e))) fuzz::Fail(std::string(when) + ": the value of \"" + e.key + "\" changed");
    }
    for (auto& [key, value] : expected)
        if (!found.count(key)) fuzz::Fail(std::string(when) + ": the value of \"" + key + "\" is lost");
}

// What the game does with a value it reads: reads it in the table's kind and shows it.
void ReadAsTheGame(const std::string& key) {
    std::optional<keys::Description> d = keys::Describe(key);
    if (!d) return;
    switch (d->kind) {
        case keys::Kind::Int: {
            int v = keys::Read(key, d->intDefault);
            if (FormatD2(v).size() < 2) fuzz::Fail("a whole number shows with fewer than two digits");
            break;
        }
        case keys::Kind::Float: {
            float v = keys::Read(key, d->floatDefault);
            std::string money = FormatMoney(v);
            if (money.empty() || money.back() != '$') fuzz::Fail("money shows without its sign: " + money);
            if (std::isfinite(v) && FormatF2(v).find('.') == std::string::npos)
                fuzz::Fail("a finite number shows without its decimals: " + FormatF2(v));
            if (FormatGeneral(v).empty()) fuzz::Fail("a number shows as nothing");
            break;
        }
        case keys::Kind::String:
            (void)keys::Read(key, std::string(d->stringDefault).c_str());
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::pair<std::string, Value>> entries = Entries(fuzz::Text(data, size));
    std::map<std::string, Value> expected;
    engine::WorldOptions options;
    options.dataDir = fuzz::Scratch();
    {
        engine::World world(options);
        for (auto& [key, value] : entries) {
            if (auto* i = std::get_if<int>(&value)) engine::Settings::SetInt(key, *i);
            if (auto* f = std::get_if<float>(&value)) engine::Settings::SetFloat(key, *f);
            if (auto* s = std::get_if<std::string>(&value)) engine::Settings::SetString(key, *s);
            expected[key] = value;
        }
        for (auto& [key, value] : expected) ReadAsTheGame(key);
        ExpectStored(expected, "while running");
    }
    {
        engine::World restarted(options);
        ExpectStored(expected, "after a restart");
        engine::Settings::DeleteAll();
    }
    fuzz::EndInput();
    return 0;
}
