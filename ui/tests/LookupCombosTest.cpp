// The lookup combos driven as a user drives them: opening the list, picking,
// typing, Delete and Alt, read back from what the combo shows. The record
// lookups are filled from the lists of a real StandInServer (records
// written through the link); the code lookups' category rules run through
// their fill event, and their request through the link to the code table.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UMyLanForm.h"

namespace {

// The texts of a combo's items, in order.
std::vector<std::string> Items(const QComboBox& combo) {
  std::vector<std::string> out;
  for (int i = 0; i < combo.count(); ++i) out.push_back(combo.itemText(i).toStdString());
  return out;
}

std::string Shown(const QComboBox& combo) { return combo.currentText().toStdString(); }

// Opens the drop-down as the mouse does, and closes it again.
void OpenList(QComboBox& combo) {
  combo.showPopup();
  QApplication::processEvents();
  combo.hidePopup();
  QApplication::processEvents();
}

// Opens the drop-down and clicks the item with that text.
void PickWithMouse(QComboBox& combo, const std::string& text) {
  combo.showPopup();
  QApplication::processEvents();
  const int row = combo.findText(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_GE(row, 0) << text;
  QAbstractItemView* view = combo.view();
  const QRect rect = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  QApplication::processEvents();
  combo.hidePopup();
}

// Presses and releases the Alt key alone, as the keyboard sends it.
void PressAlt(QWidget& w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(&w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(&w, &release);
}

// The values a lookup reported through its change event.
struct Change {
  std::string text;
  std::int32_t fp = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Record lookups against the stand-in server

// In bokmål; the user and code tables bound by the link's own request,
// as a form's lookups find them.
class DBLookupServer : public testsupport::AdminSession {
 protected:
  DBLookupServer() { Language = 1; }

  void AfterBind() override {
    const std::vector<std::string> lines = BindByName("USER\r\nFK\r\n");
    ASSERT_GE(lines.size(), 16u);
    userTable_ = std::stoi(lines[0]);
    fkTable_ = std::stoi(lines[8]);
    link_->FKTable = fkTable_;
  }

  // Writes a user through the link; its fp.
  std::int32_t AddUser(const std::string& code, const std::string& name) {
    TUserRecord u;
    std::memset(&u, 0, sizeof u);
    u.Header.Flags = 1;
    u.Code.set(code);
    u.Name.set(name);
    u.Level = 1;
    EXPECT_TRUE(link_->WriteRecord(userTable_, &u, sizeof u, kWriteEndEdit)) << code;
    const std::int32_t fp = u.Header.RecNo;
    EXPECT_GT(fp, 0);
    return fp;
  }

  // A lookup over the user table whose form knows the value (Text, Fp).
  void InitOnUsers(TDBLookup& lookup, const std::string& text, std::int32_t fp) {
    lookup.LookupInit = [this, text, fp](TDBLookup*, std::int32_t& table, std::string& s,
                                         std::int32_t& f) {
      table = userTable_;
      s = text;
      f = fp;
    };
    lookup.LookupChange = [this](TDBLookup*, const std::string& s, std::int32_t f) {
      changes_.push_back({s, f});
    };
    lookup.LooupPreFillList = [this](TDBLookup*, std::int16_t&, std::int16_t&, std::uint32_t&,
                                     std::int32_t&, std::int32_t&, std::int32_t&,
                                     std::string&) { ++fills_; };
    lookup.Init();
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  std::int32_t userTable_ = 0;
  std::int32_t fkTable_ = 0;
  std::vector<Change> changes_;
  int fills_ = 0;
};

TEST_F(DBLookupServer, OpeningListsTheTableOnceWithTheCurrentRecordSortedIn) {
  const std::int32_t per = AddUser("per", "Per Hansen");
  const std::int32_t kari = AddUser("kari", "Kari Nordmann");
  AddUser("ola", "Ola Dunk");
  // The record the form shows is gone from the server's list.
  ASSERT_TRUE(link_->DeleteRecord(userTable_, kari, kKindUser, 0, 0, 0, ""));

  TDBLookup lookup;
  InitOnUsers(lookup, "kari", kari);
  EXPECT_EQ(Shown(lookup), "kari");
  EXPECT_EQ(fills_, 0);  // nothing fetched before the list is opened

  OpenList(lookup);
  EXPECT_EQ(fills_, 1);
  EXPECT_EQ(Items(lookup), (std::vector<std::string>{"admin", "kari", "ola", "per", " "}));
  EXPECT_EQ(Shown(lookup), "kari");
  EXPECT_EQ(lookup.SelectedFp(), kari);
  int index = -1;
  ASSERT_TRUE(lookup.FindItemByFp(per, index));
  EXPECT_EQ(lookup.ItemFp(index), per);
  EXPECT_EQ(lookup.ItemFp(lookup.count() - 1), 0);  // the blank choice

  // A user added now is not seen: the list is fetched once ...
  AddUser("bjørn", "Bjørn Li");
  OpenList(lookup);
  EXPECT_EQ(fills_, 1);
  EXPECT_EQ(lookup.findText("bjørn"), -1);
  // ... until the items are cleared.
  lookup.ClearItems();
  EXPECT_EQ(Shown(lookup), "");
  EXPECT_EQ(lookup.count(), 0);
  OpenList(lookup);
  EXPECT_EQ(fills_, 2);
  EXPECT_NE(lookup.findText("bjørn"), -1);
  EXPECT_EQ(lookup.findText("kari"), -1);  // its current fp was cleared too
  EXPECT_TRUE(changes_.empty());           // no programmatic change is reported
}

TEST_F(DBLookupServer, PickingTypingAndDeleteReportTheValue) {
  const std::int32_t per = AddUser("per", "Per Hansen");
  const std::int32_t ola = AddUser("ola", "Ola Dunk");

  TDBLookup lookup;
  InitOnUsers(lookup, "", 0);
  lookup.show();
  lookup.setFocus();

  PickWithMouse(lookup, "per");
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_.back().text, "per");
  EXPECT_EQ(changes_.back().fp, per);
  EXPECT_EQ(lookup.SelectedFp(), per);

  // Delete clears the field and reports an empty value.
  QTest::keyClick(&lookup, Qt::Key_Delete);
  EXPECT_EQ(Shown(lookup), "");
  ASSERT_EQ(changes_.size(), 2u);
  EXPECT_EQ(changes_.back().text, "");
  EXPECT_EQ(changes_.back().fp, 0);
  EXPECT_EQ(lookup.SelectedFp(), 0);

  // Typing a code chooses its record.
  QTest::keyClicks(&lookup, "ola");
  EXPECT_EQ(Shown(lookup), "ola");
  EXPECT_EQ(changes_.back().text, "ola");
  EXPECT_EQ(changes_.back().fp, ola);
  EXPECT_EQ(lookup.SelectedFp(), ola);

  // The user's choice is kept when the list is fetched again.
  lookup.SetRefill(true);
  OpenList(lookup);
  EXPECT_EQ(Shown(lookup), "ola");
  EXPECT_EQ(lookup.SelectedFp(), ola);
  EXPECT_EQ(fills_, 2);
}

TEST_F(DBLookupServer, TheFirstKeyPressFetchesTheListSoThatTypingMatchesIt) {
  AddUser("per", "Per Hansen");
  TDBLookup lookup;
  InitOnUsers(lookup, "", 0);
  lookup.show();
  lookup.setFocus();
  EXPECT_FALSE(lookup.Filled());
  QTest::keyClicks(&lookup, "pe");
  EXPECT_TRUE(lookup.Filled());
  EXPECT_EQ(fills_, 1);
  EXPECT_NE(lookup.findText("per"), -1);
  EXPECT_TRUE(QString::fromStdString(lookup.Text()).startsWith("pe"));
}

TEST_F(DBLookupServer, RequestParametersCanBeChangedBeforeEachFill) {
  AddUser("per", "Per Hansen");
  const std::int32_t kari = AddUser("kari", "Kari Nordmann");
  TDBLookup lookup;
  InitOnUsers(lookup, "", 0);
  std::vector<std::string> seen;
  lookup.CStr = "Nordmann";
  lookup.LooupPreFillList = [&](TDBLookup*, std::int16_t& viewType, std::int16_t& oversiktNr,
                                std::uint32_t& recMask, std::int32_t&, std::int32_t&,
                                std::int32_t&, std::string& text) {
    seen.push_back(std::to_string(viewType) + "/" + std::to_string(oversiktNr) + "/" +
                   std::to_string(recMask) + "/" + text);
  };
  EXPECT_EQ(lookup.SelectFp(kari), 0);
  EXPECT_EQ(Items(lookup), (std::vector<std::string>{"kari", " "}));
  EXPECT_EQ(Shown(lookup), "kari");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "101/101/1/Nordmann");  // zero parameters become 101, 101, 1
  EXPECT_EQ(lookup.SelectFp(12345), -1);
  EXPECT_EQ(Shown(lookup), "");
}

TEST_F(DBLookupServer, AltOpensTheFullListPickerUnlessSwitchedOff) {
  const std::int32_t per = AddUser("per", "Per Hansen");
  TDBLookup lookup;
  InitOnUsers(lookup, "", 0);
  int asked = 0;
  lookup.LookupShowList = [&](TDBLookup*, std::string& text, std::int32_t& fp) {
    ++asked;
    text = "per";
    fp = per;
  };
  lookup.show();
  lookup.setFocus();
  PressAlt(lookup);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Shown(lookup), "per");
  EXPECT_EQ(lookup.SelectedFp(), per);
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().text, "per");
  EXPECT_EQ(changes_.back().fp, per);

  // A picker closed without a choice leaves the value alone.
  lookup.LookupShowList = [&](TDBLookup*, std::string&, std::int32_t&) { ++asked; };
  const std::size_t before = changes_.size();
  PressAlt(lookup);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Shown(lookup), "per");
  EXPECT_EQ(changes_.size(), before);

