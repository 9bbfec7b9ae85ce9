// Production from recipes: the production form with its lists, checks,
// bookings, sorting records and printouts, and the batch dialog.

#include "products/ProduserFraResept.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "records/orders/BestillingRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyResept.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// The tables of later modules, found in the table list by name: this module
// reads and writes their records through their layouts only.
TdbView* TableLevering() { return TableList.Find("Levering"); }
// The lookup runs at each call and its result is tested for null before use, so the form still
// opens when the table is not in the list.
TdbView* TableBestilling() { return TableList.Find("Bestilling"); }
TdbView* TableSortering() { return TableList.Find("Sortering"); }

// Columns of the raw-item list.
constexpr int kColName = 0;
// Kilos that must end up in the product. SplitRawItem halves this column, and Produce books it as
// the class 1 part of the batch.
constexpr int kColNet = 1;
// Gross need in kilos. WeighFromBatch offers it as the starting weight while nothing has been
// weighed on the line.
constexpr int kColGross = 2;
// Filled by WeighFromBatch. Produce refuses to start while a line has 0.1 kg or less here.
constexpr int kColWeighed = 3;
// The delivery number for people to read. The record pointer that Produce uses to fetch the
// delivery is kept in the line's tag, so both must be set together.
constexpr int kColDeliveryNo = 4;

// The settings file of the batch dialog's scale.
constexpr const char* kScaleSettings = "CONFIG\\ComPortVekt.CFG";

// Sorting records from production (header control byte).
constexpr std::uint8_t kSortingFromProduction = 4;
// Only the first consumption entries of an item are booked.
constexpr int kBookedConsumption = VareForbrukCount;

// Makes a three-language button owned by its parent widget. The object name gives it an identity
// that does not change with the language.
TMyBitBtn* Button(const char* Nb, const char* En, const char* Nn, QWidget* Parent,
                  const char* Name) {
  auto* b = new TMyBitBtn(Nb, En, Nn, Parent);
  b->setObjectName(Name);
  // In a dialog, Qt makes push buttons auto-default, so Enter could press whichever of them has
  // focus. With this off, Enter goes to the explicit default button, which in the production form
  // is BtnOppdater.
  b->setAutoDefault(false);
  return b;
}

// Only the minimum size is fixed here, so the layout that takes the list may let it grow.
TView* Grid(QWidget* Parent, const char* Name, int MinHeight) {
  auto* v = new TView(Parent);
  v->setObjectName(Name);
  v->setMinimumSize(260, MinHeight);
  return v;
}

void Message(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Warning, mbOK);
}

std::string UserName() { return CurrentUser.Name.get(); }

// Today as a date-time of the whole day.
double TodayWhole() { return std::floor(NowDateTime()); }

}  // namespace

// The scale is a replaceable hook created at the first call, so it is ready whatever the start-up
// order of the modules. Until another function is put in, a weighing reports that no scale is set
// up and returns false, which leaves the weight fields as they were.
TBatchScale& BatchScale() {
  static TBatchScale scale("BatchScale", [](QWidget*, const std::string&, double&, double&) {
    Message("¦Ingen vekt er satt opp¦No scale is set up¦Inga vekt er sett opp¦¦");
    return false;
  });
  return scale;
}

// ---------------------------------------------------------------------------
// TProduserFraResept

