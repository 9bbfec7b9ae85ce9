#pragma once
// The stock booking tables: bookings in, bookings out and adjustments.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// A booking stored with its stock flag 1 makes the server change the item's
// count in store by the booking's quantity; the code that writes such a
// booking never changes the item itself. An adjustment is only the log of a
// count change: whoever writes one saves the item's new count as well.

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"

struct TVareRecord;

// Stock bookings in of table "VareBookIn"; its forms come from
// RegisterProducts (ProductScreens.h), as those of the two tables below.
class TdBVareBookIn : public TTableForms<TdBVareBookIn, "TdBVareBookIn"> {
 public:
  explicit TdBVareBookIn(TEntityWindow* Owner = nullptr);

  // Rows "Ref" (record number) and "Tekst" (note).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The item name and quantity.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title the table's caption and the item name, no body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // Any user may save a booking.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;

  // Fills Record as a new booking (InitRecord first): date Dato, the current
  // user (header 16 and booking 40 characters), the item, quantity, note and
  // stock flag. No supplier.
  void InitBooking(TVareBookInRecord& Record, double Dato, std::int32_t VareFp,
                   const std::string& VareNavn, const std::string& Enhet, std::int32_t Antall,
                   const std::string& Note, std::uint8_t Lager);
  // InitBooking and WriteRecord: the new booking's record number, 0 when it
  // could not be stored.
  std::int32_t Book(double Dato, std::int32_t VareFp, const std::string& VareNavn,
                    const std::string& Enhet, std::int32_t Antall, const std::string& Note,
                    std::uint8_t Lager);
  // Server function 2001: creates (BookingFp 0) or updates the booking of a
  // produced item for the grading; the booking's record number, 0 when the
  // request fails.
  std::int32_t BookFromSorting(std::int32_t BookingFp, std::int32_t VareFp, std::int32_t Antall,
                               const std::string& UserName, const std::string& Note);
};

// Stock bookings out of table "VareBookUt".
class TdBVareBookUt : public TTableForms<TdBVareBookUt, "TdBVareBookUt"> {
 public:
  // How many of an item's consumption entries are booked out when it is
  // produced or booked in: all of them, so that the stock of every consumed
  // item follows.
  static constexpr int ConsumptionEntriesBooked = VareForbrukCount;

  explicit TdBVareBookUt(TEntityWindow* Owner = nullptr);

  // Rows "Ref" and "Tekst"; the attached text below them when asked.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  void GetRecordText(const void* Record, std::string& Text) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;

  // Fills Record as a new booking out (InitRecord first), as TdBVareBookIn.
  void InitBooking(TVareBookUtRecord& Record, double Dato, std::int32_t VareFp,
                   const std::string& VareNavn, const std::string& Enhet, std::int32_t Antall,
                   const std::string& Note, std::uint8_t Lager);
  std::int32_t Book(double Dato, std::int32_t VareFp, const std::string& VareNavn,
                    const std::string& Enhet, std::int32_t Antall, const std::string& Note,
                    std::uint8_t Lager);
  // Books out what producing Antall units of Item consumes: for each of its
  // first five consumption entries with an item, the entry's quantity times
  // Antall to the nearest whole number (halves to even); when that is at
  // least 1 a booking out with date Dato, the entry's item name and record
  // number, an empty unit, Note and stock flag 1. The number of bookings
  // stored.
  std::int32_t BookConsumption(const TVareRecord& Item, std::int32_t Antall, double Dato,
                               const std::string& Note);
  // The consumed quantity of one entry: Per × Antall to the nearest whole
  // number, halves to even.
  static std::int32_t ConsumedQuantity(double Per, std::int32_t Antall);
};

// Stock adjustments of table "VareJustering".
class TdBVareJustering : public TTableForms<TdBVareJustering, "TdBVareJustering"> {
 public:
  explicit TdBVareJustering(TEntityWindow* Owner = nullptr);

  // Title row with the item name, rows "Ref" and "Tekst" (reason).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  void GetRecordText(const void* Record, std::string& Text) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // A new adjustment in an overview opened for one item (View's second view
  // parameter, the item's record number) starts with that item, its count
  // before, the current user, today and the change -1; otherwise it stays
  // as initialised. Always true.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;

  // Fills Record as the adjustment of Item's count (InitRecord first): today,
  // the item, its count in store as the count before, Change, the current
  // user, Reason, the item's name, unit and base price in, Kind.
  void InitAdjustment(TVareJusteringRecord& Record, const TVareRecord& Item,
                      std::int32_t Change, const std::string& Reason, std::int16_t Kind);
  // InitAdjustment and WriteRecord: the adjustment's record number, 0 when
  // it could not be stored. The item itself is not changed.
  std::int32_t WriteAdjustment(const TVareRecord& Item, std::int32_t Change,
                               const std::string& Reason, std::int16_t Kind);
};

// The program's table objects.
extern TdBVareBookIn* dBVareBookIn;
extern TdBVareBookUt* dBVareBookUt;
extern TdBVareJustering* dBVareJustering;
