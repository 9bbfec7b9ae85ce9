/*
 * Prints numbered box labels for a set of orders, either row by row with consecutive ranges or as
 * one free range. An added order becomes a row whose count drives Renumber; the new total then
 * flows through the box count into the last and first label fields by way of their change signals,
 * with renumbering_ as the shared guard. The print and preview buttons all end in
 * PrintOrderLabels, which reads the chosen layout and hands a job to PrintLabelJob. The chosen
 * layout and tab are kept in LastLabelChoice, outside the form, and the constructor reads them
 * back.
 */
#include "labels/PrintEtiketterFromBestilling.h"

#include <QComboBox>
#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/lib/Clock.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "records/labels/PrintEtikettRecord.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// The form grows with its rows while it is lower than this.
constexpr int kMaxGrowHeight = 800;

TMyEdit* NumberEdit(QWidget* Parent, const char* Name, int Width = 60) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eInt);
  e->setFixedWidth(Width);
  return e;
}

// The boxes of an order: its delivered quantity rounded up, its ordered
// quantity when nothing is delivered.
std::int32_t BoxesOf(const TBestillingRecord& Order) {
  // The small subtraction keeps rounding noise from adding a box: 12.0000000001 gives 12, while
  // 12.2 still gives 13.
  const double q = Order.AntallPakket != 0 ? Order.AntallPakket : Order.Antall;
  return static_cast<std::int32_t>(std::ceil(q - 1e-9));
}

}  // namespace

// ---------------------------------------------------------------------------
// TDlgEtikettPrintSomeLables

TDlgEtikettPrintSomeLables::TDlgEtikettPrintSomeLables(QWidget* Owner) : TMyLanForm(Owner) {
  // The buttons carry modal results and no handlers: the caller fills both fields before ShowModal
  // and reads them back after mrOk.
  SetLanCaptions("Skriv merkelappar", "Print labels", "Skriv merkelappar");
  TFormBuilder b(this);
  EStartNr = NumberEdit(this, "EStartNr", 80);
  b.Row("¦Start kolli nummer¦First box number¦Start kolli nummer¦¦", EStartNr);
  EAnt = NumberEdit(this, "EAnt", 80);
  b.Row("¦Antall lapper¦Number of labels¦Tal lappar¦¦", EAnt);
  const auto buttons = b.Buttons({
      {"¦Skriv¦Print¦Skriv¦¦", {}, 0, mrOk, "BtnOK"},
      {"¦Avbryt¦Cancel¦Avbryt¦¦", {}, 0, mrCancel, "BtnCancel"},
  });
  BtnOK = buttons[0];
  BtnCancel = buttons[1];
  b.Finish();
}

// ---------------------------------------------------------------------------
// TPrintEtiketterFromBestilling

