// The camera window at the grading line against a real StandInServer and a
// camera on loopback (a small HTTP server that checks basic credentials and
// serves JPEG pictures): one picture and repeated fetches, an address that
// would carry the password over plain http to another machine refused, a
// camera that stops answering does not hold up the window's close, the
// machine's status shows the producer and the progress, the automatic
// storing follows the progress and the time rules, pictures are filed under
// the delivery's archive folder, and the settings file is the owner's alone
// with the password in no log.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/MyTime.h"
#include "records/archive/DocRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/labels/GradingStatusRecord.h"
#include "sorting/MySortering.h"
#include "sorting/camera/IPCamReader.h"
#include "sorting/camera/IPCamWin.h"
#include "testsupport/AdminSession.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::ChooseCode;
using testsupport::THttpTestServer;
using testsupport::TypeOver;
using testsupport::WaitUntil;

constexpr double kMinute = 1.0 / 1440;
const std::string kCamUser = "kamera";
const std::string kCamPassword = "Kam-Pw-4711";

// A JPEG picture Width × Height of one colour.
std::string JpegPicture(int Width, int Height, QColor Colour) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", 90));
  return bytes.toStdString();
}

std::string ReadWhole(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class IPCamWin_ : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSortering, sortings_);
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, idx_);
  }

  void AfterBind() override {
    picture_ = JpegPicture(64, 48, QColor(200, 40, 40));
    camera_.RequireBasic(kCamUser, kCamPassword);
    camera_.StandingReply(THttpTestServer::JpegReply(picture_));
  }

  void BeforeClose() override {
    camera_.SetSilent(false);
    delete form_;
  }

  std::string CameraUrl() const { return "http://" + camera_.HostAndPort() + "/cgi-bin/viewer/video.jpg"; }

  // The settings file of a workstation set up for the camera on loopback.
  void WriteSettings(const std::string& More = "") {
    work_.write("CONFIG/IPCam.cfg", "URL=" + CameraUrl() + "\r\nUser=" + kCamUser +
                                        "\r\nPassword=" + kCamPassword + "\r\n" + More);
  }

  // The window with short timers (status 60 ms, storing 120 ms) on the
  // test's clock, shown.
  TIPCamWin* Open(TIPCamTiming Timing = {60, 120, 5000, 15000}) {
    form_ = new TIPCamWin(nullptr, Timing);
    form_->SetClock([this] { return now_; });
    form_->show();
    testsupport::Settle();
    return form_;
  }

  // A delivery of member 42 in sub group AROMA; its record number.
  std::int32_t StoreDelivery(std::int32_t Nr) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemNr = 42;
    l.ProdusentNavn.set("Aas, Per");
    l.LeveringsDato = now_;
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The grading line puts the delivery on machine M1 at this progress.
  void PutOnMachine(std::int32_t DeliveryFp, std::int32_t Max, std::int32_t Pos) {
    TGradingStatus status{};
    status.Maskin.set("M1");
    status.LeveringFp = DeliveryFp;
    status.ProgressMax = Max;
    status.ProgressPos = Pos;
    std::int32_t i1 = 1, i2 = 0;
    std::string text;
    ASSERT_TRUE(link_->QueryDatabase2(sortings_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                      &status, sizeof status));
  }

  // The pictures filed in the archive (document records of a snapshot).
  std::vector<TDocRecord> FiledPictures() {
    std::vector<TDocRecord> out;
    for (std::int32_t fp = 1; fp < 80; ++fp) {
      TDocRecord r{};
      if (!link_->ReadRecord(doc_.TableNo, fp, 0, &r, sizeof r)) continue;
      if (r.Userfn.get().rfind("SnapShot_", 0) == 0) out.push_back(r);
    }
    return out;
  }

  // Waits until the window shows a picture of the camera.
  bool PictureShown() {
    return WaitUntil([this] { return form_->Shown.width() == 64; }, 15000);
  }

  TdBFK codes_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSortering sortings_{nullptr};
  TdbDoc doc_{nullptr};
  TdbDocIdx idx_{nullptr, &doc_};
  THttpTestServer camera_;
  std::string picture_;
  QPointer<TIPCamWin> form_;  // closed with the client's forms
  double now_ = EncodeDateValue(2026, 9, 14) + 10.0 / 24;
};

}  // namespace

