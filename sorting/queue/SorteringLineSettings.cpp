// The grading line's settings files ("EllipsCamelon.cfg" for the line,
// "VektSortering.cfg" for its scales), its setup page, and the six serial
// scales read on every tick into the fixed exit rows 23-26 and the kg going
// in.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "deliveries/scale/LineScales.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "sorting/queue/ExitCalc.h"
#include "sorting/queue/GradingLineSettings.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// Ties the setup page, the two settings files and the scale objects in LineScales to the fixed
// exit rows. ReadScaleSettings creates and configures the scales; on each tick ReadScalesAndInputs
// takes their readings through ScaleTick into the EDataV fields. ScaleKg and ScaleInputValue then
// work from those fields, so the number on screen is also the number that feeds the exits and the
// kg going in. ZeroOffset, LastLoad and EndReading carry a scale's state from tick to tick.
// CreateSetupControls should come before the settings are read, because the reads skip widgets
// that do not exist yet.
bool ValidScale(int I) { return I >= 1 && I <= QueueScales; }

// The scale rules work on a detached TScaleState. Every change is therefore a round trip: copy out
// here, let the rule alter the copy, then write it back with KeepScaleState, or the row keeps its
// old state.
TScaleState ScaleStateOf(const TQueueScaleRow& r) { return {r.ZeroOffset, r.LastLoad, r.EndReading}; }

void KeepScaleState(TQueueScaleRow& r, const TScaleState& s) {
  r.ZeroOffset = s.ZeroOffset;
  r.LastLoad = s.LastLoad;
  r.EndReading = s.EndReading;
}

// The braces fill TScaleInput by position, so the order A to E here has to follow the order of its
// fields.
TScaleInput ScaleInputOf(const TQueueScaleInput& in) { return {in.A, in.B, in.C, in.D, in.E}; }

