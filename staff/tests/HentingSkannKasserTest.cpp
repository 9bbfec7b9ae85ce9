// The picking scale as an operator uses it: a scale on a pseudo-terminal
// pair delivers the weight, the operator chooses field, class and picker
// (or scans the picker's badge) and adds crates; every crate is booked at
// once into the picker's picking on a real StandInServer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/tests/ScaleFormTestSupport.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/WorkFolder.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeForms.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "records/staff/HentingPrisRecord.h"
#include "staff/picking/HentingSkannKasser.h"
#include "staff/picking/PayScreens.h"
#include "staff/picking/SalaryForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace picking_scale_test {

// Books crates through the real weighing form and reads the stored pickings back to see what each
// click wrote. The fixture adds the tables, writes the port settings, starts a scale simulator and
// stores a grower, two fields, eleven classes and two pickers before a test body runs. A test then
// opens the form, makes its choices, waits until the form shows the new weight, clicks add and
// compares list lines with the stored slots. The login profile is global state, so it is saved
// first and put back at the end. Record numbers tie the parts together: a list line carries its
// picking's number, and a slot carries its class's.
class PickingScale : public testsupport::AdminSession {
 protected:
  // Members and fields are plain views that go straight into TableList. The other five are passed
  // with their global table pointer, which is how the badge test can reach the employee table
  // through dBAnsatt.
  void AddTables() override {
    TableList.Add(&members_);
    TableList.Add(&fields_);
    UseTable(dBFK, codes_);
    UseTable(dBPrisGruppe, groups_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBHenting, pickings_);
    UseTable(dBHentingPris, prices_);
  }
  // The port file has to be on disk before a form is opened: Open expects the form's port to be
  // open right after show, and no test hands the form a port name.
  void AfterBind() override {
    ASSERT_TRUE(pty_.Ready()) << "socat did not make the pseudo-terminal pair";
    std::filesystem::create_directories(LocalPath("CONFIG"));
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the simulator starts.
    std::ofstream(LocalPath("CONFIG/ComPortVekt.CFG"))
        << "Port=" << pty_.A() << "\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n";
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pty_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    // The builder only packs address and factor into the parameter struct. The text of the line
    // comes from BuildSimLine, so the simulator needs no line format of its own.
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    // The type has to agree with VektType=1 in the port file above. Change the two together, or
    // the form is set up for other lines than it receives.
    sim_->SetType(1);
    // The weight is set before Start, so the scale begins at a stable zero.
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    sim_->Start();

    // The profile is copied before the lines below change it. The grower is stored next because
    // Field and Picker read grower_ when they fill in their records; called earlier they would
    // store 0 as the owner.
    savedProfile_ = LoginProfile;
    grower_ = Member(101, "Ås", "Anne");
    LoginProfile.MemberFp = grower_;
    LoginProfile.MemberNo = 101;
    field_ = Field("Nordjordet");
    otherField_ = Field("Sørjordet");
    // The list counts from zero and the names from one: classes_[0] is "Klasse 1" and classes_[10]
    // is "Klasse 11". Eleven is one more than the ten slots that the refusal test fills.
    for (int i = 1; i <= 11; ++i) classes_.push_back(Group("Klasse " + std::to_string(i)));
    per_ = Picker(501, "Per", "Hansen");
    kari_ = Picker(502, "Kari", "Lund");
  }
  void BeforeClose() override {
    // The simulator is missing when the fixture gave up before creating it, for instance because
    // the pseudo-terminal pair was not ready.
    if (sim_) sim_->Stop();
    LoginProfile = savedProfile_;
  }

