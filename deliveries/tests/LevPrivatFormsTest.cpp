// The private-delivery screens against a real StandInServer: the edit
// form's three save checks, the kg as the sum of the fields, the picking-stop
// date and the ecological mark from the chosen fields or, without fields,
// from the member's groups; the overview's lines of a member's login and a
// new record made from the overview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "deliveries/LevPrivatForms.h"
#include "deliveries/MyDeliveryTables.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::TypeOver;

// Puts data for one member into the tables, opens the private-delivery edit form or overview,
// works the widgets as a user would, and then checks the widgets and the stored records. AddTables
// names the five tables, and AfterBind registers the screens and writes two members, whose record
// numbers the rest of the code links by. Field, Treatment and NewRecord build records for member A
// in the main group EPLE. Form opens the edit form on such a record, and ChooseField and
// ClearField change its field lookups. The tests write fields and treatments before they open a
// form on them.
class LevPrivatForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    UseTable(dBSproyt, treatments_);
    UseTable(dBSproytLink, links_);
    UseTable(dBLevPrivat, private_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterLevPrivatScreens();
    memberA_ = Member(105, "Aasen", "Ola");
    memberB_ = Member(106, "Berg", "Kari");
  }
  // LoginProfile is a global that the member-login test fills in. It is put back to its default
  // here so the next test does not start as a member's login.
  void TearDown() override {
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  // Returns the record number, which the other tables link by, and not the member number in No.
  // Header.RecNo is read after WriteRecord because the number belongs to the written record.
  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // The field always belongs to member A and to EPLE; the name, the sub group and the organic mark
  // vary. The sub group has to match the one on the private-delivery record, AROMA in NewRecord,
  // for a test to choose the field there.
  std::int32_t Field(const std::string& Name, const std::string& Sub, bool Organic = false) {
    auto f = std::make_unique<TFeltRecord>();
    fields_.InitRecord(f.get());
    f->MedlemFp = memberA_;
    f->MedlemsNr = 105;
    f->FeltNavn.set(Name);
    f->Hovedgruppe.set("EPLE");
    f->Undergruppe.set(Sub);
    f->PlanteDato = EncodeDayNumber(1, 4, 2018);
    f->Okologisk = Organic ? 1 : 0;
    EXPECT_TRUE(fields_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }
  // A treatment of member A today with the picking delay, on the field (0:
  // none: the whole main group).
  void Treatment(std::int32_t Delay, std::int32_t FieldFp) {
    auto s = std::make_unique<TSproytRecord>();
    treatments_.InitRecord(s.get());
    s->MedlemFp = memberA_;
    s->MedlemsNr = 105;
    s->Hovedgruppe.set("EPLE");
    s->Dato = TodayDayNumber();
    // The delay is a number of days and not a date: a treatment today with 14 here makes the form
    // show today + 14.
    s->HenteFrist = Delay;
    ASSERT_TRUE(treatments_.WriteRecord(s.get()));
    // Without a link record the treatment is tied to no field, which is how the tests set up one
    // that covers the whole main group.
    if (FieldFp <= 0) return;
    // The link record is handled as plain bytes of the table's record size. Its header is copied
    // out, changed and copied back with memcpy, so no header pointer is laid over the character
    // buffer.
    std::string link(static_cast<std::size_t>(SproytLinkRecordSize), '\0');
    links_.InitRecord(link.data());
    TRecordHeader h;
    std::memcpy(&h, link.data(), sizeof h);
    // The treatment's record number is the first key and the field's the second, so the treatment
    // must be written before its link.
    h.LinkKey1 = s->Header.RecNo;
    h.LinkKey2 = FieldFp;
    std::memcpy(link.data(), &h, sizeof h);
    ASSERT_TRUE(links_.WriteRecord(link.data()));
  }
  // Only fills a record in memory; nothing is stored until a form saves it or the test writes it
  // itself. The date is not set here, though a saved record is expected to carry today's.
  TLevPrivatRecord NewRecord() {
    TLevPrivatRecord r;
    private_.InitRecord(&r);
    r.MedlemFp = memberA_;
    r.MedlemsNr = 105;
    r.MedlemName.set("Aasen Ola");
    r.Hovedgruppe.set("EPLE");
    r.Undergruppe.set("AROMA");
    return r;
  }
  // Returns null when the screen is of another type. EXPECT does not stop the test, and ASSERT
  // cannot be used in a function that returns a value, so callers check the pointer themselves
  // before using it. The record is passed by address and stays in the caller's scope while the
  // form is open.
  TLevPrivatEdit* Form(TLevPrivatRecord& r) {
    auto* f = dynamic_cast<TLevPrivatEdit*>(private_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->ShowForm();
    Settle();
    return f;
  }
  // Chooses the field in lookup Entry as a user does.
  static void ChooseField(TLevPrivatEdit* f, int Entry, std::int32_t FieldFp) {
    TDBLookup* l = f->DBLookupFelt[Entry];
    // A negative index means the field is not offered, and the test helper stops there. Qt sends
    // activated only for a user's own choice, so after a selection made from code it is emitted by
    // hand; otherwise the form would not hear of it.
    const int index = l->SelectFp(FieldFp);
    ASSERT_GE(index, 0) << "field " << FieldFp << " offered";
    emit l->activated(index);
    Settle();
  }
  // Empties the lookup as a user does: its text deleted.
  static void ClearField(TLevPrivatEdit* f, int Entry) {
    TDBLookup* l = f->DBLookupFelt[Entry];
    // The key press goes to the line edit itself, with all text selected, so the form sees the
    // same edit as when a user empties the box.
    l->setFocus();
    l->lineEdit()->selectAll();
    QTest::keyClick(l->lineEdit(), Qt::Key_Delete);
    Settle();
  }
  // Looks up record numbers 1 to 20 one by one and counts those that can be read and have the
  // lowest flag bit set. Records above 20 are not counted, so a test that stores more needs a
  // higher limit.
  std::int32_t StoredCount() {
    std::int32_t n = 0;
    for (std::int32_t fp = 1; fp <= 20; ++fp) {
      TLevPrivatRecord r{};
      if (link_->ReadRecord(private_.TableNo, fp, 0, &r, sizeof r) && (r.Header.Flags & 1)) ++n;
    }
    return n;
  }

  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  TdBSproyt treatments_{nullptr};
  TdBSproytLink links_{nullptr};
  TdBLevPrivat private_{nullptr};
  std::int32_t memberA_ = 0, memberB_ = 0;
};

// Each refused case breaks one rule and keeps the other values good, so the message tells which
// check stopped the save. The last case sits on the limit: 1 kg and 1 kr are saved, while 0,5 of
// either is refused.
TEST_F(LevPrivatForms, TheThreeSaveChecksRefuseWithTheirMessageAndFocusAndStoreNothing) {
  const std::int32_t aroma = Field("Nord", "AROMA");
  struct TCase {
    const char* Name;
    int Class;            // the list position chosen
    const char* Kg;       // typed into the first field's kg
    const char* Kr;
    const char* Message;  // null: saved
    const char* Focus;
  } cases[] = {
      {"no class chosen", 0, "120", "900", "Classification not selected", "CKlasse"},
      {"kg 0.5", 1, "0,5", "900", "Kg missing", "DBLookupFelt1"},
      {"no kg", 2, "", "900", "Kg missing", "DBLookupFelt1"},
      {"kroner 0.5", 1, "120", "0,5", "Kr missing", "EKr"},
      {"press, 1 kg and 1 kr", 3, "1", "1", nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLevPrivatRecord r = NewRecord();
    TLevPrivatEdit* f = Form(r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CKlasse->currentIndex(), 0) << "a new record opens at \"Velg\"";
    ChooseField(f, 0, aroma);
    testsupport::ChooseIndex(f->CKlasse, c.Class);
    TypeOver(f->EFeltKg[0], c.Kg);
    TypeOver(f->EKr, c.Kr);
    // Both counts are taken right before the click, so only what OK itself stores or shows makes a
    // difference.
    const std::int32_t before = StoredCount();
    const std::size_t shown = MessageTexts().size();
    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    Settle();
    if (c.Message) {
      ASSERT_GT(MessageTexts().size(), shown);
      EXPECT_EQ(LastMessage(), c.Message);
      // No widget may have the focus at all; the empty name then fails the comparison instead of a
      // null pointer being followed.
      EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string(),
                c.Focus);
      EXPECT_EQ(StoredCount(), before);
      // A refused form stays open with its input, so it is removed here before the next case opens
      // its own.
      delete f;
    } else {
      EXPECT_EQ(MessageTexts().size(), shown);
      EXPECT_EQ(StoredCount(), before + 1);
    }
  }
  testsupport::CloseClientForms();
}

// Entries 0 and 2 are filled and entry 1 is left empty, which shows that a gap is kept and not
// closed up on saving. The sum is 100,5 + 50 = 150,5.
TEST_F(LevPrivatForms, KgIsTheSumOfTheFieldsAndTheRecordKeepsWhatWasTyped) {
  const std::int32_t nord = Field("Nord", "AROMA"), sor = Field("Sør", "AROMA");
  TLevPrivatRecord r = NewRecord();
  TLevPrivatEdit* f = Form(r);
  ASSERT_NE(f, nullptr);
  ChooseField(f, 0, nord);
  ChooseField(f, 2, sor);
  TypeOver(f->EFeltKg[0], "100,5");
  TypeOver(f->EFeltKg[2], "50");
  EXPECT_EQ(f->EKg->GetStr(), "150,5");
  EXPECT_FALSE(testsupport::FieldEditable(f, "EKg"));
  TypeOver(f->ETil, "Torget");
  testsupport::ChooseIndex(f->CKlasse, 2);
  TypeOver(f->EKr, "2000");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  // The tests' first private delivery gets record number 1, and the second save is read from the
  // same number, so it must have replaced the record.
  const auto stored = Stored<TLevPrivatRecord>(private_, 1);
  EXPECT_DOUBLE_EQ(stored.Kg, 150.5);
  EXPECT_DOUBLE_EQ(stored.Kr, 2000);
  EXPECT_EQ(stored.Klasse, LevPrivatClass::Class2);
  EXPECT_EQ(stored.Til.get(), "Torget");
  EXPECT_EQ(stored.Felt[0].FeltFp, nord);
  EXPECT_EQ(stored.Felt[0].FeltNavn.get(), "Nord");
  EXPECT_EQ(stored.Felt[2].FeltFp, sor);
  EXPECT_DOUBLE_EQ(stored.Felt[2].Kg, 50);
  EXPECT_EQ(stored.Felt[1].FeltFp, 0);
  EXPECT_EQ(stored.Dato, TodayDayNumber());

  // Opened again: the class, the fields and the kg as stored; saved
  // unchanged, nothing changes.
  TLevPrivatRecord again = stored;
  TLevPrivatEdit* g = Form(again);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->CKlasse->currentIndex(), 2);
  EXPECT_EQ(g->DBLookupFelt[2]->CurrentFp(), sor);
  EXPECT_EQ(g->EKg->GetStr(), "150,5");
  QTest::mouseClick(g->OKBtn, Qt::LeftButton);
  Settle();
  const auto resaved = Stored<TLevPrivatRecord>(private_, 1);
  EXPECT_DOUBLE_EQ(resaved.Kg, 150.5);
  EXPECT_EQ(resaved.Felt[2].FeltFp, sor);
  EXPECT_EQ(resaved.Klasse, LevPrivatClass::Class2);
  testsupport::CloseClientForms();
}

// With several fields the latest picking stop wins, and the ecological mark needs every chosen
// field to be organic. Sør alone gives 7 days; Sør and Nord give the larger of 7 and 14, which is
// 14, but no mark; Nord alone gives 14 and the mark.
TEST_F(LevPrivatForms, PickingStopAndEcologicalFromTheFieldsElseFromTheGroups) {
  const std::int32_t nord = Field("Nord", "AROMA", true), sor = Field("Sør", "AROMA");
  Treatment(14, nord);  // today + 14
  Treatment(7, sor);    // today + 7
  Treatment(3, 0);      // the whole main group: today + 3
  const std::int32_t today = TodayDayNumber();
  TLevPrivatRecord r = NewRecord();
  TLevPrivatEdit* f = Form(r);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->COkologisk->isEnabled()) << "set from the fields";

  ChooseField(f, 0, sor);
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), today + 7);
  EXPECT_FALSE(f->COkologisk->isChecked());
  ChooseField(f, 1, nord);
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), today + 14);
  EXPECT_FALSE(f->COkologisk->isChecked()) << "one field is not organic";
  // Entry 0 is emptied while entry 1 still holds Nord, so the form has to look at all entries and
  // not stop at the first empty one.
  ClearField(f, 0);
  EXPECT_EQ(f->DBLookupFelt[0]->CurrentFp(), 0);
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), today + 14);
  EXPECT_TRUE(f->COkologisk->isChecked()) << "the one field left is organic";
  // No field left: the member's treatments of the main and sub group (the
  // ones on AROMA fields and the one on the whole main group).
  ClearField(f, 1);
  // The group's treatments have delays of 14, 7 and 3 days, and the latest again decides.
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), today + 14);
  EXPECT_FALSE(f->COkologisk->isChecked());
  testsupport::CloseClientForms();
}

