#pragma once
// TGrenvaktaEdit: one producer's grower analysis on thirteen tabs: the
// dates, the producer and the plans, the buildings, the producer's fields,
// five years of purchases and deliveries, the visit, the two yearly
// applications with ten fields each, equipment and work, the turnover
// analysis against all producers and the best third, and the two visit
// reports.
//
// Control tags:
//   1014 always read-only (dates of the info tab, name, mobile, figures);
//   1015 read-only in a member's login (user names, visit, the application
//        marks, production type, visit-report date, assessment and
//        conclusion, every control of the field frames);
//   1016 / 1017 application 1 / 2: read-only while it is locked.
// Tabs with tag 1 ("Bygg", "Innkjøp", "Besøk") show without the
// alternative module title, those with tag 2 (the visit reports) with it.
//
// In a staff login the form stores itself every 30 seconds when its data
// differ from the record, keeping the lock.

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/grenvakta/GrenvaktaCalc.h"
#include "records/fields/GrenvaktaRecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TFKLookup;
class TGrenvaktaSoekFrame;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyTabSheet;

namespace GrenvaktaTag {
inline constexpr int AlwaysReadOnly = 1014;
inline constexpr int MemberReadOnly = 1015;
inline constexpr int Application1 = 1016;
inline constexpr int Application2 = 1017;
inline constexpr int TitleTab = 1;     // shown without the alternative title
inline constexpr int AltTitleTab = 2;  // shown with it
}  // namespace GrenvaktaTag

class TGrenvaktaEdit : public TBuiltEdit<TGrenvaktaRecord> {
  Q_OBJECT
 public:
  TGrenvaktaEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  // The save timer's interval; tests shorten it.
  static inline int SaveIntervalMs = 30000;
  QTimer* SaveTimer() { return &saveTimer_; }
  // The save timer's tick: stores the form when it differs from the record.
  void SaveTimerTick();
  int TimerSaves() const { return timerSaves_; }

  // ---- tabs -----------------------------------------------------------------
  QTabWidget* Tabs = nullptr;
  TMyTabSheet* TabInfo = nullptr;
  TMyTabSheet* TabProdusent = nullptr;
  TMyTabSheet* TabBygg = nullptr;
  TMyTabSheet* TabFelter = nullptr;
  TMyTabSheet* TabInnkjop = nullptr;
  TMyTabSheet* TabProduksjon = nullptr;
  TMyTabSheet* TabBesok = nullptr;
  std::array<TMyTabSheet*, 2> TabSoknad{};
  TMyTabSheet* TabUtstyr = nullptr;
  TMyTabSheet* TabAnalyse = nullptr;
  TMyTabSheet* TabRapport1 = nullptr;
  TMyTabSheet* TabRapport2 = nullptr;

  // ---- info and producer -------------------------------------------------------
  TMyDate* DOpprettet = nullptr;
  TMyDate* DBesokInfo = nullptr;
  TMyDate* DEndret = nullptr;
  TMyEdit* EOpprettetAv = nullptr;
  TMyEdit* EBesokAv = nullptr;
  TMyEdit* EEndretAv = nullptr;
  TMyEdit* ENavn = nullptr;
  TMyEdit* EMobil = nullptr;
  TMyBitBtn* BtnVisProdusent = nullptr;
  TMyBitBtn* BtnProdusent = nullptr;  // chooses another producer

  // ---- fields of the producer -------------------------------------------------
  // The producer's fields of the year, one a line (the field's record number
  // in Qt::UserRole); a double click opens the field.
  QListWidget* ListFelter = nullptr;
  TMyBitBtn* BtnTeiger = nullptr;

  // ---- purchases: 7 rows (5 groups, "Andre", "SUM") x 7 columns ----------
  std::array<std::array<TMyEdit*, 7>, 7> EInnkjop{};
  std::array<TMyLabel*, 7> LInnkjopRad{};
  std::array<TMyLabel*, 5> LInnkjopAar{};
  TMyBitBtn* BtnOppdaterInnkjop = nullptr;

  // ---- deliveries ---------------------------------------------------------------
  std::array<std::array<TMyEdit*, GvYears>, GvFruitKinds> EKg{};
  std::array<TMyLabel*, GvYears> LKgAar{};
  TMyLabel* LStatistikk = nullptr;
  TMyLabel* LTotalAreal = nullptr;
  TMyBitBtn* BtnOppdaterLevering = nullptr;

  // ---- visit ----------------------------------------------------------------------
  TMyDate* DBesok = nullptr;   // the visit tab's date
  TMyDate* DBesok2 = nullptr;  // the first visit report's date

