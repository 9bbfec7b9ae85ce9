// The correction form against a real StandInServer: a correction saved into
// the sorting (exits, sums, percentages, the corrected mark and the log
// line in the store note), one correction over three selected sortings
// with one of them locked elsewhere, and the returns to the start copy and
// to the machine's figures.

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "sorting/correct/SorteringKorreksjon.h"
#include "sorting/correct/SorteringKorreksjonOpen.h"
#include "testsupport/AdminSession.h"
#include "ui/forms/Felles1.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MakeZeroed;

// Each test writes its sortings straight to the server's tables, opens the form on a grid that
// lists them, works it through its own buttons and fields, and then reads the stored record to see
// what was saved. The usual order is AddSorting, Grid, Open, the clicks, Stored. The fixture owns
// the grid, the tables and the second client; the form is handed a pointer to the grid.
class SorteringKorreksjonForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBPrisGruppe, pg_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
  }

  void TearDown() override {
    // The forms go first because they were opened on the grid in view_. The second link goes
    // before the socket it was made over, and the base session comes down last.
    testsupport::CloseClientForms();
    view_.reset();
    other_.reset();
    otherSocket_.reset();
    AdminSession::TearDown();
  }

  std::int32_t AddGroup(const std::string& Name, int Klasse) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    pg_.InitRecord(g.get());
    g->Navn.set(Name);
    g->Hovedgruppe.set("EPLE");
    g->Klasse = Klasse;
    EXPECT_TRUE(pg_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  // A sorting of 300 + 200 kg class 1 and 300 kg disposed, 1000 kg in.
  std::int32_t AddSorting(double Factor = 1) {
    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->Dato = 46000;
    s->MedlemsNr = 1001;
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->OvervektProsent = 5;
    const char* names[] = {"KL1 A", "KL1 B", "Utkast"};
    const double kg[] = {300, 200, 300};
    // Classes 1 and 2 both count as class 1 in the sums and 13 counts as disposed, so after the
    // first test's correction KgKlasse1 is 420 + 280 = 700 and KgUtkast is 300.
    const int cls[] = {1, 2, 13};
    for (int i = 0; i < 3; ++i) {
      s->Utgang[i].PrisGruppeNavn.set(names[i]);
      s->Utgang[i].Kg = static_cast<float>(kg[i] * Factor);
      s->Utgang[i].Klasse = static_cast<std::uint8_t>(cls[i]);
      // One kg above the sorted figure, so 301, 201 and 301 at factor 1. The difference shows
      // which of the two sets of figures the form has used.
      s->OrgKg[i] = static_cast<float>(kg[i] * Factor + 1);
    }
    s->KgInnveid = 1000;
    s->KassarInnveid = 4;
    s->KgSortert = 800 * Factor;
    s->AnmerkningLager.set("Tidlegare");
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  // Reads over the link and not through sortering_, so that a record in the table's cache cannot
  // stand in for the server's. The 0 takes no lock, unlike the 1 passed by the test that holds a
  // record.
  std::unique_ptr<TSorteringRecord> Stored(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(sortering_.TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }

  // Selects every line, in the order of Fps, which is also the order the form steps through. Each
  // call replaces view_, so a reference from an earlier call is no longer valid.
  TView& Grid(const std::vector<std::int32_t>& Fps) {
    view_ = std::make_unique<TView>();
    view_->ViewCtl.OversiktNr = 1;
    for (std::int32_t fp : Fps) view_->AddLine("old\told\told", fp);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Fps.size()); ++i) view_->AddToSelection(i);
    return *view_;
  }

  // A wrong or missing form is reported here but still returned as null, so a test has to check
  // the pointer before using it.
  TSorteringKorreksjon* Open(TView& G) {
    QWidget* w = OpenSorteringKorreksjon(nullptr, &G);
    auto* f = dynamic_cast<TSorteringKorreksjon*>(w);
    EXPECT_NE(f, nullptr);
    testsupport::Settle();
    return f;
  }

  // The expected texts, such as "300.00", depend on this decimal point.
  testsupport::FixedFormat format_{'.'};
  TdBFK fk_{nullptr};
  TdBPrisGruppe pg_{nullptr};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
  std::unique_ptr<TView> view_;
  std::unique_ptr<TClientSocket> otherSocket_;
  std::unique_ptr<TLink> other_;
};

