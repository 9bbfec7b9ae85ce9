// What a user record means to the program: access areas, levels, login
// kinds, the sub-packer data and the current user.

#include "records/shell/MyUser.h"

#include <algorithm>
#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"

namespace {

// The captions of the access areas' check boxes, area 1 first.
const char* const kAccessAreaCaptions[UserAccessAreas] = {
    "¦Innkjøring av frukt - oversikt innmelding¦Drivers: Pick up fruit, show picked fruit¦Innkøyring av frukt¦¦",  // 1
    "¦Mottak frukt - Endre/Ny levering, veging, kommentar¦Receive fruit, comment, weight boxes¦¦",  // 2
    "¦Innmeldinger¦Planned deliveries¦Innmeldingar¦¦",  // 3
    "¦Leveringer¦Deleiveries¦¦",  // 4
    "¦Varesalg - salg av varer¦Sale of items (Articles)¦¦",  // 5
    "¦Varelager - Administrer¦Handle of items (Articles)¦¦",  // 6
    "¦Varebestilling - Bestilling av varer via ordresystemet¦Order of items (Articles)¦¦",  // 7
    "¦Felt - Felter, antall tre, alderssammensetning¦Fields, tree and plants, soil data¦¦",  // 8
    "¦Behandling - Sprøyting, Gjødsling, Jorddata¦Spraying, fertilising¦¦",  // 9
    "¦Oppsett plantevernmidler¦Setup chemicals, fertilizer¦¦",  // 10
    "¦Produksjonsplan - Detaljert, ikkje korrigert¦Prognosis¦¦",  // 11
    "¦Prognose - Korrigert produksjonsplan¦Show corrected prognosis¦¦",  // 12
    "¦Korrigering Prognose - Vekting mht område  (nivå 4 for å endre)¦Correct prognosis (for each aera)¦¦",  // 13
    "¦Sortering 1 - Kan velge levering og veie¦Sorting 1 - find delivery and check weight¦¦",  // 14
    "¦Sortering 2 - Kan kjøre sortering, endre oppsett på nivå 6¦Sorting 2 - Kan use sorting programs, change setup at level 6¦¦",  // 15
    "¦Sortering 3 - Kan se sorteringsresultat¦Sorting 3 - Can view sortingresult¦Sortering 3 - Kan sjå sorteringsresultat¦¦",  // 16
    "¦Statistikk¦Statistics¦¦",  // 17
    "¦Oversikt medlemmer¦View members¦¦",  // 18
    "¦Endre medlemmer¦Edit members¦¦",  // 19
    "¦Leverandører / Kontaktpersoner¦Suppliers / Contacts¦¦",  // 20
    "¦Grenvakta¦Grenvakta¦¦",  // 21
    "¦Prøver/tester¦Tests¦Prøver/testar¦¦",  // 22
    "¦Kasser / Emballasje¦Boxes / containers¦¦",  // 23
    "¦KSL¦KSL¦¦",  // 24
    "¦Dokumenter¦Documents¦¦",  // 25
    "¦Lage paller¦Make pallets¦¦",  // 26
    "¦Fraktbrev¦Consignment¦¦",  // 27
    "¦Ansatt oversikt¦View Employees¦¦",  // 28
    "¦Arbeid¦Work¦¦",  // 29
    "¦Sertifikater¦Certificates¦¦",  // 30
    "¦Prosedyrer¦Procedures¦¦",  // 31
    "¦Økonomi ¦Economy¦¦",  // 32
    "¦Avrekning¦Payment¦¦",  // 33
    "¦Oppsett prisgrupper / produksjonstilskot¦Setup price groups  / production subsidies¦¦",  // 34
    "¦Endre priser¦Change prices¦¦",  // 35
    "¦Endre trekk/tillegg¦Change cost/addition¦¦",  // 36
    "¦Fakturering¦Invoice¦¦",  // 37
    "¦Server admin¦Server admin¦¦",  // 38
    "¦Oppsett brukere¦Setup users¦Oppsett brukarar¦¦",  // 39
    "¦Oppsett forkortelser¦Setup categories¦¦",  // 40
    "¦Oppsett replikasjon¦Setup replication¦¦",  // 41
    "¦Oppsett IFCO merkelapper¦Setup IFCO labels¦¦",  // 42
    "¦System oppsett¦System setup¦¦",  // 43
    "¦Lokalt oppsett¦Local setup¦¦",  // 44
    "¦Timeregistrering kortleser¦Work in/out card reader¦¦",  // 45
    "¦Konverter levering til ferdigvare¦Convert delivery to items¦¦",  // 46
    "¦Direktelevering¦Direct delivery¦¦",  // 47
    "¦Endre¦Change¦¦",  // 48
    "¦Lås opp fraktbrev¦Lås opp fraktbrev¦¦",  // 49
    "¦Lås opp EDI fraktbrev¦Lås opp EDI fraktbrev¦¦",  // 50
    "¦Bytte levering etter at palle er sendt¦Replace delivery after pallet is sendt¦¦",  // 51
    "¦Tillat delvis EDI hvis det støttes¦Allow partial EDI if supported¦¦",  // 52
};

// The level information texts, levels 0-10.
struct TLevelInfo {
  const char* Bokmal;
  const char* English;
};
// The index is the level: UserLevelInfoText numbers the rows by their position, so a row must
// never be removed or moved. Level 2 keeps its place with empty texts.
const TLevelInfo kLevelInfo[] = {
    {"Ingen tillatelser, kan bare se og skrive ut data.", "No priviliges - can view and print data."},
    {"Motta deler.", "Receive parts"},
    {"", ""},
    {"Generell endring / nye data.", "Genereal edit / add data"},
    {"endre bestillingsordre", "Edit PO"},
    {"Slette data", "Delete data"},
    {"Endre Historikk, ansatte", "Edit History, employees"},
    {"Slette bestillingsordre", "Delete History and PO"},
    {"Generell db-Admin, Reindeks, Backup", "General db-Admin, reindex, backup"},
    {"Gjenopprette databaser.", "Restore database"},
    {"Administrator", "Admin"},
};

// The characters (UTF-8) of a zero-terminated text area.
std::string ZeroTerminated(const char* area, std::size_t size) {
  // memchr gives null when the area is filled to its last byte without a terminator. The whole
  // area then counts as text, and nothing past it is read.
  const void* end = std::memchr(area, '\0', size);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - area) : size;
  return Cp1252ToUtf8(std::string_view(area, n));
}

