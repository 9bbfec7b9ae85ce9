// The work list of undelivered orders against a real stand-in: while a
// second client changes, adds and delivers orders, the background update
// marks them in red (changed "Endring", new orders below the top line,
// delivered ones kept with "Antall" 0) and writes the list as CSV; a full
// refresh drops the marks. Also the item view's filters.

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingIkkeLevert.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

class WorkList : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
  }

  // An undelivered order sent today, written through Link (the session's
  // own when null); its record number.
  std::int32_t AddOrder(const std::string& Customer, double Count, TLink* Link = nullptr) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNavn.set(Customer);
    o.VareTekst.set("Eple");
    o.Antall = Count;
    o.BestillingsDato = TodayDayNumber();
    o.SendesDato = TodayDayNumber();
    o.LeveringsDato = TodayDayNumber();
    EXPECT_TRUE((Link ? Link : link_.get())
                    ->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  // Changes an order through the second client.
  void Change(TLink& Link, std::int32_t Fp, const std::function<void(TBestillingRecord&)>& Edit) {
    TBestillingRecord o{};
    ASSERT_TRUE(Link.ReadRecord(bestilling_.TableNo, Fp, kReadLock, &o, sizeof o));
    Edit(o);
    ASSERT_TRUE(Link.WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
  }

  std::int32_t LineOf(TView& V, std::int32_t Fp) {
    std::int32_t line = -1;
    EXPECT_TRUE(V.FindFp(Fp, line)) << Fp;
    return line;
  }

  std::string ReadFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The number of red pixels the grid shows.
  int RedPixels(TView& V) {
    const QImage image = V.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
    return red;
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
};

TEST_F(WorkList, ChangedNewAndDeliveredOrdersAreMarkedRedAndWrittenAsCsv) {
  const std::int32_t a = AddOrder("Anders", 10);
  const std::int32_t b = AddOrder("Berit", 5);
  const std::int32_t c = AddOrder("Cecilie", 7);

  auto* form = new TBestillingsOversiktIkkeLevert(nullptr, &bestilling_, 0, 0, 0);
  form->show();
  TView& v = *form->View;
  ASSERT_EQ(v.LineCount(), 3);
  ASSERT_GE(form->AntallColumn(), 0);
  ASSERT_GE(form->EndringColumn(), 0);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_EQ(form->Timer1->interval(), 10000);
  EXPECT_EQ(form->ListFilter(), "S||||0");
  EXPECT_EQ(v.LineTag(LineOf(v, a)), 10);
  const std::string csv = form->CsvPath();
  ASSERT_TRUE(std::filesystem::exists(csv));
  EXPECT_EQ(ReadFile(csv).find("Dagny"), std::string::npos);
  EXPECT_EQ(RedPixels(v), 0);

  // Another client raises A to 12, adds D and delivers C.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> second = SecondLink(socket);
  ASSERT_TRUE(second);
  Change(*second, a, [](TBestillingRecord& o) { o.Antall = 12; });
  const std::int32_t d = AddOrder("Dagny", 4, second.get());
  Change(*second, c, [](TBestillingRecord& o) { o.LevertDato = TodayDayNumber(); });

  ASSERT_TRUE(form->BackgroundUpdate());
  EXPECT_TRUE(form->Timer1->isActive());  // started again after the update
  ASSERT_EQ(v.LineCount(), 4);
  const std::int32_t la = LineOf(v, a), lb = LineOf(v, b), lc = LineOf(v, c), ld = LineOf(v, d);
  EXPECT_TRUE(v.LineHasFlags(la, WorkListChanged));
  EXPECT_EQ(v.Cell(la, form->EndringColumn()), "2");
  EXPECT_EQ(v.Cell(la, form->AntallColumn()), "12");
  EXPECT_FALSE(v.LineHasFlags(lb, WorkListChanged));
  EXPECT_TRUE(v.LineHasFlags(lc, WorkListVanished));  // delivered: stays, marked
  EXPECT_TRUE(v.LineHasFlags(ld, WorkListNew));
  EXPECT_EQ(ld, v.TopLine + 1);  // the second visible line
  EXPECT_GT(RedPixels(v), 0);
  // The CSV holds the new order.
  EXPECT_NE(ReadFile(csv).find("Dagny"), std::string::npos);

  // A back to 10: the text follows, the mark stays until a full refresh.
  Change(*second, a, [](TBestillingRecord& o) { o.Antall = 10; });
  ASSERT_TRUE(form->BackgroundUpdate());
  EXPECT_TRUE(v.LineHasFlags(LineOf(v, a), WorkListChanged));
  EXPECT_EQ(v.Cell(LineOf(v, a), form->AntallColumn()), "10");
  EXPECT_TRUE(v.LineHasFlags(LineOf(v, d), WorkListNew));
  EXPECT_EQ(v.LineCount(), 4);

  // A full refresh ("Oppdater") takes a new baseline: the delivered order
  // goes, no marks.
  form->BtnUpdate->click();
  EXPECT_EQ(v.LineCount(), 3);
  for (std::int32_t i = 0; i < v.LineCount(); ++i)
    EXPECT_EQ(v.LineFlags(i) & (WorkListChanged | WorkListNew | WorkListVanished), 0) << i;
  EXPECT_EQ(RedPixels(v), 0);
  EXPECT_EQ(ReadFile(csv).find("Cecilie"), std::string::npos);
}

TEST_F(WorkList, TheDateChoiceSendsItsLetterAndSortsByItsColumn) {
  const std::int32_t d = TodayDayNumber();
  const auto add = [&](const char* Name, int Order, int Send, int Planned) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNavn.set(Name);
    o.Antall = 1;
    o.BestillingsDato = d + Order;
    o.SendesDato = d + Send;
    o.LeveringsDato = d + Planned;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  };
  const std::int32_t a = add("A", -3, 1, 2), b = add("B", -1, -2, 3), c = add("C", -2, 2, 1);
  auto* form = new TBestillingsOversiktIkkeLevert(nullptr, &bestilling_, 0, d - 5, d + 5);
  const struct {
    int Index;
    const char* Letter;
    std::vector<std::int32_t> Order;
  } cases[] = {{0, "B", {a, c, b}}, {1, "S", {b, a, c}}, {2, "M", {c, a, b}}};
  for (const auto& k : cases) {
    testsupport::ChooseIndex(form->CVelgDato, k.Index);  // the choice reloads the list
    EXPECT_EQ(form->ListFilter().substr(0, 2), std::string(k.Letter) + "|");
    std::vector<std::int32_t> fps;
    for (std::int32_t i = 0; i < form->View->LineCount(); ++i) fps.push_back(form->View->LineFp(i));
    EXPECT_EQ(fps, k.Order) << k.Letter;
  }
}

TEST_F(WorkList, TheItemViewKeepsToItsItemAndMainOrder) {
  const auto add = [&](const char* Name, std::int32_t Item, const char* MainOrder) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNavn.set(Name);
    o.VareFp = Item;
    o.HovedOrdre.set(MainOrder);
    o.Antall = 1;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  };
  const std::int32_t a = add("A", 5, "JUL");
  add("B", 6, "JUL");
  add("C", 5, "");

  TBestillingIkkeLevertView item(nullptr, &bestilling_, 5, 0, "");
  EXPECT_EQ(item.View->LineCount(), 2);
  EXPECT_EQ(item.ListFilter(), "|||||0");
  EXPECT_TRUE(item.FKHovedGruppe->isHidden());

  TBestillingIkkeLevertView campaign(nullptr, &bestilling_, 5, 0, "|||JUL");
  EXPECT_EQ(campaign.MainOrder(), "JUL");
  ASSERT_EQ(campaign.View->LineCount(), 1);
  EXPECT_EQ(campaign.View->LineFp(0), a);
}

}  // namespace
