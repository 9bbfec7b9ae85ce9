/*
 * Builds the camera window and joins two flows: pictures handed over by a reader thread, and the
 * grading machine's status asked from the server. ShowPicture keeps the newest image with its JPEG
 * bytes, StatusTick keeps the delivery and its progress, and StoreTick brings the two together by
 * deciding when StoreShownPicture files the picture. A new delivery number resets the folder and
 * the last stored time and progress, so the storing rules start afresh. At most one reader is
 * current: StartReader stops the earlier one first. Closing stops the timers and the reader before
 * the settings are written.
 */
#include "sorting/camera/IPCamWin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "archive/MyDoc.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "platform/net/HttpGet.h"
#include "records/archive/DocRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/MySortering.h"
#include "sorting/camera/IPCamCalc.h"
#include "sorting/camera/IPCamReader.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// Stands in the producer line until a status has been received; the same text serves all three
// languages.
constexpr const char* kProducerStart = "(Data fra sorteringsmaskin-vegekø)";
// The picture must be this wide to be stored against the delivery.
constexpr int kMinStoreWidth = 50;

// The address box: before its list opens, the window puts the host of the
// address typed into both presets.
class TIPCamUrlBox : public QComboBox {
 public:
  explicit TIPCamUrlBox(QWidget* Parent) : QComboBox(Parent) {}
  std::function<void()> BeforePopup;
  void showPopup() override {
    // The hook runs before the base class opens the list, so the list shows the presets just
    // refilled. An empty hook is skipped, since calling an empty std::function throws.
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Writes Bytes as the file Path (made with its folder); true when written.
bool WritePictureFile(const std::string& Path, const QByteArray& Bytes) {
  // open() does not make missing folders, so the folder is made first; if that fails, open() fails
  // too and the caller gets false.
  QDir().mkpath(QFileInfo(Q(Path)).absolutePath());
  QFile file(Q(Path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // Fewer bytes written than asked counts as a failure; the partial file then stays on the disk.
  const bool ok = file.write(Bytes) == Bytes.size();
  file.close();
  return ok;
}

}  // namespace

// The order matters: the controls are built first, then the signals are connected, and the
// settings are applied after both, because checking CAuto there already starts a reader through
// AutoToggled.
TIPCamWin::TIPCamWin(QWidget* Owner, TIPCamTiming Timing)
    : TMyOverlappedForm(Owner), timing_(Timing) {
  setObjectName("TIPCamWin");
  SetLanCaptions("IP-Cam", "IP camera", "IP-Cam");
  if (dBLevering != nullptr) dBLevering->InitRecord(&Levering);
  TFormBuilder b(this);

  // The producer line in large type with the batch's progress under it.
  LProducer = NamedLabel(this, "LProducer", kProducerStart, kProducerStart, kProducerStart);
  QFont big = LProducer->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  LProducer->setFont(big);
  b.WideRow(LProducer);
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->setRange(0, 0);
  // A QProgressBar with minimum and maximum both 0 shows a moving busy indicator; the maximum of
  // 100 makes it an ordinary empty bar until a status sets the real range.
  Progress->setMaximum(100);
  Progress->setValue(0);
  Progress->setMinimumWidth(b.CharWidth(40));
  b.WideRow(Progress);

  // At the right, the machine.
  b.NextColumn();
  // One string carries the caption in the window's three languages, parted by the broken bars, in
  // the same order as the separate texts given to NamedCheck and NamedButton.
  b.Group("¦Sorteringsmaskin vegekø¦Grading machine queue¦Sorteringsmaskin vegekø¦¦");
  FKMaskin = new TFKLookup(this);
  FKMaskin->setObjectName("FKMaskin");
  FKMaskin->SetFKCode("SM");
  b.Row("¦Maskin¦Machine¦Maskin¦¦", FKMaskin);
  b.EndGroup();

  // "Normal": automatic fetching and the picture buttons.
  b.Tab("Normal");
  CAuto = NamedCheck(this, "CAuto", "Hent bilde automatisk", "Fetch pictures automatically",
                     "Hent bilete automatisk");
  EDelay = NamedEdit(this, "EDelay", b.CharWidth(6), eReal);
  b.Row("", {CAuto, EDelay,
             NamedLabel(this, "LDelay", "sekunder mellom hvert bilde", "seconds between pictures",
                        "sekund mellom kvart bilete")});
  BtnTmp = NamedButton(this, "BtnTmp", "Ta bilde til tmp katalog", "Picture to the tmp folder",
                       "Ta bilete til tmp katalog");
  BtnSaveLev = NamedButton(this, "BtnSaveLev", "Ta bilde og lagre mot levering",
                           "Picture stored with the delivery", "Ta bilete og lagre mot levering");
  BtnOpenTmp = NamedButton(this, "BtnOpenTmp", "Åpne tmp katalog", "Open the tmp folder",
                           "Opne tmp katalog");
  BtnShowPictures = NamedButton(this, "BtnShowPictures", "Vis bilder", "Show pictures",
                                "Vis bilete");
  b.Row("", {BtnTmp, BtnSaveLev, BtnOpenTmp, BtnShowPictures});

  // "Oppsett": the camera and the storing rules.
  b.Tab("¦Oppsett¦Set-up¦Oppsett¦¦");
  // The derived type is kept in a local variable, because BeforePopup is set further down and
  // CBUrl, a plain QComboBox pointer, does not offer it.
  auto* urlBox = new TIPCamUrlBox(this);
  CBUrl = urlBox;
  CBUrl->setObjectName("CBUrl");
  CBUrl->setEditable(true);
  // Pressing Enter must not add the typed address to the list, which holds just the presets that
  // UrlDropDown puts there.
  CBUrl->setInsertPolicy(QComboBox::NoInsert);
  CBUrl->setMinimumWidth(b.CharWidth(48));
  b.Row("URL", CBUrl);
  EUser = NamedEdit(this, "EUser", b.CharWidth(20));
  b.Row("¦Bruker¦User¦Brukar¦¦", EUser);
  EPassword = NamedEdit(this, "EPassword", b.CharWidth(20));
  // Masks the display only; text() still gives CurrentSettings the password as typed.
  EPassword->setEchoMode(QLineEdit::Password);
  b.Row("¦Passord¦Password¦Passord¦¦", EPassword);
  CFitToView = NamedCheck(this, "CFitToView", "Tilpass skjermbilde", "Fit to the window",
                          "Tilpass skjermbilete");
  BtnTest = NamedButton(this, "BtnTest", "Test (hent et bilde)", "Test (fetch one picture)",
                        "Test (hent eit bilete)");
  b.Row("", {CFitToView, BtnTest});
  CAutoSaveLev = NamedCheck(this, "CAutoSaveLev", "Lagre bilder automatisk mot levering",
                            "Store pictures with the delivery automatically",
                            "Lagre bilete automatisk mot levering");
  b.WideRow(CAutoSaveLev);
  EAntBilder = NamedEdit(this, "EAntBilder", b.CharWidth(5), eInt);
  b.Row("¦Minimum ant bilder¦At least¦Minimum tal bilete¦¦",
        {EAntBilder, NamedLabel(this, "LAntBilder", "pr levering", "pictures per delivery",
                                "pr levering")});
  EMinutt = NamedEdit(this, "EMinutt", b.CharWidth(5), eInt);
  b.Row("¦Lagre minimum hvert¦Store at least every¦Lagre minimum kvart¦¦",
        {EMinutt, NamedLabel(this, "LMinutt", "minutt", "minutes", "minutt")});
  CAutoStart = NamedCheck(this, "CAutoStart", "Autostart", "Start after login", "Autostart");
  b.WideRow(CAutoStart);
  b.Finish();

  // The picture fills the rest of the window.
  PictureBox = new QScrollArea(this);
  PictureBox->setObjectName("PictureBox");
  PictureBox->setMinimumSize(320, 240);
  // Made without a parent, because setWidget below hands the label to the scroll area, which then
  // owns and frees it.
  Picture = new QLabel;
  Picture->setObjectName("Picture");
  Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PictureBox->setWidget(Picture);
  // ShowPicture sets the label's size itself, so the scroll area must not resize it; a picture
  // larger than the box gets scroll bars instead.
  PictureBox->setWidgetResizable(false);
  if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
    // The rows built so far keep their natural height, and the picture box, added with stretch 1,
    // takes the spare height.
    for (int i = 0; i < main->count(); ++i) main->setStretch(i, 0);
    main->addWidget(PictureBox, 1);
  }
  // The tab widget is made by the form builder, so it can be looked up only after the tabs have
  // been added.
  Pages = findChild<QTabWidget*>();
  resize(640, 520);

  StatusTimer = new QTimer(this);
  StatusTimer->setInterval(timing_.StatusMs);
  connect(StatusTimer, &QTimer::timeout, this, [this] { StatusTick(); });
  StoreTimer = new QTimer(this);
  StoreTimer->setInterval(timing_.StoreMs);
  connect(StoreTimer, &QTimer::timeout, this, [this] { StoreTick(); });

  connect(CAuto, &QCheckBox::toggled, this, [this](bool On) { AutoToggled(On); });
  // Automatic storing needs a steady flow of pictures, so it switches fetching on. The link goes
  // one way: clearing this box leaves the fetching as it is.
  connect(CAutoSaveLev, &QCheckBox::toggled, this, [this](bool On) {
    if (On && !CAuto->isChecked()) CAuto->setChecked(true);
  });
  // A running reader is told at once, so the change needs no restart; without a reader, the next
  // StartReader reads the check box.
  connect(CFitToView, &QCheckBox::toggled, this, [this](bool On) {
    if (reader_ != nullptr) reader_->SetFitToView(On);
  });
  connect(BtnTest, &QPushButton::clicked, this, [this] { TestClick(); });
  connect(BtnTmp, &QPushButton::clicked, this, [this] { TmpClick(); });
  connect(BtnSaveLev, &QPushButton::clicked, this, [this] { StoreShownPicture(); });
  connect(BtnOpenTmp, &QPushButton::clicked, this, [this] { OpenTmpClick(); });
  connect(BtnShowPictures, &QPushButton::clicked, this, [this] { ShowPicturesClick(); });
  urlBox->BeforePopup = [this] { UrlDropDown(); };
  // activated is sent for a choice made by the user, not for index changes made by code, so
  // refilling the list in UrlDropDown does not come here.
  connect(CBUrl, qOverload<int>(&QComboBox::activated), this, [this](int i) { UrlChosen(i); });

  // Fills the presets while the address is still empty; ApplySettings then puts the saved address
  // into the edit field.
  UrlDropDown();
  // A saved "Auto" starts the reader inside this call. The signals must therefore be connected and
  // PictureBox must exist, as StartReader reads the size of its viewport.
  ApplySettings(LoadIPCamSettings());
  BtnSaveLev->setEnabled(false);
  BtnTmp->setEnabled(reader_ != nullptr);
  BtnShowPictures->setEnabled(false);
  StatusTimer->start();
  StoreTimer->start();
}

// The child controls still exist while this body runs, so CurrentSettings can read them. After a
// FormClose, StopReader finds no reader and WriteSettingsOnce returns at once.
TIPCamWin::~TIPCamWin() {
  StatusTimer->stop();
  StoreTimer->stop();
  StopReader();
  WriteSettingsOnce();
}

void TIPCamWin::SetClock(std::function<double()> Clock) { clock_ = std::move(Clock); }

// File stamps, record dates and the time rule all take their time from here, so a clock set by the
// caller moves them together.
double TIPCamWin::Now() const { return clock_ ? clock_() : NowDateTime(); }

// ---------------------------------------------------------------------------
// Settings

void TIPCamWin::ApplySettings(const TIPCamSettings& S) {
  // The address, the credentials, the fit and the delay must be in the controls before CAuto is
  // checked, because StartReader takes them from there.
  CBUrl->setEditText(Q(S.Url));
  EUser->SetStr(S.User);
  EPassword->SetStr(S.Password);
  CFitToView->setChecked(S.FitToView);
  EDelay->SetStr(S.Delay);
  EAntBilder->SetInt(S.AntBilderPrLev);
  EMinutt->SetInt(S.MinuttMellomBilde);
  CAutoStart->setChecked(S.AutoStart);
  // "Auto" starts fetching at once; storing against the delivery switches
  // it on as well.
  CAuto->setChecked(S.Auto);
  CAutoSaveLev->setChecked(S.AutoSaveLev);
}

TIPCamSettings TIPCamWin::CurrentSettings() const {
  TIPCamSettings s;
  s.Url = TrimText(CBUrl->currentText().toStdString());
  s.User = EUser->GetStr();
  // Unlike the address and the delay, the password is not trimmed: a blank at either end may
  // belong to it.
  s.Password = EPassword->text().toStdString();
  s.FitToView = CFitToView->isChecked();
  s.Delay = TrimText(EDelay->GetStr());
  // The same default as when the file is read, so a blank delay is never written back.
  if (s.Delay.empty()) s.Delay = "2";
  s.Auto = CAuto->isChecked();
  s.AutoSaveLev = CAutoSaveLev->isChecked();
  s.AntBilderPrLev = EAntBilder->GetInt();
  s.MinuttMellomBilde = EMinutt->GetInt();
  s.AutoStart = CAutoStart->isChecked();
  return s;
}

void TIPCamWin::WriteSettingsOnce() {
  if (settingsWritten_) return;
  // Set before the write, so FormClose followed by the destructor writes once; a failed write is
  // not tried again.
  settingsWritten_ = true;
  SaveIPCamSettings(CurrentSettings());
}

// ---------------------------------------------------------------------------
// Showing and closing

void TIPCamWin::FormShow() {
  TMyOverlappedForm::FormShow();
  // The picture buttons wait for the first status; the buttons of the
  // reader follow whether one runs.
  BtnSaveLev->setEnabled(false);
  BtnTmp->setEnabled(false);
  BtnShowPictures->setEnabled(Levering.Header.RecNo > 0);
  // A test would replace the running reader, so it is offered only when no reader runs and
  // automatic fetching is off.
  BtnTest->setEnabled(!CAuto->isChecked() && reader_ == nullptr);
  LastPicturePath.clear();
}

void TIPCamWin::FormClose(TCloseAction& Action) {
  // The timers stop first, so that no status request or storing starts while the reader is being
  // taken down. The settings are written before the base class handles the close.
  StatusTimer->stop();
  StoreTimer->stop();
  StopReader();
  WriteSettingsOnce();
  TMyOverlappedForm::FormClose(Action);
}

// ---------------------------------------------------------------------------
// The reader thread

bool TIPCamWin::StartReader(std::int32_t PauseMs) {
  // The earlier reader is stopped even if the address is then refused, so a false result always
  // means that no reader runs.
  StopReader();
  const TIPCamSettings s = CurrentSettings();
  // Checked before a reader is made, so no thread is given the password for a refused address.
  if (!UrlKeepsCredentialsSafe(s.Url)) {
    LanMessageDlg(this,
                  "¦Kameraets adresse må begynne med https:// (passordet sendes bare kryptert, "
                  "unntatt til denne maskinen).¦The camera's address must begin with https:// "
                  "(the password is only sent encrypted, except to this machine).¦Kameraet si "
                  "adresse må byrje med https:// (passordet vert berre sendt kryptert, unnateke "
                  "til denne maskina).¦¦",
                  TMsgDlgType::Warning, mbOK);
    return false;
  }
  // The settings are taken from the controls once for each start. A later edit of the address,
  // user or password has effect at the next start; the fit is passed on separately by its check
  // box.
  TIPCamReadSettings r;
  r.Url = s.Url;
  r.User = s.User;
  r.Password = s.Password;
  r.PauseMs = PauseMs;
  r.ConnectTimeoutMs = timing_.ConnectTimeoutMs;
  r.TimeoutMs = timing_.TimeoutMs;
  r.FitToView = s.FitToView;
  // The size of the visible area at the start; ShowPicture scales to the reader's size, not to the
  // window's size at that moment.
  r.Width = PictureBox->viewport()->width();
  r.Height = PictureBox->viewport()->height();
  auto* reader = new TIPCamReader(r);
  reader_ = reader;
  // The reader is the context of its hand-overs: once it is freed, a
  // picture still on its way is dropped.
  connect(reader, &TIPCamReader::PictureReady, reader, [this, reader] { ShowPicture(reader); },
          Qt::QueuedConnection);
  connect(reader, &TIPCamReader::Ended, reader, [this, reader] { ReaderEnded(reader); },
          Qt::QueuedConnection);
  // Started after both signals are connected, so that an early picture or a quick failure is not
  // lost.
  reader->Start();
  BtnTmp->setEnabled(true);
  return true;
}

void TIPCamWin::StopReader() {
  if (reader_ == nullptr) return;
  TIPCamReader* reader = reader_;
  // Cleared before the stop, so that from here on the window counts as having no reader.
  reader_ = nullptr;
  // The stop cancels a transfer under way and ends a wait for a hand-over,
  // so the thread ends without the user-interface thread serving it.
  reader->Stop();
  delete reader;
}

void TIPCamWin::ReaderEnded(TIPCamReader* Reader) {
  // The end of a reader that is no longer the current one must not touch the buttons or the
  // pointer of its successor.
  if (Reader != reader_) return;
  // A single picture's thread is freed; a repeating one that failed stays
  // until "Hent bilde automatisk" is switched off (the last picture stays).
  if (Reader->PauseMs() < 0) {
    reader_ = nullptr;
    // This runs in a call delivered with the reader as its context object, so the reader is freed
    // later from the event loop and not here.
    Reader->deleteLater();
    BtnTest->setEnabled(!CAuto->isChecked());
  }
}

void TIPCamWin::ShowPicture(TIPCamReader* Reader) {
  // A copy of the latest snapshot, taken under the reader's lock.
  QImage image;
  QByteArray jpeg;
  if (!Reader->Snapshot(image, jpeg)) {
    // The reader waits for its picture to be taken over, so the hand-over is reported on this path
    // too; without it the reader would go on waiting.
    Reader->PictureShown();
    return;
  }
  // The image and its bytes are replaced together: StoreShownPicture tests the width of the one
  // and files the other, so they must be the same picture.
  Shown = image;
  ShownJpeg = jpeg;
  if (Reader->FitToView()) {
    Picture->setScaledContents(true);
    // The label gets the reader's size and stretches the pixmap to it. The lower bound of 1 keeps
    // the label from vanishing when the viewport had no size at the start.
    Picture->setFixedSize(std::max(1, Reader->Width()), std::max(1, Reader->Height()));
  } else {
    Picture->setScaledContents(false);
    // setFixedSize has set both the minimum and the maximum; both must be opened again, or a
    // picture shown in full size would stay in the fitted frame.
    Picture->setMinimumSize(0, 0);
    Picture->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  Picture->setPixmap(QPixmap::fromImage(Shown));
  // Has to follow setPixmap, because the label takes its natural size from the pixmap.
  if (!Reader->FitToView()) Picture->adjustSize();
  Reader->PictureShown();
}

void TIPCamWin::AutoToggled(bool On) {
  if (On) {
    BtnTest->setEnabled(false);
    // The reader gets its pause when it starts, so the delay is locked while it runs and cannot
    // show a value that is not in use.
    EDelay->SetEditable(false);
    double seconds = 2;
    const std::string text = TrimText(EDelay->GetStr());
    if (!text.empty()) seconds = EDelay->GetFloat();
    // A negative pause means a single picture to StartReader, so it is raised to 0 and the
    // fetching stays repeating. "1.5" gives 1500 ms, a blank field 2000 ms and "-3" gives 0 ms.
    if (seconds < 0) seconds = 0;
    if (!StartReader(static_cast<std::int32_t>(std::lround(seconds * 1000.0)))) {
      // The box is cleared with its signals blocked, since the toggle would otherwise call
      // AutoToggled again; the controls are therefore set back by hand.
      QSignalBlocker block(CAuto);
      CAuto->setChecked(false);
      BtnTest->setEnabled(true);
      EDelay->SetEditable(true);
    }
  } else {
    StopReader();
    BtnTest->setEnabled(true);
    EDelay->SetEditable(true);
    BtnTmp->setEnabled(false);
  }
}

void TIPCamWin::TestClick() {
  // StartReader would stop the repeating reader and put a single-picture one in its place.
  if (CAuto->isChecked()) return;
  // The pause of -1 asks for one picture. ReaderEnded enables the button again when that reader is
  // done.
  if (StartReader(-1)) BtnTest->setEnabled(false);
}

// ---------------------------------------------------------------------------
// The address box

void TIPCamWin::UrlDropDown() {
  // The typed text is saved first, because clearing the list and adding the first preset both
  // change the edit field. It is put back last, with no preset selected.
  const QString typed = CBUrl->currentText();
  const std::vector<std::string> presets = IPCamPresets(typed.toStdString());
  QSignalBlocker block(CBUrl);
  CBUrl->clear();
  for (const std::string& p : presets) CBUrl->addItem(Q(p));
  CBUrl->setCurrentIndex(-1);
  CBUrl->setEditText(typed);
}

void TIPCamWin::UrlChosen(int Index) {
  if (Index < 0) return;
  // The text is copied now, since the list may have been refilled by the time the delayed call
  // runs.
  const std::string entry = CBUrl->itemText(Index).toStdString();
  // The make is cut off once the box has taken the choice.
  QTimer::singleShot(0, this, [this, entry] {
    QSignalBlocker block(CBUrl);
    CBUrl->setCurrentIndex(-1);
    CBUrl->setEditText(Q(IPCamPresetUrl(entry)));
  });
}

// ---------------------------------------------------------------------------
// The machine's status

void TIPCamWin::StatusTick() {
  // 1.
  BtnSaveLev->setEnabled(false);
  // Set before the early return below, so the button follows the reader also when no machine is
  // chosen.
  BtnTmp->setEnabled(reader_ != nullptr);
  // 2.
  const std::string machine = TrimText(FKMaskin->Text());
  // The timer has not been stopped yet, so the next tick looks again for a chosen machine.
  if (machine.empty()) return;
  // 3.
  StatusTimer->stop();
  // The answer is received in a copy; a failed query leaves the last good status in place.
  TGradingStatus reply = Status;
  reply.Maskin.set(machine);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // The tests run from left to right, so the link and the table are known to exist before they are
  // used in the query.
  const bool ok = dBLink != nullptr && dBLink->ConnectedFlag && dBSortering != nullptr &&
                  dBSortering->TableNo > 0 &&
                  dBLink->QueryDatabase2(dBSortering->TableNo, SorteringFn::GradingStatus, i1, i2,
                                         text, &reply, sizeof reply);
  if (ok) {
    Status = reply;
    // 4. A new delivery on the machine: the rules start again.
    if (Status.LeveringNr > 0 && Status.LeveringNr != LastLeveringNr) {
      if (dBLevering != nullptr) {
        dBLevering->InitRecord(&Levering);
        // Without a reference, or when the read fails, the record is emptied again, so that the
        // old delivery cannot receive pictures of the new one.
        if (Status.LeveringFp <= 0 || !dBLevering->GetRecord(Status.LeveringFp, &Levering))
          dBLevering->InitRecord(&Levering);
      }
      // The folder belongs to the delivery held before; if it were kept, EnsureFolder would return
      // it and file new pictures in the wrong place.
      FolderFp = 0;
      FolderText.clear();
      LastStoredTime = 0;
      LastStoredProgress = 0;
      // Noted whether or not the record was found, so the lookup and the reset run once for a
      // number and not at every tick.
      LastLeveringNr = Status.LeveringNr;
    }
    // 5.
    const std::string line = std::to_string(Status.MedlemNr) + " " + Status.Tekst1.get() + " " +
                             Status.Tekst2.get() + " - " + Status.Undergruppe.get();
    // The label is left alone when the text is unchanged, which spares a repaint at each tick.
    if (LProducer->text() != Q(line)) LProducer->setText(Q(line));
    Progress->setMaximum(std::max(0, Status.ProgressMax));
    // The upper bound is raised to at least 0, as std::clamp needs a lower bound not above the
    // upper one. Position 450 of 400 shows as 400, and a negative position as 0.
    Progress->setValue(std::clamp(Status.ProgressPos, 0, std::max(0, Status.ProgressMax)));
  }
  // 6.
  const bool known = Levering.Header.RecNo > 0;
  // Asked after the status has been handled, so a delivery that has just been found enables the
  // buttons in the same tick.
  BtnSaveLev->setEnabled(known && Shown.width() > 10);
  BtnShowPictures->setEnabled(known);
  BtnTmp->setEnabled(Shown.width() > 10);
  // 7.
  StatusTimer->start();
}

// ---------------------------------------------------------------------------
// Storing pictures

bool TIPCamWin::EnsureFolder() {
  // The folder is looked up once for a delivery and then reused; StatusTick clears FolderFp when
  // the delivery changes.
  if (FolderFp > 0) return true;
  if (dBLevering == nullptr || Levering.Header.RecNo <= 0) return false;
  std::int32_t fp = 0;
  std::string text;
  // The members are set only after a successful lookup, so a failure leaves FolderFp at 0 and the
  // next call asks again.
  if (!dBLevering->GetDocFolder(Levering.Header.RecNo, true, fp, text) || fp <= 0) return false;
  FolderFp = fp;
  FolderText = text;
  return true;
}

bool TIPCamWin::StoreShownPicture() {
  // 1.
  if (Levering.Header.RecNo <= 0 || Shown.width() < kMinStoreWidth || ShownJpeg.isEmpty())
    return false;
  // 2. The picture as the camera sent it.
  const double now = Now();
  const std::string stamp = IPCamStamp(now);
  const std::string fileName = IPCamSnapshotFileName(stamp);
  const std::string path = LocalPath("TMP\\" + fileName);
  if (!WritePictureFile(path, ShownJpeg)) return false;
  // Set as soon as the local file exists, so OpenTmpClick finds its folder even if the filing
  // below fails.
  LastPicturePath = path;
  // 3.
  if (!EnsureFolder() || dbDoc == nullptr) return false;
  // 4.
  auto doc = std::make_unique<TDocRecord>();
  dbDoc->InitRecord(doc.get());
  if (StrIsBlank(doc->ServerFileName.get())) doc->ServerFileName.set(TdbDoc::NewServerFileName());
  const std::string user = TrimText(CurrentUser.Name.get());
  doc->ParentFp = FolderFp;
  doc->Position.set(Utf8Left(FolderText, 40));
  doc->Tittel.set(IPCamDocDescription(Levering.Undergruppe.get(), now));
  doc->Userfn.set(Utf8Left(fileName, 160));
  doc->Registered = now;
  doc->Changed = now;
  doc->RegisteredBy.set(Utf8Left(user, 40));
  doc->ChangedBy.set(Utf8Left(user, 40));
  // The size of the bytes just written, which is also the file that is uploaded.
  doc->FileSize = ShownJpeg.size();
  doc->FileDate = PackedFileDate(now);
  // 5. The file, then the record that points to it.
  if (!dbDoc->UploadDocFile(this, path, doc->ServerFileName.get())) return false;
  if (!dbDoc->WriteRecord(doc.get())) return false;
  // 6.
  LastStoredTime = now;
  // The time and the progress move on only after the file and the record are both stored. After a
  // failure the rules still count from the last success, so a later StoreTick can try again.
  LastStoredProgress = IPCamProgressPercent(Progress->maximum(), Progress->value());
  return true;
}

void TIPCamWin::StoreTick() {
  // Stopped during the work and started at the end, so the full interval passes after a slow
  // upload before the next look.
  StoreTimer->stop();
  // 1.
  if (CAutoSaveLev->isChecked() && Levering.Header.RecNo > 0 && EnsureFolder()) {
    // 3.
    const std::int32_t p = IPCamProgressPercent(Progress->maximum(), Progress->value());
    // 4. Spread over the batch.
    if (IPCamProgressRuleDue(EAntBilder->GetInt(), p, LastStoredProgress)) {
      StoreShownPicture();
    } else {
      // 5.
      const double now = Now();
      // With no picture stored for this delivery yet, the time rule counts from this first look;
      // counted from 0, a vast time would seem to have passed.
      if (LastStoredTime == 0) LastStoredTime = now;
      // 6. In time.
      if (IPCamTimeRuleDue(EMinutt->GetInt(), p, LastStoredProgress, LastStoredTime, now))
        StoreShownPicture();
    }
  }
  StoreTimer->start();
}

// Saves the reader's latest snapshot, which may be newer than the picture shown. The archive,
// LastPicturePath and the storing rules are not affected.
void TIPCamWin::TmpClick() {
  if (Levering.Header.RecNo <= 0 || reader_ == nullptr) return;
  QImage image;
  QByteArray jpeg;
  if (!reader_->Snapshot(image, jpeg)) return;
  const std::string name = IPCamTmpFileName(Levering.LeveringNr, Levering.MedlemNr, IPCamStamp(Now()));
  WritePictureFile(LocalPath("TMP\\" + name), jpeg);
}

void TIPCamWin::OpenTmpClick() {
  // The folder of the last picture stored, else "TMP".
  if (!LastPicturePath.empty() && QFileInfo::exists(Q(LastPicturePath))) {
    OpenOnDesktop(this, QUrl::fromLocalFile(QFileInfo(Q(LastPicturePath)).absolutePath()));
    return;
  }
  const std::string tmp = LocalPath("TMP");
  // The folder may not exist before a first picture, so it is made before the desktop is asked to
  // open it.
  QDir().mkpath(Q(tmp));
  OpenOnDesktop(this, QUrl::fromLocalFile(Q(tmp)));
}

void TIPCamWin::ShowPicturesClick() {
  if (dBLevering == nullptr || Levering.Header.RecNo <= 0) return;
  // The folder is looked up before the documents are shown; without one, nothing opens.
  if (!EnsureFolder()) return;
  dBLevering->ShowDocuments(this, -1, &Levering);
}

#include "moc_IPCamWin.cpp"
