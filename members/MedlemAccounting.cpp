// The member lines of the accounting transfer.

#include "members/MedlemAccounting.h"

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"

namespace {

const char* const kCrLf = "\r\n";
const char* const kDuettHeader =
    "Kundenummer;Kundenavn;Gateadresse;Postboksadresse;Postnummer;Orgnummer;Epost;"
    "Telefonnummer;Kredittid;Max purringer;Rentekode;Land";

// Puts the separator between fields only, never after the last. Empty fields are kept, so {"a",
// "", "b"} with "," gives "a,,b" and later columns hold their position. Nothing is quoted here;
// callers must prepare the texts first.
std::string Join(const std::vector<std::string>& Fields, const char* Sep) {
  std::string line;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i) line += Sep;
    line += Fields[i];
  }
  return line;
}

struct TAddressParts {
  std::string Line1, Line2, PostCode, Place, Country;
};

TAddressParts SplitAddress(const TMedlemRecord& M) {
  TAddressParts a;
  SplitPostalAddress(M.Adresse.get(), a.Line1, a.Line2, a.PostCode, a.Place, a.Country);
  return a;
}

// First name, a blank and last name.
std::string FullName(const TMedlemRecord& M) {
  // The trim also removes the joining blank when one of the two names is empty.
  return TrimText(M.ForNavn.get() + " " + M.EtterNavn.get());
}

// Uni Micro: the customer line "30," and the supplier line "40,".
void UniMicroLines(const TMedlemRecord& M, std::string& Text) {
  const TAddressParts a = SplitAddress(M);
  const std::string name = AccTextField(FullName(M));
  const std::string phone = AccTextField(M.Telefon.get());
  const std::string orgNr = AccTextField(M.OrgNr.get());
  const std::string country = a.Country.empty() ? std::string() : AccTextField(a.Country);
  // A blank address part becomes a field with nothing in it and does not pass through
  // AccTextField, unlike name, phone and organisation number, which always do.
  auto text = [](const std::string& T) { return StrIsBlank(T) ? std::string() : AccTextField(T); };
  // Position alone gives a value its meaning, so the constants and empty strings are needed as
  // fillers. Not counting the leading "30,", phone is field 13, organisation number 19 and country
  // 21 of 22.
  const std::vector<std::string> customer = {
      std::to_string(AccCustomerNo(M.MedlemsNr, M.ReknskapKundeNr)),
      name, text(a.Line1), text(a.Line2), text(a.PostCode), text(a.Place),
      "0", "", std::to_string(M.Betalingsfrist), "", "0", "0",
      phone, "", "", "0", "0", "", orgNr, "", country, ""};
  // The supplier layout differs from the customer's: 19 fields, with phone as field 10 and country
  // before the organisation number. The account number comes from the supplier number, not the
  // customer number.
  const std::vector<std::string> supplier = {
      std::to_string(AccAccountNo(M.MedlemsNr, M.ReknskapLevNr)),
      name, text(a.Line1), text(a.Line2), text(a.PostCode), text(a.Place),
      "0", "", "", phone, "", "", "", "", "", "", country, "", orgNr};
  Text.append("30,").append(Join(customer, ",")).append(kCrLf);
  Text.append("40,").append(Join(supplier, ",")).append(kCrLf);
}

// Duett: one line, texts quoted.
void DuettLine(const TMedlemRecord& M, std::string& Text) {
  const TAddressParts a = SplitAddress(M);
  // The street: line 1, and ", " and line 2 when line 2 is not blank; a
  // single street line (which the split puts in line 2) stands alone.
  std::string street = TrimText(a.Line1);
  if (!StrIsBlank(a.Line2)) street = street.empty() ? TrimText(a.Line2) : street + ", " + TrimText(a.Line2);
  // The mobile number steps in when the phone is blank; the Uni Micro lines use the phone only.
  const std::string phone = StrIsBlank(M.Telefon.get()) ? M.Mobil.get() : M.Telefon.get();
  // Norway is written as an empty country. Case and outer blanks do not matter, so " Norge " is
  // left out as well.
  const std::string country = UpperText(TrimText(a.Country)) == "NORGE" ? std::string() : a.Country;
  // These twelve fields follow the column order of kDuettHeader; a change to one must be made in
  // the other. The street address fills the third column and the post box column stays empty.
  const std::vector<std::string> fields = {
      std::to_string(AccCustomerNo(M.MedlemsNr, M.ReknskapKundeNr)),
      AccTextField(FullName(M)), AccTextField(street), AccTextField(""),
      AccTextField(a.PostCode), AccTextField(M.OrgNr.get()), AccTextField(M.EMail.get()),
      AccTextField(phone), std::to_string(M.Betalingsfrist), "0", "1", AccTextField(country)};
  Text.append(Join(fields, ";")).append(kCrLf);
}

}  // namespace

bool AccountingTakesCustomers(std::uint32_t Type) {
  return Type == kAccUniMicro || Type == kAccDuett;
}

std::string MedlemAccountingText(const std::vector<TMedlemRecord>& Members) {
  // This test also protects the loop below, which treats every type other than Uni Micro as Duett.
  // A new customer layout needs its own branch there as well as a place in
  // AccountingTakesCustomers.
  if (!AccountingTakesCustomers(AccountingType)) return {};
  std::string text;
  // Written once, before the loop, so an empty member list still gives a text with the header
  // line.
  if (AccountingType == kAccDuett) text.append(kDuettHeader).append(kCrLf);
  for (const TMedlemRecord& m : Members) {
    if (AccountingType == kAccUniMicro)
      UniMicroLines(m, text);
    else
      DuettLine(m, text);
  }
  return text;
}

std::string SaveAccountingFile(const std::string& Text) {
  const std::string folder = LocalPath("AVREKNING");
  if (!CreateDirPath(folder)) return {};
  const std::string path = folder + "/Kunde_" + FileStampText(false, false) + ".csv";
  // The text stays UTF-8 until this point and is converted as a whole just before writing.
  if (!SaveStrToFile(Utf8ToCp1252(Text), path)) return {};
  return path;
}
