#pragma once
// The panels of the goods-receipt form: the delivery note and the fruit
// above the tabs, and one panel per tab page. Each is a list of rows bound
// to the fields of the delivery; what the form works out from them (the
// estimate, the store distribution, the price groups chosen) stays with the
// form.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class TMyTabSheet;

// Group tags of the form's controls.
namespace LeveringEditTags {
inline constexpr int Office = 1014;     // fields only the office edits
inline constexpr int Announce = 1015;   // fields a member fills when announcing
inline constexpr int Reception = 1016;  // weighing and routing buttons, rejection, sorting figures
inline constexpr int Internal = 1018;   // the internal note
inline constexpr int TestButtons = 1022;
inline constexpr int PalletButtons = 1023;
}  // namespace LeveringEditTags

// The rows of the goods receipt: numbers as many decimals as they have,
// texts stored without surrounding blanks, fields at the widths the form
// has always had.
class TReceiptPanel : public TRecordPanel<TLeveringRecord> {
 public:
  using TText = TEntryValue<R, std::string>;
  using TNumber = TEntryValue<R, double>;
  using TWhole = TEntryValue<R, std::int32_t>;

 protected:
  TReceiptPanel(TRecordBuilder<R>& Fields, TPanelBox Box, const std::string& Caption = {},
                const char* Name = nullptr);

  // The short and the long field width.
  int Narrow() const { return F.CharWidth(10); }
  int Wide() const { return F.CharWidth(24); }

  // Bound fields; Put lays them out (and the panel keeps them).
  TMyEdit* Number(TNumber Value, const char* Name, int Width);
  TMyEdit* Whole(TWhole Value, const char* Name, int Width);
  // Whole kg: a text with decimals is taken rounded, halves going up.
  TMyEdit* Kilos(TWhole Value, const char* Name, int Width);
  TMyEdit* Line(TText Value, const char* Name, int Width, int MaxChars, bool Trimmed = true);
  TMyDate* Day(TWhole Value, const char* Name, int Width);
  TNoteMemo* Memo(TText Value, const char* Name);
  TMyCheck* Flag(const std::string& Caption, std::uint8_t R::*Field, const char* Name);
  // A code of Category; OfMainGroup: a code under the delivery's main group
  // (its variety, classification, unit).
  TFKLookup* CodeOf(TText Value, const char* Category, const char* Name, int Width,
                    bool OfMainGroup = false);
  // A figure shown in an edit and never stored.
  TMyEdit* Shown(std::function<double(const R&)> Value, const char* Name, int Width);
  // Caption and fields as one row; returns the caption.
  TMyLabel* Put(const std::string& Caption, std::initializer_list<QWidget*> Controls);

  // The record's own fields as values.
  template <class T>
  static TNumber Num(T R::*Field) {
    const auto f = record_rows::FieldValue(Field);
    return {[f](const R& r) { return static_cast<double>(f.Get(r)); },
            [f](R& r, double v) { f.Set(r, static_cast<T>(v)); }};
  }
  template <class T>
  static TWhole Int(T R::*Field) {
    const auto f = record_rows::FieldValue(Field);
    return {[f](const R& r) { return static_cast<std::int32_t>(f.Get(r)); },
            [f](R& r, std::int32_t v) { f.Set(r, static_cast<T>(v)); }};
  }
  template <std::size_t N>
  static TText Txt(ShortStr<N> R::*Field) {
    return record_rows::TextValue<R>(Field);
  }
};

// Above the tabs, left: the delivery note ("Følgebrev") and "Diverse".
class TReceiptNotePanel : public TReceiptPanel {
 public:
  explicit TReceiptNotePanel(TRecordBuilder<R>& F);
  TMyLabel* LMedlem;  // member number and name, bold
  TMyGroup* GroupFolgebrev;
  TMyEdit* ENr;
  TMyDate* EDato;
  TMyTime* ETid;
  TMyGroup* GroupDiverse;
  TMyCheck* CProdLev;
  TMyCheck* CHeimePakka;
  TMyCheck* CEcological;
  TMyCheck* CHistorisk;
};

// Above the tabs, right: "Frukt type og mengde".
class TReceiptFruitPanel : public TReceiptPanel {
 public:
  explicit TReceiptFruitPanel(TRecordBuilder<R>& F);
  TMyGroup* GroupFrukt;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LKlassifisering;
  TFKLookup* FKKlassifisering;
  TMyEdit* EAntall;
  TFKLookup* FKEnhet;
  TMyLabel* LStk;  // "(n stk)" for a unit settled per piece
  TMyEdit* EKgEstimert;
  TMyLabel* LKgVegd;
  TMyEdit* EKgVegd;
  TMyLabel* LKgVegdKg;
  TMyLabel* LAntKassarVegd;
  TMyEdit* EAntKassarVegd;
  TMyLabel* LSnittPrKasse;
  TMyEdit* ESnittPrKasse;
  TMyLabel* LKgExtrapolert;
  TMyEdit* EKgExtrapolert;
};

