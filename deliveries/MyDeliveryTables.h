#pragma once
// The smaller delivery tables: private deliveries, the grading queue, crate orders, crate
// weighings and post operations.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include <string>

#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t LevPrivatRecordSize = CatalogRecordSize("LevPrivat");
inline constexpr std::int32_t LeveringVegdRecordSize = CatalogRecordSize("LeveringVegd");
inline constexpr std::int32_t KasseBestRecordSize = CatalogRecordSize("KasseBest");
inline constexpr std::int32_t KasseVegdRecordSize = CatalogRecordSize("KasseVegd");
inline constexpr std::int32_t PostOperationRecordSize = CatalogRecordSize("PostOperation");

static_assert(sizeof(TLevPrivatRecord) == LevPrivatRecordSize);
static_assert(sizeof(TLeveringVegdRecord) == LeveringVegdRecordSize);
static_assert(sizeof(CrateOrderRecord) == KasseBestRecordSize);
static_assert(sizeof(WeighedCrateRecord) == KasseVegdRecordSize);

// Private deliveries of table "LevPrivat": fruit a member sold outside the
// cooperative. The edit form and the overview come from the private
// delivery screens (deliveries/LevPrivatForms).
class TdBLevPrivat : public TTableForms<TdBLevPrivat, "TdBLevPrivat"> {
 public:
  explicit TdBLevPrivat(TEntityWindow* Owner = nullptr);
  // The cleared record dated today.
  void InitRecord(void* Record) override;
};

// Deliveries weighed into grading (the grading queue) of table "LeveringVegd":
// one queue per grading machine, reached through the server functions
// below and the machine's list view; no record is edited by hand.
//
// On the wire a queue time travels as its whole days and the day's fraction
// in units of 1/100000 day, and kg as hundredths; both rounded to the
// nearest integer, halves to even. A machine code goes out cut to 30
// characters. None of the functions shows a message.
class TdBLeveringVegd : public TdbView {
 public:
  explicit TdBLeveringVegd(TEntityWindow* Owner = nullptr);

  // The entry of Machine's queue after QueueTime: QueueTime takes the time
  // the server gives back; true and DeliveryFp set when the server named a
  // delivery. A blank machine or a time the wire cannot carry sends
  // nothing; a failed request leaves QueueTime as it was.
  bool NextInQueue(const std::string& MachineCode, double& QueueTime, std::int32_t& DeliveryFp);
  // Empties Machine's queue: the number of entries deleted; 0 for a blank
  // machine (nothing sent) or a failed request.
  std::int32_t ClearQueue(const std::string& MachineCode);
  // The kg and crates weighed into the queue for a delivery, and the
  // server's third figure; true when there are crates or more than 0.5 kg.
  // All three 0 and false for a delivery record number of 0 or below
  // (nothing sent) or a failed request.
  bool GetWeighedTotals(std::int32_t DeliveryFp, double& Kg, std::int32_t& Crates,
                        std::int32_t& Third);
  // The grading has moved on from the delivery; false for a record number
  // of 0 or below (nothing sent) or a failed request.
  bool DeliveryDone(std::int32_t DeliveryFp);
  // Appends the delivery to Machine's queue with its kg and crates and a
  // value the server keeps (sent with 8 decimals); false for a record
  // number of 0 or below or kg beyond what the wire carries (nothing sent)
  // or a failed request.
  bool AddToQueue(std::int32_t DeliveryFp, const std::string& MachineCode, double Kg,
                  std::int32_t Crates, double Value);

  // The queue is not edited record by record: no form.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;

  // The wire forms (exposed for the callers that show them).
  // A date-time as whole days (truncated towards zero) and the rest of the
  // day in 1/100000 day, rounded halves to even; false when the days do not
  // fit the wire's 32-bit integer (or the time is not a number).
  static bool QueueTimeToWire(double Time, std::int32_t& Days, std::int32_t& Units);
  static double QueueTimeFromWire(std::int32_t Days, std::int32_t Units);
  // Kg as hundredths, rounded halves to even; false when it does not fit
  // the wire's 32-bit integer (or is not a number).
  static bool KgToWire(double Kg, std::int32_t& Hundredths);
};

// Crate orders of table "KasseBest": orders, returns and opening statuses of
// the empty packaging each member holds. The edit form by the record's kind
// and the crate-order overview come from the packaging screens
// (deliveries/crates).
class TdBKasseBest : public TTableForms<TdBKasseBest, "TdBKasseBest"> {
 public:
  explicit TdBKasseBest(TEntityWindow* Owner = nullptr);

  // Below the page header a title row, a line across, the record number
  // and the note; the attached text after it when asked for.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // No label texts.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
};

// Weighed crates of table "KasseVegd": one record per crate of a delivery
// weighed on a scale form. The scale forms and the goods receipt add, look
// up and remove them through the server functions below.
//
// Kg travel as whole grams (kg x 1000, rounded to the nearest integer,
// halves to even). None of the functions shows a message; a failed request
// gives false or 0.
class TdBKasseVegd : public TTableEditForm<TdBKasseVegd, "TdBKasseVegd"> {
 public:
  explicit TdBKasseVegd(TEntityWindow* Owner = nullptr);

  // Whether crate CrateNo of the delivery is weighed already: RecNo the
  // weighed crate's record number, Kg its weight; true when RecNo > 0.
  // Both 0 and false for a failed request.
  bool FindCrate(std::int32_t DeliveryFp, std::int32_t CrateNo, double& Kg, std::int32_t& RecNo);
  // Stores weighing Number of the delivery (a new one, or the same number
  // weighed again): the server's figure, 0 when it failed.
  std::int32_t AddWeighing(std::int32_t DeliveryFp, std::int32_t Number, double Kg);
  // Stores the crate with the number from its crate label: the server's
  // figure, 0 when it failed.
  std::int32_t RegisterCrate(std::int32_t DeliveryFp, std::int32_t CrateNo, double Kg);
  // Removes weighing Number of the delivery: the server's figure, 0 when it
  // failed.
  std::int32_t RemoveWeighing(std::int32_t DeliveryFp, std::int32_t Number);
  // Keeps the grading machine (cut to 30 characters) and the time the
  // scale form was opened with the delivery's crates; true when the server
  // answers 1.
  bool SetMachineAndTime(std::int32_t DeliveryFp, const std::string& MachineCode, double Time);

  // Kg as whole grams, rounded halves to even; false when it does not fit
  // the wire's 32-bit integer (or is not a number).
  static bool KgToGrams(double Kg, std::int32_t& Grams);
  static double GramsToKg(std::int32_t Grams) { return Grams / 1000.0; }
};

// Post operations of table "PostOperation" (bound like every table; no screen uses them).
class TdBPostOperation : public TdbView {
 public:
  explicit TdBPostOperation(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBLevPrivat* dBLevPrivat;
extern TdBLeveringVegd* dBLeveringVegd;
extern TdBKasseBest* dBKasseBest;
extern TdBKasseVegd* dBKasseVegd;
extern TdBPostOperation* dBPostOperation;
