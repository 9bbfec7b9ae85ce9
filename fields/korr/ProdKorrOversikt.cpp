// The forecast corrections and the corrected forecast.

#include "fields/korr/ProdKorrOversikt.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

#include "fields/MyFelt.h"
#include "fields/MyFieldTables.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/fields/ProdKorrRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Lower end of both year lists and of the year chosen in them at the start. ComboYear has a lower
// bound of its own, 1900.
constexpr std::int32_t kFirstYear = 2006;

// A day of zero or less is not decoded but gives year 0 and month 0. The start year functions
// below then return 0 or -1, which FillYears raises to the first year of the list.
void DecodeDay(std::int32_t Day, int& Year, int& Month) {
  int d = 0;
  Year = 0;
  Month = 0;
  if (Day > 0) DecodeDateValue(static_cast<double>(Day), Year, Month, d);
}

std::int32_t ThisYear() {
  int y = 0, m = 0;
  DecodeDay(TodayDayNumber(), y, m);
  return y;
}

// Blanks are trimmed before the cut, so leading blanks don't use up any of the 30 characters.
std::string Cut30(const std::string& Text) { return Utf8Left(TrimText(Text), 30); }

void FillYears(QComboBox* Combo, std::int32_t Chosen) {
  // The upper end never falls below kFirstYear, even if the clock is set to an earlier year.
  // std::clamp below needs its low bound not to exceed its high one, and the loop would otherwise
  // add nothing.
  const std::int32_t last = std::max(ThisYear(), kFirstYear);
  for (std::int32_t y = kFirstYear; y <= last; ++y) Combo->addItem(QString::number(y));
  // The chosen year is forced into the list: in January 2006 ProdKorrStartYear gives 2005, and
  // 2006 is shown.
  Combo->setCurrentText(QString::number(std::clamp(Chosen, kFirstYear, last)));
}

std::int32_t ComboYear(const QComboBox* Combo) {
  std::int32_t y = 0;
  // Text that is no number, or a number below 1900, counts as the current year, so the callers get
  // a usable year without checking for failure.
  if (!ParseIntText(TrimText(Combo->currentText().toStdString()), y) || y < 1900) return ThisYear();
  return y;
}

// A correction typed into a cell: a whole number, with an optional sign and
// a "%" after it.
bool ParsePercent(const std::string& Text, std::int32_t& Percent) {
  // Blanks go first so that the "%" is the last character: "-5 %" becomes "-5%", then "-5". Only
  // one "%" is taken off, so "5%%" fails in the digit test.
  std::string t = RemoveBlanks(TrimText(Text), true);
  if (!t.empty() && t.back() == '%') t.pop_back();
  if (t.empty()) return false;
  std::size_t p = t[0] == '-' || t[0] == '+' ? 1 : 0;
  // A sign alone is no number.
  if (p == t.size()) return false;
  for (std::size_t i = p; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  // Percent is passed on only here, so text refused by the tests above leaves the caller's value
  // as it was.
  return ParseIntText(t, Percent);
}

}  // namespace

// In January the list still opens on the year before: 31 January 2024 gives 2023, 1 February 2024
// gives 2024.
std::int32_t ProdKorrStartYear(std::int32_t Today) {
  int y = 0, m = 0;
  DecodeDay(Today, y, m);
  return m == 1 ? y - 1 : y;
}

// The forecast changes year in October: 30 September 2024 gives 2023, 1 October 2024 gives 2024.
std::int32_t KorrigertPrognoseStartYear(std::int32_t Today) {
  int y = 0, m = 0;
  DecodeDay(Today, y, m);
  return m < 10 ? y - 1 : y;
}

std::string KorrigertPrognoseSumText(const TView& View) {
  const std::int32_t lines = View.LineCount();
  // The summed column is found by position, as the last but one. A column added or removed at the
  // end of the view moves the sum to another column.
  const std::int32_t col = View.ColumnCount() - 2;
  // An empty list gives an empty text, which also clears a sum left from an earlier list.
  if (lines <= 0 || col < 0) return {};
  double sum = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    double v = 0;
    // A cell that can't be read as a number is passed over and adds nothing.
    if (ParseFloatText(RemoveBlanks(View.Cell(line, col), true), v)) sum += v;
  }
  // The total is rounded, not the single figures: 10.4 + 10.4 gives 21, not 20.
  return "Sum = " + FloatGroupedText(0, std::round(sum)) + " Kg";
}

