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

#include "records/sorting/SorteringRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UdBEdit.h"

class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyGroup;
class TMyLabel;

using TSortEditFields = TRecordBuilder<TSorteringRecord>;

// "Levering": the delivery note number with "Hent", the member and the
// groups of the sorting.
class TSortEditDelivery : public TRecordPanel<TSorteringRecord> {
 public:
  explicit TSortEditDelivery(TSortEditFields& F);

  TMyEdit* ELeveringNr;
  TMyBitBtn* BtnHent;
  TMyEdit* EMedlemsNr;
  TMyEdit* EMedlemNavn;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
};

// The exits: price group, kg and share of each, the finished goods packed
// from it (item and units), the sum and the overweight reduction. The kg
// show the form's decimals.
class TSortEditExits : public TRecordPanel<TSorteringRecord> {
 public:
  static constexpr int Rows = SorteringUtganger;
  explicit TSortEditExits(TSortEditFields& F);
  // The kg fields show Decimals decimals from the next fill on.
  void ShowDecimals(int Decimals);

  std::array<TMyEdit*, Rows> EGr{};
  std::array<TMyEdit*, Rows> EKg{};
  std::array<TMyLabel*, Rows> LPr{};
  std::array<TMyEdit*, Rows> EVare{};
  std::array<TMyEdit*, Rows> EAnt{};
  TMyEdit* EKgSortert;
  TMyEdit* EKgOvervekt;
  // The item of each row and its kg per unit, as chosen.
  std::array<std::int32_t, Rows> ItemFp{};
  std::array<float, Rows> ItemKg{};
};

// "Sortering": the date, who registered and approved it, the settlement
// and price basis dates and the lot.
class TSortEditHead : public TRecordPanel<TSorteringRecord> {
 public:
  explicit TSortEditHead(TSortEditFields& F);

  TMyDate* DDato;
  TMyEdit* ERegistrertAv;
  TMyCheck* CGodkjent;
  TMyDate* DAvrekna;
  TMyEdit* ELotNr;
  TMyDate* DPrisgrunnlag;
};

// "Innveid", "Sorteringsprosent" and "Effiktivitet": the crates and kg
// weighed in, the class shares and the times of the sorting.
class TSortEditFigures : public TRecordPanel<TSorteringRecord> {
 public:
  explicit TSortEditFigures(TSortEditFields& F);

  TMyEdit* EKassarInnveid;
  TMyEdit* EKgInnveid;
  TMyEdit* EKgPrKasse;
  // class 1, class 2, disposed, overweight, sum
  std::array<TMyEdit*, 5> EKlasse{};
  std::array<TMyLabel*, 5> LKlassePro{};
  TMyBitBtn* BtnOvervekt;
  TMyGroup* GEffektivitet;
  TMyDateTime* TKl1;
  TMyDateTime* TKl2;
  TMyEdit* ETidBrukt;
  TMyEdit* EKgTime;
};

// "Kommentar": the note, "SLETT (CLEAR)" and the damage kinds of the main
// group that a click adds to it.
class TSortEditComment : public TRecordPanel<TSorteringRecord> {
 public:
  TSortEditComment(TSortEditFields& F, bool Member);

  QPlainTextEdit* Memo1;
  std::array<TMyLabel*, 10> L{};
};

// "Kontroll av kg", "Intern kommentar lager" and "Avregnet".
class TSortEditControl : public TRecordPanel<TSorteringRecord> {
 public:
  explicit TSortEditControl(TSortEditFields& F, const int& Decimals);

  TMyGroup* GKontroll;
  TMyEdit* EKgLevert;
  TMyEdit* EKgSortertFor;
  TMyEdit* EKgSortertDenne;
  TMyEdit* EGjenstar;
  TMyGroup* GLager;
  QPlainTextEdit* MemoLager;
  TMyEdit* EKrAvrekna;
  TMyEdit* EKrTrekk;
  TMyEdit* EUtbetaltPrKg;
  TMyLabel* LUtAvLager;
};

class TSorteringEdit2 : public TBuiltEdit<TSorteringRecord> {
  Q_OBJECT
 public:
  TSorteringEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  static constexpr int Rows = SorteringUtganger;

 private:
  int decimals_ = 2;

