// The member search and the check lists against a real stand-in server:
// the filter letters decide which members are listed and which buttons are
// offered, typing picks a member, "Velg" and "Alle" give their results, a
// limited sub-packer sees only its customers, and the check lists tick the
// chosen lines and give back record numbers and codes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <set>

#include "members/MedlemSearch.h"
#include "members/tests/MedlemSearchFixture.h"
#include "records/shell/UserRecord.h"
#include "testsupport/ModalDialogs.h"
#include "ui/grid/MyView.h"

namespace {

using medlemtest::MemberServer;
using medlemtest::Settle;

// Record numbers shown in the view, as a set, so a test compares which members are listed and not
// their order. Lines whose number is zero or negative are left out.
std::set<std::int32_t> ListedFps(const TView& View) {
  std::set<std::int32_t> fps;
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (View.LineFp(i) > 0) fps.insert(View.LineFp(i));
  return fps;
}

// Types into the search box as a user does (the box must have the focus).
void TypeSearch(TMedlemSearch* Form, const std::string& Text) {
  Form->activateWindow();
  Form->EText->setFocus();
  Settle();
  QTest::keyClicks(Form->EText, QString::fromStdString(Text));
  Settle();
}

// Gives each test the same four members: two active producers, one customer and one deactivated
// producer. The lists the tests expect are worked out from these four, so a member added here
// changes what the unfiltered tests must expect.
class MedlemSearchServer : public MemberServer {
 protected:
  void SetUp() override {
    MemberServer::SetUp();
    // A fatal assertion in the base SetUp ends just that function, not this one. Without this
    // return, members would be added to a server that had failed to start.
    if (HasFatalFailure()) return;
    hansen_ = AddMember(101, "Ola", "Hansen", "PRODUSENT");
    olsen_ = AddMember(102, "Kari", "Olsen", "PRODUSENT");
    kunde_ = AddMember(103, "Per", "Kundesen", "KUNDE");
    sovende_ = AddMember(104, "Sov", "Sovende", "PRODUSENT", true);
  }

  // Record numbers as the server gave them, not the member numbers 101 to 104; the view lines and
  // the search result carry record numbers.
  std::int32_t hansen_ = 0, olsen_ = 0, kunde_ = 0, sovende_ = 0;
};

}  // namespace

TEST(MedlemSearchFilter, LettersGiveTypeCodeButtonsAndCaption) {
  struct Case {
    std::string text, letters, type, caption;
    bool showAll, inactive;
  } cases[] = {
      {"", "A", "", "Alle", false, false},
      {"  |", "A", "", "Alle", false, false},
      {"P", "P", "PRODUSENT", "produsenter", false, false},
      {"vp", "VP", "PRODUSENT", "produsenter", true, false},
      {"VK", "VK", "KUNDE", "kunder", true, false},
      {"ai|EGEN", "AI", "EGEN", "Alle Inaktive", false, true},
      {"PV|EGEN", "PV", "PRODUSENT", "produsenter", true, false},
  };
  // A row's text is letters, optionally a bar and a type code. Letters come out in upper case, and
  // none at all means "A". P and K settle the type themselves, so "PV|EGEN" becomes PRODUSENT,
  // while "ai|EGEN" has neither letter and keeps EGEN.
  for (const auto& c : cases) {
    const TMedlemSearchFilter f = ParseMedlemSearchFilter(c.text);
    EXPECT_EQ(f.Letters, c.letters) << c.text;
    EXPECT_EQ(f.TypeCode, c.type) << c.text;
    // The request text joins the cleaned letters and the final type: "vp" gives "VP|PRODUSENT",
    // and an empty filter gives "A|".
    EXPECT_EQ(f.RequestText(), c.letters + "|" + c.type) << c.text;
    EXPECT_EQ(f.Caption(LanBokmal), c.caption) << c.text;
    EXPECT_EQ(f.ShowAll, c.showAll) << c.text;
    EXPECT_EQ(f.Inactive, c.inactive) << c.text;
  }
  // A before K widens the caption from "customers" to "All customers". The language is an
  // argument, so both languages can be checked without changing a global setting.
  EXPECT_EQ(ParseMedlemSearchFilter("AK").Caption(LanEnglish), "All customers");
}