TPrintEtiketterFromBestilling::TPrintEtiketterFromBestilling(QWidget* Owner)
    : TMyOverlappedForm(Owner) {
  SetLanCaptions("Merkelappar for bestillingar", "Labels for orders",
                 "Merkelappar for bestillingar");
  TFormBuilder b(this);

  PrinterCombo = NewLastLabelPrinterCombo(this);
  b.Row("¦Skriver¦Printer¦Skrivar¦¦", PrinterCombo);

  DBLookupEtikett = new TDBLookup(this);
  DBLookupEtikett->setObjectName("DBLookupEtikett");
  DBLookupEtikett->setMinimumWidth(b.CharWidth(40));
  // The orders may be of several groups: every layout is offered.
  SetupLayoutLookup(DBLookupEtikett, [] { return ManualLayoutFilters("", "", "", false); });
  // The remembered layout is put into the lookup before LookupChange is attached, so the handler
  // is there for later choices. Without a remembered layout the lookup still needs its table
  // number.
  if (dBPrintEtikett != nullptr) {
    if (LastLabelChoice().LayoutFp > 0)
      DBLookupEtikett->SetValue(dBPrintEtikett->TableNo, LastLabelChoice().LayoutName,
                                LastLabelChoice().LayoutFp);
    else
      DBLookupEtikett->SetTableNo(dBPrintEtikett->TableNo);
  }
  // Nothing of the form is captured, as the choice goes to the shared LastLabelChoice.
  // BtnSetupClick takes its layout from there, whereas printing asks the lookup itself.
  DBLookupEtikett->LookupChange = [](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    LastLabelChoice().LayoutFp = Fp;
    LastLabelChoice().LayoutName = Text.substr(0, 40);
  };
  b.Row("¦Merkelapp¦Label¦Merkelapp¦¦", DBLookupEtikett);

  DPakking = new TMyDate(this);
  DPakking->setObjectName("DPakking");
  DPakking->SetDate(NowDateTime());
  b.Row("¦Pakkedato¦Packing date¦Pakkedato¦¦", DPakking);

  Tabs = new QTabWidget(this);
  Tabs->setObjectName("Tabs");
  b.WideRow(Tabs);

  TabKasser = new QWidget(Tabs);
  auto* kasser = new QVBoxLayout(TabKasser);
  auto* rowsHost = new QWidget(TabKasser);
  rowsGrid_ = new QGridLayout(rowsHost);
  rowsGrid_->setContentsMargins(0, 0, 0, 0);
  int col = 0;
  for (const char* head : {"¦Vare¦Item¦Vare¦¦", "¦Antall¦Count¦Tal¦¦", "¦Nr fra¦No. from¦Nr frå¦¦",
                           "¦til¦to¦til¦¦"}) {
    auto* l = new TMyLabel(rowsHost);
    l->SetLanCaptions(head);
    l->SetLan(CurrentLan);
    rowsGrid_->addWidget(l, 0, col++);
  }
  kasser->addWidget(rowsHost);
  BtnPrintAll = new TMyBitBtn(TabKasser);
  BtnPrintAll->setObjectName("BtnPrintAll");
  BtnPrintAll->SetLanCaptions("¦&Skriv Alle¦&Print all¦&Skriv alle¦¦");
  BtnPrintAll->SetLan(CurrentLan);
  connect(BtnPrintAll, &QPushButton::clicked, this, [this] { BtnPrintAllClick(); });
  kasser->addWidget(BtnPrintAll, 0, Qt::AlignLeft);
  kasser->addStretch();
  Tabs->addTab(TabKasser, QString());

  TabMerkeKolli = new QWidget(Tabs);
  TFormBuilder k(TabMerkeKolli);
  EFirst = NumberEdit(TabMerkeKolli, "EFirst");
  EFirst->SetInt(1);
  k.Row("¦Første merkelapp¦First label¦Første merkelapp¦¦", EFirst);
  ELast = NumberEdit(TabMerkeKolli, "ELast");
  ELast->SetInt(1);
  k.Row("¦Siste merkelapp¦Last label¦Siste merkelapp¦¦", ELast);
  EBoxes = NumberEdit(TabMerkeKolli, "EBoxes");
  EBoxes->SetInt(0);
  k.Row("¦Antall kolli¦Number of boxes¦Tal kolli¦¦", EBoxes);
  auto* note = new TMyLabel(TabMerkeKolli);
  note->SetLanCaptions(
      "¦Kan skrive data fra levering om bare en levering er valgt¦Delivery data can be printed "
      "when only one delivery is chosen¦Kan skriva data frå levering om berre ei levering er valt¦¦");
  note->SetLan(CurrentLan);
  k.WideRow(note);
  BtnPrintBoxes = new TMyBitBtn(TabMerkeKolli);
  BtnPrintBoxes->setObjectName("BtnPrintBoxes");
  BtnPrintBoxes->SetLanCaptions("¦&Skriv¦&Print¦&Skriv¦¦");
  BtnPrintBoxes->SetLan(CurrentLan);
  connect(BtnPrintBoxes, &QPushButton::clicked, this, [this] { BtnPrintBoxesClick(); });
  k.WideRow(BtnPrintBoxes);
  Tabs->addTab(TabMerkeKolli, QString());
  // The tabs were added with empty texts and get them here by index, so these indexes must follow
  // the order of the addTab calls.
  Tabs->setTabText(0, QString::fromStdString(LanString(CurrentLan, "¦Kasser¦Boxes¦Kassar¦¦")));
  Tabs->setTabText(1, QString::fromStdString(
                          LanString(CurrentLan, "¦Merke Kolli¦Label boxes¦Merk kolli¦¦")));

  // Connected only now, because the handlers read each other's fields: all three must exist and
  // hold their starting values first.
  connect(EFirst, &QLineEdit::textChanged, this, [this] { FirstChanged(); });
  connect(ELast, &QLineEdit::textChanged, this, [this] { LastChanged(); });
  connect(EBoxes, &QLineEdit::textChanged, this, [this] { BoxesChanged(); });

  // The clamp keeps a remembered index within the two tabs, so -1 opens tab 0 and 5 opens tab 1.
  // The signal is connected afterwards, so restoring the tab does not write the choice back.
  Tabs->setCurrentIndex(std::clamp(LastLabelChoice().OrderTab, 0, 1));
  connect(Tabs, &QTabWidget::currentChanged, this,
          [](int Index) { LastLabelChoice().OrderTab = Index; });

  const auto buttons = b.Buttons({
      {"¦Forhåndsvis¦Preview¦Førehandsvis¦¦", [this] { BtnPreviewClick(); }, 0, 0, "BtnPreview"},
      {"¦Oppset IFCO¦IFCO set-up¦Oppsett IFCO¦¦", [this] { BtnSetupClick(); }, 0, 0, "BtnSetup"},
      {"¦Lukk¦Close¦Lukk¦¦", [this] { close(); }, 0, 0, "BtnClose"},
  });
  BtnPreview = buttons[0];
  BtnSetup = buttons[1];
  BtnClose = buttons[2];
  b.Finish();
  CentreOnOwnerForm(this, Owner);
}