TEST_F(SorteringKorreksjonForm, ASavedCorrectionCarriesItsFiguresMarkAndLogLine) {
  const std::int32_t fp = AddSorting();
  TSorteringKorreksjon* f = Open(Grid({fp}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle().toStdString(), "Post 1 av 1");
  EXPECT_FALSE(f->BtnLagre->isEnabled());
  EXPECT_EQ(f->EKg1[0]->GetStr(), "300.00");
  EXPECT_EQ(f->EInnveid->GetStr(), "1000.00");
  EXPECT_EQ(f->EKorrigert->GetStr(), "952.38");  // 1000 / 105 x 100

  // An unticked exit keeps its kg, and the ticked ones share what is left of the kg in: 1000 - 300
  // = 700 over 500 kg is a factor of 1.4, which takes 300 to 420 and 200 to 280.
  f->CKorriger[2]->setChecked(false);
  f->RKind[static_cast<std::size_t>(korreksjon::TKind::JusterSortert)]->click();
  f->BtnJuster->click();
  EXPECT_EQ(f->EKg2[0]->GetStr(), "420.00");
  EXPECT_EQ(f->EKg2[1]->GetStr(), "280.00");
  // An adjustment blocks a second one, and the choice of kind, until the form is saved or reset.
  EXPECT_FALSE(f->BtnJuster->isEnabled());
  EXPECT_FALSE(f->RKind[0]->isEnabled());
  EXPECT_TRUE(f->BtnLagre->isEnabled());
  f->BtnLagre->click();

  const auto s = Stored(fp);
  EXPECT_FLOAT_EQ(s->Utgang[0].Kg, 420);
  EXPECT_FLOAT_EQ(s->Utgang[1].Kg, 280);
  EXPECT_FLOAT_EQ(s->Utgang[2].Kg, 300);
  // The sum is taken over all exits, the unticked one included: 420 + 280 + 300.
  EXPECT_DOUBLE_EQ(s->KgSortert, 1000);
  EXPECT_DOUBLE_EQ(s->KgKlasse1, 700);
  EXPECT_DOUBLE_EQ(s->KgUtkast, 300);
  EXPECT_DOUBLE_EQ(s->ProsentKlasse1, 70);
  EXPECT_DOUBLE_EQ(s->ProsentUtkast, 30);
  EXPECT_NEAR(s->ProsentUtkast, s->KgUtkast / s->KgSortert * 100, 0.05);
  EXPECT_FLOAT_EQ(s->OrgKg[0], 301);  // the machine's figures stay
  EXPECT_NE(s->Header.UserCtl & 4, 0);
  // The log line goes in front of the note that was there, on a line of its own.
  EXPECT_EQ(s->AnmerkningLager.get(), "Juster ihht kg inn fra 800.0 til 1000.0\r\nTidlegare");
  EXPECT_FALSE(f->BtnLagre->isEnabled());
  EXPECT_TRUE(f->BtnJuster->isEnabled());
  // The saved sorting is the new start: S holds the stored kg.
  EXPECT_EQ(f->EKg1[0]->GetStr(), "420.00");
}

TEST_F(SorteringKorreksjonForm, AdjustAllSavesEverySortingItCanLockAndNamesTheOthers) {
  const std::int32_t a = AddSorting(1), b = AddSorting(2), c = AddSorting(3);
  // b is being edited at another client.
  other_ = SecondLink(otherSocket_);
  ASSERT_NE(other_, nullptr);
  auto held = MakeZeroed<TSorteringRecord>();
  // The 1 asks for the lock. The flag checked next proves that this client got it; without that, b
  // would be saved like the others.
  ASSERT_TRUE(other_->ReadRecord(sortering_.TableNo, b, 1, held.get(), sizeof *held));
  ASSERT_NE(held->Header.Flags & RecFlagLocked, 0);

  TView& grid = Grid({a, b, c});
  TSorteringKorreksjon* f = Open(grid);
  ASSERT_NE(f, nullptr);
  f->RKind[static_cast<std::size_t>(korreksjon::TKind::JusterKrProsentvis)]->click();
  f->EProsentJuster->SetStr("10");
  ui_.Messages.clear();
  // The question comes up inside the click, so its answer must be queued beforehand.
  ui_.Answers.push_back(mrYes);
  f->BtnJusterAlle->click();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].text, LanText("¦Juster¦Adjust¦Juster¦¦") + " 3 " +
                                      LanText("¦sorteringer¦records¦sorteringar¦¦"));
  // The closing notice names the sorting that was not saved.
  EXPECT_NE(ui_.Messages[1].text.find(std::to_string(b)), std::string::npos) << ui_.Messages[1].text;
  EXPECT_EQ(f->NotSaved(), std::vector<std::int32_t>{b});
  // The title counts the sortings worked through, including the one that could not be saved.
  EXPECT_EQ(f->windowTitle().toStdString(), "Justerert 3");
  const auto sa = Stored(a), sb = Stored(b), sc = Stored(c);
  // Ten percent is added to each sorting's own kg: 300 to 330 for a, 900 to 990 for c, and c's
  // total from 2400 to 2640.
  EXPECT_FLOAT_EQ(sa->Utgang[0].Kg, 330);
  EXPECT_FLOAT_EQ(sc->Utgang[0].Kg, 990);
  EXPECT_DOUBLE_EQ(sc->KgSortert, 2640);
  // The locked sorting keeps both its 600 kg and its unset corrected mark.
  EXPECT_FLOAT_EQ(sb->Utgang[0].Kg, 600);
  EXPECT_EQ(sb->Header.UserCtl & 4, 0);
  EXPECT_EQ(sc->AnmerkningLager.get().rfind("Juster valgte kg prosentvis med 10.0 prosent fra 2 400 til 2 640 kg", 0), 0u)
      << sc->AnmerkningLager.get();
  // The lines worked through are no longer selected.
  EXPECT_EQ(grid.SelectedCount(), 1);
}