// Opens a scale input's dialog when its field is clicked.
class TScaleInputClickFilter : public QObject {
 public:
  // The parent owns the filter and deletes it, so passing the watched field as parent gives both
  // the same lifetime.
  TScaleInputClickFilter(QObject* Parent, std::function<void()> Action)
      : QObject(Parent), action_(std::move(Action)) {}
  // Reacts to the release of any mouse button. The action runs first, and the event is then passed
  // on so that the field still handles its own click.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonRelease) action_();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// The path is worked out anew on every call, so a changed ConfigFolder takes effect at the next
// read or save. A folder "line2" gives "line2/EllipsCamelon.cfg"; an empty one falls back to the
// constant. ScaleSettingsFile follows the same pattern.
std::string TSorteringBaseQueForm::QueueSettingsFile() const {
  return ConfigFolder.empty() ? std::string(GradingLineSettingsFile)
                              : ConfigFolder + "/EllipsCamelon.cfg";
}

std::string TSorteringBaseQueForm::ScaleSettingsFile() const {
  return ConfigFolder.empty() ? std::string(GradingScaleSettingsFile)
                              : ConfigFolder + "/VektSortering.cfg";
}

// ---------------------------------------------------------------------------
// The setup page

void TSorteringBaseQueForm::CreateSetupControls() {
  // GVekter serves as the mark that the page is built. A second pass would add duplicate widgets
  // under the same object names.
  if (GVekter) return;  // created already
  QWidget* page = TabOppsett ? TabOppsett : this;
  auto* pageGrid = qobject_cast<QGridLayout*>(page->layout());
  // A page without a layout gets a grid. A page with some other kind of layout leaves pageGrid
  // null, and the end of this method then chooses another way to insert the groups.
  if (!page->layout()) pageGrid = new QGridLayout(page);

  auto* settings = new TMyGroup(page);
  settings->setObjectName("GOppsett");
  settings->SetLanCaptions("¦Oppsett av linje¦Line setup¦Oppsett av linje¦¦");
  auto* sg = new QGridLayout(settings);
  sg->setSpacing(2);
  sg->addWidget(NamedLabel(settings, "", "¦Kameleon inn¦Label input¦Kameleon inn¦¦"), 0, 0);
  ECamelonPathInn = new TMyEdit(settings);
  ECamelonPathInn->setObjectName("ECamelonPathInn");
  sg->addWidget(ECamelonPathInn, 0, 1, 1, 3);
  sg->addWidget(NamedLabel(settings, "", "¦Kameleon ut¦Label output¦Kameleon ut¦¦"), 1, 0);
  ECamelonPathUt = new TMyEdit(settings);
  ECamelonPathUt->setObjectName("ECamelonPathUt");
  sg->addWidget(ECamelonPathUt, 1, 1, 1, 3);
  // editingFinished comes on Enter or when the field loses focus, so the label system is switched
  // on or off without waiting for the save button.
  connect(ECamelonPathInn, &QLineEdit::editingFinished, this, [this] { ECamelonPathInnExit(); });

  RUseCount = new TMyRadio(settings);
  RUseCount->setObjectName("RUseCount");
  RUseCount->SetLanCaptions("¦Regn vekt frå antall frukter¦Weight from fruit count¦Regn vekt frå antall frukter¦¦");
  RUseWeight = new TMyRadio(settings);
  RUseWeight->setObjectName("RUseWeight");
  RUseWeight->SetLanCaptions(
      "¦Les vekt frå sorteringsmaskin (må ha støtte for vekt)¦Weight from the grader (must "
      "support weight)¦Les vekt frå sorteringsmaskin (må ha støtte for vekt)¦¦");
  RUseCount->setChecked(true);
  sg->addWidget(RUseCount, 2, 0, 1, 4);
  sg->addWidget(RUseWeight, 3, 0, 1, 4);
  // clicked is not emitted by setChecked, so ReadQueueSettings can set these two buttons without
  // the handlers writing to WeightFromCount.
  connect(RUseCount, &QRadioButton::clicked, this, [this] { WeightFromCount = true; });
  connect(RUseWeight, &QRadioButton::clicked, this, [this] { WeightFromCount = false; });

  sg->addWidget(NamedLabel(settings, "", "¦Kg inn via bandvekt¦Kg in from belt scale¦Kg inn via bandvekt¦¦"), 4, 0);
  ComboBoxVektInput = new QComboBox(settings);
  ComboBoxVektInput->setObjectName("ComboBoxVektInput");
  // The blank first entry makes the combo index equal to the scale number: index 0 means no scale,
  // index 3 means scale 3. KgInScale is stored on that basis.
  ComboBoxVektInput->addItem("");
  for (int n = 1; n <= QueueScales; ++n)
    ComboBoxVektInput->addItem(QString::fromStdString(LanText("¦Vekt¦Weight¦¦ ") + std::to_string(n)));
  ComboBoxVektInput->setCurrentIndex(0);
  sg->addWidget(ComboBoxVektInput, 4, 1);
  // Connected after the list is filled, so adding the entries does not touch KgInScale. Later
  // calls of setCurrentIndex from code do run this handler.
  connect(ComboBoxVektInput, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int Index) { KgInScale = ValidKgInScale(Index); });

  BtnSaveCamelonPath = new TMyBitBtn(settings);
  BtnSaveCamelonPath->setObjectName("BtnSaveCamelonPath");
  BtnSaveCamelonPath->SetLanCaptions("¦&Lagre¦&Save¦&Lagre¦¦");
  // The user level is read once, while the page is being built.
  BtnSaveCamelonPath->setEnabled(CurrentUser.Level >= 3);
  sg->addWidget(BtnSaveCamelonPath, 5, 3);
  connect(BtnSaveCamelonPath, &QPushButton::clicked, this, [this] { BtnSaveCamelonPathClick(); });

