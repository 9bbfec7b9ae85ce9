/*
 * Builds a two-page window that looks up one delivery by its number and writes a batch-label file
 * for it into a configured folder. The search fills Delivery and Member, which the lookups, the
 * display and the sending read afterwards. ReadCodes turns the chosen codes into the variety and
 * label records, and ShowDelivery then shows the result. Sending writes the file first and stores
 * the batch number and day on the delivery afterwards, so a failed file leaves the delivery as it
 * was. Changes to a stored delivery go through a fresh copy read with ReadAndCheckLock, and the
 * window takes over that copy once it is written.
 */
#include "sorting/queue/LabelSystemWindow.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "sorting/MySortering.h"
#include "sorting/queue/GradingLineSettings.h"
#include "sorting/queue/LabelSystemFiles.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Date-times count days, with the time of day as the fraction, so the floor is the calendar day:
// 45000.75 gives 45000.
std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

// Removes slashes of both kinds until another character ends the text. A text of slashes alone
// becomes empty, which BtnSendClick then treats as no folder given.
std::string WithoutTrailingBackslash(std::string Folder) {
  while (!Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
  return Folder;
}

}  // namespace

TLeveringLagLabel::TLeveringLagLabel(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("LeveringLagLabel");
  SetLanCaptions("Send merkelapp data", "Send label data", "Send merkelapp data");
  auto* top = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  top->addWidget(PageControl1);

  // ---- page "Levering" ----
  auto* page = new QWidget;
  page->setObjectName("TabLevering");
  PageControl1->addTab(page, QString::fromStdString(LanText("¦Levering¦Delivery¦Levering¦¦")));
  auto* g = new QGridLayout(page);
  ENr = NamedEdit(page, "ENr", 90, eInt);
  BtnFinnLevering = NamedButton(page, "BtnFinnLevering", "Finn levering", "Find delivery",
                                "Finn levering");
  AddCaptioned(g, 0, 0, "¦Leveringsnr¦Delivery no¦Leveringsnr¦¦", ENr);
  g->addWidget(BtnFinnLevering, 0, 2);
  LDatoInn = NamedLabel(page, "LDatoInn", "");
  AddCaptioned(g, 1, 0, "¦Inn på lager¦Into store¦Inn på lager¦¦", LDatoInn);
  LProdusent = NamedLabel(page, "LProdusent", "");
  AddCaptioned(g, 2, 0, "¦Produsent¦Producer¦Produsent¦¦", LProdusent);
  LSort = NamedLabel(page, "LSort", "");
  AddCaptioned(g, 3, 0, "¦Sort¦Variety¦Sort¦¦", LSort);
  LAnt = NamedLabel(page, "LAnt", "");
  AddCaptioned(g, 4, 0, "¦Antall¦Quantity¦Tal¦¦", LAnt);
  LSalgsOrgProducer = NamedLabel(page, "LSalgsOrgProducer", "");
  AddCaptioned(g, 5, 0, "¦Produsentens salgsorg.¦Producer's sales org.¦Produsenten sin salsorg.¦¦",
               LSalgsOrgProducer);
  FKSalgOrg = new TFKLookup(page);
  FKSalgOrg->setObjectName("FKSalgOrg");
  FKSalgOrg->SetFKCode("SS");
  FKSalgOrg->setMinimumWidth(140);
  AddCaptioned(g, 6, 0, "¦Behandles via¦Handled by¦Handsamast via¦¦", FKSalgOrg);
  FKLabel = new TFKLookup(page);
  FKLabel->setObjectName("FKLabel");
  FKLabel->SetFKCode("ET");
  FKLabel->setMinimumWidth(140);
  AddCaptioned(g, 7, 0, "¦Etikett¦Label¦Etikett¦¦", FKLabel);
  LEtikett = NamedLabel(page, "LEtikett", "");
  g->addWidget(LEtikett, 7, 2);
  ELotNr = NamedEdit(page, "ELotNr", 90, eInt);
  AddCaptioned(g, 8, 0, "¦Partinr¦Batch no.¦Partinr¦¦", ELotNr);
  BtnSend = NamedButton(page, "BtnSend", "Send merkelapp data", "Send label data",
                        "Send merkelapp data");
  g->addWidget(BtnSend, 9, 1, 1, 2);
  g->setColumnStretch(3, 1);
  g->setRowStretch(10, 1);

  // ---- page "Oppsett" ----
  auto* setup = new QWidget;
  setup->setObjectName("TabOppsett");
  PageControl1->addTab(setup, QString::fromStdString(LanText("¦Oppsett¦Setup¦Oppsett¦¦")));
  auto* s = new QGridLayout(setup);
  EKameleonPathInn = NamedEdit(setup, "EKameleonPathInn", 260);
  AddCaptioned(s, 0, 0, "¦Kameleon inn¦Label input¦Kameleon inn¦¦", EKameleonPathInn);
  EPrinter = NamedEdit(setup, "EPrinter", 140);
  AddCaptioned(s, 1, 0, "¦Skriver¦Printer¦Skrivar¦¦", EPrinter);
  CAutoBookout = NamedCheck(setup, "CAutoBookout", "Ta automatisk ut av lager",
                            "Take out of store automatically", "Ta automatisk ut av lager");
  s->addWidget(CAutoBookout, 2, 1);
  BtnLagre = NamedButton(setup, "BtnLagre", "&Lagre", "&Save", "&Lagre");
  // Below level 3 the settings can be seen but not stored. BtnSendClick reads the fields
  // themselves, so a printer or folder typed here applies to this window even when it has not been
  // saved.
  BtnLagre->setEnabled(CurrentUser.Level >= 3);
  s->addWidget(BtnLagre, 3, 1);
  s->setColumnStretch(2, 1);
  s->setRowStretch(4, 1);

  // The label codes of the shown sales organisation and the delivery's
  // main group.
  FKLabel->LookupFillList = [this](TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t,
                                   std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                   TStrFpList& List) {
    // Without a connection or an open code table the list is left as it was passed in.
    if (!dBLink || !dBLink->ConnectedFlag || dBLink->FKTable <= 0) return;
    // The two parts are joined by a bar, so organisation "Nord" and main group "Eple" give
    // "Nord|Eple". Before a delivery is found the second part is normally empty.
    const std::string filter =
        TrimText(FKSalgOrg->Text()) + "|" + TrimText(Delivery.Hovedgruppe.get());
    dBLink->RequestList(dBLink->FKTable, FKView::LabelCodeListType, 1, 1, 0, 0, 0, filter, List,
                        false);
  };
  FKLabel->OnFKChanged = [this](TFKLookup*) {
    // ReadCodes must run before ShowDelivery, because the label name shown comes from the record
    // that ReadCodes fetches.
    LabelChanged = true;
    ReadCodes();
    ShowDelivery();
  };
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { FKSalgOrgChanged(); };
  connect(BtnFinnLevering, &QPushButton::clicked, this, [this] { BtnFinnLeveringClick(); });
  connect(BtnSend, &QPushButton::clicked, this, [this] { BtnSendClick(); });
  connect(BtnLagre, &QPushButton::clicked, this, [this] { BtnLagreClick(); });

  LabelChanged = false;
  ENr->clear();
  if (dBSortering) {
    const std::int32_t next = dBSortering->GetNextBatchNo();
    // The number is a proposal that the operator may change; BtnSendClick stores the one in the
    // field as the last used. A result of zero or less leaves the field alone.
    if (next > 0) ELotNr->SetInt(next);
  }
  // A record number of zero or less stands for "no delivery found", and the display, the send
  // button and the sales organisation handler all test for it.
  if (dBLevering) dBLevering->InitRecord(&Delivery);
  if (dBMedlem) dBMedlem->InitRecord(&Member);
  ReadSettings();
}