 public:
  TSortEditDelivery Delivery;
  TSortEditExits Exits;
  TSortEditHead Head;
  TSortEditFigures Figures;
  TSortEditComment Comment;
  TSortEditControl Control;

  // The panels' controls by their names.
  // "Levering"
  TMyEdit*& ELeveringNr = Delivery.ELeveringNr;
  TMyEdit*& EMedlemsNr = Delivery.EMedlemsNr;
  TMyEdit*& EMedlemNavn = Delivery.EMedlemNavn;
  TFKLookup*& FKSalgsOrg = Delivery.FKSalgsOrg;
  TFKLookup*& FKHovedgruppe = Delivery.FKHovedgruppe;
  TFKLookup*& FKUndergruppe = Delivery.FKUndergruppe;
  // "Sortering"
  TMyDate*& DDato = Head.DDato;
  TMyEdit*& ERegistrertAv = Head.ERegistrertAv;
  TMyCheck*& CGodkjent = Head.CGodkjent;
  TMyDate*& DAvrekna = Head.DAvrekna;
  TMyEdit*& ELotNr = Head.ELotNr;
  TMyDate*& DPrisgrunnlag = Head.DPrisgrunnlag;
  std::array<TMyEdit*, Rows>& EGr = Exits.EGr;
  std::array<TMyEdit*, Rows>& EKg = Exits.EKg;
  std::array<TMyLabel*, Rows>& LPr = Exits.LPr;
  TMyEdit*& EKgSortert = Exits.EKgSortert;
  TMyEdit*& EKgOvervekt = Exits.EKgOvervekt;
  // "Innveid"
  TMyEdit*& EKassarInnveid = Figures.EKassarInnveid;
  TMyEdit*& EKgInnveid = Figures.EKgInnveid;
  TMyEdit*& EKgPrKasse = Figures.EKgPrKasse;
  // "Sorteringsprosent": class 1, class 2, disposed, overweight, sum
  std::array<TMyEdit*, 5>& EKlasse = Figures.EKlasse;
  std::array<TMyLabel*, 5>& LKlassePro = Figures.LKlassePro;
  // "Effiktivitet"
  TMyGroup*& GEffektivitet = Figures.GEffektivitet;
  TMyDateTime*& TKl1 = Figures.TKl1;
  TMyDateTime*& TKl2 = Figures.TKl2;
  TMyEdit*& ETidBrukt = Figures.ETidBrukt;
  TMyEdit*& EKgTime = Figures.EKgTime;
  // "Kommentar"
  QPlainTextEdit*& Memo1 = Comment.Memo1;
  std::array<TMyLabel*, 10>& L = Comment.L;
  // "Ferdigvare"
  std::array<TMyEdit*, Rows>& EVare = Exits.EVare;
  std::array<TMyEdit*, Rows>& EAnt = Exits.EAnt;
  // "Kontroll av kg"
  TMyGroup*& GKontroll = Control.GKontroll;
  TMyEdit*& EKgLevert = Control.EKgLevert;
  TMyEdit*& EKgSortertFor = Control.EKgSortertFor;
  TMyEdit*& EKgSortertDenne = Control.EKgSortertDenne;
  TMyEdit*& EGjenstar = Control.EGjenstar;
  // "Intern kommentar lager"
  TMyGroup*& GLager = Control.GLager;
  QPlainTextEdit*& MemoLager = Control.MemoLager;
  // "Avregnet"
  TMyEdit*& EKrAvrekna = Control.EKrAvrekna;
  TMyEdit*& EKrTrekk = Control.EKrTrekk;
  TMyEdit*& EUtbetaltPrKg = Control.EUtbetaltPrKg;
  TMyLabel*& LUtAvLager = Control.LUtAvLager;

  TMyBitBtn*& BtnHent = Delivery.BtnHent;
  TMyBitBtn* BtnVisOrg;
  TMyBitBtn* BtnRedigerLev;
  TMyBitBtn* BtnVisAvregnet;
  TMyBitBtn*& BtnOvervekt = Figures.BtnOvervekt;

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

 protected:
  void AfterRead(TSorteringRecord& R) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void AddBottomButtons();
  void ConnectControls();
  void KeepTabOrder();
  void ApplyRights(const TSorteringRecord& R);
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
  double storedKgSortert_ = 0;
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
