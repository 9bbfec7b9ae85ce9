// The waybill tables against a real stand-in server: the records' bytes at
// their offsets and through the server, the defaults of a new waybill, the
// edit rule by state, age and user level, the states and who sets them,
// waybill numbers, the finished state, and the cache drops after a pallet
// changed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/WaybillCalc.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::RawRecord;
using testsupport::ReadAt;
using testsupport::Zeroed;

// ---------------------------------------------------------------------------
// The bytes

TEST(FraktBrevRecord, FieldsSitAtTheirOffsets) {
  // Values are written at byte offsets and read through the struct, so a field that moves, grows
  // or shrinks fails here. A text of N characters takes N + 1 bytes: the 60-character name at 121
  // ends just before the number at 182 (121 + 61). Gaps between listed offsets are not checked.
  RawRecord<TFraktBrevRecord> raw;
  raw.Put<std::int32_t>(49, 70123)
      .Put<double>(53, 46001.25)
      .Text<30>(61, "PO-1")
      .Put<std::int64_t>(113, 7080000000011)
      .Text<60>(121, "Bestiller")
      .Put<std::int32_t>(182, 11)
      .Put<std::int32_t>(186, 12)
      .Text<60>(190, "Kjøper")
      .Put<std::int32_t>(251, 13)
      .Put<std::int32_t>(255, 14)
      .Text<20>(259, "13")
      .Text<80>(280, "Gate 1\r\nBygg 2")
      .Text<10>(361, "6800")
      .Text<40>(372, "Førde")
      .Put<std::int64_t>(413, 7080000000028)
      .Text<40>(421, "TB-REF")
      .Text<20>(462, "TB-NO")
      .Text<60>(483, "Avsender")
      .Put<std::int32_t>(544, 21)
      .Put<std::int32_t>(548, 22)
      .Text<20>(552, "21")
      .Text<80>(573, "Veg 3")
      .Text<10>(654, "5750")
      .Text<40>(665, "Odda")
      .Put<std::int64_t>(706, 7080000000035)
      .Text<40>(714, "TS-REF")
      .Text<20>(755, "TS-NO")
      .Put<std::int32_t>(776, 7)
      .Text<60>(780, "Leveres til")
      .Put<std::int32_t>(841, 31)
      .Put<std::int32_t>(845, 32)
      .Text<20>(849, "31")
      .Text<80>(870, "Lager 4")
      .Text<10>(951, "0150")
      .Text<40>(962, "Oslo")
      .Put<std::int64_t>(1003, 7080000000042)
      .Text<60>(1011, "Sluttbruker")
      .Put<std::int32_t>(1072, 41)
      .Put<std::int32_t>(1076, 42)
      .Text<20>(1080, "41")
      .Text<80>(1101, "Butikk 5")
      .Text<10>(1182, "5003")
      .Text<40>(1193, "Bergen")
      .Put<std::int64_t>(1234, 7080000000059)
      .Put<std::int64_t>(1242, 7080000000066)
      .Text<60>(1250, "Fakturamottaker")
      .Put<std::int32_t>(1311, 51)
      .Put<std::int32_t>(1315, 52)
      .Text<60>(1319, "Transportør")
      .Text<20>(1380, "AB 12345")
      .Put<std::int32_t>(1401, 8)
      .Put<std::int32_t>(1405, 46002)
      .Put<std::int32_t>(1409, 3)
      .Text<60>(1413, "Fraktbetaler")
      .Text<20>(1474, "FB")
      .Text<80>(1495, "Kontor 6")
      .Text<10>(1576, "7010")
      .Text<40>(1587, "Trondheim")
      .Put<std::uint8_t>(1628, 1)
      .Put<std::uint8_t>(1629, 1)
      .Put<std::uint8_t>(1630, 1)
      .Put<char>(1631, 'L')
      .Text<30>(2656, "ZADO")
      .Put<std::uint8_t>(2687, 4)
      .Put<double>(2688, 46003.5)
      .Text<30>(2696, "asn-bruker")
      .Put<std::int32_t>(2727, 61)
      .Text<41>(2731, "LOAD-9")
      .Text<60>(2773, "Intern")
      .Put<std::uint8_t>(2834, 1)
      .Text<255>(2835, "Kommentar")
      .Text<20>(3091, "SELLER-1")
      .Put<std::int32_t>(3112, 46004)
      .Put<std::int32_t>(3120, 46005)
      .Put<std::int64_t>(3124, 7080000000073)
      .Text<40>(3132, "Pakkeri Sør")
      .Put<std::int32_t>(3173, 71);
  // Neighbouring names, numbers and GLNs hold different values, so two such fields swapped with
  // each other show up as well as a wrong offset.
  const TFraktBrevRecord r = raw.Record();
  EXPECT_EQ(r.FraktBrevNr, 70123);
  EXPECT_EQ(r.Dato, 46001.25);
  EXPECT_EQ(r.BestRef.get(), "PO-1");
  EXPECT_EQ(r.OrderByGln, 7080000000011);
  EXPECT_EQ(r.OrderByName.get(), "Bestiller");
  EXPECT_EQ(r.OrderByNr, 11);
  EXPECT_EQ(r.OrderByFp, 12);
  EXPECT_EQ(r.BuyerName.get(), "Kjøper");
  EXPECT_EQ(r.BuyerNr, 13);
  EXPECT_EQ(r.BuyerFp, 14);
  EXPECT_EQ(r.BuyerKode.get(), "13");
  EXPECT_EQ(r.BuyerAdr.get(), "Gate 1\r\nBygg 2");
  EXPECT_EQ(r.BuyerPostNr.get(), "6800");
  EXPECT_EQ(r.BuyerSted.get(), "Førde");
  EXPECT_EQ(r.BuyerGln, 7080000000028);
  EXPECT_EQ(r.TranspBuyerRef.get(), "TB-REF");
  EXPECT_EQ(r.TranspBuyerNo.get(), "TB-NO");
  EXPECT_EQ(r.SupplierName.get(), "Avsender");
  EXPECT_EQ(r.SupplierNr, 21);
  EXPECT_EQ(r.SupplierFp, 22);
  EXPECT_EQ(r.SupplierKode.get(), "21");
  EXPECT_EQ(r.SupplierAdr.get(), "Veg 3");
  EXPECT_EQ(r.SupplierPostNr.get(), "5750");
  EXPECT_EQ(r.SupplierSted.get(), "Odda");
  EXPECT_EQ(r.SupplierGln, 7080000000035);
  EXPECT_EQ(r.TranspSupplierRef.get(), "TS-REF");
  EXPECT_EQ(r.TranspSupplierNo.get(), "TS-NO");
  EXPECT_EQ(r.PallerSupplier, 7);
  EXPECT_EQ(r.DeliverToName.get(), "Leveres til");
  EXPECT_EQ(r.DeliverToNr, 31);
  EXPECT_EQ(r.DeliverToFp, 32);
  EXPECT_EQ(r.DeliverToKode.get(), "31");
  EXPECT_EQ(r.DeliverToAdr.get(), "Lager 4");
  EXPECT_EQ(r.DeliverToPostNr.get(), "0150");
  EXPECT_EQ(r.DeliverToSted.get(), "Oslo");
  EXPECT_EQ(r.DeliverToGln, 7080000000042);
  EXPECT_EQ(r.UltimateCustomer.get(), "Sluttbruker");
  EXPECT_EQ(r.UltimateCustomerNr, 41);
  EXPECT_EQ(r.UltimateCustomerFp, 42);
  EXPECT_EQ(r.UltimateCustomerKode.get(), "41");
  EXPECT_EQ(r.UltimateCustomerAdr.get(), "Butikk 5");
  EXPECT_EQ(r.UltimateCustomerPostNr.get(), "5003");
  EXPECT_EQ(r.UltimateCustomerSted.get(), "Bergen");
  EXPECT_EQ(r.UltimateCustomerGln, 7080000000059);
  EXPECT_EQ(r.InvoiceeGln, 7080000000066);
  EXPECT_EQ(r.InvoiceeName.get(), "Fakturamottaker");
  EXPECT_EQ(r.InvoiceeNr, 51);
  EXPECT_EQ(r.InvoiceeFp, 52);
  EXPECT_EQ(r.TransporterName.get(), "Transportør");
  EXPECT_EQ(r.BilNr.get(), "AB 12345");
  EXPECT_EQ(r.PallerTransporter, 8);
  EXPECT_EQ(r.IssueDate, 46002);
  // The raw 3 written at 1409 must equal the named constant, which ties the constant to its stored
  // number.
  EXPECT_EQ(r.FraktBetaler, FraktBetalerAnnen);
  EXPECT_EQ(r.FraktbetalerNavn.get(), "Fraktbetaler");
  EXPECT_EQ(r.FraktbetalerKode.get(), "FB");
  EXPECT_EQ(r.FraktbetalerAdr.get(), "Kontor 6");
  EXPECT_EQ(r.FraktbetalerPostNr.get(), "7010");
  EXPECT_EQ(r.FraktbetalerSted.get(), "Trondheim");
  EXPECT_EQ(r.Sendt, 1);
  EXPECT_EQ(r.LaastOpp, 1);
  EXPECT_EQ(r.Annulert, 1);
  // Only the first byte of the list was written, so the text ends at the zero byte that follows
  // it.
  EXPECT_EQ(AnnulertLinjerGet(r), "L");
  EXPECT_EQ(r.SalgOrg.get(), "ZADO");
  EXPECT_EQ(r.EdiType, 4);
  EXPECT_EQ(r.AsnDato, 46003.5);
  EXPECT_EQ(r.AsnSendtAv.get(), "asn-bruker");
  EXPECT_EQ(r.EdiFp, 61);
  EXPECT_EQ(r.LoadId.get(), "LOAD-9");
  EXPECT_EQ(r.InternInfo.get(), "Intern");
  EXPECT_EQ(r.FraktbrevSendt, 1);
  EXPECT_EQ(r.Comment.get(), "Kommentar");
  EXPECT_EQ(r.SellerID.get(), "SELLER-1");
  EXPECT_EQ(r.DatoMottas, 46004);
  EXPECT_EQ(r.PallePoolDato, 46005);
  EXPECT_EQ(r.PakkeriGln, 7080000000073);
  EXPECT_EQ(r.PakkeriNavn.get(), "Pakkeri Sør");
  EXPECT_EQ(r.DirekteLevFp, 71);
}

