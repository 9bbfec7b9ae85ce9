#pragma once
// The picking list "Plukkliste": the packing floor's overview of the open
// order lines up to a day ("Leveres før"). The packers mark lines packed
// ("Pakka": the stock is booked and the packed quantity set to the
// ordered one) or delivered, and print the packing list: a page per
// customer, the van's total list and the pallets per supplier, also written
// as a PDF file in PAKKELISTE.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class TFKLookup;
class TMyCheck;
class TMyDate;
struct TScreenArgs;

class TPlukkListe : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1004;
  static constexpr std::int16_t ViewNo = 2;
  static constexpr std::uint32_t Options = 0x80001;
  static constexpr std::uint32_t HidePacked = 0x200000;

  // LastDay: the "Leveres før" day when 100 or more, else the last day of
  // the fifth month after this one. HideOptions: the main-order group and
  // the two check boxes are hidden (the start command's "S").
  TPlukkListe(QWidget* Owner, TdbView* Table, std::int32_t LastDay, bool HideOptions);
  TPlukkListe(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgsOrg;
  TFKLookup* FKRute;
  TFKLookup* FKHovedGruppe;
  TMyDate* Date1;
  TMyCheck* CVisPakka;
  TMyCheck* CVisForLite;
  TMyCheck* cHovedOrdre;
  TMyBitBtn* BtnHovedOrdre;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;
  TMyEdit* EText;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LKg;
  TMyBitBtn* BtnSkriv = nullptr;
  TMyBitBtn* BtnPakka = nullptr;
  TMyBitBtn* BtnLevert = nullptr;
  TMyBitBtn* BtnVisVare = nullptr;
  TMyBitBtn* BtnVisKunde = nullptr;
  TMyBitBtn* BtnKanseller = nullptr;
  TMyBitBtn* BtnSetPakkeriGLN = nullptr;
  TMyBitBtn* BtnSortCustomerAndItem = nullptr;
  TMyBitBtn* BtnSettHovedOrdre = nullptr;
  TMyBitBtn* BtnFraktBrev = nullptr;
  TMyBitBtn* BtnSendSMS = nullptr;
  TMyBitBtn* BtnIFCOLabel = nullptr;
  TMyBitBtn* BtnOppdaterMVA = nullptr;
  QMenu* PakkeriMenu = nullptr;

  // The day "Leveres før" starts at without a day from the caller: the
  // last day of the fifth month after Today's month.
  static std::int32_t DefaultLastDay(std::int32_t Today);

  // The list request's option letters and filter text.
  std::string OptionLetters() const;
  std::string ListFilter() const;
  std::uint32_t ListFlags() const;
  std::int64_t PakkeriGlnFilter() const { return gln_; }

  // The list again with the current filters, sorted by the list's order.
  void UpdateView();
  // "Pakka": after the user's yes, the selected orders packed.
  void BtnPakkaClick();
  // "Pakkeliste": the packing list of the selected lines (all lines when
  // none is selected) written to PAKKELISTE and shown in the preview. The
  // PDF file written; empty when none could be.
  std::string BtnSkrivClick();

  // "Levert": the selected orders delivered at the date and time asked.
  void BtnLevertClick();
  void BtnVisVareClick();
  void BtnVisKundeClick();
  // "Sett leveres av" / "Sett håndteres av" with the packing house chosen.
  void SetPakkeri(bool Supplier);
  // "Velg hovedordre": the main orders chosen in the main-order picker
  // limit the list (none ticked: every main order).
  void BtnHovedOrdreClick();
  // "Sett hovedordre": the main order and discount asked (preset from the
  // current line) set on the selected orders of stocked items, with the
  // item's price and VAT.
  void BtnSettHovedOrdreClick();
  // Grouped by buyer (column 1), by item (column 4) within each group.
  void BtnSortCustomerAndItemClick();
  // "Send SMS": the customers of the selected lines (each once) in the SMS
  // form; a sent message is logged.
  void BtnSendSMSClick();
  // "IFCO lapp": the box-label form with the selected orders in list order.
  void BtnIFCOLabelClick();
  // "Oppdater MVA": the selected orders get their item's VAT percent.
  void BtnOppdaterMVAClick();

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  std::string FilterText() override { return ListFilter(); }

 private:
  void BuildControls();
  void ShowKg();
  std::string mainOrders_;
  bool noMainOrderChosen_ = true;
  std::int64_t gln_ = 0;
  bool pakkeriFilled_ = false;
  bool building_ = true;
};

struct TBestillingRecord;
// An order marked packed: packed quantity := ordered, packed flag set, kg
// := packed × kg per unit unless weighed already. The quantity that was
// left to pack.
double PackOrder(TBestillingRecord& Order);
struct TVareRecord;
// An order of a stocked item put on main order Code (blank: none): the
// item's price and VAT, the discount Discount with a main order, else 2 for
// a member's web order and 0 for the others; the amount worked out again.
void SetMainOrder(TBestillingRecord& Order, const TVareRecord& Item, const std::string& Code,
                  double Discount);

#include "foundation/entity/MyList.h"

// What the packing list takes from the system settings.
struct TPlukkListeSettings {
  bool ShowStock = false;     // "Varebeholdning": stock and available count
  bool ShowPrice = false;     // "Pris / rabatt": net price and discount
  bool NoOldWaybill = false;  // "Ikke bruk gammelt fraktbrev"
};
TPlukkListeSettings& PlukkListeSettings();


// The van's total list the packing list ends with: one line per stocked
// item and supplier, with the ordered quantities added exactly (written
// with up to 2 decimals) and the pallets they fill; one line of its own for
// every order of an item not kept in stock.
class TVanSummary {
 public:
  enum Col { Ref, Vare, Antall, Enhet, Paller, Lokasjon, Leverandor };
  TVanSummary();
  // Item null: the order's item is not kept in stock.
  void Add(const TBestillingRecord& Order, const TVareRecord* Item);
  TStrFpList& List() { return list_; }
  // Per supplier (in name order): the name and the pallets its lines fill,
  // summed exactly and rounded up; its list for printing.
  void PalletsPerSupplier(TStrFpList& Out) const;

 private:
  struct TEntry {
    std::int32_t ItemFp = 0;  // 0: an item not kept in stock
    std::string Supplier;
    double Quantity = 0;      // the exact sum
    std::int32_t PerPallet = 0;
  };
  TStrFpList list_;
  std::vector<TEntry> entries_;
};
