// The quality-test overview's choices against a real StandInServer: the
// tests of one delivery with the filter bar hidden and the window placed
// where the caller says, the member chosen by a click on the member field,
// the packing-house combo, "Set Pakkeri" over selected tests with one held
// by another user, and who sees and may press "Set Pakkeri" and
// "Prøvetyper".

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveOversikt.h"
#include "sorting/quality/QualityScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// The house numbers have thirteen digits, too many for 32 bits, so every one is held as
// std::int64_t. The own house is the default of a test, Fjord is the one "Set Pakkeri" writes, and
// no test is ever stored for Odda, which gives the combo a choice with an empty list.
constexpr std::int64_t kProveOwnGln = 7080000000017;
constexpr std::int64_t kProveFjordGln = 7080000000444;
constexpr std::int64_t kProveOddaGln = 7080000000555;

// Puts a staff login, three packing houses and the sub-packer switch into process-wide settings,
// and hands them back afterwards. A test may change LoginProfile, CurrentUser or PakkeriMode()
// freely, because BeforeClose restores what AfterBind saved.
class ProveOversiktFilter : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBProve, prove_);
  }
  // The five settings are saved before the first one is overwritten; a save moved below the
  // assignments would carry this fixture's values on into later tests.
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
    savedSource_ = PakkeriSource();
    savedOwn_ = OwnPakkeri();
    savedMode_ = PakkeriMode();
    // With the switch off, "Set Pakkeri" and the packing-house combo are hidden even from staff,
    // so most tests here depend on it being on.
    PakkeriMode() = true;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
    LoginProfile.SubPacker = false;
    LoginProfile.SalesOrg.clear();
    OwnPakkeri() = {"Brimvalden Frukt", kProveOwnGln};
    PakkeriSource() = {[] {
                         // The own company first, as the server lists them.
                         return std::vector<TPakkeri>{{"Brimvalden Frukt", kProveOwnGln},
                                                      {"Fjord Pakk", kProveFjordGln},
                                                      {"Odda Pakkeri", kProveOddaGln}};
                       },
                       [](const std::string& Name, std::int64_t& Gln) {
                         // Only the two other houses are found by name. For "Brimvalden Frukt" the
                         // lookup returns false and leaves Gln untouched, yet the combo test
                         // expects the own number for item 0, so that number has to come by
                         // another way than this lookup.
                         if (Name == "Fjord Pakk") Gln = kProveFjordGln;
                         else if (Name == "Odda Pakkeri") Gln = kProveOddaGln;
                         else return false;
                         return true;
                       }};
    RegisterQualityScreens();
  }
  // The forms are closed first, so that none is still open when the login and the packing-house
  // source change back beneath it.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
    PakkeriSource() = savedSource_;
    OwnPakkeri() = savedOwn_;
    PakkeriMode() = savedMode_;
  }

  // Returns the record number of the stored member, not Nr. The two are easily mixed up: tests
  // refer to a member by number (501), while SelectFp, MemberFp() and LoginProfile.MemberFp take
  // the record number.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    // Zeroed before InitRecord, so that a byte InitRecord does not set is written as zero and not
    // as heap leftovers.
    std::memset(m.get(), 0, sizeof *m);
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set("PRODUSENT");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // The defaults describe yesterday's test of member 501 from the own house, without a delivery. A
  // caller names just what matters to its case, as in Test({.DaysAgo = 2}).
  struct TestSpec {
    std::int32_t MemberNr = 501;
    std::int32_t DeliveryFp = 0;
    std::int32_t DaysAgo = 1;
    std::int64_t Gln = kProveOwnGln;
    const char* House = "Brimvalden Frukt";
  };
  // Stores one test and returns its record number, the key that Fps() and FindFp use. The main
  // group is "EPLE" because Open() asks for that group; a test of another group would be missing
  // from the lists.
  std::int32_t Test(const TestSpec& s) {
    TProveRecord r;
    prove_.InitRecord(&r);
    r.DatoProve = static_cast<std::int32_t>(DayNumberToday()) - s.DaysAgo;
    r.Tittel.set("Prøve");
    r.TestGruppe.set("SKADE");
    r.HovedGruppe.set("EPLE");
    r.MedlemNr = s.MemberNr;
    r.LeveringFp = s.DeliveryFp;
    r.KgTot = 10;
    r.PakkeriGln = s.Gln;
    r.PakkeriNavn.set(s.House);
    EXPECT_TRUE(prove_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // The caches are emptied first; otherwise a copy read before the save could be compared in place
  // of what the server now holds.
  TProveRecord Read(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    return Stored<TProveRecord>(prove_, Fp);
  }

  // Text is overwritten whatever the caller passes, so every overview opened here is limited to
  // "EPLE". The cast gives null if another kind of form comes back, hence the ASSERT_TRUE(f) after
  // each call.
  TProveOversikt* Open(TScreenArgs a = {}, QWidget* Owner = nullptr) {
    a.Text = "EPLE";
    auto* f = qobject_cast<TProveOversikt*>(OpenScreen(ProveOversiktScreen, Owner, a));
    Settle();
    return f;
  }

  // A set, so the comparisons do not depend on the order in which the list sorts its lines.
  static std::set<std::int32_t> Fps(TProveOversikt* f) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < f->View->LineCount(); ++i) out.insert(f->View->LineFp(i));
    return out;
  }

  testsupport::FixedFormat format_{'.'};
  TdBMedlem medlem_{nullptr};
  TdBProve prove_{nullptr};
  TLoginProfile savedProfile_;
  TCurrentUser savedUser_{};
  TPakkeriSource savedSource_;
  TPakkeri savedOwn_;
  bool savedMode_ = false;
};