// The order records go with the Rows vector; the widgets of a row are children of the grid's host
// and are deleted by Qt, so the row's pointers must not delete them.
TPrintEtiketterFromBestilling::~TPrintEtiketterFromBestilling() = default;

// No widget is made until the record has been read, so a failed call leaves the form and the
// numbering as they were. The same order may be added twice and then gets two rows.
bool TPrintEtiketterFromBestilling::AddOrder(std::int32_t OrderFp) {
  auto row = std::make_unique<TOrderRow>();
  if (dBBestilling == nullptr || OrderFp <= 0) return false;
  dBBestilling->InitRecord(&row->Order);
  if (!dBBestilling->GetRecord(OrderFp, &row->Order)) return false;
  row->OrderFp = OrderFp;
  QWidget* host = rowsGrid_->parentWidget();
  const int line = static_cast<int>(Rows.size()) + 1;
  row->LItem = new TMyLabel(host);
  row->LItem->setText(QString::fromStdString(row->Order.VareTekst.get()));
  row->ECount = NumberEdit(host, "ECount");
  // Set before the signal is connected further down, since Renumber walks Rows and this row is not
  // in it yet.
  row->ECount->SetInt(BoxesOf(row->Order));
  row->EFrom = NumberEdit(host, "EFrom");
  row->ETo = NumberEdit(host, "ETo");
  row->BtnPrint = new TMyBitBtn(host);
  row->BtnPrint->SetLanCaptions("¦&Skriv¦&Print¦&Skriv¦¦");
  row->BtnPrint->SetLan(CurrentLan);
  rowsGrid_->addWidget(row->LItem, line, 0);
  rowsGrid_->addWidget(row->ECount, line, 1);
  rowsGrid_->addWidget(row->EFrom, line, 2);
  rowsGrid_->addWidget(row->ETo, line, 3);
  rowsGrid_->addWidget(row->BtnPrint, line, 4);
  // The button keeps the row's position, not a pointer. That holds as long as rows are only
  // appended; removing or reordering them would make the buttons print other orders.
  const std::size_t index = Rows.size();
  connect(row->ECount, &QLineEdit::textChanged, this, [this] { Renumber(); });
  connect(row->BtnPrint, &QPushButton::clicked, this, [this, index] { PrintRow(index); });
  // The row has to be in Rows before Renumber runs, or it would get no numbers and be left out of
  // the total.
  Rows.push_back(std::move(row));
  Renumber();
  // The form grows with its rows up to a height.
  if (height() < kMaxGrowHeight) adjustSize();
  return true;
}