  GVekter = new TMyGroup(page);
  GVekter->setObjectName("GVekter");
  GVekter->SetLanCaptions("¦Vekter¦Scales¦Vekter¦¦");
  auto* vg = new QGridLayout(GVekter);
  vg->setSpacing(2);
  for (int i = 1; i <= QueueScales; ++i) {
    TQueueScaleRow& row = Scales[i - 1];
    row.EBeskV = new TMyEdit(GVekter);
    row.EBeskV->setObjectName(QString("EBeskV%1").arg(i));
    row.EPortV = new TMyEdit(GVekter);
    row.EPortV->setObjectName(QString("EPortV%1").arg(i));
    // SaveScaleSettings stores this text as the port. It is read-only so that it changes through
    // the settings file or the port dialog, together with the scale itself.
    row.EPortV->SetEditable(false);
    row.EPortV->setMaximumWidth(90);
    row.BtnSetupV = new TMyBitBtn(GVekter);
    row.BtnSetupV->setObjectName(QString("BtnSetupV%1").arg(i));
    row.BtnSetupV->setText("...");
    row.BtnSetupV->SetLanHints("¦Velg Com-Port¦Choose COM port¦Vel Com-Port¦¦");
    row.BtnSetupV->setMaximumWidth(30);
    row.EDataV = new TMyEdit(GVekter);
    row.EDataV->setObjectName(QString("EDataV%1").arg(i));
    // ScaleKg reads this field, so a number typed by a user above level 8 counts as the scale's kg
    // until a tick overwrites or clears it.
    row.EDataV->SetEditable(CurrentUser.Level > 8);
    row.EDataV->setMaximumWidth(80);
    row.CEnableV = new TMyCheck(GVekter);
    row.CEnableV->setObjectName(QString("CEnableV%1").arg(i));
    row.CEnableV->setText(QString::number(i));
    row.RReset = new TMyRadio(GVekter);
    row.RReset->setObjectName(QString("RReset%1").arg(i));
    row.RReset->setText("Reset");
    // Radio buttons with the same parent exclude each other by default, and Qt then refuses to
    // uncheck the one that is on. Without this line ReadScalesAndInputs could not release the
    // button after a reset.
    row.RReset->setAutoExclusive(false);
    vg->addWidget(row.CEnableV, i - 1, 0);
    vg->addWidget(row.EBeskV, i - 1, 1);
    vg->addWidget(row.EPortV, i - 1, 2);
    vg->addWidget(row.BtnSetupV, i - 1, 3);
    vg->addWidget(row.EDataV, i - 1, 4);
    vg->addWidget(row.RReset, i - 1, 5);
    connect(row.BtnSetupV, &QPushButton::clicked, this, [this, i] { BtnSetupVClick(i); });
    connect(row.CEnableV, &QCheckBox::clicked, this, [this, i] { CEnableVClick(i); });
    // toggled fires both ways; only switching on resets the scale.
    connect(row.RReset, &QRadioButton::toggled, this, [this, i](bool On) {
      if (On) ResetScale(i);
    });
  }
  BtnResetScale = new TMyBitBtn(GVekter);
  BtnResetScale->setObjectName("BtnResetScale");
  BtnResetScale->SetLanCaptions("¦Resett alle vekter¦Reset all scales¦Resett alle vekter¦¦");
  BtnResetScale->SetLanHints("¦Sett alle vekter til å vise 0 kg¦Set all scales to show 0 kg¦¦");
  vg->addWidget(BtnResetScale, QueueScales, 0, 1, 6);
  connect(BtnResetScale, &QPushButton::clicked, this, [this] { BtnResetScaleClick(); });

