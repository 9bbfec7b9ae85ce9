// The sorting edit form against a real StandInServer: who may change a
// sorting, the kg decimals by size, start and end the right way round,
// units of an item giving the exit's kg, the overweight update, a sorting
// typed in from a delivery with the main group's price groups, the crate
// shares of the deliveries dialog, the machine's data, and the edited mark
// saved only when it should be.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "sorting/edit/SorteringEdit.h"
#include "sorting/edit/SorteringEditScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::MakeZeroed;

// Each test gets its own table objects and stores its records through them, then works the form as
// a user would and reads the result back from the server. Level and login profile are globals that
// the tests change, so they are saved after binding and restored at the end.
class SorteringEditForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBPrisGruppe, pg_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
  }
  void AfterBind() override {
    RegisterSorteringEditForms();
    savedLevel_ = CurrentUser.Level;
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
  }
  // Forms are closed first, while the tables and the login they were opened under are still in
  // place. The base class takes down its session last.
  void TearDown() override {
    testsupport::CloseClientForms();
    CurrentUser.Level = savedLevel_;
    LoginProfile = savedProfile_;
    AdminSession::TearDown();
  }

  // More is a plain function pointer, so the lambdas passed in cannot capture. Tests that need
  // their own values in the record put them in static variables. More runs after the defaults and
  // before the write, so it can override each of them; null keeps them as they are.
  std::int32_t AddSorting(void (*More)(TSorteringRecord&)) {
    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->Dato = TodayDayNumber() - 10;
    s->MedlemsNr = 1001;
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->Utgang[0].PrisGruppeNavn.set("KL1");
    s->Utgang[0].PrisGruppe = 1;
    s->Utgang[0].Klasse = 1;
    s->Utgang[0].Kg = 900;
    s->Utgang[1].PrisGruppeNavn.set("KL2");
    s->Utgang[1].PrisGruppe = 2;
    s->Utgang[1].Klasse = 4;
    s->Utgang[1].Kg = 100;
    // The sums are set by hand to match the two exits, 900 + 100. A More that changes the exits'
    // kg must also set these if the test depends on them.
    s->KgSortert = 1000;
    s->KgKlasse1 = 900;
    s->KgKlasse2 = 100;
    s->OvervektProsent = 5;
    if (More) More(*s);
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  // Returns null after a recorded failure when the form is missing or of another class. ASSERT
  // macros cannot be used in a function that returns a value, so callers must check the pointer
  // themselves.
  TSorteringEdit2* Open(std::int32_t Fp) {
    auto* f = dynamic_cast<TSorteringEdit2*>(sortering_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      testsupport::Settle();
    }
    return f;
  }

  // Nothing is stored beforehand: the form starts from an initialised record without a record
  // number, as for a sorting typed in by hand.
  TSorteringEdit2* OpenNew() {
    auto s = MakeZeroed<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    auto* f = dynamic_cast<TSorteringEdit2*>(sortering_.OpenEditForm(nullptr, nullptr, 0, 0, s.get(), ""));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      testsupport::Settle();
    }
    return f;
  }

  // Reads through the link by table number instead of taking the form's record, so the tests
  // compare what was really saved.
  std::unique_ptr<TSorteringRecord> Stored(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(sortering_.TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }

  // Main defaults to the main group that AddSorting and AddDelivery use. Pass another one to get a
  // price group that must not be offered for them.
  std::int32_t AddGroup(const std::string& Name, int Klasse, const std::string& Main = "EPLE") {
    auto g = std::make_unique<TPrisGruppeRecord>();
    pg_.InitRecord(g.get());
    g->Navn.set(Name);
    g->Hovedgruppe.set(Main);
    g->Klasse = Klasse;
    EXPECT_TRUE(pg_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  // Crates may be a fraction, and Kg goes in as the estimate. The delivery is dated one day back,
  // which lets a test tell its date from today's.
  std::int32_t AddDelivery(std::int32_t Nr, double Crates, double Kg, const std::string& Main = "EPLE") {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = Nr;
    l->MedlemNr = 1001;
    l->MedlemFp = 0;
    l->ProdusentNavn.set("Aasen, Per");
    l->LeveringsDato = NowDateTime() - 1;
    l->Hovedgruppe.set(Main);
    l->Undergruppe.set("AROMA");
    l->AntKasser = Crates;
    l->KgEstimert = Kg;
    l->Anmerkning.set("Litt skurv");
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  // Fixes the decimal sign to a point, so the texts compared below do not depend on the machine's
  // locale.
  testsupport::FixedFormat format_{'.'};
  std::int32_t savedLevel_ = 11;
  TLoginProfile savedProfile_;
  TdBFK fk_{nullptr};
  TdBPrisGruppe pg_{nullptr};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
};

TEST_F(SorteringEditForm, WhoMayChangeASortingByLoginApprovalAndLevel) {
  struct Case {
    bool Approved;
    int Level;
    bool Member;
    bool ReadOnly;
  };
  // An open sorting needs level 4 and an approved one level 9, each tried just below and at the
  // limit. A member login is read-only even at level 11.
  const Case cases[] = {{true, 8, false, true},   {true, 9, false, false}, {false, 3, false, true},
                        {false, 4, false, false}, {false, 11, true, true}};
  const std::int32_t approved = AddSorting([](TSorteringRecord& s) { s.Godkjent = 1; });
  const std::int32_t open = AddSorting(nullptr);
  for (const Case& c : cases) {
    CurrentUser.Level = c.Level;
    LoginProfile.MemberLogin = c.Member;
    LoginProfile.StaffLogin = !c.Member;
    TSorteringEdit2* f = Open(c.Approved ? approved : open);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ReadOnly(), c.ReadOnly) << c.Level << " " << c.Approved << " " << c.Member;
    EXPECT_EQ(f->CGodkjent->isEnabled(), c.Level >= 9 && !c.ReadOnly);
    // isVisibleTo asks whether the widget would show within the form, so the answer does not
    // depend on the form itself being on the screen.
    EXPECT_EQ(f->BtnVisOrg->isVisibleTo(f), c.Level >= 10);
    EXPECT_EQ(f->GKontroll->isVisibleTo(f), !c.Member);
    EXPECT_EQ(f->L[1]->isVisibleTo(f), !c.Member);
    // The next case changes the login, so the form opened under this one must be gone first.
    testsupport::CloseClientForms();
  }
}

TEST_F(SorteringEditForm, DecimalsFollowTheSizeAndTimesAreShownAndSavedInOrder) {
  struct Case {
    double Kg;
    const char* Shown;
  };
  // The exit gets 90 % of the sorted kg: 12000 gives 10800 without decimals, 1500 gives 1350.0
  // with one and 800 gives 720.00 with two.
  const Case cases[] = {{12000, "10800"}, {1500, "1350.0"}, {800, "720.00"}};
  for (const Case& c : cases) {
    // Static because the lambda below has no captures; it reads the value set for the current
    // case.
    static double kg;
    kg = c.Kg;
    const std::int32_t fp = AddSorting([](TSorteringRecord& s) {
      s.KgSortert = kg;
      s.Utgang[0].Kg = static_cast<float>(kg * 0.9);
    });
    TSorteringEdit2* f = Open(fp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->EKg[0]->GetStr(), c.Shown);
    testsupport::CloseClientForms();
  }

  // Times are counted in days, so floor drops the time of day and 14.0 / 24 is two in the
  // afternoon. The start is deliberately put two hours after the end.
  const double day = std::floor(NowDateTime()) - 3;
  static double start, end;
  start = day + 14.0 / 24;
  end = day + 12.0 / 24;
  const std::int32_t fp = AddSorting([](TSorteringRecord& s) {
    s.StartTid = start;
    s.SluttTid = end;
  });
  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  // The form shows the earlier time first. The tolerance of 1e-5 days is just under a second.
  EXPECT_NEAR(f->TKl1->GetDateTime(), end, 1e-5);
  EXPECT_NEAR(f->TKl2->GetDateTime(), start, 1e-5);
  EXPECT_EQ(f->EKgTime->GetStr(), "500");  // 1000 kg in 2 hours
  f->Memo1->setPlainText("Sjekka");
  f->OKBtn->click();
  testsupport::Settle();
  const auto s = Stored(fp);
  // The swapped order is saved as well, although only the note was edited.
  EXPECT_NEAR(s->StartTid, end, 1e-5);
  EXPECT_NEAR(s->SluttTid, start, 1e-5);
  EXPECT_EQ(s->Anmerkning.get(), "Sjekka");
}

TEST_F(SorteringEditForm, UnitsOfAnItemAndTheOverweightUpdateSetTheKg) {
  const std::int32_t fp = AddSorting(nullptr);
  // The level must be set before the form opens, since the approval and overweight controls depend
  // on it.
  CurrentUser.Level = 9;
  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnOvervekt->isVisibleTo(f));
  ASSERT_TRUE(f->BtnOvervekt->isEnabled());
  // (900 + 100) x 5 % = 50 kg.
  f->BtnOvervekt->click();
  EXPECT_EQ(f->EKgOvervekt->GetStr(), "50.0");
  // The overweight is added to the sorted kg: 1000 + 50.
  EXPECT_EQ(f->EKgSortert->GetStr(), "1050.0");
  // 40 units of 0.5 kg: 20 kg.
  f->SetRowItem(2, 77, "Pose 0.5", 0.5);
  testsupport::TypeOver(f->EAnt[2], "40");
  EXPECT_EQ(f->EKg[2]->GetStr(), "20.0");
  f->OKBtn->click();
  testsupport::Settle();
  const auto s = Stored(fp);
  EXPECT_FLOAT_EQ(s->Utgang[2].Kg, 20);
  EXPECT_EQ(s->Ferdigvare[2].Vare, 77);
  EXPECT_EQ(s->Ferdigvare[2].Antall, 40);
  EXPECT_FLOAT_EQ(s->Ferdigvare[2].KgPrEnhet, 0.5f);
  EXPECT_DOUBLE_EQ(s->KgOvervekt, 50);
  // 900 + 100 + 20 from the exits and 50 overweight. The overweight stays at the 50 from the
  // click; 5 % of the new 1020 kg would have been 51.
  EXPECT_DOUBLE_EQ(s->KgSortert, 1070);
  // The new row has an item but no price group, so its class is 0 and its 20 kg count among the
  // others.
  EXPECT_DOUBLE_EQ(s->KgUtkast, 20);
  // Bit 2 of UserCtl is the edited mark.
  EXPECT_NE(s->Header.UserCtl & 2, 0);
}

TEST_F(SorteringEditForm, ASortingTypedInFromADeliveryGetsTheMainGroupsPriceGroups) {
  // The group that belongs last is stored first, so rows filled in storage order would fail the
  // checks below. The group of PÆRER must not appear at all.
  AddGroup("Utkast", 13);
  const std::int32_t a = AddGroup("A 70+", 1);
  AddGroup("B 65-70", 4);
  AddGroup("Pære", 1, "PÆRER");
  const std::int32_t del = AddDelivery(512, 7.5, 1400);
  TSorteringEdit2* f = OpenNew();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnHent->isVisibleTo(f));
  testsupport::TypeOver(f->ELeveringNr, "999");
  // Emptied so that the count below covers only the messages from this click.
  ui_.Messages.clear();
  f->BtnHent->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Levering ikkje funnen");
  // A number that is not found leaves the delivery entry untouched, and the user can try again in
  // the same form.
  EXPECT_EQ(f->Current().Levering[0].LeveringFp, 0);

  testsupport::TypeOver(f->ELeveringNr, "512");
  f->BtnHent->click();
  // A copy taken right after the fetch; kg typed further down do not show in it.
  const TSorteringRecord r = f->Current();
  ASSERT_EQ(r.Levering[0].LeveringFp, del);
  EXPECT_EQ(r.Levering[0].LeveringFp, del);
  EXPECT_EQ(r.Levering[0].LeveringNr, 512);
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.KassarInnveid, 8);  // 7.5 + 0.4 rounded
  EXPECT_DOUBLE_EQ(r.KgInnveid, 1400);
  // The sorting gets today's date, not yesterday's date from the delivery.
  EXPECT_EQ(r.Dato, TodayDayNumber());
  EXPECT_EQ(r.Anmerkning.get(), "Litt skurv");
  EXPECT_EQ(f->EGr[0]->GetStr(), "A 70+");
  EXPECT_EQ(f->EGr[1]->GetStr(), "B 65-70");
  EXPECT_EQ(f->EGr[2]->GetStr(), "Utkast");
  EXPECT_EQ(f->EGr[3]->GetStr(), "");
  EXPECT_EQ(f->EKg[0]->GetStr(), "0.00");
  EXPECT_EQ(r.Utgang[0].PrisGruppe, a);
  EXPECT_EQ(r.Utgang[2].Klasse, 13);
  testsupport::TypeOver(f->EKg[0], "1200");
  f->OKBtn->click();
  testsupport::Settle();
  auto stored = MakeZeroed<TSorteringRecord>();
  std::int32_t pos = 0;
  // The new record's number is not known here. Reading on from position 0 finds it, as this test
  // stores no other sorting.
  ASSERT_TRUE(sortering_.ReadNext(pos, 0, 1, stored.get()));
  EXPECT_EQ(stored->Levering[0].LeveringNr, 512);
  EXPECT_FLOAT_EQ(stored->Utgang[0].Kg, 1200);
  // The first row took class 1 along with its price group, so the typed kg count as class 1.
  EXPECT_DOUBLE_EQ(stored->KgKlasse1, 1200);
}

