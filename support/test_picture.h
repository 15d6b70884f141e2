// Test fixtures: layouts written as test pictures, and a guard for the board parameters.
//
// A test picture is not the picture that trellan-cli show prints and make reads: there H, V and
// S name kinds of blocks and pair up into them; here every character but 'T' and '.' is one
// block of its own, whatever its shape.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>

#include "model/board_parameters.h"
#include "model/state.h"

namespace trellan::testing {

// Rows from the top, one character per column: 'T' the target, '.' empty, any other character
// one block covering every cell marked with it. Blocks take slots in ascending order of their
// characters, so a picture states its slot order. Sets BlockCount to the number of blocks.
// A picture may be narrower or shorter than the board.
state BoardFromTestPicture(std::initializer_list<std::string> rows);

// The rectangles of a position, target first, for readable failure messages.
std::string Describe(const state& position);

// Restores all five board parameters and ContinuousMove when the test ends.
class BoardParametersGuard {
 public:
  BoardParametersGuard() : saved_(CurrentBoardParameters()), continuous_(ContinuousMove) {}
  ~BoardParametersGuard() {
    SetBoardParameters(saved_);
    ContinuousMove = continuous_;
  }
  BoardParametersGuard(const BoardParametersGuard&) = delete;
  BoardParametersGuard& operator=(const BoardParametersGuard&) = delete;

 private:
  BoardParameters saved_;
  std::uint8_t continuous_;
};

}  // namespace trellan::testing

namespace trellan {
// Lets GoogleTest print positions and rectangles in assertions.
void PrintTo(const state& position, std::ostream* os);
void PrintTo(const Block& block, std::ostream* os);
}  // namespace trellan
