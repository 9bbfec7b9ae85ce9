// The picking overview: a grower's pickings of a period with their sums.

#include "staff/picking/HentingOversikt.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/picking/PayCommon.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

using namespace picking_pay;

namespace {

// The tag of the summary labels and their captions, which a worker's login
// does not see.
constexpr int kTagSums = 1015;

// The "|"-separated fields of a text, at least Count of them.
std::vector<std::string> BarFields(const std::string& Text, std::size_t Count) {
  // A text that starts with "|" gives an empty field 0, so in "|A|B|100|130" the main group is
  // field 1, the sub group field 2 and the days fields 3 and 4. An empty text gives one empty
  // field. Short results are padded with empty strings, so callers may index up to Count - 1
  // unchecked; surplus fields are kept.
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = Text.find('|', start);
    out.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (out.size() < Count) out.resize(Count);
  return out;
}

// A text that does not parse, a zero and a negative number all give 0, which the constructor takes
// as "no day given".
std::int32_t DayOfText(const std::string& Text) {
  std::int32_t day = 0;
  return ParseIntText(TrimText(Text), day) && day > 0 ? day : 0;
}

// The grower of the login: a worker's is the grower that hired it (its own
// employee record), a grower's own login its own member; otherwise Asked.
std::int32_t OverviewGrower(std::int32_t Asked) {
  // A worker's login ignores Asked. Without an employee table, record number, readable record or
  // hiring grower the answer is -1, so it does not fall through to the grower asked for.
  if (LoginProfile.WorkerLogin) {
    auto a = std::make_unique<TAnsattRecord>();
    if (dBAnsatt && CurrentUser.EmployeeRecNo > 0 &&
        dBAnsatt->GetRecord(CurrentUser.EmployeeRecNo, a.get()) && a->HiredByFp > 0)
      return a->HiredByFp;
    return -1;
  }
  return GrowerFor(Asked);
}

// "Oversikt hentinger for" and the grower, in every language.
std::string CaptionFor(const std::string& Grower) {
  if (Grower.empty()) return "¦Oversikt hentinger¦View picking¦Oversikt hentingar¦¦";
  return "¦Oversikt hentinger for " + Grower + "¦View picking for " + Grower +
         "¦Oversikt hentingar for " + Grower + "¦¦";
}

}  // namespace

