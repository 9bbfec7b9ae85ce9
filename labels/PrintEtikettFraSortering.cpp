/*
 * Prints delivery labels on the printers set up in its rows, following the queue of a grading
 * machine. A timer asks the server for the machine's status; when the delivery number changes,
 * UseDelivery fills the search codes, price groups and layouts, and PrintAllRows may then print.
 * With no machine chosen, the user enters a delivery number instead and GetLevering takes the same
 * two steps. LastLeveringNr keeps a delivery from being handled at every poll, LastFoundLayout
 * keeps the rows from being reset without need, and loading_ holds back settings writes until the
 * constructor has read the file.
 */
#include "labels/PrintEtikettFraSortering.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "records/labels/PrintEtikettRecord.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Milliseconds between polls. TimerTick stops the timer while it queries and prints, so the wait
// is counted from the end of that work.
constexpr int kPollMs = 2000;
// "Velg levering" looks for the number from 1 January this many years back.
constexpr int kYearsBack = 2;

TMyEdit* Edit(QWidget* Parent, const char* Name, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setFixedWidth(Width);
  return e;
}

// Tag is the printer row's number, counted from 1, or 0 for a button outside the rows.
TMyBitBtn* Button(QWidget* Parent, const std::string& Caption, const char* Name, int Tag) {
  auto* b = new TMyBitBtn(Parent);
  b->SetLanCaptions(Caption);
  b->SetLan(CurrentLan);
  b->setObjectName(Name);
  SetTagOf(b, Tag);
  return b;
}

}  // namespace