  lookup.SetNoAlt(true);
  PressAlt(lookup);
  EXPECT_EQ(asked, 2);
}

TEST_F(DBLookupServer, AFormInitialisesItsLookupsWhenFirstShown) {
  const std::int32_t per = AddUser("per", "Per Hansen");
  TMyLanForm form;
  form.SetFreeOnClose(false);
  auto* lookup = new TDBLookup(&form);
  lookup->setGeometry(10, 10, 150, 22);
  int inits = 0;
  lookup->LookupInit = [&](TDBLookup*, std::int32_t& table, std::string& text, std::int32_t& fp) {
    ++inits;
    table = userTable_;
    text = "per";
    fp = per;
  };
  EXPECT_EQ(lookup->TableNo(), -1);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(lookup->TableNo(), userTable_);
  EXPECT_EQ(Shown(*lookup), "per");
  EXPECT_EQ(lookup->SelectedFp(), per);
  form.hide();
}

TEST_F(DBLookupServer, ClearKeepSelectionKeepsTheChosenRecordAcrossARefetch) {
  const std::int32_t per = AddUser("per", "Per Hansen");
  TDBLookup lookup;
  InitOnUsers(lookup, "", 0);
  ASSERT_EQ(lookup.SelectFp(per), 1);  // after "admin"
  lookup.ClearKeepSelection();
  EXPECT_FALSE(lookup.Filled());
  EXPECT_EQ(Items(lookup), (std::vector<std::string>{"per"}));
  EXPECT_EQ(lookup.SelectedFp(), per);
  EXPECT_EQ(lookup.CurrentFp(), per);
  OpenList(lookup);
  EXPECT_EQ(Shown(lookup), "per");
  EXPECT_EQ(lookup.SelectedFp(), per);
}

