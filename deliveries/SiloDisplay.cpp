// The silo display: frames of stacked layers, drag and drop between silos,
// layouts in the code tables.

#include "deliveries/SiloDisplay.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

#include "codes/MyFK.h"
#include "codes/MyFK2.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloDisplayRun.h"
#include "deliveries/SiloForms.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "ui/forms/ColourBox.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The column right of the layers that holds the size and the kg labels.
constexpr int kKgColumn = 64;
// Rows of the frame: the lookup, the rates, the button.
constexpr int kLookupHeight = 24;
// PlaceControls also gives LMax this height, and AddLayer takes its label height from LMax. A
// layer's text field, four labels high, is therefore 4 * 18 = 72 pixels.
constexpr int kRateHeight = 18;
constexpr int kButtonHeight = 26;
constexpr int kGap = 2;
// The greys of layers without a variety colour (odd and even layers).
const QColor kSilver(192, 192, 192);
// Layers count from 0 at the bottom, so without a variety colour the bottom layer gets this grey,
// the next one silver, and so on upwards.
const QColor kMedGray(160, 160, 164);

// Says that "Lagre" stored nothing (the code tables refused it); false.
bool LayoutNotSaved() {
  UiBridge().MessageDlg(LanText("¦Silooppsettet ble ikke lagret. Å endre forkortelser krever "
                                "tilgang til oppsett av forkortelser.¦The silo layout was not "
                                "saved. Changing codes needs the right to set up codes.¦"
                                "Silooppsettet vart ikkje lagra. Å endre forkortingar krev "
                                "tilgang til oppsett av forkortingar.¦¦"),
                        TMsgDlgType::Warning, mbOK);
  // The fixed false lets SaveLayout return this call directly, or put it after a failed write with
  // "||".
  return false;
}

// StartLayerDrag reads a layer's kg back out of a label with this text, so a change of the format
// here also reaches the drag data.
std::string KgText(double Kg) { return FloatText(0, Kg) + " Kg"; }

// A rate of 0 or less gives an empty text, which leaves the rate label blank.
std::string RateText(double Rate) { return Rate > 0 ? FloatText(0, Rate) + " kg/min" : ""; }

// The refresh runs about once a second, so a label whose text is unchanged is left alone.
void SetLabelText(QLabel* Label, const std::string& Text) {
  const QString t = QString::fromStdString(Text);
  if (Label->text() != t) Label->setText(t);
}

// The colour of a variety in the code tables; 0 when none.
std::int32_t VarietyColourOf(const std::string& SubGroup) {
  // The cast gives null both when the code table object is not there yet and when it is of another
  // class. Either way the answer is 0, and the layer falls back to a grey.
  auto* codes = dynamic_cast<TdBFK2*>(dBFK);
  if (StrIsBlank(SubGroup) || !codes || codes->TableNo <= 0) return 0;
  return codes->VarietyColour(SubGroup);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drag data

QMimeData* SiloDragMime(const TSiloDragData& Data) {
  // The fields go into the stream without names or tags, so their order and types must match what
  // SiloDragDataOf reads. A field added here has to be added there at the same place. The caller
  // takes over the returned object; in StartLayerDrag it is passed on to the QDrag, which then
  // owns it.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << qint32(Data.MovementFp) << qint32(Data.SiloFp) << qint32(Data.ProducerId)
      << QString::fromStdString(Data.MainGroup) << QString::fromStdString(Data.SubGroup)
      << qint32(Data.Kg);
  auto* mime = new QMimeData;
  mime->setData(SiloLayerMimeType, bytes);
  return mime;
}

// Data is filled only after the whole stream has been read and accepted. On false it keeps the
// values it had.
bool SiloDragDataOf(const QMimeData* Mime, TSiloDragData& Data) {
  if (!Mime || !Mime->hasFormat(SiloLayerMimeType)) return false;
  QByteArray bytes = Mime->data(SiloLayerMimeType);
  QDataStream in(&bytes, QIODevice::ReadOnly);
  qint32 movement = 0, silo = 0, producer = 0, kg = 0;
  QString main, sub;
  in >> movement >> silo >> producer >> main >> sub >> kg;
  // Data that ends too early sets the stream's status to an error, so a truncated layer is refused
  // here. So is a movement number of 0 or less, since Transfer needs a real record to read.
  if (in.status() != QDataStream::Ok || movement <= 0) return false;
  Data.MovementFp = movement;
  Data.SiloFp = silo;
  Data.ProducerId = producer;
  Data.MainGroup = main.toStdString();
  Data.SubGroup = sub.toStdString();
  Data.Kg = kg;
  return true;
}

// The reference lets a caller put in a function of its own that carries out the drag. While it is
// empty, as at the start, StartLayerDrag runs an ordinary QDrag.
std::function<void(QWidget*, QMimeData*)>& SiloDragRunner() {
  static std::function<void(QWidget*, QMimeData*)> runner;
  return runner;
}

// ---------------------------------------------------------------------------
// TSiloPanel

TSiloPanel::TSiloPanel(QWidget* Area, TSiloFrame* Frame, const TSiloLayerLine& LineValues,
                       int Index)
    : QFrame(Area), Line(LineValues), FrameSiloFp(Frame->SiloFp()), LayerIndex(Index),
      frame_(Frame) {
  setObjectName("SiloLayer" + QString::number(Index));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  // A variety colour wins over the greys. With colour 0 the index decides: index 1 is odd and
  // gives silver, index 2 is even and gives the darker grey, so neighbouring layers can be told
  // apart.
  std::int32_t colour = VarietyColourOf(Line.SubGroup);
  QPalette p = palette();
  p.setColor(QPalette::Window, colour != 0 ? TColorBox::ColourOf(colour)
                                           : (Index % 2 == 1 ? kSilver : kMedGray));
  setPalette(p);
  TextLabel = new QLabel(this);
  TextLabel->setObjectName("LayerText");
  TextLabel->setAlignment(Qt::AlignCenter);
  TextLabel->setWordWrap(true);
  // The text passes the mouse on to the layer (drag and double-click).
  TextLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QString text = QString::fromStdString(SiloLayerText(Line));
  TextLabel->setText(text);
  setToolTip(text);
  // This label is a child of the frame and not of the layer, because it stands in the column to
  // the right of the layer area. A label inside the layer would be cut off at the layer's edge.
  // The destructor must therefore free it separately.
  KgLabel = new QLabel(Frame);
  KgLabel->setObjectName("LayerKg");
  KgLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  kgGuard_ = KgLabel;
}

TSiloPanel::~TSiloPanel() {
  // The kg label stands on the frame; the frame may have freed it already.
  if (kgGuard_) delete kgGuard_.data();
}

void TSiloPanel::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) armed_ = true;
  QFrame::mousePressEvent(Event);
}

