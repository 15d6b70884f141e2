// Tests of the desktop registration, written into a temporary XDG tree.
#include "ui/desktop_registration.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/ui_fixture.h"

namespace trellan {

namespace {

// The marker stands for a file that cannot be opened, so a missing file never compares equal to an
// empty one. The template is an empty file, so the difference matters.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the folders first and replaces earlier content. A failed QVERIFY here marks the test as
// failed but returns only from this helper.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

// The tests work in a temporary tree with the folders data, config, home and system. The paths
// built here must agree with what UseXdgTreeBelow sets up.
class DesktopRegistrationTest : public QObject {
  Q_OBJECT

 private:
  QString Path(const QString& relative) const { return dir_->filePath(relative); }
  QString Entry() const { return Path("data/applications/trellan.desktop"); }
  QString Package() const { return Path("data/mime/packages/trellan.xml"); }
  QString Template() const { return Path("home/模板/Trellan Document.tln"); }
  // The PNG icons of every size, relative to hicolor/, as the registration orders them.
  static QStringList PngIcons() {
    QStringList names;
    for (const int size : kIconSizes) {
      const QString folder = QStringLiteral("%1x%1/").arg(size);
      names << folder + "apps/trellan.png" << folder + "mimetypes/application-x-trellan.png";
    }
    // Sorted as text, not by size: 128x128 comes before 16x16, and 256x256 falls between 24x24 and
    // 32x32. The reports are compared with this list in order.
    names.sort();
    return names;
  }
  // All 21 files in the order Register reports them: package, entry, two SVG icons, 16 PNG icons,
  // template. Tests rely on the positions, such as 2 for the program's SVG icon and the last for
  // the template.
  QStringList AllFiles() const {
    QStringList files = {Package(), Entry(), Path("data/icons/hicolor/scalable/apps/trellan.svg"),
                         Path("data/icons/hicolor/scalable/mimetypes/application-x-trellan.svg")};
    for (const QString& name : PngIcons()) files << Path("data/icons/hicolor/" + name);
    return files << Template();
  }

  static constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

  std::unique_ptr<QTemporaryDir> dir_;
  // The space in the path makes the quoting of the Exec line matter.
  const QString program_ = QStringLiteral("/opt/My Games/trellan");

 private slots:
  // Runs before each test function and each data row; assigning dir_ deletes the tree of the run
  // before. The templates folder has a non-ASCII name and is given through $HOME, so both must be
  // understood for the template to land where Template() looks.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    testing::UseXdgTreeBelow(dir_->path());
    WriteBytes(Path("config/user-dirs.dirs"),
               "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_TEMPLATES_DIR=\"$HOME/模板\"\n");
    QDir().mkpath(Path("home/模板"));
  }
  // Register can return while a refresh tool it started is still at work, so the tools must be
  // done before the next init() deletes the tree.
  void cleanup() { testing::WaitForProgramsOn(dir_->path()); }

  void WritesEveryFileOnceAndOnlyWhatChanged() {
    const DesktopRegistration registration(program_);
    const RegistrationReport first = registration.Register();
    QCOMPARE(first.changed, AllFiles());
    QVERIFY(ReadBytes(Entry()).contains("\nExec=\"/opt/My Games/trellan\" %f\n"));
    QVERIFY(ReadBytes(Entry()).contains("\nTryExec=/opt/My Games/trellan\n"));
    QVERIFY(ReadBytes(Entry()).contains("\nStartupWMClass=trellan\n"));
    QVERIFY(ReadBytes(Entry()).contains("\nMimeType=application/x-trellan;\n"));
    QVERIFY(ReadBytes(Package()).contains("<mime-type type=\"application/x-trellan\">"));
    QVERIFY(ReadBytes(Package()).contains("<comment>Trellan Document</comment>"));
    QVERIFY(ReadBytes(Package()).contains("<glob pattern=\"*.tln\"/>"));
    QVERIFY(ReadBytes(AllFiles()[2]).startsWith("<?xml"));
    QCOMPARE(ReadBytes(Template()), QByteArray());

    const RegistrationReport second = registration.Register();
    QVERIFY(second.changed.isEmpty());
    QVERIFY(second.commands.isEmpty());

    // An entry with other content is overwritten. Only the entry is reported although the program
    // differs too, because no other file depends on the program's path.
    WriteBytes(Entry(), "[Desktop Entry]\nExec=elsewhere %f\n");
    QCOMPARE(DesktopRegistration("/usr/bin/trellan").Register().changed, QStringList({Entry()}));
    QVERIFY(ReadBytes(Entry()).contains("\nExec=\"/usr/bin/trellan\" %f\n"));
  }