  // The scale inputs beside exit rows 23-26 (in the exit grid when it is
  // there, else below the scales).
  QGridLayout* exitGrid = Exits[QueueMachineRows].EKg
                              ? qobject_cast<QGridLayout*>(Exits[QueueMachineRows].EKg->parentWidget()->layout())
                              : nullptr;
  // The fields land beside the exit rows only if CreateExitRows has already run, because the grid
  // is found through the kg field of the first fixed row.
  for (int j = 1; j <= QueueScaleInputs; ++j) {
    TQueueScaleInput& in = ScaleInputs[j - 1];
    QWidget* parent = exitGrid ? Exits[QueueMachineRows].EKg->parentWidget() : GVekter;
    in.EVektInput = new TMyEdit(parent);
    in.EVektInput->setObjectName(QString("EVektInput%1").arg(j));
    in.EVektInput->SetEditable(false);
    in.EVektInput->SetLanHints("¦Klikk for å velge vekt(er)¦Click to choose scale(s)¦Klikk for å velja vekt(er)¦¦");
    in.EVektInput->setMaximumWidth(96);
    // Input 1 belongs to exit 23, which sits in grid row (23 - 1) % 13 = 9. Column 10 is the first
    // one free to the right of the two five-column blocks that CreateExitRows lays out.
    const int exitRow = QueueMachineRows + j;
    // Without the exit grid the fields go two to a line below the reset button: inputs 1 and 2
    // share a line at columns 0 and 3, and input 3 starts the next.
    if (exitGrid)
      exitGrid->addWidget(in.EVektInput, (exitRow - 1) % 13, 10);
    else
      vg->addWidget(in.EVektInput, QueueScales + 1 + (j - 1) / 2, (j - 1) % 2 * 3, 1, 3);
    in.EVektInput->installEventFilter(
        new TScaleInputClickFilter(in.EVektInput, [this, j] { EVektInputClick(j); }));
  }
  if (pageGrid) {
    pageGrid->addWidget(settings, 0, 0);
    pageGrid->addWidget(GVekter, 0, 1);
  } else if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
    // Beside each other, above the page's closing stretch.
    auto* row = new QHBoxLayout;
    row->addWidget(settings, 1);
    row->addWidget(GVekter, 1);
    // With five entries in the box the new row goes in at index 4, just before the last one; the
    // max keeps the index from going negative in an empty box.
    box->insertLayout(std::max(0, box->count() - 1), row);
  } else if (page->layout()) {
    page->layout()->addWidget(settings);
    page->layout()->addWidget(GVekter);
  }
  // The label printers below (their printer names are line settings).
  CreateLabelPrinterRows(page);
}

// ---------------------------------------------------------------------------
// Settings files

void TSorteringBaseQueForm::ReadScaleSettings() {
  // Can also serve as a reload: rows, widgets and scales are all overwritten from the file.
  TIniFile ini(ScaleSettingsFile());
  TGradingScaleSettings s;
  s.Read(ini);
  for (int i = 1; i <= QueueScales; ++i) {
    TQueueScaleRow& row = Scales[i - 1];
    const TGradingScaleSetting& set = s.Scales[i - 1];
    // Created on the first read only; a later read configures the same object again.
    if (!LineScales[i - 1]) LineScales[i - 1] = CreateLineScale(this, i);
    row.Baud = set.Baud;
    row.Bits = set.Bits;
    row.Parity = set.Parity;
    SetupLineScale(LineScales[i - 1],
                   {set.Port, set.Baud, set.Bits, set.Parity, set.Protocol, set.Address},
                   set.Enabled);
    if (row.EBeskV) row.EBeskV->setText(QString::fromStdString(set.Description));
    if (row.EPortV) row.EPortV->setText(QString::fromStdString(set.Port));
    if (row.CEnableV) {
      // Keeps the box silent while the file is loaded, so nothing takes this for a change made by
      // the user.
      const QSignalBlocker block(row.CEnableV);
      row.CEnableV->setChecked(set.Enabled);
    }
    // The measuring state does not come from the file. Each read therefore starts the scales from
    // zero and forgets earlier offsets.
    row.ZeroOffset = row.LastLoad = row.EndReading = 0;
  }
  for (int j = 1; j <= QueueScaleInputs; ++j) {
    const TScaleInput& in = s.Inputs[j - 1];
    TQueueScaleInput& q = ScaleInputs[j - 1];
    q.A = in.A;
    q.B = in.B;
    q.C = in.C;
    q.D = in.D;
    q.E = in.E;
    const std::string text = ::ScaleInputText(in);
    if (q.EVektInput) q.EVektInput->setText(QString::fromStdString(text));
    // Input 1 has index 22, which is exit 23. Fixed marks a row that is fed from scales, and
    // ClearExits leaves such a row's kg and group alone.
    Exits[QueueMachineRows + j - 1].Fixed = !text.empty();
  }
}

