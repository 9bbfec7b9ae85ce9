// The delivery table's mass updates against a real StandInServer: deliveries
// written through the link, listed in a grid of the delivery table's view,
// some of them marked; each tool changes exactly the marked deliveries and
// puts the server's new line in place of theirs. Also the three dialogs the
// tools open (change of variety and unit, price groups, packing house).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/FruktByttSortKasse.h"
#include "deliveries/LeveringSetPrisGrupper.h"
#include "deliveries/LeveringTools.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemEdit.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/VelgPakkeri.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MarkLines;
using testsupport::Settle;
using testsupport::WhenModal;

// What a test sets up of a delivery.
struct TLevSetup {
  // Delivery also derives the member number from it, as Nr + 100, so delivery 3 gets member number
  // 103.
  std::int32_t Nr = 0;
  std::string Navn;
  // The record number that Member returns. With 0 the delivery has no member, and
  // UpdateProducerNames then has no name to fill in.
  std::int32_t MedlemFp = 0;
  std::string Hovedgruppe = "EPLE";
  std::string Undergruppe = "AROMA";
  // Decides what two of the tools do: the item and the price groups are written on home-packed
  // deliveries and cleared on the others.
  bool HjemmePakket = false;
};

// The fixture behind the tests. A test writes its records with the helpers, runs a tool of
// deliveries_ on the grid, and judges the result through Read and ServerLine, which ask the server
// again instead of believing the grid.
class LeveringTools : public testsupport::AdminSession {
 protected:
  // The tests compare captions and messages word for word, such as "Truck No." and "2 deliveries
  // updated", so the language has to be fixed.
  LeveringTools() { Language = 2; }

  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPrisGruppe, priceGroups_);
  }

  void AfterBind() override {
    // ServerLine and the locking test hand TableNo straight to a link, so a table without a number
    // has to stop the setup here, where its name can be shown.
    for (TdbView* t : TableList.Items()) ASSERT_GT(t->TableNo, 0) << t->TableName;
    // The deliveries made below are settled, and the server lets only the
    // maintenance user change a settled delivery: the tools run as that user.
    std::filesystem::create_directories(std::filesystem::path(server_.DataFolder()) / "CONFIG");
    // The stream is a temporary: it is closed at the end of this statement, so the whole setting
    // is in the file before a test writes its first delivery.
    std::ofstream(std::filesystem::path(server_.DataFolder()) / "CONFIG" / "Login.cfg")
        << "DeveloperUserCode=admin\r\n";
    // Tests replace these two process-wide settings. BeforeClose puts them back, because a packing
    // house source left behind would go on holding a reference to a local variable of a finished
    // test.
    savedSource_ = PakkeriSource();
    savedSettings_ = MedlemSettings();
  }

  void BeforeClose() override {
    grid_.reset();
    // The search and the chooser are given lambdas that capture locals of the test by reference,
    // so they must not outlive it.
    LeveringVareSearch().Reset();
    LeveringPrisGruppeChooser().Reset();
    PakkeriSource() = savedSource_;
    MedlemSettings() = savedSettings_;
  }

  // Writes one delivery and returns its record number, the Fp that the other helpers take. Nearly
  // all fields a tool may touch get an old value that is not zero, so a tool that clears a field
  // can be told from one that leaves it alone.
  std::int32_t Delivery(const TLevSetup& Setup) {
    TLeveringRecord l;
    // A local record starts with whatever is on the stack. Zeroing it first keeps chance values
    // out of the fields that are not set below.
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Setup.Nr;
    l.ProdusentNavn.set(Setup.Navn);
    l.MedlemFp = Setup.MedlemFp;
    l.MedlemNr = Setup.Nr + 100;
    l.Hovedgruppe.set(Setup.Hovedgruppe);
    l.Undergruppe.set(Setup.Undergruppe);
    l.Enhet.set("KASSE");
    l.SalgsOrg.set("GAMMEL");
    l.HjemmePakket = Setup.HjemmePakket ? 1 : 0;
    l.AntKasser = 4;
    l.KgPrKasse = 300;
    // Deliberately not 4 boxes times 300, which is 1200. A tool that recalculates the estimate
    // without need would therefore show, while a change to a 20 kg unit must give 4 * 20 = 80.
    l.KgEstimert = 1234;
    l.BilNr.set("OLD 1");
    l.PrisJustering = 100;
    l.PrisGruppe1Andel = 50;
    // 901 and 902 are not taken from price group records the tests write. They are marks by which
    // a test sees whether a price group was replaced, cleared or kept.
    l.PrisGruppe[0].PrisGruppeFp = 901;
    l.PrisGruppe[0].Navn.set("Gammel 1");
    l.PrisGruppe[0].Klasse = 1;
    l.PrisGruppe[1].PrisGruppeFp = 902;
    l.PrisGruppe[1].Navn.set("Gammel 2");
    l.PrisGruppe[1].Klasse = 9;
    // The whole set of item fields is filled, as SetVareOnSelected has to replace or reset each of
    // them, the number of items included.
    l.VareFp = 77;
    l.VareFelt834 = 5;
    l.AntVarer = 12;
    l.KgPrVare = 2.5f;
    l.VareKode.set("OLDITEM");
    // These four fields make the delivery a settled one. ResetAvregnetOnSelected must bring all
    // four back to 0.
    l.AvregnetDato = 46000;
    l.AvregningFp = 3;
    l.AvregningNr = 17;
    l.AvregnetMerke2141 = 1;
    l.PakkeriGLN = 1111111111111;
    l.PakkeriNavn.set("Gammelt pakkeri");
    // EXPECT and not ASSERT, here and in the other helpers that return a value: a fatal assertion
    // of GoogleTest can only be used in a function returning void.
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // Writes a member and returns its record number for TLevSetup::MedlemFp. The names are stored
  // apart; the tool joins them with the last name first, so "Per" and "Aas" become "Aas Per".
  std::int32_t Member(const std::string& First, const std::string& Last, std::int32_t Nr) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Writes a price group under the main group EPLE and returns its record number. Klasse is the
  // number from which the price group dialog gets its sorting text.
  std::int32_t PriceGroup(const std::string& Name, std::int32_t Klasse) {
    auto rec = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(rec.get());
    rec->Hovedgruppe.set("EPLE");
    rec->Navn.set(Name);
    rec->Klasse = Klasse;
    EXPECT_TRUE(priceGroups_.WriteRecord(rec.get()));
    return rec->Header.RecNo;
  }

  // Writes an item and returns its record number. Number may be longer than the item code of a
  // delivery, which keeps the first 20 characters.
  std::int32_t Item(const std::string& Number, double KgPerUnit) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->Navn.set("Eple 6 kg");
    v->VareNr.set(Number);
    v->KgPrEnhet = KgPerUnit;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // The unit KASSE20 under EPLE: 20 kg, 40 pieces of "stk", settled per
  // piece, home-packed.
  void Unit() {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set("FI");
    fk->Code.set("KASSE20");
    fk->Name.set("Kasse 20 kg");
    // The unit hangs under its main group by category and code. The unit list of the change dialog
    // filters by the same pair, seen there as "FI|F1|" followed by the main group.
    fk->MasterCategory.set("F1");
    fk->MasterCode.set("EPLE");
    // When the unit is chosen in the change dialog, these fields arrive in the delivery: 20.0 as
    // KgPrKasse, 40 as AntPrEnhet and "stk" as StykkNavn. The two flags turn on PrisPrStykk and
    // HjemmePakket.
    fk->Real205.set(20.0);
    fk->Int187 = 40;
    fk->Str440.set("stk");
    fk->Flag2229 = 1;
    fk->Flag2221 = 1;
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // The deliveries in a grid of the delivery table's standard view.
  TView& Grid() {
    // The fixture owns the grid, so the returned reference holds until the next call of Grid,
    // which destroys the former view. Deliveries must be written before the call to be listed.
    grid_ = std::make_unique<TView>();
    EXPECT_TRUE(deliveries_.RequestView(1002, 1, 1, 0, 0, 0, "", *grid_));
    return *grid_;
  }

  TLeveringRecord Read(std::int32_t Fp) {
    TLeveringRecord l;
    // Tests compare two results of Read with memcmp, so bytes that the read might not fill must
    // not differ by chance.
    std::memset(&l, 0, sizeof l);
    // Without this the record could come from a cache of this process, and the test would not
    // prove what the server has stored.
    TdbView::ClearAllRecordCaches();
    EXPECT_TRUE(deliveries_.GetRecord(Fp, &l));
    return l;
  }

  // Fetches the line of one delivery directly over the link. Compared with GridLine it shows
  // whether a tool really put the server's line into the grid.
  std::string ServerLine(std::int32_t Fp) {
    std::string line;
    EXPECT_TRUE(dBLink->GetViewLine(deliveries_.TableNo, 1, Fp, line));
    return line;
  }

  // Finds the line by record number, so a test need not know in which order the view lists the
  // deliveries.
  std::string GridLine(TView& View, std::int32_t Fp) {
    std::int32_t line = -1;
    EXPECT_TRUE(View.FindFp(Fp, line));
    return View.LineText(line);
  }

  // A second connection logged in as the administrator.
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  std::unique_ptr<TView> grid_;
  TPakkeriSource savedSource_;
  TMedlemSettings savedSettings_;
};

// Answers the short-text question with Text.
void AnswerShortText(const std::string& Text, std::string* Caption = nullptr,
                     std::string* Label = nullptr) {
  // To be called before the tool, since the tool does not return until its dialog is closed. The
  // handler runs after this function has ended: Text is therefore captured by copy, and the
  // strings behind Caption and Label must live until the tool returns.
  WhenModal<TMyInputShortStr>([=](TMyInputShortStr* d) {
    if (Caption) *Caption = d->windowTitle().toStdString();
    if (Label) *Label = d->LLabel->text().toStdString();
    d->MyEdit1->SetStr(Text);
    d->BtnOK->click();
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Each tool on the marked lines

TEST_F(LeveringTools, EachToolChangesOnlyTheMarkedDeliveriesAndReplacesTheirLines) {
  // Needed by the case that changes to KASSE20; the figures it checks come from this record.
  Unit();
  OwnPakkeri().Gln = 7080000000017;
  OwnPakkeri().Name = "Brimvalden Frukt";
  std::int32_t glnAsked = 0;
  // The source has two parts: the list of names the dialog offers, and the lookup of a GLN by
  // name. The lookup knows "Fjord Pakk" alone and counts its calls, so the test can see when the
  // tool uses it.
  PakkeriSource() = {[] {
                       return std::vector<TPakkeri>{
                           {"Eget selskap"}, {"Små Pakk AS"}, {"Fjord Pakk"}};
                     },
                     [&glnAsked](const std::string& Name, std::int64_t& GLN) {
                       ++glnAsked;
                       if (Name != "Fjord Pakk") return false;
                       GLN = 7080000000444;
                       return true;
                     }};

  // One row per tool and variant. All rows go through the same loop below, which adds the checks
  // common to the tools: lock released, line replaced, unmarked delivery untouched.
  struct Case {
    const char* name;
    // Runs the tool (answering its dialog).
    std::function<void(TdBLevering&, TView&)> run;
    // The change every marked delivery shows.
    std::function<void(const TLeveringRecord&)> check;
  } cases[] = {
      {"SetSalgsOrgOnSelected",
       [](TdBLevering& t, TView& g) {
         // Filled inside the dialog handler and checked once the tool has returned. Capturing it
         // by reference works because the dialog is closed before this function ends.
         std::string code;
         WhenModal<TMyLanForm2>([&code](TMyLanForm2* f) {
           // The handler waits for the base form. The cast proves that the tool opened the code
           // choice and gives access to its lookup and OK button.
           auto* d = dynamic_cast<TFKVelg1*>(f);
           ASSERT_NE(d, nullptr);
           code = d->FKLookup1->FKCode();
           d->FKLookup1->SetItem("NORGESFRUKT");
           d->BtnOK->click();
         });
         t.SetSalgsOrgOnSelected(nullptr, g);
         EXPECT_EQ(code, "SS");
       },
       [](const TLeveringRecord& l) { EXPECT_EQ(l.SalgsOrg.get(), "NORGESFRUKT"); }},
      {"SwapSortKasseOnSelected with a unit",
       [](TdBLevering& t, TView& g) {
         // The dialog must open with the group and variety of the marked deliveries. They are read
         // before the handler changes the variety.
         std::string presetMain, presetVariety;
         WhenModal<TFrukByttSortKasse>([&](TFrukByttSortKasse* d) {
           presetMain = d->FKHovedGruppe->Text();
           presetVariety = d->FKUnderGruppe->Text();
           d->FKUnderGruppe->SetItem("SUMMERRED");
           d->FKEnhet->SetItem("KASSE20");
           d->BtnOK->click();
         });
         t.SwapSortKasseOnSelected(nullptr, g);
         EXPECT_EQ(presetMain, "EPLE");
         EXPECT_EQ(presetVariety, "AROMA");
       },
       [](const TLeveringRecord& l) {
         EXPECT_EQ(l.Hovedgruppe.get(), "EPLE");
         EXPECT_EQ(l.Undergruppe.get(), "SUMMERRED");
         EXPECT_EQ(l.Enhet.get(), "KASSE20");
         EXPECT_DOUBLE_EQ(l.KgPrKasse, 20.0);
         EXPECT_EQ(l.AntPrEnhet, 40);
         EXPECT_EQ(l.StykkNavn.get(), "stk");
         EXPECT_EQ(l.PrisPrStykk, 1);
         EXPECT_EQ(l.HjemmePakket, 1);
         // The estimate follows the new unit: 4 boxes of 20 kg give 80, in place of the old 1234.
         EXPECT_DOUBLE_EQ(l.KgEstimert, 4 * 20.0);
       }},
      {"SwapSortKasseOnSelected without a unit",
       [](TdBLevering& t, TView& g) {
         WhenModal<TFrukByttSortKasse>([](TFrukByttSortKasse* d) {
           d->FKHovedGruppe->SetItem("PLOMME");
           d->FKUnderGruppe->SetItem("OPAL");
           d->BtnOK->click();
         });
         t.SwapSortKasseOnSelected(nullptr, g);
       },
       [](const TLeveringRecord& l) {
         EXPECT_EQ(l.Hovedgruppe.get(), "PLOMME");
         EXPECT_EQ(l.Undergruppe.get(), "OPAL");
         // The unit and its figures stay.
         EXPECT_EQ(l.Enhet.get(), "KASSE");
         EXPECT_DOUBLE_EQ(l.KgPrKasse, 300);
         EXPECT_DOUBLE_EQ(l.KgEstimert, 1234);
       }},
      {"SetPrisJusteringOnSelected",
       [](TdBLevering& t, TView& g) {
         std::string caption, label;
         // The blanks around the number are part of the test: the answer must still be taken as
         // 85.
         AnswerShortText(" 85 ", &caption, &label);
         t.SetPrisJusteringOnSelected(nullptr, g);
         EXPECT_EQ(caption, "Quality");
         EXPECT_EQ(label, "Percent");
       },
       [](const TLeveringRecord& l) { EXPECT_FLOAT_EQ(l.PrisJustering, 85.0f); }},
      {"ResetAvregnetOnSelected",
       [this](TdBLevering& t, TView& g) {
         // The answer is queued before the call, ready for the question the tool asks first. With
         // mrNo nothing is changed, as the test of cancelled dialogs shows.
         ui_.Answers.push_back(mrYes);
         t.ResetAvregnetOnSelected(nullptr, g);
         ASSERT_FALSE(ui_.Messages.empty());
         EXPECT_EQ(ui_.Messages.back().text, "Reset payed on 2 deliveries");
       },
       [](const TLeveringRecord& l) {
         EXPECT_EQ(l.AvregnetDato, 0);
         EXPECT_EQ(l.AvregningFp, 0);
         EXPECT_EQ(l.AvregningNr, 0);
         EXPECT_EQ(l.AvregnetMerke2141, 0);
       }},
      {"SetBilOnSelected",
       [](TdBLevering& t, TView& g) {
         std::string caption, label;
         AnswerShortText("TRUCK 12345678", &caption, &label);
         t.SetBilOnSelected(nullptr, g);
         EXPECT_EQ(caption, "Truck No.");
         EXPECT_EQ(label, "Pick up");
       },
       // Ten characters are kept.
       [](const TLeveringRecord& l) { EXPECT_EQ(l.BilNr.get(), "TRUCK 1234"); }},
      {"SetPakkeriOnSelected, another packing house",
       [](TdBLevering& t, TView& g) {
         WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
           // Index 2 is "Fjord Pakk", the one name for which the lookup above gives a GLN.
           d->ComboPakkeri->setCurrentIndex(2);
           d->BtnOK->click();
         });
         t.SetPakkeriOnSelected(nullptr, g);
       },
       [](const TLeveringRecord& l) {
         EXPECT_EQ(l.PakkeriGLN, 7080000000444);
         EXPECT_EQ(l.PakkeriNavn.get(), "Fjord Pakk");
       }},
      {"SetPakkeriOnSelected, the own company",
       [](TdBLevering& t, TView& g) {
         WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
           // Index 0 is the own company. Name and GLN must come from OwnPakkeri, so the delivery
           // gets "Brimvalden Frukt" and not the list text "Eget selskap".
           d->ComboPakkeri->setCurrentIndex(0);
           d->BtnOK->click();
         });
         t.SetPakkeriOnSelected(nullptr, g);
       },
       [](const TLeveringRecord& l) {
         EXPECT_EQ(l.PakkeriGLN, 7080000000017);
         EXPECT_EQ(l.PakkeriNavn.get(), "Brimvalden Frukt");
       }},
  };

  // Each case writes three fresh deliveries with the same numbers 1 to 3, while those of earlier
  // cases stay in the table. The deliveries are therefore always told apart by record number,
  // never by delivery number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that looks at the messages must not find those of the case before it.
    ui_.Messages.clear();
    const std::int32_t first = Delivery({1, "Aas, Per"});
    const std::int32_t unmarked = Delivery({2, "Berg, Kari"});
    const std::int32_t second = Delivery({3, "Dahl, Ola"});
    const TLeveringRecord before = Read(unmarked);
    TView& grid = Grid();
    // Taken before the tool runs, so that the comparison at the end covers the grid as well as the
    // stored record.
    const std::string unmarkedLine = GridLine(grid, unmarked);
    MarkLines(grid, {first, second});

    c.run(deliveries_, grid);
    Settle();

    for (std::int32_t fp : {first, second}) {
      const TLeveringRecord after = Read(fp);
      c.check(after);
      // A lock left on the record after the change would keep other connections from changing the
      // delivery.
      EXPECT_FALSE(after.Header.Flags & RecFlagLocked);
      EXPECT_EQ(GridLine(grid, fp), ServerLine(fp));
    }
    const TLeveringRecord still = Read(unmarked);
    // Compares the whole record, header included, so a change in a field that no check names is
    // found too.
    EXPECT_EQ(std::memcmp(&before, &still, sizeof before), 0);
    EXPECT_EQ(GridLine(grid, unmarked), unmarkedLine);
  }
  // The own company is never looked up by name.
  EXPECT_EQ(glnAsked, 1);
}