// ---------------------------------------------------------------------------
// TProdKorrOversikt

TProdKorrOversikt::TProdKorrOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                     std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                     std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, TBareTag{}) {
  (void)P4;
  (void)Text;
  SetFormName("ProdKorrOversikt");
  viewNo_ = ViewNo > 0 ? ViewNo : ProdKorrView::ListNo;
  // Read once and kept. It decides the caption and the edit lock, and CellEdited tests it again
  // before it stores anything.
  mayCorrect_ = TdBProdKorr::MayCorrect();

  TFilterRow bar(TopPanel, "FilterBar", 34, 700);
  bar.Label("År", "Year", "År");
  CYear = bar.Combo("CYear", 70);
  bar.Label("Område", "Area", "Område");
  FKOmraade = bar.Code("FKOmraade", "MG", 120);
  bar.Label("Frukt Gruppe", "Fruit Group", "Frukt Gruppe");
  FKFruktGruppe = bar.Code("FKFruktGruppe", "F1", 120);
  FKFruktGruppe->AllowEmptyChoise = true;
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // The year list is filled before its signal is connected below, and building_ holds Reload back
  // until the constructor is done, so the start values cause no extra loading.
  FillYears(CYear, ProdKorrStartYear(TodayDayNumber()));
  if (IsMemberLogin()) {
    FKOmraade->SetItem(Cut30(LoginProfile.MemberArea));
    FKFruktGruppe->SetItem("EPLE");
  }

  FKOmraade->OnFKChanged = [this](TFKLookup*) { Reload(); };
  FKFruktGruppe->OnFKChanged = [this](TFKLookup*) { Reload(); };
  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
  // New is passed on by reference: what CellEdited leaves in it is the text the cell ends up with.
  View->OnEditCellExit = [this](TView*, std::int32_t Line, std::int32_t Col,
                                const std::string& Old, std::string& New) {
    CellEdited(Line, Col, Old, New);
  };

  // The year and filter are read from the controls, so these must have their start values by now.
  InitOverview(ViewType > 0 ? ViewType : ProdKorrView::ListType, viewNo_, P1 > 0 ? P1 : 1, P2, P3,
               Year(), CurrentFilter(), 0);
  View->EditLocked = !mayCorrect_;
  // After the overview's own caption (the table's).
  if (mayCorrect_)
    SetLanCaptions("Oversikt Produksjons Korrigering - Klikk i kolonne for korreksjon for å endre",
                   "Producktion Corrections - Click in the correction column to change",
                   "Oversikt Produksjons Korrigering - Klikk i kolonne for korreksjon for å endra");
  else
    SetLanCaptions("Oversikt Produksjons Korrigering - Du kan ikke korrigere",
                   "Producktion Corrections - You can not correct",
                   "Oversikt Produksjons Korrigering - Du kan ikkje korrigera");

  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  AllowDocuments = false;
  HideDocuments = true;
  if (Table) View->PrintTitle = LanText(Table->Caption2);
  View->PrintLayouts = "WE";
  resize(std::max(width(), 720), std::max(height(), 420));
  // From here on a changed filter reloads the list.
  building_ = false;
}

std::int32_t TProdKorrOversikt::Year() const { return ComboYear(CYear); }

// The area and the fruit group joined by "|", in that order. The bar is there even when a part is
// empty: no area and the group EPLE give "|EPLE".
std::string TProdKorrOversikt::CurrentFilter() const {
  return Cut30(FKOmraade->Text()) + "|" + Cut30(FKFruktGruppe->Text());
}

std::string TProdKorrOversikt::FilterText() { return CurrentFilter(); }

void TProdKorrOversikt::Reload() {
  if (building_) return;
  Create2(ProdKorrView::ListType, viewNo_, 1, 0, 0, Year(), CurrentFilter());
  // The lock is set again after each Create2, as the constructor does after InitOverview.
  View->EditLocked = !mayCorrect_;
}

