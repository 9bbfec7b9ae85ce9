// The EDI message and line tables against a real stand-in: the compressed
// message text, the order-response numbers per sales organisation, the
// stored line of an order number and a line's waybill state.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "codes/MyFK.h"
#include "foundation/lib/MemCompress.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "records/codes/FKRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "testsupport/AdminSession.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "testsupport/PdfTools.h"
#include "ui/print/PrintDialogs.h"
#include "foundation/lib/MyTime.h"

namespace {

// Bytes that do not compress, so that the compressed size follows the
// length byte for byte.
std::string Incompressible(std::size_t Length, unsigned Seed) {
  // The output of mt19937 is fixed by the C++ standard, so a given seed yields the same bytes on
  // every run and platform.
  std::mt19937 random(Seed);
  std::string s(Length, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xff);
  return s;
}

// A text whose compressed form has exactly Size bytes.
std::string TextCompressingTo(std::size_t Size) {
  // Random bytes grow by a small overhead when packed, so the length sought lies close to Size:
  // for 4095 the loop tries 4031 to 4158. The test on 64 keeps the unsigned subtraction from
  // wrapping round for small sizes.
  for (std::size_t n = Size > 64 ? Size - 64 : 1; n < Size + 64; ++n) {
    // With the seed fixed, each text is the previous one plus a byte, so the packed size moves in
    // small steps.
    const std::string t = Incompressible(n, 7);
    std::string packed;
    if (CompressBuffer(t, packed) && packed.size() == Size) return t;
  }
  // An empty text means that no length gave exactly Size bytes. Callers assert on it before use,
  // since a near miss would not test the limit.
  return {};
}

// Goes to both sides of the limit with one record: 4095 packed bytes must come back unchanged, and
// 4096 must be refused with a message to the user and the record untouched. The limit applies to
// the packed size, not to the length of the text.
TEST(EdiMessageText, ATextCompressedTo4095BytesIsStoredAndOneOf4096Refused) {
  TPlainUiBridge ui;
  SetUiBridge(&ui);
  auto rec = std::make_unique<TEDIRecord>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof *rec);

  const std::string fits = TextCompressingTo(4095);
  ASSERT_FALSE(fits.empty());
  ASSERT_TRUE(TdBEDI::SetMessageText(fits, *rec));
  EXPECT_EQ(rec->MessageTextLength, 4095);
  EXPECT_EQ(TdBEDI::GetMessageText(*rec), fits);

  const std::string tooLong = TextCompressingTo(4096);
  ASSERT_FALSE(tooLong.empty());
  EXPECT_FALSE(TdBEDI::SetMessageText(tooLong, *rec));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "EDI CRITICAL ERROR: FileSize (4096) is to big for buffer (4095)");
  // Nothing stored: the earlier text is still there.
  EXPECT_EQ(rec->MessageTextLength, 4095);
  EXPECT_EQ(TdBEDI::GetMessageText(*rec), fits);

  const std::string order = "UNA:+.? 'UNB+UNOC:3+7080000000011:14'UNH+1+ORDERS:D:96A:UN:EAN008'";
  // A short text may follow a long one in the same record. The stored length decides how much is
  // unpacked, so nothing of the earlier text comes back.
  ASSERT_TRUE(TdBEDI::SetMessageText(order, *rec));
  EXPECT_EQ(TdBEDI::GetMessageText(*rec), order);
  // The bridge is a global pointer to the local ui, so it has to be cleared before ui goes out of
  // scope.
  SetUiBridge(nullptr);
}

TEST(EdiMessageText, AStoredLengthThatLiesGivesNoText) {
  auto rec = std::make_unique<TEDIRecord>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof *rec);
  ASSERT_TRUE(TdBEDI::SetMessageText(std::string(3000, 'a'), *rec));
  const std::int32_t good = rec->MessageTextLength;
  // The lengths tried are none, negative, one byte short, one above the limit, and 1073741824, far
  // beyond the buffer. Each must give an empty text, not a part of one.
  for (std::int32_t length : {0, -1, good - 1, 4096, 1 << 30}) {
    rec->MessageTextLength = length;
    EXPECT_EQ(TdBEDI::GetMessageText(*rec), "") << length;
  }
  // Damaged bytes fail the check sum.
  rec->MessageTextLength = good;
  // XOR with a value other than 0 is certain to change the byte, and the length is right again, so
  // only the content can give the damage away.
  rec->MessageText[good / 2] ^= 0x55;
  EXPECT_EQ(TdBEDI::GetMessageText(*rec), "");
}

