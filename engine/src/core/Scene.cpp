/*
 * Turns JSON scene and template files into live GameObject trees and keeps the world those trees
 * live in. Building takes two passes: Builder creates objects and components and records their
 * ids, then Serialize hands each component a Fields reader, so an "#id" reference may name an
 * object that appears later in the file. Awake hooks run after both passes, once the new tree
 * hangs in the world. World holds the scene roots and the persistent roots; destruction is marked
 * first and carried out by FlushDestroys, and a load asked for through LoadScene waits for
 * ApplyPendingLoad. FindObject and the per-frame passes walk the same root lists.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "routine_internal.h"

namespace engine {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Resources and templates

std::string ResourcePath(std::string_view relative) {
  // An empty result means the path was refused, and callers test for that. Absolute paths are
  // turned away here because joining one with operator/ would discard the assets directory in
  // front of it.
  if (relative.empty() || relative.front() == '/') return {};
  std::filesystem::path rel{std::string(relative)};
  // The test is made per path part, so "ui/../x" is refused while a name such as "a..b" passes.
  for (const auto& part : rel)
    if (part == "..") return {};
  return (std::filesystem::path(AssetsDir()) / "resources" / rel).string();
}

namespace {

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The false argument turns off parse exceptions; a syntax error yields a discarded value
  // instead, which the next test turns into an error text.
  out = Json::parse(ss.str(), nullptr, false);
  if (out.is_discarded()) {
    error = "malformed JSON in " + path;
    return false;
  }
  return true;
}

// Keyed by the resource path as the caller spelled it, without the ".json" suffix. The
// function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
std::unordered_map<std::string, Prefab>& PrefabCache() {
  static std::unordered_map<std::string, Prefab> cache;
  return cache;
}

}  // namespace

// Returns an empty Prefab on failure, which tests false. Only successful loads enter the cache, so
// a missing or malformed file is looked for again on the next call, while a cached template is not
// read from disk again. For example "ui/button" reads resources/ui/button.json under the assets
// directory.
Prefab Prefab::Load(std::string_view resourcePath) {
  std::string key(resourcePath);
  auto& cache = PrefabCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string file = ResourcePath(key);
  if (file.empty()) return {};
  file += ".json";
  // A missing file returns without a log line here; the Fields readers and BuildTemplate report it
  // themselves, with the object or property that asked for it.
  if (!std::filesystem::exists(file)) return {};
  Json j;
  std::string error;
  if (!ReadJsonFile(file, j, error) || !j.is_object()) {
    Log::Error("template '" + key +
               "' could not be read: " + (error.empty() ? "not an object" : error));
    return {};
  }
  Prefab p = FromJson(j, key);
  cache.emplace(key, p);
  return p;
}

// The JSON is copied into a shared const value, so copies of a Prefab can share one tree that
// nobody edits. Anything but an object gives an empty Prefab. The path later serves as the file
// name in Instantiate's error messages.
Prefab Prefab::FromJson(const Json& object, std::string path) {
  Prefab p;
  if (!object.is_object()) return p;
  p.data_ = std::make_shared<const Json>(object);
  p.path_ = std::move(path);
  return p;
}

// ---------------------------------------------------------------------------------------------
// Component registry

namespace {
// A function-local static, so a component type can be registered from another file's static
// initializer before this file's globals are set up.
std::unordered_map<std::string, ComponentRegistry::Factory>& Registry() {
  static std::unordered_map<std::string, ComponentRegistry::Factory> r;
  return r;
}
}  // namespace

// Registering a name again replaces the earlier factory.
void ComponentRegistry::Register(std::string name, Factory factory) {
  Registry()[std::move(name)] = std::move(factory);
}

// Returns null for an unregistered name, and also when the factory itself gives null. The type
// name is stamped here, so a component made by calling its factory directly does not get it this
// way.
std::shared_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Registry().find(std::string(name));
  if (it == Registry().end()) return nullptr;
  auto c = it->second();
  if (c) c->typeName_ = std::string(name);
  return c;
}

bool ComponentRegistry::Has(std::string_view name) {
  return Registry().count(std::string(name)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Fields

Fields::Fields(const Json& props, std::string context, Resolver resolve)
    : props_(props), context_(std::move(context)), resolve_(std::move(resolve)) {}

// A missing key and a props value that is not an object both give null, and the readers below then
// return without touching their target. This is how a component's own defaults survive when the
// file leaves a property out. The pointer aims into the JSON, so it is good only while that JSON
// lives.
const Json* Fields::Raw(std::string_view key) const {
  if (!props_.is_object()) return nullptr;
  auto it = props_.find(std::string(key));
  return it == props_.end() ? nullptr : &*it;
}

bool Fields::Has(std::string_view key) const {
  return Raw(key) != nullptr;
}

// The nested reader keeps the same resolver, so "#id" references inside the nested object are
// looked up in the same scope as those outside it.
Fields Fields::Nested(const Json& object, std::string_view what) const {
  return Fields(object, context_ + "." + std::string(what), resolve_);
}

// Returns void so that a reader can write "return Bad(...)" and leave with its target unchanged.
void Fields::Bad(std::string_view key, std::string_view expected) {
  Log::Error(context_ + ": property '" + std::string(key) + "' must be " + std::string(expected));
}

// Booleans are accepted as 1 and 0. A number written with a fraction or exponent, even 2.0, is
// stored by the parser as a float and is refused.
void Fields::operator()(std::string_view key, int& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_number_integer()) {
    v = j->get<int>();
  } else if (j->is_boolean()) {
    v = j->get<bool>() ? 1 : 0;
  } else {
    Bad(key, "an integer");
  }
}

// Goes through the double reader, seeded with the current value. With a missing or refused
// property d is untouched, and casting it back gives the same float.
void Fields::operator()(std::string_view key, float& v) {
  double d = v;
  (*this)(key, d);
  v = static_cast<float>(d);
}

void Fields::operator()(std::string_view key, double& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_number()) {
    v = j->get<double>();
  } else {
    Bad(key, "a number");
  }
}

// Whole numbers are accepted too: 0 is false and any other value is true.
void Fields::operator()(std::string_view key, bool& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_boolean()) {
    v = j->get<bool>();
  } else if (j->is_number_integer()) {
    v = j->get<int>() != 0;
  } else {
    Bad(key, "true or false");
  }
}

void Fields::operator()(std::string_view key, std::string& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_string()) {
    v = j->get<std::string>();
  } else {
    Bad(key, "a text");
  }
}

namespace {
// Reads a JSON array into out, which must have room for n floats; longer arrays are refused before
// anything is written. With allowShorter the slots past the array's end keep what the caller put
// there. A bad element can leave out half written, so callers pass a scratch array and copy it
// over only on success.
bool ReadFloats(const Json& j, float* out, std::size_t n, bool allowShorter) {
  if (!j.is_array() || j.size() > n || (!allowShorter && j.size() != n)) return false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

void Fields::operator()(std::string_view key, Vec2& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  float f[2] = {v.x, v.y};
  if (!ReadFloats(*j, f, 2, false)) return Bad(key, "[x, y]");
  v = {f[0], f[1]};
}

void Fields::operator()(std::string_view key, Vec3& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  float f[3] = {v.x, v.y, v.z};
  if (!ReadFloats(*j, f, 3, false)) return Bad(key, "[x, y, z]");
  v = {f[0], f[1], f[2]};
}

void Fields::operator()(std::string_view key, Color& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_string()) {
    std::string s = j->get<std::string>();
    v = Color::FromHex(s.c_str());
    return;
  }
  // Alpha starts at 1 and not at v's current alpha, so [1, 0, 0] gives an opaque red whatever v
  // held before. Two numbers are refused by the size test, since shorter arrays are otherwise
  // allowed in this call.
  float f[4] = {v.r, v.g, v.b, 1.0f};
  if (!j->is_array() || j->size() < 3 || !ReadFloats(*j, f, 4, true))
    return Bad(key, "\"#RRGGBB\" or [r, g, b, a]");
  v = {f[0], f[1], f[2], f[3]};
}

// A string names a template file and an object is a template written in place. A path that cannot
// be loaded leaves v empty, unlike a value of the wrong type, which leaves v as it was.
void Fields::operator()(std::string_view key, Prefab& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_string()) {
    v = Prefab::Load(j->get<std::string>());
    if (!v) Log::Error(context_ + ": template '" + j->get<std::string>() + "' not found");
  } else if (j->is_object()) {
    // An inline template has no file, so the property's own position stands in as its path and
    // shows up in later error messages.
    v = Prefab::FromJson(*j, context_ + "." + std::string(key));
  } else {
    Bad(key, "a template path");
  }
}

// Fills a fresh list and moves it into v at the end, so v is replaced whole or not at all. The
// caller must already have checked that j is non-null and an array. An empty array empties v.
template <class T, class Read>
static void ReadList(const Json* j, std::vector<T>& v, Read read) {
  std::vector<T> out;
  for (const auto& e : *j) {
    T t{};
    if (!read(e, t)) return;
    out.push_back(std::move(t));
  }
  v = std::move(out);
}

// Stricter than the single int reader: booleans are not taken as elements.
void Fields::operator()(std::string_view key, std::vector<int>& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of integers");
  ReadList(j, v, [](const Json& e, int& t) {
    if (!e.is_number_integer()) return false;
    t = e.get<int>();
    return true;
  });
}

void Fields::operator()(std::string_view key, std::vector<float>& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of numbers");
  ReadList(j, v, [](const Json& e, float& t) {
    if (!e.is_number()) return false;
    t = e.get<float>();
    return true;
  });
}

void Fields::operator()(std::string_view key, std::vector<std::string>& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of texts");
  ReadList(j, v, [](const Json& e, std::string& t) {
    if (!e.is_string()) return false;
    t = e.get<std::string>();
    return true;
  });
}

void Fields::operator()(std::string_view key, std::vector<Vec3>& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of [x, y, z]");
  ReadList(j, v, [](const Json& e, Vec3& t) {
    float f[3];
    if (!ReadFloats(e, f, 3, false)) return false;
    t = {f[0], f[1], f[2]};
    return true;
  });
}

void Fields::operator()(std::string_view key, std::vector<Prefab>& v) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of template paths");
  std::vector<Prefab> out;
  for (const auto& e : *j) {
    if (!e.is_string()) return Bad(key, "a list of template paths");
    Prefab p = Prefab::Load(e.get<std::string>());
    // A template that cannot be loaded still takes its slot as an empty Prefab, so the positions
    // in the list match those in the file.
    if (!p) Log::Error(context_ + ": template '" + e.get<std::string>() + "' not found");
    out.push_back(p);
  }
  v = std::move(out);
}

// Three cases differ here. A missing key never calls set, an explicit null calls it with null to
// clear the reference, and an id that resolves to nothing is logged and also calls it with null.
void Fields::ObjectRef(std::string_view key, std::function<void(GameObject*)> set) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (j->is_null()) return set(nullptr);
  // rfind with position 0 looks only at the first character, so it acts as a "starts with '#'"
  // test. "#door" passes and the id looked up is "door".
  if (!j->is_string() || j->get<std::string>().rfind('#', 0) != 0)
    return Bad(key, "an object reference \"#id\"");
  std::string id = j->get<std::string>().substr(1);
  // The resolver may be empty, as in the readers Build makes for "rect" and "transform"; every id
  // then counts as not found.
  GameObject* o = resolve_ ? resolve_(id) : nullptr;
  if (o == nullptr)
    Log::Error(context_ + ": property '" + std::string(key) + "' names no object '#" + id + "'");
  set(o);
}

// Null entries and unknown ids become null pointers in their own slots, so indexes match the file.
// An entry that is neither null nor "#id" rejects the whole list, and set is not called.
void Fields::ObjectRefList(std::string_view key,
                           std::function<void(const std::vector<GameObject*>&)> set) {
  const Json* j = Raw(key);
  if (j == nullptr) return;
  if (!j->is_array()) return Bad(key, "a list of object references");
  std::vector<GameObject*> out;
  for (const auto& e : *j) {
    if (e.is_null()) {
      out.push_back(nullptr);
      continue;
    }
    if (!e.is_string() || e.get<std::string>().rfind('#', 0) != 0)
      return Bad(key, "a list of object references");
    std::string id = e.get<std::string>().substr(1);
    GameObject* o = resolve_ ? resolve_(id) : nullptr;
    if (o == nullptr)
      Log::Error(context_ + ": property '" + std::string(key) + "' names no object '#" + id + "'");
    out.push_back(o);
  }
  set(out);
}

void Fields::operator()(std::string_view key, Ref<GameObject>& v) {
  ObjectRef(key, [&v](GameObject* o) { v = o ? o->ref() : Ref<GameObject>(); });
}

void Fields::operator()(std::string_view key, std::vector<Ref<GameObject>>& v) {
  ObjectRefList(key, [&v](const std::vector<GameObject*>& os) {
    v.clear();
    for (GameObject* o : os) v.push_back(o ? o->ref() : Ref<GameObject>());
  });
}

// Reads the object's name for the message, so o must not be null.
void Fields::MissingComponent(std::string_view key, GameObject* o) {
  Log::Error(context_ + ": property '" + std::string(key) + "': object '" + o->name() +
             "' lacks the component it needs");
}

// ---------------------------------------------------------------------------------------------
// Building objects from files

namespace {

// A component that exists but has not had its properties read yet. The props pointer is not
// owning: the scene JSON, the prefab data or a Builder's copies must outlive the Serialize pass.
struct Pending {
  Component* component;
  const Json* props;
  std::string context;
  std::string scope;  // prefix of the ids its "#id" references name
};

// How deep templates may nest inside one another; a template that names itself, directly or
// through others, is refused long before this.
constexpr std::size_t kMaxTemplateDepth = 16;

// The object of a template copy that an override names: a chain of child names from the
// template's root ("" or "." for the root itself).
Json* FindTemplatePart(Json& root, std::string_view path) {
  // Takes one name off the path per round: "panel/icon" looks for "panel" under the root, then
  // "icon" under that. Among siblings with the same name the first one wins. The search sees the
  // template's JSON before nested templates are expanded, so parts that come from an inner
  // template are not found through the outer one.
  Json* cur = &root;
  while (!path.empty() && path != ".") {
    auto slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto kids = cur->find("children");
    if (kids == cur->end() || !kids->is_array()) return nullptr;
    Json* next = nullptr;
    for (auto& ch : *kids)
      if (ch.is_object() && ch.value("name", std::string()) == step) {
        next = &ch;
        break;
      }
    if (next == nullptr) return nullptr;
    cur = next;
  }
  return cur;
}

// Holds the state of one build, for a whole scene or one instantiated template. Build may be
// called for several objects, and Serialize must come after the last of them, because only then is
// the id table complete.
struct Builder {
  std::string file;
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<Pending> pending;
  // Template copies with their overrides applied; pending properties point into them.
  std::deque<Json> copies;
  std::vector<std::string> templateStack;
  int privateScopes = 0;

  // Keys carry their scope prefix, so the same id in two template copies is no clash. emplace
  // keeps the existing entry on a duplicate, hence the explicit assignment that lets the later
  // object win.
  void AddId(const std::string& key, GameObject* o) {
    if (!ids.emplace(key, o).second) {
      Log::Error(file + ": id '" + key + "' is used twice; the later object keeps it");
      ids[key] = o;
    }
  }

  // Creates the object and its subtree, parents before children, but reads no component
  // properties. The scope is put in front of ids declared here and stored with each component, so
  // references look in the scope they were written in.
  std::shared_ptr<GameObject> Build(const Json& j, GameObject* parent,
                                    const std::string& scope = {}) {
    // An object with a "template" key leaves at once; its other keys are handled by BuildTemplate.
    if (auto t = j.find("template"); t != j.end()) return BuildTemplate(j, *t, parent, scope);
    auto o = std::make_shared<GameObject>(j.value("name", std::string("GameObject")));
    o->SetActiveSilently(j.value("active", true));
    if (auto it = j.find("layer"); it != j.end()) {
      if (it->is_number_integer())
        o->SetLayer(it->get<int>());
      else
        Log::Error(file + ": object '" + o->name() + "': \"layer\" must be a whole number 0..31");
    }
    if (auto it = j.find("id"); it != j.end() && it->is_string())
      AddId(scope + it->get<std::string>(), o.get());
    if (auto it = j.find("rect"); it != j.end() && it->is_object()) {
      Fields f(*it, file + ":" + o->name() + ".rect", nullptr);
      RectTransform& r = o->rect();
      f("anchorMin", r.anchorMin);
      f("anchorMax", r.anchorMax);
      f("pivot", r.pivot);
      f("pos", r.anchoredPosition);
      f("size", r.sizeDelta);
    }
    if (auto it = j.find("transform"); it != j.end() && it->is_object()) {
      Fields f(*it, file + ":" + o->name() + ".transform", nullptr);
      Transform& t = o->transform();
      f("position", t.localPosition);
      // Rotation is written as three Euler angles and converted. The quaternion is assigned
      // whenever "transform" is present, even if it has no "rotation" key.
      Vec3 euler;
      f("rotation", euler);
      t.localRotation = Quat::Euler(euler.x, euler.y, euler.z);
      f("scale", t.localScale);
    }
    o->SetParentSilently(parent);
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
      for (const auto& cj : *it) {
        std::string type = cj.is_object() ? cj.value("type", std::string()) : std::string();
        auto c = ComponentRegistry::Create(type);
        if (!c) {
          Log::Error(file + ": object '" + o->name() + "' names unknown component type '" + type +
                     "'");
          // An unknown type costs only that component; the object and its other components are
          // still built.
          continue;
        }
        if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean())
          c->SetEnabledSilently(en->get<bool>());
        // The raw pointer must be taken before the move on the next line empties c. The object
        // owns the component from then on.
        Component* raw = c.get();
        o->Attach(std::move(c), false);
        // cj is stored by address, so the JSON it sits in must not be moved or edited before
        // Serialize has run.
        pending.push_back({raw, &cj, file + ":" + o->name() + "." + type, scope});
      }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array())
      for (const auto& ch : *it)
        if (ch.is_object()) o->AdoptChild(Build(ch, o.get(), scope));
    return o;
  }

  // An object that names a template: the template is built in its place with the object's
  // name, activity and rectangle fields laid over the template root's, and the overrides
  // applied to the copy's parts. With a "scope" the copy's ids are reachable from the rest of
  // the file as "<scope>/<id>"; without one they stay private to the copy.
  std::shared_ptr<GameObject> BuildTemplate(const Json& j, const Json& name, GameObject* parent,
                                            const std::string& scope) {
    // Every fault found here is collected in refused and logged once, together with the position
    // of the object that names the template.
    const std::string where = file + ":" + j.value("name", std::string("GameObject"));
    Prefab prefab = name.is_string() ? Prefab::Load(name.get<std::string>()) : Prefab();
    const std::string path = name.is_string() ? name.get<std::string>() : std::string();
    std::string refused;
    if (!name.is_string()) {
      refused = "\"template\" must be a template path";
    } else if (!prefab) {
      // The stack holds the templates now being expanded, not those already finished, so using one
      // template twice side by side is fine and only a template inside itself is refused.
      refused = "template '" + path + "' not found";
    } else if (std::find(templateStack.begin(), templateStack.end(), path) != templateStack.end()) {
      refused = "template '" + path + "' contains itself";
    } else if (templateStack.size() >= kMaxTemplateDepth) {
      refused = "templates nest too deep at '" + path + "'";
    }
    std::string inner;
    if (auto s = j.find("scope"); s != j.end()) {
      const std::string text = s->is_string() ? s->get<std::string>() : std::string();
      if (text.empty() || text.find('/') != std::string::npos || text.front() == '#')
        refused = "\"scope\" must be a name without '/' or a leading '#'";
      // Prefixes pile up with nesting. At the top level of a file, scope "left" gives "left/", so
      // id "icon" in the copy is stored as "left/icon". The file reaches it with "#left/icon",
      // while components inside the copy write just "#icon".
      inner = scope + text + "/";
    } else {
      // A name no "#id" reference can spell, so the copy's ids cannot clash with the file's.
      inner = scope + "#" + std::to_string(privateScopes++) + "/";
    }
    Json& copy = copies.emplace_back();
    if (refused.empty()) {
      // A deep copy, so the edits below stay with this object and do not reach the cached
      // template.
      copy = *prefab.data();
    } else {
      // The object still appears, bare, so the rest of the screen is built and paths to it
      // resolve; the fault is in the log.
      Log::Error(where + ": " + refused);
      copy = Json::object();
    }
    // Name, active and layer replace the template root's values whole, while "rect" is merged key
    // by key: an object that gives only "pos" keeps the template's "size" and anchors.
    if (auto it = j.find("name"); it != j.end()) copy["name"] = *it;
    if (auto it = j.find("active"); it != j.end()) copy["active"] = *it;
    if (auto it = j.find("layer"); it != j.end()) copy["layer"] = *it;
    if (auto it = j.find("rect"); it != j.end() && it->is_object()) {
      if (!copy.contains("rect") || !copy["rect"].is_object()) copy["rect"] = Json::object();
      for (const auto& [key, value] : it->items()) copy["rect"][key] = value;
    }
    if (j.contains("components") || j.contains("children"))
      Log::Error(where +
                 ": an object that names a template takes no components or children of "
                 "its own; use \"overrides\"");
    if (refused.empty()) ApplyOverrides(j, copy, where);
    templateStack.push_back(path);
    // Building the copy goes back through Build. If the template's root names another template
    // itself, this comes round to BuildTemplate again, with the current path already on the stack.
    auto o = Build(copy, parent, inner);
    templateStack.pop_back();
    // The id on the naming object belongs to the outer scope, while an id on the template's own
    // root was stored under the inner one, so both can lead to the same object.
    if (auto it = j.find("id"); it != j.end() && it->is_string())
      AddId(scope + it->get<std::string>(), o.get());
    return o;
  }

  // "overrides": { "<part path>": { "active": false, "<component type>": { props... } } }.
  // Properties are laid over the first component of that type on the part.
  void ApplyOverrides(const Json& j, Json& copy, const std::string& where) {
    // Works on the JSON copy before any object exists, so Build sees overridden values just as if
    // the template had been written that way. That is also why "enabled" can be overridden like
    // any property.
    auto it = j.find("overrides");
    if (it == j.end()) return;
    if (!it->is_object()) {
      Log::Error(where + ": \"overrides\" must be an object of part paths");
      return;
    }
    for (const auto& [partPath, change] : it->items()) {
      Json* part = FindTemplatePart(copy, partPath);
      if (part == nullptr || !change.is_object()) {
        Log::Error(where + ": override '" + partPath + "' names no part of the template");
        // A bad part path skips only that entry; the remaining overrides still apply.
        continue;
      }
      for (const auto& [key, value] : change.items()) {
        if (key == "active") {
          (*part)["active"] = value;
          continue;
        }
        Json* target = nullptr;
        if (auto comps = part->find("components"); comps != part->end() && comps->is_array())
          for (auto& cj : *comps)
            if (cj.is_object() && cj.value("type", std::string()) == key) {
              target = &cj;
              break;
            }
        if (target == nullptr || !value.is_object()) {
          Log::Error(where + ": override '" + partPath + "' names no " + key +
                     " component on that part");
          continue;
        }
        for (const auto& [prop, v] : value.items()) (*target)[prop] = v;
      }
    }
  }

  // Second pass, run once all ids are known. Each component looks up references with its own scope
  // in front: with scope "left/", "#icon" finds "left/icon".
  void Serialize() {
    for (auto& p : pending) {
      Fields f(*p.props, p.context, [this, &p](std::string_view id) -> GameObject* {
        auto it = ids.find(p.scope + std::string(id));
        return it == ids.end() ? nullptr : it->second;
      });
      p.component->Serialize(f);
    }
  }
};

}  // namespace

// Builds a copy of the template and returns a pointer that the world or the parent owns. An empty
// prefab gives null. If parent is null or already destroyed, the new object becomes a root.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
  if (!prefab) return nullptr;
  Builder b;
  b.file = prefab.path().empty() ? "template" : prefab.path();
  auto root = b.Build(*prefab.data(), nullptr);
  b.Serialize();
  GameObject* raw = root.get();
  if (parent != nullptr && parent->IsAlive()) {
    root->SetParentSilently(parent);
    parent->AdoptChild(std::move(root));
  } else {
    World::Get().AddRoot(std::move(root));
  }
  // Hooks run last, when properties are filled in and the object is linked into the tree, so they
  // can use both.
  raw->RunAwakeAndEnable();
  return raw;
}

// ---------------------------------------------------------------------------------------------
// World

World& World::Get() {
  static World w;
  return w;
}

// The object's persistent flag picks the list, so one marked persistent before it was added ends
// up among the persistent roots.
void World::AddRoot(std::shared_ptr<GameObject> o) {
  o->parent_ = nullptr;
  if (o->persistent_)
    persistent_.push_back(std::move(o));
  else
    roots_.push_back(std::move(o));
}

// Returns null when o is in neither list. The shared pointer is copied before the erase, since the
// list entry may be the last owner.
std::shared_ptr<GameObject> World::DetachRoot(GameObject* o) {
  for (auto* list : {&roots_, &persistent_}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (it->get() == o) {
        auto keep = *it;
        list->erase(it);
        return keep;
      }
    }
  }
  return nullptr;
}

// Visits parents before children, and scene roots before persistent ones. Without includeInactive
// an inactive object hides its whole subtree, even children that are active themselves. The child
// and root lists are copied before walking, so fn may add or remove objects without upsetting the
// loops, and the copies keep the listed objects alive meanwhile.
void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.IsAlive()) return;
    if (!includeInactive && !o.activeSelf()) return;
    fn(o);
    auto kids = o.children();
    for (auto& ch : kids) visit(*ch);
  };
  auto roots = roots_;
  for (auto& r : roots) visit(*r);
  auto pers = persistent_;
  for (auto& r : pers) visit(*r);
}

// Only marks and queues; the object leaves the tree in FlushDestroys. Null or already destroyed
// objects are ignored, so repeated calls do not queue it twice.
void World::MarkDestroy(GameObject* o) {
  if (o == nullptr || !o->IsAlive()) return;
  // Hooks that need the object active run before it counts as destroyed.
  o->RunDisableHooks();
  o->MarkDestroyedTree();
  // The queue holds weak references, so an object that is gone before the flush is simply skipped
  // there.
  pendingObjects_.push_back(o->weak_from_this());
}

void World::MarkDestroy(Component* c) {
  if (c == nullptr || !c->IsAlive()) return;
  if (c->onEnableCalled_) {
    // The flag is cleared before the hook, so a nested destroy call from OnDisable does not run
    // OnDisable again.
    c->onEnableCalled_ = false;
    c->OnDisable();
  }
  c->destroyed_ = true;
  c->StopAllRoutines();
  pendingComponents_.push_back(c->weak_from_this());
}

void World::MakePersistent(GameObject* o) {
  while (o->parent_ != nullptr) o = o->parent_;  // only whole roots survive a load
  if (o->persistent_) return;
  // Null when the object is in neither root list yet; the flag alone then makes a later AddRoot
  // place it correctly.
  auto keep = DetachRoot(o);
  o->persistent_ = true;
  if (keep) persistent_.push_back(std::move(keep));
}

void World::FlushDestroys() {
  // OnDestroy may destroy more; a bounded number of passes keeps a loop of that kind finite.
  for (int pass = 0; pass < 16 && (!pendingObjects_.empty() || !pendingComponents_.empty());
       ++pass) {
    // The queue is taken over before it is worked through, because OnDestroy may queue more while
    // the loop runs. Those entries land in the member list and are handled in the next pass;
    // anything left after the last pass waits for the next call.
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& w : comps) {
      auto c = w.lock();
      if (!c) continue;
      // A component that never awoke gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
      c->routines_.clear();
      auto& list = c->object_->components_;
      // The local shared pointer c keeps the component alive while its entry is erased from the
      // object's list.
      std::erase_if(list, [&](const std::shared_ptr<Component>& x) { return x == c; });
    }
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& w : objs) {
      auto o = w.lock();
      if (!o) continue;
      DestroyObjectNow(o);
    }
  }
}

void World::DestroyObjectNow(const std::shared_ptr<GameObject>& o) {
  // Hooks run while the object is still linked, so they can still see its parent. Only then is it
  // taken out of the parent's children or the root list.
  o->RunDestroyHooks();
  if (o->parent_ != nullptr) {
    auto& list = o->parent_->children_;
    std::erase_if(list, [&](const std::shared_ptr<GameObject>& x) { return x == o; });
    o->parent_ = nullptr;
  } else {
    DetachRoot(o.get());
  }
}

// Calls Start once on components that have awoken and are enabled on active objects. They are
// gathered first, so components that a Start adds wait for the next call.
void World::RunStarts() {
  std::vector<std::shared_ptr<Component>> due;
  ForEachObject(
      [&](GameObject& o) {
        for (auto& c : o.components())
          if (c->IsAlive() && !c->started_ && c->awoken_ && c->enabled()) due.push_back(c);
      },
      false);
  for (auto& c : due) {
    // Checked again because an earlier Start in this loop may have disabled or destroyed this
    // component.
    if (!c->isActiveAndEnabled() || c->started_) continue;
    // Set before the call, so a Start that leads back into RunStarts does not start the component
    // twice.
    c->started_ = true;
    c->Start();
  }
}

namespace {
// The started components that are due a per-frame call, in tree order, taken before any of
// them runs: components added during the pass wait for the next frame.
std::vector<std::shared_ptr<Component>> StartedComponents(const World& w) {
  std::vector<std::shared_ptr<Component>> due;
  w.ForEachObject(
      [&](GameObject& o) {
        for (auto& c : o.components())
          if (c->IsAlive() && c->hasStarted() && c->enabled()) due.push_back(c);
      },
      false);
  return due;
}
}  // namespace

void World::RunUpdates() {
  // The list is a snapshot, so each component is tested again just before its call; an earlier
  // Update may have switched it off or destroyed it.
  for (auto& c : StartedComponents(*this))
    if (c->isActiveAndEnabled()) c->Update();
}

void World::RunFixedUpdates() {
  for (auto& c : StartedComponents(*this))
    if (c->isActiveAndEnabled()) c->FixedUpdate();
}

// Only one request is kept: a second one before ApplyPendingLoad replaces the first.
void World::RequestLoad(std::string name) {
  pendingLoad_ = std::move(name);
}

void World::ApplyPendingLoad() {
  if (pendingLoad_.empty()) return;
  std::string name = std::move(pendingLoad_);
  // Cleared before loading, so a scene requested by a hook during this load stays queued for the
  // next call. The explicit clear is needed because a moved-from string has no promised content.
  pendingLoad_.clear();
  LoadNow(name);
}

// Replaces the scene roots with the objects of another scene file. The file is read and its shape
// checked before anything is destroyed, so in those failures the current scene stays as it was and
// false is returned. Persistent roots are left in place.
bool World::LoadNow(const std::string& name) {
  std::string path = SceneManager::ScenePath(name);
  Json j;
  std::string error;
  if (path.empty() || !ReadJsonFile(path, j, error)) {
    Log::Error("Scene '" + name + "' couldn't be loaded: " + (error.empty() ? "bad name" : error));
    return false;
  }
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    Log::Error("Scene '" + name + "' couldn't be loaded: no \"objects\" list");
    return false;
  }
  // The old screen goes first, with its hooks, so its services unregister before the new
  // screen's copies wake.
  auto old = roots_;
  // The loop runs over a copy because destroying takes entries out of roots_.
  for (auto& o : old) MarkDestroy(o.get());
  FlushDestroys();
  // Set before the new objects wake, so their hooks already see the new scene's name.
  sceneName_ = name;
  Builder b;
  b.file = "scenes/" + name;
  std::vector<std::shared_ptr<GameObject>> built;
  for (const auto& oj : j["objects"])
    if (oj.is_object()) built.push_back(b.Build(oj, nullptr));
  b.Serialize();
  // All new roots enter the world before the first one wakes, so an Awake hook can find objects
  // that come later in the file.
  for (auto& o : built) roots_.push_back(o);
  for (auto& o : built)
    if (o->IsAlive()) o->RunAwakeAndEnable();
  return true;
}

// Takes down persistent roots as well, with their hooks, and drops a load that was still queued.
void World::Clear() {
  auto all = roots_;
  all.insert(all.end(), persistent_.begin(), persistent_.end());
  for (auto& o : all) MarkDestroy(o.get());
  FlushDestroys();
  // The lists are emptied outright after the flush, which also drops roots that hooks added on the
  // way.
  roots_.clear();
  persistent_.clear();
  sceneName_.clear();
  pendingLoad_.clear();
}

// ---------------------------------------------------------------------------------------------
// Finding objects by path

GameObject* FindObject(std::string_view path) {
  // Splits the path at slashes into views of the caller's text. A trailing slash adds no part, so
  // "hud/" means the same as "hud".
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  if (parts.empty()) return nullptr;
  auto named = [](const std::vector<std::shared_ptr<GameObject>>& list,
                  std::string_view name) -> GameObject* {
    for (const auto& o : list)
      if (o->IsAlive() && o->name() == name) return o.get();
    return nullptr;
  };
  World& w = World::Get();
  GameObject* cur = named(w.roots(), parts[0]);
  if (cur == nullptr) cur = named(w.persistentRoots(), parts[0]);
  if (cur == nullptr) {
    // The first part may also name an object deeper in the tree, inactive ones included, but only
    // when no root has that name. The walk cannot stop early, so the null test is what keeps the
    // first match.
    w.ForEachObject(
        [&](GameObject& o) {
          if (cur == nullptr && o.name() == parts[0]) cur = &o;
        },
        true);
  }
  for (std::size_t i = 1; cur != nullptr && i < parts.size(); ++i) {
    std::string_view step = parts[i];
    int index = -1;
    auto [ptr, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
    // A step that is a whole number is a child index, not a name: "hud/2" asks "hud" for
    // GetChild(2). A child actually named "2" is therefore not found by name. "2nd" is not fully
    // consumed by from_chars and stays a name.
    if (!step.empty() && ec == std::errc() && ptr == step.data() + step.size()) {
      cur = cur->GetChild(index);
    } else {
      cur = named(cur->children(), step);
    }
    if (cur != nullptr && !cur->IsAlive()) cur = nullptr;
  }
  return cur;
}

// ---------------------------------------------------------------------------------------------
// SceneManager

std::string SceneManager::ScenePath(std::string_view name) {
  // Scene names are plain file names without folders. An empty result means the name was refused,
  // and both SceneExists and LoadNow test for it.
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos)
    return {};
  return (std::filesystem::path(AssetsDir()) / "scenes" / (std::string(name) + ".json")).string();
}

bool SceneManager::SceneExists(std::string_view name) {
  std::string p = ScenePath(name);
  return !p.empty() && std::filesystem::exists(p);
}

// Queues the load instead of doing it now, so the caller's own object is not torn down in the
// middle of the call. An unknown name is only logged, and a request queued earlier stays in place.
void SceneManager::LoadScene(std::string_view name) {
  if (!SceneExists(name)) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build");
    return;
  }
  World::Get().RequestLoad(std::string(name));
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  // Loads within this call: the old scene's objects, possibly including the caller's own, are
  // marked destroyed and flushed before it returns. A request already queued by LoadScene is not
  // cancelled by this.
  return World::Get().LoadNow(std::string(name));
}

std::string SceneManager::GetActiveSceneName() {
  return World::Get().activeSceneName();
}

std::string SceneManager::PendingScene() {
  return World::Get().pendingLoad();
}

}  // namespace engine
