// The record edit form driven as a user drives it, against a real
// StandInServer with two sessions: the form locks its record on opening and
// gives the lock back on closing, shows who holds a record another session
// has locked, browses the lines of the grid it came from, refuses to save
// with a required field blank, saves (read back through a fresh table
// object), and the table object's copy and delete go through its checks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

const std::string kAdminPassword = "Admin-Pw-9";
constexpr const char* kUserName = "Tester";

// A record of the silo table (204 bytes): a name and a number.
#pragma pack(push, 1)
struct TSiloRec {
  TRecordHeader Header;
  ShortStr<30> Name;
  std::int32_t Number;
  std::uint8_t Rest[204 - 49 - 31 - 4];
};
#pragma pack(pop)
static_assert(sizeof(TSiloRec) == 204);

TSiloRec RecordOf(const void* Buffer) {
  TSiloRec r;
  std::memcpy(&r, Buffer, sizeof r);
  return r;
}

// The silo's edit form: the name is a required field.
class TSiloEdit : public TdBEdit {
 public:
  TSiloEdit(QWidget* Owner, TLinkView* Grid, TdbView* Table, std::int16_t TableNo,
            const void* Record)
      : TdBEdit(Owner, Grid, Table, TableNo, Record, std::string()) {
    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, 265, 150);
    fields_ = std::make_unique<TRecordBuilder<TSiloRec>>(panel);
    NameEdit = fields_->Text("¦Navn¦Name¦Namn¦¦", &TSiloRec::Name);
    NameEdit->SetColor(RequiredFieldColor);
    NumberEdit = fields_->Int("¦Nummer¦Number¦Nummer¦¦", &TSiloRec::Number);
  }

  TMyEdit* NameEdit;
  TMyEdit* NumberEdit;
  int KeepChangeAsked = 0;
  std::int32_t KeepChangeAnswer = mrCancel;
  // The answer of the form's own leave question (as a delivery sent on to
  // grading asks before it is dropped), and how often it was asked.
  bool MayClose = true;
  int CanCloseAsked = 0;

  void AfterFormCreate() override { AddPrevNextButtons(); }
  void RecordToForm(const void* Record) override { fields_->Fill(RecordOf(Record)); }
  void FormToRecord(void* Record) override {
    TSiloRec r = RecordOf(Record);
    fields_->Read(r);
    std::memcpy(Record, &r, sizeof r);
  }
  std::int32_t AskKeepChange() override {
    ++KeepChangeAsked;
    return KeepChangeAnswer;
  }
  bool CanClose() override {
    ++CanCloseAsked;
    return MayClose;
  }

 private:
  std::unique_ptr<TRecordBuilder<TSiloRec>> fields_;
};

// The silo's form with buttons of its own beside Save and Cancel: one that
// weighs the silo (its English caption the longest) and one that empties
// it; the frame's browse buttons come after them.
class TWeighedSiloEdit : public TSiloEdit {
 public:
  TWeighedSiloEdit(QWidget* Owner, TLinkView* Grid, TdbView* Table, std::int16_t TableNo,
                   const void* Record)
      : TSiloEdit(Owner, Grid, Table, TableNo, Record) {
    BtnWeigh = AddFormButton("BtnWeigh", "Vei", "Weigh on the silo scale", "Veg",
                             [this] { ++Weighed; });
    BtnEmpty = AddFormButton("BtnEmpty", "Tøm", "Empty", "Tøm", [this] { ++Emptied; }, 90);
  }
  TMyBitBtn* BtnWeigh;
  TMyBitBtn* BtnEmpty;
  int Weighed = 0;
  int Emptied = 0;
};

// The silo table with its own edit form.
class TdBSilo : public TdbView {
 public:
  TdBSilo() : TdbView(nullptr, "Silo", sizeof(TSiloRec)) {
    Caption1 = "¦Silo¦Silo¦Silo¦¦";
    Caption2 = "¦Siloer¦Silos¦Siloar¦¦";
  }
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                  std::int32_t, std::int16_t TableNo, void* Record,
                                  const std::string&) override {
    if (OwnButtons)
      return new TWeighedSiloEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record);
    return new TSiloEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record);
  }
  bool OwnButtons = false;  // the form with buttons of its own
};

// An overview as the table object sees it: a grid and its current line.
class TTestViewForm : public TEntityViewForm {
 public:
  explicit TTestViewForm(TView& Grid) : grid_(Grid) {}
  TLinkView* ViewGrid() override { return &grid_; }
  std::int32_t CurrentLineFp() override { return grid_.CurrentFp(); }
  std::int32_t FormLeft() override { return 100; }
  std::int32_t FormTop() override { return 80; }

