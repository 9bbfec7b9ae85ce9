#pragma once
// The recipe screens: the overview of recipes (TReseptOversikt), the edit
// form of one recipe with its net, gross and cost figures (TReseptEdit) and
// the raw-item chooser of a recipe line (TReseptSelectItem).

#include <array>
#include <cstdint>
#include <string>

#include "records/products/ReseptRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyEdit;
class TMyMemo;
struct TScreenArgs;

// The modal result of the chooser's "Slett" button.
inline constexpr int ReseptSelectDelete = 9;

class TReseptEdit : public TBuiltEdit<TReseptRecord> {
 public:
  TReseptEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  TMyEdit* ENavn;
  TMyEdit* EVekt;
  TMyEdit* EAntPrKasse;
  TMyEdit* EVareNo;
  TFKLookup* FKMaskin;
  QPlainTextEdit* MAnmerk;
  // The rows of raw-item lines 1 to 10 (index 0 is line 1).
  std::array<TMyEdit*, ReseptLinjer> ENa{};
  std::array<TMyEdit*, ReseptLinjer> ESvinn{};
  std::array<TMyEdit*, ReseptLinjer> EMix{};
  std::array<TMyEdit*, ReseptLinjer> EMin{};
  std::array<TMyEdit*, ReseptLinjer> EMax{};
  std::array<TMyEdit*, ReseptLinjer> ENetto{};
  std::array<TMyEdit*, ReseptLinjer> EBrutto{};
  std::array<TMyEdit*, ReseptLinjer> EPris{};
  std::array<TMyEdit*, ReseptLinjer> ESum{};
  // The totals.
  TMyEdit* EMixSum;
  TMyEdit* EVektNetto;
  TMyEdit* EVektBrutto;
  TMyEdit* ESumKr;

  void AfterFormCreate() override;
  // Refuses a field that does not hold a valid number (or a negative
  // weight or count), with a message, and puts the cursor there.
  bool CanSave() override;
  // A field that holds no valid number counts as a change, so that saving
  // reaches CanSave and says so.
  bool IsChanged(const void* Record) override;
  // Recomputes every line's net, gross and cost and the totals from what
  // the controls show.
  void Calculate();
  // The chooser for line Line (1 to 10): OK takes its main group and
  // variety and asks the out-prices for the price; "Slett" empties the
  // line. Returns the chooser's modal result.
  int ChooseRawItem(int Line);
  // The main group and variety the form holds for line Line (1 to 10).
  std::string LineMainGroup(int Line) const;
  std::string LineVariety(int Line) const;
  // Sets a line's raw item as a choice in the chooser does (no price asked).
  void SetLineItem(int Line, const std::string& MainGroup, const std::string& Variety);

 protected:
  void AfterFill(const TReseptRecord& Record) override;
  void AfterRead(TReseptRecord& Record) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::array<std::string, ReseptLinjer> mainGroup_{};
  std::array<std::string, ReseptLinjer> variety_{};
  std::array<double, ReseptLinjer> price_{};
};

// The raw-item chooser: main group (F1) and variety (F2 under it).
class TReseptSelectItem : public TMyLanForm2 {
  Q_OBJECT
 public:
  TReseptSelectItem(QWidget* Owner, const std::string& MainGroup, const std::string& Variety);
  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
  TMyBitBtn* BtnSlett;
  std::string MainGroup() const;
  std::string Variety() const;
};

class TReseptOversikt : public TdBForm {
 public:
  TReseptOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                  std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                  const std::string& Text);
  // The overview of the screen "TReseptOversikt": the table and view values
  // of the arguments (the recipe list when none is given). The registry
  // applies the standard options (ScreenRegistry.h).
  TReseptOversikt(QWidget* Owner, const TScreenArgs& Args);
};
