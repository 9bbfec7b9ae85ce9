// The extended treatment form against a real StandInServer, on a fixed
// clock: the fluid that the sprayer's output and driving speed give, a
// product past its last usage year refused and one in its last year taken
// with a warning, the day limits by user level and age, the type-1 save
// check, Cancel putting back the treatment that the fertiliser computation
// wrote (and deleting a new one written for it), and the fertiliser
// content as the server computes it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fields/FeltOversikt.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytEdit2.h"
#include "fields/spray/SproytOversikt.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::FieldText;
using testsupport::Settle;
using testsupport::TypeOver;

// 15 June 2026, noon.
const double kSe2TestNow = EncodeDateValue(2026, 6, 15) + 0.5;
std::int32_t Se2TestToday() { return static_cast<std::int32_t>(EncodeDateValue(2026, 6, 15)); }

class SproytEdit2Form : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFelt, felt_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, link_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterSproytEdit2();
    TdBSproyt::SetExtendedJournal(true);
    SetClock([] { return kSe2TestNow; });
    level_ = CurrentUser.Level;
  }
  void BeforeClose() override {
    TdBSproyt::SetExtendedJournal(false);
    TSproytOversikt::RecalcStep().Reset();
    FeltSpecialUser().Reset();
    CurrentUser.Level = level_;
    SetClock({});
  }

  // A product of the register: its dose per daa (thousandths), last usage
  // year and fertiliser contents (percent, all alike).
  std::int32_t Product(const std::string& Name, std::int32_t PrDaa, std::int32_t LastYear,
                       double Content = 0, std::int32_t Price = 0, std::int32_t Delay = 0) {
    auto m = std::make_unique<TMiddelRecord>();
    std::memset(m.get(), 0, sizeof *m);
    middel_.InitRecord(m.get());
    m->Navn.set(Name);
    m->KortNavn.set(Name);
    m->PrDaa = PrDaa;
    m->SisteBruksAar = LastYear;
    m->Pris = Price;
    m->HenteFrist = Delay;
    for (double& g : m->Gjodsel) g = Content;
    for (auto& b : m->Behandling) b = 1;
    EXPECT_TRUE(middel_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // A stored treatment of Type dated Age days before today, on 2 daa and
  // 1000 m of row, with product ProductFp in row 0 (0: no product).
  std::int32_t Treatment(std::int32_t Type, std::int32_t Age, std::int32_t ProductFp = 0,
                         std::int32_t PickingDelay = 14) {
    auto r = std::make_unique<TSproytRecord>();
    std::memset(r.get(), 0, sizeof *r);
    sproyt_.InitRecord(r.get());
    r->Dato = Se2TestToday() - Age;
    r->JobType = Type;
    r->Hovedgruppe.set("EPLE");
    r->Tittel.set("Skurv");
    r->MengdeDivisor = SprayTypeDivisor(Type);
    r->KonsFaktor = 1;
    r->Areal = 2;
    r->ArealUtenforStripe = 2;
    r->RadLengde = 1000;
    r->AlternativVurdert = 1;
    r->HenteFrist = PickingDelay;
    r->TankVolum = 500;
    r->Anmerk.set("First note");
    r->TimeStart = 8;
    r->TimeSlutt = 10;
    if (ProductFp > 0) {
      r->Middel[0].Navn.set("Start");
      r->Middel[0].MiddelFp = ProductFp;
      r->Middel[0].Mengde = 600;
      r->Middel[0].PrDaa = 300;
      r->Middel[0].HenteFrist = PickingDelay;
    }
    EXPECT_TRUE(sproyt_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }
  static std::int32_t SprayTypeDivisor(std::int32_t Type) {
    return Type == 1 || (Type >= 5 && Type <= 8) ? 1000 : 1;
  }

  TSproytEdit2* Open(std::int32_t Fp) {
    auto* f = dynamic_cast<TSproytEdit2*>(sproyt_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr) << "no extended form for treatment " << Fp;
    if (!f) return nullptr;
    f->ShowForm();
    Settle();
    return f;
  }

  // Clicks the product box of Row and picks product Fp in the search.
  void Choose(TSproytEdit2* F, int Row, std::int32_t Fp) {
    testsupport::WhenModal<TViewForm>([Fp](TViewForm* v) {
      EXPECT_GE(v->View->SelectFp(Fp), 0) << "product " << Fp << " not listed";
      v->SetModalResult(mrOk);
    });
    QTest::mouseClick(F->EMiddel[Row], Qt::LeftButton);
    Settle();
  }

  TSproytRecord StoredTreatment(std::int32_t Fp) { return Stored<TSproytRecord>(sproyt_, Fp); }

  TdBFelt felt_{nullptr};
  TdBMiddel middel_{nullptr};
  TdBMiddelIkkeBlande pairs_{nullptr};
  TdBSproyt sproyt_{nullptr};
  TdBSproytLink link_{nullptr};
  std::int32_t level_ = 11;
};

// The body of a treatment without its header (which the server stamps).
std::string Body(const TSproytRecord& R) {
  return std::string(reinterpret_cast<const char*>(&R) + 49, sizeof R - 49);
}

TEST_F(SproytEdit2Form, FluidFollowsTheSprayersOutputAndDrivingSpeed) {
  const std::int32_t fp = Treatment(SproytType::Plantevern, 3, Product("Captan", 300, 0));
  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->ELiterTot->isReadOnly());
  f->ELPrMin[0]->SetFloat(30);
  TypeOver(f->EKmh[0], "10");
  // 1000 m at 10 km/h take 360 s: 30 l/min give 180 litres.
  EXPECT_EQ(f->ELiterTot->GetInt(), 180);
  EXPECT_EQ(f->ELiterPr100m->GetInt(), 18);
  EXPECT_EQ(f->ELiterPrDaa->GetInt(), 90);
  // Another nozzle state shows the speed that the 180 litres ask for.
  TypeOver(f->ELPrMin[1], "25");
  EXPECT_NEAR(f->EKmh[1]->GetFloat(), 8.33, 0.006);
  EXPECT_NEAR(f->ESec[1]->GetFloat(), 43.2, 0.05);
  EXPECT_NEAR(f->EKmh[0]->GetFloat(), 10, 1e-9);  // the typed speed stays

  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  const TSproytRecord r = StoredTreatment(fp);
  EXPECT_EQ(r.LiterVann, 180);
  EXPECT_EQ(r.LiterPrDaa, 90);
  EXPECT_EQ(r.LiterPr100m, 18);
  EXPECT_DOUBLE_EQ(r.Ytelse0, 30);
  EXPECT_DOUBLE_EQ(r.Fart0, 10);
  EXPECT_DOUBLE_EQ(r.Ytelse1, 25);
  EXPECT_NEAR(r.Sek100m1, 43.2, 0.05);
}

TEST_F(SproytEdit2Form, ProductPastItsLastUsageYearIsRefused) {
  const std::int32_t expired = Product("Gammel", 300, 2025);
  const std::int32_t lastYear = Product("Sisteaar", 300, 2026, 0, 200, 21);
  const std::int32_t fp = Treatment(SproytType::Plantevern, 1, Product("Captan", 300, 0));
  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);

  Choose(f, 1, expired);
  EXPECT_TRUE(MessageShown("Last usage year is 2025")) << LastMessage();
  EXPECT_EQ(FieldText(f, "EMiddel1"), "");  // the row stays as it was
  EXPECT_EQ(f->Current().Middel[1].MiddelFp, 0);

  Choose(f, 1, lastYear);
  EXPECT_TRUE(MessageShown("Last usage year, use the rest this year !!")) << LastMessage();
  EXPECT_EQ(FieldText(f, "EMiddel1"), "Sisteaar");
  EXPECT_EQ(f->Current().Middel[1].MiddelFp, lastYear);
  // 300 g per daa on 2 daa; 600 g at 200 per kg cost 120; its picking
  // delay of 21 days is the treatment's now.
  EXPECT_NEAR(f->EPrDa[1]->GetFloat(), 300, 1e-6);
  EXPECT_NEAR(f->EMengd[1]->GetFloat(), 600, 1e-6);
  EXPECT_NEAR(f->EPris[1]->GetFloat(), 120, 1e-6);
  EXPECT_EQ(f->EHenteFrist->GetInt(), 21);
}

