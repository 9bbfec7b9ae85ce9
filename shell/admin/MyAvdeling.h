#pragma once
// The department table "Avdeling" (TdBAvdeling) and its record edit form
// (TAvdelingEdit). A department is one system (packing house) sharing the
// common database; the multi-system overviews offer the departments as the
// system to look at.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/entity/dBView.h"
#include "records/shell/AvdelingRecord.h"
#include "ui/forms/RecordEdit.h"

class TdBAvdeling : public TdbView {
 public:
  explicit TdBAvdeling(TEntityWindow* Owner);

  // The department's Name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // The department form (TAvdelingEdit).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
};

// Name, system id (unsigned) and the active flag of one department.
class TAvdelingEdit : public TBuiltEdit<TAvdelingRecord> {
  Q_OBJECT
 public:
  TAvdelingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                const void* Record, const std::string& Caption);
  ~TAvdelingEdit() override;

  TMyEdit* ENavn;
  TMyEdit* EID;
  TMyCheck* CAktiv;

  // Previous/next (when opened from an overview) and the print button.
  void AfterFormCreate() override;
  // A name or id that is not valid keeps the form open with a message.
  bool CanSave() override;
};
