#pragma once
// What the two edit forms of a treatment share: the controls they both
// carry under the same names, and the pieces of loading and saving that
// mean the same in both (the effect of the treatment, the product boxes
// that open the product choice, what Cancel gives back).

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "records/fields/SproytRecord.h"

class QComboBox;
class QEvent;
class QObject;
class QPlainTextEdit;
class QWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyRadio;
class TView;

// The controls of a treatment both forms show; each form builds and lays
// them out its own way.
struct TSproytFormControls {
  // ---- date, description and reason ----
  TMyDate* DDato = nullptr;
  TMyEdit* ESproytAv = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TMyEdit* EBeskrivelse = nullptr;
  QComboBox* ComboType = nullptr;
  TMyEdit* ESkadegjerar = nullptr;
  QComboBox* ComboGrunn = nullptr;
  TMyCheck* CJudgeOther = nullptr;
  TMyCheck* CKravMotVann = nullptr;
  // ---- picking ----
  TMyEdit* EHandteringsFrist = nullptr;
  TMyEdit* EHenteFrist = nullptr;
  TMyDate* DHenteDato = nullptr;
  // ---- protection ----
  TMyCheck* CTettTraktor = nullptr;
  TMyCheck* CHanskar = nullptr;
  TMyCheck* CBoots = nullptr;
  TMyCheck* CMaske = nullptr;
  TMyCheck* CVerneKle = nullptr;
  TMyCheck* CBriller = nullptr;
  // ---- weather ----
  QComboBox* CVindRetning = nullptr;
  TMyEdit* EVindStyrke = nullptr;
  TMyEdit* ETemp = nullptr;
  TMyCheck* CSol = nullptr;
  TMyCheck* CSkya = nullptr;
  TMyCheck* CRegn = nullptr;
  // ---- kind and equipment ----
  TMyCheck* CForebygg = nullptr;
  TMyCheck* CKurativ = nullptr;
  TMyCheck* CRifle = nullptr;
  TMyCheck* CTokesproyt = nullptr;
  TMyCheck* CManuell = nullptr;
  TMyCheck* CSpreder = nullptr;
  TMyCheck* CSproyteBom = nullptr;
  // ---- fields and fluid ----
  QWidget* PanelHentFelt = nullptr;
  TMyEdit* ERowLen = nullptr;
  TMyEdit* EAreal = nullptr;
  TMyEdit* EAntTre = nullptr;
  TMyBitBtn* BtnGetRow = nullptr;
  TMyCheck* CBlandesMedVann = nullptr;
  TMyEdit* ELiterPr100m = nullptr;
  TMyEdit* ELiterPrDaa = nullptr;
  TMyEdit* ETankVol = nullptr;
  // ---- product rows ----
  std::array<TMyEdit*, SproytMiddelRader> EMiddel{};
  std::array<TMyEdit*, SproytMiddelRader> EMengd{};
  std::array<TMyEdit*, SproytMiddelRader> EFrist{};
  std::array<TMyEdit*, SproytMiddelRader> EPris{};
  std::array<TMyEdit*, SproytMiddelRader> EPr100m{};
  std::array<TMyEdit*, SproytMiddelRader> EPrDa{};
  std::array<TMyEdit*, SproytMiddelRader> EPrTre{};
  // ---- nozzle states: output, speed, seconds per 100 m ----
  std::array<TMyEdit*, 3> ELPrMin{};
  std::array<TMyEdit*, 3> EKmh{};
  std::array<TMyEdit*, 3> ESec{};
  TMyEdit* ESum = nullptr;
  // ---- effect, time and note ----
  TMyRadio* REffectGood = nullptr;
  TMyRadio* REffectMedium = nullptr;
  TMyRadio* REffectBad = nullptr;
  TMyRadio* REffectNotRated = nullptr;
  TMyEdit* EKl1 = nullptr;
  TMyEdit* EKl2 = nullptr;
  QPlainTextEdit* MAnmerk = nullptr;
  TView* View1 = nullptr;
  TMyBitBtn* BtnHelp = nullptr;
};

// What Cancel gives back: the treatment and its field links as loaded.
struct TSproytLoadedTreatment {
  std::vector<std::uint8_t> Record;  // the record's bytes
  std::string Links;                 // the field links, "fp,fp,"
  bool LinksKnown = false;           // the links could be read
  // Keeps Loaded and, for a numbered treatment, reads its field links.
  void Take(const TSproytRecord& Loaded);
};

// The effect of the treatment (0 not rated, 1 good, 2 medium, 3 bad; any
// other value shows as not rated) into the radio buttons, and back.
void SproytEffectToForm(const TSproytFormControls& Form, std::uint8_t Effect);
std::uint8_t SproytEffectOfForm(const TSproytFormControls& Form);

// A product box pressed (released mouse) or typed into (a printable
// character): Open gets the row and the typed text (empty for the mouse)
// and the event is taken. False when the event is not for a product box.
bool SproytProductBoxEvent(const std::array<TMyEdit*, SproytMiddelRader>& Boxes,
                           QObject* Watched, QEvent* Event,
                           const std::function<void(int Row, const std::string& Typed)>& Open);