TProduserFraResept::TProduserFraResept(QWidget* Owner) : TMyLanForm2(Owner) {
  // Builds the modeless form from top to bottom: orders, then recipes and raw items side by side,
  // then the production row. The signal handlers are connected after the widgets they use have
  // been made, and the order list is fetched last.
  setObjectName("ProduserFraResept");
  setModal(false);
  SetLanCaptions("Produser fra resept", "Produce from recipes", "Produser frå resept");
  // Taken once, so all sorting records made from this form instance share the same start time,
  // however late PRODUSER is pressed.
  StartTime = NowDateTime();
  // Production is started by its own button and does not close the form, so OK has no role here
  // and Cancel becomes a plain close button.
  BtnOK->hide();
  BtnCancel->SetCaptions("Lukk", "Close", "Lukk");
  BtnCancel->SetLan(CurrentLan);

  auto* main = new QVBoxLayout(Panel1);
  // Orders.
  auto* gOrders = new TMyGroup("Bestillinger som skal  leveres (Kun varer som er definert med resepter)",
                               "Orders to deliver (only items defined with recipes)",
                               "Bestillingar som skal  leverast (Berre varer som er definerte med reseptar)",
                               Panel1);
  auto* ordersLayout = new QVBoxLayout(gOrders);
  auto* filters = new QWidget(gOrders);
  TFormBuilder rows(filters);
  EFra = new TMyDate(filters);
  EFra->setObjectName("EFra");
  ETil = new TMyDate(filters);
  ETil->setObjectName("ETil");
  const auto today = TodayDayNumber();
  EFra->SetDayNumber(today);
  // The default period covers today and the three following days.
  ETil->SetDayNumber(today + 3);
  rows.Row("¦Fra¦From¦Frå¦¦", EFra);
  rows.Row("¦Til¦To¦Til¦¦", ETil);
  rows.NextColumn();
  FKSalgsOrg = new TFKLookup(filters);
  FKSalgsOrg->setObjectName("FKSalgsOrg");
  FKSalgsOrg->SetFKCode("SS");
  // An empty choice must be possible, because an empty text in the filter is how the order list is
  // asked for without a sales organisation. The machine field works the same way.
  FKSalgsOrg->AllowEmptyChoise = true;
  FKSalgsOrg->setMinimumWidth(rows.CharWidth(16));
  FKMaskin = new TFKLookup(filters);
  FKMaskin->setObjectName("FKMaskin");
  FKMaskin->SetFKCode("MR");
  FKMaskin->AllowEmptyChoise = true;
  FKMaskin->setMinimumWidth(rows.CharWidth(16));
  rows.Row("Salgs.Org", FKSalgsOrg);
  rows.Row("¦Maskin¦Machine¦Maskin¦¦", FKMaskin);
  filters->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ordersLayout->addWidget(filters);
  ViewBestilling = Grid(gOrders, "ViewBestilling", 120);
  ordersLayout->addWidget(ViewBestilling);
  auto* orderButtons = new QHBoxLayout;
  BtnOppdater = Button("Oppdater", "Refresh", "Oppdater", gOrders, "BtnOppdater");
  BtnOppdater->setDefault(true);
  BtnMerkAlle = Button("Merk alle", "Select all", "Merk alle", gOrders, "BtnMerkAlle");
  BtnBeregn = Button("Beregn resepter og råvarer", "Calculate recepies and requirements",
                     "Rekn ut reseptar og råvarer", gOrders, "BtnBeregn");
  orderButtons->addWidget(BtnOppdater);
  orderButtons->addWidget(BtnMerkAlle);
  orderButtons->addWidget(BtnBeregn);
  orderButtons->addStretch();
  ordersLayout->addLayout(orderButtons);
  main->addWidget(gOrders);

  auto* middle = new QHBoxLayout;
  auto* gRecipes = new TMyGroup("Resepter og antall", "Recepies and amounts",
                                "Reseptar og tal", Panel1);
  auto* recipesLayout = new QVBoxLayout(gRecipes);
  ViewResept = Grid(gRecipes, "ViewResept", 100);
  recipesLayout->addWidget(ViewResept);
  middle->addWidget(gRecipes);
  auto* gRaw = new TMyGroup("Råvarer", "Ingredients", "Råvarer", Panel1);
  auto* rawLayout = new QVBoxLayout(gRaw);
  ViewBasisVarer = Grid(gRaw, "ViewBasisVarer", 100);
  // Splitting, weighing and deleting act on the current line, so this list has no use for several
  // marked lines.
  ViewBasisVarer->MultiSelect = false;
  rawLayout->addWidget(ViewBasisVarer);
  auto* rawButtons = new QHBoxLayout;
  BtnSplitt = Button("Splitt råvare", "Duplicate Item", "Splitt råvare", gRaw, "BtnSplitt");
  BtnSplitt->SetLanHints("¦Splitt valgt råvare i to leveringer¦Divide item in two deliveries¦"
                         "Splitt vald råvare i to leveringar¦¦");
  BtnVeie = Button("Veie fra parti", "Weight", "Vege frå parti", gRaw, "BtnVeie");
  BtnVeie->SetLanHints("¦Registrer antal kg frå levering av råvare¦Enter kg from delivery¦"
                       "Registrer tal kg frå levering av råvare¦¦");
  BtnSlettRavare = Button("Slett råvare", "Delete item", "Slett råvare", gRaw, "BtnSlettRavare");
  rawButtons->addWidget(BtnSplitt);
  rawButtons->addWidget(BtnVeie);
  rawButtons->addWidget(BtnSlettRavare);
  rawButtons->addStretch();
  rawLayout->addLayout(rawButtons);
  middle->addWidget(gRaw, 2);
  main->addLayout(middle);

  auto* gProduce = new TMyGroup("Produser", "Produce", "Produser", Panel1);
  auto* produceLayout = new QHBoxLayout(gProduce);
  auto* lotLabel = new TMyLabel("LotNr", "Batch no", "LotNr", gProduce);
  ELotNr = new TMyEdit(gProduce);
  ELotNr->setObjectName("ELotNr");
  ELotNr->SetDataType(eInt);
  ELotNr->setFixedWidth(90);
  auto* timeLabel = new TMyLabel("Tidsforbruk", "Time used", "Tidsforbruk", gProduce);
  ETidsforbruk = new TMyTime(gProduce);
  ETidsforbruk->setObjectName("ETidsforbruk");
  // The value is a duration that is added to the start time, and it is kept below one day.
  ETidsforbruk->SetForceBelow24Hrs(true);
  ETidsforbruk->SetMinutes(120);
  ETidsforbruk->setFixedWidth(60);
  BtnProduser = Button("PRODUSER", "PRODUCE", "PRODUSER", gProduce, "BtnProduser");
  produceLayout->addWidget(lotLabel);
  produceLayout->addWidget(ELotNr);
  produceLayout->addWidget(timeLabel);
  produceLayout->addWidget(ETidsforbruk);
  produceLayout->addWidget(BtnProduser);
  produceLayout->addStretch();
  BtnBlandeliste = Button("Blandeliste", "Mixing list", "Blandeliste", gProduce, "BtnBlandeliste");
  BtnBestillinger = Button("Bestillinger", "Orders", "Bestillingar", gProduce, "BtnBestillinger");
  produceLayout->addWidget(BtnBlandeliste);
  produceLayout->addWidget(BtnBestillinger);
  gProduce->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  main->addWidget(gProduce);

  // The panel is 844 wide with a margin of 8 on both sides, which gives 860. It ends at 620, which
  // leaves room for the close button at 628. AnchorAtCurrentSize works from these positions, so it
  // must come after them.
  resize(860, 660);
  Panel1->setGeometry(8, 8, 844, 612);
  BtnCancel->move(8, 628);
  AnchorAtCurrentSize(this);

  connect(BtnOppdater, &QPushButton::clicked, this, [this] { RefreshOrders(); });
  connect(BtnMerkAlle, &QPushButton::clicked, this, [this] { MarkAllClick(); });
  connect(BtnBeregn, &QPushButton::clicked, this, [this] { CalculateRecipes(); });
  connect(BtnSplitt, &QPushButton::clicked, this, [this] { SplitRawItem(); });
  connect(BtnVeie, &QPushButton::clicked, this, [this] { WeighFromBatch(); });
  connect(BtnSlettRavare, &QPushButton::clicked, this, [this] { DeleteRawItem(); });
  connect(BtnProduser, &QPushButton::clicked, this, [this] { Produce(); });
  connect(BtnBlandeliste, &QPushButton::clicked, this, [this] { PrintMixingList(); });
  connect(BtnBestillinger, &QPushButton::clicked, this, [this] { PrintOrders(); });
  // A new choice in either lookup fetches the orders at once. The two date fields have no such
  // handler, so a changed date takes effect with the refresh button.
  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) { RefreshOrders(); };
  FKMaskin->OnFKChanged = [this](TFKLookup*) { RefreshOrders(); };
  ViewBasisVarer->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t) {
    WeighFromBatch();
  };
  SetMyControlsLanguage(this, CurrentLan);
  // Comes last because the request reads the date fields and lookups and fills ViewBestilling.
  RefreshOrders();
}