  // Returns the record number that the other records use as their link to the grower. The write is
  // checked with EXPECT because ASSERT can only be used in functions that return nothing.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->RaadgiverInnsyn = 1;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::int32_t Field(const std::string& Name, std::int32_t Grower = 0) {
    auto f = std::make_unique<TFeltRecord>();
    fields_.InitRecord(f.get());
    // Without a grower the field goes to the fixture's own. MedlemsNr below stays 101 either way,
    // so MedlemFp alone tells another grower's field apart.
    f->MedlemFp = Grower > 0 ? Grower : grower_;
    f->MedlemsNr = 101;
    f->TeigNavn.set(Name);
    f->Hovedgruppe.set("JORDBÆR");
    EXPECT_TRUE(fields_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }
  std::int32_t Group(const std::string& Name) {
    TPrisGruppeRecord g{};
    groups_.InitRecord(&g);
    // The same main group as in Field. The test that replaces a class by name searches this main
    // group too.
    g.Hovedgruppe.set("JORDBÆR");
    g.Navn.set(Name);
    g.Hjemmepakket = 1;  // the picking classes are home-packed groups
    EXPECT_TRUE(groups_.WriteRecord(&g));
    return g.Header.RecNo;
  }
  std::int32_t Picker(std::int32_t Nr, const std::string& First, const std::string& Last) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    // This link makes the picker an employee of the fixture's grower.
    a->HiredByFp = grower_;
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // The form, shown, with the scale reading zero.
  THentingSkannKasser* Open() {
    // The form has no parent, so no Qt owner deletes it. The tests hold it in a QPointer, which
    // turns null on deletion, and delete it themselves.
    auto* f = new THentingSkannKasser(nullptr);
    f->show();
    EXPECT_TRUE(f->ComPort1->IsOpen());
    Weigh(f, 0.0);
    return f;
  }
  // The scale settles at Kg and the form shows it.
  void Weigh(THentingSkannKasser* f, double Kg) {
    // This changes only the simulator. The form learns the weight over the serial line, so the
    // wait below keeps the event loop running for up to 10 seconds until the form shows it.
    // Clicking without that wait could book the previous weight.
    sim_->SetWeight(Kg, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(f->GrossWeight() - Kg) < 1e-9; }, 10000))
        << "the scale never showed " << Kg << " kg";
  }
  void ChooseField(THentingSkannKasser* f, std::int32_t Fp) {
    // SelectFp gives a negative index for a field that is not in the box. A failed ASSERT leaves
    // only this helper, so the calling test goes on with whatever was chosen before.
    const int index = f->DBLookupFelt->SelectFp(Fp);
    ASSERT_GE(index, 0) << "field " << Fp << " is not offered";
    testsupport::ChooseIndex(f->DBLookupFelt, index);
    ASSERT_EQ(f->FeltFp(), Fp);
  }
  void ChoosePicker(THentingSkannKasser* f, std::int32_t Fp) {
    const int index = f->DBLookupHenter->SelectFp(Fp);
    ASSERT_GE(index, 0) << "picker " << Fp << " is not offered";
    testsupport::ChooseIndex(f->DBLookupHenter, index);
    ASSERT_EQ(f->HenterFp(), Fp);
  }
  // Clicks the class box and picks Fp in the price-group list.
  void ChooseClass(THentingSkannKasser* f, std::int32_t Fp) {
    // The handler is set up before the click, because the click opens a modal dialog and does not
    // return until it is closed. For the same reason the captured flag is still alive when the
    // handler sets it.
    bool offered = false;
    testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* dlg) {
      dlg->SelectFp(Fp);
      // Asking the dialog for its choice shows whether the row was found. The select button is
      // clicked in both cases, since an open dialog would hold up the test.
      offered = dlg->ChosenFp() == Fp;
      dlg->BtnSelect->click();
    });
    QTest::mouseClick(f->EPrisGruppeName, Qt::LeftButton);
    ASSERT_TRUE(offered) << "class " << Fp << " is not offered";
    ASSERT_EQ(f->PrisGruppeFp(), Fp);
  }
  // Weighs a crate and clicks "Legg til".
  void AddCrate(THentingSkannKasser* f, double Kg) {
    // The weight has to reach the form before the click, and Settle comes before the caller looks
    // at the lines or the stored picking.
    Weigh(f, Kg);
    QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
    testsupport::Settle();
  }
  // Reads from the table and not from the form, and returns a copy. A picking fetched earlier
  // therefore stays as a snapshot to compare with.
  THentingRecord Picking(std::int32_t Fp) { return Stored<THentingRecord>(pickings_, Fp); }
  double LineKg(THentingSkannKasser* f, std::int32_t Line) {
    // Column 0 holds the weight as text. Text that does not parse fails the test.
    double kg = 0;
    EXPECT_TRUE(ParseFloatText(f->View1->Cell(Line, 0), kg));
    return kg;
  }

  // Members are destroyed in reverse order, so the simulator goes before the terminal pair whose
  // device it uses.
  testsupport::PtyPair pty_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  TLoginProfile savedProfile_;
  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  TdbView fields_{nullptr, "Felt", CatalogRecordSize("Felt")};
  TdBFK codes_{nullptr};
  TdBPrisGruppe groups_{nullptr};
  TdBAnsatt ansatt_{nullptr};
  TdBHenting pickings_{nullptr};
  TdBHentingPris prices_{nullptr};
  std::int32_t grower_ = 0, field_ = 0, otherField_ = 0, per_ = 0, kari_ = 0;
  std::vector<std::int32_t> classes_;
};

