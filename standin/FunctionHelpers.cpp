/*
 * Brings codes and bar-separated filters into one form, steps whole numbers without overflow, and
 * answers from the session's rights whose login and whose plot it is.
 */
#include "standin/FunctionHelpers.h"

#include <cstring>
#include <limits>

#include "records/fields/TeigRecord.h"
#include "foundation/lib/MyString.h"
#include "standin/FunctionRegistry.h"
#include "standin/Rights.h"

std::string CodeKey(const std::string& Code) { return UpperText(TrimText(Code)); }

std::vector<std::string> BarFields(std::string Text, std::size_t Count) {
  std::vector<std::string> fields;
  while (fields.size() < Count) fields.push_back(TakeField(Text, U'|'));
  return fields;
}

bool NumberAfter(std::int32_t Number, std::int32_t& Next) {
  if (Number == std::numeric_limits<std::int32_t>::max()) return false;
  Next = Number + 1;
  return true;
}

std::string NoFreeNumbers(TFunctionContext& c) {
  return c.Lan("¦Ingen ledige nummer¦No free numbers¦Ingen ledige nummer¦¦");
}

bool IsOwnMemberLogin(TFunctionContext& c) { return (c.Rights().Kind & lkMembers) != 0; }

bool IsOwnPlot(TFunctionContext& c, std::int32_t PlotFp) {
  if (PlotFp <= 0) return true;
  std::string bytes;
  // A plot that cannot be read, or whose bytes are shorter than TTeigRecord, counts as not the
  // member's own; the size test also keeps the copy below inside the bytes.
  if (!c.ReadRecord(c.TableNumber("Teig"), PlotFp, bytes) || bytes.size() < sizeof(TTeigRecord))
    return false;
  TTeigRecord t;
  std::memcpy(&t, bytes.data(), sizeof t);
  return t.MedlemFp == c.Rights().Member;
}