void TSorteringBaseQueForm::SaveScaleSettings() {
  // The set starts out blank, so every value has to be gathered here: port, description and the
  // enabled mark from the widgets, and the line parameters from the scale object, or from the row
  // if there is none.
  TGradingScaleSettings s;
  for (int i = 1; i <= QueueScales; ++i) {
    const TQueueScaleRow& row = Scales[i - 1];
    TGradingScaleSetting& set = s.Scales[i - 1];
    const TLineScaleSetup now = LineScaleSetupOf(LineScales[i - 1]);
    set.Port = row.EPortV ? row.EPortV->text().toStdString() : now.Port;
    set.Baud = LineScales[i - 1] ? now.Baud : row.Baud;
    set.Bits = LineScales[i - 1] ? now.Bits : row.Bits;
    set.Parity = LineScales[i - 1] ? now.Parity : row.Parity;
    set.Description = row.EBeskV ? row.EBeskV->text().toStdString() : std::string();
    set.Enabled = row.CEnableV && row.CEnableV->isChecked();
    set.Protocol = now.Type;
    // Without a scale object there is no address to ask for, and 248 is written.
    set.Address = LineScales[i - 1] ? now.Address : 248;
  }
  for (int j = 1; j <= QueueScaleInputs; ++j) s.Inputs[j - 1] = ScaleInputOf(ScaleInputs[j - 1]);
  TIniFile ini(ScaleSettingsFile());
  s.Write(ini);
  // A failed write is only logged; the values in memory stay in use.
  if (!ini.SaveToFile(ScaleSettingsFile())) AddLogLine("SaveScaleSettings: " + ScaleSettingsFile());
}

void TSorteringBaseQueForm::ReadQueueSettings() {
  TIniFile ini(QueueSettingsFile());
  TGradingLineSettings s;
  s.Read(ini);
  MachineQueueName = s.MachineQueueName;
  if (FKMaskin) FKMaskin->SetItem(MachineQueueName);
  SiloFp = s.SiloFp;
  if (ECamelonPathInn) ECamelonPathInn->setText(QString::fromStdString(s.CamelonPathInn));
  if (ECamelonPathUt) ECamelonPathUt->setText(QString::fromStdString(s.CamelonPathUt));
  // The members hold the paths as well as the fields, so a form without the setup page still has
  // them.
  CamelonPathInn = s.CamelonPathInn;
  CamelonPathUt = s.CamelonPathUt;
  LabelSystemActive = s.LabelSystemActive();
  WeightFromCount = s.WeightFromCount;
  if (RUseCount) RUseCount->setChecked(WeightFromCount);
  if (RUseWeight) RUseWeight->setChecked(!WeightFromCount);
  KgInScale = s.KgInScale;
  if (ComboBoxVektInput) {
    // The combo has one entry more than there are scales. With six scales the count is 7, so a
    // stored 6 is kept and a stored 7 becomes 0, no scale.
    if (KgInScale >= ComboBoxVektInput->count()) KgInScale = 0;
    ComboBoxVektInput->setCurrentIndex(KgInScale);
  }
  for (int i = 1; i <= GradingLabelPrinters; ++i)
    if (EPrinter[i - 1]) EPrinter[i - 1]->setText(QString::fromStdString(s.Printers[i - 1]));
  // The machine's own keys are in the same file, so the ini already loaded is handed on.
  // WriteMachineSettings is the counterpart when saving.
  ReadMachineSettings(ini);
}

