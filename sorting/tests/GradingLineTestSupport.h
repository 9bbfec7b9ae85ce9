#pragma once
// What the grading line tests share: an administrator's session against a
// real StandInServer with the tables a grading line uses (deliveries and
// their grading queue, members, sortings, silos, codes, price groups),
// members and deliveries stored for the test, deliveries queued for a
// machine, and a grading queue form on a clock the test moves.
//
// Helpers of the exit, status and settings tests may be added at the end.

#include <gtest/gtest.h>

#include <QPointer>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "sorting/MySortering.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace gradingtest {

using testsupport::ChooseCode;
using testsupport::ChooseIndex;

// The machine the tests queue deliveries for.
inline const std::string TestMachine = "LINE1";

class GradingLineSession : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBLeveringVegd, queue_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, siloMoves_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBSortering, sortings_);
  }

  // A member stored with its number and last name; its record number.
  std::int32_t StoreMember(std::int32_t Nr, const std::string& LastName) {
    TMedlemRecord m;
    std::memset(&m, 0, sizeof m);
    members_.InitRecord(&m);
    m.MedlemsNr = Nr;
    m.EtterNavn.set(LastName);
    EXPECT_TRUE(members_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // A delivery of today of the member (record number MemberFp, number
  // MemberNr) with its number, crates and weighed kg (More fills further
  // fields before it is written).
  TLeveringRecord StoreDelivery(std::int32_t Nr, std::int32_t MemberFp, std::int32_t MemberNr,
                                double Crates, double Kg,
                                const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemFp = MemberFp;
    l.MedlemNr = MemberNr;
    l.AntKasser = Crates;
    l.KgEstimert = Kg;
    l.KgVegd = Kg;
    l.LeveringsDato = NowDateTime();
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    if (More) More(l);
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // Queues a stored delivery for Machine with its kg and crates.
  void Queue(const TLeveringRecord& l, const std::string& Machine = TestMachine) {
    ASSERT_TRUE(queue_.AddToQueue(l.Header.RecNo, Machine, l.KgVegd,
                                  static_cast<std::int32_t>(l.AntKasser), 0));
  }

  // A grading queue form for Machine on the test's clock (not shown; the
  // test runs its ticks).
  TSorteringBaseQueForm* MakeForm(const std::string& Machine = TestMachine) {
    form_ = new TSorteringBaseQueForm(nullptr);
    form_->SetClock([this] { return now_; });
    form_->MachineQueueName = Machine;
    form_->FKMaskin->SetItem(Machine);
    return form_;
  }

  // The system settings the line follows in this test (given back after
  // it).
  void UseSystemSettings(const TGradingSystemSettings& Settings) {
    GradingSystemSettings().Set([Settings] { return Settings; });
  }
  void TearDown() override {
    GradingSystemSettings().Reset();
    testsupport::AdminSession::TearDown();
  }

  // Runs N ticks of the form.
  void Ticks(int N) {
    for (int i = 0; i < N; ++i) form_->RunOneTick();
  }
  // Puts Kg on exit row Row as the operator types it.
  void TypeExitKg(int Row, double Kg) { form_->SetExitKg(Row, Kg); }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBLeveringVegd queue_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt siloMoves_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBSortering sortings_{nullptr};
  QPointer<TSorteringBaseQueForm> form_;  // closed with the client's forms
  double now_ = EncodeDateValue(2026, 12, 31) + 18.5 / 24;  // 31 December, 18:30
};

}  // namespace gradingtest

// ---- exits and line settings -------------------------------------------------

#include <QApplication>

#include <utility>
#include <vector>

#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "sorting/queue/ExitCalc.h"

namespace gradingtest {

// A grading line session with the item and stock-booking tables as well,
// and a form whose exit rows and setup page are built and which is shown
// (the exit fields book only on a visible form) with its timer stopped, so
// that the test alone decides what runs.
class GradingExitSession : public GradingLineSession {
 protected:
  void AddTables() override {
    GradingLineSession::AddTables();
    UseTable(dBVare, items_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBVareBookUt, bookOut_);
  }

  TSorteringBaseQueForm* MakeShownForm() {
    TSorteringBaseQueForm* f = MakeForm();
    f->CreateExitRows();
    f->CreateSetupControls();
    f->RunningSorting.Hovedgruppe.set("EPLE");
    f->RunningSorting.Undergruppe.set("AROMA");
    f->show();
    f->Timer1->stop();
    QApplication::processEvents();
    f->Timer1->stop();
    return f;
  }

  // A price group of main group Main; its record number.
  std::int32_t StorePriceGroup(const std::string& Main, const std::string& Name,
                               std::int32_t Klasse, float Gram) {
    TPrisGruppeRecord p;
    std::memset(&p, 0, sizeof p);
    priceGroups_.InitRecord(&p);
    p.Hovedgruppe.set(Main);
    p.Navn.set(Name);
    p.Klasse = Klasse;
    p.Gram = Gram;
    EXPECT_TRUE(priceGroups_.WriteRecord(&p));
    return p.Header.RecNo;
  }

  // An item with kg per unit, count in store and (Components: record
  // number and quantity per unit) consumption entries; its record number.
  std::int32_t StoreItem(const std::string& Name, double KgPrEnhet, std::int32_t InStore,
                         std::vector<std::pair<std::int32_t, double>> Components = {}) {
    TVareRecord v;
    std::memset(&v, 0, sizeof v);
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.KgPrEnhet = KgPrEnhet;
    v.PaaLager = InStore;
    for (std::size_t i = 0; i < Components.size() && i < VareForbrukCount; ++i) {
      v.Forbruk[i].VareFp = Components[i].first;
      v.Forbruk[i].VareNavn.set("Komponent " + std::to_string(i + 1));
      v.Forbruk[i].Antall = Components[i].second;
    }
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }

  std::int32_t InStore(std::int32_t ItemFp) { return Stored<TVareRecord>(items_, ItemFp).PaaLager; }

  // A silo or intermediate store; its record number.
  std::int32_t StoreSilo(const std::string& Name, bool Intermediate, bool KeepsNoResult = false) {
    TSiloRecord s;
    std::memset(&s, 0, sizeof s);
    silos_.InitRecord(&s);
    s.Navn.set(Name);
    s.Storrelse = 100000;
    s.Mellomlager = Intermediate ? 1 : 0;
    s.IkkeBeholdSortering = KeepsNoResult ? 1 : 0;
    EXPECT_TRUE(silos_.WriteRecord(&s));
    return s.Header.RecNo;
  }

  // The silo movements the server holds, in the order stored.
  std::vector<TSiloInnUtRecord> Movements() {
    std::vector<TSiloInnUtRecord> all;
    for (std::int32_t fp = 1; fp < 200; ++fp) {
      TSiloInnUtRecord m{};
      if (!link_->ReadRecord(siloMoves_.TableNo, fp, 0, &m, sizeof m)) break;
      all.push_back(m);
    }
    return all;
  }

  TdBVare items_{nullptr};
  TdBVareBookIn bookIn_{nullptr};
  TdBVareBookUt bookOut_{nullptr};
};

}  // namespace gradingtest
