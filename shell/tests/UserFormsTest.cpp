// The user forms against a real StandInServer: users are created and
// edited in the form (levels, access areas, purchase-order and sub-packer
// rules), a password typed in the form follows the minimum of the
// change-password dialog, is hashed by the server and logs in, and is never
// sent back; a user cannot be raised above the editor's level; the users
// overview lists users and sets their SMS right; the packing-house lookups.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "shell/users/UserForms.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"

namespace {

// Drives the user form as a person would, with typed keys and clicks, and then checks what the
// server holds instead of trusting the form. Users are either made through the form or stored
// directly by AddUser(), which returns the record number that EditForm() and Stored() take.
// Stored() reads over the connection, and LogsIn() proves a password by opening a new one, since
// the password itself does not come back. Forms are settled after opening and after a saving
// click, before the record is read. CurrentUser and the form dialogs are shared state that single
// tests change.
const std::string kAdminPassword = "Admin-Pw-5";

// Copies the raw bytes into a typed record, which avoids reading the byte buffer through a struct
// pointer. The buffer must hold at least sizeof(TUserRecord) bytes. Changes to the result do not
// reach the buffer unless they are copied back, as AddUser() does.
TUserRecord UserOf(const std::vector<std::uint8_t>& Buffer) {
  TUserRecord u;
  std::memcpy(&u, Buffer.data(), sizeof u);
  return u;
}

using testsupport::Settle;

std::string Text(const QLabel* Label) { return Label->text().toStdString(); }

class UserForms : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which GoogleTest runs before SetUp().
  UserForms() { AdminPassword = kAdminPassword; }

  void AddTables() override { TableList.Add(&users_); }

  void AfterBind() override { ASSERT_GT(users_.TableNo, 0); }

  // A user stored through the table object; its fp.
  std::int32_t AddUser(const std::string& code, const std::string& password, std::int32_t level,
                       const std::string& access = std::string()) {
    // The buffer is initialised by the table, changed through a typed copy and copied back before
    // it is written. The record number is taken from the buffer afterwards, because the copy u was
    // made before the write.
    std::vector<std::uint8_t> b(UserRecordSize);
    users_.InitRecord(b.data());
    TUserRecord u = UserOf(b);
    u.Code.set(code);
    u.Password.set(password);
    u.Name.set("User " + code);
    u.Level = level;
    u.Access.set(access);
    std::memcpy(b.data(), &u, sizeof u);
    EXPECT_TRUE(users_.WriteRecord(b.data())) << code;
    return UserOf(b).Header.RecNo;
  }

  // The record as the server holds it now.
  TUserRecord Stored(std::int32_t fp) {
    // Reads over the link with 0 in the place where 1 would ask for a lock, so checking a record
    // does not get in the way of a form that is open on it.
    std::vector<std::uint8_t> b(UserRecordSize);
    EXPECT_TRUE(link_->ReadRecord(users_.TableNo, fp, 0, b.data(), UserRecordSize));
    return UserOf(b);
  }

  // Whether a new connection logs in with these credentials.
  bool LogsIn(const std::string& code, const std::string& password) {
    // The link returned by LogIn() is a temporary that is gone at the end of the return statement,
    // before the socket declared here, so no extra connection stays open after the check.
    std::unique_ptr<TClientSocket> socket;
    return LogIn(socket, code, password) != nullptr;
  }

