// The yardstick of the start-up benchmark: the least a Qt Widgets program shows, a window of the
// given client size holding one label and one line edit.
//
//   startup_bare_window WIDTH HEIGHT

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fputs("usage: startup_bare_window WIDTH HEIGHT\n", stderr);
    return 2;
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Label")));
  layout->addWidget(new QLineEdit);
  window.show();
  return application.exec();
}