// Checks the edit in steps: the column and the right to correct, the number, the area, and last
// the save. Each refusal puts OldText back into NewText, so the cell doesn't show a value that was
// not stored. The first refusal is silent; the others show a message.
void TProdKorrOversikt::CellEdited(std::int32_t Line, std::int32_t Col, const std::string& OldText,
                                   std::string& NewText) {
  if (Col != ProdKorrView::CellPercent || !mayCorrect_) {
    NewText = OldText;
    return;
  }
  std::int32_t percent = 0;
  if (!ParsePercent(NewText, percent)) {
    NewText = OldText;
    LanMessageDlg(this,
                  "¦Korreksjonen må være et heltall (prosent)¦The correction must be a whole "
                  "number (percent)¦Korreksjonen må vere eit heiltal (prosent)¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // A correction is per area: a line of growers without an area takes none
  // until they have one.
  if (StrIsBlank(View->Cell(Line, ProdKorrView::CellArea))) {
    NewText = OldText;
    LanMessageDlg(this,
                  "¦Linjen har ikke noe område. Gi produsentene et område (Medlemmer → Oversikt, "
                  "fanen Kontakt, \"Område\"; områdene ligger i kodelisten Fil → Oppsett → "
                  "Forkortelser/Grupper → Område).¦The line has no area. Give the growers an area "
                  "(Medlemmer → Oversikt, tab Kontakt, \"Område\"; the areas are the code list "
                  "Fil → Oppsett → Forkortelser/Grupper → Område).¦Linja har ikkje noko område. Gi "
                  "produsentane eit område (Medlemmer → Oversikt, fana Kontakt, \"Område\"; "
                  "områda ligg i kodelista Fil → Oppsett → Forkortelser/Grupper → Område).¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  auto* table = dynamic_cast<TdBProdKorr*>(Table());
  std::int32_t year = 0;
  ParseIntText(TrimText(View->Cell(Line, ProdKorrView::CellYear)), year);
  // The date already on the line goes with the correction; a line without a readable date gets
  // today's.
  const std::int32_t day = ParseDateText(View->Cell(Line, ProdKorrView::CellDate));
  std::string error;
  // The table is tested first, so with no table of the corrections' type nothing is called and the
  // edit ends in the same message as a refused save.
  if (table == nullptr ||
      !table->StoreCorrection(year, percent, day > 0 ? day : TodayDayNumber(),
                              TrimText(View->Cell(Line, ProdKorrView::CellArea)),
                              TrimText(View->Cell(Line, ProdKorrView::CellMain)),
                              TrimText(View->Cell(Line, ProdKorrView::CellSub)), error)) {
    NewText = OldText;
    LanMessageDlg(this,
                  LanString(CurrentLan, "¦Korreksjonen ble ikke lagret:¦The correction was not "
                                        "stored:¦Korreksjonen vart ikkje lagra:¦¦") +
                      "\r\n" + LanString(CurrentLan, error),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The cell gets the parsed number, not the typed text: "5 %" is shown as "5". The list is not
  // loaded again after a save; only this cell and the date are changed.
  NewText = std::to_string(percent);
  View->SetCell(Line, ProdKorrView::CellDate, DateText(false, true, TodayDayNumber()));
}

// ---------------------------------------------------------------------------
// TKorrigertPrognose

TKorrigertPrognose::TKorrigertPrognose(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                       std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, TBareTag{}) {
  (void)P4;
  (void)Text;
  SetFormName("KorrigertPrognose");
  // Type and number are kept because Reload must ask for the same view again.
  viewType_ = ViewType > 0 ? ViewType : ProdKorrView::ForecastType;
  viewNo_ = ViewNo > 0 ? ViewNo : ProdKorrView::ForecastNo;
  SetLanCaptions("Prognose - Produksjonsplan korrigert i hvert område (tall i kg)",
                 "Prognosis - Production Plan corrected in each area (figures in kg)",
                 "Prognose - Produksjonsplan korrigert i kvart område (tal i kg)");

  TFilterRow bar(TopPanel, "FilterBar", 34, 760);
  bar.Label("År", "Year", "År");
  CYear = bar.Combo("CYear", 70);
  bar.Label("Salgs.Org", "Sales Org.", "Salgs.Org");
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 120);
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 120);
  bar.NextLine();
  LSum = bar.Figure("LSum", 200);
  bar.Finish();
  TopPanel->setFixedHeight(94);

  FillYears(CYear, KorrigertPrognoseStartYear(TodayDayNumber()));
  FKHovedGruppe->SetItem("EPLE");
  // A login tied to a sales organisation gets it filled in and the field locked, so CurrentFilter
  // keeps that organisation. Other logins choose freely.
  if (!StrIsBlank(LoginProfile.SalesOrg)) {
    FKSalgsOrg->SetItem(Cut30(LoginProfile.SalesOrg));
    FKSalgsOrg->SetEditable(false);
    FKSalgsOrg->setEnabled(false);
  }

  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) { Reload(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { Reload(); };
  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { Reload(); });

  InitOverview(viewType_, viewNo_, P1 > 0 ? P1 : 1, P2, P3, Year(), CurrentFilter(), 0);
  // Set a second time because InitOverview puts the table's own caption on the form.
  SetLanCaptions("Prognose - Produksjonsplan korrigert i hvert område (tall i kg)",
                 "Prognosis - Production Plan corrected in each area (figures in kg)",
                 "Prognose - Produksjonsplan korrigert i kvart område (tal i kg)");
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  AllowDocuments = false;
  HideDocuments = true;
  View->EditLocked = true;
  if (Table) View->PrintTitle = LanText(Table->Caption2);
  View->PrintLayouts = "WE";
  resize(std::max(width(), 780), std::max(height(), 420));
  building_ = false;
  // Writes the sum for the first list, now that the view is filled.
  ListChanged();
}

std::int32_t TKorrigertPrognose::Year() const { return ComboYear(CYear); }

std::string TKorrigertPrognose::CurrentFilter() const {
  return Cut30(FKSalgsOrg->Text()) + "|" + Cut30(FKHovedGruppe->Text());
}

std::string TKorrigertPrognose::FilterText() { return CurrentFilter(); }

void TKorrigertPrognose::Reload() {
  if (building_) return;
  Create2(viewType_, viewNo_, 1, 0, 0, Year(), CurrentFilter());
  // The sum is computed from the rows in the view, so it must be refreshed after Create2 has
  // loaded them.
  ListChanged();
}

void TKorrigertPrognose::ListChanged() {
  TdBForm::ListChanged();
  // LSum is tested because the label only exists once the constructor has built the filter row.
  if (LSum) LSum->setText(QString::fromStdString(KorrigertPrognoseSumText(*View)));
}

// ---------------------------------------------------------------------------
// Screens

void RegisterProdKorrScreens() {
  // The corrections' overview can be opened in two ways: through the table's own maker, set here,
  // and by screen name, registered below.
  TdBProdKorr::OverviewMaker().Set([](TEntityWindow* Owner, TdBProdKorr* Table,
                                      std::int16_t ViewType, std::uint32_t RecMask,
                                      std::int32_t L1, std::int32_t L2, std::int32_t L3,
                                      const std::string& Filter) -> TEntityViewForm* {
    // L1 and L2 arrive as P2 and P3. L3 and Filter arrive as P4 and Text, which the constructor
    // ignores: the filter comes from the form's own controls.
    return new TProdKorrOversikt(WindowWidget(Owner), Table, ViewType, ProdKorrView::ListNo,
                                 RecMask, L1, L2, L3, Filter);
  });
  RegisterScreen("TProdKorrOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TProdKorrOversikt>(Owner, a, dBProdKorr, "TProdKorrOversikt");
  });
  RegisterScreen("TKorrigertPrognose", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The forecast is opened on the field table, not on the corrections' table as the screen
    // above.
    return NewOverview<TKorrigertPrognose>(Owner, a, dBFelt, "TKorrigertPrognose");
  });
}

#include "moc_ProdKorrOversikt.cpp"
