// HUD lists: layout groups, scroll views (wheel, drag, ends, clipping) and images at their sprite's size.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Builds HUD lists on a 1280 x 720 screen and checks where their children land, what scrolls and
// what is clipped. UiListTest supplies the canvas and its scale, and ScrollViewTest adds a
// complete scroll view with ten button rows on top of it. Sizes are set in canvas units and
// ScreenRect answers in pixels, so expected distances are multiplied by scale. The y axis points
// up, which makes yMax the top edge. Input is queued first and acts in the next Frame, while
// LayoutNow, SetNormalizedPosition, ScrollBy and SetNativeSize show their result at once.
constexpr float kEps = 1e-3f;

class UiListTest : public WorldTest {
protected:
    void SetUp() override {
        // The screen size is static and outlives the test, so it is kept here for TearDown to put
        // back.
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        // Two thirds of the 1920 x 1080 reference: canvas units and pixels differ.
        Screen::width = 1280;
        Screen::height = 720;
        // Comes after the new screen size is in place, so the world and the canvas start with it.
        WorldTest::SetUp();
        auto& go = GameObject::Create("HUD");
        go.AddComponent<RectTransform>();
        canvas = &go.AddComponent<Canvas>();
        // Read once. 1280 / 1920 is 2/3, so 30 canvas units are 20 pixels. A test that changed the
        // screen or the reference resolution would have to read it again.
        scale = canvas->scaleFactor();
    }
    void TearDown() override {
        // The world goes first, while the screen still has the size it was built for.
        WorldTest::TearDown();
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    // A panel of that size (canvas units) centred on its parent.
    RectTransform& Panel(Transform& parent, const std::string& name, Vector2 size) {
        auto& go = GameObject::Create(name, &parent);
        auto& rt = go.AddComponent<RectTransform>();
        // This is the full size only while the anchors coincide. Once they are pulled apart,
        // sizeDelta is added to the span between them.
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        return rt;
    }
    static Rect ScreenOf(GameObject& go) { return go.GetComponent<RectTransform>()->ScreenRect(); }

    // Belongs to the world that SetUp makes, so it must not be used after TearDown.
    Canvas* canvas = nullptr;
    float scale = 1.0f;

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

// ---- layout groups ----

TEST_F(UiListTest, AChildsRectangleFromItsParentsIsTheOneItWorksOutItself) {
    auto& group = Panel(canvas->transform(), "Group", {300, 200});
    group.anchorMin = {0.1f, 0.2f};
    group.anchorMax = {0.6f, 0.9f};
    group.pivot = {0.25f, 0.75f};
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
    };
    const Case cases[] = {
        {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 40}, {0, 0}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {3, -4}},
        {"a column, pivot at a corner", {0, 0}, {0, 1}, {0, 1}, {50, 0}, {12, -7}},
        {"anchors apart, odd pivot", {0.3f, 0.1f}, {0.7f, 0.65f}, {0.9f, 0.2f}, {7.5f, -3.25f}, {-1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rt = Panel(group.transform(), c.what, c.sizeDelta);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.SetAnchoredPosition(c.position);
        rt.transform().SetLocalScale({1.5f, 0.5f, 1});
        const Rect mine = rt.rect(), given = rt.RectIn(group.rect());
        EXPECT_EQ(given.x, mine.x);
        EXPECT_EQ(given.y, mine.y);
        EXPECT_EQ(given.width, mine.width);
        EXPECT_EQ(given.height, mine.height);
    }
    // A canvas of its own under a plain object covers the screen, whatever it is given.
    auto& loose = GameObject::Create("Loose");
    auto& inner = GameObject::Create("Inner canvas", &loose.transform());
    auto& innerRt = inner.AddComponent<RectTransform>();
    inner.AddComponent<Canvas>();
    const Rect own = innerRt.rect(), given = innerRt.RectIn(Rect(0, 0, 10, 10));
    EXPECT_EQ(given.width, own.width);
    EXPECT_EQ(given.height, own.height);
    EXPECT_GT(own.width, 100.0f);
}

TEST_F(UiListTest, ColumnStacksActiveChildrenInOrderWithSpacingAndPadding) {
    auto& group = Panel(canvas->transform(), "Column", {400, 600});
    auto& layout = group.gameObject().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the checks below take 30 off the top and 10 and 20
    // off the sides.
    layout.padding = {10, 20, 30, 40};
    layout.spacing = 5;
    auto& a = Panel(group.transform(), "a", {100, 50});
    auto& hidden = Panel(group.transform(), "hidden", {100, 60});
    auto& c = Panel(group.transform(), "c", {200, 70});
    c.pivot = {0, 0};  // the pivot does not move where a child lands
    hidden.gameObject().SetActive(false);
    // Lays out at once, without a frame, so the children and their active flags have to be set
    // before it.
    layout.LayoutNow();

    Rect g = group.ScreenRect();
    Rect ra = a.ScreenRect(), rc = c.ScreenRect();
    EXPECT_NEAR(ra.yMax(), g.yMax() - 30 * scale, kEps);
    EXPECT_NEAR(ra.x, g.x + 10 * scale, kEps);
    EXPECT_NEAR(rc.yMax(), ra.y - 5 * scale, kEps) << "the hidden child takes no room";
    EXPECT_NEAR(rc.x, g.x + 10 * scale, kEps);
    EXPECT_NEAR(rc.width, 200 * scale, kEps) << "sizes are kept";
    EXPECT_NEAR(rc.height, 70 * scale, kEps);

    // Centred across, children stretched across.
    layout.childAlignment = TextAnchor::UpperCenter;
    layout.LayoutNow();
    // The paddings differ, so the middle is not that of the group: 400 - 30 leaves 370 units, and
    // 10 + 185 puts the centre 195 from the left edge.
    EXPECT_NEAR(a.ScreenRect().center().x, g.x + (10 + (400 - 30) / 2.0f) * scale, kEps);
    layout.stretchChildren = true;
    layout.LayoutNow();
    // Stretching replaces the child's own width of 200 with the 370 units between the paddings.
    EXPECT_NEAR(c.ScreenRect().width, (400 - 10 - 20) * scale, kEps);
    EXPECT_NEAR(c.ScreenRect().x, g.x + 10 * scale, kEps);
}

TEST_F(UiListTest, RowLaysChildrenLeftToRightAndAlignsThemAcross) {
    auto& group = Panel(canvas->transform(), "Row", {600, 100});
    auto& layout = group.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.padding = {8, 0, 0, 0};
    layout.spacing = 12;
    layout.childAlignment = TextAnchor::MiddleLeft;
    auto& a = Panel(group.transform(), "a", {50, 40});
    auto& b = Panel(group.transform(), "b", {70, 80});
    b.transform().SetLocalScale({0.5f, 0.5f, 1});  // takes the room it shows at
    auto& c = Panel(group.transform(), "c", {30, 20});
    // In units from the left edge, a takes 8 to 58, b takes 70 to 105 at half scale, and c starts
    // at 117.
    layout.LayoutNow();

    Rect g = group.ScreenRect();
    Rect ra = a.ScreenRect(), rb = b.ScreenRect(), rc = c.ScreenRect();
    EXPECT_NEAR(ra.x, g.x + 8 * scale, kEps);
    EXPECT_NEAR(rb.x, ra.xMax() + 12 * scale, kEps);
    EXPECT_NEAR(rb.width, 35 * scale, kEps);
    EXPECT_NEAR(rc.x, rb.xMax() + 12 * scale, kEps);
    // The shown heights are 40, 40 and 20, and with no padding above or below their centres share
    // the middle line of the group.
    for (const Rect& r : {ra, rb, rc}) EXPECT_NEAR(r.center().y, g.center().y, kEps);
}

TEST_F(UiListTest, ListIsLaidOutAgainWhenChildrenComeGoOrShowAndFitsItsContent) {
    auto& group = Panel(canvas->transform(), "List", {300, 10});
    group.pivot = {0.5f, 1.0f};  // grows downwards
    auto& layout = group.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 10;
    layout.fitToChildren = true;
    auto& first = Panel(group.transform(), "first", {300, 40});
    auto& second = Panel(group.transform(), "second", {300, 40});
    Frame();
    // The reference for the rest of the test. The pivot on the top edge keeps it fixed while the
    // height changes.
    const float top = group.ScreenRect().yMax();
    // Two rows of 40 and one gap of 10 replace the height of 10 the group was made with. With
    // three rows it is 3 * 40 + 2 * 10 = 140.
    EXPECT_NEAR(group.rect().height, 90, kEps);
    EXPECT_NEAR(second.ScreenRect().yMax(), top - 50 * scale, kEps);

    auto& third = Panel(group.transform(), "third", {300, 40});
    Frame();
    EXPECT_NEAR(third.ScreenRect().yMax(), top - 100 * scale, kEps) << "a new child is placed";
    EXPECT_NEAR(group.rect().height, 140, kEps);

    second.gameObject().SetActive(false);
    Frame();
    EXPECT_NEAR(third.ScreenRect().yMax(), top - 50 * scale, kEps) << "a hidden child's room closes";
    EXPECT_NEAR(group.rect().height, 90, kEps);

    Destroy(&first.gameObject());
    // Destruction happens at the end of a frame, so the layout closes the gap in the frame after
    // it.
    Frame();
    Frame();
    EXPECT_NEAR(third.ScreenRect().yMax(), top, kEps) << "so does a destroyed one's";
    EXPECT_NEAR(group.rect().height, 40, kEps);
    EXPECT_NEAR(group.ScreenRect().yMax(), top, kEps) << "the list keeps its top";

    // It comes before the third row among the siblings, so it takes the top and pushes that row
    // down by 50.
    second.gameObject().SetActive(true);
    Frame();
    EXPECT_NEAR(second.ScreenRect().yMax(), top, kEps) << "shown again, in its sibling place";
    EXPECT_NEAR(third.ScreenRect().yMax(), top - 50 * scale, kEps);
}

// ---- scroll views ----

// A 300 x 200 view of ten 50-unit rows (500 units of content), each row a button.
class ScrollViewTest : public UiListTest {
protected:
    void SetUp() override {
        UiListTest::SetUp();
        auto& view = Panel(canvas->transform(), "Shop list", {300, 200});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        auto& viewport = Panel(view.transform(), "Viewport", {0, 0});
        viewport.StretchToParent();
        auto& content = GameObject::Create("Content", &viewport.transform());
        auto& ct = content.AddComponent<RectTransform>();
        // Anchored along the top edge over the full width, with the pivot at the top: the width
        // follows the viewport, and added rows extend the content downwards from a fixed top.
        ct.anchorMin = {0, 1};
        ct.anchorMax = {1, 1};
        ct.pivot = {0.5f, 1};
        ct.sizeDelta = {0, 0};
        auto& layout = content.AddComponent<VerticalLayoutGroup>();
        // Sets the content height from the rows, 10 * 50 = 500. Over a view of 200 this leaves 300
        // units to scroll.
        layout.fitToChildren = true;
        layout.stretchChildren = true;
        for (int i = 0; i < 10; ++i) {
            auto& row = Panel(ct.transform(), "Row " + std::to_string(i), {300, 50});
            // The index is captured by value, since the loop variable is gone when a click
            // arrives. The fixture itself outlives the rows, which go with the world in TearDown.
            row.gameObject().AddComponent<Button>().onClick.AddListener([this, i] { clicked.push_back(i); });
            rows.push_back(&row);
        }
        scroll->viewport = &viewport;
        scroll->content = &ct;
        // The first layout happens here, so the tests start with valid row and content rectangles.
        Frame();
    }
    Rect View() const { return scroll->viewRect()->ScreenRect(); }
    Rect Content() const { return scroll->content->ScreenRect(); }

    ScrollRect* scroll = nullptr;
    // Top to bottom, so row i starts 50 * i units below the top of the content. An entry must not
    // be used after its row is destroyed.
    std::vector<RectTransform*> rows;
    std::vector<int> clicked;
};

TEST_F(ScrollViewTest, WheelOverTheViewScrollsItAndElsewhereStaysTheGamesScroll) {
    EXPECT_NEAR(Content().yMax(), View().yMax(), kEps) << "starts at the top";
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, kEps);

    Input::QueueScreenScroll(View().center(), {0, -1});
    Frame();
    // One wheel step moves the content by 40 units, which is about 26.7 pixels here.
    EXPECT_NEAR(Content().yMax(), View().yMax() + 40 * scale, kEps) << "one step down shows what is below";
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero()) << "the view took the wheel";

