/*
 * Sets up the server-backed session that the overview's tests derive from. AddTables binds the
 * tables, AfterBind sets the global login profile and the maintenance user and writes a fruit code
 * and two members, and BeforeClose restores those globals. A test then writes deliveries with
 * Delivery, opens the overview with Open, selects lines with Mark and checks the result with Read.
 * Open must come before Mark, and a derived class that overrides AfterBind or BeforeClose has to
 * call the one here.
 */
#pragma once
// The fixture of the delivery overview's tests: an administrator logged in
// to a real StandInServer with the tables the overview reaches (codes,
// members, items and their stock bookings, deliveries, and the sorting and
// pallet tables by name), a member and a few deliveries, and the overview
// opened over them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

class LeveringOversiktSession : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBLevering, deliveries_);
    // These three are plain views known by table name and record size, so they are added to the
    // list directly.
    TableList.Add(&sortings_);
    TableList.Add(&pallets_);
    TableList.Add(&palletLines_);
  }

  void AfterBind() override {
    // The profile is global, so it is saved before the first change and put back in BeforeClose.
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.SubPacker = false;
    LoginProfile.StaffLogin = true;
    LoginProfile.SalesOrg.clear();
    // The maintenance user is the administrator here.
    std::filesystem::create_directories(std::filesystem::path(server_.DataFolder()) / "CONFIG");
    // The stream is a temporary: the file is flushed and closed at the end of this statement.
    std::ofstream(std::filesystem::path(server_.DataFolder()) / "CONFIG" / "Login.cfg")
        << "DeveloperUserCode=admin\r\n";
    savedMaint_ = ViewDeveloperUserCode();
    SetViewDeveloperUserCode("admin");
    Code("F1", "EPLE", "", [](TFKRecord& c) { c.Str1964.set("Skurv|Råte|Trykk"); });
    member_ = Member(1001, "Aasen", "Kari", "NORD");
    other_ = Member(1002, "Berg", "Ola", "SOR");
  }

  void BeforeClose() override {
    // The form goes first, while the login profile it was opened under still applies. Deleting
    // null is harmless, so a test that opened no form needs no check.
    delete form_.data();
    LoginProfile = savedProfile_;
    SetViewDeveloperUserCode(savedMaint_);
  }

  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    if (More) More(*fk);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // Returns the record number, which deliveries, sortings and pallet lines use as their link to
  // the member.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First,
                      const std::string& SalesOrg) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->SalgsOrg.set(SalesOrg);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // A delivery of the member, shaped by the caller.
  std::int32_t Delivery(std::int32_t Nr, const std::function<void(TLeveringRecord&)>& More = nullptr) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = member_;
    l->MedlemNr = 1001;
    l->ProdusentNavn.set("Aasen Kari");
    l->LeveringNr = Nr;
    l->LeveringsDato = TodayDayNumber();
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->Enhet.set("KASSE20");
    l->AntKasser = 10;
    l->KgEstimert = 200;
    // Runs after the defaults and before the write, so a test can override any of them, as with
    // KgVegd or DatoInn.
    if (More) More(*l);
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  TLeveringRecord Read(std::int32_t Fp) {
    // Without this a copy cached before the action could be returned in place of the stored
    // record.
    TdbView::ClearAllRecordCaches();
    return Stored<TLeveringRecord>(deliveries_, Fp);
  }

  // The overview over the arguments, shown and settled.
  TLeveringOversikt* Open(TScreenArgs a) {
    a.Table = &deliveries_;
    if (a.ViewType == 0) a.ViewType = LeveringView::ListType;
    if (a.ViewNo == 0) a.ViewNo = 1;
    if (a.P1 == 0) a.P1 = 1;
    delete form_.data();
    form_ = new TLeveringOversikt(nullptr, a);
    form_->show();
    testsupport::Settle();
    return form_;
  }

  // The overview's lines marked by record number.
  void Mark(const std::vector<std::int32_t>& Fps) { testsupport::MarkLines(*form_->View, Fps); }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBVareBookIn bookIn_{nullptr};
  TdBLevering deliveries_{nullptr};
  // The record sizes must match the structs that the tests write and read through these views.
  TdbView sortings_{nullptr, "Sortering", static_cast<std::int32_t>(sizeof(TSorteringRecord))};
  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView palletLines_{nullptr, "PalleItem", PalleItemRecordSize};
  TLoginProfile savedProfile_;
  std::string savedMaint_;
  // Becomes null by itself when the form is destroyed, so the deletes in Open and BeforeClose
  // cannot hit a form that is already gone.
  QPointer<TLeveringOversikt> form_;
  // Record numbers of members 1001 and 1002: the owner of the deliveries written here, and the one
  // a test can move them to.
  std::int32_t member_ = 0, other_ = 0;
};
