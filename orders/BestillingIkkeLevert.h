#pragma once
// The undelivered orders:
//   TBestillingsOversiktIkkeLevert  the packing house's work list "Levering i
//       dag: Ikke levert": the undelivered orders of a period by order, send
//       or receive date, refreshed every 10 seconds on the user-interface
//       thread with changed, new and vanished orders marked in red, and
//       written as CSV after every change of the lines it shows;
//   TBestillingIkkeLevertView       the undelivered orders of one item;
//   TDlgBestillingOppdaterFraVare   which fields an order takes from its item.
//
// The work list keeps its marks in the grid's lines: the tag holds the
// line's "Antall" at the last full refresh, the flag word WorkListChanged,
// WorkListVanished or WorkListNew.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class QTimer;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TStrFpList;
class TView;
struct TScreenArgs;

inline constexpr std::uint16_t WorkListChanged = 256;
inline constexpr std::uint16_t WorkListVanished = 512;
inline constexpr std::uint16_t WorkListNew = 1024;

// What one background update found.
struct TWorkListMerge {
  std::int32_t Changed = 0;   // lines whose "Antall" moved away from the baseline
  std::int32_t Added = 0;     // new orders inserted below the top line
  std::int32_t Vanished = 0;  // orders no longer listed
};

// Merges the fresh list into the grid: lines are matched by record number
// through a map. A line whose "Antall" (column AntallCol) differs from its
// tag gets WorkListChanged and "Endring" (EndringCol) := the difference; a
// line already marked changed or new takes the fresh text only; fresh lines
// the grid lacks are inserted as the second visible line with WorkListNew;
// grid lines the fresh list lacks get WorkListVanished and stay. The grid
// is not repainted.
TWorkListMerge MergeWorkListLines(TView& Grid, const TStrFpList& Fresh, std::int32_t AntallCol,
                                  std::int32_t EndringCol);

class TBestillingsOversiktIkkeLevert : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1002;
  static constexpr std::int16_t ViewNo = 1028;
  static constexpr std::uint32_t Options = 524289;

  // P2 a member record number, P3 and P4 the period (0: today).
  TBestillingsOversiktIkkeLevert(QWidget* Owner, TdbView* Table, std::int32_t MemberFp,
                                 std::int32_t FromDay, std::int32_t ToDay);
  TBestillingsOversiktIkkeLevert(QWidget* Owner, const TScreenArgs& Args);
  ~TBestillingsOversiktIkkeLevert() override;

  TMyDate* Date1;
  TMyDate* Date2;
  QComboBox* CVelgDato;  // order date, send date, received date
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;
  TMyEdit* EMedlem;
  TMyEdit* EText;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnVisVare;
  TMyBitBtn* BtnVisKunde;
  TMyBitBtn* BtnSetPakkeriGLN;
  QMenu* PakkeriMenu = nullptr;
  QTimer* Timer1 = nullptr;

  // The list request's filter text: date letter | sales organisation |
  // main group | sub group | packing-house GLN.
  std::string ListFilter() const;
  std::int32_t MemberFp() const { return memberFp_; }
  std::int64_t PakkeriGlnFilter() const { return gln_; }

  // A new baseline: the list into the grid, sorted by the chosen date,
  // tags := "Antall", the red marks dropped, the CSV written.
  void FullRefresh();
  // The timer's work: the same list into a line list of its own, merged
  // into the grid; repainted and written as CSV when orders came or went.
  // The timer is stopped meanwhile. False when the request failed.
  bool BackgroundUpdate();
  // The customer filter (0: all): the new-order presets, caption, refresh.
  void SetCustomer(std::int32_t MemberFp);
  void EMedlemClick();
  // Packing-house filter from the combo's entry (0 the own company).
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);
  // "Sett leveres av" / "Sett håndteres av" with the packing house the
  // chooser gives; the EDI orders "leveres av" skips are reported.
  void SetSupplier();
  void SetHandledBy();
  void SetPakkeriOfSelected(std::int64_t Gln, const std::string& Name, bool Supplier);
  void BtnVisVareClick();
  void BtnVisKundeClick();
  // The file the list is written to after every change.
  std::string CsvPath() const;
  std::int32_t AntallColumn() const { return antallCol_; }
  std::int32_t EndringColumn() const { return endringCol_; }

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  std::string FilterText() override { return ListFilter(); }

 private:
  void BuildControls();
  // The columns looked up, the sort by the chosen date, tags := "Antall",
  // the marks dropped, the CSV written.
  void TakeBaseline();
  void DrawCell(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x, int y,
                const QRect& Rect, const std::string& s);
  bool WriteCsv();
  std::int32_t memberFp_ = 0;
  std::int64_t gln_ = 0;
  bool pakkeriFilled_ = false;
  bool building_ = true;
  std::int32_t antallCol_ = -1;
  std::int32_t endringCol_ = -1;
};

class TBestillingIkkeLevertView : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1006;
  static constexpr std::int16_t ViewNo = 1010;

  // P2 the item (0: all), P3 a member record number; Filter: sales
  // organisation | main group | sub group | main-order code.
  TBestillingIkkeLevertView(QWidget* Owner, TdbView* Table, std::int32_t ItemFp,
                            std::int32_t MemberFp, const std::string& Filter);
  TBestillingIkkeLevertView(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LHovedGruppe;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;
  TMyEdit* EMedlem;

  std::string ListFilter() const;
  std::string MainOrder() const { return mainOrder_; }
  // The request with the current filters.
  void ParamChanged();
  void SetCustomer(std::int32_t MemberFp);
  void EMedlemClick();
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);
  // A new order from here belongs to the view's item, customer and
  // packing house.
  void InitNewRecordForm(void* Record) override;
  std::string FilterText() override { return ListFilter(); }

 private:
  std::int32_t itemFp_ = 0;
  std::int32_t memberFp_ = 0;
  std::string mainOrder_;
  std::int64_t gln_ = 0;
  bool pakkeriFilled_ = false;
  bool building_ = true;
};

// "Oppdater frå vare": which fields the selected orders take from their
// item. Centred on its owner; no behaviour of its own.
class TDlgBestillingOppdaterFraVare : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TDlgBestillingOppdaterFraVare(QWidget* Owner);
  TMyCheck* CPris;
  TMyCheck* CNavn;
  TMyCheck* CEnhet;
  TMyCheck* CLokasjon;
  TMyCheck* CKgPrEnhet;
  TMyCheck* CMVA;
  TMyCheck* CKg;
};

// The packing house filter of a combo entry: the own company's GLN for the
// first entry, else the GLN of the name (0 when unknown or blank).
std::int64_t PakkeriGlnOfEntry(int Index, const std::string& Name);
// Fills a packing-house combo: the names and one blank entry, selected.
void FillPakkeriCombo(QComboBox& Combo);
// The customer text of an order overview: member number and name; empty
// for 0 or a member that cannot be read.
std::string CustomerText(std::int32_t MemberFp, std::int32_t* MemberNo = nullptr);
// The packing-house filter a login starts with: its own GLN for a
// sub-packer's login, else 0.
std::int64_t LoginPakkeriGln();
// The grid's new-order presets of the customer: integer parameter 1 the
// member number, 4 its record number (2, the order day, stays 0 so that a
// new order is dated today).
void SetCustomerPresets(TView& Grid, std::int32_t MemberNo, std::int32_t MemberFp);
