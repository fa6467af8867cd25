#pragma once
// Drives a running client from a small script, so end-to-end tests can play the app as a
// person would: tap, type, wait for a text or a screen, take a screenshot. One step a line:
//   wait-scene NAME [SECONDS]      until NAME is the active scene (default 20 s)
//   wait-text TEXT [SECONDS]       until an active label shows a text containing TEXT
//   wait-object PATH [SECONDS]     until the object at PATH is active
//   tap PATH                       press and release at the centre of the object
//   tap-text TEXT                  tap the first active button whose label contains TEXT
//   type TEXT                      typed characters (the rest of the line)
//   type-match FILE REGEX          types group 1 of the last line of FILE matching REGEX
//                                  (the stand-in's SMS outbox, for one-time passwords)
//   key escape|return|backspace    holds the key for one frame
//   sleep SECONDS
//   screenshot PATH
//   expect-text TEXT               fails unless a label shows TEXT now
// Blank lines and lines starting with '#' are skipped; TEXT may be quoted. Every step's
// outcome is printed on standard output ("step 3 ok: tap Login/Button" or
// "step 3 failed: ..."); the first failure ends the script.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScriptDriver {
 public:
  // Reads a script; false (with `error`) when the file cannot be read or a line is unknown.
  bool Load(const std::string& path, std::string* error);
  bool LoadText(const std::string& text, std::string* error);
  // Runs the due work of the current step before the next frame. False once the script has
  // ended (all steps done, or one failed).
  bool Step();
  bool failed() const { return failed_; }
  bool finished() const { return next_ >= steps_.size() || failed_; }

  struct Command {
    std::string verb;
    std::vector<std::string> args;
    std::string line;
    int lineNumber = 0;
  };

 private:
  bool Begin(const Command& c);  // false: failed at once
  bool Poll(const Command& c, bool* done);
  void Report(bool ok, const std::string& what);

  std::vector<Command> steps_;
  std::size_t next_ = 0;
  bool started_ = false;
  double deadline_ = 0;
  bool failed_ = false;
  int releaseKey_ = -1;
};

}  // namespace engine
