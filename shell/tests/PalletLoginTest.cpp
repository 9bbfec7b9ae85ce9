// What the login hands the pallet screens, through the real login against a
// real StandInServer: a packing house's new pallet is made under its own GLN
// and GS1 prefix (its SSCC names the company that packed it) and asks the
// server to adjust its home-packed deliveries; on a sent pallet on a locked
// waybill "Deaktiver" may be changed only with the right "Lage paller" and
// "Overstyr levering" is offered only with the right to replace deliveries
// after sending.

#include <gtest/gtest.h>

#include <QPointer>

#include <QApplication>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/edit/PalleEdit.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/tests/MainWindowLogin.h"
#include "testsupport/RawRecords.h"
#include "testsupport/Widgets.h"

using namespace main_window_login;

namespace {

constexpr std::int32_t kOwnPrefix = 7040000;
constexpr std::int64_t kOwnGln = 7040000000017;
constexpr std::int32_t kPackerPrefix = 7080001;
constexpr std::int64_t kPackerGln = 7080001234567;

// An access string with exactly these areas.
std::string Areas(std::initializer_list<int> Granted) {
  std::string access(60, '0');
  for (int k : Granted) access[static_cast<std::size_t>(k - 1)] = '1';
  return access;
}

class PalletLogin : public MainFormLogin {
 protected:
  // The administrator sets the own company's GS1 prefix and GLN, and
  // whether packing houses are in use (the sub-packer switch).
  void SetOwnCompany(bool PackingHouses = true) {
    SystemConfig.GS1 = kOwnPrefix;
    SystemConfig.GLN = kOwnGln;
    SystemConfig.Reserved6929[1] = PackingHouses ? 1 : 0;
    SaveSystemConfig();
  }

  // The pallet as the server holds it.
  TPalleRecord StoredPallet(std::int32_t Fp) {
    TPalleRecord p{};
    EXPECT_TRUE(dBLink->ReadRecord(dBPalle->TableNo, Fp, 0, &p, sizeof p));
    return p;
  }

