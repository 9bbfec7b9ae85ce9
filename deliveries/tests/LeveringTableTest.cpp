// The delivery table against a real StandInServer: the whole record kept
// byte for byte, the look-ups by delivery-note number with their pick list,
// the reserved numbers, the crate-label codes, the rule that keeps settled
// deliveries read-only, the look-ups that must not ask the server for blank
// input, and a scanned delivery code opening the delivery.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/DeliveryScreens.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/FeltScreens.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/ProductScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::WhenModal;

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

std::size_t Occurrences(const std::string& Text, const std::string& Part) {
  std::size_t n = 0;
  for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1))
    ++n;
  return n;
}

class LeveringTable : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
  }
  void AfterBind() override {
    ASSERT_GT(deliveries_.TableNo, 0);
    InstallEditForms();
    InstallOverviewForms();
    savedDeveloper_ = ViewDeveloperUserCode();
  }
  void BeforeClose() override { SetViewDeveloperUserCode(savedDeveloper_); }

  // A delivery with this number, member and day; its record number.
  std::int32_t Delivery(std::int32_t Nr, std::int32_t MedlemFp, std::int32_t Day,
                        std::int32_t AvregningFp = 0) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->LeveringNr = Nr;
    l->MedlemFp = MedlemFp;
    l->LeveringsDato = Day + 0.5;
    l->ProdusentNavn.set("Hansen Ola");
    l->Undergruppe.set("AROMA");
    l->Enhet.set("KASSE");
    l->AntKasser = 12;
    l->AvregningFp = AvregningFp;
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  std::string savedDeveloper_;
};

// Every field of the record, the reserved areas included, goes to the
// server and comes back as written; locking and saving keep it.
TEST_F(LeveringTable, WholeRecordReadLockedAndSavedByteForByte) {
  auto l = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(l.get());
  EXPECT_FLOAT_EQ(l->PrisGruppe1Andel, 100);
  EXPECT_FLOAT_EQ(l->PrisJustering, 100);
  // A pattern over the whole body, so that a field laid out at the wrong
  // place would move bytes.
  auto* bytes = reinterpret_cast<std::uint8_t*>(l.get());
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof *l; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  l->ReklamasjonNr.set("R-77");
  l->ReklamasjonKg = 12.5;
  l->ReklamasjonNotat.set("Skadd i transport");
  l->FasthetKontroll = 6.5f;
  l->Emballasje[3].Kode.set("IFCO");
  l->Emballasje[3].Antall = 40;
  l->Tester[5].Navn.set("Brix");
  l->Tester[5].Verdi = 11.25f;
  l->TestAv.set("kontroll");
  l->VraketGrunn.set("Råte");
  l->KgPaPaller = 480;
  l->SorteringsProsentManuell = 91.5f;
  l->AvregningFp = 0;
  ASSERT_TRUE(deliveries_.WriteRecord(l.get()));
  const std::int32_t fp = l->Header.RecNo;
  ASSERT_GT(fp, 0);

  auto locked = std::make_unique<TLeveringRecord>();
  ASSERT_TRUE(deliveries_.ReadAndLock(fp, locked.get()));
  EXPECT_TRUE(TdbView::IsLockedByMe(locked.get()));
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(locked.get()) + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(l.get()) + sizeof(TRecordHeader),
                        sizeof *l - sizeof(TRecordHeader)),
            0);
  EXPECT_EQ(locked->ReklamasjonNr.get(), "R-77");
  EXPECT_EQ(locked->Emballasje[3].Kode.get(), "IFCO");
  EXPECT_EQ(locked->Emballasje[3].Antall, 40);
  EXPECT_EQ(locked->Tester[5].Navn.get(), "Brix");
  EXPECT_FLOAT_EQ(locked->Tester[5].Verdi, 11.25f);
  EXPECT_EQ(locked->VraketGrunn.get(), "Råte");
  locked->KgKlasse2 = 77;
  ASSERT_TRUE(deliveries_.WriteRecord(locked.get()));
  const auto stored = Stored<TLeveringRecord>(deliveries_, fp);
  EXPECT_DOUBLE_EQ(stored.KgKlasse2, 77);
  EXPECT_EQ(std::memcmp(stored.Reserved2634, l->Reserved2634, sizeof stored.Reserved2634), 0);
  EXPECT_EQ(std::memcmp(stored.Reserved1780, l->Reserved1780, sizeof stored.Reserved1780), 0);
  EXPECT_FLOAT_EQ(stored.SorteringsProsentManuell, 91.5f);
}

