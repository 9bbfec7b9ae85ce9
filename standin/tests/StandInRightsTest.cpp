// The rights of the stand-in server, tried as an outside client would: each
// kind of login (member, customer, sub-packer, staff at level 0, staff at
// level 3 without access areas, a clerk with the areas of its work, the
// administrator) against the records, lists, settings files, files and
// secrets of another. What a login is not entitled to is refused; what it
// is entitled to is still served.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <unistd.h>

#include "records/archive/DocRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

namespace fs = std::filesystem;

template <class T>
T As(const std::string& bytes) {
  T r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}
template <class T>
std::string Bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

std::string Areas(std::initializer_list<int> areas) { return AccessAreas(areas); }

class StandInRights : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    admin_ = Client();
    users_ = admin_->TableNo("USER");
    members_ = admin_->TableNo("Medlem");
    deliveries_ = admin_->TableNo("Levering");
    suppliers_ = admin_->TableNo("LEV");
    ASSERT_GT(users_, 0);
    ASSERT_GT(members_, 0);
    ASSERT_GT(deliveries_, 0);
    ASSERT_GT(suppliers_, 0);
    memberA_ = AddMember(1001, "Aasen", "");
    memberB_ = AddMember(1002, "Berg", "");
    customer_ = AddMember(2001, "Kjøpesenteret", "KUNDE");
    deliveryA_ = AddDelivery(memberA_);
    deliveryB_ = AddDelivery(memberB_);
    supplier_ = AddSupplier("Leverandøren AS");
    AddShapedUser("member", 3, [&](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = memberA_;
    });
    AddShapedUser("customer", 3, [&](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = customer_;
    });
    AddShapedUser("subpack", 3, [](TUserRecord& u) { u.IsSubPacker = 1; });
    AddShapedUser("level0", 0, [](TUserRecord&) {});
    AddShapedUser("level1", 1, [](TUserRecord&) {});
    AddShapedUser("level3", 3, [](TUserRecord&) {});
    // A clerk with the areas of its work: members, suppliers, fruit
    // reception, users and system settings.
    AddShapedUser("clerk", 5, [](TUserRecord& u) { u.Access.set(Areas({2, 19, 20, 39, 43})); });
    // The member login's outside-service accounts.
    TUserRecord m = AsUser(ReadUser("member"));
    m.EpcisPassword.set("epcis-secret");
    m.ZadoPassword.set("zado-secret");
    std::string rec = Bytes(m);
    ASSERT_TRUE(admin_->Write(users_, rec, 1));
  }

  std::unique_ptr<TStandInTestClient> Login(const std::string& code) {
    if (code == "admin") return Client();
    return Client(code, "pw-" + code);
  }

  void AddShapedUser(const std::string& code, std::int32_t level,
                     const std::function<void(TUserRecord&)>& shape) {
    fps_[code] = StandInServerTest::AddShapedUser(code, "pw-" + code, level, shape);
  }
  std::string ReadUser(const std::string& code) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(users_, fps_[code], 0, rec, sizeof(TUserRecord)));
    return rec;
  }

  std::int32_t AddMember(std::int32_t nr, const std::string& name, const std::string& type) {
    TMedlemRecord m;
    std::memset(&m, 0, sizeof m);
    m.Header.Flags = 1;
    m.MedlemsNr = nr;
    m.EtterNavn.set(name);
    m.MedlemType.set(type);
    std::string rec = Bytes(m);
    EXPECT_TRUE(admin_->Write(members_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  std::int32_t AddDelivery(std::int32_t member) {
    TLeveringRecord d;
    std::memset(&d, 0, sizeof d);
    d.Header.Flags = 1;
    d.MedlemFp = member;
    std::string rec = Bytes(d);
    EXPECT_TRUE(admin_->Write(deliveries_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  std::int32_t AddSupplier(const std::string& name) {
    TLevRecord l;
    std::memset(&l, 0, sizeof l);
    l.Header.Flags = 1;
    l.Name.set(name);
    std::string rec = Bytes(l);
    EXPECT_TRUE(admin_->Write(suppliers_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // Reads a stored record of a table (size from the template type).
  template <class T>
  bool Read(TStandInTestClient& c, std::int32_t table, std::int32_t fp, T& out) {
    std::string rec;
    if (!c.Read(table, fp, 0, rec, sizeof(T))) return false;
    out = As<T>(rec);
    return true;
  }

  // The record numbers of a list's lines (view type 1, view 1).
  std::vector<std::int32_t> ListFps(TStandInTestClient& c, std::int32_t table) {
    std::vector<std::int32_t> fps;
    EXPECT_TRUE(c.Request(3, table, [](TFieldStream& s) {
      s.WriteInt16(1);
      s.WriteInt16(1);
      s.WriteInt32(1);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
    }, true));
    TListReply list;
    EXPECT_TRUE(list.Read(c.Reply()));
    for (const auto& l : list.Lines)
      if (l.Fp > 0) fps.push_back(l.Fp);
    return fps;
  }

  // A settings file of the server: read (201) and write (202).
  bool ReadSettings(TStandInTestClient& c, const std::string& file, std::string& text) {
    TStandInTestClient::TQuery q;
    q.S1 = file;
    EXPECT_TRUE(c.Query(0, ServerFn::ReadServerConfig, q));
    text = q.S2;
    return c.Result == 1 && q.I1 == 1;
  }
  bool WriteSettings(TStandInTestClient& c, const std::string& file, const std::string& text) {
    TStandInTestClient::TQuery q;
    q.S1 = file;
    q.S2 = text;
    EXPECT_TRUE(c.Query(0, ServerFn::WriteServerConfig, q));
    return c.Result == 1 && q.I1 == 1;
  }

  // File blocks of the main link: upload one block, download block 0.
  std::int32_t Upload(TStandInTestClient& c, const std::string& path, const std::string& data) {
    EXPECT_TRUE(c.Request(64, 0, [&](TFieldStream& s) {
      s.WriteText(path);
      s.WriteInt32(0);
      s.WriteDouble(45000);
      s.WriteInt32(static_cast<std::int32_t>(data.size()));
      s.WriteBlock(data.data(), static_cast<std::int64_t>(data.size()));
    }, true));
    return c.Result;
  }
  std::string Download(TStandInTestClient& c, const std::string& path) {
    EXPECT_TRUE(c.Request(66, 0, [&](TFieldStream& s) {
      s.WriteText(path);
      s.WriteInt32(0);
      s.WriteInt32(1);
    }, true));
    std::int32_t length = 0;
    c.Reply().ReadInt32(length);
    std::string block(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length <= 0 || !c.Reply().ReadBlock(block.data(), length)) return {};
    return block;
  }
  // A folder listing of the file service; Result < 1 when refused.
  std::string List(const std::string& code, const std::string& folder, std::int32_t& result) {
    TStandInTestClient f(server.FilePort());
    EXPECT_TRUE(f.Login(code, code == "admin" ? "secret1" : "pw-" + code, 2, "Replicate"));
    EXPECT_TRUE(f.Request(72, 0, [&](TFieldStream& s) {
      s.WriteText(folder);
      s.WriteText("*.*");
    }));
    result = f.Result;
    std::string listing;
    f.Reply().ReadLongText(listing);
    return listing;
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::int32_t users_ = 0, members_ = 0, deliveries_ = 0, suppliers_ = 0;
  std::int32_t memberA_ = 0, memberB_ = 0, customer_ = 0, deliveryA_ = 0, deliveryB_ = 0;
  std::int32_t supplier_ = 0;
  std::map<std::string, std::int32_t> fps_;
};

// ---------------------------------------------------------------------------
// Writes

TEST_F(StandInRights, WritesFollowKindLevelAreaAndOwnership) {
  struct TCase {
    const char* login;
    const char* what;
    bool served;
  };
  const TCase cases[] = {
      {"member", "new supplier", false},
      {"member", "administrator's supplier", false},
      {"member", "another member's delivery", false},
      {"member", "another member", false},
      {"member", "own member", true},
      {"customer", "new supplier", false},
      {"customer", "another member", false},
      {"subpack", "new member", false},
      {"level0", "another member", false},
      {"level0", "new member", false},
      {"level3", "another member", false},
      {"level3", "new member", false},
      {"level3", "new supplier", false},
      {"level3", "new delivery", false},
      {"level3", "administrator's supplier", false},
      {"clerk", "another member", true},
      {"clerk", "new member", true},
      {"clerk", "new supplier", true},
      {"clerk", "administrator's supplier", true},
      {"clerk", "new delivery", true},
      {"clerk", "another member's delivery", true},
      {"admin", "new member", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + ": " + k.what);
    auto c = Login(k.login);
    const std::string what = k.what;
    std::int32_t table = 0, fp = 0;
    std::string rec;
    if (what == "new supplier" || what == "administrator's supplier") {
      table = suppliers_;
      TLevRecord l{};
      if (what == "new supplier") l.Header.Flags = 1; else ASSERT_TRUE(Read(*admin_, table, fp = supplier_, l));
      l.Name.set(std::string("by ") + k.login);
      rec = Bytes(l);
    } else if (what == "new member" || what == "another member" || what == "own member") {
      table = members_;
      TMedlemRecord m{};
      if (what == "new member") m.Header.Flags = 1;
      else ASSERT_TRUE(Read(*admin_, table, fp = what == "own member" ? memberA_ : memberB_, m));
      m.Adresse.set(std::string("by ") + k.login);
      rec = Bytes(m);
    } else {
      table = deliveries_;
      TLeveringRecord d{};
      if (what == "new delivery") { d.Header.Flags = 1; d.MedlemFp = memberB_; }
      else ASSERT_TRUE(Read(*admin_, table, fp = deliveryB_, d));
      d.LeveringNr = 123;
      rec = Bytes(d);
    }
    const std::string before = fp > 0 ? [&] {
      std::string b;
      admin_->Read(table, fp, 0, b, static_cast<std::int32_t>(rec.size()));
      return b;
    }() : std::string();
    std::string sent = rec;
    EXPECT_EQ(c->Write(table, sent, 1), k.served);
    if (!k.served && fp > 0) {
      std::string after;
      ASSERT_TRUE(admin_->Read(table, fp, 0, after, static_cast<std::int32_t>(rec.size())));
      EXPECT_EQ(after, before) << "the stored record changed";
    }
  }
}

TEST_F(StandInRights, AMemberLoginMayNotMoveARecordToItselfOrAway) {
  auto member = Login("member");
  // Another member's delivery made its own: refused.
  TLeveringRecord d{};
  ASSERT_TRUE(Read(*admin_, deliveries_, deliveryB_, d));
  d.MedlemFp = memberA_;
  std::string rec = Bytes(d);
  EXPECT_FALSE(member->Write(deliveries_, rec, 1));
  // Fields: its own it writes and makes; another's, or its own given away,
  // it does not.
  const std::int32_t fields = admin_->TableNo("Felt");
  auto field = [&](std::int32_t owner, const char* name) {
    TFeltRecord f;
    std::memset(&f, 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = owner;
    f.FeltNavn.set(name);
    return f;
  };
  std::string own = Bytes(field(memberA_, "Own"));
  ASSERT_TRUE(member->Write(fields, own, 1));
  TFeltRecord stored = As<TFeltRecord>(own);
  stored.FeltNavn.set("Renamed");
  rec = Bytes(stored);
  EXPECT_TRUE(member->Write(fields, rec, 1));
  stored.MedlemFp = memberB_;
  rec = Bytes(stored);
  EXPECT_FALSE(member->Write(fields, rec, 1));
  std::string others = Bytes(field(memberB_, "Not mine"));
  EXPECT_FALSE(member->Write(fields, others, 1));
  others = Bytes(field(memberB_, "Theirs"));
  ASSERT_TRUE(admin_->Write(fields, others, 1));
  TFeltRecord theirs = As<TFeltRecord>(others);
  theirs.MedlemFp = memberA_;
  rec = Bytes(theirs);
  EXPECT_FALSE(member->Write(fields, rec, 1));
  TFeltRecord check{};
  ASSERT_TRUE(Read(*admin_, fields, HeaderOf(others).RecNo, check));
  EXPECT_EQ(check.MedlemFp, memberB_);
}

// ---------------------------------------------------------------------------
// Reads and lists

TEST_F(StandInRights, ReadsAndListsKeepToWhatTheLoginOwns) {
  auto member = Login("member");
  // Users: its own record with its own secrets; no other user, no list.
  TUserRecord u{};
  ASSERT_TRUE(Read(*member, users_, fps_["member"], u));
  EXPECT_EQ(u.EpcisPassword.get(), "epcis-secret");
  EXPECT_EQ(u.ZadoPassword.get(), "zado-secret");
  EXPECT_TRUE(u.Password.empty());
  EXPECT_FALSE(Read(*member, users_, fps_["clerk"], u));
  EXPECT_FALSE(Read(*member, users_, 1, u));
  EXPECT_EQ(ListFps(*member, users_), std::vector<std::int32_t>{fps_["member"]});
  // Deliveries: its own only.
  TLeveringRecord d{};
  EXPECT_TRUE(Read(*member, deliveries_, deliveryA_, d));
  EXPECT_FALSE(Read(*member, deliveries_, deliveryB_, d));
  EXPECT_EQ(ListFps(*member, deliveries_), std::vector<std::int32_t>{deliveryA_});
  // Members: its own only; suppliers: none.
  EXPECT_EQ(ListFps(*member, members_), std::vector<std::int32_t>{memberA_});
  TLevRecord l{};
  EXPECT_FALSE(Read(*member, suppliers_, supplier_, l));
  EXPECT_TRUE(ListFps(*member, suppliers_).empty());
  // A customer the same, with its own member.
  auto customer = Login("customer");
  EXPECT_EQ(ListFps(*customer, members_), std::vector<std::int32_t>{customer_});
  EXPECT_TRUE(ListFps(*customer, deliveries_).empty());

  // Staff read every user, but another user's secrets stay blank.
  auto level0 = Login("level0");
  ASSERT_TRUE(Read(*level0, users_, fps_["member"], u));
  EXPECT_EQ(u.Code.get(), "member");
  EXPECT_EQ(u.EpcisPassword.get(), "");
  EXPECT_EQ(u.ZadoPassword.get(), "");
  EXPECT_EQ(ListFps(*level0, deliveries_).size(), 2u);
  EXPECT_EQ(ListFps(*level0, members_).size(), 3u);
  // The administrator too gets them blank: they are the member's.
  ASSERT_TRUE(Read(*admin_, users_, fps_["member"], u));
  EXPECT_EQ(u.EpcisPassword.get(), "");
}

TEST_F(StandInRights, ABlankSecretReceivedKeepsTheStoredOne) {
  // The administrator saves the member's user record as it got it (blank
  // secrets): the stored secrets stay.
  TUserRecord u{};
  ASSERT_TRUE(Read(*admin_, users_, fps_["member"], u));
  u.Name.set("Renamed");
  std::string rec = Bytes(u);
  ASSERT_TRUE(admin_->Write(users_, rec, 1));
  auto member = Login("member");
  ASSERT_TRUE(Read(*member, users_, fps_["member"], u));
  EXPECT_EQ(u.Name.get(), "Renamed");
  EXPECT_EQ(u.EpcisPassword.get(), "epcis-secret");
  // The user itself, who is given it, replaces it, and clears it with a
  // blank.
  u.EpcisPassword.set("epcis-new");
  rec = Bytes(u);
  ASSERT_TRUE(member->Write(users_, rec, 1));
  ASSERT_TRUE(Read(*member, users_, fps_["member"], u));
  EXPECT_EQ(u.EpcisPassword.get(), "epcis-new");
  u.EpcisPassword.clear();
  rec = Bytes(u);
  ASSERT_TRUE(member->Write(users_, rec, 1));
  ASSERT_TRUE(Read(*member, users_, fps_["member"], u));
  EXPECT_EQ(u.EpcisPassword.get(), "");
  EXPECT_EQ(u.ZadoPassword.get(), "zado-secret");
}

// ---------------------------------------------------------------------------
// User records and passwords

TEST_F(StandInRights, UsersAreSetUpWithTheUserAreaAndNoHigherThanTheWriter) {
  struct TCase {
    const char* writer;
    const char* target;
    bool served;
  };
  const TCase cases[] = {
      {"level3", "member", false},  // no "Oppsett brukere"
      {"subpack", "member", false},
      {"member", "customer", false},
      {"clerk", "member", true},  // the area and a level at least the member's
      {"clerk", "admin", false},  // the administrator's level is above the clerk's
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.writer) + " resets the password of " + k.target);
    auto c = Login(k.writer);
    const std::int32_t fp = std::string(k.target) == "admin" ? 1 : fps_[k.target];
    TUserRecord u{};
    ASSERT_TRUE(Read(*admin_, users_, fp, u));
    const std::string password = std::string("taken-by-") + k.writer;
    u.Password.set(password);
    std::string rec = Bytes(u);
    EXPECT_EQ(c->Write(users_, rec, 1), k.served);
    TStandInTestClient probe(server.Port());
    EXPECT_EQ(probe.Login(std::string(k.target), password), k.served);
  }
}

TEST_F(StandInRights, AUserChangesOnItsOwnRecordOnlyWhatIsItsOwnToChoose) {
  auto level3 = Login("level3");
  TUserRecord u{};
  ASSERT_TRUE(Read(*level3, users_, fps_["level3"], u));
  u.Access.set(Areas({19, 39, 43}));
  u.LoginKind = 0;
  u.MaySendSms = 1;
  u.EMail.set("me@fruit.example");
  u.Password.set("my-new-pw");
  std::string rec = Bytes(u);
  ASSERT_TRUE(level3->Write(users_, rec, 1));
  ASSERT_TRUE(Read(*admin_, users_, fps_["level3"], u));
  EXPECT_EQ(u.EMail.get(), "me@fruit.example");
  EXPECT_EQ(u.Access.get(), "");
  EXPECT_EQ(u.MaySendSms, 0);
  TStandInTestClient again(server.Port());
  EXPECT_TRUE(again.Login("level3", "my-new-pw"));
  // Still without "Endre medlemmer".
  TMedlemRecord m{};
  ASSERT_TRUE(Read(again, members_, memberB_, m));
  rec = Bytes(m);
  EXPECT_FALSE(again.Write(members_, rec, 1));
}

// ---------------------------------------------------------------------------
// Settings files

TEST_F(StandInRights, SettingsFilesAreReadAndWrittenByTheirOwnRules) {
  ASSERT_TRUE(WriteSettings(*admin_, "Replication.cfg", "ReplicateName1=Office\r\n"));
  ASSERT_TRUE(WriteSettings(*admin_, "Secret.cfg", "Key=1\r\n"));
  ASSERT_TRUE(WriteSettings(*admin_, "Person.cfg", "Def_1=Title\r\n"));
  struct TCase {
    const char* login;
    const char* file;
    bool write;
    bool served;
  };
  const TCase cases[] = {
      {"member", "Replication.cfg", false, false},
      {"member", "Secret.cfg", false, false},
      {"member", "Person.cfg", false, false},
      {"customer", "Backup.CFG", false, false},
      {"level3", "Replication.cfg", true, false},
      {"level3", "Replication.cfg", false, false},
      {"level3", "Secret.cfg", false, false},
      {"level3", "Person.cfg", false, true},
      {"level3", "Person.cfg", true, false},
      {"subpack", "Person.cfg", false, true},
      {"clerk", "Person.cfg", true, true},
      {"clerk", "Replication.cfg", true, false},
      {"admin", "Replication.cfg", true, true},
      {"admin", "Secret.cfg", false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + (k.write ? " writes " : " reads ") + k.file);
    auto c = Login(k.login);
    std::string text;
    if (k.write) {
      EXPECT_EQ(WriteSettings(*c, k.file, std::string("By=") + k.login + "\r\n"), k.served);
      ASSERT_TRUE(ReadSettings(*admin_, k.file, text));
      EXPECT_EQ(text.find(std::string("By=") + k.login) != std::string::npos, k.served) << text;
    } else {
      EXPECT_EQ(ReadSettings(*c, k.file, text), k.served);
      if (!k.served) {
        EXPECT_TRUE(text.empty());
      }
    }
  }
}

// The login of the buyers' web service: staff logins of the saving level
// that dispatch waybills (or exchange orders, or set the system up) read it,
// the system set-up writes it; sub-packers keep theirs in their own user
// record and read none of it.
TEST_F(StandInRights, TheWebServiceLoginFileGoesToEntitledStaffOnly) {
  AddShapedUser("dispatch", 4, [](TUserRecord& u) { u.Access.set(Areas({27})); });
  ASSERT_TRUE(WriteSettings(*admin_, "GHLevering.CFG", "User=zado\r\nPassword=secret\r\n"));
  struct TCase {
    const char* login;
    bool write;
    bool served;
  };
  const TCase cases[] = {
      {"member", false, false},  {"customer", false, false}, {"subpack", false, false},
      {"level0", false, false},  {"level1", false, false},   {"level3", false, false},
      {"dispatch", false, true}, {"clerk", false, true},     {"admin", false, true},
      {"subpack", true, false},  {"level3", true, false},    {"dispatch", true, false},
      {"clerk", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + (k.write ? " writes" : " reads"));
    auto c = Login(k.login);
    std::string text;
    if (k.write) {
      EXPECT_EQ(WriteSettings(*c, "GHLevering.CFG", std::string("User=") + k.login + "\r\n"),
                k.served);
      ASSERT_TRUE(ReadSettings(*admin_, "GHLevering.CFG", text));
      EXPECT_EQ(text.find(std::string("User=") + k.login) != std::string::npos, k.served) << text;
    } else {
      EXPECT_EQ(ReadSettings(*c, "GHLevering.CFG", text), k.served);
      EXPECT_EQ(text.find("secret") != std::string::npos, k.served) << text;
    }
  }
}

// The pallet pool's endpoint and default account: the logins that report
// pallets read it (the pallet or waybill area), no member and no staff
// login without those areas; the system set-up writes it.
TEST_F(StandInRights, ThePalletPoolSettingsGoToReportingLoginsOnly) {
  AddShapedUser("pallets", 3, [](TUserRecord& u) { u.Access.set(Areas({26})); });
  AddShapedUser("packer", 3, [](TUserRecord& u) {
    u.IsSubPacker = 1;
    u.Access.set(Areas({27}));
  });
  ASSERT_TRUE(WriteSettings(*admin_, "PalletPool.cfg", "DefaultPassword=pool-secret\r\n"));
  struct TCase {
    const char* login;
    bool write;
    bool served;
  };
  const TCase cases[] = {
      {"member", false, false}, {"customer", false, false}, {"subpack", false, false},
      {"level3", false, false}, {"pallets", false, true},   {"packer", false, true},
      {"admin", false, true},   {"pallets", true, false},   {"clerk", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + (k.write ? " writes" : " reads"));
    auto c = Login(k.login);
    std::string text;
    if (k.write) {
      EXPECT_EQ(WriteSettings(*c, "PalletPool.cfg", std::string("DefaultUser=") + k.login + "\r\n"),
                k.served);
    } else {
      EXPECT_EQ(ReadSettings(*c, "PalletPool.cfg", text), k.served);
      EXPECT_EQ(text.find("pool-secret") != std::string::npos, k.served) << text;
    }
  }
}

// A file saved into the file area (a dispatch log below "EDI\"): made with
// its folder inside the data folder; a path that climbs out, a name with a
// separator and a login the folder's rule refuses are turned away.
TEST_F(StandInRights, ASavedFileStaysInsideTheDataFolder) {
  auto save = [&](TStandInTestClient& c, const std::string& folder, const std::string& name,
                  std::int32_t create) {
    TStandInTestClient::TQuery q;
    q.S1 = folder;
    q.S2 = name;
    q.S3 = "RES=OK\r\n";
    q.I1 = create;
    EXPECT_TRUE(c.Query(0, ServerFn::SaveServerFile, q));
    return c.Result == 1 ? q.I1 : 0;
  };
  auto FileText = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto level3 = Login("level3");
  auto member = Login("member");
  EXPECT_EQ(save(*level3, "EDI\\2026\\ZADO", "CONSIGNMENT_ZADO_OK_   42_x.XML", 1), 1);
  EXPECT_EQ(FileText(server.DataFolder() + "/EDI/2026/ZADO/CONSIGNMENT_ZADO_OK_   42_x.XML"), "RES=OK\r\n");
  EXPECT_EQ(save(*level3, "EDI\\2026\\BAMA", "log.txt", 0), -3);
  EXPECT_EQ(save(*level3, "EDI\\..\\..\\escape", "log.txt", 1), -1);
  EXPECT_EQ(save(*level3, "EDI\\2026", "..\\..\\log.txt", 1), -1);
  EXPECT_EQ(save(*level3, "EDI\\2026", "a/b.txt", 1), -1);
  EXPECT_EQ(save(*level3, "\\\\host\\share", "log.txt", 1), -1);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(server.DataFolder()).parent_path() / "escape"));
  EXPECT_NE(save(*member, "EDI\\2026\\ZADO", "member.txt", 1), 1);
}

// The EDI exchange's secrets: the profiles with their passwords for staff
// who exchange EDI files and the system set-up; the COOP exchange server's
// address and password for sub-packers (their COOP profile) and staff.
TEST_F(StandInRights, TheEdiExchangeSecretsGoOnlyToTheirLogins) {
  ASSERT_TRUE(WriteSettings(*admin_, "EDI_Order.cfg", "Password1=ftp-secret\r\n"));
  ASSERT_TRUE(WriteSettings(*admin_, "EDICoop.cfg", "Password=coop-secret\r\n"));
  struct TCase {
    const char* login;
    const char* file;
    bool write;
    bool served;
  };
  const TCase cases[] = {
      {"member", "EDI_Order.cfg", false, false},
      {"customer", "EDI_Order.cfg", false, false},
      {"subpack", "EDI_Order.cfg", false, false},
      {"level3", "EDI_Order.cfg", false, false},
      {"clerk", "EDI_Order.cfg", false, true},
      {"level3", "EDI_Order.cfg", true, false},
      {"clerk", "EDI_Order.cfg", true, true},
      {"member", "EDICoop.cfg", false, false},
      {"customer", "EDICoop.cfg", false, false},
      {"subpack", "EDICoop.cfg", false, true},
      {"level3", "EDICoop.cfg", false, true},
      {"subpack", "EDICoop.cfg", true, false},
      {"level3", "EDICoop.cfg", true, false},
      {"clerk", "EDICoop.cfg", true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + (k.write ? " writes " : " reads ") + k.file);
    auto c = Login(k.login);
    std::string text;
    if (k.write) {
      EXPECT_EQ(WriteSettings(*c, k.file, std::string("By=") + k.login + "\r\n"), k.served);
      ASSERT_TRUE(ReadSettings(*admin_, k.file, text));
      EXPECT_EQ(text.find(std::string("By=") + k.login) != std::string::npos, k.served) << text;
    } else {
      EXPECT_EQ(ReadSettings(*c, k.file, text), k.served);
      EXPECT_EQ(text.find("secret") != std::string::npos, k.served) << text;
    }
  }
}

// ---------------------------------------------------------------------------
// Files

TEST_F(StandInRights, ArchiveReplicationAndConfigurationFoldersTakeTheirLevelsForWrites) {
  AddShapedUser("level4", 4, [](TUserRecord&) {});
  AddShapedUser("level8", 8, [](TUserRecord&) {});
  AddShapedUser("level9", 9, [](TUserRecord&) {});
  AddShapedUser("level10", 10, [](TUserRecord&) {});
  AddShapedUser("subpack8", 8, [](TUserRecord& u) { u.IsSubPacker = 1; });
  struct TCase {
    const char* login;
    const char* path;
    bool written;
  };
  const TCase cases[] = {
      // The archive's files: staff logins of the publish level.
      {"member", "DOCS\\2026_03_01-10-00-00-000", false},
      {"customer", "DOCS\\2026_03_01-10-00-00-001", false},
      {"subpack8", "DOCS\\2026_03_01-10-00-00-002", false},
      {"level3", "DOCS\\2026_03_01-10-00-00-003", false},
      {"level4", "DOCS\\2026_03_01-10-00-00-004", true},
      // What comes in for replication: the restore level, however the
      // path is spelt.
      {"level8", "REPLICATE\\IN\\r.xml", false},
      {"level8", "REPLICATE\\\\IN\\\\r.xml", false},
      {"level8", "/replicate/./in/r.xml", false},
      {"level8", "REPLICATE\\OUT\\r.xml", true},
      {"level9", "REPLICATE\\IN\\r.xml", true},
      // The server's configuration: the administrator level.
      {"level9", "CONFIG\\Login.cfg", false},
      {"level10", "CONFIG\\Other.cfg", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + " uploads " + k.path);
    auto c = Login(k.login);
    const std::int32_t result = Upload(*c, k.path, "data");
    EXPECT_EQ(result == 1, k.written) << result;
    if (!k.written) {
      EXPECT_EQ(result, -2);
    }
  }
  // A member login does not even read the archive's files.
  auto member = Login("member");
  EXPECT_TRUE(Download(*member, "DOCS\\2026_03_01-10-00-00-004").empty());
  EXPECT_EQ(member->Result, -2);
  auto level3 = Login("level3");
  EXPECT_EQ(Download(*level3, "DOCS\\2026_03_01-10-00-00-004"), "data");
}

TEST_F(StandInRights, FilesFollowTheRightsOfTheirFolder) {
  // A backup file of every member in TMP\\, made by the administration.
  ASSERT_EQ(Upload(*admin_, "TMP\\1-Backup001.xml", "<every member/>"), 1);
  ASSERT_EQ(Upload(*admin_, "CONFIG\\Login.cfg", "DeveloperUserCode=nobody\\r\\n"), 1);
  ASSERT_EQ(Upload(*admin_, "REPLICATE\\IN\\r.xml", "<records/>"), 1);
  ASSERT_EQ(Upload(*admin_, "top.txt", "shared"), 1);
  struct TCase {
    const char* login;
    const char* path;
    bool served;
  };
  const TCase cases[] = {
      {"member", "TMP\\1-Backup001.xml", false},
      {"level1", "TMP\\1-Backup001.xml", false},
      {"level3", "CONFIG\\Login.cfg", false},
      {"level3", "REPLICATE\\IN\\r.xml", false},
      {"member", "top.txt", false},
      {"customer", "top.txt", false},
      {"level1", "top.txt", true},
      {"admin", "TMP\\1-Backup001.xml", true},
      {"admin", "CONFIG\\Login.cfg", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + " downloads " + k.path);
    auto c = Login(k.login);
    const std::string got = Download(*c, k.path);
    EXPECT_EQ(!got.empty(), k.served);
    if (!k.served) {
      EXPECT_EQ(c->Result, -2);
    }
  }
  // Listings: a member lists neither the top folder nor another's files in
  // TMP\; the administrator lists them all.
  std::int32_t result = 0;
  List("member", "\\", result);
  EXPECT_EQ(result, -2);
  std::string listing = List("level1", "TMP\\", result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(listing.find("Backup001"), std::string::npos) << listing;
  listing = List("admin", "TMP\\", result);
  EXPECT_NE(listing.find("1-Backup001.xml"), std::string::npos) << listing;
  List("level3", "CONFIG\\", result);
  EXPECT_EQ(result, -2);

  // A login's own export in TMP\ is its own: it lists and fetches it, the
  // others do not, and none overwrites the administration's files there.
  auto member = Login("member");
  ASSERT_EQ(Upload(*member, "TMP\\Medlemmer.csv", "own;export"), 1);
  EXPECT_EQ(Download(*member, "TMP\\Medlemmer.csv"), "own;export");
  listing = List("member", "TMP\\", result);
  EXPECT_EQ(result, 1);
  EXPECT_NE(listing.find("Medlemmer.csv"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("Backup001"), std::string::npos) << listing;
  auto level1 = Login("level1");
  EXPECT_TRUE(Download(*level1, "TMP\\Medlemmer.csv").empty());
  EXPECT_EQ(Upload(*level1, "TMP\\Medlemmer.csv", "overwritten"), -2);
  EXPECT_EQ(Upload(*member, "TMP\\1-Backup001.xml", "overwritten"), -2);
  EXPECT_EQ(Download(*admin_, "TMP\\1-Backup001.xml"), "<every member/>");
}

TEST_F(StandInRights, DatabaseFileNamesAreRefusedAnywhereInTheTree) {
  for (const char* path : {"StandIn.sqlite", "UPLOADED\\StandIn.sqlite", "TMP\\x\\standin.cfg",
                           "REPLICATE\\IN\\StandIn.sqlite-wal"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Upload(*admin_, path, "not a database"), -2);
  }
  EXPECT_FALSE(fs::exists(fs::path(server.DataFolder()) / "UPLOADED" / "StandIn.sqlite"));
  // A copy put there behind the server's back is neither listed nor read.
  fs::create_directories(fs::path(server.DataFolder()) / "UPLOADED");
  std::ofstream(fs::path(server.DataFolder()) / "UPLOADED" / "StandIn.sqlite") << "copy";
  std::int32_t result = 0;
  const std::string listing = List("admin", "UPLOADED\\", result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(listing.find("StandIn"), std::string::npos) << listing;
  EXPECT_TRUE(Download(*admin_, "UPLOADED\\StandIn.sqlite").empty());
}

// ---------------------------------------------------------------------------
// Secrets of the system settings

TEST_F(StandInRights, ServicePasswordsGoToTheRightsOfTheScreensThatUseThem) {
  TSystemConfigRecord stored;
  std::memset(&stored, 0, sizeof stored);
  stored.NLP_Passord.set("nlp-secret");
  stored.RekExpAvrekning.PassWd.set("ftp-secret");
  stored.SMTPPasswd.set("smtp-secret");
  stored.SmsPassword.set("sms-secret");
  stored.Tlf.set("55 00 00 00");
  auto call = [&](TStandInTestClient& c, std::int16_t fn, TSystemConfigRecord& r) {
    const bool ok = c.Request(59, 0, [&](TFieldStream& s) {
      s.WriteInt16(fn);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(sizeof r));
      s.WriteBlock(&r, static_cast<std::int64_t>(sizeof r));
    });
    std::int32_t i1 = 0, i2 = 0, size = 0;
    std::string text;
    EXPECT_TRUE(ok && c.Reply().ReadInt32(i1) && c.Reply().ReadInt32(i2) &&
                c.Reply().ReadText(text) && c.Reply().ReadInt32(size));
    if (size == static_cast<std::int32_t>(sizeof r)) c.Reply().ReadBlock(&r, size);
    return c.Result;
  };
  ASSERT_EQ(call(*admin_, ServerFn::SaveSystemConfig, stored), 1);

  struct TCase {
    const char* login;
    bool nlp, ftp, smtp, sms;
  };
  const TCase cases[] = {
      {"level0", false, false, false, false},
      {"level3", false, false, true, false},
      {"member", false, false, false, false},
      {"subpack", false, false, false, false},
      {"clerk", true, true, true, true},  // "System oppsett"
      {"admin", true, true, true, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.login);
    auto c = Login(k.login);
    TSystemConfigRecord r;
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(call(*c, ServerFn::LoadSystemConfig, r), 1);
    EXPECT_EQ(r.Tlf.get(), "55 00 00 00");
    EXPECT_EQ(r.NLP_Passord.get(), k.nlp ? "nlp-secret" : "");
    EXPECT_EQ(r.RekExpAvrekning.PassWd.get(), k.ftp ? "ftp-secret" : "");
    EXPECT_EQ(r.SMTPPasswd.get(), k.smtp ? "smtp-secret" : "");
    EXPECT_EQ(r.SmsPassword.get(), k.sms ? "sms-secret" : "");
  }

  // Saved back by a login that was given them: a blank clears the one
  // password, the other stays as sent.
  TSystemConfigRecord blank = stored;
  blank.NLP_Passord.clear();
  blank.Tlf.set("55 11 11 11");
  auto clerk = Login("clerk");
  ASSERT_EQ(call(*clerk, ServerFn::SaveSystemConfig, blank), 1);
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  ASSERT_EQ(call(*admin_, ServerFn::LoadSystemConfig, r), 1);
  EXPECT_EQ(r.Tlf.get(), "55 11 11 11");
  EXPECT_EQ(r.NLP_Passord.get(), "");
  EXPECT_EQ(r.SmsPassword.get(), "sms-secret");
}

// ---------------------------------------------------------------------------
// Server functions

TEST_F(StandInRights, ServerFunctionsAnswerOnlyTheLoginsOfTheirTable) {
  struct TCase {
    const char* login;
    std::int32_t table;
    std::int16_t function;
    bool served;
  };
  const TCase cases[] = {
      {"member", 0, ServerFn::LoggedInUsers, false},
      {"level3", 0, ServerFn::LoggedInUsers, false},
      {"admin", 0, ServerFn::LoggedInUsers, true},
      {"member", 0, ServerFn::UnlockAll, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.login) + " runs " + std::to_string(k.function));
    auto c = Login(k.login);
    TStandInTestClient::TQuery q;
    ASSERT_TRUE(c->Query(k.table, k.function, q));
    EXPECT_EQ(c->Result == 1, k.served) << q.S1;
  }
  // The member lookups answer a member's login about its own member only.
  auto member = Login("member");
  TStandInTestClient::TQuery q;
  q.I1 = 1002;
  ASSERT_TRUE(member->Query(members_, MedlemFn::FindFpByNr, q));
  EXPECT_EQ(q.I2, 0);
  q = {};
  q.I1 = 1001;
  ASSERT_TRUE(member->Query(members_, MedlemFn::FindFpByNr, q));
  EXPECT_EQ(q.I2, memberA_);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The replication peer

// Starts replication run 1 (request 29); its result and the reply's text.
std::int32_t StartReplication(TStandInTestClient& c, std::string& text) {
  EXPECT_TRUE(c.Request(29, 0, [](TFieldStream& s) {
    s.WriteInt32(1);
    for (int i = 0; i < 5; ++i) s.WriteText("");
  }));
  text.clear();
  c.Reply().ReadText(text);
  return c.Result;
}

TEST_F(StandInRights, TheReplicationPeerLiesInsideTheRootTheServerAllows) {
  // A peer folder outside the server's ReplicationPeerRoot (the test
  // servers allow the temporary folder) is refused, even to the
  // administrator who wrote the settings file.
  ASSERT_TRUE(WriteSettings(*admin_, "Replication.cfg", "StandInPeerFolder=/\r\n"));
  std::string text;
  EXPECT_EQ(StartReplication(*admin_, text), 0);
  EXPECT_NE(text.find("not allowed"), std::string::npos) << text;
  // Inside the root the run is taken.
  const fs::path peer = fs::temp_directory_path() / ("brim-rights-peer-" + std::to_string(::getpid()));
  fs::create_directories(peer);
  ASSERT_TRUE(WriteSettings(*admin_, "Replication.cfg", "StandInPeerFolder=" + peer.string() + "\r\n"));
  EXPECT_EQ(StartReplication(*admin_, text), 1) << text;
  std::error_code ec;
  fs::remove_all(peer, ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// The privacy notice

TEST_F(StandInRights, MembersReadThePrivacyNoticeAndNothingElseOfTheArchive) {
  const std::int32_t docs = admin_->TableNo("DOC");
  ASSERT_GT(docs, 0);
  auto addDocument = [&](const std::string& Title, const std::string& File) {
    std::string rec = NewRecord(DocRecordSize);
    TDocRecord r = As<TDocRecord>(rec);
    r.Tittel.set(Title);
    r.ServerFileName.set(File);
    rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(docs, rec, 1)) << Title;
    EXPECT_EQ(Upload(*admin_, "DOCS\\" + File, Title), 1) << File;
    return HeaderOf(rec).RecNo;
  };
  const std::int32_t notice = addDocument("Personvern", "2026_01_05-10-00-00-000");
  const std::int32_t other = addDocument("Styrereferat", "2026_01_05-10-00-00-001");
  auto saveNotice = [&](std::int32_t Fp) {
    TSystemConfigRecord r;
    std::memset(&r, 0, sizeof r);
    r.DocGDPRFp = Fp;
    const std::string buffer = Bytes(r);
    ASSERT_TRUE(admin_->Request(59, 0, [&](TFieldStream& s) {
      s.WriteInt16(ServerFn::SaveSystemConfig);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
      s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    }));
    ASSERT_EQ(admin_->Result, 1);
  };
  // What a login reaches: the two records, and the two files.
  struct TReach {
    bool Notice, Other, NoticeFile, OtherFile;
    bool operator==(const TReach&) const = default;
  };
  auto reach = [&](TStandInTestClient& c) {
    std::string rec;
    TReach r{};
    r.Notice = c.Read(docs, notice, 0, rec, DocRecordSize);
    r.Other = c.Read(docs, other, 0, rec, DocRecordSize);
    r.NoticeFile = Download(c, "DOCS\\2026_01_05-10-00-00-000") == "Personvern";
    r.OtherFile = Download(c, "DOCS\\2026_01_05-10-00-00-001") == "Styrereferat";
    return r;
  };
  struct TCase {
    const char* Login;
    TReach Before, After;
  };
  const TCase cases[] = {
      {"member", {false, false, false, false}, {true, false, true, false}},
      {"customer", {false, false, false, false}, {true, false, true, false}},
      {"level3", {true, true, true, true}, {true, true, true, true}},
  };
  // No notice named yet: the archive is closed to members.
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.Login) + " before");
    auto c = Login(k.Login);
    EXPECT_TRUE(reach(*c) == k.Before);
  }
  ASSERT_NO_FATAL_FAILURE(saveNotice(notice));
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.Login) + " after");
    auto c = Login(k.Login);
    EXPECT_TRUE(reach(*c) == k.After);
  }
  auto member = Login("member");
  // Another spelling of the path or another folder gives nothing more.
  for (const char* path : {"DOCS\\..\\DOCS\\2026_01_05-10-00-00-001", "docs/2026_01_05-10-00-00-001",
                           "TMP\\2026_01_05-10-00-00-000"})
    EXPECT_TRUE(Download(*member, path).empty()) << path;
  EXPECT_EQ(Download(*member, "docs/2026_01_05-10-00-00-000"), "Personvern");
  // Nor may the member change the notice, or run the archive's functions.
  std::string rec;
  ASSERT_TRUE(member->Read(docs, notice, 0, rec, DocRecordSize));
  EXPECT_FALSE(member->Write(docs, rec, 0));
  TStandInTestClient::TQuery q;
  q.S1 = "Styrereferat";
  member->Query(docs, DocFn::FindNodeByPath, q);
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(Upload(*member, "DOCS\\2026_01_05-10-00-00-000", "changed"), -2);
  // Once the settings name no notice, the member reads none.
  ASSERT_NO_FATAL_FAILURE(saveNotice(0));
  EXPECT_TRUE(reach(*member) == (TReach{false, false, false, false}));
}

// ---------------------------------------------------------------------------
// A grower's own statements

// The settlement files each grower's statements under "\AVREKNING\" + his
// member number + " AVREKNING\" + the year. A member's login reads that
// folder of its own member and what lies in it: the folders, the statements
// and their stored files, in the archive's tree and document lists; never
// another grower's statements, nor a folder of the same title elsewhere in
// the tree, and it changes none of them.
TEST_F(StandInRights, AGrowerReadsHisOwnStatementsAndNoOtherGrowers) {
  const std::int32_t docs = admin_->TableNo("DOC");
  ASSERT_GT(docs, 0);
  auto folder = [&](const std::string& Path) {
    TStandInTestClient::TQuery q;
    q.S1 = Path;
    q.S2 = "C";
    EXPECT_TRUE(admin_->Query(docs, DocFn::FindNodeByPath, q)) << Path;
    EXPECT_GT(q.I1, 0) << Path;
    return q.I1;
  };
  auto statement = [&](std::int32_t Folder, const std::string& Title, const std::string& File) {
    TDocRecord r = NewActiveRecord<TDocRecord>();
    r.Tittel.set(Title);
    r.Userfn.set(Title + ".PDF");
    r.ServerFileName.set(File);
    r.ParentFp = Folder;
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(docs, rec, 1)) << Title;
    EXPECT_EQ(Upload(*admin_, "DOCS\\" + File, Title), 1) << File;
    return HeaderOf(rec).RecNo;
  };
  const std::int32_t ownFolder = folder("\\AVREKNING\\1001 AVREKNING");
  const std::int32_t ownYear = folder("\\AVREKNING\\1001 AVREKNING\\2026");
  const std::int32_t own = statement(ownYear, "Avregning 1001_00001 EPLE", "2026_09_01-10-00-00-001");
  const std::int32_t otherYear = folder("\\AVREKNING\\1002 AVREKNING\\2026");
  const std::int32_t other =
      statement(otherYear, "Avregning 1002_00002 EPLE", "2026_09_01-10-00-00-002");
  // A folder of the same title that is no statement folder.
  const std::int32_t elsewhere = statement(folder("\\Styret\\1001 AVREKNING"), "Styrereferat",
                                           "2026_09_01-10-00-00-003");

  struct TReach {
    bool OwnFolder, Own, Other, Elsewhere, OwnFile, OtherFile;
    bool operator==(const TReach&) const = default;
  };
  auto reach = [&](TStandInTestClient& c) {
    std::string rec;
    TReach r{};
    r.OwnFolder = c.Read(docs, ownYear, 0, rec, DocRecordSize);
    r.Own = c.Read(docs, own, 0, rec, DocRecordSize);
    r.Other = c.Read(docs, other, 0, rec, DocRecordSize);
    r.Elsewhere = c.Read(docs, elsewhere, 0, rec, DocRecordSize);
    r.OwnFile = Download(c, "DOCS\\2026_09_01-10-00-00-001") == "Avregning 1001_00001 EPLE";
    r.OtherFile = Download(c, "DOCS\\2026_09_01-10-00-00-002") == "Avregning 1002_00002 EPLE";
    return r;
  };
  struct TCase {
    const char* Login;
    TReach Reach;
  };
  const TCase cases[] = {
      // Grower 1001's own login.
      {"member", {true, true, false, false, true, false}},
      // A customer has no statements.
      {"customer", {false, false, false, false, false, false}},
      {"level3", {true, true, true, true, true, true}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Login);
    auto c = Login(k.Login);
    EXPECT_TRUE(reach(*c) == k.Reach);
  }

  auto member = Login("member");
  auto fps = [](const TListReply& List) {
    std::vector<std::int32_t> out;
    for (const auto& l : List.Lines)
      if (l.Fp > 0) out.push_back(l.Fp);
    std::sort(out.begin(), out.end());
    return out;
  };
  // The tree on his folder, as "Avrekninger" opens it: his folder and its
  // year, the year listing documents.
  const TListReply tree = ListReplyOf(*member, docs, DocView::TreeType, DocView::TreeNumber,
                                      "||||\\AVREKNING\\1001 AVREKNING");
  EXPECT_EQ(fps(tree), (std::vector<std::int32_t>{ownFolder, ownYear}));
  for (const auto& l : tree.Lines)
    if (l.Fp == ownYear) EXPECT_NE(l.LineFlags & DocView::DocumentNodeFlag, 0);
  EXPECT_EQ(fps(ListReplyOf(*member, docs, DocView::NodeDocsType, DocView::NodeDocsNumber, "F|||", 0,
                            0, ownYear)),
            std::vector<std::int32_t>{own});
  // Another grower's folder, or the whole tree, shows nothing of others.
  EXPECT_TRUE(fps(ListReplyOf(*member, docs, DocView::TreeType, DocView::TreeNumber,
                              "||||\\AVREKNING\\1002 AVREKNING"))
                  .empty());
  EXPECT_EQ(fps(ListReplyOf(*member, docs, DocView::TreeType, DocView::TreeNumber, "||||")),
            (std::vector<std::int32_t>{ownFolder, ownYear}));
  EXPECT_TRUE(fps(ListReplyOf(*member, docs, DocView::NodeDocsType, DocView::NodeDocsNumber,
                              "FR|||", 0, 0, otherYear))
                  .empty());
  // Every document below the statements' top folder: his own.
  EXPECT_EQ(fps(ListReplyOf(*member, docs, DocView::NodeDocsType, DocView::NodeDocsNumber,
                            "FR|||", 0, 0, folder("\\AVREKNING"))),
            std::vector<std::int32_t>{own});
  // The plain list of the table holds his records only.
  EXPECT_EQ(fps(ListReplyOf(*member, docs, 1, 1, "")),
            (std::vector<std::int32_t>{ownFolder, ownYear, own}));
  // He changes nothing of it.
  std::string rec;
  ASSERT_TRUE(member->Read(docs, own, 0, rec, DocRecordSize));
  EXPECT_FALSE(member->Write(docs, rec, 0));
  EXPECT_EQ(Upload(*member, "DOCS\\2026_09_01-10-00-00-001", "changed"), -2);
  EXPECT_EQ(Download(*admin_, "DOCS\\2026_09_01-10-00-00-001"), "Avregning 1001_00001 EPLE");
}
