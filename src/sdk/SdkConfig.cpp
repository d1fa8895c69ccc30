/*
 * Turns the JSON text of the configuration file into an SdkConfig. One static table of rules
 * drives both the built-in defaults and the checks, so what a service starts with and what it
 * accepts come from the same place. ParseConfig starts from the defaults, hands the object of a
 * known service to a reader that writes straight into that service's entry, and applies the
 * run-wide members last. A wrong member is logged and skipped while the reading goes on, so the
 * result can be used even after errors. The lookups at ServiceConfig and SdkConfig then answer
 * from the finished maps.
 */
#include "sdk/SdkConfig.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"

namespace sdk {

namespace {

using engine::Json::Value;

// A documentation member, allowed at the top and in every service.
constexpr const char* kComment = "comment";
constexpr const char* kFillRate = "fillRate";
constexpr const char* kAnswerDelay = "answerDelaySeconds";
constexpr const char* kRewardedOutcome = "rewardedOutcome";
constexpr const char* kOnline = "online";

struct AnswerRule {
    const char* name;
    // Must hold at least one name, because SdkConfig::Defaults takes front() without a check.
    std::vector<const char*> allowed;  // the first is the default
};

// What each service may be configured with, and its defaults.
struct Rules {
    // Serves both as the key in SdkConfig::services and as the start of the member path in
    // messages.
    const char* name;
    bool ads;  // fill and revenuePerImpression
    std::vector<std::pair<const char*, double>> delays;
    std::vector<const char*> failures;
    std::vector<AnswerRule> answers;
    bool values;  // remote-configuration values
};

// Built once, at the first call, and kept until the program ends, so the pointers RulesOf gives
// out and the reference a ServiceReader holds stay valid.
const std::vector<Rules>& AllRules() {
    static const std::vector<Rules> rules = {
        {service::kMediation,
         true,
         {{delay::kInitialize, 0.2}, {delay::kLoad, 0.5}, {delay::kShow, 3.0}},
         {failure::kFailInit, failure::kFailLoad, failure::kFailShow, failure::kCloseEarly},
         {},
         false},
        {service::kAdNetwork,
         true,
         {{delay::kInitialize, 0.2}, {delay::kLoad, 0.5}, {delay::kShow, 3.0}},
         // "failLoad:" + an ad unit fails that unit's loads only.
         {failure::kFailInit, failure::kFailLoad, failure::kFailShow, failure::kCloseEarly, "failLoad:"},
         {},
         false},
        {service::kConsent,
         false,
         {{delay::kConsent, 0.3}, {delay::kLoad, 0.3}, {delay::kShow, 1.0}},
         {failure::kFailUpdate, failure::kFailLoad, failure::kFailShow},
         {{answer::kConsentStatus, {"NotRequired", "Required", "Obtained", "Unknown"}},
          {answer::kTracking, {"Authorized", "Denied", "Restricted", "NotDetermined"}}},
         false},
        {service::kAnalytics,
         false,
         {{delay::kDependencies, 0.1}},
         {},
         {{answer::kDependencyStatus,
           {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing", "UnavailablePermission",
            "UnavailableUpdating", "UnavailableUpdateRequired", "UnavailableOther"}}},
         false},
        {service::kCrash, false, {}, {}, {}, false},
        {service::kRemoteConfig, false, {{delay::kFetch, 0.5}}, {failure::kFailFetch}, {}, true},
        {service::kAttribution, false, {}, {}, {}, false},
        {service::kReview,
         false,
         {{delay::kRequest, 0.3}, {delay::kLaunch, 1.0}},
         {failure::kFailRequest, failure::kFailLaunch},
         {},
         false},
    };
    return rules;
}

// Compares the whole name, case included. Null tells ParseConfig that the member is not a service.
const Rules* RulesOf(std::string_view name) {
    for (const Rules& r : AllRules())
        if (name == r.name) return &r;
    return nullptr;
}

// The text built so far decides the separator: the names request and launch give "request",
// "launch" with the quotes included. An empty list reads as none, so a message about a service
// without delays or failures still makes sense.
std::string JoinNames(const std::vector<const char*>& names) {
    std::string out;
    for (const char* n : names) out += (out.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    return out.empty() ? "none" : out;
}

// Reads one service's object, reporting each wrong member by its path.
class ServiceReader {
public:
    // Keeps references to all three arguments, so they must outlive the reader. `out` should
    // already hold the service's defaults: the messages quote the value found there as the default
    // that stays in use.
    ServiceReader(const Rules& rules, ServiceConfig& out, const std::string& where)
        : rules_(rules), out_(out), where_(where) {}

    // The flags of the rules are part of the conditions, so "fill" on a service without ads falls
    // through to the last branch and is reported there. "delays", "failures" and "answers" are
    // accepted for any service; their entries are then checked one by one against that service's
    // rules.
    void Read(const Value& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Value& v = it.value();
            if (key == kComment) continue;
            if (rules_.ads && key == "fill") {
                ReadFraction(v, key, out_.fill);
            } else if (rules_.ads && key == "revenuePerImpression") {
                ReadNonNegative(v, key, out_.revenuePerImpression);
            } else if (key == "delays") {
                ReadDelays(v);
            } else if (key == "failures") {
                ReadFailures(v);
            } else if (key == "answers") {
                ReadAnswers(v);
            } else if (rules_.values && key == "values") {
                ReadValues(v);
            } else if (key == "ids") {
                ReadIds(v);
            } else {
                Report(key, "is not a setting of this service; it is ignored");
            }
        }
    }

private:
    std::string Path(const std::string& member) const { return std::string(rules_.name) + "." + member; }
    void Report(const std::string& member, const std::string& problem) const {
        engine::Debug::LogError("SDK: " + where_ + ": " + Path(member) + " " + problem);
    }

    void ReadFraction(const Value& v, const std::string& member, double& target) {
        // The type is tested before the value is read as a number. Both ends are allowed, so 0 and
        // 1 pass, while 1.5 is reported and `target` keeps what it held, for example the initial
        // fill of 1.0.
        if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
            Report(member,
                   "must be a number from 0 to 1, not " + v.dump() + "; the default " + Number(target) + " is used");
            return;
        }
        target = v.get<double>();
    }
    // Works like ReadFraction but without an upper limit. It serves the revenue as well as the
    // single delays, which is why the member is passed as a full path.
    void ReadNonNegative(const Value& v, const std::string& member, double& target) {
        if (!v.is_number() || v.get<double>() < 0.0) {
            Report(member,
                   "must be a number of 0 or more, not " + v.dump() + "; the default " + Number(target) + " is used");
            return;
        }
        target = v.get<double>();
    }
    void ReadDelays(const Value& v) {
        if (!v.is_object()) {
            Report("delays", "must be an object of seconds by name; the defaults are used");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string member = "delays." + it.key();
            // The name is looked up before out_.delays is touched, since operator[] there would
            // create an entry for an unknown name.
            auto known = std::find_if(rules_.delays.begin(), rules_.delays.end(),
                                      [&](const auto& d) { return it.key() == d.first; });
            if (known == rules_.delays.end()) {
                std::vector<const char*> names;
                for (const auto& d : rules_.delays) names.push_back(d.first);
                Report(member, "is not a delay of this service (it has " + JoinNames(names) + "); it is ignored");
                continue;
            }
            // Defaults has filled in the delays of the same rules, so operator[] finds the
            // existing entry. That is how a refused value leaves the default in place and the
            // message can quote it.
            ReadNonNegative(it.value(), member, out_.delays[it.key()]);
        }
    }
    void ReadFailures(const Value& v) {
        if (!v.is_array()) {
            Report("failures", "must be a list of failure names; no failure is forced");
            return;
        }
        // A list replaces the earlier failures instead of adding to them. This comes after the
        // type check, so a member that is not a list changes nothing.
        out_.failures.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string member = "failures[" + std::to_string(i) + "]";
            const Value& f = v[i];
            // A name ending in ':' takes what follows it ("failLoad:" + an ad unit).
            bool known =
                f.is_string() && std::any_of(rules_.failures.begin(), rules_.failures.end(), [&](const char* n) {
                    // The text is borrowed, not copied, which relies on the is_string() test that
                    // comes first in the condition.
                    const std::string& text = f.get_ref<const std::string&>();
                    const std::string_view name(n);
                    // Something must follow the colon: "failLoad:banner" has 15 characters against
                    // the 9 of the prefix and passes, while a bare "failLoad:" has just 9 and is
                    // refused. Names without a colon must match completely.
                    if (!name.empty() && name.back() == ':')
                        return text.size() > name.size() && text.compare(0, name.size(), name) == 0;
                    return text == name;
                });
            if (!known) {
                Report(member, f.dump() + " is not a failure of this service (it has " + JoinNames(rules_.failures) +
                                   "); it is ignored");
                continue;
            }
            // The text is stored whole, with whatever follows the colon. Duplicates are kept,
            // which does not matter to Fails, as it looks for one match.
            out_.failures.push_back(f.get<std::string>());
        }
    }
    void ReadAnswers(const Value& v) {
        if (!v.is_object()) {
            Report("answers", "must be an object of answers by name; the defaults are used");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string member = "answers." + it.key();
            auto rule = std::find_if(rules_.answers.begin(), rules_.answers.end(),
                                     [&](const AnswerRule& a) { return it.key() == a.name; });
            if (rule == rules_.answers.end()) {
                Report(member, "is not an answer of this service; it is ignored");
                continue;
            }
            const Value& a = it.value();
            // The comparison is exact, case included: for the consent status, "required" is
            // refused and "Required" is taken.
            bool allowed = a.is_string() && std::any_of(rule->allowed.begin(), rule->allowed.end(), [&](const char* n) {
                               return a.get_ref<const std::string&>() == n;
                           });
            if (!allowed) {
                // Reading the answer through operator[] yields the default, because Defaults
                // stored one for each answer in the rules.
                Report(member, "must be one of " + JoinNames(rule->allowed) + ", not " + a.dump() + "; the default \"" +
                                   out_.answers[rule->name] + "\" is used");
                continue;
            }
            out_.answers[rule->name] = a.get<std::string>();
        }
    }
    // The keys are free, so nothing is checked against the rules. The number 5 and the text "5"
    // both end up as the text 5 and cannot be told apart afterwards.
    void ReadValues(const Value& v) {
        if (!v.is_object()) {
            Report("values", "must be an object of values by key; the service has no values");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Value& x = it.value();
            // A null is skipped before the map is touched, so its key stays absent instead of
            // holding the text null.
            if (x.is_null()) {
                Report("values." + it.key(), "has no value; it is ignored");
                continue;
            }
            // A value is text to the game; numbers, switches and JSON are kept as written.
            out_.values[it.key()] = x.is_string() ? x.get<std::string>() : x.dump();
        }
    }
    // Brings both accepted forms to a list: "a" becomes a list of one, and ["a", "b"] is kept in
    // its order. Neither the names nor the number of identifiers is checked against the rules.
    void ReadIds(const Value& v) {
        if (!v.is_object()) {
            Report("ids", "must be an object of identifiers by name; the service has no identifiers");
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Value& x = it.value();
            std::vector<std::string> ids;
            bool ok = x.is_string();
            if (ok) {
                ids.push_back(x.get<std::string>());
            } else if (x.is_array()) {
                // The whole list is checked before anything is copied, so one wrong element
                // rejects the entry completely. An empty list passes, since all_of is true for no
                // elements, and is stored as an empty entry.
                ok = std::all_of(x.begin(), x.end(), [](const Value& e) { return e.is_string(); });
                if (ok)
                    for (const Value& e : x) ids.push_back(e.get<std::string>());
            }
            if (!ok) {
                Report("ids." + it.key(), "must be a text or a list of texts; it is ignored");
                continue;
            }
            out_.ids[it.key()] = std::move(ids);
        }
    }