    // The view covers about 200 x 133 pixels around the screen centre, so this corner point is
    // well outside it.
    Input::QueueScreenScroll({20, 20}, {0, -1});
    Frame();
    EXPECT_NEAR(Content().yMax(), View().yMax() + 40 * scale, kEps);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1)) << "away from the view the wheel zooms, this frame";
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
}

TEST_F(ScrollViewTest, ContentStopsAtBothEnds) {
    Input::QueueScreenScroll(View().center(), {0, 3});  // up, at the top already
    Frame();
    EXPECT_NEAR(Content().yMax(), View().yMax(), kEps);

    // Twenty steps ask for 800 units where 300 are left, so the view has to stop at the end. They
    // are all delivered in one frame.
    for (int i = 0; i < 20; ++i) Input::QueueScreenScroll(View().center(), {0, -1});
    Frame();
    EXPECT_NEAR(Content().y, View().y, kEps) << "the last row rests on the bottom edge";
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, kEps);

    scroll->SetNormalizedPosition({0, 0.5f});
    // Position 1 is the top and 0 the bottom, so 0.5 is half of the 300 units that can scroll.
    EXPECT_NEAR(Content().yMax(), View().yMax() + 150 * scale, kEps);
    // Far too much in both directions: upwards it stops at the top, and sideways it must have no
    // effect.
    scroll->ScrollBy({500, -10000});
    EXPECT_NEAR(Content().yMax(), View().yMax(), kEps);
    EXPECT_NEAR(Content().x, View().x, kEps) << "no sideways movement in a column";

    // Rows removed: the content shrinks and the view stays inside it.
    scroll->SetNormalizedPosition({0, 0});
    // Leaves three rows, 150 units in a view of 200, while the view is scrolled to the bottom.
    for (int i = 3; i < 10; ++i) Destroy(&rows[static_cast<size_t>(i)]->gameObject());
    // One frame removes the rows, and the next lays out and clamps what remains.
    Frame();
    Frame();
    EXPECT_NEAR(Content().yMax(), View().yMax(), kEps) << "less than a view's worth stays at the top";
}

