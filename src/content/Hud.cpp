#include "content/Hud.h"

#include <functional>
#include <map>

#include "content/Binding.h"
#include "content/ContentData.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "player/PlayerInteract.h"

using namespace engine;

namespace content {

namespace {

// The click handlers the HUD may bind by name.
std::map<std::string, std::function<void()>> Handlers(GameManager& g) {
    Ref<GameManager> gm = &g;
    auto call = [gm](void (GameManager::*op)()) {
        return [gm, op] {
            if (auto* m = gm.get()) (m->*op)();
        };
    };
    // The hands are reached when the button is pressed: the player may come after the HUD.
    auto hands = [](void (PlayerInteract::*op)()) {
        return [op] {
            if (auto* p = PlayerInteract::instance.get()) (p->*op)();
        };
    };
    // The HUD's controller is the one alive when the button is pressed.
    auto ui = [](void (UIManager::*op)()) {
        return [op] {
            if (auto* m = UIManager::instance.get()) (m->*op)();
        };
    };
    return {
        {"PlayerInteract.IntercatWithObject", hands(&PlayerInteract::IntercatWithObject)},
        {"PlayerInteract.ThrowPickedObject", hands(&PlayerInteract::ThrowPickedObject)},
        {"PlayerInteract.OpenBox", hands(&PlayerInteract::OpenBox)},
        {"PlayerInteract.CloseBox", hands(&PlayerInteract::CloseBox)},
        {"PlayerInteract.TakeBackPlacedProducts", hands(&PlayerInteract::TakeBackPlacedProducts)},
        {"PlayerInteract.InteractFurniture", hands(&PlayerInteract::InteractFurniture)},
        {"GameManager.UpperButton", call(&GameManager::UpperButton)},
        {"GameManager.BasketButton", call(&GameManager::BasketButton)},
        {"GameManager.ButtonClickSound", call(&GameManager::ButtonClickSound)},
        {"GameManager.SkipVideoOnAd", call(&GameManager::SkipVideoOnAd)},
        {"GameManager.SecondSkipVideoOnAd", call(&GameManager::SecondSkipVideoOnAd)},
        {"GameManager.LastImageDone", call(&GameManager::LastImageDone)},
        {"GameManager.CloseOrderingPanel", call(&GameManager::CloseOrderingPanel)},
        {"UIManager.Music", ui(&UIManager::Music)},
        {"UIManager.Sound", ui(&UIManager::Sound)},
        {"UIManager.Vibrations", ui(&UIManager::Vibrations)},
        {"UIManager.CloseLevelComplete", ui(&UIManager::CloseLevelComplete)},
    };
}

}  // namespace

Sprite ReadSprite(const Json::Value& j, const std::string& where) {
    Fields f(j, where);
    Sprite s;
    s.name = f.String("name");
    if (f.Has("colour")) s.color = f.Colour("colour");
    s.texturePath = f.String("file");
    return s;
}

namespace {

VideoClip ReadClip(const Json::Value& j, const std::string& where) {
    Fields f(j, where);
    VideoClip clip;
    clip.name = f.String("name");
    clip.length = f.Number("length");
    if (const Json::Value* frames = f.Array("frames")) {
        for (size_t i = 0; i < frames->size(); ++i) {
            Fields fr((*frames)[i], where + " frames[" + std::to_string(i) + "]");
            VideoFrame frame;
            frame.title = fr.String("title");
            frame.caption = fr.String("caption");
            frame.start = fr.Number("start");
            frame.color = fr.Colour("colour", Color::black());
            clip.frames.push_back(std::move(frame));
        }
    }
    return clip;
}

TextAnchor ReadAlign(const std::string& a) {
    if (a == "left") return TextAnchor::MiddleLeft;
    if (a == "right") return TextAnchor::MiddleRight;
    return TextAnchor::MiddleCenter;
}

class HudBuilder {
public:
    HudBuilder(std::string file, GameManager& gm) : file_(std::move(file)), handlers_(Handlers(gm)) {}

    std::map<std::string, VideoClip> clips;
    int built = 0;

