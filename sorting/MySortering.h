#pragma once
// The sorting (grading result) table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringRecord.h"

class QWidget;
class TView;

// Sortings (grading results) of table "Sortering"; the generic edit form and
// overview serve until the module's own are registered.
class TdBSortering : public TTableForms<TdBSortering, "TdBSortering", TUnsetForms::Plain> {
 public:
  explicit TdBSortering(TEntityWindow* Owner = nullptr);

  // ---- the table's own behaviour of the record operations -------------------

  // The printout of one sorting: heading rows, deliveries, class sums, the
  // exits with kg above 0 and the totals.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Title and body empty (the label shows only its barcode); true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The cached deliveries of the sorting leave the cache, then the base.
  bool WriteRecord(void* Record) override;
  bool SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                  std::int32_t Kind = 3) override;
  // The settled lock: a level-11 user may always change a sorting; for any
  // other user a sorting whose settlement payment is above 0 is refused
  // with SettledSortingText. Takes the place of the base level rule.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The base clearing, then the packing house: the own company's GLN and
  // name, or for a sub-packer login that packing house's GLN and the user's
  // name.
  void InitRecord(void* Record) override;
  // ---- server functions ------------------------------------------------------

  // The kg already sorted from the delivery (record number DeliveryFp) in
  // Kg; true when above 0. Nothing is asked for DeliveryFp below 1.
  bool GetSortedKg(std::int32_t DeliveryFp, double& Kg);
  // Whether delivery number DeliveryNr was sorted from First to Last (day
  // numbers); I2 is then that sorting's date. I1 and I3 as the server
  // returned them.
  bool IsDeliverySorted(std::int32_t DeliveryNr, std::int32_t First, std::int32_t Last,
                        std::int32_t& I1, std::int32_t& I2, std::int32_t& I3);
  // The next batch number kept by the server; 0 when the request failed.
  std::int32_t GetNextBatchNo();
  // Stores the last used batch number on the server; true on success.
  bool SetLastBatchNo(std::int32_t BatchNo);
  // The titles and values of the sorting's extra columns, one a line; true
  // when the server answered 1.
  bool GetExtraColumns(std::int32_t SorteringFp, std::string& Titles, std::string& Values);

  // ---- changes over the marked lines of an overview ---------------------------

  // Sets the overweight percentage on the marked sortings and on their
  // deliveries. Percent not above 0: the user is asked, the main group's
  // overweight percentage suggested. Settled sortings are skipped for users
  // below level 11 and told. The number of sortings changed.
  std::int32_t SetOvervektProsent(QWidget* Owner, const std::string& MainGroup, TView* Grid,
                                  double Percent);
  // Asks for a main and sub group and sets them on the marked sortings;
  // settled ones skipped below level 11 and told. The number of sortings
  // whose groups changed.
  std::int32_t SetGroups(QWidget* Owner, TView* Grid);

  // The delivery records named by entries 1-5 leave the cache.
  void InvalidateDeliveries(const TSorteringRecord& Record);

  // "Du kan ikke endre sortering når den er avregnet" in three languages.
  static const char* const SettledSortingText;
  // The user level that may change settled sortings.
  static constexpr std::int32_t SettledEditLevel = SorteringSettledEditLevel;
};

// The program's table objects.
extern TdBSortering* dBSortering;
