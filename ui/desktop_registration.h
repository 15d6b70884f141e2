// Per-user registration of the program and its document type with an XDG desktop: the MIME
// type of *.tln, the desktop entry that opens a file, the icons (SVG, and PNG at every hicolor
// size) and the template for "New".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace trellan {

// The document type "TrellanWin.Document" as the desktop knows it. A MIME type name has the
// form media/subtype, so the identifier itself is kept in the desktop entry's
// X-Trellan-Document-Type key, and the type is named after the file's contents.
inline constexpr char kMimeType[] = "application/x-trellan";
inline constexpr char kTlnGlob[] = "*.tln";
// A file of this name beside the program marks the one in its build folder (app/CMakeLists.txt
// writes it; an install copies the program alone).
inline constexpr char kBuildTreeMark[] = "trellan.build-tree";

struct RegistrationReport {
  // Every file written or removed, absolute.
  QStringList changed;
  // The programs started to refresh the desktop's caches, with their arguments.
  QStringList commands;
};

// The folders come from the XDG variables: $XDG_DATA_HOME, $XDG_DATA_DIRS and, for the
// templates folder, XDG_TEMPLATES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs.
class DesktopRegistration {
 public:
  // `program_path`: the absolute path the desktop entry starts.
  explicit DesktopRegistration(QString program_path);

  // Writes each file that is not already a regular file holding exactly its bytes, nothing
  // else. Each is replaced atomically: a symbolic link at its name is replaced, never written
  // through. When the MIME package or the desktop entry changed, update-mime-database and
  // update-desktop-database are started on the user's folders if they are installed (directly,
  // never through a shell); they run on their own for a few seconds at most, unwaited for.
  // A program in its build folder (InBuildTree) writes nothing: an entry of the user's that
  // claims *.tln wins over the installed program's in every desktop's lookup, whatever its id.
  // An installed program (InstalledEntryStarts) writes the template alone: the install has
  // registered the rest for every user, and a copy in the user's folder would outlive it. Both
  // remove the desktop entry that they wrote themselves, as Unregister would.
  RegistrationReport Register() const;
  // Removes each file Register writes that still holds exactly what it writes (an edited one,
  // or a link, stays), and refreshes the caches the same way.
  RegistrationReport Unregister() const;

  // Whether the program at `program_path` is the one in its build folder: kBuildTreeMark stands
  // beside it.
  static bool InBuildTree(const QString& program_path);
  // Whether the desktop entry trellan.desktop that the desktop finds in the data folders other
  // than the user's own ($XDG_DATA_DIRS) is one that starts the program at `program_path`.
  static bool InstalledEntryStarts(const QString& program_path);
  // The Exec value: the program path quoted by the desktop-entry rules, then "%f".
  static QString ExecLine(const QString& program_path);
  // `value` with the escapes of a desktop entry's string values (\\, \n, \t, \r).
  static QString EscapedString(const QString& value);
  // Whether a type other than ours claims *.tln in the MIME databases of the data folders.
  static bool OtherTypeOwnsTln();
  // The user's templates folder; empty when none is configured or it is $HOME itself.
  static QString TemplatesDir();

 private:
  struct File {
    QString path;
    QByteArray bytes;
    // Refreshing the MIME database or the desktop-entry cache when this file changes.
    bool mime = false;
    bool desktop_entry = false;
  };
  enum class Action { kWrite, kRemove };
  std::vector<File> Files() const;
  File Entry() const;
  static std::vector<File> TemplateFiles();
  static RegistrationReport Apply(Action action, const std::vector<File>& files);
  static QStringList RefreshCaches(bool mime, bool desktop_entries);

  QString program_path_;
};

}  // namespace trellan