// The list keeps one line per crate, but both lines carry the same record number, since the crates
// share one picking. In its first slot 6.5 and 7.2 kg add up to 13.7 kg.
TEST_F(PickingScale, TwoCratesOfOnePickerFieldClassAndTimeGoIntoOnePicking) {
  QPointer<THentingSkannKasser> f = Open();
  ChooseField(f, field_);
  ChooseClass(f, classes_[0]);
  ChoosePicker(f, per_);
  AddCrate(f, 6.5);
  AddCrate(f, 7.2);
  ASSERT_EQ(f->View1->LineCount(), 2);
  const std::int32_t fp = f->View1->LineFp(0);
  ASSERT_GT(fp, 0);
  EXPECT_EQ(f->View1->LineFp(1), fp) << "both crates in one picking";
  EXPECT_NEAR(LineKg(f, 0), 7.2, 1e-9) << "the newest crate on top";
  // The tag counts slots from one: 1 stands for Slot[0], and the next test gets 2 for Slot[1].
  EXPECT_EQ(f->View1->LineTag(0), 1);

  const THentingRecord h = Picking(fp);
  EXPECT_EQ(h.AnsattFp, per_);
  EXPECT_EQ(h.FeltFp, field_);
  EXPECT_EQ(h.MedlemFp, grower_);
  EXPECT_EQ(h.Slot[0].PrisGruppeFp, classes_[0]);
  EXPECT_EQ(h.Slot[0].PrisGruppeNavn.get(), "Klasse 1");
  EXPECT_NEAR(h.Slot[0].Kg, 13.7, 1e-9);
  EXPECT_NEAR(h.SumKg, 13.7, 1e-9);
  EXPECT_EQ(h.Slot[1].PrisGruppeFp, 0);
  EXPECT_EQ(h.Enhet.get(), "KG");
  EXPECT_EQ(h.SkannetAv.get(), CurrentUser.Name.get());
  const std::string comment = h.Kommentar.get();
  // Each crate puts its weight in front of the comment, so 7.2 comes before 6.5 and the text about
  // scanning follows. Searching backwards from position 0 matches only at the very start; what
  // comes after the prefix is left open.
  EXPECT_EQ(comment.rfind(FloatText(1, 7.2) + "-" + FloatText(1, 6.5) + "-Laget ved skanning ", 0), 0u)
      << comment;
  // Dato can hold a time of day, so only the whole days are compared.
  EXPECT_EQ(std::floor(h.Dato), std::floor(NowDateTime()));
  EXPECT_FALSE(h.Header.Flags & 2) << "the picking is not left locked";
  delete f.data();
}

