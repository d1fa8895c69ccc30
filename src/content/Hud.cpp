#include "content/Hud.h"

#include <functional>
#include <map>

#include "content/ContentData.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "store/StoreHandling.h"

using namespace engine;

namespace content {

namespace {

// A field filler: false when the element lacks the component the field needs.
using Binder = std::function<bool(GameObject&)>;

template <class Owner>
Binder Obj(Owner& o, Ref<GameObject> Owner::*field) {
    return [&o, field](GameObject& go) {
        o.*field = &go;
        return true;
    };
}
template <class T, class Owner>
Binder Comp(Owner& o, Ref<T> Owner::*field) {
    return [&o, field](GameObject& go) {
        T* c = go.GetComponent<T>();
        if (!c) return false;
        o.*field = c;
        return true;
    };
}
template <class T, class Owner>
Binder Append(Owner& o, std::vector<Ref<T>> Owner::*field) {
    return [&o, field](GameObject& go) {
        T* c = go.GetComponent<T>();
        if (!c) return false;
        (o.*field).push_back(c);
        return true;
    };
}
template <class Owner>
Binder Place(Owner& o, Ref<Transform> Owner::*field) {
    return [&o, field](GameObject& go) {
        o.*field = &go.transform();
        return true;
    };
}

std::map<std::string, Binder> UiFields(UIManager& u) {
    using U = UIManager;
    return {
        {"_interractButton", Obj(u, &U::_interractButton)},
        {"_throwButton", Obj(u, &U::_throwButton)},
        {"_leaveButton", Obj(u, &U::_leaveButton)},
        {"_openBoxButton", Obj(u, &U::_openBoxButton)},
        {"_closeBoxButton", Obj(u, &U::_closeBoxButton)},
        {"_joyStick", Obj(u, &U::_joyStick)},
        {"levelImage", Comp<Image>(u, &U::levelImage)},
        {"levelText", Comp<Text>(u, &U::levelText)},
        {"_interactFurniture", Obj(u, &U::_interactFurniture)},
        {"moveFurnitureRight", Comp<Button>(u, &U::moveFurnitureRight)},
        {"moveFurnitureLeft", Comp<Button>(u, &U::moveFurnitureLeft)},
        {"_releaseButton", Comp<Button>(u, &U::_releaseButton)},
        {"_cashierChange", Obj(u, &U::_cashierChange)},
        {"_cashierCard", Obj(u, &U::_cashierCard)},
        {"_levelComplete", Obj(u, &U::_levelComplete)},
        {"_levelCompleteCredentials", Obj(u, &U::_levelCompleteCredentials)},
        {"_cashReceivingButtons", Append<Button>(u, &U::_cashReceivingButtons)},
        {"canvasTextMoney", Comp<Text>(u, &U::canvasTextMoney)},
        {"clock", Comp<Text>(u, &U::clock)},
        {"dayEndButton", Comp<Button>(u, &U::dayEndButton)},
        {"dayEndPanel", Obj(u, &U::dayEndPanel)},
        {"_amountSpend", Comp<Text>(u, &U::_amountSpend)},
        {"_productSelling", Comp<Text>(u, &U::_productSelling)},
        {"_loss", Comp<Text>(u, &U::_loss)},
        {"_profit", Comp<Text>(u, &U::_profit)},
        {"_amountRemaining", Comp<Text>(u, &U::_amountRemaining)},
        {"textReceivedMoeny", Comp<Text>(u, &U::textReceivedMoeny)},
        {"textTotalMoeny", Comp<Text>(u, &U::textTotalMoeny)},
        {"textChangeMoeny", Comp<Text>(u, &U::textChangeMoeny)},
        {"textGiveMoeny", Comp<Text>(u, &U::textGiveMoeny)},
        {"textCardTotal", Comp<Text>(u, &U::textCardTotal)},
        {"textTotalCashierCard", Comp<Text>(u, &U::textTotalCashierCard)},
        {"cashierCard", Obj(u, &U::cashierCard)},
        {"cashierCash", Obj(u, &U::cashierCash)},
        {"cashIn", Obj(u, &U::cashIn)},
        {"cashOut", Obj(u, &U::cashOut)},
        {"energyIn", Obj(u, &U::energyIn)},
        {"energyOut", Obj(u, &U::energyOut)},
        {"musicButton", Comp<Button>(u, &U::musicButton)},
        {"soundButton", Comp<Button>(u, &U::soundButton)},
        {"vibButton", Comp<Button>(u, &U::vibButton)},
        {"pricePanel", Obj(u, &U::pricePanel)},
        {"priceButton", Comp<Button>(u, &U::priceButton)},
        {"icon", Comp<Image>(u, &U::icon)},
        {"plus", Comp<Button>(u, &U::plus)},
        {"minus", Comp<Button>(u, &U::minus)},
        {"OKButton", Comp<Button>(u, &U::OKButton)},
        {"minusPressed", Obj(u, &U::minusPressed)},
        {"plusPressed", Obj(u, &U::plusPressed)},
        {"fridgePanel", Obj(u, &U::fridgePanel)},
        {"rackPanel", Obj(u, &U::rackPanel)},
        {"textCost", Comp<Text>(u, &U::textCost)},
        {"textPrice", Comp<Text>(u, &U::textPrice)},
        {"textMarketPrice", Comp<Text>(u, &U::textMarketPrice)},
        {"textProfit", Comp<Text>(u, &U::textProfit)},
        {"sliderPrice", Comp<Slider>(u, &U::sliderPrice)},
        {"energy", Comp<Text>(u, &U::energy)},
        {"information", Obj(u, &U::information)},
        {"informationText", Comp<Text>(u, &U::informationText)},
        {"lowEnergyPopUp", Obj(u, &U::lowEnergyPopUp)},
        {"x2Product", Obj(u, &U::x2Product)},
        {"x2Button", Obj(u, &U::x2Button)},
        {"x2Image", Obj(u, &U::x2Image)},
        {"ads2xTimer", Comp<Text>(u, &U::ads2xTimer)},
        {"tutorialEndPanel", Obj(u, &U::tutorialEndPanel)},
    };
}

std::map<std::string, Binder> GmFields(GameManager& g) {
    using G = GameManager;
    return {
        {"dayCounter", Comp<Text>(g, &G::dayCounter)},
        {"m_JoyStickArea", Comp<RectTransform>(g, &G::m_JoyStickArea)},
        {"storeBasketButton", Obj(g, &G::storeBasketButton)},
        {"tutorialDisablingThings", Obj(g, &G::tutorialDisablingThings)},
        {"notificationPopUp", Obj(g, &G::notificationPopUp)},
        {"furNotificationPopUp", Obj(g, &G::furNotificationPopUp)},
        {"adsCounter", Obj(g, &G::adsCounter)},
        {"adsCounterText", Comp<Text>(g, &G::adsCounterText)},
        {"videoPlayer", Comp<VideoPlayer>(g, &G::videoPlayer)},
        {"videoSkipButton", Comp<Button>(g, &G::videoSkipButton)},
        {"secondVideoSkipButton", Comp<Button>(g, &G::secondVideoSkipButton)},
        {"characterCrosshair", Obj(g, &G::characterCrosshair)},
        {"videoBackgroundImage", Obj(g, &G::videoBackgroundImage)},
        {"clock", Comp<Text>(g, &G::clock)},
        {"rectWaitingProduct", Place(g, &G::rectWaitingProduct)},
        {"draggingRightLeft", Obj(g, &G::draggingRightLeft)},
        {"movingRightLeft", Obj(g, &G::movingRightLeft)},
        {"tutorialBox", Obj(g, &G::tutorialBox)},
        {"lastImage", Obj(g, &G::lastImage)},
        {"upperButtons", Append<Button>(g, &G::upperButtons)},
    };
}

// The click handlers the HUD may bind by name.
std::map<std::string, std::function<void()>> Handlers(GameManager& g) {
    Ref<GameManager> gm = &g;
    auto call = [gm](void (GameManager::*op)()) {
        return [gm, op] {
            if (auto* m = gm.get()) (m->*op)();
        };
    };
    return {
        {"GameManager.UpperButton", call(&GameManager::UpperButton)},
        {"GameManager.BasketButton", call(&GameManager::BasketButton)},
        {"GameManager.ButtonClickSound", call(&GameManager::ButtonClickSound)},
        {"GameManager.SkipVideoOnAd", call(&GameManager::SkipVideoOnAd)},
        {"GameManager.SecondSkipVideoOnAd", call(&GameManager::SecondSkipVideoOnAd)},
        {"GameManager.LastImageDone", call(&GameManager::LastImageDone)},
    };
}

Sprite ReadSprite(const Json::Value& j, const std::string& where) {
    Fields f(j, where);
    Sprite s;
    s.name = f.String("name");
    if (f.Has("colour")) s.color = f.Colour("colour");
    s.texturePath = f.String("file");
    return s;
}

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
    HudBuilder(std::string file, UIManager& ui, GameManager& gm)
        : file_(std::move(file)), ui_(UiFields(ui)), gm_(GmFields(gm)), handlers_(Handlers(gm)) {}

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

