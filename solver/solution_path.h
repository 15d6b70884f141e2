// SolutionPath: the positions of a solution, from the start (index 0) to the goal.
#pragma once

#include <deque>

#include "model/state.h"

namespace trellan {

// Each element is a copy of its own (made zeroed, then CopyFrom), never a reference. Empty after
// a failed or cancelled solve; owned by the document, never saved.
class SolutionPath {
 public:
  void Clear() { positions_.clear(); }
  void Append(const state& position) { positions_.push_back(position); }
  // Every element already stored moves up by one index.
  void InsertFront(const state& position) { positions_.push_front(position); }
  int Count() const { return static_cast<int>(positions_.size()); }
  // REQUIRES: 0 <= index < Count().
  const state& Element(int index) const { return positions_[static_cast<std::size_t>(index)]; }

 private:
  std::deque<state> positions_;
};

}  // namespace trellan