TEST(FraktBrevRecord, TheCancelledLineListStaysWithinItsField) {
  auto r = Zeroed<TFraktBrevRecord>();
  // A marker in the byte right after the list. The list fills 1024 bytes from 1631, so its last
  // byte is 2654 and the marker sits at 2655.
  std::memset(&r.Reserved2655, 0x5A, 1);
  AnnulertLinjerSet(r, std::string(2000, 'x'));
  // 2000 characters are cut to 1023, because the last byte of the field, 1631 + 1023 = 2654, is
  // kept for the terminating zero.
  EXPECT_EQ(AnnulertLinjerGet(r).size(), 1023u);
  EXPECT_EQ(ReadAt<char>(&r, 1631 + 1023), '\0');
  EXPECT_EQ(ReadAt<std::uint8_t>(&r, 2655), 0x5A) << "the byte after the list is untouched";
  // The new text has 13 characters, so its terminator is at offset 13. Offset 14 would still hold
  // an 'x' if the setter wrote only text and terminator.
  AnnulertLinjerSet(r, "1 Kasse Epler");
  EXPECT_EQ(AnnulertLinjerGet(r), "1 Kasse Epler");
  EXPECT_EQ(ReadAt<char>(&r, 1631 + 13), '\0');
  EXPECT_EQ(ReadAt<char>(&r, 1631 + 14), '\0') << "the old text is cleared";
}