TPrintEtikettFraSortering::TPrintEtikettFraSortering(QWidget* Owner) : TMyOverlappedForm(Owner) {
  SetLanCaptions("IFCO merkelappar frå sortering", "IFCO labels from sorting",
                 "IFCO merkelappar frå sortering");
  // A row's print button can be pressed before any delivery has been fetched, so the record gets a
  // defined content first.
  if (dBLevering != nullptr) dBLevering->InitRecord(&Levering);
  TFormBuilder b(this);

  FKMaskin = new TFKLookup(this);
  FKMaskin->setObjectName("FKMaskin");
  FKMaskin->SetFKCode("SM");
  // MachineChanged uses BtnGetLev and EBatchNoManual, which are created further down. The queue is
  // first set in ReadSettings, when they exist; setting it earlier could reach null or unset
  // pointers.
  FKMaskin->OnFKChanged = [this](TFKLookup*) { MachineChanged(); };
  b.Row("¦Sorteringsmaskin vegekø¦Grading machine queue¦Sorteringsmaskin vegekø¦¦", FKMaskin);

  GroupSearch = b.Group(
      "¦Aktuelt søk etter merkelapp (kan endres manuelt)¦Current label search (may be changed by "
      "hand)¦Aktuelt søk etter merkelapp (kan endrast manuelt)¦¦");
  ESalgsOrg = Edit(GroupSearch, "ESalgsOrg", b.CharWidth(20));
  b.Row("¦Salgsorganisasjon¦Sales organisation¦Salsorganisasjon¦¦", ESalgsOrg);
  EHovedgruppe = Edit(GroupSearch, "EHovedgruppe", b.CharWidth(20));
  b.Row("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", EHovedgruppe);
  EUndergruppe = Edit(GroupSearch, "EUndergruppe", b.CharWidth(20));
  b.Row("¦Undergruppe¦Sub group¦Undergruppe¦¦", EUndergruppe);
  // textChanged fires for typing and for changes made by code alike. It only marks the last search
  // as outdated; the search itself runs at the next FindLayout.
  for (TMyEdit* e : {ESalgsOrg, EHovedgruppe, EUndergruppe})
    connect(e, &QLineEdit::textChanged, this, [this] { SearchChanged(); });
  b.EndGroup();

  CAutoLabel = new TMyCheck(this);
  CAutoLabel->setObjectName("CAutoLabel");
  CAutoLabel->SetLanCaptions("¦Søk automatisk etter merkelapp¦Find the label automatically¦Søk "
                             "automatisk etter merkelapp¦¦");
  connect(CAutoLabel, &QCheckBox::toggled, this, [this] { WriteSettings(); });
  b.WideRow(CAutoLabel);
  CAutoPrintOneLabel = new TMyCheck(this);
  CAutoPrintOneLabel->setObjectName("CAutoPrintOneLabel");
  CAutoPrintOneLabel->SetLanCaptions(
      "¦Skriv en merkelapp ved skifte av parti¦Print a label when the lot changes¦Skriv ein "
      "merkelapp ved skifte av parti¦¦");
  // Ticked at every opening, since neither this box nor CNoPrint is kept in the settings file. It
  // governs only the printing started by the timer; a delivery chosen by number is printed without
  // asking it.
  CAutoPrintOneLabel->setChecked(true);
  b.WideRow(CAutoPrintOneLabel);
  CNoPrint = new TMyCheck(this);
  CNoPrint->setObjectName("CNoPrint");
  CNoPrint->SetLanCaptions("¦Ikke skriv lapper¦Do not print labels¦Ikkje skriv lappar¦¦");
  b.WideRow(CNoPrint);
  for (TMyCheck* c : {CAutoLabel, CAutoPrintOneLabel, CNoPrint}) c->SetLan(CurrentLan);

  DPackingDate = new TMyDate(this);
  DPackingDate->setObjectName("DPackingDate");
  // The whole part of the value is the day and the fraction the time, so 45000.75 becomes 45000.
  DPackingDate->SetDate(std::floor(NowDateTime()));
  b.Row("¦Pakkedato¦Packing date¦Pakkedato¦¦", DPackingDate);

  BtnGetLev = Button(this, "¦Velg levering¦Choose delivery¦Vel levering¦¦", "BtnGetLev", 0);
  connect(BtnGetLev, &QPushButton::clicked, this, [this] { BtnGetLevClick(); });
  EBatchNoManual = Edit(this, "EBatchNoManual", b.CharWidth(20));
  EBatchNoManual->setMaxLength(20);
  b.Row("¦Batch Nr¦Batch No¦Batch Nr¦¦", {BtnGetLev, EBatchNoManual});

  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  b.WideRow(Progress);
  LLevering = new TMyLabel(this);
  LLevering->setObjectName("LLevering");
  b.WideRow(LLevering);

  // The ten printer rows, two columns of five.
  for (int k = 0; k < kSortingPrinterRows; ++k) {
    // Starts a new column at k = 0 and k = 5, which puts printers 1 to 5 in the first and 6 to 10
    // in the second.
    if (k % 5 == 0) b.NextColumn();
    TPrinterRow& row = Rows[k];
    // Counted from 1 for captions, object names and settings keys, while Rows counts from 0. The
    // lambdas below capture it by value, as it is gone when a button is clicked.
    const int tag = k + 1;
    row.Group = b.Group("Printer " + std::to_string(tag));
    row.PrinterCombo = new QComboBox(row.Group);
    row.PrinterCombo->setObjectName(QString("PrinterCombo%1").arg(tag));
    FillLabelPrinterCombo(row.PrinterCombo, -1, false);
    // activated fires only when the user picks an entry, not when code selects one. Code that
    // changes the printer must therefore call WriteSettings itself, as BtnRemovePrinterClick does.
    connect(row.PrinterCombo, qOverload<int>(&QComboBox::activated), this,
            [this] { WriteSettings(); });
    row.BtnRemovePrinter = Button(row.Group, "X", "BtnRemovePrinter", tag);
    row.BtnRemovePrinter->SetCaption(1, "X");
    row.BtnRemovePrinter->setToolTip(
        QString::fromStdString(LanString(CurrentLan, "¦Fjern skriver¦Remove printer¦Fjern skrivar¦¦")));
    connect(row.BtnRemovePrinter, &QPushButton::clicked, this,
            [this, tag] { BtnRemovePrinterClick(tag); });
    b.Row("¦Skriver¦Printer¦Skrivar¦¦", {row.PrinterCombo, row.BtnRemovePrinter});

    row.DBLookupEtikett = new TDBLookup(row.Group);
    row.DBLookupEtikett->setObjectName(QString("DBLookupEtikett%1").arg(tag));
    row.DBLookupEtikett->setMinimumWidth(b.CharWidth(30));
    // All rows search with the same three codes, read from the edit fields when the lambda is
    // called, so a change made by hand there counts for each of them.
    SetupLayoutLookup(row.DBLookupEtikett, [this] {
      return ManualLayoutFilters(ESalgsOrg->GetStr(), EHovedgruppe->GetStr(),
                                 EUndergruppe->GetStr(), false);
    });
    if (dBPrintEtikett != nullptr) row.DBLookupEtikett->SetTableNo(dBPrintEtikett->TableNo);
    row.DBLookupEtikett->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t) {
      WriteSettings();
    };
    b.Row("¦Merkelapp¦Label¦Merkelapp¦¦", row.DBLookupEtikett);

    row.ComboPrisGr = new QComboBox(row.Group);
    row.ComboPrisGr->setObjectName(QString("ComboPrisGr%1").arg(tag));
    row.ComboPrisGr->setEditable(true);
    // This signal also fires when code refills the list, which is why UseDelivery blocks it while
    // filling.
    connect(row.ComboPrisGr, &QComboBox::currentTextChanged, this, [this] { WriteSettings(); });
    b.Row("¦Prisgruppe¦Price group¦Prisgruppe¦¦", row.ComboPrisGr);

    row.ENoLabels = Edit(row.Group, "ENoLabels", 50);
    // Replaces the name given by Edit with one that is unique to the row. The row's buttons share
    // their names across rows and are told apart by their tag.
    row.ENoLabels->setObjectName(QString("ENoLabels%1").arg(tag));
    row.ENoLabels->SetDataType(eInt);
    row.ENoLabels->SetInt(1);
    row.BtnPrint = Button(row.Group, "¦&Skriv¦&Print¦&Skriv¦¦", "BtnPrint", tag);
    row.BtnPreview = Button(row.Group, "¦Forhåndsvis¦Preview¦Førehandsvis¦¦", "BtnPreview", tag);
    connect(row.BtnPrint, &QPushButton::clicked, this, [this, tag] { BtnPrintClick(tag); });
    connect(row.BtnPreview, &QPushButton::clicked, this, [this, tag] { BtnPreviewClick(tag); });
    b.Row("¦Ant lapper¦Labels¦Tal lappar¦¦", {row.ENoLabels, row.BtnPrint, row.BtnPreview});
    b.EndGroup();
  }

  const auto buttons = b.Buttons({
      {"¦Oppset IFCO lapper¦IFCO label set-up¦Oppsett IFCO lappar¦¦", [this] { BtnSetupClick(); },
       0, 0, "BtnSetup"},
      {"¦Lukk¦Close¦Lukk¦¦", [this] { close(); }, 0, 0, "BtnClose"},
  });
  BtnSetup = buttons[0];
  b.Finish();

  // The order matters: the controls are filled while loading_ still holds back WriteSettings, so a
  // half-filled form cannot overwrite the file. MachineChanged then sets the enabled state for the
  // queue just read, whether or not setting it raised the handler.
  ReadSettings();
  loading_ = false;
  MachineChanged();

  // Started last, so that the first tick finds every control in place and the settings read.
  Timer = new QTimer(this);
  Timer->setInterval(kPollMs);
  connect(Timer, &QTimer::timeout, this, [this] { TimerTick(); });
  Timer->start();
}