THentingOversikt::THentingOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1250);
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { ChooseGrower(); });
  bar.Period(Date1, Date2);
  bar.Label("Ansatt", "Employee", "Tilsett");
  DBLookupAnsatt = bar.Record("DBLookupAnsatt", 130);
  bar.Label("Felt", "Field", "Felt");
  DBLookupFelt1 = bar.Record("DBLookupFelt1", 120);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 80);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 80);
  FKEnhet = bar.Code("FKEnhet", "FI|F1", 70);
  LEnhet = bar.Figure("LEnhet", 60);
  BtnUpdate = bar.Refresh();
  bar.NextLine();
  const char* captions[5] = {"¦Sum¦Sum¦Sum¦¦", "¦Sum lønn¦Sum pay¦Sum løn¦¦",
                             "¦Sum overskudd¦Sum surplus¦Sum overskot¦¦",
                             "¦Lønnkostnad¦Pay cost¦Lønskostnad¦¦", ""};
  const char* names[5] = {"Lbl1", "Lbl2", "Lbl3", "Lbl4", "Lbl5"};
  std::vector<QWidget*> sums;
  for (int i = 0; i < 5; ++i) {
    // The fifth figure has an empty caption, so no caption label is made for it. It is hidden for
    // every login further down, but ShowSums still writes its text.
    if (captions[i][0] != '\0') {
      TMyLabel* caption = bar.Caption(captions[i]);
      caption->SetTag(kTagSums);
      sums.push_back(caption);
    }
    // The fourth figure is wider because ShowSums puts a note in brackets after its price.
    Lbl[i] = bar.Figure(names[i], i == 3 ? 220 : 110);
    Lbl[i]->SetTag(kTagSums);
    sums.push_back(Lbl[i]);
  }
  TMyLabel* note = bar.Caption(
      "¦(Lønn er timelønn med omkostninger)¦(Pay is hourly pay with costs)¦(Løn er timeløn med "
      "omkostnader)¦¦",
      "LNote");
  note->SetTag(kTagSums);
  sums.push_back(note);
  bar.Finish();
  TopPanel->setFixedHeight(96);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKHovedGruppe->FKSlave2 = FKEnhet;
  Lbl[4]->hide();
  // A worker sees its pickings, not the grower's money.
  if (LoginProfile.WorkerLogin)
    for (QWidget* w : sums) w->hide();

  // The grower, picker, field and period asked for.
  medlemFp_ = OverviewGrower(Args.P2);
  // Here and in the lookup callbacks negative ids become 0, which stands for no filter value:
  // BeforeNewRecordForm copies an id only when it is above 0.
  ansattFp_ = std::max(0, Args.P3);
  feltFp_ = std::max(0, Args.P4);
  // The fields are 1 main group, 2 sub group, 3 first day and 4 last day. ListFilter writes
  // another layout, with the unit in field 3 and the days in 4 and 5, so the two texts are not
  // interchangeable.
  const std::vector<std::string> text = BarFields(Args.Text, 5);
  const std::int32_t first = DayOfText(text[3]), last = DayOfText(text[4]);
  Date1->SetDayNumber(first > 0 ? first : Today());
  Date2->SetDayNumber(last > 0 ? last : Today());
  EMedlem->SetStr(GrowerText(medlemFp_));
  EMedlem->setEnabled(MayChooseGrower());

  // The main group is settled first, since the sub group and unit codes are looked up under it.
  // Each of those two gets its master before its own item.
  std::string main = TrimText(text[1]);
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  FKHovedGruppe->SetItem(main);
  FKUnderGruppe->SetMasterNameCode(main);
  FKUnderGruppe->SetItem(TrimText(text[2]));
  FKEnhet->SetMasterNameCode(main);
  FKEnhet->SetItem(CurrentUnit());
  kgPerUnit_ = CurrentKgPerUnit();
  LEnhet->setText(QString::fromStdString(FloatText(1, kgPerUnit_) + " kg"));

  // The pickers the grower hired.
  if (dBAnsatt) DBLookupAnsatt->SetTableNo(dBAnsatt->TableNo);
  DBLookupAnsatt->CViewType = HentingView::PickersOfGrower;
  DBLookupAnsatt->CRecMask = 1;
  // The callback reads medlemFp_ when the lookup asks, so the pickers follow a grower chosen later
  // without setting the lookup up again.
  DBLookupAnsatt->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType, std::int16_t&,
                                            std::uint32_t& Mask, std::int32_t& L1, std::int32_t&,
                                            std::int32_t&, std::string&) {
    ViewType = HentingView::PickersOfGrower;
    Mask = 1;
    L1 = medlemFp_;
  };
  // The name is kept beside the id, cut to 60, so that BeforeNewRecordForm can fill in both
  // without reading the employee table again.
  DBLookupAnsatt->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    ansattFp_ = std::max(0, Fp);
    ansattNavn_ = Utf8Left(TrimText(Text), 60);
    // The next new picking takes the picker chosen here.
    if (dBHenting) {
      dBHenting->LastSaved.AnsattFp = 0;
      dBHenting->LastSaved.AnsattNavn.set("");
    }
    RefreshList();
  };
  // When the table gives no name for the id, the lookup is left unset but ansattFp_ still filters
  // the list.
  if (ansattFp_ > 0 && dBAnsatt) {
    std::string name;
    dBAnsatt->GetRecordTextByFp(ansattFp_, name);
    if (!TrimText(name).empty()) {
      ansattNavn_ = Utf8Left(TrimText(name), 60);
      DBLookupAnsatt->SetValue(dBAnsatt->TableNo, ansattNavn_, ansattFp_);
    }
  }

  // The grower's fields in production on the first day.
  if (TdbView* fields = TableList.Find("Felt")) DBLookupFelt1->SetTableNo(fields->TableNo);
  DBLookupFelt1->CViewType = 1002;
  DBLookupFelt1->COversiktNr = 101;
  DBLookupFelt1->CRecMask = 1;
  // Grower, first day and both group codes are read at the moment the lookup asks, so a changed
  // filter counts the next time the fields are fetched.
  DBLookupFelt1->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType,
                                           std::int16_t& OversiktNr, std::uint32_t& RecMask,
                                           std::int32_t& L1, std::int32_t& L2, std::int32_t& L3,
                                           std::string& Filter) {
    ViewType = 1002;
    OversiktNr = 101;
    RecMask = 1;
    L1 = medlemFp_;
    L2 = 0;
    L3 = Date1->GetDayNumber();
    Filter = "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text());
  };
  DBLookupFelt1->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    feltFp_ = std::max(0, Fp);
    feltNavn_ = Utf8Left(TrimText(Text), 40);
    RefreshList();
  };
  if (feltFp_ > 0) {
    if (TdbView* fields = TableList.Find("Felt")) {
      std::string name;
      fields->GetRecordTextByFp(feltFp_, name);
      if (!TrimText(name).empty()) {
        feltNavn_ = Utf8Left(TrimText(name), 40);
        DBLookupFelt1->SetValue(fields->TableNo, feltNavn_, feltFp_);
      }
    }
  }

  // These handlers are attached after the starting values are in place. MainGroupChanged and
  // UnitChanged pass the choice on to settings outside this form, and building_ does not hold that
  // back; it only stops RefreshList.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { MainGroupChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { UnitChanged(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  InitOverview(HentingView::Pickings, Args.ViewNo > 0 ? Args.ViewNo : 1, 1, medlemFp_,
               ansattFp_, feltFp_, ListFilter(), 0);
  const std::string grower = TrimText(EMedlem->GetStr());
  SetScreenCaption(CaptionFor(grower));
  View->PrintLayouts = "WE";
  // Until here RefreshList returns at once, so an event from a control during set-up cannot ask
  // for the list with half-set filters.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1100), std::max(height(), 450));
}

