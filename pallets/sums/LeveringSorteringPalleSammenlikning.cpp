/*
 * Compares one day's kg at three stages by asking the server for three lists and summing their
 * columns. Run demands a main group, requests the lists with filters built from the code fields
 * and writes the sums into the result fields. Writing a field fires textChanged, and SortedChanged
 * and PalletsChanged then work out sums, differences and percentages from the field texts, so the
 * fields themselves are the shared state. ClearResults holds those handlers back through clearing_
 * while it empties everything. The Show methods open overviews from the same filters.
 */
#include "pallets/sums/LeveringSorteringPalleSammenlikning.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <vector>

#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "pallets/sums/PalleSumOversikt.h"
#include "records/members/MedlemRecord.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace {

// The three lists of the day.
constexpr std::int16_t kDeliveriesType = 1015;
constexpr std::int16_t kDeliveriesVariant = 1013;
// Each type and variant pair is used both by Run, for the figures, and by the matching Show
// method, for the overview, so a changed number moves both together.
constexpr std::int16_t kSortingsType = 1002;
constexpr std::int16_t kSortingsVariant = 1;
constexpr std::int16_t kPalletsType = 1005;
constexpr std::int16_t kPalletsVariant = 1001;

// The deliveries of the day as a plain overview of the delivery table.
constexpr const char* kDeliveriesScreen = "TLeveringerForSammenlikning";

constexpr const char* kNoMainGroup =
    "¦Hovedgruppe ikke valgt¦Main group not selected¦Hovedgruppe er ikkje valgt¦¦";

// Splits a text such as "¦Kl1¦Cl1¦¦" at the bars into trimmed upper-case parts, here KL1 and CL1.
// Empty parts are dropped, because an empty part would be found in every title. A text without
// bars, like "kg", gives one part.
std::vector<std::string> LanguageParts(const std::string& Title) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  // The position may equal the size after a closing bar: substr then gives an empty part, the
  // search finds no further bar and the loop ends.
  while (at <= Title.size()) {
    const std::size_t bar = Title.find("¦", at);
    const std::string part =
        TrimText(Title.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (!part.empty()) parts.push_back(UpperText(part));
    if (bar == std::string::npos) break;
    // The bar is more than one byte in UTF-8, so the step is its length as a string.
    at = bar + std::string("¦").size();
  }
  return parts;
}

// A field read as the nearest whole number (halves up); 0 when it holds
// none.
std::int32_t WholeOf(const TMyEdit* Edit) {
  std::int32_t v = 0;
  if (!ParseIntText(TrimText(Edit->text().toStdString()), v)) return 0;
  return v;
}

void Show(TMyEdit* Edit, double Value) { Edit->SetStr(FloatText(0, Value)); }

TMyEdit* Result(QWidget* Parent, const char* Name) { return NamedEdit(Parent, Name, 90, eReal); }

}  // namespace

// Columns are the outer loop, so the leftmost match wins whichever language it is in. Parts match
// anywhere in the title: "Deliver" also takes a column titled "Delivered kg". A result of 0 can
// mean an empty sum as well as no such column.
double SumOfTitledColumn(const TStrFpList& List, const std::string& Title) {
  const std::vector<std::string> parts = LanguageParts(Title);
  for (std::int32_t col = 0; col < List.ColumnCount(); ++col) {
    const std::string title = UpperText(List.ColumnTitle(col));
    for (const std::string& part : parts)
      if (title.find(part) != std::string::npos) return List.ColumnSum(col);
  }
  return 0;
}

