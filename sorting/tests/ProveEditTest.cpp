// The quality-test edit form against a real StandInServer, weighed on a
// scale simulator behind a pseudo-terminal ("COM3" of the sample scale's
// settings): the categories of a test type, each category weighed into the
// current line, percentages and error units, the test saved as the server
// stores it; then the rights: the age lock by level and a member's login.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/VektFormBase.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveEdit.h"
#include "sorting/quality/QualityScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::WaitUntil;

// Drives the edit form from weighing to storage: a weight enters the current line, becomes a
// percentage of the sample weight and then error units, is summed, and is read back from the table
// after OK. One test gets its weights from the simulator over the serial port, another hands them
// to the form directly, and the last opens stored tests under different rights. StartScale has to
// run before the form is made, so that the form finds the settings and the port. The port mapper,
// CurrentUser and LoginProfile are shared beyond one test and must be put back.
class ProveEditForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBProve, prove_);
    UseTable(dBProveItem, items_);
  }

  void AfterBind() override {
    RegisterQualityScreens();
    // Test type "SKADE" weighs by factor, "MAKS" gives maximum percentages.
    for (auto [code, max] : {std::pair{"SKADE", 0}, std::pair{"MAKS", 1}}) {
      TFKRecord c;
      fk_.InitRecord(&c);
      c.Category.set("PT");
      c.Code.set(code);
      c.Name.set(code);
      // This flag decides how a line is computed: with 0 the percentage is multiplied by the
      // factor, with 1 it stands as it is.
      c.Int187 = static_cast<std::int16_t>(max);
      ASSERT_TRUE(fk_.WriteRecord(&c));
    }
  }

  // Forms close before the simulator stops, so no form is still reading when its scale disappears.
  // sim_ is null in tests that never called StartScale. StaffLogin is set again here because a
  // failed assertion in the rights test can leave it false.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    if (sim_) sim_->Stop();
    sim_.reset();
    SetComPortPathMapper(nullptr);
    LoginProfile.StaffLogin = true;
  }

  void StartScale() {
    ASSERT_TRUE(pty_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string port = pty_.A();
    // The path is captured by value because the mapper is used after this function has returned.
    // Ports other than 3 keep their default path.
    SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
    // COM3 has to match the port number mapped above, and VektType the type given to the simulator
    // below.
    work_.write("CONFIG/ProveVekt.cfg",
                "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pty_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    sim_->Start();
  }

  // The returned record number is what a stored line keeps in ProveItemFp.
  std::int32_t Item(const char* Type, const std::string& Name, double Factor, bool Off = false) {
    TProveItemRecord i;
    items_.InitRecord(&i);
    i.TestGruppe.set(Type);
    i.Tittel.set(Name);
    i.Faktor = Factor;
    i.IkkeIBruk = Off ? 1 : 0;
    EXPECT_TRUE(items_.WriteRecord(&i));
    return i.Header.RecNo;
  }

  // Builds the form from a fresh record in memory; nothing reaches the table until OK is accepted.
  // Returns null when the record cannot be initialised or the form is of another type.
  TProveEdit* NewTest() {
    std::vector<char> record(static_cast<std::size_t>(prove_.RecordSize), 0);
    if (!prove_.InitNewRecord("", record.data(), nullptr)) return nullptr;
    auto* form = prove_.CreateEditFormFor(nullptr, nullptr, 0, 0, record.data(), std::string());
    return dynamic_cast<TProveEdit*>(form);
  }

  TProveEdit* Open(std::int32_t Fp) {
    return dynamic_cast<TProveEdit*>(prove_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
  }

  // Writes to the table directly, without the form, so a test of any age can be made.
  std::int32_t Stored(std::int32_t Day) {
    TProveRecord r;
    prove_.InitRecord(&r);
    r.DatoProve = Day;
    r.Tittel.set("Lagra");
    r.TestGruppe.set("SKADE");
    r.KgTot = 10;
    EXPECT_TRUE(prove_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // v starts at 0, so a field whose text leaves it untouched reads as 0.
  static double Num(TMyEdit* Edit) {
    double v = 0;
    ParseFloatText(Edit->GetStr(), v);
    return v;
  }

  // ReadNext moves pos forward and ends the loop by returning false; r is reused, as push_back
  // copies it.
  std::vector<TProveRecord> AllStored() {
    std::vector<TProveRecord> out;
    std::int32_t pos = 0;
    TProveRecord r;
    while (prove_.ReadNext(pos, 0, 1, &r)) out.push_back(r);
    return out;
  }

  testsupport::FixedFormat format_{'.'};
  TdBFK fk_{nullptr};
  TdBProve prove_{nullptr};
  TdBProveItem items_{nullptr};
  testsupport::PtyPair pty_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
};

TEST_F(ProveEditForms, CategoriesWeighedOnTheSampleScaleAreComputedAndStored) {
  const std::int32_t skurv = Item("SKADE", "Skurv", 2);
  const std::int32_t trykk = Item("SKADE", "Trykk", 1.5);
  Item("SKADE", "Avlagt", 3, true);     // not in use
  Item("SKADE", "Ubetydelig", 0.01);    // factor too small
  Item("SORT", "Farge", 1);             // another type
  StartScale();
  // A failed ASSERT inside StartScale only leaves StartScale, so the test has to stop itself here.
  if (HasFatalFailure()) return;

  QPointer<TProveEdit> f = NewTest();
  ASSERT_TRUE(f);
  f->show();
  ASSERT_NE(f->Scale(), nullptr);
  // The port is polled for up to three seconds, so no weight is set before the form is listening.
  ASSERT_TRUE(WaitUntil([&] {
    auto* v = dynamic_cast<TVektFormBase*>(f->Scale());
    return v && v->ComPort1->IsOpen();
  }, 3000));
  EXPECT_NEAR(Num(f->EKgTot), 10.0, 1e-9);
  EXPECT_EQ(f->EProveBy->GetStr(), CurrentUser.Name.get());

  testsupport::ChooseCode(f->FKTestGruppe, "SKADE");
  // In name order, without those not in use or of too small a factor.
  EXPECT_EQ(f->EGr[0]->GetStr(), "Skurv");
  EXPECT_EQ(f->EGr[1]->GetStr(), "Trykk");
  EXPECT_EQ(f->EGr[2]->GetStr(), "");
  EXPECT_NEAR(Num(f->EFaktor[0]), 2.0, 1e-9);
  EXPECT_NEAR(Num(f->EFaktor[1]), 1.5, 1e-9);
  EXPECT_EQ(f->LFaktor->text().toStdString(), "Factor");

  // An unsettled load and a reading at 0.03 kg go nowhere.
  sim_->SetWeight(1.2, false);
  // A fixed pause, because there is no change to wait for when the reading should be ignored.
  QTest::qWait(300);
  EXPECT_EQ(Num(f->EKg[0]), 0.0);
  sim_->SetWeight(0.03, true);
  QTest::qWait(300);
  EXPECT_EQ(Num(f->EKg[0]), 0.0);
  // Line 1 is current until another line is chosen.
  sim_->SetWeight(1.2, true);
  ASSERT_TRUE(WaitUntil([&] { return std::abs(Num(f->EKg[0]) - 1.2) < 1e-6; }, 5000));
  // 1.2 kg of the 10 kg sample is 12 percent, and factor 2 makes 24 error units.
  EXPECT_NEAR(Num(f->EPro[0]), 12.0, 1e-6);
  EXPECT_NEAR(Num(f->ESum[0]), 24.0, 1e-6);
  EXPECT_EQ(f->EKg[0]->palette().color(QPalette::Base), QColor(0, 255, 0));
  QTest::mouseClick(f->EGr[1], Qt::LeftButton);
  EXPECT_EQ(f->CurrentLine(), 1);
  sim_->SetWeight(0.5, true);
  // The scale may still report 1.2 just after the click, so the check waits for 0.5 to arrive.
  ASSERT_TRUE(WaitUntil([&] { return std::abs(Num(f->EKg[1]) - 0.5) < 1e-6; }, 5000));
  EXPECT_NEAR(Num(f->EKg[0]), 1.2, 1e-6);
  EXPECT_NEAR(Num(f->EPrSum), 17.0, 1e-6);
  EXPECT_NEAR(Num(f->ESumSum), 24.0 + 7.5, 1e-6);
  EXPECT_NEAR(Num(f->EKgSum), 1.7, 1e-6);

  // A changed sample weight recomputes every line.
  testsupport::TypeOver(f->EKgTot, "5");
  // With 5 kg the same loads give 24 and 10 percent, hence 48 and 15 error units.
  EXPECT_NEAR(Num(f->EPro[0]), 24.0, 1e-6);
  EXPECT_NEAR(Num(f->ESumSum), 48.0 + 15.0, 1e-6);

  // Saving needs a title.
  {
    testsupport::MessageAnswerer answer;
    f->OKBtn->click();
    testsupport::Settle();
    EXPECT_TRUE(AllStored().empty());
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_EQ(answer.texts[0], "Title missing");
  }
  // The refused save left the form open with its weights, so only the title has to be added.
  f->CTittel->setEditText("Aroma parti 1");
  f->OKBtn->click();
  testsupport::Settle();
  const std::vector<TProveRecord> stored = AllStored();
  ASSERT_EQ(stored.size(), 1u);
  const TProveRecord& r = stored[0];
  EXPECT_EQ(r.Tittel.get(), "Aroma parti 1");
  EXPECT_EQ(r.TestGruppe.get(), "SKADE");
  EXPECT_EQ(r.Tillatt, 0);
  EXPECT_NEAR(r.KgTot, 5.0, 1e-9);
  EXPECT_EQ(r.Linjer[0].Gruppe.get(), "Skurv");
  EXPECT_EQ(r.Linjer[0].ProveItemFp, skurv);
  EXPECT_EQ(r.Linjer[1].ProveItemFp, trykk);
  EXPECT_NEAR(r.Linjer[0].Kg, 1.2, 1e-6);
  EXPECT_NEAR(r.Linjer[0].Pro, 24.0, 1e-6);
  EXPECT_NEAR(r.Linjer[0].Feilenheter, 48.0, 1e-6);
  // The sums are stored as well: 24 + 10 percent, and 48 + 15 error units.
  EXPECT_NEAR(r.PrSum, 34.0, 1e-6);
  EXPECT_NEAR(r.Sum, 63.0, 1e-6);
  // Neither the date nor the tester was typed in; both come with the new record.
  EXPECT_EQ(r.DatoProve, static_cast<std::int32_t>(DayNumberToday()));
  EXPECT_EQ(r.ProveBy.get(), CurrentUser.Name.get());
}

TEST_F(ProveEditForms, MaximumPercentTypeAndMoreThanTwentyCategories) {
  // Stored from K23 down to K01, so the expected K01 to K20 can only come from sorting by name,
  // and K21 to K23 find no line.
  for (int i = 0; i < 23; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "K%02d", 23 - i);
    Item("MAKS", name, 5);
  }
  QPointer<TProveEdit> f = NewTest();
  ASSERT_TRUE(f);
  testsupport::ChooseCode(f->FKTestGruppe, "MAKS");
  EXPECT_TRUE(f->Tillatt());
  EXPECT_EQ(f->LFaktor->text().toStdString(), "Allowed");
  EXPECT_EQ(f->EGr[0]->GetStr(), "K01");
  EXPECT_EQ(f->EGr[19]->GetStr(), "K20");
  // No scale runs here; the weight is passed in as a settled reading. 0.4 of 10 kg is 4 percent,
  // where multiplying by the 5 stored in Faktor would give 20.
  f->NewWeight(0.4, true);
  EXPECT_NEAR(Num(f->EPro[0]), 4.0, 1e-9);
  EXPECT_NEAR(Num(f->ESum[0]), 4.0, 1e-9);  // the percentage itself
  // A sample weight of 0 leaves what was computed.
  testsupport::TypeOver(f->EKgTot, "0");
  EXPECT_NEAR(Num(f->EPro[0]), 4.0, 1e-9);
}

TEST_F(ProveEditForms, StoredTestsAreLockedByAgeAndForMemberLogins) {
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // Two and four days lie on either side of the three-day limit.
  const std::int32_t twoDays = Stored(today - 2);
  const std::int32_t fourDays = Stored(today - 4);
  const std::int32_t level = CurrentUser.Level;
  // Neighbouring cases differ in one thing: the first two in age, the next two in level. The last
  // pairs a high level with a recent test, so only the member login can lock it.
  struct TCase {
    const char* Name;
    std::int32_t Fp;
    std::int32_t Level;
    bool Staff;
    bool Editable;
  } cases[] = {
      {"level 3, two days old", twoDays, 3, true, true},
      {"level 3, four days old", fourDays, 3, true, false},
      {"level 11, four days old", fourDays, 11, true, true},
      {"member login", twoDays, 11, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set before the form is opened, so that it is built under these rights.
    CurrentUser.Level = c.Level;
    LoginProfile.StaffLogin = c.Staff;
    QPointer<TProveEdit> f = Open(c.Fp);
    ASSERT_TRUE(f);
    f->show();
    testsupport::Settle();
    EXPECT_EQ(f->OKBtn->isEnabled(), c.Editable);
    EXPECT_EQ(f->Scale(), nullptr);  // a stored test has no scale
    // The title names the age limit, so the member login, locked for another reason, is left out.
    if (!c.Editable && c.Staff)
      EXPECT_NE(f->windowTitle().toStdString().find("You cannot change after 3 days"),
                std::string::npos)
          << f->windowTitle().toStdString();
    f->close();
    // If closing has already destroyed the form, the QPointer is null and the delete does nothing.
    delete f.data();
    testsupport::Settle();
  }
  CurrentUser.Level = level;
  LoginProfile.StaffLogin = true;
}

}  // namespace
