// The goods-receipt form against a real StandInServer, shown offscreen: an
// announced delivery opened from the delivery table, the fruit chosen (the
// unit brings kg per unit, packaging, price group and item), every save
// check with its message and focused control, the rest delivery of a
// member, duplicate numbers, the proposed number given back on cancel, and
// what member and staff logins may do.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"

namespace {

using testsupport::Settle;

// Exercises the goods-receipt form end to end: a test stores a delivery on the server, opens it in
// the form, works the controls, and checks either the form or the record read back after saving.
// The fixture binds the tables and seeds one member, a few codes, a price group and an item, which
// Delivery's defaults build on. Login profile and user level are globals that the form reacts to,
// so they are set before Open. The form destroys itself on a completed save or close, so tests
// hold it in a QPointer: null means closed, and a form still open is deleted by the test.
class LeveringEditSession : public testsupport::AdminSession {
 protected:
  // Bokmål: the save checks' messages differ there where two English
  // texts are the same.
  LeveringEditSession() { Language = 1; }

  // The first five tables are bound in place of the global table pointers, so the form and the
  // tests work on the same objects. The two pallet tables are plain views that are added to the
  // list without a global.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBLevering, deliveries_);
    TableList.Add(&pallets_);
    TableList.Add(&palletLines_);
  }

  // The profile is saved before it is overwritten, since BeforeClose puts it back. The price group
  // and the item are written before the unit KASSE20, because the unit stores their record numbers
  // and those exist once the records are written.
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.StaffLogin = true;
    RegisterReceiptScreens();
    member_ = Member(1001, "Aasen");
    // The names are separated by a bar and label the quality tests in order, so LTest[0] shows
    // "Skurv" and LTest[1] shows "Råte" once EPLE is chosen.
    Code("F1", "EPLE", "", [](TFKRecord& c) { c.Str1964.set("Skurv|Råte|Trykk"); });
    Code("F2", "AROMA", "EPLE", nullptr);
    Code("QA", "KLASSE1", "EPLE", nullptr);
    Code("EM", "IFCO", "", [](TFKRecord& c) { c.Int187 = 1; });
    group_ = PriceGroup("Aroma konsum");
    item_ = Item("EPL-AROMA-20", 20);
    // These four fields are what choosing the unit brings into a delivery: 20 kg per crate, the
    // packaging code, the price group and the item. The packaging must name an existing EM code,
    // here the IFCO written above.
    Code("FI", "KASSE20", "EPLE", [this](TFKRecord& c) {
      c.Real205.set(20.0);
      c.Str345.set("IFCO");
      c.Int193 = group_;
      c.Int197 = item_;
    });
    // Has no kg, packaging, price group or item, so choosing it after KASSE20 shows what the form
    // takes away again.
    Code("FI", "BULK", "EPLE", nullptr);
  }

  // The form maker and the barcode hook belong to the class TdBLevering, not to deliveries_, so
  // they would outlive this fixture and reach into the next one if they were not reset here.
  void BeforeClose() override {
    TdBLevering::EditFormMaker().Reset();
    TdBLevering::BarcodeWeighing().Reset();
    LoginProfile = savedProfile_;
  }

  // Stores one code of a category. A non-empty Master ties it to a main group, always of category
  // F1, and More runs last so that it can override any field set here. The ASSERT at the end
  // leaves this helper, not the calling test.
  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    // Zeroed before InitRecord, not after, because the other order would wipe whatever InitRecord
    // fills in.
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    if (More) More(*fk);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // Returns the record number, not the member number 1001. Deliveries carry both: MedlemFp takes
  // this result and MedlemNr takes Nr. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::int32_t Member(std::int32_t Nr, const std::string& Name) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->EtterNavn.set(Name);
    m->MedlemsNr = Nr;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  std::int32_t PriceGroup(const std::string& Name) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set(Name);
    g->Klasse = 1;
    EXPECT_TRUE(priceGroups_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  std::int32_t Item(const std::string& Number, double KgPerUnit) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Number);
    v->KgPrEnhet = KgPerUnit;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Loads the stored settings, lets Change alter them and saves the whole record back, so settings
  // the caller does not touch keep their values. The change stays on the server until the next
  // call, which is why the save-check loop resets its two flags for each case.
  void Config(const std::function<void(TSystemConfigRecord&)>& Change) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    Change(*c);
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }

  // An announced delivery of the member: 10 crates of 20 kg of Aroma, all
  // still at the producer.
  TLeveringRecord Delivery(std::int32_t Nr,
                           const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l;
    // The record is a plain block on the stack, so fields not set below, such as DatoInn and Bulk,
    // would hold leftovers without this. A DatoInn of 0 is what makes the delivery count as not
    // yet received.
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.MedlemFp = member_;
    l.MedlemNr = 1001;
    l.ProdusentNavn.set("Aasen");
    l.LeveringNr = Nr;
    // Noon today: the whole part is the day number and the half is the time. Taking 300 off in a
    // test therefore lands on noon 300 days ago.
    l.LeveringsDato = std::floor(NowDateTime()) + 0.5;
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.Klassifisering.set("KLASSE1");
    l.Enhet.set("KASSE20");
    l.KgPrKasse = 20;
    l.AntKasser = 10;
    l.KgEstimert = 200;
    // What lies at the producer plus the store rows must match the delivery's crates and kg, or
    // the form refuses to save. A test that changes the count or moves crates into LagerRad has to
    // change these two as well.
    l.KasserHosProdusent = 10;
    l.KgHosProdusent = 200;
    if (More) More(l);
    // Writing fills in Header.RecNo, so the returned copy carries the record number that Open and
    // Read need.
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // The delivery opened as the delivery table opens it, shown.
  TLeveringEdit* Open(std::int32_t Fp) {
    TRecordEditForm* made = deliveries_.OpenEditFormByFp(nullptr, Fp, 0, 0, "");
    // The table hands back the general form type. A wrong type or a failed open gives null here,
    // which is recorded as a failure and returned, so callers assert on the pointer before using
    // it.
    auto* f = dynamic_cast<TLeveringEdit*>(made);
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }

  // Opens the form on a record that was filled in but never written, which is what makes it a new
  // delivery. No LeveringNr is set here, so the number the form shows is its own proposal.
  TLeveringEdit* OpenNew() {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.MedlemFp = member_;
    l.MedlemNr = 1001;
    l.ProdusentNavn.set("Aasen");
    l.LeveringsDato = NowDateTime();
    TRecordEditForm* made = deliveries_.OpenEditForm(nullptr, nullptr, 0, 0, &l, "");
    auto* f = dynamic_cast<TLeveringEdit*>(made);
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }

  TLeveringRecord Read(std::int32_t Fp) {
    // Without this the read could be answered from a copy cached before the form saved, and the
    // test would compare against old values.
    TdbView::ClearAllRecordCaches();
    return Stored<TLeveringRecord>(deliveries_, Fp);
  }

  // Switches the login for the rest of the test. It has to run before Open, and BeforeClose
  // restores the profile afterwards.
  static void AsMember(bool Producer) {
    LoginProfile.MemberLogin = true;
    LoginProfile.ProducerLogin = Producer;
    LoginProfile.StaffLogin = false;
  }

  // The tests type and compare decimals with a point, such as "10.5" and "6.0", so the decimal
  // sign must not depend on the machine's locale.
  testsupport::FixedFormat format_{'.'};
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView palletLines_{nullptr, "PalleItem", PalleItemRecordSize};
  TLoginProfile savedProfile_;
  // These three hold record numbers, which are what deliveries and codes refer to, and are set in
  // AfterBind.
  std::int32_t member_ = 0;
  std::int32_t group_ = 0;
  std::int32_t item_ = 0;
};

