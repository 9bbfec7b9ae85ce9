// The waybill's sender chosen with the packing-house chooser, against a real
// StandInServer: the first entry (the own company) fills the sender as for a
// new waybill, name, address, post number, place and GLN from the system
// settings; another packing house gives its GLN and the sender address its
// user record keeps.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "products/MyVare.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/VelgPakkeri.h"

namespace {

using testsupport::Settle;

// The two GLNs differ so that a check on the sender's GLN also tells which chooser entry was
// taken.
constexpr std::int64_t kSenderOwnGln = 7080000000017;
constexpr std::int64_t kSenderOddaGln = 7080001234567;

// Puts a packing-house list of two entries and a company address in the system settings behind the
// waybill form. A test opens the form with NewForm and then picks senders with ChooseSender. The
// replaced source and own company are process-wide, so they are saved in AfterBind and put back in
// BeforeClose.
class FraktBrevSenderPakkeri : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    savedSource_ = PakkeriSource();
    savedOwn_ = OwnPakkeri();
    OwnPakkeri() = {"Brimvalden Fruktlager SA", kSenderOwnGln};
    PakkeriSource() = {[] {
                         return std::vector<TPakkeri>{{"Brimvalden Fruktlager SA", kSenderOwnGln},
                                                      {"Odda Pakkeri", kSenderOddaGln}};
                       },
                       [](const std::string& Name, std::int64_t& Gln) {
                         // Only the second entry is known to this lookup. The own company's name
                         // gives 0 and false, so its GLN has to come from another place than here.
                         Gln = Name == "Odda Pakkeri" ? kSenderOddaGln : 0;
                         return Gln != 0;
                       },
                       [](const std::string& Name) {
                         // One text holds name, address, post number and place, parted by bars.
                         // The spaces around the bars are uneven, and the test expects them
                         // trimmed: " Kaivegen 1 " becomes "Kaivegen 1".
                         return Name == "Odda Pakkeri"
                                    ? std::string("Odda Pakkeri AS | Kaivegen 1 |5750| Odda")
                                    : std::string();
                       }};
    // The own company in the stored system settings.
    auto c = std::make_unique<TSystemConfigRecord>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof *c);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    // The stored settings are loaded first and saved back whole, so fields this fixture does not
    // set keep what the server had.
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    c->Name.set("Brimvalden Fruktlager SA");
    // The last line carries both post number and place; "5777 Grimo" is expected to end up as
    // "5777" and "Grimo" in two separate sender fields.
    c->Adr.set("Fruktvegen 2\r\n5777 Grimo");
    c->GLN = kSenderOwnGln;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }
  void BeforeClose() override {
    // Forms are closed before the source is restored, so no open form outlives the list it was
    // filled from.
    testsupport::CloseClientForms();
    PakkeriSource() = savedSource_;
    OwnPakkeri() = savedOwn_;
  }

  // Opens the edit form on a freshly initialised waybill. The function returns a value, so it
  // can't use ASSERT; a failed cast is reported here and gives nullptr, which the caller must
  // check before going on.
  TFraktBrevEdit* NewForm() {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    auto* f = dynamic_cast<TFraktBrevEdit*>(
        waybills_.CreateEditFormForCopy(nullptr, nullptr, 0, 0, w.get(), "", true));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->show();
      Settle();
    }
    return f;
  }

  // Chooses entry Index in the packing-house chooser of "Leverandør".
  static void ChooseSender(TFraktBrevEdit* f, int Index) {
    // The handler has to be in place before the click, because the click opens a modal dialog and
    // does not come back until that is closed.
    testsupport::WhenModal<TVelgPakkeri>([Index](TVelgPakkeri* d) {
      d->ComboPakkeri->setCurrentIndex(Index);
      d->BtnOK->click();
    });
    f->BtnSupplier->click();
    // Lets pending events run, so the checks after this call see the form with the new sender
    // filled in.
    Settle();
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TPakkeriSource savedSource_;
  TPakkeri savedOwn_;
};

TEST_F(FraktBrevSenderPakkeri, TheOwnCompanyFillsTheWholeSenderFromTheSystemSettings) {
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Waybill().SupplierAdr.get(), "Fruktvegen 2") << "a new waybill's sender";

  // A sub-packer: its GLN and the sender address of its user record.
  ChooseSender(f, 1);
  // All five sender fields are checked after the switch. Since each now differs from the own
  // company's value, the second half of the test can show that every one is overwritten again.
  EXPECT_EQ(f->Waybill().SupplierGln, kSenderOddaGln);
  EXPECT_EQ(f->Waybill().SupplierName.get(), "Odda Pakkeri AS");
  EXPECT_EQ(f->Waybill().SupplierAdr.get(), "Kaivegen 1");
  EXPECT_EQ(f->Waybill().SupplierPostNr.get(), "5750");
  EXPECT_EQ(f->Waybill().SupplierSted.get(), "Odda");
  // The edit box is checked besides the record, as the choice must reach both the data and the
  // screen.
  EXPECT_EQ(f->ESupplierName->GetStr(), "Odda Pakkeri AS");

  // Back to the own company: the whole sender as for a new waybill.
  ChooseSender(f, 0);
  const TFraktBrevRecord& r = f->Waybill();
  EXPECT_EQ(r.SupplierGln, kSenderOwnGln);
  EXPECT_EQ(r.SupplierName.get(), "Brimvalden Fruktlager SA");
  EXPECT_EQ(r.SupplierAdr.get(), "Fruktvegen 2");
  EXPECT_EQ(r.SupplierPostNr.get(), "5777");
  EXPECT_EQ(r.SupplierSted.get(), "Grimo");
  EXPECT_EQ(f->ESupplierName->GetStr(), "Brimvalden Fruktlager SA");
}

}  // namespace