TEST(MedlemSearchFilter, ARestrictionListsTheNumbersBetweenItsCommas) {
  // Spaces around a number are ignored, and "x", the blank part and the end after the last comma
  // add nothing. The numbers keep the order of the text: 12, 15, 3.
  EXPECT_EQ(RestrictionRecNos(" 12, 15 ,x, ,3,"), (std::vector<std::int32_t>{12, 15, 3}));
  EXPECT_EQ(RestrictionRecNos("12"), (std::vector<std::int32_t>{12}));
  EXPECT_TRUE(RestrictionRecNos("  ").empty());
}

TEST_F(MedlemSearchServer, ProducersAreListedAndTypingANameChoosesThatMember) {
  std::set<std::int32_t> listed;
  bool allShown = true, selectEnabledAtStart = true, selectEnabledAfterTyping = false;
  // Must be set up before Execute, which does not return until the dialog is closed. The lambda
  // works on the open dialog and keeps what it saw in locals, because the form is not available to
  // the checks after Execute.
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* form) {
    listed = ListedFps(*form->View);
    allShown = form->BtnAlle->isVisible();
    selectEnabledAtStart = form->BtnSelect->isEnabled();
    TypeSearch(form, "olsen");
    selectEnabledAfterTyping = form->BtnSelect->isEnabled();
    QTest::mouseClick(form->BtnSelect, Qt::LeftButton);
  });
  std::int32_t recNo = 0;
  const std::int32_t result = TMedlemSearch::Execute(nullptr, &medlem_, 13, "P", recNo);
  // "P" leaves out the customer and the deactivated producer. Without V there is no "Alle" button,
  // and with recNo 0 no line starts chosen, so "Velg" stays off until "olsen", in lower case,
  // finds Olsen.
  EXPECT_EQ(listed, (std::set<std::int32_t>{hansen_, olsen_}));
  EXPECT_FALSE(allShown);
  EXPECT_FALSE(selectEnabledAtStart);
  EXPECT_TRUE(selectEnabledAfterTyping);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(recNo, olsen_);
}

TEST_F(MedlemSearchServer, AllButtonGivesNoMemberAndThePresetLineStartsChosen) {
  bool allShown = false, presetSelected = false;
  std::string allCaption;
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* form) {
    allShown = form->BtnAlle->isVisible();
    // Execute was given hansen_ in recNo, so that line is already marked and current, and "Velg"
    // can be used without typing.
    presetSelected = form->View->SelectedCount() == 1 && form->View->CurrentFp() == hansen_ &&
                     form->BtnSelect->isEnabled();
    // Only the button's text changes to "Fjern"; a click on it still ends the dialog with
    // kMedlemSearchAllResult.
    form->SetRemoveCaption();
    allCaption = form->BtnAlle->text().toStdString();
    QTest::mouseClick(form->BtnAlle, Qt::LeftButton);
  });
  // Goes in as the preset line and comes out as the answer: hansen_ before the call, -1 after
  // "Alle".
  std::int32_t recNo = hansen_;
  const std::int32_t result = TMedlemSearch::Execute(nullptr, &medlem_, 12, "VP", recNo);
  EXPECT_TRUE(allShown);
  EXPECT_TRUE(presetSelected);
  EXPECT_EQ(allCaption, "Fjern");
  EXPECT_EQ(result, kMedlemSearchAllResult);
  EXPECT_EQ(recNo, -1);
}

TEST_F(MedlemSearchServer, SelectStaysOffUnlessExactlyOneLineIsMarked) {
  TMedlemSearch form(nullptr, &medlem_, 13, "A", 0);
  // The form is a local variable, so closing it must not delete it as well. It also has to outlive
  // the click on "Velg", since ModalResult and ChosenRecNo are read afterwards.
  form.SetFreeOnClose(false);
  form.show();
  Settle();
  // Every active member, no deactivated one.
  EXPECT_EQ(ListedFps(*form.View), (std::set<std::int32_t>{hansen_, olsen_, kunde_}));
  EXPECT_FALSE(form.BtnSelect->isEnabled());
  // Three marked lines keep the button off just as no marked line does.
  QTest::keyClick(form.View, Qt::Key_A, Qt::ControlModifier);  // marks every line
  EXPECT_FALSE(form.BtnSelect->isEnabled());
  form.View->UnselectAll();
  std::int32_t line = -1;
  // Finds the line number from the record number, so the test does not depend on how the list is
  // sorted. The marks were cleared first, which makes this the single marked line.
  ASSERT_TRUE(form.View->FindFp(kunde_, line));
  form.View->SelectAndClick(line);
  Settle();
  EXPECT_TRUE(form.BtnSelect->isEnabled());
  QTest::mouseClick(form.BtnSelect, Qt::LeftButton);
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(form.ChosenRecNo(), kunde_);
}

