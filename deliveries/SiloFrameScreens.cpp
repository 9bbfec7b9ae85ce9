// The silo frame for the forms of later modules: a handle object, owned by
// the frame, that passes the frame's events on and feeds its layers.

#include "deliveries/SiloFrameScreens.h"

#include <QObject>

#include "deliveries/SiloDisplay.h"
#include "deliveries/SiloForms.h"
#include "ui/forms/LookupCombos.h"

namespace {

class TSiloFrameAdapter : public QObject, public TSiloFrameHandle {
 public:
  explicit TSiloFrameAdapter(TSiloFrame* Frame) : QObject(Frame), frame_(Frame) {
    setObjectName("SiloFrameHandle");
    Frame->OnSiloChanged = [this](TSiloFrame*, std::int32_t Fp, const std::string& Name) {
      contentFp_ = 0;
      contentDelivery_ = 0;
      count_ = 0;
      if (OnSiloChanged) OnSiloChanged(Fp, Name);
    };
    Frame->OnBottomLayerChanged = [this](TSiloFrame*, std::int32_t DeliveryFp,
                                         const std::string& PriceGroup, std::int32_t,
                                         std::int32_t MovementFp) {
      contentFp_ = MovementFp;
      contentDelivery_ = DeliveryFp;
      if (OnContentChosen) OnContentChosen(DeliveryFp, PriceGroup, MovementFp);
    };
  }

  QWidget* Widget() const override { return frame_; }
  std::int32_t SiloFp() const override { return frame_->SiloFp(); }
  std::string SiloText() const override {
    const std::string shown = frame_->LookupSilo->CurrentText();
    return shown.empty() ? frame_->SiloName() : shown;
  }
  std::int32_t ContentFp() const override { return contentFp_; }
  std::int32_t ContentDeliveryFp() const override { return contentDelivery_; }
  int ContentCount() const override { return count_; }

  void ChooseSilo(std::int32_t Fp, const std::string& Name) override {
    frame_->ChooseSilo(Fp, Name);
  }
  void Clear() override {
    adding_ = 0;
    frame_->BeginRefresh();
  }
  void AddContentLine(const TSiloLayerLine& Line) override {
    // The frame reports a new bottom layer only when its delivery changes;
    // the movement at the bottom is kept whatever it is.
    if (adding_ == 0 && Line.DeliveryFp == contentDelivery_) contentFp_ = Line.MovementFp;
    ++adding_;
    frame_->AddLayer(Line);
  }
  void EndRefresh() override {
    frame_->EndRefresh();
    count_ = adding_;
  }

 private:
  TSiloFrame* frame_;
  std::int32_t contentFp_ = 0;
  std::int32_t contentDelivery_ = 0;
  int adding_ = 0;
  int count_ = 0;
};

}  // namespace

bool SiloScreensForTemporaryStorage() {
  return SiloTemporaryStorageOnly().IsSet() && SiloTemporaryStorageOnly()();
}

TSiloFrameHandle* CreateSiloFrame(QWidget* Parent) {
  auto* frame = new TSiloFrame(Parent);
  frame->setObjectName("SiloFrame");
  return new TSiloFrameAdapter(frame);
}
