// The grading line and the packing line's label system against a real
// StandInServer: the batch-label file of a printer row against its golden
// file, "Start" then "Producer Change", "STOP.TXT" at the end of a batch,
// the label system's signal finishing the batch, the leftover files moved
// away when the line opens, and the label codes offered per sales
// organisation and main group.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <string>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/WorkFolder.h"
#include "records/codes/FKRecord.h"
#include "sorting/queue/GradingStatusCalc.h"
#include "sorting/queue/LabelSystemFiles.h"
#include "sorting/queue/LabelSystemWindow.h"
#include "sorting/queue/SorteringQueueGetLevNr.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using gradingtest::GradingLineSession;
namespace fs = std::filesystem;

class LabelSystem : public GradingLineSession {
 protected:
  void AfterBind() override {
    GradingLineSession::AfterBind();
    savedFormat_ = SystemFormat();
    SystemFormat() = TSystemFormat{};  // Norwegian: ',' '.' ':' dd.mm.yyyy
    TGradingSystemSettings sys;
    sys.FirmaNavn = "Brimvalden Fruktlager";
    UseSystemSettings(sys);
    StoreCode("F1", "EPLE", "", "", "Eple");
    StoreCode("F2", "AROMA", "F1", "EPLE", "Aroma", [](TFKRecord& c) { c.Str284.set("AR01"); });
    StoreCode("F2", "GRAVENSTEIN", "F1", "EPLE", "Gravenstein");
    StoreCode("SS", "GARTNER", "", "", "Gartnerhallen");
    StoreLabel("KART10", "GARTNER", "EPLE");
    memberFp_ = StoreMember(77, "Bøe");
    TMedlemRecord m{};
    ASSERT_TRUE(members_.ReadAndCheckLock(memberFp_, &m));
    m.ForNavn.set("Åse");
    m.Land.set("Norge");
    m.SalgsOrg.set("GARTNER");
    ASSERT_TRUE(members_.WriteRecord(&m));
  }
  void TearDown() override {
    SystemFormat() = savedFormat_;
    GradingLineSession::TearDown();
  }

  void StoreCode(const std::string& Category, const std::string& Code,
                 const std::string& MasterCategory, const std::string& MasterCode,
                 const std::string& Name, const std::function<void(TFKRecord&)>& More = nullptr) {
    TFKRecord c{};
    codes_.InitRecord(&c);
    c.Category.set(Category);
    c.Code.set(Code);
    c.MasterCategory.set(MasterCategory);
    c.MasterCode.set(MasterCode);
    c.Name.set(Name);
    if (More) More(c);
    ASSERT_TRUE(codes_.WriteRecord(&c)) << Category << " " << Code;
  }
  // A label code of a sales organisation for a main group (blank: every
  // main group).
  void StoreLabel(const std::string& Code, const std::string& SalesOrg,
                  const std::string& MainGroup) {
    StoreCode("ET", Code, "SS", SalesOrg, "Etikett " + Code, [&](TFKRecord& c) {
      c.Str284.set("Kartong 10 kg");
      c.Str223.set("7090012345678");
      c.Int187 = 8;
      c.Real205.set(10.0);
      c.Str757.set(MainGroup);
      c.Str818.set("Klasse 1");
      c.Str879.set("Norsk frukt");
    });
  }

  // A delivery of member 77 of variety Sub, delivered 28 December and into
  // store the 29th.
  TLeveringRecord Delivery77(std::int32_t Nr, const std::string& Sub = "AROMA") {
    return StoreDelivery(Nr, memberFp_, 77, 20, 498.25, [&](TLeveringRecord& l) {
      l.ProdusentNavn.set("Bøe Åse");
      l.LeveringsDato = EncodeDateValue(2026, 12, 28) + 0.4;
      l.DatoInn = EncodeDateValue(2026, 12, 29) + 0.3;
      l.KgEstimert = 510.5;
      l.Okologisk = 1;
      l.SalgsOrg.set("GARTNER");
      l.Undergruppe.set(Sub);
    });
  }

