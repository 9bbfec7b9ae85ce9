// The consignment note made from orders, on the waybill side: the order
// table gathers what the note says; this page asks the server for the
// waybill number, fills the waybill printout with it, writes the PDF to
// "FRAKTBREV" and shows the printout, where the user finishes, saves and
// prints the waybill.

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "archive/MyDoc.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "orders/FraktBrevFromOrders.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "ui/forms/Felles1.h"

namespace {

std::int32_t MakeFraktBrevPage(QWidget* Owner, const TFraktBrevFromOrders& Note) {
  if (!dBFraktBrev) return 0;
  std::int32_t nr = 0;
  std::string code, error;
  if (!dBFraktBrev->GetFraktBrevNr(Note.CustomerFp, nr, code, error) || nr <= 0) return 0;

  // A new waybill, dated now and not locked as sent.
  auto record = std::make_unique<TFraktBrevRecord>();
  dBFraktBrev->InitRecord(record.get());
  record->Header.RecNo = 0;
  record->Dato = Note.DateTime;
  record->Sendt = 0;
  record->BuyerFp = Note.CustomerFp;

  auto form = std::make_unique<TPrintFraktBrev>(Owner, *record);
  form->SetFraktBrevNr(nr);
  EnsureFolder("FRAKTBREV");
  const std::string file = LocalPath("FRAKTBREV\\FraktBrev_" + IntText(nr) + ".pdf");
  form->Document->OutputFileName = QString::fromStdString(file);
  form->MailTo = Note.MailTo;
  const std::string title = TrimText(LanText("¦Fraktbrev¦Consignment letter¦¦") + " " + IntText(nr));
  form->Title = title;
  form->MailSubject = title;
  form->Document->Title = QString::fromStdString(title);
  form->setWindowTitle(QString::fromStdString(title));
  form->Heading = LanText("¦(FRAKTBREV / LEVERINGSEDDEL UTKAST)¦(CONSIGNMENT PREVIEW)¦¦");
  form->IsPreview = true;
  if (!form->StartDoc()) return 0;

  form->AddBarcodeField("");
  form->AddDate(Note.DateTime);
  form->AddSenderBlock(Note.SenderName, Note.SenderProducerNr, Note.SenderPlace, Note.SenderPostCode,
                       Note.SenderAddress);
  form->AddBuyerBlock(Note.ReceiverName, "", Note.ReceiverPlace, Note.ReceiverPostCode, Note.ReceiverAddress);
  form->AddDeliverToBlock(Note.DeliverToName, "", Note.DeliverToPlace, Note.DeliverToPostCode,
                          Note.DeliverToAddress);
  // The pallet mark chooses who pays the freight (2: the receiver).
  form->AddTransportBlock(Note.Carrier, 0, 0, 0, Note.PalletMark, 0, "", "", "", "", "", "", "", "",
                          Note.CarrierText);
  form->AddTransportReference("");
  for (const TFraktBrevGoodsLine& l : Note.Lines)
    form->AddLine(l.OrderFp, l.ItemNr, l.OrderRef, 0, 0, l.QuantityText, l.ItemName, l.WeightText, l.Crates,
                  l.CratesPerPallet, l.KgPerUnit, l.Pallets, l.ItemName);
  for (const TFraktBrevPackaging& p : Note.Packaging) form->AddCrateLine(p.Code, p.Crates);
  form->AddPalletTypeLine(Note.PalletTotal, "EuroPalle");
  form->AddEuroPalletPlaces(Note.PalletTotal);
  form->AddPositionField(Note.OrderRefs);
  form->AddTotalWeight("");
  form->Render();
  form->FinishDoc();
  QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
  if (!form->Document->SavePdf(QString::fromStdString(file)))
    LanMessageDlg(Owner, form->Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);

  TPrintFraktBrev* shown = form.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->show();
  return nr;
}

bool ShowArchivedPage(QWidget*, std::int32_t WaybillFp, std::int32_t) {
  if (!dbDoc || !dbDocIdx || !dBFraktBrev || WaybillFp <= 0) return false;
  std::int32_t docFp = 0;
  if (!dbDocIdx->FindFirstDoc(WaybillFp, dBFraktBrev->DocKey, docFp) || docFp <= 0) return false;
  return dbDoc->OpenDocByFp(nullptr, docFp);
}

}  // namespace

void RegisterFraktBrevFromOrders() {
  FraktBrevFromOrdersForm().Set(MakeFraktBrevPage);
  ShowArchivedFraktBrev().Set(ShowArchivedPage);
}
