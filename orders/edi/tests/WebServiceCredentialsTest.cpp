// The login of the buyers' web service against a real stand-in: a staff
// login keeps it in "GHLevering.CFG" (the password protected, a clear value
// written by hand still read), a sub-packer in its own user record; the
// dialog masks the password and refuses a user name holding "@".

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"
#include "orders/edi/WebServiceCredentials.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Myedits.h"

namespace {

// Compares the process-wide WebServiceUser and WebServicePassword with what the server holds after
// load, save and edit calls. LoginProfile.SubPacker decides the store: the server file for staff,
// the logged-in user's record for a sub-packer. SetUp keeps the profile and starts as staff with
// empty globals; TearDown puts the profile back. Tests clear the globals between saving and
// loading, so that matching values must have come from the store. StoredFile reads the file
// without going through the functions under test.
class WebServiceCredentials : public testsupport::AdminSession {
 protected:
  void AddTables() override { TableList.Add(&users_); }
  void SetUp() override {
    AdminSession::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so without this check the
    // set-up would go on here with no session.
    if (HasFatalFailure()) return;
    savedProfile_ = LoginProfile;
    LoginProfile.SubPacker = false;
    WebServiceUser.clear();
    WebServicePassword.clear();
  }
  void TearDown() override {
    LoginProfile = savedProfile_;
    WebServiceUser.clear();
    WebServicePassword.clear();
    AdminSession::TearDown();
  }

  // ASSERT cannot be used in a function that returns a value, so a failed write is recorded with
  // EXPECT and the caller tests the returned record number with ASSERT_GT.
  std::int32_t AddSubPacker(const std::string& Code, const std::string& Password) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Name.set("Pakkeri " + Code);
    u->Code.set(Code);
    u->Password.set(Password);
    u->Level = 3;
    u->IsSubPacker = 1;
    EXPECT_TRUE(users_.WriteRecord(u.get()));
    return u->Header.RecNo;
  }

  std::string StoredFile() {
    std::string text;
    EXPECT_TRUE(link_->ReadServerConfig(WebServiceCredentialsFile, text));
    return text;
  }

  TdbView users_{nullptr, "USER", static_cast<std::int32_t>(UserRecordSize)};
  TLoginProfile savedProfile_;
};

