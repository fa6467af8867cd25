#pragma once
// A multicast callback: handlers are added and removed by the id Add returns; Invoke calls a
// copy of the handler list, so a handler that removes itself (or another) while being called
// is safe, and a handler that throws is logged while the others still run.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

void LogHandlerFailure(const char* what);

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    int id = ++nextId_;
    handlers_.emplace_back(id, std::move(h));
    return id;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [id, h] : copy) {
      if (!h) continue;
      try {
        h(args...);
      } catch (const std::exception& e) {
        LogHandlerFailure(e.what());
      } catch (...) {
        LogHandlerFailure("unknown failure");
      }
    }
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

}  // namespace engine
