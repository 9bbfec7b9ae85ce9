#pragma once
// The multi-system overviews: table overviews that list the records of every
// system sharing the database, or of one chosen department, through server
// views made for that purpose.
//
// TdbFormMultiSystem is their common base: the department chooser, a search
// field that moves matching lines to the top, and the refresh step that
// every filter change runs. The seven descendants add their own filters,
// summary labels and the full CSV export (MultiSystemCsv.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/AvdelingRecord.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QHBoxLayout;
class QMenu;
class QWidget;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;

// The installation whose multi-system views offer the full CSV export
// (the spraying view offers it everywhere).
inline constexpr std::uint32_t CsvExportSystemId = 20026;
// Whether the full CSV export is offered in the installation of SystemId.
bool MultiSystemCsvAllowed(std::uint32_t SystemId);

class TdbFormMultiSystem : public TdBForm {
  Q_OBJECT
 public:
  // Tags of the overviews' own buttons (handled by FormMessage).
  static constexpr int TagCsvExport = 2101;
  static constexpr int TagRefresh = 2102;
  static constexpr int TagFields = 2103;
  static constexpr int TagSortings = 2104;
  static constexpr int TagDeliveries = 2105;
  static constexpr int TagSorted = 2106;
  static constexpr int TagTools = 2107;
  static constexpr int TagOutOfStore = 2108;
  static constexpr int TagDel2 = 2109;
  static constexpr int TagEmail = 2110;
  static constexpr int TagSms = 2111;

  // One entry of a "Verktøy" pop-up menu: its triple-language caption and
  // what it runs.
  struct TToolEntry {
    std::string Caption;
    std::function<void()> Run;
  };

  // The view values as the menu gives them; Param is the header parameter
  // the view's requests carry where it uses one.
  TdbFormMultiSystem(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                     std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                     std::int32_t L2, std::int32_t L3, const std::string& AStr,
                     std::int32_t Param = 0);
  ~TdbFormMultiSystem() override;

  QWidget* FilterPanel;   // the row of filter controls above the grid
  TDBLookup* DBLookup1;   // the department, "(Velg pakkeri)"
  TMyLabel* LNavn;        // "Søk" / "Search"
  TMyEdit* EText;         // lines containing it move to the top
  TMyBitBtn* BtnCsv = nullptr;  // "Full CSV Eksport", when the view has one
  TMyBitBtn* BtnTools = nullptr;  // "Verktøy", when the view has one
  // The last "Verktøy" pop-up shown (its entries as built for that click).
  QMenu* ToolsMenu = nullptr;

  // The chosen department: its text and record number (0: all departments)
  // and its record.
  const std::string& DepartmentText() const { return departmentText_; }
  std::int32_t DepartmentFp() const { return departmentFp_; }
  const TAvdelingRecord& Department() const { return department_; }
  // Stores the choice, reads the department's record and refreshes.
  void ChooseDepartment(const std::string& Text, std::int32_t Fp);

  // The refresh step: sends the view's request and does its after-work.
  // Empty here.
  virtual void RefreshView() {}
  // The full CSV export of the view's lines; false here.
  virtual bool CsvExport() { return false; }

  std::int32_t Param() const { return param_; }

  // Requests are sent by RefreshView, never by the overview's creation.
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void FormMessage(TViewButtonMsg& Msg) override;

