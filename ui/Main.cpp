#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTreeView>

#include "ui/Accessibility.h"
#include "ui/Boxes.h"
#include "ui/Drops.h"
#include "ui/Hints.h"
#include "ui/Look.h"
#include "ui/WindowFlow.h"
#include "ui/desktop/Desktop.h"
#include "ui/desktop/LocalPath.h"

namespace {

constexpr int ClientWidth = 539;
constexpr int ClientHeight = 218;
constexpr int StatusLineHeight = 23;

// What Label3 says: the open file after the prefix, or that none is open.
constexpr std::string_view FileCaptionPrefix = "Файл - ";
constexpr std::string_view NoFileCaption = "Файл не открыт!";

// A field the viewer writes to: read-only unless the user may type into it, on the button face.
QLineEdit* NewEdit(QWidget* parent, const QRect& geometry, bool read_only, const char* name) {
  auto* edit = new accessibility::FieldEdit(parent);
  edit->setGeometry(geometry);
  edit->setReadOnly(read_only);
  edit->setAccessibleName(QString::fromUtf8(name));
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit->setPalette(palette);
  return edit;
}

QPushButton* NewPictureButton(QWidget* parent, const QRect& geometry, const char* picture,
                              const char* hint, const char* name) {
  auto* button = new QPushButton(parent);
  button->setGeometry(geometry);
  button->setIcon(look::ButtonPicture(picture));
  button->setIconSize(QSize(32, 32));
  // Enter presses a focused button, as Space does.
  button->setAutoDefault(true);
  button->setAccessibleName(QString::fromUtf8(name));
  if (hint != nullptr) {
    HintTracker::SetHint(button, QString::fromUtf8(hint));
  }
  return button;
}

// The folder the file chooser opens first: the game's folder of bases when there is one, else the
// current folder.
QString InitialFolder() {
  const QString folder = desktop::GamesFolder();
  return QDir(folder).exists() ? folder : QDir::currentPath();
}

// The chooser's first size, at 96 dots per inch.
constexpr QSize ChooserSize(800, 500);

// The chooser's filter entries: their names, and the files each lists.
struct ChooserFilter {
  const char* name;
  const char* pattern;
};
constexpr ChooserFilter ChooserFilters[] = {{"Файл базы данных вопросов", "base?.dat"},
                                            {"Все базы данных (*.dat)", "*.dat"}};

// An entry as the chooser takes it: the name and the pattern in parentheses.
QString FilterText(const ChooserFilter& filter) {
  return QString::fromUtf8(filter.name) + QStringLiteral(" (") + QString::fromUtf8(filter.pattern) +
         u')';
}

// Whether the chooser lists the file `name` under the entry `filter` (FilterText). It matches
// names as Qt's chooser does, whatever their case.
bool Lists(const QString& filter, const QString& name) {
  for (const ChooserFilter& entry : ChooserFilters) {
    if (FilterText(entry) == filter) {
      return QRegularExpression::fromWildcard(QString::fromUtf8(entry.pattern), Qt::CaseInsensitive)
          .match(name)
          .hasMatch();
    }
  }
  return false;
}

}  // namespace

