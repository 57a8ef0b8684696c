#pragma once

#include <QMainWindow>
#include <optional>
#include <string>
#include <string_view>

#include "questions/Viewer.h"

class HintTracker;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;
class TFFind;
class TForm2;

// The main window: the current question, the row of picture buttons, the menu with its shortcuts
// (which act from every window of the program) and the status line with the hint of whatever is
// under the mouse pointer. It owns the viewer's state, runs the viewer's commands for its controls
// and is the screen those commands write to.
class TMainForm final : public QMainWindow, public questions::ViewerWindow {
  Q_OBJECT

 public:
  // `fs` must outlive the window.
  explicit TMainForm(questions::FileSystem& fs = questions::FileSystem::Posix());
  ~TMainForm() override;

  // The two other windows, which FindBtn and HelpAbout show. Both must outlive this window's use
  // of them; see TWindows.
  void SetOtherWindows(TFFind* find_window, TForm2* about_window);

  questions::ViewerState& Viewer() { return viewer_; }
  // The text of the status line.
  QString StatusText() const;

  // questions::ViewerWindow
  void SetFieldText(Field field, std::string_view windows1251) override;
  void SetFileLabel(std::string_view caption, LabelColour colour) override;
  void SetShowAnswersCaption(std::string_view caption) override;
  void ShowMessage(std::string_view text) override;
  std::optional<std::string> ExecuteOpenDialog() override;
  void CloseMainWindow() override;

  QMenuBar* MainMenu;
  QAction* FileOpenItem;
  QAction* FileExitItem;
  QAction* HelpAboutItem;
  QStatusBar* StatusLine;
  // Built when first needed, then kept.
  QFileDialog* OpenDialog = nullptr;
  QLineEdit* Question;
  QLabel* ALabel;
  QLabel* BLabel;
  QLabel* DLabel;
  QLabel* CLabel;
  QLineEdit* VariantA;
  QLineEdit* VariantC;
  QLineEdit* VariantB;
  QLineEdit* VariantD;
  QLabel* Label1;
  QLineEdit* Answer1;
  QPushButton* ShowAnswers;
  QPushButton* Next;
  QLabel* Label3;
  QPushButton* Prev;
  QPushButton* FindBtn;
  QLineEdit* NumL;
  QPushButton* ToB;
  QPushButton* BitBtn1;

  void FormCreate();
  void ShowHint(const QString& hint);
  void FileOpen();
  void FileExit();
  void HelpAbout();
  void NextClick();
  void ShowAnswersClick();
  void PrevClick();
  void FindBtnClick();
  void ToBClick();
  void BitBtn1Click();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  void CreateOpenDialog();
  QLineEdit* FieldEdit(Field field) const;

  questions::ViewerState viewer_;
  QLabel* status_text_ = nullptr;
  HintTracker* hints_ = nullptr;
  TFFind* find_window_ = nullptr;
  TForm2* about_window_ = nullptr;
  // What the chooser offers: the folder, file name and filter entry of the last successful choice,
  // or its first state.
  struct ChooserState {
    QString folder;
    QString file;
    QString filter;
  };
  ChooserState last_choice_;
  // The other windows that were on show when the program was minimised.
  bool find_was_shown_ = false;
  bool about_was_shown_ = false;
};