TEST_F(ProveOversiktFilter, TheTestsOfOneDeliveryWithTheFilterHiddenWhereTheCallerSays) {
  // The two tests of delivery 9001 lie on either side of the 300-day limit: 10 days ago is inside,
  // 400 days ago is outside and appears only when the period starts in 2000. The other two are
  // recent, so only the delivery can keep them out.
  const std::int32_t recent = Test({.DeliveryFp = 9001, .DaysAgo = 10});
  const std::int32_t old = Test({.DeliveryFp = 9001, .DaysAgo = 400});
  Test({.DeliveryFp = 9002, .DaysAgo = 5});
  Test({.DeliveryFp = 0, .DaysAgo = 3});
  QWidget owner;
  owner.move(50, 40);
  owner.show();
  const std::int32_t today = TodayDayNumber();

  const struct {
    const char* Name;
    std::int32_t From;
    std::set<std::int32_t> Expected;
  } cases[] = {
      {"the last 300 days", today - 300, {recent}},
      {"since 2000", EncodeDayNumber(1, 1, 2000), {recent, old}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScreenArgs a;
    a.ViewType = 1002;
    a.ViewNo = 1;
    // P2 carries the delivery, P3 and P4 the first and last day, and Left and Top an offset from
    // the owner window rather than a screen position.
    a.P2 = 9001;
    a.P3 = c.From;
    a.P4 = today;
    a.Left = 100;
    a.Top = 150;
    a.Options.push_back("HideFilter");
    QPointer<TProveOversikt> f = Open(a, &owner);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DeliveryFp(), 9001);
    EXPECT_EQ(f->Date1->GetDayNumber(), c.From);
    EXPECT_EQ(f->Date2->GetDayNumber(), today);
    EXPECT_EQ(Fps(f), c.Expected);
    auto* bar = f->TopPanel->findChild<QWidget*>("FilterBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_LT(f->TopPanel->height(), 66) << "the panel shrinks to its buttons";
    // Below the caller by the offset; across, as far as the screen lets a
    // window this wide go.
    EXPECT_EQ(f->y(), owner.y() + 150);
    EXPECT_LE(f->x(), owner.x() + 100);
    // Deleted so that the next case opens with no earlier window about. The QPointer turns null by
    // itself.
    delete f.data();
  }
  // Without the option the filter bar stays.
  QPointer<TProveOversikt> plain = Open();
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->TopPanel->findChild<QWidget*>("FilterBar")->isHidden());
  // The three are those of 10, 5 and 3 days ago. Opened without dates, the screen leaves out the
  // one from 400 days ago.
  EXPECT_EQ(Fps(plain).size(), 3u) << "this year's tests of every delivery";
}