void TProduserFraResept::RefreshOrders() {
  // After a refresh, the next press of the mark button clears the marks, whatever the toggle stood
  // at before.
  clearMarksNext_ = true;
  if (!TableBestilling() || TableBestilling()->TableNo <= 0) return;
  // Both lookup texts go into one string with a bar between them, as in "A|B". The bar stays when
  // a text is empty, so the second part keeps its place: "|B".
  const std::string filter = FKSalgsOrg->Text() + "|" + FKMaskin->Text();
  // The end date is passed before the start date. Keep this order when changing the call, since
  // both are plain day numbers and a swap would compile.
  TableBestilling()->RequestView(BestillingView::OrdersWithRecipesType,
                            BestillingView::OrdersWithRecipes, 1, ETil->GetDayNumber(),
                            EFra->GetDayNumber(), 0, filter, *ViewBestilling);
}

// The flag says what this press does, and the caption set in the same branch says what the next
// press will do. The two must change together.
void TProduserFraResept::MarkAllClick() {
  if (clearMarksNext_) {
    ViewBestilling->UnselectAll();
    BtnMerkAlle->SetLanCaptions("¦Merk alle¦Select all");
  } else {
    ViewBestilling->SelectAll();
    BtnMerkAlle->SetLanCaptions("¦Fjern merking¦Select none");
  }
  BtnMerkAlle->SetLan(CurrentLan);
  clearMarksNext_ = !clearMarksNext_;
}

// Works in two requests, where the second depends on the first: the marked orders give the recipes
// with their units, and those lines are then read back to ask for the raw items.
void TProduserFraResept::CalculateRecipes() {
  if (!TableBestilling() || TableBestilling()->TableNo <= 0) return;
  // With nothing marked, every line is marked visibly instead of just being counted in. Produce
  // books marked orders only, so the marks must show what the calculation covered.
  if (ViewBestilling->SelectedCount() == 0) ViewBestilling->SelectAll();
  std::string orders;
  for (std::int32_t i = 0; i < ViewBestilling->LineCount(); ++i) {
    // Lines without a record pointer cannot name an order and are left out, so marked orders 101
    // and 205 give "101,205".
    if (!ViewBestilling->IsSelected(i) || ViewBestilling->LineFp(i) <= 0) continue;
    if (!orders.empty()) orders += ",";
    orders += std::to_string(ViewBestilling->LineFp(i));
  }
  TableBestilling()->RequestView(BestillingView::RecipeUnitsType, BestillingView::RecipeLists, 1, 0, 0,
                            0, orders, *ViewResept);
  std::string pairs;
  // Builds a flat list of recipe pointer and units, taken from column 1. Recipe 12 with 40 units
  // and recipe 15 with 8 units give "12,40,15,8" once the last comma is gone.
  for (std::int32_t i = 0; i < ViewResept->LineCount(); ++i) {
    if (ViewResept->LineFp(i) <= 0) continue;
    pairs += std::to_string(ViewResept->LineFp(i)) + "," + TrimText(ViewResept->Cell(i, 1)) + ",";
  }
  while (!pairs.empty() && pairs.back() == ',') pairs.pop_back();
  TableBestilling()->RequestView(BestillingView::RawItemsType, BestillingView::RecipeLists, 1, 0, 0, 0,
                            pairs, *ViewBasisVarer);
}

// Lets one raw item be taken from two deliveries. The new line gets the same text and record
// pointer, and then both lines get half the net weight: 12.5 kg becomes 6.25 kg on each. Each line
// is then weighed on its own and gives its own sorting record.
void TProduserFraResept::SplitRawItem() {
  const std::int32_t line = ViewBasisVarer->CurrentLine();
  if (line < 0 || line >= ViewBasisVarer->LineCount()) return;
  const std::string text = ViewBasisVarer->LineText(line);
  const std::int32_t fp = ViewBasisVarer->LineFp(line);
  // Worked out before any cell changes, so both lines get the same half of the original figure.
  // Reading the cell again after the first SetCell would give a quarter.
  const std::string half = FloatTextSep(3, U'.', ViewBasisVarer->CellFloat(line, kColNet) / 2);
  ViewBasisVarer->InsertLine(line + 1, text, fp);
  ViewBasisVarer->SetCell(line, kColNet, half);
  ViewBasisVarer->SetCell(line + 1, kColNet, half);
}

void TProduserFraResept::DeleteRawItem() {
  const std::int32_t line = ViewBasisVarer->CurrentLine();
  if (line < 0 || line >= ViewBasisVarer->LineCount()) return;
  const std::string question = "Slett råvare " + ViewBasisVarer->Cell(line, kColName);
  // Any answer but yes keeps the line, including closing the question box.
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  ViewBasisVarer->DeleteLine(line);
}

