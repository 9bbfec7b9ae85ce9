/*
 * Runs the workbench screen for EDI order lines: a list between a filter and button panel and a
 * notes box. The constructor builds the controls, applies the login's limits, connects the
 * handlers and then makes the first listing; later filter changes list again through RefreshList.
 * Selection changes lead to UpdateButtons, which decides from the selected line and its tag which
 * steps are open. Small changes are written to the line records here, while confirmation, locking,
 * import, orders and waybills go to functions that get this screen as their argument. Rows are
 * addressed by line number in the view and records by record number, and the two must not be
 * mixed.
 */
#include "orders/edi/EdiWorkbench.h"
#include "orders/edi/EdiImport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchange.h"
#include "orders/edi/EdiExchangeScreens.h"
#include "orders/edi/EdiLineDialogs.h"
#include "orders/edi/EdiOrdersFromLines.h"
#include "orders/edi/WebServiceCredentials.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/MyUser.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

using namespace EdiWorkbenchList;

// Where "Vis bestillingskode" writes the message text, and the file a
// former run left for "Hent bestilling" to import (below the working
// folder).
constexpr const char* kCodeFile = "TMP\\EDI.txt";
constexpr const char* kImportFile = "TMP\\EDI_Import.txt";

// The top panel's height without and with the test panel.
constexpr int kTopPanelHeight = 129;
constexpr int kTopPanelExpanded = 273;

std::string L(std::string_view Text) { return LanText(Text); }

// A box of buttons under a caption ("COOP", "ZADO") that sits on a filter
// row as one control.
QWidget* ButtonGroup(QWidget* Parent, const char* Name, const char* Caption) {
  auto* box = new QWidget(Parent);
  box->setObjectName(Name);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(NamedLabel(box, std::string("L") + Name, Caption, Caption, Caption));
  return box;
}

// Group has to come from ButtonGroup: the static_cast takes its layout for a QHBoxLayout without
// checking, so a widget with no layout or another kind would be undefined behaviour.
TMyBitBtn* GroupButton(QWidget* Group, const char* Name, const char* Bokmal, const char* English,
                       const char* Nynorsk) {
  TMyBitBtn* b = NamedButton(Group, Name, Bokmal, English, Nynorsk);
  static_cast<QHBoxLayout*>(Group->layout())->addWidget(b);
  return b;
}

// The first day of the month three months after the current one.
std::int32_t FirstDayThreeMonthsAhead(std::int32_t Today) {
  int day = 0, month = 0, year = 0;
  DecodeDateDMY(static_cast<double>(Today), day, month, year);
  // Carries the months past December into the next year: from any day in November 2024, 11 + 3 =
  // 14 becomes month 2 of 2025, and the result is 1 February 2025. The day of the month plays no
  // part.
  month += 3;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  return EncodeDayNumber(1, month, year);
}

// The three kinds of plan message. UpdateButtons keeps the order, waybill and lock buttons off for
// a single line of such a kind, so a new plan kind has to be added here as well.
bool IsPlanKind(std::uint8_t Kind) {
  return Kind == EDIKind::Plan || Kind == EDIKind::PlanChange || Kind == EDIKind::PlanDeletion;
}

}  // namespace

// Settled when the program is built, not while it runs. The check box CDebugSkipConnection is made
// only when this is true, which is why the code that uses it tests the pointer first.
bool EdiDeveloperBuild() {
#ifdef BRIMVALDEN_DEVELOPER
  return true;
#else
  return false;
#endif
}

// ---------------------------------------------------------------------------
// Creation

TEDI_ItemOversikt::TEDI_ItemOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TEDI_ItemOversikt(Owner, Args.Table, Args.P3, Args.P4) {}

TEDI_ItemOversikt::TEDI_ItemOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay,
                                     std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("EDI_ItemOversikt");
  setWindowTitle("EDI_ItemOversikt NY VERSJON ZADO");
  BuildControls();
  View->PrintLayouts = "FWE";

  // The period: today - 30 to the first day of the month three months
  // ahead, unless the caller gave one.
  const std::int32_t today = TodayDayNumber();
  // Zero or less counts as not given, and each end falls back by itself: with FromDay 0 and today
  // as day 45000, the period starts at day 44970 even if ToDay was given.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : today - 30);
  Date2->SetDayNumber(ToDay > 0 ? ToDay : FirstDayThreeMonthsAhead(today));

  // Has to come before Connect and before the first listing. It may put a sales organisation into
  // FKSalgOrg, whose change handler is not set yet, so no listing starts early; and ListFilter
  // reads that field and handledByGln_, which must both be final by then.
  ApplyLogin();
  // The login of the buyers' web service for this run.
  LoadWebServiceLoginOfRun();
  Connect();
  HideText = true;
  HideDocuments = true;
  HideAddCopy = true;
  resize(std::max(width(), 1250), std::max(height(), 640));
  // From here on RefreshList is let through. InitOverview makes the first listing with the same
  // view, period and filter that RefreshList uses later, so a change to these arguments belongs in
  // both places.
  building_ = false;
  InitOverview(EdiWorkbenchList::ViewType, EdiWorkbenchList::ViewNo, 1, 0, Date1->GetDayNumber(),
               Date2->GetDayNumber(), ListFilter(), 0);
  // The caption: the company, or for a sub-packer its user's name.
  std::string title = OwnPakkeri().Name;
  // The cut at 55 covers the prefix too: "UnderPakkeri - " takes 15, which leaves 40 for the
  // user's name.
  if (LoginProfile.SubPacker)
    title = Utf8Left("UnderPakkeri - " + TrimText(CurrentUser.Name.get()), 55);
  SetScreenCaption("¦Oversikt EDI-bestillinger: " + title + "¦View EDI orders: " + title +
                   "¦Oversikt EDI-bestillingar: " + title + "¦¦");
  UpdateButtons();
  AnchorAtCurrentSize(this);
}

