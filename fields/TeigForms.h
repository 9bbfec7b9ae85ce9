#pragma once
// The plot screens: the plot edit form (TTeigEdit) and the plot overview
// (TTeigOversikt) with its tools: the fields of a plot, merging plots,
// moving plots to another grower and irrigation on one or several plots.

#include <cstdint>
#include <string>
#include <vector>

#include "records/fields/TeigRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QLabel;
class TMyEdit;
class TMyBitBtn;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TTeigEdit

class TTeigEdit : public TBuiltEdit<TTeigRecord> {
  Q_OBJECT
 public:
  TTeigEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  TMyEdit* ENavn;
  QPlainTextEdit* MPlassering;
  QPlainTextEdit* MGrofter;
  QPlainTextEdit* MAnmerk;
  TMyEdit* ELastYear;
  QComboBox* CPruning;
  QComboBox* CSpraying;
  QComboBox* CSprayEq;
  QComboBox* CCoverType;
  TMyEdit* EArealBrutto;
  TMyEdit* EArealNetto;
  TMyEdit* EArealTraktor;
  TMyEdit* ERadMeter;
  TMyEdit* EAnt;
  TMyEdit* EPakterNavn;
  TMyEdit* EPakterGNr;
  TMyEdit* EPakterBNr;
  TMyEdit* EPakterTil;
  TMyEdit* EKommuneNr;

  void AfterFormCreate() override;
  // A blank name stops the save ("Navn mangler") and takes the focus there.
  bool CanSave() override;
  // A renamed plot sets the name-change bit of the header's control byte.
  void MarkChangedFields(void* Record) override;
  const std::string& LoadedName() const { return loadedName_; }

 protected:
  void AfterFill(const TTeigRecord& Record) override;

 private:
  std::string loadedName_;
};

// ---------------------------------------------------------------------------
// The small dialogs of the plot overview

// The new grower of "Bytt produsent": a caption, the prompt "New ID" and
// the member number typed.
class TTeigProducerBox : public TMyLanForm2 {
  Q_OBJECT
 public:
  TTeigProducerBox(QWidget* Owner, const std::string& Caption, const std::string& Start);
  QLabel* LPrompt;
  TMyEdit* EValue;
};

// ---------------------------------------------------------------------------
// TTeigOversikt

class TTeigOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagShowFields = 2001;
  static constexpr int TagMerge = 2002;
  static constexpr int TagChangeProducer = 2003;
  static constexpr int TagIrrigation = 2004;
  // The user level of "Bytt produsent", and the level above which it shows.
  static constexpr std::int32_t ChangeProducerLevel = 8;
  static constexpr std::int32_t ChangeProducerShownAbove = 10;

  // N2 the grower's member record number, N3 the member number, the text
  // the grower's name (all 0 and empty: every grower).
  TTeigOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                const std::string& Text);
  TTeigOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TMyBitBtn* BtnShowFelt;
  TMyBitBtn* BtnMerge;
  TMyBitBtn* BtnByttProdusent;
  TMyBitBtn* BtnVanning;

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int32_t MedlemsNr() const { return medlemsNr_; }
  const std::string& MedlemNavn() const { return medlemNavn_; }

  // The grower chosen (MedlemFp 0: every grower): box, caption and list.
  void SetGrower(std::int32_t MedlemFp);
  // The member search (not for a member's login).
  void ChooseGrower();
  void RefreshList();

  // "Vis felt": the fields of the one selected plot (null unless exactly
  // one line is selected).
  QWidget* ShowFields();
  // "Slå sammen": the selected plots of one owner merged into the first
  // selected, after the question. The number of fields moved; -1 when
  // nothing was merged (refused, or the question answered No).
  std::int32_t MergeSelected();
  // "Bytt produsent": the selected plots moved to the member whose number
  // is typed. The number of plots moved; -1 when nothing was asked or
  // found.
  std::int32_t ChangeProducerOnSelected();
  // "Vanning": one line opens its irrigation overview (returned); several
  // open the irrigation dialog and write one record per plot.
  QWidget* Irrigation();
  // The irrigation records written by the last "Vanning" on several plots.
  std::int32_t LastIrrigationCount() const { return lastIrrigation_; }

  void FormMessage(TViewButtonMsg& Msg) override;
  void SelectionChanged() override;
  void BeforeNewRecordForm(void* Record) override;

 private:
  std::vector<std::int32_t> SelectedFps() const;
  std::int32_t medlemFp_ = 0;
  std::int32_t medlemsNr_ = 0;
  std::string medlemNavn_;
  std::int32_t lastIrrigation_ = 0;
  bool building_ = true;
};

// Registers the plot and irrigation dialogs and the irrigation edit form
// for the layout check.
void RegisterPlotFormsForLayout();
