/*
 * Shows the records of one table as a grid of lines and passes the actions on them to the table
 * object. A form is first bound to its table; InitOverview then sets view values, caption and
 * rights and requests the lines, at once or after the first paint. The grid's ViewCtl carries the
 * request values, which later calls read again to refresh a line or repeat the list. The tree form
 * puts a tree beside the same grid. The remaining functions export selected records as XML, turn
 * overviews into pickers, install the form makers for the entity layer and register sample forms.
 */
#include "ui/forms/udBForm.h"
#include "ui/forms/TableSearch.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/ViewSelectOneLine.h"
#include "ui/grid/MyView.h"

namespace {

// The one flag behind SetOverviewDocumentsAvailable and OverviewDocumentsAvailable, false until
// set. Forms read it while they are being made, so a later change does not reach the documents
// button of an overview that already exists.
bool& DocumentsAvailable() {
  static bool available = false;
  return available;
}

// The file the table overview's XML export writes.
constexpr const char* kExportFile = "TMP\\Export.xml";

}  // namespace

// ---------------------------------------------------------------------------
// BACKUPINFO

void WriteBackupInfo(TXMLBaseWriter& Writer, const TBackupInfo& Info) {
  // A negative BackupKind or Contents and an empty Info mean "not given", and their elements are
  // left out. Contents 0 is still written.
  Writer.WriteTag("BACKUPINFO");
  Writer.WriteElement("COMPANY", VersionInfo.CustomerText);
  Writer.WriteElement("PROGRAM", VersionInfo.ProgramName);
  Writer.WriteElement("VERSION", VersionInfo.VersionText);
  Writer.WriteElement("USER", CurrentUser.Name.get());
  Writer.WriteElement("DATE", Info.Date);
  Writer.WriteElement("BACKUPTYPE", Info.BackupType);
  if (Info.BackupKind >= 0) Writer.WriteIntElement("BACKUP_TYPE", Info.BackupKind);
  Writer.WriteCardinalElement("SYSTEM_ID", SystemId);
  if (Info.Contents >= 0) Writer.WriteIntElement("CONTENTS", Info.Contents);
  if (!Info.Info.empty()) Writer.WriteElement("INFO", Info.Info);
  Writer.WriteTag("/BACKUPINFO");
}

// Missing wins over Kind: Kind 1 with Missing true gives the last text, just as a Kind outside 1
// to 5 does.
std::string BackupKindText(std::int32_t Kind, bool Missing) {
  if (!Missing) {
    switch (Kind) {
      case 1: return "FULL";
      case 2: return "Incremental";
      case 3: return "Update from Office";
      case 4: return "Update from Client";
      case 5: return "Special1";
      default: break;
    }
  }
  return "Unkonwn backup type";
}

// ---------------------------------------------------------------------------
// Creation

TdBForm::TdBForm(QWidget* Owner, TdbView* Table, TBareTag) : TViewForm(Owner) {
  // The bare constructor requests no lines. It lets CreateForRecord skip InitOverview, and lets
  // the tree form build its tree and splitter before InitOverview runs.
  BindTable(Table);
  resize(503, 264);
  StatusPanels[0]->setFixedWidth(120);
  StatusPanels[1]->setFixedWidth(100);
  StatusPanels[2]->setFixedWidth(50);
}

TdBForm::TdBForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                 std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                 const std::string& AStr, std::int32_t Option)
    : TdBForm(Owner, Table, TBareTag{}) {
  InitOverview(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, Option);
}

TdBForm::~TdBForm() = default;

void TdBForm::BindTable(TdbView* Table) {
  table_ = Table;
  // Each table keeps its own view choice of the day.
  SetFormName(Table ? "dBForm_" + Table->TableName : "dBForm");
}