  // A new pallet made as a click area of the background makes it ("PalletAdd"),
  // then saved from its form; the stored pallet.
  TPalleRecord MakePallet() {
    form_->RunStartCommand("PalletAdd");
    testsupport::Settle();
    const auto forms = testsupport::OpenWindows<TPalleEdit>();
    EXPECT_EQ(forms.size(), 1u);
    if (forms.size() != 1) return {};
    TPalleEdit* f = forms.front();
    const std::int32_t fp = f->Pallet().Header.RecNo;
    EXPECT_GT(fp, 0) << "a new pallet is stored when its form shows";
    const QPointer<TPalleEdit> guard(f);  // a saved form frees itself
    f->OKBtn->click();
    testsupport::Settle();
    EXPECT_TRUE(!guard || guard->Closed());
    return StoredPallet(fp);
  }
};

TEST_F(PalletLogin, APackingHousesNewPalletCarriesItsGlnAndPrefixInTheSscc) {
  LoginFresh("admin", kAdminPassword);
  AddUser("pakk", 6, 0, [](TUserRecord& u) {
    u.IsSubPacker = 1;
    u.GLN = kPackerGln;
    u.GS1PrefixOverride = kPackerPrefix;
    u.AdjustHomePacked = 1;
    u.Access.set(Areas({26}));
  });
  AddUser("lager", 6, 0, [](TUserRecord& u) { u.Access.set(Areas({26})); });

  // Without packing houses in use a sub-packer's pallets are the own
  // company's.
  struct Case {
    const char* User;
    bool PackingHouses;
    std::int32_t Prefix;
    std::int64_t Gln;
    const char* Packer;
    bool AdjustsHomePacked;
  };
  const Case cases[] = {
      {"pakk", true, kPackerPrefix, kPackerGln, "pakk", true},
      {"lager", true, kOwnPrefix, kOwnGln, "", false},
      {"pakk", false, kOwnPrefix, kOwnGln, "", false},
      {"pakk", true, kPackerPrefix, kPackerGln, "pakk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.User) + (c.PackingHouses ? "" : " without packing houses"));
    ChangeUser("admin", kAdminPassword);
    SetOwnCompany(c.PackingHouses);
    ChangeUser(c.User, std::string(c.User) + "-secret");
    const TPalleRecord p = MakePallet();
    EXPECT_EQ(p.Gs1Prefix, c.Prefix);
    EXPECT_EQ(p.PakkeriGln, c.Gln);
    EXPECT_EQ(p.PosGln, c.Gln);
    if (*c.Packer)
      EXPECT_EQ(p.Pakkeri.get(), c.Packer);
    else
      EXPECT_NE(p.Pakkeri.get(), "pakk");
    const std::string sscc = TdBPalle::Sscc(p);
    EXPECT_EQ(sscc.size(), 18u);
    EXPECT_EQ(sscc.substr(0, 8), "3" + std::to_string(c.Prefix)) << sscc;
    EXPECT_EQ((p.Header.UserCtl & 4) != 0, c.AdjustsHomePacked)
        << "the server is asked to adjust the packing house's home-packed deliveries";
  }
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

TEST_F(PalletLogin, OnASentPalletTheRightsDecideDeaktiverAndOverstyrLevering) {
  LoginFresh("admin", kAdminPassword);
  SetOwnCompany();
  // A waybill locked as sent, and a pallet sent on it two days ago.
  auto waybill = testsupport::MakeZeroed<TFraktBrevRecord>();
  dBFraktBrev->InitRecord(waybill.get());
  waybill->FraktBrevNr = 4711;
  waybill->Sendt = 1;
  ASSERT_TRUE(dBFraktBrev->WriteRecord(waybill.get()));
  auto pallet = testsupport::MakeZeroed<TPalleRecord>();
  dBPalle->InitRecord(pallet.get());
  pallet->DatoSendt = NowDateTime() - 2;
  pallet->FraktBrevFp = waybill->Header.RecNo;
  ASSERT_TRUE(dBPalle->WriteRecord(pallet.get()));
  const std::int32_t fp = pallet->Header.RecNo;

  AddUser("kontor", 9, 0, [](TUserRecord& u) { u.Access.set(Areas({27})); });
  AddUser("pakker", 9, 0, [](TUserRecord& u) { u.Access.set(Areas({26})); });
  AddUser("skifter", 9, 0, [](TUserRecord& u) { u.Access.set(Areas({26, 51})); });
  struct Case {
    const char* User;
    const char* Password;
    bool Deaktiver;
    bool Overstyr;
  };
  const std::string adminPassword = kAdminPassword;
  const Case cases[] = {
      {"kontor", "kontor-secret", false, false},
      {"pakker", "pakker-secret", true, false},
      {"skifter", "skifter-secret", true, true},
      {"admin", adminPassword.c_str(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.User);
    ChangeUser(c.User, c.Password);
    auto* f = dynamic_cast<TPalleEdit*>(dBPalle->OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    ASSERT_NE(f, nullptr);
    f->ShowForm();
    testsupport::Settle();
    // Without "Lage paller" the server lends no lock: the form is read-only.
    EXPECT_EQ(f->ReadOnly(), !c.Deaktiver);
    EXPECT_EQ(f->CDeaktiver->isEnabled(), c.Deaktiver);
    EXPECT_EQ(f->BtnOverstyr->isVisible(), c.Overstyr);
    f->CloseBtn->click();
    testsupport::Settle();
  }

  // Nor does the server let the clerk deactivate it.
  ChangeUser("kontor", "kontor-secret");
  TPalleRecord p = StoredPallet(fp);
  p.Deaktivert = 1;
  EXPECT_FALSE(dBLink->WriteRecord(dBPalle->TableNo, &p, sizeof p, 1, 3));
  ChangeUser("admin", kAdminPassword);
  EXPECT_EQ(StoredPallet(fp).Deaktivert, 0);
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

}  // namespace