void TSiloPanel::mouseMoveEvent(QMouseEvent* Event) {
  // The first move with the button down starts the drag, without a threshold.
  if (armed_) {
    // Disarmed before the drag starts, because the drag takes over the mouse and the release may
    // not come back to this layer. Otherwise a later move without a button could start a second
    // drag. Nothing of the layer is touched after StartDrag returns.
    armed_ = false;
    frame_->StartDrag(this);
    return;
  }
  QFrame::mouseMoveEvent(Event);
}

void TSiloPanel::mouseReleaseEvent(QMouseEvent* Event) {
  armed_ = false;
  QFrame::mouseReleaseEvent(Event);
}

void TSiloPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The first press of the double-click may have armed the layer. Without this, moving the mouse
  // while the edit form opens could start a drag.
  armed_ = false;
  if (Event->button() == Qt::LeftButton) {
    frame_->OpenLayer(this);
    return;
  }
  QFrame::mouseDoubleClickEvent(Event);
}

// ---------------------------------------------------------------------------
// TSiloLayerArea

TSiloLayerArea::TSiloLayerArea(TSiloFrame* Frame, QWidget* Parent) : QWidget(Parent), frame_(Frame) {
  setObjectName("LayerArea");
  setAcceptDrops(true);
}

// A drop needs readable layer data, a frame that shows a silo, and a silo other than the one the
// layer comes from. Two frames showing the same silo thus refuse each other's layers. Last comes
// the mixing check against the layers now shown in the frame.
bool TSiloLayerArea::Takes(const QMimeData* Mime) const {
  TSiloDragData d;
  if (!SiloDragDataOf(Mime, d) || frame_->SiloFp() <= 0 || d.SiloFp == frame_->SiloFp())
    return false;
  return frame_->CanAccept(d.ProducerId, d.MainGroup, d.SubGroup).Allowed;
}