// Blank choices keep their place between the bars: main group "A", no sub group, unit "K" and days
// 100 to 130 give "|A||K|100|130".
std::string THentingOversikt::ListFilter() const {
  return "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text()) + "|" +
         TrimText(FKEnhet->Text()) + "|" + std::to_string(Date1->GetDayNumber()) + "|" +
         std::to_string(Date2->GetDayNumber());
}

void THentingOversikt::RefreshList() {
  if (building_) return;
  Create2(HentingView::Pickings, static_cast<std::int16_t>(View->ViewCtl.OversiktNr), 1, medlemFp_, ansattFp_, feltFp_, ListFilter());
  // The newest first.
  View->SortByColumn(0, false);
  // The figures are read before the sum lines are added, so those lines cannot be counted into
  // them. A single line gets no sum line, which would only repeat it.
  ShowSums();
  if (View->LineCount() > 1) View->AddSumLines();
  ListChanged();
}

void THentingOversikt::ChangeView(std::int32_t OversiktNr) {
  // The number is stored first because RefreshList reads it back from ViewCtl; later refreshes
  // therefore keep the chosen view.
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  RefreshList();
}

void THentingOversikt::ShowSums() {
  const double quantity = View->ColumnSum(HentingView::ColQuantity, false);
  const double pay = View->ColumnSum(HentingView::ColPay, false);
  const double surplus = View->ColumnSum(HentingView::ColSurplus, false);
  // A blank unit is shown as kg.
  const std::string unit = TrimText(FKEnhet->Text()).empty() ? "kg" : TrimText(FKEnhet->Text());
  // With no quantity the prices per unit are 0 instead of a division by zero. A quantity of 40
  // with 600 kr in pay gives 15 kr per unit.
  const double payPerUnit = quantity > 0 ? pay / quantity : 0;
  const double surplusPerUnit = quantity > 0 ? surplus / quantity : 0;
  Lbl[0]->setText(QString::fromStdString(FloatGroupedText(0, quantity) + " " + unit));
  Lbl[1]->setText(QString::fromStdString(FloatGroupedText(2, pay) + " kr"));
  Lbl[2]->setText(QString::fromStdString(FloatGroupedText(2, surplus) + " kr"));
  Lbl[3]->setText(QString::fromStdString(
      FloatGroupedText(1, payPerUnit) + " kr/" + unit +
      LanText("¦ (salg og utkast)¦ (sale and disposed)¦¦")));
  Lbl[4]->setText(QString::fromStdString(FloatGroupedText(1, surplusPerUnit) + " kr/" + unit));
}

void THentingOversikt::MainGroupChanged() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(main);
  // The unit's master must change before the refresh, because ListFilter includes the unit's text.
  // The field filter feltFp_ is left as it is.
  FKEnhet->ChangeMaster(main);
  DBLookupFelt1->ClearKeepSelection();
  RefreshList();
}

void THentingOversikt::UnitChanged() {
  // The choice is passed on before the factor is fetched: CurrentKgPerUnit takes no arguments and
  // answers for the current unit. BeforeEditForm later hands this factor to the edit form.
  SetCurrentUnit(TrimText(FKHovedGruppe->Text()), TrimText(FKEnhet->Text()), -1);
  kgPerUnit_ = CurrentKgPerUnit();
  LEnhet->setText(QString::fromStdString(FloatText(2, kgPerUnit_) + " kg"));
  RefreshList();
}

