// The delivery note against a real StandInServer: under "Veide kasser" it
// lists the crates weighed for the delivery (crate number and kg), and only
// that delivery's, read back from the printout's PDF text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::Has;
using pdftest::PdfText;

class DeliveryNoteCrates : public testsupport::AdminSession {
 protected:
  void SetUp() override {
    AdminSession::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is checked here
    // before anything more is set up.
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
  }
  void TearDown() override {
    // The print dialogs are hooked in through a static setting of TdbView that would outlive this
    // test, so the hook is removed before the session is torn down.
    TdbView::SetPrintUi(nullptr);
    AdminSession::TearDown();
  }

  void AddTables() override {
    UseTable(dBLevering, levering_);
    UseTable(dBKasseVegd, crates_);
  }
  void AfterBind() override {
    // The profile is global: it is saved before the staff login is set, and BeforeClose puts it
    // back.
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
  }
  void BeforeClose() override { LoginProfile = savedProfile_; }

  // Returns the whole record and not just its number, because the printing needs the record and
  // the weighings need the record number it got when written.
  std::unique_ptr<TLeveringRecord> Delivery(std::int32_t Nr) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = Nr;
    l->MedlemNr = 1001;
    l->ProdusentNavn.set("Aasen Kari");
    l->LeveringsDato = TodayDayNumber();
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->AntKasser = 3;
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
    return l;
  }

  std::string NoteText(const TLeveringRecord& L) {
    // The delivery number is part of the file name, so each note is read from its own PDF.
    std::string file = "Folgebrev" + std::to_string(L.LeveringNr);
    EXPECT_TRUE(levering_.PrintRecordToPdf(nullptr, "Note", file, &L, false));
    return PdfText(file);
  }

  TdBLevering levering_{nullptr};
  TdBKasseVegd crates_{nullptr};
  TLoginProfile savedProfile_;
};

TEST_F(DeliveryNoteCrates, TheNoteListsTheDeliverysWeighedCrates) {
  // The heading looked for below is the Norwegian one, so the language is fixed first.
  CurrentLan = 1;
  const auto weighed = Delivery(611);
  const auto other = Delivery(612);
  ASSERT_GT(crates_.AddWeighing(weighed->Header.RecNo, 1, 18.25), 0);
  ASSERT_GT(crates_.AddWeighing(weighed->Header.RecNo, 2, 19.75), 0);
  // This crate has number 1, just like one of the first delivery's, so a note that picked crates
  // by number alone would show 7.500.
  ASSERT_GT(crates_.AddWeighing(other->Header.RecNo, 1, 7.5), 0);

  const std::string text = NoteText(*weighed);
  EXPECT_TRUE(Has(text, "Veide kasser")) << text;
  for (const char* kg : {"18.250", "19.750"}) EXPECT_TRUE(Has(text, kg)) << kg << "\n" << text;
  EXPECT_FALSE(Has(text, "7.500")) << "another delivery's crate\n" << text;

  // A delivery with no weighed crates lists none.
  const std::string none = NoteText(*Delivery(613));
  EXPECT_FALSE(Has(none, "18.250")) << none;
}

}  // namespace
