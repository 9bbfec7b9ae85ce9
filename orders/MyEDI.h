#pragma once
// The EDI message tables: messages and their lines.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// The numbered server functions below run on the user-interface thread and
// block on the server link.

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/TableCatalog.h"

class TBestillingEDIMainForm;

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t EDIRecordSize = CatalogRecordSize("EDI");
inline constexpr std::int32_t EDIItemRecordSize = CatalogRecordSize("EDIItem");
static_assert(EDIRecordSize == EDIRecSize);
static_assert(EDIItemRecordSize == EDIItemRecSize);

// The server settings file that holds the COOP exchange server's address
// ("Server") and password ("Password"); the server hands it to sub-packer
// and staff logins only.
inline constexpr const char* EDICoopSettingsFile = "EDICoop.cfg";
// The file-service port of the COOP exchange server.
inline constexpr std::int32_t EDICoopPort = 5501;

// EDI messages of table "EDI". It has no overview of its own: the
// workbench shows its lines.
class TdBEDI : public TTableEditForm<TdBEDI, "TdBEDI", TUnsetForms::Plain> {
 public:
  explicit TdBEDI(TEntityWindow* Owner = nullptr);

  // Compresses Text (a zlib stream, default level) into the record's text
  // buffer and stores its length; true when done. A compressed text above
  // 4,095 bytes is refused with the message "EDI CRITICAL ERROR: FileSize
  // (...) is to big for buffer (4095)" and the record is left unchanged.
  // The text's bytes are kept as they are (a received file's bytes).
  static bool SetMessageText(const std::string& Text, TEDIRecord& Record);
  // The text decompressed from the record; empty when the stored length is
  // outside 1..4095 or the bytes are no intact zlib stream.
  static std::string GetMessageText(const TEDIRecord& Record);

  // Function 2001: the next number of the order responses sent under the
  // sales-organisation code (its first 30 characters); true with Number
  // when the server answered one.
  bool NextConfirmationNumber(const std::string& SalesOrg, std::int32_t& Number);

  // Function 2007: the member number of a customer that the import creates
  // (above every member number in the register); true with Number when the
  // server answered one.
  bool NextCustomerNumber(std::int32_t& Number);

  // Functions 2005 (Use2005) or 2006: the stored EDI line of Key (an order
  // number), LineId and Gln; the text sent is Key, the GLN, Text2, Text3, D
  // and C joined by "|", the numbers Value and LineId. True when the server
  // answered and the line it gave has a record number. Nothing is asked
  // for a blank key, a GLN not above 0 or a negative line identifier.
  bool FindEDILine(const std::string& Key, std::int32_t LineId, std::int64_t Gln, std::int32_t D,
                   std::int32_t Value, const std::string& Text2, const std::string& Text3,
                   std::uint8_t C, bool Use2005, TEDIItemRecord& Line);

  // Fills profile 1 of Form with the COOP exchange (file service on the
  // COOP server, the sub-packer's GLN as user and home folder) when
  // SalesOrg is exactly "COOP" and this is a sub-packer login; nothing
  // otherwise. The server's address and password come from the server's
  // EDICoopSettingsFile.
  static void SetupCoopProfile(const std::string& SalesOrg, TBestillingEDIMainForm& Form);

  // Title := the table name, Body empty; true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // "Prøve" with the page header, then "Dato" and the message date.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
};

// EDI message lines of table "EDIItem". No overview of its own either.
class TdBEDIItem : public TTableEditForm<TdBEDIItem, "TdBEDIItem", TUnsetForms::Plain> {
 public:
  explicit TdBEDIItem(TEntityWindow* Owner = nullptr);

  // The state of a line from function 2002.
  struct TLineFlags {
    std::int32_t Value = 0;
    bool L = false, E = false, C = false, S = false, A = false;
  };
  // Function 2002: the line's flags (each letter found in the reply's text
  // in any case); true when the returned number is above 0.
  bool GetLineFlags(std::int32_t LineFp, TLineFlags& Flags);
};

// The program's table objects.
extern TdBEDI* dBEDI;
extern TdBEDIItem* dBEDIItem;
