// The standard options of the menu map's overviews against a real
// StandInServer, logged in as administrator with the program's table
// objects and every module's screens registered: each menu entry that
// passes options opens (through OpenScreen) an overview that shows the
// sort column and order, the add/copy/delete and read-only switches, the
// frozen lines and the caption the entry asks for, whichever opener made
// it (a module's own overview or the plain one of its table).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "testsupport/AdminSession.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::DateTimeOf;

// What one menu entry asks of its overview.
struct TOptionCase {
  const char* Item;
  const char* Screen;
  bool Registered;       // a module's own overview (else the table's plain one)
  int SortColumn;        // -1: no sort asked for
  bool Descending;
  bool Add, Copy, Delete;
  bool ReadOnly;
  bool Frozen;
  bool MemberLogin = false;  // opened for a member's login
};

// Every entry of the map with a standard option (the read-only-for-members
// entries once for staff and once for a member's login).
const std::vector<TOptionCase>& Cases() {
  static const std::vector<TOptionCase> cases = {
      // item                          screen                       own  sort desc  add   copy  del   ro    frozen
      {"MenuMedlemOversikt",          "TMedlemOversikt",            true, 2, false,  true, true, true, false, false},
      {"MenuFeltStatus",              "TMedlemOversikt",            true, -1, false, false, false, false, false, true},
      {"MenuKasserSummer",            "TKasseSummerOversikt",       true, -1, false, false, false, false, false, true},
      {"MenuVisPakka#Member",         "TLeveringOversikt",          true, -1, false, false, false, false, false, false},
      {"MenuVisPakka#Member",         "TLeveringOversikt",          true, -1, false, false, false, false, true, false, true},
      {"MenuVisPakkaPrisGr",          "TLeveringOversikt",          true, -1, false, false, false, false, false, false},
      {"MenuVisPakkaPrisGr",          "TLeveringOversikt",          true, -1, false, false, false, false, true, false, true},
      {"ShowFruitInEachStore",        "TLeveringOversiktInnePaaLager", true, 0, false, false, false, false, false, true},
      {"Beholdningprlagerposisjon1",  "TLeveringOversiktInneAllePaaLager", true, 9, false, false, false, false, false, false},
      {"MenuVareOversikt",            "TVareOversikt",              true, 3, false,  true, true, true, false, false},
      {"BestillingIkkeLevert",        "TBestillingsOversikt",       true, 8, false, false, false, true, false, false},
      {"BestillingLevert",            "TBestillingsOversikt",       true, 10, false, false, false, false, false, false},
      {"BestillingLevert#Member",     "TBestillingsOversikt",       true, 10, false, false, false, false, true, false},
      {"MenuUtsattfakturering",       "TBestillingsOversikt",       true, 3, true,  false, false, false, false, false},
      {"MenuUtsattfakturering",       "TBestillingsOversikt",       true, 3, true,  false, false, false, true, false, true},
      {"MenuAgroOverfort",            "TBestillingsOversikt",       true, 0, false, false, false, false, false, false},
      {"MenuFraktbrevOversikt",       "TFraktBrevOversikt",         true, 1, true,  true, false, true, false, false},
      {"MenuVareOmsetning",           "TBestillingsOversikt",       true, 10, false, false, false, false, false, false},
      {"MenuVareInnkjop",             "TVareBookInOversikt",        true, 1, false,  false, false, true, false, false},
      {"MenuForLiteVarer",            "TVareOversikt",              true, 1, false,  true, true, true, false, false},
      {"MenuLev",                     "TLevOversikt",               true, 1, false,  true, true, true, false, false},
      {"MenuFakturerBestillinger",    "TBestillingsOversikt",       true, 8, false, false, false, false, false, false},
      {"BtnVisOmsetning",             "TBestillingsOversikt",       true, 10, false, false, false, false, false, false},
  };
  return cases;
}

// The options OpenScreen applies to every overview.
bool IsStandardOption(const std::string& Option) {
  static const std::set<std::string> plain = {"NoAddCopyDelete", "NoAddCopy", "ReadOnly",
                                              "ReadOnlyForMembers", "LinesFrozen",
                                              "SortDescending"};
  return plain.count(Option) > 0 || Option.rfind("SortColumn=", 0) == 0;
}

