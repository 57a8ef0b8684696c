#include "ui/Accessibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <utility>

#include "questions/QuestionFile.h"
#include "ui/Look.h"
#include "ui/tests/TestMacros.h"
#include "ui/tests/WindowFixture.h"
#include "ui/tests/WindowTests.h"
#include "ui/tests/X11.h"

namespace {

// One event as a screen reader receives it from the accessibility bus.
struct BusEvent {
  // The members stand in the order of the fields on the helper's line, because Read() fills them
  // by position; changing the order here means changing it there and in the helper's output too.
  QString type;
  // For a state change, 1 means that the state was gained and 0 that it was lost.
  int detail1 = 0;
  QString role;
  QString name;
  QString data;
  QString description;
};

// What the accessibility bus tells a screen reader of this process, heard through another
// process (atspi_listener) as a screen reader hears it.
class BusListener {
 public:
  BusListener() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libatspi's caches live to the end of the helper.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The environment and the channel mode apply to a process started afterwards, so both are set
    // before start(). Forwarding the error channel puts the helper's complaints into the test's
    // own output and keeps them out of the lines that Read() parses.
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(ATSPI_LISTENER),
                   {QString::number(QCoreApplication::applicationPid())});
  }
  BusListener(const BusListener&) = delete;
  BusListener& operator=(const BusListener&) = delete;
  ~BusListener() {
    // The end of its standard input tells the helper to finish. One that is still running after 3
    // s is killed, and the second wait collects it before process_ is destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  bool Ready() {
    Read();
    return ready_;
  }
  const QList<BusEvent>& Events() {
    Read();
    return events_;
  }
  void Forget() {
    Read();
    events_.clear();
  }
  // Whether a screen reader was told to speak `text` by itself: an announcement, or a
  // notification that appeared.
  bool Heard(const QString& text) {
    for (const BusEvent& event : Events()) {
      if ((event.type == QLatin1String("object:announcement") && event.data == text) ||
          (event.type == QLatin1String("object:state-changed:showing") && event.detail1 == 1 &&
           event.role == QLatin1String("notification") && event.name == text)) {
        return true;
      }
    }
    return false;
  }
  // Whether the listener has passed on a change of an object's name to `name`.
  bool Renamed(const QString& name) {
    for (const BusEvent& event : Events()) {
      if (event.type == QLatin1String("object:property-change:accessible-name") &&
          event.name == name) {
        return true;
      }
    }
    return false;
  }
  // Everything heard so far, for a failure's message.
  QByteArray Log() {
    QStringList lines;
    for (const BusEvent& event : Events()) {
      lines << QStringList{event.type, QString::number(event.detail1),
                           event.role, event.name,
                           event.data, event.description}
                   .join(QStringLiteral(" | "));
    }
    return lines.join(u'\n').toUtf8();
  }

 private:
  // Takes just the complete lines that QProcess has buffered and never waits. New output arrives
  // while the event loop runs, which is why callers poll with the QTRY macros.
  void Read() {
    while (process_.canReadLine()) {
      // readLine() keeps the line break, which chopped(1) removes; left in place, it would spoil
      // the comparison with READY and the last field.
      const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
      if (line == QLatin1String("READY")) {
        ready_ = true;
        continue;
      }
      const QStringList fields = line.split(u'\t');
      // The word EVENT and six values make 7 fields. split() keeps empty ones, so an event without
      // a description still has 7; a line with another count is passed over.
      if (fields.size() == 7 && fields[0] == QLatin1String("EVENT")) {
        events_.append({fields[1], fields[2].toInt(), fields[3], fields[4], fields[5], fields[6]});
      }
    }
  }

  QProcess process_;
  bool ready_ = false;
  QList<BusEvent> events_;
};

// The main window's tab order.
const char* const TabOrder[] = {"Question", "VariantA",    "VariantC", "VariantB", "VariantD",
                                "Answer1",  "ShowAnswers", "Next",     "Prev",     "FindBtn",
                                "NumL",     "ToB",         "BitBtn1"};

enum class Command {
  None,
  OpenWithChooser,
  Next,
  Prev,
  ToB,
  BitBtn1,
  FindNext,
  GoToNumber,
  ShowAnswer,
  HideAnswer,
  NextWithAnswerShown,
};