TPrintEtikettFraSortering::~TPrintEtikettFraSortering() = default;

// ---------------------------------------------------------------------------
// Settings

std::string TPrintEtikettFraSortering::SettingsFile() {
  return SettingsFolder + kSortingPrintersFile;
}

// Keys missing from the file give a blank queue, no printer (-1) and the automatic search off. Row
// 1 is stored as "PrinterIdx1", row 10 as "PrinterIdx10".
void TPrintEtikettFraSortering::ReadSettings() {
  TIniFile ini(SettingsFile());
  FKMaskin->SetItem(ini.GetStr("Queue", ""));
  for (int k = 0; k < kSortingPrinterRows; ++k)
    SelectLabelPrinter(Rows[k].PrinterCombo,
                       ini.GetInt("PrinterIdx" + std::to_string(k + 1), -1));
  // Keeps the toggled signal from calling WriteSettings while the stored value is being put in.
  const QSignalBlocker block(CAutoLabel);
  CAutoLabel->setChecked(ini.GetBool("AutoFindLabel", false));
}

// Writes the whole set at each change instead of the one value that changed. Layouts, price
// groups, label counts and the two print boxes are not part of it, so a new opening starts those
// afresh.
void TPrintEtikettFraSortering::WriteSettings() {
  if (loading_) return;
  TIniFile ini(SettingsFile());
  ini.PutStr("Queue", TrimText(FKMaskin->Text()));
  for (int k = 0; k < kSortingPrinterRows; ++k)
    ini.PutInt("PrinterIdx" + std::to_string(k + 1), LabelPrinterComboIndex(Rows[k].PrinterCombo));
  ini.PutBool("AutoFindLabel", CAutoLabel->isChecked());
}

