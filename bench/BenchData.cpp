/*
 * Builds the fixed data and the live connections that the benchmarks measure against, and checks
 * each stage before the next relies on it. SetUp first writes generated records into a fresh
 * database, then starts the server on it, logs in two socket connections and finally opens a
 * second server object in the same process. The raw connection records list and record replies at
 * compression levels 0 and 2, so later code can reuse the exact frames and their average sizes.
 * Table numbers found while filling the folder are used by every later request. TearDown releases
 * it all, and the destructor calls it too.
 */
#include "bench/BenchData.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/ShortStr.h"
#include "standin/RecordHeader.h"
#include "standin/Store.h"

namespace fs = std::filesystem;

namespace bench {

namespace {

// The generator picks from these arrays with literal bounds (8, 12, 5 or 4, and 8), so a changed
// entry count needs the matching Below call changed as well.
const char* const kKinds[] = {"Levering", "Sortering", "Pall", "Kasse",
                              "Faktura", "Prøve", "Bestilling", "Henting"};
const char* const kFruits[] = {"Gravenstein", "Aroma", "Discovery", "Summerred",
                               "Raud Prins", "Åkerø", "Ingrid Marie", "Lobo",
                               "Moltebær", "Søtkirsebær", "Victoria", "Clara Frijs"};
const char* const kUsers[] = {"Kari Nordmann", "Ola Bakke", "Åse Lien", "Per Øvrebø",
                              "Administrator"};
const char* const kPlaces[] = {"Lofthus", "Ullensvang", "Sogndal", "Leikanger",
                               "Lier", "Svelvik", "Gvarv", "Kinsarvik"};

// A small deterministic generator, so every run fetches the same data.
struct TRandom {
  std::uint64_t state;
  std::uint32_t Next() {
    // Unsigned 64-bit arithmetic wraps, which is what this kind of generator relies on. The shift
    // keeps the upper 31 bits, so a result also fits a signed 32-bit integer.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Gives 0 to n - 1, so Below(8) can index an array of eight. n must not be zero.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

template <typename T>
void Put(std::string& rec, std::size_t offset, const T& value) {
  // Copying bytes avoids any alignment demand on the offset. Nothing checks the range: offset plus
  // the value's size must lie within rec.
  std::memcpy(rec.data() + offset, &value, sizeof value);
}

template <std::size_t N>
void PutShort(std::string& rec, std::size_t offset, const std::string& text) {
  // The whole ShortStr object is copied, not only the characters in use, so the field takes sizeof
  // s bytes whatever the length of the text.
  ShortStr<N> s;
  s.set(text);
  std::memcpy(rec.data() + offset, &s, sizeof s);
}

void PutHeader(std::string& rec, std::int32_t fp, std::int32_t link1, std::int32_t link2,
               std::int32_t day, const std::string& changedBy) {
  TStandInRecordHeader h;
  // Clears the fields not set below, so they reach the store as zero rather than as leftover stack
  // bytes. The final copy overwrites the start of rec, which must already be at least as long as
  // the header.
  std::memset(&h, 0, sizeof h);
  h.Flags = kFlagActive;
  h.RecNo = fp;
  h.LinkKey1 = link1;
  h.LinkKey2 = link2;
  h.ChangeDate = day;
  h.ChangedBy.set(changedBy);
  std::memcpy(rec.data(), &h, sizeof h);
}

// A record of the text table: the header and a NUL-terminated text of some
// 25 characters. Only the bytes in use are stored; the server pads a record
// to its table's size when it reads it.
std::string TextRecord(TRandom& rnd, std::int32_t fp, std::int32_t ownerTable) {
  std::string text = std::string(kKinds[rnd.Below(8)]) + " " + kFruits[rnd.Below(12)] + " " +
                     std::to_string(rnd.Below(20000));
  // Converted before the record is sized, because the length must count the stored bytes: "Prøve"
  // takes six bytes in UTF-8 but five in code page 1252.
  const std::string wire = Utf8ToCp1252(text);
  // The extra byte stays zero and becomes the terminator, since the later copy covers only the
  // text itself.
  std::string rec(kRecordHeaderSize + wire.size() + 1, '\0');
  PutHeader(rec, fp, static_cast<std::int32_t>(1 + rnd.Below(99999)), ownerTable,
            45000 + static_cast<std::int32_t>(rnd.Below(700)), kUsers[rnd.Below(5)]);
  std::memcpy(rec.data() + kRecordHeaderSize, wire.data(), wire.size());
  return rec;
}

// A member record: the header, a name and a handful of address, contact and
// number fields, the rest zero (as most of a real member record is).
std::string MedlemRecord(TRandom& rnd, std::int32_t fp) {
  std::string rec(static_cast<std::size_t>(kMedlemSize), '\0');
  PutHeader(rec, fp, 0, 0, 45000 + static_cast<std::int32_t>(rnd.Below(700)), kUsers[rnd.Below(5)]);
  const std::string place = kPlaces[rnd.Below(8)];
  // Below(4) leaves out the last entry of kUsers, which is not a person's name. The offsets from
  // here advance by the capacity plus one: 49 + 41 = 90, 131 + 41 = 172, 172 + 21 = 193.
  PutShort<40>(rec, 49, std::string(kUsers[rnd.Below(4)]) + " " + std::to_string(fp));
  PutShort<40>(rec, 90, "Gard " + std::to_string(rnd.Below(300)) + ", " + place);
  PutShort<40>(rec, 131, std::to_string(5700 + rnd.Below(99)) + " " + place);
  PutShort<20>(rec, 172, "+47 " + std::to_string(40000000 + rnd.Below(9999999)));
  PutShort<60>(rec, 193, "post" + std::to_string(fp) + "@frukt.example");
  PutShort<20>(rec, 254, std::to_string(1500000000ULL + rnd.Below(99999999)));
  // The 24 doubles fill bytes 400 to 591 and the 16 integers after them bytes 600 to 663, so the
  // two blocks do not overlap and both end well inside the record.
  for (int i = 0; i < 24; ++i)
    Put<double>(rec, 400 + 8 * static_cast<std::size_t>(i), rnd.Below(100000) / 100.0);
  for (int i = 0; i < 16; ++i)
    Put<std::int32_t>(rec, 600 + 4 * static_cast<std::size_t>(i), static_cast<std::int32_t>(rnd.Below(5000)));
  return rec;
}

// Splits the binding reply into its lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    // A last line without a line break runs to the end of the text; at then passes the size and
    // the loop stops. "12\r\n\r\n7" gives "12", "" and "7", while a closing break adds no empty
    // line.
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The body of a login request.
void WriteLoginBody(TFieldStream& s, const std::string& user, const std::string& password,
                    std::int32_t option) {
  // The fields carry no names, so their order and types are the format. The raw login and the
  // in-process login both send this body.
  s.WriteText(user);
  s.WriteText(password);
  s.WriteInt16(2);
  s.WriteText("Login|bench");
  s.WriteText("3.702");
  s.WriteInt32(option);
  s.WriteDouble(0);
}

}  // namespace

std::int64_t TCapturingStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t n = TMyWinSocketClientStream::Read(buffer, count);
  // Appends the n bytes actually delivered, which may be fewer than count. Captured keeps growing
  // over successive reads until the caller clears it.
  if (Capture && n > 0) Captured.append(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
  return n;
}

void WriteListRequest(TNetStream& msg, std::int32_t table) {
  // The table number travels in the header; the body holds only the view and its filters. The
  // values match the RequestList call at the end of SetUp, so both ask for the same list.
  msg.Header.Table = table;
  msg.WriteInt16(1);   // view type
  msg.WriteInt16(1);   // view 1
  msg.WriteUInt32(1);  // active records
  msg.WriteInt32(0);
  msg.WriteInt32(0);
  msg.WriteInt32(0);
  msg.WriteText("");
}

const std::string& TBenchEnv::Password() {
  static const std::string password = "Bench-Pw-1";
  return password;
}

TBenchEnv& Env() {
  // Built on the first call and destroyed at normal program exit, where its destructor runs
  // TearDown.
  static TBenchEnv env;
  return env;
}

TBenchEnv::~TBenchEnv() { TearDown(); }

bool TBenchEnv::FillDataFolder(const std::string& folder, std::string& error) {
  // Let the server make its database and registry, then write the records
  // straight into the store (one transaction) before the server runs.
  {
    TStandInOptions options;
    options.DataFolder = folder;
    options.LogSink = [](const std::string&) {};
    TStandInServer server(options);
    if (!server.Open(error)) return false;
    TextTable = server.TableNumber("TEXT");
    MedlemTable = server.TableNumber("Medlem");
    server.Close();
  }
  if (TextTable <= 0 || MedlemTable <= 0) {
    error = "the server has no TEXT or Medlem table";
    return false;
  }
  std::string dbFile;
  // Looks the database up by extension, so its file name need not be known here. If several files
  // matched, the last one visited would be used.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
  if (dbFile.empty()) {
    error = "no database file in " + folder;
    return false;
  }
  TStandInStore store;
  if (!store.Open(dbFile, error)) return false;
  if (!store.Begin()) {
    error = store.LastError();
    return false;
  }
  // One generator feeds both tables in turn, so another ListLines also changes the contents of the
  // member records.
  TRandom rnd{20240517};
  for (std::int32_t fp = 1; fp <= ListLines; ++fp) {
    if (!store.PutRecord(TextTable, fp, TextRecord(rnd, fp, MedlemTable))) {
      error = "cannot store a text record: " + store.LastError();
      store.Rollback();
      return false;
    }
  }
  for (std::int32_t fp = 1; fp <= kMedlemRecords; ++fp) {
    if (!store.PutRecord(MedlemTable, fp, MedlemRecord(rnd, fp))) {
      error = "cannot store a member record: " + store.LastError();
      store.Rollback();
      return false;
    }
  }
  if (!store.Commit()) {
    error = store.LastError();
    return false;
  }
  // Set only after the commit, so TouchTextTable returns false as long as no filled database
  // exists.
  dbFile_ = dbFile;
  return true;
}

bool TBenchEnv::TouchTextTable() {
  // The first call opens the store and reads record 1; later calls only write the kept bytes back.
  // side_ is assigned after both steps succeed, so a failed attempt is tried again next time.
  if (!side_) {
    auto store = std::make_unique<TStandInStore>();
    std::string error;
    if (dbFile_.empty() || !store->Open(dbFile_, error) ||
        !store->GetRecord(TextTable, 1, firstText_))
      return false;
    side_ = std::move(store);
  }
  return side_->PutRecord(TextTable, 1, firstText_);
}

bool TBenchEnv::LoginRaw(std::string& error) {
  rawSocket_ = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
  if (!rawSocket_->Open()) {
    error = "raw connection: " + rawSocket_->LastError();
    return false;
  }
  // The stream works on the socket by reference, which is why TearDown releases raw_ before
  // rawSocket_.
  raw_ = std::make_unique<TCapturingStream>(*rawSocket_, 60000);
  TNetStream login(rqLogin, false);
  login.Header.Compressed = 1;
  WriteLoginBody(login, "bench", Password(), 2);
  std::int32_t result = 0;
  if (!login.Send(*raw_) || !login.Receive(*raw_, result) || result <= 0) {
    error = "raw login refused";
    return false;
  }
  return true;
}

bool TBenchEnv::CaptureReplies(std::string& error) {
  const std::int32_t saved = CurrentUser.CompressionLevel;
  // Level 0 must come first: it sets listBody_, against which the decoded body of level 2 is
  // compared.
  for (int level : {0, 2}) {
    CurrentUser.CompressionLevel = level;
    TNetStream msg(rqList, false);
    WriteListRequest(msg, TextTable);
    raw_->Captured.clear();
    raw_->Capture = true;
    std::int32_t result = 0;
    const bool ok = msg.Send(*raw_) && msg.Receive(*raw_, result);
    raw_->Capture = false;
    // After Receive, msg describes the reply. Equal sizes show that the capture holds exactly one
    // whole frame, with nothing missing or left over from an earlier exchange.
    if (!ok || result <= 0 || static_cast<std::int64_t>(raw_->Captured.size()) != msg.Header.WireSize) {
      error = "list capture failed at level " + std::to_string(level);
      return false;
    }
    (level == 0 ? listFrame0_ : listFrame2_) = raw_->Captured;
    if (level == 0) listBody_ = msg.Bytes();
    if (level == 2 && msg.Bytes() != listBody_) {
      error = "the compressed list differs from the uncompressed one";
      return false;
    }

    // Record reads: the wire sizes over a sample of records, and one reply.
    std::int64_t reqSum = 0, replySum = 0;
    constexpr int kSample = 100;
    for (int i = 0; i < kSample; ++i) {
      TNetStream read(rqReadRecord, false);
      read.Header.Table = MedlemTable;
      // Spreads the sample evenly over the table: 1000 / 100 gives a step of 10, so records 1, 11,
      // 21 and so on up to 991 are read.
      read.WriteInt32(1 + i * (kMedlemRecords / kSample));
      read.WriteInt32(kMedlemSize);
      read.WriteInt16(kReadPlain);
      if (!read.Send(*raw_)) break;
      // The same message object carries request and reply, so the request's size has to be taken
      // before Receive replaces it.
      reqSum += read.Header.WireSize;
      raw_->Captured.clear();
      raw_->Capture = i == 0;
      const bool got = read.Receive(*raw_, result);
      raw_->Capture = false;
      if (!got || result <= 0 || read.Size() != kMedlemSize) {
        error = "record read failed at level " + std::to_string(level);
        return false;
      }
      replySum += read.Header.WireSize;
      if (i == 0) (level == 0 ? recordFrame0_ : recordFrame2_) = raw_->Captured;
    }
    (level == 0 ? reqWire0_ : reqWire2_) = static_cast<std::int32_t>(reqSum / kSample);
    (level == 0 ? replyWire0_ : replyWire2_) = static_cast<std::int32_t>(replySum / kSample);
  }
  CurrentUser.CompressionLevel = saved;
  return true;
}

bool TBenchEnv::SetUp(std::string& error) {
  SetCurrentUserDefaults();
  SetVersionDefaults();
  CurrentLan = 2;
  work_ = std::make_unique<testsupport::TempWorkFolder>();

  std::string base = (fs::temp_directory_path() / "brim-bench-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so base holds the real path afterwards.
  // dataFolder_ is set only on success, so TearDown removes only a folder made here.
  if (!mkdtemp(base.data())) {
    error = "cannot make a temporary folder";
    return false;
  }
  dataFolder_ = base;
  const std::string data = base + "/data";
  if (!FillDataFolder(data, error)) return false;

  if (!server_.Start(data)) {
    error = server_.LastError();
    return false;
  }
  if (!server_.CreateFirstAdmin("bench", Password())) {
    error = server_.LastError();
    return false;
  }

  // The link, logged in at compression level 2.
  CurrentUser.CompressionLevel = 2;
  linkSocket_ = std::make_unique<TClientSocket>("127.0.0.1", server_.Port());
  if (!linkSocket_->Open()) {
    error = "link connection: " + linkSocket_->LastError();
    return false;
  }
  link_ = std::make_unique<TLink>(*linkSocket_);
  std::string message, systemMessage;
  std::vector<std::uint8_t> userRecord(kUserRecordSize);
  if (!link_->Login("bench", Password(), "Login|bench", 2, 2, userRecord.data(), message,
                    systemMessage)) {
    error = "login refused: " + message;
    return false;
  }
  std::string names = "TEXT\r\nMedlem\r\n";
  if (!link_->BindTables(names)) {
    error = "binding failed";
    return false;
  }
  // BindTables puts its reply in names. Each table takes eight lines with its number first, so
  // TEXT is at index 0 and Medlem at 8. The size test comes first to keep both indexes in range.
  const std::vector<std::string> bound = Lines(names);
  if (bound.size() < 16 || std::atoi(bound[0].c_str()) != TextTable ||
      std::atoi(bound[8].c_str()) != MedlemTable) {
    error = "the binding gives other table numbers than the registry";
    return false;
  }

  // CaptureReplies needs the logged-in raw_ stream, so it runs only if LoginRaw succeeds.
  if (!LoginRaw(error) || !CaptureReplies(error)) return false;

  // The request handling in-process, on the same data folder (read only).
  TStandInOptions options;
  options.DataFolder = data;
  options.LogSink = [](const std::string&) {};
  inProcess_ = std::make_unique<TStandInServer>(options);
  if (!inProcess_->Open(error)) return false;
  // The connection number is kept because the login below belongs to it; later in-process requests
  // must pass the same number, and TearDown disconnects it.
  inProcessConn_ = inProcess_->Connect(TServiceKind::Main, "127.0.0.1");
  TFieldStream login;
  WriteLoginBody(login, "bench", Password(), 2);
  StreamHeader h;
  h.Command = rqLogin;
  if (inProcess_->Handle(inProcessConn_, h, login.Bytes()).Result <= 0) {
    error = "in-process login refused";
    return false;
  }

  // The list as the link decodes it must be the whole table.
  TStrFpList list;
  if (!link_->RequestList(TextTable, 1, 1, 1, 0, 0, 0, "", list) || list.Count() != ListLines) {
    error = "the list holds " + std::to_string(list.Count()) + " lines, not " +
            std::to_string(ListLines);
    return false;
  }
  return true;
}

void TBenchEnv::TearDown() {
  // Users go before what they use: the stores and links close first, then the server stops, and
  // only then is the folder with the database deleted.
  side_.reset();
  if (inProcess_) {
    inProcess_->Disconnect(inProcessConn_);
    inProcess_->Close();
    inProcess_.reset();
  }
  link_.reset();
  linkSocket_.reset();
  raw_.reset();
  rawSocket_.reset();
  server_.Stop();
  if (!dataFolder_.empty()) {
    // With an error_code, remove_all reports a file system failure without throwing, which matters
    // because the destructor also comes through here.
    std::error_code ec;
    fs::remove_all(dataFolder_, ec);
    dataFolder_.clear();
  }
  work_.reset();
}

}  // namespace bench