 private:
  TView& grid_;
};

using testsupport::Settle;

// The edit forms on the screen.
std::vector<TSiloEdit*> OpenForms() { return testsupport::OpenWindows<TSiloEdit>(); }

}  // namespace

// Two logins of the administrator in English: the forms work through link
// A (dBLink), link B looks at the locks from outside. The user is a plain
// one named "Tester".
class DBEditForm : public testsupport::AdminSession {
 protected:
  DBEditForm() { AdminPassword = kAdminPassword; }

  void AddTables() override { TableList.Add(&silo_); }

  void AfterBind() override {
    ASSERT_GT(silo_.TableNo, 0);
    SetCurrentUserDefaults();
    CurrentUser.Name.set(kUserName);
    CurrentUser.CompressionLevel = 0;
    linkA_ = LogIn(socketA_, "admin", kAdminPassword);
    linkB_ = LogIn(socketB_, "admin", kAdminPassword);
    ASSERT_TRUE(linkA_ && linkB_);
    dBLink = linkA_.get();
    grid_.ViewCtl.OversiktNr = 1;
    grid_.resize(400, 300);
  }

  void BeforeClose() override {
    TdbView::Forms() = TdbView::TEntityForms();
    dBLink = link_.get();
    linkA_.reset();
    linkB_.reset();
    socketA_.reset();
    socketB_.reset();
  }

  // A silo stored through the table object; its fp.
  std::int32_t AddSilo(const std::string& name, std::int32_t number) {
    std::vector<std::uint8_t> buffer(sizeof(TSiloRec));
    silo_.InitRecord(buffer.data());
    TSiloRec r = RecordOf(buffer.data());
    r.Name.set(name);
    r.Number = number;
    EXPECT_TRUE(silo_.WriteRecord(&r));
    EXPECT_GT(r.Header.RecNo, 0);
    return r.Header.RecNo;
  }

  // The grid with one line per fp, the line's text its name.
  void FillGrid(const std::vector<std::int32_t>& fps) {
    grid_.ClearLines();
    for (std::int32_t fp : fps) grid_.AddLine("line " + std::to_string(fp), fp);
  }

  // The record as stored, read through a table object of its own; false
  // when it is deleted or not there at all.
  bool ReadStored(std::int32_t fp, TSiloRec& r) {
    TdBSilo fresh;
    fresh.TableNo = silo_.TableNo;
    std::vector<std::uint8_t> buffer(sizeof(TSiloRec));
    const bool active = fresh.GetRecord(fp, buffer.data());
    r = RecordOf(buffer.data());
    return active;
  }
  TSiloRec Stored(std::int32_t fp) {
    TSiloRec r;
    ReadStored(fp, r);
    return r;
  }
  bool ActiveOnServer(std::int32_t fp) {
    TSiloRec r;
    return ReadStored(fp, r);
  }

  bool LockedOnServer(std::int32_t fp) { return linkB_->IsRecordLocked(silo_.TableNo, fp); }

  TSiloEdit* OpenFromGrid(std::int32_t row) {
    grid_.SelectAndClick(row);
    auto* form = dynamic_cast<TSiloEdit*>(silo_.OpenFromView(&grid_, grid_.LineFp(row), 10, 10));
    Settle();
    return form;
  }

  std::string Caption(TdBEdit* form) { return form->Caption(); }

  // The edit form of a copy of the silo Source from the grid, numbered as
  // it opened (the table numbers on open); Copy its record number.
  QPointer<TSiloEdit> OpenNumberedCopy(std::int32_t Source, std::int32_t& Copy) {
    silo_.NumberOnOpen = true;
    FillGrid({Source});
    grid_.SelectAndClick(0);
    copyFrom_ = std::make_unique<TTestViewForm>(grid_);
    silo_.CopySelectedRecord(copyFrom_.get());
    Settle();
    std::vector<TSiloEdit*> forms = OpenForms();
    EXPECT_EQ(forms.size(), 1u);
    if (forms.size() != 1u) return nullptr;
    Copy = HeaderRecNo(forms[0]->EditRecord());
    return forms[0];
  }

  bool MessageShown(const std::string& part) {
    for (const auto& m : ui_.Messages)
      if (LanString(CurrentLan, m.text).find(part) != std::string::npos) return true;
    return false;
  }