TEST_F(ProveOversiktFilter, AClickOnTheMemberFieldChoosesAProducerOrNone) {
  const std::int32_t ola = Member(501, "Nordmann", "Ola");
  Member(502, "Berg", "Kari");
  const std::int32_t olasTest = Test({.MemberNr = 501});
  const std::int32_t karisTest = Test({.MemberNr = 502});
  QPointer<TProveOversikt> f = Open();
  ASSERT_TRUE(f);
  f->show();
  Settle();
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{olasTest, karisTest}));

  // The handler has to be in place before the click, since the search dialog is modal and the
  // click does not return until something closes it.
  WhenModal<TMedlemSearch>([ola](TMedlemSearch* s) {
    s->SelectFp(ola);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MemberFp(), ola);
  // The member part holds the record number, not 501: for record 1 the text would be
  // "M=1||EPLE|||0". With no member chosen the filter starts directly with "||".
  EXPECT_EQ(f->ListFilter(), "M=" + std::to_string(ola) + "||EPLE|||0");
  EXPECT_EQ(f->EMedlem->GetStr(), "501 Nordmann Ola");
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{olasTest}));

  // Cancelled: as it was.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->close(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MemberFp(), ola);

  // "None": every member again.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->BtnAlle->click(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MemberFp(), 0);
  EXPECT_EQ(f->EMedlem->GetStr(), "");
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{olasTest, karisTest}));

  // The statistics choose their member the same way; the member goes with
  // the request.
  QPointer<TProveOversikt> s =
      qobject_cast<TProveOversikt*>(OpenScreen(ProveStatistikkScreen, nullptr, TScreenArgs{}));
  ASSERT_TRUE(s);
  s->show();
  Settle();
  WhenModal<TMedlemSearch>([ola](TMedlemSearch* d) {
    d->SelectFp(ola);
    d->BtnSelect->click();
  });
  QTest::mouseClick(s->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(s->MemberFp(), ola);
  // L3 takes the same record number as MemberFp(), not the member number.
  EXPECT_EQ(s->View->ViewCtl.L3, ola);
  EXPECT_EQ(s->EMedlem->GetStr(), "501 Nordmann Ola");
}

TEST_F(ProveOversiktFilter, AMemberLoginClicksTheMemberFieldInVain) {
  const std::int32_t ola = Member(501, "Nordmann", "Ola");
  // The fixture logs in as staff, so that flag must be cleared as well as the member flag set. The
  // member is then fixed by the login: MemberFp() is filled without any choice, and the click
  // opens no dialog.
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = ola;
  LoginProfile.MemberNo = 501;
  LoginProfile.MemberName1 = "Nordmann";
  LoginProfile.MemberName2 = "Ola";
  QPointer<TProveOversikt> f = Open();
  ASSERT_TRUE(f);
  f->show();
  Settle();
  EXPECT_FALSE(testsupport::OpensModal([&] { QTest::mouseClick(f->EMedlem, Qt::LeftButton); }));
  EXPECT_EQ(f->MemberFp(), ola);
}