TEST_F(SorteringKorreksjonForm, ResetAndResetOrgBringBackTheStartAndTheMachinesFigures) {
  const std::int32_t kl1 = AddGroup("MASKIN KL1", 1);
  const std::int32_t fp = AddSorting();
  {
    auto s = MakeZeroed<TSorteringRecord>();
    ASSERT_TRUE(sortering_.ReadAndCheckLock(fp, s.get()));
    // Exit 1 gets a machine price group to return to, while exit 2 has none and is expected to get
    // back only its kg.
    s->OrgPrisGruppe[0] = static_cast<std::int16_t>(kl1);
    s->OrgPrisGruppe[1] = 0;
    ASSERT_TRUE(sortering_.WriteRecord(s.get()));
  }
  TSorteringKorreksjon* f = Open(Grid({fp}));
  ASSERT_NE(f, nullptr);
  f->RKind[static_cast<std::size_t>(korreksjon::TKind::JusterKrProsentvis)]->click();
  f->EProsentJuster->SetStr("-10");
  f->BtnJuster->click();
  EXPECT_EQ(f->EKg2[0]->GetStr(), "270.00");
  // The log line is put in the note field at the adjustment, before anything is saved, so a reset
  // has to take it out again.
  const std::string logged = f->EAnmerkningLager->GetStr();
  EXPECT_EQ(logged.rfind("Juster valgte kg prosentvis med -10.0", 0), 0u);

  // Typed after the adjustment to show that a reset leaves the kg in alone, while it empties the
  // corrected column and restores the note.
  f->EInnveid->SetStr("990");
  f->BtnReset->click();
  EXPECT_EQ(f->EKg1[0]->GetStr(), "300.00");
  EXPECT_EQ(f->EKg2[0]->GetStr(), "");
  EXPECT_EQ(f->EInnveid->GetStr(), "990.00");
  EXPECT_EQ(f->EAnmerkningLager->GetStr(), "Tidlegare");
  EXPECT_TRUE(f->BtnJuster->isEnabled());
  EXPECT_TRUE(f->BtnLagre->isEnabled());

  f->BtnResetOrg->click();
  // The record holds only the group's number here; the name comes from the price group it points
  // to.
  EXPECT_EQ(f->ENavn[0]->GetStr(), "MASKIN KL1");
  EXPECT_EQ(f->EKg1[0]->GetStr(), "301.00");
  EXPECT_EQ(f->EKg1[1]->GetStr(), "201.00");
  f->BtnLagre->click();
  const auto s = Stored(fp);
  EXPECT_EQ(s->Utgang[0].PrisGruppe, kl1);
  EXPECT_EQ(s->Utgang[0].PrisGruppeNavn.get(), "MASKIN KL1");
  EXPECT_EQ(s->Utgang[0].Klasse, 1);
  EXPECT_FLOAT_EQ(s->Utgang[0].Kg, 301);
  EXPECT_FLOAT_EQ(s->Utgang[2].Kg, 301);
  // An empty corrected column saves the sorted kg, never zeros.
  EXPECT_DOUBLE_EQ(s->KgSortert, 803);
  EXPECT_DOUBLE_EQ(s->KgInnveid, 990);
}