// Creates the controls without any handlers. ApplyLogin and Connect use the pointers set here, so
// this must run before both. Within a row, controls are added in the order of the calls.
void TEDI_ItemOversikt::BuildControls() {
  TFilterRow filter(TopPanel, "FilterBar", 34, 1240);
  filter.Period(Date1, Date2);
  CShowAll = filter.Check("CShowAll", "Vis ordrer som er levert (ant levert på bestilling > 0)",
                          "Also show delivered ordres",
                          "Vis ordrar som er levert (ant levert på bestilling > 0)");
  LSalgOrg = filter.Label("Salgs.Org", "Sale Org.", "Sals.Org", "LSalgOrg");
  FKSalgOrg = filter.Code("FKSalgOrg", "SS", 90);
  BtnUpdate = filter.Refresh();
  filter.Finish();

  // The buttons that work on the selected lines, two lines of them.
  TFilterRow actions(TopPanel, "ActionBar", 64, 1240);
  GCoop = ButtonGroup(actions.Bar(), "GCoop", "COOP");
  BtnGetFTPOrder =
      GroupButton(GCoop, "BtnGetFTPOrder", "Hent bestilling", "Get Orders", "Hent bestilling");
  actions.Add(GCoop);
  GZado = ButtonGroup(actions.Bar(), "GZado", "ZADO");
  BtnSetupFTP = GroupButton(GZado, "BtnSetupFTP", "Oppsett", "Setup", "Oppsett");
  BtnHentZadoBestilling =
      GroupButton(GZado, "BtnHentZadoBestilling", "Hent data", "Get data", "Hent data");
  actions.Add(GZado);
  BtnConfirmation = actions.Button("BtnConfirmation", "Send bekreftelse", "Send Confirmation",
                                   "Send stadfesting");
  BtnLockOrder =
      actions.Button("BtnLockOrder", "Lås ordre (RTP)", "Lock order (RTP)", "Lås ordre (RTP)");
  BtnLagBestilling =
      actions.Button("BtnLagBestilling", "Lag bestillinger", "Create orders", "Lag bestillingar");
  BtnLagFraktBrev =
      actions.Button("BtnLagFraktBrev", "Lag Fraktbrev", "Make Consignment", "Lag Fraktbrev");
  BtnShowBestilling =
      actions.Button("BtnShowBestilling", "Vis bestillinger", "Show orders", "Vis bestillingar");
  BtnShowFraktbrev =
      actions.Button("BtnShowFraktbrev", "Vis Fraktbrev", "Show Consignment", "Vis Fraktbrev");
  actions.NextLine();
  BtnMarkAsOK = actions.Button("BtnMarkAsOK", "Merk som klar", "Mark as ready", "Merk som klar");
  BtnSetPaymentRef = actions.Button("BtnSetPaymentRef", "Sett betalings ref.", "Set payment ref.",
                                    "Set betalings ref.");
  BtnShowCode =
      actions.Button("BtnShowCode", "Vis bestillingskode", "Show ordercode", "Vis bestillingskode");
  BtnEDIEdit = actions.Button("BtnEDIEdit", "Endre EDI", "Change EDI", "Endre EDI");
  BtnReload = actions.Button("BtnReload", "Oppdater ordre", "Update order", "Oppdater ordre");
  BtnLagInnmeldinger = actions.Button("BtnLagInnmeldinger", "Lag innmeldinger", "Make deliveries",
                                      "Lag innmeldingar");
  BtnZadoImportLasteData = actions.Button("BtnZadoImportLasteData", "ZADO: Import lastedata",
                                          "ZADO: Import load data", "ZADO: Import lastedata");
  BtnZadoImportLasteData->hide();
  CExpand = actions.Check("CExpand", "Test", "Test", "Test");
  // Which packing house handles the lines: the filter and its setting.
  LPakkeri = actions.Label("Håndteres av", "Handle by", "Handterast av", "LPakkeri");
  ComboPakkeri = actions.PackingHouses("ComboPakkeri", 150);
  BtnSetHandleBy =
      actions.Button("BtnSetHandleBy", "Sett håndteres av", "Set handle by", "Set handterast av");
  actions.Finish();

  // The test panel: a hand import of a message, the time-out test.
  TestPanel = new QWidget(TopPanel);
  TestPanel->setObjectName("TestPanel");
  // Sits just below the normal height of the top panel, so it comes into view only when
  // CExpandClick makes that panel taller. Its height is 273 - 129 - 4 = 140.
  TestPanel->setGeometry(0, kTopPanelHeight, 1240, kTopPanelExpanded - kTopPanelHeight - 4);
  auto* testLines = new QVBoxLayout(TestPanel);
  testLines->setContentsMargins(4, 0, 4, 0);
  auto* testRow = new QHBoxLayout;
  testLines->addLayout(testRow);
  AddCaptioned(testRow, "FTPIdx", EFTPIdx = NamedEdit(TestPanel, "EFTPIdx", 40, eInt));
  EFTPIdx->SetStr("1");
  BtnManuellImportBestilling =
      NamedButton(TestPanel, "BtnManuellImportBestilling", "ALLE: Import bestilling",
                  "ALL: Import order", "ALLE: Import bestilling");
  testRow->addWidget(BtnManuellImportBestilling);
  BtnTest = NamedButton(TestPanel, "BtnTest", "Test Timeout", "Test Timeout", "Test Timeout");
  testRow->addWidget(BtnTest);
  BtnEmptyMemo = NamedButton(TestPanel, "BtnEmptyMemo", "Tøm Memo", "Empty Memo", "Tøm Memo");
  testRow->addWidget(BtnEmptyMemo);
  if (EdiDeveloperBuild()) {
    CDebugSkipConnection =
        NamedCheck(TestPanel, "CDebugSkipConnection", "Debug mode: Skip Connection",
                   "Debug mode: Skip Connection", "Debug mode: Skip Connection");
    testRow->addWidget(CDebugSkipConnection);
  }
  testRow->addStretch(1);
  Memo3 = new QPlainTextEdit(TestPanel);
  Memo3->setObjectName("Memo3");
  testLines->addWidget(Memo3, 1);
  TestPanel->hide();
  TopPanel->setFixedHeight(kTopPanelHeight);

  // The notes, newest first, below the list.
  auto* notes = new QWidget(this);
  notes->setObjectName("NotesPanel");
  auto* notesRow = new QHBoxLayout(notes);
  notesRow->setContentsMargins(4, 2, 4, 2);
  MMerknad = new QPlainTextEdit(notes);
  MMerknad->setObjectName("MMerknad");
  MMerknad->setReadOnly(true);
  MMerknad->setFixedHeight(80);
  notesRow->addWidget(MMerknad, 1);
  MyBitBtn1 = NamedButton(notes, "MyBitBtn1", "Utklippstavle", "Clipboard", "Utklippstavle");
  notesRow->addWidget(MyBitBtn1, 0, Qt::AlignTop);
  if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
    // Places the notes directly after the list, whatever else the form's layout holds. Should the
    // list not be an item of this layout, indexOf gives -1 and the notes become the first item.
    const int at = main->indexOf(View);
    main->insertWidget(at + 1, notes);
  }

  // The buttons whose state follows the selection (UpdateButtons) and those
  // a level decides below stay out of the form's own level check.
  for (TMyBitBtn* b : ActionButtons()) b->SetUserLevel(-2);
}