  // The line's settings: the label system's two folders and the printers.
  void WriteLineSettings(const std::string& Printers) {
    work_.write("CONFIG/EllipsCamelon.cfg",
                "MachineQueueName=" + gradingtest::TestMachine + "\r\nCamelonPathInn=" +
                    work_.file("LABELIN") + "\r\nCamelonPathUt=" + work_.file("LABELOUT") +
                    "\r\n" + Printers);
    fs::create_directories(work_.file("LABELIN"));
    fs::create_directories(work_.file("LABELOUT"));
  }

  TSorteringBaseQueForm* LabelForm() {
    TSorteringBaseQueForm* f = MakeForm();
    f->DPackingDate->SetDate(EncodeDateValue(2026, 12, 31));
    return f;
  }

  // "Velg Parti" of the running batch (Add: "Legg til") for a delivery
  // number, as the operator answers its dialog.
  void PickLot(TSorteringBaseQueForm* f, std::int32_t Nr, bool Add = false,
               TMyBitBtn* Button = nullptr) {
    testsupport::WhenModal<TSorteringGetLevNr>([Nr, Add](TSorteringGetLevNr* d) {
      QTest::keyClicks(d->ELevNr, QString::number(Nr));
      if (Add) d->CAdd->setChecked(true);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Button ? Button : f->BtnGetLevering, Qt::LeftButton);
  }

  // "Lagre resultat og skift til neste parti"; the test runs the ticks.
  void Finish(TSorteringBaseQueForm* f) {
    QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);
    f->Timer1->stop();
  }

  std::string InFile(const std::string& Name) { return work_.file("LABELIN/" + Name); }
  // The file's text as UTF-8 (it is stored in Windows-1252).
  std::string Label(const std::string& Name) {
    std::string bytes;
    EXPECT_TRUE(LoadStrFromFile(InFile(Name), bytes)) << Name;
    return Cp1252ToUtf8(bytes);
  }

  TSystemFormat savedFormat_;
  std::int32_t memberFp_ = 0;
};

TEST_F(LabelSystem, ABatchOfTwoDeliveriesGivesItsPrintersFileAsTheGoldenFile) {
  WriteLineSettings("Printer1=P1\r\n");
  Delivery77(1234);
  Delivery77(1235);
  TSorteringBaseQueForm* f = LabelForm();
  ASSERT_TRUE(f->LabelSystemActive);
  testsupport::ChooseCode(f->LabelPrinters[0].EFKLbl, "KART10");
  PickLot(f, 1234);
  PickLot(f, 1235, true);
  ASSERT_EQ(f->ELeveringNr->text(), "1234,1235");
  // "Oppdater": the file of both deliveries, saying "Start" again.
  QTest::mouseClick(f->LabelPrinters[0].BntPrint, Qt::LeftButton);

  const std::string name = "77-1234,1235_BatchLabel_P1.txt";
  std::string written, golden;
  ASSERT_TRUE(LoadStrFromFile(InFile(name), written));
  ASSERT_TRUE(LoadStrFromFile(std::string(BRIM_SOURCE_ROOT) + "/sorting/tests/golden/" + name,
                              golden));
  EXPECT_EQ(written, golden);

  // The batch's end: the stop file carries its first delivery.
  Finish(f);
  std::string stop;
  ASSERT_TRUE(LoadStrFromFile(InFile("STOP.TXT"), stop));
  EXPECT_EQ(stop, "DeliveryNo=1234\r\nStop=True\r\n");
}