  void IconsOfEveryHicolorSizeAreWrittenAsPngs() {
    DesktopRegistration(program_).Register();
    for (const int size : kIconSizes) {
      for (const char* icon : {"apps/trellan.png", "mimetypes/application-x-trellan.png"}) {
        const QString path = Path(QStringLiteral("data/icons/hicolor/%1x%1/").arg(size) + icon);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(size, size));
        const QImage image = reader.read();
        // Drawn, not blank: the board's opaque middle and its transparent margin.
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
      }
    }
  }

  void AProgramInItsBuildFolderWritesNothingAndTakesBackItsOwnEntry() {
    const QString built = Path("build/app/trellan");
    const QString installed = QStringLiteral("/usr/games/trellan");
    DesktopRegistration(built).Register();
    // This file beside the program, named after it with .build-tree added, makes InBuildTree true.
    // It is written after the first Register, so that call still leaves an entry to take back.
    WriteBytes(Path("build/app/trellan.build-tree"), "mark\n");
    QVERIFY(DesktopRegistration::InBuildTree(built));
    QVERIFY(!DesktopRegistration::InBuildTree(installed));

    // The entry an earlier start of it wrote goes; the shared files stay for an installed copy.
    const RegistrationReport taken_back = DesktopRegistration(built).Register();
    QCOMPARE(taken_back.changed, QStringList({Entry()}));
    QVERIFY(!QFile::exists(Entry()));
    QVERIFY(QFile::exists(Package()));

    QVERIFY(DesktopRegistration(built).Register().changed.isEmpty());
    QVERIFY(!QFile::exists(Entry()));

    // The installed copy's entry is not the build folder's to take.
    DesktopRegistration(installed).Register();
    QVERIFY(DesktopRegistration(built).Register().changed.isEmpty());
    QVERIFY(ReadBytes(Entry()).contains("\nTryExec=/usr/games/trellan\n"));
  }

  void AnInstalledProgramLeavesAllButTheTemplateToItsInstall_data() {
    QTest::addColumn<QByteArray>("installed_entry");
    QTest::addColumn<bool>("installed_here");
    QTest::newRow("the installed entry starts this program")
        << QByteArray("[Desktop Entry]\nExec=/usr/games/trellan %f\nTryExec=/usr/games/trellan\n")
        << true;
    QTest::newRow("the installed entry starts another copy")
        << QByteArray(
               "[Desktop Entry]\nExec=/usr/local/games/trellan %f\n"
               "TryExec=/usr/local/games/trellan\n")
        << false;
    // Exec is the same as in the first row and only TryExec differs, yet the result is false: a
    // bare name there does not show which copy the entry starts.
    const QByteArray by_name = "[Desktop Entry]\nExec=/usr/games/trellan %f\nTryExec=trellan\n";
    QTest::newRow("the installed entry only names it") << by_name << false;
  }
  void AnInstalledProgramLeavesAllButTheTemplateToItsInstall() {
    QFETCH(QByteArray, installed_entry);
    QFETCH(bool, installed_here);
    const QString program = QStringLiteral("/usr/games/trellan");
    // What an earlier start wrote before the install.
    DesktopRegistration(program).Register();
    // Removed so that the next Register has the template to write again; files that are unchanged
    // are not reported.
    QFile::remove(Template());
    WriteBytes(Path("system/applications/trellan.desktop"), installed_entry);
    QCOMPARE(DesktopRegistration::InstalledEntryStarts(program), installed_here);

    const RegistrationReport report = DesktopRegistration(program).Register();
    if (installed_here) {
      // The user's own entry goes because the system one already starts this program. A removal
      // counts as a change in the report.
      QCOMPARE(report.changed, QStringList({Entry(), Template()}));
      QVERIFY(!QFile::exists(Entry()));
    } else {
      QCOMPARE(report.changed, QStringList({Template()}));
      QVERIFY(QFile::exists(Entry()));
    }
    QVERIFY(QFile::exists(Template()));
    QVERIFY(DesktopRegistration(program).Register().changed.isEmpty());
  }