// Shared by BuildControls, which takes these buttons out of the form's level check, and
// UpdateButtons, which first disables them all. A button that UpdateButtons enables must be listed
// here, or it would stay enabled after the selection is gone.
std::vector<TMyBitBtn*> TEDI_ItemOversikt::ActionButtons() const {
  return {BtnShowFraktbrev, BtnShowBestilling, BtnLagFraktBrev, BtnLagBestilling,
          BtnLockOrder,     BtnConfirmation,   BtnMarkAsOK};
}

void TEDI_ItemOversikt::ApplyLogin() {
  // A login bound to a sales organisation sees that one only, and the
  // exchange group of its kind.
  const std::string org = TrimText(LoginProfile.SalesOrg);
  if (!org.empty()) {
    FKSalgOrg->SetItem(org);
    FKSalgOrg->setEnabled(false);
    // Compared in upper case, so "coop" also shows the COOP group. ICA shares that group, and an
    // organisation other than these three sees neither group. Without a bound organisation both
    // groups keep their visibility.
    const std::string key = UpperText(org);
    GCoop->setVisible(key == "COOP" || key == "ICA");
    GZado->setVisible(key == "ZADO");
  }
  // The test panel: for the support user at level 10 or more.
  CExpand->setVisible(IsViewDeveloperUser() && CurrentUser.Level >= 10);
  BtnEDIEdit->setVisible(CurrentUser.Level >= 10);
  BtnReload->setVisible(CurrentUser.Level >= 10);
  BtnShowCode->setVisible(CurrentUser.Level >= 8);
  // A sub-packer sees the lines its packing house handles.
  handledByGln_ = LoginProfile.SubPacker ? LoginProfile.OwnGLN : 0;
  // A sub-packer does not count as staff here even with a staff login. The packing house choice is
  // therefore hidden from it, and handledByGln_ keeps its own GLN for the whole life of the
  // screen.
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  ComboPakkeri->setVisible(staff);
  LPakkeri->setVisible(staff);
  BtnSetHandleBy->setVisible(staff);
  BtnSetHandleBy->SetUserLevel(10);
  // Asks for more than level 10, so level 11 is the first to see it, while the edit and reload
  // buttons above already appear at level 10.
  BtnLagInnmeldinger->setVisible(staff && CurrentUser.Level > 10);
}