// The order of the steps counts. The read-only state of step 2 decides the rights in step 7, and
// the lines of step 6 are requested with what ViewCtl holds after step 4, not with the parameters.
void TdBForm::InitOverview(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                           std::int32_t L1, std::int32_t L2, std::int32_t L3,
                           const std::string& AStr, std::int32_t Option) {
  option_ = Option;
  // 1: the view values.
  TViewCtl& ctl = View->ViewCtl;
  ctl.ViewType = ViewType;
  ctl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  // A mask of 0 is stored as 1; OwnLine applies the same rule when it repeats the request.
  ctl.RecMask = RecMask == 0 ? 1 : RecMask;
  ctl.L1 = L1;
  ctl.L2 = L2;
  ctl.L3 = L3;
  ctl.AStr = AStr;

  // 2: read-only like the form that opened it.
  QWidget* owner = parentWidget();
  // An overview opened from a read-only edit form or overview becomes read-only too. With another
  // kind of owner, or none, ReadOnlyView keeps the value it had.
  if (auto* ownerEdit = dynamic_cast<TdBEdit*>(owner))
    ReadOnlyView = ownerEdit->ReadOnly();
  else if (auto* ownerView = dynamic_cast<TdBForm*>(owner))
    ReadOnlyView = ownerView->ReadOnlyView;

  // 3: the caption, unless the screen has given its own (a screen that
  // names what it shows keeps that name, set before or after).
  const std::array<std::string, 6>& own = LanArray();
  const bool ownCaption = !own[0].empty() || !own[1].empty() || !own[2].empty();
  if (ownCaption) {
    // kept
  } else if (ViewType == 3) {
    // Only the part after the first bar is shown: "7|Dale" gives "Search for Dale", while "Dale"
    // without a bar is used whole.
    const std::size_t bar = AStr.find('|');
    const std::string what = bar == std::string::npos ? AStr : AStr.substr(bar + 1);
    SetLanCaption(1, "Søk etter " + what);
    SetLanCaption(2, "Search for " + what);
    SetLanCaption(3, "Søk etter " + what);
  } else {
    const std::string name = table_ ? LanText(table_->Caption2) : std::string();
    SetLanCaption(1, "Oversikt " + name);
    SetLanCaption(2, "View " + name);
    SetLanCaption(3, "Oversikt " + name);
  }

  // 4: today's stored view choice.
  if (OversiktNr == 0 || OversiktNr == 1) LoadViewChoice();

  // 5: printing.
  View->PrintTitle = table_ ? LanText(table_->Caption1) : std::string();
  View->PrintLayouts = "FWE";

  // 6: the lines; a window the menu opens shows first and fetches them
  // then.
  if (!PutOffFirstList())
    Create2(ctl.ViewType, static_cast<std::int16_t>(ctl.OversiktNr), ctl.RecMask, ctl.L1, ctl.L2,
            ctl.L3, ctl.AStr);

  // 7: rights and the text and documents buttons.
  if ((table_ && table_->OfficeOnly) || ReadOnlyView) {
    AllowAdd = false;
    AllowDelete = false;
    AllowCopy = false;
  }
  AllowDocuments = true;
  // The two buttons are hidden when there is no table or when the table's key for them is 0 or
  // less.
  HideText = table_ == nullptr || table_->TextKey <= 0;
  HideDocuments = table_ == nullptr || table_->DocKey <= 0 || !OverviewDocumentsAvailable();
}

// Makes an overview that holds at most one record and never requests a list. The header and the
// line are fetched directly from the table. Without a table the form comes back with an empty
// grid, and with Fp 0 or less it gets a header but no line.
TdBForm* TdBForm::CreateForRecord(QWidget* Owner, TdbView* Table, std::int32_t OversiktNr,
                                  std::int32_t Fp) {
  auto* form = new TdBForm(Owner, Table, TBareTag{});
  TView* view = form->View;
  view->PrintLayouts = "WE";
  view->PrintTitle = Table ? LanText(Table->Caption2) : std::string();
  form->AllowDocuments = true;
  form->HideText = Table == nullptr || Table->TextKey <= 0;
  form->HideDocuments = Table == nullptr || Table->DocKey <= 0 || !OverviewDocumentsAvailable();
  if (Table == nullptr) return form;
  const auto nr = static_cast<std::int16_t>(OversiktNr);
  if (OversiktNr >= 0) {
    std::string header;
    Table->GetViewHeader(nr, header);
    // "?" is the table's answer when the header could not be fetched.
    if (!StrIsBlank(header) && header != "?") view->SetHeader(header);
  }
  // ViewCtl stores the number unsigned, where -1 would turn into 65535, so a negative number is
  // stored as 0. The line below is still asked for with the number as it was given.
  view->ViewCtl.OversiktNr = static_cast<std::uint16_t>(std::max(OversiktNr, 0));
  if (Fp > 0) {
    std::string line;
    Table->GetViewLine(nr, Fp, line);
    const std::int32_t row = view->AddLine(line, Fp);
    // A negative row means that the grid took no line, so there is nothing to select.
    if (row >= 0) view->SelectAndClick(row);
    form->resize(form->width(), 230);
  }
  return form;
}