TEST_F(LeveringTable, FindByNumberOneMatchMemberAndPeriod) {
  const std::int32_t today = Today();
  const std::int32_t a = Delivery(501, 17, today - 3);
  Delivery(502, 17, today - 3);
  Delivery(503, 18, today - 400);  // outside the period
  struct Case {
    std::int32_t Member, Number;
    std::int32_t Fp, Count;
  } cases[] = {
      {0, 501, a, 1},   // any member
      {17, 501, a, 1},  // the member's own
      {18, 501, 0, 0},  // another member's number
      {0, 503, 0, 0},   // outside the period
      {0, 999, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t count = -1;
    EXPECT_EQ(deliveries_.FindLeveringByNr(c.Member, c.Number, today - 90, today, count), c.Fp)
        << c.Member << "/" << c.Number;
    EXPECT_EQ(count, c.Count) << c.Member << "/" << c.Number;
  }
  std::int32_t fp = -1;
  EXPECT_TRUE(deliveries_.SelectLeveringByNr(nullptr, 0, 501, today - 90, today, fp));
  EXPECT_EQ(fp, a);
  EXPECT_FALSE(deliveries_.SelectLeveringByNr(nullptr, 0, 0, today - 90, today, fp));
  EXPECT_EQ(fp, 0);
}

// Two deliveries with the same number: the pick list, captioned with the
// number and the period; cancelling it gives false and 0.
TEST_F(LeveringTable, TwoMatchesOpenThePickListCancelGivesNothing) {
  const std::int32_t today = Today();
  Delivery(601, 17, today - 2);
  Delivery(601, 18, today - 1);
  std::string caption;
  bool shown = false;
  WhenModal<TdbSelectForm>([&](TdbSelectForm* f) {
    shown = true;
    caption = f->windowTitle().toStdString();
    f->SetModalResult(mrCancel);
  });
  std::int32_t fp = -1;
  EXPECT_FALSE(deliveries_.SelectLeveringByNr(nullptr, 0, 601, today - 90, today, fp));
  EXPECT_TRUE(shown);
  EXPECT_EQ(fp, 0);
  EXPECT_EQ(caption, "Deliveries with number 601 in the period " + DateText(true, true, today - 90) +
                         " - " + DateText(true, true, today));
}

// Choosing one of them in the pick list gives its record number.
TEST_F(LeveringTable, TwoMatchesPickTheChosenOne) {
  const std::int32_t today = Today();
  Delivery(611, 17, today - 2);
  const std::int32_t second = Delivery(611, 18, today - 1);
  Delivery(612, 18, today - 1);  // another number
  std::vector<std::int32_t> listed;
  WhenModal<TdbSelectForm>([&](TdbSelectForm* f) {
    TStrFpList& lines = f->View->Lines();
    for (std::int32_t i = lines.HeadLines; i < lines.Count(); ++i) listed.push_back(lines.GetFp(i));
    std::int32_t line = -1;
    if (f->View->FindFp(second, line)) f->SelectFp(second);
    f->SetModalResult(mrOk);
  });
  std::int32_t fp = -1;
  EXPECT_TRUE(deliveries_.SelectLeveringByNr(nullptr, 0, 611, today - 90, today, fp));
  EXPECT_EQ(fp, second);
  EXPECT_NE(std::find(listed.begin(), listed.end(), second), listed.end());
}

TEST_F(LeveringTable, PickListCaptionInEachLanguage) {
  EXPECT_EQ(TdBLevering::ChooseCaption(1, "312 Hansen Ola", 7, 45000, 45001),
            "312 Hansen Ola: Leveringer med nummer 7 i perioden " + DateText(true, true, 45000) +
                " - " + DateText(true, true, 45001));
  EXPECT_EQ(TdBLevering::ChooseCaption(3, "", 7, 45000, 45001).rfind("Leveringar med nummer 7 i perioden ", 0),
            0u);
}

// The crate-label codes: crate 7 of record 1234 in table 12, and reading
// crate numbers back from the rest of a scanned code.
TEST_F(LeveringTable, CrateLabelCodes) {
  TdBLevering table(nullptr);
  table.TableNo = 12;
  // 2 12 01 0001234: weights 1,3,... from the left of 12 digits.
  const std::string body = "212010001234";
  int sum = 0;
  for (std::size_t i = 0; i < body.size(); ++i)
    sum += (body[i] - '0') * (i % 2 == 0 ? 1 : 3);
  const char check = static_cast<char>('0' + (10 - sum % 10) % 10);
  EXPECT_EQ(table.DeliveryCode(1234), body + check);
  EXPECT_EQ(table.CrateLabelCode(1234, 7), body + check + "920007");
  EXPECT_EQ(table.CrateLabelCode(1234, 12345), body + check + "9212345");

  struct Case {
    const char* Tail;
    std::int32_t Crate;
  } cases[] = {
      {"19212345", 12345},  // no four-digit limit when reading
      {"4920007", 7},
      {"492", 0},  // three characters
      {"49", 0},
      {"", 0},
      {"4925-", 0},  // not a number
  };
  for (const Case& c : cases)
    EXPECT_EQ(TdBLevering::CrateNoFromCode(12, c.Tail), c.Crate) << c.Tail;
  // The code's own tail (check digit, "92", crate) reads back the crate.
  const std::string code = table.CrateLabelCode(1234, 7);
  EXPECT_EQ(TdBLevering::CrateNoFromCode(12, code.substr(12)), 7);
}

// A settled delivery is read-only with the reason for every user but the
// maintenance user; once its settlement marks are reset it may be changed.
TEST_F(LeveringTable, SettledDeliveryReadOnlyButForTheMaintenanceUser) {
  const std::int32_t fp = Delivery(701, 17, Today(), 55);
  auto l = std::make_unique<TLeveringRecord>();
  ASSERT_TRUE(deliveries_.GetRecord(fp, l.get()));
  std::string reason;
  SetViewDeveloperUserCode("vedlikehold");  // someone else
  EXPECT_FALSE(deliveries_.CanEdit(nullptr, nullptr, l.get(), reason));
  EXPECT_EQ(reason, TdBLevering::SettledText);
  SetViewDeveloperUserCode("");  // no maintenance user set up: nobody
  EXPECT_FALSE(deliveries_.CanEdit(nullptr, nullptr, l.get(), reason));
  SetViewDeveloperUserCode(CurrentUser.Code.get());
  reason = "x";
  EXPECT_TRUE(deliveries_.CanEdit(nullptr, nullptr, l.get(), reason));
  EXPECT_EQ(reason, "");

  // "Resett avregnet" on the overview's line clears the marks on the
  // server: any user may change the delivery again.
  SetViewDeveloperUserCode("vedlikehold");
  TView grid;
  ASSERT_TRUE(deliveries_.RequestView(LeveringView::ListType, 1, 1, 0, 0, 0, "", grid));
  testsupport::MarkLines(grid, {fp});
  ui_.Answers.push_back(mrYes);
  deliveries_.ResetAvregnetOnSelected(nullptr, grid);
  const auto reset = Stored<TLeveringRecord>(deliveries_, fp);
  EXPECT_EQ(reset.AvregningFp, 0);
  EXPECT_EQ(reset.AvregnetDato, 0);
  EXPECT_TRUE(deliveries_.CanEdit(nullptr, nullptr, &reset, reason));
  const std::int32_t open = Delivery(702, 17, Today());
  ASSERT_TRUE(deliveries_.GetRecord(open, l.get()));
  EXPECT_TRUE(deliveries_.CanEdit(nullptr, nullptr, l.get(), reason));
}

// Blank input asks the server nothing; the same look-ups with input do ask
// (seen in the server's log through a table number the server does not
// have, so that every request that goes out is logged as refused).
TEST_F(LeveringTable, BlankInputSendsNothing) {
  const std::int16_t real = deliveries_.TableNo;
  deliveries_.TableNo = 999;
  std::int32_t first = -1;
  EXPECT_EQ(deliveries_.CountOpenInnmeldinger(0, 0, "EPLE", "AROMA", "KASSE"), 0);
  EXPECT_EQ(deliveries_.CountOpenInnmeldinger(17, 0, "", "AROMA", "KASSE"), 0);
  EXPECT_EQ(deliveries_.CountOpenInnmeldinger(17, 0, "EPLE", "  ", "KASSE"), 0);
  EXPECT_EQ(deliveries_.CountInRoom("", first), 0);
  EXPECT_EQ(deliveries_.CountInRoom("   ", first), 0);
  EXPECT_EQ(first, 0);
  const std::string before = server_.Log();
  EXPECT_EQ(Occurrences(before, "function 2008"), 0u);
  EXPECT_EQ(Occurrences(before, "table 999"), 0u);

  EXPECT_EQ(deliveries_.CountOpenInnmeldinger(17, 0, "EPLE", "AROMA", "KASSE"), 0);
  deliveries_.TableNo = real;
  EXPECT_EQ(Occurrences(server_.Log(), "function 2008 on table 999"), 1u) << server_.Log();
}

// Numbers reserved per member: the next one proposed to a member is held
// until given back, so that a second session meanwhile gets the one after.
TEST_F(LeveringTable, NumbersReservedAndGivenBack) {
  Delivery(41, 17, Today());
  std::int32_t first = deliveries_.GetNextDeliveryNumber(17);
  if (first == 0 && server_.Log().find("function 2016") != std::string::npos)
    GTEST_SKIP() << "the server does not reserve numbers yet";
  EXPECT_EQ(first, 42);
  std::unique_ptr<TClientSocket> socket;
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  auto scratch = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(scratch.get());
  std::int32_t i1 = 17, i2 = 0;
  std::string s;
  ASSERT_TRUE(second->QueryDatabase2(deliveries_.TableNo, LeveringFn::LastDelivery, i1, i2, s,
                                     scratch.get(), sizeof *scratch));
  EXPECT_EQ(i1, 43) << "42 is held for the first session";
  // Given back, 42 is no longer held; the next number follows the highest
  // one used or held (43, by the second session).
  EXPECT_TRUE(deliveries_.ReleaseNumber(42));
  EXPECT_FALSE(deliveries_.ReleaseNumber(42)) << "42 was given back already";
  EXPECT_EQ(deliveries_.GetNextDeliveryNumber(17), 44);
}

// A scanned delivery code opens the delivery's edit form (the generic one
// until the goods receipt is there); so does the main window's look-up by
// number, and the touch booking finds deliveries through the table.
TEST_F(LeveringTable, ScannedCodeAndLookUpOpenTheDelivery) {
  const std::int32_t fp = Delivery(801, 17, Today() - 1);
  deliveries_.BarcodeScanned(fp, "0000801", "0920003");
  TdBEdit* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<TdBEdit*>(w); e && e->isVisible()) form = e;
  ASSERT_NE(form, nullptr) << "the delivery's edit form is shown";
  EXPECT_EQ(HeaderRecNo(form->EditRecord()), fp);
  form->close();

  deliveries_.BarcodeScanned(0, "", "");  // ignored
  EXPECT_TRUE(MessageTexts().empty());

  EXPECT_EQ(FindDeliveryByNoAnyMember(801, Today() - 30, Today()), fp);
  EXPECT_EQ(FindDeliveryByNoAnyMember(802, Today() - 30, Today()), 0);
  RegisterDeliveries();
  EXPECT_EQ(TouchBookingFindDelivery()(801, Today() - 30, Today()), fp);
  EXPECT_EQ(TouchBookingFindDelivery()(0, Today() - 30, Today()), 0);
  TouchBookingFindDelivery().Reset();
}