// Opens the batch dialog for the current raw item and carries three results back to its line: the
// net weight, the delivery number and the delivery's record pointer. The line is changed only
// after OK.
bool TProduserFraResept::WeighFromBatch() {
  const std::int32_t line = ViewBasisVarer->CurrentLine();
  if (line < 0 || line >= ViewBasisVarer->LineCount() || !dBFK) return false;
  // The buffer follows the record size of the table, not that of the struct, so GetRecord has room
  // for the whole record. The copy below takes the smaller of the two sizes, so neither side is
  // overrun when they differ.
  std::vector<std::uint8_t> code(static_cast<std::size_t>(dBFK->RecordSize), 0);
  dBFK->GetRecord(ViewBasisVarer->LineFp(line), code.data());
  TFKRecord fk;
  std::memcpy(&fk, code.data(), std::min(sizeof fk, code.size()));
  const double weighed = ViewBasisVarer->CellFloat(line, kColWeighed);
  // A line already weighed starts from its former weight, so the dialog can be opened again to
  // correct it. Otherwise the gross need is offered: weighed 0 and gross 13.2 give 13.2.
  const double preset = weighed > 0.1 ? weighed : ViewBasisVarer->CellFloat(line, kColGross);
  TLeveringVelgOgVeiParti dialog(this, fk.Code.get(), fk.MasterCode.get(), FKSalgsOrg->Text());
  // The first delivery is chosen in advance, so OK can be pressed directly when it is the right
  // one. With an empty list there is no delivery, and the number and pointer stay 0.
  if (dialog.ViewLevering->LineCount() > 0) {
    dialog.ViewLevering->SelectAndClick(0);
    dialog.DeliveryClicked(0);
  }
  // Must come after the delivery has been chosen, because DeliveryClicked sets both weights to 0
  // and would wipe the preset.
  dialog.ETotalVekt->SetStr(FloatText(1, preset));
  dialog.CalcNet();
  if (dialog.ShowModal() != mrOk) return false;
  ViewBasisVarer->SetCell(line, kColWeighed, FloatTextSep(1, U'.', dialog.NetWeight()));
  ViewBasisVarer->SetCell(line, kColDeliveryNo, std::to_string(dialog.DeliveryNo()));
  // The tag is not visible in the list. Produce reads the delivery through it and rejects a line
  // where it is 0 or less.
  ViewBasisVarer->SetLineTag(line, dialog.DeliveryFp());
  return true;
}

