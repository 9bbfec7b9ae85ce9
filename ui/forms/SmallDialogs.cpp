/*
 * Builds the small dialogs for searching, confirming a deletion, choosing a period, showing
 * progress, reading a text and working on a grid column. The constructors lay out the controls in
 * code, and the outcome is read from the modal result, from a query method or from the controls
 * themselves. Several handlers ask ShownModally, because a window shown without waiting has to
 * close itself. The progress window works alongside a running task, which feeds it positions while
 * the window records a request to stop. The last routine registers a factory with sample contents
 * for these forms and a few related ones.
 */
#include "ui/forms/SmallDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/DlgReconnect.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/NamedControls.h"

namespace {

// Reads the bytes as UTF-8, so texts in another code page must be converted before they get here.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QFrame* MakePanel(QWidget* parent, const QRect& geometry) {
  auto* panel = new QFrame(parent);
  // The name is the same for every panel made here, so a form should take no more than one from
  // this helper.
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(geometry);
  return panel;
}

// Line breaks of the system's texts (CR LF) as the label shows them.
QString DisplayText(const std::string& text) {
  QString s = Q(text);
  // The pair must go first: replacing single CRs first would turn "a\r\nb" into two line breaks
  // instead of one.
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSearchDlg

TSearchDlg::TSearchDlg(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("SearchDlg");
  SetLanCaptions("Søk", "Search", "Søk");
  setFixedSize(311, 207);

  Panel1 = MakePanel(this, QRect(8, 8, 295, 150));

  LSearchFor = new TMyLabel("Søk etter", "Search for", "", Panel1);
  LSearchFor->setObjectName("LSearchFor");

  ESeekStr = new TMyEdit(Panel1);
  ESeekStr->setObjectName("ESeekStr");
  ESeekStr->setFixedWidth(193);

  LAvd = new QLabel(Panel1);
  LAvd->setObjectName("LAvd");
  SetTagOf(LAvd, 1014);
  // ShowDepartment sets this text again, so the label follows a DepartmentWord that changed after
  // the dialog was built.
  LAvd->setText(Q(DepartmentWord));
  LAvd->hide();

  FKAvdeling = new TFKLookup(Panel1);
  FKAvdeling->setObjectName("FKAvdeling");
  FKAvdeling->SetFKCode("AD");
  FKAvdeling->setFixedWidth(161);
  // The user's own department is only a preset. While the row is hidden, departmentShown_ keeps it
  // out of the query text.
  FKAvdeling->SetItem(CurrentUser.DepartmentCode.get());
  FKAvdeling->hide();
  FKAvdeling->setEnabled(false);

  GSearchIn = new TMyGroup("Søk i", "Search in", "", Panel1);
  GSearchIn->setObjectName("GSearchIn");
  RAll = new TMyRadio("Alle data", "All data", "", GSearchIn);
  RAll->setObjectName("RAll");
  RTitel = new TMyRadio("Kun tittel", "Title only", "", GSearchIn);
  RTitel->setObjectName("RTitel");
  // Title only is the starting choice, so a query begins with "1|" until the user picks all data.
  RTitel->setChecked(true);
  auto* choices = new QHBoxLayout(GSearchIn);
  choices->addWidget(RAll);
  choices->addWidget(RTitel);

  // The search text, the department (shown on demand) and where to search,
  // in rows inside the panel.
  auto* rows = new QGridLayout(Panel1);
  rows->setContentsMargins(12, 12, 12, 12);
  rows->setHorizontalSpacing(4);
  rows->addWidget(LSearchFor, 0, 0);
  rows->addWidget(ESeekStr, 0, 1, Qt::AlignLeft);
  // The two department controls start hidden and then take no height in the grid; the choices
  // below move down once ShowDepartment shows them.
  rows->addWidget(LAvd, 1, 0);
  rows->addWidget(FKAvdeling, 1, 1, Qt::AlignLeft);
  rows->addWidget(GSearchIn, 2, 0, 1, 2);
  // An empty fourth row takes up the spare height and keeps the real rows together at the top.
  rows->setRowStretch(3, 1);

  MyButton2 = new TMyButton("Avbryt", "Cancel", "", this);
  MyButton2->setObjectName("MyButton2");
  MyButton2->setGeometry(148, 168, 75, 25);
  MyButton2->SetModalResult(mrCancel);

  BtnOK = new TMyButton("OK", "OK", "", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setGeometry(228, 168, 75, 25);
  BtnOK->SetModalResult(mrOk);
  BtnOK->setDefault(true);

  CentreOnOwnerForm(this, Owner);
}

// Switches the department row on and makes GetQueryText add its third part. Nothing here switches
// it off again, so on a shared dialog the row stays for later searches.
void TSearchDlg::ShowDepartment(const std::string& Code) {
  departmentShown_ = true;
  LAvd->setText(Q(DepartmentWord));
  LAvd->show();
  LAvd->setEnabled(true);
  FKAvdeling->show();
  FKAvdeling->setEnabled(true);
  // Replaces the preset from the constructor. Utf8Left limits the code to 30 before the lookup
  // gets it.
  FKAvdeling->SetItem(Utf8Left(Code, 30));
}

// Gives the bare text without mode or department. A blank entry becomes one space, so the result
// is never empty; the edit box itself is left as it was.
std::string TSearchDlg::GetSearchText() const {
  const std::string text = ESeekStr->GetStr();
  return StrIsBlank(text) ? " " : text;
}

// Joins mode, text and, when shown, department with bars: "eple" searched in titles gives
// "1|eple", and with department text AB it gives "1|eple|AB". A bar typed by the user is not
// escaped, so whoever splits the query has to allow for it.
std::string TSearchDlg::GetQueryText() {
  // An empty box is filled with a space, which the user will see if the dialog is shown again.
  // With all data chosen the query is then "0| ".
  if (ESeekStr->GetStr().empty()) ESeekStr->SetStr(" ");
  std::string query = RTitel->isChecked() ? "1|" : "0|";
  query += ESeekStr->GetStr();
  if (departmentShown_) query += "|" + FKAvdeling->Text();
  return query;
}

void TSearchDlg::FormShow() {
  // Centred on every showing and not just in the constructor, since a dialog that is kept may find
  // its owner moved.
  CentreOnOwnerForm(this, parentWidget());
  TMyLanForm::FormShow();
  // Selecting the text left from the last search lets the user type over it or press Enter to
  // repeat it.
  ESeekStr->selectAll();
  ESeekStr->setFocus();
}

TSearchDlg* SharedSearchDlg() {
  // The QPointer turns null when the dialog is destroyed, for instance along with the main form
  // that owns it, and the next call then builds a new one.
  static QPointer<TSearchDlg> dialog;
  if (!dialog) {
    dialog = new TSearchDlg(MainForm());
    // Without this, closing would free the dialog, and the last search text and choices would be
    // lost between uses.
    dialog->SetFreeOnClose(false);
  }
  return dialog.data();
}

// ---------------------------------------------------------------------------
// TDeleteForm

TDeleteForm::TDeleteForm(QWidget* Owner, const std::string& Caption, std::string_view Message,
                         std::int32_t RecordCount, bool DeleteAllowed)
    : TMyLanForm(Owner), recordCount_(RecordCount), deleteAllowed_(DeleteAllowed) {
  setObjectName("DeleteForm");
  // The caption arrives as finished text in one language, so it fills all three places.
  SetLanCaptions(Caption, Caption, Caption);

  const std::string message = LanText(Message);
  // This size is provisional. The panel has to exist first because its font gives the line height
  // from which the final size is worked out.
  Panel1 = MakePanel(this, QRect(4, 4, 484, 36));
  const int lineHeight = QFontMetrics(Panel1->font()).height();
  const int lines = LineCountOf(message);
  const int width = 492;
  // Two lines of 16 pixels give a height of 106: the panel is 65 high and ends at 69, and the
  // buttons start at 75. Each further line adds exactly one line height to the window and the
  // panel.
  const int height = 74 + lineHeight * lines;
  setFixedSize(width, height);
  Panel1->setGeometry(4, 4, width - 8, height - 4 - 37);

  Label1 = new QLabel(Panel1);
  Label1->setObjectName("Label1");
  // Plain text keeps a message containing characters such as < from being read as markup.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label1->setGeometry(12, 4, 457, Panel1->height() - 8);
  Label1->setText(DisplayText(message));

  const int top = height - 25 - 6;
  // Places the buttons in a row by index, 80 pixels apart: 4, 84, 164 and 244. Each is 75 wide,
  // which leaves gaps of 5.
  auto makeButton = [&](const char* name, const char* bokmal, const char* english, int index,
                        std::int32_t result) {
    auto* b = new TMyButton(bokmal, english, "", this);
    b->setObjectName(name);
    b->setGeometry(4 + 80 * index, top, 75, 25);
    b->SetModalResult(result);
    return b;
  };
  DeleteBtn = makeButton("DeleteBtn", "Slett", "Delete", 0, mrOk);
  SkipBtn = makeButton("SkipBtn", "Ikke slett", "Skip", 1, mrCancel);
  // "Slett Alle" ends the dialog only when confirmed (AllBtnClick).
  AllBtn = makeButton("AllBtn", "Slett Alle", "Delete All", 2, mrNone);
  AbortBtn = makeButton("AbortBtn", "Avbryt", "Abort", 3, mrAbort);
  connect(AllBtn, &QPushButton::clicked, this, [this] { AllBtnClick(); });
  // With a single record, deleting all would be the same as Delete.
  if (recordCount_ == 1) AllBtn->setEnabled(false);
  DeleteBtn->setDefault(true);

  CentreOnOwnerForm(this, Owner);
}

void TDeleteForm::AllBtnClick() {
  // The question is asked only for more than one record; with a count of 0 or less the click is
  // accepted straight away.
  if (recordCount_ > 1) {
    // Each block between bars is chosen by language and the number stands outside them, so five
    // records read "Delete 5 records" in English.
    const std::int32_t answer =
        LanMessageDlg(this, "¦Slette¦Delete¦Sletta¦¦ " + IntText(recordCount_) + " ¦poster¦records¦poster¦¦",
                      TMsgDlgType::Confirmation, mbYes | mbNo);
    if (answer != mrYes) return;
  }
  // The answer for all records is mrYes, distinct from mrOk for this record, mrCancel for skipping
  // it and mrAbort for stopping. A caller looping over records has to tell the four apart.
  SetModalResult(mrYes);
  if (!ShownModally()) done(mrYes);
}

void TDeleteForm::FormShow() {
  TMyLanForm::FormShow();
  // Runs after the base class so that its own handling cannot undo the focus set here. Delete
  // loses its role as default button to Skip, so Enter passes over the record; Skip and Abort stay
  // usable.
  if (!deleteAllowed_) {
    DeleteBtn->setEnabled(false);
    AllBtn->setEnabled(false);
    SkipBtn->setDefault(true);
    SkipBtn->setFocus();
  }
}

// ---------------------------------------------------------------------------
// TAskDateFromTo

TAskDateFromTo::TAskDateFromTo(QWidget* Owner, std::string_view Caption, std::string_view Info,
                               double FromDate, double ToDate)
    : TOverlappedEditForm(Owner) {
  setObjectName("AskDateFromTo");
  BtnOK->SetCaptions("OK", "OK", "OK");
  // Follows SetCaptions so that the new captions are applied in the current language.
  BtnOK->SetLan(CurrentLan);
  BtnOK->setDefault(true);

  // The language is chosen once, here. Passing the result three times keeps the caption the same
  // whatever language is set later.
  const std::string caption = LanText(Caption);
  SetLanCaptions(caption, caption, caption);

  // The information above the two dates, the buttons below them; a long
  // information text pushes the dates down.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 8);
  LInfo = new QLabel(this);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A fixed width makes the wrapped text grow downwards only, which is what pushes the dates down.
  LInfo->setFixedWidth(313);
  LInfo->setMinimumHeight(28);
  LInfo->setText(DisplayText(LanText(Info)));
  column->addWidget(LInfo);
  auto* dates = new QGridLayout;
  DDay1 = new TMyDate(this);
  DDay1->setObjectName("DDay1");
  DDay1->setFixedWidth(105);
  DDay1->SetDate(FromDate);
  LFra = AddCaptioned(dates, 0, 0, "¦Fra¦From'¦¦", DDay1, "LFra");
  DDay2 = new TMyDate(this);
  DDay2->setObjectName("DDay2");
  DDay2->setFixedWidth(105);
  DDay2->SetDate(ToDate);
  LTil = AddCaptioned(dates, 1, 0, "¦Til¦To¦¦", DDay2, "LTil");
  // The empty third column takes the spare width, so captions and dates stay together at the left.
  dates->setColumnStretch(2, 1);
  column->addLayout(dates);
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  for (TMyBitBtn* b : {BtnCancel, BtnOK}) {
    SetAnchors(b, akLeft | akTop);  // the layout places them
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  column->addLayout(buttons);
  resize(sizeHint().expandedTo(minimumSizeHint()));
  // The information label needs 313 plus margins of 16 on both sides, 345 in all, so 350 is the
  // usual width unless other contents need more. Centring comes afterwards because it depends on
  // the final size.
  resize(std::max(350, width()), height());
  CentreOnOwnerForm(this, Owner);
}

// ---------------------------------------------------------------------------
// TProgressWindow

TProgressWindow::TProgressWindow(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("ProgressWindow");
  setFixedSize(438, 85);
  // The caller frees the window; closing it only hides it and asks the work
  // to stop, so the caller's pointer stays valid.
  SetFreeOnClose(false);

  LTitle = new QLabel(this);
  LTitle->setObjectName("LTitle");
  LTitle->setGeometry(8, 8, 417, 17);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 32, 417, 17);
  // A percentage scale applies until SetMax or a larger position changes it.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  BtnStopp = new TMyButton("Stopp", "Stop", "", this);
  BtnStopp->setObjectName("BtnStopp");
  BtnStopp->setGeometry(8, 56, 121, 25);
  connect(BtnStopp, &QPushButton::clicked, this, [this] { BtnStoppClick(); });

  LInfo = new QLabel(this);
  LInfo->setObjectName("LInfo");
  LInfo->move(360, 60);
  LInfo->setText(QString());

  AutoProgressTimer = new QTimer(this);
  AutoProgressTimer->setObjectName("AutoProgressTimer");
  // The timer is created stopped. Once started it moves the bar one step a second through
  // AutoProgressTimerTimer.
  AutoProgressTimer->setInterval(1000);
  connect(AutoProgressTimer, &QTimer::timeout, this, [this] { AutoProgressTimerTimer(); });

  CentreOnOwnerForm(this, Owner);
}

void TProgressWindow::SetInfo(const std::string& Text) {
  LInfo->setText(Q(Text));
  LInfo->adjustSize();
  // A long text is moved left so that it stays inside the window.
  if (LInfo->x() + LInfo->width() > width() - 8)
    LInfo->move(std::max(136, width() - 8 - LInfo->width()), LInfo->y());
  // Painted at once, since a busy caller may not return to the event loop for some time.
  LInfo->repaint();
}

void TProgressWindow::SetMax(int Max) { ProgressBar1->setMaximum(Max); }

void TProgressWindow::SetPosition(int Position) {
  // QProgressBar ignores a value outside its range, so the maximum grows first: position 120 with
  // a maximum of 100 makes it 120.
  if (ProgressBar1->maximum() < Position) ProgressBar1->setMaximum(Position);
  ProgressBar1->setValue(Position);
  // Lets the bar repaint and a click on Stop arrive during the work. Other event handlers can run
  // here too, so the caller's data must be in a consistent state before each call.
  QCoreApplication::processEvents();
}

// Only sets a flag. The window stays open and the work goes on until the caller looks at the flag
// and ends it.
void TProgressWindow::BtnStoppClick() { stopped_ = true; }

void TProgressWindow::FormClose(TCloseAction& Action) {
  // Closing the window counts as pressing Stop; what then happens to the window is left to the
  // base class through Action.
  stopped_ = true;
  TMyLanForm::FormClose(Action);
}

void TProgressWindow::AutoProgressTimerTimer() {
  // At the maximum the bar rests until the caller raises the maximum or sets a lower position.
  // From 80 with a maximum of 200, that point is reached after 120 ticks.
  if (ProgressBar1->value() >= ProgressBar1->maximum()) return;
  ProgressBar1->setValue(ProgressBar1->value() + 1);
  ProgressBar1->repaint();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------
// TDlgShowText

TDlgShowText::TDlgShowText(QWidget* Owner, std::string_view Caption, const std::string& Text)
    : TMyOverlappedForm(Owner) {
  setObjectName("DlgShowText");
  const std::string caption = LanText(Caption);
  SetLanCaptions(caption, caption, caption);
  resize(448, 443);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(8, 8, 433, 393);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Unwrapped lines in a fixed-width font keep the columns of a log aligned.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Memo1->setPlainText(DisplayText(Text));
  // The text area grows with the window, while the two buttons keep their distance to the bottom
  // left corner.
  SetAnchors(Memo1, akAll);

  BtnClose = new TMyBitBtn("Lukk", "Close", "", this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->setGeometry(8, 410, 92, 25);
  BtnClose->SetModalResult(mrCancel);
  SetAnchors(BtnClose, akLeft | akBottom);
  // Shown without waiting, the window closes itself.
  connect(BtnClose, &QPushButton::clicked, this, [this] {
    if (!ShownModally()) close();
  });

  BtnCopy = new TMyBitBtn("Kopier text", "Copy text", "", this);
  BtnCopy->setObjectName("BtnCopy");
  BtnCopy->SetHints("Kopier til utklippstavle", "Copy to clipboard", "");
  BtnCopy->setGeometry(104, 410, 92, 25);
  SetAnchors(BtnCopy, akLeft | akBottom);
  connect(BtnCopy, &QPushButton::clicked, this, [this] { BtnCopyClick(); });

  CentreOnOwnerForm(this, Owner);
}

void TDlgShowText::BtnCopyClick() {
  // Copies the whole text whatever is selected, with the line breaks as DisplayText made them.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    clipboard->setText(Memo1->toPlainText());
}

// ---------------------------------------------------------------------------
// TViewColumnSearchBox

TViewColumnSearchBox::TViewColumnSearchBox(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("ViewColumnSearchBox");
  constexpr int width = 312, height = 113;
  resize(width, height);
  // The height comes to 64, so the panel ends at 72, the buttons run from 80 to 105, and 8 pixels
  // remain below them.
  Panel1->setGeometry(8, 8, width - 16, height - 8 - 25 - 8 - 8);
  BtnCancel->setGeometry(8, height - 33, 75, 25);
  BtnOK->setGeometry(88, height - 33, 75, 25);
  BtnOK->setDefault(true);

  LSearch = new QLabel("Search after", Panel1);
  LSearch->setObjectName("LSearch");
  LSearch->move(8, 14);
  // Must come before editLeft is worked out, which reads the label's width.
  LSearch->adjustSize();

  // The edit box starts at 80, or right of the label when the font needs
  // more room; its right edge stays.
  const int editLeft = std::max(80, LSearch->x() + LSearch->width() + 6);
  EText = new TMyEdit(Panel1);
  EText->setObjectName("EText");
  EText->setGeometry(editLeft, 12, 80 + 209 - editLeft, 21);

  CUseWildcards = new TMyCheck("Bruk wildcards (* ?)", "Use wildcards (* ?)", "", Panel1);
  CUseWildcards->setObjectName("CUseWildcards");
  CUseWildcards->SetHints("Enkel søketekst eller eksakt søk med wildcards",
                          "Simpe search or exact search using wildecards", "");
  CUseWildcards->setGeometry(editLeft, 38, EText->width(), 20);
  // Comes last, when the window and all its controls have their sizes.
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// TViewColumnSum

TViewColumnSum::TViewColumnSum(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("ViewColumnSum");
  resize(274, 70);

  Panel1 = MakePanel(this, QRect(8, 8, 180, 54));

  LSum = new QLabel(Panel1);
  LSum->setObjectName("LSum");
  // A copy is changed and then set back on the label, since the label's own font cannot be altered
  // in place.
  QFont bold = LSum->font();
  bold.setBold(true);
  bold.setPointSize(13);
  LSum->setFont(bold);
  LSum->setAlignment(Qt::AlignCenter);
  LSum->setGeometry(5, 4, 170, 26);

  LInfo = new QLabel(Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setAlignment(Qt::AlignCenter);
  LInfo->setGeometry(5, 32, 170, 17);

  BtnOK = new TMyBitBtn("Kopier", "Copy", "", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetHints("Til utklippstavle", "To clipboard", "");
  BtnOK->setGeometry(196, 22, 70, 25);
  BtnOK->SetModalResult(mrOk);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TViewColumnSum::BtnOKClick() {
  // The sum is copied as displayed, with its separators, for example "1 234 567,50".
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(LSum->text());
  // Shown modally the button's result closes the box; shown without waiting
  // it closes itself.
  if (!ShownModally()) close();
}

// Ends the box without touching the clipboard, by result or by closing, depending on how it was
// shown.
void TViewColumnSum::BtnCancelClick() {
  if (ShownModally())
    SetModalResult(mrCancel);
  else
    close();
}

// ---------------------------------------------------------------------------
// Registration with the form registry

void RegisterSmallDialogForms() {
  // Each entry pairs a form name with a factory and a description. The factories return the window
  // without showing it, and the values they fill in are samples that serve only windows opened
  // through the registry.
  RegisterForm(
      "TMessageForm",
      [](QWidget* Owner) -> QWidget* {
        return CreateLanMessageDlg(Owner,
                                   "¦Vil du slette leveringen?¦Delete the delivery?¦Vil du sletta "
                                   "leveringa?¦¦",
                                   TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
      },
      "the message dialog (a question with Yes, No and Cancel)");
  RegisterForm(
      "TMyInputShortStr",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TMyInputShortStr(Owner);
        f->Prepare("¦Navn¦Name¦Namn¦¦", "¦Navnet på den nye gruppen¦Name of the new group¦Namnet på den nye gruppa¦¦",
                   "Aroma");
        return f;
      },
      "input of a short text (AskShortStr)");
  RegisterForm(
      "TMyInputDate",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TMyInputDate(Owner);
        // The arguments are day, month and year: 12 September 2024.
        f->Prepare("¦Velg leveringsdato¦Choose the delivery date¦Vel leveringsdato¦¦",
                   "¦Dato¦Date¦Dato¦¦", EncodeDayNumber(12, 9, 2024));
        return f;
      },
      "input of a date (AskDate)");
  RegisterForm(
      "TMyInputDateTime",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TMyInputDateTime(Owner);
        // Times are fractions of a day added to the day number: 7.5 / 24 is 0.3125, or half past
        // seven in the morning.
        f->Prepare("¦Velg tidspunkt¦Choose the time¦Vel tidspunkt¦¦", "¦Tidspunkt¦Time¦Tidspunkt¦¦",
                   EncodeDayNumber(12, 9, 2024) + 7.5 / 24);
        return f;
      },
      "input of a date and time (AskDateTime)");
  RegisterForm(
      "TMyInputBox",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TMyInputBox(Owner);
        f->Prepare("¦Notat¦Note¦Notat¦¦", "¦Skriv et notat¦Write a note¦Skriv eit notat¦¦",
                   "Litt hagl på to kasser");
        return f;
      },
      "input of a multi-line text (AskText)");
  RegisterForm(
      "TSearchDlg",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TSearchDlg(Owner);
        // Replaces the general caption set by the constructor; a caller can do the same to name
        // what is searched.
        f->SetLanCaptions("Søk etter kunde", "Search for customer", "Søk etter kunde");
        f->ESeekStr->SetStr("eple");
        return f;
      },
      "the text search of the table objects");
  RegisterForm(
      "TDeleteForm",
      [](QWidget* Owner) -> QWidget* {
        // A count of 5 keeps Delete All enabled and makes its confirmation question appear.
        return new TDeleteForm(Owner, "Slett",
                               "¦Slette leveringen 1234?¦Delete delivery 1234?¦Sletta leveringa 1234?¦¦",
                               5, true);
      },
      "the delete question asked for each selected line");
  RegisterForm(
      "TAskDateFromTo",
      [](QWidget* Owner) -> QWidget* {
        return new TAskDateFromTo(Owner, "¦Periode¦Period¦Periode¦¦",
                                  "¦Velg periode¦Choose the period¦Vel periode¦¦",
                                  EncodeDayNumber(1, 1, 2024), EncodeDayNumber(31, 12, 2024));
      },
      "a date range");
  RegisterForm(
      "TProgressWindow",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TProgressWindow(Owner);
        f->SetLanCaptions("Fremdrift", "Progress", "Framdrift");
        f->LTitle->setText("Dokumenter");
        // The maximum is set first, so 80 shows as 40 per cent. The value goes straight to the bar
        // because SetPosition would process events while the form is still being built.
        f->SetMax(200);
        f->ProgressBar1->setValue(80);
        f->SetInfo("80 - 3");
        return f;
      },
      "a progress bar with a stop button");
  RegisterForm(
      "TDlgShowText",
      [](QWidget* Owner) -> QWidget* {
        return new TDlgShowText(Owner, "¦Lokal feillogg¦Local error log¦Lokal feillogg¦¦",
                                "12.09.2024 10:00:01 Feil ved lagring\r\n"
                                "12.09.2024 10:05:22 Mistet forbindelse\r\n");
      },
      "a read-only text with a copy button (the logs)");
  RegisterForm(
      "TViewColumnSearchBox",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TViewColumnSearchBox(Owner);
        // The constructor sets no caption, since the text depends on the column; the caller
        // supplies it, as here.
        f->SetLanCaptions("Søk i Navn", "Search in Name", "Søk i Namn");
        f->EText->SetStr("HANSEN");
        return f;
      },
      "the search in a grid column");
  RegisterForm(
      "TViewColumnSum",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TViewColumnSum(Owner);
        f->SetLanCaptions("Summer Kg", "Sum lines Kg", "Summer Kg");
        f->LSum->setText("1 234 567,50");
        // LanText also handles language blocks in the middle of a text: in English this reads
        // "(Sum of 12 lines)".
        f->LInfo->setText(QString::fromStdString(LanText("(Sum ¦av¦of¦av¦¦ 12 ¦linjer¦lines¦linjer¦¦)")));
        return f;
      },
      "the sum of a grid column");
  RegisterForm(
      "TDlgReconnect",
      [](QWidget* Owner) -> QWidget* {
        // The registered name lacks the ending Form that the class has, so a lookup must use the
        // shorter name.
        auto* f = new TDlgReconnectForm(Owner);
        f->SetLanCaptions("Reconnect to server...", "Reconnect to server...", "Reconnect to server...");
        // The log lines are given newest first.
        f->ShowValues(EncodeDayNumber(12, 9, 2024) + 7.5 / 24, 2,
                      {"07:31 Retry in 10 seconds", "07:30 Relogin failed", "07:30 Socket connected",
                       "07:30 Retry in 1 seconds"});
        return f;
      },
      "the reconnect window of the server link");
}

#include "moc_SmallDialogs.cpp"