// The code lookups send their list request to the code table that the
// binding gave the link, with their category as the filter: the server
// gives the codes of that category only.
TEST_F(DBLookupServer, CodeLookupListsTheCodeTableThroughTheLink) {
  TFKRecord r;
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = 1;
  r.Category.set("F1");
  r.Code.set("EPLE");
  std::string fk(reinterpret_cast<const char*>(&r), sizeof r);
  ASSERT_TRUE(link_->WriteRecord(fkTable_, fk.data(), static_cast<std::int32_t>(fk.size()),
                                 kWriteEndEdit));
  std::int32_t fp = 0;
  std::memcpy(&fp, fk.data() + 4, 4);

  TFKLookup lookup;
  lookup.SetFKCode("F1");
  OpenList(lookup);
  // The stand-in's code-table view starts with the code.
  (void)fp;
  EXPECT_EQ(Items(lookup), (std::vector<std::string>{"EPLE", " "}));
  EXPECT_EQ(lookup.ItemIndex(), -1);

  lookup.SetFKCode("F2");
  lookup.ClearItems();
  OpenList(lookup);
  EXPECT_EQ(Items(lookup), (std::vector<std::string>{" "}));
}

// ---------------------------------------------------------------------------
// Code lookups: categories, master codes, blank choices, the code picker

