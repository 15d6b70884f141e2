// Finding which piece a move carried, and the way it went, by a search over its places alone.
#include "cli/move_words.h"

#include <algorithm>
#include <deque>
#include <map>

#include "cli/board_text.h"

namespace trellan::cli {

namespace {

// Turns two successive positions into a readable move. DescribeMove finds the piece that differs,
// has Route search for the shortest way that piece alone can travel, and folds the single steps
// into legs. MoveText and MoveJson then render the resulting MoveWords, both indexing this table
// by direction code, so its order must stay that of kUp through kLeft.
constexpr const char* kDirectionNames[] = {"up", "right", "down", "left"};

bool HasBlock(const state& position, const Block& b) {
  return std::find(position.blocks, position.blocks + BlockCount, b) !=
         position.blocks + BlockCount;
}

// The one-cell steps from `from` to `to` of the piece `piece` of `position`, through cells no
// other piece covers: breadth-first over the piece's places, directions in code order.
std::vector<int> Route(const state& position, int piece, const Block& from, const Block& to) {
  // The piece keeps its shape along the route, so its top-left cell is enough to tell its places
  // apart.
  const auto key = [](const Block& b) { return std::make_pair(b.top, b.left); };
  std::map<std::pair<std::int8_t, std::int8_t>, std::pair<Block, int>> came_from;
  std::deque<Block> queue{from};
  // Entering the start here keeps the search from coming back to it; its -1 is never read, as the
  // walk back stops there.
  came_from[key(from)] = {from, -1};
  while (!queue.empty() && !(queue.front() == to)) {
    const Block at = queue.front();
    queue.pop_front();
    for (int d = kUp; d <= kLeft; ++d) {
      Block next;
      if (!at.Step(d, next) || position.Overlaps(next, piece)) continue;
      // The first arrival at a place is by a shortest way, so later ones are dropped and the order
      // of directions settles ties.
      if (came_from.try_emplace(key(next), std::make_pair(at, d)).second) queue.push_back(next);
    }
  }
  std::vector<int> steps;
  for (Block at = to; !(at == from);) {
    // Throws std::out_of_range if the search ended without reaching `to`.
    const auto& [previous, direction] = came_from.at(key(at));
    steps.push_back(direction);
    at = previous;
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

}  // namespace

MoveWords DescribeMove(const state& before, const state& after) {
  int piece = -1;
  Block to = after.target;
  // With the target unmoved, the moved block is the one missing from the other position. Blocks
  // are looked up by value because a block's slot may differ between the two. Piece -1 stands for
  // the target.
  if (before.target == after.target) {
    for (int k = 0; k < BlockCount; ++k) {
      if (!HasBlock(after, before.blocks[k])) piece = k;
      if (!HasBlock(before, after.blocks[k])) to = after.blocks[k];
    }
  }
  const Block& from = before.Piece(piece);
  MoveWords move;
  move.letter = piece == -1 ? 'T' : BlockLetters(before)[static_cast<std::size_t>(piece)];
  move.row = from.top;
  move.column = from.left;
  for (const int d : Route(before, piece, from, to)) {
    // Steps right, up, up become the legs (right, 1), (up, 2).
    if (move.legs.empty() || move.legs.back().first != d) {
      move.legs.emplace_back(d, 1);
    } else {
      ++move.legs.back().second;
    }
  }
  return move;
}

std::string MoveText(const MoveWords& move) {
  std::string text = std::string(1, move.letter) + " at row " + std::to_string(move.row) +
                     ", column " + std::to_string(move.column) + ":";
  for (std::size_t i = 0; i < move.legs.size(); ++i) {
    text += (i == 0 ? " " : ", ");
    text += kDirectionNames[move.legs[i].first];
    text += " " + std::to_string(move.legs[i].second);
  }
  return text;
}

std::string MoveJson(const MoveWords& move) {
  std::string legs;
  for (const auto& [direction, cells] : move.legs) {
    legs += (legs.empty() ? "[\"" : ",[\"") + std::string(kDirectionNames[direction]) + "\"," +
            std::to_string(cells) + "]";
  }
  return "{\"block\":\"" + std::string(1, move.letter) + "\",\"row\":" + std::to_string(move.row) +
         ",\"column\":" + std::to_string(move.column) + ",\"legs\":[" + legs + "]}";
}

}  // namespace trellan::cli