// Stores Text in a zero-terminated area: at most size - 1 characters, the
// rest of the area zero.
void SetZeroTerminated(char* area, std::size_t size, const std::string& text) {
  // Converted first, because the limit below counts stored Windows-1252 bytes, one per character,
  // while "ø" takes two bytes in UTF-8.
  std::string bytes = Utf8ToCp1252(text);
  // ZeroTerminated stops at the first zero, so anything after an embedded one could never be read
  // back.
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  // Keeps one byte for the terminator; size must be at least 1, or the subtraction wraps round. An
  // area of 10 bytes takes 9 characters, and the rest is dropped without notice.
  if (bytes.size() > size - 1) bytes.resize(size - 1);
  // Clearing the whole area supplies the terminator and wipes the tail of a longer earlier text.
  std::memset(area, 0, size);
  std::memcpy(area, bytes.data(), bytes.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Access areas

std::string AccessAreaCaption(int Area) {
  if (Area < 1 || Area > UserAccessAreas) return {};
  return kAccessAreaCaptions[Area - 1];
}

// Area k is stored as character k - 1 of the Access string, "1" meaning granted. An area out of
// range returns false and leaves the record untouched.
bool SetUserAccess(TUserRecord& User, int Area, bool Granted) {
  if (Area < 1 || Area > UserAccessAreas) return false;
  // A length byte above the capacity is brought down first, so that the string is well formed
  // before it is changed.
  if (User.Access.len > User.Access.capacity()) User.Access.len = User.Access.capacity();
  // The length only grows: a character beyond it would not be part of the string. Withdrawing an
  // area writes a blank and never shortens the string, so the areas after it keep their settings.
  if (User.Access.len < Area) User.Access.len = static_cast<std::uint8_t>(Area);
  User.Access.data[Area - 1] = Granted ? '1' : ' ';
  return true;
}

void GrantAllAccess(TUserRecord& User) {
  for (int k = 1; k <= UserAccessAreas; ++k) SetUserAccess(User, k, true);
}

// The result is indexed by area number, so element 0 is unused and stays false. Only the character
// "1" grants; a blank, "0" or any other character refuses.
TAccessRights UserAccessRights(const TUserRecord& User, bool DeveloperUser) {
  std::string text(User.Access.raw());
  // Older or shorter strings are filled with refusals, so that the loop and the developer fill
  // below can index without a length check. This holds as long as UserAccessAreas is not above 60.
  if (text.size() < 60) text.append(60 - text.size(), '0');
  // Works on the local copy, not on the record. It covers areas 1 to 50; from area 51 on, the
  // record decides for a developer too.
  if (DeveloperUser) std::fill(text.begin(), text.begin() + 50, '1');
  TAccessRights rights{};
  for (int k = 1; k <= UserAccessAreas; ++k) rights[static_cast<std::size_t>(k)] = text[static_cast<std::size_t>(k) - 1] == '1';
  return rights;
}

// ---------------------------------------------------------------------------
// User levels

std::vector<std::string> UserLevelItems() {
  std::vector<std::string> items;
  for (std::int32_t level = UserLevelMin; level <= UserLevelMax; ++level)
    items.push_back(std::to_string(level));
  return items;
}

std::string UserLevelInfoText(std::uint16_t Lan) {
  std::string text;
  for (std::size_t level = 0; level < std::size(kLevelInfo); ++level) {
    // The line break goes before every level but the first, so the text has no empty line at its
    // end.
    if (level > 0) text += "\r\n";
    text += std::to_string(level);
    // One digit and three blanks take the same four characters as "10" and two blanks, which lines
    // the texts up in a fixed-width font.
    text += level >= 10 ? "  " : "   ";
    // Every language other than English gets the Bokmål text.
    text += Lan == LanEnglish ? kLevelInfo[level].English : kLevelInfo[level].Bokmal;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Kinds of login and user types

std::string UserTypeText(std::int32_t Type) {
  switch (Type) {
    case UserTypeStandard: return "¦Standard¦Standard¦¦";
    case UserTypeDirectDelivery: return "¦Direktelevering¦Direct delivery¦¦";
    default: return {};
  }
}

// ---------------------------------------------------------------------------
// Sub-packer address and limits

TSubPackerAddress SplitSubPackerAddress(const std::string& Text) {
  // Each of the first three parts ends at a bar. When the bars run out, the parts not reached stay
  // empty: "A|B" gives Name "A" and Address "B".
  TSubPackerAddress a;
  std::string* parts[] = {&a.Name, &a.Address, &a.PostCode};
  std::size_t from = 0;
  for (std::string* part : parts) {
    const std::size_t bar = Text.find('|', from);
    if (bar == std::string::npos) {
      *part = Text.substr(from);
      return a;
    }
    *part = Text.substr(from, bar - from);
    from = bar + 1;
  }
  // The city takes all that is left, further bars included. After a closing bar, from equals the
  // text length, which substr accepts and answers with an empty string.
  a.City = Text.substr(from);
  return a;
}

std::string JoinSubPackerAddress(const TSubPackerAddress& Address) {
  // All three bars are written even for empty parts, since SplitSubPackerAddress goes by position.
  // A bar inside the name, address or post code would shift the parts after it.
  return Address.Name + "|" + Address.Address + "|" + Address.PostCode + "|" + Address.City;
}

std::vector<std::string> UserListLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    std::string t = TrimTrailing(line);
    // Dropping blank lines also makes CR LF work as one line end: the LF flushes an empty line,
    // which is skipped.
    if (!StrIsBlank(t)) lines.push_back(std::move(t));
    line.clear();
  };
  for (char c : Text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      line += c;
  }
  // The last line may lack a line end, so it is flushed here.
  flush();
  return lines;
}

std::vector<std::string> UserMainGroups(const TUserRecord& User) {
  return UserListLines(User.SubPackerMainGroups.get());
}

std::string UserSubGroupsText(const TUserRecord& User) {
  return ZeroTerminated(User.SubPackerSubGroups, sizeof User.SubPackerSubGroups);
}

void SetUserSubGroupsText(TUserRecord& User, const std::string& Text) {
  SetZeroTerminated(User.SubPackerSubGroups, sizeof User.SubPackerSubGroups, Text);
}

std::string UserCustomerLinesText(const TUserRecord& User) {
  return ZeroTerminated(User.CustomerLines, sizeof User.CustomerLines);
}

void SetUserCustomerLinesText(TUserRecord& User, const std::string& Text) {
  SetZeroTerminated(User.CustomerLines, sizeof User.CustomerLines, Text);
}

std::vector<std::int32_t> UserCustomerFps(const TUserRecord& User) {
  std::vector<std::int32_t> fps;
  const std::string text = User.CustomerFps.get();
  std::size_t from = 0;
  // The test includes the end of the text, so an empty last item gets one harmless pass; from then
  // lies past the end and the loop stops.
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = TrimText(text.substr(from, comma - from));
    // Ten digits are enough for the highest 32-bit number and keep stoll from overflowing.
    bool digits = !item.empty() && item.size() <= 10;
    for (char c : item) digits = digits && c >= '0' && c <= '9';
    if (digits) {
      const long long v = std::stoll(item);
      // Ten digits can still exceed 32 bits, as 4294967296 does, so the range is tested before
      // narrowing. Order and duplicates are kept: "12,0,7x,12" gives 12 and 12.
      if (v > 0 && v <= 2147483647LL) fps.push_back(static_cast<std::int32_t>(v));
    }
    from = comma + 1;
  }
  return fps;
}

// ---------------------------------------------------------------------------
// The current user

void SetCurrentUserFromRecord(const TUserRecord& User) {
  CurrentUser.Name.set(User.Name.get());
  // The code is shortened to the capacity of the field in CurrentUser before it is stored.
  CurrentUser.Code.set(Utf8Left(User.Code.get(), CurrentUser.Code.capacity()));
  CurrentUser.Level = User.Level;
  CurrentUser.DepartmentCode.set(User.DepartmentCode.get());
  CurrentUser.RecNo = User.Header.RecNo;
  CurrentUser.LoginKind = User.LoginKind;
  CurrentUser.ReplyNo = User.ReplyNo;
}
