/*
 * Drives the program's real windows while the file under them is missing, refused, changed or cut
 * short, and checks the message shown, the question number left on display and that work can go
 * on. A test opens a base through the chooser, brings the fault about on the disk or through
 * files_, the file system the program is started with, and reads the texts of the message boxes. A
 * fault set in files_ has to be cleared before ExpectUsable, which opens another base the same
 * way. One test has no fault at all and checks that a session leaves the base untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "questions/Search.h"
#include "testing/Bases.h"
#include "testing/FaultyFileSystem.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"

using questions::testkit::NumberedBase;
using questions::testkit::TempDir;
using questions::testkit::WriteFile;
namespace fs = std::filesystem;

namespace {

// The open flags of the descriptor this process holds on `path`, or -1.
int OpenFlagsOf(const fs::path& path) {
  // Entries here are symbolic links named by descriptor number that point at the opened file, so
  // the link target is compared with `path`. The path has to be absolute and free of links, as the
  // kernel reports it. If several descriptors are open on the file, the first one met answers.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    // With an error_code, a link that cannot be read gives an empty path, which does not match,
    // instead of an exception.
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == path) {
      std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
      std::string key;
      while (info >> key) {
        if (key == "flags:") {
          std::string octal;
          info >> octal;
          // The kernel prints the flags in octal: 0100000 is 32768, and read as decimal it would
          // set quite different bits.
          return std::stoi(octal, nullptr, 8);
        }
      }
    }
  }
  return -1;
}

}  // namespace

// moc needs QObject to be the first base. QtTest runs init and cleanup around each test function
// and, where there is a _data function, around each of its rows, so rows never share a running
// program.
class FaultTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // The program is started with this object, and the tests change its fields while the program
  // runs: the next open or read then meets the fault.
  questions::testkit::FaultyFileSystem files_;

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // After a fault the program goes on: a good base opens and browses.
  void ExpectUsable() {
    // The name differs from those of the bases under test, so none of them is overwritten. Going
    // on to question 2 shows that reading works as well as opening. A failed comparison returns
    // from this helper only, but QtTest still counts the test as failed.
    OpenByChooser(Write("good.dat", NumberedBase(3)));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    Click(Main().Next);
    QCOMPARE(Main().NumL->text(), QStringLiteral("2"));
  }

 private Q_SLOTS:
  void init() {
    // files_ lives as long as the test object, so a test that stopped at a failed check could hand
    // its fault on to the next one. -1 takes the limit off reading and 0 lets opens succeed.
    files_.readable = -1;
    files_.open_error = 0;
    QVERIFY(StartProgram(files_));
  }
  void cleanup() { StopProgram(); }

  // The rows hold a key, not a path: QtTest calls this function before init, and the paths depend
  // on the folder of the run.
  void openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing file") << "missing"
                                  << "File not found.";
    QTest::newRow("missing folder on the path") << "no-folder"
                                                << "Invalid filename.";
    QTest::newRow("a file used as a folder") << "not-a-folder"
                                             << "Invalid filename.";
    QTest::newRow("FIFO, without waiting") << "fifo"
                                           << "File access denied.";
    QTest::newRow("device") << "device"
                            << "File access denied.";
  }

  void openFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    // An ordinary file, so that file.dat/base.dat fails on a part that exists but is no folder,
    // while no-such-folder/base.dat fails on a part that is missing.
    WriteFile(*dir_ / "file.dat", "x");
    ::mkfifo((*dir_ / "fifo").c_str(), 0600);
    const std::map<QString, QString> paths = {{"missing", PathOf("missing.dat")},
                                              {"no-folder", PathOf("no-such-folder/base.dat")},
                                              {"not-a-folder", PathOf("file.dat/base.dat")},
                                              {"fifo", PathOf("fifo")},
                                              {"device", QStringLiteral("/dev/zero")}};
    // A plain open of a FIFO for reading blocks until a writer comes, and here none does. The time
    // limit checks that the refusal comes without such a wait.
    QElapsedTimer timer;
    timer.start();
    OpenByChooser(paths.at(kind));
    QCOMPARE(boxes_->TakeTexts(), QStringList{shown});
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
    QCOMPARE(Main().Label3->palette().color(QPalette::WindowText), look::Red);
    ExpectUsable();
  }

  void tooManyOpenFiles() {
    // Through the seam: starving the whole process of descriptors would stop the window system's
    // connection too. The core's tests run out of descriptors for real.
    files_.open_error = EMFILE;
    OpenByChooser(Write("base.dat", NumberedBase(2)));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Too many open files."});
    // ExpectUsable opens its base through files_ too and would get the same error if this were
    // still set.
    files_.open_error = 0;
    ExpectUsable();
  }

  void aFileTheUserMayNotRead() {
    // The kernel lets root read a file whatever its mode, so the open below would succeed and no
    // message would come.
    if (::geteuid() == 0) {
      QSKIP("permissions do not bind root; ui.FaultTest.unprivileged runs this as another user");
    }
    // The content is a good base, which leaves the permissions as the only cause of the refusal.
    WriteFile(*dir_ / "locked.dat", NumberedBase(2));
    fs::permissions(*dir_ / "locked.dat", fs::perms::none);
    OpenByChooser(PathOf("locked.dat"));
    QCOMPARE(boxes_->TakeTexts(), QStringList{"File access denied."});
    ExpectUsable();
  }

  void aFolderIsEnteredByTheChooserNotOpened() {
    fs::create_directory(*dir_ / "folder");
    // Queued before F2 is pressed, because the handler has to be waiting when the modal chooser
    // appears.
    boxes_->Then([&](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      QVERIFY(chooser != nullptr);
      chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(PathOf("folder"));
      // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
      // file dialog's own version still runs. Given a folder, it enters it and stays open, which
      // the next two checks confirm.
      static_cast<QDialog*>(chooser)->accept();
      QVERIFY(chooser->isVisible());
      QCOMPARE(QDir(chooser->directory()).absolutePath(), PathOf("folder"));
      QTest::keyClick(chooser, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_F2);
    QTRY_COMPARE(boxes_->choosers_seen, 1);
    QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
    QVERIFY(boxes_->TakeTexts().isEmpty());
  }

  void changesBetweenCommands_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    // The viewer stands on question 4 of 6 when the file changes.
    QTest::newRow("shortened, Next wraps") << "shorten"
                                           << "Next"
                                           << "1"
                                           << "";
    QTest::newRow("shortened, Prev is past the end") << "shorten"
                                                     << "Prev"
                                                     << "3"
                                                     << "Номер вопроса слишком велик!";
    QTest::newRow("shortened to nothing") << "empty"
                                          << "ToB"
                                          << "4"
                                          << "Номер вопроса слишком велик!";
    QTest::newRow("grown") << "grow"
                           << "BitBtn1"
                           << "9"
                           << "";
    QTest::newRow("replaced by a rename: the open file is read") << "replace"
                                                                 << "BitBtn1"
                                                                 << "6"
                                                                 << "";
    QTest::newRow("deleted: the open file is read") << "delete"
                                                    << "Next"
                                                    << "5"
                                                    << "";
  }

  void changesBetweenCommands() {
    QFETCH(QString, change);
    QFETCH(QString, button);
    QFETCH(QString, number);
    QFETCH(QString, message);
    const fs::path base = *dir_ / "base.dat";
    WriteFile(base, NumberedBase(6));
    OpenByChooser(QString::fromStdString(base.string()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    // Three steps from question 1 lead to question 4, where the rows of the data function begin.
    for (int i = 0; i < 3; ++i) {
      Click(Main().Next);
    }
    QCOMPARE(Main().NumL->text(), QStringLiteral("4"));
    if (change == "shorten") {
      // Leaves two whole records and 10 bytes of a third. Prev from 4 asks for question 3, which
      // is no longer whole, so the message comes although the number changes to 3; Next finds
      // nothing after 4 and wraps to 1.
      fs::resize_file(base, 2 * questions::QuestionRecordSize + 10);
    } else if (change == "empty") {
      fs::resize_file(base, 0);
    } else if (change == "grow") {
      // Appending 3 questions to 6 makes 9, so going to the last one shows that the length is
      // taken anew and not remembered from the opening.
      std::ofstream(base, std::ios::binary | std::ios::app) << NumberedBase(3);
    } else if (change == "replace") {
      // The rename puts a base of 2 questions under the name, while the open descriptor stays on
      // the old file with 6. The last question being 6 tells which of the two was read.
      WriteFile(*dir_ / "other.dat", NumberedBase(2));
      fs::rename(*dir_ / "other.dat", base);
    } else if (change == "delete") {
      fs::remove(base);
    }
    auto* pressed = MainControl<QPushButton>(button);
    QVERIFY(pressed != nullptr);
    Click(pressed);
    // A row with an empty message expects no box at all, which is an empty list and not a list
    // holding an empty text.
    QCOMPARE(boxes_->TakeTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(Main().NumL->text(), number);
    ExpectUsable();
  }

  void aRecordCutShortWhileItIsReadFails() {
    WriteFile(*dir_ / "base.dat", NumberedBase(3));
    OpenByChooser(PathOf("base.dat"));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    // The limit falls 50 bytes into the second record: question 1 can be read whole, question 2
    // cannot. Next and the text search both have to read question 2, so both fail, and the number
    // stays at 1.
    files_.readable = questions::QuestionRecordSize + 50;
    Click(Main().Next);
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Read beyond end of file."});
    QCOMPARE(Main().NumL->text(), QStringLiteral("1"));
    Find().F->setText(QStringLiteral("A3"));
    Find().FinV->setChecked(true);
    QTest::mouseClick(Find().Button1, Qt::LeftButton);
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Read beyond end of file."});
    files_.readable = -1;
    ExpectUsable();
  }

  void aWholeSessionWritesNothing() {
    const fs::path base = *dir_ / "base.dat";
    const std::string bytes = NumberedBase(8, 77);
    WriteFile(base, bytes);
    // Taken before the program opens the base, since rewriting the same bytes would show only in
    // the time.
    const fs::file_time_type written = fs::last_write_time(base);
    OpenByChooser(QString::fromStdString(base.string()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    // If no descriptor were found, the -1 would leave all the access bits set, which is not
    // O_RDONLY, so the check also proves that the file is held open.
    QCOMPARE(OpenFlagsOf(base) & O_ACCMODE, O_RDONLY);
    // A text search starts after the current question, so this walk has to end before question 5
    // for "B5" to be found.
    for (QPushButton* button : {Main().Next, Main().Prev, Main().ToB, Main().BitBtn1,
                                Main().ShowAnswers, Main().Next, Main().ShowAnswers}) {
      Click(button);
    }
    TFFind& find = Find();
    find.F->setText(QStringLiteral("B5"));
    find.FinV->setChecked(true);
    QTest::mouseClick(find.Button1, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("5"));
    find.CheckBox2->setChecked(true);
    find.F->setText(QStringLiteral("7"));
    QTest::mouseClick(find.Button1, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("7"));
    OpenByChooser(QString::fromStdString(base.string()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    // The program is closed before the file is compared, so that anything written on closing would
    // be noticed too.
    PressShortcut(&Main(), Qt::Key_F10);
    QTRY_VERIFY(!Main().isVisible());
    std::ifstream in(base, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QVERIFY(after == bytes);
    QCOMPARE(fs::last_write_time(base), written);
  }
};

WINDOW_TEST(FaultTest)
#include "FaultTest.moc"
