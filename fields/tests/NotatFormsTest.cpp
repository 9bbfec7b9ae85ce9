// The crop notes against a real StandInServer: the note record on known
// bytes, a note's text of 1023 characters kept whole and a longer one cut
// with the user told, the overview's notes newest first within the period
// and grower, a note added from the overview, and the screens' layout.

#include <gtest/gtest.h>

#include <QTest>
#include <QApplication>
#include <QPlainTextEdit>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/MyNotat.h"
#include "fields/NotatForms.h"
#include "records/fields/NotatRecord.h"
#include "fields/tests/CropNoteTestSupport.h"
#include "foundation/entity/RecordText.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

using croptest::PutText;
using croptest::PutValue;

// The numbers sit at 49, 53 and 57, the four short texts follow, and the note text fills the rest:
// 1249 - 225 = 1024 bytes, which is 1023 characters and a closing zero.
TEST(NotatRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<unsigned char> bytes(1249, 0);
  PutValue<std::int32_t>(bytes, 49, 46100);
  PutValue<std::int32_t>(bytes, 53, 17);
  PutValue<std::int32_t>(bytes, 57, 5);
  PutText(bytes, 61, "Frostskade");
  PutText(bytes, 122, "Nordre teig");
  PutText(bytes, 163, "EPLE");
  PutText(bytes, 194, "AROMA");
  const std::string text = "Line one\r\nLine two";
  // Copied without a length byte, unlike the short texts. The zero that ends it is already in the
  // buffer.
  std::memcpy(bytes.data() + 225, text.data(), text.size());
  // Must hold before the memcpy below, which reads sizeof r bytes out of the vector.
  ASSERT_EQ(bytes.size(), sizeof(TNotatRecord));

  TNotatRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.Dato, 46100);
  EXPECT_EQ(r.MedlemFp, 17);
  EXPECT_EQ(r.TeigFp, 5);
  EXPECT_EQ(r.Tittel.get(), "Frostskade");
  EXPECT_EQ(r.TeigNavn.get(), "Nordre teig");
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.Undergruppe.get(), "AROMA");
  EXPECT_EQ(std::string(r.Tekst), text);

  // And back: the same bytes.
  std::vector<unsigned char> again(sizeof r);
  std::memcpy(again.data(), &r, sizeof r);
  // Compares the whole record, also the bytes before 49 and the unused ends of the texts, which no
  // field check above looks at.
  EXPECT_EQ(again, bytes);
}

// The limit counts characters as they are stored, with each line break as two. The last case shows
// the difference: 1022 letters and a break make 1024, so the break and what follows it go, and
// 1022 letters remain.
TEST(NotatText, KeepsUpTo1023CharactersAndCutsTheRest) {
  struct TCase {
    const char* What;
    std::string Memo;
    std::string Stored;
    bool Cut;
  } cases[] = {
      {"empty", "", "", false},
      {"lines become CR LF", "a\nb", "a\r\nb", false},
      {"1023 characters", std::string(1023, 'x'), std::string(1023, 'x'), false},
      {"1024 characters", std::string(1024, 'x'), std::string(1023, 'x'), true},
      // Letters beyond ASCII count one a character, as stored.
      {"1023 letters æ", std::string(1023 * 2, '\0'), "", false},
      // A line break that would be cut in half goes whole.
      {"break at the end", std::string(1022, 'x') + "\ny", std::string(1022, 'x'), true},
  };
  // Each æ takes two bytes in the source text but counts as one character, so these 1023 letters
  // fit uncut although the string is 2046 bytes long. The fifth case gets its real texts here and
  // must have them before the loop runs.
  std::string ae;
  for (int i = 0; i < 1023; ++i) ae += "æ";
  cases[4].Memo = ae;
  cases[4].Stored = ae;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Starts as the opposite of what is expected, so a function that leaves cut unset fails in
    // every case.
    bool cut = !c.Cut;
    EXPECT_EQ(NotatStoredText(c.Memo, cut), c.Stored);
    EXPECT_EQ(cut, c.Cut);
  }
}

// Adds the notes table to the crop-note session, which supplies the growers, and gives the tests
// helpers to write notes, open the edit form and read the overview's titles.
class NotatForms : public croptest::TCropNoteSession {
 protected:
  void AddTables() override {
    // The notes come in addition to the session's own tables, so the inherited method has to be
    // called too.
    TCropNoteSession::AddTables();
    UseTable(dBNotat, notes_);
  }

