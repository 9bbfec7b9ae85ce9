// The field overview and the crop per field against a real StandInServer:
// the caption and the sums follow the grower and the list; the filter text
// of the ticks and choosers; "Godkjenn" stamps today on the marked fields;
// "Bytt Hovedgruppe/Undergruppe" sets both groups on the marked fields; the
// crop per field asks the member table's list of the chosen year; both
// screens fit the screen in every language.

#include <gtest/gtest.h>

#include <QTest>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "fields/FeltAvlingPrFelt.h"
#include "fields/FeltGroupDlg.h"
#include "fields/FeltOversikt.h"
#include "fields/FeltScreens.h"
#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Fixture for the overview and the crop screen. The three tables are bound through the session and
// the screens registered, so that a test can write members and fields and then open a screen that
// lists them. The members and fields a test needs are written by the test itself, which is why
// expected sums and line counts can be exact.
class FeltOversikt : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterFeltScreens();
  }

  // Writes a grower and returns the record number, not Nr. The record number is what SetMedlem,
  // Overview and MedlemFp take, while Nr is the number a user sees. It is read from the header
  // only after WriteRecord.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    // The zero fill comes before InitRecord and the named values, so that bytes no line here sets
    // are zero in the stored record.
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set("PRODUSENT");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // A field of the grower Member (record number; its member number 100 +
  // that) with Trees trees on Area mål.
  std::int32_t Field(const std::string& Name, std::int32_t Confirmed, std::int32_t Member = 1,
                     std::int32_t Trees = 100, double Area = 1.0) {
    TFeltRecord r{};
    std::memset(&r, 0, sizeof r);
    fields_.InitRecord(&r);
    r.FeltNavn.set(Name);
    r.MedlemFp = Member;
    r.MedlemsNr = 100 + Member;
    r.AntallTre = Trees;
    r.Areal = Area;
    r.Hovedgruppe.set("EPLE");
    r.Undergruppe.set("AROMA");
    r.PlanteDato = EncodeDayNumber(1, 5, 2015);
    r.RyddaDato = EncodeDayNumber(1, 12, 2040);
    r.BekreftetDato = Confirmed;
    EXPECT_TRUE(fields_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // Drops the cached records before reading, so that a test that changed a field through a screen
  // compares against the stored record and not a copy kept from earlier.
  TFeltRecord Read(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    return Stored<TFeltRecord>(fields_, Fp);
  }
  // Lines of the fields as the overview lists them: name, trees, area.
  static void Show(TView& View, const std::vector<std::int32_t>& Fps, bool WithTrees = true) {
    auto list = std::make_unique<TStrFpList>();
    // The header and the lines below must agree on the number and order of the columns: three
    // cells with trees, two without. Leaving out the trees column is how a test gets a list that
    // cannot be summed in trees.
    list->SetHeader(WithTrees ? "AS1020Felt\r\nIS0508Trees\r\nJS0508Area"
                             : "AS1020Felt\r\nJS0508Area");
    int i = 0;
    for (std::int32_t fp : Fps) {
      ++i;
      // The figures follow the position and not the stored field. The second line gets 200 trees
      // and "2,5", though Field stores 100 trees and 1.0 by default, so a sum tells which of the
      // two it was made from.
      const std::string trees = std::to_string(100 * i);
      const std::string area = std::to_string(i) + ",5";
      list->AddLine("Felt " + std::to_string(i) + "\r" + (WithTrees ? trees + "\r" : "") + area,
                   fp);
    }
    // The view takes over the list here, so the list must not be used after this line.
    View.TakeList(std::move(list));
  }
  // Opens and shows an overview and returns once Settle is done, so that callers can read
  // captions, request and lines at once. The form has no parent. A caller that wants it gone
  // before the next one opens deletes it, as the language test does.
  TFeltOversikt* Overview(std::int32_t MemberFp = 0, std::vector<std::string> Options = {}) {
    auto* f = new TFeltOversikt(nullptr, &fields_, FeltView::ListType, 1, 1, MemberFp, 0, 0, "",
                                Options);
    f->show();
    Settle();
    return f;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
};

TEST_F(FeltOversikt, TheCaptionAndTheListRequestFollowTheGrower) {
  // The menu's N2 of 1 or below names no grower.
  const std::int32_t first = Member(11, "Berg", "Ola");
  // The check below needs record number 1 exactly, the highest value that still means all growers.
  // If the first member got another number, that boundary would not be tested, so the test stops
  // here.
  ASSERT_EQ(first, 1);
  EXPECT_EQ(Overview(first)->windowTitle().toStdString(), "All fields");
  // The second member gets a record number above 1 and therefore counts as a grower in the caption
  // and the request.
  const std::int32_t hansen = Member(12, "Hansen", "Per");
  TFeltOversikt* all = Overview();
  EXPECT_EQ(all->windowTitle().toStdString(), "All fields");
  EXPECT_EQ(all->View->ViewCtl.ViewType, FeltView::ListType);
  // L1 carries the grower's record number, with 0 for all growers, and L3 the day of the list,
  // which is the day shown in DDate.
  EXPECT_EQ(all->View->ViewCtl.L1, 0);
  EXPECT_EQ(all->View->ViewCtl.L3, TodayDayNumber());
  EXPECT_EQ(all->DDate->GetDayNumber(), TodayDayNumber());
  all->SetMedlem(hansen);
  Settle();
  EXPECT_EQ(all->windowTitle().toStdString(), "Fields for Hansen Per");
  EXPECT_EQ(all->View->ViewCtl.L1, hansen);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the member number 12.
  EXPECT_EQ(all->EMedlem->GetStr().rfind("12", 0), 0u);
  all->SetMedlem(0);
  EXPECT_EQ(all->windowTitle().toStdString(), "All fields");
  EXPECT_TRUE(all->EMedlem->GetStr().empty());

  TFeltOversikt* one = Overview(hansen);
  EXPECT_EQ(one->windowTitle().toStdString(), "Fields for Hansen Per");
  EXPECT_EQ(one->MedlemFp(), hansen);
  CurrentLan = 1;
  // The language is a global that is changed while the form is open. SetCaptions builds the
  // caption again from it, with the grower's name kept.
  one->SetCaptions();
  EXPECT_EQ(one->windowTitle().toStdString(), "Plantinger for Hansen Per");
  // The language is put back for the tests that follow. The checks above are EXPECTs, which do not
  // leave the test, so this line is reached even when one of them fails.
  CurrentLan = 2;
}

TEST_F(FeltOversikt, TheFilterTextHoldsTheTicksInTheirOrderAndTheChoosers) {
  TFeltOversikt* f = Overview();
  struct TCase {
    bool E, K, I, N, L, X;
    const char* Flags;
  };
  // The letters come in the fixed order E, K, I, N, L, X, whatever the order of ticking. Each case
  // sets all six ticks, so nothing is carried over from the case before.
  for (const TCase& c : {TCase{false, false, false, false, false, false, ""},
                         TCase{true, false, false, false, false, false, "E"},
                         TCase{false, true, true, false, false, false, "KI"},
                         TCase{true, true, true, true, true, true, "EKINLX"},
                         TCase{false, false, false, true, true, false, "NL"}}) {
    SCOPED_TRACE(c.Flags);
    f->CEcological->setChecked(c.E);
    f->CKonsum->setChecked(c.K);
    f->CIndustri->setChecked(c.I);
    f->CNotHarvested->setChecked(c.N);
    f->CShowAllLastYear->setChecked(c.L);
    f->CIgnoreMedlemError->setChecked(c.X);
    // With the choosers empty only the five separators remain. The text has six parts even when it
    // says nothing, so each part can be found by its position.
    EXPECT_EQ(f->CurrentFilter().Text(), std::string(c.Flags) + "|||||");
  }
  f->FKHovedGruppe->SetItem("EPLE");
  f->FKUndergruppe->SetItem("AROMA");
  f->FKSalgOrg->SetItem("SS1");
  f->CKonsum->setChecked(true);
  f->CIndustri->setChecked(true);
  f->CEcological->setChecked(false);
  f->CNotHarvested->setChecked(false);
  f->CShowAllLastYear->setChecked(false);
  f->CIgnoreMedlemError->setChecked(false);
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  // The main group, the subgroup and the sales organisation stand in the second, third and fifth
  // part. The fourth and the sixth stay empty but keep their separators.
  EXPECT_EQ(f->View->ViewCtl.AStr, "KI|EPLE|AROMA||SS1|");
  // The crop-use ticks exclude each other.
  f->CNotHarvested->click();
  EXPECT_FALSE(f->CKonsum->isChecked());
  EXPECT_FALSE(f->CIndustri->isChecked());
  f->CKonsum->click();
  EXPECT_FALSE(f->CNotHarvested->isChecked());
  // The update button is not pressed again, so the tick itself has to renew the request. The
  // result is "K" and not "KI", because the click on CNotHarvested had cleared both crop uses and
  // only one was ticked again.
  EXPECT_EQ(f->View->ViewCtl.AStr, "K|EPLE|AROMA||SS1|");
}

TEST_F(FeltOversikt, TheSumsFollowTheServersList) {
  const std::int32_t berg = Member(11, "Berg", "Ola");
  const std::int32_t hansen = Member(12, "Hansen", "Per");
  Field("A", 0, berg, 120, 1.5);
  Field("B", 0, hansen, 250, 2.25);
  Field("C", 0, hansen, 100, 1.25);
  TFeltOversikt* f = Overview();
  EXPECT_EQ(f->View->LineCount(), 3);
  // 120 + 250 + 100 trees and 1.5 + 2.25 + 1.25 mål. The quarters matter: areas rounded half up to
  // one decimal before adding would give 5.1 and not 5.0.
  EXPECT_EQ(f->LSum->text().toStdString(), "470 trees / 5,0 mål");
  f->SetMedlem(hansen);
  Settle();
  EXPECT_EQ(f->View->LineCount(), 2);
  EXPECT_EQ(f->LSum->text().toStdString(), "350 trees / 3,5 mål");
}

TEST_F(FeltOversikt, TheSumsFollowTheList) {
  TFeltOversikt* f = Overview();
  // The fields are written after the overview has opened, and they serve here only as valid record
  // numbers for the lines that Show builds.
  const std::int32_t a = Field("A", 0), b = Field("B", 0), c = Field("C", 0);
  Show(*f->View, {a, b, c});  // 100 + 200 + 300 trees, 1.5 + 2.5 + 3.5 mål
  EXPECT_EQ(f->LSum->text().toStdString(), "600 trees / 7,5 mål");
  Show(*f->View, {a});
  EXPECT_EQ(f->LSum->text().toStdString(), "100 trees / 1,5 mål");
  // Without the trees column the sum line stays empty.
  Show(*f->View, {a, b}, false);
  EXPECT_TRUE(f->LSum->text().isEmpty());
  // The plant word follows the fruit kind.
  auto fk = std::make_unique<TFKRecord>();
  std::memset(fk.get(), 0, sizeof *fk);
  codes_.InitRecord(fk.get());
  // The word for the plants is kept in Str879 of the fruit kind's code record. The record has to
  // exist before the kind is chosen, since the choice is made by its code.
  fk->Category.set("F1");
  fk->Code.set("BRINGEBAER");
  fk->Str879.set("busker");
  ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  testsupport::ChooseCode(f->FKHovedGruppe, "BRINGEBAER");
  EXPECT_EQ(f->PlantWord(), "busker");
  Show(*f->View, {a, b});
  // The list is handed over again after the choice, and the sum is then written with the new word:
  // 100 + 200 plants and 1.5 + 2.5 mål.
  EXPECT_EQ(f->LSum->text().toStdString(), "300 busker / 4,0 mål");
  // The fertiliser list hides the sum label.
  TFeltOversikt* g = Overview(0, {"HideSumLabel", "HideMemberError", "HideLastYear"});
  EXPECT_TRUE(g->LSum->isHidden());
  EXPECT_TRUE(g->CIgnoreMedlemError->isHidden());
  EXPECT_TRUE(g->CShowAllLastYear->isHidden());
}

TEST_F(FeltOversikt, GodkjennStampsTodayOnTheMarkedFields) {
  // Number 101 is chosen because Field writes 100 + the record number as the member number. With
  // this first member at record number 1, both keys of the fields point to the same grower.
  const std::int32_t member = Member(101, "Hansen", "Per");
  const std::int32_t old = EncodeDayNumber(1, 3, 2021);
  std::vector<std::int32_t> fps;
  // The fields begin with an old approval date and not with 0, so the test also shows that an
  // earlier approval is replaced.
  for (const char* n : {"A", "B", "C", "D"}) fps.push_back(Field(n, old, member));
  TFeltOversikt* f = Overview();
  ASSERT_EQ(f->View->LineCount(), 4);
  std::int32_t line = -1;
  for (int i : {0, 1, 3}) {
    // The list comes from the server, so the line of each field is looked up by its record number
    // and its order is not taken for granted.
    ASSERT_TRUE(f->View->FindFp(fps[i], line));
    f->View->AddToSelection(line);
  }
  // "No" leaves them.
  ui_.Answers.push_back(mrNo);
  EXPECT_EQ(f->Godkjenn(), 0);
  EXPECT_EQ(Read(fps[0]).BekreftetDato, old);
  EXPECT_EQ(LastMessage(), "Set 3 as approved");
  ui_.Answers.push_back(mrYes);
  // The marks have survived the "No": the same three fields are still selected and no line is
  // marked again before this call.
  EXPECT_EQ(f->Godkjenn(), 3);
  for (int i : {0, 1, 3}) EXPECT_EQ(Read(fps[i]).BekreftetDato, TodayDayNumber()) << i;
  EXPECT_EQ(Read(fps[2]).BekreftetDato, old);
}

TEST_F(FeltOversikt, BytteGrupperSetsBothGroupsOnTheMarkedFields) {
  std::vector<std::int32_t> fps;
  for (const char* n : {"A", "B", "C"}) fps.push_back(Field(n, 0));
  TFeltOversikt* f = Overview();
  Show(*f->View, fps);
  f->View->AddToSelection(0);
  f->View->AddToSelection(2);
  // The handler is set up before SetGroups is called, since that call opens a modal dialog and has
  // to find someone to fill it in and press OK.
  testsupport::WhenModal<TFeltGroupDlg>([](TFeltGroupDlg* d) {
    d->FKHovedGruppe->SetItem("PERE");
    d->FKUnderGruppe->SetItem("CONFERENCE");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  f->SetGroups();
  Settle();
  for (int i : {0, 2}) {
    const TFeltRecord r = Read(fps[i]);
    EXPECT_EQ(r.Hovedgruppe.get(), "PERE") << i;
    EXPECT_EQ(r.Undergruppe.get(), "CONFERENCE") << i;
  }
  EXPECT_EQ(Read(fps[1]).Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(Read(fps[1]).Undergruppe.get(), "AROMA");
}

TEST_F(FeltOversikt, TheCropPerFieldAsksTheYearOfTheMemberList) {
  const std::int32_t hansen = Member(12, "Hansen", "Per");
  struct TCase {
    std::int32_t Year, Shown;
  };
  // The year expected whenever the member list passes no usable year. It is worked out as the
  // screen's own date functions do, so the test holds in any year.
  const std::int32_t thisYear = FeltYearOfDay(TodayDayNumber());
  // 0 and 1899 both fall back to the current year, while 2019 is kept as it is.
  for (const TCase& c : {TCase{0, thisYear}, TCase{1899, thisYear}, TCase{2019, 2019}}) {
    SCOPED_TRACE(c.Year);
    auto* f = new TFeltAvlingPrFelt(nullptr, &members_, hansen, c.Year, "|EPLE|AROMA|SS1");
    f->show();
    Settle();
    EXPECT_EQ(f->Year(), c.Shown);
    EXPECT_EQ(f->View->ViewCtl.ViewType, TFeltAvlingPrFelt::ListType);
    EXPECT_EQ(f->View->ViewCtl.OversiktNr, TFeltAvlingPrFelt::ListNo);
    EXPECT_EQ(f->View->ViewCtl.L1, hansen);
    // The chosen year is sent as a closed range of days, from 1 January in L2 to 31 December in
    // L3.
    EXPECT_EQ(f->View->ViewCtl.L2, EncodeDayNumber(1, 1, c.Shown));
    EXPECT_EQ(f->View->ViewCtl.L3, EncodeDayNumber(31, 12, c.Shown));
    // The parts change places on the way. The screen is opened with the sales organisation last,
    // but the request has it right after the letters and before the two groups.
    EXPECT_EQ(f->View->ViewCtl.AStr, "KISE|SS1|EPLE|AROMA");
    delete f;
  }
  auto* f = new TFeltAvlingPrFelt(nullptr, &members_, 0, 2020, "");
  f->show();
  Settle();
  f->CShowEco->click();
  EXPECT_EQ(f->View->ViewCtl.AStr, "KIE|||");
  f->CShowStd->click();
  EXPECT_EQ(f->View->ViewCtl.AStr, "KIS|||");
  f->CYear->setCurrentText("2021");
  // Changing the year renews the request at once, with no update button between.
  EXPECT_EQ(f->View->ViewCtl.L2, EncodeDayNumber(1, 1, 2021));
  f->SetMedlem(hansen);
  EXPECT_EQ(f->windowTitle().toStdString(), "Trees / Fields for Hansen Per");
  f->SetMedlem(0);
  EXPECT_EQ(f->windowTitle().toStdString(), "Trees / Fields for all members");
}

TEST_F(FeltOversikt, TheScreensFitTheScreenInEveryLanguage) {
  for (int lan = 1; lan <= 3; ++lan) {
    SCOPED_TRACE(lan);
    // The language is set before the forms are created, so that the captions are measured in that
    // language from the start.
    CurrentLan = static_cast<std::uint16_t>(lan);
    TFeltOversikt* f = Overview();
    for (const TLayoutFault& fault : CheckFormLayout(f, "FeltOversikt", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << fault.Text();
    // Each form is deleted before the next one opens, so that the forms of one language are gone
    // when the following round starts.
    delete f;
    auto* c = new TFeltAvlingPrFelt(nullptr, &members_, 0, 2020, "");
    c->show();
    Settle();
    for (const TLayoutFault& fault : CheckFormLayout(c, "FeltAvlingPrFelt", QRect(0, 0, 1366, 768)))
      ADD_FAILURE() << fault.Text();
    delete c;
  }
  // Back to the language the other tests in this file expect.
  CurrentLan = 2;
}

}  // namespace