// Both dialogs work on the form's current record and hand their result back to the form; the
// server sees it only after OK. The final checks therefore cover the whole path from dialog to
// stored record.
TEST_F(SorteringEditForm, CrateSharesOfTheDeliveriesAndTheMachinesData) {
  const std::int32_t kl = AddGroup("MASKIN", 1);
  static std::int32_t d1, d2, group;
  d1 = AddDelivery(601, 30, 6100);
  d2 = AddDelivery(602, 10, 1900);
  group = kl;
  const std::int32_t fp = AddSorting([](TSorteringRecord& s) {
    s.KgSortert = 8000;
    // The entries hold crates but 0 kg, so the kg shown later can only come from the sharing.
    s.Levering[0] = {d1, 601, 30, 0};
    s.Levering[1] = {d2, 602, 10, 0};
    s.OrgKg[0] = 4321;
    s.OrgPrisGruppe[0] = static_cast<std::int16_t>(group);
  });
  CurrentUser.Level = 10;
  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  TSorteringEditLeveringer dlg(nullptr, f->Current());
  dlg.BtnFordel->click();
  // The 8000 sorted kg are shared by crates: 30 of 40 give 6000 and 10 of 40 give 2000. The
  // deliveries' own 6100 and 1900 kg play no part.
  EXPECT_EQ(dlg.EKg[0]->GetStr(), "6000.0");
  EXPECT_EQ(dlg.EKg[1]->GetStr(), "2000.0");
  TSorteringLevering block[SorteringLevBlokk]{};
  // The dialog's rows are copied to a block, and the form changes only when it is given that
  // block.
  dlg.RowsToBlock(block);
  f->TakeDeliveries(block);
  EXPECT_EQ(f->EKassarInnveid->GetStr(), "40");
  EXPECT_EQ(f->EKgInnveid->GetStr(), "8000.00");

  // Closing frees the form when it is not shown modally.
  auto* org = new TSorteringShowOrgKg(nullptr, f, f->Current());
  EXPECT_EQ(org->EPrisGruppe[0]->GetStr(), "MASKIN");
  EXPECT_EQ(org->ESum->GetStr(), "4321.00");
  ASSERT_TRUE(org->BtnSortering->isVisibleTo(org));
  org->BtnSortering->click();
  EXPECT_EQ(f->EGr[0]->GetStr(), "MASKIN");
  // The machine's data replace the exits instead of adding to them: the old KL2 row is emptied and
  // the sorted kg become the machine's 4321.
  EXPECT_EQ(f->EGr[1]->GetStr(), "");
  EXPECT_EQ(f->EKgSortert->GetStr(), "4321.0");
  f->OKBtn->click();
  testsupport::Settle();
  const auto s = Stored(fp);
  EXPECT_EQ(s->Levering[1].LeveringNr, 602);
  EXPECT_DOUBLE_EQ(s->Levering[0].Kg, 6000);
  EXPECT_EQ(s->KassarInnveid, 40);
  EXPECT_EQ(s->Utgang[0].PrisGruppe, kl);
  EXPECT_FLOAT_EQ(s->Utgang[0].Kg, 4321);
}