// Qt sends no move or drop events to a widget that ignored the enter event, so the answer must be
// given here already. Accepting is what lets dropEvent be reached.
void TSiloLayerArea::dragEnterEvent(QDragEnterEvent* Event) {
  if (Takes(Event->mimeData()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TSiloLayerArea::dragMoveEvent(QDragMoveEvent* Event) {
  if (Takes(Event->mimeData()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TSiloLayerArea::dropEvent(QDropEvent* Event) {
  TSiloDragData d;
  // Takes reads the data into a variable of its own, so it is read once more here to get the
  // values for the transfer.
  if (!Takes(Event->mimeData()) || !SiloDragDataOf(Event->mimeData(), d)) {
    Event->ignore();
    return;
  }
  Event->acceptProposedAction();
  // Handled once the drag has ended: the transfer asks in a dialog of its own.
  QPointer<TSiloFrame> frame(frame_);
  // The data is copied into the function, since the event and its mime data are gone by the time
  // it runs. If the area is deleted first, the timer drops the call; the guarded pointer covers
  // the frame.
  QTimer::singleShot(0, this, [frame, d] {
    if (frame && frame->OnDrop) frame->OnDrop(frame, d);
  });
}

// ---------------------------------------------------------------------------
// TSiloFrame

TSiloFrame::TSiloFrame(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::StyledPanel);
  LookupSilo = new TDBLookup(this);
  LookupSilo->setObjectName("LookupSilo");
  LookupSilo->CViewType = SiloView::ListType;
  if (dBSilo) LookupSilo->SetTableNo(dBSilo->TableNo);
  LookupSilo->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    ChooseSilo(Fp, Text);
  };
  LMax = new QLabel(this);
  LMax->setObjectName("LMax");
  LMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LRateIn = new QLabel(this);
  LRateIn->setObjectName("LRateIn");
  LRateOut = new QLabel(this);
  LRateOut->setObjectName("LRateOut");
  LRateOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LayerArea = new TSiloLayerArea(this, this);
  BtnTom = NamedButton(this, "BtnTom", "Tøm silo", "Empty silo", "Tøm silo");
  BtnTom->SetHints("Sett silo som tom ved å sette dato ut på eventulle partier i silo.",
                   "Set silo to empty be setting item date out",
                   "Sett silo som tom ved å sette dato ut på eventulle partier i silo.");
  BtnTom->SetLan(CurrentLan);
  connect(BtnTom, &QPushButton::clicked, this, [this] { EmptySilo(); });
  SetLabelText(LMax, KgText(size_));
  resize(200, 460);
  // A resize of a hidden widget sends its resize event later, when the widget is shown. The
  // controls are placed here at once, so that the layer area has a real height for AddLayer to
  // work with.
  PlaceControls();
}

TSiloFrame::~TSiloFrame() = default;

void TSiloFrame::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  PlaceControls();
}

// Worked through for a frame of 200 x 460: the rates start at 2 + 24 + 2 = 28, the layer area at
// 28 + 18 + 2 = 48 and the button at 460 - 2 - 26 = 432. The area is then 432 - 2 - 48 = 382 high
// and 200 - 4 - 64 = 132 wide. In a very small frame the area shrinks to 0 and not below.
void TSiloFrame::PlaceControls() {
  const int w = width(), h = height();
  LookupSilo->setGeometry(kGap, kGap, w - 2 * kGap, kLookupHeight);
  const int rateTop = kGap + kLookupHeight + kGap;
  LRateIn->setGeometry(kGap, rateTop, (w - 2 * kGap) / 2, kRateHeight);
  LRateOut->setGeometry(w / 2, rateTop, w - w / 2 - kGap, kRateHeight);
  const int areaTop = rateTop + kRateHeight + kGap;
  const int buttonTop = h - kGap - kButtonHeight;
  BtnTom->setGeometry(kGap, buttonTop, w - 2 * kGap, kButtonHeight);
  const int areaHeight = std::max(0, buttonTop - kGap - areaTop);
  LayerArea->setGeometry(kGap, areaTop, std::max(0, w - 2 * kGap - kKgColumn), areaHeight);
  LMax->setGeometry(LayerArea->geometry().right() + 1, areaTop, kKgColumn - kGap, kRateHeight);
  // Layers already there follow the new width at once but keep their top and height. Those depend
  // on the height of the area and are worked out again by AddLayer at the next refresh.
  for (TSiloPanel* p : panels_) {
    p->setGeometry(1, p->y(), std::max(0, LayerArea->width() - 2), p->height());
    p->TextLabel->setGeometry(4, p->TextLabel->y(), std::max(0, p->width() - 8),
                              p->TextLabel->height());
    PlaceKgLabel(p);
  }
}

void TSiloFrame::PlaceKgLabel(TSiloPanel* Panel) {
  // The label's position counts from the frame and the layer's from the area, so the top of the
  // area is added: a layer at 282 in an area at 48 gets its label at 330.
  Panel->KgLabel->setGeometry(LMax->x(), LayerArea->y() + Panel->y(), LMax->width(),
                              LMax->height());
  Panel->KgLabel->show();
}

// Takes over the silo's values but leaves the layers standing. A caller that changes the silo must
// call RemoveLayers as well, as ChooseSilo and LoadLayout do.
void TSiloFrame::ShowSilo(const TSiloRecord& Silo) {
  size_ = Silo.Storrelse;
  siloFp_ = Silo.Header.RecNo;
  siloName_ = Silo.Navn.get();
  temporary_ = Silo.Mellomlager == 1;
  SetLabelText(LMax, KgText(size_));
  if (dBSilo) LookupSilo->SetValue(dBSilo->TableNo, siloName_, siloFp_);
}

void TSiloFrame::ChooseSilo(std::int32_t Fp, const std::string& Name) {
  // Forgetting the bottom layer makes the first AddLayer for the new silo report its delivery
  // through OnBottomLayerChanged, even when it is the same delivery as in the silo before.
  bottomMovement_ = 0;
  bottomDelivery_ = 0;
  siloFp_ = Fp;
  siloName_ = Name;
  TSiloRecord s{};
  // With no silo chosen, or a record that cannot be read, the number becomes 0. The frame then
  // gets no layers from the refresh, takes no drops, and EmptySilo does nothing.
  if (Fp > 0 && dBSilo && dBSilo->GetRecord(Fp, &s))
    ShowSilo(s);
  else
    siloFp_ = 0;
  RemoveLayers();
  if (OnSiloChanged) OnSiloChanged(this, siloFp_, siloName_);
}

// Frees from the top down, so the indexes of the layers that stay do not change. With five layers,
// an Index of 2 keeps layers 0 and 1. Each layer's destructor takes its kg label along.
void TSiloFrame::FreePanelsFrom(std::size_t Index) {
  while (panels_.size() > Index) {
    delete panels_.back();
    panels_.pop_back();
  }
}

void TSiloFrame::RemoveLayers() {
  FreePanelsFrom(0);
  layerCount_ = 0;
  stackedHeight_ = 0;
  totalKg_ = 0;
  // AddLayer may have hidden the size behind a high layer's kg; with no layers left it must be
  // visible again.
  LMax->show();
}

// The first step of a refresh: BeginRefresh, then AddLayer once for each layer from the bottom up,
// then EndRefresh. The panels are kept here so that AddLayer can use them again, which avoids
// flicker and keeps a layer that has not changed.
void TSiloFrame::BeginRefresh() {
  layerCount_ = 0;
  stackedHeight_ = 0;
  totalKg_ = 0;
  for (TSiloPanel* p : panels_) p->Seen = false;
}

// Places one layer on top of those already placed in this refresh. In an area 382 high, a first
// layer of height 100 gets top 382 - 0 - 100 = 282, and a second of height 50 gets top 382 - 100 -
// 50 = 232. The order of the calls is thus the order in the silo.
void TSiloFrame::AddLayer(const TSiloLayerLine& Line) {
  const int n = layerCount_;
  if (n == 0) {
    // Compared by delivery and not by movement: another movement of the same delivery at the
    // bottom is not reported. The check must come before the fields below are updated.
    if (Line.DeliveryFp != bottomDelivery_ && OnBottomLayerChanged)
      OnBottomLayerChanged(this, Line.DeliveryFp, Line.PriceGroupName, Line.Column13,
                           Line.MovementFp);
    bottomMovement_ = Line.MovementFp;
    bottomDelivery_ = Line.DeliveryFp;
  }
  const int areaHeight = LayerArea->height();
  const int height = SiloLayerHeight(Line.Kg, size_, areaHeight);
  // Each layer overwrites the rates, so after a refresh the labels show those of the top layer.
  SetLabelText(LRateIn, RateText(Line.RateIn));
  SetLabelText(LRateOut, RateText(Line.RateOut));
  const int top = areaHeight - stackedHeight_ - height;
  const int labelHeight = LMax->height();
  TSiloPanel* panel = nullptr;
  const auto index = static_cast<std::size_t>(n);
  if (index < panels_.size() && panels_[index]->Line.MovementFp == Line.MovementFp) {
    // The same movement: moved and resized only.
    panel = panels_[index];
    panel->Line = Line;
    panel->setGeometry(1, top, std::max(0, LayerArea->width() - 2), height);
  } else {
    // Another movement here: this layer and every one above it are new.
    FreePanelsFrom(index);
    panel = new TSiloPanel(LayerArea, this, Line, n);
    QFont f = panel->TextLabel->font();
    f.setPointSize(textPoints_);
    panel->TextLabel->setFont(f);
    panel->setGeometry(1, top, std::max(0, LayerArea->width() - 2), height);
    panels_.push_back(panel);
    panel->show();
  }
  // Centres a text field of four label heights on the middle of the layer. A layer 100 high with
  // labels of 18 gives top 50 - 36 = 14 and height 72. In a low layer the top goes below 0 and the
  // layer cuts off the field at both ends.
  panel->TextLabel->setGeometry(4, height / 2 - 2 * labelHeight, std::max(0, panel->width() - 8),
                                4 * labelHeight);
  panel->Seen = true;
  // The kg label must be in place before the check further down compares its top with the lower
  // edge of LMax. With LMax at 48 and 18 high, a label at 66 or lower leaves the size visible.
  PlaceKgLabel(panel);
  const std::string kg = KgText(Line.Kg);
  SetLabelText(panel->KgLabel, kg);
  // The size is hidden while the top layer's kg stands over it.
  LMax->setVisible(panel->KgLabel->y() >= LMax->y() + LMax->height());
  stackedHeight_ = areaHeight - top;
  ++layerCount_;
  totalKg_ += Line.Kg;
}

void TSiloFrame::EndRefresh() {
  // Counting is enough because AddLayer marks the panels without gaps from index 0. With four
  // panels of which the lowest two were seen, keep is 2 and the upper two are freed.
  std::size_t keep = 0;
  for (TSiloPanel* p : panels_)
    if (p->Seen) ++keep;
  // The layers not seen are the ones above the last placed (a layer whose
  // movement changed freed everything above it already).
  FreePanelsFrom(keep);
  // In an empty silo no AddLayer has set the labels, so the rates of the last layer that was there
  // would otherwise stay.
  if (layerCount_ == 0) {
    SetLabelText(LRateIn, "");
    SetLabelText(LRateOut, "");
    LMax->show();
  }
}

// Judges by the layers on the screen, that is by the last refresh, without asking the server. This
// makes it cheap enough to be called for each mouse move of a drag.
TSiloMix TSiloFrame::CanAccept(std::int32_t Producer, const std::string& MainGroup,
                               const std::string& SubGroup) const {
  std::vector<TSiloLayerKind> layers;
  layers.reserve(panels_.size());
  for (const TSiloPanel* p : panels_)
    layers.push_back({p->Line.ProducerId, p->Line.MainGroup, p->Line.SubGroup, p->Line.ProducerName});
  return SiloCanAccept(layers, temporary_, Producer, MainGroup, SubGroup);
}

QWidget* TSiloFrame::OpenLayer(TSiloPanel* Panel) {
  if (!Panel || !dBSiloInnUt) return nullptr;
  // The form opens 100 pixels right of and below the frame's top left corner on the screen. The
  // call below takes the y value before the x value.
  const QPoint at = mapToGlobal(QPoint(0, 0)) + QPoint(100, 100);
  TRecordEditForm* form = dBSiloInnUt->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(window()),
                                                        Panel->Line.MovementFp, at.y(), at.x(), "");
  auto* w = dynamic_cast<QWidget*>(form);
  if (!w) return nullptr;
  QPointer<TSiloFrame> self(this);
  // AddLayer keeps the text and colour of a panel whose movement number is the same, so a change
  // made in the form would not show there. Removing the layers when the form is gone makes the
  // next refresh build them anew from the changed record.
  connect(w, &QObject::destroyed, this, [self] {
    if (self) self->RemoveLayers();
  });
  form->ShowForm();
  w->show();
  return w;
}

void TSiloFrame::EmptySilo() {
  if (siloFp_ <= 0) return;
  QWidget* form = window();
  // The total is the sum of the layers from the last refresh, rounded to whole kg.
  TSiloEmptyOrTransfer dlg(form, siloFp_, siloName_, std::round(totalKg_));
  // The dialog lives on the stack and must not delete itself when it closes.
  dlg.SetFreeOnClose(false);
  dlg.move(mapTo(form, QPoint(0, 0)).x() + form->x(), form->y() + 100);
  dlg.ShowModal();
}

void TSiloFrame::SetTextPointSize(int Points) {
  // PlaceFrames can arrive at 0 points for a very narrow window, and a font size must be above 0.
  // The size is also remembered for layers that AddLayer makes later.
  textPoints_ = std::max(1, Points);
  for (TSiloPanel* p : panels_) {
    QFont f = p->TextLabel->font();
    if (f.pointSize() == textPoints_) continue;
    f.setPointSize(textPoints_);
    p->TextLabel->setFont(f);
    p->TextLabel->setGeometry(4, p->TextLabel->y(), std::max(0, p->width() - 8),
                              p->TextLabel->height());
  }
}

void TSiloFrame::StartDrag(TSiloPanel* Panel) {
  if (OnStartDrag) OnStartDrag(this, Panel);
}

// ---------------------------------------------------------------------------
// TSiloTransferDlg

TSiloTransferDlg::TSiloTransferDlg(QWidget* Owner, const std::string& TargetName,
                                   std::int32_t Total)
    : TOverlappedEditForm(Owner), total_(Total) {
  setObjectName("SiloTransferDlg");
  SetLanCaptions("Overfør", "Transfer", "Overfør");
  auto* rows = new QWidget(this);
  auto* grid = new QGridLayout(rows);
  // Makes one row of caption, field and unit, and returns the field. Each row gets a unit so that
  // the columns line up; the one in the name row is hidden afterwards.
  auto row = [&](int r, const char* Name, const char* Bokmal, const char* English,
                 FDataTypeItems Type) {
    TMyEdit* e = NamedEdit(rows, Name, 120, Type);
    grid->addWidget(NamedLabel(rows, "", Bokmal, English, Bokmal), r, 0);
    grid->addWidget(e, r, 1);
    grid->addWidget(NamedLabel(rows, "", "kg", "kg", "kg"), r, 2);
    return e;
  };
  ETil = row(0, "ETil", "Til", "To", eString);
  ETotalt = row(1, "ETotalt", "Totalt", "Total", eInt);
  EOverfor = row(2, "EOverfor", "Overfør", "Transfer", eInt);
  ERest = row(3, "ERest", "Rest", "Remaining", eInt);
  // The unit stands by the kg fields only.
  if (auto* unit = grid->itemAtPosition(0, 2)) unit->widget()->hide();
  ETil->SetStr(TargetName);
  ETotalt->SetInt(Total);
  // The whole amount is suggested, which is why the rest starts at 0.
  EOverfor->SetInt(Total);
  EOverfor->SetAllowNegative(false);
  ERest->SetStr("0");
  for (TMyEdit* e : {ETil, ETotalt, ERest}) e->SetEditable(false);
  // Connected after the start values are set, so that filling in the fields does not run
  // UpdateRest.
  connect(EOverfor, &QLineEdit::textChanged, this, [this] { UpdateRest(); });
  BtnOK->SetLanCaptions("¦Overfør¦Transfer¦Overfør¦¦");
  BtnOK->SetLan(CurrentLan);
  // No outer layout sizes the rows, so they must get their size here, before the button places and
  // the window size are worked out from it. With rows 100 high placed at 8, their last line is 107
  // and the buttons start at 117.
  rows->adjustSize();
  rows->move(8, 8);
  const int bottom = rows->geometry().bottom() + 10;
  // The window gets its size first and the buttons their place after: the
  // buttons keep their distance to the bottom edge when the window is sized.
  resize(std::max(rows->width() + 16, 8 + 2 * BtnOK->width() + 8 + 8),
         bottom + BtnOK->height() + 10);
  BtnCancel->move(8, bottom);
  BtnOK->move(BtnCancel->geometry().right() + 8, bottom);
  SetAnchors(BtnCancel, AnchorsOf(BtnCancel));
  SetAnchors(BtnOK, AnchorsOf(BtnOK));
  // The rows and buttons are placed by hand: the window keeps room for them.
  setMinimumSize(size());
  EOverfor->setFocus();
  EOverfor->selectAll();
}

// Text that is not a number, and a negative number, count as 0. Transfer stores nothing for 0 kg.
std::int32_t TSiloTransferDlg::Kg() const {
  std::int32_t kg = 0;
  return ParseIntText(EOverfor->GetStr(), kg) ? std::max(0, kg) : 0;
}

std::int32_t TSiloTransferDlg::Rest() const { return SiloTransferRest(total_, Kg()); }

// Runs on each change of the text. While the field holds no number, as when it has just been
// emptied, the last rest stays. The subtraction is done in 64 bits so it cannot overflow, and the
// field shows a negative rest when too much is typed: 500 in total and 600 typed gives -100.
void TSiloTransferDlg::UpdateRest() {
  std::int32_t kg = 0;
  if (EOverfor->HoldsNumber() && ParseIntText(EOverfor->GetStr(), kg))
    ERest->SetStr(std::to_string(static_cast<std::int64_t>(total_) - kg));
}

// ---------------------------------------------------------------------------
// TSiloDisplay

TSiloDisplay::TSiloDisplay(QWidget* Owner, const std::string& Layout) : TMyOverlappedForm(Owner) {
  setObjectName("SiloDisplay");
  SetLanCaptions("Silovisning", "Silo display", "Silovisning");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  FKLayout = new TFKLookup(this);
  FKLayout->setObjectName("FKLayout");
  FKLayout->SetFKCode(FKSiloLayout);
  FKLayout->setFixedWidth(130);
  bar->addWidget(FKLayout);
  BtnLagre = NamedButton(this, "BtnLagre", "Lagre", "Save", "Lagre");
  BtnLeggTil = NamedButton(this, "BtnLeggTil", "Legg til silo", "Add silo", "Legg til silo");
  bar->addWidget(BtnLagre);
  bar->addWidget(BtnLeggTil);
  bar->addStretch(1);
  outer->addLayout(bar);
  FramePanel = new QWidget(this);
  FramePanel->setObjectName("FramePanel");
  outer->addWidget(FramePanel, 1);
  connect(BtnLagre, &QPushButton::clicked, this, [this] { SaveLayout(); });
  connect(BtnLeggTil, &QPushButton::clicked, this, [this] { AddFrame(); });
  FKLayout->OnFKChanged = [this](TFKLookup*) {
    // The window is not visible while the constructor runs, so SetItem there does not load the
    // layout through this function. The constructor calls LoadLayout itself.
    if (isVisible() && FKLayout->isVisible()) LoadLayout(FKLayout->Text());
  };

  auto* first = new TSiloFrame(FramePanel);
  first->setObjectName("Silo0");
  WireFrame(first);
  Frames.push_back(first);
  resize(std::max(first->width() + 40, 360), first->height() + 50);
  // Without this the layout would be carried out later, and the panel sizes read below would not
  // be the real ones.
  layout()->activate();
  first->move(0, 0);
  first->resize(first->width(), FramePanel->height());
  // These four sizes are the base that PlaceFrames scales from. They must be taken before
  // LoadLayout, which can add frames and widen the window.
  startClientW_ = FramePanel->width();
  startClientH_ = FramePanel->height();
  startFrameW_ = first->width();
  startFrameH_ = first->height();

  FKLayout->SetItem(Layout);
  LoadLayout(Layout);

  RefreshTimer = new QTimer(this);
  RefreshTimer->setInterval(1000);
  connect(RefreshTimer, &QTimer::timeout, this, [this] { Tick(); });
  RefreshTimer->start();
}

TSiloDisplay::~TSiloDisplay() = default;

void TSiloDisplay::WireFrame(TSiloFrame* Frame) {
  Frame->OnStartDrag = [this](TSiloFrame*, TSiloPanel* Panel) { StartLayerDrag(Panel); };
  Frame->OnDrop = [this](TSiloFrame* Target, const TSiloDragData& Data) { DropLayer(Target, Data); };
  // A child made after its parent was shown stays hidden until it is shown itself, as happens with
  // frames added later.
  Frame->show();
}

void TSiloDisplay::Tick() {
  // Set while a drag or a transfer is running; a refresh then could free the layers in use.
  if (busy_) return;
  // The timer stands while the refresh asks the server, so that ticks never
  // overlap; it goes on afterwards, also after a failure.
  const bool running = RefreshTimer->isActive();
  RefreshTimer->stop();
  Refresh();
  if (running && !busy_) RefreshTimer->start();
}

// Reads one list with the contents of all silos and shares it out to the frames, so the number of
// requests does not grow with the number of frames. When the list cannot be read, the frames are
// left as they are and the old layers stay visible.
bool TSiloDisplay::Refresh() {
  TStrFpList list;
  bool read = false;
  if (ListSource)
    read = ListSource(list);
  else if (dBSiloInnUt && dBSiloInnUt->TableNo > 0)
    read = dBSiloInnUt->RequestList(SiloInnUtView::ContentsType, SiloInnUtView::ContentsNo, 0, 0,
                                    0, 0, "", list, false);
  if (!read) return false;
  std::vector<TSiloLayerLine> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()));
  for (std::int32_t i = 0; i < list.Count(); ++i)
    lines.push_back(SiloLayerOfLine(list.LineTextView(i), list.GetFp(i)));
  // The sort decides the order in each silo, since AddLayer stacks in the order it is called. It
  // must be stable: lines with equal keys keep the list's order and do not change places at
  // random, which would make AddLayer rebuild the panels.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TSiloLayerLine& a, const TSiloLayerLine& b) { return a.SortKey < b.SortKey; });
  // The frame of each silo shown: the last of several showing the same.
  std::map<std::int32_t, TSiloFrame*> bySilo;
  for (TSiloFrame* f : Frames)
    if (f->SiloFp() > 0) bySilo[f->SiloFp()] = f;
  // Done for each frame, also those without lines in the list. A silo that has been emptied gets
  // no AddLayer, and EndRefresh then clears its layers.
  for (TSiloFrame* f : Frames) f->BeginRefresh();
  for (const TSiloLayerLine& l : lines) {
    const auto it = bySilo.find(l.SiloFp);
    if (it != bySilo.end()) it->second->AddLayer(l);
  }
  for (TSiloFrame* f : Frames) f->EndRefresh();
  return true;
}