namespace {
// A count rather than a flag, so that scopes can nest: with two TListAfterShow objects alive it is
// 2, and when the inner one goes it is 1 and Active() still holds.
int listAfterShowDepth = 0;
}  // namespace

TListAfterShow::TListAfterShow() { ++listAfterShowDepth; }
TListAfterShow::~TListAfterShow() { --listAfterShowDepth; }
bool TListAfterShow::Active() { return listAfterShowDepth > 0; }

namespace {

// The longest a shown overview waits for its window's first paint before it
// fetches its first list anyway (a window the system never exposes, hidden
// behind others, is never painted).
constexpr int kFirstListLatestMs = 250;

// Runs Then once Window has been painted for the first time (queued behind
// that paint), and goes.
class TAfterFirstPaint : public QObject {
 public:
  // The helper is a child of the window, so it goes with the window if no paint ever comes.
  TAfterFirstPaint(QWidget* Window, std::function<void()> Then)
      : QObject(Window), window_(Window), then_(std::move(Then)) {
    Window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // An event filter sees the paint before the window does. The call is therefore queued, not
    // made here, and runs once this paint is done.
    if (Watched == window_ && Event->type() == QEvent::Paint && then_) {
      window_->removeEventFilter(this);
      // The timer is tied to the window and not to this helper, which is about to be deleted;
      // otherwise the deletion could cancel the call.
      QTimer::singleShot(0, window_, std::move(then_));
      // A moved-from std::function has no defined content. Setting it to null makes the test above
      // fail for certain if another event arrives before the deletion.
      then_ = nullptr;
      // The helper is still running its own eventFilter, so it must not be deleted on the spot.
      deleteLater();
    }
    // False lets the event go on to the window, which would not be painted otherwise.
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> then_;
};

}  // namespace

// Starts the first fetch of an overview whose list was put off. The first paint and the timer both
// lead to FetchFirstList; whichever comes first clears firstListPending_, and the other then does
// nothing.
void TdBForm::showEvent(QShowEvent* Event) {
  TViewForm::showEvent(Event);
  if (!firstListPending_) return;
  // After the window has been painted once with its status line (calls
  // queued on the window go with it).
  new TAfterFirstPaint(this, [this] { FetchFirstList(); });
  QTimer::singleShot(kFirstListLatestMs, this, [this] { FetchFirstList(); });
}

// Returns true when the first list is put off, which tells InitOverview not to request it. That
// takes a living TListAfterShow while the form is being made. A form already visible is not put
// off, because the coming show event is what starts the fetch.
bool TdBForm::PutOffFirstList() {
  if (!TListAfterShow::Active() || isVisible()) return false;
  firstListPending_ = true;
  StatusBar->showMessage(QString::fromStdString(ListProgressText(0, -1)));
  return true;
}

void TdBForm::FetchFirstList() {
  // A form hidden again before the call arrives stays pending, and its next show event starts a
  // new attempt.
  if (!firstListPending_ || !isVisible()) return;
  // Cleared before the fetch, so that the second queued call finds nothing to do even if it runs
  // while the fetch is under way.
  firstListPending_ = false;
  // repaint() paints at once instead of queueing, so the progress text is on the screen before the
  // request begins.
  repaint();
  FirstListAfterShow();
}

void TdBForm::FirstListAfterShow() {
  // Create2 takes AStr by reference and also passes on the grid to be filled; the copy keeps the
  // arguments apart from the grid's own ViewCtl.
  const TViewCtl ctl = View->ViewCtl;
  Create2(ctl.ViewType, static_cast<std::int16_t>(ctl.OversiktNr), ctl.RecMask, ctl.L1, ctl.L2,
          ctl.L3, ctl.AStr);
}

void TdBForm::Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                      std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) {
  if (table_) table_->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View);
}

// The return value says whether the overview can tell, and Listed says whether the record is in
// the list. False leaves Line and Listed untouched. True with Listed false means that the record
// has left the list, and Line is then untouched as well.
bool TdBForm::OwnLine(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed) {
  // Only a record of the overview's own table has a line of its list.
  if (table_ == nullptr || Fp <= 0 || Table != table_->TableNo) return false;
  // The grid's own request made again: the record's line as a refresh of
  // the list shows it, in the overview's columns, or none when the record
  // has left the list.
  const TViewCtl& c = View->ViewCtl;
  TStrFpList list;
  if (!table_->RequestList(c.ViewType, static_cast<std::int16_t>(c.OversiktNr),
                           c.RecMask == 0 ? 1 : c.RecMask, c.L1, c.L2, c.L3, c.AStr, list, false))
    return false;
  // A list in other columns is not what the grid shows (a grid filled in
  // another way): the overview cannot tell.
  const TStrFpList& shown = View->Lines();
  // The counts are compared first, so the loop below asks both lists only for columns they have.
  // Titles must match by position: the same columns in another order also give false.
  if (list.ColumnCount() != shown.ColumnCount()) return false;
  for (std::int32_t col = 0; col < list.ColumnCount(); ++col)
    if (list.ColumnTitle(col) != shown.ColumnTitle(col)) return false;
  const std::int32_t row = list.FindFp(Fp);
  Listed = row >= 0;
  if (Listed) Line = list.GetLineText(row);
  return true;
}

