#pragma once
// User-interface components, the pointer event system and rectangle layout.
//
// A UI tree hangs under an object with a Canvas. A top-level canvas covers the logical screen
// (Device::ScreenWidth x Device::ScreenHeight, 1080 x 1920 in portrait): one canvas unit is one
// logical screen pixel, because screens size their fonts as fractions of the screen width.
// Positions are screen pixels with the origin at the lower-left corner, as in Input.h.
//
// Drawing order: canvases by sortingOrder (a nested canvas with overrideSorting sorts on its
// own), then each canvas's subtree in hierarchy order (later siblings on top). Taps go to the
// topmost graphic with raycastTarget set, so a label lying over a sibling button blocks it
// unless the label's raycastTarget is false; a label that is a child of the button is fine,
// because handlers are looked up from the hit object through its parents.
//
// Scene files set properties under the field names below, with these exceptions: Image's `type`
// is "imageType" (as "type" names the component), Image's borders are "border": [left, bottom,
// right, top], VerticalLayoutGroup's padding is "padding": [left, right, top, bottom], and
// InputField's "text" presets the typed text. Enum properties take their name ("Filled",
// "Radial360", "MiddleCenter") or their integer value; object references take "#id".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

struct Picture;

// ---------------------------------------------------------------------------------------------
// Layout

// The logical screen rectangle: (0, 0, Device::ScreenWidth(), Device::ScreenHeight()).
Rect ScreenRect();
// The rectangle of a UI object in screen pixels, from its RectTransform chain: anchors in the
// parent's rectangle, pivot, anchoredPosition and sizeDelta; localScale scales the object and
// its subtree about its pivot. A top-level canvas covers the screen; a top-level object without
// one is laid out in the screen rectangle. Layout groups and size fitters of the parents apply.
Rect ScreenRectOf(const GameObject& object);

// ---------------------------------------------------------------------------------------------
// Base of every UI component (also where the UI component types get registered by name).
class UIBehaviour : public Component {
 public:
  ~UIBehaviour() override;
};

// Root of a UI tree.
class Canvas : public UIBehaviour {
 public:
  int sortingOrder = 0;
  // A nested canvas normally draws with its parent canvas; with this set it sorts on its own.
  bool overrideSorting = false;

  void Serialize(Fields& f) override;
  void OnEnable() override;
  // True for a top-level canvas (no canvas above it).
  bool isRootCanvas() const;
};

// Taps reach a canvas's graphics while this is absent or enabled; a disabled one turns them off.
class GraphicRaycaster : public UIBehaviour {};

// Multiplies the subtree's alpha and gates its taps.
class CanvasGroup : public UIBehaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;    // false: buttons and fields below ignore the player
  bool blocksRaycasts = true;  // false: taps pass through the subtree to what lies beneath
  bool ignoreParentGroups = false;

  void Serialize(Fields& f) override;
};

// Clips the drawing and the taps of its subtree to its own rectangle.
class RectMask2D : public UIBehaviour {};

// Triangles a graphic draws, in screen pixels (y up). Texture coordinates are in the texture's
// own convention (0, 0 at the top-left corner).
struct UiVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};
struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int Add(Vec2 position, Color color, Vec2 uv = {}) {
    vertices.push_back({position, color, uv});
    return static_cast<int>(vertices.size()) - 1;
  }
  void Triangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // A rectangle with one colour (or a colour per edge for a vertical gradient).
  void Quad(const Rect& r, Color bottom, Color top);
};

// Anything drawn in a canvas.
class Graphic : public UIBehaviour {
 public:
  Color color;
  bool raycastTarget = true;

  void Serialize(Fields& f) override;
  // Builds this graphic's triangles for `rect` (its screen rectangle); `tint` already holds the
  // colour, the button state tint and the canvas group alpha. Built-in Image and Text draw
  // themselves; a graphic drawn by code (a game board) overrides this.
  virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, const Color& tint) const;
  // Set by a Selectable whose target this is (pressed, disabled); multiplies the colour.
  Color stateTint{1, 1, 1, 1};
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin for Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
// Radial360: 0 bottom, 1 right, 2 top, 3 left.