TEST_F(ProveOversiktFilter, ThePackingHouseComboRestrictsTheList) {
  const std::int32_t own = Test({});
  const std::int32_t fjord = Test({.Gln = kProveFjordGln, .House = "Fjord Pakk"});
  // A test without a house: number 0 and an empty name. It is listed only when the combo stands on
  // its empty item.
  const std::int32_t none = Test({.Gln = 0, .House = ""});
  QPointer<TProveOversikt> f = Open();
  ASSERT_TRUE(f);
  f->show();
  Settle();
  ASSERT_FALSE(f->ComboPakkeri->isHidden());
  QStringList items;
  for (int i = 0; i < f->ComboPakkeri->count(); ++i) items << f->ComboPakkeri->itemText(i);
  // The empty item is added after the houses from PakkeriSource(). It is index 3, is selected from
  // the start and means no restriction.
  EXPECT_EQ(items, (QStringList{"Brimvalden Frukt", "Fjord Pakk", "Odda Pakkeri", ""}));
  EXPECT_EQ(f->ComboPakkeri->currentIndex(), 3);

  // The empty item comes last, after three restricting choices, to show that the restriction is
  // lifted again.
  const struct {
    int Index;
    std::int64_t Gln;
    std::set<std::int32_t> Expected;
  } cases[] = {
      {1, kProveFjordGln, {fjord}},
      {0, kProveOwnGln, {own}},
      {2, kProveOddaGln, {}},
      {3, 0, {own, fjord, none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    f->ComboPakkeri->setCurrentIndex(c.Index);
    // Qt sends activated only when a user picks an item, not on setCurrentIndex, so the signal is
    // sent by hand to make the form react.
    emit f->ComboPakkeri->activated(c.Index);
    Settle();
    EXPECT_EQ(f->PakkeriGln(), c.Gln);
    EXPECT_EQ(Fps(f), c.Expected);
  }
}

TEST_F(ProveOversiktFilter, SetPakkeriChangesTheSelectedTestsAndSkipsOneHeldElsewhere) {
  const std::int32_t a = Test({});
  const std::int32_t b = Test({.DaysAgo = 2});
  const std::int32_t held = Test({.DaysAgo = 3});
  const std::int32_t unselected = Test({.DaysAgo = 4});
  // Declared before the link made from it, so that it is destroyed after that link.
  std::unique_ptr<TClientSocket> otherSocket;
  auto other = SecondLink(otherSocket);
  ASSERT_TRUE(other);
  TProveRecord holding;
  // The second connection keeps this record locked from here on, which is why one of the three
  // selected tests cannot be saved.
  ASSERT_TRUE(other->ReadRecord(prove_.TableNo, held, 1, &holding, sizeof holding));

  QPointer<TProveOversikt> f = Open();
  ASSERT_TRUE(f);
  f->show();
  Settle();
  // `unselected` is left out on purpose: it is free to change, so its old house shows that only
  // marked lines are touched.
  testsupport::MarkLines(*f->View, {a, b, held});
  // Emptied so that the message checked below can only come from this press of the button.
  ui_.Messages.clear();
  WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
    d->ComboPakkeri->setCurrentIndex(1);  // the one after the own company
    d->BtnOK->click();
  });
  f->BtnSetPakkeri->click();
  Settle();
  for (std::int32_t fp : {a, b}) {
    const TProveRecord r = Read(fp);
    EXPECT_EQ(r.PakkeriGln, kProveFjordGln);
    EXPECT_EQ(r.PakkeriNavn.get(), "Fjord Pakk");
    EXPECT_FALSE(r.Header.Flags & RecFlagLocked) << "unlocked after the save";
    std::int32_t line = -1;
    // FindFp fills in the line number. Asserted, because Cell() would otherwise be asked for line
    // -1.
    ASSERT_TRUE(f->View->FindFp(fp, line));
    EXPECT_EQ(TrimText(f->View->Cell(line, 9)), "Fjord Pakk") << "the line as saved";
  }
  for (std::int32_t fp : {held, unselected}) {
    EXPECT_EQ(Read(fp).PakkeriGln, kProveOwnGln);
    EXPECT_EQ(Read(fp).PakkeriNavn.get(), "Brimvalden Frukt");
  }
  // Three lines were marked and two saved, so the count is 1. The locked one does not stop the
  // others.
  EXPECT_TRUE(MessageShown("1 records were locked and not changed")) << LastMessage();

  // The lines the saves gave are the lines the list gives.
  auto cells = [&](std::int32_t Fp) {
    std::vector<std::string> out;
    std::int32_t line = -1;
    EXPECT_TRUE(f->View->FindFp(Fp, line));
    for (int k = 0; k < 10; ++k) out.push_back(TrimText(f->View->Cell(line, k)));
    return out;
  };
  // The cells are copied before BtnUpdate fetches the list anew. Taken afterwards, the comparison
  // would hold the reloaded line against itself.
  const std::vector<std::string> saved = cells(a);
  f->BtnUpdate->click();
  EXPECT_EQ(cells(a), saved);
}

