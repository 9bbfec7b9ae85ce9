#pragma once
// The defect categories of the quality tests' test types: their overview
// (TProveItemOversikt, the categories of one test type, all of them, those
// not in use too) and their edit form (TProveItemEdit: test type, name,
// factor and "Ikke i bruk").

#include <cstdint>
#include <functional>
#include <string>

#include "records/sorting/ProveRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyCheck;
class TMyEdit;
class TMyLabel;

inline constexpr const char* ProveItemOversiktScreen = "TProveItemOversikt";

class TProveItemEdit : public TBuiltEdit<TProveItemRecord> {
  Q_OBJECT
 public:
  TProveItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TFKLookup* FKTestGruppe;
  TMyEdit* ETittel;
  TMyEdit* EFaktor;
  TMyCheck* CIkkeIBruk;

  // A category needs a name and a test type.
  bool CanSave() override;
};

class TProveItemOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The categories of TestType; MainGroup restricts the test types offered.
  TProveItemOversikt(QWidget* Owner, TdbView* Table, const std::string& TestType,
                     const std::string& MainGroup);

  TMyLabel* LTestGruppe;
  TFKLookup* FKTestGruppe;

  std::string TestType() const;
  std::string MainGroup() const { return mainGroup_; }
  // "A|" and the test type: every category of the type.
  std::string ListFilter() const;
  // The list of the chosen test type.
  void RefreshList();

  // Called once when the list is closed (the test edit form reloads its
  // categories).
  std::function<void()> OnListClosed;
  void FormClose(TCloseAction& Action) override;

 private:
  std::string mainGroup_;
  bool building_ = true;
  bool closedTold_ = false;
};

// Opens the categories of TestType within MainGroup 60 pixels right of and
// below Owner; null when the screen could not be made.
TProveItemOversikt* OpenProveItemOversikt(QWidget* Owner, const std::string& TestType,
                                          const std::string& MainGroup);

// The screen "TProveItemOversikt" (Text the test type, option
// "HovedGruppe=<main group>") and the category edit form's maker.
void RegisterProveItemScreens();
void RegisterProveItemFormsForLayout();