  // The application exists before the grid below.
  struct AppFirst {
    AppFirst() { testsupport::TestApp(); }
  } app_;
  testsupport::FixedTimeZone zone_{"UTC"};
  std::unique_ptr<TClientSocket> socketA_, socketB_;
  std::unique_ptr<TLink> linkA_, linkB_;
  TdBSilo silo_;
  TView grid_;
  std::unique_ptr<TTestViewForm> copyFrom_;  // the overview a copy is made from
};

TEST_F(DBEditForm, OpeningLocksTheRecordAndCancelGivesTheLockBack) {
  const std::int32_t fp = AddSilo("North", 7);
  FillGrid({fp});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(TdbView::IsLockedByMe(form->EditRecord()));
  EXPECT_TRUE(LockedOnServer(fp));
  EXPECT_EQ(form->NameEdit->text().toStdString(), "North");
  EXPECT_EQ(form->NumberEdit->text().toStdString(), "7");
  EXPECT_TRUE(form->OKBtn->isEnabled());
  // The state line comes from the table's edit caption.
  EXPECT_EQ(Caption(form).rfind("Silo, changed ", 0), 0u) << Caption(form);
  // The server stamps the change with its session's user.
  EXPECT_NE(Caption(form).find(" by Administrator Ac"), std::string::npos);
  EXPECT_FALSE(form->NameEdit->isReadOnly());

  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());  // closed and freed
  EXPECT_FALSE(LockedOnServer(fp));
  EXPECT_EQ(form.data(), nullptr);
}

TEST_F(DBEditForm, ARecordLockedByTheOtherSessionShowsItsHolderAndCanBeUnlocked) {
  const std::int32_t fp = AddSilo("South", 1);
  std::vector<std::uint8_t> held(sizeof(TSiloRec));
  ASSERT_TRUE(linkB_->ReadRecord(silo_.TableNo, fp, kReadLock, held.data(), sizeof(TSiloRec)));
  ASSERT_TRUE(TdbView::IsLockedByMe(held.data()));  // session B holds it
  FillGrid({fp});

  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(TdbView::IsLockedByMe(form->EditRecord()));
  // The holder on this computer: the name without an address.
  EXPECT_NE(Caption(form).find(" - LOCKED BY Administrator Account"), std::string::npos)
      << Caption(form);
  EXPECT_EQ(Caption(form).find("(127.0.0.1)"), std::string::npos);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_TRUE(form->NameEdit->isReadOnly());
  EXPECT_EQ(form->NameEdit->Color(), kEditReadOnlyColor);
  EXPECT_TRUE(form->CloseBtn->isEnabled());

  // A user above level 9 is offered the unlock button in place of Save.
  TMyBitBtn* unlock = nullptr;
  ASSERT_TRUE(form->FindBitBtnByName("BtnUnLock", unlock));
  EXPECT_TRUE(unlock->isVisible());
  EXPECT_FALSE(form->OKBtn->isVisible());
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(unlock, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("Locked by Administrator Account from "));
  EXPECT_TRUE(MessageShown("Try to reopen the record"));
  EXPECT_FALSE(LockedOnServer(fp));

  // Cancelling a read-only form sends no unlock of its own and closes it.
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
}

TEST_F(DBEditForm, ABlankRequiredFieldStopsTheSaveAndAFilledOneIsStored) {
  const std::int32_t fp = AddSilo("East", 3);
  FillGrid({fp});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);

  form->NameEdit->clear();
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(form.isNull());  // still open
  EXPECT_TRUE(MessageShown("Field not filled in"));
  EXPECT_TRUE(MessageShown("All yellow fields to be filled in"));
  EXPECT_TRUE(LockedOnServer(fp));
  EXPECT_EQ(Stored(fp).Name.get(), "East");

  ui_.Messages.clear();
  QTest::keyClicks(form->NameEdit, "East Hall");
  form->NumberEdit->setText("12");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(ui_.Messages.empty());
  const TSiloRec stored = Stored(fp);
  EXPECT_EQ(stored.Name.get(), "East Hall");
  EXPECT_EQ(stored.Number, 12);
  EXPECT_EQ(stored.Header.ChangedBy.get(), "Administrator Ac");  // stamped by the server
  EXPECT_GT(stored.Header.ChangeDate, 0);
  EXPECT_FALSE(LockedOnServer(fp));
  // The grid's line was replaced by the server's line of the saved record.
  EXPECT_NE(grid_.LineText(0), "line " + std::to_string(fp));
  EXPECT_EQ(grid_.LineFp(0), fp);
}

