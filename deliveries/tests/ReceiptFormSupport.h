#pragma once
// What the tests of the goods receipt's store distribution and routing
// share: an administrator's session against a real StandInServer with the
// tables the goods receipt uses, deliveries stored for the test, and the
// goods-receipt form opened for one of them and shown offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>

#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"

namespace receipttest {

class ReceiptSession : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
    UseTable(dBLeveringVegd, queue_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
    UseTable(dBPrisGruppe, priceGroups_);
  }
  void AfterBind() override { RegisterReceiptScreens(); }

  // A delivery of today of the member with Crates crates of Kg kg each of
  // Aroma, all at the producer, not stored.
  TLeveringRecord DeliveryRecord(double Crates, double KgPerCrate) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.MedlemFp = 5;
    l.MedlemNr = 105;
    l.ProdusentNavn.set("Haugen Kari");
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.Enhet.set("KASSE");
    l.AntKasser = Crates;
    l.KgPrKasse = KgPerCrate;
    l.KgEstimert = Crates * KgPerCrate;
    l.KasserHosProdusent = Crates;
    l.KgHosProdusent = l.KgEstimert;
    l.LeveringsDato = NowDateTime();
    return l;
  }

  // That delivery stored with number Nr (More fills further fields before
  // it is written).
  TLeveringRecord StoreDelivery(std::int32_t Nr, double Crates, double KgPerCrate,
                                const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l = DeliveryRecord(Crates, KgPerCrate);
    l.LeveringNr = Nr;
    if (More) More(l);
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // The goods-receipt form of a stored delivery, shown.
  TLeveringEdit* Open(const TLeveringRecord& L) {
    return Shown(deliveries_.OpenEditFormByFp(nullptr, L.Header.RecNo, 0, 0, ""));
  }

  // The goods-receipt form of a new delivery of 8 crates of 20 kg (stored,
  // and so numbered, as its form opens), shown.
  TLeveringEdit* OpenNew() {
    TLeveringRecord l = DeliveryRecord(8, 20);
    return Shown(deliveries_.OpenEditForm(nullptr, nullptr, 0, 0, &l, ""));
  }

  TLeveringEdit* Shown(TRecordEditForm* Made) {
    auto* f = dynamic_cast<TLeveringEdit*>(Made);
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    form_ = f;
    f->ShowForm();
    testsupport::Settle();
    return f;
  }

  // Types Text into Edit as the user does (focus, select all, keys).
  static void Type(TMyEdit* Edit, const std::string& Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, QString::fromStdString(Text));
  }

  TLeveringRecord StoredDelivery(std::int32_t Fp) { return Stored<TLeveringRecord>(deliveries_, Fp); }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
  TdBLeveringVegd queue_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  QPointer<TLeveringEdit> form_;
};

}  // namespace receipttest