        std::string component = f.String("component");
        if (component == "StoreHandling")
            go.AddComponent<StoreHandling>();
        else if (!component.empty())
            f.Problem("names an unknown component \"" + component + "\"");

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

        Bind(f, "ui", ui_, go);
        Bind(f, "gm", gm_, go);
        if (!f.Bool("shown", true)) go.SetActive(false);
    }

private:
    void Bind(Fields& f, const char* key, const std::map<std::string, Binder>& table, GameObject& go) {
        std::string field = f.String(key);
        if (field.empty()) return;
        auto it = table.find(field);
        if (it == table.end())
            f.Problem(std::string("names an unknown field ") + key + "." + field);
        else if (!it->second(go))
            f.Problem(std::string("lacks the component that ") + key + "." + field + " needs");
    }

    std::string file_;
    std::map<std::string, Binder> ui_, gm_;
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
    Fields top(*file, path);
    canvas.referenceResolution = top.Vec2("referenceResolution", canvas.referenceResolution);

    static const std::pair<const char*, Sprite UIManager::*> kSprites[] = {
        {"musicOn", &UIManager::musicOn},           {"musicOff", &UIManager::musicOff},
        {"soundOn", &UIManager::soundOn},           {"soundOff", &UIManager::soundOff},
        {"VibrationsOn", &UIManager::VibrationsOn}, {"VibrationsOff", &UIManager::VibrationsOff},
    };
    if (const Json::Value* sprites = top.Object("sprites"))
        for (auto& [key, field] : kSprites)
            if (auto it = sprites->find(key); it != sprites->end())
                ui.*field = ReadSprite(*it, path + " sprites." + key);

    HudBuilder builder(path, ui, gm);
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