TEST_F(SproytEdit2Form, DayLimitsByLevelAndAge) {
  const std::int32_t product = Product("Captan", 300, 0);
  struct Case {
    const char* What;
    std::int32_t Level;
    bool Service;
    std::int32_t Age;
    bool ReadOnly;   // nothing can be saved
    bool NoteOnly;   // only note and effect
    const char* Caption;
  } cases[] = {
      {"level 3 at 14 days", 3, false, 14, false, false, nullptr},
      {"level 3 at 15 days", 3, false, 15, false, true, "You can only edit note and effect after 90 days"},
      {"level 9 at 200 days", 9, false, 200, true, false, "You cannot edit after 90 days"},
      {"level 10 at 200 days", 10, false, 200, false, false, nullptr},
      {"service user at 200 days", 3, true, 200, false, true,
       "You can only edit note and effect after 90 days"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CurrentUser.Level = c.Level;
    FeltSpecialUser().Set([s = c.Service] { return s; });
    const std::int32_t fp = Treatment(SproytType::Plantevern, c.Age, product);
    TSproytEdit2* f = Open(fp);
    ASSERT_NE(f, nullptr);
    const bool editsAll = !c.ReadOnly && !c.NoteOnly;
    EXPECT_EQ(f->OKBtn->isEnabled(), !c.ReadOnly);
    EXPECT_EQ(f->ComboType->isEnabled(), editsAll);
    EXPECT_EQ(!f->EKl1->isReadOnly(), editsAll);
    EXPECT_EQ(f->GMiddel->isEnabled() && !f->EMengd[0]->isReadOnly(), editsAll);
    EXPECT_EQ(f->CTettTraktor->isEnabled() && !f->ReadOnly(), editsAll);
    EXPECT_EQ(!f->MAnmerk->isReadOnly(), !c.ReadOnly);
    EXPECT_TRUE(f->BtnGetRow->isEnabled());
    if (c.Caption) {
      EXPECT_EQ(f->Caption(), c.Caption);
      EXPECT_EQ(f->BtnGetRow->text().toStdString(), "Show fields");
      EXPECT_EQ(f->BtnGetRow->Tag(), 1);
    }
    if (c.NoteOnly) {
      // The note is saved; the rest stays as stored.
      f->MAnmerk->setPlainText("Later note");
      f->REffectGood->setChecked(true);
      QTest::mouseClick(f->OKBtn, Qt::LeftButton);
      Settle();
      const TSproytRecord r = StoredTreatment(fp);
      EXPECT_EQ(r.Anmerk.get(), "Later note");
      EXPECT_EQ(r.Effekt, 1);
      EXPECT_EQ(r.JobType, SproytType::Plantevern);
    } else {
      testsupport::KeepChangeWatch watch;
      QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
      Settle();
    }
  }
}

TEST_F(SproytEdit2Form, SprayingWithProductsNeedsAPickingDelay) {
  const std::int32_t fp = Treatment(SproytType::Plantevern, 1, Product("Captan", 300, 0), 0);
  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  f->EFrist[0]->clear();
  f->EHenteFrist->clear();
  f->MAnmerk->setPlainText("Changed");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Banned days missing")) << LastMessage();
  EXPECT_FALSE(f->Closed());
  EXPECT_EQ(StoredTreatment(fp).Anmerk.get(), "First note");
  // With the alternatives not considered the save is refused too.
  f->EHenteFrist->SetInt(7);
  f->CJudgeOther->setChecked(false);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Check for alternative treatment missing")) << LastMessage();
  f->CJudgeOther->setChecked(true);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(StoredTreatment(fp).Anmerk.get(), "Changed");
  EXPECT_EQ(StoredTreatment(fp).HenteFrist, 7);
}

TEST_F(SproytEdit2Form, CancelPutsBackTheTreatmentWrittenForTheFertiliser) {
  const std::int32_t start = Product("Kalksalpeter", 300, 0, 10);
  const std::int32_t added = Product("Kalimagnesia", 200, 0, 10);
  const std::int32_t fp = Treatment(SproytType::GjodslingFlate, 2, start);
  const TSproytRecord before = StoredTreatment(fp);
  std::string linksBefore, linksAfter;
  const bool linksKnown = link_.GetFieldLinks(fp, linksBefore);
  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->TabSheetFertilizer->isVisible());
  EXPECT_EQ(f->Divisor(), 1);

  Choose(f, 1, added);
  ASSERT_EQ(FieldText(f, "EMiddel1"), "Kalimagnesia");
  // The fertiliser computation stored the treatment with the new product
  // before OK (0.2 kg per daa on 2 daa).
  const TSproytRecord written = StoredTreatment(fp);
  EXPECT_EQ(written.Middel[1].Navn.get(), "Kalimagnesia");
  EXPECT_NEAR(written.Middel[1].Mengde, 0.4, 1e-6);

  testsupport::KeepChangeWatch watch;
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  const TSproytRecord after = StoredTreatment(fp);
  EXPECT_EQ(after.Middel[1].Navn.get(), "");
  EXPECT_EQ(Body(after), Body(before));
  EXPECT_EQ(link_.GetFieldLinks(fp, linksAfter), linksKnown);
  EXPECT_EQ(linksAfter, linksBefore);
  // The lock was given back: the record can be locked again.
  TSproytRecord again{};
  EXPECT_TRUE(sproyt_.ReadAndLock(fp, &again));
  sproyt_.UnlockRecord(&again);
}

