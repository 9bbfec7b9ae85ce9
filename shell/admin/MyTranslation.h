#pragma once
// The translation table "Translation" (TdBTranslation), its record edit form
// (TTranslationEdit) and its overview (TTranslationOversikt). A translation
// maps a record id, a number, a text and the groups of one system to those
// of another for the tables LEVERING, FELT and VARE.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/entity/dBView.h"
#include "records/shell/TranslationRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
struct TScreenArgs;

class TdBTranslation : public TdbView {
 public:
  explicit TdBTranslation(TEntityWindow* Owner);

  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // The translations overview (TTranslationOversikt).
  TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                      std::int32_t L3, const std::string& Filter) override;
};

class TTranslationEdit : public TBuiltEdit<TTranslationRecord> {
  Q_OBJECT
 public:
  TTranslationEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption);
  ~TTranslationEdit() override;

  QComboBox* DbCombo;  // free text; the names of the table objects, upper case
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EOrgIDSysNr;
  TMyEdit* EOrgIDRecNo;
  TMyEdit* ENewIDSysNr;
  TMyEdit* ENewIDRecNo;
  TMyEdit* EOrgNr;
  TMyEdit* ENewNr;
  TMyEdit* EOrgText;
  TMyEdit* ENewText;
  TFKLookup* FKNewSalgOrg;
  TFKLookup* FKNewHovedGruppe;
  TFKLookup* FKNewUnderGruppe;

  // The group lookups follow the table chosen: fruit groups ("F1", "F2|F1")
  // for LEVERING and FELT, item groups ("V1", "V2|V1") for VARE.
  void DbComboChange(const std::string& Text);

  void AfterFormCreate() override;
  void RecordToForm(const void* Record) override;
  // An id or number that is not valid keeps the form open with a message.
  bool CanSave() override;
};

// The overview of the translations: view type 1002, view 1, active records,
// no filter.
class TTranslationOversikt : public TdBForm {
  Q_OBJECT
 public:
  TTranslationOversikt(QWidget* Owner, TdbView* Table);
  // The overview of the screen "TTranslationOversikt" over the table of the
  // arguments. The registry applies the standard options
  // (ui/forms/ScreenRegistry.h).
  TTranslationOversikt(QWidget* Owner, const TScreenArgs& Args);
};