    // Goes through a JSON value so that a default is written in a message the same way as the
    // refused value beside it.
    static std::string Number(double d) {
        Value v(d);
        return v.dump();
    }

    const Rules& rules_;
    ServiceConfig& out_;
    const std::string& where_;
};

}  // namespace

double ServiceConfig::Delay(std::string_view name) const {
    // The map orders plain std::string keys and cannot search by a string_view, hence the
    // temporary string.
    auto it = delays.find(std::string(name));
    return it == delays.end() ? 0.0 : it->second;
}

// Matches the complete text. With "failLoad:banner" in the list, asking for "failLoad" gives
// false, so a caller that supports the longer form has to ask for both.
bool ServiceConfig::Fails(std::string_view failureName) const {
    return std::find(failures.begin(), failures.end(), failureName) != failures.end();
}

std::string ServiceConfig::Answer(std::string_view name, std::string_view fallback) const {
    auto it = answers.find(std::string(name));
    return it == answers.end() ? std::string(fallback) : it->second;
}

SdkConfig SdkConfig::Defaults() {
    SdkConfig config;
    for (const Rules& r : AllRules()) {
        // operator[] creates the entry even for a service without delays or answers, so each
        // service of the table can be found later. Fill and revenue keep the initial values of
        // ServiceConfig, 1.0 and 0.0, and no failure is set.
        ServiceConfig& s = config.services[r.name];
        for (const auto& [name, seconds] : r.delays) s.delays[name] = seconds;
        for (const AnswerRule& a : r.answers) s.answers[a.name] = a.allowed.front();
    }
    return config;
}

