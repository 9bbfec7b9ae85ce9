#pragma once
// The quota screens: the edit form of one quota (TKvoteEdit) with its row
// of 53 week fields, and the overview of the quotas (TKvoteOversikt) with
// its filters of sales organisation, main group, variety, year and
// producer.

#include <cstdint>
#include <string>

#include "records/products/KvoteRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QScrollArea;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TMyMemo;
struct TScreenArgs;

class TKvoteEdit : public TBuiltEdit<TKvoteRecord> {
 public:
  // The user level from which the week volumes may be changed and the
  // producer chosen.
  static constexpr std::int32_t WeekEditLevel = 10;

  TKvoteEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
             const void* Record, const std::string& Caption);

  TMyEdit* EYear;
  TMyEdit* EMedlem;
  TMyBitBtn* BtnFinn;
  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
  TFKLookup* FKSalgsOrg;
  TMyEdit* EVolume;
  QPlainTextEdit* MInfo;
  TMyLabel* LLagetAv;
  QScrollArea* WeekBox;
  TMyEdit* EWeek[KvoteWeeks];
  TMyLabel* LWeekDate[KvoteWeeks];

  // The sum of the 53 week fields.
  std::int32_t WeekSum() const;
  // Shows the Monday (dd.mm) of every week of the year in the year field.
  void RefreshWeekDates();
  // "Finn": the member search; the chosen member becomes the producer.
  // True when one was taken.
  bool FindProducer();
  // Takes the member (record number) into the form's record as the producer.
  bool TakeProducer(std::int32_t MedlemFp);

  void AfterFormCreate() override;

 protected:
  void AfterFill(const TKvoteRecord& Record) override;
  void AfterRead(TKvoteRecord& Record) override;

 private:
  void ShowTotal();
  void ScrollToFirstWeek();
  std::int32_t shownYear_ = 0;
};

class TKvoteOversikt : public TdBForm {
 public:
  // Year 0: the current year, the next from November. ProducerFp 0: all
  // producers (a member login always sees its own).
  TKvoteOversikt(QWidget* Owner, TdbView* Table, std::int32_t Year, std::int32_t ProducerFp);
  // The overview of the screen "TKvoteOversikt": the table of the
  // arguments, P2 the year and P3 the producer. The registry applies the
  // standard options (ScreenRegistry.h).
  TKvoteOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
  QComboBox* ComboYear;
  TMyEdit* EProdusent;
  TMyLabel* LSum = nullptr;

  std::int32_t Year() const;
  std::int32_t ProducerFp() const { return producerFp_; }
  // Sets the producer (0 clears it) and refreshes the list.
  void SetProducer(std::int32_t MedlemFp);
  // The member search for the producer field (not in a member login).
  void ChooseProducer();
  // The list again with the filters as they stand.
  void RefreshList();
  // The sum of the volume column of the list.
  double VolumeSum() const;

  void ListChanged() override;
  void InitNewRecordForm(void* Record) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::string FilterValue() const;
  std::int32_t producerFp_ = 0;
  std::int32_t producerNo_ = 0;
  std::string producerName_;
  bool building_ = true;
};

// The year a quota overview opens with: this year, or the next from November.
std::int32_t DefaultQuotaYear();