TEST_F(PickingScale, ASecondClassTakesTheFirstFreeSlotAndAFullPickingRefusesAnEleventh) {
  QPointer<THentingSkannKasser> f = Open();
  ChooseField(f, field_);
  ChoosePicker(f, kari_);
  ChooseClass(f, classes_[0]);
  AddCrate(f, 5.0);
  // Only the class changes. Field and picker stay chosen, so the crate joins the same picking and
  // the total becomes 5 + 3 = 8 kg.
  ChooseClass(f, classes_[1]);
  AddCrate(f, 3.0);
  ASSERT_EQ(f->View1->LineCount(), 2);
  const std::int32_t fp = f->View1->LineFp(0);
  EXPECT_EQ(f->View1->LineTag(0), 2);
  THentingRecord h = Picking(fp);
  EXPECT_EQ(h.Slot[0].PrisGruppeFp, classes_[0]);
  EXPECT_NEAR(h.Slot[0].Kg, 5.0, 1e-9) << "slot 1 keeps its class and weight";
  EXPECT_EQ(h.Slot[1].PrisGruppeFp, classes_[1]);
  EXPECT_NEAR(h.Slot[1].Kg, 3.0, 1e-9);
  EXPECT_NEAR(h.SumKg, 8.0, 1e-9);

  // Eight more classes of 1 kg each fill Slot[2] to Slot[9]. With the two crates above that makes
  // ten lines and 8 + 8 = 16 kg.
  for (int i = 2; i < 10; ++i) {
    ChooseClass(f, classes_[static_cast<std::size_t>(i)]);
    AddCrate(f, 1.0);
  }
  ASSERT_EQ(f->View1->LineCount(), 10);
  h = Picking(fp);
  EXPECT_NEAR(h.SumKg, 16.0, 1e-9);
  // An eleventh class: the picking has no free slot.
  ChooseClass(f, classes_[10]);
  // Cleared so that only a message from the next click can satisfy the check.
  ui_.Messages.clear();
  AddCrate(f, 2.0);
  EXPECT_TRUE(MessageShown("Finner ikke ledig prisgruppe for fp " + std::to_string(classes_[10])))
      << LastMessage();
  EXPECT_EQ(f->View1->LineCount(), 10);
  const THentingRecord after = Picking(fp);
  // Comparing the bytes of the whole slot array covers names as well as numbers, so a
  // half-finished booking would show.
  EXPECT_EQ(std::memcmp(&after.Slot, &h.Slot, sizeof h.Slot), 0) << "the picking stays unchanged";
  EXPECT_FALSE(after.Header.Flags & 2) << "and unlocked";
  delete f.data();
}

TEST_F(PickingScale, TheAddChecksRefuseWhatIsMissingAndAnEmptyScale) {
  QPointer<THentingSkannKasser> f = Open();
  // Each call clicks add once and expects the given message and a list that is still empty. The
  // calls below supply one missing thing at a time, which also fixes the order of the checks:
  // field, weight, picker, class.
  auto refused = [&](const std::string& Message) {
    ui_.Messages.clear();
    QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
    testsupport::Settle();
    EXPECT_TRUE(MessageShown(Message)) << "expected \"" << Message << "\", got \"" << LastMessage() << "\"";
    EXPECT_EQ(f->View1->LineCount(), 0);
  };
  // Field, picker and class are all missing here, and the message names the field.
  Weigh(f, 4.0);
  refused("Field not selected");
  ChooseField(f, field_);
  // The picker is still missing too, so this shows that the weight is checked before the picker.
  Weigh(f, 0.04);
  refused("Weight empty");
  Weigh(f, 4.0);
  refused("Picker not selected");
  ChoosePicker(f, per_);
  refused("Price group not selected");
  ChooseClass(f, classes_[0]);
  // Nothing is missing now, and the 4.0 kg still on the scale are booked without a message.
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
  EXPECT_EQ(f->View1->LineCount(), 1);
  // A weight below 0.05 kg books nothing, either way.
  EXPECT_EQ(f->AddCrate(0.04), -1);
  // These calls go past the button straight to the booking method. The negative weight is tried as
  // well because the limit goes by size: -0.04 is as much too small as 0.04.
  EXPECT_EQ(f->AddCrate(-0.04), -1);
  EXPECT_EQ(f->View1->LineCount(), 1);
  delete f.data();
}

