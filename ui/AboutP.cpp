#include "ui/AboutP.h"

#include <qdrawutil.h>

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>
#include <initializer_list>

#include "ui/Accessibility.h"
#include "ui/Look.h"

namespace {

// A flat button drawn as the classic desktop draws one: no frame at rest, a raised frame while the
// pointer is over it, a sunken one with the caption moved a pixel right and down while it is held.
class FlatButton final : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const bool held = isDown();
    if (held || underMouse()) {
      qDrawShadePanel(&painter, rect(), palette(), held, 1);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().translated(held ? 1 : 0, held ? 1 : 0), Qt::AlignCenter, text());
  }
};

// A label in `colour` that fills its own box with the window's navy.
QLabel* NewLabel(QWidget* parent, const char* text, int x, int y, const QFont& font,
                 const QColor& colour) {
  QLabel* label = look::NewLabel(parent, text, x, y, font);
  look::SetTextColour(label, colour);
  look::FillBackground(label, look::Navy);
  return label;
}

// An address that looks like a link and does nothing when clicked.
QLabel* NewAddress(QWidget* parent, const char* text, int x, int y) {
  QFont font = look::MsSansSerif(11, true);
  font.setUnderline(true);
  QLabel* label = NewLabel(parent, text, x, y, font, look::Aqua);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TForm2::TForm2() : QWidget(nullptr) {
  CreateControls();
  ConnectControls();
}

TForm2::~TForm2() = default;

void TForm2::CreateControls() {
  // Screen readers take the window for a dialog: set before anything tells them of the window.
  accessibility::SetWindowRole(*this, QAccessible::Dialog);
  setWindowTitle(QString::fromUtf8("О программе"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(290, 201);
  look::FillBackground(this, look::Navy);
  move(308, 174);

  Emblem = new QLabel(this);
  Emblem->setGeometry(8, 16, 57, 65);
  Emblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Emblem->setPixmap(look::Picture("emblem"));
  Emblem->setAccessibleName(QString::fromUtf8("Эмблема"));
  Label1 = NewLabel(this, "Просмотр вопросов", 72, 8, look::Arial(19, true, true), look::Red);
  Label2 = NewLabel(this, "компьютерной игры", 88, 32, look::MsSansSerif(16, true), look::Red);
  Label3 = NewLabel(this, "Тиверон", 72, 56, look::Arial(24, true), look::Yellow);
  Label4 = NewLabel(this, "Сайт: ", 8, 88, look::MsSansSerif(11), look::White);
  Label6 = NewAddress(this, "www.tiveron.example", 48, 88);
  Label5 = NewLabel(this, "E-mail: ", 8, 104, look::MsSansSerif(11), look::White);
  Label7 = NewAddress(this, "author@tiveron.example", 48, 104);
  Label8 = NewLabel(this, "Игру \"Тиверон\" Вы можете скачать по адресу:", 8, 128,
                    look::MsSansSerif(11), look::Yellow);
  Label9 = NewAddress(this, "games.tiveron.example", 8, 144);
  // Screen readers read the window's texts when it appears, from its description, since no
  // control here takes the focus. Each address is labelled by the text before it, so that none of
  // the texts is read on its own besides.
  Label4->setBuddy(Label6);
  Label5->setBuddy(Label7);
  Label8->setBuddy(Label9);
  const auto line = [](std::initializer_list<const QLabel*> labels) {
    QStringList texts;
    for (const QLabel* label : labels) {
      texts << label->text().simplified();
    }
    return texts.join(u' ');
  };
  setAccessibleDescription(QStringList{line({Label1, Label2, Label3}), line({Label4, Label6}),
                                       line({Label5, Label7}), line({Label8, Label9})}
                               .join(QStringLiteral(". ")));

  SpeedButton1 = new FlatButton(this);
  SpeedButton1->setText(QString::fromUtf8("Всё"));
  SpeedButton1->setGeometry(48, 168, 193, 25);
  SpeedButton1->setFont(look::MsSansSerif(19, true));
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  look::SetTextColour(SpeedButton1, look::Lime);

  look::SetObjectNames({{Emblem, "Emblem"},
                        {Label1, "Label1"},
                        {Label2, "Label2"},
                        {Label3, "Label3"},
                        {Label4, "Label4"},
                        {Label5, "Label5"},
                        {Label6, "Label6"},
                        {Label7, "Label7"},
                        {Label8, "Label8"},
                        {Label9, "Label9"},
                        {SpeedButton1, "SpeedButton1"}});
}

void TForm2::ConnectControls() {
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
}

void TForm2::SpeedButton1Click() {
  hide();
}
