#pragma once
// The settlement run form against a real StandInServer: code table,
// members and payments bound; growers, subgroups and the system settings
// written through the link; a settlement reply built as the server sends
// it, for runs that must not depend on the server's computation.

#include <gtest/gtest.h>

#include <QListWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "settlement/MyPayment.h"
#include "records/settlement/AvreknRecords.h"
#include "settlement/run/AvreknVelg.h"
#include "settlement/run/Avrekning.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "settlement/tests/SettlementTestData.h"

namespace avrvelgtest {

class AvreknVelgFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, members_);
    UseTable(dBPayment, payments_);
  }

  std::int32_t AddGrower(std::int32_t Nr, const char* Last, const char* First, const char* Mail,
                         std::int32_t AccountNo = 0) {
    return settlementtest::WriteProducer(members_, Nr, Last, First, [&](TMedlemRecord& m) {
      m.EMail.set(Mail);
      m.ReknskapLevNr = AccountNo;
    });
  }

  std::int32_t AddCode(const std::string& Category, const std::string& Code,
                       const std::string& MasterCategory = "", const std::string& MasterCode = "") {
    auto r = std::make_unique<TFKRecord>();
    fk_.InitRecord(r.get());
    r->Category.set(Category);
    r->Code.set(Code);
    r->Name.set(Code);
    r->MasterCategory.set(MasterCategory);
    r->MasterCode.set(MasterCode);
    EXPECT_TRUE(fk_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  void EditSystemConfig(const std::function<void(TSystemConfigRecord&)>& Change) {
    settlementtest::EditSystemConfig(Change);
  }

  // A reply of the settlement function: the header with these amounts,
  // no result lines, the extra lines given.
  static std::vector<std::uint8_t> Reply(double KrLevert, double KgLevert,
                                         const std::vector<TAvreknTrekk>& Extras = {}) {
    std::vector<std::uint8_t> buf(sizeof(TAvreknHeader) + Extras.size() * sizeof(TAvreknTrekk), 0);
    TAvreknHeader h{};
    h.AntLinjer = 0;
    h.AntTrekk = static_cast<std::int32_t>(Extras.size());
    h.MvaProsentLevert = 15;
    h.KrLevert = KrLevert;
    h.KgLevert = KgLevert;
    h.KrHeimepakka = KrLevert * 0.25;
    h.KgHeimepakka = KgLevert * 0.25;
    h.KrSortert = KrLevert * 0.75;
    h.KgSortert = KgLevert * 0.75;
    h.MvaLevert = KrLevert * 0.15;
    h.KrTillegg = 40;
    h.MvaTillegg = 6;
    h.KrTrekk = 100;
    h.MvaTrekk = 25;
    h.Emballasje[0].IfcoId = 7;
    h.Emballasje[0].Antall = 12;
    h.Emballasje[0].Pris = 2.5f;
    h.Emballasje[0].Tittel.set("IFCO 6410");
    h.KrEmballasje = 30;
    h.MvaEmballasje = 7.5;
    std::memcpy(buf.data(), &h, sizeof h);
    for (std::size_t i = 0; i < Extras.size(); ++i)
      std::memcpy(buf.data() + sizeof h + i * sizeof(TAvreknTrekk), &Extras[i], sizeof(TAvreknTrekk));
    return buf;
  }

  // Adds a line to the form's member list as the server's list gives it.
  static void AddListLine(TAvreknVelg& Form, std::int32_t SettlementNo, std::int32_t MemberNo,
                          const std::string& Name, double Kg) {
    const std::string nr = SettlementNo > 0 ? std::to_string(SettlementNo) : "---";
    Form.View1->AddLine(nr + "\r---\r" + std::to_string(MemberNo) + "\r" + Name + "\r" + std::to_string(Kg),
                        MemberNo);
  }

  // The form with subgroups "A", "B" and "C" of main group "EPLE", "A" and
  // "B" ticked, and a fixed period.
  std::unique_ptr<TAvreknVelg> OpenForm() {
    auto form = std::make_unique<TAvreknVelg>(nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->FKHovedGruppe->SetItem("EPLE");
    form->FyllUnderGrupper();
    form->Date1->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(2026, 1, 1)));
    form->Date2->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(2026, 6, 30)));
    return form;
  }

  TdBFK fk_{nullptr};
  TdBMedlem members_{nullptr};
  TdBPayment payments_{nullptr};
};

}  // namespace avrvelgtest
