// The picking's edit form as a user fills it: kg and unit counts convert
// into each other as they are typed, a new picking gets its main group's
// "HA" classes, and the next new picking continues where the last one saved
// left off; a worker gets an old picking read-only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/SystemFormat.h"
#include "products/MyPrisGruppe.h"
#include "records/members/MedlemRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/StaffScreens.h"
#include "staff/picking/HentingEdit.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"

namespace picking_edit_test {

using testsupport::Settle;

// Drives the picking form through its own widgets and checks what they show and what ends up in
// the table. AddTables hangs the fixture's tables on the global table pointers, and AfterBind then
// writes one grower and one worker that the tests refer to by record number. A test builds a
// record with NewPicking, writes it first if it needs an existing picking, and passes it to Open,
// which also arranges for savedFp_ to receive the number of a saved record. The login globals are
// copied in AfterBind and put back in BeforeClose, so a test may change them.
class PickingEdit : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&members_);
    TableList.Add(&fields_);
    UseTable(dBFK, codes_);
    UseTable(dBPrisGruppe, groups_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBHenting, pickings_);
  }
  void AfterBind() override {
    RegisterStaff();
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
    // The clock value carries the time of day as a fraction, so floor leaves the whole day number
    // that the tests can count days back from.
    today_ = static_cast<std::int32_t>(std::floor(NowDateTime()));
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = 101;
    m->EtterNavn.set("Ås");
    m->RaadgiverInnsyn = 1;
    ASSERT_TRUE(members_.WriteRecord(m.get()));
    grower_ = m->Header.RecNo;
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = 501;
    a->ForNavn.set("Per");
    a->EtterNavn.set("Hansen");
    a->HiredByFp = grower_;
    ASSERT_TRUE(ansatt_.WriteRecord(a.get()));
    per_ = a->Header.RecNo;
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
  }

  // Writes a price group under the same main group that NewPicking uses, which is what lets the
  // form find it. HomePacked false makes a group that must not be offered as a picking class.
  std::int32_t Group(const std::string& Name, bool HomePacked = true) {
    TPrisGruppeRecord g{};
    groups_.InitRecord(&g);
    g.Hovedgruppe.set("JORDBÆR");
    g.Navn.set(Name);
    g.Hjemmepakket = HomePacked ? 1 : 0;
    EXPECT_TRUE(groups_.WriteRecord(&g));
    return g.Header.RecNo;
  }
  // Returns a record that is not yet in the table. Passed straight to Open it is a new picking;
  // after WriteRecord it carries a record number and counts as an existing one.
  THentingRecord NewPicking() {
    THentingRecord h{};
    pickings_.InitRecord(&h);
    h.Dato = today_;
    h.MedlemFp = grower_;
    h.MedlemNr = 101;
    h.MedlemNavn.set("Ås");
    h.HovedGruppe.set("JORDBÆR");
    return h;
  }
  // Takes the record by value, so the read below never changes the caller's copy. The caller
  // deletes the returned form.
  THentingEdit* Open(THentingRecord Record) {
    // An existing picking is read again and locked before it is edited; a record number of 0 means
    // a new picking, with nothing to lock.
    if (Record.Header.RecNo > 0) EXPECT_TRUE(pickings_.ReadAndLock(Record.Header.RecNo, &Record));
    auto* f = dynamic_cast<THentingEdit*>(pickings_.OpenEditForm(nullptr, nullptr, 0, 0, &Record, ""));
    EXPECT_NE(f, nullptr) << "the picking table makes the picking form";
    if (!f) return nullptr;
    // The lambda writes to the fixture, so the form must not outlive the test.
    f->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
    f->ShowForm();
    Settle();
    return f;
  }
  // Sends real key presses because QLineEdit emits textEdited for typing but not for setText. The
  // old text is removed first, so Text replaces it instead of being added to it.
  static void Type(QLineEdit* e, const std::string& Text) {
    e->setFocus();
    e->selectAll();
    e->del();
    QTest::keyClicks(e, QString::fromStdString(Text));
    Settle();
  }
  // Builds a decimal number with the separator in force, so "0" and "1" become 0.1 whatever the
  // system format is.
  static std::string Dec(const std::string& Whole, const std::string& Fraction) {
    return Whole + SystemFormat().DecimalSeparator + Fraction;
  }
  static double Value(QLineEdit* e) {
    double v = 0;
    EXPECT_TRUE(ParseFloatText(e->text().toStdString(), v)) << e->text().toStdString();
    return v;
  }

  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  TdbView fields_{nullptr, "Felt", CatalogRecordSize("Felt")};
  TdBFK codes_{nullptr};
  TdBPrisGruppe groups_{nullptr};
  TdBAnsatt ansatt_{nullptr};
  TdBHenting pickings_{nullptr};
  TLoginProfile savedProfile_;
  TCurrentUser savedUser_{};
  // savedFp_ keeps the last saved number until another save replaces it, so an old value can
  // remain when a save fails to happen.
  std::int32_t today_ = 0, grower_ = 0, per_ = 0, savedFp_ = 0;
};

