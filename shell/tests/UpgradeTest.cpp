// The upgrade from the server against a real StandInServer: files offered in
// its UPGRADE/ folder, signed with a key pair made in the test. Only a
// complete download of the announced size whose signature verifies against
// the installation's upgrade key is accepted; the restart program's start is
// replaced by a recorder, so the test program is never replaced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "shell/start/Upgrade.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/ScriptedPeer.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// An Ed25519 key pair made for one test.
class KeyPair {
 public:
  // key_ starts as null, so EVP_PKEY_keygen allocates the key and this object owns it from then
  // on. The context is needed for the generation only.
  KeyPair() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~KeyPair() { EVP_PKEY_free(key_); }
  // A copy would hold the same raw pointer, and both destructors would free it.
  KeyPair(const KeyPair&) = delete;
  KeyPair& operator=(const KeyPair&) = delete;

  // Writes the public half as PEM text, the form the installation settings hold.
  std::string PublicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // BIO_get_mem_data returns a pointer into the BIO's own memory, so the text is copied before
    // BIO_free.
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
  }
  std::string Sign(const std::string& bytes) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, hence the null arguments, and it signs the message in one
    // EVP_DigestSign call instead of piece by piece.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    std::string sig(64, '\0');
    // Goes in as the room available and comes back as the length written; an Ed25519 signature has
    // 64 bytes.
    std::size_t len = sig.size();
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                   reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EVP_MD_CTX_free(ctx);
    sig.resize(len);
    return sig;
  }

 private:
  EVP_PKEY* key_ = nullptr;
};

