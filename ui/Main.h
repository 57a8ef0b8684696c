#pragma once

#include <QMainWindow>
#include <optional>
#include <string>
#include <string_view>

#include "questions/Viewer.h"

class BaseDrops;
namespace accessibility {
class QuestionAnnouncer;
}
class HintTracker;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStatusBar;

// The main window: the current question, the row of picture buttons, the menu with its shortcuts
// (which act from every window of the program) and the status line with the hint of whatever is
// under the mouse pointer. It owns the viewer's state, runs the viewer's commands for its controls
// and is the screen those commands write to.
class TMainForm final : public QMainWindow, public questions::ViewerWindow {
  Q_OBJECT

 public:
  // `fs` must outlive the window.
  explicit TMainForm(questions::FileSystem& fs = questions::FileSystem::Native());
  ~TMainForm() override;

  // Opens `path`, given on the command line or dropped (its bytes, see LocalPath.h), as FileOpen
  // opens the file that the chooser returns: Label3 names the path made absolute, a failure goes
  // to the error box, and the chooser offers the file from then on as if it had been chosen there.
  void OpenBase(const std::string& path);
  // Drops of one local file on `window`, this one or another of the program's, open it with
  // OpenBase (see BaseDrops). `window` must not outlive this window.
  void TakeDrops(QWidget& window);

  questions::ViewerState& Viewer() { return viewer_; }
  // The text of the status line.
  QString StatusText() const;

  // questions::ViewerWindow
  void SetFieldText(Field field, std::string_view windows1251) override;
  void SetFileLabel(std::optional<std::string_view> path) override;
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

 Q_SIGNALS:
  // FindBtn asks for the search window: to be shown, or hidden when it is on show.
  void FindWindowAsked();
  // HelpAbout asks for the About window to be shown.
  void AboutWindowAsked();

 private:
  void CreateControls();
  void ConnectControls();
  void CreateOpenDialog();
  QLineEdit* FieldEdit(Field field) const;
  // What the chooser offers next: the file `path` (absolute, its bytes) in its folder, with the
  // filter entry `filter`.
  void RememberChoice(const std::string& path, const QString& filter);

  questions::ViewerState viewer_;
  QLabel* status_text_ = nullptr;
  HintTracker* hints_ = nullptr;
  BaseDrops* drops_ = nullptr;
  // Tells screen readers what the viewer's commands put on screen.
  accessibility::QuestionAnnouncer* announcer_ = nullptr;
  // What the chooser offers: the folder, file name and filter entry of the last successful choice;
  // nothing until the chooser is first shown or a file is opened without it.
  struct ChooserState {
    QString folder;
    QString file;
    QString filter;
    // The bytes of that file's path: the chooser shows a name that is no text in the encoding of
    // file names with replacement characters, and choosing it as offered opens this file.
    std::string path;
  };
  std::optional<ChooserState> last_choice_;
};