// With 12 kg per unit, 30 kg gives 30 / 12 = 2.5 units and 3 units give 3 * 12 = 36 kg. The sums
// are then 30 + 36 = 66 kg and 2.5 + 3 = 5.5 units.
TEST_F(PickingEdit, KgAndCountsConvertBothWaysAtTwelveKgPerUnit) {
  const std::int32_t k1 = Group("Klasse 1"), k2 = Group("Klasse 2");
  THentingRecord h = NewPicking();
  h.Slot[0].PrisGruppeFp = k1;
  h.Slot[0].PrisGruppeNavn.set("Klasse 1");
  h.Slot[1].PrisGruppeFp = k2;
  h.Slot[1].PrisGruppeNavn.set("Klasse 2");
  h.Enhet.set("KASSE");
  h.KgPrEnhet = 12;
  ASSERT_TRUE(pickings_.WriteRecord(&h));

  QPointer<THentingEdit> f = Open(h);
  ASSERT_TRUE(f);
  ASSERT_FALSE(f->EAnt[0]->isReadOnly());
  // 0.1 / 12 is about 0.0083, too small to show, so the count must stay blank. The 30 typed next
  // replaces it.
  Type(f->EKg[0], Dec("0", "1"));
  EXPECT_EQ(f->EAnt[0]->text().toStdString(), "") << "0.0083 units show as nothing";
  Type(f->EKg[0], "30");
  EXPECT_NEAR(Value(f->EAnt[0]), 2.5, 1e-9);
  Type(f->EAnt[1], "3");
  EXPECT_NEAR(Value(f->EKg[1]), 36, 1e-9);
  EXPECT_NEAR(Value(f->ESumKg), 66, 1e-9);
  EXPECT_NEAR(Value(f->ESumAnt), 5.5, 1e-9);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  // Reads the table rather than the form: the second slot's 36 kg was never typed, only worked out
  // from the count, and must still be stored.
  const THentingRecord stored = Stored<THentingRecord>(pickings_, h.Header.RecNo);
  EXPECT_NEAR(stored.Slot[0].Kg, 30, 1e-9);
  EXPECT_NEAR(stored.Slot[1].Kg, 36, 1e-9);
  EXPECT_NEAR(stored.SumKg, 66, 1e-9);
  EXPECT_EQ(stored.Slot[1].PrisGruppeFp, k2);
  EXPECT_DOUBLE_EQ(stored.KgPrEnhet, 12);
  // A QPointer becomes null when its form is destroyed, so this deletes the form only if it still
  // exists after OK.
  if (f) delete f.data();
}

TEST_F(PickingEdit, ANewPickingGetsTheFirstTenHomePackedClassesOfItsMainGroup) {
  // The groups are written from 12 down to 1, so a form that kept table order would start with
  // "Klasse 12". The leading zero makes text order equal number order; 11 and 12 fall outside the
  // ten slots.
  for (int i = 12; i >= 1; --i) Group("Klasse " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  Group("Sortert", false);  // not a picking class
  QPointer<THentingEdit> f = Open(NewPicking());
  ASSERT_TRUE(f);
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(f->EGr[static_cast<std::size_t>(i)]->text().toStdString(),
              "Klasse " + std::string(i + 1 < 10 ? "0" : "") + n);
  }
  if (f) delete f.data();
}