TEST_F(DBEditForm, BrowsingWalksTheGridLinesAndMovesTheLock) {
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2), c = AddSilo("C", 3);
  FillGrid({a, b, c});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->PrevButton(), nullptr);
  ASSERT_NE(form->NextButton(), nullptr);
  EXPECT_FALSE(form->PrevButton()->isEnabled());
  EXPECT_TRUE(form->NextButton()->isEnabled());

  QTest::mouseClick(form->NextButton(), Qt::LeftButton);
  EXPECT_EQ(grid_.CurrentLine(), 1);
  EXPECT_EQ(HeaderRecNo(form->EditRecord()), b);
  EXPECT_EQ(form->NameEdit->text().toStdString(), "B");
  EXPECT_FALSE(LockedOnServer(a));
  EXPECT_TRUE(LockedOnServer(b));
  EXPECT_TRUE(form->PrevButton()->isEnabled());
  EXPECT_TRUE(form->NextButton()->isEnabled());

  // A change is saved when the form moves on.
  form->NumberEdit->setText("22");
  QTest::keyClick(form, Qt::Key_PageDown);
  EXPECT_EQ(grid_.CurrentLine(), 2);
  EXPECT_EQ(Stored(b).Number, 22);
  EXPECT_FALSE(LockedOnServer(b));
  EXPECT_TRUE(LockedOnServer(c));
  EXPECT_FALSE(form->NextButton()->isEnabled());

  // Page Down on the last line does nothing.
  QTest::keyClick(form, Qt::Key_PageDown);
  EXPECT_EQ(grid_.CurrentLine(), 2);
  EXPECT_EQ(HeaderRecNo(form->EditRecord()), c);

  QTest::keyClick(form, Qt::Key_PageUp);
  EXPECT_EQ(HeaderRecNo(form->EditRecord()), b);
  EXPECT_FALSE(LockedOnServer(c));
  form->close();  // not changed: closes without a question
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_FALSE(LockedOnServer(b));
}

TEST_F(DBEditForm, BrowsingKeepsSaveDisabledForAUserBelowTheSaveLevel) {
  CurrentUser.Level = 2;
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2);
  FillGrid({a, b});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_NE(Caption(form).find("(No edit permission)"), std::string::npos) << Caption(form);
  EXPECT_FALSE(LockedOnServer(a));  // a record that cannot be changed is not held
  QTest::mouseClick(form->NextButton(), Qt::LeftButton);
  EXPECT_EQ(HeaderRecNo(form->EditRecord()), b);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_FALSE(LockedOnServer(b));
}

TEST_F(DBEditForm, TheCloseBoxAsksAboutChangesLikeCancel) {
  const std::int32_t fp = AddSilo("West", 4);
  FillGrid({fp});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  form->NumberEdit->setText("44");

  form->KeepChangeAnswer = mrCancel;  // stay in the form
  form->close();
  Settle();
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->KeepChangeAsked, 1);
  EXPECT_TRUE(form->isVisible());

  form->KeepChangeAnswer = mrNo;  // drop the change
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(Stored(fp).Number, 4);
  EXPECT_FALSE(LockedOnServer(fp));
}

// "No" to the form's own leave question keeps the form and its record,
// whichever way the user leaves: the close box, Escape in a field or
// "&Avbryt". A copy numbered on opening would be deleted by a cancel.
TEST_F(DBEditForm, TheCloseBoxEscapeAndCancelAnsweredNoKeepTheFormAndItsRecord) {
  const std::int32_t a = AddSilo("Origin", 5);
  std::int32_t copy = 0;
  QPointer<TSiloEdit> form = OpenNumberedCopy(a, copy);
  ASSERT_TRUE(form);
  ASSERT_GT(copy, 0);
  form->MayClose = false;

  struct Way {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"close box", [&] { form->close(); }},
      {"Escape", [&] { QTest::keyClick(form->NameEdit, Qt::Key_Escape); }},
      {"Avbryt", [&] { QTest::mouseClick(form->CloseBtn, Qt::LeftButton); }},
  };
  int asked = 0;
  for (const Way& w : ways) {
    w.leave();
    Settle();
    ASSERT_FALSE(form.isNull()) << w.name;
    EXPECT_TRUE(form->isVisible()) << w.name;
    EXPECT_EQ(form->CanCloseAsked, ++asked) << w.name << ": asked once";
    EXPECT_FALSE(form->Closed()) << w.name;
    EXPECT_TRUE(ActiveOnServer(copy)) << w.name;
    EXPECT_TRUE(LockedOnServer(copy)) << w.name;
  }

  // Yes: the same path ends the edit, and the copy goes.
  form->MayClose = true;
  QTest::keyClick(form->NameEdit, Qt::Key_Escape);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_FALSE(ActiveOnServer(copy));
  EXPECT_TRUE(ActiveOnServer(a));
}

