/*
 * Lets a logged-in member order items over the web and delete his own recent orders. The
 * constructor opens the overview for the member that ReadOwnMember finds and stores his details in
 * the grid through SetOwnPresets. New orders start in one of two ways: a search for stocked items,
 * or a record for an unstocked item that goes straight to the edit form. Both read the member
 * again at the click, and both go through the order table, which takes the presets from the grid.
 * Deleting passes a day check before the base form does the work.
 */
#include "orders/MedlemBestillerOversikt.h"

#include <algorithm>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/MyBestilling.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The login's member record, read when it can be (the delivery method is
// kept there); the login profile's names otherwise.
struct TOwnMember {
  std::int32_t No = 0;
  std::int32_t Fp = 0;
  std::string LastName, FirstName, DeliveryMethod, SalesOrg;
  bool Producer = false;
};

// The profile's values are filled in first, so they remain when Fp is 0, the member table is
// missing or the read fails. A record that is read replaces number, names and delivery method; Fp,
// SalesOrg and Producer still come from the profile.
TOwnMember ReadOwnMember() {
  TOwnMember m;
  m.No = LoginProfile.MemberNo;
  m.Fp = LoginProfile.MemberFp;
  m.LastName = TrimText(LoginProfile.MemberName2);
  m.FirstName = TrimText(LoginProfile.MemberName1);
  m.DeliveryMethod = TrimText(LoginProfile.MemberRoute);
  m.SalesOrg = TrimText(LoginProfile.SalesOrg);
  m.Producer = LoginProfile.ProducerLogin;
  TMedlemRecord r{};
  if (m.Fp > 0 && dBMedlem && dBMedlem->GetRecord(m.Fp, &r)) {
    m.No = r.MedlemsNr;
    m.LastName = TrimText(r.EtterNavn.get());
    m.FirstName = TrimText(r.ForNavn.get());
    m.DeliveryMethod = TrimText(r.Rute.get());
  }
  return m;
}

}  // namespace

TMedlemBestillerOversikt::TMedlemBestillerOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("MedlemBestillerOversikt");
  setObjectName("MedlemBestillerOversikt");
  TFilterRow row(TopPanel, "ButtonRow", 34, 400);
  BtnFindVare = row.Button("BtnFindVare", "Finn vare", "Find item", "Finn vare");
  BtnAnnaVare = row.Button("BtnAnnaVare", "Anna vare", "Other item", "Anna vare");
  row.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnAnnaVare, &QPushButton::clicked, this, [this] { BtnAnnaVareClick(); });

  const TOwnMember m = ReadOwnMember();
  const std::int16_t viewNo =
      LoginProfile.HidePrices ? BestillingView::OwnOrdersNoPrices : BestillingView::OwnOrders;
  // FilterText is virtual, but called from this constructor it resolves to this class's version.
  InitOverview(BestillingView::SalesListType, viewNo, BestillingView::SalesListMask, m.Fp, 0, 0,
               FilterText(), 0);
  SetOwnPresets();
  const std::string shown = OwnOrdersMemberText(m.No, m.LastName, m.FirstName);
  SetLanCaptions("Bestilling over internett av " + shown +
                     " (og ev. tidligere bestillinger som ikke er levert)",
                 "Online order by " + shown + " (plus orders not delivered)",
                 "Bestilling over internett av " + shown +
                     " (og ev. tidlegare bestillingar som ikkje er levert)");
  View->PrintLayouts = "E";
  View->PrintTitle = "BESTILLINGSOVERSIKT " + shown;
  AllowAdd = true;
  AllowDelete = true;
  AllowCopy = false;
}

std::string TMedlemBestillerOversikt::FilterText() {
  return TdBBestilling::FilterBestOverNett;
}

// InitNewRecord reads these values back from the grid when an order is added. Both days are today
// at the time of the call, and Extra becomes the order's delivery method. OrdreNr stays empty.
void TMedlemBestillerOversikt::SetOwnPresets() {
  const TOwnMember m = ReadOwnMember();
  TBestillingPresets p;
  p.KundeNr = m.No;
  p.OrderDay = TodayDayNumber();
  p.DeliveryDay = TodayDayNumber();
  p.MedlemFp = m.Fp;
  p.LastName = m.LastName;
  p.FirstName = m.FirstName;
  p.Extra = m.DeliveryMethod;
  p.SalesOrg = m.SalesOrg;
  p.Rabatt = LoginProfile.DiscountOnline;
  TdBBestilling::SetPresets(View, p);
}

void TMedlemBestillerOversikt::DoAdd() { BtnFindVareClick(); }

void TMedlemBestillerOversikt::BtnFindVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  const TOwnMember m = ReadOwnMember();
  // BestillingWeb is set on each order after InitNewRecord has run, so the kind does not depend on
  // the search text passed here. A member number of 0 or less ends in a message and no order.
  orders->AddOrdersFromItems(this, MemberItemSearchSalesOrg(LoginProfile.MemberType, m.SalesOrg),
                             View, m.LastName + " " + m.FirstName, m.No, m.Fp, BestillingWeb);
}

void TMedlemBestillerOversikt::BtnAnnaVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  const TOwnMember m = ReadOwnMember();
  // The buffer covers the larger of the struct and the table's record size, and the vector fills
  // it with zeros.
  std::vector<char> buffer(std::max<std::size_t>(sizeof(TBestillingRecord),
                                                 static_cast<std::size_t>(orders->RecordSize)));
  auto& r = *reinterpret_cast<TBestillingRecord*>(buffer.data());
  if (!orders->InitNewRecord(FilterText(), &r, View)) return;
  // This flag makes ChooseEditForm pick the form for unstocked items ahead of the web order form,
  // and makes BookStockChange leave stock alone.
  r.AnnenVare = 1;
  r.Enhet.set("stk");
  r.Antall = 1.0;
  r.KundeNr = m.No;
  r.MedlemFp = m.Fp;
  r.KundeNavn.set(Utf8Left(m.LastName + " " + m.FirstName, 60));
  orders->OpenEditFormForCopy(this, this, FormTop(), FormLeft(), &r, "");
}

void TMedlemBestillerOversikt::DoDelete() { DeleteOwnOrder(); }

void TMedlemBestillerOversikt::DeleteOwnOrder() {
  if (!View->RequireOneSelected("¦Slett¦Delete¦Sletta¦¦")) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return;
  TBestillingRecord r{};
  // The order date is taken from the stored record, not from the grid line.
  if (!Table() || !Table()->GetRecord(fp, &r)) return;
  const std::int32_t days = MemberChangeDays();
  if (!MemberMayDeleteOrder(days, TodayDayNumber(), r.BestillingsDato)) {
    LanMessageDlg(this,
                  LanText("¦Du kan ikke slette bestilling¦You can not delete order¦Du kan ikkje "
                          "sletta ordre¦¦") +
                      " " + std::to_string(days) + " " +
                      LanText("¦dager etter bestilling¦days after order¦dagar etter ordre¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The qualified call is needed: a plain DoDelete would come back to this method and recurse
  // without end.
  TdBForm::DoDelete();
}

#include "moc_MedlemBestillerOversikt.cpp"