  // Writes a note and returns its record number. The main group is EPLE unless given, which suits
  // the "|EPLE|" most overviews here are opened with; another group puts the note outside their
  // list.
  std::int32_t Note(std::int32_t Grower, std::int32_t Day, const std::string& Title,
                    const std::string& Main = "EPLE") {
    TNotatRecord n;
    std::memset(&n, 0, sizeof n);
    notes_.InitRecord(&n);
    n.MedlemFp = Grower;
    n.Dato = Day;
    n.Tittel.set(Title);
    n.Hovedgruppe.set(Main);
    EXPECT_TRUE(notes_.WriteRecord(&n));
    return n.Header.RecNo;
  }
  // Opens the form on a record the caller has already read. A null result is reported here but
  // also returned, so the caller must stop on it.
  TNotatEdit* EditForm(TNotatRecord& r) {
    auto* f = dynamic_cast<TNotatEdit*>(notes_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  // Keeps the order of the rows, since the tests compare it. Column 1 holds the title.
  static std::vector<std::string> Titles(TNotatOversikt* f) {
    std::vector<std::string> out;
    const TStrFpList& lines = f->View->Lines();
    for (std::int32_t row = 0; row < lines.Count(); ++row) out.push_back(lines.SubString(row, 1));
    return out;
  }

  TdBNotat notes_{nullptr};
};

TEST_F(NotatForms, ANoteKeeps1023CharactersAndALongerTextIsCutWithTheUserTold) {
  const std::int32_t grower = Member("Ola", "Aasen", 1001);
  struct TCase {
    int Length;
    bool Told;
  } cases[] = {{1023, false}, {1500, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Length);
    const std::int32_t fp = Note(grower, 46000, "Tittel " + std::to_string(c.Length));
    // Opened as from the overview: read with lock.
    auto* f = dynamic_cast<TNotatEdit*>(notes_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    ASSERT_NE(f, nullptr);
    f->ShowForm();
    Settle();
    // A click on a disabled button does nothing, and the checks further down would then fail for
    // the wrong reason.
    ASSERT_TRUE(f->OKBtn->isEnabled());
    std::string text;
    // The letters run through the alphabet, so a text cut at the wrong end or in the wrong place
    // differs from the expected one. A row of equal letters would show only a wrong length.
    for (int i = 0; i < c.Length; ++i) text += static_cast<char>('a' + i % 26);
    f->Memo1->setPlainText(QString::fromStdString(text));
    f->ETittel->SetStr("Ny tittel");
    // Messages are compared with the count before saving, so one left from an earlier step is not
    // taken for this one.
    const std::size_t before = MessageTexts().size();
    f->OKBtn->click();
    Settle();
    EXPECT_EQ(MessageTexts().size() > before, c.Told);
    if (c.Told) EXPECT_TRUE(MessageShown("1023")) << LastMessage();
    const TNotatRecord s = Stored<TNotatRecord>(notes_, fp);
    // For 1023 characters this is the whole text; of the 1500 the last 477 are lost.
    EXPECT_EQ(std::string(s.Tekst), text.substr(0, 1023));
    // Nothing else is lost.
    EXPECT_EQ(s.Tittel.get(), "Ny tittel");
    EXPECT_EQ(s.Dato, 46000);
    EXPECT_EQ(s.MedlemFp, grower);
    EXPECT_EQ(s.Hovedgruppe.get(), "EPLE");
  }
}

TEST_F(NotatForms, TheOverviewListsTheGrowersNotesOfThePeriodNewestFirst) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t kari = Member("Kari", "Berg", 1002);
  // Written neither in rising nor falling order of day, so a list in record order would fail.
  Note(ola, 46010, "midt");
  Note(ola, 46020, "nyest");
  Note(ola, 46000, "eldst");
  // Day 45000 lies before the period's start at 45900, which keeps the note out.
  Note(ola, 45000, "før perioden");
  Note(kari, 46015, "Karis");
  // Right grower and right period, but another main group, so only the group keeps it out.
  Note(ola, 46005, "pære", "PÆRE");

  auto* f = new TNotatOversikt(nullptr, &notes_, NotatView::OverviewType, 1, 1, ola, 45900,
                               46100, "|EPLE|");
  f->show();
  Settle();
  EXPECT_EQ(Titles(f), (std::vector<std::string>{"nyest", "midt", "eldst"}));
  EXPECT_EQ(f->Caption(), "Notes for Aasen Ola");
  EXPECT_EQ(f->EMedlem->GetStr(), "1001 Aasen Ola");

  // All growers: Kari's note too, still newest first.
  f->SetGrower(0);
  Settle();
  EXPECT_EQ(Titles(f), (std::vector<std::string>{"nyest", "Karis", "midt", "eldst"}));
  EXPECT_EQ(f->Caption(), "All notes");

  // The period widened to the older note.
  f->Date1->SetDayNumber(44000);
  // The new start day 44000 takes in the note of day 45000. Being the oldest, it comes last.
  f->BtnUpdate->click();
  Settle();
  EXPECT_EQ(Titles(f).back(), "før perioden");
  delete f;
}

TEST_F(NotatForms, ANoteAddedFromTheOverviewCarriesTheGrowerTodayAndTheGroups) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  // The text holds the main group and the subgroup, each after a bar, and the new note must take
  // over both.
  auto* f = new TNotatOversikt(nullptr, &notes_, NotatView::OverviewType, 1, 1, ola,
                               TodayDayNumber() - 180, TodayDayNumber(), "|EPLE|AROMA");
  f->show();
  Settle();
  f->DoAdd();
  Settle();
  // DoAdd returns no form, so the one it opened is looked up by type among the visible ones.
  TNotatEdit* e = croptest::VisibleForm<TNotatEdit>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DDate->GetDayNumber(), TodayDayNumber());
  e->ETittel->SetStr("Skurv");
  e->Memo1->setPlainText("Sett skurv på\nnordsida");
  e->OKBtn->click();
  Settle();
  // The table was empty, so the new note is record 1.
  const TNotatRecord r = Stored<TNotatRecord>(notes_, 1);
  EXPECT_EQ(r.Tittel.get(), "Skurv");
  EXPECT_EQ(r.Dato, TodayDayNumber());
  EXPECT_EQ(r.MedlemFp, ola);
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(r.Undergruppe.get(), "AROMA");
  // The note was not added from a plot, so its plot number stays 0.
  EXPECT_EQ(r.TeigFp, 0);
  // The memo's single line feed is stored as CR LF.
  EXPECT_EQ(ZText(r.Tekst), "Sett skurv på\r\nnordsida");
  // The overview lists it.
  ASSERT_EQ(f->View->Lines().Count(), 1);
  EXPECT_EQ(f->View->Lines().SubString(0, 1), "Skurv");
  delete f;
}