// Asks the form for its own focus child, which Qt remembers even when the window is not the active
// one. No focus gives an empty name, so a failed comparison still prints something readable.
std::string FocusName(QWidget* Form) {
  QWidget* w = Form->focusWidget();
  return w ? w->objectName().toStdString() : std::string();
}

// Chooses Code in a code lookup as a user taking it from the lookup's list
// does: the lookup shows it and reports the choice.
void Choose(TFKLookup* Lookup, const std::string& Code) {
  testsupport::ChooseCode(Lookup, Code);
  Settle();
}

// Puts the keyboard into Field of its shown form, as clicking into it does.
void FocusInto(QWidget* Field) {
  // A field gets real keyboard focus only in the active window, and with several forms open
  // another one may be active. Without it the enter and leave handlers of the field might not run.
  QApplication::setActiveWindow(Field->window());
  Field->setFocus(Qt::MouseFocusReason);
  Settle();
}

// Types Text over Field key by key, as a user does.
void Type(QWidget* Field, const std::string& Text) {
  FocusInto(Field);
  testsupport::TypeOver(Field, Text);
  Settle();
}

// Leaves Field with the Tab key.
void Leave(QWidget* Field) {
  // The key goes straight to Field, so it must already have the focus, normally from Type or
  // FocusInto. Checks that run when a field is left, such as the pallet question on the number,
  // are triggered here.
  QTest::keyClick(Field, Qt::Key_Tab);
  Settle();
}

}  // namespace

// ---------------------------------------------------------------------------
// The fruit

TEST_F(LeveringEditSession, TheUnitBringsKgPerUnitPackagingPriceGroupAndItem) {
  // Stored without unit, kg per unit or estimate, so the 20 kg and 200 kg expected below can come
  // only from choosing the unit.
  const TLeveringRecord l = Delivery(501, [](TLeveringRecord& r) {
    r.Enhet.set("");
    r.KgPrKasse = 0;
    r.KgEstimert = 0;
  });
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->LMedlem->text().toStdString(), "1001 Aasen");
  EXPECT_EQ(f->ENr->GetInt(), 501);

  // Chosen before variety and unit because those lookups depend on the main group: FKEnhet takes
  // EPLE as its master from this choice.
  Choose(f->FKHovedGruppe, "EPLE");
  EXPECT_EQ(f->LTest[0]->text().toStdString(), "Skurv");
  EXPECT_EQ(f->LTest[1]->text().toStdString(), "Råte");
  EXPECT_EQ(f->FKEnhet->MasterNameCode(), "EPLE");
  Choose(f->FKUnderGruppe, "AROMA");
  Choose(f->FKEnhet, "KASSE20");

  EXPECT_DOUBLE_EQ(f->Rec().KgPrKasse, 20);
  // 10 crates of 20 kg.
  EXPECT_DOUBLE_EQ(f->EKgEstimert->GetFloat(), 200);
  EXPECT_EQ(f->FKKasser[0]->Text(), "IFCO");
  EXPECT_EQ(f->EKasser[0]->GetInt(), 10);
  EXPECT_TRUE(f->PackagingFollowsUnit);
  EXPECT_EQ(f->Rec().PrisGruppe[0].PrisGruppeFp, group_);
  EXPECT_EQ(f->EPrisGruppe1->GetStr(), "Aroma konsum");
  EXPECT_EQ(f->Rec().VareFp, item_);
  EXPECT_EQ(f->EVare->GetStr(), "EPL-AROMA-20");
  EXPECT_EQ(f->EVareAnt->GetInt(), 10);
  EXPECT_EQ(f->Rec().Bulk, 0);

  // Typed crates: estimate, packaging and item count follow.
  Type(f->EAntall, "10.5");
  EXPECT_DOUBLE_EQ(f->EKgEstimert->GetFloat(), 210);
  // Half a crate still needs a whole package, so packaging is rounded up to 11, while the item
  // count for the same 10.5 crates is 10. The two are worked out by different rules.
  EXPECT_EQ(f->EKasser[0]->GetInt(), 11);
  EXPECT_EQ(f->EVareAnt->GetInt(), 10);

  // A bulk unit: one crate, read-only.
  Choose(f->FKEnhet, "BULK");
  // The count becomes 1 whatever was typed before, here 10.5, and the packaging line is emptied
  // because BULK names none.
  EXPECT_EQ(f->EAntall->GetStr(), "1");
  EXPECT_TRUE(f->EAntall->isReadOnly());
  EXPECT_EQ(f->Rec().Bulk, 1);
  EXPECT_EQ(f->FKKasser[0]->Text(), "");
  // Nothing was saved or closed, so the form still exists and is deleted here, before the
  // fixture's tables it works on go away.
  delete f.data();
}