void TSiloDisplay::LoadLayout(const std::string& Code) {
  TFKRecord code{};
  if (!dBFK || !dBFK->GetCode(FKSiloLayout, TrimText(Code), &code)) return;
  // Counts the silos shown, not the numbers read, so a silo that cannot be read leaves no gap. For
  // a layout of 4, 7 and 9 where 7 is deleted, the first frame gets 4 and the second gets 9.
  std::size_t at = 0;
  for (std::int32_t silo : SiloLayoutNumbers(code.Str440.get())) {
    TSiloRecord s{};
    if (!dBSilo || !dBSilo->GetRecord(silo, &s)) continue;  // deleted or unreadable
    TSiloFrame* f = at < Frames.size() ? Frames[at] : AddFrame();
    f->ShowSilo(s);
    // ShowSilo keeps the old silo's layers; they go here, and the next refresh fills the frame.
    f->RemoveLayers();
    ++at;
  }
}

TSiloFrame* TSiloDisplay::AddFrame() {
  // The resize below would otherwise reach PlaceFrames, which would scale the frames by the old
  // base width.
  addingFrame_ = true;
  // There must be at least one frame to copy the place and size from; the constructor makes it.
  TSiloFrame* last = Frames.back();
  auto* f = new TSiloFrame(FramePanel);
  f->setObjectName("Silo" + QString::number(Frames.size()));
  f->setGeometry(last->x() + last->width(), last->y(), last->width(), last->height());
  f->SetTextPointSize(Frames.front()->Panels().empty()
                          ? 8
                          : Frames.front()->Panels().front()->TextLabel->font().pointSize());
  WireFrame(f);
  Frames.push_back(f);
  const int right = FramePanel->x() + f->x() + f->width();
  if (right + 40 > width()) {
    resize(right + 40, height());
    layout()->activate();
    // The wider panel becomes the new base, so that room made for a frame does not count as
    // enlarging. Say the panel grows from 352 to 436 with frames of 200: 436 * 200 / 436 keeps
    // them at 200, while the old base would give 248.
    startClientW_ = FramePanel->width();
  }
  addingFrame_ = false;
  return f;
}