// A blank queue means manual work: only then can a delivery be chosen by number and a batch number
// typed. With a machine chosen, the deliveries come from its status.
void TPrintEtikettFraSortering::MachineChanged() {
  const bool manual = StrIsBlank(FKMaskin->Text());
  BtnGetLev->setEnabled(manual);
  EBatchNoManual->setEnabled(manual);
  WriteSettings();
}

// -2 is neither a record number nor the -1 that FindLayout uses for "none found", so the next
// search always differs from it and updates the rows.
void TPrintEtikettFraSortering::SearchChanged() { LastFoundLayout = -2; }

// ---------------------------------------------------------------------------
// The machine's status

void TPrintEtikettFraSortering::TimerTick() {
  const std::string machine = TrimText(FKMaskin->Text());
  Status.BatchNr.set(EBatchNoManual->GetStr());
  // Without a machine there is nothing to ask. The timer has not been stopped yet at this point,
  // so it goes on ticking and notices when a machine is chosen.
  if (machine.empty()) return;
  // A dialog opened during the work below would run the event loop, and a running timer could then
  // enter this method a second time. From here on there must be no return before the timer is
  // started again at the end.
  Timer->stop();
  Status.Maskin.set(machine);
  // The same buffer carries the question out and the answer back, so it starts as a copy with the
  // machine and batch number filled in. Status itself is not touched by the answer.
  TGradingStatus reply = Status;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  const bool ok = dBLink != nullptr && dBSortering != nullptr && dBSortering->TableNo > 0 &&
                  dBLink->QueryDatabase2(dBSortering->TableNo, SorteringFn::GradingStatus, i1, i2,
                                         text, &reply, sizeof reply);
  // Acts only when the number changes: answers of 501, 501, 502 are handled at the first and the
  // third. A number of 0 is passed over and not remembered, so 501, 0, 501 is handled once.
  if (ok && reply.LeveringNr > 0 && reply.LeveringNr != LastLeveringNr) {
    bool read = false;
    if (dBLevering != nullptr) {
      dBLevering->InitRecord(&Levering);
      read = reply.LeveringFp > 0 && dBLevering->GetRecord(reply.LeveringFp, &Levering);
    }
    if (!read) {
      // The status names a delivery this workstation cannot read: its
      // number and groups are what the status says.
      Levering.LeveringNr = reply.LeveringNr;
      Levering.MedlemNr = reply.MedlemNr;
      Levering.ProdusentNavn.set(reply.Tekst1.get());
      Levering.SalgsOrg.set(reply.SalgsOrg.get());
      Levering.Hovedgruppe.set(reply.Hovedgruppe.get());
      Levering.Undergruppe.set(reply.Undergruppe.get());
    }
    // The sub group in the status goes before the one on the delivery: "A" in the status and "B"
    // on the delivery give "A", while a blank status gives "B".
    const std::string sub = StrIsBlank(reply.Undergruppe.get()) ? Levering.Undergruppe.get()
                                                                : reply.Undergruppe.get();
    // Must come before the printing, which takes its layouts and price groups from the rows filled
    // here.
    UseDelivery(Levering.SalgsOrg.get(), Levering.Hovedgruppe.get(), sub);
    if (CAutoPrintOneLabel->isChecked()) PrintAllRows();
    LLevering->setText(QString::fromStdString(
        std::to_string(reply.MedlemNr) + " " + reply.Tekst1.get() + " " + reply.Tekst2.get() +
        " - " + std::to_string(reply.LeveringNr) + " " + reply.Undergruppe.get()));
  }
  // Remembered also when nothing was printed. Ticking CAutoPrintOneLabel later therefore waits for
  // the next delivery, and a failed print is not tried again at the next poll.
  if (ok && reply.LeveringNr > 0) LastLeveringNr = reply.LeveringNr;
  if (ok) {
    // The maximum is set first because QProgressBar ignores a value outside its range. std::max
    // keeps the upper bound of std::clamp from falling below 0, which would be undefined: position
    // 120 of 100 shows 100, and a maximum of -1 counts as 0. With a maximum of 0, Qt shows a busy
    // bar.
    Progress->setMaximum(std::max(0, reply.ProgressMax));
    Progress->setValue(std::clamp(reply.ProgressPos, 0, std::max(0, reply.ProgressMax)));
  }
  Timer->start();
}