// The table of cases compares the grid's line with the server's line; here the visible cell itself
// is checked, so a line that is the same in both places but still old would not pass.
TEST_F(LeveringTools, TheReturnedLineShowsTheNewValue) {
  const std::int32_t fp = Delivery({1, "Aas, Per"});
  TView& grid = Grid();
  MarkLines(grid, {fp});
  std::int32_t col = -1;
  // The heading holds the column's name in more than one language, parted by bars. Searching by it
  // keeps the test independent of the column's position.
  ASSERT_TRUE(grid.FindColumn("¦Bil Nr¦Truck No¦¦", col, 0, false));
  // The grid holds a single delivery, hence row 0. The text is trimmed because only its content
  // matters, not any blanks around it.
  EXPECT_EQ(TrimText(grid.Cell(0, col)), "OLD 1");
  AnswerShortText("VOLVO 7");
  deliveries_.SetBilOnSelected(nullptr, grid);
  EXPECT_EQ(TrimText(grid.Cell(0, col)), "VOLVO 7");
}

// ---------------------------------------------------------------------------
// The tools' own rules

TEST_F(LeveringTools, UpdateProducerNamesFillsOnlyBlankNamesAndCountsThem) {
  const std::int32_t per = Member("Per", "Aas", 11);
  const std::int32_t kari = Member("Kari", "Berg", 12);
  const std::int32_t blank1 = Delivery({1, "", per});
  const std::int32_t named = Delivery({2, "Gammelt Navn", kari});
  // A name of nothing but blanks counts as missing and is filled like an empty one.
  const std::int32_t blank2 = Delivery({3, "  ", kari});
  const std::int32_t noMember = Delivery({4, "", 0});
  const std::int32_t unmarked = Delivery({5, "", per});
  TView& grid = Grid();
  MarkLines(grid, {blank1, named, blank2, noMember});

  deliveries_.UpdateProducerNames(nullptr, grid);

  // Four deliveries are marked but two are counted: one already has a name and one has no member
  // to take it from.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2 deliveries updated"});
  EXPECT_EQ(ui_.Messages.back().type, TMsgDlgType::Information);
  EXPECT_EQ(Read(blank1).ProdusentNavn.get(), "Aas Per");
  EXPECT_EQ(Read(named).ProdusentNavn.get(), "Gammelt Navn");
  EXPECT_EQ(Read(blank2).ProdusentNavn.get(), "Berg Kari");
  EXPECT_EQ(Read(noMember).ProdusentNavn.get(), "");
  EXPECT_EQ(Read(unmarked).ProdusentNavn.get(), "");
  // Every marked delivery that could be read was saved and its line replaced.
  for (std::int32_t fp : {blank1, named, blank2, noMember})
    EXPECT_EQ(GridLine(grid, fp), ServerLine(fp)) << fp;
}

