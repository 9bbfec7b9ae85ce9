/*
 * Lists the phone orders of one member, or of the one-off customer when no member is chosen, and
 * starts new ones. The constructor builds the filter row, takes the member named in the arguments
 * and sets up the list; RefreshOrders then loads it, as it does again after a member search. The
 * choice is held as a record number in memberFp_, and the member's record is read anew where its
 * fields are needed. Before orders are added, the member and the controls are copied into presets
 * tied to the grid, so that new orders start from what the screen shows.
 */
#include "orders/TelefonSalgOversikt.h"

#include <algorithm>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/MyBestilling.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

TTelefonSalgOversikt::TTelefonSalgOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("TelefonSalgOversikt");
  setObjectName("TelefonSalgOversikt");
  TFilterRow row(TopPanel, "CustomerRow", 34, 1000);
  row.Label("Kunde", "Customer", "Kunde", "LMedlem");
  EMedlem = row.ReadOnlyEdit("EMedlem", 200);
  BtnFindMedlem = row.Button("BtnFindMedlem", "Finn", "Find", "Finn");
  row.Label("LeveringsDato", "Delivery date", "LeveringsDato", "LLeveres");
  // P3 counts from today's day number: 0 preselects today, 2 the day after tomorrow.
  DLeveres = row.Date("DLeveres", TodayDayNumber() + Args.P3);
  row.Label("Leveres med", "Delivered by", "Leverast med", "LLeveringsmetode");
  FKLeveringsmetode = row.Code("FKLeveringsmetode", "LT", 100);
  row.Label("BestillingsNr", "Order No", "BestillingsNr", "LOrdreNr");
  EOrdreNr = row.Edit("EOrdreNr", 100);
  BtnFindVare = row.Button("BtnFindVare", "Finn vare", "Find item", "Finn vare");
  BtnAnnaVare = row.Button("BtnAnnaVare", "Anna vare", "Other item", "Anna vare");
  row.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnAnnaVare, &QPushButton::clicked, this, [this] { BtnAnnaVareClick(); });

  EOrdreNr->clear();
  EMedlem->clear();
  // Has to come after the row is built, since TakeMember writes to EMedlem and FKLeveringsmetode.
  // If the member cannot be read, the form opens without one.
  if (Args.P2 > 0) TakeMember(Args.P2);
  // Set up for the one-off customer even when a member was taken; the RefreshOrders call at the
  // end of the constructor switches the list to the member.
  InitOverview(BestillingView::SalesListType, BestillingView::PhoneOrders,
               BestillingView::SalesListMask, KontantKundeNr, 0, 0, FilterText(), 0);
  View->PrintLayouts = "E";
  View->PrintTitle = "Bestilling ";
  AllowCopy = false;
  // RefreshOrders does nothing until this is set, so it cannot touch the controls or the grid
  // while they are still being made.
  built_ = true;
  RefreshOrders();
}

std::string TTelefonSalgOversikt::FilterText() { return TdBBestilling::FilterTelefonSalg; }

// The record is read before anything is changed, so a failed read leaves the previous member, name
// and delivery method in place.
bool TTelefonSalgOversikt::TakeMember(std::int32_t MedlemFp) {
  TMedlemRecord m{};
  if (MedlemFp <= 0 || !dBMedlem || !dBMedlem->GetRecord(MedlemFp, &m)) return false;
  memberFp_ = MedlemFp;
  EMedlem->SetStr(MedlemNrAndName(m));
  // The member's own Rute value replaces whatever delivery method was selected before.
  FKLeveringsmetode->SetItem(TrimText(m.Rute.get()));
  return true;
}

// Builds the presets from scratch on each call. Without a readable member the customer fields keep
// their defaults, so nothing of an earlier member lingers in them.
void TTelefonSalgOversikt::SetPhonePresets() {
  TBestillingPresets p;
  TMedlemRecord m{};
  const bool member = memberFp_ > 0 && dBMedlem && dBMedlem->GetRecord(memberFp_, &m);
  p.OrderDay = TodayDayNumber();
  p.DeliveryDay = DLeveres->GetDayNumber();
  p.Extra = TrimText(FKLeveringsmetode->Text());
  p.OrdreNr = TrimText(EOrdreNr->GetStr());
  if (member) {
    p.KundeNr = m.MedlemsNr;
    p.MedlemFp = memberFp_;
    p.LastName = TrimText(m.EtterNavn.get());
    p.FirstName = TrimText(m.ForNavn.get());
    p.SalesOrg = TrimText(m.SalgsOrg.get());
    p.Rabatt = m.RabattDirekte;
  }
  TdBBestilling::SetPresets(View, p);
}