TEST_F(LevPrivatForms, WithoutFieldsTheGroupsTreatmentsGiveThePickingStop) {
  Field("Nord", "GALA");
  Treatment(5, 0);  // the whole main group
  TLevPrivatRecord r = NewRecord();
  // With no sub group and no field chosen the form has no date to show, hence the 0. Choosing
  // AROMA brings in the 5 days, although the member's only field is GALA, because the treatment
  // covers the whole main group.
  r.Undergruppe.set("");
  TLevPrivatEdit* f = Form(r);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), 0);
  testsupport::ChooseCode(f->FKUnderGruppe, "AROMA");
  Settle();
  EXPECT_EQ(f->DHentefrist->GetDayNumber(), TodayDayNumber() + 5);
  testsupport::CloseClientForms();
}

TEST_F(LevPrivatForms, AMembersLoginListsItsOwnAndAddsForItself) {
  TLevPrivatRecord a = NewRecord();
  a.Kg = 10;
  ASSERT_TRUE(private_.WriteRecord(&a));
  TLevPrivatRecord b = NewRecord();
  b.MedlemFp = memberB_;
  b.MedlemsNr = 106;
  ASSERT_TRUE(private_.WriteRecord(&b));
  // BindByName gives its answer as texts; the first is the number of the user table, which has no
  // table object in this fixture.
  const std::int32_t users = std::stoi(BindByName("USER").at(0));
  auto u = std::make_unique<TUserRecord>();
  std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
  u->Header.Flags = 1;
  u->Code.set("aasen");
  u->Password.set("Aasen-Pw-1");
  u->Name.set("Aasen");
  u->Level = 3;
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = memberA_;
  ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  // An ASSERT inside the lambda leaves only the lambda, so the outer ASSERT_TRUE covers just what
  // AsUser reports.
  ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = memberA_;
    LoginProfile.MemberNo = 105;
    LoginProfile.MemberName1 = "Ola";
    LoginProfile.MemberName2 = "Aasen";
    TScreenArgs args;
    args.P1 = 1;
    args.P2 = memberB_;  // asked for another member: still its own
    auto* o = dynamic_cast<TLevPrivatOversikt*>(OpenScreen("TLevPrivatOversikt", nullptr, args));
    ASSERT_NE(o, nullptr);
    Settle();
    EXPECT_EQ(o->MemberFp(), memberA_);
    EXPECT_EQ(o->EMedlem->GetStr(), "Ola Aasen");
    std::set<std::int32_t> fps;
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i) fps.insert(o->View->LineFp(i));
    // Comparing whole sets shows both that member A's record is listed and that member B's is not.
    EXPECT_EQ(fps, (std::set<std::int32_t>{a.Header.RecNo}));
    // "+": a new record of its own member, dated today.
    QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
    Settle();
    const auto edits = testsupport::OpenWindows<TLevPrivatEdit>();
    ASSERT_EQ(edits.size(), 1u);
    // The form's current record is read before any save, so these values are what the overview
    // handed to a new record.
    const TLevPrivatRecord fresh = edits.front()->Current();
    EXPECT_EQ(fresh.MedlemFp, memberA_);
    EXPECT_EQ(fresh.MedlemsNr, 105);
    EXPECT_EQ(fresh.Dato, TodayDayNumber());
    EXPECT_EQ(edits.front()->LMedlem->text().toStdString(), "Aasen Ola");
    testsupport::CloseClientForms();
  }));
}

}  // namespace