// Does not add an entry: unknown names share one static empty configuration, so the returned
// reference stays valid. That configuration still has the initial fill of 1.0.
const ServiceConfig& SdkConfig::Of(std::string_view serviceName) const {
    static const ServiceConfig kNone;
    auto it = services.find(std::string(serviceName));
    return it == services.end() ? kNone : it->second;
}

// Chosen when the SdkConfig is not const, and adds an entry without delays or answers if the name
// is new. Check the name first where that is not wanted, as ParseConfig does.
ServiceConfig& SdkConfig::Of(std::string_view serviceName) {
    return services[std::string(serviceName)];
}

std::string DefaultConfigPath() {
    // The same folder the content reads its data files from.
    return engine::Files::AuthoredDataDir() + "/" + kConfigFileName;
}

namespace {

// fillRate: the fill of both ad services; answerDelaySeconds: every delay of every service but how
// long a full-screen ad stays up; rewardedOutcome: how every rewarded ad ends.
void ApplyRunWide(SdkConfig& config, const Value* fillRate, const Value* answerDelay, const Value* rewardedOutcome,
                  const std::string& where) {
    // A null pointer means the member was not in the file. One that is present overrides the
    // services' own settings: with a fill of 0.3 for mediation and a fillRate of 0.8, both ad
    // services end at 0.8.
    if (fillRate) {
        if (fillRate->is_number() && fillRate->get<double>() >= 0 && fillRate->get<double>() <= 1) {
            for (const char* s : {service::kMediation, service::kAdNetwork})
                config.Of(s).fill = fillRate->get<double>();
        } else {
            engine::Debug::LogError("SDK: " + where + ": fillRate must be a number from 0 to 1; it is ignored");
        }
    }
    if (answerDelay) {
        // Both ends are allowed. A value of 0 sets mediation's initialize and load delays to 0 but
        // leaves its show delay as it was, 3.0 by default. The show delay of the consent service
        // is left alone in the same way.
        if (answerDelay->is_number() && answerDelay->get<double>() >= 0 && answerDelay->get<double>() <= 3600) {
            for (auto& [name, service] : config.services)
                for (auto& [delayName, seconds] : service.delays)
                    if (delayName != delay::kShow) seconds = answerDelay->get<double>();
        } else {
            engine::Debug::LogError("SDK: " + where +
                                    ": answerDelaySeconds must be a number of seconds from 0 to 3600; it is ignored");
        }
    }
    if (rewardedOutcome) {
        // Anything but a string becomes an empty text, which matches none of the three outcomes
        // and so ends in the error branch.
        const std::string outcome = rewardedOutcome->is_string() ? rewardedOutcome->get<std::string>() : "";
        if (outcome == "watched" || outcome == "closed" || outcome == "failed") {
            auto& f = config.Of(service::kMediation).failures;
            // Both failures are removed first, every copy of them, so that the outcome alone
            // decides and "watched" leaves neither. Others stay: ["closeEarly", "failLoad"] with
            // "failed" becomes ["failLoad", "failShow"].
            for (const char* forced : {failure::kCloseEarly, failure::kFailShow})
                f.erase(std::remove(f.begin(), f.end(), forced), f.end());
            if (outcome == "closed") f.push_back(failure::kCloseEarly);
            if (outcome == "failed") f.push_back(failure::kFailShow);
        } else {
            engine::Debug::LogError("SDK: " + where +
                                    ": rewardedOutcome must be \"watched\", \"closed\" or \"failed\"; it is ignored");
        }
    }
}

}  // namespace

