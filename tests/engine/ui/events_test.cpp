// Taps and drags through Input and the frame loop: clicks, what blocks or passes a tap, which
// canvas is on top, and the handler interfaces.
#include <string>
#include <vector>

#include "engine/ui/UiTest.h"

using namespace engine;

namespace {

class EventsTest : public ui_test::UiTest {};

// Writes every pointer event it receives into a trace.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::vector<std::string> trace;
  std::vector<PointerEventData> data;
  void Note(const char* what, const PointerEventData& e) {
    trace.push_back(what);
    data.push_back(e);
  }
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
  void OnDrag(const PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Note("end", e); }
};

TEST_F(EventsTest, TapClicksAndListenersAddUp) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Button", canvas, {540, 960});
  int first = 0, second = 0;
  button->onClick.Add([&] { ++first; });
  button->onClick.Add([&] { ++second; });

  Tap({540, 960});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  Tap({620, 990});  // near the edge, still inside
  EXPECT_EQ(first, 2);
  Tap({800, 960});  // beside it
  EXPECT_EQ(first, 2);

  // Pressed on the button, released elsewhere: no click. Pressed over several frames: a click.
  Press({540, 960});
  Frame();
  EXPECT_TRUE(button->isPressed());
  Release({900, 100});
  Frame();
  EXPECT_FALSE(button->isPressed());
  Press({540, 960});
  Frame();
  Frame();
  Release({545, 962});
  Frame();
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);

  // A release that never arrived: the next press starts afresh.
  Press({540, 960});
  Frame();
  Press({540, 960});
  Release({540, 960});
  Frame();
  EXPECT_EQ(first, 4);
  EXPECT_FALSE(button->isPressed());
}

// Sets its button up in Start, as a screen's controller binds its buttons.
class BindsInStart : public Component {
 public:
  int clicks = 0;
  void Start() override {
    gameObject().GetComponent<Button>()->onClick.Add([this] { ++clicks; });
  }
};

TEST_F(EventsTest, ATapInTheFirstFrameOfANewScreenSeesItSetUp) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Button", canvas, {540, 960});
  auto* binder = button->gameObject().AddComponent<BindsInStart>();
  // Not one frame has run for the new objects: the tap arrives with their first frame.
  Tap({540, 960});
  EXPECT_EQ(binder->clicks, 1);
}

TEST_F(EventsTest, CanvasGroupGatesTaps) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* below = MakeButton("Below", canvas, {540, 960});
  GameObject* overlay = MakeBox("Overlay", canvas, {540, 960}, {1080, 1920});
  Button* above = MakeButton("Above", overlay, {540, 960});
  int belowClicks = 0, aboveClicks = 0;
  below->onClick.Add([&] { ++belowClicks; });
  above->onClick.Add([&] { ++aboveClicks; });
  auto* group = overlay->AddComponent<CanvasGroup>();

  Tap({540, 960});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  // Not interactable: the overlay still takes the tap, but nothing is clicked.
  group->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);
  EXPECT_FALSE(above->IsInteractable());

  // Not blocking: the tap passes through to the button beneath.
  group->interactable = true;
  group->blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 1);

  // A hidden overlay takes nothing either.
  group->blocksRaycasts = true;
  overlay->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(belowClicks, 2);
}

TEST_F(EventsTest, HigherSortingOrderWinsThenLaterSiblings) {
  GameObject* top = MakeCanvas("Top", 10);
  GameObject* bottom = MakeCanvas("Bottom", 0);  // made later, drawn earlier
  Button* onTop = MakeButton("OnTop", top, {540, 960});
  Button* underneath = MakeButton("Underneath", bottom, {540, 960});
  int topClicks = 0, bottomClicks = 0;
  onTop->onClick.Add([&] { ++topClicks; });
  underneath->onClick.Add([&] { ++bottomClicks; });
  Tap({540, 960});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(bottomClicks, 0);

  // A nested canvas that sorts on its own lifts a dialog above the higher canvas.
  GameObject* dialog = MakeBox("Dialog", bottom, {540, 960}, {600, 600});
  auto* own = dialog->AddComponent<Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 10000;
  Button* inDialog = MakeButton("InDialog", dialog, {300, 300});
  int dialogClicks = 0;
  inDialog->onClick.Add([&] { ++dialogClicks; });
  Tap({540, 960});
  EXPECT_EQ(dialogClicks, 1);
  EXPECT_EQ(topClicks, 1);

  // Within one canvas the later sibling is on top.
  GameObject* plain = MakeCanvas("Plain", 20000);
  Button* first = MakeButton("First", plain, {100, 100});
  Button* second = MakeButton("Second", plain, {100, 100});
  int firstClicks = 0, secondClicks = 0;
  first->onClick.Add([&] { ++firstClicks; });
  second->onClick.Add([&] { ++secondClicks; });
  Tap({100, 100});
  EXPECT_EQ(firstClicks, 0);
  EXPECT_EQ(secondClicks, 1);
}