// Runs in three stages: the checks, one confirmation, and then the writing. For the marked orders
// it books products in and consumption out, and after that it writes sorting records for the raw
// items. The records are written one by one as the loops go.
bool TProduserFraResept::Produce() {
  // The checks: nothing is written when one fails.
  const std::string lot = ELotNr->GetStr();
  if (StrIsBlank(lot)) {
    Message("LotNr ikke spesifisert");
    return false;
  }
  // The batch number is stored as a whole number: digits only.
  const std::string lotDigits = TrimText(lot);
  std::int32_t lotNo = 0;
  // At most nine digits are accepted, so the largest number is 999999999, which fits in 32 bits. A
  // sign, a decimal point or a letter gives the message about an invalid batch number.
  const bool digits = !lotDigits.empty() && lotDigits.size() <= 9 &&
                      std::all_of(lotDigits.begin(), lotDigits.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || !ParseIntText(lotDigits, lotNo)) {
    Message("¦Ugyldig LotNr¦Invalid batch number¦Ugyldig LotNr¦¦");
    return false;
  }
  // All three values come from WeighFromBatch. They are tested for each line, and the message
  // names the raw item so the user can find it.
  for (std::int32_t i = 0; i < ViewBasisVarer->LineCount(); ++i) {
    const std::string name = ViewBasisVarer->Cell(i, kColName);
    // What was weighed from the batch (the gross need alone is no weighing).
    if (ViewBasisVarer->CellFloat(i, kColWeighed) <= 0.1) {
      Message("Kg vegd ikke lagt inn i " + name);
      return false;
    }
    if (ViewBasisVarer->CellInt(i, kColDeliveryNo) <= 0) {
      Message("Levering nummer mangler i " + name);
      return false;
    }
    if (ViewBasisVarer->LineTag(i) <= 0) {
      Message("Leveringfp = 0 i " + name);
      return false;
    }
  }
  if (!TableBestilling() || !dBVare || !dBVareBookIn || !dBVareBookUt || !TableSortering() || !TableLevering())
    return false;
  // This is the last point where the user can stop. From here on, stock and sorting records are
  // written.
  if (UiBridge().MessageDlg("Produser merka bestillinger ut i fra råvarer ?",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;

  const std::string user = UserName();
  const double today = TodayWhole();
  // The products into stock and their consumption out of stock.
  for (std::int32_t i = 0; i < ViewBestilling->LineCount(); ++i) {
    // The marks are read now, not when the recipes were calculated, so a mark changed in between
    // changes which products are booked.
    if (!ViewBestilling->IsSelected(i)) continue;
    TBestillingRecord order;
    if (!TableBestilling()->GetRecord(ViewBestilling->LineFp(i), &order)) {
      Message("¦Kan ikke lese bestilling¦Cannot read order¦Kan ikkje lese bestilling¦¦");
      return false;
    }
    // Stock is counted in whole units, and halves are rounded away from zero: 2.5 becomes 3.
    const auto quantity = static_cast<std::int32_t>(std::lround(order.Antall));
    TVareBookInRecord in;
    dBVareBookIn->InitRecord(&in);
    in.Dato = today;
    in.Bruker.set(user);
    in.Antall = quantity;
    in.VareNavn.set(order.VareTekst.get());
    in.VareFp = order.VareFp;
    in.Enhet.set(order.Enhet.get());
    // Item, user and batch number are put into the remark, so the booking can be traced back to
    // this production from the stock list alone.
    in.Anmerk.set("Produsert frå resept på " + order.VareTekst.get() + " av " + user +
                  " Lot=" + lot);
    in.Lager = 1;
    dBVareBookIn->WriteRecord(&in);

    // The consumption is taken from the item's own list, not from the raw-item list on the form.
    // If the item cannot be read, there is no such list, and the loop goes on to the next order.
    TVareRecord item;
    if (!dBVare->GetRecord(order.VareFp, &item)) continue;
    for (int k = 0; k < kBookedConsumption; ++k) {
      const TVareForbruk& use = item.Forbruk[k];
      // An entry without an item pointer is an empty place. It is skipped rather than ending the
      // loop, since used entries may follow it.
      if (use.VareFp <= 0) continue;
      TVareBookUtRecord out;
      dBVareBookUt->InitRecord(&out);
      out.Dato = today;
      out.Bruker.set(user);
      // The unrounded order quantity is used and only the product is rounded, so rounding errors
      // are not multiplied. With 3 per unit and an order of 2.5, 7.5 is booked as 8, where the
      // rounded quantity would have given 9.
      out.Antall = static_cast<std::int32_t>(std::lround(use.Antall * order.Antall));
      out.VareNavn.set(use.VareNavn.get());
      out.VareFp = use.VareFp;
      out.Enhet.set("");
      out.Anmerk.set("Forbruk av resept på " + item.Navn.get() + " av " + user + " Lot=" + lot);
      out.Lager = 1;
      dBVareBookUt->WriteRecord(&out);
    }
  }

  // One sorting record per raw item.
  const double end = StartTime + ETidsforbruk->GetTime();
  for (std::int32_t i = 0; i < ViewBasisVarer->LineCount(); ++i) {
    const double net = ViewBasisVarer->CellFloat(i, kColNet);
    const double gross = ViewBasisVarer->CellFloat(i, kColGross);
    double kg = ViewBasisVarer->CellFloat(i, kColWeighed);
    if (kg < 0.1) kg = gross;
    TLeveringRecord delivery;
    TableLevering()->GetRecord(ViewBasisVarer->LineTag(i), &delivery);
    TSorteringRecord sort;
    // The order matters: first the empty record, then the values taken over from the delivery, and
    // then the fields that belong to this production, so that these have the last word.
    TableSortering()->InitRecord(&sort);
    InitSorteringFromLevering(delivery, sort);
    sort.Header.ChangedBy.set(user);
    sort.RegistrertAv.set(user);
    sort.StartTid = StartTime;
    // The end is the start plus the time used. Date-times count whole days, so the time used must
    // be a fraction of a day: 120 minutes is 1/12.
    sort.SluttTid = end;
    sort.OvervektProsent = 0;
    // Starts with the delivery's own remark, shortened. Messages about missing price groups are
    // put in front of it further down, and the result is stored in the record once both exits are
    // done.
    std::string note = Utf8Left(delivery.Anmerkning.get(), 200);
    sort.Dato = static_cast<std::int32_t>(today);

    // The price groups of the delivery's main group, by name.
    const std::string mainGroup = delivery.Hovedgruppe.get();
    // Stays empty when the price group table is not available. The search below then finds
    // nothing, and both exits get their fallback values.
    TStrFpList groups;
    if (dBPrisGruppe && dBPrisGruppe->TableNo > 0)
      dBPrisGruppe->RequestList(PrisGruppeView::ListType, PrisGruppeView::Select, 1, 0, 0, 0,
                                "SA|" + mainGroup, groups, false);
    // Sorting makes the choice predictable: with several class 1 groups, the first by name is
    // used.
    groups.SortByColumn(0, true);
    // The class is read from the price group record itself. The figure in the list's second column
    // is used only when that record cannot be read.
    auto classOf = [&](std::int32_t row) {
      TPrisGruppeRecord pg;
      if (dBPrisGruppe && dBPrisGruppe->GetRecord(groups.GetFp(row), &pg)) return pg.Klasse;
      return static_cast<std::int32_t>(groups.GetInt(row, 1));
    };
    // The batch is divided between two exits: the first takes what went into the product and the
    // second takes the rest.
    TSorteringUtgang& exit1 = sort.Utgang[0];
    TSorteringUtgang& exit2 = sort.Utgang[1];
    bool found1 = false, found2 = false;
    // Goes on until both groups are found or the list ends. The two tests are independent, so a
    // single group may fill both exits if it meets both conditions.
    for (std::int32_t row = 0; row < groups.Count() && !(found1 && found2); ++row) {
      if (groups.GetFp(row) <= 0) continue;
      const std::string name = groups.SubString(row, 0);
      const std::int32_t klasse = classOf(row);
      if (!found1 && IsKlasse1(klasse)) {
        found1 = true;
        exit1.PrisGruppe = groups.GetFp(row);
        exit1.PrisGruppeNavn.set(Utf8Left(name, 15));
        exit1.Klasse = static_cast<std::uint8_t>(klasse);
      }
      // This group is recognised by its name, not by its class. Case is evened out first, so
      // "Avrensk" also matches.
      if (!found2 && UpperText(RemoveBlanks(name, false)) == "AVRENSK") {
        found2 = true;
        exit2.PrisGruppe = groups.GetFp(row);
        exit2.PrisGruppeNavn.set(Utf8Left(name, 15));
        exit2.Klasse = static_cast<std::uint8_t>(klasse);
      }
    }
    exit1.Antall = 0;
    // Only kilos are booked on the exits and the counts are 0. With 12.0 kg weighed and a net need
    // of 10.5 kg, this exit gets 10.5 and the other gets 1.5.
    exit1.Kg = static_cast<float>(net);
    // A missing price group does not stop the production. The kilos are booked under class 1
    // without a group pointer, and the remark tells the reader why.
    if (!found1) {
      exit1.PrisGruppe = 0;
      exit1.PrisGruppeNavn.set("Klasse1");
      exit1.Klasse = 1;
      note = LanText("¦Prisgruppe klasse 1 ikke funnet¦Price group Class 1 not found¦"
                     "Prisgruppe klasse 1 ikkje funnen¦¦") +
             "\r\n" + note;
    }
    exit2.Antall = 0;
    exit2.Kg = static_cast<float>(kg - net);
    if (!found2) {
      exit2.PrisGruppe = 0;
      exit2.PrisGruppeNavn.set("AVRENSK");
      exit2.Klasse = 13;
      // Put in front of whatever the note holds by now, so when both groups are missing this
      // message comes first, then the one about class 1, then the delivery's remark.
      note = LanText("¦Prisgruppe AVRENSK ikke funnet¦Price group AVRENSK not found¦"
                     "Prisgruppe AVRENSK ikkje funnen¦¦") +
             "\r\n" + note;
    }
    sort.Anmerkning.set(note);
    sort.KassarInnveid = 0;
    sort.KgInnveid = kg;
    // Needs the finished exits and the weighed-in kilos, so it must stay below them and above the
    // write.
    CalcSorteringSums(sort);
    sort.LotNr = lotNo;
    // Marks the record as coming from production. It has to be done before WriteRecord, or the
    // mark would not be stored.
    SetRecChangeFlags(kSortingFromProduction, &sort);
    TableSortering()->WriteRecord(&sort);
  }
  return true;
}

// Prints the order list as it stands on the screen, with unmarked lines too. The result is null
// when the report could not be started or finished, otherwise the report object.
TPrint* TProduserFraResept::PrintOrders(const std::string& PdfFile) {
  const std::string title = "Produksjon av bestillinger: " + DateTimeText(true, NowDateTime());
  TPrint* p = TPrint::StartReport(this, title, false, PdfFile);
  if (!p) return nullptr;
  // The headings fetched through the report's LanText follow this language, so it is set before
  // the first text is printed.
  p->PrintLanguage = static_cast<std::uint16_t>(CurrentLan);
  double y = p->PrintHeader();
  p->FitColumnWidths(ViewBestilling->Lines(), 0);
  p->PrintTable(p->LanText("¦Bestillinger¦Orders¦Bestillingar¦¦:"), ViewBestilling->Lines(), 0,
                y, 0, false, 0, true, false, false);
  // A report that could not be finished is deleted here, so the caller never gets a pointer to it.
  if (!p->FinishDoc()) {
    delete p;
    return nullptr;
  }
  if (PdfFile.empty()) p->show();
  return p;
}

// Prints the chosen filters, the two lists side by side, and then one block per recipe with the
// kilos of each raw item. Positions are passed along by hand: a print call returns the height
// where the next line may start.
TPrint* TProduserFraResept::PrintMixingList(const std::string& PdfFile) {
  const std::string title = "Produksjon av bestillinger: " + DateTimeText(true, NowDateTime());
  TPrint* p = TPrint::StartReport(this, title, false, PdfFile);
  if (!p) return nullptr;
  p->PrintLanguage = static_cast<std::uint16_t>(CurrentLan);
  double y = p->PrintHeader() + 5;
  p->SetFontSize(10);
  // Two label and value pairs share a line. The height returned by the left one is dropped, and
  // only the right one moves y down.
  p->PrintLabelValue(p->LanText("¦Fra¦From"), DateText(true, true, EFra->GetDate()), 0, y, 20);
  y = p->PrintLabelValue(p->LanText("¦SalgsOrg¦Sales Org"), FKSalgsOrg->Text(), 60, y, 25);
  p->PrintLabelValue(p->LanText("¦Til¦To"), DateText(true, true, ETil->GetDate()), 0, y, 20);
  y = p->PrintLabelValue(p->LanText("¦Rute¦Route"), FKMaskin->Text(), 60, y, 25);
  y += 2;
  p->FitColumnWidths(ViewResept->Lines(), 60);
  // The widths match the places below: the recipe table has 60 from the left edge, and the
  // raw-item table has 110 starting at 70, which leaves a gap of 10.
  p->FitColumnWidths(ViewBasisVarer->Lines(), 110);
  const double left = p->PrintTable(
      p->LanText("¦Antall av hver resept¦No of each recipy¦Antal av kvar resept¦¦:"),
      ViewResept->Lines(), 0, y, 60, false, 0, true, false, false);
  const double right =
      p->PrintTable(p->LanText("¦Sum råvarer¦Tot usage¦Sum råvarer¦¦:"), ViewBasisVarer->Lines(),
                    70, y, 110, false, 0, true, false, false);
  // Both tables start at the same height, so the blocks must begin below the longer one.
  y = std::max(left, right) + 5;

  // One block per recipe, two side by side.
  double rowTop = y, rowBottom = y;
  // Counts printed blocks, not list lines. A recipe that cannot be read is skipped without using a
  // number, so no empty place is left in the pair.
  int block = 0;
  for (std::int32_t i = 0; i < ViewResept->LineCount(); ++i) {
    TReseptRecord r;
    if (!dBResept || !dBResept->GetRecord(ViewResept->LineFp(i), &r)) continue;
    const double units = ViewResept->CellFloat(i, 1);
    // True for the first, third and fifth block, since block counts from 0. These go to the left
    // at 5 and the others to the right at 90. A block is 80 wide, so the left one ends at 85.
    const bool odd = block % 2 == 0;
    const double x = odd ? 5 : 90;
    double by = rowTop;
    p->SetBold(true);
    by = p->PrintAt(r.Navn.get() + " " + std::to_string(r.Vekt) + " gr", 0, x, by, -1);
    p->SetBold(false);
    by = p->DrawLine(x, by, x + 80, by, 0.1);
    // The first three headings keep the same height because their return values are not used. The
    // fourth one moves by down to the next line.
    p->PrintAt(p->LanText("¦Råvare¦Base Item"), 0, x, by, -1);
    p->PrintAt(p->LanText("¦Netto¦Net"), 0, x + 40, by, -1);
    p->PrintAt(p->LanText("¦Brutto¦Total"), 0, x + 52, by, -1);
    by = p->PrintAt(p->LanText("¦Fordeling¦Percent"), 0, x + 64, by, -1);
    by = p->DrawLine(x, by, x + 80, by, 0.1);
    double sumNet = 0, sumGross = 0;
    // The same index is used for the recipe line and its waste in Svinn, so empty lines must be
    // skipped in place and not packed together.
    for (int n = 0; n < ReseptLinjer; ++n) {
      const TReseptLinje& l = r.Linje[n];
      if (StrIsBlank(l.Sort.get())) continue;
      // The recipe weight is in grams per unit and Mix is a percentage. With 500 grams, 20 units
      // and a mix of 30, this gives 0.5 * 20 * 0.3 = 3 kg.
      const double net = r.Vekt / 1000.0 * units * l.Mix / 100.0;
      // Waste is added as a percentage on top of the net weight: 3 kg net with 10 percent waste
      // gives 3.3 kg.
      const double gross = (r.Svinn[n] + 100.0) * net / 100.0;
      sumNet += net;
      sumGross += gross;
      p->PrintAt(l.Sort.get(), 0, x, by, -1);
      p->PrintRight(FloatText(2, net), x + 40, by, 10);
      p->PrintRight(FloatText(2, gross), x + 52, by, 10);
      by = p->PrintAt(std::to_string(l.Mix) + " %", 0, x + 64, by, -1);
    }
    by = p->PrintAt(p->LanText("¦SUM kg¦SUM kg"), 0, x, by, -1);
    by = p->DrawLine(x, by, x + 80, by, 0.1);
    p->PrintRight(FloatText(2, sumNet), x + 40, by, 10);
    by = p->PrintRight(FloatText(2, sumGross), x + 52, by, 10);
    by = p->DrawLine(x, by, x + 80, by, 0.1);
    // Keeps the deeper end of the two blocks in a row, since recipes may have different numbers of
    // lines.
    rowBottom = std::max(rowBottom, by);
    ++block;
    // The row is complete after the right-hand block. Only then may the top move down, because
    // both blocks of a pair must start at the same height.
    if (!odd) {
      rowTop = rowBottom + 5;
      // Starts a new page when fewer than ten line heights are left below the block just printed.
      // The page header is printed again, and the next row starts 5 below it.
      if (by + 10 * p->LineHeight() >= p->PrintableHeight()) {
        p->NewPage();
        rowTop = p->PrintHeader() + 5;
      }
      // Without this, the depth reached on the old page would be carried along by the max above
      // and push the next row too far down on the new page.
      rowBottom = rowTop;
    }
  }
  if (!p->FinishDoc()) {
    delete p;
    return nullptr;
  }
  if (PdfFile.empty()) p->show();
  return p;
}

// ---------------------------------------------------------------------------
// TLeveringVelgOgVeiParti

TLeveringVelgOgVeiParti::TLeveringVelgOgVeiParti(QWidget* Owner, const std::string& Variety,
                                                 const std::string& MainGroup,
                                                 const std::string& SalgsOrg)
    : TMyLanForm2(Owner) {
  // Builds the dialog and also fetches the deliveries, so the list can be read as soon as the
  // object exists. WeighFromBatch relies on this when it chooses the first line before the dialog
  // is shown.
  setObjectName("LeveringVelgOgVeiParti");
  SetLanCaptions("Velg parti", "Select delivery", "Vel parti");
  auto* main = new QVBoxLayout(Panel1);
  auto* gList = new TMyGroup("Velg parti", "Select delivery", "Vel parti", Panel1);
  auto* listLayout = new QVBoxLayout(gList);
  ViewLevering = Grid(gList, "ViewLevering", 140);
  ViewLevering->MultiSelect = false;
  listLayout->addWidget(ViewLevering);
  main->addWidget(gList);

  auto* bottom = new QHBoxLayout;
  auto* gWeight = new TMyGroup("Vekt", "Weight", "Vekt", Panel1);
  TFormBuilder w(gWeight);
  // Makes the fields for real numbers. Only gross and tare may be typed in, since the net weight
  // is always calculated.
  auto number = [&](const char* name, bool editable) {
    auto* e = new TMyEdit(gWeight);
    e->setObjectName(name);
    e->SetDataType(eReal);
    e->setFixedWidth(90);
    e->SetEditable(editable);
    return e;
  };
  ETotalVekt = number("ETotalVekt", true);
  ETara = number("ETara", true);
  ENettoVekt = number("ENettoVekt", false);
  w.Row("¦Total vekt¦Gross weight¦Total vekt¦¦", ETotalVekt);
  w.Row("Tara", ETara);
  w.Row("¦Netto vekt¦Net weight¦Netto vekt¦¦", ENettoVekt);
  BtnVeieVekt = Button("Veie", "Scale", "Vege", gWeight, "BtnVeieVekt");
  w.Row("", BtnVeieVekt);
  bottom->addWidget(gWeight);
  auto* gDelivery = new TMyGroup("Levering", "Delivery", "Levering", Panel1);
  TFormBuilder d(gDelivery);
  // Makes the read-only fields that show how much of the chosen delivery is left.
  auto figure = [&](const char* name) {
    auto* e = new TMyEdit(gDelivery);
    e->setObjectName(name);
    e->setFixedWidth(90);
    e->SetEditable(false);
    return e;
  };
  ETotal = figure("ETotal");
  EBrukt = figure("EBrukt");
  EGjenstaar = figure("EGjenstaar");
  d.Row("Total", ETotal);
  d.Row("¦Brukt¦Used¦Brukt¦¦", EBrukt);
  d.Row("¦Gjenstår¦Remaining¦Att¦¦", EGjenstaar);
  bottom->addWidget(gDelivery);
  main->addLayout(bottom);
  resize(520, 420);
  Panel1->setGeometry(8, 8, 504, 372);
  BtnCancel->move(8, 388);
  BtnOK->move(88, 388);
  AnchorAtCurrentSize(this);

  // The net weight follows each keystroke in gross or tare, so what is shown when OK is pressed
  // fits the two fields.
  connect(ETotalVekt, &QLineEdit::textChanged, this, [this] { CalcNet(); });
  connect(ETara, &QLineEdit::textChanged, this, [this] { CalcNet(); });
  connect(BtnVeieVekt, &QPushButton::clicked, this, [this] { Weigh(); });
  ViewLevering->OnListClicked = [this](TView*, std::int32_t Line, std::int32_t) {
    DeliveryClicked(Line);
  };

  // Six flag characters, then sales organisation, main group and variety.
  const std::string filter = std::string(" 1  M ") + "|" + SalgsOrg + "|" + MainGroup + "|" +
                             Variety + "|" + "|";
  // With no delivery table the list stays empty, and the dialog can still be opened. The handlers
  // above are already in place when the lines arrive.
  if (TableLevering() && TableLevering()->TableNo > 0)
    TableLevering()->RequestView(LeveringView::ListType, LeveringView::Batches, 1,
                            TodayDayNumber(), 0, 0, filter,
                            *ViewLevering);
  SetMyControlsLanguage(this, CurrentLan);
}

void TLeveringVelgOgVeiParti::DeliveryClicked(std::int32_t Line) {
  if (!TableLevering() || Line < 0 || Line >= ViewLevering->LineCount()) return;
  TLeveringRecord lev;
  const std::int32_t fp = ViewLevering->LineFp(Line);
  if (!TableLevering()->GetRecord(fp, &lev)) return;
  // The choice is stored only after the record has been read. If the read fails, the former choice
  // and its figures stay together.
  deliveryFp_ = fp;
  deliveryNo_ = lev.LeveringNr;
  // The weighed kilos are used when there are any, and the estimate otherwise: weighed 0 and
  // estimated 800 give 800.
  const double total = lev.KgVegd > 0.1 ? lev.KgVegd : lev.KgEstimert;
  double used = 0;
  if (dBLink && TableSortering() && TableSortering()->TableNo > 0) {
    // One variable carries both question and answer: the delivery's pointer goes in, and the kilos
    // already sorted come back in hundredths. An answer of 123450 means 1234.5 kg. Without a valid
    // answer the used weight stays 0, so the pointer is never mistaken for a weight.
    std::int32_t hundredths = fp;
    if (dBLink->QueryI1(TableSortering()->TableNo, SorteringFn::SortedKg, hundredths) &&
        dBLink->LastQueryResult > 0 && hundredths > 0)
      used = hundredths / 100.0;
  }
  ETotal->SetStr(FloatText(1, total));
  EBrukt->SetStr(FloatText(1, used));
  EGjenstaar->SetStr(FloatText(1, total - used));
  // The old weights belonged to the delivery chosen before, so they are cleared. A caller that
  // wants a preset must set it after this.
  ETotalVekt->SetStr(FloatText(1, 0));
  ETara->SetStr(FloatText(1, 0));
  CalcNet();
}

// When the scale returns false, because no weighing was made, the fields keep what they had.
void TLeveringVelgOgVeiParti::Weigh() {
  double net = 0, tare = 0;
  if (!BatchScale()(this, kScaleSettings, net, tare)) return;
  // The scale gives net and tare while the form works from gross and tare, so gross is put
  // together here: 18.5 net and 1.5 tare give 20.0. CalcNet then arrives at 18.5 again.
  ETotalVekt->SetStr(FloatText(1, net + tare));
  ETara->SetStr(FloatText(1, tare));
  CalcNet();
}

// Reads the texts on the screen rather than stored numbers, so typed values, presets and scale
// values take the same path. 20.0 gross and 1.5 tare give 18.5.
void TLeveringVelgOgVeiParti::CalcNet() {
  double gross = 0, tare = 0;
  ParseFloatText(ETotalVekt->GetStr(), gross);
  ParseFloatText(ETara->GetStr(), tare);
  ENettoVekt->SetStr(FloatText(1, gross - tare));
}

double TLeveringVelgOgVeiParti::NetWeight() const {
  if (ModalResult() != mrOk) return 0;
  double v = 0;
  // The result is read from the field shown, so the caller gets the same figure as the user saw,
  // rounded to one decimal.
  ParseFloatText(ENettoVekt->GetStr(), v);
  return v;
}

std::int32_t TLeveringVelgOgVeiParti::DeliveryFp() const { return deliveryFp_; }

std::int32_t TLeveringVelgOgVeiParti::DeliveryNo() const {
  // The number is handed out only after OK, so a cancelled dialog cannot pass on a delivery that
  // was merely clicked.
  return ModalResult() == mrOk ? deliveryNo_ : 0;
}

#include "moc_ProduserFraResept.cpp"
