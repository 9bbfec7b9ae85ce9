// One connection to an Ellips grading machine.

#include "sorting/ellips/Ellips.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"

namespace {

// A NUL-terminated text of at most Size bytes from a library buffer; the
// library's texts are Windows-1252.
std::string EfgBufferText(const char* Text, std::size_t Size) {
  // strnlen stops at Size, so a text that fills its whole field without a NUL is still read only
  // inside the buffer.
  const std::size_t n = strnlen(Text, Size);
  return Cp1252ToUtf8(std::string_view(Text, n));
}

void EllipsErrorBox(const std::string& Text) {
  UiBridge().MessageDlg(LanString(CurrentLan, Text), TMsgDlgType::Error, mbOK);
}

}  // namespace

std::array<std::uint8_t, 4> EllipsAddressBytes(const std::string& Address) {
  std::array<std::uint8_t, 4> bytes{};
  std::size_t pos = 0;
  for (int i = 0; i < 4 && pos <= Address.size(); ++i) {
    const std::size_t dot = std::min(Address.find('.', pos), Address.size());
    unsigned value = 0;
    for (std::size_t k = pos; k < dot; ++k) {
      const char c = Address[k];
      if (c < '0' || c > '9') break;
      // The cap at 1000 keeps a long run of digits from overflowing value.
      value = std::min(value * 10 + unsigned(c - '0'), 1000u);
    }
    // Only the low 8 bits are kept, so 300 would become 44. OpenConnection rejects such an address
    // with EllipsAddressNumbersFit before it gets here.
    bytes[std::size_t(i)] = static_cast<std::uint8_t>(value & 0xFF);
    pos = dot + 1;
  }
  return bytes;
}

namespace {

// Each number of the address fits a byte (a number such as 300 would open
// some other machine).
bool EllipsAddressNumbersFit(const std::string& Address) {
  unsigned value = 0;
  for (char c : Address) {
    if (c == '.') {
      value = 0;
      continue;
    }
    // Expects digits and points only, since the character is not tested here; OpenConnection runs
    // LooksLikeIpAddress first. The check follows each digit, so "300" fails at its third digit.
    value = std::min(value * 10 + unsigned(c - '0'), 1000u);
    if (value > 255) return false;
  }
  return true;
}

}  // namespace

// Both ends of the version range are included: a Weight of 2500 gives 2.5 with version 1380 and
// 2500 with version 1400.
double EllipsWeightKg(std::int32_t Weight, std::int32_t LibraryVersion) {
  if (LibraryVersion >= 1374 && LibraryVersion <= 1398) return Weight / 1000.0;
  return Weight;
}

// The binding is shared per library file, but the table, the exit records, the version and the
// handle belong to this object. A library that could not be loaded at all has an empty
// MissingEntry and gives no box here; Bound() then tells the caller.
TEllips::TEllips(const std::string& LibraryPath) : api_(LoadEfg400Api(LibraryPath)) {
  // A library that lacks a required entry point is told every time the
  // line is opened on it: nothing of the machine can be reached.
  if (!api_->Bound() && !api_->MissingEntry().empty()) EllipsErrorBox(api_->Error());
  ClearProgramTable();
  ClearExitRecords();
  Handle = -1;
}

bool TEllips::Open() {
  if (!Bound()) return false;
  return api_->Open2() == 0;
}

// The address is checked before the binding, so a bad address gives its message even without a
// library. The library writes Handle, which the later calls pass back to it.
bool TEllips::OpenConnection(const std::string& Address) {
  if (!LooksLikeIpAddress(Address) || !EllipsAddressNumbersFit(Address)) {
    EllipsErrorBox("TEllips.OpenConnection: IP Address not valid " + Address);
    return false;
  }
  if (!Bound()) return false;
  const auto b = EllipsAddressBytes(Address);
  const std::int32_t code = api_->OpenConnection(&Handle, b[0], b[1], b[2], b[3], 0);
  if (code != 0) {
    ShowApiError("TEllips.OpenConnections returned error", code);
    return false;
  }
  return true;
}

bool TEllips::GetVersion(TEllipsVersion& Out) {
  if (!Bound()) return false;
  std::int32_t v[5] = {0, 0, 0, 0, 0};
  const std::int32_t code = api_->GetVersion(Handle, v);
  // The record is stored whatever the result code, so LibraryVersion() and ConnectionFlag()
  // reflect this call even when it fails. Values the library did not fill are 0.
  for (int i = 0; i < 5; ++i) Version[std::size_t(i)] = v[i];
  Out = Version;
  // Code 8, "Not Present" in ApiErrorText, also counts as a read version record, so the library's
  // version can be had without an error box.
  if (code == 0 || code == 8) return true;
  ShowApiError("TEllips.GetVersion returned Error", code);
  return false;
}

