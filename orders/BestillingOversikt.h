#pragma once
// TBestillingsOversikt: the overview of order lines, with filters for the
// period and which date it applies to, sales organisation, item groups,
// customer and packing house, the sum of the "Sum" column, and the buttons
// that work on the selected orders: deliver, cancel, show item or customer,
// hold invoice, change the accounting-transfer state, set price and
// discount, replace the item, update from the item, set the supplying or
// handling packing house, remove the waybill reference and show the
// invoice.
//
// The switches of the menu map (TScreenArgs::Options) it reads:
//   HideDeliverButton  HideWaybillButton  ShowTransferStatusButton
//   ShowInvoicePerWaybill  ShowInvoiceButton  DateChoice=<0..2>  SortColumn=<n>  SortDescending
//   ReadOnlyForMembers

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class TFKLookup;
class TMyCheck;
class TMyDate;
struct TBestillingRecord;
struct TFakturaRecord;
class TStrFpList;
struct TScreenArgs;

// The option flag of the delivered-orders view.
inline constexpr std::uint32_t BestillingDeliveredView = 0x40000;

class TBestillingsOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Caption: a triple-language caption (empty: the overview's own); ToDay,
  // FromDay the period (0: the default), MemberFp the customer (0: all),
  // Flags the view's option flags.
  TBestillingsOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                       std::int16_t OversiktNr, const std::string& Caption, std::int32_t ToDay,
                       std::int32_t FromDay, std::int32_t MemberFp, std::uint32_t Flags,
                       const std::vector<std::string>& Switches = {});
  TBestillingsOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  QComboBox* CVelgDato;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKSalgsOrg;
  TMyEdit* EMedlem;
  QComboBox* ComboPakkeri;
  TMyLabel* LPakkeri;
  TMyEdit* EText;
  TMyLabel* LNavn;
  TMyLabel* LPrintSum;
  TMyCheck* CFakturerPrFraktbrev;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnLever = nullptr;
  TMyBitBtn* BtnInvoice = nullptr;
  TMyBitBtn* BtnVisVare = nullptr;
  TMyBitBtn* BtnVisKunde = nullptr;
  TMyBitBtn* BtnVisFaktura = nullptr;
  TMyBitBtn* BtnDelayInvoice = nullptr;
  TMyBitBtn* BtnKanseller = nullptr;
  TMyBitBtn* BtnFraktBrev = nullptr;
  TMyBitBtn* BtnTransferStatus = nullptr;
  TMyBitBtn* BtnTool = nullptr;  // "Bytt vare"
  TMyBitBtn* BtnSettPris = nullptr;
  TMyBitBtn* BtnOppdaterFraVare = nullptr;
  TMyBitBtn* BtnRmFraktbrev = nullptr;
  TMyBitBtn* BtnSetPakkeriGLN = nullptr;
  QMenu* PakkeriMenu = nullptr;

  std::uint32_t Flags() const { return flags_; }
  std::int32_t MemberFp() const { return memberFp_; }
  std::int16_t OversiktNr() const { return viewNo_; }
  // The request's filter: date letter | sales organisation | main group |
  // sub group | packing-house GLN.
  std::string ListFilter() const;
  // The list with the current filters; the sort column and, in view 7,
  // the sum lines.
  void ReloadList();
  // "Sum = " and the "Sum" column's sum (one decimal, grouped thousands);
  // empty without such a column.
  void ViewListChanged();
  // The customer filter (0: all): presets of new orders, captions, reload.
  void SetCustomer(std::int32_t MemberFp);
  void EMedlemClick();
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);
  void SetPakkeriGlnFilter(std::int64_t Gln);

  void BtnLeverClick();
  void BtnKansellerClick();
  void BtnVisKundeClick();
  void BtnVisVareClick();
  void BtnDelayInvoiceClick();
  void BtnTransferStatusClick();
  void BtnSettPrisClick();
  void BtnOppdaterFraVareClick();
  void BtnRmFraktbrevClick();
  // "Bytt vare": an item chosen in the item list is set on every selected
  // order (item fields, price and amount); an invoiced order is changed
  // only at the level that may change invoiced orders, the others are
  // counted and reported.
  void BtnToolClick();
  // "Vis faktura": the invoice of the one selected order, in its edit form.
  void BtnVisFakturaClick();
  // "Fakturer": the selected orders invoiced per customer (with "Fakturer
  // pr fraktbrev" also per EDI order and waybill); the new invoices open in
  // an invoice overview (LastInvoiceOverview).
  void BtnFakturerClick();
  void AddPackagingOrders(TStrFpList& List, std::int32_t MidDay, const TFakturaRecord& Invoice,
                          double& VatSum, double& NetSum);
  QWidget* LastInvoiceOverview = nullptr;
  void SetSupplier();
  void SetHandledBy();
  // The line of the order again from the server.
  void RefreshOrderLine(std::int32_t Fp);

  // Every selected order read with lock, changed by Change (false: left
  // as it was), its amount recomputed, saved and its line replaced; orders
  // that cannot be locked are skipped. The number saved.
  int ChangeSelected(const std::function<bool(TBestillingRecord&)>& Change);

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  std::string FilterText() override { return ListFilter(); }

 private:
  void BuildControls(const std::vector<std::string>& Switches);
  void SetCaptionsFor(const std::string& Customer);
  void AfterLineChanges();
  std::string Caption() const { return windowTitle().toStdString(); }
  std::int16_t viewType_;
  std::int16_t viewNo_;
  std::uint32_t flags_;
  std::int32_t memberFp_ = 0;
  std::int64_t gln_ = 0;
  bool pakkeriFilled_ = false;
  bool building_ = true;
  std::string caption_;
  std::int32_t sortColumn_ = -1;
  bool sortDescending_ = false;
};