// Scene key of `type` is "imageType" ("type" names the component in scene files).
class Image : public Graphic {
 public:
  // Resource path of a PNG under assets/resources without the extension ("Sprites/ring").
  // Empty or missing: the colour is drawn as a plain (or rounded) rectangle; a missing file is
  // logged once.
  std::string sprite;
  // A decoded picture (a downloaded profile picture); drawn in place of `sprite` when set.
  std::shared_ptr<const Picture> picture;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.0f;  // 0..1
  bool preserveAspect = false;
  // Sliced: the sprite's border in sprite pixels (left, bottom, right, top), drawn at
  // borderScale screen pixels per sprite pixel; the middle stretches.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  float borderScale = 1.0f;
  // Rounded corners in screen pixels (cards and dialogs use 24); half the smaller side makes a
  // circle or a pill.
  float cornerRadius = 0;
  // > 0: only an outline of this width is drawn (secondary buttons).
  float outlineWidth = 0;
  // A vertical gradient (top to bottom) multiplied with the colour; off until set.
  bool gradient = false;
  Color gradientTop, gradientBottom;

  void SetGradient(Color top, Color bottom) {
    gradient = true;
    gradientTop = top;
    gradientBottom = bottom;
  }
  void Serialize(Fields& f) override;
  // The triangles for `rect`, given the size of the sprite's texture ((0, 0) when none).
  void BuildMesh(UiMesh& mesh, const Rect& rect, const Color& tint, Vec2 textureSize) const;
  void PopulateMesh(UiMesh& mesh, const Rect& rect, const Color& tint) const override {
    BuildMesh(mesh, rect, tint, {});
  }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text label (UTF-8), drawn in DejaVu Sans (settings "font.regular" and "font.bold").
// It never overflows its box silently: with shrinkToFit the size drops (to minFontSize at the
// least) until the wrapped text fits; a word wider than the box is broken only at that size.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 40;  // logical pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  bool shrinkToFit = true;
  int minFontSize = 12;
  float lineSpacing = 1.0f;

  void Serialize(Fields& f) override;

  // Drawn by an InputField that has the focus: a caret after the last character.
  bool showCaret = false;
  Color caretColor{1, 1, 1, 1};
};

// A label's short pulse, played on demand (a status line that shows a new message): the
// object's Text fades in from a fifth of its alpha while the object shrinks from 115 % to its
// own size, over `duration` game seconds. Playing again restarts the pulse.
class TextAnimation : public UIBehaviour {
 public:
  float duration = 0.25f;

  void Serialize(Fields& f) override;
  void Play();
  bool isPlaying() const { return elapsed_ >= 0; }
  int timesPlayed() const { return played_; }
  void Update() override;
  void OnDisable() override { Finish(); }

 private:
  void Apply(float progress);
  void Finish();

  float elapsed_ = -1;  // < 0: not playing
  float baseAlpha_ = 1;
  Vec3 baseScale_{1, 1, 1};
  int played_ = 0;
};

// Keeps a size within a layout group, or keeps the object out of it.
class LayoutElement : public UIBehaviour {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;  // < 0: not set
  float preferredHeight = -1;
  void Serialize(Fields& f) override;
};

// Stacks the active children from the top ("a vertical list container").
class VerticalLayoutGroup : public UIBehaviour {
 public:
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Controlling a size: width = the inner width; height = the child's preferred height
  // (LayoutElement, or its own list's height). Not controlling: each child keeps its own size.
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;   // with childControlWidth off: stretch to the inner width
  bool childForceExpandHeight = false;  // share spare height among the children

  void Serialize(Fields& f) override;
};

// Sizes its own rectangle to its content (with a VerticalLayoutGroup: the list's height).
class ContentSizeFitter : public UIBehaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Serialize(Fields& f) override;
};

// ---------------------------------------------------------------------------------------------
// Pointer events

struct PointerEventData {
  Vec2 position;       // screen pixels, origin lower-left
  Vec2 delta;          // movement since the previous event of this press
  int button = 0;      // 0: primary (a touch), 1: secondary, 2: middle
  Vec2 pressPosition;  // where the press began
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Press and release on the same object, without a drag taken over by another object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
  // A drag normally begins once the pointer has moved EventSystem::dragThreshold pixels from
  // the press, so a tap on a button inside a list is not taken for a scroll; handles that
  // follow the pointer from the first pixel (sliders) return false.
  virtual bool UsesDragThreshold() const { return true; }
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Turns the frame's pointer transitions (Input::PointerEventsThisFrame) into UI events. It runs
// as an input hook of the frame loop and installs itself when a canvas is enabled.
// Each handler event goes to every enabled component implementing it on the first object, from
// the object hit through its parents, that has one.
class EventSystem {
 public:
  // (Re)installs the input hook; idempotent. Canvas::OnEnable calls it.
  static void Install();
  // Forgets presses, drags and the selection (tests, scene changes of a whole world).
  static void Reset();

