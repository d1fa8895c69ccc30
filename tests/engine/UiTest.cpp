// The HUD model: buttons, sliders, events, layout on the screen, hit tests and pointer events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Writes every pointer event it gets into a shared log as "name:kind".
class PointerRecorder : public Component {
public:
    // Not owned. It stays null until a test sets it, so the updates of the first frame leave no
    // entries.
    std::vector<std::string>* log = nullptr;
    // One entry for each drag event in order of arrival, kept even while log is null.
    std::vector<Vector2> dragDeltas;
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnDrag(const PointerEventData& d) override {
        Note("drag");
        dragDeltas.push_back(d.delta);
    }
    void OnEndDrag(const PointerEventData&) override { Note("enddrag"); }
    // Recorded as well, so that a test can see whether pointer events come before Update within a
    // frame.
    void Update() override { Note("update"); }

private:
    void Note(const char* kind) {
        // Uses the object's name, so two recorders on one object write the same text, and a
        // doubled entry means both were reached.
        if (log) log->push_back(name() + ":" + kind);
    }
};

// Taps its own object and destroys it in the same frame.
class TapThenDestroy : public Component {
public:
    void Update() override {
        // Queued during Update, so it is due in the next frame, but the object is gone at the end
        // of this one.
        Input::QueuePointer(PointerEventKind::Click, gameObject());
        Destroy(&gameObject());
    }
};