    void Build(const Json::Value& j, GameObject& parent, const std::string& path) {
        Fields f(j, file_ + " " + path);
        std::string name = f.String("name");
        if (name.empty()) {
            f.Problem("has no name");
            return;
        }
        const std::string where = path + " \"" + name + "\"";
        std::string type = f.String("type", "group");
        GameObject& go = GameObject::Create(name, &parent.transform());
        go.layer = layers::kUI;
        ++built;

        auto& rect = go.AddComponent<RectTransform>();
        if (f.Bool("stretch")) {
            rect.StretchToParent();
        } else {
            Vector2 anchor = f.Vec2("anchor", {0, 0});
            rect.anchorMin = rect.anchorMax = anchor;
            rect.pivot = f.Vec2("pivot", anchor);
            rect.sizeDelta = f.Vec2("size", {100, 100});
            rect.SetAnchoredPosition(f.Vec2("pos", {0, 0}));
        }

        const Color colour = f.Colour("colour", {1, 1, 1, 1});
        auto addImage = [&]() -> Image& {
            auto& image = go.AddComponent<Image>();
            image.color = colour;
            if (const Json::Value* s = f.Object("sprite"))
                image.sprite = ReadSprite(*s, file_ + " " + where + " sprite");
            if (f.Has("fill")) {
                image.type = ImageType::Filled;
                image.SetFillAmount(f.Number("fill"));
            }
            // Decorative images let presses through; panels and controls take them.
            image.raycastTarget = f.Bool("raycast", type != "image" && type != "video");
            return image;
        };
        auto addText = [&](GameObject& on, const std::string& text) {
            auto& t = on.AddComponent<Text>();
            t.text = text;
            t.fontSize = f.Int("fontSize", 32);
            t.color = f.Colour("textColour", Color::white());
            t.alignment = ReadAlign(f.String("align", "center"));
            t.bold = f.Bool("bold");
            t.raycastTarget = false;
            return &t;
        };

        if (type == "group") {
        } else if (type == "panel" || type == "image") {
            addImage();
        } else if (type == "text") {
            Text* t = addText(go, f.String("text"));
            if (f.Has("colour")) t->color = colour;
        } else if (type == "button") {
            addImage();
            auto& b = go.AddComponent<Button>();
            b.interactable = f.Bool("interactable", true);
            std::string handler = f.String("onClick");
            if (!handler.empty()) {
                auto it = handlers_.find(handler);
                if (it == handlers_.end())
                    f.Problem("names an unknown click handler \"" + handler + "\"");
                else
                    b.onClick.AddListener(it->second);
            }
            // A payment button's amount or key, read by the payment panels' handlers.
            f.Raw("value");
            f.Raw("key");
        } else if (type == "slider") {
            addImage();
            auto& s = go.AddComponent<Slider>();
            s.minValue = f.Number("min", 0);
            s.maxValue = f.Number("max", 1);
            s.SetValueWithoutNotify(f.Number("value", s.minValue));
            s.interactable = f.Bool("interactable", true);
        } else if (type == "joystick") {
            addImage();
            go.AddComponent<Joystick>();
        } else if (type == "video") {
            addImage();
            auto& player = go.AddComponent<VideoPlayer>();
            player.playOnAwake = false;
            std::string clip = f.String("clip");
            if (!clip.empty()) {
                auto it = clips.find(clip);
                if (it == clips.end())
                    f.Problem("names an unknown video \"" + clip + "\"");
                else
                    player.clip = it->second;
            }
        } else {
            f.Problem("has an unknown type \"" + type + "\"");
        }

        // A component of the game that data adds by its name, with the values of its fields.
        if (std::string component = f.String("component"); !component.empty()) {
            Component* added = ComponentTypes::Add(go, component);
            if (!added)
                f.Problem("names an unknown component \"" + component + "\"");
            else if (const Json::Value* values = f.Object("fields"))
                binder_.BindValues(*values, file_ + " " + where + " fields", *added);
        }

        if (const Json::Value* children = f.Array("children"))
            for (size_t i = 0; i < children->size(); ++i)
                Build((*children)[i], go, where + " children[" + std::to_string(i) + "]");

        // A button's own label comes after the authored children, whose indices the game uses.
        std::string label = f.String("label");
        if (!label.empty()) {
            GameObject& l = GameObject::Create("Label", &go.transform());
            l.layer = layers::kUI;
            l.AddComponent<RectTransform>().StretchToParent();
            addText(l, label);
        }

        binder_.BindObject(f, "bind", go);
        if (!f.Bool("shown", true)) go.SetActive(false);
    }

    Binder& binder() { return binder_; }

private:
    std::string file_;
    Binder binder_;
    std::map<std::string, std::function<void()>> handlers_;
};

}  // namespace

int BuildHud(const std::string& path, GameObject& canvasObject, UIManager& ui, GameManager& gm) {
    auto& canvas = canvasObject.GetComponent<Canvas>() ? *canvasObject.GetComponent<Canvas>()
                                                       : canvasObject.AddComponent<Canvas>();
    if (!canvasObject.GetComponent<RectTransform>()) canvasObject.AddComponent<RectTransform>();
    canvasObject.layer = layers::kUI;
    std::optional<Json::Value> file = ReadDataFile(path);
    if (!file) return 0;
    UnknownMemberCheck check(*file, path);
    Fields top(*file, path);
    canvas.referenceResolution = top.Vec2("referenceResolution", canvas.referenceResolution);

    HudBuilder builder(path, gm);
    // The HUD fills the fields of these two controllers first of all.
    builder.binder().Prefer(ui);
    builder.binder().Prefer(gm);
    // Values of the controllers' fields: {"UIManager": {"musicOn": {...}}, ...}.
    if (const Json::Value* values = top.Object("fields")) {
        Fields byType(*values, path + " fields");
        for (auto it = values->begin(); it != values->end(); ++it) {
            if (it.key() == "comment") continue;
            byType.Raw(it.key().c_str());
            if (Component* target = builder.binder().Target(it.key()))
                builder.binder().BindValues(it.value(), path + " fields." + it.key(), *target);
            else
                byType.Problem("names \"" + it.key() + "\", which the scene does not have");
        }
    }
    if (const Json::Value* videos = top.Object("videos"))
        for (auto it = videos->begin(); it != videos->end(); ++it)
            builder.clips[it.key()] = ReadClip(it.value(), path + " videos." + it.key());
    if (auto it = builder.clips.find("second"); it != builder.clips.end()) gm.videoClip = it->second;

    const Json::Value* elements = top.Array("elements");
    if (!elements) {
        top.Problem("has no list \"elements\"");
        return 0;
    }
    for (size_t i = 0; i < elements->size(); ++i)
        builder.Build((*elements)[i], canvasObject, "elements[" + std::to_string(i) + "]");
    return builder.built;
}

}  // namespace content
