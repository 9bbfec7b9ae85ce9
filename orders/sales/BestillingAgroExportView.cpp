// The sales export to accounting.

#include "orders/sales/BestillingAgroExportView.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/sales/SalgExport.h"
#include "products/MyVare.h"
#include "records/orders/BestillingSalesViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// The selected order lines are walked once, and the accepted ones become lines of export text and
// sums per customer. An order is read under a lock that is kept while the text is built and saved,
// and its transfer day is stored only after the save succeeded. A failure before that point
// releases the locks and leaves the orders unmarked. Opening, refreshing and finishing an export
// all fill the list from the same date box and cash tick, and built_ keeps the refresh inactive
// until the first list exists.
std::int32_t SxvAsk(const std::string& Text) {
  return UiBridge().MessageDlg(Text, TMsgDlgType::Confirmation, mbYes | mbNo);
}

void SxvTell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Information) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

// An order read with this client's lock, waiting for its transfer stamp.
struct TSxvHeld {
  std::int32_t Line = 0;
  // Owned on the heap so the record keeps its address when the holder moves into the vector; the
  // lock, the write and the unlock are all given that same record.
  std::unique_ptr<TBestillingRecord> Order;
};

}  // namespace

// Steps back six months and borrows a year when the month falls below 1. 15 March 2024 gives 3 - 6
// = -3, then 9 and 2023, so 1 September 2023; any day in July gives 1 January of the same year.
std::int32_t SalgExportFirstDay(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  m -= 6;
  if (m < 1) {
    m += 12;
    --y;
  }
  return static_cast<std::int32_t>(EncodeDateValue(y, m, 1));
}

// The date box and the cash tick must exist before the list is built, because their values are
// arguments to it. A changed tick refetches at once, while a changed date waits for the refresh
// button.
TBestillingAgroExportView::TBestillingAgroExportView(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("BestillingAgroExportView");
  setObjectName("BestillingAgroExportView");
  SetLanCaptions("Overført varesalg til Agro", "Sales transferred to accounting",
                 "Overført varesal til Agro");
  TFilterRow row(TopPanel, "FilterRow", 34, 900);
  row.Label("Fra", "From", "Frå", "LFra");
  DDato = row.Date("DDato", SalgExportFirstDay(TodayDayNumber()));
  cVisKontantSalg = row.Check("cVisKontantSalg", "Vis kontantsalg", "Show cash sales",
                              "Vis kontantsal");
  BtnUpdate = row.Refresh("BtnUpdate");
  BtnUpdate->setDefault(true);
  row.Finish();
  TopPanel->setFixedHeight(66);
  // The numbers 2001 to 2003 come back in FormMessage, which picks the handler by them, so both
  // places must change together.
  BtnExport = AddMsgButton("Eksporter alle linjer", "Export all lines", 2001, 160, 0);
  BtnVisVare = AddMsgButton("Vis Vare", "Show item", 2002, 90, 0);
  BtnVisKunde = AddMsgButton("Vis Kunde", "Show customer", 2003, 90, 0);
  // The buttons may be null, here and in ViewListSelChanged, so each is tested before use.
  for (auto [b, name] : {std::pair{BtnExport, "BtnExport"}, std::pair{BtnVisVare, "BtnVisVare"},
                         std::pair{BtnVisKunde, "BtnVisKunde"}})
    if (b) b->setObjectName(name);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(cVisKontantSalg, &QCheckBox::clicked, this, [this] { BtnUpdateClick(); });

  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  AllowCopy = false;
  View->PrintLayouts = "EW";
  View->OnListSelChanged = [this](TView*) { ViewListSelChanged(); };
  ControlList = new TView(this);
  ControlList->setObjectName("ControlList");
  ControlList->hide();
  // These arguments must stay in step with the ones in BtnUpdateClick, or a refresh would list
  // other orders than the opening did.
  InitOverview(BestillingSalesView::ExportType, BestillingSalesView::ExportNo, 1,
               DDato->GetDayNumber(), 0, cVisKontantSalg->isChecked() ? 1 : 0, "", 0);
  View->PrintTitle = LanText("¦VARESALG EKSPORT¦SALES EXPORT¦VARESALG EKSPORT¦¦ ") +
                     DateTimeText(true, NowDateTime());
  // From here on BtnUpdateClick does its work; before this it returns without touching the list.
  built_ = true;
  View->SortByColumn(0, true);
  ViewListSelChanged();
}

void TBestillingAgroExportView::BtnUpdateClick() {
  if (!built_) return;
  Create2(BestillingSalesView::ExportType, BestillingSalesView::ExportNo, 1,
          DDato->GetDayNumber(), 0, cVisKontantSalg->isChecked() ? 1 : 0, "");
  View->SortByColumn(0, true);
  ViewListSelChanged();
}