bool TEllips::IsSystemReady() {
  if (!Bound()) return false;
  std::uint16_t flag = 0;
  // Ready means that the call succeeded and all 16 bits of the flag are set; another nonzero value
  // counts as not ready.
  return api_->GetSystemReadyFlag(Handle, &flag) == 0 && flag == 0xFFFF;
}

bool TEllips::UpdateGradingPrograms() {
  if (!Bound()) return false;
  std::vector<TEfgProgram> buffer(EllipsProgramCount);
  std::memset(buffer.data(), 0, buffer.size() * sizeof(TEfgProgram));
  // count goes in as the room in the buffer and comes back as the number of entries. It is cut to
  // the table size again before it is used as a loop limit.
  std::uint16_t count = EllipsProgramCount;
  if (api_->GetGradingPrograms(Handle, buffer.data(), &count) != 0) return false;
  const int n = std::min<int>(count, EllipsProgramCount);
  for (int i = 0; i < n; ++i) {
    Programs[std::size_t(i)].Id = buffer[std::size_t(i)].Id;
    Programs[std::size_t(i)].Name =
        EfgBufferText(buffer[std::size_t(i)].Name, sizeof buffer[std::size_t(i)].Name);
  }
  return true;
}

bool TEllips::GetActiveGradingProgram(std::int32_t& Id) {
  if (!Bound()) return false;
  return api_->GetActiveGradingProgram(Handle, &Id) == 0;
}

// Looks the active id up in Programs and makes no call for the table itself, so
// UpdateGradingPrograms must have run first. An id that is not in the table gives false and an
// empty Name.
bool TEllips::GetActiveProgramName(std::string& Name) {
  Name.clear();
  std::int32_t id = 0;
  if (!GetActiveGradingProgram(id)) return false;
  for (const TEllipsProgram& p : Programs)
    if (p.Id == id) {
      Name = p.Name;
      return true;
    }
  return false;
}

void TEllips::ClearProgramTable() { Programs.assign(EllipsProgramCount, TEllipsProgram{}); }

void TEllips::ClearExitRecords() { Exits.fill(TEllipsExit{}); }

bool TEllips::UpdateWithExitsInUse() {
  if (!Bound()) return false;
  std::uint8_t exits[EllipsExitCount] = {};
  std::uint16_t count = EllipsExitCount;
  const std::int32_t code = api_->GetExitsInGradingProgram(Handle, exits, &count);
  if (code != 0) {
    ShowApiError("TEllips.UpdateWithExitsInUse failed", code);
    return false;
  }
  const int n = std::min<int>(count, EllipsExitCount);
  for (int i = 0; i < n; ++i) Exits[std::size_t(i)].InUse = false;
  for (int i = 0; i < n; ++i) {
    // The buffer lists exit numbers, not flags per position: a byte 5 at index 0 marks Exits[5].
    const int e = exits[i];
    if (e >= EllipsExitCount) continue;  // no exit of this machine
    Exits[std::size_t(e)].InUse = true;
    Exits[std::size_t(e)].ExitNo = e;
  }
  return true;
}

bool TEllips::UpdateExitClassNames() {
  if (!Bound()) return false;
  // 1,179,792 bytes: made for the call and freed after it.
  std::unique_ptr<TEfgExitClasses[]> buffer(new TEfgExitClasses[EllipsExitCount]);
  std::memset(buffer.get(), 0, sizeof(TEfgExitClasses) * EllipsExitCount);
  std::uint16_t count = EllipsExitCount;
  if (api_->GetExitsWithClasses(Handle, buffer.get(), &count) != 0) return false;
  const int n = std::min<int>(count, EllipsExitCount);
  for (int i = 0; i < n; ++i) {
    const TEfgExitClasses& r = buffer[std::size_t(i)];
    // The record is chosen by the exit number in the buffer, not by its place there, and the range
    // test guards that index. An exit without names keeps the ClassName it had.
    if (r.NameCount == 0 || r.Exit >= EllipsExitCount) continue;
    // Reading stops at the first NUL, so only the first of the exit's texts becomes the class
    // name. It is cut to 80 after the conversion to UTF-8.
    Exits[r.Exit].ClassName = Utf8Left(EfgBufferText(r.Text, sizeof r.Text), 80);
  }
  return true;
}