bool TSiloDisplay::SaveLayout() {
  if (!dBFK) return false;
  TFKRecord r{};
  std::string code = TrimText(FKLayout->Text());
  // A blank or unknown code in the lookup falls back to "STANDARD", so that the layout has a
  // record to go into.
  if (code.empty() || !dBFK->GetCode(FKSiloLayout, code, &r)) {
    code = "STANDARD";
    // "STANDARD" is made once; an existing one takes the layout.
    if (!dBFK->GetCode(FKSiloLayout, code, &r)) {
      dBFK->InitRecord(&r);
      r.Category.set(FKSiloLayout);
      r.Code.set(code);
      if (!dBFK->WriteRecord(&r)) return LayoutNotSaved();
    }
    FKLayout->SetItem(code);
  }
  std::vector<std::int32_t> silos;
  // The order of the frames from left to right is the order LoadLayout later fills them in. A
  // frame without a silo gives the number 0.
  for (TSiloFrame* f : Frames) silos.push_back(f->SiloFp());
  const std::string text = SiloLayoutText(silos);
  // The record is read again just before it is changed, because r may have been filled in
  // different ways above. Without a record number there is nothing to write to.
  if (!dBFK->GetCodeMode1(FKSiloLayout, code, &r) || r.Header.RecNo <= 0) return LayoutNotSaved();
  r.Str440.set(text);
  // The message comes only when the write fails, and the result is then false.
  return dBFK->WriteRecord(&r) || LayoutNotSaved();
}

