/*
 * Builds a form that prints or previews labels for one delivery, found directly by its record
 * number or through a silo movement. Both constructors must fill Levering and the three codes
 * before they call Build, because the price group list is filled from MainGroup there. The buttons
 * end in PrintLabels, which reads the controls at the moment of the click and hands them over as
 * one TLabelJob. The chosen layout lives outside the form in LastLabelChoice(), from which the
 * next opening and the set-up button take it.
 */
#include "labels/PrintEtikettForLevering.h"

#include <QComboBox>

#include <cmath>
#include <cstring>

#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "labels/LabelPrintCommon.h"
#include "labels/MyPrintEtikett.h"
#include "records/labels/PrintEtikettRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"

namespace {

// A blank code is taken from the delivery.
std::string OrFrom(const std::string& Code, const std::string& FromDelivery) {
  return StrIsBlank(Code) ? FromDelivery : Code;
}

}  // namespace

TPrintEtikettForLevering::TPrintEtikettForLevering(QWidget* Owner, const std::string& VariableText1,
                                                   const std::string& VariableText2,
                                                   std::int32_t LabelCount, std::int32_t LeveringFp,
                                                   const std::string& SubGroup,
                                                   const std::string& MainGroup,
                                                   const std::string& SalesOrg)
    : TMyOverlappedForm(Owner), VariableText1(VariableText1), VariableText2(VariableText2) {
  if (dBLevering != nullptr) {
    // The record is initialised before the read, so it has a defined content also when the number
    // is 0 or less or GetRecord fails; LeveringRead tells the two cases apart.
    dBLevering->InitRecord(&Levering);
    LeveringRead = LeveringFp > 0 && dBLevering->GetRecord(LeveringFp, &Levering);
  }
  // The parameters have the same names as the members and hide them, hence this->. A code given by
  // the caller wins; only a blank one is replaced by the delivery's.
  this->SalesOrg = OrFrom(SalesOrg, Levering.SalgsOrg.get());
  this->MainGroup = OrFrom(MainGroup, Levering.Hovedgruppe.get());
  this->SubGroup = OrFrom(SubGroup, Levering.Undergruppe.get());
  Build(LabelCount);
  CentreOnOwnerForm(this, Owner);
}

TPrintEtikettForLevering::TPrintEtikettForLevering(QWidget* Owner, const std::string& VariableText1,
                                                   const std::string& VariableText2,
                                                   std::int32_t SiloInnUtFp)
    : TMyOverlappedForm(Owner), VariableText1(VariableText1), VariableText2(VariableText2) {
  TSiloInnUtRecord movement{};
  bool movementRead = false;
  if (dBSiloInnUt != nullptr) {
    dBSiloInnUt->InitRecord(&movement);
    movementRead = SiloInnUtFp > 0 && dBSiloInnUt->GetRecord(SiloInnUtFp, &movement);
  }
  if (dBLevering != nullptr) {
    dBLevering->InitRecord(&Levering);
    // The && chain stops at the first failure, so the movement's delivery number is used only
    // after the movement itself has been read.
    LeveringRead = movementRead && movement.LeveringFp > 0 &&
                   dBLevering->GetRecord(movement.LeveringFp, &Levering);
  }
  // The label shows the kg of the movement, not of the whole delivery.
  if (movementRead) {
    // Only the copy in this form is changed, and nothing here writes it back. A movement with
    // KgIgjen 250 gives KgVegd 0 and KgEstimert 250, whatever the delivery record held.
    Levering.KgVegd = 0;
    Levering.KgEstimert = movement.KgIgjen;
  }
  SalesOrg = Levering.SalgsOrg.get();
  MainGroup = Levering.Hovedgruppe.get();
  SubGroup = Levering.Undergruppe.get();
  Build(1);
  CentreOnOwnerForm(this, Owner);
}