TEST_F(WebServiceCredentials, AStaffLoginKeepsThemInTheServerFileWithTheSecretProtected) {
  // No file yet: nothing is set.
  WebServiceUser = "left";
  WebServicePassword = "over";
  // A load that finds no file must empty both globals as well as return false, or the leftovers
  // would pass for a stored login.
  EXPECT_FALSE(LoadWebServiceCredentials());
  EXPECT_EQ(WebServiceUser, "");
  EXPECT_EQ(WebServicePassword, "");

  WebServiceUser = "zado-kari";
  // The outer blanks, the equals sign and the letter beyond ASCII would show a load that trims the
  // value, splits the line at a later "=" or changes the encoding.
  WebServicePassword = " Hemmelig=Pw æ ";
  ASSERT_TRUE(SaveWebServiceCredentials());
  const std::string stored = StoredFile();
  EXPECT_NE(stored.find("User=zado-kari\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Password={B64}"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("Hemmelig"), std::string::npos) << "not legible in the file";

  WebServiceUser.clear();
  WebServicePassword.clear();
  ASSERT_TRUE(LoadWebServiceCredentials());
  EXPECT_EQ(WebServiceUser, "zado-kari");
  EXPECT_EQ(WebServicePassword, " Hemmelig=Pw æ ");
  // The login is user, "@" and password in one string. An "@" in the user name would blur where
  // the name ends, which is why saving refuses it.
  EXPECT_EQ(WebServiceLogin(), "zado-kari@ Hemmelig=Pw æ ");

  // A file written by hand with the password in clear is still read.
  ASSERT_TRUE(link_->WriteServerConfig(WebServiceCredentialsFile,
                                       "User=ola\r\nPassword=klartekst\r\n"));
  ASSERT_TRUE(LoadWebServiceCredentials());
  EXPECT_EQ(WebServiceUser, "ola");
  EXPECT_EQ(WebServicePassword, "klartekst");
}

// A line break in either value would add a line to the file: the password "pw\r\nUser=x" would
// bring in a second User entry. The old content is compared after each refusal, so a refused save
// must also leave the stored login as it was.
TEST_F(WebServiceCredentials, AUserNameHoldingAnAtOrALineBreakIsNotSaved) {
  ASSERT_TRUE(link_->WriteServerConfig(WebServiceCredentialsFile, "User=ola\r\nPassword=pw\r\n"));
  const struct {
    const char* user;
    const char* password;
  } cases[] = {{"ola@coop", "pw"}, {"ola", "pw\r\nUser=x"}, {"ola\nx", "pw"}};
  for (const auto& c : cases) {
    WebServiceUser = c.user;
    WebServicePassword = c.password;
    EXPECT_FALSE(SaveWebServiceCredentials()) << c.user;
    EXPECT_EQ(StoredFile(), "User=ola\r\nPassword=pw\r\n") << c.user;
  }
}

TEST_F(WebServiceCredentials, ASubPackerKeepsThemInItsOwnUserRecord) {
  // The staff file holds other values, so a load by the wrong route would show "staff", and a save
  // by the wrong route would change the file.
  ASSERT_TRUE(link_->WriteServerConfig(WebServiceCredentialsFile, "User=staff\r\nPassword=x\r\n"));
  const std::int32_t fp = AddSubPacker("pakk", "Pakk-Pw-7");
  ASSERT_GT(fp, 0);
  // An ASSERT inside the lambda ends the lambda alone, and the checks after AsUser still run.
  const bool loggedIn = AsUser("pakk", "Pakk-Pw-7", [&] {
    // What the main window takes from the login: the sub-packer's flag and
    // its user record's number.
    LoginProfile.SubPacker = true;
    CurrentUser.RecNo = fp;
    // This name has 26 characters and the record's field holds 20, so "g-name" is cut off on
    // saving and the load below gives the short form.
    WebServiceUser = "zado-pakk-with-a-long-name";
    WebServicePassword = "pakk-zado-pw";
    ASSERT_TRUE(SaveWebServiceCredentials());
    // The record as the server holds it, read by its own user.
    auto u = std::make_unique<TUserRecord>();
    ASSERT_TRUE(dBLink->ReadRecord(users_.TableNo, fp, 0, u.get(), sizeof *u));
    EXPECT_EQ(u->ZadoUser.get(), "zado-pakk-with-a-lon") << "20 characters";
    EXPECT_EQ(u->ZadoPassword.get(), "pakk-zado-pw");
    WebServiceUser.clear();
    WebServicePassword.clear();
    ASSERT_TRUE(LoadWebServiceCredentials());
    EXPECT_EQ(WebServiceUser, "zado-pakk-with-a-lon");
    EXPECT_EQ(WebServicePassword, "pakk-zado-pw");
  });
  ASSERT_TRUE(loggedIn);
  // The staff file is untouched, and the record's password is the
  // sub-packer's alone.
  EXPECT_EQ(StoredFile(), "User=staff\r\nPassword=x\r\n");
  auto u = std::make_unique<TUserRecord>();
  // This read goes through link_, the administrator's connection, where the one in the lambda used
  // the sub-packer's dBLink. Both see the user name, but here the password comes back empty.
  ASSERT_TRUE(link_->ReadRecord(users_.TableNo, fp, 0, u.get(), sizeof *u));
  EXPECT_EQ(u->ZadoUser.get(), "zado-pakk-with-a-lon");
  EXPECT_EQ(u->ZadoPassword.get(), "");
}

// WhenModal has to be set up before EditWebServiceCredentials, because that call does not return
// until the dialog is closed.
TEST_F(WebServiceCredentials, TheDialogMasksThePasswordAndRefusesAnAtInTheUserName) {
  WebServiceUser = "ola";
  WebServicePassword = "gammelt";
  // Cancel changes nothing.
  testsupport::WhenModal<TDlgEDIBamePassword>([](TDlgEDIBamePassword* d) {
    d->EUser->clear();
    QTest::keyClicks(d->EUser, "ny");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(EditWebServiceCredentials(nullptr));
  EXPECT_EQ(WebServiceUser, "ola");
  EXPECT_EQ(WebServicePassword, "gammelt");
  std::string none;
  // A missing file and an empty one both pass, since either shows that Cancel stored nothing.
  EXPECT_FALSE(link_->ReadServerConfig(WebServiceCredentialsFile, none) && !none.empty());

  std::string refusal, typedAfterRefusal;
  bool masked = false;
  testsupport::WhenModal<TDlgEDIBamePassword>([&](TDlgEDIBamePassword* d) {
    masked = d->EPasswd->echoMode() == QLineEdit::Password && d->EPasswd->text() == "gammelt";
    d->EUser->clear();
    QTest::keyClicks(d->EUser, "kari@coop");
    d->EPasswd->clear();
    QTest::keyClicks(d->EPasswd, "nytt-pw");
    // The answer is arranged before the click, because the click opens the message box and waits
    // for it to be closed.
    testsupport::AnswerMessage(mrOk, &refusal);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    // Refused: the dialog stays with what was typed.
    typedAfterRefusal = d->EUser->text().toStdString();
    EXPECT_TRUE(d->isVisible());
    // The password is not typed again: "nytt-pw" from before the refusal must still be in its
    // field to be saved below.
    d->EUser->clear();
    QTest::keyClicks(d->EUser, "kari");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(EditWebServiceCredentials(nullptr));
  EXPECT_TRUE(masked);
  EXPECT_NE(refusal.find("The user name cannot contain \"@\""), std::string::npos) << refusal;
  EXPECT_EQ(typedAfterRefusal, "kari@coop");
  EXPECT_EQ(WebServiceUser, "kari");
  EXPECT_EQ(WebServicePassword, "nytt-pw");
  // No test code calls SaveWebServiceCredentials here, so a successful load shows that OK in the
  // dialog also stored the login.
  WebServiceUser.clear();
  WebServicePassword.clear();
  ASSERT_TRUE(LoadWebServiceCredentials());
  EXPECT_EQ(WebServiceUser, "kari");
  EXPECT_EQ(WebServicePassword, "nytt-pw");
}

}  // namespace