SdkConfig ParseConfig(std::string_view text, const std::string& where) {
    SdkConfig config = SdkConfig::Defaults();
    // The pointers collected below point into this value, so it has to stay alive and unchanged
    // until ApplyRunWide has run.
    Value j;
    std::string why;
    if (!engine::Json::detail::Parse(text, j, why)) {
        engine::Debug::LogError("SDK: " + where + " is not valid JSON (" + why + "); the defaults are used");
        return config;
    }
    if (!j.is_object()) {
        engine::Debug::LogError("SDK: " + where + " must hold an object of services; the defaults are used");
        return config;
    }
    // The run-wide members, applied over the services' own settings once those are read.
    const Value* fillRate = nullptr;
    const Value* answerDelay = nullptr;
    const Value* rewardedOutcome = nullptr;
    // The run-wide members are just remembered here. Applied on the spot, a fillRate met before a
    // service would be overwritten by that service's own fill, and the result would depend on the
    // order of the members.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == kComment) continue;
        if (it.key() == kFillRate) {
            fillRate = &it.value();
            continue;
        }
        if (it.key() == kAnswerDelay) {
            answerDelay = &it.value();
            continue;
        }
        if (it.key() == kRewardedOutcome) {
            rewardedOutcome = &it.value();
            continue;
        }
        // Taken at once, since no service setting competes with it. After a wrong type the
        // optional stays unset, the same as when the member is absent.
        if (it.key() == kOnline) {
            if (it.value().is_boolean())
                config.online = it.value().get<bool>();
            else
                engine::Debug::LogError("SDK: " + where + ": online must be true or false; it is ignored");
            continue;
        }
        // The name is checked before config.Of is called, which would otherwise add an entry for a
        // misspelt service.
        const Rules* rules = RulesOf(it.key());
        if (!rules) {
            engine::Debug::LogError("SDK: " + where + ": " + it.key() + " is not a service; it is ignored");
            continue;
        }
        if (!it.value().is_object()) {
            engine::Debug::LogError("SDK: " + where + ": " + it.key() +
                                    " must be an object of settings; its defaults are used");
            continue;
        }
        // Of returns the entry that Defaults filled, and the temporary reader changes it in place,
        // so members not mentioned in the file keep their defaults.
        ServiceReader(*rules, config.Of(it.key()), where).Read(it.value());
    }
    ApplyRunWide(config, fillRate, answerDelay, rewardedOutcome, where);
    return config;
}

SdkConfig LoadConfig(const std::string& path) {
    std::string why;
    std::optional<std::string> text = engine::Files::ReadAllText(path, why);
    if (!text) {
        // An empty reason is taken to mean that the file is not there. An existing but empty file
        // has a text and goes on to ParseConfig.
        engine::Debug::LogError("SDK: " + path + (why.empty() ? " is missing" : " could not be read (" + why + ")") +
                                "; the defaults are used");
        return SdkConfig::Defaults();
    }
    return ParseConfig(*text, path);
}

}  // namespace sdk