TEST_F(LabelSystem, StartThenProducerChangeAndOppdaterStartsAgain) {
  WriteLineSettings("Printer1=P1\r\nPrinter2=P2\r\nPrinter3=../P3\r\n");
  Delivery77(501);
  Delivery77(502);
  Delivery77(503, "GRAVENSTEIN");
  TSorteringBaseQueForm* f = LabelForm();
  testsupport::ChooseCode(f->LabelPrinters[0].EFKLbl, "KART10");
  // Row 3's printer name would leave the input folder.
  testsupport::ChooseCode(f->LabelPrinters[2].EFKLbl, "KART10");

  PickLot(f, 501);
  EXPECT_NE(Label("77-501_BatchLabel_P1.txt").find("Status=Start\r\n"), std::string::npos);
  // A printer without a label code writes nothing; a printer name that is
  // no plain file name writes nothing and says why in the log.
  EXPECT_FALSE(fs::exists(InFile("77-501_BatchLabel_P2.txt")));
  EXPECT_FALSE(fs::exists(work_.file("P3.txt")));
  int files = 0;
  for (const auto& e : fs::directory_iterator(work_.file("LABELIN"))) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_NE(f->MLog->toPlainText().indexOf("writes no file"), -1);

  // The next batch on the same printer: the producer changes.
  Finish(f);
  PickLot(f, 502);
  EXPECT_NE(Label("77-502_BatchLabel_P1.txt").find("Status=Producer Change\r\n"),
            std::string::npos);
  // "Oppdater" says "Start" again.
  QTest::mouseClick(f->LabelPrinters[0].BntPrint, Qt::LeftButton);
  EXPECT_NE(Label("77-502_BatchLabel_P1.txt").find("Status=Start\r\n"), std::string::npos);
  // A second batch of the same variety would say "Producer Change": with
  // another variety waiting in "Neste 1", the finish button asks to check
  // the printers and the next batch starts every printer anew.
  PickLot(f, 503, false, f->BtnGetLevering1);
  ASSERT_EQ(f->ELeveringNr1->text(), "503");
  Finish(f);
  EXPECT_TRUE(MessageShown("Kameleon")) << LastMessage();
  Ticks(1);
  ASSERT_EQ(f->ELeveringNr->text(), "503");
  EXPECT_NE(Label("77-503_BatchLabel_P1.txt").find("Status=Start\r\n"), std::string::npos);
}

TEST_F(LabelSystem, TheLabelSystemsSignalFinishesTheBatch) {
  WriteLineSettings("Printer1=P1\r\n");
  Delivery77(601);
  TSorteringBaseQueForm* f = LabelForm();
  PickLot(f, 601);
  ASSERT_TRUE(f->LotRunning);
  TypeExitKg(1, 42);
  Ticks(1);
  EXPECT_TRUE(f->LotRunning) << "no signal yet";
  work_.write("LABELOUT/" + std::string(LabelSignalFileName), "");
  Ticks(1);
  EXPECT_FALSE(work_.exists("LABELOUT/" + std::string(LabelSignalFileName)));
  EXPECT_TRUE(f->ELeveringNr->text().isEmpty()) << "the batch is finished";
  EXPECT_EQ(Label("STOP.TXT"), "DeliveryNo=601\r\nStop=True\r\n");
  // The finished batch is a stored sorting.
  TSorteringRecord s{};
  std::int32_t fp = 0;
  ASSERT_TRUE(sortings_.ReadNext(fp, 0, 1, &s));
  EXPECT_EQ(s.Levering[0].LeveringNr, 601);
  EXPECT_FLOAT_EQ(s.KgSortert, 42);
}

TEST_F(LabelSystem, LeftoverFilesOfBothFoldersGoToTheDaysReportFolder) {
  WriteLineSettings("");
  work_.write("LABELIN/old.txt", "a");
  work_.write("LABELIN/OLD2.TXT", "b");
  work_.write("LABELIN/keep.dat", "c");
  work_.write("LABELOUT/3_Signal_SorteringFerdig.txt", "");
  LabelForm();
  const std::string report = LocalPath(GradingReportFolder(NowDateTime()));
  for (const char* name : {"old.txt", "OLD2.TXT", "3_Signal_SorteringFerdig.txt"})
    EXPECT_TRUE(fs::exists(report + "/" + name)) << name;
  EXPECT_FALSE(work_.exists("LABELIN/old.txt"));
  EXPECT_FALSE(work_.exists("LABELIN/OLD2.TXT"));
  EXPECT_FALSE(work_.exists("LABELOUT/3_Signal_SorteringFerdig.txt"));
  EXPECT_TRUE(work_.exists("LABELIN/keep.dat"));
}