TEST_F(IPCamWin_, TheTestButtonFetchesOnePictureWithTheCamerasCredentials) {
  WriteSettings();
  Open();
  // Without a reader no snapshot can go to the tmp folder.
  EXPECT_FALSE(form_->BtnTmp->isEnabled());
  ASSERT_TRUE(form_->BtnTest->isEnabled());
  form_->BtnTest->click();
  ASSERT_TRUE(PictureShown());
  EXPECT_TRUE(form_->Picture->pixmap().width() > 0);
  // One picture: the reader ends and is freed; the button is back.
  ASSERT_TRUE(WaitUntil([this] { return form_->Reader() == nullptr; }));
  EXPECT_TRUE(form_->BtnTest->isEnabled());
  const auto requests = camera_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/cgi-bin/viewer/video.jpg");
  EXPECT_EQ(requests[0].Authorization,
            "Basic " + THttpTestServer::Base64(kCamUser + ":" + kCamPassword));
}

TEST_F(IPCamWin_, AutomaticFetchingRepeatsUntilSwitchedOffAndAWrongPasswordEndsIt) {
  WriteSettings("Delay=0\r\n");
  Open();
  form_->Pages->setCurrentIndex(0);
  form_->CAuto->click();
  ASSERT_TRUE(form_->CAuto->isChecked());
  EXPECT_FALSE(form_->BtnTest->isEnabled());
  EXPECT_FALSE(testsupport::FieldEditable(form_, "EDelay"));
  ASSERT_TRUE(WaitUntil([this] { return camera_.Requests().size() >= 3; }));
  ASSERT_TRUE(PictureShown());
  // Off: the thread is stopped, no further request goes out.
  form_->CAuto->click();
  EXPECT_EQ(form_->Reader(), nullptr);
  EXPECT_TRUE(form_->BtnTest->isEnabled());
  EXPECT_TRUE(testsupport::FieldEditable(form_, "EDelay"));
  const std::size_t asked = camera_.Requests().size();
  QTest::qWait(300);
  EXPECT_EQ(camera_.Requests().size(), asked);

  // A wrong password: the camera answers 401, the thread ends after one
  // request and the last picture stays on screen.
  form_->Pages->setCurrentIndex(1);
  TypeOver(form_->EPassword, "wrong");
  form_->Pages->setCurrentIndex(0);
  form_->CAuto->click();
  ASSERT_TRUE(WaitUntil([this] { return form_->Reader() != nullptr && form_->Reader()->Finished(); }));
  EXPECT_EQ(camera_.Requests().size(), asked + 1);
  EXPECT_EQ(form_->Shown.width(), 64);
}

TEST_F(IPCamWin_, PlainHttpToAnotherMachineIsRefusedBeforeAnythingIsSent) {
  WriteSettings();
  Open();
  form_->Pages->setCurrentIndex(1);
  TypeOver(form_->CBUrl->lineEdit(), "http://camera.example/cgi-bin/viewer/video.jpg");
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  form_->BtnTest->click();
  testsupport::Settle();
  EXPECT_NE(shown.find("https://"), std::string::npos) << shown;
  EXPECT_EQ(form_->Reader(), nullptr);
  // The same for automatic fetching, which stays off.
  testsupport::AnswerMessage(mrOk, &shown);
  form_->CAuto->click();
  testsupport::Settle();
  EXPECT_FALSE(form_->CAuto->isChecked());
  EXPECT_EQ(form_->Reader(), nullptr);
  EXPECT_TRUE(camera_.Requests().empty());
}