// Runs the EDI table classes against records that the tests write themselves. AddTables connects
// the four tables, and the helpers then write directly through link_, so that the lookups under
// test do not also produce their own data.
class EdiTables : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBEDI, edi_);
    UseTable(dBEDIItem, ediItem_);
  }

  // An ASSERT in a helper leaves only the helper. The test itself goes on, and a failed write
  // shows again in the numbers it expects.
  void AddSalesOrg(const std::string& Code) {
    TFKRecord r{};
    r.Header.Flags = 1;
    r.Category.set("SS");
    r.Code.set(Code);
    ASSERT_TRUE(link_->WriteRecord(fk_.TableNo, &r, sizeof r, kWriteEndEdit));
  }

  // Returns the record number, which the write puts into r.Header, so it can be read only
  // afterwards. OrderFp is the record number of the order the line belongs to, 0 for none. A
  // function that returns a value cannot use ASSERT, hence the EXPECT.
  std::int32_t AddLine(const std::string& OrderNo, std::int64_t Gln, std::int32_t LineId,
                       std::int32_t OrderFp = 0) {
    TEDIItemRecord r{};
    r.Header.Flags = 1;
    r.OrderNo.set(OrderNo);
    r.GlnSupplier = Gln;
    r.LineId = LineId;
    r.BestillingFp = OrderFp;
    EXPECT_TRUE(link_->WriteRecord(ediItem_.TableNo, &r, sizeof r, kWriteEndEdit));
    return r.Header.RecNo;
  }

  std::int32_t TableNumber(const std::string& Name) {
    const auto lines = BindByName(Name);
    // 0 stands for an unknown table, so callers check for a number above 0 before they write.
    return lines.empty() ? 0 : std::stoi(lines[0]);
  }

  TdBFK fk_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBEDI edi_{nullptr};
  TdBEDIItem ediItem_{nullptr};
};

// Each organisation has its own series starting at 1: the second call for the first code gives 2,
// while the other code still begins at 1. A refused code also sets n to 0, so the previous number
// cannot be mistaken for a new one.
TEST_F(EdiTables, ConfirmationNumbersCountPerSalesOrganisationOfTheCodeTable) {
  AddSalesOrg("COOP");
  AddSalesOrg("NG");
  std::int32_t n = -1;
  ASSERT_TRUE(edi_.NextConfirmationNumber("COOP", n));
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(edi_.NextConfirmationNumber("COOP", n));
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(edi_.NextConfirmationNumber("NG", n));
  EXPECT_EQ(n, 1);
  // A code the code table lacks is refused.
  EXPECT_FALSE(edi_.NextConfirmationNumber("NOSUCH", n));
  EXPECT_EQ(n, 0);
}

TEST_F(EdiTables, AStoredLineIsFoundByOrderNumberSupplierGlnAndLineIdentifier) {
  const std::int64_t gln = 7080000000011LL;
  // The three other records each differ from the wanted one in a single key: the line, the
  // supplier GLN or the order number. A lookup that ignored one of the keys could return the wrong
  // record.
  AddLine("PO-1", gln, 1);
  const std::int32_t wanted = AddLine("PO-1", gln, 2);
  AddLine("PO-1", 7080000000028LL, 2);
  AddLine("PO-2", gln, 2);
  TEDIItemRecord line{};
  // Both settings of use2005 must lead to the same record.
  for (bool use2005 : {true, false}) {
    ASSERT_TRUE(edi_.FindEDILine("PO-1", 2, gln, 90, 0, "", "", 1, use2005, line))
        << use2005;
    EXPECT_EQ(line.Header.RecNo, wanted);
    EXPECT_EQ(line.LineId, 2);
  }
  EXPECT_FALSE(edi_.FindEDILine("PO-1", 3, gln, 90, 0, "", "", 1, true, line));
  // A failed lookup clears the record, which until now held the line found above.
  EXPECT_EQ(line.Header.RecNo, 0);
  // Nothing is asked for a blank key, a GLN of 0 or a negative line.
  EXPECT_FALSE(edi_.FindEDILine(" ", 2, gln, 90, 0, "", "", 1, true, line));
  EXPECT_FALSE(edi_.FindEDILine("PO-1", 2, 0, 90, 0, "", "", 1, true, line));
  EXPECT_FALSE(edi_.FindEDILine("PO-1", -1, gln, 90, 0, "", "", 1, true, line));
}

