#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "testing/Bases.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

using questions::testkit::NumberedBase;

namespace {

const QString BaseFilter = QStringLiteral("Файл базы данных вопросов");
const QString AllFilter = QStringLiteral("Все базы данных (*.dat)");

// What the chooser offers when it opens.
struct Offered {
  QString folder;
  QString name;
  QString filter;
};

}  // namespace

// The program started with a base on its command line, as a file manager or a terminal starts
// it: the base is open as if chosen by F2, and a failed open ends in the error box, after which
// the program goes on.
class OpeningTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  QString Folder() const { return QString::fromStdString(dir_->path().string()); }

  // What F2's chooser offers, once it is cancelled.
  Offered OfferedByTheChooser() {
    Offered offered;
    boxes_->Then([&](QWidget* modal) {
      QFileDialog* chooser = AsChooser(modal);
      offered = {QDir(chooser->directory()).absolutePath(),
                 chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 ShownFilter(chooser)};
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    PressShortcut(&Main(), Qt::Key_F2);
    [&] { QTRY_VERIFY(!offered.filter.isEmpty()); }();
    [&] { QTRY_COMPARE(QApplication::activeModalWidget(), nullptr); }();
    return offered;
  }

 private Q_SLOTS:
  void initTestCase() { start_folder_ = QDir::currentPath(); }
  void init() { PrepareProgram(); }
  void cleanup() {
    QDir::setCurrent(start_folder_);
    StopProgram();
  }

  void withABase_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QString>("filter");
    QTest::newRow("absolute path") << QByteArray("base1.dat") << QByteArray() << BaseFilter;
    QTest::newRow("relative to the current folder")
        << QByteArray("base1.dat") << QByteArray("base1.dat") << BaseFilter;
    QTest::newRow("through . and ..")
        << QByteArray("base2.dat") << QByteArray("./sub/../base2.dat") << BaseFilter;
    QTest::newRow("a name that only all bases list")
        << QByteArray("Вопросы финала.dat") << QByteArray("Вопросы финала.dat") << AllFilter;
    QTest::newRow("a name beginning with a dash")
        << QByteArray("-x.dat") << QByteArray("-x.dat") << AllFilter;
    QTest::newRow("a name that no entry lists")
        << QByteArray("base1.txt") << QByteArray("base1.txt") << BaseFilter;
    // "Финал.dat" as an archive made on Windows unpacks it: no UTF-8.
    QTest::newRow("a name in Windows-1251") << QByteArray("\xD4\xE8\xED\xE0\xEB.dat")
                                            << QByteArray("\xD4\xE8\xED\xE0\xEB.dat") << AllFilter;
  }

  void withABase() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, given);
    QFETCH(QString, filter);
    QVERIFY(QDir().mkpath(PathOf("sub")));
    const std::string path = WriteNamed(name.toStdString(), NumberedBase(3));
    // As the desktop shows the name: the name as given, made absolute; chosen in the chooser, the
    // path the chooser gives.
    const QString chosen = "Файл - " + QFile::decodeName(QByteArray::fromStdString(path));
    const QString shown =
        given.isEmpty() ? chosen : "Файл - " + Folder() + '/' + QFile::decodeName(given);
    QVERIFY(QDir::setCurrent(Folder()));
    StartProgramWith(given.isEmpty() ? path : given.toStdString());
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QCOMPARE(Main().Label3->text(), shown);
    QCOMPARE(Main().Label3->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(Main().Question->text(), QStringLiteral("Вопрос 1"));
    QCOMPARE(Main().VariantA->text(), QStringLiteral("A1") + QString(18, u' '));
    QCOMPARE(Main().VariantB->text(), QStringLiteral("B1") + QString(18, u' '));
    QCOMPARE(Main().VariantC->text(), QStringLiteral("C1") + QString(18, u' '));
    QCOMPARE(Main().VariantD->text(), QStringLiteral("D1") + QString(18, u' '));
    QCOMPARE(Main().Answer1->text(), QString());
    QVERIFY(boxes_->TakeTexts().isEmpty());
    QCOMPARE(QApplication::focusWidget(), Main().Question);

    // F2's chooser offers the file as if it had been chosen there, and choosing it as offered
    // opens it again.
    const Offered offered = OfferedByTheChooser();
    QCOMPARE(offered.folder, Folder());
    QCOMPARE(offered.name, QFile::decodeName(name));
    QCOMPARE(offered.filter, filter);
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QCOMPARE(Main().NumL->text(), QStringLiteral("2"));
    boxes_->Then([](QWidget* chooser) { static_cast<QDialog*>(chooser)->accept(); });
    PressShortcut(&Main(), Qt::Key_F2);
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QCOMPARE(Main().Label3->text(), chosen);
    QVERIFY(boxes_->TakeTexts().isEmpty());
  }

  void withABaseThatCannotBeOpened_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");
    QTest::newRow("a missing file") << "missing.dat"
                                    << "File not found.";
    QTest::newRow("a folder") << "sub"
                              << "File access denied.";
    QTest::newRow("a file in a missing folder") << "nowhere/base1.dat"
                                                << "Invalid filename.";
  }

  void withABaseThatCannotBeOpened() {
    QFETCH(QString, given);
    QFETCH(QString, text);
    QVERIFY(QDir().mkpath(PathOf("sub")));
    QVERIFY(QDir::setCurrent(Folder()));
    // Answered as a person answers it, once it is on screen and active.
    boxes_->Then([](QWidget* box) {
      ExpectModalActive(box);
      x11::PressKey("Return");
    });
    StartProgramWith(given.toStdString());
    QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
    const ModalWatcher::Box box = boxes_->boxes.front();
    QCOMPARE(box.title, QString::fromUtf8(look::ApplicationTitle));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    boxes_->TakeTexts();
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    // The program goes on where a failed open from the chooser leaves it.
    ExpectActive(&Main());
    QCOMPARE(QApplication::focusWidget(), Main().Question);
    QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
    QCOMPARE(Main().NumL->text(), QStringLiteral("0"));
    QTest::mouseClick(Main().Next, Qt::LeftButton);
    QCOMPARE(boxes_->TakeTexts(), QStringList{"Не открыт файл!!! Сначала откройте файл (F2)"});
    const Offered offered = OfferedByTheChooser();
    QCOMPARE(QDir(offered.folder).filePath(offered.name),
             QDir::cleanPath(QDir(Folder()).filePath(given)));
    QCOMPARE(boxes_->stuck, 0);
  }

  // The file that the system opens for the name, or the failure it has, whatever the name's text
  // alone would say.
  void aNameOpensWhatTheSystemOpens_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("error");
    for (const ResolvedName& name : ResolvedNames) {
      QTest::newRow(name.row) << QByteArray(name.given) << QString::fromUtf8(name.opens)
                              << QString::fromUtf8(name.error);
    }
  }

  void aNameOpensWhatTheSystemOpens() {
    QFETCH(QByteArray, given);
    QFETCH(QString, opens);
    QFETCH(QString, error);
    WriteResolvedBases();
    QVERIFY(QDir::setCurrent(Folder()));
    if (!error.isEmpty()) {
      boxes_->Then([](QWidget* box) {
        ExpectModalActive(box);
        x11::PressKey("Return");
      });
    }
    StartProgramWith(given.toStdString());
    if (!error.isEmpty()) {
      QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
      QCOMPARE(boxes_->TakeTexts(), QStringList{error});
      QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
      QCOMPARE(Main().Label3->text(), QStringLiteral("Файл не открыт!"));
      return;
    }
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    QCOMPARE(Main().Question->text(), opens);
    // The name as given, made absolute.
    QCOMPARE(Main().Label3->text(), "Файл - " + Folder() + '/' + QString::fromUtf8(given));
    QVERIFY(boxes_->TakeTexts().isEmpty());
    // F2's chooser offers the file that opened, in the folder it is in.
    const Offered offered = OfferedByTheChooser();
    QCOMPARE(QDir(offered.folder).filePath(offered.name), QDir(Folder()).filePath(opens));
  }

 private:
  QString start_folder_;
};

WINDOW_TEST(OpeningTest)
#include "OpeningTest.moc"
