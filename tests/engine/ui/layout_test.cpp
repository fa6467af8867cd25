// Rectangles from anchors, pivot, position, size and scale, and the vertical list.
#include "engine/ui/UiTest.h"

using namespace engine;

namespace {

class LayoutTest : public ui_test::UiTest {};

struct Case {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  Rect expected;
};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_F(LayoutTest, AnchorsPivotAndSizeInTheScreen) {
  const Case cases[] = {
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       {490, 910, 100, 100}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretch with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20, 1040, 1880}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {48, -48}, {200, 100}, {48, 1772, 200, 100}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {300, 50}, {770, 10, 300, 50}},
      {"pivot at lower-left",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 50},
       {540, 960, 100, 50}},
      {"horizontal band",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0.5f},
       {0, 30},
       {-100, 80},
       {50, 950, 980, 80}},
      {"top strip, pivot top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    GameObject* o = GameObject::Create(c.what, canvas);
    RectTransform& r = o->rect();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.pos;
    r.sizeDelta = c.size;
    ExpectRect(ScreenRectOf(*o), c.expected, c.what);
  }
}

TEST_F(LayoutTest, NestingAndScaleAboutThePivot) {
  GameObject* canvas = MakeCanvas("Canvas");
  // The canvas's own rectangle and scale do not matter: it covers the screen.
  canvas->rect().sizeDelta = {10, 10};
  canvas->transform().localScale = {3, 3, 1};
  ExpectRect(ScreenRectOf(*canvas), {0, 0, 1080, 1920}, "canvas");

  GameObject* panel = MakeBox("Panel", canvas, {540, 960}, {400, 200});
  GameObject* corner = GameObject::Create("Corner", panel);
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 1};
  corner->rect().pivot = {1, 1};
  corner->rect().sizeDelta = {50, 20};
  ExpectRect(ScreenRectOf(*corner), {690, 1040, 50, 20}, "corner of panel");

  // Doubling the panel about its centre doubles it and moves its children with it.
  panel->transform().localScale = {2, 2, 1};
  ExpectRect(ScreenRectOf(*panel), {140, 760, 800, 400}, "scaled panel");
  ExpectRect(ScreenRectOf(*corner), {840, 1120, 100, 40}, "corner of scaled panel");

  // A top-level object without a canvas is laid out in the screen.
  GameObject* loose = GameObject::Create("Loose");
  loose->rect().anchorMin = {0, 0};
  loose->rect().anchorMax = {1, 0};
  loose->rect().pivot = {0.5f, 0};
  loose->rect().sizeDelta = {0, 120};
  ExpectRect(ScreenRectOf(*loose), {0, 0, 1080, 120}, "loose bottom bar");
}

TEST_F(LayoutTest, VerticalListStacksActiveChildrenAndFitsItsHeight) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* list = GameObject::Create("List", canvas);
  list->rect().anchorMin = {0, 1};
  list->rect().anchorMax = {1, 1};
  list->rect().pivot = {0.5f, 1};
  list->rect().sizeDelta = {0, 0};
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  group->paddingTop = 20;
  group->paddingLeft = 30;
  group->paddingBottom = 5;
  group->childAlignment = TextAnchor::UpperCenter;
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

  std::vector<GameObject*> rows;
  for (int i = 0; i < 4; ++i) {
    GameObject* row = GameObject::Create("Row" + std::to_string(i), list);
    row->rect().sizeDelta = {600, 100.0f + 10.0f * static_cast<float>(i)};
    rows.push_back(row);
  }
  rows[2]->SetActive(false);  // hidden rows leave no gap

  // Content: 20 + 100 + 10 + 110 + 10 + 130 + 5 = 385 high, hanging from the top.
  ExpectRect(ScreenRectOf(*list), {0, 1920 - 385, 1080, 385}, "fitted list");
  // Rows are centred in the width left after the left padding (1050 wide from x 30).
  ExpectRect(ScreenRectOf(*rows[0]), {255, 1800, 600, 100}, "row 0");
  ExpectRect(ScreenRectOf(*rows[1]), {255, 1680, 600, 110}, "row 1");
  ExpectRect(ScreenRectOf(*rows[3]), {255, 1540, 600, 130}, "row 3 after the hidden one");

  // A spacer kept out of the layout keeps its own rectangle.
  rows[1]->AddComponent<LayoutElement>()->ignoreLayout = true;
  ExpectRect(ScreenRectOf(*rows[3]), {255, 1660, 600, 130}, "row 3 moves up");

  // Controlling widths and heights: rows span the inner width at their preferred height.
  group->childControlWidth = true;
  group->childControlHeight = true;
  rows[0]->AddComponent<LayoutElement>()->preferredHeight = 64;
  ExpectRect(ScreenRectOf(*rows[0]), {30, 1836, 1050, 64}, "controlled row 0");
}

}  // namespace
