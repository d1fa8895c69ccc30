// Declared component fields: how each kind of member is filled from a scene object and whether
// it holds something; components that data adds by name; components that describe their state.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

class Panel : public Component {
public:
    Ref<GameObject> root;
    Ref<Transform> spot;
    Ref<Text> label;
    std::vector<Ref<Button>> buttons;
    AudioClip chime;
    float speed = 1;
    Ref<Image> badge;

    // One static table serves every Panel. Its entries hold pointers to members, not addresses,
    // which is why each operation on a field takes the component as an argument. The strings are
    // the keys that Find looks up, so a renamed member keeps its key until the string changes too.
    const FieldTable* BindableFields() const override {
        static const FieldTable table("Panel", {
                                                   Field("root", &Panel::root),
                                                   Field("spot", &Panel::spot),
                                                   Field("label", &Panel::label),
                                                   Field("buttons", &Panel::buttons),
                                                   Field("chime", &Panel::chime),
                                                   Field("speed", &Panel::speed),
                                                   Field("badge", &Panel::badge, FieldNeed::Optional),
                                               });
        return &table;
    }
    // Writes only the panel's own state; the object's name and position in the scene description
    // come from elsewhere.
    void DescribeState(nlohmann::ordered_json& out) const override { out["speed"] = speed; }

    // The panel a press reaches is the one alive when it is pressed.
    static inline Ref<Panel> instance;
    int opened = 0;
    void Open() { ++opened; }
    void Close() { --opened; }
    static const HandlerTable& BindableHandlers() {
        static const HandlerTable table("Panel", [] { return static_cast<Component*>(instance.get()); },
                                        {
                                            Handler("Open", &Panel::Open),
                                            Handler("Close", &Panel::Close),
                                        });
        return table;
    }
};

}  // namespace

STORE_COMPONENT(Panel)
STORE_HANDLERS(Panel)

