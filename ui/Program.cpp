#include "Program.h"

TWindows::TWindows() { MainForm.SetOtherWindows(&FFind, &Form2); }