void TSiloDisplay::resizeEvent(QResizeEvent* Event) {
  TMyOverlappedForm::resizeEvent(Event);
  // The base width is 0 until the constructor has measured the panel, so its own resizing does not
  // move the frames.
  if (!addingFrame_ && startClientW_ > 0) PlaceFrames();
}

// Scales the frames with the panel, measured against the start sizes and not the last ones, so
// rounding errors do not build up. With a start panel of 352 and frames of 200, a panel of 704
// gives 704 * 200 / 352 = 400 for each frame and 8 * 400 / 200 = 16 points. The frames are laid
// side by side from the left.
void TSiloDisplay::PlaceFrames() {
  if (startClientW_ <= 0 || startClientH_ <= 0 || startFrameW_ <= 0) return;
  const int cw = FramePanel->width(), ch = FramePanel->height();
  const int w = static_cast<int>(std::lround(double(cw) * startFrameW_ / startClientW_));
  const int h = static_cast<int>(std::lround(double(ch) * startFrameH_ / startClientH_));
  const int points = static_cast<int>(std::lround(8.0 * w / startFrameW_));
  int left = 0;
  for (TSiloFrame* f : Frames) {
    f->setGeometry(left, f->y(), w, h);
    f->SetTextPointSize(points);
    left += f->width();
  }
}