TEST_F(PickingEdit, TheNextNewPickingStartsWhereTheLastSavedEndedForTwoHoursWithTheSamePicker) {
  const std::int32_t k1 = Group("Klasse 1");
  THentingRecord h = NewPicking();
  // Times are fractions of a day: 8.0 / 24 is 08:00 and 10.5 / 24 is 10:30.
  h.FraTid = 8.0 / 24;
  h.TilTid = 10.5 / 24;
  h.AnsattFp = per_;
  h.AnsattNavn.set("Hansen Per");
  QPointer<THentingEdit> f = Open(h);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->EGr[0]->text().toStdString(), "Klasse 1");
  Type(f->EKg[0], "14");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_GT(savedFp_, 0);
  const THentingRecord first = Stored<THentingRecord>(pickings_, savedFp_);
  EXPECT_NEAR(first.Slot[0].Kg, 14, 1e-9);
  EXPECT_EQ(first.Slot[0].PrisGruppeFp, k1);
  EXPECT_EQ(dBHenting->LastSaved.Header.RecNo, savedFp_);
  if (f) delete f.data();

  THentingRecord next = NewPicking();
  next.HovedGruppe.clear();  // the last picking's main group is taken
  f = Open(next);
  ASSERT_TRUE(f);
  // The new start is the last end, 10:30, and the new end lies two hours later, at 12:30.
  EXPECT_EQ(f->hFra->text().toStdString(), "10:30");
  EXPECT_EQ(f->hTil->text().toStdString(), "12:30");
  EXPECT_EQ(f->EGr[0]->text().toStdString(), "Klasse 1");
  EXPECT_EQ(f->EKg[0]->text().toStdString(), "") << "the weights are not copied";
  // NewPicking sets no worker, so this one can only come from the last saved picking.
  EXPECT_EQ(f->DBLookupAnsatt->SelectedFp(), per_);
  Type(f->EKg[0], "5");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  const THentingRecord second = Stored<THentingRecord>(pickings_, savedFp_);
  // Had the second save not happened, savedFp_ would still hold the first number and the checks
  // below would read the wrong record.
  EXPECT_NE(second.Header.RecNo, first.Header.RecNo);
  EXPECT_EQ(second.AnsattFp, per_);
  EXPECT_EQ(second.HovedGruppe.get(), "JORDBÆR");
  EXPECT_NEAR(second.FraTid * 24, 10.5, 1e-6);
  EXPECT_NEAR(second.TilTid * 24, 12.5, 1e-6);
  EXPECT_EQ(second.Slot[0].PrisGruppeFp, k1);
  if (f) delete f.data();
}

TEST_F(PickingEdit, AWorkerGetsAPickingOfTwoDaysAgoReadOnlyAndYesterdaysEditable) {
  Group("Klasse 1");
  THentingRecord old = NewPicking();
  old.Dato = today_ - 2;
  ASSERT_TRUE(pickings_.WriteRecord(&old));
  THentingRecord yesterday = NewPicking();
  yesterday.Dato = today_ - 1;
  ASSERT_TRUE(pickings_.WriteRecord(&yesterday));
  // Set only after both pickings are written, so it is the opening of the form that meets the
  // worker login.
  LoginProfile.WorkerLogin = true;
  QPointer<THentingEdit> f = Open(old);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_TRUE(f->EKg[0]->isReadOnly());
  delete f.data();
  f = Open(yesterday);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->ReadOnly());
  EXPECT_FALSE(f->EKg[0]->isReadOnly());
  delete f.data();
}

// SetEnhet must reach the settings file and not just the object, which is why fresh TdBHenting
// objects are made to read the values back.
TEST_F(PickingEdit, TheCurrentUnitIsKeptInTheSettingsFileAndAnUnknownUnitCountsInKg) {
  pickings_.SetEnhet("JORDBÆR", "KASSE", 12);
  EXPECT_EQ(pickings_.GetHovedGruppe(), "JORDBÆR");
  EXPECT_EQ(pickings_.GetEnhet(), "KASSE");
  EXPECT_DOUBLE_EQ(pickings_.GetKgPrEnhet(), 12);
  {
    TdBHenting next{nullptr};  // the next run reads the file
    EXPECT_EQ(next.GetHovedGruppe(), "JORDBÆR");
    EXPECT_EQ(next.GetEnhet(), "KASSE");
    EXPECT_DOUBLE_EQ(next.GetKgPrEnhet(), 12);
  }
  // A unit the code table does not know: no main group, no unit, 1 kg.
  pickings_.SetEnhetLookup("JORDBÆR", "UKJENT");
  // The main group is cleared too, although "JORDBÆR" was passed in: an unknown unit resets all
  // three values together.
  EXPECT_EQ(pickings_.GetHovedGruppe(), "");
  EXPECT_EQ(pickings_.GetEnhet(), "");
  EXPECT_DOUBLE_EQ(pickings_.GetKgPrEnhet(), 1.0);
  // The reset is stored as well; otherwise a new object would bring back "KASSE" and 12 kg.
  TdBHenting after{nullptr};
  EXPECT_EQ(after.GetEnhet(), "");
  EXPECT_DOUBLE_EQ(after.GetKgPrEnhet(), 1.0);
}

}  // namespace picking_edit_test