TEST_F(PickingScale, UndoAndDeleteTakeEachCrateBackFromItsOwnPickingAndSlot) {
  QPointer<THentingSkannKasser> f = Open();
  ChooseField(f, field_);
  ChoosePicker(f, per_);
  ChooseClass(f, classes_[0]);
  AddCrate(f, 4.25);                      // Per, class 1
  ChooseClass(f, classes_[1]);
  AddCrate(f, 3.5);                       // Per, class 2
  ChoosePicker(f, kari_);
  ChooseField(f, otherField_);
  AddCrate(f, 9.75);                      // Kari on the other field, class 2
  ASSERT_EQ(f->View1->LineCount(), 3);
  const std::int32_t pers = f->View1->LineFp(2), karis = f->View1->LineFp(0);
  ASSERT_NE(pers, karis);
  EXPECT_NEAR(Picking(karis).SumKg, 9.75, 1e-9);

  // The choices now on the form are changed; undo still takes the newest
  // crate back from Kari's picking.
  ChoosePicker(f, per_);
  // The form now shows Per and class 1. If undo went by the form's choices, it would take the
  // weight out of Per's picking.
  ChooseClass(f, classes_[0]);
  QTest::mouseClick(f->BtnCancelLast, Qt::LeftButton);
  testsupport::Settle();
  ASSERT_EQ(f->View1->LineCount(), 2);
  // Class 2 is in Slot[0] here because it is the first class in Kari's picking. In Per's picking
  // the same class sits in Slot[1].
  EXPECT_NEAR(Picking(karis).Slot[0].Kg, 0.0, 1e-9);
  EXPECT_NEAR(Picking(karis).SumKg, 0.0, 1e-9);
  THentingRecord p = Picking(pers);
  EXPECT_NEAR(p.Slot[0].Kg, 4.25, 1e-9);
  EXPECT_NEAR(p.Slot[1].Kg, 3.5, 1e-9);

  // Deleting Per's class-1 crate (now the bottom line) takes exactly its
  // weight out of slot 1 and the total.
  scaletest::ClickWeighingLine(*f->View1, 1);
  ASSERT_EQ(f->View1->SelectedCount(), 1);
  QTest::mouseClick(f->BtnDeleteItem, Qt::LeftButton);
  testsupport::Settle();
  ASSERT_EQ(f->View1->LineCount(), 1);
  p = Picking(pers);
  EXPECT_NEAR(p.Slot[0].Kg, 0.0, 1e-9);
  EXPECT_NEAR(p.Slot[1].Kg, 3.5, 1e-9);
  EXPECT_NEAR(p.SumKg, 3.5, 1e-9);
  // Taking a crate back puts its weight with a minus sign in front of the comment. The comment
  // thus keeps a trace of the removal.
  EXPECT_EQ(p.Kommentar.get().rfind(FloatText(1, -4.25) + "-", 0), 0u) << p.Kommentar.get();
  delete f.data();
}

TEST_F(PickingScale, AScannedBadgeChoosesThePickerWithoutBooking) {
  QPointer<THentingSkannKasser> f = Open();
  ChooseField(f, field_);
  ChooseClass(f, classes_[0]);
  // With field, class and weight ready, the picker is the only thing missing. A scan that also
  // booked would therefore show up as a line.
  Weigh(f, 5.5);
  // The main window hands a scanned employee badge to the employee table.
  ASSERT_TRUE(static_cast<bool>(dBAnsatt->OnBarcode)) << "the form listens while it is open";
  // The handler gets Kari's record number together with her number 502, padded with zeros to seven
  // digits.
  dBAnsatt->OnBarcode(*dBAnsatt, kari_, "0000502", "");
  testsupport::Settle();
  EXPECT_EQ(f->HenterFp(), kari_);
  EXPECT_EQ(f->DBLookupHenter->SelectedFp(), kari_);
  EXPECT_NE(f->HenterNavn().find("Kari"), std::string::npos) << f->HenterNavn();
  EXPECT_EQ(f->View1->LineCount(), 0) << "a scan books nothing";
  QTest::mouseClick(f->BtnAdd, Qt::LeftButton);
  testsupport::Settle();
  ASSERT_EQ(f->View1->LineCount(), 1);
  EXPECT_EQ(Picking(f->View1->LineFp(0)).AnsattFp, kari_);
  EXPECT_NE(Picking(f->View1->LineFp(0)).AnsattNavn.get().find("Kari"), std::string::npos);
  delete f.data();
  // The employee table outlives the form, so a handler left behind would call into a deleted form.
  EXPECT_FALSE(static_cast<bool>(dBAnsatt->OnBarcode)) << "the handler goes with the form";
}

