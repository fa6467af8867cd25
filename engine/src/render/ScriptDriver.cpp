/*
 * Runs a text script of user-interface steps against the live scene, one step at a time, and
 * prints a result line for each step that finishes or fails. Loading parses the text into commands
 * and rejects verbs it does not know, so a typing mistake shows up before anything runs. After
 * that, repeated Step calls carry the work: Begin performs a step's action or sets its deadline,
 * and Poll, on a later call, decides whether it is done. The two share the deadline, the pending
 * key release and the position in the script, and the first failure ends the run.
 */
#include "engine/ScriptDriver.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Input.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace engine {
namespace {

// Read from the steady clock, so deadlines are unaffected when the system time is changed. Only
// differences between two readings mean anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The length check keeps a lone quote mark from counting as both the opening and the closing one.
std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Splits "verb rest": the verb, then the rest as one argument and as words.
ScriptDriver::Command ParseLine(const std::string& line, int number) {
  ScriptDriver::Command c;
  c.line = line;
  c.lineNumber = number;
  std::istringstream in(line);
  in >> c.verb;
  std::string rest;
  std::getline(in, rest);
  auto first = rest.find_first_not_of(' ');
  rest = first == std::string::npos ? std::string() : rest.substr(first);
  c.args.push_back(rest);
  std::istringstream words(rest);
  // For example, the rest `"Play now" 5` gives args[0] = the whole rest with its quotes, args[1] =
  // Play now and args[2] = 5. Without a closing quote it falls through and is split at spaces like
  // plain words.
  if (!rest.empty() && rest.front() == '"') {
    // A quoted text, then words.
    auto close = rest.find('"', 1);
    if (close != std::string::npos) {
      c.args.push_back(rest.substr(1, close - 1));
      std::istringstream tail(rest.substr(close + 1));
      for (std::string w; tail >> w;) c.args.push_back(w);
      return c;
    }
  }
  for (std::string w; words >> w;) c.args.push_back(w);
  return c;
}

// args[0] is the whole rest of the line; args[1..] its words (a quoted text counts as one).
const std::string& Arg(const ScriptDriver::Command& c, std::size_t i) {
  // Static because a reference to it is returned; a missing argument therefore reads as empty text
  // and needs no check by the caller.
  static const std::string empty;
  return i < c.args.size() ? c.args[i] : empty;
}

// Falls back when the argument is missing or does not start with a number. In `wait-text Hello
// world` the word "world" lands in the timeout's place, so the default applies; quoting the text
// avoids that.
double Seconds(const ScriptDriver::Command& c, std::size_t i, double fallback) {
  const std::string& s = Arg(c, i);
  if (s.empty()) return fallback;
  try {
    return std::stod(s);
  } catch (...) {
    return fallback;
  }
}

bool LabelShows(const std::string& text) {
  bool found = false;
  World::Get().ForEachObject(
      [&](GameObject& o) {
        if (found) return;
        if (auto* t = o.GetComponent<Text>(); t != nullptr && t->isActiveAndEnabled())
          found = t->text.find(text) != std::string::npos;
      },
      false);
  return found;
}

// Press and release are fed together, so a tap needs no later step to let go, unlike a key.
void TapAt(Vec2 p) {
  Input::FeedPointer(p, 0, true);
  Input::FeedPointer(p, 0, false);
}

bool TapObject(GameObject* o) {
  if (o == nullptr || !o->activeInHierarchy()) return false;
  Rect r = ScreenRectOf(*o);
  // The centre of the object's screen rectangle: x 100 with width 40 taps at x 120.
  TapAt({r.x + r.width / 2, r.y + r.height / 2});
  return true;
}

// Matches part of the label, case-sensitively, and looks at just the one Text that the component
// lookup returns for each button. The first enabled match wins.
GameObject* ButtonWithLabel(const std::string& text) {
  GameObject* found = nullptr;
  World::Get().ForEachObject(
      [&](GameObject& o) {
        if (found != nullptr) return;
        auto* b = o.GetComponent<Button>();
        if (b == nullptr || !b->isActiveAndEnabled()) return;
        auto* t = o.GetComponentInChildren<Text>();
        if (t != nullptr && t->text.find(text) != std::string::npos) found = &o;
      },
      false);
  return found;
}

KeyCode KeyNamed(const std::string& name) {
  if (name == "escape" || name == "back") return KeyCode::Escape;
  if (name == "return" || name == "enter") return KeyCode::Return;
  if (name == "backspace") return KeyCode::Backspace;
  return KeyCode::None;
}

// Scans the whole file and overwrites the result on each match, so the newest line of a growing
// log wins: `code (\d+)` over "code 12" then "code 34" gives 34. The pattern needs a capture
// group, and `out` is left untouched when nothing matches.
bool LastMatch(const std::string& file, const std::string& pattern, std::string& out) {
  std::ifstream in(file);
  if (!in) return false;
  std::regex re;
  try {
    re = std::regex(pattern);
  } catch (const std::regex_error&) {
    return false;
  }
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, re) && m.size() > 1) {
      out = m[1].str();
      found = true;
    }
  }
  return found;
}

// The verbs LoadText accepts. A verb added here also needs a branch in Begin, or it would be
// reported ok without doing anything.
const char* kVerbs[] = {"wait-scene", "wait-text",  "wait-object", "tap",
                        "tap-text",   "type",       "type-match",  "key",
                        "sleep",      "screenshot", "expect-text"};

}  // namespace