  // The form of a new user.
  TUserEdit2* NewUserForm() {
    // A new user has no record number yet, so the form is opened on an initialised buffer. The
    // cast gives null if another kind of form comes back; that is reported here, and the tests
    // stop on it.
    std::vector<std::uint8_t> b(UserRecordSize);
    users_.InitRecord(b.data());
    auto* form = dynamic_cast<TUserEdit2*>(users_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  // Opens a stored user by record number and shows the form. A null result is reported but still
  // returned, so callers assert before using it.
  TUserEdit2* EditForm(std::int32_t fp) {
    auto* form = dynamic_cast<TUserEdit2*>(users_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }

  // Counts by walking the table from position 0; ReadNext() moves the position on and returns
  // false at the end.
  std::int32_t UserCount() {
    std::int32_t n = 0;
    std::int32_t pos = 0;
    std::vector<std::uint8_t> b(UserRecordSize);
    while (users_.ReadNext(pos, 0, 1, b.data())) ++n;
    return n;
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  TdBUser2 users_{nullptr};
};

}  // namespace

TEST(UserFormRules, CodesAndPasswordsFollowTheMinimumOfThePasswordDialog) {
  std::string m;
  // One character is too few and two are enough. The message is replaced on success too, so an old
  // refusal does not linger.
  EXPECT_FALSE(UserCodeRule("k", m));
  EXPECT_EQ(m, "¦Minimum to tegn¦Minimum to characters");
  EXPECT_TRUE(UserCodeRule("kå", m));
  EXPECT_EQ(m, "OK");

  // The stored flag says whether the user already has a password, and message is a part of the
  // text expected. It changes the meaning of an empty password: both are valid, but one leaves the
  // password as it is and the other has it entered at login. It does not relax the length rule, as
  // "ab" shows.
  struct Case {
    const char* password;
    bool stored;
    bool valid;
    const char* message;
  } cases[] = {
      {"", false, true, "Uses must enter password at login"},
      {"", true, true, "The password is unchanged"},
      {"a", false, false, "at least three"},
      {"ab", true, false, "at least three"},
      {"kari", false, false, "Must be different from user code"},
      {"abc", false, true, "OK"},
      {"ære", false, true, "OK"},  // characters, not bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserPasswordRule("kari", c.password, c.stored, m), c.valid) << c.password;
    EXPECT_NE(m.find(c.message), std::string::npos) << c.password << ": " << m;
  }
  // Spaces, commas, tabs and line ends are stripped at both ends, while the space inside the name
  // stays.
  EXPECT_EQ(TrimUserText(" ,\tKari Nordmann \r\n"), "Kari Nordmann");
}

TEST_F(UserForms, ANewUserIsSavedWithItsAreasAndAPasswordThatLogsInAndIsNeverSentBack) {
  TUserEdit2* form = NewUserForm();
  ASSERT_NE(form, nullptr);
  // Typing key by key makes the form check the input as it changes, as it would for a user.
  QTest::keyClicks(form->ECode, "kari");
  QTest::keyClicks(form->EName, "  Kari Nordmann");
  // The index in the level box is the level itself: index 3 is stored as level 3.
  form->CLevel->setCurrentIndex(3);

  // Too short: the dialog's message, and no saving.
  QTest::keyClicks(form->EPassWord, "ab");
  EXPECT_FALSE(form->OKBtn->isEnabled());
  EXPECT_NE(Text(form->LPassWord).find("at least three"), std::string::npos);
  form->EPassWord->clear();
  // Long enough, but the same as the user code, which is refused as well.
  QTest::keyClicks(form->EPassWord, "kari");
  EXPECT_FALSE(form->OKBtn->isEnabled());
  form->EPassWord->clear();
  QTest::keyClicks(form->EPassWord, "Sterkt-9");
  EXPECT_TRUE(form->OKBtn->isEnabled());
  EXPECT_EQ(Text(form->LPassWord), "OK");

  form->Tabs->setCurrentWidget(form->TabAccess);
  // A check box reacts to clicks on its indicator and text, not on the empty space beside them, so
  // the click is aimed six pixels from the left edge at half height. The tab is brought forward
  // first so that the box is on screen.
  QTest::mouseClick(form->AccessBoxes[5], Qt::LeftButton, {}, QPoint(6, form->AccessBoxes[5]->height() / 2));
  // Sending to all vendors takes the approved ones along.
  form->Tabs->setCurrentWidget(form->TabPO);
  QTest::mouseClick(form->CCanSendPOAll, Qt::LeftButton, {}, QPoint(6, form->CCanSendPOAll->height() / 2));
  EXPECT_TRUE(form->CCanSendPOApproved->isChecked());
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();

  // The form did the saving, so the record number is not known here. The table is searched for the
  // code, and 0 left over means that nothing was stored.
  std::int32_t fp = 0;
  {
    std::int32_t pos = 0;
    std::vector<std::uint8_t> b(UserRecordSize);
    while (users_.ReadNext(pos, 0, 1, b.data()))
      if (UserOf(b).Code.get() == "kari") fp = UserOf(b).Header.RecNo;
  }
  ASSERT_GT(fp, 0) << "the user was not stored";
  const TUserRecord u = Stored(fp);
  // The two spaces typed before the name are gone in the stored record.
  EXPECT_EQ(u.Name.get(), "Kari Nordmann");
  EXPECT_EQ(u.Level, 3);
  // The field comes back empty although a password is set; the logins below show that it is in
  // force.
  EXPECT_TRUE(u.Password.empty());
  // Areas are numbered from 1, the same as the index into AccessBoxes, so box 5 gives area 5 and
  // leaves area 4 closed.
  EXPECT_TRUE(UserHasAccess(u, 5));
  EXPECT_FALSE(UserHasAccess(u, 4));
  EXPECT_EQ(u.MaySendPOAll, 1);
  EXPECT_EQ(u.MaySendPOApproved, 1);
  EXPECT_TRUE(LogsIn("kari", "Sterkt-9"));
  EXPECT_FALSE(LogsIn("kari", "kari"));

  // Opened again, the password field is empty and the user keeps the
  // password when it is left so.
  TUserEdit2* again = EditForm(fp);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->EPassWord->text().isEmpty());
  // An empty field is acceptable here because the user has a stored password; the save must not
  // replace it with an empty one.
  EXPECT_TRUE(again->OKBtn->isEnabled());
  again->EEmail->setText("kari@example.org");
  QTest::mouseClick(again->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored(fp).EMail.get(), "kari@example.org");
  EXPECT_TRUE(LogsIn("kari", "Sterkt-9"));
}

TEST_F(UserForms, AFirstLoginUserLogsInWithItsCodeAsPassword) {
  TUserEdit2* form = NewUserForm();
  ASSERT_NE(form, nullptr);
  QTest::keyClicks(form->ECode, "ola");
  QTest::keyClicks(form->EName, "Ola");
  // Without a password and without the first-login box a new user is
  // refused.
  EXPECT_TRUE(form->OKBtn->isEnabled());
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("Password is missing"));
  EXPECT_TRUE(form->isVisible());

  form->CUserSetPassword->setChecked(true);
  // With the first-login box ticked no password can be typed, and the user code serves as password
  // until the user chooses one.
  EXPECT_TRUE(form->EPassWord->isReadOnly());
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("The user logs in vith"));
  EXPECT_TRUE(LogsIn("ola", "ola"));
}

