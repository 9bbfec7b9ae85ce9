// The multi-system overviews of pallets, spraying and sorting.

#include <QComboBox>

#include <algorithm>
#include <cmath>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/fields/SproytRecord.h"
#include "members/MyMedlem.h"
#include "records/pallets/PalleRecord.h"
#include "shell/admin/MultiSystemCsv.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "shell/settings/uLocalConfig.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

// Builds the overviews of pallets in store, pallets sent, spraying and sorting on the common
// TdbFormMultiSystem form. The constructors create the filter controls first and then call
// RefreshView, which turns them into a filter text and a period, sends the request and sorts the
// grid or fills the summary figures. The two pallet views share one request method, and the sent
// view delays its first refresh until its own date fields exist. Spraying and sorting can also be
// exported as CSV.
std::string Code(const TFKLookup* L) { return L ? TrimText(L->Text()) : std::string(); }

// A combo box as the code lists fill it.
class TComboFiller : public TCodeCombo {
 public:
  // Lets the code lists fill a Qt combo box through the TCodeCombo interface. The box is only
  // borrowed: it isn't deleted here and must outlive the filler.
  explicit TComboFiller(QComboBox* Combo) : combo_(Combo) {}
  void Clear() override { combo_->clear(); }
  void AddItem(const std::string& Text) override { combo_->addItem(QString::fromStdString(Text)); }
  int ItemCount() const override { return combo_->count(); }
  void SetItemIndex(int Index) override { combo_->setCurrentIndex(Index); }

 private:
  QComboBox* combo_;
};

// Keeps empty parts, so positions hold: "E||A" gives "E", "" and "A". An empty text gives one
// empty part, so the result has at least one element and reading the first needs no test.
std::vector<std::string> SplitBars(const std::string& Text) {
  std::vector<std::string> out;
  std::string rest = Text;
  while (true) {
    const std::size_t bar = rest.find('|');
    out.push_back(rest.substr(0, bar));
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  return out;
}

}  // namespace

// Gives the current month and the two before it, whole months. For 15 January 2024 the first day
// is month -1 of 2024, that is 1 November 2023, and the last is 31 January 2024.
void PalletsSentPeriod(std::int32_t Today, std::int32_t& First, std::int32_t& Last) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  // EncodeDayNumber moves months outside 1-12 into the neighbouring years.
  First = EncodeDayNumber(1, m - 2, y);
  // The day before the 1st of the next month is the last of this one, whatever its length.
  // December works too: month 13 becomes January of the next year.
  Last = EncodeDayNumber(1, m + 1, y) - 1;
}

// ---------------------------------------------------------------------------
// Pallets