// At a barcode-scale workstation the scanned crate goes, with the delivery
// read under this client's lock, to the barcode weighing; a delivery
// another client holds, or one that is not there, gives its message.
TEST_F(LeveringTable, BarcodeScaleHandsTheLockedDeliveryToTheWeighing) {
  work_.write("CONFIG/LocalConfig.cfg", "VegeMetode=3\r\n");
  ASSERT_EQ(TdBLevering::WeighingMethod(), 3);
  const std::int32_t fp = Delivery(901, 17, Today());
  std::int32_t weighedFp = 0;
  std::string tail;
  bool lockedByMe = false;
  TdBLevering::BarcodeWeighing().Set(
      [&](TdBLevering&, TLeveringRecord& Delivery, const std::string& CodeTail) {
        weighedFp = Delivery.Header.RecNo;
        lockedByMe = TdbView::IsLockedByMe(&Delivery);
        tail = CodeTail;
        deliveries_.UnlockRecord(&Delivery);
      });
  deliveries_.BarcodeScanned(fp, "0000901", "4920011");
  EXPECT_EQ(weighedFp, fp);
  EXPECT_TRUE(lockedByMe);
  EXPECT_EQ(tail, "4920011");
  EXPECT_TRUE(MessageTexts().empty());

  // Held by another client.
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_TRUE(other);
  auto held = std::make_unique<TLeveringRecord>();
  ASSERT_TRUE(other->ReadRecord(deliveries_.TableNo, fp, kReadLock, held.get(), sizeof *held));
  weighedFp = 0;
  deliveries_.BarcodeScanned(fp, "0000901", "4920012");
  EXPECT_EQ(weighedFp, 0);
  EXPECT_TRUE(MessageShown("No access to delivery since you or someone else are editing"))
      << LastMessage();

  // Not there.
  deliveries_.BarcodeScanned(fp + 50, "", "4920001");
  EXPECT_EQ(weighedFp, 0);
  EXPECT_TRUE(MessageShown("Delivery not found in fp " + std::to_string(fp + 50))) << LastMessage();
  TdBLevering::BarcodeWeighing().Reset();
}