TEST_F(SorteringKorreksjonForm, NextReadsTheStoredSortingAndASettledOneIsNotSaved) {
  const std::int32_t a = AddSorting(1), b = AddSorting(2);
  TView& grid = Grid({a, b});
  TSorteringKorreksjon* f = Open(grid);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->BtnNeste->isEnabled());
  // b changes on the server after its record was cached here, and is settled.
  auto cached = MakeZeroed<TSorteringRecord>();
  // Keeps a copy from before the change, to be put back into the cache below.
  ASSERT_TRUE(sortering_.GetRecord(b, cached.get()));
  {
    auto s = MakeZeroed<TSorteringRecord>();
    ASSERT_TRUE(sortering_.ReadAndCheckLock(b, s.get()));
    s->Utgang[0].Kg = 777;
    // A value other than 0 here is what makes the sorting settled, and the save is refused because
    // of it.
    s->AvrekningBetaling = 9;
    ASSERT_TRUE(sortering_.WriteRecord(s.get()));
  }
  // Puts the outdated copy back after the write. The cache now says 600 kg and the server 777, so
  // the form can only show 777 if it reads from the server.
  sortering_.Cache.Store(cached.get());
  f->BtnNeste->click();
  EXPECT_EQ(f->CurrentFp(), b);
  EXPECT_EQ(f->windowTitle().toStdString(), "Post 2 av 2");
  EXPECT_EQ(f->EKg1[0]->GetStr(), "777.00");
  EXPECT_FALSE(f->BtnNeste->isEnabled());
  const std::int32_t savedLevel = CurrentUser.Level;
  // CurrentUser is shared beyond this test, hence the saved level. The refusal is expected at
  // level 9 too.
  CurrentUser.Level = 9;
  f->RKind[static_cast<std::size_t>(korreksjon::TKind::JusterKrProsentvis)]->click();
  f->EProsentJuster->SetStr("10");
  f->BtnJuster->click();
  ui_.Messages.clear();
  f->BtnLagre->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, LanText(TdBSortering::SettledSortingText));
  CurrentUser.Level = savedLevel;
  // The adjustment would have given 854.7 kg, so 777 shows that nothing was written.
  EXPECT_FLOAT_EQ(Stored(b)->Utgang[0].Kg, 777);
}

}  // namespace