void TSorteringBaseQueForm::SaveQueueSettings() {
  TIniFile ini(QueueSettingsFile());
  TGradingLineSettings s;
  s.Read(ini);  // the label window's keys stay as they are
  if (FKMaskin) MachineQueueName = FKMaskin->Text();
  s.MachineQueueName = MachineQueueName;
  s.SiloFp = SiloFp;
  // The member takes the adjusted path while the text on screen stays as typed. If there is no
  // field, the member keeps its value and is written back.
  if (ECamelonPathInn) CamelonPathInn = WithTrailingBackslash(ECamelonPathInn->text().toStdString());
  if (ECamelonPathUt) CamelonPathUt = WithTrailingBackslash(ECamelonPathUt->text().toStdString());
  s.CamelonPathInn = CamelonPathInn;
  s.CamelonPathUt = CamelonPathUt;
  s.WeightFromCount = WeightFromCount;
  for (int i = 1; i <= GradingLabelPrinters; ++i)
    if (EPrinter[i - 1]) s.Printers[i - 1] = EPrinter[i - 1]->text().toStdString();
  s.KgInScale = ComboBoxVektInput ? ComboBoxVektInput->currentIndex() : KgInScale;
  s.Write(ini);
  // Has to come before SaveToFile, or the machine's own values would not reach the disk.
  WriteMachineSettings(ini);
  if (!ini.SaveToFile(QueueSettingsFile())) AddLogLine("SaveQueueSettings: " + QueueSettingsFile());
}

void TSorteringBaseQueForm::BtnSaveCamelonPathClick() {
  // A blank machine name stops the save of both files, not just the one that holds the name.
  const std::string machine = FKMaskin ? FKMaskin->Text() : MachineQueueName;
  if (TrimText(machine).empty()) {
    LanMessageDlg(this, "¦Navn på maskin mangler¦Machine name missing", TMsgDlgType::Error, mbOK);
    if (FKMaskin) FKMaskin->setFocus();
    return;
  }
  SaveQueueSettings();
  SaveScaleSettings();
}

void TSorteringBaseQueForm::ECamelonPathInnExit() {
  if (!ECamelonPathInn) return;
  const std::string text = ECamelonPathInn->text().toStdString();
  // A text of spaces alone counts as no path and turns the label system off. The path goes through
  // the same function as in SaveQueueSettings, so both give the same stored value.
  LabelSystemActive = !TrimText(text).empty();
  CamelonPathInn = WithTrailingBackslash(text);
}

// ---------------------------------------------------------------------------
// Scales

void TSorteringBaseQueForm::BtnSetupVClick(int I) {
  if (!ValidScale(I) || !LineScales[I - 1]) return;
  TQueueScaleRow& row = Scales[I - 1];
  // The dialog works on a copy, so cancelling leaves the scale, the row and the file as they were.
  TLineScaleSetup setup = LineScaleSetupOf(LineScales[I - 1]);
  if (!ChooseLineScalePort(this, LanText("¦Vekt¦Scale¦Vekt¦¦ ") + std::to_string(I), setup)) return;
  SetupLineScale(LineScales[I - 1], setup, row.CEnableV && row.CEnableV->isChecked());
  row.Baud = setup.Baud;
  row.Bits = setup.Bits;
  row.Parity = setup.Parity;
  // Must be set before the save below, because SaveScaleSettings takes the port from this field.
  if (row.EPortV) row.EPortV->setText(QString::fromStdString(setup.Port));
  SaveScaleSettings();
}

void TSorteringBaseQueForm::CEnableVClick(int I) {
  // Does nothing while the form is hidden, so neither the scale nor the file is touched then.
  if (!ValidScale(I) || !isVisible()) return;
  TQueueScaleRow& row = Scales[I - 1];
  OpenLineScale(LineScales[I - 1], row.CEnableV && row.CEnableV->isChecked());
  SaveScaleSettings();
}