TEST_F(LeveringTools, SetVareOnTwoMainGroupsRefusesAndChangesNothing) {
  // Stays 0 if the tool compares the main groups before it opens the item search.
  int searched = 0;
  LeveringVareSearch().Set([&searched](QWidget*, const std::string&) {
    ++searched;
    return 1;
  });
  // Both deliveries are home-packed, so either could take an item. The differing main groups, EPLE
  // and PLOMME, are what makes the tool refuse.
  const std::int32_t apple = Delivery({1, "Aas, Per", 0, "EPLE", "AROMA", true});
  const std::int32_t plum = Delivery({2, "Berg, Kari", 0, "PLOMME", "OPAL", true});
  const TLeveringRecord a = Read(apple), p = Read(plum);
  TView& grid = Grid();
  MarkLines(grid, {apple, plum});

  deliveries_.SetVareOnSelected(nullptr, grid);

  EXPECT_EQ(searched, 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Marker kun en frukt sort"});
  const TLeveringRecord a2 = Read(apple), p2 = Read(plum);
  EXPECT_EQ(std::memcmp(&a, &a2, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&p, &p2, sizeof p), 0);
}

TEST_F(LeveringTools, SetVareGivesHomePackedDeliveriesTheItemAndClearsItOnOthers) {
  // The number has 25 characters and the delivery keeps 20 of them, which gives
  // "EPLE-6KG-LONG-ITEM-N" below.
  const std::int32_t item = Item("EPLE-6KG-LONG-ITEM-NUMBER", 6.5);
  std::string searchedGroup;
  // Takes the place of the item search: it is given the main group and returns the record number
  // of the chosen item. A return of 0 means that nothing was chosen.
  LeveringVareSearch().Set([&](QWidget*, const std::string& MainGroup) {
    searchedGroup = MainGroup;
    return item;
  });
  const std::int32_t home = Delivery({1, "Aas, Per", 0, "EPLE", "AROMA", true});
  // AROMA and DISCOVERY are different varieties of one main group. That must be accepted, as only
  // the main group has to be the same.
  const std::int32_t plain = Delivery({2, "Berg, Kari", 0, "EPLE", "DISCOVERY", false});
  TView& grid = Grid();
  MarkLines(grid, {home, plain});

  deliveries_.SetVareOnSelected(nullptr, grid);

  EXPECT_EQ(searchedGroup, "EPLE");
  const TLeveringRecord h = Read(home), p = Read(plain);
  EXPECT_EQ(h.VareFp, item);
  EXPECT_EQ(h.VareKode.get(), "EPLE-6KG-LONG-ITEM-N");
  EXPECT_FLOAT_EQ(h.KgPrVare, 6.5f);
  // The delivery is marked but not home-packed, so the old item 77 is removed instead of replaced.
  EXPECT_EQ(p.VareFp, 0);
  EXPECT_EQ(p.VareKode.get(), "");
  EXPECT_FLOAT_EQ(p.KgPrVare, 0.0f);
  // The number of items and VareFelt834 belonged to the old item, 12 and 5, and are reset both
  // where an item was set and where it was removed.
  for (const TLeveringRecord* l : {&h, &p}) {
    EXPECT_EQ(l->AntVarer, 0);
    EXPECT_EQ(l->VareFelt834, 0);
  }
}

TEST_F(LeveringTools, SetPrisGrupperWritesTickedPartsOnHomePackedAndClearsOthers) {
  const std::int32_t main = PriceGroup("Konsum EPLE", 1);
  const std::int32_t sub = PriceGroup("Press EPLE", 9);
  const std::int32_t home = Delivery({1, "Aas, Per", 0, "EPLE", "AROMA", true});
  const std::int32_t plain = Delivery({2, "Berg, Kari", 0, "EPLE", "AROMA", false});
  // Home-packed like the first one, so the only thing that protects it is that it is not marked.
  const std::int32_t unmarked = Delivery({3, "Dahl, Ola", 0, "EPLE", "AROMA", true});
  const TLeveringRecord before = Read(unmarked);
  TView& grid = Grid();
  MarkLines(grid, {home, plain});

  double shownShare2 = -1;
  std::string shownName1, shownName2;
  WhenModal<TLeveringSetPrisGrupper>([&](TLeveringSetPrisGrupper* d) {
    shownShare2 = d->EPr2->GetFloat();
    shownName1 = d->EPrisGruppe1->GetStr();
    shownName2 = d->EPrisGruppe2->GetStr();
    // The sub price group of the deliveries is left as it is.
    d->Check2->setChecked(false);
    d->BtnOK->click();
  });
  // The share of the main price group is 60, so the dialog must show 100 - 60 = 40 for the sub
  // price group.
  deliveries_.SetPrisGrupperOnSelected(nullptr, grid, 60, main, sub, "EPLE");

  EXPECT_DOUBLE_EQ(shownShare2, 40);
  EXPECT_EQ(shownName1, "Konsum EPLE");
  EXPECT_EQ(shownName2, "Press EPLE");
  const TLeveringRecord h = Read(home);
  EXPECT_EQ(h.PrisGruppe[0].PrisGruppeFp, main);
  EXPECT_EQ(h.PrisGruppe[0].Navn.get(), "Konsum EPLE");
  EXPECT_EQ(h.PrisGruppe[0].Klasse, 1);
  // The box of the sub price group was unticked, so the old 902 stays although another group was
  // passed to the tool.
  EXPECT_EQ(h.PrisGruppe[1].PrisGruppeFp, 902);
  EXPECT_EQ(h.PrisGruppe[1].Navn.get(), "Gammel 2");
  EXPECT_FLOAT_EQ(h.PrisGruppe1Andel, 60);
  // On a delivery that is not home-packed both price groups and the share are cleared, even the
  // sub price group whose box was unticked.
  const TLeveringRecord p = Read(plain);
  for (const TLeveringPrisGruppe& g : p.PrisGruppe) {
    EXPECT_EQ(g.PrisGruppeFp, 0);
    EXPECT_EQ(g.Navn.get(), "");
    EXPECT_EQ(g.Klasse, 0);
  }
  EXPECT_FLOAT_EQ(p.PrisGruppe1Andel, 0);
  const TLeveringRecord still = Read(unmarked);
  EXPECT_EQ(std::memcmp(&before, &still, sizeof before), 0);
}

TEST_F(LeveringTools, ADeliveryLockedByAnotherConnectionIsSkipped) {
  const std::int32_t free1 = Delivery({1, "Aas, Per"});
  const std::int32_t held = Delivery({2, "Berg, Kari"});
  const std::int32_t free2 = Delivery({3, "Dahl, Ola"});
  std::unique_ptr<TClientSocket> socket2;
  // The lock has to belong to another connection than the one the tool uses. The socket is
  // declared before the link and so is destroyed after it.
  std::unique_ptr<TLink> second = SecondLink(socket2);
  ASSERT_NE(second, nullptr);
  TLeveringRecord lock{};
  // The 1 asks for the record to be locked while it is read; the flag checked next confirms that
  // the lock was given.
  ASSERT_TRUE(second->ReadRecord(deliveries_.TableNo, held, 1, &lock, sizeof lock));
  ASSERT_TRUE(lock.Header.Flags & RecFlagLocked);
  TView& grid = Grid();
  const std::string heldLine = GridLine(grid, held);
  MarkLines(grid, {free1, held, free2});

  AnswerShortText("BIL 9");
  deliveries_.SetBilOnSelected(nullptr, grid);

  // The user is told that one delivery was skipped.
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "1 records were locked and not changed");
  EXPECT_EQ(Read(free1).BilNr.get(), "BIL 9");
  EXPECT_EQ(Read(free2).BilNr.get(), "BIL 9");
  // The locked delivery keeps its old truck, and the tool goes on past it: the delivery after it
  // was changed.
  EXPECT_EQ(Read(held).BilNr.get(), "OLD 1");
  EXPECT_EQ(GridLine(grid, held), heldLine);
}