TEST_F(MedlemSearchServer, TheLetterIListsDeactivatedMembersToo) {
  TMedlemSearch form(nullptr, &medlem_, 13, "AI|PRODUSENT", 0);
  form.SetFreeOnClose(false);
  EXPECT_EQ(ListedFps(*form.View), (std::set<std::int32_t>{hansen_, olsen_, sovende_}));
  EXPECT_EQ(form.Caption(), "Alle Inaktive");
}

TEST_F(MedlemSearchServer, ALimitedSubPackerSeesOnlyTheMembersOfItsRestriction) {
  // The administrator's own user record gets a restriction to one member.
  std::vector<char> user(10313, '\0');
  // The whole record is read first because WriteRecord stores the whole record; just the bytes of
  // CustomerFps are then changed in the buffer.
  ASSERT_TRUE(users_.ReadAndLock(CurrentUser.RecNo, user.data()));
  // Copies a ShortStr of the field's size over the field at its offset in the raw buffer and
  // leaves the other bytes as they were read.
  auto setRestriction = [&](const std::string& text) {
    ShortStr<200> fps;
    fps.set(text);
    std::memcpy(user.data() + offsetof(TUserRecord, CustomerFps), &fps, sizeof fps);
  };
  setRestriction(" " + std::to_string(olsen_) + " ,");
  ASSERT_TRUE(users_.WriteRecord(user.data()));

  LoginProfile.SubPacker = true;
  {
    TMedlemSearch form(nullptr, &medlem_, 13, "A", 0);
    form.SetFreeOnClose(false);
    // The filter "A" alone would list three members; the restriction cuts them to olsen_. The next
    // block has the same record and filter but no SubPacker flag, and gets all three.
    EXPECT_EQ(ListedFps(*form.View), (std::set<std::int32_t>{olsen_}));
  }
  // The same user without a sub-packer login sees every member.
  LoginProfile.SubPacker = false;
  {
    TMedlemSearch form(nullptr, &medlem_, 13, "A", 0);
    form.SetFreeOnClose(false);
    EXPECT_EQ(ListedFps(*form.View), (std::set<std::int32_t>{hansen_, olsen_, kunde_}));
  }
  // A blank restriction limits nothing.
  LoginProfile.SubPacker = true;
  // Read anew before the second change, so that it starts from the stored record and not from the
  // buffer of the first write.
  ASSERT_TRUE(users_.ReadAndLock(CurrentUser.RecNo, user.data()));
  setRestriction("   ");
  ASSERT_TRUE(users_.WriteRecord(user.data()));
  // Drops the cached copy of the user record, so the next form cannot go by the earlier
  // restriction to olsen_.
  users_.Cache.Invalidate(CurrentUser.RecNo);
  TMedlemSearch form(nullptr, &medlem_, 13, "A", 0);
  form.SetFreeOnClose(false);
  EXPECT_EQ(ListedFps(*form.View), (std::set<std::int32_t>{hansen_, olsen_, kunde_}));
}

TEST_F(MedlemSearchServer, SelectMedlemReadsTheChosenProducerIntoTheBuffer) {
  // Fills the selector slot of TdBMedlem, through which SelectMedlem reaches the search dialog.
  // The slot is static and outlives the test, so it is reset at the end.
  InstallMedlemSearch();
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* form) {
    TypeSearch(form, "Hansen");
    QTest::mouseClick(form->BtnSelect, Qt::LeftButton);
  });
  auto m = std::make_unique<TMedlemRecord>();
  EXPECT_TRUE(medlem_.SelectMedlem(nullptr, true, m.get(), 0));
  EXPECT_EQ(m->Header.RecNo, hansen_);
  EXPECT_EQ(m->MedlemsNr, 101);

  // Closing the dialog without a choice makes SelectMedlem return false.
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* form) { form->close(); });
  EXPECT_FALSE(medlem_.SelectMedlem(nullptr, true, m.get(), 0));
  TdBMedlem::Selector().Reset();
}