void TSorteringBaseQueForm::SetScaleInput(int J, std::int32_t A, std::int32_t B, std::int32_t C,
                                          std::int32_t D, std::int32_t E) {
  if (J < 1 || J > QueueScaleInputs) return;
  TQueueScaleInput& q = ScaleInputs[J - 1];
  // Through the stored form, so that parts out of range are off.
  const TScaleInput in = ParseScaleInput(ScaleInputDigits({A, B, C, D, E}));
  q.A = in.A;
  q.B = in.B;
  q.C = in.C;
  q.D = in.D;
  q.E = in.E;
  const std::string text = ::ScaleInputText(in);
  if (q.EVektInput) q.EVektInput->setText(QString::fromStdString(text));
  // An input whose parts are all off gives an empty text. The row is then no longer fixed, and
  // ReadScalesAndInputs passes over it.
  Exits[QueueMachineRows + J - 1].Fixed = !text.empty();
  SaveScaleSettings();
}

void TSorteringBaseQueForm::EVektInputClick(int J) {
  if (J < 1 || J > QueueScaleInputs) return;
  const TQueueScaleInput& q = ScaleInputs[J - 1];
  // The array goes in with the present parts and comes back with the chosen ones. The dialog is
  // given the exit number, 23 for J = 1.
  std::int32_t n[5] = {q.A, q.B, q.C, q.D, q.E};
  if (!ChooseLineScaleInput(this, QueueMachineRows + J, n)) return;
  SetScaleInput(J, n[0], n[1], n[2], n[3], n[4]);
}

double TSorteringBaseQueForm::ScaleKg(int I) const {
  // Returns the number shown, not a fresh reading from the scale, so callers get what the last
  // tick left in the field.
  if (!ValidScale(I) || !Scales[I - 1].EDataV) return 0;
  return Scales[I - 1].EDataV->GetFloat();
}

double TSorteringBaseQueForm::ScaleInputValue(int J) const {
  if (J < 1 || J > QueueScaleInputs) return 0;
  std::array<double, GradingScaleCount> scales{};
  for (int i = 1; i <= QueueScales; ++i) scales[i - 1] = ScaleKg(i);
  std::array<double, GradingExitRows> exits{};
  // The exit kg are read at the time of the call. ReadScalesAndInputs handles the inputs in rising
  // order, so a later input sees what an earlier one has just written to its row.
  for (int i = 1; i <= QueueExitRows; ++i) exits[i - 1] = ExitKg(i);
  return ::ScaleInputValue(ScaleInputOf(ScaleInputs[J - 1]), scales, exits);
}

std::string TSorteringBaseQueForm::ScaleInputText(std::int32_t A, std::int32_t B, std::int32_t C,
                                                  std::int32_t D, std::int32_t E) {
  // The leading :: is needed to reach the free function, since the member of the same name hides
  // it here.
  return ::ScaleInputText({A, B, C, D, E});
}