// A record that cannot be saved here still asks the form's leave question.
TEST_F(DBEditForm, AReadOnlyFormAsksItsLeaveQuestionToo) {
  CurrentUser.Level = 2;
  const std::int32_t a = AddSilo("A", 1);
  FillGrid({a});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(form->OKBtn->isEnabled());
  form->MayClose = false;
  form->close();
  Settle();
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->CanCloseAsked, 1);
  form->MayClose = true;
  form->close();
  Settle();
  EXPECT_TRUE(form.isNull());
}

// Letters typed into a number field do not go in; a pasted text that is no
// number stops "&Lagre" and the move to the next record with a message and
// the focus on the field, and nothing is stored.
TEST_F(DBEditForm, ANumberFieldHoldingNoNumberStopsTheSaveAndTheBrowse) {
  const std::int32_t a = AddSilo("A", 7), b = AddSilo("B", 8);
  FillGrid({a, b});
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  form->NameEdit->setFocus();
  form->NumberEdit->selectAll();
  QTest::keyClicks(form->NumberEdit, "4o");
  EXPECT_EQ(form->NumberEdit->GetStr(), "4");

  testsupport::PasteOver(form->NumberEdit, "abc");
  ASSERT_EQ(form->NumberEdit->GetStr(), "abc");
  struct Step {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"Lagre", [&] { QTest::mouseClick(form->OKBtn, Qt::LeftButton); }},
      {"Page Down", [&] { QTest::keyClick(form, Qt::Key_PageDown); }},
  };
  for (const Step& k : steps) {
    ui_.Messages.clear();
    k.act();
    Settle();
    ASSERT_FALSE(form.isNull()) << k.name;
    ASSERT_EQ(ui_.Messages.size(), 1u) << k.name;
    EXPECT_TRUE(MessageShown("Not valid number abc")) << k.name;
    EXPECT_EQ(QApplication::focusWidget(), form->NumberEdit) << k.name;
    EXPECT_EQ(HeaderRecNo(form->EditRecord()), a) << k.name;
    EXPECT_EQ(Stored(a).Number, 7) << k.name;
    EXPECT_EQ(form->NumberEdit->GetStr(), "abc") << k.name;
  }

  ui_.Messages.clear();
  form->NumberEdit->selectAll();
  QTest::keyClicks(form->NumberEdit, "12");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(Stored(a).Number, 12);
  EXPECT_EQ(Stored(b).Number, 8);
}

TEST_F(DBEditForm, TheLockTimerGivesUpTheLockAfterThirtyMinutesWithoutSavingABadRecord) {
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 5, 4, 8, 0, 0, 0));
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2), c = AddSilo("C", 3);
  FillGrid({a, b, c});

  // Unchanged: the lock goes, nothing is written.
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  clock.advanceSeconds(29 * 60);
  form->IsRecLockedTimerTimer();
  EXPECT_TRUE(LockedOnServer(a));
  clock.advanceSeconds(2 * 60);
  form->IsRecLockedTimerTimer();
  EXPECT_FALSE(LockedOnServer(a));
  EXPECT_EQ(Caption(form),
            "Data is not changed and write permission removed after 30 minutes");
  EXPECT_FALSE(form->OKBtn->isEnabled());
  delete form.data();
  Settle();

  // Changed but a required field blank: not saved, the lock goes.
  form = OpenFromGrid(1);
  ASSERT_NE(form, nullptr);
  form->NameEdit->clear();
  clock.advanceSeconds(31 * 60);
  form->IsRecLockedTimerTimer();
  EXPECT_FALSE(LockedOnServer(b));
  EXPECT_EQ(Stored(b).Name.get(), "B");
  EXPECT_NE(Caption(form).find("Data is not saved"), std::string::npos) << Caption(form);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  delete form.data();
  Settle();

  // Changed and sound: saved, the lock goes with the write.
  form = OpenFromGrid(2);
  ASSERT_NE(form, nullptr);
  form->NumberEdit->setText("33");
  clock.advanceSeconds(31 * 60);
  form->IsRecLockedTimerTimer();
  EXPECT_FALSE(LockedOnServer(c));
  EXPECT_EQ(Stored(c).Number, 33);
  EXPECT_EQ(Caption(form), "Data is saved and write permission removed after 30 minutes");
}