TEST_F(NotatForms, TheMemberSearchChoosesTheGrowerAndCancellingKeepsIt) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  Note(ola, 46010, "Olas");
  auto* f = new TNotatOversikt(nullptr, &notes_, NotatView::OverviewType, 1, 1, ola, 45900, 46100,
                               "|EPLE|");
  f->show();
  Settle();
  // Cancelled: the grower stays.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->CloseBtn->click(); });
  // The grower box opens the member search when clicked, and the click returns only when the
  // search is closed. The answer must therefore be set up first.
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->GrowerFp(), ola);
  EXPECT_EQ(f->Caption(), "Notes for Aasen Ola");
  // "Alle": every grower.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->BtnAlle->click(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  // Choosing everyone gives grower 0, the same value that SetGrower(0) sets from code.
  EXPECT_EQ(f->GrowerFp(), 0);
  EXPECT_EQ(f->Caption(), "All notes");
  EXPECT_EQ(f->EMedlem->GetStr(), "(Click to select)");
  delete f;
}

TEST_F(NotatForms, AMemberLoginSeesItsOwnNotesAndCannotChooseAnotherGrower) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t kari = Member("Kari", "Berg", 1002);
  Note(ola, 46010, "Olas");
  Note(kari, 46011, "Karis");
  // Replaces the whole profile, so nothing of the administrator's rights is left beside the member
  // login.
  LoginProfile = TLoginProfile{};
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = ola;
  // Asked for Kari's notes (or all), the member's login gets its own.
  for (std::int32_t asked : {kari, 0}) {
    auto* f = new TNotatOversikt(nullptr, &notes_, NotatView::OverviewType, 1, 1, asked, 45900,
                                 46100, "|EPLE|");
    f->show();
    Settle();
    EXPECT_EQ(f->GrowerFp(), ola);
    // The view's own limit is checked too: the form could name the right grower and still ask for
    // other notes.
    EXPECT_EQ(f->View->ViewCtl.L1, ola);
    EXPECT_FALSE(f->EMedlem->isEnabled());
    // The disabled box stops only the user. The form must hold the same rule when the grower is
    // set from code.
    f->SetGrower(kari);
    EXPECT_EQ(f->GrowerFp(), ola);
    delete f;
  }
}

TEST_F(NotatForms, TheScreensFitTheScreenInEveryLanguage) {
  const std::int32_t ola = Member("Ola", "Aasen", 1001);
  const std::int32_t fp = Note(ola, 46000, "Notat");
  for (int lan = 1; lan <= 3; ++lan) {
    // Set before the forms are made, so that they are built and measured with the texts of this
    // language.
    CurrentLan = static_cast<std::uint16_t>(lan);
    SCOPED_TRACE(lan);
    auto* overview = new TNotatOversikt(nullptr, &notes_, NotatView::OverviewType, 1, 1, ola,
                                        45000, 46100, "|EPLE|");
    overview->show();
    Settle();
    croptest::ExpectFitsScreen(overview, "NotatOversikt");
    // Read anew in each round, so each edit form gets a fresh copy of the stored note.
    TNotatRecord r = Stored<TNotatRecord>(notes_, fp);
    TNotatEdit* edit = EditForm(r);
    ASSERT_NE(edit, nullptr);
    edit->ShowForm();
    Settle();
    croptest::ExpectFitsScreen(edit, "NotatEdit");
    delete edit;
    delete overview;
  }
  // CurrentLan is global and the loop leaves it at 3, so it is set to 2 again for what runs
  // afterwards.
  CurrentLan = 2;
}

}  // namespace
