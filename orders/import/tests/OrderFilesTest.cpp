// Order files turned into orders against a real stand-in: the fixtures of
// tests/data (Windows-1252) read by the dropped-file handlers, the orders
// stored and the overview of the imported lines, and the messages that
// stop an import.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/import/OrderFiles.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"

namespace {

// ORDER_IMPORT_DATA comes from the build and names the folder of the fixture files.
std::string Data(const std::string& Name) { return std::string(ORDER_IMPORT_DATA) + "/" + Name; }

// Gives each test a session with one member, two items and a bare main window, then runs an
// importer on a file and reads the stored orders back. The seeded values are chosen so that the
// tests can tell which record each order field was filled from.
class OrderFiles : public testsupport::AdminSession {
 protected:
  // The tables the import touches: members and items to look up, orders to store.
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
  }
  void AfterBind() override {
    // CurrentUser is global, so the old value is kept and put back in BeforeClose. The name set
    // here is what the tests expect as the person who ordered.
    savedUser_ = CurrentUser;
    CurrentUser.Name.set("Ola Kontor");
    // The member can be found both by number and by Gln. Rute and RabattNett are set because they
    // should turn up in the order as delivery method and discount.
    customer_ = AddMember(4711, "Bakeriet", "Lille", [](TMedlemRecord& m) {
      m.Gln = 7040000000017;
      m.Rute.set("BIL2");
      m.RabattNett = 5;
    });
    aroma_ = AddItem("1001", "Aroma eple 4 kg", 120, "Holdes kjølig");
    paere_ = AddItem("1002", "Pære Conference", 99, "");
    main_ = std::make_unique<QWidget>();
  }
  void BeforeClose() override {
    // The window owns the overview, so it must go while the session is still open.
    main_.reset();
    CurrentUser = savedUser_;
  }

  // Stores a member and returns its record number, which the orders refer to as MedlemFp. Adjust
  // may be null and runs before the record is written, so what it sets is stored too.
  std::int32_t AddMember(std::int32_t No, const char* Last, const char* First,
                         const std::function<void(TMedlemRecord&)>& Adjust) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    if (Adjust) Adjust(*m);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Price becomes the order's price and Note the first line of its remark, as the tests check. The
  // returned record number is compared with VareFp.
  std::int32_t AddItem(const char* No, const char* Name, double Price, const char* Note) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->VareNr.set(No);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->PrisUt = Price;
    v->MvaProsent = 15;
    v->KgPrEnhet = 4;
    v->Anmerkning.set(Note);
    v->Lokasjon.set("L1");
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // The active orders as the server holds them, in record order.
  std::vector<TBestillingRecord> Orders() {
    std::vector<TBestillingRecord> out;
    std::int32_t pos = 0;
    auto o = std::make_unique<TBestillingRecord>();
    // ReadNext moves pos along through the table. Bit 1 of Flags marks an active record; others
    // are passed over.
    while (bestilling_.ReadNext(pos, 0, 1, o.get()))
      if (o->Header.Flags & 1) out.push_back(*o);
    return out;
  }

  // Runs the import with every message answered with OK; the messages.
  std::vector<std::string> Import(void (*Importer)(QWidget*, const std::string&),
                                  const std::string& File) {
    // Must exist before the importer runs, since it answers the dialogs that would otherwise wait
    // for a user. Its texts are in the order shown.
    testsupport::MessageAnswerer answer(mrOk);
    Importer(main_.get(), Data(File));
    // Lets queued window events run, so the overview can be checked as the user would see it.
    QApplication::processEvents();
    return answer.texts;
  }

  // The import writes the day into the remark, so the expected text is built from the same clock,
  // with the time of day cut off by floor.
  std::string Today() { return DateText(false, false, std::floor(NowDateTime())); }

  // Fixes the separators, so numbers such as "2,5" and the dates in the remarks do not depend on
  // the machine's settings.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TCurrentUser savedUser_{};
  std::unique_ptr<QWidget> main_;
  std::int32_t customer_ = 0, aroma_ = 0, paere_ = 0;
};