TMultiSystemPallerInHouse::TMultiSystemPallerInHouse(QWidget* Owner, TdbView* Table,
                                                     std::int16_t ViewType,
                                                     std::int16_t OversiktNr,
                                                     std::uint32_t RecMask, std::int32_t L1,
                                                     std::int32_t L2, std::int32_t L3,
                                                     const std::string& AStr)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr) {
  setObjectName("MultiSystemPallerInHouse");
  SetLanCaptions("Paller på lager", "Pallets in store", "Pallar på lager");
  FKHovedGruppe = FilterCodeLookup("FKHovedGruppe", "F1");
  FKUnderGruppe = FilterCodeLookup("FKUnderGruppe", "F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  BtnRefresh = AddMsgButton("Oppdater", "Refresh", TagRefresh, 80, 0);
  // The base constructor of the sent view must not refresh below: the call would run the in-store
  // version, as the derived object doesn't exist yet, and its date fields are still to be made.
  if (BtnRefresh) BtnRefresh->setObjectName("BtnRefresh");
  // The sent view refreshes at the end of its own creation.
  if (OversiktNr != PalleView::MultiSystemSent) RefreshView();
}

// Shared by both pallet views. The filter holds the letters, sales organisation, main group and
// sub group, so "S" for organisation S1 without groups gives "S|S1||".
void TMultiSystemPallerInHouse::RequestPallets(std::int16_t ViewType, std::int16_t ViewNo,
                                               std::int32_t L2, std::int32_t L3,
                                               const std::string& Letters) {
  const std::string filter = Letters + "|" + LoginProfile.SalesOrg + "|" + Code(FKHovedGruppe) +
                             "|" + Code(FKUnderGruppe);
  if (!SendRequest(ViewType, ViewNo, L2, L3, filter, 0)) return;
  // Columns count from 0, so sorting on column 1 needs at least two. A failed request has already
  // returned and keeps the grid's order.
  if (View->ColumnCount() > 1) View->SortByColumn(1, false);
}

void TMultiSystemPallerInHouse::RefreshView() {
  // Stock has no period, so both dates are 0 and the letter part is empty.
  RequestPallets(PalleView::MultiSystemInStoreType, PalleView::MultiSystemInStore, 0, 0,
                 std::string());
}

TMultiSystemPallerSent::TMultiSystemPallerSent(QWidget* Owner, TdbView* Table,
                                               std::int16_t ViewType, std::int16_t,
                                               std::uint32_t RecMask, std::int32_t L1,
                                               std::int32_t L2, std::int32_t L3,
                                               const std::string& AStr)
    : TMultiSystemPallerInHouse(Owner, Table, ViewType, PalleView::MultiSystemSent, RecMask, L1, L2,
                                L3, AStr) {
  // The view number passed in is ignored; the base always gets MultiSystemSent, which is what
  // holds back its refresh.
  setObjectName("MultiSystemPallerSent");
  SetLanCaptions("Paller sendt", "Pallets sent", "Pallar sendt");
  std::int32_t first = 0, last = 0;
  // The period is worked out from today; L2 and L3 go to the base class but don't set the dates.
  PalletsSentPeriod(TodayDayNumber(), first, last);
  Date1 = FilterDate("Date1", first);
  Date2 = FilterDate("Date2", last);
  // This is the first request of the sent view, made once both date fields exist.
  RefreshView();
}

void TMultiSystemPallerSent::RefreshView() {
  // Negative day numbers from the date fields are sent as 0.
  RequestPallets(PalleView::MultiSystemSentType, PalleView::MultiSystemSent,
                 std::max(Date1->GetDayNumber(), 0), std::max(Date2->GetDayNumber(), 0), "S");
}

// ---------------------------------------------------------------------------
// Spraying

TMultiSystemSproytOversikt::TMultiSystemSproytOversikt(QWidget* Owner, TdbView* Table,
                                                       std::int16_t ViewType,
                                                       std::int16_t OversiktNr,
                                                       std::uint32_t RecMask, std::int32_t L1,
                                                       std::int32_t L2, std::int32_t L3,
                                                       const std::string& AStr,
                                                       std::int32_t Param)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, Param),
      viewNo_(OversiktNr) {
  setObjectName("MultiSystemSproytOversikt");
  View->PrintLayouts = "FWE";
  AllowDocuments = false;
  HideDocuments = true;
  Filters().Caption("¦År¦Year¦År¦¦");
  CYear = new QComboBox(FilterPanel);
  CYear->setObjectName("CYear");
  FillYearCombo(2006, 0, CYear, 0, true);
  Filters().Add(CYear);
  // activated is raised by the user's choice, so filling the box above sends no request.
  connect(CYear, &QComboBox::activated, this, [this] { RefreshView(); });
  Filters().Caption("¦Behandling¦Treatment¦¦");
  CTreatment = new QComboBox(FilterPanel);
  CTreatment->setObjectName("CTreatment");
  TComboFiller filler(CTreatment);
  FillSprayGroupCombo(CurrentLan, filler);
  // If filling left nothing chosen, the first entry is taken, since the index itself is sent in
  // the filter. An empty list stays at -1, which RefreshView turns into 0.
  if (CTreatment->currentIndex() < 0 && CTreatment->count() > 0) CTreatment->setCurrentIndex(0);
  Filters().Add(CTreatment);
  connect(CTreatment, &QComboBox::activated, this, [this] { RefreshView(); });
  Filters().Caption("¦Hovedgruppe¦Main Group¦¦");
  FKFruktGruppe = FilterCodeLookup("FKFruktGruppe", "F1");
  Filters().NextLine();
  Filters().Caption(
      "¦Sprøytemiddel og ugrasmiddel i ml eller gram¦Spraying ingrediences in ml or "
      "grams¦¦");
  Filters().Caption("¦Gjødsel i kg¦Fertilizer in kg¦¦");
  AddCsvButton(true);
  RefreshView();
}