// Shared by the timer and the manual choice. Each code that changes here resets LastFoundLayout
// through SearchChanged, so FindLayout at the end refreshes the rows; with the same codes as
// before, an unchanged result leaves them alone.
void TPrintEtikettFraSortering::UseDelivery(const std::string& SalesOrg,
                                            const std::string& MainGroup,
                                            const std::string& SubGroup) {
  ESalgsOrg->SetStr(SalesOrg);
  EHovedgruppe->SetStr(MainGroup);
  EUndergruppe->SetStr(SubGroup);
  for (auto& row : Rows) {
    // Without the block, each refill would change the combo's text and write the settings file,
    // once or more per row.
    const QSignalBlocker block(row.ComboPrisGr);
    FillPriceGroupCombo(row.ComboPrisGr, MainGroup);
  }
  FindLayout();
}

void TPrintEtikettFraSortering::BtnGetLevClick() {
  std::string answer;
  if (!AskShortStr(this, "¦Nummer¦Number¦Nummer", "¦Finn følgebrev¦Find Delivery¦Finn fylgjebrev",
                   answer))
    return;
  std::int32_t number = 0;
  // Text that is not a number, as well as 0 and negative numbers, gets the warning and goes no
  // further.
  if (!ParseIntText(TrimText(answer), number) || number <= 0) {
    LanMessageDlg(this,
                  "¦Ugyldig leveringsnummer¦Invalid delivery number¦Ugyldig leveringsnummer¦¦",
                  TMsgDlgType::Warning, mbOK);
    return;
  }
  if (!GetLevering(number))
    LanMessageDlg(this, "¦Fant ikke leveringen¦Delivery not found¦Fann ikkje leveringa¦¦",
                  TMsgDlgType::Information, mbOK);
}

// Finds a delivery by the number people use, makes it the current one and prints it. False means
// that it was not found or could not be read, and then nothing is printed.
bool TPrintEtikettFraSortering::GetLevering(std::int32_t Number) {
  if (dBLink == nullptr || dBLevering == nullptr || dBLevering->TableNo <= 0 || Number <= 0)
    return false;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  std::int32_t i1 = Number;
  // The search runs from this day up to today: in 2025 it starts on 1 January 2023.
  std::int32_t i2 = EncodeDayNumber(1, 1, year - kYearsBack);
  std::int32_t i3 = TodayDayNumber();
  std::string s1 = "0", s2, s3;
  // i2 goes in as the first day of the search and comes back as the record number found, so it
  // must not be read as a date after this call. 0 or less means no match.
  if (!dBLink->QueryDataBase(dBLevering->TableNo, LeveringFn::FindByNr, i1, i2, i3, s1, s2, s3) ||
      i2 <= 0)
    return false;
  dBLevering->InitRecord(&Levering);
  if (!dBLevering->GetRecord(i2, &Levering)) return false;
  UseDelivery(Levering.SalgsOrg.get(), Levering.Hovedgruppe.get(), Levering.Undergruppe.get());
  // Does not ask CAutoPrintOneLabel, since the user has chosen this delivery; CNoPrint still stops
  // it.
  PrintAllRows();
  EBatchNoManual->SetStr(std::to_string(Levering.LeveringNr));
  LLevering->setText(QString::fromStdString(std::to_string(Levering.MedlemNr) + " " +
                                            Levering.ProdusentNavn.get() + " - " +
                                            Levering.Undergruppe.get()));
  return true;
}

// ---------------------------------------------------------------------------
// Layouts and printing

bool TPrintEtikettFraSortering::RowHasPrinter(int Row) const {
  // Index 0 is a real printer; a negative index means that none is chosen.
  return LabelPrinterComboIndex(Rows[Row].PrinterCombo) >= 0;
}