TEST_F(SorteringEditForm, TheEditedMarkOnlyForYoungOrChangedSortings) {
  // AddSorting dates its records ten days back, which would count as young, so this one is moved
  // 400 days back.
  const std::int32_t old = AddSorting([](TSorteringRecord& s) { s.Dato = TodayDayNumber() - 400; });
  TSorteringEdit2* f = Open(old);
  ASSERT_NE(f, nullptr);
  f->Memo1->setPlainText("Berre ein merknad");
  f->OKBtn->click();
  testsupport::Settle();
  auto s = Stored(old);
  EXPECT_EQ(s->Anmerkning.get(), "Berre ein merknad");
  // On an old sorting a changed note is saved without setting the mark.
  EXPECT_EQ(s->Header.UserCtl & 2, 0);

  f = Open(old);
  ASSERT_NE(f, nullptr);
  testsupport::TypeOver(f->EKg[0], "901");
  f->OKBtn->click();
  testsupport::Settle();
  s = Stored(old);
  EXPECT_FLOAT_EQ(s->Utgang[0].Kg, 901);
  // One kg more, 901 against 900, is change enough to set the mark even at this age.
  EXPECT_NE(s->Header.UserCtl & 2, 0);
}


// The class shares the server keeps are those the form showed: of the graded
// kg, without the overweight, whatever the exits were.
TEST_F(SorteringEditForm, TheStoredClassSharesAreTheOnesShown) {
  struct Case {
    const char* Klasse1;
    const char* Klasse2;
    bool Overweight;
    double Share1, Share2;
  };
  // With 900 and 100 kg and 5 % overweight the total is 1050, but the share stays 900 / 1000 = 90
  // %. Dividing by the total would give about 85.7 %.
  const Case cases[] = {
      {"1000", "0", false, 100, 0},
      {"1000", "0", true, 100, 0},
      {"900", "100", true, 90, 10},
      {"0", "500", false, 0, 100},
  };
  CurrentUser.Level = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Klasse1) + "/" + c.Klasse2 + (c.Overweight ? " with overweight" : ""));
    // Saving changes the record, so each case starts from a fresh one.
    const std::int32_t fp = AddSorting(nullptr);
    TSorteringEdit2* f = Open(fp);
    ASSERT_NE(f, nullptr);
    testsupport::TypeOver(f->EKg[0], c.Klasse1);
    testsupport::TypeOver(f->EKg[1], c.Klasse2);
    if (c.Overweight) f->BtnOvervekt->click();
    const std::string shown = f->LKlassePro[0]->text().toStdString();
    EXPECT_EQ(shown, FloatText(1, c.Share1) + " %");
    f->OKBtn->click();
    testsupport::Settle();
    const auto s = Stored(fp);
    EXPECT_NEAR(s->ProsentKlasse1, c.Share1, 1e-9);
    EXPECT_NEAR(s->ProsentKlasse2, c.Share2, 1e-9);
    EXPECT_NEAR(s->ProsentUtkast, 0, 1e-9);
    // The stored record has 5 % as its overweight rate in every case, yet overweight kg appear
    // only where the button was clicked.
    EXPECT_EQ(s->KgOvervekt > 0, c.Overweight);
    testsupport::CloseClientForms();
  }
}

}  // namespace
