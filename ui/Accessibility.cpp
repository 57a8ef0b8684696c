#include "ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

#include "ui/Timings.h"

namespace accessibility {

namespace {

// The widget property that names the role a widget takes for screen readers.
constexpr char RoleProperty[] = "accessibleRole";

QAccessibleInterface* RoleFactory(const QString& /*class_name*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) {
    return nullptr;
  }
  const QVariant role = object->property(RoleProperty);
  if (!role.isValid()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

void GiveRole(QWidget& widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
  widget.setProperty(RoleProperty, static_cast<int>(role));
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A new notification of `window` named `text`: an empty child that is shown and hidden again at
// once, and which screen readers read when it is shown (Orca: "notification" and its name). Each
// announcement has its own, which keeps its name: one object renamed for the next announcement
// would be read with the later text by a screen reader that is behind. The oldest beyond
// timings::KeptNotifications go.
QWidget& NewNotifier(QWidget& window, const QString& text) {
  constexpr char Name[] = "accessibilityNotifier";
  const QList<QWidget*> kept =
      window.findChildren<QWidget*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i + timings::KeptNotifications <= kept.size(); ++i) {
    delete kept[i];
  }
  auto* notifier = new QWidget(&window);
  GiveRole(*notifier, QAccessible::Notification);
  notifier->setObjectName(QString::fromLatin1(Name));
  notifier->setGeometry(0, 0, 0, 0);
  notifier->setFocusPolicy(Qt::NoFocus);
  notifier->hide();
  notifier->setAccessibleName(text);
  return *notifier;
}
#endif

// One sentence of an announcement: `part`, ended by a full stop unless it ends in a mark.
QString Sentence(const QString& part) {
  const QString text = part.trimmed();
  if (text.isEmpty() || QStringLiteral(".!?:").contains(text.back())) {
    return text;
  }
  return text + u'.';
}

}  // namespace

void SetWindowRole(QWidget& window, QAccessible::Role role) {
  GiveRole(window, role);
}

void Announce(QWidget& context, const QString& text) {
  if (text.isEmpty()) {
    return;
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(&context, text);
  QAccessible::updateAccessibility(&event);
#else
  QWidget& notifier = NewNotifier(*context.window(), text);
  notifier.show();
  notifier.hide();
#endif
}

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {}

void FieldEdit::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
      reason != Qt::ShortcutFocusReason) {
    QLineEdit::focusInEvent(event);
    return;
  }
  QFocusEvent without_selection(event->type(), Qt::OtherFocusReason);
  QLineEdit::focusInEvent(&without_selection);
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hasFocus() && !hasSelectedText()) {
          selectAll();
        }
      },
      Qt::QueuedConnection);
}

QuestionAnnouncer::QuestionAnnouncer(QWidget& main_window)
    : QObject(&main_window), main_window_(main_window) {
  // What waits is told once a window of the program is active again, after the window manager
  // has activated it and Qt has told screen readers of the focus in it.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (window != nullptr) {
      Schedule();
    }
  });
}

void QuestionAnnouncer::FieldChanged(questions::ViewerWindow::Field field, const QString& text) {
  using Field = questions::ViewerWindow::Field;
  switch (field) {
    case Field::NumL:
      number_ = text;
      question_shown_ = true;
      break;
    case Field::Question:
      question_ = text;
      question_shown_ = true;
      break;
    case Field::Answer1:
      answer_ = text.trimmed();
      answer_changed_ = true;
      break;
    default:
      return;
  }
  Schedule();
}

void QuestionAnnouncer::FileLabelChanged(const QString& caption, bool file_open) {
  file_label_ = caption;
  file_label_changed_ = true;
  no_file_ = !file_open;
  Schedule();
}

void QuestionAnnouncer::ShowAnswersCaptionChanged(std::string_view caption) {
  answer_switched_ = caption == questions::HideAnswerCaption;
  Schedule();
}

void QuestionAnnouncer::Schedule() {
  if (!scheduled_) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &QuestionAnnouncer::Flush, Qt::QueuedConnection);
  }
}

void QuestionAnnouncer::Flush() {
  scheduled_ = false;
  const bool waiting =
      file_label_changed_ || question_shown_ || answer_changed_ || answer_switched_.has_value();
  if (!waiting || QApplication::activeWindow() == nullptr ||
      QApplication::activeModalWidget() != nullptr) {
    return;
  }
  QStringList parts;
  if (file_label_changed_) {
    parts << Sentence(file_label_);
  }
  // Without a file the number and the empty fields say nothing.
  if (!no_file_) {
    if (question_shown_) {
      parts << Sentence(QString::fromUtf8("Вопрос № ") + number_) << Sentence(question_);
    }
    if (answer_switched_.has_value() && !*answer_switched_) {
      parts << QString::fromUtf8("Правильный ответ скрыт.");
    } else if ((answer_changed_ || answer_switched_.has_value()) && !answer_.isEmpty()) {
      parts << QString::fromUtf8("Правильный ответ: ") + answer_;
    }
  }
  file_label_changed_ = false;
  question_shown_ = false;
  answer_changed_ = false;
  answer_switched_.reset();
  parts.removeAll(QString());
  QWidget* focus = QApplication::focusWidget();
  Announce(focus != nullptr ? *focus : main_window_, parts.join(u' '));
}

}  // namespace accessibility