// A record of texts given as a field shows them, with U+0000 for a zero byte, each filled up to
// its width with `fill`; the variants are the letter and `number` ("A2").
std::string Record(const QString& question, int number, unsigned char answer, char fill) {
  const auto bytes = [](const QString& text) { return look::ToWindows1251(text)->toStdString(); };
  const QString n = QString::number(number);
  return questions::EncodeRecord({bytes(question),
                                  {bytes("A" + n), bytes("B" + n), bytes("C" + n), bytes("D" + n)},
                                  answer,
                                  fill});
}

// Every accessible object of `window` as a screen reader reads it from the bus, each as its role,
// name, description and text (atspi_listener --objects).
QList<QStringList> BusObjects(const QWidget& window) {
  QProcess process;
  process.start(QStringLiteral(ATSPI_LISTENER),
                {QStringLiteral("--objects"), QString::number(QCoreApplication::applicationPid()),
                 window.windowTitle()});
  // The program answers the questions on the bus while the test waits.
  [&] { QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 60000); }();
  QList<QStringList> objects;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QStringList fields = QString::fromUtf8(line).split(u'\t');
    if (fields.size() == 5 && fields[0] == QLatin1String("OBJECT")) {
      objects << fields.mid(1);
    }
  }
  return objects;
}

}  // namespace

// Lets a test's data table have a column of this type. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

