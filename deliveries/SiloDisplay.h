#pragma once
// The silo display: silos side by side, each a column of stacked layers
// (one layer per movement still in the silo, bottom first, its height in
// proportion to its kg and the silo's size), refreshed every second, with
// the rate in and out above each silo. A layer opens its movement on
// double-click and is moved into another silo by drag and drop under the
// mixing rules; "Tøm silo" empties a silo. The silos shown are a layout
// kept as a code of category "SD" in the code tables.
//
//   TSiloPanel       one layer
//   TSiloLayerArea   where a silo's layers stack, and where layers are dropped
//   TSiloFrame       one silo: its lookup, size, rates, layers and "Tøm silo"
//   TSiloTransferDlg how many kg a dropped layer moves
//   TSiloDisplay     the window ("Silovisning")
//
// User-interface thread only.

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deliveries/SiloDisplayCalc.h"
#include "foundation/entity/dBView.h"
#include "records/deliveries/SiloRecord.h"
#include "ui/forms/UMyLanForm.h"

class QLabel;
class QMimeData;
class QTimer;
class TDBLookup;
class TFKLookup;
class TStrFpList;
class TSiloFrame;
struct TScreenArgs;

// The data type of a layer being dragged (inside this program only).
inline constexpr const char* SiloLayerMimeType = "application/x-brimvalden-silo-layer";

// What a dragged layer carries.
struct TSiloDragData {
  std::int32_t MovementFp = 0;
  std::int32_t SiloFp = 0;      // the silo it is dragged from
  std::int32_t ProducerId = 0;
  std::string MainGroup;
  std::string SubGroup;
  std::int32_t Kg = 0;          // the whole number its kg label shows
};
// The drag's data as Qt carries it, and back; false for data of another kind.
QMimeData* SiloDragMime(const TSiloDragData& Data);
bool SiloDragDataOf(const QMimeData* Mime, TSiloDragData& Data);

// Runs a drag that a layer started (Source the layer, Mime its data, owned
// by the runner). Unset, a Qt drag runs (QDrag::exec); tests set it to
// deliver the drag to a silo as the window system would.
std::function<void(QWidget* Source, QMimeData* Mime)>& SiloDragRunner();

// ---------------------------------------------------------------------------
// TSiloPanel

class TSiloPanel : public QFrame {
  Q_OBJECT
 public:
  TSiloPanel(QWidget* Area, TSiloFrame* Frame, const TSiloLayerLine& Line, int LayerIndex);
  ~TSiloPanel() override;

  TSiloLayerLine Line;          // the list line's values
  std::int32_t FrameSiloFp = 0;
  int LayerIndex = 0;           // 0 = bottom
  bool Seen = false;            // placed in the current refresh
  QLabel* TextLabel = nullptr;  // four lines, centred, word-wrapped; also the hint
  QLabel* KgLabel = nullptr;    // on the frame, right of the layer

  // Whether the mouse is down on the layer, ready to drag at its first move.
  bool Armed() const { return armed_; }

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  TSiloFrame* frame_;
  QPointer<QLabel> kgGuard_;
  bool armed_ = false;
};

// ---------------------------------------------------------------------------
// TSiloLayerArea

class TSiloLayerArea : public QWidget {
  Q_OBJECT
 public:
  TSiloLayerArea(TSiloFrame* Frame, QWidget* Parent);

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  // Whether the frame takes the drag (another silo and the mix allowed).
  bool Takes(const QMimeData* Mime) const;
  TSiloFrame* frame_;
};

// ---------------------------------------------------------------------------
// TSiloFrame

class TSiloFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TSiloFrame(QWidget* Parent);
  ~TSiloFrame() override;

  TDBLookup* LookupSilo;      // the silos (view type 1002)
  QLabel* LMax;               // the size, " Kg"
  QLabel* LRateIn;            // kg per minute in; blank when none
  QLabel* LRateOut;           // kg per minute out; blank when none
  TSiloLayerArea* LayerArea;
  TMyBitBtn* BtnTom;          // "Tøm silo"

  std::int32_t SiloFp() const { return siloFp_; }
  const std::string& SiloName() const { return siloName_; }
  std::int32_t Size() const { return size_; }
  bool TemporaryStorage() const { return temporary_; }
  int LayerCount() const { return layerCount_; }
  double TotalKg() const { return totalKg_; }
  // The layers shown, bottom first.
  const std::vector<TSiloPanel*>& Panels() const { return panels_; }

  // A silo changed: frame, silo record number, name.
  std::function<void(TSiloFrame*, std::int32_t, const std::string&)> OnSiloChanged;
  // The bottom layer's delivery changed: frame, delivery record number,
  // price group name, the integer of column 13, movement record number.
  std::function<void(TSiloFrame*, std::int32_t, const std::string&, std::int32_t, std::int32_t)>
      OnBottomLayerChanged;
  // Set by the display: a layer starts a drag; a layer was dropped here.
  std::function<void(TSiloFrame*, TSiloPanel*)> OnStartDrag;
  std::function<void(TSiloFrame*, const TSiloDragData&)> OnDrop;

  // Shows the silo: its size, number, name and temporary-storage flag.
  void ShowSilo(const TSiloRecord& Silo);
  // The silo chosen in the lookup (Fp 0: none).
  void ChooseSilo(std::int32_t Fp, const std::string& Name);
  // One refresh: BeginRefresh, AddLayer for each line of the silo in list
  // order, EndRefresh.
  void BeginRefresh();
  void AddLayer(const TSiloLayerLine& Line);
  void EndRefresh();
  // Frees every layer (rebuilt by the next refresh).
  void RemoveLayers();
  // The mixing check of a layer dropped here.
  TSiloMix CanAccept(std::int32_t Producer, const std::string& MainGroup,
                     const std::string& SubGroup) const;
  // The movement of a layer in its edit form; the layers are rebuilt once
  // the form closes. The form, or null.
  QWidget* OpenLayer(TSiloPanel* Panel);
  // "Tøm silo": the emptying dialog, modal.
  void EmptySilo();
  // The point size of the layers' texts.
  void SetTextPointSize(int Points);

  // For the panels.
  void StartDrag(TSiloPanel* Panel);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void PlaceControls();
  void PlaceKgLabel(TSiloPanel* Panel);
  void FreePanelsFrom(std::size_t Index);

  std::int32_t siloFp_ = 0;
  std::string siloName_;
  std::int32_t size_ = 10000;
  bool temporary_ = false;
  int layerCount_ = 0;
  int stackedHeight_ = 0;
  double totalKg_ = 0;
  std::int32_t bottomMovement_ = 0;
  std::int32_t bottomDelivery_ = 0;
  int textPoints_ = 8;
  std::vector<TSiloPanel*> panels_;
};

// ---------------------------------------------------------------------------
// TSiloTransferDlg

class TSiloTransferDlg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TSiloTransferDlg(QWidget* Owner, const std::string& TargetName, std::int32_t Total);

  TMyEdit* ETil;       // the target silo
  TMyEdit* ETotalt;    // the layer's kg
  TMyEdit* EOverfor;   // the kg to move; preset with the total
  TMyEdit* ERest;      // total less the kg to move

  // The whole kg to move, and what stays.
  std::int32_t Kg() const;
  std::int32_t Rest() const;
  bool IsChanged() override { return false; }

 private:
  void UpdateRest();
  std::int32_t total_;
};

// ---------------------------------------------------------------------------
// TSiloDisplay

class TSiloDisplay : public TMyOverlappedForm, public TEntityWindow {
  Q_OBJECT
 public:
  // Layout: the layout loaded at start ("STANDARD" from the menu).
  explicit TSiloDisplay(QWidget* Owner, const std::string& Layout = "STANDARD");
  ~TSiloDisplay() override;

  TFKLookup* FKLayout;     // category "SD"
  TMyBitBtn* BtnLagre;     // "Lagre"
  TMyBitBtn* BtnLeggTil;   // "Legg til silo"
  QWidget* FramePanel;     // the frames, side by side
  QTimer* RefreshTimer;    // 1000 ms
  std::vector<TSiloFrame*> Frames;

  // Where the contents list comes from: unset, the server's movement table
  // (view type 1003, view number 11, all silos). False when it failed.
  std::function<bool(TStrFpList&)> ListSource;

  // One refresh of every frame (what each tick of the timer does); false
  // when the list could not be had (the layers stay as they were).
  bool Refresh();
  // Shows the silos of the layout Code, packed from the left.
  void LoadLayout(const std::string& Code);
  // "Legg til silo": a new frame right of the last.
  TSiloFrame* AddFrame();
  // "Lagre": the silos shown stored as the layout in the lookup (created as
  // "STANDARD" when it is blank or unknown). True when stored.
  bool SaveLayout();

  // A layer of Source dropped on Target: the checks, the transfer dialog
  // and the transfer.
  void DropLayer(TSiloFrame* Target, const TSiloDragData& Data);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void Tick();
  void StartLayerDrag(TSiloPanel* Panel);
  // Moves Kg of the layer into Target; what stays in the source is Rest.
  bool Transfer(TSiloFrame* Target, const TSiloDragData& Data, std::int32_t Kg,
                std::int32_t Rest);
  void WireFrame(TSiloFrame* Frame);
  void PlaceFrames();

  bool addingFrame_ = false;
  bool busy_ = false;    // a drag or a drop holds the refresh
  int startClientW_ = 0;
  int startClientH_ = 0;
  int startFrameW_ = 0;
  int startFrameH_ = 0;
};

// The starter's screens: "TSiloDisplay" and "TSiloRunDisplay".
void RegisterSiloDisplayScreens();
