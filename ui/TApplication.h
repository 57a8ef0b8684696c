#pragma once

#include <QApplication>
#include <QTranslator>

#include "ui/WindowFlow.h"

// The application object. Qt's own texts (the chooser's, the edit fields' menu) are Russian when
// Qt's translations are installed, whatever the user's locale; without them the program starts
// all the same. It makes the program's window flow (WindowFlow), which sees every event first. A
// failure that leaves an event handler without going through RunCommand is shown in the error box
// here, before it could reach Qt's event loop.
class TApplication final : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  // Lives longer than the translator, whose removal tells every window.
  WindowFlow flow_;
  QTranslator qt_texts_;
};
