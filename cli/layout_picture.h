// Reading a layout from the text picture that trellan-cli show prints, for trellan-cli make.
// (The tests' pictures, support/test_picture.h, are another dialect: one character a block.)
//
//   width 4, height 5, goal column 2, goal row 5, 9 blocks, target placed    (optional)
//   +----+        (optional frame, top and bottom lines; the rows then stand between '|')
//   |VTTV|        T  the 2x2 target          H  cells pairing left to right into 2x1 blocks
//   |VTTV|        V  cells pairing top to bottom into 1x2 blocks
//   |VHHV|        S  a 1x1 block             .  an empty cell
//   |VSSV|        any other letter: one block of its own, its cells one rectangle
//   |S..S|
//   +-  -+
//
// Five rows of four cells; blank lines are skipped. The header sets the board parameters
// (without one: width 4, height 5, goal column 2, goal row 5); what follows its goal row is
// what show counts and is not read.
#pragma once

#include <string>
#include <string_view>

#include "model/board_parameters.h"
#include "model/state.h"

namespace trellan::cli {

struct PictureLayout {
  // block_count included.
  BoardParameters parameters;
  // Blocks in canonical order; slots from the block count on zero.
  state layout;
  bool has_target = false;
};

// Reads `text`. On failure returns false with `error` naming the row and column (or the
// header) and what is wrong there; `picture` is then unspecified.
bool ReadLayoutPicture(std::string_view text, PictureLayout& picture, std::string& error);

}  // namespace trellan::cli