class MenuOverviewOptions : public testsupport::AdminSession {
 protected:
  MenuOverviewOptions() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override { tables_ = CreateGlobalTables(nullptr, false, false); }

  void AfterBind() override {
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 700, 500);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    // The program's registration of every module's screens.
    RegisterAllScreens();
    SetScreenObserver([this](const std::string& Name, bool Registered, QWidget* Window) {
      seen_.push_back({Name, Registered, Window});
    });
    Seed();
  }

  void TearDown() override {
    SetScreenObserver(nullptr);
    for (auto& s : seen_) delete s.Window.data();
    seen_.clear();
    actions_.reset();
    menus_.reset();
    main_.reset();
    AdminSession::TearDown();
    SystemConfig.MultiSystem = 0;
  }

  void BeforeClose() override { tables_.reset(); }

  // A record of the table written with Fill's fields; its record number.
  template <class TRec>
  std::int32_t Write(const char* Table, const std::function<void(TRec&)>& Fill) {
    TdbView* table = tables_->Find(Table);
    EXPECT_NE(table, nullptr) << Table;
    if (!table) return 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(table->RecordSize));
    table->InitRecord(buffer.data());
    auto r = std::make_unique<TRec>();
    std::memcpy(r.get(), buffer.data(), std::min(sizeof(TRec), buffer.size()));
    if (Fill) Fill(*r);
    std::memcpy(buffer.data(), r.get(), std::min(sizeof(TRec), buffer.size()));
    EXPECT_TRUE(table->WriteRecord(buffer.data())) << Table;
    TRecordHeader h;
    std::memcpy(&h, buffer.data(), sizeof h);
    return h.RecNo;
  }

  // Enough records in every table the cases sort, in an order that the
  // sorts change.
  void Seed() {
    std::int32_t nr = 0;
    for (const char* last : {"Vik", "Berg", "Moe"})
      Write<TMedlemRecord>("Medlem", [&](TMedlemRecord& m) {
        m.MedlemsNr = ++nr;
        m.EtterNavn.set(last);
        m.ForNavn.set("Kari");
        m.MedlemType.set("PRODUSENT");
      });
    for (const char* nr : {"V-2", "V-1"})
      Write<TVareRecord>("Vare", [&](TVareRecord& v) {
        v.VareNr.set(nr);
        v.Navn.set(std::string("Vare ") + nr);
      });
    for (int i = 0; i < 2; ++i)
      Write<TVareBookInRecord>("VareBookIn", [&](TVareBookInRecord& b) {
        b.Dato = DateTimeOf(2026, 3, 15 - i, 9, 0);
        b.Antall = 5 + i;
        b.VareNavn.set(i == 0 ? "Plomme" : "Eple");
      });
    for (const char* name : {"Frukt AS", "Emballasje AS"})
      Write<TLevRecord>("LEV", [&](TLevRecord& l) {
        l.Name.set(name);
        l.IsSupplier = 1;
      });
    // Two plain records of each table whose overviews list every record.
    for (int i = 0; i < 2; ++i) Write<TRecordHeader>("Levering", nullptr);
    // Two waybills of this week: the waybill overview lists a period.
    for (int i = 0; i < 2; ++i)
      Write<TFraktBrevRecord>("FraktBrev", [&](TFraktBrevRecord& w) {
        w.FraktBrevNr = 100 + i;
        w.Dato = DateTimeOf(2026, 3, 14 - i, 9, 0);
      });
    // Two deliveries standing in store, in two rooms: the store overviews
    // list them.
    for (const char* room : {"R2", "R1"})
      Write<TLeveringRecord>("Levering", [&](TLeveringRecord& l) {
        l.DatoInn = DateTimeOf(2026, 3, 1, 9, 0);
        l.LagerRad[0].Rom.set(room);
        l.LagerRad[0].Kasser = 3;
      });
    // Two orders not yet delivered and two delivered today and transferred
    // to accounting: the order overview lists the one or the other kind in
    // its period.
    for (int i = 0; i < 4; ++i)
      Write<TBestillingRecord>("Bestilling", [&](TBestillingRecord& o) {
        o.Antall = 1 + i;
        o.BestillingsDato = TodayDayNumber();
        o.LeveringsDato = TodayDayNumber();
        o.LevertDato = i < 2 ? 0 : TodayDayNumber();
        o.OverfortDag = i < 2 ? 0 : TodayDayNumber();
      });
  }

  // The overview a menu entry's screen opens through OpenScreen.
  TViewForm* Open(const TMenuMapRow& Row, bool& Registered) {
    seen_.clear();
    QWidget* w = OpenScreen(Row.Screen, main_.get(), actions_->RowArgs(Row));
    QApplication::processEvents();
    Registered = !seen_.empty() && seen_.back().Registered;
    return qobject_cast<TViewForm*>(w);
  }

  struct TSeen {
    std::string Name;
    bool Registered = false;
    QPointer<QWidget> Window;
  };

  testsupport::FixedClock clock_{DateTimeOf(2026, 3, 15, 10, 30)};
  std::unique_ptr<TGlobalTables> tables_;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  std::vector<TSeen> seen_;
};