namespace {

class FieldsTest : public testing_support::WorldTest {
protected:
    // The result is dereferenced even after a failed check, so pass only names declared in the
    // table. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    const FieldInfo& F(Component& c, const char* name) {
        const FieldInfo* f = c.BindableFields()->Find(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
};

TEST_F(FieldsTest, ReferencesAreFilledFromTheObjectItsTransformOrItsComponent) {
    auto& panel = GameObject::Create("Panel").AddComponent<Panel>();
    GameObject& text = GameObject::Create("Text");
    text.AddComponent<Text>();
    GameObject& b1 = GameObject::Create("B1");
    b1.AddComponent<Button>();
    GameObject& b2 = GameObject::Create("B2");
    b2.AddComponent<Button>();

    for (const char* name : {"root", "spot", "label", "buttons"}) EXPECT_FALSE(F(panel, name).isSet(panel)) << name;
    // The same call serves all kinds; the field's declared type decides whether it takes the
    // object, its transform or a component found on it. One object may fill several fields, as b1
    // does with spot and buttons.
    EXPECT_EQ(F(panel, "root").bindObject(panel, text), "");
    EXPECT_EQ(F(panel, "spot").bindObject(panel, b1), "");
    EXPECT_EQ(F(panel, "label").bindObject(panel, text), "");
    EXPECT_EQ(F(panel, "buttons").bindObject(panel, b1), "");
    EXPECT_EQ(F(panel, "buttons").bindObject(panel, b2), "");
    EXPECT_EQ(panel.root.get(), &text);
    EXPECT_EQ(panel.spot.get(), &b1.transform());
    EXPECT_EQ(panel.label.get(), text.GetComponent<Text>());
    ASSERT_EQ(panel.buttons.size(), 2u) << "a list field appends";
    EXPECT_EQ(panel.buttons[1].get(), b2.GetComponent<Button>());
    for (const char* name : {"root", "spot", "label", "buttons"}) EXPECT_TRUE(F(panel, name).isSet(panel)) << name;

    // An object without the component leaves the field as it was and says what it lacks.
    EXPECT_EQ(F(panel, "label").bindObject(panel, b1), "has no Text");
    EXPECT_EQ(panel.label.get(), text.GetComponent<Text>());

    // A list with a destroyed member no longer counts as filled.
    Destroy(&b2);
    // Destroy is followed by a frame so that it has taken effect. One dead entry is enough to
    // unset the list, although b1 is still alive.
    Frame();
    EXPECT_FALSE(F(panel, "buttons").isSet(panel));
}

TEST_F(FieldsTest, ValuesAreHandedOverWholeAndAnAssetCountsOnceLoaded) {
    auto& panel = GameObject::Create("Panel").AddComponent<Panel>();
    const FieldInfo& chime = F(panel, "chime");
    EXPECT_FALSE(chime.isReference());
    // The type tells a caller what the address given to assign must point to: an AudioClip here, a
    // float for speed.
    EXPECT_EQ(chime.valueType, std::type_index(typeid(AudioClip)));
    // A default-constructed clip counts as not set, so the field turns set only after the tone is
    // assigned.
    EXPECT_FALSE(chime.isSet(panel));
    AudioClip clip = AudioClip::Tone("ding", Waveform::Sine, 880, 0.2f);
    chime.assign(panel, &clip);
    EXPECT_EQ(panel.chime.name, "ding");
    EXPECT_TRUE(chime.isSet(panel));
    float speed = 2.5f;
    F(panel, "speed").assign(panel, &speed);
    EXPECT_EQ(panel.speed, 2.5f);
    EXPECT_EQ(F(panel, "badge").need, FieldNeed::Optional);
    EXPECT_EQ(panel.BindableFields()->Find("nothing"), nullptr);
}

// A button names "Type.operation"; what it runs is looked up once, the component at each press.
TEST_F(FieldsTest, AHandlerRunsOnTheComponentAliveAtThePressAndAnUnknownOneIsNotFound) {
    std::function<void()> open = HandlerTables::Find("Panel.Open");
    ASSERT_TRUE(open);
    open();  // no panel yet: nothing happens
    auto& first = GameObject::Create("Panel").AddComponent<Panel>();
    Panel::instance = &first;
    open();
    open();
    HandlerTables::Find("Panel.Close")();
    EXPECT_EQ(first.opened, 1);
    auto& second = GameObject::Create("Panel 2").AddComponent<Panel>();
    Panel::instance = &second;
    open();
    EXPECT_EQ(second.opened, 1) << "the panel alive at the press, not at the lookup";
    EXPECT_EQ(first.opened, 1);
    Panel::instance.reset();

    for (const char* unknown : {"Panel.Opn", "Pannel.Open", "Panel", "", ".Open", "Panel.Open.More"})
        EXPECT_FALSE(HandlerTables::Find(unknown)) << unknown;
    const auto names = HandlerTables::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Panel.Close"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "GameManager.ConfermChange"), names.end())
        << "the game's components declare theirs";
}

TEST_F(FieldsTest, DataAddsARegisteredComponentByNameAndFindsItByItsTypeName) {
    GameObject& go = GameObject::Create("Holder");
    Component* added = ComponentTypes::Add(go, "Panel");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(go.GetComponent<Panel>(), added);
    EXPECT_EQ(FindComponentNamed(go, "Panel"), added);
    // An unregistered name, here a misspelling, yields null, so callers that take names from data
    // must check the result.
    EXPECT_EQ(ComponentTypes::Add(go, "Pannel"), nullptr);
    const auto names = ComponentTypes::Names();
    // This name isn't registered in this file, so the check depends on the source that registers
    // it being linked into the test program.
    EXPECT_NE(std::find(names.begin(), names.end(), "StoreHandling"), names.end())
        << "the game's own components register from their source files";
}

TEST_F(FieldsTest, TheSceneDescriptionHoldsActiveObjectsWhoseComponentsDescribeThemselves) {
    GameObject& shown = GameObject::Create("Shown");
    shown.transform().SetPosition({1, 2, 3});
    shown.AddComponent<Panel>().speed = 4;
    GameObject::Create("Silent").AddComponent<Text>();
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Panel>();
    hidden.SetActive(false);

    Json::Value scene = DescribeScene();
    // Of three objects one is listed: Silent is active but its Text describes nothing, and Hidden
    // has a Panel but is inactive. ASSERT stops the test here because the lines below index the
    // first entry.
    ASSERT_EQ(scene.size(), 1u) << scene.dump();
    EXPECT_EQ(scene[0]["name"], "Shown");
    EXPECT_EQ(scene[0]["position"]["z"], 3.0);
    EXPECT_EQ(scene[0]["speed"], 4.0);
    EXPECT_EQ(scene[0].begin().key(), "name") << "name and position come first";
}

}  // namespace