void TEDI_ItemOversikt::Connect() {
  // Ties a button to a member function without arguments; the lambda drops the checked flag that
  // clicked carries. Handler is captured by value because it is gone when Connect returns, and
  // with this as the receiver the connection ends with the screen.
  auto click = [this](TMyBitBtn* b, void (TEDI_ItemOversikt::*Handler)()) {
    connect(b, &QPushButton::clicked, this, [this, Handler] { (this->*Handler)(); });
  };
  click(BtnUpdate, &TEDI_ItemOversikt::RefreshList);
  // Uses clicked, which Qt sends for the user's action but not for setChecked, so setting the box
  // from code does not list again.
  connect(CShowAll, &QCheckBox::clicked, this, [this] { RefreshList(); });
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  // The signal activated comes only from a choice by the user, so filling the box or setting its
  // index from code does not change handledByGln_.
  connect(ComboPakkeri, &QComboBox::activated, this, [this] { ComboPakkeriChange(); });
  click(BtnSetHandleBy, &TEDI_ItemOversikt::BtnSetHandleByClick);
  click(BtnGetFTPOrder, &TEDI_ItemOversikt::BtnGetFTPOrderClick);
  click(BtnSetupFTP, &TEDI_ItemOversikt::BtnSetupFTPClick);
  connect(BtnHentZadoBestilling, &QPushButton::clicked, this, [this] { FetchZadoOrders(*this); });
  connect(BtnLockOrder, &QPushButton::clicked, this, [this] { LockZadoOrder(*this); });
  connect(BtnTest, &QPushButton::clicked, this, [this] { TestZadoTimeout(*this); });
  connect(BtnConfirmation, &QPushButton::clicked, this, [this] { ConfirmEdiOrder(*this); });
  click(BtnManuellImportBestilling, &TEDI_ItemOversikt::BtnManuellImportBestillingClick);
  connect(BtnEmptyMemo, &QPushButton::clicked, this, [this] { Memo3->clear(); });
  connect(CExpand, &QCheckBox::clicked, this, [this] { CExpandClick(); });
  click(MyBitBtn1, &TEDI_ItemOversikt::MyBitBtn1Click);
  click(BtnShowCode, &TEDI_ItemOversikt::BtnShowCodeClick);
  click(BtnEDIEdit, &TEDI_ItemOversikt::BtnEDIEditClick);
  click(BtnReload, &TEDI_ItemOversikt::BtnReloadClick);
  click(BtnMarkAsOK, &TEDI_ItemOversikt::BtnMarkAsOKClick);
  click(BtnSetPaymentRef, &TEDI_ItemOversikt::BtnSetPaymentRefClick);
  click(BtnLagInnmeldinger, &TEDI_ItemOversikt::BtnLagInnmeldingerClick);
  click(BtnLagBestilling, &TEDI_ItemOversikt::BtnLagBestillingClick);
  click(BtnLagFraktBrev, &TEDI_ItemOversikt::BtnLagFraktBrevClick);
  click(BtnShowBestilling, &TEDI_ItemOversikt::BtnShowBestillingClick);
  click(BtnShowFraktbrev, &TEDI_ItemOversikt::BtnShowFraktbrevClick);
  // Keeps the buttons in step with the user's selection. Methods here that change the selection
  // from code also call UpdateButtons themselves and do not count on this event.
  View->OnListSelChanged = [this](TView*) { UpdateButtons(); };
}

// ---------------------------------------------------------------------------
// The list

std::string TEDI_ItemOversikt::ListFilter() const {
  // Parts are separated by bars and told apart by position, so the bars stay even when a part is
  // empty. Delivered orders shown for COOP with no packing house chosen gives "A|COOP||0"; with
  // nothing set it is "|||0". The third part is left empty here.
  return std::string(CShowAll->isChecked() ? "A" : "") + "|" + TrimText(FKSalgOrg->Text()) + "||" +
         std::to_string(handledByGln_);
}

void TEDI_ItemOversikt::Create2(std::int16_t Type, std::int16_t OversiktNr, std::uint32_t RecMask,
                                std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                const std::string& AStr) {
  // The base class lists first; the sort by date and the button states come after it because both
  // depend on the lines and the selection now in the view.
  TdBForm::Create2(Type, OversiktNr, RecMask, L1, L2, L3, AStr);
  View->SortByColumn(DateColumn, false);
  UpdateButtons();
}

void TEDI_ItemOversikt::RefreshList() {
  // Controls may report a change while the constructor is still setting them up; building_ holds
  // back a listing at that stage. Without a table there is nothing to list from.
  if (building_ || !Table()) return;
  Create2(EdiWorkbenchList::ViewType, EdiWorkbenchList::ViewNo, 1, 0, Date1->GetDayNumber(),
          Date2->GetDayNumber(), ListFilter());
  ListChanged();
}

void TEDI_ItemOversikt::ComboPakkeriChange() {
  // A hidden box must not replace the packing house: for a sub-packer that would drop the limit
  // ApplyLogin has set. An index below 0 means that nothing is chosen.
  if (!ComboPakkeri->isVisible() || ComboPakkeri->currentIndex() < 0) return;
  // The first entry is the own company; a name the server does not know
  // lists every line.
  handledByGln_ = ComboPakkeri->ChosenGln();
  RefreshList();
}

// Gives row numbers in the view, not record numbers. They hold only until the list is filled
// again, sorted or given a new row on top; use SelectedLines for anything that must outlast that.
std::vector<std::int32_t> TEDI_ItemOversikt::SelectedLineNumbers() const {
  std::vector<std::int32_t> lines;
  std::int32_t line = -1;
  while (View->NextSelected(line)) lines.push_back(line);
  return lines;
}

// Gives the record numbers of the selected rows. Rows without a record are left out, so the result
// can be shorter than that of SelectedLineNumbers, and even empty while rows are selected.
std::vector<std::int32_t> TEDI_ItemOversikt::SelectedLines() const {
  std::vector<std::int32_t> fps;
  for (const std::int32_t line : SelectedLineNumbers())
    if (View->LineFp(line) > 0) fps.push_back(View->LineFp(line));
  return fps;
}

void TEDI_ItemOversikt::UnselectAll() {
  View->UnselectAll();
  View->update();
  UpdateButtons();
}

// Returns a record number, unlike View->CurrentLine, which is a row. If the view has no current
// row, or the row has no record, the answer of the base class is used.
std::int32_t TEDI_ItemOversikt::CurrentLine() const {
  const std::int32_t line = View->CurrentLine();
  if (line >= 0 && line < View->LineCount() && View->LineFp(line) > 0) return View->LineFp(line);
  return TEdiWorkbench::CurrentLine();
}