// Puts the first layout that fits the codes into each row that has a printer. Does nothing unless
// the automatic search is ticked, so layouts chosen by hand then stay.
void TPrintEtikettFraSortering::FindLayout() {
  if (!CAutoLabel->isChecked()) return;
  std::int32_t fp = -1;
  std::string name;
  FindFirstLayout(AutoLayoutFilters(ESalgsOrg->GetStr(), EHovedgruppe->GetStr(),
                                    EUndergruppe->GetStr()),
                  fp, name);
  // The same result as last time leaves the rows as they are, so a layout changed by hand in one
  // row survives the next delivery with the same codes.
  if (fp == LastFoundLayout) return;
  for (int k = 0; k < kSortingPrinterRows; ++k) {
    if (!RowHasPrinter(k)) continue;
    TDBLookup* lookup = Rows[k].DBLookupEtikett;
    if (fp > 0 && dBPrintEtikett != nullptr) {
      lookup->SetValue(dBPrintEtikett->TableNo, name, fp);
    } else {
      // With no layout found the rows are emptied; otherwise the previous delivery's layout would
      // stay and be used for this one.
      lookup->ClearItems();
      lookup->SetItem("");
    }
  }
  LastFoundLayout = fp;
}

// Prints or previews one row; Tag 1 to 10 becomes index 0 to 9. Operation only names the calling
// method in the error message. An unusable row returns false without a message, so PrintAllRows
// can pass quietly over rows not in use.
bool TPrintEtikettFraSortering::PrintRow(int Tag, bool Preview, const char* Operation) {
  if (Tag < 1 || Tag > kSortingPrinterRows) {
    LanMessageDlg(this,
                  std::string("Tag out of range (1..10) in PrintEtikettFraSortering.") + Operation,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  TPrinterRow& row = Rows[Tag - 1];
  // A preview needs no printer; a print needs both.
  if (!Preview && !RowHasPrinter(Tag - 1)) return false;
  TPrintEtikettRecord layout;
  if (!ReadLabelLayout(row.DBLookupEtikett->SelectedFp(), layout)) return false;
  const std::string batch = TrimText(EBatchNoManual->GetStr());
  TLabelJob job;
  job.Owner = this;
  job.Layout = &layout;
  job.PriceGroupText = TrimText(row.ComboPrisGr->currentText().toStdString());
  // The packing day without a time: the label's time is the time of print.
  job.PrintTime = DPackingDate->GetDate() > 0 ? std::floor(DPackingDate->GetDate()) : 0;
  // A batch number typed by hand goes before the delivery's number: "77" in the field gives "77",
  // and a blank field with delivery 4711 gives "4711".
  job.LotText = batch.empty() ? std::to_string(Levering.LeveringNr) : batch;
  job.Delivery = &Levering;
  job.Copies = Preview ? 1 : row.ENoLabels->GetInt();
  job.Preview = Preview;
  // Can be negative in a preview, which is let through above without a printer.
  job.PrinterIndex = LabelPrinterComboIndex(row.PrinterCombo);
  return PrintLabelJob(job);
}

bool TPrintEtikettFraSortering::BtnPrintClick(int Tag) {
  return PrintRow(Tag, false, "BtnPrintClick");
}

bool TPrintEtikettFraSortering::BtnPreviewClick(int Tag) {
  return PrintRow(Tag, true, "BtnPreviewClick");
}

void TPrintEtikettFraSortering::BtnRemovePrinterClick(int Tag) {
  if (Tag < 1 || Tag > kSortingPrinterRows) {
    LanMessageDlg(this, "Tag out of range (1..10) in PrintEtikettFraSortering.BtnRemovePrinterClick",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  SelectLabelPrinter(Rows[Tag - 1].PrinterCombo, -1);
  // Selecting by code does not raise activated, so the removal has to be saved here.
  WriteSettings();
}

// Returns how many rows were printed. A row that fails does not stop the ones after it. CNoPrint
// is asked only here, so a row's own print button works even when it is ticked.
int TPrintEtikettFraSortering::PrintAllRows() {
  if (CNoPrint->isChecked()) return 0;
  int printed = 0;
  for (int tag = 1; tag <= kSortingPrinterRows; ++tag)
    if (BtnPrintClick(tag)) ++printed;
  return printed;
}

void TPrintEtikettFraSortering::BtnSetupClick() {
  TScreenArgs args;
  args.Table = dBPrintEtikett;
  args.ViewType = PrintEtikettView::ListType;
  args.ViewNo = 1;
  args.Left = 40;
  args.Top = 60;
  // The screen is opened by its registered name, so this code does not depend on its class.
  OpenScreen("TPrintEtikettOversikt", this, args);
}

#include "moc_PrintEtikettFraSortering.cpp"