TEST_F(LeveringEditSession, AnAnnouncementNotYetReceivedGetsTheUnitsPackagingRoundedUp) {
  // 10.5 crates: the default packaging counts 11 packages (crates taken up
  // to the next whole number).
  const TLeveringRecord l = Delivery(502, [](TLeveringRecord& r) {
    r.AntKasser = 10.5;
    r.KgEstimert = 210;
  });
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  // The stored delivery has no packaging line. The code comes from the unit KASSE20 while the form
  // is loading, without the unit being chosen again.
  EXPECT_EQ(f->FKKasser[0]->Text(), "IFCO");
  EXPECT_EQ(f->EKasser[0]->GetInt(), 11);
  EXPECT_TRUE(f->PackagingFollowsUnit);
  delete f.data();
}

// ---------------------------------------------------------------------------
// Saving

namespace {

// One row of the save-check table. A null function means that step is skipped, so the default
// delivery, settings or form is used as it is.
struct TSaveCase {
  const char* Name;
  // Before the form opens: the stored delivery and the settings.
  std::function<void(TLeveringRecord&)> Stored;
  std::function<void(TSystemConfigRecord&)> Settings;
  // The login and level the form is opened under.
  int Level;
  int Member;  // 0 staff, 1 member, 2 producer
  // What the user changes in the open form.
  std::function<void(TLeveringEdit&)> Edit;
  // The message shown (part of it; empty: the delivery is saved) and the
  // control that gets the focus.
  const char* Message;
  const char* Focus;
};

}  // namespace