// Replaces the selection by the rows whose cell in Column equals Text, ignoring case and outer
// spaces, and returns their record numbers. The old selection is dropped even when nothing
// matches.
std::vector<std::int32_t> TEDI_ItemOversikt::SelectMatching(int Column, const QString& Text) {
  const QString wanted = Text.trimmed();
  View->UnselectAll();
  std::vector<std::int32_t> fps;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    // A blank search text matches nothing; without this test it would equal every blank cell and
    // select all those rows.
    if (View->LineFp(line) <= 0 || wanted.isEmpty()) continue;
    // The whole order number, not a part of it: "12" never takes "123".
    if (QString::fromStdString(View->Cell(line, Column)).trimmed().compare(wanted, Qt::CaseInsensitive) ==
        0) {
      View->AddToSelection(line);
      fps.push_back(View->LineFp(line));
    }
  }
  View->update();
  UpdateButtons();
  return fps;
}

// The new row goes on top and becomes the only selected one. After three calls in a row the last
// record is in row 0 and selected, and the two before it lie below, unselected.
void TEDI_ItemOversikt::InsertLine(std::int32_t Fp, const std::string& LineText) {
  if (Fp <= 0) return;
  View->InsertLine(0, LineText, Fp);
  View->UnselectAll();
  View->SelectAndScrollTo(0);
  View->update();
  UpdateButtons();
}

// Does nothing for a record that is not in the list, for instance one outside the period or the
// filter. Select adds the row to the selection instead of replacing it, so a caller can build up a
// set of rows over several calls.
void TEDI_ItemOversikt::ReplaceLine(std::int32_t Fp, const std::string& LineText, bool Select) {
  std::int32_t line = -1;
  if (Fp <= 0 || !View->FindFp(Fp, line)) return;
  View->SetLine(line, LineText, Fp);
  if (Select) View->AddToSelection(line);
  View->update();
  UpdateButtons();
}

bool TEDI_ItemOversikt::TestPanelOpen() const { return CExpand->isChecked(); }

QString TEDI_ItemOversikt::TestText() const { return Memo3->toPlainText(); }

void TEDI_ItemOversikt::SetTestText(const QString& Text) { Memo3->setPlainText(Text); }

// Looks up the row before touching the selection, so a record that is not listed leaves the
// selection as it was.
void TEDI_ItemOversikt::SelectOnly(std::int32_t Fp) {
  std::int32_t line = -1;
  if (!View->FindFp(Fp, line)) return;
  View->UnselectAll();
  View->SelectAndScrollTo(line);
  View->update();
  UpdateButtons();
}

bool TEDI_ItemOversikt::ReadLine(std::int32_t LineNr, TEDIItemRecord& Line) const {
  // Cleared first because callers reuse one record for many rows: a row without a record then
  // leaves zeroes, not the fields of the row read before. UpdateButtons ignores the result of this
  // method and relies on those zeroes.
  std::memset(static_cast<void*>(&Line), 0, sizeof Line);
  const std::int32_t fp = View->LineFp(LineNr);
  return Table() && fp > 0 && Table()->GetRecord(fp, &Line);
}

// Writes the record and redraws its row with the text that SaveRecord hands back. A refused save
// releases the record and returns false, with the row untouched. A saved record that is not in the
// list still counts as success.
bool TEDI_ItemOversikt::SaveLine(TEDIItemRecord& Line) {
  if (!Table()) return false;
  std::string text;
  if (!Table()->SaveRecord(&Line, EdiWorkbenchList::ViewNo, text)) {
    Table()->UnlockRecord(&Line);
    return false;
  }
  std::int32_t row = -1;
  if (View->FindFp(Line.Header.RecNo, row)) {
    // The tag is read before the row is replaced and put back afterwards, because UpdateButtons
    // tells ZADO lines from the others, and mixed selections, by the tag alone.
    const std::int32_t tag = View->LineTag(row);
    View->SetLine(row, text, Line.Header.RecNo);
    View->SetLineTag(row, tag);
  }
  View->update();
  return true;
}

bool TEDI_ItemOversikt::DebugSkipConnection() const {
  return CDebugSkipConnection && CDebugSkipConnection->isChecked();
}

// ---------------------------------------------------------------------------
// The notes

