// The deduction sums of the payments, in total and per producer.

#include "settlement/payment/PaymentTrekkOversikt.h"

#include <algorithm>
#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "settlement/payment/PaymentFilterBar.h"
#include "records/settlement/PaymentRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

// Each limit is filled in on its own, in place, and their order is not checked. With Today in
// 2024, FromDay 0 and ToDay 0 become 1 January and 31 December 2024; a FromDay of 100 or more
// stays, even when it lies in another year.
void PaymentTrekkPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay) {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(Today, d, m, y);
  if (FromDay < 100) FromDay = EncodeDayNumber(1, 1, y);
  if (ToDay < 100) ToDay = EncodeDayNumber(31, 12, y);
}

namespace {

// The list number of the view each twin shows.
constexpr std::int16_t kPayTrekkViewNo = 1001;

// The other limit is a dummy of 1000, above the bound of 100, so it is left alone. Working on a
// copy lets the constructor use the result directly in its call of the base class.
std::int32_t PayTrekkFrom(std::int32_t From) {
  std::int32_t to = 1000;
  PaymentTrekkPeriod(TodayDayNumber(), From, to);
  return From;
}
std::int32_t PayTrekkTo(std::int32_t To) {
  std::int32_t from = 1000;
  PaymentTrekkPeriod(TodayDayNumber(), from, To);
  return To;
}

}  // namespace

// Builds the form both twins share. ListNo picks the view, and ReloadOnParams decides whether a
// change of a code field runs the list at once. The base class gets the filter "|||" because the
// code fields do not exist yet.
TPaymentTrekkOversiktBase::TPaymentTrekkOversiktBase(QWidget* Owner, TdbView* Table,
                                                     std::int16_t ListNo, std::int32_t ToDay,
                                                     std::int32_t FromDay, std::int32_t MemberFp,
                                                     bool ReloadOnParams)
    : TdBForm(Owner, Table, ListNo, kPayTrekkViewNo, 1, PayTrekkTo(ToDay), PayTrekkFrom(FromDay),
              std::max(MemberFp, 0), "|||"),
      listNo_(ListNo),
      memberFp_(std::max(MemberFp, 0)) {
  SetLanCaptions("Summer trekk fra avregninger", "Sum of actual costs from payments",
                 "Summer trekk fra avrekningar");
  NoListOpen = true;
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  View->LinesFrozen = true;
  View->EditLocked = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Label("Produsent", "Producer", "Produsent");
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { EMedlemClick(); });
  bar.Label("Salgsorg.", "Sales org.", "Salsorg.");
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 100);
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 100);
  // The default main group is set before the signals are connected, so it does not run the list by
  // itself; the Reload at the end takes it in.
  FKHovedGruppe->SetItem(dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string());
  bar.Label("Område", "Area", "Område");
  FKArea = bar.Code("FKArea", "MG", 100);
  bar.Period(Date1, Date2);
  // The date fields get the same defaults as the base class got, so Reload asks for the period
  // already in use.
  Date1->SetDayNumber(PayTrekkFrom(FromDay));
  Date2->SetDayNumber(PayTrekkTo(ToDay));
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // Without ReloadOnParams the given member is looked up, shown, and locks the organisation and
  // area. Otherwise the member field starts blank.
  if (!ReloadOnParams) ChooseMember(memberFp_);
  else EMedlem->SetStr("");

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Reload(); });
  // The three code fields are connected here, the dates are not; a new date takes effect at the
  // next Reload.
  if (ReloadOnParams)
    for (TFKLookup* l : {FKHovedGruppe, FKSalgOrg, FKArea})
      connect(l, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  resize(std::max(width(), 1100), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  built_ = true;
  Reload();
}

// Sales organisation "10", no main group and area "NORD" give "|10||NORD". The bars stay when a
// field is blank, so each value keeps its place.
std::string TPaymentTrekkOversiktBase::FilterText() {
  if (!built_) return "|||";
  return "|" + TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKArea->Text());
}

// The member goes as an argument of its own, outside the filter text. The sum lines are added
// again after Create2 has made the list anew.
void TPaymentTrekkOversiktBase::Reload() {
  if (!built_) return;
  Create2(listNo_, kPayTrekkViewNo, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), memberFp_,
          FilterText());
  View->AddSumLines();
}

// A record that cannot be read counts as no member. The main group stays open in both cases, as it
// still narrows one member's sums.
void TPaymentTrekkOversiktBase::ChooseMember(std::int32_t MemberFp) {
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  if (MemberFp > 0 && dBMedlem && dBMedlem->GetRecord(MemberFp, &m)) {
    // Set before the fields are emptied: in the per-producer form a change of their text runs
    // Reload, which must already see the new member.
    memberFp_ = MemberFp;
    EMedlem->SetStr(MedlemNrAndName(m));
    FKSalgOrg->SetItem("");
    FKArea->SetItem("");
    FKSalgOrg->setEnabled(false);
    FKArea->setEnabled(false);
  } else {
    memberFp_ = 0;
    EMedlem->SetStr(LanText(kPaymentNoMemberText));
    FKSalgOrg->setEnabled(true);
    FKArea->setEnabled(true);
  }
}

// The callback accepts the choice by returning true, also when ChooseMember ended with no member.
// The list is run again only on a change.
bool TPaymentTrekkOversiktBase::EMedlemClick() {
  const bool changed = PaymentSearchMember(this, dBMedlem, memberFp_, [this](std::int32_t Fp) {
    ChooseMember(Fp);
    return true;
  });
  if (!changed) return false;
  Reload();
  return true;
}

// The last argument, false, makes changed codes wait for the refresh button or a member search.
TPaymentTrekkOversikt::TPaymentTrekkOversikt(QWidget* Owner, TdbView* Table, std::int32_t ToDay,
                                             std::int32_t FromDay, std::int32_t MemberFp)
    : TPaymentTrekkOversiktBase(Owner, Table, PaymentView::TrekkTotal, ToDay, FromDay, MemberFp,
                                false) {
  SetFormName("PaymentTrekkOversikt");
}

// The last argument, true, makes a change of main group, organisation or area run the list at
// once.
TPaymentTrekkOversiktProd::TPaymentTrekkOversiktProd(QWidget* Owner, TdbView* Table,
                                                     std::int32_t ToDay, std::int32_t FromDay,
                                                     std::int32_t MemberFp)
    : TPaymentTrekkOversiktBase(Owner, Table, PaymentView::TrekkPerProducer, ToDay, FromDay,
                                MemberFp, true) {
  SetFormName("PaymentTrekkOversiktProd");
}

#include "moc_PaymentTrekkOversikt.cpp"