TEST_F(DBEditForm, DeleteGoesThroughTheServersCheck) {
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2), c = AddSilo("C", 3);
  FillGrid({a, b, c});
  // Session B holds b: the server refuses its delete.
  std::vector<std::uint8_t> held(sizeof(TSiloRec));
  ASSERT_TRUE(linkB_->ReadRecord(silo_.TableNo, b, kReadLock, held.data(), sizeof(TSiloRec)));

  struct Asked {
    std::string caption, message;
    std::int32_t left;
    bool may;
  };
  std::vector<Asked> asked;
  TdbView::Forms().AskDelete = [&](const std::string& caption, const std::string& message,
                                   std::int32_t left, bool may) {
    asked.push_back({caption, message, left, may});
    return may ? mrOk : mrCancel;
  };
  grid_.SelectAll();
  silo_.DeleteViewMarked(grid_);

  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, "Delete 1 of 3 Silos");
  EXPECT_EQ(asked[0].left, 3);
  EXPECT_TRUE(asked[0].may);
  EXPECT_FALSE(asked[1].may);
  EXPECT_EQ(asked[1].message, "The record is locked by another user");
  EXPECT_TRUE(asked[2].may);
  EXPECT_EQ(asked[2].left, 1);
  // The refused line stays; the others are gone from the grid and the server.
  ASSERT_EQ(grid_.LineCount(), 1);
  EXPECT_EQ(grid_.LineFp(0), b);
  EXPECT_FALSE(ActiveOnServer(a));
  EXPECT_TRUE(ActiveOnServer(b));
  EXPECT_FALSE(ActiveOnServer(c));
}

TEST_F(DBEditForm, DeleteYesToAllAsksOnceAndNothingSelectedWarns) {
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2), c = AddSilo("C", 3);
  FillGrid({a, b, c});
  silo_.DeleteViewMarked(grid_);
  EXPECT_TRUE(MessageShown("None selected"));

  int asked = 0;
  TdbView::Forms().AskDelete = [&](const std::string&, const std::string&, std::int32_t, bool) {
    ++asked;
    return mrYes;
  };
  grid_.SelectAll();
  silo_.DeleteViewMarked(grid_);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(grid_.LineCount(), 0);
  for (std::int32_t fp : {a, b, c}) EXPECT_FALSE(ActiveOnServer(fp));
}

TEST_F(DBEditForm, ACopyBecomesANewRecordWhenSaved) {
  const std::int32_t a = AddSilo("Origin", 5);
  FillGrid({a});
  grid_.SelectAndClick(0);
  TTestViewForm overview(grid_);
  silo_.CopySelectedRecord(&overview);
  Settle();
  std::vector<TSiloEdit*> forms = OpenForms();
  ASSERT_EQ(forms.size(), 1u);
  QPointer<TSiloEdit> form = forms[0];
  EXPECT_TRUE(form->IsNew);
  // A copy without number yet is captioned as a new record.
  EXPECT_EQ(Caption(form), "New Silo");
  EXPECT_EQ(form->NameEdit->text().toStdString(), "Origin");
  // At the overview's left + 20 and top + 20 (the window frame aside).
  EXPECT_NEAR(form->pos().x(), 120, 4);
  EXPECT_NEAR(form->pos().y(), 100, 4);
  EXPECT_FALSE(LockedOnServer(a));  // the source is only read

  form->NameEdit->setText("Copy of origin");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  ASSERT_EQ(grid_.LineCount(), 2);
  const std::int32_t copy = grid_.LineFp(1);
  EXPECT_GT(copy, 0);
  EXPECT_NE(copy, a);
  EXPECT_TRUE(grid_.IsSelected(1));
  EXPECT_EQ(Stored(copy).Name.get(), "Copy of origin");
  EXPECT_EQ(Stored(copy).Number, 5);
  EXPECT_EQ(Stored(a).Name.get(), "Origin");
  EXPECT_FALSE(LockedOnServer(copy));
}

