// The recent-file list and its INI file.
#include "ui/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/local_files.h"

namespace trellan {

namespace {

const QString kSection = QStringLiteral("Recent File List");
const QString kEllipsis = QStringLiteral("…");

QString KeyOf(int index) { return QStringLiteral("File%1").arg(index + 1); }

// The name inside "[...]", or a null string for any other line.
QString SectionName(const QString& line) {
  const QString trimmed = line.trimmed();
  if (!trimmed.startsWith('[') || !trimmed.endsWith(']')) return {};
  return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

bool IsOurSection(const QString& name) {
  // Section and key names of INI files are not case-sensitive.
  return !name.isNull() && name.compare(kSection, Qt::CaseInsensitive) == 0;
}

// The file's lines split around our section (its header and keys go to `section`).
struct IniText {
  // False when something stands at the path that cannot be read as a settings file (a folder,
  // a pipe, a device, a file too large): it is then neither read nor replaced.
  bool usable = true;
  QStringList before;
  QStringList section;
  QStringList after;
};

IniText ReadIni(const QString& path) {
  IniText text;
  const SmallFile file = ReadSmallFile(path, kSettingsFileReadLimit);
  if (file.error) {
    text.usable = file.error.problem == FileProblem::kNotFound;
    return text;
  }
  QStringList* target = &text.before;
  for (QString line : QString::fromUtf8(BytesOf(file)).split('\n')) {
    // As a text-mode read would: a line may end in "\r\n".
    if (line.endsWith('\r')) line.chop(1);
    const QString name = SectionName(line);
    if (!name.isNull()) {
      if (IsOurSection(name)) {
        target = &text.section;
      } else if (target == &text.section) {
        target = &text.after;
      }
    }
    target->append(line);
  }
  // split() leaves an empty last piece after the final newline.
  QStringList& last =
      text.after.isEmpty() ? (text.section.isEmpty() ? text.before : text.section) : text.after;
  if (!last.isEmpty() && last.last().isEmpty()) last.removeLast();
  return text;
}

}  // namespace

RecentFiles::RecentFiles(QString ini_path) : ini_path_(std::move(ini_path)) {}

QString RecentFiles::DefaultIniPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/trellan.ini");
}

void RecentFiles::Load() {
  QStringList by_key(kMaxEntries);
  for (const QString& line : ReadIni(ini_path_).section) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    for (int i = 0; i < kMaxEntries; ++i) {
      if (key.compare(KeyOf(i), Qt::CaseInsensitive) == 0)
        by_key[i] = line.mid(equals + 1).trimmed();
    }
  }
  entries_.clear();
  for (const QString& path : by_key) {
    if (!path.isEmpty()) entries_.append(path);
  }
}

void RecentFiles::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  entries_.removeAll(absolute);
  entries_.prepend(absolute);
  while (entries_.size() > kMaxEntries) entries_.removeLast();
  Write();
}

void RecentFiles::Remove(const QString& path) {
  if (entries_.removeAll(QFileInfo(path).absoluteFilePath()) > 0) Write();
}

void RecentFiles::Write() const {
  IniText text = ReadIni(ini_path_);
  if (!text.usable) return;
  QStringList section;
  int key = 0;
  for (const QString& path : entries_) {
    // A line break cannot be kept in an INI value; such a path is simply not remembered.
    if (path.contains('\n') || path.contains('\r')) continue;
    section.append(KeyOf(key++) + '=' + path);
  }
  if (!section.isEmpty()) section.prepend('[' + kSection + ']');
  if (text.section.isEmpty() && !section.isEmpty() && !text.before.isEmpty() &&
      !text.before.last().trimmed().isEmpty()) {
    section.prepend(QString());
  }
  const QStringList lines = text.before + section + text.after;

  QDir().mkpath(QFileInfo(ini_path_).absolutePath());
  QString joined = lines.join('\n');
  if (!lines.isEmpty()) joined += '\n';
  // The file is ours: a link at its name is replaced, not written through.
  ReplaceFile(ini_path_, joined.toUtf8(), Links::kDoNotFollow);
}

QString RecentFiles::Abbreviate(const QString& path, qsizetype max_length) {
  if (path.size() <= max_length) return path;
  const qsizetype slash = path.lastIndexOf('/');
  const QString name = path.mid(slash + 1);
  if (slash >= 0) {
    QStringList folders = path.left(slash).split('/', Qt::SkipEmptyParts);
    // The first folder stays as a landmark when there is more than one.
    const QString head = folders.size() >= 2 ? '/' + folders.takeFirst() : QString();
    while (true) {
      QString candidate = head + '/' + kEllipsis;
      for (const QString& folder : folders) candidate += '/' + folder;
      candidate += '/' + name;
      if (candidate.size() <= max_length) return candidate;
      if (folders.isEmpty()) break;
      folders.removeFirst();
    }
  }
  if (name.size() <= max_length) return name;
  // A name too long by itself keeps its beginning and its end, where the extension is.
  const qsizetype tail = (max_length - kEllipsis.size()) / 2;
  const qsizetype lead = max_length - kEllipsis.size() - tail;
  return name.left(lead) + kEllipsis + name.right(tail);
}

QString RecentFiles::MenuText(int index, const QString& path) {
  return QStringLiteral("&%1 ").arg(index + 1) +
         Abbreviate(path).replace('&', QStringLiteral("&&"));
}

}  // namespace trellan
