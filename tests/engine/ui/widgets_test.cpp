// Slider, scroll bar and scrolling list: values set by the pointer and by code.
#include <cmath>
#include <vector>

#include "engine/ui/UiTest.h"

using namespace engine;

namespace {

// Drives sliders, a scroll bar and scrolling lists built in code, and compares their values with
// the places of their parts on screen. Pointer tests press, move and release with frames run in
// between, so that input and layout take effect before the checks. Code-driven tests set values
// directly and record the change events. Expected numbers come from fixed geometry: a 1000 long
// track or view centred on 540, 960 covers x 40 to 1040 or y 460 to 1460, with y growing upwards.
class WidgetsTest : public ui_test::UiTest {
 protected:
  // A slider 1000 wide from x 40, with a fill area and a handle area spanning it.
  Slider* MakeSlider(SliderDirection direction) {
    GameObject* canvas = MakeCanvas("Canvas");
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    GameObject* root =
        MakeBox("Slider", canvas, {540, 960}, vertical ? Vec2{80, 1000} : Vec2{1000, 80});
    // The track needs an image of its own to be hit by presses that land away from the handle.
    root->AddComponent<Image>();
    // Anchors at the parent's corners with no extra size make the child cover its parent exactly,
    // so shares of the area are shares of the track's 1000 units.
    auto stretch = [](GameObject* o) {
      o->rect().anchorMin = {0, 0};
      o->rect().anchorMax = {1, 1};
      o->rect().sizeDelta = {0, 0};
    };
    GameObject* fillArea = GameObject::Create("Fill Area", root);
    stretch(fillArea);
    GameObject* fill = GameObject::Create("Fill", fillArea);
    // At value 5 a left-to-right fill covers x 40 to 540, so a press at 140 lands on it. Not being
    // a raycast target, it lets the press through to the track.
    fill->AddComponent<Image>()->raycastTarget = false;
    // No size of its own: the length comes from the anchors alone, otherwise the width and height
    // checks would be off by this amount.
    fill->rect().sizeDelta = {0, 0};
    GameObject* handleArea = GameObject::Create("Handle Area", root);
    stretch(handleArea);
    GameObject* handle = GameObject::Create("Handle", handleArea);
    handle->AddComponent<Image>();
    handle->rect().sizeDelta = {60, 60};
    auto* s = root->AddComponent<Slider>();
    s->direction = direction;
    s->fillRect = fill->ref();
    s->handleRect = handle->ref();
    return s;
  }
};

TEST_F(WidgetsTest, SliderFollowsThePointer) {
  struct Case {
    SliderDirection direction;
    Vec2 press, drag;
    float atPress, atDrag;  // values on 0..10, whole numbers
  };
  // Worked out for the first row: (140 - 40) / 1000 is 0.1, giving 1, and (790 - 40) / 1000 is
  // 0.75, giving 7.5 and then 8. The mirrored row ends at 2.5, which must become 3; rounding
  // halves to even would give 2. The drag's 10 units across the track have no effect.
  const Case cases[] = {
      {SliderDirection::LeftToRight, {140, 960}, {790, 970}, 1, 8},    // 10 %, then 75 %
      {SliderDirection::RightToLeft, {140, 960}, {790, 970}, 9, 3},    // mirrored (2.5 rounds up)
      {SliderDirection::BottomToTop, {540, 560}, {540, 1600}, 1, 10},  // past the end: clamped
  };
  for (const Case& c : cases) {
    // Each case puts its slider in the same place, so the previous one and its pointer state have
    // to go first.
    Engine::Shutdown();
    EventSystem::Reset();
    Slider* s = MakeSlider(c.direction);
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });
    // Starting from 5, which no case expects, makes every expected value a real change. Setting it
    // silently keeps it out of the recorded events.
    s->SetValueWithoutNotify(5);
    Press(c.press);
    Frame();
    EXPECT_EQ(s->value(), c.atPress);
    MoveTo(c.drag);
    Frame();
    Release(c.drag);
    Frame();
    EXPECT_EQ(s->value(), c.atDrag);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.atDrag);
    // The fill reaches the value and the handle sits on it.
    const Rect fill = ScreenRectOf(*s->fillRect);
    const Rect handle = ScreenRectOf(*s->handleRect);
    // Positions follow the rounded value, not the pointer: released at x 790 the slider holds 8,
    // so the fill is 800 wide and the handle is centred on 840.
    const float share = c.atDrag / 10.0f;
    if (c.direction == SliderDirection::BottomToTop) {
      EXPECT_NEAR(fill.height, 1000 * share, 0.01f);
      EXPECT_NEAR(handle.y + handle.height / 2, 460 + 1000 * share, 0.01f);
    } else if (c.direction == SliderDirection::LeftToRight) {
      EXPECT_NEAR(fill.width, 1000 * share, 0.01f);
      EXPECT_NEAR(handle.x + handle.width / 2, 40 + 1000 * share, 0.01f);
    } else {
      EXPECT_NEAR(fill.x, 1040 - 1000 * share, 0.01f);
    }
  }
}

TEST_F(WidgetsTest, SliderIgnoresThePointerWhenNotInteractable) {
  Slider* s = MakeSlider(SliderDirection::LeftToRight);
  s->interactable = false;
  Press({900, 960});
  Frame();
  MoveTo({1000, 960});
  Release({1000, 960});
  Frame();
  EXPECT_EQ(s->value(), 0);
  // NaN needs its own refusal, since it passes through clamps made of comparisons. Once stored it
  // would equal nothing, not even itself, and the check below would fail.
  s->SetValue(std::nanf(""));
  EXPECT_EQ(s->value(), 0);
}

