#pragma once
// The supplier table: suppliers, customers and dealers.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/members/LevRecord.h"

class QWidget;

// Suppliers, customers and dealers of table "LEV"; the supplier edit form
// (TLevEdit) comes from RegisterMembers.
class TdBLev : public TTableEditForm<TdBLev, "TdBLev"> {
 public:
  explicit TdBLev(TEntityWindow* Owner = nullptr);

  // The name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title the name, body the address.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // Label and value rows of the firm, its flags, products and note.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The text search of the records (the search dialog, then an overview of
  // the records found).
  void Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
              const std::string& DepartmentText, bool WithDepartment,
              std::int32_t Department) override;
  // A modal pick list of the firms (view type 1103, view number 1, the
  // caller's filter) with an empty first line. On OK the chosen firm's
  // record number and name, and true; with MarkAsSupplier a firm not yet
  // marked as a supplier is marked and stored. False on cancel, for the
  // empty line and when the chosen record cannot be read (nothing changed).
  bool SelectSupplier(QWidget* Owner, const std::string& Filter, bool MarkAsSupplier,
                      std::int32_t& RecNo, std::string& Name);
  // Marks a firm as a supplier (read with lock, flag set, stored) unless
  // it already is one; true when it is one afterwards.
  bool MarkAsSupplier(std::int32_t RecNo);
  // Function 2002 of the person table: the number of contact persons of a
  // firm; 0 when the request fails.
  std::int32_t CountContactPersons(std::int32_t SupplierRecNo);
  // Function 2001: the record number of a firm with this name (0: none).
  std::int32_t FindByName(const std::string& Name);
  // The e-mail recipients of the firms: each non-blank address followed by
  // ";". Firms that cannot be read are left out.
  std::string EmailRecipients(const std::vector<std::int32_t>& Fps);
};

// The program's table objects.
extern TdBLev* dBLev;