// Fetches one line anew instead of the whole list. A line whose fp is 0 or less stands for no
// record and is left as it is.
void TdBForm::RefreshLine(std::int32_t LineNr) {
  const std::int32_t fp = View->LineFp(LineNr);
  if (table_ == nullptr || fp <= 0) return;
  const std::int32_t nr = View->ViewCtl.OversiktNr;
  std::string text;
  // Overview number 1 is asked for as 0, while other numbers go unchanged, so 3 stays 3.
  table_->GetViewLine(static_cast<std::int16_t>(nr == 1 ? 0 : nr), fp, text);
  View->SetLine(LineNr, text, fp);
}

// ---------------------------------------------------------------------------
// Buttons and their messages

TMyBitBtn* TdBForm::AddMsgButton(const std::string& Caption1, const std::string& Caption2,
                                 int Tag, int Width, int UserLevel) {
  TMyBitBtn* b = TViewForm::AddMsgButton(Caption1, Caption2, Tag, Width, UserLevel);
  // Each added button sends its tag through MsgButtonClick, so a new button needs no handler of
  // its own, only a tag that the form or the table knows.
  if (b) connect(b, &QPushButton::clicked, this, [this, b] { MsgButtonClick(b); });
  return b;
}

// The tag decides who gets the message: 2000 to 3000, both ends included, goes to the form and the
// rest to the table. A button with tag 2001 ends in FormMessage, one with tag 78 in the table's
// ButtonMessage.
void TdBForm::MsgButtonClick(QObject* Button) {
  TViewButtonMsg msg;
  msg.Msg = TagOf(Button);
  msg.View = View;
  msg.Form = this;
  msg.Top = y();
  msg.Left = x();
  msg.Button = Button;
  if (msg.Msg >= 2000 && msg.Msg <= 3000)
    FormMessage(msg);
  else
    TableMessage(msg);
}

// A message from 2000 to 3000 has no effect at this level.
void TdBForm::FormMessage(TViewButtonMsg&) {}

void TdBForm::TableMessage(TViewButtonMsg& Msg) {
  if (table_) table_->ButtonMessage(Msg.Msg, this);
}

// ---------------------------------------------------------------------------
// Actions through the table object

void TdBForm::ChangeView(std::int32_t OversiktNr) {
  if (table_ == nullptr) return;
  // Stored before the reload, because OwnLine and RefreshLine later read the number from ViewCtl
  // and must ask for the same overview as the grid shows.
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  table_->ReloadView(static_cast<std::int16_t>(OversiktNr), *View);
}

// Like the actions that follow, this does nothing on a form without a table.
void TdBForm::DoAdd() {
  if (table_) table_->AddRecord(this);
}

void TdBForm::DoCopyRecord() {
  if (table_) table_->CopySelectedRecord(this);
}

void TdBForm::DoDelete() {
  if (table_) table_->DeleteViewMarked(*View);
}

void TdBForm::DoPrint() {
  if (table_) table_->ShowPrintDialog(this, true);
}

void TdBForm::DoShowDocuments() {
  if (table_) table_->ShowDocumentsFromView(this, *View);
}

void TdBForm::DoShowText() {
  if (table_) table_->EditTextFromView(*View);
}

// The result only says whether there was a table to print through; it does not report how the
// printing itself went.
bool TdBForm::PrintLine(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                        bool IncludeText, TStrFpList* List, std::int32_t LineNr) {
  if (table_ == nullptr) return false;
  table_->PrintRecordByFp(Form, Print, Fp, IncludeText, List, LineNr);
  return true;
}

bool TdBForm::PrintLineData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  if (table_ == nullptr) return false;
  table_->PrintRecordData(Form, Print, Record, IncludeText);
  return true;
}

