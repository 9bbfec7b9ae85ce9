// The client's own link against the stand-in server: the requests as the
// client sends them and the replies as it reads them.

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "foundation/net/ServerFunctions.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/TestSupport.h"

namespace {

TEST_F(StandInServerTest, TheClientsLinkWorksAgainstIt) {
  testsupport::TempWorkFolder work;
  TClientSocket socket("127.0.0.1", server.Port());
  ASSERT_TRUE(socket.Open());
  TLink link(socket);

  TUserRecord user;
  // The link fills this record from the login reply. Zeroing it first means a level of 11 below
  // can only have come from the server.
  std::memset(&user, 0, sizeof user);
  std::string message, system;
  ASSERT_TRUE(link.Login("admin", "secret1", "Login|test", 2, 1, &user, message, system)) << message;
  EXPECT_EQ(user.Level, 11);
  EXPECT_EQ(message, "Welcome Administrator Account");

  std::string names;
  for (const auto& t : StandInCatalog()) names += t.Name + "\r\n";
  // The string goes in as table names separated by CRLF and comes back holding the reply, so after
  // this call names begins with the number 1 and no longer lists the tables.
  ASSERT_TRUE(link.BindTables(names));
  EXPECT_EQ(names.substr(0, 3), "1\r\n");

  const std::int32_t vare = 9;
  std::string rec = NewRecord(1972);
  // The write puts the new record number into the caller's buffer, which is why rec itself is
  // checked next. With 0 as the last argument the record is still locked afterwards, until
  // UnlockRecord lets it go.
  ASSERT_TRUE(link.WriteRecord(vare, rec.data(), 1972, 0));
  EXPECT_EQ(HeaderOf(rec).RecNo, 1);
  EXPECT_TRUE(link.IsRecordLocked(vare, 1));
  ASSERT_TRUE(link.UnlockRecord(vare, 1));
  EXPECT_FALSE(link.IsRecordLocked(vare, 1));
  std::string back(1972, '\0');
  ASSERT_TRUE(link.ReadRecord(vare, 1, 0, back.data(), 1972));
  EXPECT_EQ(HeaderOf(back).RecNo, 1);
  std::int32_t sys = 0, id = 0;
  ASSERT_TRUE(link.GetSysRecId(vare, 1, sys, id));
  EXPECT_EQ(sys, 1);
  EXPECT_EQ(id, 1);

  TStrFpList list;
  // CurrentLan is shared by the whole program, so the old value is kept here and put back after
  // the list checks.
  const std::uint16_t lan = CurrentLan;
  CurrentLan = 2;  // the titles come in the current language
  ASSERT_TRUE(link.RequestList(2, 1, 1, 1, 0, 0, 0, "", list));
  ASSERT_EQ(list.ColumnCount(), 9);
  EXPECT_EQ(list.ColumnTitle(0), "T");
  EXPECT_EQ(list.ColumnTitle(1), "Code");
  EXPECT_EQ(list.ColumnType(3), 'J');
  EXPECT_EQ(list.ColumnType(7), 'D');
  // One line, for the one record written above.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetFp(0), 1);
  CurrentLan = lan;

  ASSERT_TRUE(link.WriteServerConfig("Backup.CFG", "Path=x\r\n"));
  std::string text;
  ASSERT_TRUE(link.ReadServerConfig("Backup.CFG", text));
  EXPECT_EQ(text, "Path=x\r\n");
  std::int32_t i1 = 0, i2 = 0;
  ASSERT_TRUE(link.QueryI2(vare, TableFn::LockOwner, i1, i2));
  EXPECT_EQ(i1, 0);
  EXPECT_TRUE(link.Logout(""));
}

}  // namespace
