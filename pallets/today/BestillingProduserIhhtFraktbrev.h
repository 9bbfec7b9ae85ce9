#pragma once
// TBestillingProduserIhhtFraktbrev: the packing screen for the day's
// customer orders. It lists the orders on the waybills of a period
// ("Bestilling" list 1016, view 1023), optionally of one customer, and lets
// the packer make pallets for the selected order: a new pallet, or more
// packages on an existing one, both finished in the pallet edit form;
// pallets from a silo (the screen "TSiloLagPalle"); or finished pallets put
// on the order's waybill line in the add-pallets form. The pallets made go
// on the order's waybill and waybill line, so the waybill fills up as the
// orders are packed.
//
// While the screen is open it asks the server for the list every 10
// seconds (through a timer the form is given: a QTimer unless a test gives
// its own; the timer stands still while a refresh or a poll runs, so polls
// never overlap) and marks changed, vanished and new orders in red until
// the next refresh.
//
// TPalleOversiktForFraktBrevItem ("Vis paller"): the pallets of one
// waybill line, pallets/store/PalleOversiktForFraktBrevItem.h.

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "ui/forms/udBForm.h"

class QPainter;
class TFKLookup;
class TMyDate;
class TMyRadio;
class TPalleEdit;
struct TFraktBrevAddPalletResult;
struct TScreenArgs;

// The timer of the poll: started, stopped, and OnTick when it fires.
class TTodayPollTimer {
 public:
  virtual ~TTodayPollTimer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
  virtual int Interval() const = 0;
  std::function<void()> OnTick;
};

// A pallet made from the list and open in its edit form: what the form's
// save and cancel need to know.
struct TTodayPallet {
  bool Existing = false;        // an existing pallet filled, not a new one
  bool ForLager = false;        // made for store, not for the order
  std::int32_t PalleFp = 0;
  std::int32_t NewLineFp = 0;   // the line written for the order
  std::int32_t OrderFp = 0;
  std::int32_t LineIndex = -1;  // the order's line in the list when made
  std::int32_t Row = -1;        // the new line's row in the edit form; -1: not found
};

class TBestillingProduserIhhtFraktbrev : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1016;
  static constexpr std::int16_t ViewNo = 1023;
  static constexpr int PollMs = 10000;
  static constexpr const char* SettingsFile = "BestillingProduserIhhtFraktbrev.cfg";
  // Label choices ("LabelNo").
  static constexpr std::int32_t LabelNone = 1;
  static constexpr std::int32_t LabelSimpleCustomer = 2;
  static constexpr std::int32_t LabelTransport = 3;

  // From and to day (0: today) and a customer's member number (0: all).
  // P1 is the list's own parameter. Timer: the poll's timer (null: a
  // QTimer of PollMs).
  TBestillingProduserIhhtFraktbrev(QWidget* Owner, TdbView* Table, std::int32_t FromDay,
                                   std::int32_t ToDay, std::int32_t CustomerNo,
                                   std::uint32_t P1 = 1,
                                   std::unique_ptr<TTodayPollTimer> Timer = {});
  // P2 the customer's member number, P3 and P4 the period.
  TBestillingProduserIhhtFraktbrev(QWidget* Owner, const TScreenArgs& Args);
  ~TBestillingProduserIhhtFraktbrev() override;

  // ---- controls ----
  TMyEdit* EMedlem;
  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKSalgsOrg;
  TMyBitBtn* BtnUpdate;
  TMyRadio* RExtraLabelNone;
  TMyRadio* RExtraLabelSimpleCustomer;
  TMyRadio* RExtraLabelTransport;
  TMyBitBtn* BtnFinishPallet1;      // "Ny palle" (tag 1)
  TMyBitBtn* BtnFillPallet1;        // "Fyll eksisterende palle" (tag 2)
  TMyBitBtn* BntSilo;               // "Lag paller fra silo" (tag 3)
  TMyBitBtn* BtnVisPaller;
  TMyBitBtn* BtnAddFerdigePaller;
  TTodayPollTimer& Timer1() { return *timer_; }

  // ---- state ----
  std::int32_t CustomerNo() const { return customerNo_; }
  std::int32_t CustomerFp() const { return customerFp_; }
  const std::string& CustomerText() const { return customerText_; }
  bool ForLager = false;
  // The delivery whose fields the next pallet line gets (empty at start).
  TLeveringRecord LastDelivery{};
  // The label choice of the radio buttons (LabelNone ...).
  std::int32_t LabelChoice() const;

  // ---- operations ----
  // The list from the server with the period, customer and filters; the
  // line flags are dropped.
  void RefreshList();
  // The same list merged into the shown one (see MergeTodayLines); false
  // when the request failed.
  bool PollList();
  // The list request's filter text: "|main group|sub group|sales
  // organisation|packing-house GLN".
  std::string ListFilter() const;
  static std::string ReceiverText(const TFraktBrevRecord& Waybill);
  // The radio buttons' choice into the settings file.
  void LabelClick();
  // The member search for the customer; the list again.
  void EMedlemClick();
  // The customer of the list (a member record number; 0: all customers).
  void SetCustomer(std::int32_t MemberFp);
  void Timer1Timer();
  // The three pallet buttons by their tag: 1 a new pallet, 2 an existing
  // pallet filled, 3 pallets from a silo. The pallet edit form opened
  // (null for the silo and when nothing was made).
  TPalleEdit* BtnFinishPalletClick(int Tag);
  // "Vis paller": the pallets of the selected order's waybill line.
  QWidget* BtnVisPallerClick();
  // "Legg til ferdige paller": the add-pallets form of the selected
  // order's waybill line.
  QWidget* BtnAddFerdigePallerClick();

  // ---- the hooks of the forms opened from here ----
  void OnPalletSaved(TPalleEdit* Form, const TTodayPallet& Made);
  void OnPalletCancelled(TPalleEdit* Form, const TTodayPallet& Made);
  // The add-pallets form closed with its last figures: the order and the
  // waybill line are written when both could be read (the line with its
  // lock), and the order's list line follows.
  void OnAddPalletsClosed(std::int32_t OrderFp, std::int32_t LineFp, std::int32_t LineIndex,
                          const TFraktBrevRecord& Waybill, const TFraktBrevAddPalletResult& Result);

  static std::string SettingsPath();
  std::string FilterText() override { return ListFilter(); }

 private:
  void BuildControls();
  void DrawCell(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x, int y,
                const QRect& Rect, const std::string& s);
  void ShowCustomer(bool Chosen);
  // The one selected line's order; false after the notice.
  bool SelectedOrder(std::int32_t& LineIndex, std::int32_t& OrderFp);

  std::unique_ptr<TTodayPollTimer> timer_;
  std::int32_t customerNo_ = 0;
  std::int32_t customerFp_ = 0;
  std::string customerText_;
  std::uint32_t p1_ = 1;
  bool building_ = true;
  std::vector<QMetaObject::Connection> addFormLinks_;
};

// Registers "TBestillingProduserIhhtFraktbrev" and
// "TPalleOversiktForFraktBrevItem" in the screen registry.
void RegisterTodayOrderScreens();