// "Kvalitet": the grade, the price adjustment, the fields and the notes.
class TReceiptQualityTab : public TReceiptPanel {
 public:
  explicit TReceiptQualityTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetKvalitet;
  TMyGroup* GroupKvalitet;  // "Kvalitetsvurdering"
  TMyRadio* RGood;
  TMyRadio* RMedium;
  TMyRadio* RWeak;
  TMyEdit* EPrisjustering;
  QComboBox* CHausteNr;  // the harvest: "1.Hausting" ... "4.Hausting" (0-3)
  TMyDate* DHentefrist;
  TMyGroup* GroupFelt;  // "Hentet fra felt"
  std::array<TDBLookup*, 5> DBLookupFelt{};
  std::array<TMyEdit*, 5> EFeltKasser{};
  TMyDate* DFelt;
  TNoteMemo* MAnmerk;
  TMyLabel* LIntern;
  TNoteMemo* MemoIntern;
};

// "Kontroll": the producer's measurements, the spot check and the tests.
class TReceiptControlTab : public TReceiptPanel {
 public:
  explicit TReceiptControlTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetKontroll;
  TMyEdit* ETrykkfast1;
  TMyEdit* EStivelse1;
  TMyEdit* ERefraktometer1;
  TMyEdit* EStreif1;
  TMyEdit* EDaMeter;
  TMyEdit* ETrykkfast2;
  TMyEdit* EStivelse2;
  TMyEdit* ERefraktometer2;
  TMyEdit* EStreif2;
  TMyGroup* GroupTest;
  std::array<TMyLabel*, 6> LTest{};  // the main group's test names
  std::array<TMyEdit*, 6> ETest{};
  TMyEdit* ETestAnt;
  TMyEdit* ETestRes;
  TMyDate* DTestDato;
  TMyEdit* LTestAv;
  TMyGroup* GroupKontrollveging;  // never shown
  std::array<TMyEdit*, 10> EKontroll{};
};

// "Lager": the store places, the crates and kg of each, the dates.
class TReceiptStoreTab : public TReceiptPanel {
 public:
  explicit TReceiptStoreTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetLager;
  std::array<TFKLookup*, 5> FKRom{};
  std::array<TMyEdit*, 5> EPos{};
  std::array<TMyEdit*, 5> EAnt{};
  std::array<TMyEdit*, 5> EKg{};
  std::array<TMyDate*, 5> DDatoUt{};
  std::array<TMyBitBtn*, 5> BtnDateOut{};
  std::array<TMyEdit*, 5> EAnm{};
  TMyEdit* EKasserRest;
  TMyEdit* EKgRest;
  TMyEdit* EKasseSum;  // the sum row: worked out by the form
  TMyEdit* EKgSum;
  TMyDateTime* DDatoInn;
  TMyBitBtn* BtnDatoInn;
  TMyDate* DDatoUt0;  // "Ut av lager"
  TMyBitBtn* BtnDatoUt;
};

// "IFCO": the packaging delivered.
class TReceiptPackagingTab : public TReceiptPanel {
 public:
  explicit TReceiptPackagingTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetIFCO;
  std::array<TFKLookup*, 4> FKKasser{};
  std::array<TMyEdit*, 4> EKasser{};
};

// "Rekl.": the complaint and the rejection.
class TReceiptComplaintTab : public TReceiptPanel {
 public:
  explicit TReceiptComplaintTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetRekl;
  TMyEdit* ERekRef;
  TMyEdit* ERekKg;
  TNoteMemo* MRekNote;
  TMyGroup* GroupVraket;
  TMyCheck* CVraket;
  TMyDate* DVraket;
  TMyEdit* EVraketGrunn;
  TMyEdit* EVraketAv;
};

// "HeimePK": how home-packed goods are settled. The price groups and the
// item are chosen in searches; the form shows and takes them.
class TReceiptHomePackedTab : public TReceiptPanel {
 public:
  explicit TReceiptHomePackedTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetHeimePK;
  TMyEdit* EPrisGruppe1;
  TMyEdit* EPr1;
  TMyEdit* EPrisGruppe2;
  TMyEdit* EPr2;
  TMyEdit* EVare;
  TMyEdit* EVareAnt;
  TMyDate* DLotNr;
  TMyEdit* ELotNr;
};

// "Adm": the settlement and the sorting figures.
class TReceiptAdmTab : public TReceiptPanel {
 public:
  explicit TReceiptAdmTab(TRecordBuilder<R>& F);
  TMyTabSheet* TabSheetAdm;
  TMyDate* DAvrekna;
  TMyEdit* EAvrekNr;
  TMyLabel* LAvrekFp;
  TMyEdit* EAvrekFp;
  TMyEdit* EBilNr;
  TMyEdit* EKrAvrekna;
  TMyEdit* EKrTrekk;
  TMyEdit* ESortProsent;
  TMyEdit* ESortProsentAlt1;
  TMyEdit* ESortProsentAlt2;
  TMyEdit* ESortProsentOverride;
  TMyEdit* EKgSorted;
  TMyEdit* EKgKonsum;
  TMyEdit* EKgUtkast;
  TMyEdit* EKgPalle;
};