void TTelefonSalgOversikt::RefreshOrders() {
  if (!built_) return;
  SetPhonePresets();
  // A member's list is narrowed to the delivery day in DLeveres. The one-off customer's list gets
  // 0 in that place, so the date shown there only reaches the presets.
  if (memberFp_ > 0)
    Create2(BestillingView::SalesListType, BestillingView::PhoneOrders,
            BestillingView::SalesListMask, memberFp_, 0, DLeveres->GetDayNumber(), "");
  else
    Create2(BestillingView::SalesListType, BestillingView::PhoneOrders,
            BestillingView::SalesListMask, KontantKundeNr, 0, 0, "");
  const std::string shown = TrimText(EMedlem->GetStr());
  SetLanCaptions("Bestilling til " + shown, "Orders to " + shown, "Bestilling til " + shown);
}

void TTelefonSalgOversikt::BtnFindMedlemClick() {
  SearchMemberRecord(
      this, dBMedlem, memberFp_,
      [this](const TMedlemRecord* Chosen) {
        if (!Chosen || !TakeMember(Chosen->Header.RecNo)) return;
        // The order number was typed for the previous member. It is cleared before the refresh
        // because RefreshOrders copies the field into the presets.
        EOrdreNr->clear();
        RefreshOrders();
      },
      "A");
}

void TTelefonSalgOversikt::DoAdd() { BtnFindVareClick(); }

void TTelefonSalgOversikt::BtnFindVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  // The date, delivery method or order number may have been edited since the last refresh, so the
  // presets are taken again just before use.
  SetPhonePresets();
  TMedlemRecord m{};
  if (memberFp_ > 0 && dBMedlem) dBMedlem->GetRecord(memberFp_, &m);
  std::string customer;
  // A record number above 0 shows that the read filled m. Otherwise the customer text stays empty
  // and the customer number passed on is 0.
  if (m.Header.RecNo > 0 && dBMedlem) dBMedlem->GetRecordText(&m, customer);
  orders->AddOrdersFromItems(this, MemberItemSearchSalesOrg(m.MedlemType.get(), m.SalgsOrg.get()),
                             View, customer, m.MedlemsNr, memberFp_, BestillingPhone);
}

void TTelefonSalgOversikt::BtnAnnaVareClick() {
  auto* orders = dynamic_cast<TdBBestilling*>(Table());
  if (!orders) return;
  TMedlemRecord m{};
  if (memberFp_ <= 0 || !dBMedlem || !dBMedlem->GetRecord(memberFp_, &m)) {
    LanMessageDlg(this, "¦Kunde ikke valgt¦Customer not selected¦Kunde ikkje valgt¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  SetPhonePresets();
  // Sized for the larger of the struct and the table's record size, so that table code working
  // with RecordSize bytes stays inside the buffer. The reference r is a view of its start, and the
  // buffer must outlive it.
  std::vector<char> buffer(std::max<std::size_t>(sizeof(TBestillingRecord),
                                                 static_cast<std::size_t>(orders->RecordSize)));
  auto& r = *reinterpret_cast<TBestillingRecord*>(buffer.data());
  if (!orders->InitNewRecord(FilterText(), &r, View)) return;
  // These fields are set after InitNewRecord so that its initial values do not overwrite them.
  r.AnnenVare = 1;
  r.Antall = 1.0;
  r.Enhet.set("stk");
  r.KundeNr = m.MedlemsNr;
  r.MedlemFp = memberFp_;
  r.KundeNavn.set(Utf8Left(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()), 60));
  // Read back from the presets set above, so the order gets the trimmed number.
  r.OrdreNr.set(TdBBestilling::PresetsOf(View).OrdreNr);
  orders->OpenEditFormForCopy(this, this, FormTop() + 50, FormLeft() + 100, &r, "");
}

#include "moc_TelefonSalgOversikt.cpp"