// The flags are worked out through two links: the line points to its order, and the order to its
// waybill. The records are written in the reverse order, because each record number exists only
// after its write.
TEST_F(EdiTables, ALinesFlagsSayWhetherItsOrderIsOnAWaybillAndWhetherThatIsSent) {
  const std::int32_t waybills = TableNumber("FraktBrev");
  ASSERT_GT(waybills, 0);
  auto waybill = std::make_unique<TFraktBrevRecord>();
  std::memset(static_cast<void*>(waybill.get()), 0, sizeof *waybill);
  waybill->Header.Flags = 1;
  ASSERT_TRUE(link_->WriteRecord(waybills, waybill.get(), sizeof *waybill, kWriteEndEdit));
  auto order = std::make_unique<TBestillingRecord>();
  std::memset(static_cast<void*>(order.get()), 0, sizeof *order);
  order->Header.Flags = 1;
  order->FraktBrevFp = waybill->Header.RecNo;
  ASSERT_TRUE(link_->WriteRecord(bestilling_.TableNo, order.get(), sizeof *order, kWriteEndEdit));
  const std::int32_t onWaybill = AddLine("PO-9", 1, 1, order->Header.RecNo);
  const std::int32_t loose = AddLine("PO-9", 1, 2);

  TdBEDIItem::TLineFlags f;
  ASSERT_TRUE(ediItem_.GetLineFlags(onWaybill, f));
  EXPECT_TRUE(f.C);
  EXPECT_FALSE(f.S);
  ASSERT_TRUE(ediItem_.GetLineFlags(loose, f));
  EXPECT_FALSE(f.C);

  // The waybill now carries its record number, so this write changes the same record. Neither the
  // line nor the order is written again, yet the flags must follow.
  waybill->Sendt = 1;
  ASSERT_TRUE(link_->WriteRecord(waybills, waybill.get(), sizeof *waybill, kWriteEndEdit));
  ASSERT_TRUE(ediItem_.GetLineFlags(onWaybill, f));
  EXPECT_TRUE(f.C);
  EXPECT_TRUE(f.S);
  EXPECT_FALSE(ediItem_.GetLineFlags(999999, f));
}

}  // namespace

// The printout of a message record: the page header with the title "Test",
// then the message date.
TEST_F(EdiTables, TheMessagesPrintoutHasItsTitleAndPageHeader) {
  TEDIRecord r{};
  edi_.InitRecord(&r);
  r.MessageDate = EncodeDateValue(2026, 12, 16);
  const std::string pdf = work_.path() + "/edi.pdf";
  auto* print = new TTablePrint(nullptr);
  std::string full;
  print->SetPdfFileName(pdf, full);
  print->Document->OutputChannel = TAllBoxOutput::Pdf;
  ASSERT_TRUE(print->StartDoc());
  EXPECT_TRUE(edi_.PrintRecord(nullptr, print, &r, false));
  // The file is read only after the document is finished and the print object deleted.
  ASSERT_TRUE(print->FinishDoc());
  delete print;
  const std::string text = pdftest::PdfText(pdf);
  // The page header (date, page, user), the title, then the message date.
  EXPECT_TRUE(pdftest::Has(text, "Page No")) << text;
  // Each search starts where the last one ended, which proves the order on the page. Starting at
  // the title also passes over the date in the page header.
  const std::size_t title = text.find("Test");
  ASSERT_NE(title, std::string::npos) << text;
  const std::size_t date = text.find("Date", title);
  ASSERT_NE(date, std::string::npos) << text;
  EXPECT_NE(text.find(DateText(true, true, r.MessageDate), date), std::string::npos) << text;
}
