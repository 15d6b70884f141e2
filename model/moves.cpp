// Move generation: the overlap test, and the single-step and continuous (sliding) successor lists.
#include <cstring>

#include "model/state.h"

namespace trellan {

// Lists the layouts one move away from a state, by single steps or, when ContinuousMove is set, by
// a breadth-first search for each piece. Piece -1 is the target, and 0 to BlockCount - 1 are slots
// of `blocks`. A successor starts as a copy of the state, and its blocks are sorted again only
// when one of them moved.
bool state::Overlaps(const Block& rect, int except) const {
  if (except != -1 && rect.Overlap(target) != 0) return true;
  return OverlapsAny(rect, std::span<const Block>(blocks, BlockCount), except);
}

void state::GetSuccessors(std::vector<state>& out) const {
  if (ContinuousMove != 0) {
    GetSlideSuccessors(out);
  } else {
    GetStepSuccessors(out);
  }
}

void state::GetStepSuccessors(std::vector<state>& out) const {
  out.clear();
  state working;
  Block moved;
  for (int d = kUp; d <= kLeft; ++d) {
    if (!target.Step(d, moved) || Overlaps(moved, -1)) continue;
    working.CopyFrom(*this);
    working.target = moved;
    out.push_back(working);
  }
  for (int i = 0; i < BlockCount; ++i) {
    for (int d = kUp; d <= kLeft; ++d) {
      if (!blocks[i].Step(d, moved) || Overlaps(moved, i)) continue;
      // Copied afresh each time, because the previous successor left `working` with a moved block
      // and perhaps another slot order.
      working.CopyFrom(*this);
      working.blocks[i] = moved;
      working.SortBlocks();
      out.push_back(working);
    }
  }
}

void state::GetBlockSlides(int piece, std::vector<state>& out) const {
  out.clear();
  // Indexed [row - 1][column - 1]; rectangles stay within rows 1..5 and columns 1..4.
  bool occupied[kMaxBoardHeight][kMaxBoardWidth];
  // One mark per top-left corner is enough, since a sliding piece keeps its size.
  bool visited[kMaxBoardHeight][kMaxBoardWidth];
  std::memset(occupied, 0, sizeof occupied);
  std::memset(visited, 0, sizeof visited);

  auto occupy = [&occupied](const Block& b) {
    for (int r = b.top; r <= b.bottom; ++r) {
      for (int c = b.left; c <= b.right; ++c) occupied[r - 1][c - 1] = true;
    }
  };
  // The moving piece is left out of the grid, or its own cells would block its first step.
  if (piece != -1) occupy(target);
  for (int i = 0; i < BlockCount; ++i) {
    if (i != piece) occupy(blocks[i]);
  }

  // A corner is queued at most once, so one entry for each of the 5 * 4 = 20 cells cannot
  // overflow.
  constexpr int kQueueSize = kMaxBoardHeight * kMaxBoardWidth;
  Block queue[kQueueSize];
  int head = 0;
  int tail = 0;
  queue[tail++] = Piece(piece);
  // Marking the start keeps the unmoved layout out of the list when the search comes back to it.
  visited[Piece(piece).top - 1][Piece(piece).left - 1] = true;

  while (head < tail) {
    const Block current = queue[head++];
    for (int d = kUp; d <= kLeft; ++d) {
      Block moved;
      if (!current.Step(d, moved)) continue;
      bool& seen = visited[moved.top - 1][moved.left - 1];
      if (seen) continue;
      seen = true;
      bool blocked = false;
      for (int r = moved.top; r <= moved.bottom && !blocked; ++r) {
        for (int c = moved.left; c <= moved.right && !blocked; ++c)
          blocked = occupied[r - 1][c - 1];
      }
      if (blocked) continue;
      queue[tail++] = moved;
      state successor;
      successor.CopyFrom(*this);
      if (piece == -1) {
        successor.target = moved;
      } else {
        successor.blocks[piece] = moved;
        // Sorting touches only this copy, so `piece` still names the same block in the state
        // itself.
        successor.SortBlocks();
      }
      out.push_back(successor);
    }
  }
}

void state::GetSlideSuccessors(std::vector<state>& out) const {
  out.clear();
  std::vector<state> slides;
  for (int piece = -1; piece < BlockCount; ++piece) {
    GetBlockSlides(piece, slides);
    out.insert(out.end(), slides.begin(), slides.end());
  }
}

}  // namespace trellan