void TSorteringBaseQueForm::ReadScalesAndInputs() {
  // The order matters: first the scale fields are brought up to date, then the exit inputs and the
  // kg going in are worked out from them.
  for (int i = 1; i <= QueueScales; ++i) {
    TQueueScaleRow& row = Scales[i - 1];
    if (row.CEnableV && row.CEnableV->isChecked() && LineScales[i - 1]) {
      TScaleState st = ScaleStateOf(row);
      const TLineScaleReading r = ReadLineScale(LineScales[i - 1]);
      const std::optional<double> shown = ScaleTick(st, {r.Weight, r.Stable, r.RunningTotal});
      // The state is kept even when ScaleTick returns nothing to show. The field then simply holds
      // its last number.
      KeepScaleState(row, st);
      if (shown && row.EDataV) row.EDataV->SetFloat(*shown);
    } else if (row.EDataV) {
      // An emptied field keeps the last kg of a scale that is switched off from counting on.
      row.EDataV->clear();
    }
    if (row.RReset && row.RReset->isChecked()) {
      const QSignalBlocker block(row.RReset);
      // Releases the button on the tick after a reset. toggled comes only on a change of state, so
      // a button left on could not reset the same scale again.
      row.RReset->setChecked(false);
    }
  }
  for (int j = 1; j <= QueueScaleInputs; ++j) {
    // An input without parts must not write, or it would overwrite the kg of a row that is filled
    // in another way.
    if (ScaleInputText(ScaleInputs[j - 1].A, ScaleInputs[j - 1].B, ScaleInputs[j - 1].C,
                       ScaleInputs[j - 1].D, ScaleInputs[j - 1].E)
            .empty())
      continue;
    const double v = ScaleInputValue(j);
    const int exitRow = QueueMachineRows + j;
    // Shown as a number also when 0: the row is fed from its scales.
    if (Exits[exitRow - 1].EKg) Exits[exitRow - 1].EKg->SetFloat(v);
    // Stored directly because ExitKgChanged copies a kg into the batch only when it was typed by
    // the user.
    RunningSorting.Utgang[exitRow - 1].Kg = static_cast<float>(v);
  }
  if (KgInScale < 0 || KgInScale > QueueScales) KgInScale = 0;
  // The scale supplies the kg going in only while a batch runs. EKassar is then locked and shows
  // dashes.
  if (LotRunning && KgInScale >= 1 && EKgInnveid) {
    EKgInnveid->SetFloat(ScaleKg(KgInScale));
    if (EKassar) {
      EKassar->setText("----");
      EKassar->SetEditable(false);
    }
  }
}

void TSorteringBaseQueForm::ResetScale(int I) {
  if (!ValidScale(I)) return;
  TQueueScaleRow& row = Scales[I - 1];
  QObject* scale = LineScales[I - 1];
  if (!scale) return;
  // Pending events are handled first, then the scale is polled, and the second round lets events
  // caused by the poll arrive before the reading is taken.
  QCoreApplication::processEvents();
  PollLineScale(scale);
  QCoreApplication::processEvents();
  // Copied only after the events have been processed, since a tick may run in there and change the
  // row. An earlier copy would undo that change when written back.
  TScaleState st = ScaleStateOf(row);
  ResetScaleState(st, ReadLineScale(scale).StableWeight);
  KeepScaleState(row, st);
}

void TSorteringBaseQueForm::BtnResetScaleClick() {
  if (LanMessageDlg(this,
                    "¦Sette alle vekter til 0 kg¦Set all weights to 0 kg¦Sett alle vekter til 0 "
                    "kg¦¦ ?\r\n\r\n¦Bør bare brukes før start av sortering, ikke under "
                    "sortering¦Should only be used before sorting, not during sorting¦¦\r\n(¦En og "
                    "en vekt kan resettes under Oppsett-fanen¦Single weights can be reset under "
                    "Setup¦Enkelte vekter kan resettes under Oppsett fana¦¦)",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Scales that are not enabled are reset too, provided they have a scale object.
  for (int i = 1; i <= QueueScales; ++i) ResetScale(i);
}

void TSorteringBaseQueForm::KeepScaleEndReadings() {
  // Stores the raw weight, which ZeroScalesFromEndReadings later hands to StartBatchScaleState. In
  // the opposite order the new batch would start from an older reading.
  for (int i = 1; i <= QueueScales; ++i)
    if (LineScales[i - 1]) Scales[i - 1].EndReading = ReadLineScale(LineScales[i - 1]).Weight;
}

void TSorteringBaseQueForm::ZeroScalesFromEndReadings() {
  for (TQueueScaleRow& row : Scales) {
    TScaleState st = ScaleStateOf(row);
    StartBatchScaleState(st);
    KeepScaleState(row, st);
  }
}

void TSorteringBaseQueForm::PollEnabledScales() {
  // Only enabled scales are polled here, whereas ResetScale polls its scale whatever the box says.
  for (int i = 1; i <= QueueScales; ++i)
    if (LineScales[i - 1] && Scales[i - 1].CEnableV && Scales[i - 1].CEnableV->isChecked())
      PollLineScale(LineScales[i - 1]);
}
