#pragma once
// The screens of the code tables: the overview of one category's codes
// (TFKOversikt), the generic code form (TFKEdit), the form of a
// sub-category code (TFKEditSlave), the currency form (TFKEditvaluta) and
// the forms of the categories with fields of their own.
//
// Every form is a TFKEdit: code and name first, then the fields its
// category adds, each bound to its slot of the code record.

#include <cstdint>
#include <string>

#include "records/codes/FKRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TColorBox;
class TdBFK;
class TFKLookup;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class QComboBox;

// ---------------------------------------------------------------------------
// The overview of one category

class TFKOversikt : public TdBForm {
 public:
  // The list of the category's codes (view type 101, the category as
  // filter), so that a code added here is made for that category.
  TFKOversikt(QWidget* Owner, TdbView* Table, const std::string& Category);
  const std::string& Category() const { return category_; }

 private:
  std::string category_;
};

// Opens the overview of a category's codes, owned by the main window (or
// Owner when given), captioned with the triple-language Caption, at Left,
// Top; shown, not modal.
TFKOversikt* ShowFKOverview(const std::string& Category, const std::string& Caption, int Top,
                            int Left, QWidget* Owner = nullptr);

// ---------------------------------------------------------------------------
// The code forms

class TFKEdit : public TBuiltEdit<TFKRecord> {
 public:
  TFKEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
          const void* Record, const std::string& Caption);

  TMyEdit* ECode;
  TMyEdit* EName;

  void AfterFormCreate() override;
  // Lays the form out once its fields are all there (called by the maker).
  void LayoutDone() { FinishLayout(); }
  // While the name follows the code: a new code whose stored name is
  // blank, until the user enters the name field.
  bool NameFollowsCode() const { return nameFollows_; }
  // Leaving the code field: another record with the same code gives the
  // notice "Code already exists" and the focus back on the code. True when
  // the code is free (or the check could not be made).
  virtual bool CheckCode();
  // The code field's text changed (typed): upper case, and the name while
  // it follows the code.
  void CodeEdited();

 protected:
  void AfterFill(const TFKRecord& Record) override;
  // Shows the notice of a code that exists already and puts the focus on
  // Focus.
  void CodeExistsNotice(QWidget* Focus);
  TdBFK* CodeTable() const;
  // While the notice puts the focus back: the field that loses it is not
  // being left by the user.
  bool MovingFocus() const { return movingFocus_; }

 private:
  bool nameFollows_ = false;
  bool movingFocus_ = false;
};

class TFKEditSlave : public TFKEdit {
 public:
  TFKEditSlave(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption,
               const std::string& MasterCaption = "¦Hovedgruppe¦Main Group");

  TFKLookup* FKMainGroup;
  TMyLabel* LMainGroup;

  bool CheckCode() override;
  // A blank master group stops the save with a message.
  bool CanSave() override;

 protected:
  void AfterFill(const TFKRecord& Record) override;
};

class TFKEditvaluta : public TFKEdit {
 public:
  TFKEditvaluta(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                const void* Record, const std::string& Caption);

  TMyEdit* ERate;
  TMyCheck* CDefault;
  TMyDate* EDate;
  TMyLabel* LBase;
  // The rate shown when the record was loaded.
  double RememberedRate() const { return rememberedRate_; }
  // A rate that differs from the loaded one sets the rate-change value of
  // the header's control byte.
  void MarkChangedFields(void* Record) override;

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void AfterRead(TFKRecord& Record) override;

 private:
  double rememberedRate_ = 1;
};

// F2 variety: expected crops by plant age, flags, colour, item codes.
class TFKEditSort : public TFKEditSlave {
 public:
  TFKEditSort(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);
  // The nine crop fields (ages 0-6, 7-15, 16 and older).
  TMyEdit* ECrop[9]{};
  // The colour of the variety in the silo displays.
  TColorBox* EColour = nullptr;
};

// HO main order: the delivery date change is marked for the server.
class TFKHovedOrdreEdit : public TFKEdit {
 public:
  TFKHovedOrdreEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                    const void* Record, const std::string& Caption);
  TMyDate* EDeliveryDate;

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void MarkChangedFields(void* Record) override;

 private:
  std::int32_t loadedDate_ = 0;
};

// ---------------------------------------------------------------------------
// The choose-a-code dialogs

// "Velg forkortelse" / "Select code": one label and one code lookup; the
// caller sets the lookup's category and the label's captions, shows the
// dialog modally and reads the code after OK.
class TFKVelg1 : public TMyLanForm2 {
 public:
  explicit TFKVelg1(QWidget* Owner = nullptr);
  TMyLabel* Label1;
  TFKLookup* FKLookup1;
};

// The same with two lookups, the second a sub-category lookup following
// the first's code. OK with a blank lookup that may not be blank shows the
// label's caption followed by " missing", puts the focus there and keeps
// the dialog open.
class TFKVelg2 : public TMyLanForm2 {
 public:
  explicit TFKVelg2(QWidget* Owner = nullptr);
  TMyLabel* Label1;
  TMyLabel* Label2;
  TFKLookup* FKLookup1;
  TFKLookup* FKLookup2;
  bool AllowBlank1 = false;
  bool AllowBlank2 = false;
  // The OK test; true when both choices may be taken.
  bool CheckChoices();
};

// The control-byte values the forms set for the server.
inline constexpr std::uint8_t FKRateChangedFlag = 1;
inline constexpr std::uint8_t FKDeliveryDateChangedFlag = 102;

// The code form of a record: the category's own form, the sub-category
// form for a record with a master category, the currency form for "VA",
// else the generic form; laid out, not shown.
TdBEdit* CreateFKEditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                          void* Record, const std::string& Caption);

// The name a code gives while the name follows it: lower case with the
// first letter in upper case ("EPLE" gives "Eple").
std::string NameFromCode(const std::string& Code);

// Registers the code-table screens (the category overview opener).
void RegisterCodeTableScreens();