TLeveringSorteringPalleSammenlikning::TLeveringSorteringPalleSammenlikning(QWidget* Owner)
    : TMyOverlappedForm(Owner) {
  setObjectName("LeveringSorteringPalleSammenlikning");
  SetLanCaptions("Kontroller kg levert, sortert og på paller", "Check kg delivered, sorted and on pallets",
                 "Kontroller kg levert, sortert og på pallar");
  SetCaption(LanText("¦Kontroller kg levert, sortert og på paller¦Check kg delivered, sorted and on "
                     "pallets¦Kontroller kg levert, sortert og på pallar¦¦"));
  auto* main = new QVBoxLayout(this);

  // The day, the codes and the producer.
  auto* top = new QWidget(this);
  top->setObjectName("TopPanel");
  TFilterRow bar(top, "FilterBar", 0, 900);
  bar.Label("Dato", "Date", "Dato", "LDato");
  DDato = bar.Date("DDato", TodayDayNumber());
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  bar.NextLine();
  bar.Label("Produsent", "Producer", "Produsent", "LProdusent");
  EProdusent = bar.MemberSearch("EProdusent", 220, [this] { ChooseProducer(); });
  EProdusent->SetStr(LanText("¦Alle¦All¦Alle¦¦"));
  BtnStart = bar.Button("BtnStart", "Start", "Start", "Start");
  bar.Finish();
  top->setFixedHeight(bar.Bar()->height() + 4);
  top->setMinimumWidth(640);
  main->addWidget(top);

  // The figures.
  auto* grid = new QGridLayout();
  EKgLeveringer = Result(this, "EKgLeveringer");
  EKgLevEstimert = Result(this, "EKgLevEstimert");
  EKgLevVegd = Result(this, "EKgLevVegd");
  AddCaptioned(grid, 0, 0, "¦Kg Leveringer¦Kg deliveries¦Kg leveringar¦¦", EKgLeveringer);
  AddCaptioned(grid, 0, 2, "¦Kg Levering Estimert¦Kg delivery estimated¦Kg levering estimert¦¦",
               EKgLevEstimert);
  AddCaptioned(grid, 0, 4, "¦Kg Levering Vegd¦Kg delivery weighed¦Kg levering vegen¦¦", EKgLevVegd);
  EKgProdusert = Result(this, "EKgProdusert");
  EKgUtkast = Result(this, "EKgUtkast");
  EKgOvervekt = Result(this, "EKgOvervekt");
  AddCaptioned(grid, 1, 0, "¦Kg  produsert (kl 1/2)¦Kg produced (cl 1/2)¦Kg  produsert (kl 1/2)¦¦",
               EKgProdusert);
  AddCaptioned(grid, 1, 2, "¦Kg Utkast¦Kg disposed¦Kg utkast¦¦", EKgUtkast);
  AddCaptioned(grid, 1, 4, "¦Kg Overvekt¦Kg overweight¦Kg overvekt¦¦", EKgOvervekt);
  ESumSortert = Result(this, "ESumSortert");
  EDiff1 = Result(this, "EDiff1");
  LDiff1Prosent = new QLabel(this);
  LDiff1Prosent->setObjectName("LDiff1Prosent");
  LDiff1Prosent->setMinimumWidth(60);
  AddCaptioned(grid, 2, 0, "¦SUM kg sortert¦SUM kg sorted¦SUM kg sortert¦¦", ESumSortert);
  AddCaptioned(grid, 2, 2, "KG DIFF", EDiff1);
  grid->addWidget(LDiff1Prosent, 2, 4);
  EKgProdusert2 = Result(this, "EKgProdusert2");
  EKgPaller = Result(this, "EKgPaller");
  EDiff2 = Result(this, "EDiff2");
  LDiff2Prosent = new QLabel(this);
  LDiff2Prosent->setObjectName("LDiff2Prosent");
  LDiff2Prosent->setMinimumWidth(60);
  AddCaptioned(grid, 3, 0, "¦Kg  produsert¦Kg produced¦Kg  produsert¦¦", EKgProdusert2);
  AddCaptioned(grid, 3, 2, "¦Kg paller¦Kg pallets¦Kg pallar¦¦", EKgPaller);
  AddCaptioned(grid, 4, 0, "KG DIFF", EDiff2);
  grid->addWidget(LDiff2Prosent, 4, 2);
  main->addLayout(grid);

  // The lists as overviews.
  auto* buttons = new QHBoxLayout();
  BtnVisLeveringer = NamedButton(this, "BtnVisLeveringer", "Vis leveringer", "Show deliveries",
                                 "Vis leveringar");
  BtnVisSorteringer = NamedButton(this, "BtnVisSorteringer", "Vis sorteringer", "Show sortings",
                                  "Vis sorteringar");
  BtnVisPaller = NamedButton(this, "BtnVisPaller", "Vis paller", "Show pallets", "Vis pallar");
  buttons->addWidget(BtnVisLeveringer);
  buttons->addWidget(BtnVisSorteringer);
  buttons->addWidget(BtnVisPaller);
  buttons->addStretch(1);
  main->addLayout(buttons);
  main->addStretch(1);

  // A changed day, sales organisation or main group empties the figures;
  // the figures follow each other.
  connect(DDato, &QLineEdit::textChanged, this, [this] { ClearResults(); });
  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) { ClearResults(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { ClearResults(); };
  // Only the fields the sums are made from are connected. ESumSortert and EDiff1 are written by
  // the handler itself, and the estimated and weighed kg take no part in it.
  for (TMyEdit* e : {EKgLeveringer, EKgProdusert, EKgUtkast, EKgOvervekt})
    connect(e, &QLineEdit::textChanged, this, [this] { SortedChanged(); });
  for (TMyEdit* e : {EKgProdusert2, EKgPaller})
    connect(e, &QLineEdit::textChanged, this, [this] { PalletsChanged(); });
  connect(BtnStart, &QPushButton::clicked, this, [this] { Run(); });
  connect(BtnVisLeveringer, &QPushButton::clicked, this, [this] { ShowDeliveries(); });
  connect(BtnVisSorteringer, &QPushButton::clicked, this, [this] { ShowSortings(); });
  connect(BtnVisPaller, &QPushButton::clicked, this, [this] { ShowPallets(); });
  resize(760, 300);
}

std::int32_t TLeveringSorteringPalleSammenlikning::Day() const { return DDato->GetDayNumber(); }

// Empty codes keep their place between the bars: sales organisation SO and main group EP without a
// sub group give "|SO|EP|". The leading bar matters, because the other two filters put their own
// words in front of it.
std::string TLeveringSorteringPalleSammenlikning::DeliveryFilter() const {
  return "|" + TrimText(FKSalgsOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKUnderGruppe->Text());
}

std::string TLeveringSorteringPalleSammenlikning::SortingFilter() const {
  return ",LevSalgsOrg" + DeliveryFilter();
}

// With sales organisation SO and main group EP this becomes "Produced||||SO|EP|": three bars from
// here and the fourth from DeliveryFilter, so three empty fields stand before the sales
// organisation.
std::string TLeveringSorteringPalleSammenlikning::PalletFilter() const {
  return "Produced|||" + DeliveryFilter();
}

void TLeveringSorteringPalleSammenlikning::ClearResults() {
  // SetStr on the input fields would otherwise call SortedChanged and PalletsChanged, which would
  // fill in sums from half-emptied fields.
  clearing_ = true;
  for (TMyEdit* e : {EKgLeveringer, EKgLevEstimert, EKgLevVegd, EKgProdusert, EKgUtkast,
                     EKgOvervekt, ESumSortert, EDiff1, EKgProdusert2, EKgPaller, EDiff2})
    e->SetStr("");
  LDiff1Prosent->clear();
  LDiff2Prosent->clear();
  clearing_ = false;
}

// Works from the texts shown, not from the figures Run received. With 1000 kg delivered and 850,
// 100 and 30 kg produced, disposed and overweight, the sum is 980 and the difference 20, given as
// a share of the 1000 delivered. A negative difference means more sorted than delivered.
void TLeveringSorteringPalleSammenlikning::SortedChanged() {
  if (clearing_) return;
  const std::int32_t delivered = WholeOf(EKgLeveringer);
  const std::int32_t sorted = WholeOf(EKgProdusert) + WholeOf(EKgUtkast) + WholeOf(EKgOvervekt);
  const std::int32_t diff = delivered - sorted;
  Show(ESumSortert, sorted);
  Show(EDiff1, diff);
  LDiff1Prosent->setText(QString::fromStdString(PercentText(diff, delivered) + "%"));
}

// The produced kg are the base here: 850 produced and 800 on pallets leave 50, measured against
// 850.
void TLeveringSorteringPalleSammenlikning::PalletsChanged() {
  if (clearing_) return;
  const std::int32_t produced = WholeOf(EKgProdusert2);
  const std::int32_t diff = produced - WholeOf(EKgPaller);
  Show(EDiff2, diff);
  LDiff2Prosent->setText(QString::fromStdString(PercentText(diff, produced) + "%"));
}

// The three requests stand alone: a missing table or a failed request leaves its own fields as
// they were, and the others still run. Sales organisation and sub group may be empty, the main
// group may not.
void TLeveringSorteringPalleSammenlikning::Run() {
  if (TrimText(FKHovedGruppe->Text()).empty()) {
    UiBridge().MessageDlg(kNoMainGroup, TMsgDlgType::Error, mbOK);
    FKHovedGruppe->setFocus();
    return;
  }
  if (!dBLink) return;
  const std::int32_t day = Day();
  // The deliveries: columns 4, 5 and 6 (kg, estimated, weighed).
  if (dBLevering) {
    TStrFpList list;
    if (dBLink->RequestList(dBLevering->TableNo, kDeliveriesType, kDeliveriesVariant, 1, day, day,
                            producerFp_, DeliveryFilter(), list)) {
      Show(EKgLeveringer, list.ColumnSum(4));
      Show(EKgLevEstimert, list.ColumnSum(5));
      Show(EKgLevVegd, list.ColumnSum(6));
    }
  }
  // The sortings: delivered, class 1 and 2, disposed; the overweight is
  // what the delivered kg hold beyond them.
  if (dBSortering) {
    TStrFpList list;
    // The sortings take the producer before the two days, the deliveries after them; ShowSortings
    // and ShowDeliveries fill P2 to P4 in the same orders.
    if (dBLink->RequestList(dBSortering->TableNo, kSortingsType, kSortingsVariant, 1, producerFp_,
                            day, day, SortingFilter(), list)) {
      // This is the delivered kg of the sorting list, not of the deliveries above. The overweight
      // is the rest of it, for example 1000 - 850 - 100 = 50, so the sorted sum comes back to this
      // figure apart from rounding, and EDiff1 in effect sets the delivery list against the
      // sorting list.
      const double delivered = SumOfTitledColumn(list, "¦Levert¦Deliver");
      const double produced = SumOfTitledColumn(list, "¦Kl1¦Cl1¦¦") +
                              SumOfTitledColumn(list, "¦Kl2¦Cl2¦¦");
      const double disposed = SumOfTitledColumn(list, "¦Utkast¦Disposed¦¦");
      Show(EKgProdusert, produced);
      // The same sum goes into both produced fields, since each handler reads its own.
      Show(EKgProdusert2, produced);
      Show(EKgUtkast, disposed);
      Show(EKgOvervekt, delivered - produced - disposed);
    }
  }
  // The pallets produced that day.
  if (dBPalle) {
    TStrFpList list;
    if (dBLink->RequestList(dBPalle->TableNo, kPalletsType, kPalletsVariant, 0, day, day,
                            producerFp_, PalletFilter(), list))
      Show(EKgPaller, SumOfTitledColumn(list, "kg"));
  }
}

// A null record in the callback means no producer; record number 0 then goes with the text for
// all. EProdusent has no change handler, so the figures of the former producer are emptied here.
void TLeveringSorteringPalleSammenlikning::ChooseProducer() {
  SearchMemberRecord(this, dBMedlem, producerFp_, [this](const TMedlemRecord* m) {
    producerFp_ = m ? m->Header.RecNo : 0;
    EProdusent->SetStr(m ? std::to_string(m->MedlemsNr) + " " + MedlemName(*m)
                         : LanText("¦Alle¦All¦Alle¦¦"));
    ClearResults();
  });
}

// Repeats the values of Run's delivery request, so the overview shows the lines behind the kg; a
// change in one belongs in the other too.
void TLeveringSorteringPalleSammenlikning::ShowDeliveries() {
  TScreenArgs a;
  a.Table = dBLevering;
  a.ViewType = kDeliveriesType;
  a.ViewNo = kDeliveriesVariant;
  a.P1 = 1;
  a.P2 = Day();
  a.P3 = Day();
  a.P4 = producerFp_;
  a.Text = DeliveryFilter();
  a.Left = 100;
  a.Top = 100;
  a.Options = {"NoAddCopyDelete"};
  OpenScreen(kDeliveriesScreen, this, a);
}

void TLeveringSorteringPalleSammenlikning::ShowSortings() {
  TScreenArgs a;
  a.Table = dBSortering;
  a.ViewType = kSortingsType;
  a.ViewNo = kSortingsVariant;
  a.P1 = 1;
  a.P2 = producerFp_;
  a.P3 = Day();
  a.P4 = Day();
  a.Text = SortingFilter();
  a.Left = 150;
  a.Top = 140;
  OpenScreen("TSorteringOversikt", this, a);
}

void TLeveringSorteringPalleSammenlikning::ShowPallets() {
  TScreenArgs a;
  a.Table = dBPalle;
  a.ViewType = kPalletsType;
  a.ViewNo = kPalletsVariant;
  a.P1 = 0;
  a.P2 = producerFp_;
  a.P3 = Day();
  a.P4 = Day();
  a.Text = PalletFilter();
  a.Left = 120;
  a.Top = 180;
  OpenScreen(PalleSumSendtOversiktScreen, this, a);
}

void RegisterComparisonScreens() {
  RegisterScreen(LeveringSorteringPalleSammenlikningScreen,
                 [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
                   return new TLeveringSorteringPalleSammenlikning(Owner);
                 });
  // The deliveries need no form class of their own, a plain TdBForm serves. ShowDeliveries opens
  // it by the same constant, so this must have run before that button is used.
  RegisterScreen(kDeliveriesScreen, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    return NewOverview<TdBForm>(Owner, Args, dBLevering, kDeliveriesScreen);
  });
}

#include "moc_LeveringSorteringPalleSammenlikning.cpp"