TEST_F(LeveringTools, CancelledDialogsChangeNothing) {
  // 0 is how the item search reports that nothing was chosen.
  LeveringVareSearch().Set([](QWidget*, const std::string&) { return 0; });
  // The lookup would succeed for any name, so an unchanged packing house can be put down to the
  // cancelled dialog alone.
  PakkeriSource() = {[] { return std::vector<TPakkeri>{{"Eget"}, {"Annet"}}; },
                     [](const std::string&, std::int64_t& GLN) {
                       GLN = 5;
                       return true;
                     }};
  // Generic, so that one lambda serves dialogs of different types as long as they have a
  // BtnCancel.
  auto cancel = [](auto* d) { d->BtnCancel->click(); };
  struct Case {
    const char* name;
    std::function<void(TdBLevering&, TView&)> run;
  } cases[] = {
      {"SetSalgsOrgOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TMyLanForm2>([&](TMyLanForm2* f) {
           auto* d = dynamic_cast<TFKVelg1*>(f);
           ASSERT_NE(d, nullptr);
           // A new value is entered before the dialog is cancelled. A tool that ignored the cancel
           // would store it and be found out.
           d->FKLookup1->SetItem("NY");
           cancel(d);
         });
         t.SetSalgsOrgOnSelected(nullptr, g);
       }},
      {"SwapSortKasseOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TFrukByttSortKasse>([&](TFrukByttSortKasse* d) {
           d->FKUnderGruppe->SetItem("OPAL");
           cancel(d);
         });
         t.SwapSortKasseOnSelected(nullptr, g);
       }},
      {"SetPrisGrupperOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TLeveringSetPrisGrupper>([&](TLeveringSetPrisGrupper* d) { cancel(d); });
         t.SetPrisGrupperOnSelected(nullptr, g, 70, 0, 0, "EPLE");
       }},
      {"SetVareOnSelected", [](TdBLevering& t, TView& g) { t.SetVareOnSelected(nullptr, g); }},
      {"SetPrisJusteringOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
           d->MyEdit1->SetStr("50");
           d->BtnCancel->click();
         });
         t.SetPrisJusteringOnSelected(nullptr, g);
       }},
      {"SetPrisJusteringOnSelected, not a number",
       [this](TdBLevering& t, TView& g) {
         // Here the dialog is confirmed with OK. It is the text that cannot be read as a number
         // that stops the tool, with one error message.
         AnswerShortText("mye");
         t.SetPrisJusteringOnSelected(nullptr, g);
         ASSERT_EQ(ui_.Messages.size(), 1u);
         EXPECT_EQ(ui_.Messages[0].type, TMsgDlgType::Error);
       }},
      {"ResetAvregnetOnSelected",
       [this](TdBLevering& t, TView& g) {
         ui_.Answers.push_back(mrNo);
         t.ResetAvregnetOnSelected(nullptr, g);
       }},
      {"SetBilOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
           d->MyEdit1->SetStr("X");
           d->BtnCancel->click();
         });
         t.SetBilOnSelected(nullptr, g);
       }},
      {"SetPakkeriOnSelected",
       [&](TdBLevering& t, TView& g) {
         WhenModal<TVelgPakkeri>([&](TVelgPakkeri* d) {
           d->ComboPakkeri->setCurrentIndex(1);
           cancel(d);
         });
         t.SetPakkeriOnSelected(nullptr, g);
       }},
  };
  // Home-packed, so that the item and price group tools would have something to write if they went
  // on after a cancel.
  const std::int32_t fp = Delivery({1, "", 0, "EPLE", "AROMA", true});
  const TLeveringRecord before = Read(fp);
  // One delivery serves all cases, since none may change it. It is compared with the same first
  // reading each time, so a change would also fail the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Messages.clear();
    TView& grid = Grid();
    const std::string line = GridLine(grid, fp);
    MarkLines(grid, {fp});
    c.run(deliveries_, grid);
    Settle();
    const TLeveringRecord after = Read(fp);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(GridLine(grid, fp), line);
  }
}

