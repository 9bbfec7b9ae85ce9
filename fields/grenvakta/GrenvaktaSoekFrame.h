#pragma once
// TGrenvaktaSoekFrame: one field of a yearly application inside the
// grower-analysis form: the fruit kind and up to three varieties and a
// pollinator with their trees, the distances, the ground work, the tree
// support, the cherry cover and the irrigation. Its controls are bound to
// field frame N (0-19) of the record through the form's builder, and all
// carry tag 1015 (read-only in a member's login).

#include <QGroupBox>

#include <array>
#include <vector>

#include "records/fields/GrenvaktaRecord.h"
#include "ui/forms/RecordEdit.h"

class TFKLookup;
class TMyCheck;
class TMyEdit;
class TMyRadio;

class TGrenvaktaSoekFrame : public QGroupBox {
  Q_OBJECT
 public:
  TGrenvaktaSoekFrame(QWidget* Parent, TRecordBuilder<TGrenvaktaRecord>& Fields, int N);

  int Index() const { return index_; }
  // Every control of the frame (for the locks of its application).
  const std::vector<QWidget*>& Controls() const { return controls_; }

  TFKLookup* FKArt;
  std::array<TFKLookup*, 4> FKSort{};  // varieties 1-3 and the pollinator
  std::array<TMyEdit*, 4> EAntall{};
  TMyEdit* EPlanteavstand;
  TMyEdit* ERadavstand;
  TMyCheck* CGrofting;
  TMyCheck* CPlanering;
  TMyCheck* CSprenging;
  std::vector<TMyRadio*> ROppstotting;
  std::vector<TMyRadio*> RDekke;
  std::vector<TMyRadio*> RVatning;
  TMyCheck* CGjodselvatning;

  // A new fruit kind becomes the master of the four variety choices and
  // empties them.
  void ArtChanged();

 private:
  int index_;
  std::vector<QWidget*> controls_;
};