// Gives the rows adjoining ranges by carrying the next free number along: counts 3 and 5 become
// 1-3 and 4-8. A count of 0 leaves "til" one below "fra" and uses up no number, so the next row
// starts at the same place.
void TPrintEtiketterFromBestilling::Renumber() {
  if (renumbering_) return;
  renumbering_ = true;
  std::int32_t next = 1;
  for (auto& row : Rows) {
    const std::int32_t count = row->ECount->GetInt();
    row->EFrom->SetInt(next);
    row->ETo->SetInt(next + count - 1);
    next += count;
  }
  renumbering_ = false;
  // Must come after the guard is released: the change signal runs BoxesChanged, which would
  // otherwise return at once and leave the last label on the old total.
  EBoxes->SetInt(TotalBoxes());
}

// Read from the field on the screen and not summed from the counts, so a "til" typed into the last
// row counts until the next Renumber overwrites it.
std::int32_t TPrintEtiketterFromBestilling::TotalBoxes() const {
  return Rows.empty() ? 0 : Rows.back()->ETo->GetInt();
}

// Keeps first <= last by raising the last label: with 1-5, typing 9 as first gives 9-9. The guard
// stops LastChanged from answering the change made here.
void TPrintEtiketterFromBestilling::FirstChanged() {
  if (renumbering_) return;
  renumbering_ = true;
  if (EFirst->GetInt() > ELast->GetInt()) ELast->SetInt(EFirst->GetInt());
  renumbering_ = false;
}

// The mirror of FirstChanged, lowering the first label instead: with 4-9, typing 2 as last gives
// 2-2.
void TPrintEtiketterFromBestilling::LastChanged() {
  if (renumbering_) return;
  renumbering_ = true;
  if (ELast->GetInt() < EFirst->GetInt()) EFirst->SetInt(ELast->GetInt());
  renumbering_ = false;
}

// Leaves the guard unset on purpose, because LastChanged has to run on the new value: with 6-9, a
// box count of 4 sets last to 4 and LastChanged then lowers first to 4.
void TPrintEtiketterFromBestilling::BoxesChanged() {
  if (renumbering_) return;
  ELast->SetInt(EBoxes->GetInt());  // pulls the first label along
}

// The record is initialised before the lookup, but its content counts only when this returns true;
// the caller passes no item otherwise.
bool TPrintEtiketterFromBestilling::ReadItem(const TBestillingRecord& Order,
                                             TVareRecord& Item) const {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of PrintEtiketterFromBestilling"))
    return false;
  dBVare->InitRecord(&Item);
  return Order.VareFp > 0 && dBVare->GetRecord(Order.VareFp, &Item);
}