TEST_F(LabelSystem, LabelCodesOfTheShownSalesOrganisationAndMainGroup) {
  WriteLineSettings("Printer1=P1\r\n");
  StoreCode("SS", "ANNEN", "", "", "Annen");
  StoreLabel("POSE", "GARTNER", "");
  StoreLabel("PLUMBOX", "GARTNER", "PLOMME");
  StoreLabel("OTHER", "ANNEN", "EPLE");
  Delivery77(701);
  TSorteringBaseQueForm* f = LabelForm();
  PickLot(f, 701);
  ASSERT_EQ(f->FKSalgOrg->Text(), "GARTNER");
  TFKLookup* lookup = f->LabelPrinters[0].EFKLbl;
  const auto offered = [lookup] {
    lookup->showPopup();
    lookup->hidePopup();
    QStringList items;
    for (int i = 0; i < lookup->count(); ++i)
      if (!lookup->itemText(i).trimmed().isEmpty()) items << lookup->itemText(i);
    items.sort();
    return items.join(",");
  };
  EXPECT_EQ(offered(), "KART10,POSE");
  testsupport::ChooseCode(lookup, "POSE");
  // Another sales organisation: the list follows (KART10 is gone), the
  // chosen code stays shown.
  testsupport::ChooseCode(f->FKSalgOrg, "ANNEN");
  EXPECT_EQ(offered(), "OTHER,POSE");
  EXPECT_EQ(lookup->Text(), "POSE");
}

TEST_F(LabelSystem, TheWindowForDeliveriesLabelledByHandWritesEveryLineButThePackingDate) {
  WriteLineSettings("PrinterName=P9\r\nAutoBookOut=True\r\n");
  TLeveringRecord d = StoreDelivery(1234, memberFp_, 77, 20, 498.25, [](TLeveringRecord& l) {
    l.ProdusentNavn.set("Bøe Åse");
    l.LeveringsDato = EncodeDateValue(2026, 12, 28);
    l.SalgsOrg.set("GARTNER");
    l.LagerRad[0].Kg = 300;
    l.LagerRad[1].Kg = 0;
  });
  TLeveringLagLabel w;
  w.Clock = [this] { return now_; };
  EXPECT_EQ(w.EKameleonPathInn->text().toStdString(), work_.file("LABELIN"));
  EXPECT_EQ(w.EPrinter->text(), "P9");
  EXPECT_TRUE(w.CAutoBookout->isChecked());
  QTest::keyClicks(w.ENr, "1234");
  QTest::mouseClick(w.BtnFinnLevering, Qt::LeftButton);
  EXPECT_EQ(w.LProdusent->text().toStdString(), "77 Bøe Åse");
  EXPECT_EQ(w.FKSalgOrg->Text(), "GARTNER");
  testsupport::ChooseCode(w.FKLabel, "KART10");
  EXPECT_EQ(w.LEtikett->text(), "Etikett KART10");
  w.ELotNr->clear();
  QTest::keyClicks(w.ELotNr, "4711");
  QTest::mouseClick(w.BtnSend, Qt::LeftButton);

  const std::string text = Label("77-1234_BatchLabel_P9.txt");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  // The grading line's 28 keys but "PackingDate", Info3 and Info4 empty.
  ASSERT_EQ(lines.size(), 27u) << text;
  EXPECT_EQ(lines[0], "Status=Start") << "a label was chosen";
  EXPECT_EQ(lines[2], "LotNo=4711");
  EXPECT_EQ(text.find("PackingDate="), std::string::npos);
  EXPECT_EQ(lines[13], "Organisation=GARTNER");
  EXPECT_EQ(lines[21], "Info3=");
  EXPECT_EQ(lines[22], "Info4=");
  EXPECT_EQ(lines[26], "TimeStamp=31.12.2026 18:30:00");
  // The delivery carries the batch and is taken out of store.
  const auto stored = Stored<TLeveringRecord>(deliveries_, d.Header.RecNo);
  const std::int32_t today = static_cast<std::int32_t>(EncodeDateValue(2026, 12, 31));
  EXPECT_EQ(stored.LotNr, 4711);
  EXPECT_EQ(stored.LotDato, today);
  EXPECT_EQ(stored.DatoUt, today);
  EXPECT_EQ(stored.LagerRad[0].DatoUt, today);
  EXPECT_EQ(stored.LagerRad[1].DatoUt, 0) << "an empty store row keeps no date out";

  // The next file without a new label: the producer changed.
  QTest::mouseClick(w.BtnSend, Qt::LeftButton);
  EXPECT_EQ(Label("77-1234_BatchLabel_P9.txt").rfind("Status=Producer Change\r\n", 0), 0u);
}

}  // namespace