TEST_F(WidgetsTest, ScrollbarValueIsSettableAndClamped) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* bar = MakeBox("Scrollbar", canvas, {1040, 960}, {40, 800});
  bar->AddComponent<Image>();
  GameObject* area = GameObject::Create("Sliding Area", bar);
  area->rect().anchorMin = {0, 0};
  area->rect().anchorMax = {1, 1};
  area->rect().sizeDelta = {0, 0};
  GameObject* handle = GameObject::Create("Handle", area);
  handle->AddComponent<Image>();
  handle->rect().sizeDelta = {0, 0};
  // No direction is set: the checks rely on the default, which runs upwards from 0 at the bottom.
  auto* sb = bar->AddComponent<Scrollbar>();
  sb->handleRect = handle->ref();
  sb->SetSize(0.25f);
  std::vector<float> seen;
  sb->onValueChanged.Add([&](float v) { seen.push_back(v); });

  sb->SetValue(1);
  EXPECT_EQ(sb->value(), 1);
  EXPECT_EQ(seen, (std::vector<float>{1}));
  sb->SetValue(1);  // unchanged: no event
  sb->SetValue(7);  // clamped to 1: unchanged
  EXPECT_EQ(seen.size(), 1u);
  // At 1 the handle (a quarter of the track) sits at the top.
  Rect h = ScreenRectOf(*handle);
  EXPECT_NEAR(h.y + h.height, 1360, 0.01f);
  EXPECT_NEAR(h.height, 200, 0.01f);
  sb->SetValue(-3);
  EXPECT_EQ(sb->value(), 0);
  // The track spans y 560 to 1360 and the handle is 200 high, so it has 600 of travel: its lower
  // edge goes from 1160 at value 1 to 560 at 0. No frame is run before reading it.
  h = ScreenRectOf(*handle);
  EXPECT_NEAR(h.y, 560, 0.01f);
  sb->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(seen, (std::vector<float>{1, 0}));
  // Three steps leave the stops 0, 0.5 and 1, and 0.6 goes to the nearest.
  sb->numberOfSteps = 3;
  sb->SetValue(0.6f);
  EXPECT_EQ(sb->value(), 0.5f);
}

TEST_F(WidgetsTest, ListScrollsByDragAndByItsScrollbar) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeBox("View", canvas, {540, 960}, {1000, 1000});  // y 460..1460
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // Without inertia the list stays where the pointer leaves it, which the exact positions below
  // depend on.
  scroll->inertia = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  GameObject* content = GameObject::Create("Content", view);
  // Anchored and pivoted at the top edge, the content grows downwards as rows are added and its
  // top stays at the view's top.
  content->rect().anchorMin = {0, 1};
  content->rect().anchorMax = {1, 1};
  content->rect().pivot = {0.5f, 1};
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  group->spacing = 0;
  content->AddComponent<ContentSizeFitter>()->verticalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 10; ++i)
    GameObject::Create("Row", content)->rect().sizeDelta = {1000, 300};  // 3000 high in all
  GameObject* bar = MakeBox("Bar", canvas, {1060, 960}, {30, 1000});
  auto* sb = bar->AddComponent<Scrollbar>();
  scroll->content = content->ref();
  scroll->verticalScrollbar = sb->ref<Scrollbar>();
  // The layout must run once before the bar can know the content's height of 3000.
  Frame();
  EXPECT_NEAR(sb->size, 1000.0f / 3000.0f, 1e-4f);
  EXPECT_NEAR(sb->value(), 1, 1e-4f);  // starts at the top

  auto contentTop = [&] {
    const Rect r = ScreenRectOf(*content);
    return r.y + r.height;
  };
  // Setting the bar to 0 brings the bottom in; back to 1, the top.
  sb->SetValue(0);
  EXPECT_NEAR(ScreenRectOf(*content).y, 460, 0.01f);
  sb->SetValue(1);
  EXPECT_NEAR(contentTop(), 1460, 0.01f);

  // Dragging up by 500 moves the content up by 500; the bar follows (2000 of travel).
  Press({540, 900});
  Frame();
  MoveTo({540, 1400});
  Frame();
  Release({540, 1400});
  Frame();
  EXPECT_NEAR(contentTop(), 1960, 0.01f);
  EXPECT_NEAR(sb->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);

  // Clamped: dragging far down stops with the top of the list at the top of the view.
  Press({540, 900});
  Frame();
  MoveTo({540, 100});
  Frame();
  // The first move already asks for 800 down where only 500 are left, so this one pulls on a list
  // at its limit.
  MoveTo({540, -2000});
  Frame();
  Release({540, -2000});
  Frame();
  EXPECT_NEAR(contentTop(), 1460, 0.01f);
  EXPECT_NEAR(sb->value(), 1, 1e-4f);
}

TEST_F(WidgetsTest, ElasticListSpringsBackAfterOverscroll) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeBox("View", canvas, {540, 960}, {1000, 1000});
  view->AddComponent<Image>();
  // Movement type and inertia stay at their defaults here; the default type is the elastic one.
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view);
  content->rect().anchorMin = {0, 1};
  content->rect().anchorMax = {1, 1};
  content->rect().pivot = {0.5f, 1};
  content->rect().sizeDelta = {0, 3000};
  scroll->content = content->ref();
  auto top = [&] {
    const Rect r = ScreenRectOf(*content);
    return r.y + r.height;
  };
  Press({540, 1000});
  Frame();
  MoveTo({540, 600});  // pull the top 400 down past its edge
  Frame();
  const float pulled = top();
  EXPECT_LT(pulled, 1460);
  EXPECT_GT(pulled, 1460 - 400);  // with resistance
  Release({540, 600});
  Frames(60);
  EXPECT_NEAR(top(), 1460, 0.5f);
}

}  // namespace