TEST_F(DBEditForm, ACopyNumberedOnOpenIsDeletedAgainWhenCancelled) {
  const std::int32_t a = AddSilo("Origin", 5);
  std::int32_t copy = 0;
  QPointer<TSiloEdit> form = OpenNumberedCopy(a, copy);
  ASSERT_TRUE(form);
  ASSERT_GT(copy, 0);  // numbered as soon as the form is open
  EXPECT_TRUE(form->NumberedOnOpen);
  EXPECT_EQ(Caption(form), "Copy Silo");
  EXPECT_TRUE(form->OKBtn->isEnabled());
  EXPECT_TRUE(ActiveOnServer(copy));

  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_FALSE(ActiveOnServer(copy));
  EXPECT_TRUE(ActiveOnServer(a));
}

// A cancelled new record the server refuses to delete (another client took
// its lock meanwhile) stays, and the user is told why.
TEST_F(DBEditForm, ARefusedDeleteOfACancelledNewRecordIsToldWithTheServersReason) {
  std::int32_t copy = 0;
  QPointer<TSiloEdit> form = OpenNumberedCopy(AddSilo("Origin", 5), copy);
  ASSERT_TRUE(form);
  ASSERT_GT(copy, 0);
  // The other client (an administrator) releases the lock and takes it.
  ASSERT_TRUE(linkB_->UnlockRecord(silo_.TableNo, copy));
  std::vector<std::uint8_t> held(sizeof(TSiloRec));
  ASSERT_TRUE(linkB_->ReadRecord(silo_.TableNo, copy, kReadLock, held.data(), sizeof(TSiloRec)));

  ui_.Messages.clear();
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_TRUE(ActiveOnServer(copy)) << "the server kept it";
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_TRUE(MessageShown("The server did not delete the record")) << ui_.Messages[0].text;
  EXPECT_TRUE(MessageShown("The record is locked by another user")) << ui_.Messages[0].text;
}

TEST_F(DBEditForm, ANewRecordIsCaptionedNewAndAddedToTheGrid) {
  const std::int32_t a = AddSilo("A", 1);
  FillGrid({a});
  grid_.SelectAndClick(0);
  TTestViewForm overview(grid_);
  silo_.AddRecord(&overview);
  Settle();
  std::vector<TSiloEdit*> forms = OpenForms();
  ASSERT_EQ(forms.size(), 1u);
  QPointer<TSiloEdit> form = forms[0];
  EXPECT_EQ(Caption(form), "New Silo");
  EXPECT_TRUE(form->OKBtn->isEnabled());  // never treated as locked by another
  EXPECT_EQ(form->PrevButton(), nullptr);  // no browsing without a number
  QTest::keyClicks(form->NameEdit, "Fresh");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(form.isNull());
  ASSERT_EQ(grid_.LineCount(), 2);
  EXPECT_EQ(Stored(grid_.LineFp(1)).Name.get(), "Fresh");
}

TEST_F(DBEditForm, ThePlainFormOfATableWithoutItsOwnOpensThroughTheInstalledMaker) {
  InstallEditForms();
  TdbView plain(nullptr, "Silo", sizeof(TSiloRec));
  plain.TableNo = silo_.TableNo;
  const std::int32_t a = AddSilo("A", 1), b = AddSilo("B", 2);
  FillGrid({a, b});
  grid_.SelectAndClick(0);
  QPointer<TdBEdit> form = dynamic_cast<TdBEdit*>(plain.OpenFromView(&grid_, a, 0, 0));
  ASSERT_NE(form, nullptr);
  Settle();
  EXPECT_TRUE(LockedOnServer(a));
  ASSERT_NE(form->NextButton(), nullptr);
  QTest::mouseClick(form->NextButton(), Qt::LeftButton);
  EXPECT_TRUE(LockedOnServer(b));
  EXPECT_FALSE(LockedOnServer(a));
  delete form.data();  // destroyed without an ending: the edit is cancelled
  Settle();
  EXPECT_FALSE(LockedOnServer(b));
}

