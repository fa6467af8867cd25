#pragma once
// The online inbox of the dice-and-token games. The broker can hand the screen one message
// more than once (the waiting room's channel stays subscribed), copies can come late, and a
// state can arrive while the screen is still walking the tokens of the one before. The inbox
// keeps the texts it accepted lately (a copy of one of them is dropped however late it comes),
// the update count of the newest accepted state (a lower count is an older state), and the
// states that wait for the running move to end, in their order of arrival.
#include <climits>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

template <class Model>
class StateInbox {
 public:
  static constexpr std::size_t kRecentTexts = 32;
  static constexpr std::size_t kMaxWaiting = 64;

  bool SeenRecently(const std::string& text) const {
    for (const std::string& t : recent_) {
      if (t == text) return true;
    }
    return false;
  }
  bool Older(int updateCount) const { return updateCount < newestCount_; }

  void Accepted(const std::string& text, int updateCount) {
    recent_.push_back(text);
    if (recent_.size() > kRecentTexts) recent_.pop_front();
    newestCount_ = updateCount;
  }

  // A state that waits for the running move. Returns false when the queue was full and its
  // oldest state had to go.
  bool Hold(Model state) {
    bool room = true;
    if (waiting_.size() >= kMaxWaiting) {
      waiting_.pop_front();
      room = false;
    }
    waiting_.push_back(std::move(state));
    return room;
  }
  std::optional<Model> Next() {
    if (waiting_.empty()) return std::nullopt;
    Model m = std::move(waiting_.front());
    waiting_.pop_front();
    return m;
  }
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  std::deque<std::string> recent_;
  std::deque<Model> waiting_;
  int newestCount_ = INT_MIN;
};