TEST_F(IPCamWin_, ACameraThatStopsAnsweringDoesNotHoldUpTheClose) {
  WriteSettings("Delay=0\r\n");
  // Each request may take a minute; the close must not wait for it.
  Open({60, 120, 5000, 60000});
  form_->CAuto->click();
  ASSERT_TRUE(PictureShown());
  camera_.SetSilent(true);
  ASSERT_TRUE(WaitUntil([this] { return camera_.Held() > 0; }));
  QPointer<TIPCamWin> window(form_);
  form_->close();
  testsupport::Settle();
  EXPECT_TRUE(window.isNull());
  form_ = nullptr;
  // The settings were written at the close.
  EXPECT_NE(work_.read("CONFIG/IPCam.cfg").find("Auto=True"), std::string::npos);
}

TEST_F(IPCamWin_, TheMachinesStatusShowsTheProducerAndTheProgress) {
  const std::int32_t delivery = StoreDelivery(5012);
  WriteSettings();
  Open();
  // No machine: the window asks the server nothing and knows no delivery.
  QTest::qWait(200);
  EXPECT_EQ(form_->Levering.Header.RecNo, 0);
  EXPECT_FALSE(form_->BtnShowPictures->isEnabled());

  PutOnMachine(delivery, 1000, 400);
  ChooseCode(form_->FKMaskin, "M1");
  ASSERT_TRUE(WaitUntil([this] { return form_->Progress->value() == 400; }));
  EXPECT_EQ(form_->Progress->maximum(), 1000);
  EXPECT_EQ(form_->Levering.Header.RecNo, delivery);
  const std::string line = form_->LProducer->text().toStdString();
  EXPECT_EQ(line.rfind("42 ", 0), 0u) << line;
  EXPECT_NE(line.find(" - AROMA"), std::string::npos) << line;
  EXPECT_TRUE(form_->BtnShowPictures->isEnabled());
  // No picture yet: nothing to store.
  EXPECT_FALSE(form_->BtnSaveLev->isEnabled());

  // With a picture the delivery's button is there.
  form_->BtnTest->click();
  ASSERT_TRUE(PictureShown());
  ASSERT_TRUE(WaitUntil([this] { return form_->BtnSaveLev->isEnabled(); }));
  PutOnMachine(delivery, 1000, 650);
  ASSERT_TRUE(WaitUntil([this] { return form_->Progress->value() == 650; }));
}

TEST_F(IPCamWin_, APictureIsFiledUnderTheDeliverysArchiveFolder) {
  const std::int32_t delivery = StoreDelivery(5013);
  WriteSettings();
  Open();
  PutOnMachine(delivery, 100, 30);
  ChooseCode(form_->FKMaskin, "M1");
  form_->BtnTest->click();
  ASSERT_TRUE(PictureShown());
  ASSERT_TRUE(WaitUntil([this] { return form_->BtnSaveLev->isEnabled(); }));
  now_ = EncodeDateValue(2026, 9, 14) + (10 * 3600 + 7 * 60 + 9.5) / 86400;
  form_->BtnSaveLev->click();
  testsupport::Settle();

  const auto filed = FiledPictures();

  ASSERT_EQ(filed.size(), 1u);
  std::int32_t folderFp = 0;
  std::string folder;
  ASSERT_TRUE(deliveries_.GetDocFolder(delivery, false, folderFp, folder));
  EXPECT_EQ(filed[0].ParentFp, folderFp);
  EXPECT_EQ(filed[0].Userfn.get(), "SnapShot_2026_09_14-10-07-09-500.jpg");
  EXPECT_EQ(filed[0].Tittel.get(), "AROMA 2026-09-14 10-07");
  // The stored file is the camera's picture as it was sent.
  EXPECT_EQ(ReadWhole(server_.DataFolder() + "/DOCS/" + filed[0].ServerFileName.get()), picture_);
  EXPECT_EQ(work_.read("TMP/SnapShot_2026_09_14-10-07-09-500.jpg"), picture_);
  EXPECT_EQ(form_->LastStoredProgress, 30);

  // "Åpne tmp katalog" shows the folder of that picture.
  testsupport::UrlCatcher catcher;
  SetDesktopOpener([&catcher](const QUrl& Url) {
    catcher.open(Url);
    return true;
  });
  form_->BtnOpenTmp->click();
  SetDesktopOpener(nullptr);
  ASSERT_EQ(catcher.urls.size(), 1u);
  EXPECT_EQ(std::filesystem::path(catcher.urls[0].toLocalFile().toStdString()),
            std::filesystem::path(work_.file("TMP")));

  // "Ta bilde til tmp katalog" needs the running reader: automatic on.
  form_->CAuto->click();
  ASSERT_TRUE(WaitUntil([this] {
    return form_->BtnTmp->isEnabled() && form_->Reader() != nullptr && form_->Reader()->Pictures() > 0;
  }));
  form_->BtnTmp->click();
  EXPECT_EQ(work_.read("TMP/5013_42_WebCam_2026_09_14-10-07-09-500.jpg"), picture_);
}