bool TEllips::UpdateAmountAndWeight() {
  if (!Bound()) return false;
  TEfgAmountWeight buffer[EllipsExitCount];
  std::memset(buffer, 0, sizeof buffer);
  std::uint16_t count = EllipsExitCount;
  if (api_->GetAmountAndWeightSentToExits(Handle, buffer, &count) != 0) return false;
  const int n = std::min<int>(count, EllipsExitCount);
  for (int i = 0; i < n; ++i) {
    const TEfgAmountWeight& r = buffer[i];
    if (r.Exit >= EllipsExitCount) continue;
    Exits[r.Exit].Pieces = r.Pieces;
    // The scale depends on the version stored by GetVersion, so that call must come before this
    // one. Until then the version is 0 and weights are taken undivided.
    Exits[r.Exit].Kg = EllipsWeightKg(r.Weight, LibraryVersion());
  }
  return true;
}

std::int32_t TEllips::GetNumberOfLanes() {
  // This entry point may be missing in a bound library, so its pointer is tested as well as
  // Bound(). What it returns is passed on as the lane count, not treated as a result code.
  if (!Bound() || !api_->GetNumberOfLanes) return -1;
  return api_->GetNumberOfLanes(Handle);
}

bool TEllips::EFG_Statistics_GetClassExitDistribution(TEfgDistribution& Buffer) {
  if (!Bound() || !api_->GetClassExitDistribution) return false;
  return api_->GetClassExitDistribution(Handle, &Buffer) == 0;
}

bool TEllips::GetStatisticsCustomerData(std::array<std::string, 6>& Texts) {
  // The texts are emptied first, so a failed call never leaves the former customer's data with the
  // caller.
  for (auto& t : Texts) t.clear();
  if (!Bound()) return false;
  char t1[128] = {}, t2[128] = {}, t3[128] = {}, t4[128] = {}, t5[128] = {}, t6[200] = {};
  if (api_->GetStatisticsCustomerData(Handle, t1, 128, t2, 128, t3, 128, t4, 128, t5, 128, t6,
                                      200) != 0)
    return false;
  Texts = {EfgBufferText(t1, 128), EfgBufferText(t2, 128), EfgBufferText(t3, 128),
           EfgBufferText(t4, 128), EfgBufferText(t5, 128), EfgBufferText(t6, 200)};
  return true;
}

bool TEllips::ResetBatch() {
  if (!Bound()) return false;
  return api_->ResetGradingProgramBatch(Handle) == 0;
}

// Exits is indexed by exit number, so the lookup is a range test. The pointer leads into this
// object and must not outlive it.
TEllipsExit* TEllips::FindExit(std::int32_t ExitNo) {
  if (ExitNo < 0 || ExitNo >= EllipsExitCount) return nullptr;
  return &Exits[std::size_t(ExitNo)];
}

void TEllips::ShowApiError(const std::string& Text, std::int32_t Code) {
  UiBridge().MessageDlg(Text + "\n" + ApiErrorText(Code), TMsgDlgType::Error, mbOK);
}

std::string TEllips::ApiErrorText(std::int32_t Code) {
  // Code 4 and other codes without an entry give "ERROR Unknown ErrorCode", while 1 gives "ERROR
  // TimeOut". The table is built once, at the first call.
  static const std::map<std::int32_t, const char*> texts = {
      {0, "ERROR"},
      {1, "TimeOut"},
      {2, "Wait"},
      {3, "Asynchronous operation already submitted"},
      {5, "Init Failed"},
      {6, "Alloc Failed"},
      {7, "Already Exists"},
      {8, "Not Present"},
      {9, "Not Active - incorrect run level"},
      {10, "Already Active"},
      {11, "Invalid Parameters"},
      {12, "No Resources"},
      {13, "Buffer Overflow"},
      {14, "Not Allowed - insufficient permissions"},
      {15, "NAK - negative network reply"},
      {16, "Not Implemented"},
      {17, "UnKnown"},
      {18, "Abort"},
      {19, "Cancelled, the message was cancelled by the receiver for some reason"},
      {256, "generic network error"},
      {257, "Destinaction Unreachable"},
      {258, "Connection Refused"},
      {259, "Connection Aborted, other side terminated network connection due to error/reboot"},
      {260, "Connection Reset, we terminated network connection due to error"},
      {261, "Connectino Closed, other side closed network connection"},
  };
  const auto it = texts.find(Code);
  return std::string("ERROR ") + (it != texts.end() ? it->second : "Unknown ErrorCode");
}