void TEDI_ItemOversikt::AddMessage(const QString& Text) {
  const std::string line = TimeText(false, NowDateTime()) + ": " + L(Text.toStdString());
  // A cursor on the document can write although the box is read-only, since that setting only
  // stops the user. Inserting at the start keeps the newest note on top and leaves the user's own
  // cursor to the widget.
  QTextCursor cursor(MMerknad->document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(QString::fromStdString(line) + "\n");
}

void TEDI_ItemOversikt::MyBitBtn1Click() {
  QApplication::clipboard()->setText(MMerknad->toPlainText());
  LanMessageDlg(this, "¦Merknad kopiert til utklippstavle¦Notes copied to clipboard¦¦",
                TMsgDlgType::Information, mbOK);
}

// ---------------------------------------------------------------------------
// Button states

void TEDI_ItemOversikt::UpdateButtons() {
  // Everything is switched off first, so each early return below leaves no action open. The
  // conditions after it then only need to say when a button may be used.
  for (TMyBitBtn* b : ActionButtons()) b->setEnabled(false);
  const std::vector<std::int32_t> lines = SelectedLineNumbers();
  if (lines.empty()) return;
  const bool one = lines.size() == 1;
  auto line = std::make_unique<TEDIItemRecord>();
  std::memset(static_cast<void*>(line.get()), 0, sizeof *line);
  // The tag holds the line's EDI format, as the comparison with ZadoXml below shows, so a mixed
  // selection is found without reading a record for each row.
  const std::int32_t tag = View->LineTag(lines.front());
  // The record is read for a single line only. With several lines it stays cleared, so Ready and
  // LockedAt are 0 and, of the action buttons, only BtnMarkAsOK is enabled.
  if (one) {
    ReadLine(lines.front(), *line);
  } else {
    for (const std::int32_t l : lines)
      if (View->LineTag(l) != tag) {
        // Lines of two organisations are never worked on together.
        const std::string notice =
            "¦Ugyldig merking (mikset organisasjoner)¦Invalid selection "
            "(mixed organisations)¦Ugyldig merking (miksa "
            "organisasjonar)¦¦";
        // The note is written once, not again for each further row the user adds to a mixed
        // selection; the status panel is set each time. The flag is reset only by a selection, not
        // empty, with one format throughout.
        if (!mixedShown_) AddMessage(QString::fromStdString(notice));
        mixedShown_ = true;
        StatusPanels[2]->setText(QString::fromStdString(L(notice)));
        return;
      }
  }
  mixedShown_ = false;
  const bool plan = IsPlanKind(line->Kind);
  const bool deleted = line->Deleted != 0;
  const bool ready = line->Ready != 0;
  // The confirmation mark is taken from the cell on screen, not from the record, so it is as fresh
  // as the row text. The first selected row stands in when the view has no current row.
  const std::int32_t current = View->CurrentLine() >= 0 ? View->CurrentLine() : lines.front();
  const bool confirmedMark = !TrimText(View->Cell(current, ConfirmedColumn)).empty();
  BtnMarkAsOK->setEnabled(!deleted);
  // Confirming comes between marking as ready and making orders. A COOP line with Ready 1 and a
  // blank confirmation cell can be confirmed but gives no order yet; once the cell is filled, this
  // button goes off and the order and waybill buttons below come on.
  BtnConfirmation->setEnabled(!deleted && one && ready && !confirmedMark);
  BtnShowBestilling->setEnabled(!deleted && !plan && one && line->BestillingFp > 0);
  BtnShowFraktbrev->setEnabled(!deleted && !plan && one && line->FraktBrevFp > 0);
  if (tag == EDIFormat::ZadoXml) {
    // For ZADO the lock takes the place of ready and confirmed as the condition for making orders.
    // LockedAt 0 allows locking only, and a value above 0 allows orders and waybills only, so the
    // two steps are never open together.
    BtnLockOrder->setEnabled(!deleted && !plan && one && line->LockedAt == 0);
    const bool make = !deleted && !plan && line->LockedAt > 0;
    BtnLagBestilling->setEnabled(make);
    BtnLagFraktBrev->setEnabled(make);
  } else {
    const bool make = !deleted && !plan && ready && confirmedMark;
    BtnLagBestilling->setEnabled(make);
    BtnLagFraktBrev->setEnabled(make);
  }
}

// ---------------------------------------------------------------------------
// The small actions

void TEDI_ItemOversikt::CExpandClick() {
  const bool open = CExpand->isChecked();
  TopPanel->setFixedHeight(open ? kTopPanelExpanded : kTopPanelHeight);
  TestPanel->setVisible(open);
  // The skip-connection box follows the panel both ways: opening it sets the box and closing it
  // clears it. The user can still change the box while the panel is open.
  if (CDebugSkipConnection) CDebugSkipConnection->setChecked(open);
}

void TEDI_ItemOversikt::BtnManuellImportBestillingClick() {
  View->UnselectAll();
  UpdateButtons();
  std::int32_t profile = 0;
  // The field must hold a whole number, since it is passed on as the profile of the import.
  // Anything else stops here, with the text in Memo3 untouched and the focus back in the field.
  if (!ParseIntText(TrimText(EFTPIdx->GetStr()), profile)) {
    LanMessageDlg(this,
                  "¦FTPIdx må være et heltall¦FTPIdx must be a whole number¦FTPIdx må vere "
                  "eit heiltal¦¦",
                  TMsgDlgType::Error, mbOK);
    EFTPIdx->setFocus();
    return;
  }
  ImportEDIMessage(*this, Memo3->toPlainText(), profile);
}

// Handles a file fetched by the exchange form. The result goes back to that form as Handled, so an
// unreadable file reports false without an import being tried. Without a form the profile is 0.
bool TEDI_ItemOversikt::ImportEDIFile(TBestillingEDIMainForm* Form, const std::string& FileName) {
  std::string text;
  if (!LoadStrFromFile(FileName, text)) return false;
  return ImportEDIMessage(*this, QString::fromStdString(ReceivedTextAsUtf8(text)),
                          Form ? Form->CurrentProfile() : 0);
}

void TEDI_ItemOversikt::BtnGetFTPOrderClick() {
  // A message left in the import file is imported first, without profile.
  const std::string file = LocalPath(kImportFile);
  // With an error_code the file calls report failure through it instead of throwing out of the
  // click handler.
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    std::string text;
    if (LoadStrFromFile(file, text)) {
      // Removed once the text is in memory and before the import, so the next click does not take
      // the same message again. If the file cannot be read it stays, and the click goes on to the
      // exchange form.
      std::filesystem::remove(file, error);
      ImportEDIMessage(*this, QString::fromStdString(ReceivedTextAsUtf8(text)), 0);
      return;
    }
  }
  TBestillingEDIMainForm* form = nullptr;
  if (LoginProfile.SubPacker) {
    form = TBestillingEDIMainForm::CreateFixed(this);
    TdBEDI::SetupCoopProfile(LoginProfile.SalesOrg, *form);
  } else {
    form = new TBestillingEDIMainForm(this);
  }
  // The form is shown without waiting, so this handler returns before any file has arrived. The
  // callback is therefore set before show, and each downloaded file comes in later through
  // ImportEDIFile, with the form's profile at that time.
  form->OnFileDownloaded = [this](TBestillingEDIMainForm* Sender, const std::string& LocalFile,
                                  bool& Handled) { Handled = ImportEDIFile(Sender, LocalFile); };
  form->show();
}