// The full check of one order: type and customer, item and price, dates, remark, and the overview
// that lists it.
TEST_F(OrderFiles, AnOwnFileOfThreeLinesImportsItsLine) {
  EXPECT_TRUE(Import(ImportOrderFile, "SV-Ordre-three-lines.txt").empty());
  const std::vector<TBestillingRecord> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  const TBestillingRecord& o = orders[0];
  EXPECT_EQ(o.BestillingType, BestillingWeb);
  EXPECT_EQ(o.KundeNr, 4711);
  EXPECT_EQ(o.MedlemFp, customer_);
  EXPECT_EQ(o.VareFp, aroma_);
  EXPECT_EQ(o.VareNr.get(), "1001");
  EXPECT_EQ(o.VareTekst.get(), "Aroma eple 4 kg");
  EXPECT_DOUBLE_EQ(o.Antall, 12);
  EXPECT_DOUBLE_EQ(o.Pris, 120);
  // 12 x 120 = 1440: the 5 percent discount is stored beside the amount and not taken off it.
  EXPECT_DOUBLE_EQ(o.Belop, 1440);
  EXPECT_DOUBLE_EQ(o.Rabatt, 5);
  EXPECT_EQ(o.LeveringsMetode.get(), "BIL2");
  EXPECT_EQ(o.BestilltAv.get(), "Ola Kontor");
  EXPECT_EQ(o.OrdreNr.get(), "Nettbutikk 88");
  EXPECT_DOUBLE_EQ(o.BestillingsDato, EncodeDateValue(2026, 10, 5));
  EXPECT_DOUBLE_EQ(o.LeveringsDato, EncodeDateValue(2026, 10, 7));
  // Read as Windows-1252: the sender's "ø" and "é" arrive as such.
  EXPECT_EQ(o.Anmerkning.get(), "Holdes kjølig\r\nSolvenar Ordre " + Today() +
                                    "\r\n12 Kartong 2,5 Grønn eple\r\nLevér ved porten");

  TBestillingsOversikt* overview = LastImportOverview();
  ASSERT_NE(overview, nullptr);
  EXPECT_TRUE(overview->isVisible());
  EXPECT_EQ(overview->windowTitle().toStdString().rfind("Imported orders", 0), 0u)
      << overview->windowTitle().toStdString();
  // The line points to the stored record and is already selected.
  ASSERT_EQ(overview->View->LineCount(), 1);
  EXPECT_EQ(overview->View->LineFp(0), o.Header.RecNo);
  EXPECT_TRUE(overview->View->IsSelected(0));
}

TEST_F(OrderFiles, RefusedOwnFilesSayWhyAndImportNothing) {
  const struct {
    const char* File;
    const char* Message;
  } cases[] = {
      {"SV-Ordre-two-lines.txt", "For få linjer i fil"},
      {"SV-Ordre-version02.txt", "Ordrefil versjon 02 er ikkje støtta (linje 1)"},
      {"no-such-file.txt", "Cannot read the file"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> shown = Import(ImportOrderFile, c.File);
    // Exactly one message per refused file, and no overview left from an import before it.
    ASSERT_EQ(shown.size(), 1u) << c.File;
    EXPECT_NE(shown[0].find(c.Message), std::string::npos) << shown[0];
    EXPECT_EQ(LastImportOverview(), nullptr) << c.File;
  }
  EXPECT_TRUE(Orders().empty());
}

// Two orders from the file show that the skipped lines neither stop the import nor leave an empty
// order. The items and the second delivery date show that each line is read for itself.
TEST_F(OrderFiles, Item000AndOtherLinesAreSkipped) {
  EXPECT_TRUE(Import(ImportOrderFile, "SV-Ordre-item000.txt").empty());
  const std::vector<TBestillingRecord> orders = Orders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].VareFp, aroma_);
  EXPECT_DOUBLE_EQ(orders[0].Antall, 3);
  EXPECT_EQ(orders[1].VareFp, paere_);
  EXPECT_DOUBLE_EQ(orders[1].Antall, 4);
  EXPECT_DOUBLE_EQ(orders[1].LeveringsDato, EncodeDateValue(2026, 10, 8));
  ASSERT_NE(LastImportOverview(), nullptr);
  EXPECT_EQ(LastImportOverview()->View->LineCount(), 2);
}

TEST_F(OrderFiles, ABadCustomerNumberStopsTheImportKeepingWhatWasSaved) {
  const std::vector<std::string> shown = Import(ImportOrderFile, "SV-Ordre-bad-customer.txt");
  ASSERT_EQ(shown.size(), 1u);
  // The message holds the customer field as written and then the rest of the line, so the user can
  // find the line in the file.
  EXPECT_EQ(shown[0].rfind("Ugyldig kundenr abc i Nettbutikk 90|", 0), 0u) << shown[0];
  const std::vector<TBestillingRecord> orders = Orders();
  // The order with quantity 5 was saved before the bad line and stays, both in the table and in
  // the overview.
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_DOUBLE_EQ(orders[0].Antall, 5);
  ASSERT_NE(LastImportOverview(), nullptr);
  EXPECT_EQ(LastImportOverview()->View->LineCount(), 1);
}