namespace {

// A code table in memory, answered through the lookups' fill event: the
// category text chooses the codes; every request is recorded.
struct CodeTable {
  std::vector<std::string> requests;
  TLookupFillList Fill() {
    return [this](TdBLookupBase*, std::int16_t viewType, std::int16_t oversiktNr,
                  std::uint32_t recMask, std::int32_t, std::int32_t, std::int32_t,
                  const std::string& category, TStrFpList& list) {
      requests.push_back(std::to_string(viewType) + "/" + std::to_string(oversiktNr) + "/" +
                         std::to_string(recMask) + "/" + category);
      list.SetHeader("AS1030Kode");
      if (category == "F1") {
        list.AddLine("PÆRE", 11);
        list.AddLine("EPLE", 10);
        list.AddLine("", 0);
        list.AddLine("PLOMME", 12);
      } else if (category == "F2|F1|EPLE") {
        list.AddLine("Aroma", 21);
        list.AddLine("Discovery", 22);
      } else if (category == "F2|F1|PÆRE") {
        list.AddLine("Conference", 31);
      }
    };
  }
};

class FKLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLan = 1;
    master.SetFKCode("F1");
    master.LookupFillList = codes.Fill();
    slave.SetFKCode("F2|F1");
    slave.LookupFillList = codes.Fill();
    master.FKSlave = &slave;
    master.OnFKChanged = [this](TFKLookup* sender) {
      changed.push_back(sender->Text());
    };
  }
  void TearDown() override { CodeListPicker().Reset(); }

  QApplication& app = testsupport::TestApp();  // before the widgets
  CodeTable codes;
  TFKLookup master;
  TFKLookup slave;
  std::vector<std::string> changed;
};

}  // namespace

TEST_F(FKLookupTest, ListsTheCategorySortedWithABlankChoice) {
  EXPECT_EQ(master.width(), 73);
  master.SetItem("eple");  // before the list: added as it is
  OpenList(master);
  EXPECT_EQ(codes.requests, (std::vector<std::string>{"101/101/1/F1"}));
  EXPECT_EQ(Items(master), (std::vector<std::string>{"", "EPLE", "PLOMME", "PÆRE", " "}));
  EXPECT_EQ(Shown(master), "EPLE");  // the remembered text selected again, case ignored
  EXPECT_EQ(master.SelectedObject(), 10);
  EXPECT_TRUE(changed.empty());  // selecting it again reports nothing
  OpenList(master);
  EXPECT_EQ(codes.requests.size(), 1u);
}

TEST_F(FKLookupTest, WithoutEmptyChoiceThereIsNoBlankItem) {
  master.AllowEmptyChoise = false;
  OpenList(master);
  EXPECT_EQ(Items(master), (std::vector<std::string>{"EPLE", "PLOMME", "PÆRE"}));
  EXPECT_EQ(master.SelectedObject(), -1);
}

TEST_F(FKLookupTest, ChoosingAMasterCodeClearsTheDependentLookup) {
  master.show();
  slave.show();
  PickWithMouse(master, "EPLE");
  EXPECT_EQ(changed, (std::vector<std::string>{"EPLE"}));
  EXPECT_EQ(slave.MasterNameCode(), "EPLE");
  EXPECT_EQ(slave.CategoryText(), "F2|F1|EPLE");
  PickWithMouse(slave, "Discovery");
  EXPECT_EQ(Shown(slave), "Discovery");

  PickWithMouse(master, "PÆRE");
  EXPECT_EQ(Shown(slave), "");
  EXPECT_EQ(slave.count(), 0);
  EXPECT_FALSE(slave.Filled());
  OpenList(slave);
  EXPECT_EQ(codes.requests.back(), "101/101/1/F2|F1|PÆRE");
  EXPECT_EQ(Items(slave), (std::vector<std::string>{"Conference", " "}));

  // The same master code chosen again leaves the dependent value alone.
  PickWithMouse(slave, "Conference");
  PickWithMouse(master, "PÆRE");
  EXPECT_EQ(Shown(slave), "Conference");
}

TEST_F(FKLookupTest, SettingTheMasterCodeInCodePassesItOn) {
  slave.SetItem("Aroma");
  master.SetItem("EPLE");
  EXPECT_EQ(slave.MasterNameCode(), "EPLE");
  EXPECT_EQ(Shown(slave), "");
  slave.SetItem("Aroma");
  OpenList(slave);
  EXPECT_EQ(Shown(slave), "Aroma");
  EXPECT_EQ(slave.SelectedObject(), 21);

  slave.ChangeMaster(std::string(40, 'X'));
  EXPECT_EQ(slave.MasterNameCode(), std::string(30, 'X'));
  EXPECT_EQ(slave.CategoryText(), "F2|F1|" + std::string(30, 'X'));
  EXPECT_EQ(Shown(slave), "");
  EXPECT_FALSE(slave.Filled());
}