  // The topmost UI object hit at `position` (see the file comment), or null.
  static GameObject* Raycast(Vec2 position);
  // Whether the pointer (Input::mousePosition) is over a UI graphic that takes taps.
  static bool IsPointerOverGameObject();

  // The selected object (an InputField being edited gets the keyboard).
  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* object);

  static float dragThreshold();
  static void SetDragThreshold(float pixels);

  // One frame's worth of pointer events (the input hook's body; tests may call it directly).
  static void ProcessFrame();
};

// ---------------------------------------------------------------------------------------------
// Widgets

// Base of the controls the player operates: interactable state and the pressed tint.
class Selectable : public UIBehaviour {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // default: the graphic on the same object
  // Multiplied with the target graphic's colour while pressed / while not interactable.
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void Serialize(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // False when this or a canvas group above it is not interactable.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  // Selection (a press on this object or below it selects it); InputField starts editing.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  void SetPressed(bool on);
  void ApplyTint();

 private:
  bool pressed_ = false;
};

class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  Event<> onClick;  // listeners add up

  // Scene binding: "onClick": "Home.LudoButtonTapped" (or a list of such names) calls the
  // action registered under that name (QV_REGISTER_UI_ACTION) on the component of that type
  // found on "onClickTarget" ("#id"), else on the button's own object or a parent, else
  // anywhere in the scene.
  // "onClickArg": 12 passes a whole number to actions whose method takes one, so the cells
  // of a board bind one action ("Chess.AllButtonTappedAction") with their own numbers.
  std::vector<std::string> onClickActions;
  Ref<GameObject> onClickTarget;
  std::optional<int> onClickArg;

  void Serialize(Fields& f) override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  // Clicks the button from code (does nothing when not interactable).
  void Press();
};

// A text entry. Its shown text (the label's text, and text()) is the typed text followed by
// one invisible character, U+200B, which the screens drop before checking a length.
class InputField : public Selectable, public IPointerDownHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };
  static constexpr std::string_view kEndMarker = "\u200B";

  int characterLimit = 0;  // in characters (code points); 0: no limit
  ContentType contentType = ContentType::Standard;
  Ref<Text> textComponent;   // default: the child Text named "Text"
  Ref<Graphic> placeholder;  // default: the graphic of the child named "Placeholder"
  Event<const std::string&> onValueChanged;  // with text()
  Event<const std::string&> onEndEdit;       // with text()

  // The typed text followed by U+200B.
  std::string text() const;
  // The typed text alone.
  const std::string& typedText() const { return typed_; }
  // Replaces the typed text (filtered like typing); fires onValueChanged when it changed.
  void SetText(std::string_view typed);
  void SetTextWithoutNotify(std::string_view typed);

  bool isFocused() const { return focused_; }
  void ActivateInputField();    // focus: typing goes here
  void DeactivateInputField();  // ends editing: fires onEndEdit

  void Serialize(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  void FindLabels();
  void ShowText();
  void ShowPlaceholder();
  void AdoptLabelEdits();
  bool Append(std::string_view utf8);
  bool focused_ = false;
  std::string typed_;
  std::string shown_;  // what this field last wrote into the label
  bool labelsFound_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IEndDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<GameObject> fillRect;    // stretched from the start to the value
  Ref<GameObject> handleRect;  // placed at the value
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void Serialize(Fields& f) override;
  void OnEnable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 position);
  float value_ = 0;
  float grabOffset_ = 0;
};

class Scrollbar : public Selectable,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler {
 public:
  SliderDirection direction = SliderDirection::BottomToTop;
  float size = 0.2f;      // the handle's share of the track, 0..1
  int numberOfSteps = 0;  // 0: continuous
  Ref<GameObject> handleRect;
  Event<float> onValueChanged;

  // 0..1; for a vertical list 1 is the top.
  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetSize(float s);

  void Serialize(Fields& f) override;
  void OnEnable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  bool UsesDragThreshold() const override { return false; }