TEST_F(IPCamWin_, AutomaticStoringFollowsTheProgressAndTheTimeRules) {
  const std::int32_t delivery = StoreDelivery(5014);
  // Four pictures per delivery; at least one every 5 minutes.
  WriteSettings("AutoSaveLev=True\r\nAntBilderPrLev=4\r\nMinuttMellomBilde=5\r\nDelay=0\r\n");
  Open();
  // Storing against the delivery switched fetching on.
  EXPECT_TRUE(form_->CAuto->isChecked());
  ASSERT_TRUE(PictureShown());
  PutOnMachine(delivery, 100, 0);
  ChooseCode(form_->FKMaskin, "M1");
  ASSERT_TRUE(WaitUntil([this] { return form_->Levering.Header.RecNo > 0; }));
  // Lets the storing timer run N times.
  const auto storeTicks = [](int N) { QTest::qWait(130 * N); };

  // 23 %: not yet (85 / 4 = 21, + 0 + 2).
  PutOnMachine(delivery, 100, 23);
  ASSERT_TRUE(WaitUntil([this] { return form_->Progress->value() == 23; }));
  storeTicks(4);
  EXPECT_TRUE(FiledPictures().empty());
  // 24 %: the next picture.
  PutOnMachine(delivery, 100, 24);
  ASSERT_TRUE(WaitUntil([this] { return FiledPictures().size() == 1; }));
  EXPECT_EQ(form_->LastStoredProgress, 24);

  // The line stands still: however long, no picture by the time rule.
  now_ += 60 * kMinute;
  storeTicks(4);
  EXPECT_EQ(FiledPictures().size(), 1u);

  // Three points further (not enough for the progress rule: 21 + 24 + 2),
  // and five minutes have not passed since the last picture...
  // (The clock is set before the line moves: a storing tick between the two
  // would otherwise still see the hour that passed.)
  const double last = form_->LastStoredTime;
  now_ = last + 4 * kMinute;
  PutOnMachine(delivery, 100, 27);
  ASSERT_TRUE(WaitUntil([this] { return form_->Progress->value() == 27; }));
  storeTicks(4);
  EXPECT_EQ(FiledPictures().size(), 1u);
  // ... then they have.
  now_ = last + 5.5 * kMinute;
  ASSERT_TRUE(WaitUntil([this] { return FiledPictures().size() == 2; }));
  EXPECT_EQ(form_->LastStoredProgress, 27);

  // A new delivery on the machine starts the rules again, in its own
  // folder.
  const std::int32_t oldFolder = form_->FolderFp;
  ASSERT_GT(oldFolder, 0);
  const std::int32_t next = StoreDelivery(5015);
  PutOnMachine(next, 100, 0);
  ASSERT_TRUE(WaitUntil([this, next] { return form_->Levering.Header.RecNo == next; }));
  EXPECT_EQ(form_->LastStoredProgress, 0);
  EXPECT_NE(form_->FolderFp, oldFolder);
}