TEST_F(LeveringTools, WithoutASelectedLineNoToolAsksAnything) {
  const std::int32_t fp = Delivery({1, ""});
  const TLeveringRecord before = Read(fp);
  TView& grid = Grid();
  // Leaves the grid with a line in it but none selected, which is not the same as an empty grid.
  grid.UnselectAll();
  int notices = 0;
  // To be called again before each tool, as one handler answers one dialog. It closes whatever
  // dialog appears, so the test cannot hang, but counts it only if it is a notice; a question from
  // the tool would leave the count short.
  auto expectNotice = [&notices] {
    WhenModal<QDialog>([&notices](QDialog* d) {
      if (d->objectName() == "NoticeBox") ++notices;
      d->done(mrOk);
    });
  };
  expectNotice();
  deliveries_.UpdateProducerNames(nullptr, grid);
  // The second tool normally asks for a text. The notice has to come in place of that question.
  expectNotice();
  deliveries_.SetBilOnSelected(nullptr, grid);
  EXPECT_EQ(notices, 2);
  EXPECT_TRUE(ui_.Messages.empty());
  const TLeveringRecord after = Read(fp);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// ---------------------------------------------------------------------------
// The dialogs

TEST_F(LeveringTools, ChangeVarietyDialogNeedsMainGroupAndVarietyButNotTheUnit) {
  TFrukByttSortKasse dlg(nullptr);
  // The dialog is a local variable and is read after it has closed, so it must not delete itself
  // on closing.
  dlg.SetFreeOnClose(false);
  dlg.Preset("EPLE", "");
  EXPECT_EQ(dlg.FKEnhet->MasterNameCode(), "EPLE");
  bool stayedOpen = false;
  bool focusOnVariety = false;
  WhenModal<TFrukByttSortKasse>([&](TFrukByttSortKasse* d) {
    // The variety is still empty, so this first OK must be refused. The second one, after AROMA is
    // set, closes the dialog.
    d->BtnOK->click();
    Settle();
    stayedOpen = d->isVisible();
    // Focus is tested in three ways because a window that is not active has no application focus
    // widget. The dialog's own focusWidget still tells which child would get the focus.
    focusOnVariety = d->FKUnderGruppe->hasFocus() || QApplication::focusWidget() == d->FKUnderGruppe ||
                     d->focusWidget() == d->FKUnderGruppe;
    d->FKUnderGruppe->SetItem("AROMA");
    d->BtnOK->click();
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focusOnVariety);
  EXPECT_EQ(dlg.FKEnhet->Text(), "");
}

TEST_F(LeveringTools, ChangingTheMainGroupPointsTheUnitListAtIt) {
  TFrukByttSortKasse dlg(nullptr);
  dlg.Preset("EPLE", "AROMA");
  // This unit was chosen under EPLE. It must vanish when the main group changes, since units are
  // listed per main group.
  dlg.FKEnhet->SetItem("KASSE");
  testsupport::ChooseCode(dlg.FKHovedGruppe, "PLOMME");
  EXPECT_EQ(dlg.FKEnhet->MasterNameCode(), "PLOMME");
  EXPECT_EQ(dlg.FKEnhet->Text(), "");
  EXPECT_EQ(dlg.FKEnhet->CategoryText(), "FI|F1|PLOMME");
}

TEST_F(LeveringTools, PriceGroupDialogSharesAndChoices) {
  const std::int32_t main = PriceGroup("Konsum EPLE", 1);
  const std::int32_t other = PriceGroup("Regulert EPLE", 5);
  {
    TLeveringSetPrisGrupper dlg(nullptr, 60, main, 0, "EPLE");
    EXPECT_DOUBLE_EQ(dlg.EPr1->GetFloat(), 60);
    // The second share is never passed in; the dialog works it out as 100 - 60.
    EXPECT_DOUBLE_EQ(dlg.EPr2->GetFloat(), 40);
    EXPECT_EQ(dlg.EPrisGruppe1->GetStr(), "Konsum EPLE");
    EXPECT_EQ(dlg.LSortering1->text().toStdString(), KlasseGroupText(CurrentLan, 1));
    // The sub price group may be missing, and its edit then stays empty. A missing main price
    // group shows "(Click to select)" instead.
    EXPECT_EQ(dlg.EPrisGruppe2->GetStr(), "");
    EXPECT_TRUE(dlg.Check1->isChecked() && dlg.Check2->isChecked() && dlg.Check3->isChecked());
    dlg.show();
    dlg.EPr1->setFocus();
    // With the old text selected, the typed 75 replaces it instead of being added to it.
    dlg.EPr1->selectAll();
    QTest::keyClicks(dlg.EPr1, "75");
    // The other share follows while the user types, without leaving the edit: 100 - 75 = 25.
    EXPECT_DOUBLE_EQ(dlg.EPr2->GetFloat(), 25);
    EXPECT_DOUBLE_EQ(dlg.Share(), 75);

    // A click on the sub price group: the chooser of the main group.
    std::string chooserGroup;
    std::int32_t chooserCurrent = -1;
    // The chooser fills the caller's record buffer and reports by its return value whether a group
    // was chosen, removed or left as it was. Here it loads the price group "Regulert EPLE" without
    // opening a list.
    LeveringPrisGruppeChooser().Set([&](QWidget*, const std::string& MainGroup,
                                        std::int32_t CurrentFp, void* Record) {
      chooserGroup = MainGroup;
      chooserCurrent = CurrentFp;
      return priceGroups_.GetRecord(other, Record) ? TPrisGruppeChoice::Chosen
                                                   : TPrisGruppeChoice::Cancelled;
    });
    QTest::mouseClick(dlg.EPrisGruppe2, Qt::LeftButton);
    EXPECT_EQ(chooserGroup, "EPLE");
    // No sub price group was given to the dialog, so there is no current one to pass on.
    EXPECT_EQ(chooserCurrent, 0);
    EXPECT_EQ(dlg.EPrisGruppe2->GetStr(), "Regulert EPLE");
    // The index counts from 0: PrisGruppe(0) is the main price group and PrisGruppe(1) the sub
    // price group.
    EXPECT_EQ(dlg.PrisGruppe(1).Fp, other);
    EXPECT_EQ(dlg.PrisGruppe(1).Klasse, 5);
    EXPECT_EQ(dlg.LSortering2->text().toStdString(), KlasseGroupText(CurrentLan, 5));

    // The chooser's "remove choice" clears the group in the dialog.
    LeveringPrisGruppeChooser().Set([](QWidget*, const std::string&, std::int32_t, void* Record) {
      // The record is untyped here, so its length has to come from PrisGruppeRecordSize.
      std::memset(Record, 0, PrisGruppeRecordSize);
      return TPrisGruppeChoice::Removed;
    });
    QTest::mouseClick(dlg.EPrisGruppe1, Qt::LeftButton);
    EXPECT_EQ(dlg.PrisGruppe(0).Fp, 0);
    EXPECT_EQ(dlg.EPrisGruppe1->GetStr(), "(Click to select)");
    EXPECT_EQ(dlg.LSortering1->text().toStdString(), "");
  }
  {
    // No main price group: the edit invites a click.
    TLeveringSetPrisGrupper dlg(nullptr, 100, 0, 0, "EPLE");
    EXPECT_EQ(dlg.EPrisGruppe1->GetStr(), "(Click to select)");
    // With the whole share on the main price group, 100 - 100 leaves 0 for the other.
    EXPECT_DOUBLE_EQ(dlg.EPr2->GetFloat(), 0);
  }
}
