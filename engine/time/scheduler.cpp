#include "engine/time/scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

Scheduler::~Scheduler() { clear(); }

// The standard heap functions keep the greatest element in front, so "greater" here means due
// later, and the front is the earliest call.
bool Scheduler::later(const Entry* a, const Entry* b) {
  if (a->due != b->due) return a->due > b->due;
  return a->seq > b->seq;
}

void Scheduler::schedule(Component* owner, std::string name, double due, double period, std::function<void()> fn) {
  auto* e = new Entry{owner, std::move(name), due, due, period, nextSeq_++, 0, std::move(fn)};
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), later);
  byOwner_[owner].push_back(e);
  ++live_;
}

// Has to come before the delete: it reads the owner from the entry, and the owner's list would
// otherwise keep a dangling pointer.
void Scheduler::forget(Entry* e) {
  auto it = byOwner_.find(e->owner);
  if (it == byOwner_.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), e), v.end());
  if (v.empty()) byOwner_.erase(it);
}

void Scheduler::cancel(const Component* owner, std::string_view name) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  auto& v = it->second;
  // Unlist first, free later: an entry is only ever freed once no owner list
  // holds it, so the sweep below cannot pull one out from under this loop.
  auto gone = std::stable_partition(v.begin(), v.end(), [&](const Entry* e) { return e->name != name; });
  for (auto e = gone; e != v.end(); ++e) markCancelled(*e);
  v.erase(gone, v.end());
  if (v.empty()) byOwner_.erase(it);
  sweepIfWorthIt();
}

void Scheduler::markCancelled(Entry* e) {
  e->cancelled = true;
  --live_;
  // The call being run is out of the heap; it is freed by run, not the sweep.
  if (e != running_entry_) ++cancelledInHeap_;
}

// Cancelled calls stay in the heap until they surface; when they outnumber the
// live ones (long delays cancelled over and over), sweep them out. Only called
// once no owner list holds a cancelled entry, and never while calls run.
void Scheduler::sweepIfWorthIt() {
  if (cancelledInHeap_ < 64 || cancelledInHeap_ < live_) return;
  if (running_) return;
  auto keep = std::remove_if(heap_.begin(), heap_.end(), [](Entry* e) {
    if (!e->cancelled) return false;
    delete e;
    return true;
  });
  heap_.erase(keep, heap_.end());
  std::make_heap(heap_.begin(), heap_.end(), later);
  cancelledInHeap_ = 0;
}

void Scheduler::cancelAll(const Component* owner) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  std::vector<Entry*> listed = std::move(it->second);
  byOwner_.erase(it);
  for (Entry* e : listed) markCancelled(e);
  sweepIfWorthIt();
}

bool Scheduler::isPending(const Component* owner, std::string_view name) const {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return false;
  for (const Entry* e : it->second)
    if (!e->cancelled && e->name == name) return true;
  return false;
}

void Scheduler::run(double now) {
  const uint64_t madeBefore = nextSeq_;
  running_ = true;
  struct Done {
    bool& r;
    Entry*& current;
    ~Done() {
      r = false;
      current = nullptr;
    }
  } done{running_, running_entry_};
  while (!heap_.empty()) {
    Entry* e = heap_.front();
    if (e->cancelled) {
      std::pop_heap(heap_.begin(), heap_.end(), later);
      heap_.pop_back();
      delete e;
      if (cancelledInHeap_) --cancelledInHeap_;
      continue;
    }
    if (e->due > now || e->seq >= madeBefore) break;
    std::pop_heap(heap_.begin(), heap_.end(), later);
    heap_.pop_back();
    // Called in place: a call that cancels itself only marks its entry, and
    // nothing frees the running entry but this loop (sweeps and clear walk
    // the heap, which no longer holds it).
    running_entry_ = e;
    if (guard_)
      guard_(e->owner, e->name, e->fn);
    else
      e->fn();
    running_entry_ = nullptr;
    if (e->cancelled) {
      delete e;
      continue;
    }
    if (e->period > 0) {
      // Next due time on the original grid, strictly after now: no drift, and
      // a period shorter than a frame means once per frame.
      int64_t k = static_cast<int64_t>(std::floor((now - e->start) / e->period)) + 1;
      if (k <= e->k) k = e->k + 1;
      e->k = k;
      e->due = e->start + static_cast<double>(k) * e->period;
      while (e->due <= now) e->due = e->start + static_cast<double>(++e->k) * e->period;
      heap_.push_back(e);
      std::push_heap(heap_.begin(), heap_.end(), later);
    } else {
      --live_;
      forget(e);
      delete e;
    }
  }
}

void Scheduler::clear() {
  for (Entry* e : heap_) delete e;
  heap_.clear();
  byOwner_.clear();
  live_ = 0;
  cancelledInHeap_ = 0;
}

}  // namespace engine
