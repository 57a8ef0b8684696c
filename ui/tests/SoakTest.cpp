/*
 * Sends random clicks, searches and file openings to the main and search windows while a bash
 * child process keeps altering live.dat, and checks the text of the boxes that come up. The bases
 * are written first, since the child and the file-opening commands both take them by name. One
 * generator picks the commands and their arguments, so a seed repeats the sequence of commands,
 * though not its timing against the child. After each command the boxes that the watcher gathered
 * are checked, counted and cleared.
 */
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "questions/QuestionFile.h"
#include "questions/Search.h"
#include "testing/Bases.h"
#include "ui/Look.h"
#include "ui/Program.h"
#include "ui/tests/ModalWatcher.h"
#include "ui/tests/WindowTests.h"

using questions::EncodeRecord;
using questions::RecordSpec;
using questions::testkit::NumberedBase;
using questions::testkit::TempDir;
using questions::testkit::WriteFile;

namespace {

// Records whose fields run through every byte value, zero bytes and spaces included.
std::string EveryByteBase() {
  std::string base;
  for (int r = 0; r < 16; ++r) {
    RecordSpec spec;
    for (int i = 0; i < 100; ++i) {
      // The question bytes run on from record to record: record 2 starts at 200 and wraps to 0 at
      // i = 56.
      spec.question += static_cast<char>((r * 100 + i) % 256);
    }
    for (int v = 0; v < 4; ++v) {
      for (int i = 0; i < 20; ++i) {
        // The 80 variant bytes of a record run on through v: record 0 holds 7 to 86, record 1
        // holds 87 to 166. Sixteen records make 1280 bytes, each value exactly five times.
        spec.variants[v] += static_cast<char>((r * 80 + v * 20 + i + 7) % 256);
      }
    }
    // 0, 17, 34 and so on up to 15 * 17 = 255, both ends of the byte included.
    spec.answer = static_cast<unsigned char>(r * 17);
    spec.unused = static_cast<char>(r);
    base += EncodeRecord(spec);
  }
  return base;
}

// A variable that is unset or is not a whole number gives `fallback`.
int EnvironmentNumber(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok ? value : fallback;
}

}  // namespace

// A long random session through the main window and the search window on hostile bases, while a
// second process keeps shortening, growing and replacing the base that is open. SOAK_COMMANDS sets
// the number of commands (3000 unless set), SOAK_SEED the seed.
class SoakTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyMessageIsTheSystemsOwnAndNothingBreaks() {
    const int commands = EnvironmentNumber("SOAK_COMMANDS", 3000);
    std::mt19937 random(static_cast<unsigned>(EnvironmentNumber("SOAK_SEED", 361)));
    TempDir dir;
    // The script below picks among base0.dat to base5.dat with % 6, so a base added or removed
    // here means a change there too.
    const std::vector<std::string> bases = {EveryByteBase(),       std::string(361 * 5, '\0'),
                                            NumberedBase(40, 100), std::string(),
                                            NumberedBase(1),       std::string(200, ' ')};
    for (std::size_t i = 0; i < bases.size(); ++i) {
      WriteFile(dir / ("base" + std::to_string(i) + ".dat"), bases[i]);
    }
    const QString live = QString::fromStdString((dir / "live.dat").string());
    WriteFile(dir / "live.dat", bases[0]);

    // The other program: replaces the base by a rename, shortens it and grows it, without end.
    QProcess other;
    other.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    // The rename puts a new file under the name, so a handle opened earlier stays with the old
    // one; truncate and cat then alter the new file in place. truncate can also lengthen: after
    // the empty base3.dat it leaves up to 3999 zero bytes. Each round ends with a pause of 1 to 9
    // ms.
    other.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(R"(
                  n=0
                  while :; do
                    n=$(( (n + 1) % 6 ))
                    cp base$n.dat next.tmp && mv -f next.tmp live.dat
                    truncate -s $(( RANDOM % 4000 )) live.dat
                    cat base$(( RANDOM % 6 )).dat >> live.dat
                    sleep 0.00$(( RANDOM % 9 + 1 ))
                  done)")});
    QVERIFY(other.waitForStarted());

