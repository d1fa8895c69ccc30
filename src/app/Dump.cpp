#include "app/Dump.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/AppOpenAdManager.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/InappReviewManager.h"
#include "ads/PulseRemoteConfig.h"
#include "ads/SummitAppTracking.h"
#include "ads/ThreeTierManager.h"
#include "game/DayHistory.h"
#include "game/GameManager.h"
#include "game/StoredKeys.h"
#include "game/Tags.h"
#include "menu/SaveSlots.h"
#include "npc/CarMoving.h"
#include "npc/PedestrianSpawner.h"
#include "platform/fields.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "store/StoreHandling.h"
#include "world/InteractableObjects.h"
#include "world/ShelfManager.h"

namespace app {

using namespace engine;
using nlohmann::ordered_json;

namespace {

ordered_json Vec(Vector3 v) {
    return ordered_json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Stored keys the game does not keep, or keeps in another kind than they hold.
ordered_json SettingsProblems() {
    ordered_json out = ordered_json::array();
    for (auto& e : Settings::All()) {
        std::optional<keys::Description> d = keys::Describe(e.key);
        const auto stored = static_cast<keys::Kind>(e.kind);
        if (!d)
            out.push_back(e.key + ": not a key of the game");
        else if (d->kind != stored)
            out.push_back(e.key + ": holds " + keys::KindName(stored) + " where the game keeps " +
                          keys::KindName(d->kind));
    }
    return out;
}

ordered_json Settings() {
    ordered_json out = ordered_json::object();
    for (auto& e : Settings::All()) {
        switch (e.kind) {
            case Settings::SettingEntry::Kind::Int:
                out[e.key] = e.i;
                break;
            case Settings::SettingEntry::Kind::Float:
                out[e.key] = e.f;
                break;
            case Settings::SettingEntry::Kind::String:
                out[e.key] = e.s;
                break;
        }
    }
    return out;
}

ordered_json SaveFiles() {
    ordered_json out = ordered_json::object();
    std::string dir = Files::PersistentDataPath();
    if (dir.empty()) return out;
    std::error_code ec;
    std::vector<std::string> names;
    // Walked without exceptions: an entry that cannot be looked at (a symlink loop, no
    // permission) is left out, not a reason to stop.
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError) && it->path().extension() == ".json")
            names.push_back(it->path().filename());
    }
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        auto text = Files::ReadAllText(dir + "/" + name);
        if (!text) continue;
        // Looked at before parsing: a file nested 200,000 deep parses, but writing it out would
        // run out of stack.
        if (Json::NestingDepth(*text) > Json::kDeepestNesting) {
            out[name] = ordered_json{{"unreadable", "nested deeper than " + std::to_string(Json::kDeepestNesting)}};
            continue;
        }
        ordered_json parsed = ordered_json::parse(*text, nullptr, false);
        if (parsed.is_discarded())
            out[name] = ordered_json{{"unreadable", *text}};
        else
            out[name] = std::move(parsed);
    }
    return out;
}

// Where the player stands and what the centre of its view rests on (the first thing the view
// ray meets within 10 m, triggers aside).
ordered_json Player() {
    ordered_json o = ordered_json::object();
    GameObject* player = FindWithTag(tags::kPlayer);
    if (!player) return o;
    o["position"] = Vec(player->transform().position());
    // What the player's own components say: the hands' "carrying" and "enter".
    for (auto& c : player->components()) c->DescribeState(o);
    Camera* cam = player->GetComponentInChildren<Camera>();
    if (!cam) return o;
    Vector3 from = cam->transform().position();
    Vector3 dir = cam->transform().forward();
    // Skip the player's own colliders: walk the hits nearest first.
    for (auto& h : Physics::RaycastAll(from, dir, 10.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        Transform* t = h.collider ? &h.collider->transform() : nullptr;
        if (!t || t->IsChildOf(player->transform())) continue;
        o["lookingAt"] = t->gameObject().name;
        o["lookingAtRoot"] = t->root().gameObject().name;
        break;
    }
    return o;
}

// A screen rectangle as the player sees it: x, y, width, height in pixels from the top left.
ordered_json TopLeftRect(const Rect& r) {
    const float top = static_cast<float>(Screen::height) - r.yMax();
    return ordered_json::array({r.x, top, r.width, r.height});
}

// The element's names from the root of its HUD layer down, joined by "/".
std::string HudPath(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// Every active HUD element in creation order: its name and path, its screen rectangle (and the
// part of it a scroll view's viewport lets show), its text where it has one (its own, or a
// button's label), whether a button can be pressed, whether a drawn element can be reached by a
// press, a key or a pad button now (not under an open modal panel), and which panel is modal.
ordered_json HudElements() {
    ordered_json out = ordered_json::array();
    const std::vector<Graphic*> reachable = Ui::ReachableOrder();
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy() || go->layer != layers::kUI) continue;
        const RectTransform* rect = go->GetComponent<RectTransform>();
        if (!rect) continue;
        ordered_json e;
        e["name"] = go->name;
        e["path"] = HudPath(*go);
        e["rect"] = TopLeftRect(rect->ScreenRect());
        const Graphic* graphic = go->GetComponent<Graphic>();
        if (graphic && graphic->isActiveAndEnabled())
            if (std::optional<Rect> clip = Ui::ClipRect(*graphic)) {
                const Rect r = rect->ScreenRect();
                const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
                const float x1 = std::min(r.xMax(), clip->xMax()), y1 = std::min(r.yMax(), clip->yMax());
                e["clip"] = TopLeftRect(Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)));
            }
        const Text* text = go->GetComponent<Text>();
        auto* button = go->GetComponent<Button>();
        if (!text && button)
            if (Transform* label = go->transform().Find("Label")) text = label->gameObject().GetComponent<Text>();
        if (text) e["text"] = text->text;
        if (button) e["interactable"] = button->interactable;
        if (graphic && graphic->isActiveAndEnabled())
            e["reachable"] = std::find(reachable.begin(), reachable.end(), graphic) != reachable.end();
        if (graphic && graphic->modal) e["modal"] = true;
        out.push_back(std::move(e));
    }
    return out;
}