TEST_F(ProveOversiktFilter, WhoSeesAndMayPressSetPakkeriAndTestTypes) {
  // In these rows "Set Pakkeri" is enabled from level 10 up or with right 4; level 5 with rights
  // 22 and 40 is not enough. "Prøvetyper" needs more than right 22 and opens with 22 and 40
  // together, whatever the level. The switch hides only the first button, while sub-packers and
  // members see neither, even at level 11 with all three rights.
  const struct {
    const char* Name;
    bool Staff, Sub, Member, SubPackerSwitch;
    int Level;
    std::vector<int> Areas;
    bool SetShown, SetEnabled, TypesShown, TypesEnabled;
  } cases[] = {
      {"staff level 9", true, false, false, true, 9, {}, true, false, true, false},
      {"staff level 10", true, false, false, true, 10, {}, true, true, true, false},
      {"staff level 5 with the deliveries right", true, false, false, true, 5, {4}, true, true,
       true, false},
      {"tests right without code tables", true, false, false, true, 11, {22}, true, true, true,
       false},
      {"tests and code-table rights", true, false, false, true, 5, {22, 40}, true, false, true,
       true},
      {"sub-packer switch off", true, false, false, false, 11, {22, 40}, false, false, true, true},
      {"sub-packer", false, true, false, true, 11, {4, 22, 40}, false, false, false, false},
      {"member", false, false, true, true, 11, {4, 22, 40}, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LoginProfile.StaffLogin = c.Staff;
    LoginProfile.SubPacker = c.Sub;
    LoginProfile.MemberLogin = c.Member;
    // Cleared for each row, or rights would pile up: right 4 from the third row would enable "Set
    // Pakkeri" in the fifth, where it must be disabled.
    LoginProfile.Access = {};
    for (int area : c.Areas) LoginProfile.Access[static_cast<std::size_t>(area)] = true;
    CurrentUser.Level = c.Level;
    PakkeriMode() = c.SubPackerSwitch;
    QPointer<TProveOversikt> f = Open();
    ASSERT_TRUE(f);
    // isVisible() is false for any child of a window that is not shown, so the form must be shown
    // before the buttons are checked.
    f->show();
    Settle();
    EXPECT_EQ(f->BtnSetPakkeri->isVisible(), c.SetShown);
    EXPECT_EQ(f->ComboPakkeri->isVisible(), c.SetShown) << "the combo goes with the button";
    // The enabled state is compared only for a button that is shown; in the other rows the table's
    // value is not tested.
    if (c.SetShown) EXPECT_EQ(f->BtnSetPakkeri->isEnabled(), c.SetEnabled);
    EXPECT_EQ(f->BtnProvetyper->isVisible(), c.TypesShown);
    if (c.TypesShown) EXPECT_EQ(f->BtnProvetyper->isEnabled(), c.TypesEnabled);
    delete f.data();
  }
}

}  // namespace
