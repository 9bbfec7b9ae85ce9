/*
 * Sets up the two spraying table objects and asks the server for the picking-stop day of a set of
 * treatments. Both kinds of request pass through one helper, which answers the same false for an
 * unbound table, a failed exchange and a refusal. The request's numbers and texts are both input
 * and output, so each method copies its arguments into local variables first and reads the day
 * from the one its function answers in.
 */
#include "fields/MySproyt.h"

#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"

TdBSproyt* dBSproyt = nullptr;
TdBSproytLink* dBSproytLink = nullptr;

TdBSproyt::TdBSproyt(TEntityWindow* Owner) : TTableForms(Owner, "SPROYT", SproytRecordSize) {
  Caption1 = "¦Behandling¦Treatment¦Behandling¦¦";
  Caption2 = "¦Behandlinger¦Treatments¦Behandlingar¦¦";
}

TdBSproytLink::TdBSproytLink(TEntityWindow* Owner)
    : TdbView(Owner, "SproytLink", SproytLinkRecordSize) {
  Caption1 = "¦SprøytFelt¦SprayField¦SprøytFelt¦¦";
  Caption2 = "¦SprøytFelt¦SprayField¦SprøytFelt¦¦";
}

namespace {

// Request 55 on the spraying table; false when the table is not bound, the
// exchange failed or the server refused the function.
bool Query(const TdBSproyt& T, std::int16_t Fn, std::int32_t& I1, std::int32_t& I2,
           std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  if (!dBLink || T.TableNo <= 0) return false;
  return dBLink->QueryDataBase(T.TableNo, Fn, I1, I2, I3, S1, S2, S3) &&
         dBLink->LastQueryResult > 0;
}

// A group text as the server takes it: at most 30 characters.
std::string Cut30(const std::string& Text) {
  ShortStr<30> s;
  s.set(Text);
  return s.get();
}

}  // namespace

bool TdBSproyt::GetHentefristByGroup(std::int32_t MedlemFp, std::int32_t FromDay,
                                     std::int32_t ToDay, const std::string& Main,
                                     const std::string& Sub, std::int32_t& Day) {
  std::int32_t i1 = MedlemFp, i2 = FromDay, i3 = ToDay;
  std::string s1 = Cut30(Main), s2 = Cut30(Sub), s3;
  if (!Query(*this, SproytFn::HentefristByGroup, i1, i2, i3, s1, s2, s3)) return false;
  // i3 went out as the last day of the period and came back as the answer, so ToDay itself is not
  // changed.
  Day = i3;
  return i3 > 0;
}

std::string TdBSproyt::HentefristFieldText(const std::array<std::int32_t, 5>& Fields) {
  std::string text;
  // The comma goes in front of every number but the first, so skipped entries leave no gap: {12,
  // 0, 7, -1, 0} gives "12,7", and five zeros give an empty text.
  for (std::int32_t fp : Fields) {
    if (fp <= 0) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(fp);
  }
  return text;
}

bool TdBSproyt::GetHentefristByFields(std::int32_t FromDay, std::int32_t ToDay,
                                      const std::array<std::int32_t, 5>& Fields,
                                      std::int32_t& Day) {
  return GetHentefristByFieldText(FromDay, ToDay, HentefristFieldText(Fields), Day);
}

bool TdBSproyt::GetHentefristByFieldText(std::int32_t FromDay, std::int32_t ToDay,
                                         const std::string& FieldText, std::int32_t& Day) {
  Day = 0;
  std::string s1 = TrimText(FieldText), s2, s3;
  if (s1.empty()) return false;
  std::int32_t i1 = FromDay, i2 = ToDay, i3 = 0;
  if (!Query(*this, SproytFn::HentefristByFields, i1, i2, i3, s1, s2, s3)) return false;
  // The answer replaces the first day of the period in i1, unlike the group request, which answers
  // in i3.
  Day = i1;
  return i1 > 0;
}