// Each case gets its own delivery, settings, login and form, makes its change and presses OK. It
// then expects either exactly one message with the focus on the named control, or no message and a
// form that has closed.
TEST_F(LeveringEditSession, EachSaveCheckStopsWithItsMessageAndFocus) {
  const std::vector<TSaveCase> cases = {
      {"1 number used 300 days back", nullptr, nullptr, 6, 0,
       [](TLeveringEdit& f) { f.ENr->SetInt(123); }, "Nummer eksisterar allerede", "ENr"},
      {"1 number used 400 days back saves", nullptr, nullptr, 6, 0,
       [](TLeveringEdit& f) { f.ENr->SetInt(124); }, "", ""},
      {"1 level 8 is not asked", nullptr, nullptr, 8, 0,
       [](TLeveringEdit& f) { f.ENr->SetInt(123); }, "", ""},
      {"2 main group", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) { f.FKHovedGruppe->SetItem(""); }, "Frukt gruppe manglar",
       "FKHovedGruppe"},
      {"3 variety", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) { f.FKUnderGruppe->SetItem(""); }, "Frukt sort manglar",
       "FKUnderGruppe"},
      {"4 classification for a member", nullptr,
       [](TSystemConfigRecord& c) { c.LevKlassifisering = 1; }, 3, 1,
       [](TLeveringEdit& f) { f.FKKlassifisering->SetItem(""); }, "Klassifisering manglar",
       "FKKlassifisering"},
      {"4 classification not asked of staff", nullptr,
       [](TSystemConfigRecord& c) { c.LevKlassifisering = 1; }, 11, 0,
       [](TLeveringEdit& f) { f.FKKlassifisering->SetItem(""); }, "", ""},
      {"5 unit", nullptr, nullptr, 11, 0, [](TLeveringEdit& f) { f.FKEnhet->SetItem(""); },
       "Enhet / Kasse manglar", "FKEnhet"},
      {"6 crates", nullptr, nullptr, 11, 0, [](TLeveringEdit& f) { f.EAntall->SetStr("0"); },
       "Antall kassar manglar", "EAntall"},
      {"7 number", nullptr, nullptr, 11, 0, [](TLeveringEdit& f) { f.ENr->SetInt(0); },
       "Fylgjebrevnummer manglar", "ENr"},
      {"8 quality of a producer", nullptr, nullptr, 3, 2, nullptr, "Du må velge kvalitet",
       "GroupKvalitet"},
      {"9 field demanded", nullptr, [](TSystemConfigRecord& c) { c.ForceFieldOnLevering = 1; },
       11, 0, nullptr, "Du må velge felt", "DBLookupFelt1"},
      {"10 organic field of a producer", [](TLeveringRecord& r) { r.Kvalitet = 1; }, nullptr, 3,
       2, [](TLeveringEdit& f) { f.CEcological->setChecked(true); },
       "Du må velge felt for økologisk innlevering", "DBLookupFelt1"},
      {"11 rejection reason", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) {
         f.CVraket->setChecked(true);
         // A reason of one character still counts as missing.
         f.EVraketGrunn->SetStr("x");
       },
       "Grunn for vraking mangler", "EVraketGrunn"},
      {"12 crates in store 11.6 for 10", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) { f.EKasserRest->SetFloat(11.6); },
       "Antall kasser fordelt på lager stemmer ikke", "EAnt1"},
      {"12 crates in store 11.5 for 10 save", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) { f.EKasserRest->SetFloat(11.5); }, "", ""},
      {"12 kg in store", nullptr, nullptr, 11, 0,
       [](TLeveringEdit& f) { f.EKgRest->SetFloat(202); }, "Kg fordel på lager stemmer ikke",
       "EKg1"},
      {"12 bulk kg within 0.1", [](TLeveringRecord& r) {
         r.Enhet.set("BULK");
         r.KgPrKasse = 0;
         r.Bulk = 1;
         r.AntKasser = 1;
         r.KgEstimert = 500;
         r.KasserHosProdusent = 1;
         // The store holds 0.2 kg more than the estimate of 500, which is over the 0.1 allowed for
         // bulk.
         r.KgHosProdusent = 500.2;
       },
       nullptr, 11, 0, nullptr, "Antall kg på lager stemmer ikke", "EKg1"},
      {"13 more crates weighed than delivered", [](TLeveringRecord& r) {
         // All 10 crates are weighed, and the edit lowers the count to 9. The store parts are then
         // off by one crate, less than the 1.5 that the cases above show is accepted, so the
         // weighed crates are what stops the save.
         r.KasserVegd = 10;
         r.KgVegd = 200;
       },
       nullptr, 11, 0, [](TLeveringEdit& f) { f.EAntall->SetStr("9"); },
       "10 kasser veid er større enn antall kasser", "EAntall"},
      {"15 a complete delivery saves", nullptr, nullptr, 11, 0, nullptr, "", ""},
  };
  // The member's delivery numbered 123 300 days back and 124 400 days back.
  Delivery(123, [](TLeveringRecord& r) { r.LeveringsDato -= 300; });
  // Both are stored once, before the loop, because several cases share them. The saving cases
  // leave new deliveries numbered 124 and 123 dated today, so a later case at level 6 that reuses
  // 124 would find it taken.
  Delivery(124, [](TLeveringRecord& r) { r.LeveringsDato -= 400; });
  const int savedLevel = CurrentUser.Level;
  // Counted up before use, so the cases get 601 onwards, clear of the numbers 123 and 124.
  std::int32_t number = 600;
  for (const TSaveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ++number;
    // Both flags are cleared first because the settings saved for an earlier case are still on the
    // server. Otherwise the demanded field of case 9 would also stop the cases after it.
    Config([&](TSystemConfigRecord& s) {
      s.LevKlassifisering = 0;
      s.ForceFieldOnLevering = 0;
      if (c.Settings) c.Settings(s);
    });
    const TLeveringRecord l = Delivery(number, c.Stored);
    // A producer is a member login with one more flag, so value 2 sets both. Login and level must
    // be in place before Open, since the form is set up for them as it opens.
    LoginProfile.MemberLogin = c.Member > 0;
    LoginProfile.ProducerLogin = c.Member == 2;
    LoginProfile.StaffLogin = c.Member == 0;
    CurrentUser.Level = c.Level;
    QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
    ASSERT_TRUE(f);
    if (c.Edit) c.Edit(*f);
    // Counted after the edit, so a message raised by the edit itself is not taken for one raised
    // by the save.
    const std::size_t before = MessageTexts().size();
    f->OKBtn->click();
    Settle();
    const std::vector<std::string> shown = MessageTexts();
    if (std::string(c.Message).empty()) {
      // A failure prints the last message shown, which tells which check stopped the save.
      EXPECT_EQ(shown.size(), before) << (shown.empty() ? "" : shown.back());
      EXPECT_FALSE(f) << "the form stays open";
    } else {
      // Exactly one more: the checks stop at the first that fails and do not go on to list others.
      ASSERT_EQ(shown.size(), before + 1);
      EXPECT_NE(shown.back().find(c.Message), std::string::npos) << shown.back();
      ASSERT_TRUE(f);
      EXPECT_EQ(FocusName(f), c.Focus);
      delete f.data();
    }
    // Back to the normal level and to staff, so the next case stores its settings and delivery
    // under the same conditions as the first.
    CurrentUser.Level = savedLevel;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.StaffLogin = true;
  }
}

TEST_F(LeveringEditSession, SavingMarksChangedCratesAndNumber) {
  const TLeveringRecord l = Delivery(700);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  f->EAntall->SetStr("11");
  // The count above is set by code, not typed, so the store figure is set to match it by hand.
  f->EKasserRest->SetFloat(11);
  f->ENr->SetInt(701);
  f->OKBtn->click();
  Settle();
  EXPECT_FALSE(f);
  const TLeveringRecord s = Read(l.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.AntKasser, 11);
  EXPECT_EQ(s.LeveringNr, 701);
}