double TLeveringLagLabel::Now() const { return Clock ? Clock() : NowDateTime(); }

void TLeveringLagLabel::ReadSettings() {
  TIniFile ini(GradingLineSettingsFile);
  EKameleonPathInn->setText(
      QString::fromStdString(WithoutTrailingBackslash(ini.GetStr("CamelonPathInn", ""))));
  EPrinter->setText(QString::fromStdString(ini.GetStr("PrinterName", "")));
  CAutoBookout->setChecked(ini.GetBool("AutoBookOut", false));
}

void TLeveringLagLabel::BtnLagreClick() {
  TIniFile ini(GradingLineSettingsFile);
  // The folder is stored as typed; its trailing slashes are removed when ReadSettings or
  // BtnSendClick uses it.
  ini.PutStr("CamelonPathInn", EKameleonPathInn->text().toStdString());
  TGradingLineSettings keys;
  keys.PrinterName = EPrinter->text().toStdString();
  keys.AutoBookOut = CAutoBookout->isChecked();
  keys.WriteLabelWindowKeys(ini);
  if (!ini.SaveToFile(ini.FileName()))
    UiBridge().MessageDlg(LanText("¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦ ") +
                              GradingLineSettingsFile,
                          TMsgDlgType::Error, mbOK);
}

// Searches from 1 January of this year up to today, and then from 1 January of last year if that
// gave nothing. On 5 February 2024 the first search starts at 1 January 2024 and the second at 1
// January 2023.
void TLeveringLagLabel::BtnFinnLeveringClick() {
  const std::int32_t number = ENr->GetInt();
  if (number <= 0 || !dBLevering || !dBMedlem) return;
  const std::int32_t today = DayOf(Now());
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Now(), year, month, day);
  std::int32_t first = DayOf(EncodeDateValue(year, 1, 1));
  std::int32_t count = 0;
  std::int32_t fp = dBLevering->FindLeveringByNr(0, number, first, today, count);
  // A count above 1 means that several deliveries share the number, so the operator is asked
  // instead of the range being widened.
  if (fp <= 0 && count <= 1) {
    first = DayOf(EncodeDateValue(year - 1, 1, 1));
    fp = dBLevering->FindLeveringByNr(0, number, first, today, count);
  }
  if (count > 1) {
    std::int32_t picked = 0;
    // The range is the one in which the duplicates were counted. Cancelling here keeps the
    // delivery already in the window, since nothing has been cleared yet.
    if (!dBLevering->ChooseLeveringByNr(this, 0, number, first, today, picked)) return;
    fp = picked;
  }
  // The old delivery, member and code flags go before the new record is read, so that a failed
  // read cannot leave the previous delivery on screen.
  dBLevering->InitRecord(&Delivery);
  dBMedlem->InitRecord(&Member);
  hasVariety_ = hasLabel_ = false;
  ShowDelivery();
  if (fp <= 0 || !dBLevering->GetRecord(fp, &Delivery)) {
    dBLevering->InitRecord(&Delivery);
    UiBridge().MessageDlg("Levering ikkje funnen i fp " + std::to_string(std::max(fp, 0)),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  if (!dBMedlem->GetRecord(Delivery.MedlemFp, &Member)) {
    dBMedlem->InitRecord(&Member);
    UiBridge().MessageDlg("Medlem ikkje funnen i fp " + std::to_string(Delivery.MedlemFp),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  FKSalgOrg->SetItem(Delivery.SalgsOrg.get());
  // The label list is filtered by sales organisation and main group, so the list filled for the
  // previous delivery no longer applies.
  FKLabel->SetFilled(false);
  ReadCodes();
  ShowDelivery();
}

// Without a delivery its fields are blanked. The label name follows hasLabel_ instead, so it can
// be shown before a delivery is found.
void TLeveringLagLabel::ShowDelivery() {
  const bool any = Delivery.Header.RecNo > 0;
  LDatoInn->setText(any ? QString::fromStdString(DateText(false, false, Delivery.DatoInn)) : "");
  LProdusent->setText(any ? QString::fromStdString(std::to_string(Delivery.MedlemNr) + " " +
                                                   Delivery.ProdusentNavn.get())
                          : "");
  LSort->setText(any ? QString::fromStdString(Delivery.Hovedgruppe.get() + " - " +
                                              Delivery.Undergruppe.get())
                     : "");
  LAnt->setText(any ? QString::fromStdString(FloatText(1, Delivery.AntKasser) + " " +
                                             Delivery.Enhet.get())
                    : "");
  LSalgsOrgProducer->setText(any ? QString::fromStdString(Member.SalgsOrg.get()) : "");
  LEtikett->setText(hasLabel_ ? QString::fromStdString(label_.Name.get()) : "");
}

void TLeveringLagLabel::FKSalgOrgChanged() {
  FKLabel->SetFilled(false);
  if (Delivery.Header.RecNo > 0 && dBLevering) {
    // Works on a newly read copy, so that changes others made since the search are kept. If the
    // lock or the write is refused, Delivery keeps its old organisation, while a label file still
    // takes the one shown in the lookup.
    TLeveringRecord locked{};
    if (dBLevering->ReadAndCheckLock(Delivery.Header.RecNo, &locked)) {
      locked.SalgsOrg.set(Utf8Left(TrimText(FKSalgOrg->Text()), 30));
      if (dBLevering->WriteRecord(&locked)) Delivery = locked;
    }
  }
  ReadCodes();
  ShowDelivery();
}

// Both flags are cleared first, so an early return means that no code is known. The result depends
// on the label code alone; a variety that is not found merely leaves hasVariety_ false.
bool TLeveringLagLabel::ReadCodes() {
  hasVariety_ = hasLabel_ = false;
  const std::string code = TrimText(FKLabel->Text());
  if (StrIsBlank(EPrinter->text().toStdString()) || code.empty() || !dBFK) return false;
  hasVariety_ = dBFK->GetSlaveCode("F2|F1", Delivery.Hovedgruppe.get(), Delivery.Undergruppe.get(),
                                   &variety_);
  hasLabel_ = dBFK->GetCode("ET", code, &label_);
  return hasLabel_;
}

void TLeveringLagLabel::BtnSendClick() {
  ReadCodes();
  const std::string printer = EPrinter->text().toStdString();
  // A missing printer or label code ends the click without a message. A label code that is given
  // but not found does not stop it: the label is then built without a label record.
  if (StrIsBlank(printer) || StrIsBlank(FKLabel->Text())) return;
  if (Delivery.Header.RecNo <= 0) {
    UiBridge().MessageDlg(LanText("¦Finn leveringen først¦Find the delivery first¦Finn leveringa "
                                  "først¦¦"),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  std::string why;
  // The name is settled before anything is written, so a refused name changes neither the delivery
  // nor the last batch number.
  const std::string name = BatchLabelPrinterFileName(
      std::to_string(Delivery.MedlemNr), std::to_string(Delivery.LeveringNr), printer, &why);
  if (name.empty()) {
    DebugError("TLeveringLagLabel: no batch-label file: " + why);
    UiBridge().MessageDlg(LanText("¦Ugyldig filnavn¦Invalid file name¦Ugyldig filnamn¦¦: ") + why,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  // The label is first filled from the records; the assignments that follow replace parts of it
  // with the window's own batch number, organisation, factory name and time.
  TBatchLabel l = BatchLabelOf(Delivery, Member, hasVariety_ ? &variety_ : nullptr,
                               hasLabel_ ? &label_ : nullptr);
  l.Status = LabelChanged ? LabelStatusStart : LabelStatusProducerChange;
  LabelChanged = false;
  l.LotNo = ELotNr->text().trimmed().toStdString();
  l.WithPackingDate = false;
  l.Organisation = TrimText(FKSalgOrg->Text());
  l.Info3.clear();
  l.Info4.clear();
  l.PackingFactory = GradingSystemSettings()().FirmaNavn;
  l.TimeStamp = Now();
  const std::string folder = WithoutTrailingBackslash(EKameleonPathInn->text().toStdString());
  // A blank folder is handled like a failed write. Returning here keeps the last batch number and
  // the delivery unchanged, so the same number can be sent again.
  if (StrIsBlank(folder) || !WriteLabelFile(folder, name, BatchLabelLines(l))) {
    UiBridge().MessageDlg(LanText("¦Kunne ikke skrive etikettfila til¦Could not write the label "
                                  "file to¦Kunne ikkje skrive etikettfila til¦¦ ") +
                              folder,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  const std::int32_t lot = ELotNr->GetInt();
  // The number counts as used once the file is written, even if the delivery turns out to be
  // locked just below.
  if (dBSortering) dBSortering->SetLastBatchNo(lot);
  // The delivery carries the batch (and leaves the store when asked); a
  // delivery another user holds keeps what it had.
  TLeveringRecord locked{};
  if (!dBLevering || !dBLevering->ReadAndCheckLock(Delivery.Header.RecNo, &locked)) return;
  const std::int32_t today = DayOf(Now());
  locked.LotNr = lot;
  locked.LotDato = today;
  // A delivery already out of store keeps its date. Otherwise rows that hold kg and have no out
  // date get today: of 500 kg without a date, 300 kg with one and an empty row, the first alone
  // changes.
  if (CAutoBookout->isChecked() && locked.DatoUt == 0) {
    for (TLeveringLagerRad& row : locked.LagerRad)
      if (row.Kg > 0 && row.DatoUt == 0) row.DatoUt = today;
    locked.DatoUt = today;
  }
  if (dBLevering->WriteRecord(&locked)) Delivery = locked;
}

void RegisterLabelSystemScreens() {
  // The screen arguments are ignored, because the window opens empty and the operator looks up the
  // delivery.
  RegisterScreen("TLeveringLagLabel", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TLeveringLagLabel(Owner);
  });
}

#include "moc_LabelSystemWindow.cpp"
