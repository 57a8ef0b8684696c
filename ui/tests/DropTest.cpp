#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <memory>
#include <string>

#include "testing/Bases.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

using questions::testkit::NumberedBase;

namespace {

const QString NoFile = QStringLiteral("Файл не открыт!");

// "Финал.dat" as an archive made on Windows unpacks it: no UTF-8.
const std::string Windows1251Name = "\xD4\xE8\xED\xE0\xEB.dat";

// The file: URL of a local path given as bytes, as a file manager makes it.
QUrl UrlOf(const std::string& path) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"),
                           QUrl::StrictMode);
}

// Counts the drag-enters and drag-moves that reach the controls of one window, whichever control
// Qt gives them to.
class DragCounter final : public QObject {
 public:
  explicit DragCounter(const QWidget& window) : window_(window) {
    QApplication::instance()->installEventFilter(this);
  }

  int seen = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) &&
        widget != nullptr && widget->window() == &window_) {
      ++seen;
    }
    return false;
  }

 private:
  const QWidget& window_;
};

// The next line that `process` writes, without its line end.
QString NextLine(QProcess& process) {
  [&] { QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 20000); }();
  return QString::fromUtf8(process.readLine()).trimmed();
}

}  // namespace

// Drops of a base on the program's windows, as a file manager makes them: one local file opens
// as if chosen by F2; anything else is refused while the user still drags, and so is every drop
// while a box or the chooser is open.
class DropTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Data as dragged from elsewhere: `kind` names what. `opened_` is the path that Label3 names
  // when it opens.
  std::unique_ptr<QMimeData> Dragged(const QString& kind) {
    auto data = std::make_unique<QMimeData>();
    const QString base = Write("base1.dat", NumberedBase(3));
    opened_ = base;
    if (kind == "text alone") {
      data->setText(QStringLiteral("нигде"));
    } else if (kind == "two bases") {
      data->setUrls(
          {QUrl::fromLocalFile(base), QUrl::fromLocalFile(Write("base2.dat", NumberedBase(2)))});
    } else if (kind == "a folder") {
      QDir().mkpath(PathOf("folder"));
      data->setUrls({QUrl::fromLocalFile(PathOf("folder"))});
    } else if (kind == "a web address") {
      data->setUrls({QUrl(QStringLiteral("https://example.org/base1.dat"))});
    } else if (kind == "a file of another machine") {
      QUrl url = QUrl::fromLocalFile(base);
      url.setHost(QStringLiteral("elsewhere.example.org"));
      data->setUrls({url});
    } else if (kind == "a file of this machine by its name") {
      QUrl url = QUrl::fromLocalFile(base);
      url.setHost(QStringLiteral("localhost"));
      data->setUrls({url});
    } else if (kind == "a missing file") {
      data->setUrls({QUrl::fromLocalFile(PathOf("missing.dat"))});
    } else if (kind == "one base named in Windows-1251") {
      const std::string path = WriteNamed(Windows1251Name, NumberedBase(3));
      data->setUrls({UrlOf(path)});
      // As the desktop shows the name.
      opened_ = QFile::decodeName(QByteArray::fromStdString(path));
    } else if (kind == "a NUL byte after a base's name") {
      // The path up to the NUL names a base, and so does the path without the NUL.
      Write("base1.dat.txt", NumberedBase(2));
      data->setUrls({QUrl::fromEncoded(QUrl::fromLocalFile(base).toEncoded() + "%00.txt")});
    } else if (kind == "a base's name without its folder") {
      // Resolved against the current folder (the base's, see byTheWindowsOwnHandling), it would
      // name a base.
      data->setUrls({QUrl(QStringLiteral("file:base1.dat"))});
    } else {
      data->setUrls({QUrl::fromLocalFile(base)});
    }
    return data;
  }

  QWidget* Target(const QString& target) {
    if (target == "search window" || target == "search field") {
      QTest::mouseClick(Main().FindBtn, Qt::LeftButton);
      return target == "search window" ? static_cast<QWidget*>(&Find()) : Find().F;
    }
    if (target == "About window") {
      PressShortcut(&Main(), Qt::Key_F1);
      return &About();
    }
    if (target == "read-only field") {
      return Main().Question;
    }
    if (target == "answer field") {
      return Main().Answer1;
    }
    return &Main();
  }

  // A drag-enter, a drag-move and a drop on `target`, as Qt hands them to it; whether each was
  // taken, as a copy.
  static QList<bool> DragAndDrop(QWidget* target, const QMimeData& data,
                                 Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                                 Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at + QPoint(1, 1), actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at + QPoint(1, 1)), actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    QList<bool> taken;
    for (const QDropEvent* event :
         {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
      taken << (event->isAccepted() && event->dropAction() == Qt::CopyAction);
    }
    return taken;
  }

  void ExpectNothingOpened() {
    // The open would have been queued by the drop.
    QCoreApplication::processEvents();
    QCOMPARE(Main().Label3->text(), NoFile);
    QVERIFY(boxes_->TakeTexts().isEmpty());
  }

 private Q_SLOTS:
  void initTestCase() { start_folder_ = QDir::currentPath(); }
  void init() { QVERIFY(StartProgram()); }
  void cleanup() {
    QDir::setCurrent(start_folder_);
    // A drag that a failure left held would hold the next test's pointer.
    if (button_held_) {
      x11::ReleaseButton();
      button_held_ = false;
    }
    StopProgram();
  }

  void byTheWindowsOwnHandling_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("outcome");
    for (const char* target : {"main window", "read-only field", "answer field", "search window",
                               "search field", "About window"}) {
      const bool field =
          QByteArray(target) == "answer field" || QByteArray(target) == "search field";
      const std::pair<const char*, const char*> kinds[] = {
          {"one base", "opens"},
          {"one base offered as a move", "opens"},
          {"one base offered for a move only", "refused"},
          {"two bases", "refused"},
          {"a folder", "refused"},
          {"a web address", "refused"},
          {"a file of another machine", "refused"},
          {"a file of this machine by its name", "opens"},
          {"a missing file", "fails"},
          {"one base named in Windows-1251", "opens"},
          {"a NUL byte after a base's name", "refused"},
          {"a base's name without its folder", "refused"},
          {"text alone", field ? "the field takes it" : "refused"}};
      for (auto [kind, outcome] : kinds) {
        QTest::addRow("%s, %s", target, kind) << target << kind << outcome;
      }
    }
  }

  void byTheWindowsOwnHandling() {
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QFETCH(QString, outcome);
    QVERIFY(QDir::setCurrent(Folder()));
    const std::unique_ptr<QMimeData> data = Dragged(kind);
    QWidget* widget = Target(target);
    const bool move_only = kind == "one base offered for a move only";
    const QList<bool> taken =
        DragAndDrop(widget, *data, move_only ? Qt::MoveAction : Qt::CopyAction | Qt::MoveAction,
                    kind == "one base offered as a move" ? Qt::ShiftModifier : Qt::NoModifier);
    const bool takes = outcome != "refused";
    QCOMPARE(taken, (QList<bool>{takes, takes, takes}));
    // Not while the drop is going on for the program it comes from.
    QCOMPARE(Main().Label3->text(), NoFile);
    if (outcome == "opens") {
      QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
      QCOMPARE(Main().Label3->text(), "Файл - " + opened_);
      QCOMPARE(Main().Question->text(), QStringLiteral("Вопрос 1"));
      QVERIFY(boxes_->TakeTexts().isEmpty());
    } else if (outcome == "fails") {
      QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
      QCOMPARE(boxes_->TakeTexts(), QStringList{"File not found."});
      QCOMPARE(Main().Label3->text(), NoFile);
    } else if (outcome == "the field takes it") {
      QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), QStringLiteral("нигде"));
      ExpectNothingOpened();
    } else {
      ExpectNothingOpened();
    }
  }

  void notWhileABoxOrTheChooserIsOpen_data() {
    QTest::addColumn<bool>("chooser");
    QTest::newRow("message box") << false;
    QTest::newRow("chooser") << true;
  }

  void notWhileABoxOrTheChooserIsOpen() {
    QFETCH(bool, chooser);
    const std::unique_ptr<QMimeData> data = Dragged("one base");
    QList<bool> on_main;
    QList<bool> on_answer;
    boxes_->Then([&](QWidget* modal) {
      on_main = DragAndDrop(&Main(), *data);
      on_answer = DragAndDrop(Main().Answer1, *data);
      QTest::keyClick(modal, chooser ? Qt::Key_Escape : Qt::Key_Return);
    });
    if (chooser) {
      QTest::keyClick(&Main(), Qt::Key_F2);
    } else {
      QTest::mouseClick(Main().Next, Qt::LeftButton);
    }
    QTRY_VERIFY(!on_main.isEmpty());
    QCOMPARE(on_main, (QList<bool>{false, false, false}));
    QCOMPARE(on_answer, (QList<bool>{false, false, false}));
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    boxes_->TakeTexts();
    ExpectNothingOpened();
    // Once it is closed, the same drop opens the base.
    QCOMPARE(DragAndDrop(&Main(), *data), (QList<bool>{true, true, true}));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
  }

  // The whole way, as from a file manager: another program drags over the X11 drag-and-drop
  // protocol (XDND) and a person moves the mouse and lets go over the main window.
  void fromAnotherProgram_data() {
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one base") << QByteArrayList{"base1.dat"} << true;
    QTest::newRow("one base named in Windows-1251")
        << QByteArrayList{QByteArray::fromStdString(Windows1251Name)} << true;
    QTest::newRow("two bases") << QByteArrayList{"base1.dat", "base2.dat"} << false;
    QTest::newRow("a folder") << QByteArrayList{"folder"} << false;
  }

  void fromAnotherProgram() {
    QFETCH(QByteArrayList, files);
    QFETCH(bool, opens);
    Write("base1.dat", NumberedBase(3));
    Write("base2.dat", NumberedBase(2));
    WriteNamed(Windows1251Name, NumberedBase(3));
    QVERIFY(QDir().mkpath(PathOf("folder")));
    QStringList urls;
    std::string first;
    for (const QByteArray& file : files) {
      const std::string path = (QFile::encodeName(Folder()) + '/' + file).toStdString();
      first = first.empty() ? path : first;
      urls << QString::fromLatin1(UrlOf(path).toEncoded());
    }
    QProcess source;
    QCOMPARE(DragFromAnotherProgram(source, urls),
             opens ? QStringLiteral("copy") : QStringLiteral("ignore"));
    if (opens) {
      QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
      QCOMPARE(Main().Label3->text(),
               "Файл - " + QFile::decodeName(QByteArray::fromStdString(first)));
      QVERIFY(boxes_->TakeTexts().isEmpty());
    } else {
      ExpectNothingOpened();
    }
    source.closeWriteChannel();
    QVERIFY(source.waitForFinished(20000));
    QCOMPARE(source.exitCode(), 0);
  }

  // The file that the system opens for the path of the dropped file: URL, or the failure it has,
  // whatever the path's text alone would say; given through Qt's own drop events, and the whole
  // way from another program. A path that ends in "/" is refused at once, as a folder's.
  void aNameOpensWhatTheSystemOpens_data() {
    QTest::addColumn<bool>("from_another_program");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("error");
    for (const bool from_another_program : {false, true}) {
      for (const ResolvedName& name : ResolvedNames) {
        QTest::addRow("%s, %s", from_another_program ? "from another program" : "Qt's events",
                      name.row)
            << from_another_program << QByteArray(name.given) << QString::fromUtf8(name.opens)
            << QString::fromUtf8(name.error);
      }
    }
  }

  void aNameOpensWhatTheSystemOpens() {
    QFETCH(bool, from_another_program);
    QFETCH(QByteArray, given);
    QFETCH(QString, opens);
    QFETCH(QString, error);
    WriteResolvedBases();
    const std::string path = (QFile::encodeName(Folder()) + '/' + given).toStdString();
    const bool refused = given.endsWith('/');
    QProcess source;
    if (from_another_program) {
      QCOMPARE(DragFromAnotherProgram(source, {QString::fromLatin1(UrlOf(path).toEncoded())}),
               refused ? QStringLiteral("ignore") : QStringLiteral("copy"));
    } else {
      // As a drop from elsewhere carries it.
      QMimeData data;
      data.setData(QStringLiteral("text/uri-list"), UrlOf(path).toEncoded() + "\r\n");
      QCOMPARE(DragAndDrop(&Main(), data), (QList<bool>{!refused, !refused, !refused}));
    }
    if (refused) {
      ExpectNothingOpened();
    } else if (!error.isEmpty()) {
      QTRY_COMPARE(boxes_->boxes.size(), std::size_t{1});
      QCOMPARE(boxes_->TakeTexts(), QStringList{error});
      QCOMPARE(Main().Label3->text(), NoFile);
    } else {
      QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
      QCOMPARE(Main().Question->text(), opens);
      QCOMPARE(Main().Label3->text(),
               "Файл - " + QFile::decodeName(QByteArray::fromStdString(path)));
      QVERIFY(boxes_->TakeTexts().isEmpty());
    }
    if (from_another_program) {
      source.closeWriteChannel();
      QVERIFY(source.waitForFinished(20000));
      QCOMPARE(source.exitCode(), 0);
    }
  }

 private:
  QString Folder() const { return QFileInfo(PathOf("base1.dat")).absolutePath(); }

  // Another program drags `urls` over the X11 drag-and-drop protocol (XDND), started in `source`,
  // and a person moves the mouse and lets go over the main window; what the program said the
  // target took ("copy" or "ignore"). The source serves the data until its input is closed.
  QString DragFromAnotherProgram(QProcess& source, const QStringList& urls) {
    source.start(QStringLiteral(DRAG_SOURCE), urls);
    if (!source.waitForStarted()) {
      return QStringLiteral("not started");
    }
    const QStringList ready = NextLine(source).split(u' ');
    if (ready.value(0) != QLatin1String("ready")) {
      return QStringLiteral("not ready: ") + ready.join(u' ');
    }
    const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());
    const QPoint to = Main().mapToGlobal(Main().rect().center());

    DragCounter drags(Main());
    x11::MovePointer(from);
    x11::PressButton();
    button_held_ = true;
    const QString dragging = NextLine(source);
    if (dragging != QLatin1String("dragging")) {
      return QStringLiteral("not dragging: ") + dragging;
    }
    x11::MovePointer(from - QPoint(20, 20));
    x11::MovePointer((from + to) / 2);
    x11::MovePointer(to);
    // Once the window has had the drag, it has answered whether it takes it: then the button is
    // let go.
    [&] { QTRY_VERIFY(drags.seen >= 1); }();
    x11::ReleaseButton();
    button_held_ = false;
    return NextLine(source);
  }

  bool button_held_ = false;
  QString opened_;
  QString start_folder_;
};

WINDOW_TEST(DropTest)
#include "DropTest.moc"