TEST_F(LeveringEditSession, AMemberReducingAnAnnouncementGetsARestDelivery) {
  AsMember(false);
  // Number 0 means none given yet, which makes the form propose one. The note on the rest delivery
  // quotes that proposal, so it is read from the form before saving.
  const TLeveringRecord l = Delivery(0, [](TLeveringRecord& r) {
    r.AntKasser = 20;
    r.KgEstimert = 400;
    r.KasserHosProdusent = 20;
    r.KgHosProdusent = 400;
    r.Anmerkning.set("Hentes fredag");
  });
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  const std::int32_t proposed = f->ENr->GetInt();
  EXPECT_GT(proposed, 0);
  Type(f->EAntall, "15");
  // 15 crates at 20 kg is 300 kg. Both store figures are set so that the store check passes and
  // the save gets as far as the question about the rest.
  f->EKasserRest->SetFloat(15);
  f->EKgRest->SetFloat(300);
  // Queued before the click, because the question is asked and answered while the click is being
  // handled.
  ui_.Answers.push_back(mrYes);
  f->OKBtn->click();
  Settle();
  ASSERT_FALSE(MessageTexts().empty());
  EXPECT_NE(MessageTexts().back().find("Skal det lages en restinnlevering på 5.0 planlagte kasser"),
            std::string::npos)
      << MessageTexts().back();
  EXPECT_FALSE(f);
  EXPECT_DOUBLE_EQ(Read(l.Header.RecNo).AntKasser, 15);
  // The rest is the next delivery stored.
  const TLeveringRecord rest = Read(l.Header.RecNo + 1);
  EXPECT_DOUBLE_EQ(rest.AntKasser, 5);
  // The rest is 20 - 15 = 5 crates, and 5 x 20 kg gives 100.
  EXPECT_DOUBLE_EQ(rest.KgEstimert, 100);
  // The rest is announced without a number of its own; the proposed one stays with the reduced
  // delivery.
  EXPECT_EQ(rest.LeveringNr, 0);
  EXPECT_EQ(rest.MedlemFp, member_);
  EXPECT_DOUBLE_EQ(rest.KasserHosProdusent, 5);
  EXPECT_DOUBLE_EQ(rest.DatoInn, 0);
  const std::string note = rest.Anmerkning.get();
  // Searching backwards from position 0 matches only at the start, so this checks that the note
  // begins with the new line, followed by a line break and the member's own note.
  EXPECT_EQ(note.rfind("Rest fra innmelding " + std::to_string(proposed) +
                           " som var på 20.0 kasser\r\nHentes fredag",
                       0),
            0u)
      << note;
}

TEST_F(LeveringEditSession, ANewDeliveryCancelledGivesItsProposedNumberBack) {
  Delivery(40);
  QPointer<TLeveringEdit> f = OpenNew();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->IsNewDelivery());
  // Above 0 shows that a number really was handed out, without which the last check would prove
  // nothing.
  const std::int32_t proposed = f->ENr->GetInt();
  ASSERT_GT(proposed, 0);
  f->CloseBtn->click();
  Settle();
  EXPECT_FALSE(f);
  // Given back: the member is offered the same number again.
  EXPECT_EQ(deliveries_.GetNextDeliveryNumber(member_), proposed);
}

// A delivery already on a pallet: changing its number asks first; "no" puts
// the loaded number back, "yes" keeps the new one. A delivery on no pallet
// is not asked about.
TEST_F(LeveringEditSession, ChangingTheNumberOfADeliveryOnPalletsAsksFirst) {
  const TLeveringRecord onPallet = Delivery(610);
  const TLeveringRecord loose = Delivery(620);
  TPalleRecord p;
  std::memset(&p, 0, sizeof p);
  pallets_.InitRecord(&p);
  p.DatoLaget = NowDateTime();
  ASSERT_TRUE(pallets_.WriteRecord(&p));
  TPalleItemRecord line;
  std::memset(&line, 0, sizeof line);
  palletLines_.InitRecord(&line);
  // Needs the pallet's record number, so the pallet is written before its line. LevFp is the link
  // to the delivery that makes the form count one pallet.
  line.PalleFp = p.Header.RecNo;
  line.LevFp = onPallet.Header.RecNo;
  line.Antall = 40;
  ASSERT_TRUE(palletLines_.WriteRecord(&line));

  QPointer<TLeveringEdit> f = Open(onPallet.Header.RecNo);
  ASSERT_TRUE(f);
  // Counted before typing and compared after the field is left, so a question asked during typing
  // would show up as an extra message.
  const std::size_t before = MessageTexts().size();
  Type(f->ENr, "611");
  ui_.Answers.push_back(mrNo);
  Leave(f->ENr);
  ASSERT_EQ(MessageTexts().size(), before + 1);
  EXPECT_NE(MessageTexts().back().find("Levering har 1 paller"), std::string::npos)
      << MessageTexts().back();
  // The number comes from the loaded delivery, not from the last text in the field.
  EXPECT_EQ(f->ENr->GetInt(), 610);

  Type(f->ENr, "612");
  ui_.Answers.push_back(mrYes);
  Leave(f->ENr);
  // Changing the number asks again each time; the earlier "no" has not settled the matter.
  EXPECT_EQ(MessageTexts().size(), before + 2);
  EXPECT_EQ(f->ENr->GetInt(), 612);

  QPointer<TLeveringEdit> g = Open(loose.Header.RecNo);
  ASSERT_TRUE(g);
  // No answer is queued for this form. An unwanted question is caught by the message count.
  const std::size_t quiet = MessageTexts().size();
  Type(g->ENr, "621");
  Leave(g->ENr);
  EXPECT_EQ(MessageTexts().size(), quiet);
  EXPECT_EQ(g->ENr->GetInt(), 621);
}

TEST_F(LeveringEditSession, LeavingUnsavedAfterRoutingAsksAndStaysOnNo) {
  const TLeveringRecord l = Delivery(800);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  // The two flags are set directly to stand for a delivery already sent on, so the test needs
  // neither the grading nor the silo screens.
  f->SentToGrading = true;
  f->SentToSilo = true;
  ui_.Answers.push_back(mrNo);
  f->CloseBtn->click();
  Settle();
  // "No" keeps the form and its unsaved delivery, so the same form can be closed a second time
  // below.
  ASSERT_TRUE(f);
  ASSERT_FALSE(MessageTexts().empty());
  const std::string q = MessageTexts().back();
  EXPECT_NE(q.find("Levering er sendt til Sortering/Silo, men du har ikke lagret levering"),
            std::string::npos)
      << q;
  EXPECT_NE(q.find("Slette levering og fjerne levering fra Sortering/Silo"), std::string::npos);
  ui_.Answers.push_back(mrYes);
  f->CloseBtn->click();
  Settle();
  EXPECT_FALSE(f);
}

