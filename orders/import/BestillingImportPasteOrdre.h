#pragma once
// Orders from text pasted out of buyers' order documents.
//
// TBestillingImportPasteOrdre ("Import Ordre") takes the clipboard's text
// and recognises a buyer's purchase order ("INNKJØPSORDRE") or a
// wholesaler's delivery list per producer ("LEVERINGSLISTE"); each fills
// review forms (TBestillingImportPasteOrdreView) with the ordered lines.
// There the user checks the customer and the items, corrects lines, and
// makes customer orders ("Lag bestillinger") or producers' announced
// deliveries ("Lag innmeldinger"). A review form remembers the lines it
// made orders for: a second "Lag bestillinger" makes orders only for the
// others.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/BestillingOversikt.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyDate;
class TMyEdit;
class TMyLabel;
class TView;

class TBestillingImportPasteOrdreView : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBestillingImportPasteOrdreView(QWidget* Owner);

  // The grid's columns.
  enum TColumn { ColPos, ColQuantity, ColUnit, ColItemNo, ColItem, ColDeliver, ColRef, ColOk };

  // The customer (or producer) of the lines; record number 0: none.
  TMedlemRecord CustomerRecord{};
  // "ImportICA" or "ImportZadoProdusentPakkeriet"; written into every
  // order's note.
  std::string SourceLabel;

  TMyEdit* EKunde;
  TMyBitBtn* BtnFindMedlem;
  TMyDate* DDato;
  TMyEdit* EBestAv;
  TMyEdit* EOrdre;
  TMyDate* DLeveres;
  TMyBitBtn* BtnUpdate;
  TView* View1;
  TMyBitBtn* BtnClose;
  TMyBitBtn* BtnDelete;
  TMyBitBtn* BtnOrder;
  TMyBitBtn* BtnOrderProdusent;

  // One grid line: its record number the item's (0 when the number names
  // no item), column 7 "#Y" or "#N".
  void AddOrderLine(std::int32_t Position, std::int32_t Quantity, std::int32_t DeliveryDay,
                    const std::string& Reference, const std::string& ItemName,
                    const std::string& ItemNumber, const std::string& Unit);
  // The customer shown as "ERROR " and Text (not found).
  void SetCustomerError(const std::string& Text);
  // The member as the customer; EKunde shows its name (last, first).
  void SetCustomer(const TMedlemRecord& Member);

  // The order made for grid line LineNr (0: none yet).
  std::int32_t OrderOfLine(std::int32_t LineNr) const;

  void View1ListDoubleClicked(std::int32_t LineNr);
  void BtnFindMedlemClick();
  void BtnOrderClick();
  void BtnDeleteClick();
  void BtnUpdateClick();
  void BtnOrderProdusentClick();

  // The order overview the last "Lag bestillinger" opened (null when none).
  TBestillingsOversikt* LastOrderOverview() const { return lastOverview_.data(); }
  // The announcement overview the last "Lag innmeldinger" opened.
  QWidget* LastAnnouncements() const { return lastAnnouncements_.data(); }

 private:
  QPointer<TBestillingsOversikt> lastOverview_;
  QPointer<QWidget> lastAnnouncements_;
};

class TBestillingImportPasteOrdre : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBestillingImportPasteOrdre(QWidget* Owner);

  // The most review forms one delivery list opens.
  static constexpr std::size_t MaxProducers = 20;

  TMyLabel* LInstruction;
  TMyBitBtn* BtnPaste;
  TMyBitBtn* BtnClose;

  // The clipboard's text into the matching layout.
  void BtnPasteClick();
  void PasteText(const std::string& Text);
  void ImportPurchaseOrder(const std::string& Text);
  void ImportDeliveryList(const std::string& Text);

  // The review forms opened by the pastes, in order (closed ones left out).
  std::vector<TBestillingImportPasteOrdreView*> ReviewForms() const;

 private:
  TBestillingImportPasteOrdreView* NewReviewForm(int Dx, int Dy, const std::string& Source);
  std::vector<QPointer<TBestillingImportPasteOrdreView>> reviews_;
};

// The screen "TBestillingImportPasteOrdre" (menu "Import Ordre") and the
// dropped order files' handlers are set by the shell; the forms for the
// layout check.
void RegisterOrderImport();
void RegisterOrderImportFormsForLayout();
