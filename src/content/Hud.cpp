#include "content/Hud.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/Binding.h"
#include "content/Catalogue.h"
#include "content/ContentData.h"
#include "content/Furniture.h"
#include "content/HudActions.h"
#include "content/Licences.h"
#include "content/UiParts.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "game/UIManager.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "store/ProductChecker.h"
#include "store/ProductsBuying.h"
#include "store/StoreHandling.h"

using namespace engine;

namespace content {

// Reads a sprite description without loading any image: the file name is only stored in
// texturePath. Without "colour" the sprite keeps the default colour of its type.
Sprite ReadSprite(const Json::Value& j, const std::string& where) {
    Fields f(j, where);
    Sprite s;
    s.name = f.String("name");
    if (f.Has("colour")) s.color = f.Colour("colour");
    s.texturePath = f.String("file");
    return s;
}

namespace {

// Frames keep the order of the file; they are not sorted by "start". A frame without a colour is
// black.
VideoClip ReadClip(const Json::Value& j, const std::string& where) {
    Fields f(j, where);
    VideoClip clip;
    clip.name = f.String("name");
    clip.length = f.Number("length");
    if (const Json::Value* frames = f.Array("frames")) {
        for (size_t i = 0; i < frames->size(); ++i) {
            // The index goes into the location text, so a message about the third frame of clip
            // "second" points to "videos.second frames[2]".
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

// The comparison is exact and the fallback is silent: "center", a misspelling and "Left" with a
// capital all give centred text, with no problem reported.
TextAnchor ReadAlign(const std::string& a) {
    if (a == "left") return TextAnchor::MiddleLeft;
    if (a == "right") return TextAnchor::MiddleRight;
    return TextAnchor::MiddleCenter;
}

// ---- The computer's orderable items and cart rows ----

constexpr const char* kCartRow = "Cart Row";

// A cart row: child 0 its icon, child 1 its line price, child 2 its units.
Prefab CartRowTemplate() {
    if (Prefab p = Templates::Find(kCartRow)) return p;
    return Templates::Register(kCartRow, [](GameObject& root) {
        UiObject(root, {0, 1}, {0, 0}, {0, 72});
        root.AddComponent<Image>().color = Color(1, 1, 1, 0.9f);
        root.AddComponent<ProductChecker>();
        GameObject& icon = GameObject::Create("Icon", &root.transform());
        UiObject(icon, {0, 0.5f}, {12, 0}, {40, 40}).pivot = {0, 0.5f};
        icon.AddComponent<Image>().raycastTarget = false;
        const Color dark(0.18f, 0.2f, 0.21f, 1);
        UiText(root.transform(), "Price", "0", {0, 0.5f}, {66, -15}, {160, 32}, 24, TextAnchor::MiddleLeft).color =
            dark;
        UiText(root.transform(), "Units", "0", {1, 0.5f}, {-12, -15}, {140, 32}, 24, TextAnchor::MiddleRight).color =
            dark;
        // After the three children the cart reads (icon, price, units): the line's product.
        UiText(root.transform(), "Name", "", {0, 0.5f}, {66, 15}, {230, 32}, 20, TextAnchor::MiddleLeft).color = dark;
    });
}

struct Orderable {
    std::string name;   // the template's: the item's object name
    std::string title;  // what the player reads
    Sprite icon;
    bool furniture = false;
    float piecePrice = 0;
    int licence = 0;
};

// Every product of the catalogue, or every furniture piece, that has a template.
std::vector<Orderable> Orderables(const std::string& source, Fields& f) {
    std::vector<Orderable> out;
    if (source == "products") {
        for (const ProductDef& def : LoadCatalogue(DataPath(kCatalogueFile)).products)
            out.push_back({def.name, def.displayName, ProductIcon(def), false, 0, def.licence});
    } else if (source == "furniture") {
        for (const FurnitureDef& def : LoadFurniture(DataPath(kFurnitureFile)).furniture)
            out.push_back({def.name, def.name, Sprite::Solid(def.name, def.colour), true, def.price, def.licence});
    } else {
        f.Problem("has an unknown source \"" + source + "\" (\"products\" or \"furniture\")");
    }
    return out;
}

// One orderable item, named after what it orders: icon, name, price, quantity with "Minus"
// and "Plus", and "Add" (the add-to-cart button).
void BuildOrderable(const Orderable& o, Transform& list, float height) {
    Prefab prefab = Templates::Find(o.name);
    if (!prefab) {
        Debug::LogWarning("Content: the computer cannot order \"" + o.name + "\", which has no template");
        return;
    }
    GameObject& item = GameObject::Create(o.name, &list);
    UiObject(item, {0, 1}, {0, 0}, {0, height});
    item.AddComponent<Image>().color = Color(1, 1, 1, 1);
    Transform& t = item.transform();
    const Color dark(0.18f, 0.2f, 0.21f, 1);
    GameObject& icon = GameObject::Create("Icon", &t);
    UiObject(icon, {0, 0.5f}, {16, 0}, {height - 24, height - 24}).pivot = {0, 0.5f};
    auto& iconImage = icon.AddComponent<Image>();
    iconImage.sprite = o.icon;
    iconImage.raycastTarget = false;
    UiText(t, "Name", o.title, {0, 0.5f}, {height + 4, 0}, {300, 50}, 28, TextAnchor::MiddleLeft).color = dark;
    // Name, price, then minus, quantity, plus and add from the right edge, side by side.
    UiText(t, "Price", "$0", {0, 0.5f}, {height + 310, 0}, {120, 50}, 28, TextAnchor::MiddleLeft).color = dark;
    Text& quantity = UiText(t, "Quantity", "1", {1, 0.5f}, {-315, 0}, {60, 50}, 30);
    quantity.color = dark;
    Button& minus = UiButton(t, "Minus", "-", Color(0.5f, 0.55f, 0.6f, 1), {1, 0.5f}, {-390, 0}, {60, 60});
    Button& plus = UiButton(t, "Plus", "+", Color(0.5f, 0.55f, 0.6f, 1), {1, 0.5f}, {-250, 0}, {60, 60});
    Button& add = UiButton(t, "Add", "Add", Color(0.15f, 0.6f, 0.35f, 1), {1, 0.5f}, {-16, 0}, {180, 64});
    for (Button* b : {&minus, &plus, &add}) b->GetComponent<RectTransform>()->pivot = {1, 0.5f};

    auto& buying = item.AddComponent<ProductsBuying>();
    buying.product = prefab;
    buying.info = CartRowTemplate();
    buying.buyButton = &add;
    buying.isFurniture = o.furniture;
    buying.quantityText = &quantity;
    buying.piecePrice = o.piecePrice;
    buying.licence = o.licence;
    Ref<ProductsBuying> ref = &buying;
    plus.onClick.AddListener([ref] {
        if (auto* b = ref.get()) b->PlusFunctionality();
    });
    minus.onClick.AddListener([ref] {
        if (auto* b = ref.get()) b->MinusFunctionality();
    });
}

// A scrolling list: the element is the view, its "Viewport" clips, the viewport's "Content" is
// a column fitted to what it holds.
Transform& BuildScrollList(GameObject& view, float spacing) {
    // Returns the inner column, not the view: callers must put their entries there for the layout
    // and the scrolling to apply to them.
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& viewport = GameObject::Create("Viewport", &view.transform());
    viewport.layer = layers::kUI;
    auto& vp = viewport.AddComponent<RectTransform>();
    vp.StretchToParent();
    GameObject& content = GameObject::Create("Content", &viewport.transform());
    content.layer = layers::kUI;
    auto& ct = content.AddComponent<RectTransform>();
    // Anchored along the viewport's top edge with the pivot at the top, the column is as wide as
    // the viewport (sizeDelta 0 adds nothing) and grows downwards as fitToChildren sets its
    // height.
    ct.anchorMin = {0, 1};
    ct.anchorMax = {1, 1};
    ct.pivot = {0.5f, 1};
    ct.sizeDelta = {0, 0};
    auto& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.fitToChildren = true;
    layout.stretchChildren = true;
    layout.spacing = spacing;
    layout.padding = {8, 8, 8, 8};
    scroll.viewport = &vp;
    scroll.content = &ct;
    return content.transform();
}

class HudBuilder {
public:
    HudBuilder(std::string file, GameManager& gm) : file_(std::move(file)), gm_(gm) {}

    // Filled by BuildHud before the first Build call, under the keys of "videos". Build only
    // searches it.
    std::map<std::string, VideoClip> clips;
    // Counts authored elements at every depth, including one whose type turns out to be unknown.
    // Labels, scroll list parts and orderable items are not counted.
    int built = 0;

    void Build(const Json::Value& j, GameObject& parent, const std::string& path) {
        Fields f(j, file_ + " " + path);
        std::string name = f.String("name");
        if (name.empty()) {
            f.Problem("has no name");
            return;
        }
        const std::string where = path + " \"" + name + "\"";
        f.Rename(file_ + " " + where);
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
            // A dialog that is answered first: while it shows, presses go only to it and above it.
            image.modal = f.Bool("modal");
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
            // One handler's name, or a list of names run in order.
            std::vector<std::string> names;
            if (const Json::Value* list = f.Raw("onClick"); list && list->is_array()) {
                for (const Json::Value& n : *list)
                    if (n.is_string())
                        names.push_back(n.get<std::string>());
                    else
                        f.Problem("has an onClick list entry that is not a handler's name");
            } else if (std::string handler = f.String("onClick"); !handler.empty()) {
                names.push_back(handler);
            }
            for (const std::string& handler : names) {
                // The components declare what their buttons may run (BindableHandlers).
                if (std::function<void()> run = HandlerTables::Find(handler))
                    b.onClick.AddListener(std::move(run));
                else
                    f.Problem("names an unknown click handler \"" + handler + "\"");
            }
            // The actions (keys, pad buttons) that press it: one name or a list.
            for (const std::string& action : Names(f, "action")) {
                const HudAction* a = FindHudAction(action);
                if (!a || a->kind == ActionKind::Walk)
                    f.Problem("names an unknown action \"" + action + "\"");
                else if (!b.Answers(action))
                    b.actions.push_back(action);
            }
            // A denomination button gives its amount as change; a card-keypad key types its character.
            if (f.Has("value")) {
                const float amount = f.Number("value");
                if (!(amount > 0.0f) || !std::isfinite(amount)) {
                    f.Problem("has a denomination \"value\" that is not a positive amount");
                } else {
                    Ref<GameManager> gm = &gm_;
                    b.onClick.AddListener([gm, amount] {
                        if (auto* m = gm.get()) m->SetGive(amount);
                    });
                }
            }
            // The card terminal's "key" types on the terminal, the price panel's "priceKey" on the price.
            for (const char* member : {"key", "priceKey"}) {
                if (!f.Has(member)) continue;
                const std::string key = f.String(member);
                const bool price = std::string_view(member) == "priceKey";
                if (key.size() != 1 || (key[0] != '.' && (key[0] < '0' || key[0] > '9'))) {
                    f.Problem(std::string("has a keypad \"") + member + "\" that is not one digit or \".\"");
                } else {
                    b.onClick.AddListener([key, price] {
                        if (auto* m = UIManager::instance.get()) price ? m->AddPriceDigit(key) : m->AddNumber(key);
                    });
                }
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
        } else if (type == "list") {
            // A scrolling column of the authored children, or the cart's rows when it has none.
            addImage();
            Transform& content = BuildScrollList(go, f.Number("spacing", 8));
            binder_.BindObject(f, "bindContent", content.gameObject());
            if (const Json::Value* children = f.Array("children"))
                for (size_t i = 0; i < children->size(); ++i)
                    Build((*children)[i], content.gameObject(), where + " children[" + std::to_string(i) + "]");
            binder_.BindObject(f, "bind", go);
            if (!f.Bool("shown", true)) go.SetActive(false);
            return;
        } else if (type == "orderList") {
            // The computer's orderable items, built from the catalogue or the furniture data.
            addImage();
            Transform& content = BuildScrollList(go, f.Number("spacing", 8));
            const float height = f.Number("itemHeight", 110);
            for (const Orderable& o : Orderables(f.String("source"), f)) BuildOrderable(o, content, height);
        } else if (type == "licencePage") {
            // The computer's licence and service cards, built from licences.json.
            addImage();
            if (auto* store = go.GetComponentInParent<StoreHandling>())
                BuildLicencePage(go, *store, LoadLicences(DataPath(kLicencesFile)));
            else
                f.Problem("is a licence page outside the computer's panel");
        } else if (type == "tab") {
            // A tab of the computer's pages: it shows page "page" and lights itself.
            Image& image = addImage();
            auto& b = go.AddComponent<Button>();
            const int page = f.Int("page");
            Sprite off = image.sprite, on = image.sprite;
            if (const Json::Value* s = f.Object("offSprite")) off = ReadSprite(*s, file_ + " " + where + " offSprite");
            if (const Json::Value* s = f.Object("onSprite")) on = ReadSprite(*s, file_ + " " + where + " onSprite");
            image.sprite = off;
            if (auto* store = go.GetComponentInParent<StoreHandling>(); store && page >= 0) {
                const size_t n = static_cast<size_t>(page) + 1;
                if (store->onButtons.size() < n) store->onButtons.resize(n);
                if (store->offSprite.size() < n) store->offSprite.resize(n);
                if (store->onSprite.size() < n) store->onSprite.resize(n);
                store->onButtons[page] = &b;
                store->offSprite[page] = off;
                store->onSprite[page] = on;
                Ref<StoreHandling> ref = store;
                b.onClick.AddListener([ref, page] {
                    if (auto* s = ref.get()) s->PanelOpening(page);
                });
            } else {
                f.Problem("is a tab outside the computer's panel, or has a negative page");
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

        // The actions a player must be able to give in this panel: an element in it answers each.
        for (const std::string& action : Names(f, "needs")) {
            bool answered = false;
            for (Button* b : go.GetComponentsInChildren<Button>(true)) answered = answered || b->Answers(action);
            if (!FindHudAction(action))
                f.Problem("needs an unknown action \"" + action + "\"");
            else if (!answered)
                f.Problem("needs the action \"" + action + "\", which no element in it answers");
        }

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

    // Lets BuildHud set the preferred controllers and bind their field values before any element
    // is built.
    Binder& binder() { return binder_; }

    // A member that is one name or a list of names.
    static std::vector<std::string> Names(Fields& f, const char* key) {
        std::vector<std::string> names;
        const Json::Value* v = f.Raw(key);
        if (!v) return names;
        if (v->is_string()) {
            names.push_back(v->get<std::string>());
        } else if (v->is_array()) {
            for (const Json::Value& n : *v)
                if (n.is_string())
                    names.push_back(n.get<std::string>());
                else
                    f.Problem(std::string("has a \"") + key + "\" entry that is not a name");
        } else {
            f.Problem(std::string("member \"") + key + "\" should be a name or a list of names");
        }
        return names;
    }

private:
    std::string file_;
    Binder binder_;
    GameManager& gm_;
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
    if (const std::string match = top.String("screenMatch", "blend"); match == "expand")
        canvas.screenMatch = Canvas::ScreenMatch::Expand;
    else if (match != "blend")
        top.Problem("has an unknown \"screenMatch\" \"" + match + "\" (\"expand\" or \"blend\")");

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
    // Every action of the HUD's has an element that answers it, or its key and pad button would
    // quietly press nothing.
    const auto buttons = canvasObject.GetComponentsInChildren<Button>(true);
    for (const HudAction& action : HudActions()) {
        if (action.kind != ActionKind::Hud) continue;
        bool answered = false;
        for (Button* b : buttons) answered = answered || b->Answers(action.id);
        if (!answered) Debug::LogError("Content: " + path + ": no element answers the action \"" + action.id + "\"");
    }
    // The orderable items put their cart rows into their computer's cart.
    for (auto* item : canvasObject.GetComponentsInChildren<ProductsBuying>(true)) {
        if (!item->store) item->store = item->GetComponentInParent<StoreHandling>();
        if (!item->infoPanel && item->store) item->infoPanel = item->store->cartList;
    }
    return builder.built;
}

}  // namespace content