double TdBForm::PrintLineCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                                 std::int32_t Index, double Y) {
  // Without a table nothing is printed, so the position comes back unchanged.
  if (table_ == nullptr) return Y;
  return table_->PrintRecordCompact(Form, Print, Fp, Index, Y);
}

bool TdBForm::PrintLineLabel(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                             double XOffset, double YOffset, double Width, double Height) {
  if (table_ == nullptr) return false;
  // The label is printed from the raw record, read into a buffer of the table's own record size.
  // If the record cannot be read, nothing is printed and the result is false.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table_->RecordSize));
  if (!table_->GetRecord(Fp, record.data())) return false;
  table_->PrintLabel(Form, Print, record.data(), XOffset, YOffset, Width, Height);
  return true;
}

// ---------------------------------------------------------------------------
// Edit forms

bool TdBForm::FindOpenEditForm(std::int32_t Fp, TRecordEditForm*& EditForm) {
  // Only direct children are searched, so an edit form opened from another window is not found.
  // EditForm is null whenever the result is false.
  EditForm = nullptr;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* form = dynamic_cast<TRecordEditForm*>(w);
    if (form == nullptr || form->EditRecord() == nullptr) continue;
    if (HeaderRecNo(form->EditRecord()) == Fp) {
      EditForm = form;
      return true;
    }
  }
  return false;
}

// Finds a place for a new edit form where it does not cover another one. With the overview at 100,
// 100 the search starts at 300, 260. A form at 310, 250 is within 15 both ways, so the place is
// taken and the next try is 340, 290. Hidden child windows count as well.
void TdBForm::FreeEditFormPlace(std::int32_t& Left, std::int32_t& Top) {
  Left = x() + 200;
  Top = y() + 160;
  std::vector<QWidget*> owned;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow()) owned.push_back(w);
  // Every step moves past at least one form, so the search ends after as
  // many steps as there are forms.
  for (std::size_t step = 0; step <= owned.size(); ++step) {
    bool taken = false;
    for (QWidget* w : owned) {
      if (std::abs(w->x() - Left) <= 15 && std::abs(w->y() - Top) <= 15) {
        taken = true;
        break;
      }
    }
    if (!taken) return;
    // The step across is 40 and a form blocks only 15 to each side, so a form that blocked one
    // place cannot block the next.
    Left += 40;
    Top += 30;
  }
}

// A record already open in an edit form of this overview has that form brought to the front, so
// the same record is not opened twice from here. Otherwise the table opens a new form at a free
// place.
void TdBForm::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  (void)LineNr;
  if (NoListOpen || table_ == nullptr) return;
  TRecordEditForm* open = nullptr;
  if (Fp > 0 && FindOpenEditForm(Fp, open)) {
    if (auto* w = dynamic_cast<QWidget*>(open)) {
      w->show();
      w->raise();
      w->activateWindow();
    }
    return;
  }
  std::int32_t left = 0, top = 0;
  FreeEditFormPlace(left, top);
  // The table takes top before left, the reverse of FreeEditFormPlace; both are plain integers, so
  // a swap would compile unnoticed.
  table_->OpenEditFormFromView(View, Fp, top, left, std::string());
}

// ---------------------------------------------------------------------------
// Keys and the XML export

void TdBForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_F9 && View->SelectedCount() > 0 && CurrentUser.Level > 10) {
    // Key is a reference, and 0 tells the caller that the key has been used. Without a selection,
    // or at level 10 or below, F9 goes on to the base form.
    Key = 0;
    ExportSelectedXml();
    return;
  }
  TViewForm::FormKeyDown(Key, Shift);
}

