#include "ui/Program.h"

TWindows::TWindows(questions::FileSystem& fs) : MainForm(fs) {
  MainForm.SetOtherWindows(&FFind, &Form2);
}
