#pragma once
// The crop-note screens: the edit form of one note (TNotatEdit) and the
// overview of a grower's notes in a period, newest first (TNotatOversikt).

#include <cstdint>
#include <string>

#include "records/fields/NotatRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QPlainTextEdit;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
struct TScreenArgs;

// The message a note's text gets when it is longer than a note keeps.
extern const char* const NotatTextCutMessage;

class TNotatEdit : public TBuiltEdit<TNotatRecord> {
 public:
  TNotatEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
             const void* Record, const std::string& Caption);

  TMyDate* DDate;
  TMyEdit* ETittel;
  TDBLookup* DBLookupTeig;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QPlainTextEdit* Memo1;

  void AfterFormCreate() override;
  // A text longer than a note keeps: the user is told that its end is left
  // out, and the note is saved with the rest.
  bool CanSave() override;

 protected:
  void AfterFill(const TNotatRecord& Record) override;
  void AfterRead(TNotatRecord& Record) override;
};

class TNotatOversikt : public TdBForm {
 public:
  // N2 the grower's member record number (0: all), N3 the first day, N4 the
  // last day; the filter's second and third "|"-separated parts are the
  // main group and the variety.
  TNotatOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                 std::uint32_t N1, std::int32_t N2, std::int32_t N3, std::int32_t N4,
                 const std::string& Filter);
  // The screen "TNotatOversikt": the arguments' table and view values.
  TNotatOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TDBLookup* DBLookupTeig;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  // The grower (0: all) and the plot (0: any) the list is for.
  std::int32_t GrowerFp() const { return grower_.Header.RecNo > 0 ? growerFp_ : 0; }
  std::int32_t PlotFp() const { return plotFp_; }
  // The grower (0: all growers; a member login keeps its own): captions and
  // list renewed. False when the member record could not be read (then
  // all growers).
  bool SetGrower(std::int32_t MedlemFp);
  // The member search for the grower (not for a member login).
  void ChooseGrower();
  // The plot chosen (0: any): the list again.
  void SetPlot(std::int32_t PlotFp, const std::string& Name);
  // The list with the filters as they stand, newest first.
  void RefreshList();
  // The filter text of the list request.
  std::string ListFilter() const;

  void InitNewRecordForm(void* Record) override;
  // A note saved in an edit form opened here: the list again, so that its
  // line shows the overview's columns in their order.
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;

 private:
  void ShowGrower();
  TMedlemRecord grower_{};
  std::int32_t growerFp_ = 0;
  std::int32_t plotFp_ = 0;
  std::int32_t viewNo_ = 1;
  std::uint32_t recMask_ = 1;
  bool building_ = true;
};

// The screens and form makers of the crop notes and soil samples (called
// by RegisterFields).
void RegisterCropNoteScreens();
