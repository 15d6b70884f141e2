// Move generation: the single-step and the continuous (sliding) successor lists of a state.
#include <cstring>

#include "model/state.h"

namespace trellan {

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
    if (!target.Step(d, moved)) continue;
    bool free = true;
    for (int j = 0; j < BlockCount && free; ++j) free = moved.Overlap(blocks[j]) == 0;
    if (!free) continue;
    working.CopyFrom(*this);
    working.target = moved;
    out.push_back(working);
  }
  for (int i = 0; i < BlockCount; ++i) {
    for (int d = kUp; d <= kLeft; ++d) {
      if (!blocks[i].Step(d, moved)) continue;
      bool free = moved.Overlap(target) == 0;
      for (int j = 0; j < BlockCount && free; ++j) {
        if (j != i) free = moved.Overlap(blocks[j]) == 0;
      }
      if (!free) continue;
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
  bool visited[kMaxBoardHeight][kMaxBoardWidth];
  std::memset(occupied, 0, sizeof occupied);
  std::memset(visited, 0, sizeof visited);

  auto occupy = [&occupied](const Block& b) {
    for (int r = b.top; r <= b.bottom; ++r) {
      for (int c = b.left; c <= b.right; ++c) occupied[r - 1][c - 1] = true;
    }
  };
  if (piece != -1) occupy(target);
  for (int i = 0; i < BlockCount; ++i) {
    if (i != piece) occupy(blocks[i]);
  }

  constexpr int kQueueSize = kMaxBoardHeight * kMaxBoardWidth;
  Block queue[kQueueSize];
  int head = 0;
  int tail = 0;
  queue[tail++] = Piece(piece);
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
        for (int c = moved.left; c <= moved.right && !blocked; ++c) blocked = occupied[r - 1][c - 1];
      }
      if (blocked) continue;
      queue[tail++] = moved;
      state successor;
      successor.CopyFrom(*this);
      if (piece == -1) {
        successor.target = moved;
      } else {
        successor.blocks[piece] = moved;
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