TEST_F(UserForms, NoUserIsRaisedAboveTheEditorsLevel) {
  const std::int32_t high = AddUser("sjef", "pw-sjef", 7);
  const std::int32_t low = AddUser("lager", "pw-lager", 2);
  // Lowered after both users are stored, so the limit applies to the checks that follow and not to
  // the setup. Level 7 lies above 5 and is closed to editing; level 2 is open.
  CurrentUser.Level = 5;

  std::vector<std::uint8_t> b(UserRecordSize);
  ASSERT_TRUE(users_.GetRecord(high, b.data()));
  std::string reason;
  EXPECT_FALSE(users_.CanEdit(nullptr, nullptr, b.data(), reason));
  EXPECT_NE(reason.find("Kan ikke endre bruker med høyere nivå"), std::string::npos);
  EXPECT_NE(reason.find("(5)"), std::string::npos);
  ASSERT_TRUE(users_.GetRecord(low, b.data()));
  EXPECT_TRUE(users_.CanEdit(nullptr, nullptr, b.data(), reason));

  TUserEdit2* form = EditForm(low);
  ASSERT_NE(form, nullptr);
  // The user may be edited, but the new level 6 is above the editor's 5. This is a second check,
  // made when saving, and the server must still hold level 2 afterwards.
  form->CLevel->setCurrentIndex(6);
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Can not set higher userl level than yourselve"));
  EXPECT_TRUE(MessageShown("(5)"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Stored(low).Level, 2);
}

TEST_F(UserForms, TickingAnAreaBeyondTheAccessStringLengthensItAndKeepsTheRest) {
  // Position k of the string, counted from 1, belongs to area k. The 23 characters alternate from
  // '1', so odd areas are open and even ones closed.
  const std::int32_t fp = AddUser("per", "pw-per", 3, "10101010101010101010101");
  TUserEdit2* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->AccessBoxes[1]->isChecked());
  EXPECT_FALSE(form->AccessBoxes[2]->isChecked());
  EXPECT_TRUE(form->AccessBoxes[23]->isChecked());
  // An area past the end of the string counts as closed.
  EXPECT_FALSE(form->AccessBoxes[45]->isChecked());
  const std::string before = form->AccessText();
  ASSERT_EQ(before.size(), 23u);

  form->Tabs->setCurrentWidget(form->TabAccess);
  QTest::mouseClick(form->AccessBoxes[45], Qt::LeftButton, {}, QPoint(6, form->AccessBoxes[45]->height() / 2));
  const std::string after = form->AccessText();
  // Ticking area 45 lengthens the string from 23 to exactly 45 characters, with the tick in the
  // last one at index 44. The first 23 must not change, or other rights would shift.
  ASSERT_EQ(after.size(), 45u);
  EXPECT_EQ(after.substr(0, 23), before);
  EXPECT_EQ(after[44], '1');
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TUserRecord u = Stored(fp);
  // Compares the raw text, so the stored string must match the form's to the last character.
  EXPECT_EQ(std::string(u.Access.raw()), after);
  EXPECT_TRUE(UserHasAccess(u, 45));
  EXPECT_TRUE(UserHasAccess(u, 23));
  EXPECT_FALSE(UserHasAccess(u, 22));
}

