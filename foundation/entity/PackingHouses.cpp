/*
 * Keeps three process-wide values as function-local statics, each built at its first call and
 * handed out by reference, so callers read and set the same object. The list, GLN and sender
 * lookups go through the installed callbacks and give an empty result when the one they need is
 * not set. Pairing the two texts needs no callback.
 */
#include "foundation/entity/PackingHouses.h"

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

TPakkeri& OwnPakkeri() {
  static TPakkeri own;
  return own;
}

bool& PakkeriMode() {
  static bool on = false;
  return on;
}

TPakkeriSource& PakkeriSource() {
  static TPakkeriSource source;
  return source;
}

std::vector<TPakkeri> PakkeriList() {
  const TPakkeriSource& source = PakkeriSource();
  return source.List ? source.List() : std::vector<TPakkeri>();
}

std::int64_t PakkeriGln(const std::string& Name) {
  const TPakkeriSource& source = PakkeriSource();
  std::int64_t gln = 0;
  // A number that FindGLN wrote before returning false is dropped here.
  if (StrIsBlank(Name) || !source.FindGLN || !source.FindGLN(Name, gln)) return 0;
  return gln;
}

bool PakkeriSender(const std::string& Name, TPakkeriSender& Sender) {
  Sender = TPakkeriSender{};
  const TPakkeriSource& source = PakkeriSource();
  if (StrIsBlank(Name) || !source.SenderAddress) return false;
  std::string text = source.SenderAddress(Name);
  if (StrIsBlank(text)) return false;
  // name|address|post number|place
  for (std::string* part : {&Sender.Name, &Sender.Address, &Sender.PostNr, &Sender.Place})
    *part = TrimText(TakeField(text, U'|'));
  return true;
}

std::vector<TPakkeri> PakkeriListFromText(const std::string& Names, const std::string& GLNs) {
  const std::vector<std::string> names = SplitTextLines(Names);
  const std::vector<std::string> glns = SplitTextLines(GLNs);
  std::vector<TPakkeri> out;
  out.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::int64_t gln = 0;
    if (i >= glns.size() || !ParseInt64Text(TrimText(glns[i]), gln)) gln = 0;
    out.push_back({names[i], gln});
  }
  return out;
}