TEST(FraktbrevItemRecord, FieldsSitAtTheirOffsets) {
  // The doubles start at odd offsets such as 137 and 251, so the record must stay packed without
  // padding. The 40-character text at 65 is followed directly by the one at 106 (65 + 41).
  RawRecord<TFraktbrevItemRecord> raw;
  raw.Put<std::int32_t>(49, 101)
      .Put<std::int32_t>(53, 102)
      .Put<std::int32_t>(57, 103)
      .Put<std::int32_t>(61, 48)
      .Text<40>(65, "Eple Aroma")
      .Text<30>(106, "E-17")
      .Put<double>(137, 12.5)
      .Text<16>(145, "Kasse")
      .Text<16>(162, "Pose")
      .Put<std::int32_t>(179, 8)
      .Put<std::int32_t>(183, 60)
      .Text<30>(187, "EPS")
      .Put<std::uint8_t>(218, 1)
      .Text<30>(219, "PO-8")
      .Put<std::uint8_t>(250, 2)
      .Put<double>(251, 3.5)
      .Put<std::int32_t>(263, 47);
  const TFraktbrevItemRecord r = raw.Record();
  EXPECT_EQ(r.FraktBrevFp, 101);
  EXPECT_EQ(r.BestillingFp, 102);
  EXPECT_EQ(r.VareFp, 103);
  EXPECT_EQ(r.Antall, 48);
  EXPECT_EQ(r.VareTekst.get(), "Eple Aroma");
  EXPECT_EQ(r.VareNr.get(), "E-17");
  EXPECT_EQ(r.KgPrEnhet, 12.5);
  EXPECT_EQ(r.Enhet.get(), "Kasse");
  EXPECT_EQ(r.SubUnitName.get(), "Pose");
  EXPECT_EQ(r.AntSubUnits, 8);
  EXPECT_EQ(r.AntPrPalle, 60);
  EXPECT_EQ(r.Emballasje.get(), "EPS");
  EXPECT_EQ(r.FakturerEmballasje, 1);
  EXPECT_EQ(r.BestRef.get(), "PO-8");
  EXPECT_EQ(r.FakturaEnhet, 2);
  EXPECT_EQ(r.TransportTemp, 3.5);
  EXPECT_EQ(r.AntallLevert, 47);
}

TEST(FraktBrevRecordText, NumberBuyerAndDateAndQuantityUnitItem) {
  auto w = Zeroed<TFraktBrevRecord>();
  w.FraktBrevNr = 4512;
  w.BuyerName.set("Fruktkjeden");
  // The added 0.75 is a time of day, 18:00, and must not show in the text, which gives the date
  // alone.
  w.Dato = EncodeDayNumber(3, 2, 2026) + 0.75;
  EXPECT_EQ(FraktBrevRecordText(w), "4512 Fruktkjeden 03.02.2026");
  auto l = Zeroed<TFraktbrevItemRecord>();
  l.Antall = 40;
  l.Enhet.set("Kasse");
  l.VareTekst.set("Eple Aroma");
  EXPECT_EQ(FraktbrevItemRecordText(l), "40 Kasse Eple Aroma");
}

