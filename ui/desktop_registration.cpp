// Per-user desktop registration, written from the packaging files built into the program.
#include "ui/desktop_registration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/bounded_command.h"
#include "ui/local_files.h"
#include "ui/texts.h"

namespace trellan {

namespace {

QByteArray Resource(const QString& name) {
  QFile file(QStringLiteral(":/packaging/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

// Ours: a regular file at the name itself, no link, holding exactly `bytes`.
bool HoldsExactly(const QString& path, const QByteArray& bytes) {
  const SmallFile file =
      ReadSmallFile(path, static_cast<std::size_t>(bytes.size()), Links::kDoNotFollow);
  return !file.error && BytesOf(file) == bytes;
}

// Far more than a refresh of the user's own few files needs.
constexpr std::chrono::seconds kRefreshBound{10};

// Starts `program` on `folder` if it is installed, without waiting for it: the window must not
// wait, and a named pipe among the files it reads would hold it until its bound. Returns the
// command line started, or nothing.
QStringList RunIfInstalled(const QString& program, const QString& folder) {
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty() || !QFileInfo(folder).isDir()) return {};
  if (StartBoundedCommand(found, {folder}, kRefreshBound) == 0) return {};
  return {program + ' ' + folder};
}

}  // namespace

DesktopRegistration::DesktopRegistration(QString program_path)
    : program_path_(std::move(program_path)) {}

QString DesktopRegistration::ExecLine(const QString& program_path) {
  // Quoting first: inside double quotes '"', '`', '$' and '\' take a backslash.
  QString quoted = QStringLiteral("\"");
  for (const QChar c : program_path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  quoted.replace('%', QStringLiteral("%%"));
  return EscapedString(quoted) + QStringLiteral(" %f");
}

QString DesktopRegistration::EscapedString(const QString& value) {
  QString escaped;
  for (const QChar c : value) {
    if (c == '\\') {
      escaped += QStringLiteral("\\\\");
    } else if (c == '\n') {
      escaped += QStringLiteral("\\n");
    } else if (c == '\t') {
      escaped += QStringLiteral("\\t");
    } else if (c == '\r') {
      escaped += QStringLiteral("\\r");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool DesktopRegistration::OtherTypeOwnsTln() {
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const SmallFile globs =
        ReadSmallFile(folder + QStringLiteral("/mime/globs2"), kSettingsFileReadLimit);
    if (globs.error) continue;
    for (const QString& line : QString::fromUtf8(BytesOf(globs)).split('\n')) {
      // weight:type:pattern[:flags]
      const QStringList fields = line.trimmed().split(':');
      if (fields.size() < 3 || fields[0].startsWith('#')) continue;
      if (fields[2].compare(QLatin1String(kTlnGlob), Qt::CaseInsensitive) == 0 &&
          fields[1] != QLatin1String(kMimeType)) {
        return true;
      }
    }
  }
  return false;
}

QString DesktopRegistration::TemplatesDir() {
  const QString folder = UserDir(QStringLiteral("XDG_TEMPLATES_DIR"));
  // A folder set to $HOME means the user switched templates off.
  return folder.isEmpty() || QDir(folder) == QDir::home() ? QString() : folder;
}

std::vector<DesktopRegistration::File> DesktopRegistration::Files() const {
  const QString data = DataHome();
  std::vector<File> files;

  QByteArray mime = Resource(QStringLiteral("trellan.xml"));
  if (OtherTypeOwnsTln()) mime.replace(QByteArray("    <glob pattern=\"*.tln\"/>\n"), {});
  files.push_back({data + QStringLiteral("/mime/packages/trellan.xml"), mime, true, false});

  files.push_back(Entry());

  const QString icons = data + QStringLiteral("/icons/hicolor/");
  files.push_back({icons + QStringLiteral("scalable/apps/trellan.svg"),
                   Resource(QStringLiteral("icons/trellan.svg"))});
  files.push_back({icons + QStringLiteral("scalable/mimetypes/application-x-trellan.svg"),
                   Resource(QStringLiteral("icons/application-x-trellan.svg"))});
  // The PNGs are built in under hicolor's own layout, SIZExSIZE/CONTEXT/NAME.png.
  const QString pngs = QStringLiteral(":/packaging/icons/hicolor/");
  QStringList png_names;
  QDirIterator found(pngs, QDir::Files, QDirIterator::Subdirectories);
  while (found.hasNext()) png_names.append(found.next().mid(pngs.size()));
  png_names.sort();
  for (const QString& name : png_names) {
    files.push_back({icons + name, Resource(QStringLiteral("icons/hicolor/") + name)});
  }

  for (File& file : TemplateFiles()) files.push_back(std::move(file));
  return files;
}

std::vector<DesktopRegistration::File> DesktopRegistration::TemplateFiles() {
  // The template is offered only where the user keeps templates.
  const QString templates = TemplatesDir();
  if (templates.isEmpty() || !QFileInfo(templates).isDir()) return {};
  return {{templates + '/' + QString::fromUtf8(texts::kFileTypeName) + QStringLiteral(".tln"), {}}};
}

DesktopRegistration::File DesktopRegistration::Entry() const {
  QStringList entry = QString::fromUtf8(Resource(QStringLiteral("trellan.desktop"))).split('\n');
  for (QString& line : entry) {
    if (line.startsWith(QStringLiteral("Exec="))) line = "Exec=" + ExecLine(program_path_);
    // The entry hides itself once the program is gone, instead of offering a dead command.
    if (line.startsWith(QStringLiteral("TryExec=")))
      line = "TryExec=" + EscapedString(program_path_);
  }
  return {DataHome() + QStringLiteral("/applications/trellan.desktop"), entry.join('\n').toUtf8(),
          false, true};
}

QStringList DesktopRegistration::RefreshCaches(bool mime, bool desktop_entries) {
  QStringList commands;
  if (mime)
    commands += RunIfInstalled(QStringLiteral("update-mime-database"), DataHome() + "/mime");
  if (desktop_entries) {
    commands += RunIfInstalled(QStringLiteral("update-desktop-database"),
                               DataHome() + QStringLiteral("/applications"));
  }
  return commands;
}

bool DesktopRegistration::InBuildTree(const QString& program_path) {
  return QFileInfo::exists(QFileInfo(program_path).dir().filePath(QLatin1String(kBuildTreeMark)));
}

bool DesktopRegistration::InstalledEntryStarts(const QString& program_path) {
  // The first is the user's own folder.
  const QStringList folders =
      QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).mid(1);
  for (const QString& folder : folders) {
    const QString path = folder + QStringLiteral("/applications/trellan.desktop");
    if (!QFileInfo::exists(path)) continue;
    // The first one found is the one the desktop takes.
    const SmallFile entry = ReadSmallFile(path, kSettingsFileReadLimit);
    return !entry.error && QString::fromUtf8(BytesOf(entry))
                               .split('\n')
                               .contains("TryExec=" + EscapedString(program_path));
  }
  return false;
}

RegistrationReport DesktopRegistration::Register() const {
  if (InBuildTree(program_path_)) return Apply(Action::kRemove, {Entry()});
  if (!InstalledEntryStarts(program_path_)) return Apply(Action::kWrite, Files());
  // The install registered the rest for every user; a copy of its entry in the user's folder
  // would outlive it.
  RegistrationReport report = Apply(Action::kRemove, {Entry()});
  const RegistrationReport templates = Apply(Action::kWrite, TemplateFiles());
  report.changed += templates.changed;
  report.commands += templates.commands;
  return report;
}

RegistrationReport DesktopRegistration::Unregister() const {
  return Apply(Action::kRemove, Files());
}

RegistrationReport DesktopRegistration::Apply(Action action, const std::vector<File>& files) {
  RegistrationReport report;
  bool mime = false;
  bool desktop_entries = false;
  for (const File& file : files) {
    const bool ours = HoldsExactly(file.path, file.bytes);
    // Whatever stands at a name and is not exactly ours, a link above all, is replaced on
    // writing, never written through, and kept on removing: the user may have edited it.
    bool changed = false;
    if (action == Action::kWrite && !ours) {
      QDir().mkpath(QFileInfo(file.path).absolutePath());
      changed = !ReplaceFile(file.path, file.bytes, Links::kDoNotFollow);
    } else if (action == Action::kRemove && ours) {
      changed = QFile::remove(file.path);
    }
    if (!changed) continue;
    report.changed.append(file.path);
    mime |= file.mime;
    desktop_entries |= file.desktop_entry;
  }
  report.commands = RefreshCaches(mime, desktop_entries);
  return report;
}

}  // namespace trellan