 protected:
  // One view request into the grid: L1 is the department's record number,
  // the record mask 1. False when the exchange failed.
  bool SendRequest(std::int16_t ViewType, std::int16_t ViewNo, std::int32_t L2, std::int32_t L3,
                   const std::string& Filter, std::int32_t HeaderParam);
  // The filter bar on FilterPanel: the department and the search field
  // first, then the view's own controls, left to right (NextLine for a
  // further line).
  TFilterRow& Filters() { return *filters_; }
  TMyCheck* FilterCheck(const std::string& Triple, const char* Name, bool Checked);
  TFKLookup* FilterCodeLookup(const char* Name, const std::string& Category);
  TMyDate* FilterDate(const char* Name, std::int32_t Day);
  // The two period dates "Date1" and "Date2": L2 to L3 when a period was
  // given at creation (L3 not 0), else the workstation's default period.
  void FilterPeriod(TMyDate*& From, TMyDate*& To, std::int32_t L2, std::int32_t L3);
  // The "Full CSV Eksport" button (user level 4), shown when Visible.
  void AddCsvButton(bool Visible);
  // The "Verktøy" / "Tools" button (tag TagTools) for users of UserLevel and
  // above, shown when Visible.
  void AddToolsButton(int UserLevel, bool Visible);
  // Builds the pop-up menu of Entries afresh and shows it under Button (or
  // under the tools button when Button is none).
  void PopupTools(QObject* Button, const std::vector<TToolEntry>& Entries);
  // Moves the lines containing the search text to the top.
  void SearchTextChanged();

 private:
  std::unique_ptr<TFilterRow> filters_;
  std::string departmentText_;
  std::int32_t departmentFp_ = 0;
  TAvdelingRecord department_{};
  std::int32_t param_ = 0;
};

// ---------------------------------------------------------------------------
// Members: view type 1025, view 1006, or 1007 with the field update status.

class TMultiSystemMedlemOversikt : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemMedlemOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr);

  QComboBox* ComboShowType;
  TMyCheck* CShowFieldStatus;
  TMyEdit* EMnd;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnFields;
  TMyBitBtn* BtnSortings;
  TMyBitBtn* BtnDeliveries;
  TMyBitBtn* BtnEmail;  // "Send E-Post"
  TMyBitBtn* BtnSms;    // "Send SMS", staff logins only

  // The marked lines' members: e-mail or SMS through the member table.
  void SendEmail();
  void SendSms();
  // "F" standard, "E" ecological, "" all.
  std::string ShowTypeLetter() const;
  void RefreshView() override;
  bool CsvExport() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  std::int16_t viewNo_ = MedlemView::MultiSystem;
};

// ---------------------------------------------------------------------------
// Fields: view type 1007, view 1016.

class TMultiSystemFeltOversikt : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemFeltOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                           std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                           std::int32_t L2, std::int32_t L3, const std::string& AStr);

  TMyDate* DDate;
  TMyCheck* COkologisk;
  TMyCheck* CKonvensjonell;
  TMyCheck* CKonsum;
  TMyCheck* CIndustri;
  TMyCheck* CIkkeHostet;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LSum;

  std::string FieldLetters() const;
  void RefreshView() override;
  bool CsvExport() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  // The entries of the "Verktøy" pop-up.
  std::vector<TToolEntry> ToolEntries();
};

// ---------------------------------------------------------------------------
// Deliveries: view type 1016 or 1017, views 1001, 1021, 1022, 1023.