void TEDI_ItemOversikt::BtnSetupFTPClick() { EditWebServiceCredentials(this); }

void TEDI_ItemOversikt::BtnShowCodeClick() {
  if (!View->RequireOneSelected(Caption()) || !dBEDI) return;
  auto line = std::make_unique<TEDIItemRecord>();
  const std::vector<std::int32_t> lines = SelectedLineNumbers();
  if (lines.empty() || !ReadLine(lines.front(), *line)) return;
  auto message = std::make_unique<TEDIRecord>();
  // A line points to its message by record number in EdiFp. Zero or less means it has none and is
  // answered like a message that cannot be read.
  if (line->EdiFp <= 0 || !dBEDI->GetRecord(line->EdiFp, message.get())) {
    LanMessageDlg(this, "¦Fant ikke EDI-meldingen¦EDI message not found¦Fann ikkje EDI-meldinga¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  const std::string path = LocalPath(kCodeFile);
  // The folder may not exist yet, so it is made before the file is written into it.
  CreateDirPath(LocalPath("TMP"));
  if (!SaveStrToFile(TdBEDI::GetMessageText(*message), path)) {
    LanMessageDlg(this, L("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦") + " " + path,
                  TMsgDlgType::Error, mbOK);
    return;
  }
  OpenFileOnDesktop(this, path);
}

void TEDI_ItemOversikt::BtnEDIEditClick() {
  if (!View->RequireOneSelected(Caption()) || !Table()) return;
  const std::vector<std::int32_t> lines = SelectedLineNumbers();
  if (lines.empty()) return;
  // The table returns the form as a TRecordEditForm, which is not taken to be a widget; the
  // dynamic_cast finds the widget part. If no form comes back, or it is no widget, nothing is
  // shown. The position is passed with y before x.
  if (TRecordEditForm* f =
          Table()->OpenEditFormFromView(View, View->LineFp(lines.front()), y() + 50, x() + 50, ""))
    if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
}

void TEDI_ItemOversikt::BtnMarkAsOKClick() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  const std::vector<std::int32_t> lines = SelectedLineNumbers();
  auto line = std::make_unique<TEDIItemRecord>();
  // All lines are checked before the question is asked, so one faulty line stops the whole action
  // and no line is marked. That line is left as the only one selected, to show the user where to
  // look.
  for (const std::int32_t l : lines) {
    if (!ReadLine(l, *line)) continue;
    // A line with no ordered GTIN passes without comparison. Otherwise both must be the same text
    // after trimming: "123" ordered and "0123" to deliver is a fault, even though the numbers are
    // equal.
    const std::string gtinOrdered = TrimText(line->GtinOrdered.get());
    const char* fault = nullptr;
    if (TrimText(line->ItemNameDeliver.get()).empty())
      fault = "¦Vare mangler¦Item missing¦Vara manglar¦¦";
    else if (!gtinOrdered.empty() && gtinOrdered != TrimText(line->GtinDeliver.get()))
      fault = "¦Feil GTIN¦Wrong GTIN¦Feil GTIN¦¦";
    if (fault) {
      SelectOnly(line->Header.RecNo);
      LanMessageDlg(this, fault, TMsgDlgType::Error, mbOK);
      return;
    }
  }
  if (LanMessageDlg(this,
                    L("¦Sette¦Set¦¦") + " " + std::to_string(lines.size()) + " " +
                        L("¦som ok (klar)¦as ok (ready)¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  const TMarkedChange done = ChangeMarked<TEDIItemRecord>(*Table(), *View, [](TEDIItemRecord& r) {
    r.Ready = 1;
    return true;
  });
  (void)done;  // lines another user holds are skipped without a word
  UpdateButtons();
}

void TEDI_ItemOversikt::BtnSetPaymentRefClick() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  std::string ref;
  if (!AskShortStr(this, std::to_string(View->SelectedCount()) + " " + L("¦poster¦items"),
                   "¦Ref¦Ref¦¦", ref))
    return;
  // The same reference, cut to 20, goes on every line that is changed; it is prepared once,
  // outside the loop over the lines.
  const std::string text = Utf8Left(ref, 20);
  ChangeMarked<TEDIItemRecord>(*Table(), *View, [&](TEDIItemRecord& r) {
    r.PaymentRef.set(text);
    return true;
  });
  UpdateButtons();
}

void TEDI_ItemOversikt::BtnSetHandleByClick() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  TVelgPakkeri dialog(this, "", false);
  // The dialog lives on the stack, so it must not delete itself on closing. Its GLN and name are
  // also read after ShowModal has returned, which needs the object to be still there.
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  const std::int64_t gln = dialog.GetGLN();
  const std::string name = Utf8Left(dialog.GetPakkeriName(), 40);
  ChangeMarked<TEDIItemRecord>(*Table(), *View, [&](TEDIItemRecord& r) {
    r.GlnPackingHouse = gln;
    r.PackingHouseName.set(name);
    return true;
  });
  UpdateButtons();
}