// Writes the selected records to kExportFile after a confirmation. True means that the file was
// written and then shown to the user. No table, no selection, a declined question and a failed
// write all give false, the last one after a message.
bool TdBForm::ExportSelectedXml() {
  if (table_ == nullptr) return false;
  const std::int32_t count = View->SelectedCount();
  if (count <= 0) return false;
  const std::string question = "Export " + IntText(count) + " records as XML";
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;

  std::string fileName;
  bool written = false;
  {
    // The writer lives only inside this block, so it is gone before the file is shown. The file
    // name and the outcome are carried out in the two variables above.
    TXMLDiskWriter w(kExportFile, true);
    if (!w.IsOpen()) {
      LogError("XML export of " + table_->TableName + ": " + kExportFile +
               " could not be created");
      LanMessageDlg(this,
                    std::string("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ ") +
                        kExportFile,
                    TMsgDlgType::Error, mbOK);
      return false;
    }
    // The element name also builds the tag around all the records: with "Medlem" each record lies
    // in Medlem and all of them in MedlemS.
    const std::string element = table_->XmlName.empty() ? table_->TableName : table_->XmlName;
    w.WriteTag("BACKUP");
    TBackupInfo info;
    info.Date = DateTimeText(false, NowDateTime());
    info.BackupType = "Full from dBForm";
    info.BackupKind = 1;
    // This is the number of selected lines, since the head is written before any record is read.
    info.Contents = count;
    info.Info = table_->TableName;
    WriteBackupInfo(w, info);
    w.WriteNewLine();
    w.WriteTag(element + "S");
    std::int32_t row = -1, fp = 0;
    while (View->NextSelectedFp(row, fp)) {
      std::string xml;
      // A record that cannot be fetched, or whose XML is blank, is passed over and the export goes
      // on with the next.
      if (!table_->GetRecordXml(fp, xml) || StrIsBlank(xml)) continue;
      while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
      w.WriteTag(element);
      w.AddLine(xml);
      w.WriteTag("/" + element);
    }
    w.WriteTag("/" + element + "S");
    w.WriteTag("/BACKUP");
    fileName = w.GetFileName();
    written = !w.Failed();
  }
  if (!written) {
    LanMessageDlg(this,
                  std::string("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ ") +
                      kExportFile,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  ShowInExplorer(fileName);
  return true;
}

// ---------------------------------------------------------------------------
// TdBTreeForm

namespace {

// Root nodes in bold when the form says so; every other node normal.
class TTreeNodeDelegate : public QStyledItemDelegate {
 public:
  TTreeNodeDelegate(TdBTreeForm* Form, QTreeWidget* Tree)
      : QStyledItemDelegate(Tree), form_(Form), tree_(Tree) {}

 protected:
  // The base call fills Option from the item, so the font has to be set after it. It is set both
  // ways, which makes a node below the root normal even when its item asks for bold. IsBoldNode is
  // asked for root nodes only.
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    QStyledItemDelegate::initStyleOption(Option, Index);
    QTreeWidgetItem* item = tree_->itemFromIndex(Index);
    const bool bold = item != nullptr && item->parent() == nullptr && form_->IsBoldNode(item);
    Option->font.setBold(bold);
  }

 private:
  TdBTreeForm* form_;
  QTreeWidget* tree_;
};

}  // namespace

TdBTreeForm::TdBTreeForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                         std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                         std::int32_t L2, std::int32_t L3, const std::string& AStr,
                         std::int32_t Option)
    : TdBTreeForm(Owner, Table, TBareTag{}) {
  // Tree and splitter already exist here, so the grid is in its final place when the lines are
  // requested.
  InitOverview(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, Option);
}

TdBTreeForm::TdBTreeForm(QWidget* Owner, TdbView* Table, TBareTag)
    : TdBForm(Owner, Table, TBareTag{}) {
  resize(773, 413);
  TreeView = new QTreeWidget(this);
  TreeView->setObjectName("TreeView");
  TreeView->setHeaderHidden(true);
  TreeView->setIndentation(19);
  TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView->setItemDelegate(new TTreeNodeDelegate(this, TreeView));
  // Black on white; the selection in highlight colours, and on silver while
  // the tree does not have the focus.
  QPalette palette = TreeView->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(192, 192, 192));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  TreeView->setPalette(palette);

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setObjectName("Splitter");
  Splitter->setHandleWidth(4);
  Splitter->setChildrenCollapsible(false);
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
    // The place must be read before the grid leaves the layout, after which indexOf no longer
    // finds it. The splitter then takes that same place, with tree and grid inside it.
    const int at = box->indexOf(View);
    box->removeWidget(View);
    Splitter->addWidget(TreeView);
    Splitter->addWidget(View);
    box->insertWidget(at, Splitter, 1);
  }
  // The widths add up to the form's 773: 193 for the tree, 4 for the handle and 576 for the grid.
  Splitter->setSizes({193, 773 - 193 - 4});
  // With factor 0 for the tree and 1 for the grid, a wider window gives the extra width to the
  // grid.
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
}

bool TdBTreeForm::IsBoldNode(QTreeWidgetItem*) { return true; }

void TdBTreeForm::FormShow() {
  View->TotalColumnWidth = -1;
  TdBForm::FormShow();
}

// ---------------------------------------------------------------------------
// Overviews and pickers for the entity layer

QWidget* WindowWidget(TEntityWindow* Window) { return dynamic_cast<QWidget*>(Window); }