TEST_F(FKLookupTest, AltOpensTheCodePickerAndPutsTheChosenCodeInTheField) {
  std::vector<std::string> asked;
  CodeListPicker().Set([&](TFKLookup* lookup, std::string& code, int readOnly) {
    asked.push_back(lookup->CategoryText() + ":" + code + ":" + std::to_string(readOnly));
    code = "PLOMME";
    return true;
  });
  master.show();
  master.setFocus();
  master.SetItem("EPLE");
  slave.SetItem("Aroma");
  PressAlt(master);
  EXPECT_EQ(asked, (std::vector<std::string>{"F1:EPLE:0"}));
  EXPECT_EQ(Shown(master), "PLOMME");
  EXPECT_EQ(slave.MasterNameCode(), "PLOMME");
  EXPECT_EQ(Shown(slave), "");
  EXPECT_EQ(changed, (std::vector<std::string>{"PLOMME"}));
  EXPECT_FALSE(master.Filled());  // the list is fetched again at the next opening

  // A picker that answers no leaves the code as it was.
  CodeListPicker().Set([&](TFKLookup*, std::string& code, int) {
    code.clear();
    return false;
  });
  PressAlt(master);
  EXPECT_EQ(Shown(master), "PLOMME");
}

TEST_F(FKLookupTest, DeleteClearsTheCodeAndTheEditableLookTurnsItOff) {
  master.show();
  master.setFocus();
  PickWithMouse(master, "EPLE");
  QTest::keyClick(&master, Qt::Key_Delete);
  EXPECT_EQ(Shown(master), "");
  EXPECT_EQ(master.SelectedObject(), -1);
  EXPECT_EQ(changed.back(), "");

  master.SetEditable(false);
  EXPECT_FALSE(master.isEnabled());
  EXPECT_EQ(master.focusPolicy(), Qt::NoFocus);
  master.SetEditable(true);
  EXPECT_TRUE(master.isEnabled());
  EXPECT_NE(master.focusPolicy(), Qt::NoFocus);
}

TEST(LookupCombos, HintsFollowTheLanguageAtCreation) {
  testsupport::TestApp();
  const std::uint16_t saved = CurrentLan;
  CurrentLan = 2;
  TDBLookup db;
  TFKLookup fk;
  EXPECT_EQ(db.toolTip().toStdString(), "Use the ALT key in the field to get a full view");
  EXPECT_EQ(fk.toolTip().toStdString(),
            "Use the ALT key in the field to get a full view of the categories");
  EXPECT_EQ(db.maxVisibleItems(), 12);
  CurrentLan = saved;
}

// The sample form of the developer tool: a record lookup and two dependent
// code lookups, rendered for a look.
TEST(LookupCombos, TheSampleFormRendersAndItsLookupsWork) {
  testsupport::TestApp();
  RegisterLookupComboForms();
  RegisterLookupComboForms();  // a second time changes nothing
  ASSERT_TRUE(IsFormRegistered("LookupCombos"));
  std::unique_ptr<QWidget> form(CreateRegisteredForm("LookupCombos"));
  ASSERT_TRUE(form);
  static_cast<TMyLanForm*>(form.get())->SetFreeOnClose(false);
  auto* mainGroup = form->findChild<TFKLookup*>("FKHovedGruppe");
  auto* variety = form->findChild<TFKLookup*>("FKSort");
  auto* member = form->findChild<TDBLookup*>("DBLookupMedlem");
  ASSERT_TRUE(mainGroup && variety && member);
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(Shown(*mainGroup), "EPLE");
  EXPECT_EQ(Shown(*variety), "Aroma");
  EXPECT_EQ(Shown(*member), "Hansen Per");
  testsupport::TempWorkFolder work;
  const QPixmap picture = form->grab();
  EXPECT_EQ(picture.size(), QSize(300, 120));
  EXPECT_TRUE(picture.save(QString::fromStdString(work.file("lookups.png"))));

  PickWithMouse(*mainGroup, "PÆRE");
  EXPECT_EQ(Shown(*variety), "");
  OpenList(*variety);
  EXPECT_EQ(Items(*variety), (std::vector<std::string>{"Conference", " "}));
  OpenList(*member);
  EXPECT_EQ(Items(*member), (std::vector<std::string>{"Hansen Per", "Nordmann Kari", " "}));
  EXPECT_EQ(member->SelectedFp(), 7);
  form->hide();
}
