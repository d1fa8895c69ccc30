#include "content/Licences.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/ContentData.h"
#include "content/Furniture.h"
#include "content/Layers.h"
#include "content/UiParts.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "store/StoreHandling.h"

using namespace engine;

namespace content {

namespace {

// The page's grid: licence cards four to a row, then the service cards two to a row.
constexpr int kLicencesPerRow = 4;
// Two service cards take the width of four licence cards; the service width in BuildLicencePage is
// derived from both row counts, so changing one reshapes the service cards too.
constexpr int kServicesPerRow = 2;
constexpr float kCardWidth = 240, kCardHeight = 200, kGap = 10;
// Must cover the bottom strip of a card: price, "owned" and the buy button start 12 units up and
// are 56 high, so they end at 68, under the lock's 80.
constexpr float kLockHeight = 80;

const Color kDark(0.18f, 0.2f, 0.21f, 1);
const Color kLicenceCard(1, 1, 1, 1);
const Color kServiceCard(0.87f, 0.93f, 1, 1);
const Color kBuy(0.15f, 0.6f, 0.35f, 1);
const Color kOwned(0.13f, 0.55f, 0.3f, 1);
const Color kLock(0.39f, 0.43f, 0.45f, 1);

// A missing list gives an empty result. The entry's index goes into its problem messages, counted
// from 0, so "licences[2]" is licence 3.
std::vector<LicenceDef> ReadList(Fields& top, const char* key, const std::string& path) {
    std::vector<LicenceDef> out;
    const Json::Value* list = top.Array(key);
    if (!list) return out;
    for (size_t i = 0; i < list->size(); ++i) {
        Fields f((*list)[i], path + " " + key + "[" + std::to_string(i) + "]");
        LicenceDef def;
        def.title = f.String("title");
        def.caption = f.String("caption");
        def.level = f.Int("level");
        def.price = f.Int("price");
        // A bad number is replaced and the entry is kept. Dropping it would shift the entries
        // behind it, and with them the licence numbers that products and furniture refer to.
        if (def.level < 0) {
            f.Problem("has a negative \"level\"; 0 is used");
            def.level = 0;
        }
        if (def.price < 0) {
            f.Problem("has a negative \"price\"; 0 is used");
            def.price = 0;
        }
        out.push_back(std::move(def));
    }
    return out;
}

// Adds colour and weight to UiText, and returns the text so that a caller can go on to its object,
// as BuildCard does to hide "Owned".
Text& AddText(Transform& parent, const char* name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
              int fontSize, Color colour, bool bold = false, TextAnchor align = TextAnchor::MiddleCenter) {
    Text& t = UiText(parent, name, text, anchor, pos, size, fontSize, align);
    t.color = colour;
    t.bold = bold;
    return t;
}

// What licence n makes orderable, in short words: the products' pack labels, then the furniture.
std::string Unlocks(int n, const Catalogue& catalogue, const FurnitureCatalogue& furniture) {
    std::string products, pieces;
    for (const ProductDef& p : catalogue.products)
        if (p.licence == n) {
            const std::string& word = !p.packLabel.empty()  ? p.packLabel
                                      : !p.iconText.empty() ? p.iconText
                                                            : p.displayName;
            products += (products.empty() ? "" : ", ") + word;
        }
    for (const FurnitureDef& f : furniture.furniture)
        if (f.licence == n) pieces += (pieces.empty() ? "+ " : ", ") + f.name;
    return pieces.empty() ? products : products + "\n" + pieces;
}

// One card: its name, look and texts; the buy button calls `buy`.
GameObject& BuildCard(Transform& page, const std::string& name, const LicenceDef& def, const std::string& caption,
                      Vector2 pos, float width, Color colour, std::function<void()> buy) {
    // The object names given here and below ("Title", "Price", "Owned", "BuyButton", "Lock") are
    // promised by the header, so renaming one breaks code that looks a part up by name.
    GameObject& card = GameObject::Create(name, &page);
    UiObject(card, {0, 1}, pos, {width, kCardHeight});
    card.AddComponent<Image>().color = colour;
    Transform& t = card.transform();
    const float inner = width - 20;
    AddText(t, "Title", def.title, {0.5f, 1}, {0, -8}, {inner, 44}, 30, kDark, true);
    AddText(t, "Caption", caption, {0.5f, 1}, {0, -50}, {inner, 76}, 18, kDark);
    AddText(t, "Price", std::to_string(def.price) + "$", {0, 0}, {12, 12}, {110, 56}, 28, kDark, true,
            TextAnchor::MiddleLeft);
    // Starts hidden and shares the bottom strip with the price and the button, so showing it calls
    // for hiding those two.
    AddText(t, "Owned", "owned", {0.5f, 0}, {0, 12}, {inner, 56}, 30, kOwned, true).gameObject().SetActive(false);

    GameObject& buyObject = GameObject::Create("BuyButton", &t);
    UiObject(buyObject, {1, 0}, {-12, 12}, {110, 56});
    buyObject.AddComponent<Image>().color = kBuy;
    auto& button = buyObject.AddComponent<Button>();
    button.onClick.AddListener(std::move(buy));
    GameObject& label = GameObject::Create("Label", &buyObject.transform());
    label.layer = layers::kUI;
    label.AddComponent<RectTransform>().StretchToParent();
    auto& text = label.AddComponent<Text>();
    text.text = "Buy";
    text.fontSize = 28;
    text.color = Color::white();
    text.bold = true;
    text.alignment = TextAnchor::MiddleCenter;
    // The label covers the whole button; taking no raycasts, it lets the press through to the
    // button's own image.
    text.raycastTarget = false;

    // Over the price and the button until its level is reached; what it brings stays readable.
    GameObject& lock = GameObject::Create("Lock", &t);
    // Created after the price and the button, which places it over them. It starts shown, so a
    // card looks locked until something hides this object.
    UiObject(lock, {0.5f, 0}, {0, 0}, {width, kLockHeight});
    lock.AddComponent<Image>().color = kLock;
    // Levels are stored from 0 but shown from 1: a stored level of 3 reads "from level 4".
    AddText(lock.transform(), "Text", "from level " + std::to_string(def.level + 1), {0.5f, 0.5f}, {0, 0},
            {inner, kLockHeight}, 28, Color::white(), true);
    return card;
}

}  // namespace

// Without a readable file the table stays empty, and BuildLicencePage then builds no cards. The
// definitions hold their own strings, so the table outlives the parsed file.
LicenceTable LoadLicences(const std::string& path) {
    LicenceTable table;
    std::optional<Json::Value> file = ReadDataFile(path);
    if (!file) return table;
    UnknownMemberCheck check(*file, path);
    Fields top(*file, path);
    table.licences = ReadList(top, "licences", path);
    table.services = ReadList(top, "services", path);
    return table;
}

void BuildLicencePage(GameObject& page, StoreHandling& store, const LicenceTable& table) {
    const Catalogue catalogue = LoadCatalogue(DataPath(kCatalogueFile));
    const FurnitureCatalogue furniture = LoadFurniture(DataPath(kFurnitureFile));
    // A set, so a missing licence is logged once however many products name it. Numbers of 0 or
    // less are left out, which also makes the cast to size_t below sound. With three licences in
    // the table, a product naming licence 5 gives one error.
    std::set<int> wanted;
    for (const ProductDef& p : catalogue.products)
        if (p.licence > 0) wanted.insert(p.licence);
    for (const FurnitureDef& f : furniture.furniture)
        if (f.licence > 0) wanted.insert(f.licence);
    for (int n : wanted)
        if (static_cast<size_t>(n) > table.licences.size())
            Debug::LogError("Content: licence " + std::to_string(n) + " makes products orderable but " + kLicencesFile +
                            " does not sell it");

    // The buy handlers outlive this call, so they hold a Ref and check it at each press: with no
    // store behind it, the press does nothing.
    Ref<StoreHandling> ref = &store;
    Transform& t = page.transform();
    store.licenseValue.clear();
    // This list is indexed by the licence number itself, so it is one longer than the others:
    // licence 2 has its price at element 2, but its level and card at element 1.
    store.licensePrice.assign(1, 0);  // element 0: no licence
    store.licenses.clear();
    for (size_t k = 0; k < table.licences.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        const LicenceDef& def = table.licences[k];
        const int col = static_cast<int>(k) % kLicencesPerRow, row = static_cast<int>(k) / kLicencesPerRow;
        // Offsets run from the page's top left corner, with y going down as negative. Licence 6
        // has k = 5, so column 1 and row 1, which puts it at (260, -220).
        const Vector2 pos{kGap + col * (kCardWidth + kGap), -kGap - row * (kCardHeight + kGap)};
        // A licence card's caption is worked out from the catalogues; a service card shows the
        // caption from the file instead.
        GameObject& card = BuildCard(t, "Licence " + std::to_string(n), def, Unlocks(n, catalogue, furniture), pos,
                                     kCardWidth, kLicenceCard, [ref, n] {
                                         if (auto* s = ref.get()) s->OwnLicense(n);
                                     });
        store.licenses.push_back(&card);
        store.licenseValue.push_back(def.level);
        store.licensePrice.push_back(def.price);
    }
    // Rounds up, so services start on a fresh row: five licences take (5 + 3) / 4 = 2 rows, and no
    // licences take 0, which puts the services at the top.
    const int licenceRows = (static_cast<int>(table.licences.size()) + kLicencesPerRow - 1) / kLicencesPerRow;
    // The licence grid is 4 * 250 - 10 = 990 wide. Half of that less half a gap is 490, and two
    // such cards with the gap of 10 between them fill 990 again.
    const float serviceWidth = (kLicencesPerRow * (kCardWidth + kGap) - kGap) / kServicesPerRow - kGap / 2;
    store.unlockServiceValue.clear();
    // Unlike the licence prices, this list has no leading element: service n has its price, level
    // and card at element n - 1.
    store.servicePrice.clear();
    store.serviceButtons.clear();
    for (size_t k = 0; k < table.services.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        const LicenceDef& def = table.services[k];
        const int col = static_cast<int>(k) % kServicesPerRow;
        const int row = licenceRows + static_cast<int>(k) / kServicesPerRow;
        const Vector2 pos{kGap + col * (serviceWidth + kGap), -kGap - row * (kCardHeight + kGap)};
        GameObject& card =
            BuildCard(t, "Service " + std::to_string(n), def, def.caption, pos, serviceWidth, kServiceCard, [ref, n] {
                if (auto* s = ref.get()) s->OwnService(n);
            });
        store.serviceButtons.push_back(&card);
        store.unlockServiceValue.push_back(def.level);
        store.servicePrice.push_back(def.price);
    }
}

}  // namespace content