 private:
  float Stepped(float v) const;
  void UpdateVisuals();
  void SetFromPointer(Vec2 position, bool keepGrab);
  float value_ = 0;
  float grabOffset_ = 0;
};

// A scrolling view of `content` through `viewport` (its own object when not set), which clips.
class ScrollRect : public UIBehaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  Ref<GameObject> content;
  Ref<GameObject> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  Ref<Scrollbar> verticalScrollbar;
  Event<Vec2> onValueChanged;

  // 0 bottom, 1 top of the content (as the vertical scroll bar's value).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity_ = 0; }

  void Serialize(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 private:
  GameObject* View() const;
  void EnsureMask();
  // How far the content lies beyond its allowed range (screen pixels, + when too high).
  float Overshoot(float extraOffset) const;
  void MoveContent(float dy);
  void SyncScrollbar();
  int scrollbarListener_ = 0;
  Ref<Scrollbar> listenedScrollbar_;
  bool dragging_ = false;
  float dragStartPointer_ = 0;
  float dragStartContent_ = 0;
  float velocity_ = 0;
  float lastContentY_ = 0;
  bool haveLast_ = false;
};

// ---------------------------------------------------------------------------------------------
// Named actions for scene-bound buttons.

class UiActions {
 public:
  using Finder = std::function<Component*(GameObject&)>;
  using Invoker = std::function<void(Component&)>;
  using ArgumentInvoker = std::function<void(Component&, int)>;
  // `name` is "Type.Method"; `find` picks the component on an object, `invoke` calls the method.
  static void Register(std::string name, Finder find, Invoker invoke);
  // An action whose method takes a whole number, given by the button ("onClickArg").
  static void Register(std::string name, Finder find, ArgumentInvoker invoke);
  static bool Has(std::string_view name);
  static bool TakesArgument(std::string_view name);
  // Runs the action on the component found from `target`, or from `origin` up its parents, or
  // anywhere in the scene. Logs an error and returns false when it finds nothing to run, or
  // when the action needs an argument and none is given. An argument given to an action that
  // takes none is ignored.
  static bool Run(std::string_view name, GameObject* target, GameObject* origin,
                  std::optional<int> argument = std::nullopt);
};

template <class T>
struct UiActionRegistrar {
  static Component* Find(GameObject& o) { return o.GetComponent<T>(); }
  UiActionRegistrar(const char* name, void (T::*method)()) {
    UiActions::Register(name, &Find, [method](Component& c) { (static_cast<T&>(c).*method)(); });
  }
  UiActionRegistrar(const char* name, void (T::*method)(int)) {
    UiActions::Register(name, &Find,
                        [method](Component& c, int i) { (static_cast<T&>(c).*method)(i); });
  }
  // One numbered name per cell of a board, made from one pattern: "<Type>.<prefix><n><suffix>"
  // for n = 1 .. count, each calling `method(n - 1)` ("TicTacToe.Button1Tapped" -> cell 0).
  UiActionRegistrar(const char* type, const char* prefix, const char* suffix, int count,
                    void (T::*method)(int)) {
    for (int n = 1; n <= count; ++n)
      UiActions::Register(std::string(type) + "." + prefix + std::to_string(n) + suffix, &Find,
                          [method, n](Component& c) { (static_cast<T&>(c).*method)(n - 1); });
  }
};

// QV_REGISTER_UI_ACTION(Home, LudoButtonTapped) makes "Home.LudoButtonTapped" bindable; a
// method taking an int is bound with the button's "onClickArg".
#define QV_REGISTER_UI_ACTION(Type, Method)                                                      \
  static const ::engine::UiActionRegistrar<Type> qvUiAction_##Type##_##Method(#Type "." #Method, \
                                                                              &Type::Method)

// QV_REGISTER_UI_ACTIONS_NUMBERED(TicTacToe, "Button", "Tapped", 9, AllButtonTappedAction)
// makes "TicTacToe.Button1Tapped" .. "TicTacToe.Button9Tapped" call the method with 0 .. 8.
#define QV_REGISTER_UI_ACTIONS_NUMBERED(Type, Prefix, Suffix, Count, Method)    \
  static const ::engine::UiActionRegistrar<Type> qvUiActions_##Type##_##Method( \
      #Type, Prefix, Suffix, Count, &Type::Method)

}  // namespace engine
