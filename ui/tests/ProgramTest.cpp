#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "testing/Bases.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

using questions::testkit::NumberedBase;
using questions::testkit::TempDir;
using questions::testkit::WriteFile;

namespace {

const QString MainTitle = QStringLiteral("Программа просмотра вопросов игры \"Тиверон\"");

QString Usage() {
  return QString::fromStdString(command_line::Usage());
}

// The program's windows on screen: its main window and its boxes.
QList<unsigned> MainWindows() {
  return x11::ClientWindowsNamed(MainTitle);
}
QList<unsigned> Boxes() {
  return x11::ClientWindowsNamed(QString::fromUtf8(look::ApplicationTitle));
}

}  // namespace

// The program run as a user runs it, from a terminal or a file manager, as a process of its own:
// its exit status, what it prints, and the windows it shows.
class ProgramTest : public QObject {
  Q_OBJECT

 private:
  QString PathOf(const char* name) const {
    return QString::fromStdString((dir_->path() / name).string());
  }

  // Starts the program in the temporary folder with `arguments`: as the user "nobody" when
  // `as_nobody` and the tests run as root; without a display when `display` is false. With
  // `escaped`, the arguments write bytes as \0ooo and the shell gives the program those bytes:
  // QProcess gives a program its arguments as UTF-8.
  void Start(const QStringList& arguments, bool as_nobody, bool display, bool escaped = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!display) {
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
      }
    }
    program_.setProcessEnvironment(environment);
    // A group of its own, so that a test that fails ends the program also when it runs under
    // as-nobody.sh.
    program_.setChildProcessModifier([] { ::setpgid(0, 0); });
    program_.setWorkingDirectory(QString::fromStdString(dir_->path().string()));
    if (escaped) {
      program_.start(QStringLiteral("sh"),
                     QStringList{QStringLiteral("-c"),
                                 QStringLiteral("program=$1; shift; for a do set -- \"$@\" "
                                                "\"$(printf '%b' \"$a\")\"; shift; done; "
                                                "exec \"$program\" \"$@\""),
                                 QStringLiteral("sh"), QStringLiteral(VIEWER_PROGRAM)} +
                         arguments);
    } else if (as_nobody) {
      program_.start(
          QStringLiteral("sh"),
          QStringList{QStringLiteral(AS_NOBODY), QStringLiteral(VIEWER_PROGRAM)} + arguments);
    } else {
      program_.start(QStringLiteral(VIEWER_PROGRAM), arguments);
    }
    QVERIFY(program_.waitForStarted());
  }

  // Waits until the program has ended by itself, and checks how.
  void ExpectEnd(int status, const QString& out, const QString& err) {
    QTRY_COMPARE_WITH_TIMEOUT(program_.state(), QProcess::NotRunning, 20000);
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(program_.readAllStandardOutput()), out);
    QCOMPARE(QString::fromUtf8(program_.readAllStandardError()), err);
    QCOMPARE(program_.exitCode(), status);
  }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<TempDir>();
    // The user "nobody" enters the folder, and is refused only the locked file.
    std::filesystem::permissions(dir_->path(), std::filesystem::perms(0755));
    WriteFile(dir_->path() / "base1.dat", NumberedBase(3));
    WriteFile(dir_->path() / "-x.dat", NumberedBase(2));
    // "Финал.dat" as an archive made on Windows unpacks it: no UTF-8.
    WriteFile(dir_->path() / "\xD4\xE8\xED\xE0\xEB.dat", NumberedBase(2));
    WriteFile(dir_->path() / "locked.dat", NumberedBase(2));
    std::filesystem::permissions(dir_->path() / "locked.dat", std::filesystem::perms::none);
    std::filesystem::create_directory(dir_->path() / "folder");
  }

  void cleanup() {
    if (program_.state() != QProcess::NotRunning) {
      // Asked first, so that as-nobody.sh removes the copy it made.
      ::kill(-static_cast<pid_t>(program_.processId()), SIGTERM);
      if (!program_.waitForFinished(10000)) {
        ::kill(-static_cast<pid_t>(program_.processId()), SIGKILL);
        program_.waitForFinished();
      }
    }
    QTRY_VERIFY(MainWindows().isEmpty());
    dir_.reset();
  }

  void aCommandLineThatStartsNoWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString usage = Usage();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QString::fromStdString(command_line::Version()) << "";
    QTest::newRow("an unknown option") << QStringList{"--open", "base1.dat"} << 2 << ""
                                       << "tiveron-viewer: неизвестный параметр «--open»\n" + usage;
    QTest::newRow("a name beginning with a dash, without --")
        << QStringList{"-x.dat"} << 2 << ""
        << "tiveron-viewer: неизвестный параметр «-x.dat»\n" + usage;
    QTest::newRow("a dash for standard input")
        << QStringList{"base1.dat", "-", "--", "-x.dat"} << 2 << ""
        << "tiveron-viewer: базу нельзя прочитать со стандартного ввода; "
           "файл с именем «-» открывается как «./-» или «-- -»\n" +
               usage;
    QTest::newRow("two paths") << QStringList{"base1.dat", "folder"} << 2 << ""
                               << "tiveron-viewer: лишний файл «folder»: открыть можно только "
                                  "один\n" +
                                      usage;
  }

  // The same with a display and without one: nothing of it needs one, so no window can appear.
  void aCommandLineThatStartsNoWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    for (bool display : {true, false}) {
      Start(arguments, false, display);
      ExpectEnd(status, out, err);
      QVERIFY(MainWindows().isEmpty());
    }
  }

  void aCommandLineThatStartsTheWindows_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("as_nobody");
    QTest::addColumn<bool>("error_box");
    QTest::addColumn<bool>("escaped");
    QTest::newRow("none") << QStringList{} << false << false << false;
    QTest::newRow("one base") << QStringList{"base1.dat"} << false << false << false;
    QTest::newRow("one base by its absolute path")
        << QStringList{"ABSOLUTE"} << false << false << false;
    QTest::newRow("-- before a name beginning with a dash")
        << QStringList{"--", "-x.dat"} << false << false << false;
    QTest::newRow("a name in Windows-1251")
        << QStringList{"\\0324\\0350\\0355\\0340\\0353.dat"} << false << false << true;
    QTest::newRow("a missing file") << QStringList{"missing.dat"} << false << true << false;
    QTest::newRow("a folder") << QStringList{"folder"} << false << true << false;
    QTest::newRow("an unreadable file") << QStringList{"locked.dat"} << true << true << false;
  }

  // Each ends with F10 from the main window, after the error box where one comes: the program
  // went on.
  void aCommandLineThatStartsTheWindows() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, as_nobody);
    QFETCH(bool, error_box);
    QFETCH(bool, escaped);
    arguments.replaceInStrings(QStringLiteral("ABSOLUTE"), PathOf("base1.dat"));
    Start(arguments, as_nobody, true, escaped);
    QTRY_COMPARE_WITH_TIMEOUT(MainWindows().size(), 1, 20000);
    const unsigned main = MainWindows().first();
    if (error_box) {
      QTRY_COMPARE_WITH_TIMEOUT(Boxes().size(), 1, 20000);
      const unsigned box = Boxes().first();
      QCOMPARE(x11::Property32(box, "WM_TRANSIENT_FOR"), QList<unsigned>{main});
      QTRY_COMPARE(x11::ActiveWindow(), box);
      x11::PressKey("Return");
      QTRY_VERIFY(Boxes().isEmpty());
    }
    QTRY_COMPARE(x11::ActiveWindow(), main);
    QVERIFY(Boxes().isEmpty());
    x11::PressKey("F10");
    ExpectEnd(0, "", "");
  }

 private:
  std::unique_ptr<TempDir> dir_;
  QProcess program_;
};

WINDOW_TEST(ProgramTest)
#include "ProgramTest.moc"