TEST_F(MenuOverviewOptions, EveryEntryWithStandardOptionsHasItsCase) {
  std::set<std::string> withOptions;
  for (const TMenuMapRow& row : MenuMapRows())
    for (const std::string& o : row.Options)
      if (IsStandardOption(o)) withOptions.insert(row.Name);
  std::set<std::string> covered;
  for (const TOptionCase& c : Cases()) covered.insert(c.Item);
  EXPECT_EQ(covered, withOptions);
}

TEST_F(MenuOverviewOptions, EachOverviewShowsTheSortAndSwitchesItsEntryAsksFor) {
  for (const TOptionCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.Item) + (c.MemberLogin ? " (member login)" : ""));
    const TMenuMapRow* row = FindMenuMapRow(c.Item);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Screen, c.Screen);
    LoginProfile.MemberLogin = c.MemberLogin;
    bool registered = false;
    TViewForm* form = Open(*row, registered);
    LoginProfile.MemberLogin = false;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(registered, c.Registered);
    EXPECT_TRUE(form->isVisible());

    // The switches, as the shown toolbar has them.
    EXPECT_EQ(form->AllowAdd, c.Add);
    EXPECT_EQ(form->AllowCopy, c.Copy);
    EXPECT_EQ(form->AllowDelete, c.Delete);
    EXPECT_EQ(form->TBtnAdd->isEnabled(), c.Add);
    EXPECT_EQ(form->TBtnDelete->isEnabled(), c.Delete);
    EXPECT_EQ(form->ReadOnlyView, c.ReadOnly);
    EXPECT_EQ(form->View->LinesFrozen, c.Frozen);
    if (!row->Caption.empty()) {
      EXPECT_EQ(form->Caption(), LanString(1, row->Caption));
    }

    // The sort: the column marked sorted in the asked direction, over
    // enough lines for a sort to show.
    const TStrFpList& lines = form->View->Lines();
    for (std::int32_t col = 0; col < lines.ColumnCount(); ++col) {
      const bool asked = col == c.SortColumn;
      EXPECT_EQ(lines.Column(col)->Sorted, asked) << "column " << col;
      if (asked) {
        EXPECT_EQ(lines.Column(col)->Ascending, !c.Descending);
      }
    }
    if (c.SortColumn >= 0) {
      EXPECT_GE(lines.Count(), 2);
      EXPECT_GT(lines.ColumnCount(), c.SortColumn);
    }
    delete form;
  }
}

TEST_F(MenuOverviewOptions, TheMemberOverviewOfTheMenuIsSortedByLastName) {
  const TMenuMapRow* row = FindMenuMapRow("MenuMedlemOversikt");
  ASSERT_NE(row, nullptr);
  bool registered = false;
  std::unique_ptr<TViewForm> form(Open(*row, registered));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(registered);
  const TStrFpList& lines = form->View->Lines();
  ASSERT_EQ(lines.Count(), 3);
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < lines.Count(); ++i) names.push_back(lines.SubString(i, 2));
  // Stored Vik, Berg, Moe; column 2 is the last name.
  EXPECT_EQ(names, (std::vector<std::string>{"Berg", "Moe", "Vik"}));
}

}  // namespace