void TPrintEtikettForLevering::Build(std::int32_t LabelCount) {
  SetLanCaptions("IFCO Merkelapp", "IFCO Label", "IFCO Merkelapp");
  TFormBuilder b(this);

  PrinterCombo = NewLastLabelPrinterCombo(this);
  b.Row("¦Skriver¦Printer¦Skrivar¦¦", PrinterCombo);

  DBLookupEtikett = new TDBLookup(this);
  DBLookupEtikett->setObjectName("DBLookupEtikett");
  DBLookupEtikett->setMinimumWidth(b.CharWidth(40));
  // The lambda reads the members each time it is called, so it filters on the codes as they are
  // then.
  SetupLayoutLookup(DBLookupEtikett, [this] {
    return ManualLayoutFilters(SalesOrg, MainGroup, SubGroup, true);
  });
  // A remembered layout is shown with its name and number; without one the lookup only learns
  // which table to search. LookupChange is attached after this, so setting the start value cannot
  // go through that handler.
  if (LastLabelChoice().LayoutFp > 0 && dBPrintEtikett != nullptr)
    DBLookupEtikett->SetValue(dBPrintEtikett->TableNo, LastLabelChoice().LayoutName,
                              LastLabelChoice().LayoutFp);
  else if (dBPrintEtikett != nullptr)
    DBLookupEtikett->SetTableNo(dBPrintEtikett->TableNo);
  // Stores each choice at once, whether or not anything is printed afterwards. The name is cut to
  // its first 40 bytes; a shorter one is kept whole.
  DBLookupEtikett->LookupChange = [](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    LastLabelChoice().LayoutFp = Fp;
    LastLabelChoice().LayoutName = Text.substr(0, 40);
  };
  b.Row("¦Merkelapp¦Label¦Merkelapp¦¦", DBLookupEtikett);

  ComboPrisGr = new QComboBox(this);
  ComboPrisGr->setObjectName("ComboPrisGr");
  ComboPrisGr->setEditable(true);
  FillPriceGroupCombo(ComboPrisGr, MainGroup);
  b.Row("¦Prisgruppe¦Price group¦Prisgruppe¦¦", ComboPrisGr);

  DPakking = new TMyDateTime(this);
  DPakking->setObjectName("DPakking");
  DPakking->SetDateTime(NowDateTime());
  b.Row("¦Pakket¦Packed¦Pakka¦¦", DPakking);

  EAnt = new TMyEdit(this);
  EAnt->setObjectName("EAnt");
  EAnt->SetDataType(eInt);
  EAnt->SetInt(LabelCount);
  b.Row("¦Antall lapper¦Number of labels¦Tal lappar¦¦", EAnt);

  const auto buttons = b.Buttons({
      {"¦&Skriv¦&Print¦&Skriv¦¦", [this] { BtnPrintClick(); }, 0, 0, "BtnPrint"},
      {"¦Forhåndsvis¦Preview¦Førehandsvis¦¦", [this] { BtnPreviewClick(); }, 0, 0, "BtnPreview"},
      {"¦Oppset IFCO¦IFCO set-up¦Oppsett IFCO¦¦", [this] { BtnSetupClick(); }, 0, 0, "BtnSetup"},
      {"¦Lukk¦Close¦Lukk¦¦", [this] { close(); }, 0, 0, "BtnClose"},
  });
  // The indexes follow the order of the list above, so a button put in between shifts those after
  // it.
  BtnPrint = buttons[0];
  BtnPreview = buttons[1];
  BtnSetup = buttons[2];
  BtnClose = buttons[3];
  b.Finish();
}

// Returns false before anything is printed when the layout cannot be read. The job holds plain
// pointers to the local layout and to Levering, so both must live until PrintLabelJob has
// returned.
bool TPrintEtikettForLevering::PrintLabels(bool Preview) {
  TPrintEtikettRecord layout;
  if (!ReadLabelLayout(DBLookupEtikett->SelectedFp(), layout)) return false;
  TLabelJob job;
  job.Owner = this;
  job.Layout = &layout;
  job.PriceGroupText = TrimText(ComboPrisGr->currentText().toStdString());
  job.PrintTime = DPakking->GetDateTime();
  job.LotText = std::to_string(Levering.LeveringNr);
  job.Delivery = &Levering;
  // A preview shows one label, whatever number stands in EAnt.
  job.Copies = Preview ? 1 : EAnt->GetInt();
  job.Preview = Preview;
  job.PrinterIndex = LabelPrinterComboIndex(PrinterCombo);
  job.VariableText1 = VariableText1;
  job.VariableText2 = VariableText2;
  return PrintLabelJob(job);
}

bool TPrintEtikettForLevering::BtnPrintClick() { return PrintLabels(false); }

bool TPrintEtikettForLevering::BtnPreviewClick() { return PrintLabels(true); }

void TPrintEtikettForLevering::BtnSetupClick() {
  // Opens the layout last remembered in LastLabelChoice(); with none remembered the button does
  // nothing.
  if (dBPrintEtikett == nullptr || LastLabelChoice().LayoutFp <= 0) return;
  const QPoint corner = pos();
  // The vertical position is passed before the horizontal one: with this form at x 300, y 200 the
  // call gets 300 and then 500. A null result means there is no form to show.
  if (TRecordEditForm* form = dBPrintEtikett->OpenEditFormByFp(
          nullptr, LastLabelChoice().LayoutFp, corner.y() + 100, corner.x() + 200, ""))
    form->ShowForm();
}

#include "moc_PrintEtikettForLevering.cpp"