void THentingOversikt::SetGrower(const TMedlemRecord& Member) {
  medlemFp_ = Member.Header.RecNo;
  // The outer trim removes the joining space when one of the two names is blank.
  const std::string text =
      TrimText(TrimText(Member.EtterNavn.get()) + " " + TrimText(Member.ForNavn.get()));
  EMedlem->SetStr(text);
  SetScreenCaption(CaptionFor(text));
  // Another grower has other pickers and fields.
  ansattFp_ = 0;
  // The names are cleared together with their ids, since a new picking copies them as pairs.
  ansattNavn_.clear();
  feltFp_ = 0;
  feltNavn_.clear();
  DBLookupAnsatt->ClearItems();
  DBLookupFelt1->ClearItems();
  RefreshList();
}

void THentingOversikt::ChooseGrower() {
  TMedlemRecord m{};
  // The namespace is spelled out because this method hides the free function of the same name.
  // When it returns false the grower and the filters stay as they were.
  if (!picking_pay::ChooseGrower(this, medlemFp_, m)) return;
  SetGrower(m);
}

void THentingOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  // Record is an untyped buffer, so the work is done on a local copy, and nothing set below
  // reaches the caller before the final memcpy.
  THentingRecord r;
  std::memcpy(&r, Record, sizeof r);
  // A new picking is dated on the first day of the filter period, which need not be today.
  r.Dato = Date1->GetDayNumber();
  r.HovedGruppe.set(TrimText(FKHovedGruppe->Text()));
  r.UnderGruppe.set(TrimText(FKUnderGruppe->Text()));
  if (medlemFp_ > 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    // Id, number and name are set together, and only when the member could be read; otherwise the
    // grower fields stay as the base class left them.
    if (dBMedlem->GetRecord(medlemFp_, m.get())) {
      r.MedlemFp = medlemFp_;
      r.MedlemNr = m->MedlemsNr;
      r.MedlemNavn.set(Utf8Left(MedlemName(*m), 60));
    }
  }
  if (ansattFp_ > 0) {
    r.AnsattFp = ansattFp_;
    r.AnsattNavn.set(ansattNavn_);
  }
  if (feltFp_ > 0) {
    r.FeltFp = feltFp_;
    r.FeltNavn.set(feltNavn_);
  }
  // From two hours ago until now.
  const double now = NowDateTime();
  // The fraction of a date-time is the time of day, and 1/12 of a day is two hours. At 18:00
  // (0.75) the start is 0.6667, or 16:00. At 01:00 (0.0417) subtracting would go below zero, so
  // 11/12 is added and the start is 0.9583, or 23:00; the date is not moved back.
  const double time = now - std::floor(now);
  r.TilTid = time;
  r.FraTid = time >= 1.0 / 12 ? time - 1.0 / 12 : time + 11.0 / 12;
  std::memcpy(Record, &r, sizeof r);
}

void THentingOversikt::BeforeEditForm(void* Record) {
  TdBForm::BeforeEditForm(Record);
  THentingRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Whatever unit and factor the record came with, the form opens with those of the filter row, so
  // it counts in the same unit as the list.
  r.Enhet.set(TrimText(FKEnhet->Text()));
  r.KgPrEnhet = kgPerUnit_;
  std::memcpy(Record, &r, sizeof r);
}

void RegisterPickingOverview() {
  RegisterScreen("THentingOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The arguments arrive const, so they are copied before the table is filled in. Without a
    // table no screen is made and the caller gets null.
    TScreenArgs args = a;
    args.Table = ScreenTable(a, dBHenting, "THentingOversikt");
    if (!args.Table) return nullptr;
    return new THentingOversikt(Owner, args);
  });
  // The list values shift one place here: L1 to L3 become P2 to P4, that is grower, picker and
  // field. Filter must have the layout the constructor reads, with the days in fields 3 and 4.
  TdBHenting::OverviewMaker().Set([](TEntityWindow* Owner, TdBHenting* Table, std::int16_t,
                                     std::uint32_t, std::int32_t L1, std::int32_t L2,
                                     std::int32_t L3, const std::string& Filter)
                                      -> TEntityViewForm* {
    TScreenArgs a;
    a.Table = Table;
    a.ViewType = HentingView::Pickings;
    a.ViewNo = 1;
    a.P1 = 1;
    a.P2 = L1;
    a.P3 = L2;
    a.P4 = L3;
    a.Text = Filter;
    return new THentingOversikt(WindowWidget(Owner), a);
  });
}


#include "moc_HentingOversikt.cpp"