TEST_F(UserForms, ASubPackerNeedsAGlnAndKeepsItsAddressAndLimits) {
  const std::int32_t fp = AddUser("odda", "pw-odda", 3);
  TUserEdit2* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  form->Tabs->setCurrentWidget(form->TabSubPacker);
  form->CIsUnderpakkeri->setChecked(true);
  // The first attempt has no GLN, so it is refused and the server's record stays an ordinary user.
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(MessageShown("For limited users the pallets must be labelled with GLN"));
  EXPECT_EQ(Stored(fp).IsSubPacker, 0);

  // Replaces the selection dialog with a function that answers at once, so the click does not wait
  // for a person. Returning true accepts the choice, and the chosen codes are separated by line
  // ends.
  UserFormDialogs().CodeMultiSelect.Set([](QWidget*, const std::string& category,
                                            const std::string&, std::string& chosen) {
    chosen = category == "F1" ? "EPLE\r\nPÆRE" : "AKE";
    return true;
  });
  QTest::mouseClick(form->BtnHovedGruppe, Qt::LeftButton);
  // The label shows the codes with commas, while the record keeps them on separate lines. The
  // other group was not touched and has no limit.
  EXPECT_EQ(Text(form->LHovedGruppe), "EPLE, PÆRE");
  EXPECT_EQ(Text(form->LUnderGruppe), "No limit");
  // The replacement is shared by the forms, so it is taken out again as soon as the choice is
  // made.
  UserFormDialogs().Reset();
  form->EGLN->setText("7080001234567");
  form->EAdrName->setText("Odda Pakkeri");
  QTest::keyClicks(form->MAdr, "Storgata 1");  // the address is typed
  form->EPostNr->setText("5750");
  form->EPostSted->setText("Odda");
  form->EPakkeriID->setText("ODDA-1");
  QTest::keyClicks(form->EGS1, "7080001");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TUserRecord u = Stored(fp);
  EXPECT_EQ(u.IsSubPacker, 1);
  // A GLN has 13 digits, far beyond the range of 32 bits, so it needs a 64-bit field from form to
  // lookup.
  EXPECT_EQ(u.GLN, 7080001234567);
  EXPECT_EQ(u.GS1PrefixOverride, 7080001);
  // The four address fields are stored in one text as name, street, postcode and place with '|'
  // between them, and are split again when the form opens.
  EXPECT_EQ(u.SubPackerAddress.get(), "Odda Pakkeri|Storgata 1|5750|Odda");
  EXPECT_EQ(u.SubPackerMainGroups.get(), "EPLE\r\nPÆRE");

  // Opened again it shows what was stored, and saved again unchanged it
  // stores the same record.
  TUserEdit2* again = EditForm(fp);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->EGLN->text().toStdString(), "7080001234567");
  EXPECT_EQ(again->EGS1->text().toStdString(), "7080001");
  EXPECT_EQ(again->EPostSted->text().toStdString(), "Odda");
  EXPECT_EQ(Text(again->LHovedGruppe), "EPLE, PÆRE");
  EXPECT_TRUE(again->CIsUnderpakkeri->isChecked());
  QTest::mouseClick(again->OKBtn, Qt::LeftButton);
  Settle();
  const TUserRecord second = Stored(fp);
  // Compares with the first stored record, not with typed values, so a field that changes on its
  // way through the form and back is noticed.
  EXPECT_EQ(second.GLN, u.GLN);
  EXPECT_EQ(second.GS1PrefixOverride, u.GS1PrefixOverride);
  EXPECT_EQ(second.SubPackerAddress.get(), u.SubPackerAddress.get());
  EXPECT_EQ(second.SubPackerMainGroups.get(), u.SubPackerMainGroups.get());
  EXPECT_EQ(std::string(second.Access.raw()), std::string(u.Access.raw()));
  EXPECT_EQ(second.Level, u.Level);
  EXPECT_EQ(second.IsSubPacker, 1);

  // The packing-house lookups find it.
  std::int64_t gln = 0;
  std::string name;
  std::int32_t recNo = 0;
  EXPECT_TRUE(users_.FindPakkeriById("ODDA-1", gln, name, recNo));
  EXPECT_EQ(gln, 7080001234567);
  EXPECT_EQ(name, "Odda Pakkeri");
  EXPECT_EQ(recNo, fp);
  // A blank id finds nothing, and neither does GLN 0 below, so users without these values cannot
  // be taken for a packing house.
  EXPECT_FALSE(users_.FindPakkeriById("  ", gln, name, recNo));
  EXPECT_TRUE(users_.FindPakkeriByGLN(7080001234567, recNo, name));
  EXPECT_EQ(recNo, fp);
  EXPECT_FALSE(users_.FindPakkeriByGLN(0, recNo, name));
  // The own company comes first (blank: no system settings stored here).
  EXPECT_EQ(users_.GetPakkeriNames(), "\r\nOdda Pakkeri\r\n");
  // Upper and lower case make no difference in the search by name.
  EXPECT_TRUE(users_.GetPakkeriGLN("odda pakkeri", gln, recNo));
  EXPECT_EQ(gln, 7080001234567);
}