// ---------------------------------------------------------------------------
// The check lists

TEST_F(MedlemSearchServer, TheMemberCheckListTicksTheChosenLinesAndGivesRecordNumbers) {
  // Same name and type, so the two differ by their member numbers 1 and 11. A chosen line for 11
  // must not tick 1 as well.
  const std::int32_t one = AddMember(1, "Anne", "Berg", "KUNDE");
  const std::int32_t eleven = AddMember(11, "Anne", "Berg", "KUNDE");
  std::string elevenLine;
  {
    // A first dialog supplies the exact text of member 11's line, so the test need not know how a
    // line is put together.
    TDlgSelectMultiMedlem probe(nullptr, "", "", "", "", "KUNDE");
    for (std::int32_t i = 0; i < probe.Count(); ++i)
      if (probe.ItemRecNo(i) == eleven) elevenLine = probe.ItemText(i);
  }
  ASSERT_FALSE(elevenLine.empty());

  // The chosen lines come as one text split by line breaks. "something else" matches no line and
  // ticks nothing.
  TDlgSelectMultiMedlem dlg(nullptr, "something else\r\n" + elevenLine + "\r\n", "", "", "",
                            "KUNDE");
  // Customers only, sorted by their first column.
  std::vector<std::int32_t> fps;
  for (std::int32_t i = 0; i < dlg.Count(); ++i) fps.push_back(dlg.ItemRecNo(i));
  EXPECT_EQ(fps, (std::vector<std::int32_t>{one, eleven, kunde_}));
  EXPECT_FALSE(dlg.IsChecked(0));  // member 1 is not member 11
  EXPECT_TRUE(dlg.IsChecked(1));
  EXPECT_FALSE(dlg.IsChecked(2));

  dlg.SetChecked(2, true);
  std::string recNos, lines;
  dlg.GetCheckedRecNos(recNos);
  dlg.GetCheckedLines(lines);
  // Record numbers each end with a comma, the last one too, whereas the lines have a break between
  // them and none at the end.
  EXPECT_EQ(recNos, std::to_string(eleven) + "," + std::to_string(kunde_) + ",");
  EXPECT_EQ(lines, elevenLine + "\r\n" + dlg.ItemText(2));

  // With nothing ticked both texts must come back empty, not still holding the answer of the calls
  // above.
  for (std::int32_t i = 0; i < dlg.Count(); ++i) dlg.SetChecked(i, false);
  dlg.GetCheckedRecNos(recNos);
  dlg.GetCheckedLines(lines);
  EXPECT_EQ(recNos, "");
  EXPECT_EQ(lines, "");
}

TEST_F(MedlemSearchServer, TheCodeCheckListListsOneCategoryAndGivesTheTickedCodes) {
  AddCode("F1", "PERE", "Pære");
  AddCode("F1", "EPLE", "Eple");
  AddCode("F2", "GALA", "Gala");
  // The F2 code stays out of the list, and "pere" in lower case ticks PERE. The codes were added
  // in the other order, so the list order is the dialog's own.
  TDlgSelectMultiFK dlg(nullptr, "pere\r\n", "F1");
  ASSERT_EQ(dlg.Count(), 2);
  EXPECT_EQ(dlg.ItemText(0), "EPLE");
  EXPECT_EQ(dlg.ItemText(1), "PERE");
  EXPECT_FALSE(dlg.IsChecked(0));
  EXPECT_TRUE(dlg.IsChecked(1));
  dlg.SetChecked(0, true);
  std::string codes;
  dlg.GetCheckedCodes(codes);
  // The codes follow the list order, not the order of ticking: PERE was ticked from the start,
  // EPLE later.
  EXPECT_EQ(codes, "EPLE\r\nPERE");
}
