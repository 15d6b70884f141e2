// The recent-file list: at most four paths, newest first, kept in the program's INI file.
#pragma once

#include <QString>
#include <QStringList>

namespace trellan {

// The INI file holds the list in the section "[Recent File List]" under the keys File1 to File4.
// It is written by hand: Qt's own INI writer would escape the spaces of the section name.
// Other sections and keys of the file are kept as they are.
class RecentFiles {
 public:
  static constexpr int kMaxEntries = 4;
  // Longest menu text of an entry, without its "&1 " prefix.
  static constexpr int kMenuTextLength = 30;

  explicit RecentFiles(QString ini_path);

  // trellan.ini in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
  static QString DefaultIniPath();

  // Replaces the list with the file's entries; a missing or unreadable file gives no entries.
  // Only a regular file of at most a mebibyte is read, so a pipe or a device there costs
  // nothing.
  void Load();
  // Newest first, absolute paths.
  const QStringList& Entries() const { return entries_; }
  // Puts `path` first, drops an older copy of it and anything beyond the fourth entry, and
  // writes the file at once, so a crash loses nothing.
  void Add(const QString& path);
  // Drops `path` if listed and writes the file.
  void Remove(const QString& path);

  // `path` shortened to at most `max_length` characters (at least 3): the file name stays whole
  // where it fits, and folders are replaced by "…" from the middle outwards
  // ("/home/…/games/a.tln"); a name too long by itself keeps its start and its end. A text
  // that short already is returned as it is.
  static QString Abbreviate(const QString& path, qsizetype max_length = kMenuTextLength);
  // The menu item of entry `index` (0-based): "&1 " and the abbreviation of `path` (or of a
  // shorter form of it), '&' doubled.
  static QString MenuText(int index, const QString& path);

 private:
  // Replaces the file atomically, keeping its other sections. Failures to write are ignored,
  // like any other failure to keep a preference; a file that cannot be read is left alone, so
  // its other sections are never lost.
  void Write() const;

  QString ini_path_;
  QStringList entries_;
};

}  // namespace trellan