// A picker logged in with its own login weighs at the scale: it is offered
// the fields of the grower that hires it (and no other grower's), books a
// crate on one of them, reads that grower's field and changes none.
TEST_F(PickingScale, AWorkerIsOfferedItsHiringGrowersFieldsAndBooksACrateOnOne) {
  // A second grower with one field gives the worker something that must not be offered.
  const std::int32_t other = Member(102, "Berg", "Ola");
  const std::int32_t foreign = Field("Bergjordet", other);
  auto a = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(a.get());
  a->AnsattNr = 601;
  a->ForNavn.set("Siri");
  a->EtterNavn.set("Plukk");
  a->HiredByFp = grower_;
  // The number and this password are what AsUser logs in with further down.
  a->Password.set("Plukk-Pw-601");
  ASSERT_TRUE(ansatt_.WriteRecord(a.get()));
  const std::int32_t worker = a->Header.RecNo;

  // Each flag starts at the opposite of what is expected, so a block that never runs, or stops
  // halfway, cannot pass.
  bool offeredOwn = false, offeredOther = true, readOwn = false, readForeign = true,
       wroteOwn = true;
  std::int32_t booked = 0;
  ASSERT_TRUE(AsUser("601", "Plukk-Pw-601", [&] {
    LoginProfile.WorkerLogin = true;
    LoginProfile.MemberLogin = false;
    // The member link is cleared, so the offered fields cannot come from the fixture's own grower.
    // They have to come by way of the employee record named on the next line.
    LoginProfile.MemberFp = 0;
    CurrentUser.EmployeeRecNo = worker;
    QPointer<THentingSkannKasser> f = Open();
    offeredOwn = f->DBLookupFelt->SelectFp(field_) >= 0 && f->DBLookupFelt->SelectFp(otherField_) >= 0;
    offeredOther = f->DBLookupFelt->SelectFp(foreign) >= 0;
    // The choices are skipped when the fields are not offered; the flag then reports the failure
    // after the login has ended.
    if (offeredOwn) {
      ChooseField(f, field_);
      ChooseClass(f, classes_[0]);
      ChoosePicker(f, worker);
      AddCrate(f, 6.5);
      if (f->View1->LineCount() == 1) booked = f->View1->LineFp(0);
    }
    delete f.data();
    // The grower's field is read, another grower's is not, and the
    // worker writes neither.
    auto field = std::make_unique<TFeltRecord>();
    // Both records may be cached from the administrator's session. Dropping them makes the
    // worker's login fetch them itself.
    fields_.Cache.Invalidate(field_);
    fields_.Cache.Invalidate(foreign);
    readOwn = fields_.GetRecord(field_, field.get()) && field->MedlemFp == grower_;
    auto theirs = std::make_unique<TFeltRecord>();
    readForeign = fields_.GetRecord(foreign, theirs.get());
    if (readOwn) {
      field->TeigNavn.set("Omdøpt");
      // The new name is written under the worker's login, and the stored name is read back after
      // it has ended.
      wroteOwn = fields_.WriteRecord(field.get());
    }
  }));
  LoginProfile.WorkerLogin = false;
  // The cache may hold what the worker session left behind, so the check of the stored name needs
  // a fresh read.
  fields_.Cache.Invalidate(field_);
  fields_.Cache.Invalidate(foreign);
  EXPECT_TRUE(offeredOwn) << "the hiring grower's fields are offered";
  EXPECT_FALSE(offeredOther) << "another grower's field is offered";
  EXPECT_TRUE(readOwn);
  EXPECT_FALSE(readForeign);
  EXPECT_FALSE(wroteOwn) << "a worker changed its grower's field";
  auto stored = std::make_unique<TFeltRecord>();
  ASSERT_TRUE(fields_.GetRecord(field_, stored.get()));
  EXPECT_EQ(stored->TeigNavn.get(), "Nordjordet");
  ASSERT_GT(booked, 0) << "the crate was not booked";
  const THentingRecord h = Picking(booked);
  EXPECT_EQ(h.FeltFp, field_);
  EXPECT_EQ(h.MedlemFp, grower_);
  EXPECT_EQ(h.AnsattFp, worker);
  EXPECT_DOUBLE_EQ(h.SumKg, 6.5);
}