bool ScriptDriver::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), error);
}

bool ScriptDriver::LoadText(const std::string& text, std::string* error) {
  steps_.clear();
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    Command c = ParseLine(line.substr(first), number);
    bool known = false;
    for (const char* v : kVerbs) known = known || c.verb == v;
    if (!known) {
      if (error) *error = "line " + std::to_string(number) + ": unknown step '" + c.verb + "'";
      return false;
    }
    steps_.push_back(std::move(c));
  }
  next_ = 0;
  started_ = false;
  failed_ = false;
  return true;
}

// Numbers the steps from 1 as they run, leaving out blank and comment lines, so this can differ
// from the script's line number. Flushed at once so that a reader of the output can follow along.
void ScriptDriver::Report(bool ok, const std::string& what) {
  std::printf("step %zu %s: %s\n", next_ + 1, ok ? "ok" : "failed", what.c_str());
  std::fflush(stdout);
  if (!ok) failed_ = true;
}

bool ScriptDriver::Begin(const Command& c) {
  const std::string& v = c.verb;
  deadline_ = Now() + 20.0;
  if (v == "wait-scene" || v == "wait-text" || v == "wait-object") {
    deadline_ = Now() + Seconds(c, 2, 20.0);
    return true;
  }
  if (v == "sleep") {
    deadline_ = Now() + Seconds(c, 1, 1.0);
    return true;
  }
  if (v == "tap") {
    if (!TapObject(FindObject(Arg(c, 0)))) {
      Report(false, c.line + " (no active object there)");
      return false;
    }
    return true;
  }
  if (v == "tap-text") {
    if (!TapObject(ButtonWithLabel(Unquote(Arg(c, 0))))) {
      Report(false, c.line + " (no active button with that label)");
      return false;
    }
    return true;
  }
  if (v == "type") {
    Input::FeedText(Unquote(Arg(c, 0)));
    return true;
  }
  if (v == "type-match") {
    std::string value;
    const std::string& file = Arg(c, 1);
    // The pattern is cut from the whole rest so that its spaces survive: in `out.log code (\d+)`
    // the file name and one space take 8 characters. The min keeps substr from throwing when no
    // pattern follows the name.
    std::string pattern = Arg(c, 0).substr(std::min(Arg(c, 0).size(), file.size() + 1));
    if (!LastMatch(file, Unquote(pattern), value)) {
      Report(false, c.line + " (no matching line)");
      return false;
    }
    Input::FeedText(value);
    return true;
  }
  if (v == "key") {
    KeyCode k = KeyNamed(Arg(c, 1));
    if (k == KeyCode::None) {
      Report(false, c.line + " (unknown key)");
      return false;
    }
    Input::FeedKey(k, true);
    // Remembered so that Poll can release the key on the next Step, which leaves it held in
    // between.
    releaseKey_ = static_cast<int>(k);
    return true;
  }
  if (v == "screenshot") {
    if (!RenderToPng(Arg(c, 0))) {
      Report(false, c.line + " (could not write the picture)");
      return false;
    }
    return true;
  }
  if (v == "expect-text") {
    if (!LabelShows(Unquote(Arg(c, 0)))) {
      Report(false, c.line + " (not shown)");
      return false;
    }
    return true;
  }
  return true;
}

// Whether the step is done; false with `*done` false while it waits.
bool ScriptDriver::Poll(const Command& c, bool* done) {
  const std::string& v = c.verb;
  *done = true;
  bool met = true;
  if (v == "wait-scene") {
    met = SceneManager::GetActiveSceneName() == Arg(c, 1);
  } else if (v == "wait-text") {
    met = LabelShows(Unquote(Arg(c, 1)));
  } else if (v == "wait-object") {
    GameObject* o = FindObject(Arg(c, 1));
    met = o != nullptr && o->activeInHierarchy();
  } else if (v == "sleep") {
    met = Now() >= deadline_;
    if (!met) *done = false;
    return true;
  } else if (v == "key") {
    if (releaseKey_ >= 0) {
      Input::FeedKey(static_cast<KeyCode>(releaseKey_), false);
      releaseKey_ = -1;
    }
    return true;
  }
  // Tested before the deadline, so a condition that comes true just as time runs out still passes.
  // Actions leave `met` true and finish here.
  if (met) return true;
  if (Now() >= deadline_) {
    Report(false, c.line + " (timed out)");
    return false;
  }
  *done = false;
  return true;
}

// Returns true while there is more to do, and false both at the end of the script and after a
// failure; failed_ tells the two apart. When a step finishes, the loop begins the next one in the
// same call.
bool ScriptDriver::Step() {
  while (!failed_ && next_ < steps_.size()) {
    const Command& c = steps_[next_];
    if (!started_) {
      started_ = true;
      if (!Begin(c)) return false;
      // Actions take effect in the coming frame; waits are tested from then on.
      return true;
    }
    bool done = false;
    if (!Poll(c, &done)) return false;
    if (!done) return true;
    // Reported before next_ moves on, because the printed number is taken from it.
    Report(true, c.line);
    ++next_;
    started_ = false;
  }
  return !failed_ && next_ < steps_.size();
}

}  // namespace engine