TEST_F(IPCamWin_, TheSettingsFileIsTheOwnersAloneAndNoLogHoldsThePassword) {
  // A file of an earlier version, readable by all, with the password plain.
  work_.write("CONFIG/IPCam.cfg", "URL=" + CameraUrl() + "\r\nUser=" + kCamUser +
                                      "\r\nPassword=" + kCamPassword + "\r\nDelay=\r\n");
  ::chmod(work_.file("CONFIG/IPCam.cfg").c_str(), 0644);
  Open();
  // Read as before, and masked in the form.
  EXPECT_EQ(form_->EPassword->text().toStdString(), kCamPassword);
  EXPECT_EQ(form_->EPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form_->EDelay->GetStr(), "2");
  // A fetch with the password, one refused, then a new password typed.
  form_->BtnTest->click();
  ASSERT_TRUE(PictureShown());
  ASSERT_TRUE(WaitUntil([this] { return form_->Reader() == nullptr; }));
  form_->Pages->setCurrentIndex(1);
  TypeOver(form_->EPassword, "Nytt-Kam-Pw-99");
  form_->CAutoStart->click();
  form_->BtnTest->click();
  ASSERT_TRUE(WaitUntil([this] { return form_->Reader() == nullptr; }));
  // Closed with Escape: the file is written, owner-only.
  QApplication::setActiveWindow(form_);
  form_->EUser->setFocus();
  QTest::keyClick(form_->EUser, Qt::Key_Escape);
  testsupport::Settle();
  ASSERT_TRUE(WaitUntil([this] { return work_.read("CONFIG/IPCam.cfg").find("Nytt") != std::string::npos; }, 2000));
  form_ = nullptr;
  struct stat st {};
  ASSERT_EQ(::stat(work_.file("CONFIG/IPCam.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = work_.read("CONFIG/IPCam.cfg");
  EXPECT_NE(text.find("Password=Nytt-Kam-Pw-99\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("AutoStart=True\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Delay=2\r\n"), std::string::npos) << text;

  // Opened again: the same settings.
  Open();
  EXPECT_EQ(form_->EPassword->text().toStdString(), "Nytt-Kam-Pw-99");
  EXPECT_TRUE(form_->CAutoStart->isChecked());
  form_->close();
  testsupport::Settle();
  form_ = nullptr;

  // No file of the workstation but the settings, and not the server's log,
  // holds either password.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(work_.path())) {
    if (!entry.is_regular_file()) continue;
    if (entry.path().filename() == "IPCam.cfg") continue;
    const std::string bytes = ReadWhole(entry.path().string());
    EXPECT_EQ(bytes.find(kCamPassword), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("Nytt-Kam-Pw-99"), std::string::npos) << entry.path();
  }
  const std::string serverLog = server_.Log();
  EXPECT_EQ(serverLog.find(kCamPassword), std::string::npos);
  EXPECT_EQ(serverLog.find("Nytt-Kam-Pw-99"), std::string::npos);
}

TEST_F(IPCamWin_, APresetTakesTheHostOfTheAddressInTheBox) {
  WriteSettings();
  Open();
  form_->Pages->setCurrentIndex(1);
  TypeOver(form_->CBUrl->lineEdit(), "https://10.1.2.3:8443/old.jpg");
  // The list opens with both presets on that host; choosing one leaves
  // the address without the make.
  form_->CBUrl->showPopup();
  ASSERT_EQ(form_->CBUrl->count(), 2);
  EXPECT_EQ(form_->CBUrl->itemText(0).toStdString(),
            "VIVOTEK https://10.1.2.3:8443/cgi-bin/viewer/video.jpg");
  form_->CBUrl->hidePopup();
  testsupport::ChooseIndex(form_->CBUrl, 0);
  ASSERT_TRUE(WaitUntil([this] {
    return form_->CBUrl->currentText() == "https://10.1.2.3:8443/cgi-bin/viewer/video.jpg";
  }));
  form_->CBUrl->showPopup();
  EXPECT_EQ(form_->CBUrl->itemText(1).toStdString(),
            "PANASONIC https://10.1.2.3:8443/SnapshotJPEG?Resolution=640x480");
  form_->CBUrl->hidePopup();
  testsupport::ChooseIndex(form_->CBUrl, 1);
  ASSERT_TRUE(WaitUntil([this] {
    return form_->CBUrl->currentText() == "https://10.1.2.3:8443/SnapshotJPEG?Resolution=640x480";
  }));
  // The address chosen is what the window keeps.
  EXPECT_EQ(form_->CurrentSettings().Url, "https://10.1.2.3:8443/SnapshotJPEG?Resolution=640x480");
}
