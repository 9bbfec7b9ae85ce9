#pragma once
// Cash sales over the counter to a one-off customer (customer number
// 1000001) whose name and address are typed in:
//   TKontantSalgOppsett     the start dialog: date, name and address
//   TKontantSalgOversikt    the sale's lines: add from the item register or
//                           as "other item", delete with the stock booked
//                           back, make one invoice for the lines
//   TKontantSalg            the edit form of one new cash-sale line; its
//                           first save books the quantity out of stock
//   TBestillingKontantView  the cash turnover of a period by payment type
//   TBestillingVisSalg      the sales of one item in a period
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "orders/BestillingMedlemEdit.h"
#include "records/orders/FakturaRecord.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QPlainTextEdit;
class TMyDate;
class TMyEdit;
class TMyBitBtn;
struct TScreenArgs;

class TKontantSalgOppsett : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TKontantSalgOppsett(QWidget* Owner = nullptr);

  TMyDate* DBestillt;
  TMyEdit* EMottattAv;      // the customer's name
  QPlainTextEdit* MAddress;  // the customer's address, several lines

  // The shortest name a cash customer is given.
  static constexpr int MinNameLength = 5;

  // OK: refused (warning, focus back to the name) while the name is
  // shorter than MinNameLength characters.
  void BtnOKClick();

  std::string CustomerName() const;
  std::string CustomerAddress() const;
  std::int32_t SaleDay() const;
};

class TKontantSalgOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ListType = 1002;
  static constexpr std::int16_t ListViewNo = 1013;

  // Runs the start dialog before anything is shown; Cancel there leaves
  // the overview Cancelled() (the screen is then not opened).
  TKontantSalgOversikt(QWidget* Owner, const TScreenArgs& Args);
  // Without the dialog: the sale of Name (the tests and the layout check).
  TKontantSalgOversikt(QWidget* Owner, TdbView* Table, const std::string& Name,
                       const std::string& Address, std::int32_t Day);

  bool Cancelled() const { return cancelled_; }
  const std::string& CustomerName() const { return name_; }
  std::int32_t InvoiceFp() const { return invoiceFp_; }

  TMyBitBtn* BtnFindVare = nullptr;
  TMyBitBtn* BtnAnnaVare = nullptr;
  TMyBitBtn* BtnSlett = nullptr;
  TMyBitBtn* BtnInvoice = nullptr;

  // The sale's lines again from the server.
  void RefreshList();
  void BtnFindVareClick();
  void BtnAnnaVareClick();
  // Deletes the selected lines after the user's yes: each order's quantity
  // back into its item's stock (halves to the even neighbour), the order
  // deleted and its line removed.
  void BtnSlettClick();
  // "Lag faktura": the sale's one invoice (made at the first press) with
  // every line of the grid on it, opened in the invoice edit form. The
  // form, null when no invoice could be made or read.
  QWidget* BtnInvoiceClick();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& Filter) override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void DoDelete() override { BtnSlettClick(); }
  // New lines are cash sales to this customer.
  std::string FilterText() override;
  void InitNewRecordForm(void* Record) override;

 private:
  void Build(std::int32_t Day);
  // The cancelled new invoice: forgotten, and every line of the grid that
  // is on it taken off again.
  void InvoiceCancelled(const TFakturaRecord& Invoice);
  // Sets (or clears, InvoiceFp 0) the invoice of the order Fp; only an
  // order that is on no invoice or on From is changed.
  void LinkOrder(std::int32_t Fp, std::int32_t From, std::int32_t InvoiceFp,
                 std::int32_t InvoiceNo);

  std::string name_;
  std::string address_;
  std::int32_t invoiceFp_ = 0;
  bool cancelled_ = false;
  bool building_ = true;
};

class TKontantSalg : public TSmallOrderEdit {
  Q_OBJECT
 public:
  TKontantSalg(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);
  // A quantity below 1 (as a whole number) is refused with its text.
  void OKBtnClick(QObject* Sender = nullptr) override;
  void EditDone(int Cancelled) override;

 protected:
  bool TakesPriceAndLocation() const override { return true; }
  void Recalc() override;
  void AfterRead(TBestillingRecord& Record) override;

 private:
  bool newSale_ = false;
};

class TBestillingKontantView : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ListType = 1020;

  TBestillingKontantView(QWidget* Owner, const TScreenArgs& Args);
  TBestillingKontantView(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                         std::int32_t FromDay, std::int32_t ToDay);

  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  QComboBox* CBPaymentType = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;

  void BtnUpdateClick();
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& Filter) override;

 private:
  std::int16_t viewNo_ = 7;
  bool building_ = true;
};

class TBestillingVisSalg : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ListType = 1010;
  static constexpr std::int16_t ListViewNo = 1004;

  TBestillingVisSalg(QWidget* Owner, const TScreenArgs& Args);
  TBestillingVisSalg(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                     std::uint32_t P1, std::int32_t ItemFp, std::int32_t FromDay,
                     std::int32_t ToDay);

  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;
  TMyEdit* EAnt = nullptr;
  TMyEdit* ESum = nullptr;
  TMyEdit* ESnitt = nullptr;
  TMyBitBtn* BtnVisKunde = nullptr;

  void BtnUpdateClick();
  // Count (column 5), sum (column 7) and average price of the lines.
  void ViewListChanged();
  // The member of the one selected sale in its edit form.
  QWidget* BtnVisKundeClick();
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& Filter) override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;

 private:
  bool fromChanged_ = false;  // "Oppdater" waits for a new from date
  std::int16_t viewType_ = ListType;
  std::int16_t viewNo_ = ListViewNo;
  std::uint32_t p1_ = 1;
  std::int32_t itemFp_ = 0;
  bool building_ = true;
};

// The cash-sale screens and the cash-sale line form.
void RegisterKontantSalgScreens();
void RegisterKontantSalgFormsForLayout();