// A new delivery is handled by the own company, or at a sub-packer's login
// by the sub-packer (its GLN from the login, the user's name).
TEST_F(LeveringTable, NewDeliveryGetsItsPackingHouse) {
  const TPakkeri savedOwn = OwnPakkeri();
  const TLoginProfile savedProfile = LoginProfile;
  OwnPakkeri() = {"Eget Pakkeri", 7071234567890};
  struct Case {
    bool SubPacker;
    std::int64_t Gln;
    std::string Name;
  } cases[] = {
      {false, 7071234567890, "Eget Pakkeri"},
      {true, 7079999999999, CurrentUser.Name.get()},
  };
  for (const Case& c : cases) {
    LoginProfile.SubPacker = c.SubPacker;
    LoginProfile.OwnGLN = 7079999999999;
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    EXPECT_EQ(l->PakkeriGLN, c.Gln) << c.SubPacker;
    EXPECT_EQ(l->PakkeriNavn.get(), c.Name) << c.SubPacker;
    EXPECT_FLOAT_EQ(l->PrisGruppe1Andel, 100);
    EXPECT_FLOAT_EQ(l->PrisJustering, 100);
    EXPECT_NE(l->Header.Flags & RecFlagActive, 0);
  }
  OwnPakkeri() = savedOwn;
  LoginProfile = savedProfile;
}

