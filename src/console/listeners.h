// A list of callbacks told of one kind of event, each added and removed by
// whoever listens, so that no listener has to save, replace and chain another.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace polyreg {

template <typename... Arguments>
class Listeners {
 public:
  using Listener = std::function<void(Arguments...)>;

  // Adds a listener, told after those added before it; the number that
  // removes it.
  int Add(Listener listener) {
    entries_.emplace_back(++lastNumber_, std::move(listener));
    return lastNumber_;
  }

  void Remove(int number) {
    std::erase_if(entries_, [number](const auto& entry) { return entry.first == number; });
  }

  // Tells every listener, in order. A listener that adds or removes one is
  // safe: the list told is the one at the call.
  void Tell(Arguments... arguments) const {
    const auto entries = entries_;
    for (const auto& entry : entries) {
      entry.second(arguments...);
    }
  }

 private:
  std::vector<std::pair<int, Listener>> entries_;
  int lastNumber_ = 0;
};

}  // namespace polyreg
