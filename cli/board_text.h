// Text pictures and JSON of positions, for trellan-cli's output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

namespace trellan::cli {

// The letter of each block of slots 0 .. BlockCount-1 as the board picture shows it: H, V and S
// for the three kinds, and every other rectangle a lower-case letter of its own in slot order.
std::vector<char> BlockLetters(const state& position);

// The board as framed lines, one character per cell: T the target, H a horizontal block,
// V a vertical one, S a single cell, '.' empty, and every other rectangle a lower-case letter
// of its own, a, b, c ... in slot order. The bottom frame is open under the two goal columns.
std::vector<std::string> BoardPicture(const state& position, bool has_target);

// `text` as a JSON string, quotes and control characters escaped. Bytes that are not part of
// well-formed UTF-8 (a file name may hold any) become the lone surrogates \udc80..\udcff, as
// "surrogateescape" decoders make them, so the line stays JSON and the bytes can be recovered.
std::string JsonString(std::string_view text);

// [[top,bottom,left,right], ...]: the target first, then slots 0 .. BlockCount-1.
std::string PositionJson(const state& position);

// Several pictures side by side, each headed by its label, so long lists stay readable.
std::string PictureRows(const std::vector<std::string>& labels,
                        const std::vector<std::vector<std::string>>& pictures);

}  // namespace trellan::cli