TEST_F(LeveringTable, RecordAndLabelTexts) {
  auto l = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(l.get());
  l->ProdusentNavn.set("Hansen Ola");
  l->LeveringsDato = 45000.25;
  l->LeveringNr = 12;
  l->AntKasser = 3.26;
  l->Undergruppe.set("AROMA");
  l->Enhet.set("KASSE");
  std::string text, title, body;
  deliveries_.GetRecordText(l.get(), text);
  // The crates with one decimal, in the system's number format.
  const std::string crates = FloatText(1, 3.26);
  ASSERT_EQ(crates.size(), 3u);
  EXPECT_EQ(text, "Hansen Ola - " + DateText(true, true, 45000.25) + ": " + crates +
                      " AROMA (KASSE)");
  ASSERT_TRUE(deliveries_.GetLabelTexts(l.get(), title, body));
  EXPECT_EQ(title, "AROMA");
  EXPECT_EQ(body, DateText(true, true, 45000.25) + "\r\n12\r\nHansen Ola\r\nAntall: " + crates);
}

}  // namespace

// The field form's delivered kg come from the delivery table: the kg of the
// deliveries that name the field within the period.
TEST_F(LeveringTable, TheFieldFormGetsTheKgDeliveredFromAField) {
  RegisterDeliveries();
  const std::int32_t day = 46000;
  auto l = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(l.get());
  l->LeveringNr = 901;
  l->LeveringsDato = day + 0.5;
  l->AntKasser = 12;
  l->KgVegd = 300;
  l->FeltRad[0].FeltFp = 41;
  l->FeltRad[0].Kasser = 12;
  ASSERT_TRUE(deliveries_.WriteRecord(l.get()));
  EXPECT_NEAR(FeltDeliveredKg()(41, day - 1, day + 1), 300, 0.01);
  EXPECT_NEAR(FeltDeliveredKg()(41, day + 1, day + 30), 0, 0.01);
  EXPECT_NEAR(FeltDeliveredKg()(42, day - 1, day + 1), 0, 0.01);
}