TEST_F(EventsTest, PointerOverUi) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Button", canvas, {540, 960});
  GameObject* label = MakeBox("Label", canvas, {100, 100}, {100, 100});
  auto* text = label->AddComponent<Text>();
  text->text = "label";

  struct Probe {
    Vec2 at;
    bool over;
  };
  auto check = [&](std::initializer_list<Probe> probes, const char* when) {
    for (const Probe& p : probes) {
      MoveTo(p.at);
      Frame();
      EXPECT_EQ(EventSystem::IsPointerOverGameObject(), p.over)
          << when << " at " << p.at.x << "," << p.at.y;
    }
  };
  check({{{540, 960}, true}, {{100, 100}, true}, {{900, 1800}, false}}, "shown");
  text->raycastTarget = false;
  button->gameObject().SetActive(false);
  check({{{540, 960}, false}, {{100, 100}, false}}, "hidden or not a target");
  EXPECT_EQ(EventSystem::Raycast({540, 960}), nullptr);
}

TEST_F(EventsTest, HandlersOnParentsGetEventsFromChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeBox("Panel", canvas, {540, 960}, {500, 500});
  auto* rec = panel->AddComponent<Recorder>();
  GameObject* icon = MakeBox("Icon", panel, {250, 250}, {100, 100});
  icon->AddComponent<Image>();

  Press({540, 960});
  Frame();
  MoveTo({545, 962});  // within the drag threshold
  Frame();
  MoveTo({540, 1060});
  Frame();
  MoveTo({540, 1100});
  Release({540, 1100});
  Frame();
  const std::vector<std::string> want{"down", "begin", "drag", "drag", "up", "end"};
  EXPECT_EQ(rec->trace, want);
  ASSERT_EQ(rec->data.size(), want.size());
  EXPECT_EQ(rec->data[1].pressPosition, (Vec2{540, 960}));
  EXPECT_EQ(rec->data[2].delta, (Vec2{-5, 98}));
  EXPECT_EQ(rec->data[3].delta, (Vec2{0, 40}));
  EXPECT_EQ(rec->data[5].position, (Vec2{540, 1100}));

  // The same object got press and release without a drag: a click.
  rec->trace.clear();
  Tap({530, 950});
  EXPECT_EQ(rec->trace, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventsTest, DraggingAListDoesNotClickTheRowUnderTheFinger) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* view = MakeBox("View", canvas, {540, 960}, {1080, 800});
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view);
  content->rect().anchorMin = {0, 1};
  content->rect().anchorMax = {1, 1};
  content->rect().pivot = {0.5f, 1};
  content->rect().sizeDelta = {0, 2000};
  scroll->content = content->ref();
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  Button* row = MakeButton("Row", content, {540, 1900}, {1000, 180});  // centre y 1260
  int clicks = 0;
  row->onClick.Add([&] { ++clicks; });

  // Dragged by more than the threshold, released with the row still under the finger.
  const float before = ScreenRectOf(*content).y;
  Press({540, 1260});
  Frame();
  MoveTo({540, 1320});
  Frame();
  Release({540, 1320});
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(row->isPressed());
  EXPECT_NEAR(ScreenRectOf(*content).y - before, 60, 0.01f);

  // The row now reaches above the view (to 1410; the view ends at 1360): its clipped part
  // takes no taps, its shown part does.
  Tap({540, 1390});
  EXPECT_EQ(clicks, 0);
  Tap({540, 1300});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