// The licences and services the player owns, by their numbers.
void OwnedLicences(ordered_json& doc) {
    doc["licences"] = StoreHandling::OwnedLicences();
    doc["services"] = StoreHandling::OwnedServices();
}

// The hired cashier: "state" (none, offered, to counter, taking over, on duty), "shiftLeft" (seconds
// of the running shift, null between shifts), whether the shift came through an ad, and the
// candidates in the store with their states.
ordered_json CashierState() {
    ordered_json o = ordered_json::object();
    if (GameManager* gm = GameManager::instance.get()) gm->DescribeCashier(o);
    return o;
}

// Every shelf unit and furniture piece of the store: its name, where it stands, its heading in
// degrees (0 ... 360), and whether it is being moved. The units customers shop at come first, in
// their order, then the pieces not yet put down (an ordered one at its drop point).
ordered_json Furniture() {
    ordered_json out = ordered_json::array();
    auto* gm = GameManager::instance.get();
    if (!gm) return out;
    const InteractableObjects* moving = InteractableObjects::movingPiece.get();
    std::vector<const GameObject*> listed;
    auto add = [&](const GameObject& unit) {
        out.push_back({{"name", unit.name},
                       {"position", Vec(unit.transform().position())},
                       {"rotationY", unit.transform().eulerAngles().y},
                       {"moving", moving && moving->furnitureShelf.get() == &unit}});
        listed.push_back(&unit);
    };
    for (auto& unit : gm->shelfes)
        if (unit) add(*unit);
    for (GameObject* go : AllGameObjects())
        if (go->activeInHierarchy() && go->GetComponent<ShelfManager>() &&
            std::find(listed.begin(), listed.end(), go) == listed.end())
            add(*go);
    return out;
}

// The street: each car where it drives, and the pedestrians walking now.
ordered_json Street() {
    ordered_json cars = ordered_json::array();
    ordered_json positions = ordered_json::array();
    for (GameObject* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        if (go->GetComponent<CarMoving>())
            cars.push_back({{"name", go->name}, {"position", Vec(go->transform().position())}});
        if (auto* crowd = go->GetComponent<PedestrianSpawner>())
            for (GameObject* walker : crowd->walking()) positions.push_back(Vec(walker->transform().position()));
    }
    const size_t count = positions.size();
    return ordered_json{{"cars", std::move(cars)},
                        {"pedestrians", {{"count", count}, {"positions", std::move(positions)}}}};
}

// The remote values in force with where each came from, and the device's ad tier with the ad
// settings it brought.
void RemoteConfigAndDeviceTier(ordered_json& doc) {
    ordered_json values = ordered_json::object(), source = ordered_json::object();
    if (PulseRemoteConfig* remote = PulseRemoteConfig::Instance.get()) {
        for (const PulseRemoteData& e : remote->remote_Data) {
            switch (e.type) {
                case DataType::NUMBER:
                    values[e.name] = e.DefaultValue_Number;
                    break;
                case DataType::STRING:
                    values[e.name] = e.DefaultValue_String;
                    break;
                case DataType::BOOLEAN:
                    values[e.name] = e.DefaultValue_Boolean;
                    break;
                case DataType::JSON: {
                    ordered_json parsed = ordered_json::parse(e.DefaultValue_Json, nullptr, false);
                    values[e.name] = parsed.is_discarded() ? ordered_json(e.DefaultValue_Json) : parsed;
                    break;
                }
            }
            source[e.name] = e.fromRemote ? "remote" : "default";
        }
    }
    doc["remoteConfig"] = {{"values", std::move(values)}, {"source", std::move(source)}};

    ordered_json tier = ordered_json::object();
    if (auto* devices = FindObjectOfType<DeviceSettingsManager>(true)) {
        const auto& t = devices->tier;
        tier["name"] = devices->TierName();
        if (!t.problem.empty()) tier["problem"] = t.problem;
        tier["entry"] = t.entry;
        tier["fired"] = t.fired;
        tier["lowEndModel"] = t.lowEndModel;
    } else {
        tier["name"] = "launchDefaults";
    }
    tier["adDelay"] = AdConstants::adDelay;
    tier["show"] = {{"banner", AdConstants::showBannerAd},
                    {"adaptiveBanner", AdConstants::showAdaptiveBannerAd},
                    {"native", AdConstants::showNativeBannerAd},
                    {"static", AdConstants::showStaticAd},
                    {"interstitial", AdConstants::showInterstitialAd},
                    {"rewarded", AdConstants::showRewardedAd},
                    {"rewardedInterstitial", AdConstants::showRewardedInterstitialAd},
                    {"appOpen", AdConstants::showNimbusAppOpen},
                    {"secondNetworkAppOpen", AdConstants::showVistaAppOpen}};
    doc["deviceTier"] = std::move(tier);
}