TEST_F(ScrollViewTest, DragOnARowScrollsTheViewAndPressesNothing) {
    Vector2 start = rows[1]->ScreenRect().center();
    Input::QueueScreenPointerDown(start);
    // Raw pixels, and so is the check below, which therefore has no scale. The 60 pixels are 90
    // units, well inside the 300 that can scroll.
    Input::QueueScreenPointerMove(start + Vector2{0, 60});
    Input::QueueScreenPointerUp(start + Vector2{0, 60});
    Frame();
    EXPECT_NEAR(Content().yMax(), View().yMax() + 60, kEps) << "the content follows the pointer";
    EXPECT_TRUE(clicked.empty());

    // With the content 90 units up, the view shows 90 to 290, and row 2 at 100 to 150 is in sight.
    Input::QueueScreenClick(rows[2]->ScreenRect().center());
    Frame();
    EXPECT_EQ(clicked, std::vector<int>{2}) << "a plain click still presses a row";
}

TEST_F(ScrollViewTest, SliderInTheListFollowsItsOwnDrag) {
    auto& slider = rows[0]->gameObject().AddComponent<Slider>();
    Rect r = rows[0]->ScreenRect();
    Vector2 start{r.x + r.width * 0.25f, r.center().y};
    Input::QueueScreenPointerDown(start);
    // Also rises by 30 pixels, which would move the list if the list took the drag.
    Input::QueueScreenPointerMove({r.x + r.width * 0.75f, r.center().y + 30});
    Input::QueueScreenPointerUp({r.x + r.width * 0.75f, r.center().y + 30});
    Frame();
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
    EXPECT_NEAR(Content().yMax(), View().yMax(), kEps) << "the list stays put";
}

