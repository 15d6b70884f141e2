// The usage text lists every form the command line accepts (see ParseCommandLine in ui/).
#include "app/usage.h"

#include <string_view>

namespace trellan {

namespace {

// Answers a request for help or for the version from the raw arguments alone, so it works before
// any Qt object exists. main calls AnswerUsageRequest first and returns the status it gets; an
// empty optional lets the normal start go on.
constexpr std::string_view kUsage =
    "Usage: trellan [FILE]\n"
    "       trellan -p FILE\n"
    "       trellan -pt FILE PRINTER DRIVER PORT\n"
    "       trellan -unregister\n"
    "       trellan --help | --version\n"
    "\n"
    "The sliding-block puzzle editor, player and solver. Opens FILE, a .tln layout, or else an\n"
    "empty layout. A FILE whose name begins with '-' may follow --.\n"
    "\n"
    "  -p FILE       open FILE without showing the window, then end (there is nothing to print)\n"
    "  -pt FILE PRINTER DRIVER PORT\n"
    "                the same; the printer, driver and port are ignored\n"
    "  -unregister   remove this user's registration of the program with the desktop (the .tln\n"
    "                type, the menu entry, the icons, the template), then end\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "A start that shows the window registers the program with the desktop for the current\n"
    "user, unless it is the program in its build folder. Only the window needs a display;\n"
    "without one, run it on a virtual display: xvfb-run -a trellan [FILE]\n";

}  // namespace

std::optional<int> AnswerUsageRequest(int argc, const char* const* argv, std::ostream& out) {
  // Starts at 1 to skip the program name. The first match in order wins: "trellan a.tln --version
  // --help" prints only the version.
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return 0;
    }
    if (argument == "--version") {
      // TRELLAN_VERSION has to be a string literal macro, because the compiler joins it to the
      // literals beside it.
      out << "trellan " TRELLAN_VERSION "\n";
      return 0;
    }
  }
  // Distinct from a status of 0: main tests whether a value is present, so 0 still ends the
  // program.
  return std::nullopt;
}

}  // namespace trellan