    ModalWatcher boxes(1);
    TWindows windows;
    TMainForm& main = windows.MainForm;
    TFFind& find = windows.FFind();
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    const std::set<QString> own = {
        look::FromUtf8(questions::MsgNoFileOpen),    look::FromUtf8(questions::MsgNumberTooLarge),
        look::FromUtf8(questions::MsgGetQEndOfFile), look::FromUtf8(questions::MsgOpenFileFirst),
        look::FromUtf8(questions::MsgEnterNumber),   look::FromUtf8(questions::MsgEndOfFile)};
    // Anchored at both ends, so a box with any text around the message fails as well.
    const QRegularExpression failure(
        QStringLiteral("^(File not found|Invalid filename|Too many open files|File access denied|"
                       "Read beyond end of file|I/O error \\d+)\\.$"));
    const QStringList texts = {QStringLiteral(""),       QStringLiteral("A"), QStringLiteral(" "),
                               QStringLiteral("Вопрос"), QStringLiteral("1"), QStringLiteral("ё日"),
                               QString(QChar(0)),        QString(30, u'x')};
    const QStringList numbers = {QStringLiteral("1"),          QStringLiteral("0"),
                                 QStringLiteral("-1"),         QStringLiteral("$7FFFFFFF"),
                                 QStringLiteral(" 3"),         QStringLiteral("x"),
                                 QStringLiteral("2147483648"), QStringLiteral("40")};

    QElapsedTimer clock;
    clock.start();
    int messages = 0;
    int failures = 0;
    for (int i = 0; i < commands; ++i) {
      // Commands with two case labels come up twice as often, 2 times in 12 on average. Each draw
      // is a statement of its own or the only one in its statement, which keeps the sequence fixed
      // for a seed.
      switch (random() % 12) {
        case 0:
        case 1:
          QTest::mouseClick(main.Next, Qt::LeftButton);
          break;
        case 2:
        case 3:
          QTest::mouseClick(main.Prev, Qt::LeftButton);
          break;
        case 4:
          QTest::mouseClick(main.ToB, Qt::LeftButton);
          break;
        case 5:
          QTest::mouseClick(main.BitBtn1, Qt::LeftButton);
          break;
        case 6:
          QTest::mouseClick(main.ShowAnswers, Qt::LeftButton);
          break;
        case 7:
        case 8:
          find.CheckBox2->setChecked(false);
          find.FinQ->setChecked(random() % 2 == 0);
          find.FinV->setChecked(random() % 2 == 0);
          find.F->setText(texts[static_cast<qsizetype>(random() % texts.size())]);
          find.Button1Click();
          break;
        case 9:
          find.CheckBox2->setChecked(true);
          find.F->setText(numbers[static_cast<qsizetype>(random() % numbers.size())]);
          find.Button1Click();
          break;
        case 10:
          // The choice is handed to the watcher before the chooser opens, as FileOpen() may not
          // return until the chooser is answered.
          boxes.ThenChoose(live);
          main.FileOpen();
          break;
        case 11:
          // The child only reads these numbered files, so they offer a base that holds still,
          // unlike live.dat.
          boxes.ThenChoose(QString::fromStdString(
              (dir / ("base" + std::to_string(random() % bases.size()) + ".dat")).string()));
          main.FileOpen();
          break;
      }
      for (const ModalWatcher::Box& box : boxes.boxes) {
        ++messages;
        if (box.icon == QMessageBox::Critical) {
          ++failures;
          // A failed check leaves the test at once. The destructor of `other` then kills the
          // child, and `dir`, declared earlier, outlives it.
          QVERIFY2(failure.match(box.text).hasMatch(), qPrintable(box.text));
        } else {
          QVERIFY2(own.count(box.text) == 1, qPrintable(box.text));
        }
      }
      // Without this the next command would count and check the same boxes again.
      boxes.boxes.clear();
      QCOMPARE(boxes.stuck, 0);
    }
    // The script loops for ever, so it has to be killed, and is waited for before the folder goes.
    other.kill();
    other.waitForFinished();
    qInfo("soak: %d commands in %.1f s, %d messages, %d of them failures in the error box",
          commands, static_cast<double>(clock.elapsed()) / 1000.0, messages, failures);
    QVERIFY(main.isVisible());
    // A run without a single box would have checked no text at all; SOAK_COMMANDS=0 therefore
    // fails here.
    QVERIFY(messages > 0);
  }
};

WINDOW_TEST(SoakTest)
#include "SoakTest.moc"