  // ---- applications ------------------------------------------------------------
  struct TApplicationControls {
    TMyEdit* EAar = nullptr;
    TMyEdit* EPlanteAar = nullptr;
    TMyCheck* CFerdig = nullptr;
    TMyCheck* CBehandles = nullptr;
    QPlainTextEdit* MFelter = nullptr;
    TMyEdit* EAreal = nullptr;
    TMyEdit* EIkkeFrukt = nullptr;
    QPlainTextEdit* MKommentar = nullptr;
    TMyBitBtn* BtnHentFelt = nullptr;
    std::vector<QWidget*> Own;  // the application's own fields (tag 1016/1017)
  };
  std::array<TApplicationControls, 2> Soknad;
  std::array<TGrenvaktaSoekFrame*, GvFrames> Frames{};

  // ---- equipment ---------------------------------------------------------------------
  std::array<QComboBox*, GvEquipment> CBUtstyr{};

  // ---- turnover analysis -------------------------------------------------------------
  TFKLookup* FKAnalyseArt = nullptr;
  TFKLookup* FKAnalyseSort = nullptr;
  QComboBox* CBStartAar = nullptr;
  QComboBox* CBProduksjon = nullptr;
  QSpinBox* SEIgnorer = nullptr;
  TMyCheck* CHjemmepakket = nullptr;
  TMyCheck* CSortert = nullptr;
  std::array<TMyLabel*, 4> LAnalyseAar{};  // "Yr-3" ... "Yr"
  // [statistic][column tag 2-5 as 0-3][0 Deg, 1 All, 2 Best]
  std::array<std::array<std::array<TMyEdit*, 3>, 4>, GvStatistics> EO{};
  TMyBitBtn* BtnAvlingPrFelt = nullptr;
  TMyBitBtn* BtnSortering = nullptr;
  TMyBitBtn* BtnAvrekninger = nullptr;

  // ---- reports -------------------------------------------------------------------
  TMyBitBtn* BtnSkrivFane = nullptr;

  // Whether application K (1, 2) was locked when the record was shown.
  bool ApplicationLocked(int K) const { return locked_[K == 2 ? 1 : 0]; }
  // Who the form is shown to.
  const TGvViewer& Viewer() const { return viewer_; }

  // ---- actions ------------------------------------------------------------------------
  // "Oppdater" on the purchases tab.
  void UpdatePurchases();
  // "Oppdater" on the production tab.
  void UpdateDeliveries();
  // The turnover analysis tab's four year columns.
  void ComputeAnalysis();
  // "Hent felt" of application K: the producer's fields in a pick list
  // (TGvFieldPick), those already stored marked; after OK the marked ones
  // become the application's fields.
  struct TChosenField {
    std::int32_t Fp = 0;
    std::string Cell0, Cell3, Cell6;
  };
  void HentFelt(int K);
  void StoreChosenFields(int K, const std::vector<TChosenField>& Chosen);
  // "Skriv fane": the open tab on a landscape page; PdfFile names the file
  // (blank: the preview). The document's file name, empty when nothing was
  // printed.
  std::string PrintTab(const std::string& PdfFile = std::string());

 protected:
  void AfterFormCreate() override;
  void AfterFill(const TGrenvaktaRecord& Record) override;
  void AfterRead(TGrenvaktaRecord& Record) override;
  void FormShow() override;
  void UpdateEditState() override;

 private:
  void BuildInfo();
  void BuildProdusent();
  void BuildBygg();
  void BuildFelter();
  void BuildInnkjop();
  void BuildProduksjon();
  void BuildBesok();
  void BuildSoknad(int K);
  void BuildUtstyr();
  void BuildAnalyse();
  void BuildRapport1();
  void BuildRapport2();

  void ShowPurchases(const TGrenvaktaRecord& R);
  void ShowDeliveries(const TGrenvaktaRecord& R);
  void ShowTitles();
  void LoadFieldList(std::int32_t MedlemFp);
  void TakeApprovals(TGrenvaktaRecord& R);
  void FillEquipmentNames(int Index);
  std::int32_t ChosenStartYear() const;
  void OpenAvlingPrFelt();
  void OpenSortering();
  void OpenAvrekninger();
  void OpenProducer();
  void ChooseProducer();
  void OpenField(std::int32_t FeltFp);
  void OpenPlots();

  TGvViewer viewer_;
  std::array<bool, 2> locked_{};
  bool shownOnce_ = false;
  bool visitEdited_ = false, reportEdited_ = false;
  bool createdEdited_ = false, changedEdited_ = false;
  QTimer saveTimer_;
  int timerSaves_ = 0;
};



// The pick list of "Hent felt": the producer's fields, several may be
// marked.
class TGvFieldPick : public QDialog {
  Q_OBJECT
 public:
  TGvFieldPick(QWidget* Parent, const std::vector<std::string>& Lines, const std::vector<bool>& Marked);
  QListWidget* List;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
  // The rows marked (in order).
  std::vector<int> MarkedRows() const;
};
