// Reading a grower settlement reply from arbitrary bytes: the header, the
// announced result lines and extra lines. No input may crash the reader,
// and what it keeps must be consistent: whole blocks only, never more than
// announced or than arrived, "whole" only when everything announced came,
// and every text field readable within its capacity.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settlement/run/AvreknReply.h"

namespace {

void SettlementFuzzCheck(bool Ok) {
  if (!Ok) std::abort();
}

template <std::size_t N>
void SettlementFuzzText(const ShortStr<N>& S) {
  SettlementFuzzCheck(S.raw().size() <= N);
  const std::string text = S.get();
  SettlementFuzzCheck(text.size() <= 3 * N);  // at most three UTF-8 bytes a character
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TAvreknReply reply;
  const bool whole = ReadAvreknReply(data, size, reply);
  const std::size_t lines = reply.Linjer.size(), extras = reply.Trekk.size();
  const std::size_t used =
      (reply.HeaderWhole ? sizeof(TAvreknHeader) : 0) + lines * sizeof(TAvreknLinje) +
      extras * sizeof(TAvreknTrekk);
  SettlementFuzzCheck(used <= size);
  SettlementFuzzCheck(reply.HeaderWhole == (size >= sizeof(TAvreknHeader)));
  if (!reply.HeaderWhole) {
    SettlementFuzzCheck(!whole && lines == 0 && extras == 0);
    SettlementFuzzCheck(reply.Header.AntLinjer == 0 && reply.Header.AntTrekk == 0);
    return 0;
  }
  const std::int32_t n = reply.Header.AntLinjer, m = reply.Header.AntTrekk;
  SettlementFuzzCheck(std::memcmp(&reply.Header, data, sizeof(TAvreknHeader)) == 0);
  if (n < 0) SettlementFuzzCheck(!whole && lines == 0 && extras == 0);
  if (n >= 0) SettlementFuzzCheck(lines <= static_cast<std::size_t>(n));
  if (m >= 0) SettlementFuzzCheck(extras <= static_cast<std::size_t>(m));
  // Extra lines come only after all announced result lines.
  if (extras > 0) SettlementFuzzCheck(n >= 0 && lines == static_cast<std::size_t>(n));
  if (whole)
    SettlementFuzzCheck(n >= 0 && m >= 0 && lines == static_cast<std::size_t>(n) &&
                        extras == static_cast<std::size_t>(m));
  // Each kept block is a byte copy of its place in the buffer.
  std::size_t pos = sizeof(TAvreknHeader);
  for (const TAvreknLinje& l : reply.Linjer) {
    SettlementFuzzCheck(std::memcmp(&l, data + pos, sizeof l) == 0);
    pos += sizeof l;
    SettlementFuzzText(l.Anmerk);
    SettlementFuzzText(l.SalgOrg);
    SettlementFuzzText(l.Sort);
    SettlementFuzzText(l.EkstraAnmerk);
    SettlementFuzzText(l.VareNavn);
    for (const TAvreknPrisLinje& e : l.Priser) {
      SettlementFuzzText(e.PrisGruppe);
      SettlementFuzzText(e.Anmerk);
      SettlementFuzzText(e.Feil);
    }
  }
  for (const TAvreknTrekk& t : reply.Trekk) {
    SettlementFuzzCheck(std::memcmp(&t, data + pos, sizeof t) == 0);
    pos += sizeof t;
    SettlementFuzzText(t.Navn);
    SettlementFuzzText(t.Tekst2);
    SettlementFuzzText(t.TypeTekst);
    SettlementFuzzText(t.EnhetTekst);
    SettlementFuzzText(t.GrunnlagTekst);
    SettlementFuzzText(t.MvaKode);
    SettlementFuzzText(t.Konto);
  }
  for (const TAvreknEmballasje& e : reply.Header.Emballasje) {
    SettlementFuzzText(e.MvaKode);
    SettlementFuzzText(e.Konto);
    SettlementFuzzText(e.Tittel);
  }
  // Reading the same bytes again gives the same result.
  TAvreknReply again;
  SettlementFuzzCheck(ReadAvreknReply(data, size, again) == whole);
  SettlementFuzzCheck(again.Linjer.size() == lines && again.Trekk.size() == extras);
  return 0;
}