TEST_F(ScrollViewTest, RowsOutsideTheViewportAreClippedForDrawingAndPointers) {
    // Row 4 lies just under the view: 200 units of view, rows of 50.
    Graphic& below = *rows[4]->GetComponent<Image>();
    auto clip = Ui::ClipRect(below);
    // Stops here when there is no clip rectangle, because the next line dereferences it.
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(*clip, View());
    EXPECT_FALSE(Ui::ClipRect(*scroll->GetComponent<Image>()).has_value()) << "the view's own frame is not clipped";

    // Row 4 covers 200 to 250 units below the top, so its centre at 225 is past the bottom edge of
    // the view.
    Vector2 hidden = rows[4]->ScreenRect().center();
    ASSERT_FALSE(View().Contains(hidden));
    Input::QueueScreenClick(hidden);
    Frame();
    EXPECT_TRUE(clicked.empty()) << "a row out of sight can't be pressed";

    // Two steps are 80 units, so the view shows 80 to 280 and the whole of row 4. Its rectangle is
    // read again after the frame, to click where it is now.
    Input::QueueScreenScroll(View().center(), {0, -2});
    Frame();
    Input::QueueScreenClick(rows[4]->ScreenRect().center());
    Frame();
    EXPECT_EQ(clicked, std::vector<int>{4}) << "scrolled into sight, it can";
}

