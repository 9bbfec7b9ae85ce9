#pragma once
// What the tests of the crate weighing forms share: a session against a real
// StandInServer with the delivery and weighed-crate tables, the
// workstation's scale (a type 1 scale on a pseudo-terminal), deliveries
// stored for the test, and readings fed through the form's line handling
// with the form's clock fixed by the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PtyPair.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace scaletest {

// Clicks a line of a scale form's weighing list with the mouse (with Ctrl
// the line is marked besides the others, with Shift the lines from the
// current one); the form must be shown.
inline void ClickWeighingLine(TView& View, std::int32_t Line,
                              Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  int y = 0;
  ASSERT_TRUE(View.LineTopPixel(Line, y)) << "line " << Line << " is not in sight";
  QTest::mouseClick(View.RowArea(), Qt::LeftButton, Keys, QPoint(30, y + View.RowHeight / 2));
  QApplication::processEvents();
}

template <class TForm>
class TScaleFormSession : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
  }

  void AfterBind() override {
    ASSERT_TRUE(pty_.Ready());
    // The workstation's scale: a type 1 scale on a pseudo-terminal.
    std::filesystem::create_directories(LocalPath("CONFIG"));
    std::ofstream(LocalPath("CONFIG/ComPortVekt.CFG"))
        << "Port=" << pty_.A() << "\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n";
  }

  // A delivery of today stored with its number, crates and estimated kg
  // (More fills further fields before it is written).
  TLeveringRecord StoreDelivery(std::int32_t Nr, double Crates, double Kg,
                                const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.AntKasser = Crates;
    l.KgEstimert = Kg;
    l.LeveringsDato = NowDateTime();
    if (More) More(l);
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // One reading a second for Seconds seconds (the first at once).
  void Hold(double Kg, bool Stable, int Seconds) {
    for (int i = 0; i <= Seconds; ++i) {
      if (i > 0) now_ += 1;
      form_->FeedLine(form_->BuildSimLine(Stable, 1, Kg));
    }
  }
  // A load that changes: an unstable reading, then Kg stable for Seconds.
  void Settle(double Kg, int Seconds) {
    now_ += 0.5;
    Hold(Kg, false, 0);
    now_ += 0.5;
    Hold(Kg, true, Seconds);
  }

  std::string Status() const { return form_->LStatus->text().toStdString(); }

  testsupport::FixedFormat format_{'.'};
  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
  testsupport::PtyPair pty_;
  QPointer<TForm> form_;  // closed with the client's forms
  double now_ = 1000;
};

}  // namespace scaletest