// Takes the year from the text of the box. An empty text, one that isn't a number, or a year of 0
// or less gives the current year, so a usable period can always be formed.
std::int32_t TMultiSystemSproytOversikt::Year() const {
  std::int32_t year = 0;
  if (ParseIntText(TrimText(CYear->currentText().toStdString()), year) && year > 0) return year;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

void TMultiSystemSproytOversikt::RefreshView() {
  const std::int32_t year = Year();
  // The treatment index and the fruit group are joined without a bar: index 2 and group A give
  // "2A". max keeps an empty box from putting "-1" in front.
  const std::string filter =
      IntText(std::max(CTreatment->currentIndex(), 0)) + Code(FKFruktGruppe);
  // The period is the whole year, 1 January to 31 December, both days given.
  if (!SendRequest(SproytView::MultiSystemType, viewNo_, EncodeDayNumber(1, 1, year),
                   EncodeDayNumber(31, 12, year), filter, Param()))
    return;
  std::int32_t date = -1;
  // The date column is found by title because the view number can differ; without such a column
  // the order is left as it came.
  if (View->FindColumn("¦Dato¦Date¦¦", date, 2, true)) View->SortByColumn(date, true);
}

bool TMultiSystemSproytOversikt::CsvExport() { return ExportSprayingCsv(*this); }

// ---------------------------------------------------------------------------
// Sorting

TMultiSystemSorteringOversikt::TMultiSystemSorteringOversikt(
    QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
    std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
    const std::string& AStr, std::int32_t Param)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, Param) {
  setObjectName("MultiSystemSorteringOversikt");
  // One text holds the word in all three languages, and LanString picks the one that fits each
  // caption.
  const std::string all = "¦Alle¦All¦Alle¦¦";
  SetLanCaptions("Sorteringer for " + LanString(1, all), "Sorting for " + LanString(2, all),
                 "Sorteringar for " + LanString(3, all));
  View->PrintLayouts = "FWE";
  AllowDocuments = false;
  HideDocuments = true;
  AllowAdd = false;
  AllowCopy = false;
  HideAddCopy = true;
  // Level 9 is enough to delete here, while the delivery overview asks for more than 9.
  AllowDelete = CurrentUser.Level >= 9;

  FilterPeriod(Date1, Date2, L2, L3);
  CEco = FilterCheck("¦Bare økologisk¦Only ecological¦¦", "CEco", false);
  FKSalgsOrg = FilterCodeLookup("FKSalgsOrg", "SS");
  FKHovedGruppe = FilterCodeLookup("FKHovedGruppe", "F1");
  FKUnderGruppe = FilterCodeLookup("FKUnderGruppe", "F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  Filters().NextLine();
  TFilterRow& bar = Filters();
  // The figures appear in the order they are added, each caption before its own. They are made
  // before the first RefreshView because SetSummaryLabels writes to them without testing for null.
  bar.Caption("¦Sortert¦Sorted¦¦");
  LSortert = bar.Figure("LSortert", 40);
  bar.Caption("Std1");
  LStd1 = bar.Figure("LStd1", 40);
  LStd1Pr = bar.Figure("LStd1Pr", 40);
  bar.Caption("Std2");
  LStd2 = bar.Figure("LStd2", 40);
  LStd2Pr = bar.Figure("LStd2Pr", 40);
  bar.Caption("¦Utkast¦Disposed¦¦");
  LUtkast = bar.Figure("LUtkast", 40);
  LUtkastPr = bar.Figure("LUtkastPr", 40);

  if (!TrimText(AStr).empty()) {
    const std::vector<std::string> parts = SplitBars(AStr);
    // Only the text before the first comma counts as letters: "E,5" gives "E". Without a comma the
    // whole part is used.
    const std::string letters = parts[0].substr(0, parts[0].find(','));
    // A given filter decides the box either way, so a missing E clears it.
    CEco->setChecked(letters.find('E') != std::string::npos);
    if (parts.size() > 1) FKSalgsOrg->SetItem(TrimText(parts[1]));
    if (parts.size() > 2) FKHovedGruppe->SetItem(TrimText(parts[2]));
    if (parts.size() > 3) FKUnderGruppe->SetItem(TrimText(parts[3]));
  }
  // Falls back on the member table's default group only when the menu filter gave none.
  if (Code(FKHovedGruppe).empty() && dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  AddCsvButton(MultiSystemCsvAllowed(SystemId));
  RefreshView();
}

void TMultiSystemSorteringOversikt::RefreshView() {
  const std::string filter = std::string(CEco->isChecked() ? "E" : "") + "|" + Code(FKSalgsOrg) +
                             "|" + Code(FKHovedGruppe) + "|" + Code(FKUnderGruppe);
  SendRequest(SorteringView::MultiSystemType, SorteringView::MultiSystem,
              std::max(Date1->GetDayNumber(), 0), std::max(Date2->GetDayNumber(), 0), filter,
              Param());
  // The figures are read from the grid, so they are worked out after the request has filled it.
  SetSummaryLabels();
}

// Reads fixed column positions: 7 is the weight with overweight, 8 the sorted weight, 9 Std1, 10
// Std2 and 11 the disposed weight. If the sorting view's columns are moved, these numbers must
// follow.
void TMultiSystemSorteringOversikt::SetSummaryLabels() {
  auto sum = [&](std::int32_t Col) {
    // A grid with too few columns, such as an empty one, gives 0 instead of reading past its end.
    return Col < View->ColumnCount() ? View->ColumnSum(Col, false) : 0.0;
  };
  const double s7 = sum(7), s8 = sum(8), s9 = sum(9), s10 = sum(10), s11 = sum(11);
  auto kg = [](double V) { return QString::fromStdString(FloatGroupedText(0, V) + " kg"); };
  LStd1->setText(kg(s9));
  LStd2->setText(kg(s10));
  LUtkast->setText(kg(s11));
  std::string sorted = FloatGroupedText(0, s8) + " kg";
  // The weight with overweight is added only when it differs by more than 2 kg: 1050 against 1000
  // shows both, 1001 against 1000 shows just the sorted weight.
  if (s7 > 1 && std::fabs(s7 - s8) > 2)
    sorted += "  (" + FloatGroupedText(0, s7) + " kg " + LanText("¦inkl. overvekt¦kg tot¦¦") + ")";
  LSortert->setText(QString::fromStdString(sorted));
  // The shares are of the three classes together, not of the sorted weight in column 8. With 600,
  // 300 and 100 kg the total is 1000 and the shares are 60, 30 and 10 percent.
  const double total = s9 + s10 + s11;
  auto pct = [&](double V) { return QString::fromStdString(FloatText(1, PercentOf(V, total)) + " %"); };
  LStd1Pr->setText(pct(s9));
  LStd2Pr->setText(pct(s10));
  LUtkastPr->setText(pct(s11));
}

bool TMultiSystemSorteringOversikt::CsvExport() { return ExportSortingCsv(*this); }
