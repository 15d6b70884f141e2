// trellan-cli make: a layout file from a text picture.
#include <istream>
#include <string>

#include "cli/commands.h"
#include "cli/layout_picture.h"
#include "cli/output_file.h"
#include "model/puzzle_file.h"
#include "model/small_file.h"

namespace trellan::cli {

namespace {

// A picture is a few lines; anything longer is not one, and reading stops there.
constexpr std::size_t kMaxPictureBytes = 1 << 16;

// Up to one byte past the limit of `in`, so that a longer input can be told apart.
std::string ReadBounded(std::istream& in) {
  std::string text(kMaxPictureBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

int Make(const Invocation& call, std::istream& in, std::ostream& out, std::ostream& err) {
  const bool from_in = call.files.empty() || call.files.front() == "-";
  const std::string name = from_in ? "standard input" : call.files.front();
  std::string text;
  bool too_long = false;
  if (from_in) {
    text = ReadBounded(in);
    too_long = text.size() > kMaxPictureBytes;
  } else {
    const SmallFile file = ReadSmallFile(name, kMaxPictureBytes);
    too_long = file.error.problem == FileProblem::kTooLarge;
    if (file.error && !too_long) {
      err << "trellan-cli: " << name << ": " << file.error.reason << "\n";
      return kExitUsage;
    }
    text.assign(file.bytes.begin(), file.bytes.end());
  }
  if (too_long) {
    err << "trellan-cli: " << name << ": longer than any picture of a board\n";
    return kExitUsage;
  }

  PictureLayout picture;
  std::string error;
  if (!ReadLayoutPicture(text, picture, error)) {
    err << "trellan-cli: " << name << ": " << error << "\n";
    return kExitUsage;
  }
  if (!picture.has_target) {
    err << "trellan-cli: " << name
        << ": warning: no target placed; its four cells are marked 'T' (upper case)\n";
  }
  // The writer reads the board parameters that are current.
  SetBoardParameters(picture.parameters);
  const std::vector<std::uint8_t> bytes = WritePuzzleFile(picture.layout, picture.has_target);
  return WriteOutput(call.output.empty() ? "-" : call.output, bytes, out, err);
}

}  // namespace trellan::cli