TEST_F(UserForms, TheOverviewListsUsersAndSetsTheirSmsRight) {
  const std::int32_t kari = AddUser("kari", "pw-kari", 3);
  const std::int32_t ola = AddUser("ola", "pw-ola", 3);
  auto* overview = new TUserOversikt(nullptr, &users_, 0, 1, 1, 0, 0, 0, "");
  overview->show();
  Settle();
  EXPECT_TRUE(overview->BtnSetSMS->isVisible());
  TStrFpList& lines = overview->View->LinkLines();
  std::int32_t row = -1;
  // The row is found by record number, so the test does not depend on how the overview sorts its
  // lines.
  for (std::int32_t r = 0; r < lines.Count(); ++r)
    if (lines.GetFp(r) == kari) row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(lines.Count(), 3);  // the administrator, kari and ola
  // Clears any selection made on opening, so that kari alone is affected; ola's right, still 0,
  // proves it.
  lines.UnselectAll();
  lines.SelectLine(row);
  QTest::mouseClick(overview->BtnSetSMS, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored(kari).MaySendSms, 1);
  EXPECT_EQ(Stored(ola).MaySendSms, 0);
  // Nothing is selected again in between, so the selection has to survive the first change.
  QTest::mouseClick(overview->BtnRemoveSMS, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored(kari).MaySendSms, 0);
  // Changing the right rewrites existing records; a count above three would mean that copies had
  // been added.
  EXPECT_EQ(UserCount(), 3);
  delete overview;
}

TEST_F(UserForms, TheEditFormLooksTidy) {
  const std::int32_t fp = AddUser("kari", "pw-kari", 3, "1111111111111111111111111");
  TUserEdit2* form = EditForm(fp);
  ASSERT_NE(form, nullptr);
  form->Tabs->setCurrentWidget(form->TabAccess);
  // A picture of the form holds the tab in front, so each tab is brought forward and settled
  // before it is grabbed.
  Settle();
  const QImage access = form->grab().toImage();
  form->Tabs->setCurrentWidget(form->TabSubPacker);
  Settle();
  const QImage sub = form->grab().toImage();
  EXPECT_FALSE(access.isNull());
  if (const char* dir = std::getenv("USERFORM_PNG_DIR")) {
    access.save(QString(dir) + "/UserEditAccess.png");
    sub.save(QString(dir) + "/UserEditSubPacker.png");
  }
  // The access boxes keep their natural height (none squeezed onto the
  // next) and lie within the form's width.
  for (int k = 1; k <= UserAccessAreas; ++k) {
    TMyCheck* box = form->AccessBoxes[static_cast<std::size_t>(k)];
    EXPECT_GE(box->height(), box->sizeHint().height()) << k;
    // The box's right edge is converted to the form's coordinates, because its own position is
    // relative to the widget it sits in.
    EXPECT_LE(box->mapTo(form, QPoint(box->width(), 0)).x(), form->width()) << k;
  }
}