TEST_F(OrderFiles, AVelmoraFileFindsTheCustomerByGlnAndStopsAtItsEndLine) {
  const std::vector<std::string> shown = Import(ImportForeignOrderFile, "Velmora-ordre-gln.txt");
  ASSERT_EQ(shown.size(), 1u);
  // An unknown item gives a message but does not stop the import, unlike an unknown customer.
  EXPECT_EQ(shown[0], "Vare med nummer 9999 ikke funnen");
  const std::vector<TBestillingRecord> orders = Orders();
  // The line after "TREC**" is not read.
  ASSERT_EQ(orders.size(), 2u);
  for (const TBestillingRecord& o : orders) {
    EXPECT_EQ(o.MedlemFp, customer_);
    EXPECT_EQ(o.KundeNr, 4711);
    EXPECT_EQ(o.BestillingType, BestillingWeb);
    EXPECT_EQ(o.OrdreNr.get(), "VM-2026-77");
    // Times are fractions of a day: 10:30 is 10.5 / 24 and noon is 0.5. Such sums are not exact,
    // so a small tolerance is used.
    EXPECT_NEAR(o.BestillingsDato, EncodeDateValue(2026, 10, 5) + 10.5 / 24, 1e-6);
    EXPECT_NEAR(o.LeveringsDato, EncodeDateValue(2026, 10, 7) + 0.5, 1e-6);
  }
  EXPECT_EQ(orders[0].VareFp, aroma_);
  EXPECT_DOUBLE_EQ(orders[0].Antall, 5);
  // 5 x 120 = 600, with the price taken from the item record.
  EXPECT_DOUBLE_EQ(orders[0].Belop, 600);
  EXPECT_EQ(orders[0].Anmerkning.get(), "Holdes kjølig\r\nVelmora " + Today());
  // An unknown number still makes an order line, without item.
  EXPECT_EQ(orders[1].VareFp, 0);
  EXPECT_DOUBLE_EQ(orders[1].Antall, 3);
  EXPECT_DOUBLE_EQ(orders[1].Pris, 0);
  EXPECT_DOUBLE_EQ(orders[1].Belop, 0);
  ASSERT_NE(LastImportOverview(), nullptr);
  EXPECT_EQ(LastImportOverview()->View->LineCount(), 2);
}

// The other way to the same member: the field is short enough to be read as prefix and number, and
// no message may appear.
TEST_F(OrderFiles, AVelmoraFileFindsTheCustomerByItsPrefixedNumber) {
  EXPECT_TRUE(Import(ImportForeignOrderFile, "Velmora-ordre-nr.txt").empty());
  const std::vector<TBestillingRecord> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].MedlemFp, customer_);
  EXPECT_EQ(orders[0].VareFp, paere_);
  EXPECT_DOUBLE_EQ(orders[0].Antall, 2);
}

TEST_F(OrderFiles, RefusedVelmoraFilesSayWhy) {
  // With a null Adjust the member keeps the Gln that InitRecord gave, so the register also holds a
  // member without one of its own.
  AddMember(4800, "Uten", "Gln", nullptr);
  const struct {
    const char* File;
    const char* Message;
  } cases[] = {
      {"Velmora-ordre-no-header.txt", "Ikke gylding ordrefil frå VELMORA"},
      {"SV-Ordre-two-lines.txt", "For få linjer i file"},
  };
  // The file with two lines is too short for both importers, but each has its own wording, so the
  // whole text is compared.
  for (const auto& c : cases) {
    const std::vector<std::string> shown = Import(ImportForeignOrderFile, c.File);
    ASSERT_EQ(shown.size(), 1u) << c.File;
    EXPECT_EQ(shown[0], c.Message);
  }
  // A customer the register does not hold.
  work_.write("Velmora-ukjent.txt",
              "x\r\nHEADER|1|R|x|202610051030|x|202610071200|ABCDE9999\r\nL|1|x|1001|x|x|x|x|1\r\n");
  // Import looks for files in the fixture folder, so the importer is called directly for this file
  // in the work folder, with its own answerer.
  testsupport::MessageAnswerer answer(mrOk);
  ImportForeignOrderFile(main_.get(), work_.file("Velmora-ukjent.txt"));
  ASSERT_EQ(answer.texts.size(), 1u);
  // "ABCDE9999" is looked up as 9999, but the message shows the field as it stands in the file.
  EXPECT_EQ(answer.texts[0], "Medlem ikke funnet, nr = ABCDE9999");
  EXPECT_TRUE(Orders().empty());
}

}  // namespace