TEST_F(DBEditForm, AReadOnlyRecordShowsCreamAndAnEditableOneGetsItsRequiredColourBack) {
  const std::int32_t a = AddSilo("North", 7), b = AddSilo("South", 8);
  FillGrid({a, b});
  std::vector<std::uint8_t> held(sizeof(TSiloRec));
  ASSERT_TRUE(linkB_->ReadRecord(silo_.TableNo, b, kReadLock, held.data(), sizeof(TSiloRec)));
  QPointer<TSiloEdit> form = OpenFromGrid(0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->NameEdit->Color(), RequiredFieldColor);
  QTest::mouseClick(form->NextButton(), Qt::LeftButton);  // to the record session B holds
  EXPECT_EQ(form->NameEdit->Color(), kEditReadOnlyColor);
  EXPECT_EQ(form->NumberEdit->Color(), kEditReadOnlyColor);
  EXPECT_TRUE(form->NumberEdit->isReadOnly());
  QTest::mouseClick(form->PrevButton(), Qt::LeftButton);
  EXPECT_TRUE(form->OKBtn->isEnabled());
  EXPECT_TRUE(form->OKBtn->isVisible());
  EXPECT_EQ(form->NameEdit->Color(), RequiredFieldColor);
  EXPECT_EQ(form->NumberEdit->Color(), EditableColor);
  EXPECT_FALSE(form->NumberEdit->isReadOnly());
  EXPECT_TRUE(LockedOnServer(a));
}

TEST_F(DBEditForm, AFormOpenedFromAReadOnlyFormIsReadOnlyWithTheNoEditHereReason) {
  const std::int32_t a = AddSilo("A", 1);
  TSiloEdit owner(nullptr, nullptr, &silo_, silo_.TableNo, nullptr);
  owner.SetReadOnly(true);
  QPointer<TSiloEdit> form =
      dynamic_cast<TSiloEdit*>(silo_.OpenEditFormByFp(&owner, a, 0, 0, std::string()));
  ASSERT_NE(form, nullptr);
  Settle();
  EXPECT_NE(Caption(form).find(" - NO EDIT HERE"), std::string::npos) << Caption(form);
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_TRUE(form->ReadOnly());
  EXPECT_FALSE(LockedOnServer(a));  // the lock is given back at once
  delete form.data();
}

// A form's own buttons stand in the row of Save and Cancel, each right of
// the one before and as wide as its caption needs in every language, the
// frame's browse buttons after them; a click runs the form's own function.
TEST_F(DBEditForm, AFormsOwnButtonsStandBesideSaveAndCancelAndRunItsFunctions) {
  silo_.OwnButtons = true;
  const std::int32_t a = AddSilo("A", 7), b = AddSilo("B", 8);
  FillGrid({a, b});
  QPointer<TSiloEdit> opened = OpenFromGrid(0);
  ASSERT_FALSE(opened.isNull());
  auto* form = dynamic_cast<TWeighedSiloEdit*>(opened.data());
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->PrevButton(), nullptr);
  ASSERT_NE(form->NextButton(), nullptr);
  EXPECT_EQ(form->findChild<TMyBitBtn*>("BtnWeigh"), form->BtnWeigh) << "named";

  const std::vector<QWidget*> row = {form->CloseBtn, form->OKBtn, form->BtnWeigh, form->BtnEmpty,
                                     form->PrevButton(), form->NextButton()};
  for (std::size_t k = 1; k < row.size(); ++k) {
    SCOPED_TRACE(row[k]->objectName().toStdString());
    EXPECT_EQ(row[k]->y(), form->OKBtn->y());
    EXPECT_EQ(row[k]->height(), form->OKBtn->height());
    EXPECT_GE(row[k]->x(), row[k - 1]->geometry().right() + 1 + TdBEdit::ButtonGap);
    EXPECT_TRUE(row[k]->isVisible());
  }
  EXPECT_LE(form->NextButton()->geometry().right(), form->width()) << "the form holds them";
  // The English caption is the longest: the button is as wide as it needs.
  const int saved = CurrentLan;
  CurrentLan = 2;
  form->BtnWeigh->SetLan(2);
  EXPECT_GE(form->BtnWeigh->width(), form->BtnWeigh->sizeHint().width());
  CurrentLan = saved;
  form->BtnWeigh->SetLan(CurrentLan);
  EXPECT_EQ(form->BtnEmpty->width(), 90) << "at least as wide as asked";
  EXPECT_FALSE(form->BtnWeigh->autoDefault());

  QTest::mouseClick(form->BtnWeigh, Qt::LeftButton);
  QTest::mouseClick(form->BtnEmpty, Qt::LeftButton);
  QTest::mouseClick(form->BtnEmpty, Qt::LeftButton);
  EXPECT_EQ(form->Weighed, 1);
  EXPECT_EQ(form->Emptied, 2);
  EXPECT_FALSE(opened.isNull()) << "the form stays open";
  form->close();
  Settle();
  EXPECT_TRUE(opened.isNull());
}