TMainForm::TMainForm(questions::FileSystem& fs) : QMainWindow(nullptr), viewer_(*this, fs) {
  announcer_ = new accessibility::QuestionAnnouncer(*this);
  CreateControls();
  ConnectControls();
  FormCreate();
  drops_ = new BaseDrops([this](const std::string& path) { return !viewer_.RefusesToOpen(path); },
                         [this](const std::string& path) { OpenBase(path); }, this);
  TakeDrops(*this);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
  setWindowTitle(QString::fromUtf8("Программа просмотра вопросов игры \"Тиверон\""));
  // The text of the task-bar entry, and of the minimised program.
  setWindowIconText(look::FromUtf8(look::ApplicationTitle));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(look::MsSansSerif(11));

  MainMenu = new QMenuBar(this);
  setMenuBar(MainMenu);
  QMenu* file_menu = MainMenu->addMenu(QString::fromUtf8("&Файл"));
  FileOpenItem = file_menu->addAction(QString::fromUtf8("&Открыть"));
  FileOpenItem->setShortcut(Qt::Key_F2);
  HintTracker::SetHint(FileOpenItem, QString::fromUtf8("Открыть файл вопросов"));
  FileExitItem = file_menu->addAction(QString::fromUtf8("В&ыход"));
  FileExitItem->setShortcut(Qt::Key_F10);
  HintTracker::SetHint(FileExitItem, QString::fromUtf8("Выход из программы"));
  QMenu* help_menu = MainMenu->addMenu(QString::fromUtf8("&Помощь"));
  HelpAboutItem = help_menu->addAction(QString::fromUtf8("&О программе"));
  HelpAboutItem->setShortcut(Qt::Key_F1);
  HintTracker::SetHint(HelpAboutItem, QString::fromUtf8("Краткая информация о программе"));
  for (QAction* item : {FileOpenItem, FileExitItem, HelpAboutItem}) {
    // The shortcuts act from every window of the program, and from none while a modal box is open.
    item->setShortcutContext(Qt::ApplicationShortcut);
  }

  auto* client = new QWidget(this);
  client->setFixedSize(ClientWidth, ClientHeight - StatusLineHeight);
  setCentralWidget(client);

  const QFont bold13 = look::MsSansSerif(13, true);
  Label1 = look::NewLabel(client, "Вопрос №", 8, 16, bold13);
  NumL = NewEdit(client, {80, 16, 41, 21}, true, "Номер вопроса");
  NumL->setFont(look::MsSansSerif(11, true));
  NumL->setText(look::FromUtf8(questions::NoNumberText));
  Label3 = look::NewLabel(client, "", 128, 16, look::MsSansSerif(13));
  SetFileLabel(std::nullopt);
  Question = NewEdit(client, {8, 40, 521, 21}, true, "Вопрос");
  ALabel = look::NewLabel(client, "A:", 8, 72, bold13);
  VariantA = NewEdit(client, {24, 72, 217, 21}, true, "Вариант A");
  BLabel = look::NewLabel(client, "B:", 248, 72, bold13);
  VariantB = NewEdit(client, {264, 72, 217, 21}, true, "Вариант B");
  CLabel = look::NewLabel(client, "C:", 8, 112, bold13);
  VariantC = NewEdit(client, {24, 112, 217, 21}, true, "Вариант C");
  DLabel = look::NewLabel(client, "D:", 248, 112, bold13);
  VariantD = NewEdit(client, {264, 112, 217, 21}, true, "Вариант D");
  Answer1 = NewEdit(client, {496, 72, 33, 45}, false, "Правильный ответ");
  Answer1->setFont(look::MsSansSerif(32));
  look::SetTextColour(Answer1, look::Red);

  ShowAnswers = new QPushButton(look::FromUtf8(questions::ShowAnswerCaption), client);
  ShowAnswers->setGeometry(496, 120, 33, 17);
  ShowAnswers->setFont(look::MsSerif(9));
  ShowAnswers->setAutoDefault(true);
  HintTracker::SetHint(ShowAnswers, QString::fromUtf8("Показывать правильные ответы на вопросы"));

  ToB = NewPictureButton(client, {88, 144, 41, 41}, "tob", "В начало файла", "В начало файла");
  Prev = NewPictureButton(client, {136, 144, 73, 41}, "prev", "Предыдущий вопрос",
                          "Предыдущий вопрос");
  FindBtn = NewPictureButton(client, {216, 144, 73, 41}, "find", nullptr, "Поиск вопросов");
  Next =
      NewPictureButton(client, {296, 144, 65, 41}, "next", "Следующий вопрос", "Следующий вопрос");
  BitBtn1 = NewPictureButton(client, {368, 144, 41, 41}, "toe", "В конец файла", "В конец файла");

  StatusLine = new QStatusBar(this);
  StatusLine->setSizeGripEnabled(false);
  StatusLine->setFixedHeight(StatusLineHeight);
  // The system's status-bar font whole, none of it taken from the window's font (its style hint
  // would make it another font to look up and load).
  QFont status_font = QApplication::font(StatusLine);
  status_font.setResolveMask(QFont::AllPropertiesResolved);
  StatusLine->setFont(status_font);
  status_text_ = new QLabel(StatusLine);
  status_text_->setTextFormat(Qt::PlainText);
  StatusLine->addWidget(status_text_, 1);
  setStatusBar(StatusLine);

  setTabOrder(Question, VariantA);
  setTabOrder(VariantA, VariantC);
  setTabOrder(VariantC, VariantB);
  setTabOrder(VariantB, VariantD);
  setTabOrder(VariantD, Answer1);
  setTabOrder(Answer1, ShowAnswers);
  setTabOrder(ShowAnswers, Next);
  setTabOrder(Next, Prev);
  setTabOrder(Prev, FindBtn);
  setTabOrder(FindBtn, NumL);
  setTabOrder(NumL, ToB);
  setTabOrder(ToB, BitBtn1);
  Question->setFocus();

  look::SetObjectNames({{MainMenu, "MainMenu"},
                        {FileOpenItem, "FileOpenItem"},
                        {FileExitItem, "FileExitItem"},
                        {HelpAboutItem, "HelpAboutItem"},
                        {StatusLine, "StatusLine"},
                        {Question, "Question"},
                        {ALabel, "ALabel"},
                        {BLabel, "BLabel"},
                        {DLabel, "DLabel"},
                        {CLabel, "CLabel"},
                        {VariantA, "VariantA"},
                        {VariantC, "VariantC"},
                        {VariantB, "VariantB"},
                        {VariantD, "VariantD"},
                        {Label1, "Label1"},
                        {Answer1, "Answer1"},
                        {ShowAnswers, "ShowAnswers"},
                        {Next, "Next"},
                        {Label3, "Label3"},
                        {Prev, "Prev"},
                        {FindBtn, "FindBtn"},
                        {NumL, "NumL"},
                        {ToB, "ToB"},
                        {BitBtn1, "BitBtn1"}});

  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TMainForm::ConnectControls() {
  connect(FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
  connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
  connect(HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAbout);
  connect(Next, &QPushButton::clicked, this, &TMainForm::NextClick);
  connect(ShowAnswers, &QPushButton::clicked, this, &TMainForm::ShowAnswersClick);
  connect(Prev, &QPushButton::clicked, this, &TMainForm::PrevClick);
  connect(FindBtn, &QPushButton::clicked, this, &TMainForm::FindBtnClick);
  connect(ToB, &QPushButton::clicked, this, &TMainForm::ToBClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
}

QString TMainForm::StatusText() const {
  return status_text_->text();
}

void TMainForm::FormCreate() {
  viewer_.FormCreate();
  hints_ = new HintTracker([this](const QString& hint) { ShowHint(hint); }, this);
  hints_->TrackMenus(MainMenu);
}

void TMainForm::ShowHint(const QString& hint) {
  status_text_->setText(hint);
}

void TMainForm::FileOpen() {
  RunCommand([this] { viewer_.FileOpen(); });
}

void TMainForm::OpenBase(const std::string& path) {
  const std::string absolute = local_path::Absolute(path);
  const QString name = QFileInfo(local_path::ToText(absolute)).fileName();
  // The entry in use when it lists the file, as after a choice in it; else the first that does.
  QString filter = last_choice_ ? last_choice_->filter : FilterText(ChooserFilters[0]);
  if (!Lists(filter, name)) {
    for (const ChooserFilter& entry : ChooserFilters) {
      if (Lists(FilterText(entry), name)) {
        filter = FilterText(entry);
        break;
      }
    }
  }
  RememberChoice(absolute, filter);
  RunCommand([&] { viewer_.OpenFile(absolute); });
}

void TMainForm::TakeDrops(QWidget& window) {
  drops_->Watch(window);
}

void TMainForm::FileExit() {
  RunCommand([this] { viewer_.FileExit(); });
}

void TMainForm::HelpAbout() {
  Q_EMIT AboutWindowAsked();
}

void TMainForm::NextClick() {
  RunCommand([this] { viewer_.NextClick(); });
}

void TMainForm::ShowAnswersClick() {
  RunCommand([this] { viewer_.ShowAnswersClick(); });
}

void TMainForm::PrevClick() {
  RunCommand([this] { viewer_.PrevClick(); });
}

void TMainForm::FindBtnClick() {
  Q_EMIT FindWindowAsked();
}

void TMainForm::ToBClick() {
  RunCommand([this] { viewer_.ToBClick(); });
}

void TMainForm::BitBtn1Click() {
  RunCommand([this] { viewer_.BitBtn1Click(); });
}

QLineEdit* TMainForm::FieldEdit(Field field) const {
  switch (field) {
    case Field::Question:
      return Question;
    case Field::VariantA:
      return VariantA;
    case Field::VariantB:
      return VariantB;
    case Field::VariantC:
      return VariantC;
    case Field::VariantD:
      return VariantD;
    case Field::Answer1:
      return Answer1;
    case Field::NumL:
      return NumL;
  }
  return nullptr;
}

void TMainForm::SetFieldText(Field field, std::string_view windows1251) {
  QLineEdit* edit = FieldEdit(field);
  edit->setText(look::FromWindows1251(windows1251));
  edit->setCursorPosition(0);
  announcer_->FieldChanged(field, edit->text());
}

void TMainForm::SetFileLabel(std::optional<std::string_view> path) {
  // The path is a file's name, in the encoding of file names; it is shown with the separators of
  // the system, as the user sees paths everywhere else.
  const QString text =
      path ? look::FromUtf8(FileCaptionPrefix) + QDir::toNativeSeparators(local_path::ToText(*path))
           : look::FromUtf8(NoFileCaption);
  Label3->setText(look::OneLine(text));
  look::SetTextColour(Label3, path ? QColor(Qt::black) : look::Red);
  Label3->adjustSize();
  announcer_->FileLabelChanged(Label3->text(), path.has_value());
}

void TMainForm::SetShowAnswersCaption(std::string_view caption) {
  ShowAnswers->setText(look::FromUtf8(caption));
  announcer_->ShowAnswersCaptionChanged(caption);
}

void TMainForm::ShowMessage(std::string_view text) {
  ShowMessageBox(look::FromUtf8(text));
}

std::optional<std::string> TMainForm::ExecuteOpenDialog() {
  if (OpenDialog == nullptr) {
    CreateOpenDialog();
  }
  if (!last_choice_) {
    last_choice_ = ChooserState{InitialFolder(), QString(), FilterText(ChooserFilters[0])};
  }
  // What a cancelled chooser was left showing is forgotten: the last choice is offered again.
  OpenDialog->selectNameFilter(last_choice_->filter);
  OpenDialog->setDirectory(last_choice_->folder);
  if (last_choice_->file.isEmpty()) {
    // selectFile() keeps a typed name rather than clear it.
    if (auto* name = OpenDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->clear();
    }
  } else {
    OpenDialog->selectFile(QDir(last_choice_->folder).filePath(last_choice_->file));
  }
  if (ExecModal(*OpenDialog) != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString path = OpenDialog->selectedFiles().constFirst();
  // The chooser takes the selected entry back only with its pattern, and names it without it
  // (Qt 6.4) or with it (Qt 6.8).
  QString chosen_filter = last_choice_->filter;
  for (const QString& filter : OpenDialog->nameFilters()) {
    if (filter.startsWith(OpenDialog->selectedNameFilter())) {
      chosen_filter = filter;
    }
  }
  // The chooser knows file names only as text: a name that is none comes back as it was shown.
  const std::string bytes =
      !last_choice_->path.empty() && path == local_path::ToText(last_choice_->path)
          ? last_choice_->path
          : local_path::FromText(path);
  RememberChoice(bytes, chosen_filter);
  return bytes;
}

void TMainForm::RememberChoice(const std::string& path, const QString& filter) {
  const local_path::Place place = local_path::PlaceOf(path);
  last_choice_ = ChooserState{local_path::ToText(place.folder), local_path::ToText(place.name),
                              filter, place.path};
}

void TMainForm::CreateOpenDialog() {
  OpenDialog = new QFileDialog(this);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::AnyFile);
  // The filter entries read as written, without their patterns; Windows' own chooser there, Qt's
  // own elsewhere.
  OpenDialog->setOptions(desktop::UsesSystemChooser() ? QFileDialog::HideNameFilterDetails
                                                      : QFileDialog::DontUseNativeDialog |
                                                            QFileDialog::HideNameFilterDetails);
  QStringList filters;
  for (const ChooserFilter& filter : ChooserFilters) {
    filters << FilterText(filter);
  }
  OpenDialog->setNameFilters(filters);
  // Qt sizes the detail view's columns by English samples ("128.88 GB", "mp3Folder"), which cut
  // the Russian size, type and date short: they take the width of their contents instead, and the
  // name the rest of a chooser that is wide enough for all four at its first size.
  if (auto* view = OpenDialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  const QRect screen = OpenDialog->screen()->availableGeometry();
  OpenDialog->resize(
      OpenDialog->sizeHint().expandedTo(ChooserSize).boundedTo(screen.size() * 9 / 10));
}

void TMainForm::CloseMainWindow() {
  close();
}