// Holds the screen at a known size and offers builders for canvases, images and buttons that count
// their presses.
class UiTest : public WorldTest {
protected:
    void SetUp() override {
        // Static values shared with other tests; TearDown puts them back after the world is gone.
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        // Two thirds of the 1920 x 1080 reference: the layout has to scale.
        Screen::width = 1280;
        Screen::height = 720;
        // The base class runs after the size change, so nothing in the world sees the old screen.
        WorldTest::SetUp();
    }
    void TearDown() override {
        WorldTest::TearDown();
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    Canvas& MakeCanvas(const std::string& name, int sortingOrder) {
        auto& go = GameObject::Create(name);
        go.AddComponent<RectTransform>();
        auto& c = go.AddComponent<Canvas>();
        // Canvases with a higher order lie above lower ones, whichever was made first.
        c.sortingOrder = sortingOrder;
        return c;
    }
    // An image element centred at `center` (canvas units from the canvas's bottom-left corner).
    GameObject& Element(Component& parent, const std::string& name, Vector2 center, Vector2 size) {
        auto& go = GameObject::Create(name, &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        // Both anchors on the parent's bottom-left corner make the anchored position an offset
        // from that corner. For a nested element it counts from its panel, not from the canvas.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(center);
        go.AddComponent<Image>();
        return go;
    }
    Button& CountingButton(Component& parent, const std::string& name, Vector2 center, Vector2 size) {
        auto& go = Element(parent, name, center, size);
        auto& b = go.AddComponent<Button>();
        // The name is copied into the handler, which lives longer than the parameter. Buttons with
        // the same name add to the same count.
        b.onClick.AddListener([this, name] { ++presses[name]; });
        return b;
    }
    // Gives pixels, ready for the Input calls, and reflects the layout at the time of the call.
    // The object must have a RectTransform.
    static Vector2 CenterOf(GameObject& go) { return go.GetComponent<RectTransform>()->ScreenRect().center(); }

    // An empty map means nothing was pressed. Reading a name with [] adds it with a count of 0.
    std::map<std::string, int> presses;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

// Compares with a tolerance because a factor of 2/3 has no exact float value.
void ExpectRectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// ---- events and controls ----

TEST_F(UiTest, ButtonPressRunsHandlersInOrderAndSkipsRemovedOnes) {
    auto& canvas = MakeCanvas("HUD", 0);
    auto& go = Element(canvas, "Buy", {100, 100}, {80, 40});
    auto& button = go.AddComponent<Button>();
    std::vector<int> calls;
    button.onClick.AddListener([&] { calls.push_back(1); });
    // The id returned by AddListener is the handle for removing this one handler.
    ListenerId second = button.onClick.AddListener([&] { calls.push_back(2); });
    button.onClick.AddListener([&] {
        calls.push_back(3);
        // Handlers see the pressed control as the selection.
        EXPECT_EQ(EventSystem::currentSelectedGameObject(), &go);
    });
    EXPECT_TRUE(button.onClick.RemoveListener(second));
    // Removing the same id again finds nothing and reports false.
    EXPECT_FALSE(button.onClick.RemoveListener(second));

    button.Press();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    button.onClick.RemoveAllListeners();
    button.Press();
    // Still the two entries from the first press: with no handlers left, the second press adds
    // none.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UiTest, ButtonIgnoresPressesUnlessInteractableAndActive) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture and get what they
        // need as arguments.
        void (*spoil)(Button&, GameObject& parent);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
        {"object hidden", [](Button& b, GameObject&) { b.gameObject().SetActive(false); }},
        {"parent hidden", [](Button&, GameObject& parent) { parent.SetActive(false); }},
        {"component disabled", [](Button& b, GameObject&) { b.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& canvas = MakeCanvas("HUD", 0);
        auto& panel = Element(canvas, "Panel", {500, 500}, {400, 400});
        auto& button = CountingButton(*panel.GetComponent<RectTransform>(), "OK", {200, 200}, {100, 50});
        // Taken before the button is spoiled, so the screen click aims at the place where it was
        // visible.
        Vector2 at = CenterOf(button.gameObject());
        c.spoil(button, panel);

        // Tries the three ways in: a direct call, an event sent to the object and a click on the
        // screen. Each has to respect the same conditions.
        button.Press();
        Input::QueuePointer(PointerEventKind::Click, button.gameObject());
        Input::QueueScreenClick(at);
        Frame();
        EXPECT_EQ(presses["OK"], 0);
        EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
        // The next case puts a canvas in the same place, so the old one has to be gone first. The
        // frame after this completes the destruction.
        Destroy(&canvas.gameObject());
        Frame();
    }
}

TEST_F(UiTest, EventHandlersMayRemoveThemselvesWhileItRuns) {
    Event<int> priceUpdate;
    std::vector<std::string> calls;
    // Declared ahead of the handler, which captures it by reference and reads the id when it runs,
    // after the assignment has been made.
    ListenerId once = 0;
    once = priceUpdate.AddListener([&](int v) {
        calls.push_back("once " + std::to_string(v));
        // Removes the running handler from the list being walked. The next handler must still get
        // the same call, which "always 1" in the result shows.
        priceUpdate.RemoveListener(once);
    });
    priceUpdate.AddListener([&](int v) { calls.push_back("always " + std::to_string(v)); });
    // An empty handler is refused with id 0 and is not counted among the listeners.
    EXPECT_EQ(priceUpdate.AddListener(nullptr), 0);

    priceUpdate.Invoke(1);
    priceUpdate.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once 1", "always 1", "always 2"}));
    EXPECT_EQ(priceUpdate.listenerCount(), 1);
}

TEST_F(UiTest, SliderClampsAndNotifiesOnlyOnChange) {
    auto& slider = GameObject::Create("Price").AddComponent<Slider>();
    slider.minValue = 0.5f;
    slider.maxValue = 10.0f;
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    struct Step {
        float set;
        float value;
        bool notified;
    };
    // The steps build on each other. After 15 is held at 10, setting 99 leaves 10 unchanged and
    // stays silent, while -3 drops it to 0.5 and notifies.
    const Step steps[] = {
        {2.25f, 2.25f, true},  {2.25f, 2.25f, false}, {15.0f, 10.0f, true},
        {99.0f, 10.0f, false}, {-3.0f, 0.5f, true},   {0.5f, 0.5f, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        size_t before = heard.size();
        slider.SetValue(s.set);
        EXPECT_EQ(slider.value(), s.value);
        EXPECT_EQ(heard.size(), before + (s.notified ? 1 : 0));
        if (s.notified) {
            EXPECT_EQ(heard.back(), s.value);
        }
    }

    // Moves the value off the limits, so the rounding below starts from inside the range.
    slider.SetValueWithoutNotify(7.0f);
    EXPECT_EQ(slider.value(), 7.0f);
    slider.wholeNumbers = true;
    // With whole numbers on, 3.6 is rounded to the nearest value, 4, rather than cut to 3.
    slider.SetValue(3.6f);
    EXPECT_EQ(slider.value(), 4.0f);
    size_t before = heard.size();
    // Comparisons with NaN are false, so a plain range check could let it through. The slider has
    // to keep its value, stay silent and log the problem.
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.value(), 4.0f);
    EXPECT_EQ(heard.size(), before);
    EXPECT_TRUE(Debug::LogContains("not a number"));
}

TEST_F(UiTest, ImageFillAmountStaysWithinZeroAndOne) {
    auto& image = GameObject::Create("Level").AddComponent<Image>();
    // Spelling out std::pair in the first entry gives the list its element type, which the other
    // entries then take.
    for (auto [set, want] : {std::pair{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.2f, 0.0f}}) {
        image.SetFillAmount(set);
        EXPECT_EQ(image.fillAmount(), want);
    }
}

// ---- layout ----

TEST_F(UiTest, ScreenRectFollowsAnchorsPivotAndTheCanvasScale) {
    auto& canvas = MakeCanvas("HUD", 0);
    // Width and height agree on the factor: 1280 / 1920 and 720 / 1080 are both 2/3.
    EXPECT_NEAR(canvas.scaleFactor(), 2.0f / 3.0f, 1e-6f);

    struct Case {
        const char* what;
        // With coinciding anchors sizeDelta is the size itself. With anchors apart it is added to
        // their span: 1920 - 60 = 1860 units, or 1240 pixels, for the stretched case.
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen;  // 1280 x 720 screen, 2/3 of the reference
    };
    // The centred case in numbers: the anchor is at 960, 540, the offset moves the centre to 1110,
    // 465, and half the size takes the corner to 960, 390. Times 2/3 this is 640, 260.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {150, -75}, {640, 260, 200, 100}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {0, 0}, {20, 10, 1240, 700}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {192, 108}, {-30, -60}, {1132, 608, 128, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& go = GameObject::Create(c.what, &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.SetAnchoredPosition(c.anchoredPosition);
        ExpectRectNear(rt.ScreenRect(), c.screen);
    }
}

// A banner's strip at the foot (or the top) of the screen is left out of every root canvas, as
// if the screen were that much smaller: what sits at the bottom rises above the strip, what sits
// at the top comes down below it, and a click reaches a button where it is drawn.
TEST_F(UiTest, TheHudIsLaidOutBetweenTheStripsABannerCovers) {
    auto& canvas = MakeCanvas("HUD", 0);
    auto& low = CountingButton(canvas, "Low", {960, 60}, {300, 90});
    auto& high = GameObject::Create("High", &canvas.transform());
    auto& hrt = high.AddComponent<RectTransform>();
    hrt.anchorMin = hrt.anchorMax = hrt.pivot = {1, 1};
    hrt.sizeDelta = {192, 108};
    struct Case {
        const char* what;
        int top, bottom;
    } cases[] = {{"no banner", 0, 0}, {"a banner at the foot", 0, 72}, {"one at the top", 72, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::reservedTop = c.top;
        Screen::reservedBottom = c.bottom;
        // 1280 x 648 of the 1920 x 1080 reference, blended half and half.
        const float s = c.top + c.bottom == 0 ? 2.0f / 3.0f : std::sqrt(2.0f / 3.0f * 0.6f);
        EXPECT_NEAR(canvas.scaleFactor(), s, 1e-5f);
        const Rect lowRect = low.GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(lowRect.y, c.bottom + 15 * s, 1e-3f) << "above the foot's strip";
        const Rect highRect = hrt.ScreenRect();
        EXPECT_NEAR(highRect.yMax(), 720 - c.top, 1e-3f) << "below the top's strip";
        presses.clear();
        Input::QueueScreenClick(lowRect.center());
        Frame();
        EXPECT_EQ(presses["Low"], 1);
    }
    Screen::reservedTop = Screen::reservedBottom = 0;
}

TEST_F(UiTest, ChildRectsAreLaidOutInsideTheirScaledParent) {
    auto& canvas = MakeCanvas("HUD", 0);
    auto& panel = GameObject::Create("Panel", &canvas.transform());
    auto& prt = panel.AddComponent<RectTransform>();
    prt.sizeDelta = {600, 300};
    // Scales around the pivot in the middle, so the panel shrinks towards its centre at 960, 540.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    auto& corner = GameObject::Create("Corner", &panel.transform());
    auto& crt = corner.AddComponent<RectTransform>();
    // Ties the child's bottom-left corner to that of the panel, so its position shows where the
    // scaled parent begins.
    crt.anchorMin = crt.anchorMax = crt.pivot = {0, 0};
    crt.sizeDelta = {200, 100};
    // The panel spans 810 ... 1110 x 465 ... 615 canvas units at half scale; the corner sits at
    // its bottom-left at half size.
    const float s = 2.0f / 3.0f;
    ExpectRectNear(crt.ScreenRect(), {810 * s, 465 * s, 100 * s, 50 * s});

    // Moving the parent moves the child: anchored positions live in the transform.
    prt.SetAnchoredPosition({30, 0});
    // The corner moves from 810 to 840, the full 30 units: the panel's own scale shrinks what is
    // inside it, not its own offset.
    ExpectRectNear(crt.ScreenRect(), {840 * s, 465 * s, 100 * s, 50 * s});
}

TEST_F(UiTest, RectangleContainsScreenPointCountsLeftAndBottomEdgesOnly) {
    auto& canvas = MakeCanvas("HUD", 0);
    canvas.referenceResolution = {1280, 720};                              // one unit per pixel
    auto& area = Element(canvas, "JoystickArea", {200, 150}, {200, 100});  // 100 ... 300 x 100 ... 200
    auto& rt = *area.GetComponent<RectTransform>();
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The left and bottom edges belong to the area and the right and top ones don't, so a point on
    // the border of two adjoining areas falls in one of them.
    const Case cases[] = {
        {{100, 100}, true},  {{200, 150}, true},    {{299.9f, 199.9f}, true}, {{300, 150}, false},
        {{200, 200}, false}, {{99.9f, 150}, false}, {{200, 99.9f}, false},    {{100, 199.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, c.p), c.inside);
    }
}

// ---- hit tests ----

TEST_F(UiTest, ScreenClickPressesOnlyTheTopmostVisibleElement) {
    // Made first but sorted above the HUD.
    auto& overlay = MakeCanvas("Overlay", 5);
    auto& hud = MakeCanvas("HUD", 0);
    auto& back = CountingButton(hud, "Back", {500, 500}, {200, 200});
    // Overlaps Back between 500 and 600, so the point at 560 lies in both and the one at 420 in
    // Back alone.
    auto& front = CountingButton(hud, "Front", {600, 500}, {200, 200});
    CountingButton(hud, "Under", {1500, 500}, {200, 200});
    auto& over = CountingButton(overlay, "Over", {1500, 500}, {200, 200});
    // Made after Front in the same place, so it would lie on top if inactive objects took clicks.
    auto& hidden = CountingButton(hud, "Hidden", {600, 500}, {200, 200});
    hidden.gameObject().SetActive(false);
    auto& glass = Element(hud, "Glass", {600, 500}, {200, 200});
    // Also lies above Front, but lets clicks pass through to what is beneath.
    glass.GetComponent<Image>()->raycastTarget = false;
    // A label over the front button: a click on it presses the button.
    auto& label = GameObject::Create("Label", &front.transform());
    label.AddComponent<RectTransform>().StretchToParent();
    label.AddComponent<Text>().text = "Front";

    const float s = 2.0f / 3.0f;
    struct Case {
        const char* what;
        Vector2 point;  // canvas units
        const char* pressed;
    };
    const Case cases[] = {
        {"overlap of back and front", {560, 500}, "Front"},
        {"back alone", {420, 500}, "Back"},
        {"higher sorting order", {1500, 500}, "Over"},
        {"nothing there", {1000, 900}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        // The cases are in canvas units, while the screen click takes pixels.
        Input::QueueScreenClick(c.point * s);
        EXPECT_TRUE(presses.empty()) << "clicks wait for the next frame";
        Frame();
        int total = 0;
        // Adds up the counts of all buttons, so a press that also reached a covered button would
        // show. It runs before the lookup by name, which may add an entry.
        for (auto& [name, n] : presses) total += n;
        EXPECT_EQ(total, c.pressed ? 1 : 0);
        if (c.pressed) {
            EXPECT_EQ(presses[c.pressed], 1);
        }
    }
    (void)back;
    (void)over;
}

// An open modal panel takes every press aimed past it: clicks on what is under it land on it,
// and only the panel, what is in it and what is drawn over it are left to keys and pad buttons.
TEST_F(UiTest, AnOpenModalPanelTakesThePressesAimedAtWhatIsUnderIt) {
    auto& overlay = MakeCanvas("Overlay", 5);
    auto& hud = MakeCanvas("HUD", 0);
    CountingButton(hud, "Under", {300, 300}, {200, 200});
    auto& panel = Element(hud, "Panel", {1000, 500}, {600, 400});
    panel.GetComponent<Image>()->modal = true;
    panel.GetComponent<Image>()->raycastTarget = false;  // its shade lets nothing through all the same
    CountingButton(*panel.GetComponent<RectTransform>(), "Inside", {300, 200}, {100, 100});
    CountingButton(overlay, "Over", {1700, 900}, {100, 100});
    const float s = 2.0f / 3.0f;

    struct Case {
        const char* what;
        Vector2 point;  // canvas units
        const char* pressed;
    };
    const Case cases[] = {
        {"a button under the panel, outside it", {300, 300}, nullptr},
        {"the panel's own button", {1000, 500}, "Inside"},
        {"a higher canvas", {1700, 900}, "Over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presses.clear();
        Input::QueueScreenClick(c.point * s);
        Frame();
        int total = 0;
        for (auto& [name, n] : presses) total += n;
        EXPECT_EQ(total, c.pressed ? 1 : 0);
        if (c.pressed) {
            EXPECT_EQ(presses[c.pressed], 1);
        }
    }
    EXPECT_EQ(Ui::RaycastTopmost(Vector2{300, 300} * s), panel.GetComponent<Image>());
    Input::SetMousePosition(Vector2{100, 100} * s);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject()) << "the panel covers the whole screen for presses";

    std::vector<std::string> reachable;
    for (Graphic* g : Ui::ReachableOrder()) reachable.push_back(g->name());
    EXPECT_EQ(reachable, (std::vector<std::string>{"Panel", "Inside", "Over"}));
    EXPECT_TRUE(Ui::ModalOpen());

    panel.SetActive(false);
    presses.clear();
    Input::QueueScreenClick(Vector2{300, 300} * s);
    Frame();
    EXPECT_EQ(presses["Under"], 1) << "closed, it takes nothing";
    EXPECT_EQ(Ui::ReachableOrder().size(), Ui::DrawOrder().size());
    EXPECT_FALSE(Ui::ModalOpen());
}

// A panel counts as open while it is drawn: shown, switched on, on a canvas that is on, however
// deep in the HUD it lies and whenever it was marked modal.
TEST_F(UiTest, AModalPanelIsOpenOnlyWhileItIsDrawn) {
    struct Case {
        const char* what;
        void (*change)(GameObject& panel, GameObject& box, Canvas& inner, Canvas& root);
        bool open;
    };
    const Case cases[] = {
        {"drawn, deep in a nested canvas", [](GameObject&, GameObject&, Canvas&, Canvas&) {}, true},
        {"the panel hidden", [](GameObject& p, GameObject&, Canvas&, Canvas&) { p.SetActive(false); }, false},
        {"a parent hidden", [](GameObject&, GameObject& b, Canvas&, Canvas&) { b.SetActive(false); }, false},
        {"its image switched off",
         [](GameObject& p, GameObject&, Canvas&, Canvas&) { p.GetComponent<Image>()->SetEnabled(false); }, false},
        {"the nested canvas off", [](GameObject&, GameObject&, Canvas& c, Canvas&) { c.SetEnabled(false); }, false},
        {"the root canvas off", [](GameObject&, GameObject&, Canvas&, Canvas& r) { r.SetEnabled(false); }, false},
        {"no longer modal",
         [](GameObject& p, GameObject&, Canvas&, Canvas&) { p.GetComponent<Image>()->modal = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& root = MakeCanvas("HUD", 0);
        auto& box = Element(root, "Box", {500, 500}, {800, 800});
        auto& innerGo = Element(*box.GetComponent<RectTransform>(), "Inner", {400, 400}, {800, 800});
        auto& inner = innerGo.AddComponent<Canvas>();
        auto& panel = Element(*innerGo.GetComponent<RectTransform>(), "Panel", {400, 400}, {600, 600});
        Frame();
        EXPECT_FALSE(Ui::ModalOpen()) << "nothing modal yet";
        panel.GetComponent<Image>()->modal = true;  // marked after it was shown
        c.change(panel, box, inner, root);
        EXPECT_EQ(Ui::ModalOpen(), c.open);
        Destroy(&root.gameObject());
        Frame();
        EXPECT_FALSE(Ui::ModalOpen()) << "gone with its HUD";
    }
    // A modal image with no canvas above it is not drawn.
    auto& loose = GameObject::Create("Loose");
    loose.AddComponent<Image>().modal = true;
    MakeCanvas("HUD", 0);
    EXPECT_FALSE(Ui::ModalOpen());
}

TEST_F(UiTest, PointerIsOverUiOnlyAboveActiveRaycastTargets) {
    auto& hud = MakeCanvas("HUD", 0);
    auto& panel = Element(hud, "Panel", {300, 300}, {200, 200});
    auto& label = Element(hud, "Label", {900, 300}, {200, 200});
    label.GetComponent<Image>()->raycastTarget = false;
    const float s = 2.0f / 3.0f;

    Input::SetMousePosition(Vector2{300, 300} * s);
    // No frame is needed in between: the answer follows the current mouse position and the current
    // state of the objects.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    panel.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    panel.SetActive(true);
    // Disabling the canvas component takes its elements out of the hit test although their objects
    // stay active.
    hud.SetEnabled(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    hud.SetEnabled(true);
    Input::SetMousePosition(Vector2{900, 300} * s);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

    // The mouse is still over the label, which doesn't count, so a true answer must come from the
    // touch with id 7. No touch has id 8.
    Input::SetTouches({Touch{7, Vector2{300, 300} * s, {}, TouchPhase::Began}});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(7));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(8));
}

TEST_F(UiTest, DrawOrderPutsHigherCanvasesAndLaterSiblingsOnTop) {
    // Made first, yet its elements must come last in the list because of its higher order.
    auto& top = MakeCanvas("Top", 3);
    auto& hud = MakeCanvas("HUD", 0);
    auto& a = Element(hud, "A", {100, 100}, {10, 10});
    auto& b = Element(hud, "B", {100, 100}, {10, 10});
    // A child is drawn right after its parent and before the parent's next sibling, which puts A1
    // between A and B.
    auto& a1 = Element(*a.GetComponent<RectTransform>(), "A1", {0, 0}, {5, 5});
    auto& t = Element(top, "T", {100, 100}, {10, 10});
    auto& off = Element(hud, "Off", {100, 100}, {10, 10});
    off.SetActive(false);

    std::vector<std::string> names;
    // The list runs from bottom to top, so the last name is the one drawn over the others.
    for (Graphic* g : Ui::DrawOrder()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "T"}));
    (void)b;
    (void)a1;
    (void)t;
}

// ---- pointer events ----

TEST_F(UiTest, PointerEventsReachEveryActiveComponentBeforeUpdate) {
    std::vector<std::string> log;
    auto& go = GameObject::Create("Surface");
    auto& first = go.AddComponent<PointerRecorder>();
    auto& second = go.AddComponent<PointerRecorder>();
    auto& off = go.AddComponent<PointerRecorder>();
    off.SetEnabled(false);
    Frame();  // Start has run
    // Set after the first frame, so the log starts empty of updates.
    first.log = second.log = off.log = &log;

    // The three events are delivered in the order they are queued, and each goes to both enabled
    // recorders before the next one follows.
    Input::QueuePointer(PointerEventKind::Down, go);
    Input::QueuePointer(PointerEventKind::Drag, go, PointerEventData{{5, 5}, {3, -2}, 0, -1, nullptr});
    Input::QueuePointer(PointerEventKind::EndDrag, go);
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"Surface:down", "Surface:down", "Surface:drag", "Surface:drag",
                                        "Surface:enddrag", "Surface:enddrag", "Surface:update", "Surface:update"}));
    // Guards the index below. The delta reaches the component as it was queued.
    ASSERT_EQ(first.dragDeltas.size(), 1u);
    EXPECT_EQ(first.dragDeltas[0], Vector2(3, -2));

    // Hidden or gone by the time of delivery: nothing arrives.
    log.clear();
    Input::QueuePointer(PointerEventKind::Click, go);
    // The object was active when the click was queued, so an empty log shows that the state is
    // checked at delivery.
    go.SetActive(false);
    Frame();
    EXPECT_TRUE(log.empty());
    go.SetActive(true);
    go.AddComponent<TapThenDestroy>();
    Frame();  // queued, then destroyed at the end of the frame
    Frame();
    // Counts clicks alone, because the recorders also log their updates in the first of the two
    // frames.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Surface:click"), 0);
}

TEST_F(UiTest, ScreenDragTurnsIntoDragEventsAndIsNoClick) {
    auto& hud = MakeCanvas("HUD", 0);
    hud.referenceResolution = {1280, 720};
    auto& surface = Element(hud, "Look", {640, 360}, {1280, 720});
    auto& rec = surface.AddComponent<PointerRecorder>();
    std::vector<std::string> log;
    Frame();
    rec.log = &log;
    auto events = [&] {
        std::vector<std::string> out;
        for (auto& e : log)
            if (e.find("update") == std::string::npos) out.push_back(e);
        log.clear();
        return out;
    };

    Input::QueueScreenPointerDown({100, 100});
    Input::QueueScreenPointerMove({105, 100});  // inside the drag threshold
    Input::QueueScreenPointerMove({130, 100});
    Input::QueueScreenPointerMove({130, 140});
    Input::QueueScreenPointerUp({130, 140});
    Frame();
    EXPECT_EQ(events(), (std::vector<std::string>{"Look:down", "Look:drag", "Look:drag", "Look:up", "Look:enddrag"}));
    // The drag's first step is the whole way from the press, the moves inside the threshold too.
    EXPECT_EQ(rec.dragDeltas, (std::vector<Vector2>{{30, 0}, {0, 40}}));

    Input::QueueScreenPointerDown({400, 400});
    Input::QueueScreenPointerMove({403, 402});
    Input::QueueScreenPointerUp({403, 402});
    Frame();
    EXPECT_EQ(events(), (std::vector<std::string>{"Look:down", "Look:up", "Look:click"}));
}

TEST_F(UiTest, WorldTapReachesTheTappedObjectOnly) {
    std::vector<std::string> log;
    auto& cash = GameObject::Create("Cash");
    auto& card = GameObject::Create("Card");
    cash.AddComponent<PointerRecorder>();
    card.AddComponent<PointerRecorder>();
    Frame();
    cash.GetComponent<PointerRecorder>()->log = &log;
    card.GetComponent<PointerRecorder>()->log = &log;
    // Neither object has a collider yet, and the tap still arrives.
    Input::QueueWorldTap(cash);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Cash:click"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Card:click"), 0);

    // With its collider switched off the object can't be tapped any more.
    auto& collider = card.AddComponent<BoxCollider>();
    Input::QueueWorldTap(card);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Card:click"), 1);
    collider.SetEnabled(false);
    Input::QueueWorldTap(card);
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Card:click"), 1);
}

