#include "content/MenuScene.h"

#include <optional>
#include <string>

#include "content/Binding.h"
#include "content/ContentData.h"
#include "content/UiParts.h"
#include "game/SoundManager.h"
#include "game/Tags.h"
#include "menu/InAppLoadingMenu.h"
#include "menu/SplashScene.h"
#include "menu/menuuimanager.h"
#include "platform/audio.h"
#include "platform/json.h"
#include "platform/object.h"
#include "platform/ui.h"

using namespace engine;

namespace content {

namespace {

constexpr Color kBackground{0.13f, 0.36f, 0.29f, 1.0f};
constexpr Color kPlayColour{0.95f, 0.55f, 0.12f, 1.0f};
constexpr Color kRateColour{0.22f, 0.45f, 0.75f, 1.0f};
constexpr Color kOverlay{0.0f, 0.0f, 0.0f, 0.75f};
constexpr Vector2 kCentre{0.5f, 0.5f};

// The texts of one scene of menu.json; a missing file or member leaves the built-in text.
struct MenuFile {
    std::optional<Json::Value> root;
    const Json::Value* Section(const char* name) const {
        if (!root || !root->is_object()) return nullptr;
        auto it = root->find(name);
        return it != root->end() && it->is_object() ? &*it : nullptr;
    }
};

MenuFile ReadMenuFile() {
    return MenuFile{ReadDataFile(DataPath(kMenuFile))};
}

GameObject& MenuCanvas(const std::string& name, Color colour) {
    GameObject& root = GameObject::Create(name);
    root.layer = layers::kUI;
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>();
    GameObject& bg = GameObject::Create("Background", &root.transform());
    bg.layer = layers::kUI;
    bg.AddComponent<RectTransform>().StretchToParent();
    bg.AddComponent<Image>().color = colour;
    return root;
}

Text& Label(Transform& parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
            int fontSize) {
    Text& t = UiText(parent, name, text, kCentre, pos, size, fontSize);
    t.color = Color::white();
    t.bold = true;
    return t;
}

Button& MenuButton(Transform& parent, const std::string& name, const std::string& label, Color colour, Vector2 pos) {
    return UiButton(parent, name, label, colour, kCentre, pos, {420.0f, 120.0f}, 44);
}

}  // namespace

void BuildSplashScene() {
    MenuFile file = ReadMenuFile();
    Json::Value none = Json::Value::object();
    const Json::Value* j = file.Section("splash");
    Fields f(j ? *j : none, std::string(kMenuFile) + " splash");
    GameObject& root = MenuCanvas("Splash Screen", kBackground);
    Label(root.transform(), "Title", f.String("title", "Corner Shop"), {0.0f, 60.0f}, {1400.0f, 200.0f}, 110);
    Label(root.transform(), "Caption", f.String("caption"), {0.0f, -90.0f}, {1400.0f, 80.0f}, 40);
    root.AddComponent<SplashScene>();
}

void BuildMainMenuScene() {
    MenuFile file = ReadMenuFile();
    Json::Value none = Json::Value::object();
    const Json::Value* j = file.Section("menu");
    Fields f(j ? *j : none, std::string(kMenuFile) + " menu");

    GameObject& soundObject = GameObject::Create("SoundManager");
    auto& sounds = soundObject.AddComponent<SoundManager>();
    if (const Json::Value* s = f.Object("sounds")) Binder().BindValues(*s, f.where() + " sounds", sounds);

    GameObject& root = MenuCanvas("Main Menu", kBackground);
    Transform& t = root.transform();
    Label(t, "Title", f.String("title", "Corner Shop"), {0.0f, 260.0f}, {1400.0f, 200.0f}, 110);
    Button& play = MenuButton(t, "PlayButton", f.String("play", "PLAY"), kPlayColour, {0.0f, 20.0f});
    Button& rate = MenuButton(t, "RateButton", f.String("rate", "RATE US"), kRateColour, {0.0f, -140.0f});

    // The overlay covers the menu, so no button can be pressed twice while it shows.
    GameObject& loading = GameObject::Create("Loading", &t);
    loading.layer = layers::kUI;
    loading.AddComponent<RectTransform>().StretchToParent();
    loading.AddComponent<Image>().color = kOverlay;
    loading.AddComponent<InAppLoadingMenu>();
    Label(loading.transform(), "Text", f.String("loading", "loading..."), {0.0f, 0.0f}, {900.0f, 120.0f}, 60);
    loading.SetActive(false);

    auto& click = root.AddComponent<AudioSource>();
    click.playOnAwake = false;
    auto& controller = root.AddComponent<menuuimanager>();
    controller.loading = &loading;
    controller.soundManager = &sounds;
    controller.audioSource = &click;
    play.onClick.AddListener(controller, [&controller] { controller.onplayclicked(); });
    rate.onClick.AddListener(controller, [&controller] { controller.onrateclicked(); });
}

}  // namespace content