// What a screen reader is told on the accessibility bus: what each command put on screen, the
// About window, and the name of each field before its text.
class AccessibilityTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Listens on the bus, until the bus carries this process's events to the listener: Qt learns of
  // a new listener a little later.
  void StartListening() {
    listener_ = std::make_unique<BusListener>();
    // The accessibility bus of a new session starts when first asked for.
    QTRY_VERIFY_WITH_TIMEOUT(listener_->Ready(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
    probe_ = std::make_unique<QWidget>();
    probe_->setWindowTitle(QStringLiteral("probe"));
    probe_->resize(80, 40);
    probe_->show();
    QVERIFY(QTest::qWaitForWindowExposed(probe_.get()));
    const QString hello = QStringLiteral("Проверка связи");
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
          accessibility::Announce(*probe_, hello);
          return listener_->Heard(hello);
        }(),
        listener_->Log(), 30000);
    probe_->hide();
    listener_->Forget();
  }
  // Forgets every event of this process so far, once the listener has passed them all on. The
  // listener, as a screen reader, asks the program for each event's object and may be well behind
  // it under load; what it passes on after this happened after the call. False if it has not
  // caught up within the time of a QTRY check.
  [[nodiscard]] bool CaughtUp() {
    const QString mark = QStringLiteral("Метка %1").arg(++marks_);
    probe_->setAccessibleName(mark);
    if (!QTest::qWaitFor([&] { return listener_->Renamed(mark); })) {
      return false;
    }
    listener_->Forget();
    return true;
  }
  static QString Question(int n) { return QStringLiteral("Вопрос № %1. Вопрос %1.").arg(n); }
  void Run(Command command) {
    switch (command) {
      case Command::None:
        break;
      case Command::OpenWithChooser:
        OpenByChooser(Write(QStringLiteral("base2.dat"), questions::testkit::NumberedBase(6)));
        break;
      case Command::Next:
        ClickOn(Main().Next);
        break;
      case Command::Prev:
        ClickOn(Main().Prev);
        break;
      case Command::ToB:
        ClickOn(Main().Next);
        QTRY_VERIFY(listener_->Heard(Question(2)));
        listener_->Forget();
        ClickOn(Main().ToB);
        break;
      case Command::BitBtn1:
        ClickOn(Main().BitBtn1);
        break;
      case Command::FindNext:
      case Command::GoToNumber:
        ClickOn(Main().FindBtn);
        ExpectActive(&Find());
        if (command == Command::GoToNumber) {
          ClickOn(Find().CheckBox2);
          QTRY_VERIFY(Find().CheckBox2->isChecked());
        }
        ClickOn(Find().F);
        QTRY_VERIFY(Find().F->hasFocus());
        // The third question is the first after the first whose question holds "3".
        x11::PressKey("3");
        QTRY_COMPARE(Find().F->text(), QStringLiteral("3"));
        ClickOn(Find().Button1);
        break;
      case Command::ShowAnswer:
      case Command::HideAnswer:
        ClickOn(Main().ShowAnswers);
        if (command == Command::HideAnswer) {
          QTRY_VERIFY(listener_->Heard(QStringLiteral("Правильный ответ: A")));
          listener_->Forget();
          ClickOn(Main().ShowAnswers);
        }
        break;
      case Command::NextWithAnswerShown:
        ClickOn(Main().ShowAnswers);
        QTRY_VERIFY(listener_->Heard(QStringLiteral("Правильный ответ: A")));
        listener_->Forget();
        ClickOn(Main().Next);
        break;
    }
  }

 private Q_SLOTS:
  void initTestCase() { StartListening(); }
  void init() { listener_->Forget(); }
  void cleanup() { StopProgram(); }
  void cleanupTestCase() {
    listener_.reset();
    probe_.reset();
  }

  // The column "heard" may hold %1 for the folder of the base, which is known only once the test
  // runs; "focus" is the object name of the control that must have the focus at the end.
  void eachCommandSpeaksWhatItShowed_data() {
    QTest::addColumn<bool>("withBase");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("focus");
    const QString file = QString::fromUtf8("Файл - ");
    QTest::newRow("start without a base")
        << false << Command::None << QString::fromUtf8("Файл не открыт!") << "Question";
    QTest::newRow("start with a base")
        << true << Command::None << file + "%1/base1.dat. " + Question(1) << "Question";
    QTest::newRow("a base opened with the chooser")
        << false << Command::OpenWithChooser << file + "%1/base2.dat. " + Question(1) << "Question";
    QTest::newRow("next question") << true << Command::Next << Question(2) << "Next";
    // Starting from question 1, one step back goes round to the last of the four.
    QTest::newRow("previous question, round to the last")
        << true << Command::Prev << Question(4) << "Prev";
    QTest::newRow("first question") << true << Command::ToB << Question(1) << "ToB";
    QTest::newRow("last question") << true << Command::BitBtn1 << Question(4) << "BitBtn1";
    QTest::newRow("a match found") << true << Command::FindNext << Question(3) << "Button1";
    QTest::newRow("a number gone to") << true << Command::GoToNumber << Question(3) << "Button1";
    QTest::newRow("answer shown") << true << Command::ShowAnswer
                                  << QString::fromUtf8("Правильный ответ: A") << "ShowAnswers";
    QTest::newRow("answer hidden") << true << Command::HideAnswer
                                   << QString::fromUtf8("Правильный ответ скрыт.") << "ShowAnswers";
    QTest::newRow("next question with the answer on show")
        << true << Command::NextWithAnswerShown
        << Question(2) + QString::fromUtf8(" Правильный ответ: B") << "Next";
  }
  void eachCommandSpeaksWhatItShowed() {
    QFETCH(bool, withBase);
    QFETCH(Command, command);
    QFETCH(QString, heard);
    QFETCH(QString, focus);
    if (withBase) {
      PrepareProgram();
      // The base is written before the start, because its path is handed to the program as if
      // named on the command line.
      const QString path = Write(QStringLiteral("base1.dat"), questions::testkit::NumberedBase(4));
      StartProgramWith(path.toStdString());
      QVERIFY(QTest::qWaitForWindowActive(&Main()) && KnowsItsPlace(Main()));
    } else {
      QVERIFY(StartProgram());
    }
    const QString folder = QString::fromStdString(dir_->path().string());
    // With Command::None the start itself is under test, so its announcement must not be
    // forgotten.
    if (command != Command::None) {
      // What the start said is not what the command says.
      QTRY_VERIFY2(
          listener_->Heard(
              withBase ? QString::fromUtf8("Файл - %1/base1.dat. %2").arg(folder, Question(1))
                       : QString::fromUtf8("Файл не открыт!")),
          listener_->Log());
      listener_->Forget();
    }
    Run(command);
    // Puts the folder into the expected text: with /tmp/x, the row "start with a base" expects
    // "Файл - /tmp/x/base1.dat. " followed by Question(1). A text without %1 stays as it is.
    heard = heard.arg(folder);
    QTRY_VERIFY2(listener_->Heard(heard), listener_->Log());
    // Said once, and the focus stayed where the user had put it.
    int times = 0;
    for (const BusEvent& event : listener_->Events()) {
      times += (event.type == QLatin1String("object:announcement") && event.data == heard) ||
                       (event.role == QLatin1String("notification") && event.detail1 == 1 &&
                        event.name == heard)
                   ? 1
                   : 0;
    }
    QCOMPARE(times, 1);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    // Compared by object name, so that one column serves controls of the main window and of the
    // search window alike.
    QCOMPARE(focused->objectName(), focus);
  }

  void theAboutWindowIsADialogThatReadsItsTexts() {
    QVERIFY(StartProgram());
    listener_->Forget();
    x11::PressKey("F1");
    QTRY_VERIFY2(
        [&] {
          // One event has to meet the whole condition: the window becomes active, as a dialog,
          // with its title as the name and its texts as the description.
          for (const BusEvent& event : listener_->Events()) {
            if (event.type == QLatin1String("window:activate") &&
                event.role == QLatin1String("dialog") &&
                event.name == QString::fromUtf8("О программе") &&
                event.description ==
                    QString::fromUtf8("Просмотр вопросов компьютерной игры Тиверон. Сайт: "
                                      "www.tiveron.example. E-mail: author@tiveron.example. Игру "
                                      "\"Тиверон\" Вы можете скачать по адресу: "
                                      "games.tiveron.example")) {
              return true;
            }
          }
          return false;
        }(),
        listener_->Log());
    // The button must stay out of the focus order, so that opening the window does not put the
    // focus on it.
    QCOMPARE(About().SpeedButton1->focusPolicy(), Qt::NoFocus);
  }

  void announcementsInARowAreEachHeardWithTheirOwnText() {
    QVERIFY(StartProgram());
    QTRY_VERIFY2(listener_->Heard(QString::fromUtf8("Файл не открыт!")), listener_->Log());
    QVERIFY2(CaughtUp(), listener_->Log());
    // Both made before the listener can ask for anything of the first.
    const QString first = QString::fromUtf8("Вопрос № 1. Вопрос 1.");
    const QString second = QString::fromUtf8("Вопрос № 2. Вопрос 2.");
    accessibility::Announce(Main(), first);
    accessibility::Announce(Main(), second);
    QTRY_VERIFY2(listener_->Heard(first) && listener_->Heard(second), listener_->Log());
  }

  void eachFieldIsNamedBeforeItsText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tabs");
    QTest::newRow("VariantA") << "VariantA" << QString::fromUtf8("Вариант A") << 1;
    QTest::newRow("VariantC") << "VariantC" << QString::fromUtf8("Вариант C") << 2;
    QTest::newRow("VariantB") << "VariantB" << QString::fromUtf8("Вариант B") << 3;
    QTest::newRow("VariantD") << "VariantD" << QString::fromUtf8("Вариант D") << 4;
    QTest::newRow("Answer1, empty") << "Answer1" << QString::fromUtf8("Правильный ответ") << 5;
    QTest::newRow("NumL") << "NumL" << QString::fromUtf8("Номер вопроса") << 10;
    QTest::newRow("Question, round the window") << "Question" << QString::fromUtf8("Вопрос") << 13;
  }
  void eachFieldIsNamedBeforeItsText() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(int, tabs);
    QVERIFY(StartProgram());
    OpenByChooser(Write(QStringLiteral("base.dat"), questions::testkit::NumberedBase(2)));
    QTRY_VERIFY(
        listener_->Heard(QString::fromUtf8("Файл - %1/base.dat. %2")
                             .arg(QString::fromStdString(dir_->path().string()), Question(1))));
    ExpectActive(&Main());
    QTRY_COMPARE(QApplication::focusWidget(), MainControl(QStringLiteral("Question")));
    for (int i = 1; i < tabs; ++i) {
      x11::PressKey("Tab");
    }
    QTRY_COMPARE(QApplication::focusWidget(), MainControl(TabOrder[(tabs - 1) % 13]));
    QVERIFY2(CaughtUp(), listener_->Log());
    x11::PressKey("Tab");
    QTRY_COMPARE(QApplication::focusWidget(), MainControl(field));
    // The first that a screen reader hears of the field is that it has the focus; its text is
    // selected after that, as the platform does for a field reached by Tab.
    auto* edit = MainControl<QLineEdit>(field);
    if (!edit->text().isEmpty()) {
      QTRY_COMPARE(edit->selectedText(), edit->text());
    }
    QTRY_VERIFY2(
        [&] {
          for (const BusEvent& event : listener_->Events()) {
            if (event.name == name && event.type == QLatin1String("object:state-changed:focused") &&
                event.detail1 == 1) {
              return true;
            }
          }
          return false;
        }(),
        listener_->Log());
    for (const BusEvent& event : listener_->Events()) {
      if (event.name != name) {
        continue;
      }
      QVERIFY2(event.type == QLatin1String("object:state-changed:focused") ||
                   event.type == QLatin1String("object:property-change:accessible-name"),
               listener_->Log());
      break;
    }
  }

  // A zero byte is a character of the record like any other, which a field shows as a space: what
  // a screen reader is told, announced or read from a field, is that space, and nothing after it
  // is lost (a string on the bus ends at a zero byte).
  void aZeroByteCutsNothingShort_data() {
    QTest::addColumn<QByteArray>("base");
    // The second question as its field shows it.
    QTest::addColumn<QString>("question");
    const QString first = QString::fromUtf8("Первый вопрос");
    const QString second = QString::fromUtf8("Второй вопрос");
    QTest::newRow("a base padded with zero bytes")
        << QByteArray::fromStdString(Record(first, 1, 1, '\0') + Record(second, 2, 3, '\0'))
        << second + QString(100 - second.size(), u' ');
    QTest::newRow("a zero byte inside a question")
        << QByteArray::fromStdString(Record(first, 1, 1, ' ') +
                                     Record(QString(second).replace(u' ', QChar(u'\0')), 2, 3, ' '))
        << second;
  }
  void aZeroByteCutsNothingShort() {
    QFETCH(QByteArray, base);
    QFETCH(QString, question);
    PrepareProgram();
    StartProgramWith(Write(QStringLiteral("zero.dat"), base.toStdString()).toStdString());
    QVERIFY(QTest::qWaitForWindowActive(&Main()) && KnowsItsPlace(Main()));
    QTRY_COMPARE(Main().NumL->text(), QStringLiteral("1"));
    ClickOn(Main().ShowAnswers);
    QTRY_VERIFY2(listener_->Heard(QString::fromUtf8("Правильный ответ: A")), listener_->Log());
    listener_->Forget();
    ClickOn(Main().Next);
    QTRY_VERIFY2(
        listener_->Heard(QString::fromUtf8("Вопрос № 2. Второй вопрос. Правильный ответ: C")),
        listener_->Log());

    // What each field of the record holds for a screen reader: in the program, and as the bus
    // carries it.
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("Question"), question},
        {QStringLiteral("VariantA"), "A2" + QString(18, u' ')},
        {QStringLiteral("VariantB"), "B2" + QString(18, u' ')},
        {QStringLiteral("VariantC"), "C2" + QString(18, u' ')},
        {QStringLiteral("VariantD"), "D2" + QString(18, u' ')}};
    const QList<QStringList> objects = BusObjects(Main());
    for (const auto& [field, text] : fields) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(MainControl(field));
      QVERIFY(accessible != nullptr && accessible->textInterface() != nullptr);
      QCOMPARE(accessible->text(QAccessible::Value), text);
      QAccessibleTextInterface* text_iface = accessible->textInterface();
      QCOMPARE(text_iface->text(0, text_iface->characterCount()), text);
      const QStringList expected = {accessible->text(QAccessible::Name),
                                    accessible->text(QAccessible::Description), text};
      QStringList heard;
      for (const QStringList& object : objects) {
        if (object.value(1) == expected[0]) {
          heard << object.mid(1).join(u'|');
        }
      }
      QVERIFY2(heard.contains(expected.join(u'|')),
               qPrintable(field + ": " + expected.join(u'|') + " not in: " + heard.join(u'\n')));
    }
  }

 private:
  std::unique_ptr<BusListener> listener_;
  // A window of the test's own, never renamed but by CaughtUp().
  std::unique_ptr<QWidget> probe_;
  int marks_ = 0;
};

WINDOW_TEST(AccessibilityTest)
#include "AccessibilityTest.moc"