// The office renames a class by name ("Finn prisgrupper med navn"): the
// crates booked at the scale in the old class now name the new one, with
// their kg; a picking of another main group keeps its class.
TEST_F(PickingScale, ReplacingAClassByNameChangesThePickingsThatNameIt) {
  QPointer<THentingSkannKasser> f = Open();
  ChooseField(f, field_);
  ChooseClass(f, classes_[0]);
  ChoosePicker(f, per_);
  AddCrate(f, 4.0);
  ASSERT_EQ(f->View1->LineCount(), 1);
  const std::int32_t booked = f->View1->LineFp(0);
  delete f.data();
  // This picking names the same class in its first slot but lies in another main group, so it must
  // come through unchanged.
  THentingRecord other{};
  pickings_.InitRecord(&other);
  other.MedlemFp = grower_;
  other.AnsattFp = kari_;
  other.Dato = std::floor(NowDateTime());
  other.HovedGruppe.set("BRINGEBÆR");
  other.Slot[0].PrisGruppeFp = classes_[0];
  other.Slot[0].PrisGruppeNavn.set("Klasse 1");
  other.Slot[0].Kg = 2;
  other.SumKg = 2;
  ASSERT_TRUE(pickings_.WriteRecord(&other));

  TPrisGruppeRecord old{};
  ASSERT_TRUE(groups_.GetRecord(classes_[0], &old));
  auto* form = new TPrisGruppeChangeByName(nullptr, old, "JORDBÆR");
  form->show();
  testsupport::Settle();
  form->EName->setFocus();
  form->EName->selectAll();
  // Typed with a small k while the stored name is "Klasse 1", so the search has to ignore case.
  QTest::keyClicks(form->EName, "klasse 1");
  // Set up before the click that opens the class list, which is modal.
  testsupport::WhenModal<TdbSelectForm>([this](TdbSelectForm* dlg) {
    dlg->SelectFp(classes_[1]);
    dlg->BtnSelect->click();
  });
  QTest::mouseClick(form->BtnLevering, Qt::LeftButton);
  testsupport::Settle();
  // The new class must be in place before the search button is clicked, because that one click
  // also replaces the class in the pickings it finds.
  ASSERT_EQ(form->NewLeveringFp, classes_[1]);
  QTest::mouseClick(form->BtnSearch, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(form->LLeveringCount->text().toStdString(), "1 found");
  delete form;

  // The table may still hold both pickings as they were before the replacement.
  pickings_.Cache.Invalidate(booked);
  pickings_.Cache.Invalidate(other.Header.RecNo);
  const THentingRecord h = Picking(booked);
  EXPECT_EQ(h.Slot[0].PrisGruppeFp, classes_[1]);
  EXPECT_EQ(h.Slot[0].PrisGruppeNavn.get(), "Klasse 2");
  EXPECT_DOUBLE_EQ(h.Slot[0].Kg, 4.0);
  EXPECT_EQ(h.Slot[1].PrisGruppeFp, 0) << "a free slot stays free";
  const THentingRecord o = Picking(other.Header.RecNo);
  EXPECT_EQ(o.Slot[0].PrisGruppeFp, classes_[0]);
  EXPECT_EQ(o.Slot[0].PrisGruppeNavn.get(), "Klasse 1");
}

// The office (no grower of its own) weighs two pickers' crates on a field
// of grower 1001: the pickings are the grower's, and the pickers are paid
// by the grower's class prices.
TEST_F(PickingScale, TheOfficeBooksCratesForTheFieldsGrowerAndThePickersArePaidByClass) {
  // With no grower in the profile, the owner of the pickings can only come from the chosen field.
  LoginProfile.MemberFp = 0;
  LoginProfile.MemberNo = 0;
  const std::int32_t grower = Member(1001, "Aasen", "Kari");
  auto field = std::make_unique<TFeltRecord>();
  fields_.InitRecord(field.get());
  field->MedlemFp = grower;
  field->MedlemsNr = 1001;
  field->TeigNavn.set("Østjordet");
  field->Hovedgruppe.set("JORDBÆR");
  ASSERT_TRUE(fields_.WriteRecord(field.get()));
  // MedlemFp is never set on this field, which gives the refusal below its case.
  auto noGrower = std::make_unique<TFeltRecord>();
  fields_.InitRecord(noGrower.get());
  noGrower->TeigNavn.set("Ingenmannsland");
  noGrower->Hovedgruppe.set("JORDBÆR");
  ASSERT_TRUE(fields_.WriteRecord(noGrower.get()));
  // Unlike the fixture's Picker, this one hires for the grower stored above, number 1001.
  auto picker = [&](std::int32_t Nr, const char* First) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set("Plukker");
    a->HiredByFp = grower;
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  };
  const std::int32_t lise = picker(701, "Lise");
  const std::int32_t tor = picker(702, "Tor");
  const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
  for (const auto& [group, perKg] : {std::pair{classes_[0], 12.5}, std::pair{classes_[1], 10.0}}) {
    THentingPrisRecord p{};
    prices_.InitRecord(&p);
    p.MedlemFp = grower;
    // The prices apply from 30 days back and the report covers the last 7, so the whole period has
    // a price.
    p.GyldigFra = today - 30;
    p.HovedGruppe.set("JORDBÆR");
    p.PrisGruppeFp = group;
    p.PrisPrKg = perKg;
    // The pay expected at the end is plain kg times price; these 15 are not added to it.
    p.Mva = 15;
    ASSERT_TRUE(prices_.WriteRecord(&p));
  }

  QPointer<THentingSkannKasser> f = Open();
  // A field without a grower: the crate is refused with the reason.
  ChooseField(f, noGrower->Header.RecNo);
  // Class, picker and weight are all supplied, so the missing grower is the only reason left to
  // refuse.
  ChooseClass(f, classes_[0]);
  ChoosePicker(f, lise);
  ui_.Messages.clear();
  AddCrate(f, 5.0);
  EXPECT_TRUE(MessageShown("The field has no grower, choose a field with a grower"));
  EXPECT_EQ(f->View1->LineCount(), 0);

  // Lise: 12.0 and 12.2 kg of class 1; Tor: 8 kg of class 2.
  ChooseField(f, field->Header.RecNo);
  EXPECT_EQ(f->MedlemFp(), grower);
  // Lise and class 1 are still chosen from the refused attempt; only the field had to change.
  AddCrate(f, 12.0);
  AddCrate(f, 12.2);
  ChoosePicker(f, tor);
  ChooseClass(f, classes_[1]);
  AddCrate(f, 8.0);
  ASSERT_EQ(f->View1->LineCount(), 3);
  const THentingRecord h = Picking(f->View1->LineFp(2));
  EXPECT_EQ(h.MedlemFp, grower);
  EXPECT_EQ(h.MedlemNr, 1001);
  delete f.data();

  // The report is opened by name further down, so its screen has to be registered first.
  RegisterPickingPay();
  TScreenArgs a;
  a.Table = &ansatt_;
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = grower;
  auto* report = dynamic_cast<THentingSalaryReport*>(OpenScreen("THentingSalaryReport", nullptr, a));
  ASSERT_NE(report, nullptr);
  report->Date1->SetDayNumber(today - 7);
  report->Date2->SetDayNumber(today);
  QTest::mouseClick(report->BtnUpdate, Qt::LeftButton);
  testsupport::Settle();
  auto pay = [&](std::int32_t Picker) {
    std::int32_t line = -1;
    // A picker without a line, or a cell that does not parse as a number, must not look like a pay
    // of zero, so the result starts at -1.
    double v = -1;
    if (report->View->FindFp(Picker, line)) ParseFloatText(TrimText(report->View->Cell(line, 3)), v);
    return v;
  };
  // 12.0 + 12.2 = 24.2 kg, and 24.2 x 12.50 = 302.50.
  EXPECT_NEAR(pay(lise), 302.50, 1e-9) << "24.2 kg at 12.50";
  EXPECT_NEAR(pay(tor), 80.00, 1e-9) << "8 kg at 10.00";
  delete report;
}

}  // namespace picking_scale_test
