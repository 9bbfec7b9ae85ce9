#pragma once
// The overview of purchase orders and its workflow dialogs:
//
//   TPOOversikt   the orders of a period, filtered by supplier, status
//                 choice and number series, with the actions Status, Send,
//                 Receive, Cancel, Post/Finish and the tools (export to
//                 accounting, unlock, change number series)
//   TPOOversikt2  the overview the main menu opens
//   TPOStatus     the status dialog
//   TPOPoster     the posting dialog
//
// Every action that changes an order reads it with lock first and releases
// the lock on every path.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QLineEdit;
class QMenu;
class TDBLookup;
class TFKLookup;
class TMyDate;
class TPOMotta;
class TdBPO;
struct TScreenArgs;
struct TPORecord;

// The status dialog: five radio buttons, OK and Cancel.
class TPOStatus : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TPOStatus(QWidget* Owner, std::int32_t Status);
  TMyRadio* RReady;      // 0
  TMyRadio* RDraft;      // 4
  TMyRadio* RCancelled;  // 5
  TMyRadio* REnquiry;    // 10
  TMyRadio* RSent;       // 1
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;
  // The status of the checked button; -1 when none is checked.
  std::int32_t Chosen() const;
};

// The posting dialog: the title, the order sum, the final sum and the box
// that finishes the order.
class TPOPoster : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TPOPoster(QWidget* Owner, const TPORecord& Order);
  TMyLabel* LTitle;
  TMyEdit* ESum;       // read-only
  TMyEdit* EFinalSum;
  TMyCheck* CFinished;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;
};

class TPOOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Text: the series code before the first "|"; Supplier (> 0) selects a
  // supplier; Choice the status choice (above 2: 0); FromDay below 1: the
  // first day of the month six months back. "Til" is today.
  TPOOversikt(QWidget* Owner, TdBPO* Table, std::int16_t ViewType, std::int16_t OversiktNr,
              const std::string& Text, std::int32_t Supplier, std::int32_t Choice,
              std::int32_t FromDay);

  // The message-panel buttons' tags.
  static constexpr int TagStatus = 2001;
  static constexpr int TagCancel = 2004;
  static constexpr int TagPost = 2005;
  static constexpr int TagSend = 2002;
  static constexpr int TagReceive = 2003;
  static constexpr int TagTools = 2006;

  QComboBox* CStatus;
  TMyDate* DateFrom;
  TMyDate* DateTo;
  TMyBitBtn* BtnRefresh;
  TMyBitBtn* BtnStatus;
  TMyBitBtn* BtnCancelPO;
  TMyBitBtn* BtnPost;
  TMyBitBtn* BtnSend;
  TMyBitBtn* BtnReceive;
  TMyBitBtn* BtnTools;
  TDBLookup* LevLookup;   // "Leverandør"
  TFKLookup* FKGroup;     // "PO Gruppe"
  QLineEdit* ESeek;       // "Søk"

  std::string Series() const { return series_; }
  std::int32_t Supplier() const { return supplier_; }

  // The list request with the filter controls' values, then sorted on the
  // order date, newest first.
  void RefreshView();
  // The buttons' enabled state by the order's status.
  void UpdateButtons(std::int32_t Fp);
  // The actions on the selected line.
  void StatusClick();
  void CancelClick();
  void PostClick();
  // "&Send": the menu of the three send types; SendByEmail sends the
  // selected order as type 1 (to the supplier), 2 (price enquiry to the
  // supplier) or 3 (price enquiry to suppliers picked). True when the mail
  // was handed over and the order saved.
  void SendClick();
  bool SendByEmail(int SendType);
  // "&Motta": the receipt form of the selected order (null when none).
  TPOMotta* ReceiveClick();
  // "Verktøy" and its three tools.
  void ToolsClick();
  // Writes the export of the marked finished orders to
  // "EXPORT\PO_EXPORT_<stamp>.csv"; the path written (empty: none).
  std::string ExportToAccounting();
  void Unlock();
  void SetNumberGroup();
  // Sets the marked orders' series (SetNumberGroup after the chooser).
  std::int32_t MoveToSeries(const std::string& SeriesCode);
  // The menus of Send and Tools while open (for tests).
  QMenu* OpenMenu() const { return openMenu_; }

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  // "+" (and Insert): a user who may not create orders is told so;
  // otherwise the table's add action opens a new order in its edit form.
  void DoAdd() override;
  // Insert adds an order as "+" does.
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void FormShow() override;

 private:
  QMenu* openMenu_ = nullptr;
  TdBPO* po_;
  std::string series_;
  std::int32_t supplier_ = 0;
  // The order's line after a save: replaced in the grid.
  void ReplaceLine(std::int32_t Fp, const std::string& LineText);
  std::int32_t SelectedOrder();
  // The marked orders' record numbers.
  std::vector<std::int32_t> MarkedOrders();
};

class TPOOversikt2 : public TPOOversikt {
  Q_OBJECT
 public:
  using TPOOversikt::TPOOversikt;
  // The overview of the screen "TPOOversikt2": the order table of the
  // arguments (the program's when none), view 1 unless given, Text the
  // number series before the first "|", P2 a supplier, P3 the status
  // choice, P4 the first day. The registry applies the standard options.
  TPOOversikt2(QWidget* Owner, const TScreenArgs& Args);
};
