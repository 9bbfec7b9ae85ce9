/*
 * Shows the direct deliveries of a period as a list, with a filter bar for the dates, the producer
 * and the buyer. Each choice ends in RefreshList, which hands the current filter values to the
 * list request; building_ holds it back until the constructor has set up the controls. The chosen
 * members are held as whole records, and a record number of 0 in them means that none is chosen.
 * The same two records fill in a new direct delivery made from the list. The functions at the end
 * connect the window and the edit form to the direct-delivery table, the menu and the form
 * registry.
 */
#include "pallets/direct/DirekteLevOversikt.h"

#include <algorithm>

#include "deliveries/MyDirekteLev.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "pallets/direct/DirekteLevEdit.h"
#include "records/deliveries/DirekteLevRecord.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/forms/Felles1.h"

namespace {

// The outer trim removes the joining blank when one of the names is empty: "" and "Hansen" give
// "Hansen", not " Hansen".
std::string TwoNames(const TMedlemRecord& m) {
  return TrimText(TrimText(m.ForNavn.get()) + " " + TrimText(m.EtterNavn.get()));
}

// Stands in a filter field while no member is chosen there.
const char* const kClickToChoose = "(¦Klikk for å velge¦Click to select¦¦)";
const char* const kBuyerClickToChoose = "(¦klikk for å velge¦Click to select¦Klikk for å velgja¦¦)";

}  // namespace

// A view number of 0 or below counts as not given and becomes the standard overview view.
TDirekteLevOversikt::TDirekteLevOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TDirekteLevOversikt(Owner, Args.Table, Args.ViewNo > 0 ? Args.ViewNo : DirekteLevView::Overview,
                          Args.P2, Args.P3, Args.P4) {}

// The order matters: InitOverview reads the producer and both dates, so the controls and the
// producer's record must be in place before it. The list is loaded once, at the end, after
// building_ is cleared.
TDirekteLevOversikt::TDirekteLevOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                         std::int32_t Producer, std::int32_t FirstDay,
                                         std::int32_t LastDay)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(ViewNo) {
  SetFormName("DirekteLevOversikt");
  View->PrintLayouts = "FWE";
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Period(Date1, Date2);
  bar.Label("Produsent", "Producer", "Produsent");
  EProdusent = bar.MemberSearch("EProdusent", 200, [this] {
    // Tested when the field is clicked, not when the bar is built, because ownProducer_ is set
    // further down in the constructor.
    if (ownProducer_) return;
    SearchMemberRecord(this, dBMedlem, this->ProducerFp(), [this](const TMedlemRecord* m) {
      // A search that hands back no record is passed on as 0, which clears the producer.
      ChooseProducer(m ? m->Header.RecNo : 0);
    }, "VP");
  });
  bar.Label("Kjøper", "Buyer", "Kjøpar");
  EKjoper = bar.MemberSearch("EKjoper", 200, [this] {
    SearchMemberRecord(this, dBMedlem, BuyerFp(), [this](const TMedlemRecord* m) {
      ChooseBuyer(m ? m->Header.RecNo : 0);
    }, "VK");
  });
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);

  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // A day of 0 or below becomes today, so without a given period the list opens on today alone.
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : today);
  Date2->SetDayNumber(LastDay > 0 ? LastDay : today);
  // A member's own login, or one bound to a packing house, sees its own
  // member as producer and chooses no other.
  ownProducer_ = !LoginProfile.StaffLogin || LoginProfile.SubPacker;
  // For such a login the producer asked for by the caller is ignored.
  const std::int32_t producer = ownProducer_ ? LoginProfile.MemberFp : Producer;
  // Without a producer the record stays zeroed and ProducerFp() gives 0.
  if (producer > 0 && dBMedlem) dBMedlem->GetActiveRecord(producer, &produsent_);
  if (ownProducer_) {
    EProdusent->setEnabled(false);
    // A staff login bound to a packing house is held to its own producer too, but the list is not
    // made read-only for it; a member's login gets both.
    ReadOnlyView = !LoginProfile.StaffLogin;
  }
  EKjoper->SetStr(LanText(kBuyerClickToChoose));
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // "|0" is the no-buyer form of the text that RefreshList builds.
  InitOverview(DirekteLevView::ListType, viewNo_, 1, ProducerFp(), Date1->GetDayNumber(),
               Date2->GetDayNumber(), "|0", 0);
  ShowProducer();
  building_ = false;
  RefreshList();
  // Widens the window to at least 900 by 420 and leaves a larger one as it is.
  resize(std::max(width(), 900), std::max(height(), 420));
}

