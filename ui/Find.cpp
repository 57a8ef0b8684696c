#include "ui/Find.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <optional>

#include "questions/Viewer.h"
#include "ui/Accessibility.h"
#include "ui/Boxes.h"
#include "ui/Hints.h"
#include "ui/Look.h"
#include "ui/Timings.h"

namespace {

QCheckBox* NewCheckBox(QWidget* parent, const char* text, const QRect& geometry, bool ticked) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setGeometry(geometry);
  box->setChecked(ticked);
  return box;
}

}  // namespace

TFFind::TFFind(questions::ViewerState& viewer, const QWidget& main_window)
    : QWidget(nullptr), viewer_(viewer), main_window_(main_window) {
  CreateControls();
  ConnectControls();
}

TFFind::~TFFind() = default;

void TFFind::CreateControls() {
  setWindowTitle(QString::fromUtf8("Поиск вопросов"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Closing the main window ends the program, whether or not this one is on show.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The number box's tooltip shows also while another window of the program is the active one.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setFont(look::MsSansSerif(11));
  setFixedSize(540, 66);
  move(208, 228);

  Label1 = look::NewLabel(this, "Искать:", 8, 8, look::MsSansSerif(13));
  F = new accessibility::FieldEdit(this);
  F->setGeometry(64, 8, 465, 21);
  F->setAccessibleName(QString::fromUtf8("Искать"));
  Label1->setBuddy(F);
  FinQ = NewCheckBox(this, "В вопросах", {8, 40, 89, 25}, true);
  FinV = NewCheckBox(this, "В вариантах ответов", {96, 40, 129, 25}, false);
  CheckBox2 = NewCheckBox(this, "По номеру", {240, 40, 97, 25}, false);
  const QString number_hint =
      QString::fromUtf8("В поле \"Искать\" введите номер вопроса и нажмите кнопку \"Найти далее\"");
  HintTracker::SetHint(CheckBox2, number_hint, HintTracker::WithTooltip);
  Button1 = new QPushButton(QString::fromUtf8("Найти далее"), this);
  Button1->setGeometry(424, 40, 105, 25);
  // Enter presses the button only while it has the focus: there is no default button.
  Button1->setAutoDefault(true);

  setTabOrder(F, FinQ);
  setTabOrder(FinQ, FinV);
  setTabOrder(FinV, Button1);
  setTabOrder(Button1, CheckBox2);
  F->setFocus();

  look::SetObjectNames({{F, "F"},
                        {Label1, "Label1"},
                        {FinQ, "FinQ"},
                        {FinV, "FinV"},
                        {Button1, "Button1"},
                        {CheckBox2, "CheckBox2"}});
}

void TFFind::ConnectControls() {
  connect(CheckBox2, &QCheckBox::toggled, this, &TFFind::CheckBox2Click);
  connect(Button1, &QPushButton::clicked, this, &TFFind::Button1Click);
}

void TFFind::PlaceFindWindow() {
  const QRect main_frame = main_window_.frameGeometry();
  place_ = QPoint(main_frame.left(), main_frame.top() + main_frame.height());
  placings_left_ = timings::FindWindowPlacings;
  AskForPlace();
}

void TFFind::AskForPlace() {
  // The frame's corner, also before the window manager has told this window's frame size: the
  // window asks for its frame's north-west corner to go there (ICCCM's window gravity).
  winId();
  windowHandle()->setFramePosition(place_);
}

bool TFFind::event(QEvent* event) {
  const bool done = QWidget::event(event);
  // A window manager may place a window itself while it takes it up, after what the window
  // asked (KWin, now and then: at the screen's left edge). Until the window is at its place, it
  // asks again once the window manager has moved it or made it active, a few times at most.
  if (placings_left_ > 0 && (event->type() == QEvent::WindowActivate ||
                             (event->type() == QEvent::Move && event->spontaneous()))) {
    if (frameGeometry().topLeft() == place_) {
      placings_left_ = 0;
    } else {
      --placings_left_;
      // Not once the window is there after all: KWin answers a request that moves nothing with
      // no configure event, and Qt, which takes the asked corner for the window's own until it is
      // told otherwise, would go on mapping the window's points a title bar's height too high.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (placings_left_ > 0) {
              AskForPlace();
            }
          },
          Qt::QueuedConnection);
    }
  }
  return done;
}

void TFFind::CheckBox2Click() {
  FinQ->setEnabled(!CheckBox2->isChecked());
  FinV->setEnabled(!CheckBox2->isChecked());
}

void TFFind::Button1Click() {
  const QString text = F->text();
  RunCommand([&] {
    if (CheckBox2->isChecked()) {
      // The number syntax is ASCII alone, the same in every encoding.
      viewer_.GoToNumber(text.toUtf8().toStdString());
      return;
    }
    const std::optional<QByteArray> bytes = look::ToWindows1251(text);
    if (!bytes) {
      // A character the file's code page cannot hold is in no record: the scan finds nothing.
      viewer_.FindNext({}, false, false);
      return;
    }
    viewer_.FindNext(std::string_view(bytes->constData(), bytes->size()), FinQ->isChecked(),
                     FinV->isChecked());
  });
}