TEST(FraktBrevFpList, TakesTheNumbersOfACommaSeparatedList) {
  // A space before a number is accepted. Empty parts, letters, zero and negative numbers are
  // skipped without ending the list, so "3,,x,0,-2,9" still reaches the 9.
  struct Case {
    const char* text;
    std::vector<std::int32_t> fps;
  } cases[] = {
      {"", {}},
      {"7", {7}},
      {"3,14, 15", {3, 14, 15}},
      {"3,,x,0,-2,9", {3, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(FpListOf(c.text), c.fps) << c.text;
}

// ---------------------------------------------------------------------------
// Against the server

class FraktBrevTable : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
  }
  // User level and login profile are globals that the tests change freely; they are saved here and
  // restored in BeforeClose, so one test's rights don't reach the next.
  void AfterBind() override {
    savedLevel_ = CurrentUser.Level;
    savedProfile_ = LoginProfile;
  }
  void BeforeClose() override {
    // An empty function takes away the fixed time that a test may have set with At.
    SetClock({});
    CurrentUser.Level = savedLevel_;
    LoginProfile = savedProfile_;
  }

  // Fixes "now" at Day + Fraction.
  static void At(double Now) {
    SetClock([Now] { return Now; });
  }

  // InitRecord fills the defaults from the clock, the system settings and the login profile, so a
  // test must set those before it calls this.
  TFraktBrevRecord NewWaybill() {
    TFraktBrevRecord r{};
    waybills_.InitRecord(&r);
    return r;
  }
  // Takes the record by reference because writing it puts the record number into the header. A
  // record that already has a number, such as one from Waybill, is written over its stored
  // version.
  std::int32_t Save(TFraktBrevRecord& r) {
    EXPECT_TRUE(waybills_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // Gives what the table returns for a stored record. A failed read is reported but does not stop
  // the test, since a function that returns a value can't use ASSERT.
  TFraktBrevRecord Waybill(std::int32_t Fp) {
    TFraktBrevRecord r{};
    EXPECT_TRUE(waybills_.GetRecord(Fp, &r));
    return r;
  }
  // The address is one text with line breaks; leaving it out stores a member with an empty
  // address.
  std::int32_t AddMember(std::int32_t Nr, const std::string& LastName, const std::string& Adr = "") {
    TMedlemRecord m{};
    medlem_.InitRecord(&m);
    m.MedlemsNr = Nr;
    m.EtterNavn.set(LastName);
    m.Adresse.set(Adr);
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // Looks through the slots, numbered from 1 up to and including SlotCount, without reading the
  // record through the table. A read would itself fill the cache and spoil the answer.
  static bool InCache(TdbView& Table, std::int32_t Fp) {
    for (std::int32_t slot = 1; slot <= TRecordCache::SlotCount; ++slot)
      if (Table.Cache.SlotRecNo(slot) == Fp) return true;
    return false;
  }
  // Loads the system settings, changes the five fields given and saves the whole record, so other
  // settings stay. Call it before NewWaybill, which takes the sender from these settings.
  void StoreCompany(const std::string& Name, const std::string& Adr, std::int64_t Gln,
                    const std::string& TransportRef, const std::string& Transporter) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof *c);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    c->Name.set(Name);
    c->Adr.set(Adr);
    c->GLN = Gln;
    c->TrCustomerNo.set(TransportRef);
    c->Transporter.set(Transporter);
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }

  TdBMedlem medlem_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  std::int32_t savedLevel_ = 0;
  TLoginProfile savedProfile_;
};

TEST_F(FraktBrevTable, BothRecordsComeBackByteForByteFromTheServer) {
  TFraktBrevRecord w = NewWaybill();
  auto* bytes = reinterpret_cast<std::uint8_t*>(&w);
  // The pattern starts after the header, so that what InitRecord put there stays valid. As 7 is
  // odd, any 256 bytes in a row all differ, and a field shifted by a few bytes would be noticed.
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof w; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);  // every byte, the unused ones too
  // Copied before the save, since Save works on the caller's record and changes its header.
  const TFraktBrevRecord sent = w;
  const std::int32_t fp = Save(w);
  ASSERT_GT(fp, 0);
  std::string raw(FraktBrevRecordSize, '\0');
  // Reads over the link and not through the table, so the bytes compared are the server's and not
  // the table's cached ones.
  ASSERT_TRUE(link_->ReadRecord(waybills_.TableNo, fp, 0, raw.data(), FraktBrevRecordSize));
  // The header is left out of the comparison because saving changes it, the record number for one.
  EXPECT_EQ(std::memcmp(raw.data() + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(&sent) + sizeof(TRecordHeader),
                        sizeof sent - sizeof(TRecordHeader)),
            0);

  TFraktbrevItemRecord l{};
  lines_.InitRecord(&l);
  auto* lb = reinterpret_cast<std::uint8_t*>(&l);
  // Same idea as for the waybill, with another odd factor, so the two records don't carry the same
  // bytes.
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof l; ++i)
    lb[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const TFraktbrevItemRecord lineSent = l;
  ASSERT_TRUE(lines_.WriteRecord(&l));
  std::string lraw(FraktbrevItemRecordSize, '\0');
  ASSERT_TRUE(link_->ReadRecord(lines_.TableNo, l.Header.RecNo, 0, lraw.data(),
                                FraktbrevItemRecordSize));
  EXPECT_EQ(std::memcmp(lraw.data() + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(&lineSent) + sizeof(TRecordHeader),
                        sizeof lineSent - sizeof(TRecordHeader)),
            0);
}

TEST_F(FraktBrevTable, TheTablesAreSetUpAsWaybillsAndLines) {
  EXPECT_TRUE(waybills_.NumberOnOpen) << "lines need the waybill's number at once";
  EXPECT_TRUE(waybills_.DocsAsIndex);
  EXPECT_FALSE(lines_.NumberOnOpen);
  TFraktbrevItemRecord l{};
  lines_.InitRecord(&l);
  // Lines have no edit form of their own; the call gives nullptr, and a caller has to be ready for
  // that.
  EXPECT_EQ(lines_.CreateEditForm(nullptr, nullptr, 0, 0, lines_.TableNo, &l, ""), nullptr);
  TFraktBrevRecord w = NewWaybill();
  w.FraktBrevNr = 812;
  // Without the reset the copy would carry the number 812 a second time.
  waybills_.PrepareCopy(nullptr, &w, 5);
  EXPECT_EQ(w.FraktBrevNr, 0) << "a copy gets a number of its own later";
}

TEST_F(FraktBrevTable, ANewWaybillIsDatedNowAndSentByTheOwnCompany) {
  // The postal line is neither first nor last here. It must be found by its content, split into
  // "5750" and "Odda", and taken out, while the lines around it stay joined by line breaks.
  StoreCompany("Fjordfrukt SA", "Kaivegen 2\r\nBygg B\r\n5750 Odda\r\nNORGE", 7080000000103,
               "REF-FJORD", "Bring Frigo");
  // The fraction 0.4 is 09:36. The waybill's date keeps it, while DatoMottas must hold the day
  // number only.
  const double now = EncodeDayNumber(14, 9, 2026) + 0.4;
  At(now);
  TFraktBrevRecord r = NewWaybill();
  EXPECT_TRUE(r.Header.Flags & RecFlagActive);
  EXPECT_EQ(r.Dato, now);
  EXPECT_EQ(r.DatoMottas, EncodeDayNumber(14, 9, 2026));
  EXPECT_EQ(r.SupplierGln, 7080000000103);
  EXPECT_EQ(r.SupplierName.get(), "Fjordfrukt SA");
  EXPECT_EQ(r.SupplierAdr.get(), "Kaivegen 2\r\nBygg B\r\nNORGE");
  EXPECT_EQ(r.SupplierPostNr.get(), "5750");
  EXPECT_EQ(r.SupplierSted.get(), "Odda");
  EXPECT_EQ(r.TranspSupplierRef.get(), "REF-FJORD");
  EXPECT_EQ(r.TransporterName.get(), "Bring Frigo");
  // No packing house is noted when the own company's user makes the waybill; a sub-packer's user
  // gets one, as the next test shows.
  EXPECT_EQ(r.PakkeriGln, 0);
  EXPECT_EQ(r.FraktBrevNr, 0);
}

TEST_F(FraktBrevTable, ASubPackersUserSendsInItsOwnName) {
  StoreCompany("Fjordfrukt SA", "Kaivegen 2\r\n5750 Odda", 7080000000103, "", "");
  LoginProfile.SubPacker = true;
  LoginProfile.OwnGLN = 7080000000202;
  LoginProfile.SubPackerName = "Hardanger Pakk";
  LoginProfile.SubPackerAddress = "Bryggja 1";
  LoginProfile.SubPackerPostCode = "5600";
  LoginProfile.SubPackerCity = "Norheimsund";
  // The setting decides only name and address. With it off, the sender has the user's name at the
  // company's address; with it on, the sub-packer's own name and address. The GLN, and the packing
  // house noted on the waybill, are the same in both cases.
  struct Case {
    bool ownAddress;
    const char* name;
    const char* adr;
    const char* place;
  } cases[] = {
      {false, "Administrator Account", "Kaivegen 2", "Odda"},
      {true, "Hardanger Pakk", "Bryggja 1", "Norheimsund"},
  };
  for (const Case& c : cases) {
    // Set before NewWaybill, because the sender is filled in while the record is initialised.
    LoginProfile.WaybillOwnAddress = c.ownAddress;
    TFraktBrevRecord r = NewWaybill();
    EXPECT_EQ(r.SupplierGln, 7080000000202) << c.name;
    EXPECT_EQ(r.PakkeriGln, 7080000000202) << c.name;
    EXPECT_EQ(r.PakkeriNavn.get(), "Administrator Account") << c.name;
    EXPECT_EQ(r.SupplierName.get(), c.name);
    EXPECT_EQ(r.SupplierAdr.get(), c.adr);
    EXPECT_EQ(r.SupplierSted.get(), c.place);
  }
}

TEST_F(FraktBrevTable, PartiesComeFromMembers) {
  const std::int32_t fp = AddMember(4711, "Kjøpmann", "Torget 3\r\nInngang B\r\n6800 Førde\r\nNORGE");
  TMedlemRecord m{};
  ASSERT_TRUE(medlem_.GetRecord(fp, &m));
  // Set on the copy in memory and never saved, so the GLN expected below can only come from the
  // record handed over, not from a new look in the member table.
  m.Gln = 7080000000301;
  TFraktBrevRecord r = NewWaybill();
  // The member's address becomes one line: the postal line is split off and the other lines are
  // joined with ", ". The own company's address keeps its line breaks instead.
  TdBFraktBrev::SetBuyerFromMember(r, m);
  EXPECT_EQ(r.BuyerName.get(), MedlemName(m));
  EXPECT_EQ(r.BuyerNr, 4711);
  EXPECT_EQ(r.BuyerFp, fp);
  EXPECT_EQ(r.BuyerGln, 7080000000301);
  EXPECT_EQ(r.BuyerKode.get(), "4711");
  EXPECT_EQ(r.BuyerAdr.get(), "Torget 3, Inngang B, NORGE");
  EXPECT_EQ(r.BuyerPostNr.get(), "6800");
  EXPECT_EQ(r.BuyerSted.get(), "Førde");
  // The same member is used as sender, so the two setters are held to the same treatment of code
  // and address.
  TdBFraktBrev::SetSenderFromMember(r, m);
  EXPECT_EQ(r.SupplierFp, fp);
  EXPECT_EQ(r.SupplierKode.get(), "4711");
  EXPECT_EQ(r.SupplierAdr.get(), "Torget 3, Inngang B, NORGE");
}

// The edit rule over levels and ages: a waybill stored on the server, read
// back and judged at a fixed "now".
TEST_F(FraktBrevTable, TheEditRuleFollowsLevelAndAge) {
  const double day = EncodeDayNumber(10, 3, 2026);
  const std::string none;
  // The refusal texts hold several languages parted by bars. Only the first part is written here,
  // and it is compared as a prefix of the reason.
  const std::string never = "¦Du kan ikke endre FraktBrev¦";
  const std::string oneDay = "¦Du kan ikke endre FraktBrev etter 1 dag¦";
  const std::string fiveDays = "¦Du kan ikke endre FraktBrev etter 5 dager¦";
  const std::string tenDays = "¦Du kan ikke endre FraktBrev etter 10 dager¦";
  // Level 5 is refused even on the same day, and levels 10 and 11 have no age limit. Level 6 stops
  // after one day, level 7 after five. The two level 9 cases both span ten calendar days, yet 9.96
  // days passes and 10.04 is refused, so that limit counts the time of day too. Level 7 gets the
  // ten-day text at 10.04 days, so the ten-day limit is tried before the five-day one. A date of 0
  // has no age and leaves only the level to decide.
  struct Case {
    const char* what;
    double dato;  // 0: never dated
    double now;
    std::int32_t level;
    std::string refusal;  // empty: allowed
  } cases[] = {
      {"never dated, level 5", 0, day + 30, 5, never},
      {"never dated, level 6", 0, day + 30, 6, none},
      {"same day, level 5", day + 0.3, day + 0.5, 5, never},
      {"same day, level 6", day + 0.3, day + 0.5, 6, none},
      {"yesterday 23:00, level 6", day - 1 + 23.0 / 24, day + 0.1, 6, none},
      {"two days ago at 23:00, level 6", day - 2 + 23.0 / 24, day + 0.1, 6, oneDay},
      {"two days, level 7", day - 2, day + 0.5, 7, none},
      {"five days, level 7", day - 5 + 0.9, day + 0.1, 7, none},
      {"six days, level 7", day - 6 + 0.9, day + 0.1, 7, fiveDays},
      {"six days, level 8", day - 6, day + 0.5, 8, none},
      {"ten days less an hour, level 9", day - 10 + 1.0 / 24, day, 9, none},
      {"ten days and an hour, level 9", day - 10, day + 1.0 / 24, 9, tenDays},
      {"ten days and an hour, level 7", day - 10, day + 1.0 / 24, 7, tenDays},
      {"a year, level 10", day - 365, day, 10, none},
      {"a year, level 11", day - 365, day, 11, none},
  };
  for (const Case& c : cases) {
    TFraktBrevRecord r = NewWaybill();
    r.Dato = c.dato;
    // The waybill must be stored before it is judged, as a record with number 0 counts as new and
    // may be edited by anyone.
    const std::int32_t fp = Save(r);
    const TFraktBrevRecord stored = Waybill(fp);
    At(c.now);
    CurrentUser.Level = c.level;
    // Starts with a leftover text, to show that an allowed edit empties the reason and does not
    // just leave it alone.
    std::string reason = "stale";
    const bool allowed = waybills_.CanEdit(nullptr, nullptr, &stored, reason);
    EXPECT_EQ(allowed, c.refusal.empty()) << c.what << ": " << reason;
    if (c.refusal.empty())
      EXPECT_EQ(reason, "") << c.what;
    else
      EXPECT_EQ(reason.rfind(c.refusal, 0), 0u) << c.what << ": " << reason;
    // Frees the clock again, so the next waybill is not made and saved at this case's time.
    SetClock({});
  }
}

TEST_F(FraktBrevTable, ANewWaybillOrACopyMayAlwaysBeEdited) {
  const double day = EncodeDayNumber(10, 3, 2026);
  At(day);
  // Level 0, cancelled, sent and 400 days old: each is a ground for refusal once the waybill is
  // stored, so only the record number 0 can make this pass.
  CurrentUser.Level = 0;
  TFraktBrevRecord r = NewWaybill();
  r.Annulert = 1;
  r.Sendt = 1;
  r.Dato = day - 400;
  std::string reason;
  EXPECT_TRUE(waybills_.CanEdit(nullptr, nullptr, &r, reason)) << "record number 0";
  const std::int32_t fp = Save(r);
  TFraktBrevRecord copy = Waybill(fp);
  // The flag is set on the copy in memory alone. The stored record, read again below without it,
  // is refused, which shows that the flag made the difference.
  copy.Header.Flags |= RecFlagCopy;
  EXPECT_TRUE(waybills_.CanEdit(nullptr, nullptr, &copy, reason)) << reason;
  const TFraktBrevRecord stored = Waybill(fp);
  EXPECT_FALSE(waybills_.CanEdit(nullptr, nullptr, &stored, reason));
}

// The states move as the overview and the printout move them; each is
// stored on the server and judged from what comes back.
TEST_F(FraktBrevTable, TheStatesAndTheEditRule) {
  const double day = EncodeDayNumber(10, 3, 2026);
  At(day + 0.5);
  // Level 11 has no age limit, so whatever is refused in this test is refused for the waybill's
  // state.
  CurrentUser.Level = 11;
  TFraktBrevRecord r = NewWaybill();
  const std::int32_t fp = Save(r);
  // Reads the waybill again for each judgement, so a state change counts only once it has been
  // saved.
  auto judge = [&](std::string& reason) {
    const TFraktBrevRecord s = Waybill(fp);
    return waybills_.CanEdit(nullptr, nullptr, &s, reason);
  };
  std::string reason;
  EXPECT_EQ(FraktBrevState(Waybill(fp)), TFraktBrevState::Usendt);
  EXPECT_TRUE(judge(reason));

  // Printed and locked: no change, whatever the level.
  r = Waybill(fp);
  // The state functions change only the record in memory and return whether they did; without the
  // Save after them nothing is stored.
  ASSERT_TRUE(FraktBrevLock(r));
  Save(r);
  EXPECT_EQ(FraktBrevState(Waybill(fp)), TFraktBrevState::Sendt);
  EXPECT_FALSE(judge(reason));
  EXPECT_EQ(reason.rfind("¦Fraktbrev er skrevet ut og kan ikke endres¦", 0), 0u) << reason;

  // Unlocked in the overview: changes allowed again.
  r = Waybill(fp);
  ASSERT_TRUE(FraktBrevUnlock(r));
  Save(r);
  // Unlocking clears Sendt and sets LaastOpp. The second flag is what tells an unlocked waybill
  // from one that was never sent, as both have Sendt 0.
  EXPECT_EQ(Waybill(fp).Sendt, 0);
  EXPECT_EQ(Waybill(fp).LaastOpp, 1);
  EXPECT_EQ(FraktBrevState(Waybill(fp)), TFraktBrevState::LaastOpp);
  EXPECT_TRUE(judge(reason)) << reason;

  // Marked as sent a day later: dated again, locked, LaastOpp kept.
  At(day + 1.25);
  r = Waybill(fp);
  // The date is replaced by the time handed in, so the age of the waybill counts from this moment
  // and no longer from when it was made.
  ASSERT_TRUE(FraktBrevMarkSent(r, NowDateTime()));
  Save(r);
  EXPECT_EQ(Waybill(fp).Dato, day + 1.25);
  EXPECT_EQ(Waybill(fp).Sendt, 1);
  EXPECT_EQ(Waybill(fp).LaastOpp, 1);

  // Cancelled with its line list: the cancelled message wins over sent, and
  // a cancelled waybill moves no more.
  r = Waybill(fp);
  // Sendt is still 1 from the step before, so the reason below shows which of the two states is
  // asked about first.
  ASSERT_TRUE(FraktBrevCancel(r, "40 Kasse Eple Aroma\r\n10 Kasse Pære"));
  Save(r);
  const TFraktBrevRecord cancelled = Waybill(fp);
  EXPECT_EQ(FraktBrevState(cancelled), TFraktBrevState::Annulert);
  EXPECT_EQ(AnnulertLinjerGet(cancelled), "40 Kasse Eple Aroma\r\n10 Kasse Pære");
  EXPECT_FALSE(judge(reason));
  EXPECT_EQ(reason.rfind("¦Fraktbrev er annulert¦", 0), 0u) << reason;
  r = cancelled;
  EXPECT_FALSE(FraktBrevUnlock(r));
  EXPECT_FALSE(FraktBrevLock(r));
  EXPECT_FALSE(FraktBrevCancel(r, "other"));
  // The whole record is compared, so the refused cancel must not have put "other" in the line list
  // either.
  EXPECT_EQ(std::memcmp(&r, &cancelled, sizeof r), 0) << "refused changes leave it as it was";
}

TEST_F(FraktBrevTable, LinesNeedTheWaybillRightUnlessNew) {
  TFraktbrevItemRecord l{};
  lines_.InitRecord(&l);
  std::string reason;
  // Only this one access entry is switched in the test, so the changed answers below come from it
  // alone.
  LoginProfile.Access[27] = false;
  EXPECT_TRUE(lines_.CanEdit(nullptr, nullptr, &l, reason)) << "a new line";
  // The write gives the line a record number. From here it is no longer new, and the same call
  // that was allowed is refused.
  ASSERT_TRUE(lines_.WriteRecord(&l));
  EXPECT_FALSE(lines_.CanEdit(nullptr, nullptr, &l, reason));
  EXPECT_EQ(reason.rfind("¦Du kan ikke endre FraktbrevItem¦", 0), 0u) << reason;
  LoginProfile.Access[27] = true;
  EXPECT_TRUE(lines_.CanEdit(nullptr, nullptr, &l, reason));
  // The variable held the refusal text from the call before, so an allowed edit must also clear
  // it.
  EXPECT_EQ(reason, "");
}

TEST_F(FraktBrevTable, WaybillNumbersFromTheServer) {
  // The member number 4711 comes back below as the buyer's code, while the call itself takes the
  // record number.
  const std::int32_t buyer = AddMember(4711, "Kjøpmann");
  std::int32_t nr = 0;
  std::string code, error;
  ASSERT_TRUE(waybills_.GetFraktBrevNr(buyer, nr, code, error)) << error;
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(code, "4711");
  EXPECT_EQ(error, "");
  // Buyer 0 means no buyer: the number series goes on to 2, but the code is emptied of the "4711"
  // it held.
  ASSERT_TRUE(waybills_.GetFraktBrevNr(0, nr, code, error));
  EXPECT_EQ(nr, 2);
  EXPECT_EQ(code, "");

  // Number 0 from a request that succeeded: false, the server's texts kept.
  EXPECT_FALSE(waybills_.GetFraktBrevNr(buyer + 100, nr, code, error));
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(code, "");
  EXPECT_NE(error, "");
  // The server's own text must come through, and not a general "ERROR" in its place.
  EXPECT_NE(error, "ERROR");

  TFraktBrevRecord r = NewWaybill();
  r.FraktBrevNr = 2;
  const std::int32_t fp = Save(r);
  // Looks up the number that belongs to a record number. Both record number 0 and an unknown one
  // give 0, so a caller can't tell these from a waybill that has no number yet.
  EXPECT_EQ(waybills_.GetFraktBrevNrOfFp(fp), 2);
  EXPECT_EQ(waybills_.GetFraktBrevNrOfFp(0), 0);
  EXPECT_EQ(waybills_.GetFraktBrevNrOfFp(fp + 10), 0) << "refused";
}

class FraktBrevWithPallets : public FraktBrevTable {
 protected:
  // Adds an order with the quantity ordered and nothing packed; its record number is what AddLine
  // links to.
  std::int32_t AddOrder(double Ordered) {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.Antall = Ordered;
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }
  // Ties a waybill to an order and is what pallet lines point at. Order 0 makes a line without an
  // order. The text "Eple" is looked for later in the unfinished message.
  std::int32_t AddLine(std::int32_t Waybill, std::int32_t Order, std::int32_t Ordered) {
    TFraktbrevItemRecord l{};
    lines_.InitRecord(&l);
    l.FraktBrevFp = Waybill;
    l.BestillingFp = Order;
    l.Antall = Ordered;
    l.VareTekst.set("Eple");
    EXPECT_TRUE(lines_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  std::int32_t AddPallet(std::int32_t Waybill) {
    TPalleRecord p{};
    pallets_.InitRecord(&p);
    p.FraktBrevFp = Waybill;
    EXPECT_TRUE(pallets_.WriteRecord(&p));
    return p.Header.RecNo;
  }
  // The boxes reach the waybill through the line named here, so Pallet and Line should belong to
  // the same waybill.
  void AddPalletLine(std::int32_t Pallet, std::int32_t Line, std::int32_t Boxes) {
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = Pallet;
    pl.FraktBrevItemFp = Line;
    pl.Antall = Boxes;
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
  }
  template <class TRec>
  void Prime(TdbView& Table, std::int32_t Fp) {
    // Reads a record once so that it lies in the cache. TRec must be the record type of Table,
    // since GetRecord fills it through a plain pointer. A failed ASSERT leaves only this function,
    // not the test that called it.
    TRec r{};
    ASSERT_TRUE(Table.GetRecord(Fp, &r));
    ASSERT_TRUE(InCache(Table, Fp)) << "the record is cached once read";
  }
};

TEST_F(FraktBrevWithPallets, FinishedStateAndTheQuestionBeforeGoingOn) {
  TFraktBrevRecord r = NewWaybill();
  const std::int32_t w = Save(r);
  const std::int32_t line = AddLine(w, 0, 10);
  const std::int32_t pallet = AddPallet(w);
  // 6 of the 10 boxes ordered are on the pallet, so the waybill is 4 short.
  AddPalletLine(pallet, line, 6);
  ASSERT_TRUE(waybills_.UpdateFromPallet(pallet));

  // Started at -1, a value neither count can have, so the checks below show that both were really
  // written.
  std::int32_t pallets = -1, reported = -1;
  std::string reason;
  EXPECT_FALSE(waybills_.GetFinishedState(w, pallets, reason, reported));
  EXPECT_EQ(pallets, 1);
  EXPECT_EQ(reported, 0);
  EXPECT_NE(reason.find("Eple: 6"), std::string::npos) << reason;

  struct Case {
    std::int32_t answer;
    bool goesOn;
  } cases[] = {{mrYes, true}, {mrNo, false}};
  // The same unfinished waybill is asked about twice, and only the answer differs, so the result
  // must follow the button pressed.
  for (const Case& c : cases) {
    std::string shown;
    // The answer has to be arranged before the call, because the call shows a modal message and
    // waits for it to be closed.
    testsupport::AnswerMessage(c.answer, &shown);
    EXPECT_EQ(waybills_.ConfirmIfUnfinished(nullptr, w, "¦å markere som sendt¦to mark as sent¦å markera som sendt¦¦"),
              c.goesOn);
    // The message is built of a heading, the reason from the finished check and a question that
    // ends in the action given by the caller. LanString picks the current language, so the test
    // holds whichever one is set.
    EXPECT_EQ(shown.rfind(LanString(CurrentLan, "¦Fraktbrev er ikkje ferdig¦Consignment not finished¦Fraktbrev er ikkje ferdig¦¦") + ":\n\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("Eple: 6"), std::string::npos) << shown;
    const std::string action = "¦å markere som sendt¦to mark as sent¦å markera som sendt¦¦";
    EXPECT_NE(shown.find("\n\n" + LanString(CurrentLan, "¦Fortsette¦Continue¦Fortsette¦¦") + " " +
                         LanString(CurrentLan, action)),
              std::string::npos)
        << shown;
  }

  // The rest of the boxes: finished, and no question is asked.
  AddPalletLine(pallet, line, 4);
  ASSERT_TRUE(waybills_.UpdateFromPallet(pallet));
  EXPECT_TRUE(waybills_.GetFinishedState(w, pallets, reason, reported));
  EXPECT_EQ(reason, "");
  // No answer is arranged this time, since a finished waybill must return true without showing any
  // message.
  EXPECT_TRUE(waybills_.ConfirmIfUnfinished(nullptr, w, "x"));
}

TEST_F(FraktBrevWithPallets, UpdateFromPalletDropsExactlyWhatTheServerNames) {
  // Save needs a record it can write to and won't take a temporary directly. The dereferenced
  // pointer gives one that lives until the end of the statement, and only the record number is
  // kept.
  const std::int32_t w1 = Save(*std::make_unique<TFraktBrevRecord>(NewWaybill()));
  const std::int32_t w2 = Save(*std::make_unique<TFraktBrevRecord>(NewWaybill()));
  const std::int32_t changedOrder = AddOrder(10);
  // The second order, waybill and pallet are never touched by the update. They are there to show
  // that the cache is not simply emptied.
  const std::int32_t quietOrder = AddOrder(10);
  const std::int32_t line = AddLine(w1, changedOrder, 10);
  AddLine(w2, quietOrder, 10);
  const std::int32_t pallet = AddPallet(w1);
  const std::int32_t otherPallet = AddPallet(w2);
  AddPalletLine(pallet, line, 10);

  // All records are read into the cache after the last write and before the update, so one missing
  // afterwards was dropped by the update itself.
  Prime<TFraktBrevRecord>(waybills_, w1);
  Prime<TFraktBrevRecord>(waybills_, w2);
  Prime<TBestillingRecord>(orders_, changedOrder);
  Prime<TBestillingRecord>(orders_, quietOrder);
  Prime<TPalleRecord>(pallets_, pallet);
  Prime<TPalleRecord>(pallets_, otherPallet);

  ASSERT_TRUE(waybills_.UpdateFromPallet(pallet));
  // The pallet goes because it was named in the call. The order and the waybill go because the
  // server reports them as changed.
  EXPECT_FALSE(InCache(pallets_, pallet));
  EXPECT_FALSE(InCache(orders_, changedOrder));
  EXPECT_FALSE(InCache(waybills_, w1));
  EXPECT_TRUE(InCache(pallets_, otherPallet));
  EXPECT_TRUE(InCache(orders_, quietOrder));
  EXPECT_TRUE(InCache(waybills_, w2));
  // What the server changed reads fresh.
  TBestillingRecord o{};
  ASSERT_TRUE(orders_.GetRecord(changedOrder, &o));
  // The server has counted the 10 boxes on the order. A cached copy from before the update would
  // still show the old count.
  EXPECT_EQ(o.AntallPakket, 10);

  // Nothing changed: two empty texts drop only the pallet.
  Prime<TFraktBrevRecord>(waybills_, w1);
  Prime<TBestillingRecord>(orders_, changedOrder);
  Prime<TPalleRecord>(pallets_, pallet);
  // The same pallet is reported again with nothing new on it. The first call dropped these
  // records, so they had to be read in again for this check to mean anything.
  ASSERT_TRUE(waybills_.UpdateFromPallet(pallet));
  EXPECT_FALSE(InCache(pallets_, pallet));
  EXPECT_TRUE(InCache(orders_, changedOrder));
  EXPECT_TRUE(InCache(waybills_, w1));

  // Pallet 0 gives false as well, so callers must check the result before they rely on fresh
  // records.
  EXPECT_FALSE(waybills_.UpdateFromPallet(0));
  EXPECT_FALSE(waybills_.UpdateFromPallet(pallet + 100)) << "refused by the server";
}

TEST_F(FraktBrevWithPallets, OrderNumbersAndTheDispatchCheck) {
  TFraktBrevRecord r = NewWaybill();
  r.FraktBrevNr = 17;
  r.BuyerName.set("Fruktkjeden");
  r.SupplierGln = 7080000999990;
  r.BuyerGln = 7080000123459;
  const std::int32_t w = Save(r);
  TBestillingRecord o{};
  orders_.InitRecord(&o);
  o.Antall = 3;
  o.OrdreNr.set("PO-5");
  ASSERT_TRUE(orders_.WriteRecord(&o));
  const std::int32_t line = AddLine(w, o.Header.RecNo, 3);
  // The text is gathered from the orders behind the waybill's lines: the waybill itself has no
  // "PO-5", only a line that points to the order.
  EXPECT_EQ(waybills_.GetOrderNumbersText(w), "PO-5");
  EXPECT_EQ(waybills_.GetOrderNumbersText(0), "");
  std::string errors;
  // The result means that errors were found, so true is the bad outcome here. The 3 boxes ordered
  // are on no pallet yet.
  EXPECT_TRUE(waybills_.CheckForDispatch(w, errors));
  EXPECT_FALSE(errors.empty());
  const std::int32_t pallet = AddPallet(w);
  AddPalletLine(pallet, line, 3);
  ASSERT_TRUE(waybills_.UpdateFromPallet(pallet));
  // With all 3 boxes on a pallet the check returns false, and the error text left by the first
  // call must be emptied.
  EXPECT_FALSE(waybills_.CheckForDispatch(w, errors)) << errors;
  EXPECT_EQ(errors, "");
  std::string pool;
  // This one returns true on success, the opposite sense of the dispatch check above.
  EXPECT_TRUE(waybills_.GetPalletPoolMessage(w, pool));
  // The pallet-pool report is an EPCIS document naming the waybill.
  EXPECT_NE(pool.find(">17</bizTransaction>"), std::string::npos) << pool;
  EXPECT_NE(pool.find("EPCISDocument"), std::string::npos);
  // Waybill 0 gives false, so the result must be looked at before the text is used.
  EXPECT_FALSE(waybills_.GetPalletPoolMessage(0, pool));
}

}  // namespace