class TMultiSystemLeveringOversikt : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemLeveringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                               std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                               std::int32_t L2, std::int32_t L3, const std::string& AStr);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyCheck* CPlan;         // "P"
  TMyCheck* CInnmeldt;     // "I"
  TMyCheck* CLager;        // "S"
  TMyCheck* CPress;        // "X"
  TMyCheck* CUtAvLager;    // "L"
  QComboBox* CType;        // ALLE / ØKOLOGISK / KONVENSJONELL
  TMyLabel* LSalgsOrg;
  TFKLookup* FKSalgsOrg;   // only for the developer user code
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;      // the unit (hidden), under the main group
  TMyEdit* EFordeling;     // the size limit, mm
  TMyRadio* ROver;
  TMyRadio* RUnder;
  TMyLabel* LKgProd;
  TMyLabel* LPrintKg;
  TMyLabel* LKgUnder;
  TMyBitBtn* BtnSorted;     // "Vis sortert" (level 2)
  TMyBitBtn* BtnOutOfStore; // "Ut fra lager" (level 4)
  TMyBitBtn* BtnDel2;       // deletes the marked deliveries (developer only)

  std::string DeliveryLetters() const;
  // The grid's view number as the last refresh asked for it.
  std::int16_t ViewNo() const { return viewNo_; }
  // The entries of the "Verktøy" pop-up for the current login and view.
  std::vector<TToolEntry> ToolEntries();
  // "Sett prisgruppe": the marked lines and the main group needed, then the
  // delivery table's price-group tool preset from the first marked delivery.
  void SetPriceGroups();
  // "Vis sortert": the sortings of the current line's delivery in a plain
  // overview of the sorting table; the form opened (none without a line).
  TdBForm* ShowSorted();
  // "Ut fra lager": books the marked deliveries out of store after a
  // question; returns the number booked out.
  std::int32_t BookOutMarked();
  // BtnDel2: deletes the marked deliveries after a question; returns the
  // number deleted.
  std::int32_t DeleteMarkedDeliveries();
  // The view number after the size-distribution rule; true when it changed.
  bool ApplySizeDistribution();
  void RefreshView() override;
  bool CsvExport() override;
  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  void SetSummaryLabels();
  std::int16_t viewType_ = LeveringView::MultiSystemType;
  std::int16_t viewNo_ = LeveringView::InStore;
};

// ---------------------------------------------------------------------------
// Pallets in store (1013/1013) and pallets sent (1012/1014).

class TMultiSystemPallerInHouse : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemPallerInHouse(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                            std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                            std::int32_t L2, std::int32_t L3, const std::string& AStr);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnRefresh;

  void RefreshView() override;

 protected:
  // Sends the request of the pallets view and sorts by column 1, descending.
  void RequestPallets(std::int16_t ViewType, std::int16_t ViewNo, std::int32_t L2,
                      std::int32_t L3, const std::string& Letters);
};

class TMultiSystemPallerSent : public TMultiSystemPallerInHouse {
  Q_OBJECT
 public:
  TMultiSystemPallerSent(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                         std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                         std::int32_t L2, std::int32_t L3, const std::string& AStr);

  TMyDate* Date1;
  TMyDate* Date2;

  void RefreshView() override;
};

// The default period of the pallets-sent view for Today (a day number): the
// first day of the month two months before, and the last day of this month.
void PalletsSentPeriod(std::int32_t Today, std::int32_t& First, std::int32_t& Last);

// ---------------------------------------------------------------------------
// Spraying: view type 1006, the view's own number.

class TMultiSystemSproytOversikt : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemSproytOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                             std::int32_t L2, std::int32_t L3, const std::string& AStr,
                             std::int32_t Param = 0);

  QComboBox* CYear;
  QComboBox* CTreatment;
  TFKLookup* FKFruktGruppe;

  // The year asked for: the combo's number, the current year when it is
  // not a number.
  std::int32_t Year() const;
  void RefreshView() override;
  bool CsvExport() override;

 private:
  std::int16_t viewNo_ = 0;
};

// ---------------------------------------------------------------------------
// Sorting: view type 1011, view 1008.

class TMultiSystemSorteringOversikt : public TdbFormMultiSystem {
  Q_OBJECT
 public:
  TMultiSystemSorteringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                                std::int32_t L2, std::int32_t L3, const std::string& AStr,
                                std::int32_t Param = 0);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyCheck* CEco;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LStd1;
  TMyLabel* LStd2;
  TMyLabel* LUtkast;
  TMyLabel* LSortert;
  TMyLabel* LStd1Pr;
  TMyLabel* LStd2Pr;
  TMyLabel* LUtkastPr;

  void RefreshView() override;
  bool CsvExport() override;
  // The summary labels from the grid's lines.
  void SetSummaryLabels();
};

// Registers the screens of the departments, translations and multi-system
// overviews (AdminScreens.h declares the routine).
