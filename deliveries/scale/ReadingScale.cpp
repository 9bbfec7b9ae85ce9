/*
 * Extends the scale form so that each new weight also reaches a caller's handler, under a fixed
 * caption if one was set. MakeReadingScale builds the form and ShowReadingScale later captions,
 * places and shows it.
 */
#include "deliveries/scale/ReadingScale.h"

#include "deliveries/scale/VektFormBase.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// The base form, keeping a caption of its own over the one it shows of its
// readings.
class TReadingScaleForm : public TVektFormBase {
 public:
  TReadingScaleForm(const std::string& SettingsFile, TScaleReadingHandler OnReading)
      : TVektFormBase(nullptr, SettingsFile), onReading_(std::move(OnReading)) {
    setObjectName("ReadingScale");
  }
  void NewWeight(double Weight, bool Stable) override {
    // The base goes first because it puts its reading in the caption, which the kept one then
    // replaces; the handler runs last.
    TVektFormBase::NewWeight(Weight, Stable);
    if (!caption_.empty()) SetCaption(LanText(caption_));
    if (onReading_) onReading_(Weight, Stable);
  }
  void KeepCaption(const std::string& TripleCaption) {
    caption_ = TripleCaption;
    SetCaption(LanText(caption_));
  }

 private:
  TScaleReadingHandler onReading_;
  std::string caption_;
};

}  // namespace

QWidget* MakeReadingScale(const std::string& SettingsFile, TScaleReadingHandler OnReading) {
  return new TReadingScaleForm(SettingsFile, std::move(OnReading));
}

void ShowReadingScale(QWidget* Scale, int Left, int Top, const std::string& TripleCaption) {
  // A widget of another class is ignored. The class declares no Q_OBJECT, so qobject_cast could
  // not identify it.
  auto* form = dynamic_cast<TReadingScaleForm*>(Scale);
  if (!form) return;
  form->KeepCaption(TripleCaption);
  form->BtnClose->setEnabled(false);
  form->BtnOK->setEnabled(false);
  form->move(Left, Top);
  form->show();
  form->raise();
}