// ---- images at their sprite's size ----

// The smallest PNG header the size reader needs: signature and IHDR.
void WritePngHeader(const std::string& path, uint32_t w, uint32_t h) {
    // Binary mode matters because the signature contains newline bytes, which text mode may
    // rewrite. The stream closes on return, so the file is complete before a sprite reads it.
    std::ofstream f(path, std::ios::binary);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    f.write(reinterpret_cast<const char*>(signature), sizeof signature);
    // PNG stores integers with the highest byte first: 64 is written as 0, 0, 0, 64.
    auto be32 = [&](uint32_t v) {
        const char b[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                          static_cast<char>(v)};
        f.write(b, 4);
    };
    be32(13);
    f.write("IHDR", 4);
    be32(w);
    be32(h);
    const char rest[] = {8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
    f.write(rest, sizeof rest);
    be32(0);  // the checksum, which the size reader does not check
}

TEST_F(UiListTest, SetNativeSizeTakesTheSpritesPixelSize) {
    const std::string texture = dir.file("icon.png");
    WritePngHeader(texture, 64, 48);
    struct Case {
        const char* what;
        Sprite sprite;
        Vector2 size;
    };
    const Case cases[] = {
        {"a texture, its file's size", Sprite::FromFile("icon", texture), {64, 48}},
        {"a flat colour of a given size", Sprite::Solid("bar", Color::green(), {12, 300}), {12, 300}},
        {"a flat colour, the default size", Sprite::Solid("dot", Color::red()), Sprite::kDefaultSize},
        {"a texture that isn't there, the default size", Sprite::FromFile("gone", dir.file("gone.png")),
         Sprite::kDefaultSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rt = Panel(canvas->transform(), c.what, {10, 10});
        // Anchors set apart would make the rectangle grow with its parent. The call has to bring
        // them together, or the sprite's size would be added to 0.6 of the canvas.
        rt.anchorMin = {0.2f, 0.3f};
        rt.anchorMax = {0.8f, 0.9f};
        auto& image = *rt.GetComponent<Image>();
        image.sprite = c.sprite;
        image.SetNativeSize();
        EXPECT_EQ(rt.anchorMax, rt.anchorMin);
        EXPECT_NEAR(rt.rect().width, c.size.x, kEps);
        EXPECT_NEAR(rt.rect().height, c.size.y, kEps);
        EXPECT_NEAR(rt.ScreenRect().width, c.size.x * scale, kEps) << "canvas units, scaled like the rest";
    }
    EXPECT_TRUE(Debug::LogContains("gone.png"));

    // Without a sprite the panel has to keep the size it was given.
    auto& none = Panel(canvas->transform(), "none", {10, 20});
    none.GetComponent<Image>()->SetNativeSize();
    EXPECT_EQ(none.sizeDelta, Vector2(10, 20)) << "no sprite, nothing to size to";
}

}  // namespace