// ---------------------------------------------------------------------------
// Logins

TEST_F(LeveringEditSession, StaffLevelsDecideWhatMayBeEdited) {
  struct TLevelCase {
    int Level;
    bool WeighedKg, PriceGroups, Settled, Reject;
  };
  // Each row gives the level and what it may edit. Rights only grow with the level: weighed kg
  // from 4, price groups by 6, rejecting by 8 and settlement by 11. Levels left out of the table,
  // such as 5 and 9, are not pinned down.
  const std::vector<TLevelCase> cases = {
      {3, false, false, false, false},
      {4, true, false, false, false},
      {6, true, true, false, false},
      {8, true, true, false, true},
      {11, true, true, true, true},
  };
  // Home-packed on purpose: on other deliveries the price groups stay read-only even for staff
  // with a high level, and the level could not be seen.
  const TLeveringRecord l = Delivery(900, [](TLeveringRecord& r) { r.HjemmePakket = 1; });
  const int savedLevel = CurrentUser.Level;
  for (const TLevelCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.Level));
    CurrentUser.Level = c.Level;
    QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
    ASSERT_TRUE(f);
    EXPECT_EQ(!f->EKgVegd->isReadOnly(), c.WeighedKg);
    EXPECT_EQ(!f->EPrisGruppe1->isReadOnly(), c.PriceGroups);
    EXPECT_EQ(!f->EVareAnt->isReadOnly(), c.PriceGroups);
    EXPECT_EQ(!f->EAvrekNr->isReadOnly(), c.Settled);
    // A check box has no read-only state, so it counts as locked either when disabled or when it
    // cannot take the focus.
    EXPECT_EQ(f->CVraket->isEnabled() && f->CVraket->focusPolicy() != Qt::NoFocus, c.Reject);
    // isVisibleTo asks whether the control would show if the form did, so the answer does not
    // depend on the form itself being on the screen.
    EXPECT_TRUE(f->BtnTilSortering->isVisibleTo(f));
    EXPECT_TRUE(f->BtnVeie->isVisibleTo(f));
    EXPECT_TRUE(f->BtnLagPaller->isVisibleTo(f)) << "home-packed";
    EXPECT_EQ(f->PageControl->currentWidget(), f->TabSheetLager);
    delete f.data();
  }
  CurrentUser.Level = savedLevel;
}

TEST_F(LeveringEditSession, AMemberSeesOfficeFieldsReadOnlyAndNoReceptionControls) {
  AsMember(true);
  const TLeveringRecord l = Delivery(950);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  // DatoInn is 0, so the delivery is still an announcement and the member may edit it.
  EXPECT_FALSE(f->ReceivedView());
  EXPECT_EQ(f->PageControl->currentWidget(), f->TabSheetKvalitet);
  EXPECT_TRUE(f->EBilNr->isReadOnly());
  EXPECT_TRUE(f->ERekRef->isReadOnly());
  EXPECT_FALSE(f->FKSalgOrg->isEnabled());
  EXPECT_FALSE(f->BtnVeie->isVisibleTo(f));
  EXPECT_FALSE(f->BtnLagPaller->isVisibleTo(f));
  EXPECT_FALSE(f->BtnTilSortering->isVisibleTo(f));
  EXPECT_FALSE(f->MemoIntern->isVisibleTo(f));
  EXPECT_FALSE(f->findChild<QGroupBox*>("GroupStikkprove")->isVisibleTo(f));
  // What a member announces stays editable.
  EXPECT_FALSE(f->EAntall->isReadOnly());
  EXPECT_TRUE(f->FKUnderGruppe->isEnabled());
  // A date set back is refused.
  FocusInto(f->EDato);
  // Set by code, which alone is not refused here; the check comes when the field is left, and it
  // puts the loaded date back.
  f->EDato->SetDayNumber(TodayDayNumber() - 2);
  Leave(f->EDato);
  // The cast drops the half day of the noon time and leaves the plain day number.
  EXPECT_EQ(f->EDato->GetDayNumber(), static_cast<std::int32_t>(l.LeveringsDato));
  EXPECT_NE(LastMessage().find("Dato kan ikke settes tilbake"), std::string::npos);
  delete f.data();
}

TEST_F(LeveringEditSession, AMembersReceivedDeliveryOpensInReceivedView) {
  AsMember(false);
  // Midnight at the start of yesterday, so the delivery counts as received, but recently.
  const double received = std::floor(NowDateTime()) - 1;
  const TLeveringRecord l = Delivery(960, [&](TLeveringRecord& r) {
    r.DatoInn = received;
    // All ten crates move from the producer into the first row, so the sums still come to 10
    // crates and 200 kg.
    r.LagerRad[0].Kasser = 10;
    r.LagerRad[0].Kg = 200;
    r.KasserHosProdusent = 0;
    r.KgHosProdusent = 0;
  });
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ReceivedView());
  EXPECT_TRUE(f->EAntall->isReadOnly());
  EXPECT_TRUE(f->ENr->isReadOnly());
  EXPECT_FALSE(f->FKUnderGruppe->isEnabled());
  EXPECT_FALSE(f->RGood->isEnabled());
  // Still open: the fields, the note, the tests (received a day ago) and
  // the two buttons.
  EXPECT_TRUE(f->DBLookupFelt[0]->isEnabled());
  EXPECT_FALSE(f->EFeltKasser[1]->isReadOnly());
  EXPECT_FALSE(f->MAnmerk->isReadOnly());
  EXPECT_FALSE(f->ETest[0]->isReadOnly());
  EXPECT_TRUE(f->OKBtn->isEnabled());
  EXPECT_TRUE(f->CloseBtn->isEnabled());
  delete f.data();
}