TEST_F(UiTest, SelectionFollowsPressesAndReadsEmptyOnceDestroyed) {
    auto& hud = MakeCanvas("HUD", 0);
    auto& music = CountingButton(hud, "Music", {300, 300}, {100, 100});
    const float s = 2.0f / 3.0f;
    Input::QueueScreenClick(Vector2{300, 300} * s);
    Frame();
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &music.gameObject());
    // A click on no control clears the selection.
    Input::QueueScreenClick(Vector2{1000, 1000} * s);
    Frame();
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

    // Selects the object directly, without a press, to set up the destruction below.
    EventSystem::SetSelectedGameObject(&music.gameObject());
    Destroy(&music.gameObject());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &music.gameObject()) << "destroy waits for the frame end";
    Frame();
    // The selection has to read as null here, not as a pointer to the destroyed object.
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, SliderAndToggleFollowThePointer) {
    auto& hud = MakeCanvas("HUD", 0);
    hud.referenceResolution = {1280, 720};
    auto& sliderGo = Element(hud, "Price", {300, 100}, {200, 20});  // 200 ... 400 across
    auto& slider = sliderGo.AddComponent<Slider>();
    slider.minValue = 1;
    slider.maxValue = 3;
    auto& toggleGo = Element(hud, "Music", {600, 100}, {50, 50});
    auto& toggle = toggleGo.AddComponent<Toggle>();
    std::vector<bool> toggled;
    toggle.onValueChanged.AddListener([&](bool on) { toggled.push_back(on); });

    // A press alone sets the value: 250 is a quarter of the way from 200 to 400, and 1 + 0.25 * 2
    // = 1.5. The pointer stays down into the next frame.
    Input::QueueScreenPointerDown({250, 100});
    Frame();
    EXPECT_FLOAT_EQ(slider.value(), 1.5f);
    Input::QueueScreenPointerMove({500, 100});  // past the end: held at the maximum
    Input::QueueScreenPointerUp({500, 100});
    // Inside the toggle, which covers 575 to 625. The slider's drag has ended by then, so the
    // click belongs to the toggle.
    Input::QueueScreenClick({600, 100});
    Frame();
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    // A single change to false: the toggle starts out switched on.
    EXPECT_EQ(toggled, (std::vector<bool>{false}));

    slider.interactable = false;
    // The same point gave 1.5 before, so a value still at 3 shows that the click was ignored.
    Input::QueueScreenClick({250, 100});
    Frame();
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
}

}  // namespace
