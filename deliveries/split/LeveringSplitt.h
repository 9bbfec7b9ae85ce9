#pragma once
// TLeveringSplitt: divides the kg of one producer's deliveries, and of
// their sortings, among up to four producers by percentage. The new
// deliveries and sortings carry the shares; the sources stay for tracing
// with their quantities set to 0 and a note line. "Slett alle" beside a new
// list deletes what this form made there and writes its sources back as
// they were read, after which a new conversion may run.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deliveries/split/LeveringSplittCalc.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TView;
class TdbView;
struct TMedlemRecord;

class TLeveringSplitt : public TMyLanForm {
  Q_OBJECT
 public:
  // Reads the chosen deliveries (record numbers) into ViewLevOrg; deliveries
  // of more than one producer are refused with a message (Loaded() false).
  TLeveringSplitt(QWidget* Owner, const std::vector<std::int32_t>& LeveringFps);
  ~TLeveringSplitt() override;

  std::array<TMyEdit*, 4> EProd{};  // EProd1, EProd2, EProd3, Eprod4 (tags 1-4)
  std::array<TMyEdit*, 4> EPr{};    // EPr1-EPr4: shares in percent
  TMyEdit* EPrTot = nullptr;        // "% fordeling"
  TMyBitBtn* BtnConvert = nullptr;
  TMyBitBtn* BtnDelNewLev = nullptr;
  TMyBitBtn* BtnDelNewSortering = nullptr;
  TView* ViewLevOrg = nullptr;
  TView* ViewSortOrg = nullptr;
  TView* ViewLevNew = nullptr;
  TView* ViewSortNew = nullptr;
  TMyLabel* LSumLevOrg = nullptr;
  TMyLabel* LSumSortOrg = nullptr;
  TMyLabel* LSumLevNew = nullptr;
  TMyLabel* LSumSortNew = nullptr;

  bool Loaded() const { return loaded_; }
  // The member of a producer slot (0-3) by record number (0 clears it).
  void SetProducer(int Slot, std::int32_t MedlemFp);
  // The member search for slot (0-3): OK takes the member, "Fjern" clears.
  void EProdClick(int Slot);
  void EPrChange();
  void BtnConvertClick();
  // Delete what this form made and write the sources back (after a yes).
  void BtnDelNewLevClick();
  void BtnDelNewSorteringClick();

  void FormShow() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // The sorting table (by name; null when the program has none).
  static TdbView* SortingTable();

 private:
  TSplitProducers Producers() const;
  void FillSums();
  bool ConvertDelivery(std::int32_t Fp, const TSplitProducers& P, std::string& Made);

  bool loaded_ = false;
  bool sortingsListed_ = false;
  std::array<std::unique_ptr<TMedlemRecord>, 4> members_;
  // The sources as read before the conversion changed them, and what the
  // conversion made, so that "Slett alle" can undo it.
  std::vector<std::vector<std::uint8_t>> levSources_, sortSources_;
  std::vector<std::int32_t> levMade_, sortMade_;
};

void RegisterLeveringSplittForLayout();
