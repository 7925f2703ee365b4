#pragma once
// Delayed and repeated calls by name, per component, in game time.
//
// Every invoke adds one more pending call, even under a name already pending;
// cancelling a name cancels all of them. A repeated call is due at
// start + k x period and runs at most once per frame. Calls due in the same
// frame run by due time, then in the order they were made.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

class Scheduler {
 public:
  using Guard = std::function<void(Component*, const std::string&, const std::function<void()>&)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  ~Scheduler();

  void schedule(Component* owner, std::string name, double due, double period, std::function<void()> fn);
  void cancel(const Component* owner, std::string_view name);
  void cancelAll(const Component* owner);
  bool isPending(const Component* owner, std::string_view name) const;
  // Runs what is due at `now`; calls made while running wait for the next run.
  void run(double now);
  size_t pendingCount() const { return live_; }
  void clear();
  // Wraps each call (the runtime logs exceptions there).
  void setGuard(Guard g) { guard_ = std::move(g); }

 private:
  struct Entry {
    Component* owner;
    std::string name;
    double start;
    double due;
    double period;  // <= 0: once
    uint64_t seq;
    int64_t k;
    std::function<void()> fn;
    bool cancelled = false;
  };
  static bool later(const Entry* a, const Entry* b);
  void forget(Entry* e);
  void markCancelled(Entry* e);
  void sweepIfWorthIt();

  size_t cancelledInHeap_ = 0;
  bool running_ = false;
  Entry* running_entry_ = nullptr;  // popped from the heap while its call runs
  std::vector<Entry*> heap_;
  std::unordered_map<const Component*, std::vector<Entry*>> byOwner_;
  uint64_t nextSeq_ = 0;
  size_t live_ = 0;
  Guard guard_;
};

}  // namespace engine
