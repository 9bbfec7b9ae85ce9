// The operations of the employee document links (table "AnsattDocLink").

#include <cstring>
#include <string>

#include "foundation/net/dBLink.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "staff/MyAnsatt.h"

// Records of this table are copied between raw bytes and the struct, so lengths that disagree have
// to stop the build.
static_assert(AnsattDocLinkRecordSize == AnsattDocLinkRecordBytes);

namespace {

// Runs server function Fn of the table: true when the server did the work.
bool RunLinkQuery(std::int16_t Table, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
                  std::string& S1) {
  if (dBLink == nullptr || Table <= 0) return false;
  std::int32_t i3 = 0;
  std::string s2, s3;
  return dBLink->QueryDataBase(Table, Fn, I1, I2, i3, S1, s2, s3) && dBLink->LastQueryResult > 0;
}

}  // namespace

void TdBAnsattDocLink::GetRecordText(const void* Record, std::string& Text) {
  // The untyped bytes go into a local record, so Record needs no alignment but must hold at least
  // sizeof r bytes.
  TAnsattDocLinkRecord r{};
  std::memcpy(&r, Record, sizeof r);
  Text = r.Tittel.get();
}

bool TdBAnsattDocLink::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) {
  return false;
}

bool TdBAnsattDocLink::RedoProcedures(const std::string& LinkFps) {
  std::int32_t i1 = 0, i2 = 0;
  std::string s1 = LinkFps;
  // i1 went in as 0, so a non-zero value can only have come back from the query.
  return RunLinkQuery(TableNo, AnsattDocLinkFn::Redo, i1, i2, s1) && i1 != 0;
}

bool TdBAnsattDocLink::GetProcedureEmails(std::int32_t GroupFp, std::int32_t DocFp,
                                          std::string& Emails) {
  std::int32_t i1 = GroupFp, i2 = DocFp;
  std::string s1;
  Emails.clear();
  if (!RunLinkQuery(TableNo, AnsattDocLinkFn::Emails, i1, i2, s1)) return false;
  Emails = s1;
  return true;
}

bool TdBAnsattDocLink::CheckProceduresToDo(std::int32_t Day, bool Test, const std::string& LinkFps,
                                           std::string& Answer) {
  std::int32_t i1 = Day, i2 = Test ? 1 : 0;
  Answer = LinkFps;
  const bool done = RunLinkQuery(TableNo, AnsattDocLinkFn::CheckToDo, i1, i2, Answer);
  // Answer takes LinkFps in and brings the reply out. A failed query keeps its text, which the
  // check hook shows as a warning; without a connection it would still hold LinkFps, so it is
  // emptied.
  if (!done && dBLink == nullptr) Answer.clear();
  return done;
}