void TEDI_ItemOversikt::BtnLagInnmeldingerClick() {
  if (!View->RequireSelection(Caption())) return;
  auto line = std::make_unique<TEDIItemRecord>();
  // The current row is used only if it is part of the selection; otherwise the first selected row.
  // Calling front() depends on RequireSelection having made sure that there is one.
  const std::int32_t current = View->CurrentLine() >= 0 && View->IsSelected(View->CurrentLine())
                                   ? View->CurrentLine()
                                   : SelectedLineNumbers().front();
  if (!ReadLine(current, *line)) return;
  if (line->BestillingFp <= 0) {
    LanMessageDlg(this,
                  "¦Bestilling er ikke laget¦Order has not been made¦Bestilling er ikkje laga¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TScreenArgs args;
  args.Table = dBBestilling;
  // The order is handed over by its record number, which is why a line without an order was turned
  // away above.
  args.P2 = line->BestillingFp;
  args.Left = 120;
  args.Top = 140;
  OpenScreen("TBestillingFordelTilUnderpakkeri", this, args);
}

void TEDI_ItemOversikt::BtnReloadClick() {
  if (!View->RequireOneSelected(Caption()) || !Table() || !dBEDI) return;
  auto line = std::make_unique<TEDIItemRecord>();
  if (!ReadLine(SelectedLineNumbers().front(), *line)) return;
  // Only the line the user selected is tested for this, before the selection is widened to the
  // other lines of its message.
  if (line->Confirmed > 0) {
    LanMessageDlg(this,
                  "¦Kun ubehandlede ordrer kan lastes inn på nytt¦Only orders which are not "
                  "confirmed can be updated¦Berre ordrar som ikkje er stadfesta kan "
                  "oppdaterast¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Every line of the same message.
  const std::int32_t message = line->EdiFp;
  // The selection is widened before the question so that the user sees, and gets the count of, all
  // listed lines of the message. It stays widened if the answer is no.
  View->UnselectAll();
  auto other = std::make_unique<TEDIItemRecord>();
  for (std::int32_t l = 0; l < View->LineCount(); ++l)
    if (ReadLine(l, *other) && other->EdiFp == message) View->AddToSelection(l);
  View->update();
  UpdateButtons();
  if (LanMessageDlg(this,
                    L("¦Last inn på nytt (gamle data må slettes manuelt)¦Reload, old data must be "
                      "manually deleted¦Last inn (gamle data må slettast manuelt)¦¦") +
                        " " + std::to_string(View->SelectedCount()) + " " +
                        L("¦bestillinger på nytt¦orders¦bestillingar på nytt¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  auto stored = std::make_unique<TEDIRecord>();
  if (message <= 0 || !dBEDI->GetRecord(message, stored.get())) {
    LanMessageDlg(this, "¦Fant ikke EDI-meldingen¦EDI message not found¦Fann ikkje EDI-meldinga¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Taken out before the record is deleted, since the import below works from this text. The
  // profile number is likewise read from the copy in memory.
  const std::string text = TdBEDI::GetMessageText(*stored);
  // The message is stored anew by the import; its old record goes, its
  // old lines stay for the user to delete.
  if (!dBEDI->DeleteRecord(message, 0, 0, 0, "")) {
    dBEDI->TellDeleteRefused(message);
    return;
  }
  // Notes the record numbers listed before the import, since row numbers change with the new
  // listing. If 11 and 12 were there and the list then shows 11, 12 and 31, only 31 is selected.
  // New lines outside the period or filter are not listed and so not selected.
  std::vector<std::int32_t> before;
  for (std::int32_t l = 0; l < View->LineCount(); ++l) before.push_back(View->LineFp(l));
  ImportEDIMessage(*this, QString::fromStdString(text), stored->ProfileNo);
  RefreshList();
  // The lines of the newly stored message become the selection.
  View->UnselectAll();
  for (std::int32_t l = 0; l < View->LineCount(); ++l)
    if (std::find(before.begin(), before.end(), View->LineFp(l)) == before.end())
      View->AddToSelection(l);
  View->update();
  UpdateButtons();
}

void TEDI_ItemOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  EditEdiLine(*this, LineNr, Fp);
}

// ---------------------------------------------------------------------------
// Orders and waybills (EdiOrdersFromLines.h)

void TEDI_ItemOversikt::BtnLagBestillingClick() { MakeOrdersFromLines(*this); }
void TEDI_ItemOversikt::BtnLagFraktBrevClick() { MakeWaybillFromLines(*this); }
void TEDI_ItemOversikt::BtnShowBestillingClick() { ShowOrderOfLine(*this); }
void TEDI_ItemOversikt::BtnShowFraktbrevClick() { ShowWaybillOfLine(*this); }

// ---------------------------------------------------------------------------
// Registration

void RegisterEdiWorkbenchScreens() {
  // The lambda runs when the screen is opened, not at registration, so dBEDIItem is read at that
  // time and may still be unset when this is called.
  RegisterScreen(EdiWorkbenchScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TEDI_ItemOversikt>(Owner, Args, dBEDIItem, EdiWorkbenchScreen);
  });
}

void RegisterEdiWorkbenchFormsForLayout() {
  RegisterForm(
      EdiWorkbenchScreen,
      [](QWidget* Owner) -> QWidget* {
        // Static because the form works with a pointer to the table and lives on after this lambda
        // returns. All forms made here share the one table, and the two zeroes give them the
        // default period.
        static TdBEDIItem table;
        return new TEDI_ItemOversikt(Owner, &table, 0, 0);
      },
      "The EDI order workbench");
  RegisterEdiLineDialogFormsForLayout();
}

#include "moc_EdiWorkbench.cpp"