void TSiloDisplay::StartLayerDrag(TSiloPanel* Panel) {
  if (!Panel || busy_) return;
  TSiloDragData d;
  d.MovementFp = Panel->Line.MovementFp;
  d.SiloFp = Panel->FrameSiloFp;
  d.ProducerId = Panel->Line.ProducerId;
  d.MainGroup = Panel->Line.MainGroup;
  d.SubGroup = Panel->Line.SubGroup;
  std::int32_t shown = 0;
  // The kg comes from the label, so the transfer dialog suggests the amount the user saw; text
  // that cannot be read gives 0.
  d.Kg = ParseIntText(Panel->KgLabel->text().toStdString(), shown) ? shown : 0;
  // The layers stay as they are while the drag runs (a refresh could free
  // the layer being dragged).
  busy_ = true;
  const bool running = RefreshTimer->isActive();
  RefreshTimer->stop();
  QPointer<TSiloDisplay> self(this);
  QMimeData* mime = SiloDragMime(d);
  if (SiloDragRunner()) {
    SiloDragRunner()(Panel, mime);
  } else {
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Returns when the drag has ended. Events are handled meanwhile, so the display may be deleted
    // before the next line.
    drag->exec(Qt::MoveAction);
    // The drag is a child of the display and is already gone if the display is.
    if (self) drag->deleteLater();
  }
  if (!self) return;
  busy_ = false;
  if (running) RefreshTimer->start();
}