  void TheDesktopsOwnToolsAcceptTheFiles() {
    const RegistrationReport report = DesktopRegistration(program_).Register();
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
      QVERIFY(report.commands.contains("update-mime-database " + Path("data/mime")));
      // The tool may still be running when Register returns, so the line can take a moment to
      // appear in globs2.
      QTRY_VERIFY(
          ReadBytes(Path("data/mime/globs2")).contains("\n50:application/x-trellan:*.tln\n"));
    }
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty()) QSKIP("desktop-file-validate is not installed");
    QProcess process;
    process.start(validate, {Entry()});
    QVERIFY(process.waitForFinished());
    // The validator can print warnings and still exit with 0, so empty output asks for more than
    // the exit code does.
    QCOMPARE(process.readAllStandardOutput() + process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
  }

  void AnotherTypeThatOwnsTheExtensionKeepsIt() {
    // A globs2 line holds weight, type and pattern. Another type already claims *.tln here, so the
    // package still declares its own type but leaves out the pattern.
    WriteBytes(Path("system/mime/globs2"), "# generated\n50:text/x-other-tool:*.tln\n");
    QVERIFY(DesktopRegistration::OtherTypeOwnsTln());
    DesktopRegistration(program_).Register();
    QVERIFY(!ReadBytes(Package()).contains("<glob"));
    QVERIFY(ReadBytes(Package()).contains("<comment>Trellan Document</comment>"));
  }

  // Without a templates folder TemplatesDir returns an empty string and Register skips the
  // template. The second row gives the home folder with a slash at its end, which must still be
  // recognised as home.
  void NoTemplateWhereTheUserKeepsNone_data() {
    QTest::addColumn<QByteArray>("user_dirs");
    QTest::newRow("no templates folder configured") << QByteArray("XDG_DESKTOP_DIR=\"$HOME\"\n");
    QTest::newRow("templates switched off by pointing at home")
        << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n");
  }
  void NoTemplateWhereTheUserKeepsNone() {
    QFETCH(QByteArray, user_dirs);
    WriteBytes(Path("config/user-dirs.dirs"), user_dirs);
    QCOMPARE(DesktopRegistration::TemplatesDir(), QString());
    QVERIFY(!DesktopRegistration(program_).Register().changed.contains(Template()));
  }

  void ALinkAtAnyFileIsReplacedAndWhatItPointsToKeepsItsBytes_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("the MIME package") << 0;
    QTest::newRow("the desktop entry") << 1;
    QTest::newRow("the program icon") << 2;
    QTest::newRow("the document icon") << 3;
    QTest::newRow("a PNG icon") << 4;
    QTest::newRow("the template") << -1;
  }
  void ALinkAtAnyFileIsReplacedAndWhatItPointsToKeepsItsBytes() {
    QFETCH(int, index);
    const QString victim = Path("victim.txt");
    const QByteArray precious = "precious bytes\n";
    WriteBytes(victim, precious);
    // -1 stands for the last file, so that row does not depend on the number of icon sizes.
    const QString target = index >= 0 ? AllFiles()[index] : AllFiles().last();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The link is in place before registration. Writing through it would change the victim, so
    // Register has to put a regular file in its place, and a second call must then find nothing
    // left to do.
    QVERIFY(QFile::link(victim, target));

    const DesktopRegistration registration(program_);
    QCOMPARE(registration.Register().changed, AllFiles());
    QCOMPARE(ReadBytes(victim), precious);
    QVERIFY(!QFileInfo(target).isSymLink());
    QVERIFY(QFileInfo(target).isFile());
    QVERIFY(registration.Register().changed.isEmpty());
  }

  void APipeWhereTheDesktopKeepsItsListsIsPassedOver() {
    QFile::remove(Path("config/user-dirs.dirs"));
    // Opening a pipe for reading normally blocks until a writer comes, and none comes here, so a
    // plain open would hang the test. With the list passed over, no templates folder is known and
    // no template is written.
    QCOMPARE(mkfifo(QFile::encodeName(Path("config/user-dirs.dirs")).constData(), 0600), 0);
    QDir().mkpath(Path("system/mime"));
    QCOMPARE(mkfifo(QFile::encodeName(Path("system/mime/globs2")).constData(), 0600), 0);
    QCOMPARE(DesktopRegistration::TemplatesDir(), QString());
    QVERIFY(!DesktopRegistration::OtherTypeOwnsTln());
    QStringList without_template = AllFiles();
    without_template.removeLast();
    QCOMPARE(DesktopRegistration(program_).Register().changed, without_template);
  }

  void APipeAmongTheFilesTheCachesAreMadeOfHoldsNeitherTheCallerNorTheRefresh() {
    const QStringList tools = {"update-mime-database", "update-desktop-database"};
    // Without the tools nothing would read the pipes, so the test fails at once and names the
    // missing one.
    for (const QString& tool : tools) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) QFAIL(qPrintable(tool + " is missing"));
    }
    const QStringList pipes = {Path("data/mime/packages/blocker.xml"),
                               Path("data/applications/blocker.desktop")};
    for (const QString& pipe : pipes) QVERIFY(testing::MakePipe(pipe));
    const RegistrationReport report = DesktopRegistration(program_).Register();
    QCOMPARE(report.changed, AllFiles());
    QCOMPARE(report.commands, QStringList({tools[0] + ' ' + Path("data/mime"),
                                           tools[1] + ' ' + Path("data/applications")}));
    // Register has returned while each tool waits on its pipe; a writer lets it go on.
    for (const QString& pipe : pipes) QVERIFY(testing::WaitForPipeReader(pipe));
  }

  void UnregisterKeepsWhatIsNoLongerExactlyOurs() {
    const DesktopRegistration registration(program_);
    registration.Register();
    // One added line is enough: the entry no longer matches what Register wrote, so Unregister
    // must leave it.
    const QByteArray edited_entry = ReadBytes(Entry()) + "Keywords=mine;\n";
    WriteBytes(Entry(), edited_entry);
    WriteBytes(Template(), "a layout of my own");
    // An icon that is a link to a file holding our very bytes is still not ours.
    const QString icon = AllFiles()[3];
    const QByteArray icon_bytes = ReadBytes(icon);
    WriteBytes(Path("victim.svg"), icon_bytes);
    QFile::remove(icon);
    QVERIFY(QFile::link(Path("victim.svg"), icon));

    // Taking the three kept files out of the full list keeps the rest in the order of the report.
    QStringList removed = AllFiles();
    for (const QString& kept : {Entry(), icon, Template()}) removed.removeOne(kept);
    QCOMPARE(registration.Unregister().changed, removed);
    QCOMPARE(ReadBytes(Entry()), edited_entry);
    QCOMPARE(ReadBytes(Template()), QByteArray("a layout of my own"));
    QVERIFY(QFileInfo(icon).isSymLink());
    QCOMPARE(ReadBytes(Path("victim.svg")), icon_bytes);
  }

  void UnregisterRemovesWhatRegisterWrote() {
    const DesktopRegistration registration(program_);
    registration.Register();
    QCOMPARE(registration.Unregister().changed, AllFiles());
    for (const QString& path : AllFiles()) QVERIFY2(!QFile::exists(path), qPrintable(path));
  }

  // Two layers of escaping add up: quoting puts a backslash before a dollar sign, backtick, double
  // quote or backslash, and the desktop file's string format doubles each backslash. One backslash
  // in the path thus becomes two, then four, which the C++ literal writes as eight. A percent sign
  // is doubled because a single one starts a field code such as %f.
  void ExecQuotesTheProgramPath_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("a plain path") << "/usr/bin/trellan"
                                  << "\"/usr/bin/trellan\" %f";
    QTest::newRow("spaces stay inside the quotes") << "/opt/My Games/trellan"
                                                   << "\"/opt/My Games/trellan\" %f";
    QTest::newRow("a dollar sign and a backtick are escaped, the backslash twice")
        << "/opt/$x`y/trellan"
        << "\"/opt/\\\\$x\\\\`y/trellan\" %f";
    QTest::newRow("a backslash ends up as four") << "/opt/a\\b/trellan"
                                                 << "\"/opt/a\\\\\\\\b/trellan\" %f";
    QTest::newRow("a double quote is escaped") << "/opt/\"q\"/trellan"
                                               << "\"/opt/\\\\\"q\\\\\"/trellan\" %f";
    QTest::newRow("a percent sign is doubled") << "/opt/100%/trellan"
                                               << "\"/opt/100%%/trellan\" %f";
    QTest::newRow("a line break becomes its escape") << "/opt/a\nb/trellan"
                                                     << "\"/opt/a\\nb/trellan\" %f";
  }
  void ExecQuotesTheProgramPath() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(DesktopRegistration::ExecLine(program), exec);
  }
};

}  // namespace trellan

// Creates only a QCoreApplication, so these tests run without a display; reading icons through
// QImageReader does not need one.
QTEST_GUILESS_MAIN(trellan::DesktopRegistrationTest)
#include "desktop_registration_test.moc"
#include "tests/ui/ui_fixture.h"
