#pragma once
// The technical edit form of a pallet line: the two links of the line, the
// pallet it belongs to ("Pallefp") and the waybill line it went out on
// ("FraktBrevItemfp"), as whole numbers, for repairing links. It has the
// print and previous/next buttons of every edit form.

#include <cstdint>
#include <string>

#include "records/pallets/PalleItemRecord.h"
#include "ui/forms/RecordEdit.h"

class TPalleItemEdit : public TBuiltEdit<TPalleItemRecord> {
  Q_OBJECT
 public:
  TPalleItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TMyEdit* EPalleFp;
  TMyEdit* EFraktBrevItemFp;
};

// Installs the pallet tables' own forms in their makers: the line form here
// (the pallet edit form is the pallet screens'). Called from the pallets
// module's registration.
void RegisterPalletTableForms();
// The line form for the layout check.
void RegisterPalletTableFormsForLayout();
