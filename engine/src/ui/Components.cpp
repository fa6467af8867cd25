// The plain UI components: their scene properties and their registration by name.
//
// Every UI component type is registered here, in the file that also defines UIBehaviour's
// destructor: any use of any UI component pulls this file into the program, so scene files can
// name all of them even when the static library's linker would drop a file nobody calls.
#include <map>

#include "ui/UiInternal.h"

namespace engine {

UIBehaviour::~UIBehaviour() = default;

QV_REGISTER_COMPONENT(Canvas);
QV_REGISTER_COMPONENT(GraphicRaycaster);
QV_REGISTER_COMPONENT(CanvasGroup);
QV_REGISTER_COMPONENT(RectMask2D);
QV_REGISTER_COMPONENT(Image);
QV_REGISTER_COMPONENT(Text);
QV_REGISTER_COMPONENT(LayoutElement);
QV_REGISTER_COMPONENT(VerticalLayoutGroup);
QV_REGISTER_COMPONENT(ContentSizeFitter);
QV_REGISTER_COMPONENT(Button);
QV_REGISTER_COMPONENT(InputField);
QV_REGISTER_COMPONENT(Slider);
QV_REGISTER_COMPONENT(Scrollbar);
QV_REGISTER_COMPONENT(ScrollRect);
QV_REGISTER_COMPONENT(TextAnimation);

namespace ui {
// Shared by Text's "alignment" and VerticalLayoutGroup's "childAlignment", so both accept the same
// spellings: the vertical part first, then the horizontal one.
const std::initializer_list<std::pair<std::string_view, TextAnchor>> kAnchorNames = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
}  // namespace ui

// Adds four corners and two triangles that share the a-c diagonal and wind the same way. For a
// rect at (10, 20) sized 100 by 50, the corners are (10, 20), (110, 20), (110, 70) and (10, 70).
// The first two take the bottom colour and the last two the top one, which gives a vertical
// gradient when they differ. The second texture coordinate runs the other way from y: 1 at the
// bottom, 0 at the top.
void UiMesh::Quad(const Rect& r, Color bottom, Color top) {
  const int a = Add({r.x, r.y}, bottom, {0, 1});
  const int b = Add({r.x + r.width, r.y}, bottom, {1, 1});
  const int c = Add({r.x + r.width, r.y + r.height}, top, {1, 0});
  const int d = Add({r.x, r.y + r.height}, top, {0, 0});
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void Canvas::Serialize(Fields& f) {
  f("sortingOrder", sortingOrder);
  f("overrideSorting", overrideSorting);
}

// Enabling a canvas is what connects pointer input. Install replaces its earlier hook, so several
// canvases, or one enabled repeatedly, do not make events arrive twice.
void Canvas::OnEnable() {
  EventSystem::Install();
}

bool Canvas::isRootCanvas() const {
  return ui::IsRootCanvas(gameObject());
}

void CanvasGroup::Serialize(Fields& f) {
  f("alpha", alpha);
  f("interactable", interactable);
  f("blocksRaycasts", blocksRaycasts);
  f("ignoreParentGroups", ignoreParentGroups);
}

void Graphic::Serialize(Fields& f) {
  f("color", color);
  f("raycastTarget", raycastTarget);
}

// The default adds no geometry; a graphic that has something to draw overrides it.
void Graphic::PopulateMesh(UiMesh& /*mesh*/, const Rect& /*rect*/, const Color& /*tint*/) const {}

void Image::Serialize(Fields& f) {
  Graphic::Serialize(f);
  f("sprite", sprite);
  // The scene key is "imageType", although the member is called type.
  ui::ReadEnum(f, "imageType", type,
               {{"Simple", ImageType::Simple},
                {"Sliced", ImageType::Sliced},
                {"Filled", ImageType::Filled}});
  ui::ReadEnum(f, "fillMethod", fillMethod,
               {{"Horizontal", FillMethod::Horizontal},
                {"Vertical", FillMethod::Vertical},
                {"Radial360", FillMethod::Radial360}});
  f("fillOrigin", fillOrigin);
  f("fillClockwise", fillClockwise);
  f("fillAmount", fillAmount);
  f("preserveAspect", preserveAspect);
  // The presence check keeps an image without a border from reaching the size test with an empty
  // list and logging an error. A list of any other length leaves all four sides as they were.
  if (f.Has("border")) {
    std::vector<float> b;
    f("border", b);
    if (b.size() == 4) {
      borderLeft = b[0];
      borderBottom = b[1];
      borderRight = b[2];
      borderTop = b[3];
    } else {
      Log::Error("Image property 'border' must be [left, bottom, right, top]");
    }
  }
  f("borderScale", borderScale);
  f("cornerRadius", cornerRadius);
  f("outlineWidth", outlineWidth);
  // The gradient flag has no key of its own: naming either colour turns it on, and nothing here
  // turns it off.
  if (f.Has("gradientTop") || f.Has("gradientBottom")) {
    gradient = true;
    f("gradientTop", gradientTop);
    f("gradientBottom", gradientBottom);
  }
}

void Text::Serialize(Fields& f) {
  Graphic::Serialize(f);
  f("text", text);
  f("fontSize", fontSize);
  ui::ReadEnum(f, "alignment", alignment, ui::kAnchorNames);
  f("bold", bold);
  f("wrap", wrap);
  f("shrinkToFit", shrinkToFit);
  f("minFontSize", minFontSize);
  f("lineSpacing", lineSpacing);
}

void LayoutElement::Serialize(Fields& f) {
  f("ignoreLayout", ignoreLayout);
  f("preferredWidth", preferredWidth);
  f("preferredHeight", preferredHeight);
}

void VerticalLayoutGroup::Serialize(Fields& f) {
  // The order differs from Image's border: here the second number is the right side, there it is
  // the bottom. [10, 20, 5, 6] gives left 10, right 20, top 5 and bottom 6.
  if (f.Has("padding")) {
    std::vector<int> p;
    f("padding", p);
    if (p.size() == 4) {
      paddingLeft = p[0];
      paddingRight = p[1];
      paddingTop = p[2];
      paddingBottom = p[3];
    } else {
      Log::Error("VerticalLayoutGroup property 'padding' must be [left, right, top, bottom]");
    }
  }
  f("spacing", spacing);
  ui::ReadEnum(f, "childAlignment", childAlignment, ui::kAnchorNames);
  f("childControlWidth", childControlWidth);
  f("childControlHeight", childControlHeight);
  f("childForceExpandWidth", childForceExpandWidth);
  f("childForceExpandHeight", childForceExpandHeight);
}

void ContentSizeFitter::Serialize(Fields& f) {
  const std::initializer_list<std::pair<std::string_view, FitMode>> names = {
      {"Unconstrained", FitMode::Unconstrained},
      {"MinSize", FitMode::MinSize},
      {"PreferredSize", FitMode::PreferredSize}};
  ui::ReadEnum(f, "horizontalFit", horizontalFit, names);
  ui::ReadEnum(f, "verticalFit", verticalFit, names);
}

// ---------------------------------------------------------------------------------------------
// Named actions

namespace {
// The two Register overloads each fill exactly one of the invokers, and Run and TakesArgument tell
// the kinds apart by whether invokeWith is set.
struct Action {
  UiActions::Finder find;
  UiActions::Invoker invoke;              // set for an action without an argument
  UiActions::ArgumentInvoker invokeWith;  // set for an action that takes one
};
// Built on first use, so a Register call made during static initialization still finds a
// constructed map.
std::map<std::string, Action, std::less<>>& Actions() {
  static std::map<std::string, Action, std::less<>> actions;
  return actions;
}

// Returns the nearest match, starting with `from` itself. A match that is disabled does not end
// the search: the walk goes on to the parents. A null `from` gives null.
Component* FindUp(const Action& a, GameObject* from) {
  for (GameObject* o = from; o != nullptr; o = o->parent())
    if (o->IsAlive())
      if (Component* c = a.find(*o); c != nullptr && c->isActiveAndEnabled()) return c;
  return nullptr;
}
}  // namespace

// Registering a name again replaces the earlier action, even one of the other kind.
void UiActions::Register(std::string name, Finder find, Invoker invoke) {
  Actions()[std::move(name)] = Action{std::move(find), std::move(invoke), nullptr};
}

void UiActions::Register(std::string name, Finder find, ArgumentInvoker invoke) {
  Actions()[std::move(name)] = Action{std::move(find), nullptr, std::move(invoke)};
}

bool UiActions::Has(std::string_view name) {
  return Actions().find(name) != Actions().end();
}

// False also for an unknown name; Has tells the two cases apart.
bool UiActions::TakesArgument(std::string_view name) {
  auto it = Actions().find(name);
  return it != Actions().end() && it->second.invokeWith != nullptr;
}

// Finds a component for the action and invokes it on that. False means nothing was invoked, and
// the reason has been logged.
bool UiActions::Run(std::string_view name, GameObject* target, GameObject* origin,
                    std::optional<int> argument) {
  auto it = Actions().find(name);
  if (it == Actions().end()) {
    Log::Error("UI action '" + std::string(name) + "' is not registered");
    return false;
  }
  const Action& a = it->second;
  // Only a missing argument is an error. One given to an action that takes none is ignored.
  if (a.invokeWith && !argument) {
    Log::Error("UI action '" + std::string(name) + "' needs a whole-number argument");
    return false;
  }
  Component* c = nullptr;
  // An explicit target limits the search to that object and its parents. Only a call without a
  // target goes on from the origin's parents to the whole world.
  if (target != nullptr) {
    c = FindUp(a, target);
  } else {
    c = FindUp(a, origin);
    if (c == nullptr) {
      World::Get().ForEachObject(
          [&](GameObject& o) {
            // The visit continues after a match, so this check makes the first one found win.
            if (c != nullptr) return;
            if (Component* found = a.find(o); found != nullptr && found->isActiveAndEnabled())
              c = found;
          },
          false);
    }
  }
  if (c == nullptr) {
    Log::Error("UI action '" + std::string(name) + "' found no component to run on");
    return false;
  }
  if (a.invokeWith) {
    a.invokeWith(*c, *argument);
  } else {
    a.invoke(*c);
  }
  return true;
}

}  // namespace engine