// The scene the run is in, and what became of the last review flow the game asked for.
void ActiveSceneAndReview(ordered_json& doc) {
    doc["activeScene"] = SceneManager::GetActiveSceneName();
    ordered_json review = {{"requested", 0}, {"last", "none"}};
    if (auto* r = FindObjectOfType<InappReviewManager>(true)) {
        review["requested"] = r->flowsRequested;
        review["last"] = InappReviewManager::OutcomeName(r->lastOutcome);
    }
    doc["review"] = std::move(review);
}

// The ad layer: what is loaded and on screen, the interstitial's pacing, the retry counts and
// how the last rewarded request ended.
ordered_json AdsState() {
    ordered_json ads = ordered_json::object();
    ads["enabled"] = AdConstants::shouldDisplayAds();
    const MediationSdk& sdk = Sdk::Mediation();
    AdController* controller = AdController::instance.get();
    ads["controller"] = controller != nullptr;
    if (controller) {
        ads["sdkInitialized"] = controller->isSdkInitialized;
        ads["interstitial"] = {{"loaded", sdk.IsInterstitialReady()},
                               {"loading", controller->isInterstitialAdisbeingLoaded},
                               {"onScreen", controller->interstitialOnScreen()},
                               {"shown", controller->interstitialsShown()},
                               {"adDelay", AdConstants::adDelay},
                               {"secondsUntilAllowed", controller->SecondsUntilInterstitialAllowed()},
                               {"retryAttempt", controller->interstitialRetryAttempt}};
        ads["rewarded"] = {{"available", sdk.IsRewardedVideoAvailable()},
                           {"onScreen", controller->rewardedOnScreen()},
                           {"retryAttempt", controller->rewardedRetryAttempt},
                           {"lastOutcome", controller->lastRewardedOutcome()}};
        ads["banner"] = {{"showing", controller->isBannerAdShowing},
                         {"loading", controller->bannerLoadInFlight()},
                         {"retryAttempt", controller->bannerRetryAttempt}};
    }
    if (ThreeTierManager* second = ThreeTierManager::Instance.get()) {
        ads["secondNetworkBanner"] = {{"view", second->IsVistaBannerAvailable()},
                                      {"requesting", second->IsBannerAdBeingRequested()},
                                      {"showing", second->IsBannerShowing()},
                                      {"requests", second->bannerRequests()}};
    }
    return ads;
}

// The consent step of this launch and the app-open ads: what is loaded, the tier the next load
// uses, the loads and failures so far and the ads shown.
void ConsentAndAppOpen(ordered_json& doc) {
    doc["consent"] = SummitAppTracking::Describe();
    doc["appOpen"] = AppOpenAdManager::Instance().Describe();
}

// Every ended day's accounts, and the running day's tally (game/DayHistory.h).
ordered_json History() {
    return history::Describe();
}

}  // namespace

ordered_json DumpState(double scriptClock) {
    ordered_json doc;
    // When the dump was taken: seconds of game time, and of the scenario's clock (which stands
    // still while a step waits for its object) so that a step can be added for this moment.
    doc["time"] = {{"game", Time::time}, {"script", scriptClock < 0 ? Time::time : scriptClock}};
    doc["settings"] = Settings();
    doc["settingsProblems"] = SettingsProblems();
    doc["files"] = SaveFiles();
    doc["scene"] = DescribeScene();
    doc["player"] = Player();
    doc["hud"] = HudElements();
    OwnedLicences(doc);
    doc["cashier"] = CashierState();
    doc["furniture"] = Furniture();
    doc["street"] = Street();
    RemoteConfigAndDeviceTier(doc);
    ActiveSceneAndReview(doc);
    doc["ads"] = AdsState();
    ConsentAndAppOpen(doc);
    doc["slots"] = menu::DescribeSlots();
    doc["history"] = History();
    return doc;
}

bool WriteDump(const std::string& path, double scriptClock) {
    // Stored texts and save files may hold bytes that are not UTF-8: they are written as U+FFFD
    // rather than stopping the dump.
    return Files::WriteAllText(
        path, DumpState(scriptClock).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace app
