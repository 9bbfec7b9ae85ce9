#pragma once
// The silo tables: silos and temporary stores, and the movements into and out of them.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t SiloRecordSize = CatalogRecordSize("Silo");
static_assert(SiloRecordSize == SiloRecordBytes);

// The change flag a movement is saved with when its whole kg remaining
// ("Kg igjen") was changed in the edit form.
inline constexpr std::uint8_t SiloInnUtKgChangedFlag = 0x02;

// Silos and temporary stores of table "Silo".
class TdBSilo : public TTableForms<TdBSilo, "TdBSilo"> {
 public:
  explicit TdBSilo(TEntityWindow* Owner = nullptr);

  // Function 2001: the record number of the silo named Name; 0 when there
  // is none or the request fails.
  std::int32_t FindByName(const std::string& Name);
  // Function 2002: the names of the silos and/or temporary storages, one a
  // line; empty on failure.
  std::string GetSiloNames(bool Silos, bool TemporaryStorages);
  // Function 2004: every movement still in the silo gets date out now and
  // no kg left; Description (in the current language) says by whom and
  // what was left. The server's answer (ignored by the callers).
  double EmptySilo(std::int32_t SiloNo, const std::string& Description);
  // Function 2005: whether the delivery's fruit may go into the silo.
  // Nothing is sent, and false given, unless both numbers are above 0.
  bool CheckFill(std::int32_t SiloNo, std::int32_t DeliveryNo, bool& NoWarning,
                 std::string& Message);

  // A new silo gets the GLN of the login's packing house or the own
  // company's.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // The silo name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A title row with the table's caption and a line across.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// Silo movements of table "SiloInnUt".
class TdBSiloInnUt : public TTableForms<TdBSiloInnUt, "TdBSiloInnUt"> {
 public:
  explicit TdBSiloInnUt(TEntityWindow* Owner = nullptr);

  // Function 2003: KgChange into (positive) or out of (negative) the silo
  // from the delivery. Nothing is sent, and false given, unless both
  // record numbers are above 0; true when the server stored it. Answer,
  // when given, gets the server's reason when it refused (empty otherwise).
  bool AddMovement(std::int32_t SiloNo, std::int32_t DeliveryNo, double KgChange, double Rate,
                   double AmountA, double AmountB, std::int32_t Ref, const std::string& Batch,
                   const std::string& Description, std::string* Answer = nullptr);
  // Function 2002: the silo's contents queued for grading on the machine;
  // the server's answer, 0 on failure.
  std::int32_t QueueSiloForGrading(std::int32_t SiloNo, const std::string& MachineCode);
  // Function 2006: the delivery's kg still in silos; 0 on failure.
  std::int32_t GetDeliveryKgInSilos(std::int32_t DeliveryNo);
  // Function 2008: deliveries, producers and kg in the silo; zeros without
  // a request for a silo number of 0 or less, and on failure.
  void GetSiloContents(std::int32_t SiloNo, std::int32_t& Deliveries, std::int32_t& Producers,
                       std::int32_t& Kg);

  // A new movement from an overview of one silo gets that silo's number
  // and name, and now as its date in.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  // Kg remaining, " kg " and the date in.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A title row, the silo name and a line across.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// The program's table objects.
extern TdBSilo* dBSilo;
extern TdBSiloInnUt* dBSiloInnUt;
