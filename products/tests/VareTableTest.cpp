// The item table object against a real stand-in: the lookups by item number
// and GTIN, the stock change, the weight and VAT queries, the combination of
// two items, the label texts, the main-order list, the barcode numbers and
// the item lists' filter.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyTime.h"
#include "products/tests/VareFixture.h"
#include "ui/forms/UdBEdit.h"

namespace varetest {
namespace {

// Adds nothing to the fixture and just names the suite. The tests call the table object directly,
// with no screens, and use the link's LastRequest where it matters that nothing was sent.
class VareTable : public VareFixture {};

TEST_F(VareTable, FindVareByNrCountsEveryItemWithTheNumber) {
  const std::int32_t a1 = AddItem("A-100", "Eple kasse");
  const std::int32_t a2 = AddItem("A-100", "Eple kasse, ny");
  const std::int32_t b = AddItem("B-7", "Pære");
  (void)a2;

  // Starts at -1 so that the zeros expected after a failed search show that the call wrote them.
  std::int32_t fp = -1, count = -1;
  EXPECT_TRUE(vare_.FindVareByNr("A-100", fp, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(fp, a1) << "the first item with the number";

  EXPECT_TRUE(vare_.FindVareByNr("B-7", fp, count));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fp, b);

  // The search needs the full number: "A-10" is the start of "A-100" but finds nothing, and both
  // results are set to 0.
  EXPECT_FALSE(vare_.FindVareByNr("A-10", fp, count)) << "a part of a number is no match";
  EXPECT_EQ(fp, 0);
  EXPECT_EQ(count, 0);

  // A deleted item no longer counts.
  ASSERT_TRUE(vare_.DeleteRecord(b, 0, 0, 0, ""));
  EXPECT_FALSE(vare_.FindVareByNr("B-7", fp, count));
}

TEST_F(VareTable, GetVareByGtinFindsTheItemAndSendsNothingForABlankGtin) {
  TVareRecord r = NewItem("G-1", "Plomme korg");
  r.Gtin.set("5901234123457");
  const std::int32_t fp = Store(r);

  TVareRecord found;
  std::memset(&found, 0, sizeof found);
  EXPECT_TRUE(vare_.GetVareByGtin("5901234123457", false, &found));
  EXPECT_EQ(found.Header.RecNo, fp);
  EXPECT_EQ(found.Navn.get(), "Plomme korg");

  EXPECT_FALSE(vare_.GetVareByGtin("7000000000000", true, &found));

  // Cleared first, so that a value still 0 after the call shows that no request went out.
  link_->LastRequest = 0;
  EXPECT_FALSE(vare_.GetVareByGtin("   ", false, &found));
  EXPECT_EQ(link_->LastRequest, 0) << "a blank GTIN is not sent";
}

TEST_F(VareTable, ChangeStockAddsTheChangeAndSendsNothingForZero) {
  TVareRecord r = NewItem("S-1", "Kartong");
  r.PaaLager = 10;
  const std::int32_t fp = Store(r);

  // The result and the stored stock are kept apart because they differ when nothing is sent: the
  // call returns 0 while the item still has 10.
  struct Case {
    std::int32_t fp, change;
    bool sent;
    std::int32_t result, stored;
  };
  const Case cases[] = {
      {fp, 0, false, 0, 10},    // no change: nothing sent
      {0, 5, false, 0, 10},     // no item: nothing sent
      {-3, 5, false, 0, 10},
      {fp, 5, true, 15, 15},    // a pallet untied from a waybill
      {fp, -20, true, -5, -5},  // tied: a negative change goes unchanged
  };
  // The cases share one item and depend on their order: 10 stays through the first three, 10 + 5
  // gives 15, and 15 - 20 gives -5. The stock may go below zero and is not cut off there.
  for (const Case& c : cases) {
    link_->LastRequest = 0;
    EXPECT_EQ(vare_.ChangeStock(c.fp, c.change), c.result) << c.fp << " " << c.change;
    EXPECT_EQ(link_->LastRequest != 0, c.sent) << c.fp << " " << c.change;
    EXPECT_EQ(Stored(fp).PaaLager, c.stored) << c.fp << " " << c.change;
  }
  EXPECT_EQ(vare_.ChangeStock(fp + 100, 3), 0) << "an unknown item";
}

TEST_F(VareTable, KgPerUnitAndVatComeFromTheItem) {
  TVareRecord r = NewItem("K-1", "Eple 2,5 kg");
  r.KgPrEnhet = 2.5;
  r.MvaProsent = 15;
  const std::int32_t fp = Store(r);

  EXPECT_DOUBLE_EQ(vare_.GetKgPerUnit(fp), 2.5);
  EXPECT_DOUBLE_EQ(vare_.GetKgPerUnit(0), 0.0);
  // An unknown item weighs 0, but for VAT it counts as 25 %, so a caller cannot tell from either
  // number that the item was missing.
  EXPECT_DOUBLE_EQ(vare_.GetKgPerUnit(fp + 50), 0.0);

  EXPECT_DOUBLE_EQ(vare_.GetMvaProsent(fp), 15.0);
  EXPECT_DOUBLE_EQ(vare_.GetMvaProsent(fp + 50), 25.0) << "an item that cannot be read";
  EXPECT_DOUBLE_EQ(vare_.GetMvaProsent(0), 25.0);
}

TEST_F(VareTable, CombineItemsDeletesTheMergedItemAndKeepsTheOther) {
  const std::int32_t kept = AddItem("C-1", "Beholdt");
  const std::int32_t merged = AddItem("C-1", "Slått sammen");

  // The order of the arguments decides which item survives: the first is kept and the second is
  // deleted.
  EXPECT_EQ(vare_.CombineItems(kept, merged), 1);
  TVareRecord r;
  EXPECT_TRUE(vare_.GetRecord(kept, &r));
  EXPECT_EQ(r.Navn.get(), "Beholdt");
  // A deleted record can still be read, so IsActive has to tell it from a live one. The assignment
  // to r gives the call an address to take, which a returned temporary does not have.
  EXPECT_FALSE(TdbView::IsActive(&(r = Stored(merged)))) << "the merged item is gone";
  std::int32_t fp = 0, count = 0;
  EXPECT_TRUE(vare_.FindVareByNr("C-1", fp, count));
  EXPECT_EQ(count, 1);

  // -1 means refused. It covers an item that is already deleted and, on the next line, an item
  // merged with itself, which would otherwise delete the one to be kept.
  EXPECT_EQ(vare_.CombineItems(kept, merged), -1) << "a deleted item cannot be merged again";
  EXPECT_EQ(vare_.CombineItems(kept, kept), -1);
}

TEST_F(VareTable, LabelShowsNumbersPriceWithVatAndTheGtinAsBarcode) {
  TVareRecord r = NewItem("L-5", "Moreller 1 kg");
  r.LevVareNr.set("LV-9");
  r.PrisUt = 100;
  r.MvaProsent = 15;
  r.Lokasjon.set("H2");
  r.Anmerkning.set("Kjølelager");
  std::string title, body, code;
  ASSERT_TRUE(vare_.GetLabelTexts(&r, title, body));
  EXPECT_EQ(title, "Moreller 1 kg");
  // The price is shown with VAT: 100 * 1,15 = 115,00. The note comes last, without a heading.
  EXPECT_EQ(body, "VareNr: L-5\r\nLev.Nr: LV-9\r\nPris  : 115,00\r\nLager : H2\r\nKjølelager");

  EXPECT_FALSE(vare_.GetLabelBarcode(&r, code)) << "no GTIN: the table's own code";
  r.Gtin.set("5901234123457");
  ASSERT_TRUE(vare_.GetLabelBarcode(&r, code));
  EXPECT_EQ(code, "5901234123457");

  std::string caption;
  for (std::int32_t n : {1, 2, 3}) {
    vare_.CompactPrintCaption(n, caption);
    EXPECT_EQ(caption, "Teljeliste");
  }
  EXPECT_TRUE(vare_.CompactPrintLandscape());
}

TEST_F(VareTable, MainOrderListGivesCodeCaptionAndItemCount) {
  AddCode("HO", "JUL", "Julekampanje");
  AddCode("HO", "PAASKE", "Påske");
  AddCode("V1", "EPLE", "Eple");  // another category: not listed
  TVareRecord r = NewItem("H-1", "Julepakke");
  r.HovedOrdre.set("JUL");
  Store(r);
  r = NewItem("H-2", "Julepakke stor");
  r.HovedOrdre.set("JUL");
  Store(r);

  // Three lines for each main order: code, caption and number of items. PAASKE is listed although
  // no item uses it, and no line end follows the last count.
  EXPECT_EQ(vare_.GetMainOrderList(), "JUL\r\nJulekampanje\r\n2\r\nPAASKE\r\nPåske\r\n0");
}

// Four items that differ in one or two fields each, so every case shows which field let an item
// through. F-1 has supplier 7 in the first slot and F-4 in the second.
TEST_F(VareTable, ItemListsFilterByGroupsFlagsAndSupplier) {
  TVareRecord r = NewItem("F-1", "Eple Aroma");
  r.SalgsOrg.set("BAMA");
  r.HovedGruppe.set("FRUKT");
  r.Lev1Fp = 7;
  const std::int32_t aroma = Store(r);
  r = NewItem("F-2", "Eple intern");
  r.SalgsOrg.set("BAMA");
  r.HovedGruppe.set("FRUKT");
  r.Intern = 1;
  const std::int32_t intern = Store(r);
  r = NewItem("F-3", "Eple gammel");
  r.SalgsOrg.set("BAMA");
  r.HovedGruppe.set("FRUKT");
  r.Deaktivert = 1;
  const std::int32_t gammel = Store(r);
  r = NewItem("F-4", "Kartong");
  r.SalgsOrg.set("GARTNER");
  r.Lev2Fp = 7;
  r.HovedOrdre.set("JUL");
  const std::int32_t kartong = Store(r);

  struct Case {
    const char* filter;
    std::uint32_t mask;
    std::int32_t supplier;
    std::vector<std::int32_t> listed;
  };
  // Comparing two masks shows what a bit does: 0xA0001 is 0x80001 with 0x20000 added, and the
  // internal item drops out. In the last case the carton has the right organisation but no main
  // group, so nothing is left.
  const Case cases[] = {
      {"||BAMA||", 0x80001, 0, {aroma, intern}},          // staff search: no deactivated
      {"||BAMA||", 0xA0001, 0, {aroma}},                  // member search: no internal either
      {"||||", 0x40001, 0, {aroma, intern, gammel, kartong}},
      {"F||||||", 0x10001 | 0x40000, 0, {intern}},         // internal items only
      {"F||||||", 0x80001, 7, {aroma, kartong}},           // one supplier, either slot
      {"F|||||JUL", 0x80001, 0, {kartong}},                // one main order
      {"||GARTNER|FRUKT|", 0x80001, 0, {}},
  };
  for (const Case& c : cases) {
    TStrFpList list;
    ASSERT_TRUE(vare_.RequestList(1002, 1007, c.mask, 0, 0, c.supplier, c.filter, list)) << c.filter;
    std::vector<std::int32_t> listed;
    // Lines without a positive record number are no items and are skipped. The comparison below is
    // exact, so the items must also come in the order they were stored.
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.GetFp(i) > 0) listed.push_back(list.GetFp(i));
    EXPECT_EQ(listed, c.listed) << c.filter << " mask " << c.mask;
  }
}

TEST_F(VareTable, BarcodeNumbersResolveCodesToTheirTables) {
  // A barcode record of another system's code, pointing at an item.
  const std::int32_t item = AddItem("B-1", "Eple");
  // The record is handled as plain bytes with fields at fixed offsets. memcpy is used because
  // offsets such as 49, 90 and 94 are not aligned for direct access as integers.
  std::vector<std::uint8_t> rec(BarCodeNoRecordSize);
  ASSERT_TRUE(barCode_.InitNewRecord("", rec.data(), nullptr));
  std::int32_t day = 0;
  std::memcpy(&day, rec.data() + BarCodeNoInitDayOffset, sizeof day);
  EXPECT_EQ(day, TodayDayNumber()) << "initialised today";
  ShortStr<40> code;
  code.set("(01)07038010000010");
  std::memcpy(rec.data() + 49, &code, sizeof code);
  // The table's key and the record number belong together: the same number may exist in several
  // tables, so a code is resolved to both.
  const std::int32_t key = vare_.BarcodeKey, fp = item;
  std::memcpy(rec.data() + 90, &key, sizeof key);
  std::memcpy(rec.data() + 94, &fp, sizeof fp);
  ASSERT_TRUE(barCode_.WriteRecord(rec.data()));

  std::int32_t foundKey = -1, foundFp = -1;
  EXPECT_TRUE(barCode_.FindBarcode("(01)07038010000010", foundKey, foundFp));
  EXPECT_EQ(foundKey, vare_.BarcodeKey);
  EXPECT_EQ(foundFp, item);

  // An item's GTIN is known as well.
  TVareRecord r = NewItem("B-2", "Pære");
  r.Gtin.set("5901234123457");
  const std::int32_t pear = Store(r);
  EXPECT_TRUE(barCode_.FindBarcode("5901234123457", foundKey, foundFp));
  EXPECT_EQ(foundKey, vare_.BarcodeKey);
  EXPECT_EQ(foundFp, pear);

  EXPECT_FALSE(barCode_.FindBarcode("99999999999", foundKey, foundFp));
  // A miss must also reset the record number, or the pear found just before would remain in it.
  EXPECT_EQ(foundFp, 0);
  EXPECT_EQ(barCode_.CreateEditForm(nullptr, nullptr, 0, 0, barCode_.TableNo, rec.data(), ""),
            nullptr)
      << "barcode records have no edit form";
}

TEST_F(VareTable, AMemberLoginNeedsLevelElevenToSaveAnItem) {
  // The forms and the maker are shared by all tests, so both are saved before being replaced and
  // put back at the end.
  const TdbView::TEntityForms saved = TdbView::Forms();
  const auto savedMaker = TdBVare::EditFormMaker().Function();
  TdBVare::EditFormMaker().Reset();  // the plain edit form of the table
  InstallEditForms();
  TVareRecord r = NewItem("M-1", "Eple");
  r.Header.RecNo = Store(r);
  for (const bool member : {false, true}) {
    // Set before the form is created, since a new form is made for each round and its OK button is
    // checked for the level of that login.
    LoginProfile.MemberLogin = member;
    TRecordEditForm* form =
        vare_.CreateEditForm(nullptr, nullptr, 0, 0, vare_.TableNo, &r, "Vare");
    auto* edit = dynamic_cast<TdBEdit*>(form);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->OKBtn->UserLevel(), member ? TdBVare::MemberSaveLevel : 3) << member;
    // The test owns the form, which has no parent, so it is deleted before the next round.
    delete edit;
  }
  // The login profile is shared as well, and the last round left it as a member login.
  LoginProfile.MemberLogin = false;
  TdbView::Forms() = saved;
  TdBVare::EditFormMaker().Set(savedMaker);
}

}  // namespace
}  // namespace varetest