TEST_F(LeveringEditSession, ShowingTheHomePackedTabClearsPriceGroupsButNotTheSettledDate) {
  const TLeveringRecord l = Delivery(970, [&](TLeveringRecord& r) {
    // A price group and an item on a delivery that is not home-packed do not belong together. The
    // form clears them when the tab is shown, not when the delivery is loaded.
    r.HjemmePakket = 0;
    r.PrisGruppe[0].PrisGruppeFp = group_;
    r.PrisGruppe[0].Navn.set("Aroma konsum");
    r.PrisGruppe1Andel = 60;
    r.VareFp = item_;
    r.VareKode.set("EPL-AROMA-20");
    r.AntVarer = 10;
    r.AvregnetDato = TodayDayNumber() - 5;
  });
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  f->PageControl->setCurrentWidget(f->TabSheetHeimePK);
  Settle();
  EXPECT_EQ(f->EPrisGruppe1->GetStr(), "");
  EXPECT_EQ(f->EVare->GetStr(), "");
  EXPECT_EQ(f->EVareAnt->GetInt(), 0);
  EXPECT_EQ(f->DAvrekna->GetDayNumber(), TodayDayNumber() - 5);
  EXPECT_TRUE(f->EPrisGruppe1->isReadOnly()) << "not home-packed";
  f->EKasserRest->SetFloat(10);
  f->OKBtn->click();
  Settle();
  EXPECT_FALSE(f);
  const TLeveringRecord s = Read(l.Header.RecNo);
  // Just showing the tab and saving is enough to remove the stored price group and item, although
  // the user changed neither.
  EXPECT_EQ(s.PrisGruppe[0].PrisGruppeFp, 0);
  EXPECT_EQ(s.VareFp, 0);
  // The settled date sits on the same tab but must survive the clearing, both on the form and in
  // the stored record.
  EXPECT_EQ(s.AvregnetDato, TodayDayNumber() - 5);

  // Home-packed: nothing is cleared and the entries are editable.
  const TLeveringRecord h = Delivery(971, [&](TLeveringRecord& r) {
    r.HjemmePakket = 1;
    r.PrisGruppe[0].PrisGruppeFp = group_;
    r.PrisGruppe[0].Navn.set("Aroma konsum");
  });
  QPointer<TLeveringEdit> g = Open(h.Header.RecNo);
  ASSERT_TRUE(g);
  g->PageControl->setCurrentWidget(g->TabSheetHeimePK);
  Settle();
  EXPECT_EQ(g->EPrisGruppe1->GetStr(), "Aroma konsum");
  EXPECT_FALSE(g->EPrisGruppe1->isReadOnly());
  delete g.data();
}

TEST_F(LeveringEditSession, QualityFiguresAndTests) {
  const TLeveringRecord l = Delivery(980);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  f->PageControl->setCurrentWidget(f->TabSheetKontroll);
  Settle();
  // Spot check with starch 12 and refractometer 0: index 0, worked out
  // when its firmness is typed.
  Type(f->EStivelse2, "12");
  Type(f->ERefraktometer2, "0");
  Type(f->ETrykkfast2, "7");
  // The index divides firmness by starch times refractometer value. With 12 x 0 that divisor is 0,
  // and the form shows 0 instead of dividing.
  EXPECT_DOUBLE_EQ(f->EStreif2->GetFloat(), 0);
  // The producer's index follows each of its three values.
  Type(f->ETrykkfast1, "7.2");
  Type(f->EStivelse1, "6");
  Type(f->ERefraktometer1, "12");
  // 7.2 / (6 x 12) = 7.2 / 72 = 0.1.
  EXPECT_DOUBLE_EQ(f->EStreif1->GetFloat(), 0.1);
  // Tests: 3 of 50 fruits is 6.0 %, stamped today by the user.
  Type(f->ETestAnt, "50");
  Type(f->ETest[0], "2");
  Type(f->ETest[1], "1");
  // The counts of the separate tests are added first: (2 + 1) / 50 = 0.06, shown as a percentage
  // with one decimal.
  EXPECT_EQ(f->ETestRes->GetStr(), "6.0");
  EXPECT_EQ(f->DTestDato->GetDayNumber(), TodayDayNumber());
  // The tester is kept in 16 characters.
  EXPECT_EQ(f->LTestAv->GetStr(), CurrentUser.Name.get().substr(0, 16));
  delete f.data();
}

TEST_F(LeveringEditSession, TheHarvestChosenIsKeptThroughSaveReopenAndSaveAgain) {
  // "3.Hausting" and "4.Hausting" are the harvests 2 and 3.
  for (const std::int32_t harvest : {2, 3}) {
    const TLeveringRecord l = Delivery(960 + harvest);
    QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->TabSheetKvalitet);
    Settle();
    QComboBox* choice = f->CHausteNr;
    // The four entries are harvests 0 to 3, stored as the position in the list, while the text
    // counts from 1: harvest 2 reads "3.Hausting".
    ASSERT_EQ(choice->count(), 4);
    EXPECT_EQ(choice->currentIndex(), 0);
    // Chosen from the keyboard by its first character, as a user does.
    const std::string text = std::to_string(harvest + 1) + ".Hausting";
    FocusInto(choice);
    // Qt selects the entry that starts with the typed character, so "3" finds "3.Hausting". This
    // works only because the entries start with different digits.
    QTest::keyClicks(choice, QString::fromStdString(text.substr(0, 1)));
    Settle();
    EXPECT_EQ(choice->currentText().toStdString(), text);
    // A real mouse click, unlike click(), goes through the button's own event handling and takes
    // the focus from the combo box as it would for a user.
    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(f) << "the save stopped";
    EXPECT_EQ(Read(l.Header.RecNo).Hausting, harvest);

    // Opened again it shows the harvest, and saving again keeps it.
    QPointer<TLeveringEdit> g = Open(l.Header.RecNo);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->CHausteNr->currentText().toStdString(), text);
    QTest::mouseClick(g->OKBtn, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(g) << "the second save stopped";
    // Nothing was changed the second time, so this fails if loading the form loses the harvest and
    // the save then writes the loss back.
    EXPECT_EQ(Read(l.Header.RecNo).Hausting, harvest);
  }
}

