#pragma once
// The invoice table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// The numbered server functions below run on the user-interface thread and
// block on the server link.

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/orders/FakturaRecord.h"
#include "records/shell/TableCatalog.h"

class QWidget;
class TStrFpList;
struct TFakturaLinje;

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t FakturaRecordSize = CatalogRecordSize("Faktura");
static_assert(FakturaRecordSize == FakturaRecSize);

// Invoices and credit notes of table "Faktura".
class TdBFaktura : public TTableForms<TdBFaktura, "TdBFaktura", TUnsetForms::Plain> {
 public:
  explicit TdBFaktura(TEntityWindow* Owner = nullptr);

  // Set by the invoice overview's "sort item lines by date" box, read by
  // the printout.
  bool PrintSorted = false;

  // ---- The table (orders/MyFaktura.cpp) ----
  // Title := the table name, Body empty; true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The invoice edit form (EditFormMaker); a member login's save button
  // needs level 11.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // A credit note is captioned "KREDIT NOTA".
  void EditCaption(const void* Record, std::string& Caption) override;
  // Function 2001: the next free invoice number; 0 when the request fails.
  std::int32_t NextInvoiceNo();
  // Function 2002: the invoice's net and VAT as the server sums them (with
  // UpdateVat each line first takes its item's VAT %); unchanged on failure.
  void GetSums(std::int32_t InvoiceFp, bool UpdateVat, double& Net, double& Vat);
  // Function 2003: two amounts in kroner; true when SumA is above 0.1.
  bool GetServerSums(std::int32_t InvoiceFp, double& SumA, double& SumB);
  // The invoice's PDF filed in the document archive (when it is locked);
  // false, nothing filed, when the PDF or the archive folder failed.
  bool ArchivePdf(TLinkView* View, QWidget* Form, const TFakturaRecord& Record);

  // ---- Printout, PDF and e-mail (orders/invoice/FakturaPrint.cpp) ----
  // The invoice printout with its giro.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The invoice's PDF ("Faktura_<number>.pdf") handed to the desktop mail
  // composer.
  void EmailInvoice(QWidget* Form, const TFakturaRecord& Record);

  // ---- Export to accounting (orders/invoice/FakturaExport.cpp) ----
  // Appends the problems that stop this invoice's export to Problems.
  void CheckForExport(const TFakturaRecord& Record, std::string& Problems);
  // The head of the file for the accounting type (List: the invoices).
  void ExportFileHead(const TStrFpList& List, std::string& Text);
  // One invoice, head part and lines, for the accounting type.
  void MakeExportText(const TFakturaRecord& Record, std::string& Text);
  // The foot of the file for the accounting type.
  void ExportFileFoot(std::string& Text);
  // Function 2006 on "Bestilling": the invoice line of an order.
  bool GetInvoiceLine(std::int32_t OrderFp, TFakturaLinje& Line);
};

// The program's table objects.
extern TdBFaktura* dBFaktura;
