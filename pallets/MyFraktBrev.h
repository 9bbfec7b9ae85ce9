#pragma once
// The waybill tables: waybills and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// The numbered server functions below run on the user-interface thread and
// block on the server link; record numbers are the server's fp values. None
// of them shows a message except ConfirmIfUnfinished.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"

class QWidget;
class TLinkView;
class TPrint;
class TPrintFraktBrev;
class TStrFpList;
struct TPalletLabelOutput;

// Waybills of table "FraktBrev". A new or copied waybill is stored as soon as
// its edit form opens (its lines need its record number); its documents show
// as the document-index list.
class TdBFraktBrev : public TTableEditForm<TdBFraktBrev, "TdBFraktBrev"> {
 public:
  explicit TdBFraktBrev(TEntityWindow* Owner = nullptr);

  // Number, buyer and date (dd.mm.yyyy), one blank between them.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A copy gets waybill number 0.
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;
  // Nothing: the waybill has its own printout.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // CanEditFraktBrev: the rule by state, age and user level.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The defaults of a new waybill: dated now, received today, the own
  // company (or the sub-packer's user) as sender, the transport settings.
  void InitRecord(void* Record) override;
  // (The waybill's edit form comes from the waybill forms' registration.)

  // One party block from a member: name, number, record number, GLN, the
  // number as code, the address as one line joined by ", ", post number and
  // place.
  static void SetSenderFromMember(TFraktBrevRecord& FraktBrev, const TMedlemRecord& Medlem);
  static void SetBuyerFromMember(TFraktBrevRecord& FraktBrev, const TMedlemRecord& Medlem);

  // A new waybill number drawn by the server for the member (function 2007);
  // Code goes to SupplierKode. True when the number is above 0; Error is
  // "ERROR" when the request failed, else the server's text.
  bool GetFraktBrevNr(std::int32_t MedlemFp, std::int32_t& Nr, std::string& Code,
                      std::string& Error);
  // The waybill number of a record (function 2003); 0 for a record number
  // not above 0 or a failed request.
  std::int32_t GetFraktBrevNrOfFp(std::int32_t Fp);
  // Function 2004: true when the server answers finished; the pallets on
  // the waybill, what is missing and the pallets already reported.
  bool GetFinishedState(std::int32_t Fp, std::int32_t& Pallets, std::string& Reason,
                        std::int32_t& Reported);
  // True when the waybill is finished; otherwise asks whether to go on with
  // Action (a text in the current language) and answers yes or no.
  bool ConfirmIfUnfinished(QWidget* Owner, std::int32_t Fp, const std::string& Action);
  // The waybill's order numbers as text (function 2005); empty for a record
  // number not above 0 or a failed request.
  std::string GetOrderNumbersText(std::int32_t Fp);
  // The waybill's pallet-pool report (function 2006); true when not blank.
  bool GetPalletPoolMessage(std::int32_t Fp, std::string& Text);
  // Function 2008: true when the server found errors (listed in Errors).
  bool CheckForDispatch(std::int32_t Fp, std::string& Errors);
  // Function 2009 after a pallet's contents changed: drops the pallet and
  // exactly the orders and waybills the server names from their caches.
  // False for a record number not above 0 or a failed request.
  bool UpdateFromPallet(std::int32_t PalleFp);
  // The order chooser of the manual sorting station: true when an order was
  // chosen (its record number in BestillingFp).
  bool ChooseOrder(QWidget* Owner, std::int16_t ViewNr, const std::string& Filter,
                   std::int32_t& BestillingFp);

  // ---- The printout and its PDF (pallets/waybill/FraktBrevOutputs.cpp) ----
  // Builds the freight letter of a stored waybill and its lines. PdfOnly:
  // the PDF goes to the document archive with NameSuffix and nothing is
  // shown; a FileName: the PDF goes to that file; otherwise the preview
  // opens (not modal), and after saving it updates line OverviewLine of
  // OverviewView when given. False when the page could not be built or the
  // PDF not written (the user has been told why).
  bool PrintFraktBrevPdf(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                         const std::string& NameSuffix, bool PdfOnly,
                         const std::string& FileName, int OverviewLine = -1,
                         TLinkView* OverviewView = nullptr);
  // PrintFraktBrevPdf with PdfOnly, no file name and no overview.
  bool MakePdf(QWidget* Owner, const TFraktBrevRecord& FraktBrev, const std::string& NameSuffix);

  // ---- Transport labels and the order overview (same file) ----
  // Labels for the pallets of one line (Line given with a record number
  // above 0: the pallets PalleFps) or else for the pallets of the lines
  // LineFps (the lines selected in the caller's list).
  bool PrintTransportLabels(QWidget* Owner, const TFraktBrevRecord& FraktBrev, bool Preview,
                            const std::vector<std::int32_t>& PalleFps,
                            const TFraktbrevItemRecord* Line,
                            const std::vector<std::int32_t>& LineFps);
  // The transport label of one pallet of a line.
  bool PrintPalletTransportLabel(QWidget* Owner, const TFraktBrevRecord& FraktBrev, bool Preview,
                                 std::int32_t PalleFp, const TFraktbrevItemRecord& Line);
  // The ordered-against-delivered overview in a preview window.
  void ShowOrderOverview(QWidget* Owner, const TFraktBrevRecord& FraktBrev);

  // The page of a stored waybill, built and rendered into a begun and
  // ended document of a new form (not shown); null when a print line could
  // not be fetched (the user has been told which).
  TPrintFraktBrev* BuildFraktBrevPage(QWidget* Owner, const TFraktBrevRecord& FraktBrev, bool Preview);
  // The labels as PrintTransportLabels makes them, to the given output
  // (preview, printer or a PDF file).
  bool PrintTransportLabelsTo(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                              const TPalletLabelOutput& Output, const std::vector<std::int32_t>& PalleFps,
                              const TFraktbrevItemRecord* Line, const std::vector<std::int32_t>& LineFps);
  // The order overview as a report: shown in a preview (PdfFile empty) or
  // written to PdfFile. Null when the document could not be started.
  TPrint* OrderOverviewReport(QWidget* Owner, const TFraktBrevRecord& FraktBrev, const std::string& PdfFile);
  // Prints the overview of the waybill's lines (Lines: their record
  // numbers) into the begun document of Print.
  void PrintOrderOverview(TPrint& Print, TStrFpList& Lines, const TFraktBrevRecord& FraktBrev);
};

// Waybill lines of table "FraktbrevItem"; edited through the waybill and the
// order, never in a form of their own.
class TdBFraktbrevItem : public TdbView {
 public:
  explicit TdBFraktbrevItem(TEntityWindow* Owner = nullptr);

  // Quantity, unit and item text, one blank between them.
  void GetRecordText(const void* Record, std::string& Text) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Allowed for a new line or with the user's right to change waybill lines.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // No form: lines are edited through the waybill and the order.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;

  // The line's 542-byte print line from the server (function 2001); true
  // when the transaction succeeds.
  bool GetPrintLine(std::int32_t Fp, void* Line);
};

// The program's table objects.
extern TdBFraktBrev* dBFraktBrev;
extern TdBFraktbrevItem* dBFraktbrevItem;
