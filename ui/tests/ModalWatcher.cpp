#include "ui/tests/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

ModalWatcher::ModalWatcher(int interval_ms) {
  connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
  timer_.start(interval_ms);
}

void ModalWatcher::Then(std::function<void(QWidget*)> answer) {
  answers_.push_back(std::move(answer));
}

void ModalWatcher::ThenChoose(const QString& path) {
  Then([path](QWidget* modal) { Choose(modal, path); });
}

void ModalWatcher::Choose(QWidget* modal, const QString& path) {
  QFileDialog* chooser = AsChooser(modal);
  QVERIFY(chooser != nullptr);
  // Through the chooser's own selection, which it re-applies when the folder has loaded: a
  // name typed into its field could be replaced by the one it remembers.
  chooser->selectFile(path);
  auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name != nullptr);
  name->setText(path);
  static_cast<QDialog*>(chooser)->accept();
}

void ModalWatcher::ThenCancelChooser() {
  Then([](QWidget* modal) {
    QVERIFY(AsChooser(modal) != nullptr);
    QTest::keyClick(modal, Qt::Key_Escape);
  });
}

QStringList ModalWatcher::TakeTexts() {
  QStringList texts;
  for (const Box& box : boxes) {
    texts << box.text;
  }
  boxes.clear();
  return texts;
}

QFileDialog* AsChooser(QWidget* modal) {
  return qobject_cast<QFileDialog*>(modal);
}

QString ShownFilter(QWidget* chooser) {
  auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  return types != nullptr ? types->currentText() : QString();
}

void ModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) {
    handled_ = nullptr;
    return;
  }
  if (modal == handled_) {
    // An answer that did not close its window must not leave the test hanging in it.
    if (since_handled_.elapsed() > 5000) {
      qWarning("ModalWatcher: a modal window stayed open; closing it");
      ++stuck;
      modal->close();
    }
    return;
  }
  since_handled_.start();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    Box seen{box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
    }
    boxes.push_back(seen);
  }
  if (AsChooser(modal) != nullptr) {
    ++choosers_seen;
  }
  handled_ = modal;
  Answer(modal);
  if (!modal->isVisible()) {
    handled_ = nullptr;  // the same chooser object comes back for the next command
  }
}

void ModalWatcher::Answer(QWidget* modal) {
  if (!answers_.empty()) {
    std::function<void(QWidget*)> answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
    return;
  }
  QTest::keyClick(modal, AsChooser(modal) != nullptr ? Qt::Key_Escape : Qt::Key_Return);
}