// Repeatable test data: the same length and seed give the same bytes, so a test can build the
// expected content again instead of keeping it. Different seeds keep the files of one test apart.
std::string Pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (auto& c : s) {
    // Unsigned arithmetic wraps without undefined behaviour. The byte is taken from bits 16 to 23,
    // since the lowest bits of such a generator repeat quickly. Seed 1 gives x = 0x41C67EA6 and
    // the first byte 0xC6.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

// The installation settings with an upgrade key (one line, as an
// administrator would paste it, or the PEM over several lines).
void WriteInstallationKey(const std::string& pem, bool oneLine) {
  // On one line each line break of the PEM becomes a blank, the last one too, so the value ends
  // with a blank. Over several lines the breaks stay, and the reader has to collect lines that
  // have no name in front.
  std::string value = pem;
  if (oneLine)
    for (char& c : value)
      if (c == '\n') c = ' ';
  WriteFile(LocalPath("CONFIG\\Installation.cfg"), "SystemId=3\r\nUpgradePublicKey=" + value + "\r\n");
}

// Presses the buttons of every download dialog shown modally, as a user
// does: Start once; Close when the dialog is still open after its download
// (a failed or refused one).
class DialogDriver {
 public:
  // A modal dialog keeps the calling test inside its own event loop. The timer fires within that
  // loop, which is how clicks arrive while RunUpgrade or DownloadIfNewer has not returned. The
  // driver must therefore exist before the call.
  DialogDriver() {
    timer_.setInterval(5);
    // The lambda holds this object. The timer is a member, so no tick can come after the driver is
    // gone.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  int Started = 0;
  int ClosedAfterFailure = 0;
  std::vector<std::string> Titles;
  std::function<void(TUpgradeFile*)> BeforeStart;

 private:
  void Tick() {
    // A click on Start runs the download inside the click, and the timer may fire again if events
    // are processed meanwhile. The flag makes such a nested tick return at once.
    if (busy_) return;
    auto* d = dynamic_cast<TUpgradeFile*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    busy_ = true;
    // The mark is kept on the dialog itself, so a dialog that opens later starts without it and
    // gets its own single click on Start.
    if (!d->property("driven").toBool()) {
      d->setProperty("driven", true);
      Titles.push_back(d->LFn->text().toStdString());
      if (BeforeStart) BeforeStart(d);
      ++Started;
      QTest::mouseClick(d->BtnStart, Qt::LeftButton);
    } else if (!d->Downloaded() && d->BtnStart->isEnabled()) {
      // Start was pressed before, nothing was downloaded and the button is enabled again, so the
      // download is over. Without the click on Close the modal loop would go on and the test would
      // hang.
      ++ClosedAfterFailure;
      QTest::mouseClick(d->BtnClose, Qt::LeftButton);
    }
    busy_ = false;
  }
  QTimer timer_;
  bool busy_ = false;
};

// Gives each test a server of its own, a connected link and a program folder inside a temporary
// work folder. Tests offer files with Offer or OfferSigned, run the upgrade code, and then look at
// the folders, the collected messages and the recorded start of the restart program.
class UpgradeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a test makes its dialogs and timers.
    testsupport::TestApp();
    SetUiBridge(nullptr);
    // The plain bridge is shared between tests, so its messages and its count are reset for each.
    PlainUiBridge().Messages.clear();
    PlainUiBridge().EndProgramCount = 0;
    // The tests search the messages for English words, which this language setting selects.
    CurrentLan = 2;
    ASSERT_FALSE(testsupport::StandIn::ServerPath().empty()) << "no StandInServer in this build";
    ASSERT_TRUE(server_.Start()) << server_.LastError();
    // An outdated client fetches its upgrade after a refused login: the link
    // is connected but not logged in.
    socket_ = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
    ASSERT_TRUE(socket_->Open()) << socket_->LastError();
    // Built on the open socket, so the socket comes first here and goes last in TearDown.
    link_ = std::make_unique<TLink>(*socket_);
    dBLink = link_.get();
    // The blanks in the folder name are wanted: the restart parameters must come out without them.
    programFolder_ = work_.path() + "/Program Files/Brim valden";
    fs::create_directories(programFolder_);
    // Makes the upgrade code take this path for the running program, so "beside the program" means
    // the temporary folder and not the folder of the test binary.
    SetRunningProgramPath(programFolder_ + "/BrimvaldenClient");
    WriteFile(programFolder_ + "/BrimvaldenClient", "old program");
    // Returning true counts as a successful start, so RunUpgrade goes on to its last steps. The
    // two recorded values stay empty when nothing was started, which the refusal tests check.
    SetUpgradeStarter([this](const std::string& program, const std::vector<std::string>& params) {
      startedProgram_ = program;
      startedParams_ = params;
      return true;
    });
    WriteInstallationKey(keys_.PublicPem(), true);
  }

  void TearDown() override {
    // The starter captures this fixture, so it must be gone before the fixture is; a later test
    // would otherwise write into a destroyed object.
    SetUpgradeStarter({});
    SetRunningProgramPath("");
    // The global is cleared before its link is destroyed, and the link goes before the socket it
    // uses.
    dBLink = nullptr;
    link_.reset();
    socket_.reset();
    FreeSystemLogs();
  }

  // Offers a file in the server's UPGRADE/ folder, with a signature when one
  // is given, dated Date when above 0.
  void Offer(const std::string& name, const std::string& bytes, const std::string* sig = nullptr) {
    WriteFile(server_.DataFolder() + "/UPGRADE/" + name, bytes);
    // Without a signature no .sig file is written at all, which is a different case from an empty
    // or a wrong one.
    if (sig) WriteFile(server_.DataFolder() + "/UPGRADE/" + name + ".sig", *sig);
  }
  void OfferSigned(const std::string& name, const std::string& bytes) {
    const std::string sig = keys_.Sign(bytes);
    Offer(name, bytes, &sig);
  }

  bool MessageContains(const std::string& part) const {
    for (const auto& m : PlainUiBridge().Messages)
      if (m.text.find(part) != std::string::npos) return true;
    return false;
  }

  // Declared first and thus destroyed last: the program folder and the downloaded files lie inside
  // it.
  testsupport::TempWorkFolder work_;
  testsupport::StandIn server_;
  std::unique_ptr<TClientSocket> socket_;
  std::unique_ptr<TLink> link_;
  KeyPair keys_;
  std::string programFolder_;
  std::string startedProgram_;
  std::vector<std::string> startedParams_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Signatures

TEST(UpgradeSignature, OnlyTheSignatureOfTheWholeFileUnderTheInstallationKeyVerifies) {
  testsupport::TempWorkFolder work;
  KeyPair keys, otherKeys;
  // More than 64 KiB, so that a check reading only a first part of the file would miss the change
  // in the last byte, number 69999.
  const std::string bytes = Pattern(70000, 1);
  const std::string file = work.file("new.bin");
  WriteFile(file, bytes);
  const std::string good = keys.Sign(bytes);
  std::string flipped = good;
  // Flips a single bit and keeps the length, so only the verification itself can tell the
  // difference.
  flipped[10] ^= 0x01;
  std::string changed = bytes;
  changed[69999] ^= 0x40;
  WriteFile(work.file("changed.bin"), changed);

  // Each refused case differs from the valid one in one respect, so a wrong result points at that
  // one check. The cut signature has 63 of its 64 bytes.
  struct Case {
    const char* what;
    std::string file, sig, pem;
    bool ok;
  } cases[] = {
      {"valid", file, good, keys.PublicPem(), true},
      {"signature by another key", file, otherKeys.Sign(bytes), keys.PublicPem(), false},
      {"one bit of the signature flipped", file, flipped, keys.PublicPem(), false},
      {"file changed after signing", work.file("changed.bin"), good, keys.PublicPem(), false},
      {"signature cut short", file, good.substr(0, 63), keys.PublicPem(), false},
      {"no signature", file, "", keys.PublicPem(), false},
      {"no key", file, good, "", false},
      {"not a key", file, good, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", false},
      {"missing file", work.file("none.bin"), good, keys.PublicPem(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VerifyFileSignature(c.file, c.sig, c.pem), c.ok) << c.what;
}

TEST(UpgradeSignature, TheKeyIsReadFromTheInstallationSettingsInEachForm) {
  testsupport::TempWorkFolder work;
  KeyPair keys;
  const std::string bytes = "program bytes";
  WriteFile(work.file("p.bin"), bytes);
  const std::string sig = keys.Sign(bytes);

  // Must come before the first WriteInstallationKey, while the work folder has no settings file
  // yet.
  EXPECT_EQ(UpgradePublicKeyPem(), "") << "no settings file: no key";
  WriteInstallationKey(keys.PublicPem(), false);  // PEM over several lines
  EXPECT_TRUE(VerifyFileSignature(work.file("p.bin"), sig, UpgradePublicKeyPem()));
  WriteInstallationKey(keys.PublicPem(), true);  // PEM on one line
  EXPECT_TRUE(VerifyFileSignature(work.file("p.bin"), sig, UpgradePublicKeyPem()));
  // The base64 body alone.
  std::string pem = keys.PublicPem();
  // Takes what lies between the two marker lines, without the line break before the end marker.
  // For this key the first break is at 26 and the end marker at 88, so 88 - 26 - 2 = 60 base64
  // characters are taken from position 27.
  const std::string body = pem.substr(pem.find('\n') + 1, pem.find("-----END") - pem.find('\n') - 2);
  WriteFile(LocalPath("CONFIG\\Installation.cfg"), "UpgradePublicKey=" + body + "\r\n");
  EXPECT_TRUE(VerifyFileSignature(work.file("p.bin"), sig, UpgradePublicKeyPem()));
}

TEST(UpgradeRestart, BlanksInBothPathsBecomeBrokenBars) {
  const auto params =
      RestartParameters("/opt/Brim valden/my client", "/opt/Brim valden/Client.exe");
  ASSERT_EQ(params.size(), 2u);
  // Both blanks of the path are replaced, in the folder and in the file name, while the slashes
  // stay.
  EXPECT_EQ(params[0], "/opt/Brim\u00A6valden/my\u00A6client");
  EXPECT_EQ(params[1], "/opt/Brim\u00A6valden/Client.exe");
}

// ---------------------------------------------------------------------------
// Dates

TEST_F(UpgradeServer, ServerFileIsNewerComparesDatesToTheMinuteEitherWay) {
  Offer("Logo1.bmp", "logo");
  // The server's data folder is on this machine, so the date to compare with can be read straight
  // from the file.
  const double serverDate = FileModifiedTime(server_.DataFolder() + "/UPGRADE/Logo1.bmp");
  const std::string local = LocalPath("Logo1.bmp");
  // Tells whether the server has the file at all, apart from the return value: false can mean
  // "same date" or "no such file".
  bool has = false;

  EXPECT_TRUE(ServerFileIsNewer("Logo1.bmp", has, "")) << "no local file";
  EXPECT_TRUE(has);

  struct Case {
    // Half a minute either way counts as the same date. Two minutes count as a difference in both
    // directions, so an older file on the server also replaces the local one.
    double secondsApart;
    bool newer;
  } cases[] = {{30, false}, {-30, false}, {120, true}, {-120, true}};
  for (const auto& c : cases) {
    // Written before the date is set, because writing gives the file the current time.
    WriteFile(local, "old logo");
    // Local date = server date - secondsApart (negative: the local file is newer).
    const double localDate = serverDate - c.secondsApart / 86400.0;
    // Dates are counted in days, so 120 seconds are 120 / 86400 of one. The value is split into
    // its parts because the file system wants seconds since 1970.
    int y, mo, d, h, mi, s, ms;
    DecodeDateValue(localDate, y, mo, d);
    DecodeTimeValue(localDate, h, mi, s, ms);
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0. With tm_isdst at -1, mktime works
    // out itself whether summer time applies.
    tm.tm_year = y - 1900; tm.tm_mon = mo - 1; tm.tm_mday = d;
    tm.tm_hour = h; tm.tm_min = mi; tm.tm_sec = s; tm.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = std::mktime(&tm);
    times[0].tv_nsec = ms * 1000000L;
    // The first entry is the access time, the second the modification time, which is the one
    // compared.
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, local.c_str(), times, 0), 0);
    EXPECT_EQ(ServerFileIsNewer("Logo1.bmp", has, ""), c.newer) << c.secondsApart << " s apart";
  }

  EXPECT_FALSE(ServerFileIsNewer("Nothing.bmp", has, ""));
  // The flag was true from the calls before, so this call must have cleared it.
  EXPECT_FALSE(has) << "a file the server does not have";
}

TEST_F(UpgradeServer, DownloadIfNewerFetchesRenamesAndShowsNoDialogForAMissingFile) {
  const std::string picture = Pattern(80000, 7);
  Offer("Gardsbilde.jpg", picture);
  DialogDriver driver;
  bool has = false;

  EXPECT_TRUE(DownloadIfNewer(nullptr, "Gardsbilde.jpg", "Bakgrunn.jpg", has, "¦Bakgrunnsbilde¦Background picture"));
  EXPECT_TRUE(has);
  EXPECT_EQ(driver.Started, 1);
  EXPECT_EQ(ReadFile(LocalPath("Bakgrunn.jpg")), picture);
  EXPECT_FALSE(fs::exists(LocalPath("Gardsbilde.jpg")));
  // The local copy takes over the server's date, here to within one second. The second call
  // depends on this: with the time of the download instead, the picture would be fetched again.
  EXPECT_NEAR(FileModifiedTime(LocalPath("Bakgrunn.jpg")),
              FileModifiedTime(server_.DataFolder() + "/UPGRADE/Gardsbilde.jpg"), 1.0 / 86400);

  // The same picture again: the dates agree, nothing is fetched.
  EXPECT_FALSE(DownloadIfNewer(nullptr, "Gardsbilde.jpg", "Bakgrunn.jpg", has, "x"));
  EXPECT_TRUE(has);
  EXPECT_EQ(driver.Started, 1);

  EXPECT_FALSE(DownloadIfNewer(nullptr, "Ingen.jpg", "Bakgrunn.jpg", has, "x"));
  EXPECT_FALSE(has);
  EXPECT_EQ(driver.Started, 1) << "no dialog for a file the server does not have";
  EXPECT_TRUE(PlainUiBridge().Messages.empty());
}

// ---------------------------------------------------------------------------
// The download dialog

TEST_F(UpgradeServer, StopAfterBlockThreeOfTenKeepsTheOldFileAndTheDialogOpen) {
  // Exactly ten full blocks, so the progress values 3 and 10 below are whole block numbers.
  Offer("Big.dat", Pattern(10 * kUpgradeBlockSize, 3));
  WriteFile(LocalPath("Big.dat"), "previous");
  TUpgradeFile dialog(nullptr, "Big.dat", "Big.dat", "Big.dat");
  // Runs inside the download after a block, so the click on Stop arrives while the loop is still
  // working, as a user's would.
  dialog.OnBlock = [](TUpgradeFile* d, std::int32_t block) {
    if (block == 3) QTest::mouseClick(d->BtnStop, Qt::LeftButton);
  };
  dialog.show();
  // The download runs inside this click, so its outcome can be checked on the next line without
  // waiting.
  QTest::mouseClick(dialog.BtnStart, Qt::LeftButton);

  EXPECT_FALSE(dialog.Downloaded());
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
  EXPECT_TRUE(dialog.BtnStart->isEnabled());
  EXPECT_FALSE(dialog.BtnStop->isEnabled());
  EXPECT_EQ(dialog.ProgressBar1->value(), 3);
  // The blocks go into a separate ".download" file, so three blocks already received have not
  // touched the previous content.
  EXPECT_EQ(ReadFile(LocalPath("Big.dat")), "previous");
  EXPECT_FALSE(fs::exists(LocalPath("Big.dat") + ".download")) << "the partial file is deleted";

  // Started again, it runs to the end.
  dialog.OnBlock = {};
  QTest::mouseClick(dialog.BtnStart, Qt::LeftButton);
  EXPECT_TRUE(dialog.Downloaded());
  EXPECT_EQ(dialog.ProgressBar1->value(), 10);
  // Comparing the whole content shows that the second run left no trace of the three blocks from
  // the stopped one.
  EXPECT_EQ(ReadFile(LocalPath("Big.dat")), Pattern(10 * kUpgradeBlockSize, 3));
}

TEST_F(UpgradeServer, AFileTheServerCannotFindIsReported) {
  // Download is called directly on a dialog that is not shown, so no driver is needed here.
  TUpgradeFile dialog(nullptr, "x", "Missing.exe", "Missing.exe");
  EXPECT_FALSE(dialog.Download());
  EXPECT_TRUE(MessageContains("Missing.exe"));
  EXPECT_FALSE(fs::exists(LocalPath("Missing.exe")));
}

// ---------------------------------------------------------------------------
// The upgrade

TEST_F(UpgradeServer, AValidlySignedUpgradeIsInstalledBesideTheProgramAndRestarted) {
  const std::string restart = Pattern(5000, 11);
  // Three full blocks and 123 bytes, so the fourth and last block is a short one.
  const std::string program = Pattern(3 * kUpgradeBlockSize + 123, 12);
  OfferSigned("Restart.exe", restart);
  OfferSigned("BrimvaldenClient", program);
  DialogDriver driver;

  EXPECT_TRUE(RunUpgrade(nullptr));
  // One dialog for the restart program and one for the program itself.
  EXPECT_EQ(driver.Started, 2);
  EXPECT_EQ(ReadFile(programFolder_ + "/Client.exe"), program);
  EXPECT_EQ(ReadFile(programFolder_ + "/BrimvaldenClient"), "old program")
      << "the restart program replaces the program, not the client";
  EXPECT_EQ(startedProgram_, LocalPath("Restart.exe"));
  EXPECT_EQ(ReadFile(startedProgram_), restart);
  ASSERT_EQ(startedParams_.size(), 2u);
  // RestartParameters is used on each path alone to get the expected text, with its blanks already
  // replaced; element 0 belongs to the first argument.
  EXPECT_EQ(startedParams_[0], RestartParameters(programFolder_ + "/BrimvaldenClient", "")[0]);
  EXPECT_EQ(startedParams_[1], RestartParameters(programFolder_ + "/Client.exe", "")[0]);
  EXPECT_EQ(startedParams_[0].find(' '), std::string::npos);
  EXPECT_TRUE(MessageContains("Download finished the program will now restart"));
  // The running program has to end once the restart program is started, because its own file is
  // about to be replaced.
  EXPECT_EQ(PlainUiBridge().EndProgramCount, 1);
}

TEST_F(UpgradeServer, AProgramWithAWrongSignatureIsNotUsed) {
  const std::string program = Pattern(2 * kUpgradeBlockSize, 21);
  OfferSigned("Restart.exe", "restart");
  // Made with the right key but over other bytes, so the signature is well formed and still does
  // not belong to this file.
  const std::string wrong = keys_.Sign(program + "x");
  Offer("BrimvaldenClient", program, &wrong);
  DialogDriver driver;

  EXPECT_FALSE(RunUpgrade(nullptr));
  // Just one dialog failed: the restart program was accepted, and the refusal concerns the program
  // alone.
  EXPECT_EQ(driver.ClosedAfterFailure, 1);
  EXPECT_FALSE(fs::exists(programFolder_ + "/Client.exe"));
  EXPECT_FALSE(fs::exists(programFolder_ + "/Client.exe.download"));
  EXPECT_TRUE(startedProgram_.empty());
  EXPECT_TRUE(MessageContains("signature"));
  EXPECT_EQ(PlainUiBridge().EndProgramCount, 0);
}

TEST_F(UpgradeServer, AnUnsignedOrWronglySignedRestartProgramIsNeverStarted) {
  // The program itself is properly signed, so the refusal can only come from the restart program.
  OfferSigned("BrimvaldenClient", "new program");
  Offer("Restart.exe", "restart without signature");
  DialogDriver driver;

  EXPECT_FALSE(RunUpgrade(nullptr));
  EXPECT_TRUE(startedProgram_.empty());
  EXPECT_FALSE(fs::exists(LocalPath("Restart.exe")));
  EXPECT_TRUE(MessageContains("restart program"));
  EXPECT_EQ(PlainUiBridge().EndProgramCount, 0);

  // A restart program left from before, changed since it was verified.
  WriteFile(LocalPath("Restart.exe"), "tampered");
  // The key is right, but the signature belongs to other content than the file now has. An
  // existing local copy must be verified again before each start, not accepted because it is
  // there.
  WriteFile(LocalPath("Restart.exe.sig"), keys_.Sign("original"));
  EXPECT_FALSE(RunUpgrade(nullptr));
  EXPECT_TRUE(startedProgram_.empty());
}

TEST_F(UpgradeServer, WithoutAnUpgradeKeyNothingIsRun) {
  // SetUp wrote the key, so it is removed here. Both files carry good signatures, yet there is
  // nothing to check them against.
  fs::remove(LocalPath("CONFIG\\Installation.cfg"));
  OfferSigned("Restart.exe", "restart");
  OfferSigned("BrimvaldenClient", "new program");
  DialogDriver driver;
  EXPECT_FALSE(RunUpgrade(nullptr));
  EXPECT_TRUE(startedProgram_.empty());
  EXPECT_FALSE(fs::exists(programFolder_ + "/Client.exe"));
  // The message names the setting, so an administrator can see what has to be entered.
  EXPECT_TRUE(MessageContains("UpgradePublicKey"));
}

// A server whose announced size does not match what its blocks deliver: the
// download is refused even though the delivered bytes are validly signed.
TEST(UpgradeWrongSize, ADownloadOfAnotherSizeThanAnnouncedIsRefused) {
  // This test talks to a scripted peer instead of the server, so it does without the fixture and
  // sets up and clears the shared state itself.
  testsupport::TestApp();
  testsupport::TempWorkFolder work;
  SetUiBridge(nullptr);
  PlainUiBridge().Messages.clear();
  KeyPair keys;
  WriteInstallationKey(keys.PublicPem(), true);
  const std::string delivered = Pattern(40000, 31);
  const std::string sig = keys.Sign(delivered);
  // The block count is the same for 50000 and 40000 bytes, so it cannot give the difference away;
  // only comparing the sizes can.
  const std::int64_t announced = 50000;  // two blocks, as the delivered bytes

  testsupport::ScriptedPeer peer;
  // The handler refers to sig, delivered and announced by reference. They are declared before the
  // peer and so outlive it.
  peer.SetDefault(testsupport::ScriptedPeer::Serve([&](const testsupport::PeerFrame& req) {
    TFieldStream in;
    in.Assign(req.body);
    std::string name;
    in.ReadText(name);
    // The signature file is asked for by the same commands. It gets its true size, so the only
    // false statement is the one about the program.
    const bool isSig = name.size() > 4 && name.substr(name.size() - 4) == ".sig";
    const std::string& bytes = isSig ? sig : delivered;
    TFieldStream out;
    if (req.header.Command == rqGetUpgradeFileInfo) {
      const std::int64_t size = isSig ? static_cast<std::int64_t>(sig.size()) : announced;
      out.WriteInt32(static_cast<std::int32_t>(size));
      // Rounds up, so a started block counts as a whole one: the 64 bytes of the signature make
      // one block.
      out.WriteInt32(static_cast<std::int32_t>((size + kUpgradeBlockSize - 1) / kUpgradeBlockSize));
      out.WriteDouble(45000.5);
      out.WriteBlock(&size, 8);
      return testsupport::PeerReply::Of(1, out.Bytes());
    }
    std::int32_t block = 0;
    in.ReadInt32(block);
    // substr throws when the start lies beyond the end. Limiting it to the size gives an empty
    // part for a block past the end, which is answered with 0 below. Block 0 is the first.
    const std::string part =
        bytes.substr(std::min<std::size_t>(bytes.size(), block * kUpgradeBlockSize), kUpgradeBlockSize);
    out.WriteInt32(static_cast<std::int32_t>(part.size()));
    out.WriteBlock(part.data(), static_cast<std::int64_t>(part.size()));
    return testsupport::PeerReply::Of(part.empty() ? 0 : 1, out.Bytes());
  }));
  TClientSocket socket("127.0.0.1", peer.Port());
  ASSERT_TRUE(socket.Open());
  TLink link(socket);
  dBLink = &link;

  TUpgradeFile dialog(nullptr, "x", "BrimvaldenClient", "Client.exe");
  // The signature matches the delivered bytes, so requiring it would not stop this file; the
  // refusal has to come from the size.
  dialog.RequireSignature = true;
  EXPECT_FALSE(dialog.Download());
  EXPECT_FALSE(fs::exists(LocalPath("Client.exe")));
  EXPECT_FALSE(fs::exists(LocalPath("Client.exe.download")));
  bool sizeMessage = false;
  for (const auto& m : PlainUiBridge().Messages)
    sizeMessage = sizeMessage || m.text.find("wrong size") != std::string::npos;
  // The message must name the size, which shows that the download was refused for that reason and
  // not for another.
  EXPECT_TRUE(sizeMessage);
  // The link is a local object, so the global must not point at it after the test.
  dBLink = nullptr;
  FreeSystemLogs();
}
