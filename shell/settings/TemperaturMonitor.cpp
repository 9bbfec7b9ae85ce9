/*
 * Shows a live temperature in very large type: a repeating timer polls the installed thermometer
 * object and writes each successful reading to one label. The object is looked up again on every
 * tick, so it can be installed or replaced while a window is open.
 */
#include "shell/settings/TemperaturMonitor.h"

#include <QFont>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/lib/MyMath.h"
#include "ui/forms/Felles1.h"

namespace {
// Not owned: nothing here deletes it, so whoever destroys the object must first install null or
// another one.
TThermometers* installedThermometers = nullptr;
}  // namespace

TThermometers* Thermometers() { return installedThermometers; }
void SetThermometers(TThermometers* Object) { installedThermometers = Object; }

TTemperaturMonitor::TTemperaturMonitor(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("TemperaturMonitor");
  SetLanCaptions("Temperatur", "Temperature", "Temperatur");
  auto* layout = new QVBoxLayout(this);
  LHeading = new TMyLabel(this);
  LHeading->setObjectName("LHeading");
  LHeading->setText("Viser temperatur frå både sensor 1 og 2");
  layout->addWidget(LHeading);
  LTemp = new TMyLabel(this);
  LTemp->setObjectName("LTemp");
  QFont font("Arial Narrow");
  font.setBold(true);
  font.setPixelSize(304);
  LTemp->setFont(font);
  LTemp->setAlignment(Qt::AlignCenter);
  layout->addWidget(LTemp, 1);
  // The label stays empty until the first tick, 300 ms after the start; as a child of the form,
  // the timer dies with it.
  Timer1 = new QTimer(this);
  Timer1->setInterval(300);
  connect(Timer1, &QTimer::timeout, this, [this] { UpdateTemperature(); });
  Timer1->start();
}

TTemperaturMonitor::~TTemperaturMonitor() = default;

void TTemperaturMonitor::UpdateTemperature() {
  double value = 0;
  TThermometers* t = Thermometers();
  // With no object installed, or when the read returns false, the label keeps its previous text.
  if (t && t->LastTemperature(0, value)) LTemp->setText(QString::fromStdString(FloatText(2, value)));
}

TTemperaturMonitor* ShowTemperaturMonitor(QWidget* Owner) {
  auto* form = new TTemperaturMonitor(Owner);
  form->show();
  CentreOnOwnerForm(form, Owner);
  return form;
}

#include "moc_TemperaturMonitor.cpp"