TEST_F(SproytEdit2Form, CancelDeletesANewTreatmentNumberedForTheFertiliser) {
  const std::int32_t product = Product("Kalksalpeter", 300, 0, 10);
  TSproytRecord r{};
  std::memset(&r, 0, sizeof r);
  sproyt_.InitRecord(&r);
  r.Dato = Se2TestToday();
  r.JobType = SproytType::GjodslingFlate;
  r.Hovedgruppe.set("EPLE");
  auto* f = dynamic_cast<TSproytEdit2*>(sproyt_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  Settle();
  Choose(f, 0, product);
  const std::int32_t fp = HeaderRecNo(f->EditRecord());
  ASSERT_GT(fp, 0) << "the fertiliser computation needs a stored treatment";
  TSproytRecord stored{};
  ASSERT_TRUE(dBLink->ReadRecord(sproyt_.TableNo, fp, 0, &stored, sizeof stored));
  EXPECT_EQ(stored.Middel[0].Navn.get(), "Kalksalpeter");

  testsupport::KeepChangeWatch watch;
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  const bool read = dBLink->ReadRecord(sproyt_.TableNo, fp, 0, &stored, sizeof stored);
  EXPECT_FALSE(read && (stored.Header.Flags & RecFlagActive) != 0)
      << "the new treatment written for the fertiliser is deleted";
}

// Needs the stand-in's fertiliser content of the treatment table (function
// 2005 of "SPROYT").
TEST_F(SproytEdit2Form, FertiliserContentAsTheServerComputesIt) {
  const std::int32_t start = Product("Fullgjodsel", 300, 0, 10);
  const std::int32_t added = Product("Kalisalpeter", 500, 0, 20);
  const std::int32_t fp = Treatment(SproytType::GjodslingFlate, 2, start);
  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  Choose(f, 1, added);
  const TSproytGjodselInnhold c = sproyt_.GetFertilizerContent(fp);
  ASSERT_GT(c.NitrogenTotal, 0) << "the server computed no nitrogen";
  ASSERT_GT(c.Kalium, 0);
  EXPECT_NEAR(f->EGjNitrogen->GetFloat(), c.NitrogenTotal, 0.01);
  EXPECT_NEAR(f->EGjKalium->GetFloat(), c.Kalium, 0.01);
  EXPECT_NEAR(f->EKgDaNitrogen->GetFloat(), c.NitrogenTotal / 2, 0.01);
  EXPECT_NEAR(f->ENK->GetFloat(), c.Kalium / c.NitrogenTotal, 0.01);
  // Saved with the figures shown.
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  const TSproytRecord r = StoredTreatment(fp);
  EXPECT_NEAR(r.Kalium, c.Kalium, 0.01);
  EXPECT_NEAR(r.NKFaktor, c.Kalium / c.NitrogenTotal, 0.01);
}


// Needs the stand-in's field list for the spraying forms (view 1002/1013 of
// "Felt"), the link functions 2001 and 2002 and the link list 0/1003 of
// "SproytLink".
TEST_F(SproytEdit2Form, FertigationLinksTheFieldsAndTakesMinutesPerField) {
  auto field = [this](double Area, std::int32_t Trees) {
    auto f = std::make_unique<TFeltRecord>();
    std::memset(f.get(), 0, sizeof *f);
    felt_.InitRecord(f.get());
    f->MedlemFp = 5;
    f->MedlemsNr = 105;
    f->Hovedgruppe.set("EPLE");
    f->PlanteDato = EncodeDayNumber(1, 4, 2018);
    f->Areal = Area;
    f->AntallTre = Trees;
    f->Dryppvanning = 2;
    EXPECT_TRUE(felt_.WriteRecord(f.get()));
    return f->Header.RecNo;
  };
  const std::int32_t north = field(1.5, 100);
  const std::int32_t south = field(2.5, 200);
  auto r = std::make_unique<TSproytRecord>();
  std::memset(r.get(), 0, sizeof *r);
  sproyt_.InitRecord(r.get());
  r->MedlemFp = 5;
  r->MedlemsNr = 105;
  r->Dato = Se2TestToday();
  r->JobType = SproytType::Plantevern;
  r->Hovedgruppe.set("EPLE");
  r->MengdeDivisor = 1000;
  ASSERT_TRUE(sproyt_.WriteRecord(r.get()));
  const std::int32_t fp = r->Header.RecNo;
  const TSproytRecord before = StoredTreatment(fp);

  TSproytEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  // The user picks fertigation: the grower's fields of the main group are
  // linked with their sums.
  testsupport::ChooseIndex(f->ComboType, SproytType::Gjodselvanning);
  Settle();
  std::string links;
  ASSERT_TRUE(link_.GetFieldLinks(fp, links));
  EXPECT_NE(links.find(std::to_string(north)), std::string::npos) << links;
  EXPECT_NE(links.find(std::to_string(south)), std::string::npos) << links;
  EXPECT_NEAR(f->Current().Areal, 4.0, 1e-4);
  EXPECT_EQ(f->Current().AntTre, 300);
  EXPECT_NEAR(f->EAreal->GetFloat(), 4.0, 1e-4);
  EXPECT_TRUE(f->BtnVatningstid->isVisible());

  // Minutes typed per field: a number is stored in the field's link, a
  // text that is no number is refused with a message and changes nothing.
  std::int32_t firstLink = 0, secondLink = 0;
  testsupport::WhenModal<TdBForm>([&](TdBForm* d) {
    TView* v = d->View;
    ASSERT_EQ(v->LineCount(), 2);
    firstLink = v->Lines().GetFp(0);
    secondLink = v->Lines().GetFp(1);
    testsupport::TypeIntoCell(*v, firstLink, 4, "15");
    EXPECT_TRUE(MessageTexts().empty());
    testsupport::TypeIntoCell(*v, secondLink, 4, "abc");
    EXPECT_TRUE(MessageShown("\"abc\"")) << LastMessage();
    EXPECT_EQ(v->Cell(1, 4), "0");
    d->SetModalResult(mrOk);
  });
  f->BtnVatningstid->click();
  Settle();
  ASSERT_GT(firstLink, 0);
  EXPECT_EQ(Stored<TSproytLinkRecord>(link_, firstLink).Minutter, 15);
  EXPECT_EQ(Stored<TSproytLinkRecord>(link_, secondLink).Minutter, 0);
  EXPECT_EQ(f->Current().GjVannMinutter, 15);

  // Cancel: the treatment has no fields again and is as it was.
  testsupport::KeepChangeWatch watch;
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(link_.GetFieldLinks(fp, links));
  EXPECT_EQ(TrimText(links), "");
  EXPECT_EQ(Body(StoredTreatment(fp)), Body(before));
}


TEST_F(SproytEdit2Form, ATreatmentSavedUnchangedKeepsWhatItHolds) {
  const std::int32_t fp = Treatment(SproytType::Plantevern, 3, Product("Captan", 300, 0));
  {
    TSproytRecord r = StoredTreatment(fp);
    ASSERT_TRUE(sproyt_.ReadAndLock(fp, &r));
    r.BehandletAv.set("Kari");
    r.Skadegjorer.set("Skurv");
    r.Begrunnelse.set("Etter varsel");
    r.VannKravFulgt = 1;
    r.Hansker = 1;
    r.Skyet = 1;
    r.Kurativ = 1;
    r.SproyteMedBom = 1;
    r.VindRetning = 3;
    r.VindStyrke = 4;
    r.Temperatur = 17;
    r.Effekt = 2;
    r.BlandetIVann = 1;
    r.LiterVann = 600;
    r.LiterPrDaa = 300;
    r.LiterPr100m = 60;
    r.Ytelse0 = 30;
    r.Fart0 = 10;
    r.Sek100m0 = 36;
    r.Trykk = 8;
    r.Middel[0].PrTre = 2.5f;
    r.Middel[0].Pr100m = 60;
    ASSERT_TRUE(sproyt_.WriteRecord(&r));
    sproyt_.UnlockRecord(&r);
  }
  // A treatment without an injector share is read as 1 %, and saved so.
  TSproytRecord before = StoredTreatment(fp);
  before.GjVannInjektorProsent = 1;

  // Shown, saved without a change, opened again and saved again.
  for (int round = 0; round < 2; ++round) {
    TSproytEdit2* f = Open(fp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ESproytAv->GetStr(), "Kari");
    EXPECT_EQ(f->ComboGrunn->currentText().toStdString(), "Etter varsel");
    EXPECT_EQ(f->CVindRetning->currentIndex(), 3);
    EXPECT_TRUE(f->CHanskar->isChecked());
    EXPECT_FALSE(f->CBoots->isChecked());
    EXPECT_TRUE(f->REffectMedium->isChecked());
    EXPECT_EQ(f->MAnmerk->toPlainText().toStdString(), "First note");
    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(testsupport::OpenWindows<TSproytEdit2>().empty()) << "Lagre leaves the form open";
    const TSproytRecord after = StoredTreatment(fp);
    EXPECT_EQ(Body(after), Body(before)) << "round " << round;
  }
}

TEST_F(SproytEdit2Form, TheProductBoxNamesTheUnitOfItsLines) {
  struct TCase {
    std::int32_t Type;
    const char* Unit;
  };
  for (const TCase& c : {TCase{SproytType::Plantevern, "gr or ml"}, TCase{SproytType::GjodslingFlate, "kg"},
                         TCase{SproytType::Pollinering, "Hives"}}) {
    TSproytEdit2* f = Open(Treatment(c.Type, 1));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->GMiddel->title().toStdString().find(c.Unit), std::string::npos)
        << "type " << c.Type << ": " << f->GMiddel->title().toStdString();
    f->close();
    Settle();
  }
}

}  // namespace
