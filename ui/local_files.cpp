// Qt's side of the small-file reader and writer, and the user-dirs.dirs lookup.
#include "ui/local_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <span>

namespace trellan {

namespace {

// encodeName converts to the byte encoding the file system uses for names.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

SmallFile ReadSmallFile(const QString& path, std::size_t limit, Links links) {
  return ReadSmallFile(LocalPath(path), limit, links);
}

QByteArray BytesOf(const SmallFile& file) {
  // Copies the bytes, so the result may outlive `file`; the explicit size keeps embedded zero
  // bytes.
  return QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                    static_cast<qsizetype>(file.bytes.size()));
}

FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, Links links) {
  return ReplaceFile(LocalPath(path), bytes, links);
}

FileError ReplaceFile(const QString& path, const QByteArray& bytes, Links links) {
  return ReplaceFile(path,
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size())),
                     links);
}

QString UserDir(const QString& key) {
  const SmallFile dirs =
      ReadSmallFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/user-dirs.dirs"),
                    kSettingsFileReadLimit);
  if (dirs.error) return {};
  // The "=" makes the whole key match, so a longer key that merely begins with `key` is passed
  // over.
  const QString prefix = key + '=';
  for (const QString& raw : QString::fromUtf8(BytesOf(dirs)).split('\n')) {
    const QString line = raw.trimmed();
    if (!line.startsWith(prefix)) continue;
    QString value = line.mid(prefix.size());
    // The length check keeps a lone quote, which both starts and ends the value, from being
    // stripped as a pair.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
      value = value.mid(1, value.size() - 2);
    }
    // Five characters is the length of "$HOME": with the home folder /home/u, "$HOME/Docs" becomes
    // "/home/u/Docs".
    if (value.startsWith(QStringLiteral("$HOME"))) value.replace(0, 5, QDir::homePath());
    // The first line with the key decides: if its value is not absolute the result is empty, and
    // later lines are not tried.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
  }
  return {};
}

}  // namespace trellan