TEST_F(LeveringEditSession, TheNotesTypedAreSavedAndShownAgain) {
  const TLeveringRecord l = Delivery(970);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  // Every memo of the form takes typing: the notes, the internal note, the
  // complaint's note.
  EXPECT_EQ(testsupport::MemosNotTakingTyping(f), std::vector<std::string>{});
  f->PageControl->setCurrentWidget(f->TabSheetKvalitet);
  Settle();
  // Each memo cleared and typed over as a user does.
  for (const auto& [memo, text] : {std::pair<QWidget*, const char*>{f->MAnmerk, "Noko skurv"},
                                   std::pair<QWidget*, const char*>{f->MemoIntern, "Ring produsenten"}}) {
    FocusInto(memo);
    // Select all and delete go through the memo's key handling, so the test also fails if the memo
    // swallows these keys.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClicks(memo, text);
  }
  Settle();
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(f) << "the save stopped";
  EXPECT_EQ(Read(l.Header.RecNo).Anmerkning.get(), "Noko skurv");
  EXPECT_EQ(Read(l.Header.RecNo).InternNotat.get(), "Ring produsenten");

  // Opened again the notes are shown and can be typed on.
  QPointer<TLeveringEdit> g = Open(l.Header.RecNo);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->MAnmerk->toPlainText().toStdString(), "Noko skurv");
  EXPECT_EQ(g->MemoIntern->toPlainText().toStdString(), "Ring produsenten");
  g->PageControl->setCurrentWidget(g->TabSheetKvalitet);
  Settle();
  FocusInto(g->MAnmerk);
  // A reopened memo has its cursor at the start, and without this the new words would land in
  // front of the old note.
  g->MAnmerk->moveCursor(QTextCursor::End);
  QTest::keyClicks(g->MAnmerk, " og trykk");
  Settle();
  QTest::mouseClick(g->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(g) << "the second save stopped";
  // The exact match also shows that the first save and reload added nothing to the text, such as a
  // trailing line break.
  EXPECT_EQ(Read(l.Header.RecNo).Anmerkning.get(), "Noko skurv og trykk");
}

TEST_F(LeveringEditSession, RejectingADeliveryNotReceivedStampsItAndNotesWhy) {
  const TLeveringRecord l = Delivery(990);
  QPointer<TLeveringEdit> f = Open(l.Header.RecNo);
  ASSERT_TRUE(f);
  f->PageControl->setCurrentWidget(f->TabSheetRekl);
  Settle();
  // click() raises the signal a user's click does, which setChecked would not, and the stamping
  // depends on that.
  f->CVraket->click();
  ASSERT_TRUE(f->CVraket->isChecked());
  EXPECT_EQ(f->DVraket->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(f->EVraketAv->GetStr(), CurrentUser.Name.get());
  // At least today's day number, because the stamp may carry a time of day as a fraction on top of
  // it.
  EXPECT_GE(f->DDatoInn->GetDateTime(), TodayDayNumber());
  // The text must stand at the very start of the internal note, which tells the office that the
  // crates never reached the store.
  EXPECT_EQ(f->MemoIntern->toPlainText().toStdString().rfind("Vraket: Ikke mottatt på lager !!", 0),
            0u);
  EXPECT_EQ(f->DDatoUt0->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(FocusName(f), "EVraketGrunn");
  // Unticking takes back the rejection date and name. What becomes of the received date and the
  // note is not checked here.
  f->CVraket->click();
  ASSERT_FALSE(f->CVraket->isChecked());
  EXPECT_EQ(f->DVraket->GetDayNumber(), 0);
  EXPECT_EQ(f->EVraketAv->GetStr(), "");
  delete f.data();
}

TEST_F(LeveringEditSession, AScannedCrateAtABarcodeScaleOpensTheGoodsReceipt) {
  const TLeveringRecord l = Delivery(1200);
  for (const char* method : {"1", "3"}) {
    SCOPED_TRACE(std::string("weighing method ") + method);
    std::filesystem::create_directories(LocalPath("CONFIG"));
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the method is read back. Opening it also empties the file, so the second pass
    // replaces the first method.
    std::ofstream(LocalPath("CONFIG/LocalConfig.cfg")) << "VegeMetode=" << method << "\r\n";
    ASSERT_EQ(TdBLevering::WeighingMethod(), std::stoi(method));
    deliveries_.BarcodeScanned(l.Header.RecNo, deliveries_.CrateLabelCode(l.Header.RecNo, 3),
                               "5920003");
    Settle();
    TLeveringEdit* open = nullptr;
    // The scan returns no form, so the opened one is looked for among the visible windows of the
    // application.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TLeveringEdit*>(w); f && f->isVisible()) open = f;
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Rec().Header.RecNo, l.Header.RecNo);
    EXPECT_EQ(open->ENr->GetInt(), 1200);
    // Deleted within the pass, otherwise the next method would find this form and pass without
    // opening one of its own.
    delete open;
    Settle();
  }
}