// Caption and producer field are set together from produsent_, so this must run after each change
// of that record.
void TDirekteLevOversikt::ShowProducer() {
  if (ProducerFp() > 0) {
    SetScreenCaption("¦Direkte leveringer for ¦Direct deliveries for ¦Direkte levringar for ¦¦" +
                     TwoNames(produsent_));
    EProdusent->SetStr(MedlemName(produsent_));
  } else {
    SetScreenCaption("¦Direkte leveringer¦Direct deliveries¦Direkte leveringar¦¦");
    EProdusent->SetStr(LanText(kClickToChoose));
  }
}

// The login is tested again here because this method is public and can be reached without the
// search field. The record is zeroed first, so a MedlemFp of 0 leaves no producer behind.
void TDirekteLevOversikt::ChooseProducer(std::int32_t MedlemFp) {
  if (ownProducer_) return;
  produsent_ = TMedlemRecord{};
  if (MedlemFp > 0 && dBMedlem) dBMedlem->GetActiveRecord(MedlemFp, &produsent_);
  ShowProducer();
  RefreshList();
}

// Works as ChooseProducer does, but without the login test: the buyer is a free choice for members
// too. The window caption does not depend on it.
void TDirekteLevOversikt::ChooseBuyer(std::int32_t MedlemFp) {
  kjoper_ = TMedlemRecord{};
  if (MedlemFp > 0 && dBMedlem) dBMedlem->GetActiveRecord(MedlemFp, &kjoper_);
  EKjoper->SetStr(BuyerFp() > 0 ? MedlemName(kjoper_) : LanText(kBuyerClickToChoose));
  RefreshList();
}

// The buyer travels in the text argument after a bar: buyer 712 gives "|712", no buyer gives "|0".
// The producer and the days have arguments of their own.
void TDirekteLevOversikt::RefreshList() {
  if (building_) return;
  Create2(DirekteLevView::ListType, viewNo_, 1, ProducerFp(), Date1->GetDayNumber(),
          Date2->GetDayNumber(), "|" + std::to_string(BuyerFp()));
  View->SortByColumn(1, false);
}

// The base class prepares the record first, so that the values set here come on top. A filter
// without a member leaves its fields as the base class left them.
void TDirekteLevOversikt::InitNewRecordForm(void* Record) {
  TdBForm::InitNewRecordForm(Record);
  auto* r = static_cast<TDirekteLevRecord*>(Record);
  r->Dato = static_cast<std::int32_t>(DayNumberToday());
  // Member 1001 named Ola Nordmann becomes "1001 Ola Nordmann"; the trim removes the blank after
  // the number when both names are empty.
  auto text = [](const TMedlemRecord& m) {
    return TrimText(std::to_string(m.MedlemsNr) + " " + TwoNames(m));
  };
  if (ProducerFp() > 0) {
    r->ProdusentFp = ProducerFp();
    r->ProdusentTekst.set(text(produsent_));
  }
  if (BuyerFp() > 0) {
    r->KjoperFp = BuyerFp();
    r->KjoperTekst.set(text(kjoper_));
  }
}

// ---------------------------------------------------------------------------
// Registration

void RegisterDirekteLevScreens() {
  RegisterDirekteLevEdit();
  // The table's three numbers are taken as producer, first day and last day. The view number and
  // the text it passes are ignored.
  TdBDirekteLev::OverviewMaker().Set([](TEntityWindow* Owner, TdBDirekteLev* Table, std::int16_t,
                                        std::uint32_t, std::int32_t L1, std::int32_t L2,
                                        std::int32_t L3, const std::string&) -> TEntityViewForm* {
    return new TDirekteLevOversikt(WindowWidget(Owner), Table, DirekteLevView::Overview, L1, L2, L3);
  });
  RegisterScreen(DirekteLevOversiktScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TDirekteLevOversikt>(Owner, a, dBDirekteLev, DirekteLevOversiktScreen);
  });
}

void RegisterDirekteLevFormsForLayout() {
  RegisterForm(
      "TDirekteLevEdit",
      [](QWidget* Owner) -> QWidget* {
        // The record and the table are static because the form is given pointers to them and lives
        // on after this function has returned. The sample values are set again at each call.
        static TDirekteLevRecord record{};
        record.Dato = 46000;
        record.ProdusentTekst.set("1001 Ola Nordmann");
        record.KjoperTekst.set("2001 Fruktgrossisten AS");
        record.OrdreRef.set("PO-4471");
        record.Pallebygging = 1;
        record.Linje[0].HovedGruppe.set("EPLE");
        record.Linje[0].UnderGruppe.set("AROMA");
        record.Linje[0].Enhet.set("KASSE20");
        record.Linje[0].Antall = 25;
        record.Linje[0].KgPrEnhet = 20;
        static TdBDirekteLev table;
        auto* form = new TDirekteLevEdit(Owner, nullptr, &table, 0, &record, "Direkte levering");
        form->FormCreated();
        return form;
      },
      "A direct delivery with pallet building");
}

#include "moc_DirekteLevOversikt.cpp"