// Overview number 1 makes InitOverview load the stored view choice of the day. An Owner that is
// null or no widget gives a form without a parent.
TEntityViewForm* CreateTableOverviewForm(TdbView& Table, TEntityWindow* Owner,
                                         std::int16_t ViewType, std::uint32_t RecMask,
                                         std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                         const std::string& Filter) {
  return new TdBForm(WindowWidget(Owner), &Table, ViewType, 1, RecMask, L1, L2, L3, Filter, 0);
}

// Takes the overview that the table itself makes and turns it into a picker, so a table with its
// own kind of overview keeps it here. A form that is not a TViewForm is returned as it came.
TEntityViewForm* CreateTableSelectForm(TdbView& Table, TEntityWindow* Owner,
                                       std::int16_t ViewType, std::uint32_t RecMask,
                                       std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                       const std::string& Filter) {
  TEntityViewForm* made = Table.CreateOverviewForm(Owner, ViewType, RecMask, L1, L2, L3, Filter);
  auto* form = dynamic_cast<TViewForm*>(made);
  if (form == nullptr) return made;
  form->HideFilterControls();
  TMyBitBtn* velg = nullptr;
  // A form that brings its own "BtnVelg" gets that button shown and enabled; only a form without
  // one gets a new button.
  if (form->FindBitBtnByName("BtnVelg", velg)) {
    velg->show();
    velg->setEnabled(true);
  } else {
    TMyBitBtn* b = form->AddMsgButton("Velg", "Select", 78, form->CloseBtn->width(), 1);
    if (b) {
      b->setObjectName("BtnSelect");
      // The button ends the form itself; its tag is no message.
      QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
      // Connected after the disconnect, which would otherwise remove this handler too. Pressing
      // the button with no line selected counts as cancel, so an OK always comes with a selection.
      QObject::connect(b, &QPushButton::clicked, form, [form] {
        form->SetModalResult(form->View->SelectedCount() > 0 ? mrOk : mrCancel);
        if (!form->ShownModally()) form->close();
      });
    }
  }
  // A picker returns one line and must not change the table, so adding and deleting are switched
  // off here, after the table has made the form.
  form->View->MultiSelect = false;
  form->AllowAdd = false;
  form->AllowDelete = false;
  return made;
}

// Fills the hooks through which the entity layer opens forms without knowing the form classes. It
// has to run before the first overview, picker or search is opened through them.
void InstallOverviewForms() {
  TdbView::TEntityForms& forms = TdbView::Forms();
  forms.CreateOverviewForm = CreateTableOverviewForm;
  forms.CreateSelectForm = CreateTableSelectForm;
  // The search of any table whose class has no search of its own.
  forms.Search = [](TdbView& Table, TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
                    const std::string& DepartmentText, bool WithDepartment,
                    std::int32_t Department) {
    RunTableSearch(Table, Owner, Left, Top, DepartmentText, WithDepartment, Department);
  };
}

void SetOverviewDocumentsAvailable(bool Available) { DocumentsAvailable() = Available; }

bool OverviewDocumentsAvailable() { return DocumentsAvailable(); }

// ---------------------------------------------------------------------------
// Forms for the developer tool

namespace {

// A table object that never reaches a server: the sample overviews are
// filled by hand.
TdbView& SampleTable() {
  // Made on first use and never deleted, so the sample forms can hold a pointer to it for as long
  // as they live.
  static TdbView* table = [] {
    auto* t = new TdbView(nullptr, "Medlem", 3390);
    t->Caption1 = "¦Medlem¦Member¦Medlem¦¦";
    t->Caption2 = "¦Medlemmer¦Members¦Medlemmer¦¦";
    return t;
  }();
  return *table;
}

void FillSampleLines(TView& view) {
  // Each header line describes one column, and the cells of a row are split by a carriage return
  // in the same order. The first cell of a row is therefore "*" or empty, and "1001" falls under
  // "Nr".
  view.SetHeader(
      "T\r\nJS0406¦Nr¦No¦¦\r\nAS1030¦Navn¦Name¦Namn¦¦\r\nAS0820¦Poststed¦Town¦Poststad¦¦\r\n"
      "IS0610¦Kasser¦Crates¦Kassar¦¦\r\nDF10¦Endret¦Changed¦Endra¦¦");
  const char* rows[] = {
      "*\r1001\rAndersen Frukt AS\rLofthus\r1 240\r03.09.2024",
      "\r1002\rBakke, Ingrid\rUllensvang\r860\r04.09.2024",
      "\r1003\rDale Gard\rSogndal\r1 515\r04.09.2024",
      "*\r1004\rEide, Knut\rLeikanger\r422\r05.09.2024",
      "\r1005\rFjellstad Hagebruk\rBalestrand\r2 003\r06.09.2024",
      "\r1006\rHaugen, Marit\rKaupanger\r318\r06.09.2024",
  };
  // The six rows get fp 1 to 6 in order; the pick dialog's sample relies on these numbers.
  std::int32_t fp = 1;
  view.HoldUpdates();
  for (const char* r : rows) view.AddLine(r, fp++);
  view.ReleaseUpdates();
  view.LinkAddAlternativeView("¦Standard¦Standard¦Standard¦¦");
  view.LinkAddAlternativeView("¦Adresser¦Addresses¦Adresser¦¦");
}

}  // namespace

