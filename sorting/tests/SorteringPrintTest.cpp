// The printout of one sorting as a PDF, read back with pdftotext: the
// heading rows, the deliveries with their unit, the class sums, only the
// exits with kg, class names only for exits with a class, and the totals.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringCalc.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::Has;
using pdftest::PdfText;

class SorteringPrint : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    AdminSession::TearDown();
  }

  void AddTables() override {
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
  }

  std::unique_ptr<TSorteringRecord> ASorting() {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = 501;
    l->Enhet.set("STORKASSE");
    EXPECT_TRUE(levering_.WriteRecord(l.get()));

    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->Dato = EncodeDayNumber(3, 6, 2024);
    s->MedlemsNr = 4711;
    s->MedlemNavn.set("Aas, Per");
    s->SalgsOrg.set("SS1");
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->KassarInnveid = 12;
    s->KgInnveid = 260.5;
    s->RegistrertAv.set("Kari Sorterer");
    s->Anmerkning.set("Litt rote");
    s->AnmerkningLager.set("Hylle 4");
    s->Levering[0] = {l->Header.RecNo, 501, 12, 255.5};
    s->Levering[6] = {99, 999, 1, 1};  // beyond the five entries: never printed
    auto exit = [&](int i, const char* name, float kg, std::uint8_t klasse) {
      s->Utgang[i].PrisGruppeNavn.set(name);
      s->Utgang[i].Kg = kg;
      s->Utgang[i].Klasse = klasse;
    };
    exit(0, "Klasse1Stor", 150.25f, 1);
    exit(1, "Klasse2Smaa", 50.5f, 4);
    exit(2, "Tomutgang", 0, 1);
    exit(3, "Utenklasse", 20, 0);
    exit(4, "Kasserte", 30, 13);
    s->Ferdigvare[0].VareNavn.set("Eplepose");
    s->Ferdigvare[0].Antall = 40;
    s->KgOvervekt = 4.75;
    CalcSorteringSums(*s);
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s;
  }

  testsupport::FixedFormat format_{'.'};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
};

TEST_F(SorteringPrint, TheSortingOnPaperAsPdf) {
  CurrentLan = 2;
  const TLoginProfile saved = LoginProfile;
  LoginProfile.StaffLogin = true;
  auto s = ASorting();
  std::string file = "Sortering";
  ASSERT_TRUE(sortering_.PrintRecordToPdf(nullptr, "Sorting", file, s.get(), false));
  const std::string text = PdfText(file);
  for (const char* part :
       {"Date", "03.06.2024", "Member", "4711 Aas, Per", "DeliveryNo", "Class 1", "Class 2",
        "Disposed", "Organisation", "SS1", "EPLE", "AROMA", "260.50", "Entered by",
        "Kari Sorterer", "STORKASSE", "255.5", "Klasse1Stor", "150.25", "Klasse2Smaa", "50.50",
        "Utenklasse", "Kasserte", "Eplepose", "40", "Packed", "Overweight", "4.75", "Total",
        "Litt rote", "Anm.Lager", "Hylle 4"})
    EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;
  EXPECT_TRUE(Has(text, "Sortering " + std::to_string(s->Header.RecNo))) << text;
  // An exit without kg is not printed; entries beyond the fifth neither.
  EXPECT_FALSE(Has(text, "Tomutgang")) << text;
  EXPECT_FALSE(Has(text, "999")) << text;
  // "Pakka" is the exits' kg: 150.25 + 50.5 + 20 + 30.
  EXPECT_TRUE(Has(text, "250.75")) << text;
  // Class names of the classes used, percentages of the sorted kg.
  EXPECT_TRUE(Has(text, SorteringKlasseName(1))) << text;
  EXPECT_TRUE(Has(text, SorteringKlasseName(13))) << text;
  EXPECT_TRUE(Has(text, PercentText(150.25, s->KgSortert))) << text;

  // Not a staff login: no store note.
  LoginProfile.StaffLogin = false;
  std::string second = "SorteringKunde";
  ASSERT_TRUE(sortering_.PrintRecordToPdf(nullptr, "Sorting", second, s.get(), false));
  EXPECT_FALSE(Has(PdfText(second), "Hylle 4"));
  LoginProfile = saved;
}

}  // namespace
