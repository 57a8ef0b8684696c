#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Moves the real mouse pointer to the middle of `widget`, and once it is there one pixel on, as a
// person's hand does.
void PointAt(QWidget* widget);

// Registers a QtTest class of this executable under its name; main() runs the one named first on
// the command line.
bool RegisterWindowTest(const char* name, std::function<int(int, char**)> run);

#define WINDOW_TEST(TestClass)                                   \
  static const bool TestClass##Registered =                      \
      RegisterWindowTest(#TestClass, [](int argc, char** argv) { \
        TestClass test;                                          \
        return QTest::qExec(&test, argc, argv);                  \
      });
