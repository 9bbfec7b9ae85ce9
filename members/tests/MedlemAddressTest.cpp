// The names and addresses that invoices, waybills and labels take from a
// member record, and the default fruit main group of the workstation.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "testsupport/TestSupport.h"

namespace {

// Checks the texts taken from a member record and the default main group kept in a configuration
// file. The helper gives a zeroed record holding two names and a postal address; the first test
// then fills the invoice and delivery fields to show which source wins. The address test works on
// plain strings. The last test runs in a temporary work folder and makes a new TdBMedlem for each
// state of the file, so that no block sees a value an earlier object has read.
std::unique_ptr<TMedlemRecord> Member() {
  auto m = std::make_unique<TMedlemRecord>();
  std::memset(m.get(), 0, sizeof *m);
  m->ForNavn.set("Ola");
  m->EtterNavn.set("Nordmann");
  m->Adresse.set("Fjordvegen 3\r\n5780 KINSARVIK");
  return m;
}

}  // namespace

TEST(MedlemAddress, InvoiceAndDeliveryFallBackToNameAndPostalAddress) {
  auto m = Member();
  EXPECT_EQ(MedlemInvoiceName(*m), "Nordmann Ola");
  EXPECT_EQ(MedlemDeliveryName(*m), "Nordmann Ola");
  EXPECT_EQ(MedlemInvoiceAddress(*m), "Fjordvegen 3\r\n5780 KINSARVIK");
  EXPECT_EQ(MedlemDeliveryAddress(*m), "Fjordvegen 3\r\n5780 KINSARVIK");
  m->FakturaNavn.set("Nordmann Frukt AS");
  m->FakturaAdresse.set("Postboks 9\r\n5781 LOFTHUS");
  // Name and address fall back separately: a delivery name alone still leaves the postal address
  // in use. The spaces around the name are dropped.
  m->LeveringNavn.set("  Lager Nord ");
  EXPECT_EQ(MedlemInvoiceName(*m), "Nordmann Frukt AS");
  EXPECT_EQ(MedlemInvoiceAddress(*m), "Postboks 9\r\n5781 LOFTHUS");
  EXPECT_EQ(MedlemDeliveryName(*m), "Lager Nord");
  EXPECT_EQ(MedlemDeliveryAddress(*m), "Fjordvegen 3\r\n5780 KINSARVIK")
      << "a blank delivery address gives the postal address";
}

TEST(MedlemAddress, StreetPostcodeAndPlaceOfAnAddress) {
  struct Case {
    const char* address;
    const char* street;
    const char* postcode;
    const char* place;
  };
  // In the second case the country line is passed over, "5780 Kinsarvik" is split at the postcode,
  // and the two lines above it are joined with ", " as the street.
  const Case cases[] = {
      {"Fjordvegen 3\r\n5780 KINSARVIK", "Fjordvegen 3", "5780", "KINSARVIK"},
      {"Gard 1\r\nPostboks 2\r\n5780 Kinsarvik\r\nNORGE", "Gard 1, Postboks 2", "5780", "Kinsarvik"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressStreetOf(c.address), c.street) << c.address;
    EXPECT_EQ(AddressPostcodeOf(c.address), c.postcode) << c.address;
    EXPECT_EQ(AddressPlaceOf(c.address), c.place) << c.address << " (NORGE is the country)";
  }
}

TEST(MedlemAddress, DefaultMainGroupComesFromItsFileOnce) {
  testsupport::TempWorkFolder work;
  ASSERT_TRUE(CreateDirPath(LocalPath("CONFIG")));
  const std::string file = LocalPath("CONFIG\\DefaultHovedGruppe.CFG");
  {
    TdBMedlem t;
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "EPLE") << "no file";
  }
  {
    ASSERT_TRUE(SaveStrToFile("", file));
    TdBMedlem t;
    // A missing file gives EPLE but an empty one gives the empty text, so the two states must be
    // kept apart.
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "") << "an empty file was read";
  }
  {
    ASSERT_TRUE(SaveStrToFile("  PERE \r\n", file));
    TdBMedlem t;
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "PERE");
    // Read once: a change of the file is not seen during the run.
    ASSERT_TRUE(SaveStrToFile("MORELL", file));
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "PERE");
    t.SetDefaultHovedGruppe("PLOMME");
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "PLOMME");
    std::string text;
    ASSERT_TRUE(LoadStrFromFile(file, text));
    // Setting a new code writes the file at once, as the bare code without a line end.
    EXPECT_EQ(text, "PLOMME");
    // The same code does not write the file again.
    ASSERT_TRUE(SaveStrToFile("SKREVET", file));
    t.SetDefaultHovedGruppe("PLOMME");
    ASSERT_TRUE(LoadStrFromFile(file, text));
    EXPECT_EQ(text, "SKREVET");
    t.SetDefaultHovedGruppe("  ");
    EXPECT_EQ(t.GetDefaultHovedGruppe(), "PLOMME") << "a blank code is no default";
  }
}
