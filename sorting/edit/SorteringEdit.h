#pragma once
// TSorteringEdit2: the edit form of one sorting. The office checks and
// completes what the grading line registered or types a sorting in by hand
// from a delivery ("Hent"): the price group and kg of each exit, the
// finished goods packed from it, the overweight, the times, the notes and
// the approval. Its companions: the deliveries of the sorting
// (TSorteringEditLeveringer, with "Fordel kg") and the exits as the machine
// gave them (TSorteringShowOrgKg, "Vis Org Data").

#include <QPlainTextEdit>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "sorting/records/SorteringRecord.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UdBEdit.h"

class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyLabel;

class TSorteringEdit2 : public TdBEdit {
  Q_OBJECT
 public:
  TSorteringEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  static constexpr int Rows = SorteringUtganger;

  // "Levering"
  TMyEdit* ELeveringNr;
  TMyEdit* EMedlemsNr;
  TMyEdit* EMedlemNavn;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
  // "Sortering"
  TMyDate* DDato;
  TMyEdit* ERegistrertAv;
  TMyCheck* CGodkjent;
  TMyDate* DAvrekna;
  TMyEdit* ELotNr;
  TMyDate* DPrisgrunnlag;
  std::array<TMyEdit*, Rows> EGr{};
  std::array<TMyEdit*, Rows> EKg{};
  std::array<TMyLabel*, Rows> LPr{};
  TMyEdit* EKgSortert;
  TMyEdit* EKgOvervekt;
  // "Innveid"
  TMyEdit* EKassarInnveid;
  TMyEdit* EKgInnveid;
  TMyEdit* EKgPrKasse;
  // "Sorteringsprosent": class 1, class 2, disposed, overweight, sum
  std::array<TMyEdit*, 5> EKlasse{};
  std::array<TMyLabel*, 5> LKlassePro{};
  // "Effiktivitet"
  QWidget* GEffektivitet;
  TMyDateTime* TKl1;
  TMyDateTime* TKl2;
  TMyEdit* ETidBrukt;
  TMyEdit* EKgTime;
  // "Kommentar"
  QPlainTextEdit* Memo1;
  std::array<TMyLabel*, 10> L{};
  // "Ferdigvare"
  std::array<TMyEdit*, Rows> EVare{};
  std::array<TMyEdit*, Rows> EAnt{};
  // "Kontroll av kg"
  QWidget* GKontroll;
  TMyEdit* EKgLevert;
  TMyEdit* EKgSortertFor;
  TMyEdit* EKgSortertDenne;
  TMyEdit* EGjenstar;
  // "Intern kommentar lager"
  QWidget* GLager;
  QPlainTextEdit* MemoLager;
  // "Avregnet"
  TMyEdit* EKrAvrekna;
  TMyEdit* EKrTrekk;
  TMyEdit* EUtbetaltPrKg;
  TMyLabel* LUtAvLager;

  TMyBitBtn* BtnHent;
  TMyBitBtn* BtnVisOrg;
  TMyBitBtn* BtnRedigerLev;
  TMyBitBtn* BtnVisAvregnet;
  TMyBitBtn* BtnOvervekt;

  // The decimals the kg fields show (by the sorted kg).
  int Decimals() const { return decimals_; }
  // The record as the form holds it now (the form read into a copy).
  TSorteringRecord Current();

  // ---- operations -----------------------------------------------------------
  // "Hent": the delivery typed in "Følgebrev Nr" into the sorting.
  bool Hent();
  // The overweight update: (class 1 + class 2) x the overweight percentage.
  void UpdateOvervekt();
  // Class sums, percentages and times from the form.
  void Recompute();
  // The price group of row (0-25) chosen; Fp 0 clears it.
  void SetRowPriceGroup(int Row, std::int32_t Fp, const std::string& Name, std::uint8_t Klasse);
  // The item of row (0-25) chosen: its name, record number and kg per unit.
  void SetRowItem(int Row, std::int32_t Fp, const std::string& Name, double KgPrEnhet);
  // "Vis Avregnet": the row labels between settled kr/kg and percentages.
  void ToggleAvregnet();
  // The delivery block (400 bytes) from the deliveries dialog.
  void TakeDeliveries(const TSorteringLevering (&Block)[SorteringLevBlokk]);
  // "Rediger leveringer" and "Vis Org Data" (modal).
  void EditDeliveries();
  void ShowOrgData();
  // The damage-kind labels of the main group.
  void FillDamageLabels();

  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ReportMissingRowControls();
  void ShowDerived(const TSorteringRecord& R);
  void ShowKgPrKasse();
  void UnitsTyped(int Row);
  void PickPriceGroup(int Row);
  void PickItem(int Row);
  void FillPriceGroupsOfMain(TSorteringRecord& R);
  TSorteringRecord& Rec();

  bool filling_ = false;
  bool showAvregnet_ = false;
  bool cratesEdited_ = false;
  int decimals_ = 2;
  double storedKgSortert_ = 0;
  std::array<std::int32_t, Rows> itemFp_{};
  std::array<float, Rows> itemKg_{};
  std::string itemFilter_;
};

// The deliveries of a sorting: five rows of number, crates and kg.
class TSorteringEditLeveringer : public TMyLanForm2 {
  Q_OBJECT
 public:
  TSorteringEditLeveringer(QWidget* Owner, const TSorteringRecord& Sorting);

  std::array<TMyEdit*, SorteringLevRader> ENr{};
  std::array<TMyEdit*, SorteringLevRader> EKasser{};
  std::array<TMyEdit*, SorteringLevRader> EKg{};
  std::array<TMyBitBtn*, SorteringLevRader> BtnVisKasser{};
  TMyBitBtn* BtnFordel;

  // Leaving a number field: the delivery looked up among the member's.
  void NumberLeft(int Row);
  // "Vis kasser": the weighed crates of the row's delivery; closed with
  // their close button, the row takes the number and kg of the weighings
  // in the sorting's time window and the server works the delivery's
  // weighed crates and kg out again. True when the row took them.
  bool VisKasser(int Row);
  // The delivery record number a row holds (0: none).
  std::int32_t RowFp(int Row) const;
  // "Fordel kg": each row's kg by its share of the crates.
  void FordelKg();
  // OK: the rows into the delivery block.
  void RowsToBlock(TSorteringLevering (&Block)[SorteringLevBlokk]) const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TSorteringRecord sorting_;
  std::array<std::int32_t, SorteringLevRader> fp_{};
};

// The exits as the machine gave them.
class TSorteringShowOrgKg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TSorteringShowOrgKg(QWidget* Owner, TSorteringEdit2* Edit, const TSorteringRecord& Sorting);

  std::array<TMyEdit*, SorteringUtganger> EPrisGruppe{};
  std::array<TMyEdit*, SorteringUtganger> EOrginal{};
  TMyEdit* ESum;
  TMyBitBtn* BtnSortering;

  // "Sortering": the machine's exits into the edit form.
  void ToSortering();

 private:
  TSorteringEdit2* edit_;
  TSorteringRecord sorting_;
  std::array<std::string, SorteringUtganger> names_{};
  std::array<std::uint8_t, SorteringUtganger> classes_{};
};