// Each entry gives a name, a maker and a short description. The makers fill the grids by hand
// after construction, since the sample table delivers no lines.
void RegisterViewForms() {
  RegisterForm(
      "TViewForm",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TViewForm(Owner);
        f->SetLanCaptions("Oversikt Medlemmer", "View Members", "Oversikt Medlemmer");
        FillSampleLines(*f->View);
        f->View->SelectLine(1);
        return f;
      },
      "the overview form with a grid of sample lines");
  RegisterForm(
      "TdBForm",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TdBForm(Owner, &SampleTable(), 999, 1, 1, 0, 0, 0, "");
        FillSampleLines(*f->View);
        f->AddMsgButton("Kontakter", "Contacts", 2001, 80, 0);
        return f;
      },
      "the table overview (sample lines, one added button)");
  RegisterForm(
      "TdBTreeForm",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TdBTreeForm(Owner, &SampleTable(), 999, 1, 1, 0, 0, 0, "");
        FillSampleLines(*f->View);
        // Two root nodes and two children, so that both the bold and the normal style of the
        // delegate can be seen.
        auto* root = new QTreeWidgetItem(f->TreeView, QStringList("Medlemmer"));
        new QTreeWidgetItem(root, QStringList("Lofthus"));
        new QTreeWidgetItem(root, QStringList("Sogndal"));
        root->setExpanded(true);
        new QTreeWidgetItem(f->TreeView, QStringList("Avtaler"));
        return f;
      },
      "the table overview with a tree beside the grid");
  RegisterForm(
      "TdbSelectForm",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TdbSelectForm(Owner, &SampleTable(), kViewTypeCallerFills, 1, 1, 0, 0, 0,
                                    "", true, true);
        FillSampleLines(*f->View);
        return f;
      },
      "the record picker with several lines allowed");
  RegisterForm(
      "TdBPickForm",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TdBPickForm(Owner, nullptr, kViewTypeCallerFills, 1, 1, 0, 0, 0, "");
        f->SetLanCaptions("Velg Medlemmer", "Select Members", "Velg Medlemmer");
        FillSampleLines(*f->View2);
        f->View1->AddLine("Andersen Frukt AS", 1);
        f->View1->AddLine("Dale Gard", 3);
        // Removes from View2 the rows that now stand in View1, fp 3 and fp 1. The higher row goes
        // first; deleting row 0 first would move "Dale Gard" from row 2 to row 1.
        f->View2->DeleteLine(2);
        f->View2->DeleteLine(0);
        return f;
      },
      "the two-grid pick dialog");
  RegisterForm(
      "TViewSelectOneLine",
      [](QWidget* Owner) -> QWidget* {
        // The list outlives the maker and is shared by its calls, so it is emptied first;
        // otherwise a second call would show six lines instead of three. No line is selected here,
        // so the dialog's constructor selects them all.
        static TStrFpList list;
        list.ClearAll();
        list.SetHeader("AS1030¦Pakkeri¦Packing house¦¦\r\nAS1313GLN");
        list.AddLine("Lofthus Pakkeri\r7080000000011", 1);
        list.AddLine("Sogn Frukt\r7080000000028", 2);
        list.AddLine("Hardanger Fruktlager\r7080000000035", 3);
        auto* f = new TViewSelectOneLine(Owner, "¦Velg pakkeri¦Select packing house¦¦",
                                         "¦Ordren kan sendes fra flere pakkerier. Velg ett.¦The "
                                         "order can be sent from several packing houses. Choose "
                                         "one.¦¦",
                                         list);
        return f;
      },
      "the choice of one line from a list");
}

#include "moc_udBForm.cpp"