void TSiloDisplay::DropLayer(TSiloFrame* Target, const TSiloDragData& Data) {
  if (!Target || Target->SiloFp() <= 0 || Target->SiloFp() == Data.SiloFp) return;
  // The drop can be handled while StartLayerDrag is still waiting for the drag to end. The display
  // is then busy already and stays so afterwards, and starting the timer again is left to
  // StartLayerDrag.
  const bool wasBusy = busy_;
  const bool running = RefreshTimer->isActive();
  busy_ = true;
  RefreshTimer->stop();
  QPointer<TSiloDisplay> self(this);
  QPointer<TSiloFrame> target(Target);
  const TSiloMix mix = Target->CanAccept(Data.ProducerId, Data.MainGroup, Data.SubGroup);
  if (!mix.Allowed) {
    UiBridge().MessageDlg(mix.Message, TMsgDlgType::Warning, mbOK);
  } else {
    // Allowed but with a remark: the user is told, and the transfer goes on to the dialog.
    if (!mix.NoWarning) UiBridge().MessageDlg(mix.Message, TMsgDlgType::Warning, mbOK);
    TSiloTransferDlg dlg(this, Target->SiloName(), Data.Kg);
    dlg.SetFreeOnClose(false);
    // The display or the frame may have been closed while the dialog was open, so both are checked
    // before they are used.
    if (dlg.ShowModal() == mrOk && self && target)
      Transfer(target, Data, dlg.Kg(), dlg.Rest());
  }
  if (!self) return;
  busy_ = wasBusy;
  if (!busy_) {
    // The result at once, not a second later.
    Refresh();
    if (running) RefreshTimer->start();
  }
}

// Splits the movement in two: a copy with Kg in the target silo, and the source with Rest left. Of
// a layer of 500 kg with 200 moved, the copy gets 200 and the source keeps 300. False means that
// the transfer did not go through.
bool TSiloDisplay::Transfer(TSiloFrame* Target, const TSiloDragData& Data, std::int32_t Kg,
                            std::int32_t Rest) {
  if (!dBSiloInnUt || Kg <= 0) return false;
  TSiloInnUtRecord source{};
  if (!dBSiloInnUt->GetRecord(Data.MovementFp, &source)) return false;
  const std::string info = LanText("¦Overført¦Transferred¦¦") + " " + std::to_string(Kg) + " kg " +
                           LanText("¦av¦by¦¦") + " " + CurrentUser.Name.get();
  TSiloInnUtRecord copy =
      SiloTransferCopy(source, Target->SiloFp(), Target->SiloName(), Kg, NowDateTime(), info);
  // The copy first, the source reduced second: when the source cannot be
  // changed the copy goes again, so the fruit is never counted twice.
  if (!dBSiloInnUt->WriteRecord(&copy) || copy.Header.RecNo <= 0) return false;
  TSiloInnUtRecord again{};
  bool reduced = false;
  // The source is read again under a lock, and only the kg left is changed in that fresh record,
  // so changes made to other fields since the first read are kept. Both the read and the lock must
  // succeed.
  if (dBSiloInnUt->ReadAndLock(Data.MovementFp, &again) && TdbView::IsLockedByMe(&again)) {
    again.KgIgjen = Rest > 0 ? Rest : 0;
    reduced = dBSiloInnUt->WriteRecord(&again);
    // A failed write leaves the record locked by this user, so the lock is given back here.
    if (!reduced) dBSiloInnUt->UnlockRecord(&again);
  }
  if (!reduced) {
    dBSiloInnUt->DeleteRecord(copy.Header.RecNo, 0, 0, 0, "");
    UiBridge().MessageDlg(LanText("¦Overføringen ble ikke lagret: partiet i silo kunne ikke "
                                  "endres.¦The transfer was not stored: the silo item could not "
                                  "be changed.¦Overføringa vart ikkje lagra: partiet i silo kunne "
                                  "ikkje endrast.¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

void RegisterSiloDisplayScreens() {
  // "Silo" -> "Grafisk": the display of the layout "STANDARD".
  RegisterScreen("TSiloDisplay", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // Without the movement table the display would have no layers to show, so no window is made
    // and the caller gets null.
    if (!CheckWired(dBSiloInnUt != nullptr, "the movement table of screen TSiloDisplay"))
      return nullptr;
    return new TSiloDisplay(Owner);
  });
  // "Silo" -> "Flere display": the starter of several displays.
  RegisterScreen("TSiloRunDisplay", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSiloRunDisplay(Owner);
  });
}

#include "moc_SiloDisplay.cpp"