// Runs on each change of selection and after each rebuild of the list. With 3 lines selected the
// caption carries the number 3; with none it offers all lines, matching BtnExportClick, which then
// selects them all.
void TBestillingAgroExportView::ViewListSelChanged() {
  const std::int32_t n = View->SelectedCount();
  const std::string caption =
      n > 0 ? LanText("¦Eksporter¦Export¦Eksporter¦¦ ") + std::to_string(n) +
                  LanText("¦ linjer¦ lines¦ linjer¦¦")
            : LanText("¦Eksporter alle linjer¦Export all lines¦Eksporter alle linjer¦¦");
  if (BtnExport) BtnExport->setText(QString::fromStdString(caption));
}

void TBestillingAgroExportView::BtnExportClick() {
  // Cleared before the first early return, so LastFile is empty after an attempt that was refused,
  // cancelled or failed.
  lastFile_.clear();
  if (!dBBestilling) return;
  // A system without a layout for sales lines: nothing is asked or done.
  if (!SalgExportHasLayout(AccountingType)) {
    SxvTell(LanText("¦Regnskapssystem ikke valgt eller ikke støttet¦Economysystem not "
                    "supported/selected¦Rekneskapssystem ikkje valgt eller ikke støtta"),
            TMsgDlgType::Warning);
    return;
  }
  if (View->LineCount() == 0) {
    SxvTell(LanText("¦Ingen linjer kan eksporteres¦No lines to export¦Ingen linjer kan "
                    "eksporterast¦¦"));
    return;
  }
  // No selection means the whole list. The selection is made before the question so that its count
  // is right, and it stays in place if the user answers no.
  if (View->SelectedCount() == 0) View->SelectAll();
  if (SxvAsk(LanText("¦Eksportere¦Export¦Eksportera¦¦ ") + std::to_string(View->SelectedCount()) +
             LanText(" ¦ordrelinjer til regneskap¦orders to accounting¦ordrelinjer til "
                     "rekneskapen¦¦")) != mrYes)
    return;

  std::string text = SalgExportHead(AccountingType);
  std::vector<TSxvHeld> held;
  TSalgControlList control;
  std::int32_t errors = 0, counter = 0;
  // The line numbers are collected first because the loop below removes lines from the selection,
  // which would disturb a walk with NextSelected. The walk starts from -1, the place before the
  // first line.
  std::vector<std::int32_t> lines;
  for (std::int32_t line = -1; View->NextSelected(line);) lines.push_back(line);
  for (const std::int32_t line : lines) {
    // A line whose check column holds anything but "#Y" is taken out of the selection and counted
    // as an error, without its order being read or locked.
    if (View->Cell(line, BestillingSalesView::CheckColumn) != "#Y") {
      View->RemoveFromSelection(line);
      ++errors;
      continue;
    }
    TSxvHeld h;
    h.Line = line;
    h.Order = std::make_unique<TBestillingRecord>();
    if (!dBBestilling->ReadAndCheckLock(View->LineFp(line), h.Order.get())) continue;
    // The freshly read record is used from here on, not the list's cells, which may be older.
    const TBestillingRecord& o = *h.Order;
    // Stamped by another client since the list was made: not sent twice.
    if (o.OverfortDag != 0) {
      dBBestilling->UnlockRecord(h.Order.get());
      View->RemoveFromSelection(line);
      ++errors;
      continue;
    }
    TSalgExportLine l;
    l.Order = o;
    // An order without a stored item gets its item data from the order itself through
    // SalgOtherItem; otherwise the item record is read.
    if (o.AnnenVare || o.VareFp <= 0 || !dBVare)
      SalgOtherItem(o, l.Item);
    else
      dBVare->GetRecord(o.VareFp, &l.Item);
    if (o.MedlemFp > 0 && dBMedlem) dBMedlem->GetRecord(o.MedlemFp, &l.Member);
    std::string customerText;
    SalgExportCustomer(o, l.Member, l.CustomerNo, customerText);
    // Counted only for orders that reach the text, so the numbering has no gaps: if the second of
    // three lines is refused, the other two get 1 and 2.
    l.LineNo = ++counter;
    text += SalgExportText(l);
    control.Add(l.CustomerNo, customerText, o);
    // Moved into held last, so held contains the orders that are in the text, and their locks stay
    // until they are stamped or released.
    held.push_back(std::move(h));
  }
  // For the exits before stamping begins. Without it the locks would outlive an export that came
  // to nothing.
  auto releaseAll = [&] {
    for (TSxvHeld& h : held) dBBestilling->UnlockRecord(h.Order.get());
  };
  if (text.size() < 2) {
    releaseAll();
    SxvTell(LanText("¦Ingen linjer kan eksporteres¦No lines to export¦Ingen linjer kan "
                    "eksporterast¦¦"));
    return;
  }
  std::error_code ec;
  // The error code is not examined here; a folder that could not be made shows up as a failed save
  // below.
  std::filesystem::create_directories(LocalPath("VARESALG"), ec);
  // An export never overwrites a file: a second export within the same
  // minute takes the next free running suffix ("_2", "_3", ...), so a batch
  // already stamped as transferred stays in the file the accounting reads.
  const std::string stamp = "VareSalg_" + FileStampText(false, false);
  std::string name = stamp + ".csv";
  std::string path = LocalPath("VARESALG\\" + name);
  // If the plain name and "_2" are taken, the loop stops at "_3". Should it run out at 9999, the
  // existence test below refuses the last name instead of overwriting it.
  for (int suffix = 2; suffix <= 9999 && std::filesystem::exists(path); ++suffix) {
    name = stamp + "_" + std::to_string(suffix) + ".csv";
    path = LocalPath("VARESALG\\" + name);
  }
  if (std::filesystem::exists(path) || !SaveStrToFile(Utf8ToCp1252(text), path)) {
    // Nothing went to accounting: every order stays ready for the next try.
    releaseAll();
    SxvTell(LanText("¦Kan ikke skrive filen¦Cannot write the file¦Kan ikkje skrive fila¦¦ ") + path +
                "\r\n" +
                LanText("¦Ingen ordrelinjer er merket som overført¦No order lines are marked as "
                        "transferred¦Ingen ordrelinjer er merka som overført¦¦"),
            TMsgDlgType::Error);
    return;
  }
  // Set only once the save has succeeded.
  lastFile_ = path;
  // Read once, so an export that runs past midnight still gives all its orders the same transfer
  // day.
  const std::int32_t today = TodayDayNumber();
  std::int32_t notStamped = 0;
  for (TSxvHeld& h : held) {
    h.Order->OverfortDag = today;
    // A failed write does not stop the loop, since the order is already in the file and the others
    // still need their stamp. It is logged, counted for the closing message and unlocked here.
    if (!dBBestilling->WriteRecord(h.Order.get())) {
      ++notStamped;
      LogError("order " + std::to_string(h.Order->Header.RecNo) +
               ": written to the sales file, but its transfer day was not saved");
      dBBestilling->UnlockRecord(h.Order.get());
    }
  }
  ShowInExplorer(path);
  // Printed before the list is rebuilt at the end, because the rebuild replaces the lines and the
  // selection this print uses.
  if (View->SelectedCount() > 0) View->PrintList("Export Details: " + name, true, true);
  // Emptied first, since the same hidden list serves each export and would otherwise keep the sums
  // of the previous one.
  ControlList->LinkClearLinesAndColumns();
  ControlList->SetHeader(TSalgControlList::Header());
  for (const TSalgControlLine& l : control.Lines())
    ControlList->AddLine(TSalgControlList::LineText(l), l.CustomerNo);
  ControlList->PrintList(LanText("¦Regneskap Eksport sum pr kunde¦Accouting sum per "
                                 "customer¦Rekneskap Eksport Sum pr kunde¦¦"),
                         false, false);
  std::string closing = std::to_string(View->SelectedCount()) +
                        LanText(" ¦ordrelinjer eksportert¦order lines exported¦ordrelinjer "
                                "eksportert¦¦");
  if (errors > 0)
    closing += "\r\n" + std::to_string(errors) +
               LanText(" ¦linjer inneholder feil og er ikke eksportert¦contains errors and are not "
                       "exported¦linjer inneheld feil og er ikkje eksportert¦¦");
  if (notStamped > 0)
    closing += "\r\n" + std::to_string(notStamped) +
               LanText(" ¦linjer ble skrevet til filen, men ikke merket som overført¦lines were "
                       "written to the file but not marked as transferred¦linjer vart skrivne "
                       "til fila, men ikkje merka som overført¦¦");
  SxvTell(closing);
  // The exported lines leave the list.
  BtnUpdateClick();
}

void TBestillingAgroExportView::BtnVisVareClick() {
  if (dBBestilling) dBBestilling->ShowItemOfMarkedOrder(this, View);
}

void TBestillingAgroExportView::BtnVisKundeClick() {
  if (dBBestilling) dBBestilling->ShowCustomerOfMarkedOrder(this, View);
}

// Dispatches by the numbers given to AddMsgButton in the constructor; other messages are ignored.
void TBestillingAgroExportView::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == 2001) BtnExportClick();
  if (Msg.Msg == 2002) BtnVisVareClick();
  if (Msg.Msg == 2003) BtnVisKundeClick();
}

#include "moc_BestillingAgroExportView.cpp"