// Fewer than one copy, such as a row with count 0, or an unreadable layout ends the call before a
// job is made. Order may be null, and the job then carries neither order nor item; an order whose
// item cannot be read still prints.
bool TPrintEtiketterFromBestilling::PrintOrderLabels(const TBestillingRecord* Order,
                                                     std::int32_t FirstNumber,
                                                     std::int32_t Copies, bool Preview) {
  TPrintEtikettRecord layout;
  if (Copies < 1 || !ReadLabelLayout(DBLookupEtikett->SelectedFp(), layout)) return false;
  TVareRecord item{};
  const bool haveItem = Order != nullptr && ReadItem(*Order, item);
  // The job points to the local layout and item, so it must not outlive this call.
  TLabelJob job;
  job.Owner = this;
  job.Layout = &layout;
  job.PrintTime = NowDateTime();
  job.Order = Order;
  job.Item = haveItem ? &item : nullptr;
  job.Copies = Copies;
  job.FirstNumber = FirstNumber;
  // The total covers the whole form even when one row prints: with counts 3 and 5, the second row
  // starts at 4 of 8.
  job.Total = TotalBoxes();
  job.Preview = Preview;
  job.PrinterIndex = LabelPrinterComboIndex(PrinterCombo);
  return PrintLabelJob(job);
}

// The dialog starts from the row's current range. What is typed there applies to this printing
// only and is not written back to the row.
bool TPrintEtiketterFromBestilling::PrintRow(std::size_t Row) {
  if (Row >= Rows.size()) return false;
  TDlgEtikettPrintSomeLables dialog(this);
  dialog.EStartNr->SetInt(Rows[Row]->EFrom->GetInt());
  dialog.EAnt->SetInt(Rows[Row]->ECount->GetInt());
  if (dialog.ShowModal() != mrOk) return false;
  return PrintRowRange(Row, dialog.EStartNr->GetInt(), dialog.EAnt->GetInt());
}

// Prints without asking; the start and count are used as given, and the row's own range is not
// consulted.
bool TPrintEtiketterFromBestilling::PrintRowRange(std::size_t Row, std::int32_t StartNr,
                                                  std::int32_t Count) {
  if (Row >= Rows.size()) return false;
  return PrintOrderLabels(&Rows[Row]->Order, StartNr, Count, false);
}

bool TPrintEtiketterFromBestilling::BtnPrintAllClick() {
  bool any = false;
  // The print call stands to the left of || so that it runs for every row; the other way round,
  // the first row that printed would stop the rest.
  for (auto& row : Rows)
    any = PrintOrderLabels(&row->Order, row->EFrom->GetInt(), row->ECount->GetInt(), false) || any;
  return any;
}

bool TPrintEtiketterFromBestilling::BtnPrintBoxesClick() {
  const std::int32_t first = EFirst->GetInt();
  // Both ends are included: 4 to 6 makes 3 labels.
  const std::int32_t copies = ELast->GetInt() - first + 1;
  // The order's data only when the boxes are of one order.
  const TBestillingRecord* order = Rows.size() == 1 ? &Rows.front()->Order : nullptr;
  return PrintOrderLabels(order, first, copies, false);
}

// Shows a single label, numbered as the first row's first box on either tab. With several orders
// the boxes tab previews without order data, as BtnPrintBoxesClick prints it.
bool TPrintEtiketterFromBestilling::BtnPreviewClick() {
  if (Rows.empty()) return false;
  const bool boxesTab = Tabs->currentWidget() == TabMerkeKolli;
  const TBestillingRecord* order =
      Rows.size() > 1 && boxesTab ? nullptr : &Rows.front()->Order;
  return PrintOrderLabels(order, Rows.front()->EFrom->GetInt(), 1, true);
}

// Opens the remembered layout for editing, placed relative to this form with the top before the
// left: a form at x 300, y 150 gives 250 and 500.
void TPrintEtiketterFromBestilling::BtnSetupClick() {
  if (dBPrintEtikett == nullptr || LastLabelChoice().LayoutFp <= 0) return;
  const QPoint corner = pos();
  if (TRecordEditForm* form = dBPrintEtikett->OpenEditFormByFp(
          nullptr, LastLabelChoice().LayoutFp, corner.y() + 100, corner.x() + 200, ""))
    form->ShowForm();
}

#include "moc_PrintEtiketterFromBestilling.cpp"
