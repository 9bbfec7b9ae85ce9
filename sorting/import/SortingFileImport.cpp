// The import of a packing line's result file into sortings.

#include "sorting/import/SortingFileImport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"

namespace sorting_file_import {

// Turns the lines of a packing line's result file into saved sortings, one for each run of lines
// with the same delivery number and sequence. SortingFileLines makes text lines from the bytes,
// and ImportSortingLines hands them to TImport. There Line collects exits in sorting_ until a line
// of another run makes CloseRun complete the record, save it and set the delivery's date out.
// Problems are collected together with the line they belong to. Some of them end the import, and
// sortings saved before that stay saved.
constexpr const char* kEndMarker = "#####";

// Compared as unsigned: where char is signed, the bytes of letters such as "Æ" are negative and
// would count as blanks, splitting names.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// A cursor over one line's blank-separated fields.
struct TFieldReader {
  std::string Line;
  std::size_t Pos = 0;
  // Gives an empty text at the line's end, however often it is called, so a missing field reaches
  // the number checks as an empty one and is refused there.
  std::string Next() {
    while (Pos < Line.size() && IsBlankOrControl(Line[Pos])) ++Pos;
    const std::size_t start = Pos;
    while (Pos < Line.size() && !IsBlankOrControl(Line[Pos])) ++Pos;
    return Line.substr(start, Pos - start);
  }
  // Takes what is left as one text, so a price group name of several words stays whole.
  std::string Rest() {
    std::string r = Line.substr(std::min(Pos, Line.size()));
    return TrimText(r);
  }
};

// The limit of twelve characters keeps stoll within 64 bits. An empty text, a lone sign or any
// other character gives no value instead of 0, so callers can tell a bad field from a zero.
std::optional<std::int64_t> WholeNumber(const std::string& Text) {
  if (Text.empty() || Text.size() > 12) return std::nullopt;
  std::size_t i = (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
  if (i >= Text.size()) return std::nullopt;
  for (std::size_t k = i; k < Text.size(); ++k)
    if (Text[k] < '0' || Text[k] > '9') return std::nullopt;
  return std::stoll(Text);
}

// An integer, or a decimal number (point or comma) rounded half up.
std::optional<std::int64_t> KgNumber(const std::string& Text) {
  if (auto w = WholeNumber(Text)) return w;
  std::string t = Text;
  for (char& c : t)
    if (c == ',') c = '.';
  const std::size_t dot = t.find('.');
  // Exactly one separator is allowed: "12,5" gives 13, ",5" gives 1 and "-12,5" gives -12, while
  // "1.234,5" and "12," are refused.
  if (dot == std::string::npos || t.find('.', dot + 1) != std::string::npos) return std::nullopt;
  const std::string whole = t.substr(0, dot), frac = t.substr(dot + 1);
  if (frac.empty() || !WholeNumber(frac) || frac[0] == '-' || frac[0] == '+') return std::nullopt;
  if (!whole.empty() && whole != "-" && !WholeNumber(whole)) return std::nullopt;
  const double v = std::stod(t);
  return static_cast<std::int64_t>(std::floor(v + 0.5));
}

bool IsFruitForSorting(const std::string& MainGroup) {
  const std::string g = UpperText(TrimText(MainGroup));
  return g == "EPLE" || g == "PÆRER" || g == "PLOMMER";
}

std::string NotFruitText(const std::string& MainGroup) {
  return "Levering er ikkje EPLE, PÆRER eller PLOMMER, men " + MainGroup;
}

// Half to the even number (the processor's rounding).
double RoundEven(double V) { return std::nearbyint(V); }

// The state of one import, good for a single Run. The order inside Line matters: the run before is
// closed while delivery_, member_ and fileMemberNr_ still belong to it, and only then does the new
// line replace them.
class TImport {
 public:
  TImport(const std::vector<std::string>& Lines, std::int32_t Today,
          const std::function<void(std::int32_t, const std::string&)>& OnSaved)
      : lines_(Lines), today_(Today), onSaved_(OnSaved) {
    // lines_ is a copy, so the caller's lines stay as they are. The marker differs from any
    // delivery number and thereby closes the last run the way a new delivery would; without it
    // that run would never be saved.
    lines_.push_back(kEndMarker);
    sorting_ = std::make_unique<TSorteringRecord>();
    delivery_ = std::make_unique<TLeveringRecord>();
    member_ = std::make_unique<TMedlemRecord>();
    // Zeroed so that a record number of 0 means nothing has been read yet; Line tests for that.
    std::memset(delivery_.get(), 0, sizeof *delivery_);
    std::memset(member_.get(), 0, sizeof *member_);
    NewSorting();
  }

  TSortingImportResult Run() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      index_ = i;
      // False is the normal end at the marker as well as the stop after an error; the Errors list
      // tells them apart.
      if (!Line(lines_[i])) break;
    }
    return std::move(result_);
  }

 private:
  void Error(const std::string& Message) { ErrorAt(index_, Message); }
  // A problem of closing a run is told at the run's last line.
  void ErrorAt(std::size_t Index, const std::string& Message) {
    // Index counts from 0, so a message about the fifth line reads as that line's text followed by
    // "#4-" and the message.
    result_.Errors.push_back(lines_[Index] + "#" + std::to_string(Index) + "-" + Message);
  }

  void NewSorting() {
    dBSortering->InitRecord(sorting_.get());
    exits_ = 0;
    estimated_ = 0;
  }

  // One line; false ends the import.
  bool Line(const std::string& Text) {
    TFieldReader f{Text};
    const std::string deliveryText = f.Next();
    // A blank line is passed over and does not end the run.
    if (deliveryText.empty()) return true;
    // The run's sequence, read ahead.
    TFieldReader ahead = f;
    // Works on a copy of the cursor, so f still stands at field 2 for the member number below.
    ahead.Next();
    const std::string dateField = ahead.Next();
    // The sequence is what follows the point in field 3: "240915.3" has sequence 3. Without a
    // point the text is empty and is refused as a bad sequence.
    const std::size_t dot = dateField.find('.');
    const std::string seqText = dot == std::string::npos ? std::string() : dateField.substr(dot + 1);
    std::int64_t seq = 0;
    if (deliveryText != kEndMarker) {
      const auto s = WholeNumber(seqText);
      if (!s) {
        Error("Sekvens feil (" + seqText + ")");
        return false;
      }
      seq = *s;
    }
    // A change of either value starts a new run, so one delivery with sequences 1 and 2 becomes
    // two sortings. first_ keeps the first line from closing a run that never began.
    if (!first_ && (deliveryText != prevDeliveryText_ || seq != prevSeq_)) {
      if (!CloseRun()) return false;
    }
    if (deliveryText == kEndMarker) return false;
    first_ = false;
    prevDeliveryText_ = deliveryText;
    prevSeq_ = seq;

    const auto deliveryNr = WholeNumber(deliveryText);
    if (!deliveryNr) {
      Error("LeveringsNummer feil (" + deliveryText + ")");
      return false;
    }
    // The member of this line is read before its delivery is looked up.
    const std::string memberText = f.Next();
    const auto memberNr = memberText.find("--") == std::string::npos ? WholeNumber(memberText)
                                                                      : std::nullopt;
    if (!memberNr) {
      Error("MedlemsNummer feil (" + memberText + ")");
      return false;
    }
    std::int32_t nr = static_cast<std::int32_t>(*memberNr);
    // Numbers above 20000 are looked up 10000 lower: 20123 becomes member 10123, while 20000
    // stays.
    if (nr > 20000) nr -= 10000;
    // The member is fetched only when the number changes or none is held. fileMemberNr_ is set
    // after a successful lookup, so it always matches member_.
    if (nr != fileMemberNr_ || member_->Header.RecNo <= 0) {
      std::memset(member_.get(), 0, sizeof *member_);
      if (!dBMedlem->GetMedlemByNr(nr, false, member_.get())) {
        Error("Medlem ikkje funnen (" + std::to_string(nr) + ")");
        return false;
      }
      fileMemberNr_ = nr;
    }

    std::int32_t count = 0;
    // Looks among this member's deliveries from 365 days back up to today. Several hits give a
    // message on each such line, but the import goes on with the one returned.
    const std::int32_t deliveryFp = dBLevering->FindLeveringByNr(
        member_->Header.RecNo, static_cast<std::int32_t>(*deliveryNr), today_ - 365, today_, count);
    if (deliveryFp <= 0) {
      Error("Levering ikkje funnen (" + deliveryText + ")");
      return false;
    }
    if (count > 1)
      Error("Det er fleire like leveringsnummer ( " + deliveryText +
            ") i år - det siste er brukt - KONTROLLER");
    // The first delivery is read and its main group checked before anything has been saved, so a
    // file for other produce stops here without a trace in the sortings.
    if (!firstDeliveryChecked_) {
      if (!ReadDelivery(deliveryFp)) return false;
      firstDeliveryChecked_ = true;
      if (!IsFruitForSorting(delivery_->Hovedgruppe.get())) {
        Error(NotFruitText(delivery_->Hovedgruppe.get()));
        return false;
      }
    }

    const std::string datePart = dot == std::string::npos ? dateField : dateField.substr(0, dot);
    std::int32_t day = 0;
    // Cut as yymmdd: "240915" is passed on as 15, 9 and 24. The length test keeps the three cuts
    // inside the text.
    if (datePart.size() == 6 && WholeNumber(datePart))
      day = EncodeDayNumber(std::stoi(datePart.substr(4, 2)), std::stoi(datePart.substr(2, 2)),
                            std::stoi(datePart.substr(0, 2)));
    if (day <= 0) {
      Error("Ugyldig dato format (" + datePart + ")");
      return false;
    }
    f.Next();  // field 3 (date and sequence), read above
    f.Next();
    f.Next();  // fields 4 and 5 are not used
    const std::string kgText = f.Next();
    const auto kg = KgNumber(kgText);
    if (!kg) {
      Error("Feil i vekt (" + kgText + ")");
      return false;
    }
    // The delivery is read only when it differs from the one held. This comes before the zero test
    // below, so delivery_ matches the line even when the line gives no exit.
    if (deliveryFp != delivery_->Header.RecNo && !ReadDelivery(deliveryFp)) return false;
    if (*kg <= 0) return true;

    const std::string totalText = f.Next();
    // Only the form of the total is checked; its value is not kept.
    if (!WholeNumber(totalText)) {
      Error("Feil i total vekt (" + totalText + ")");
      return false;
    }
    const std::string estimatedText = f.Next();
    const auto estimated = WholeNumber(estimatedText);
    if (!estimated) {
      Error("Feil i Estimert vekt (" + estimatedText + ")");
      return false;
    }
    // Each line with kg overwrites the estimate, so CloseRun uses the one from the run's last such
    // line.
    estimated_ = static_cast<double>(*estimated);
    const std::string groupName = f.Rest();
    const std::string mainGroup = delivery_->Hovedgruppe.get();
    TPrisGruppeRecord pg;
    std::memset(&pg, 0, sizeof pg);
    // The name is looked up within the delivery's main group. A missing group ends the import, and
    // the exits collected so far in this run are not saved.
    if (!dBPrisGruppe->FindPriceGroupByName(mainGroup, groupName, &pg)) {
      Error(mainGroup + " prisgruppe mangler (" + groupName + ")");
      return false;
    }
    sorting_->Dato = day;
    runLastLine_ = index_;
    // When the record is full, every further exit is reported and left out of it, and so out of
    // the sums as well; the import goes on.
    if (exits_ >= SorteringUtganger) {
      Error("Meir en 26 sorteringar");
      return true;
    }
    TSorteringUtgang& u = sorting_->Utgang[exits_++];
    u.PrisGruppe = pg.Header.RecNo;
    u.PrisGruppeNavn.set(Utf8Left(pg.Navn.get(), 15));
    u.Antall = 0;
    u.Kg = static_cast<float>(*kg);
    u.Klasse = static_cast<std::uint8_t>(pg.Klasse);
    return true;
  }

  bool ReadDelivery(std::int32_t Fp) {
    std::memset(delivery_.get(), 0, sizeof *delivery_);
    if (!dBLevering->GetRecord(Fp, delivery_.get())) {
      Error("Levering ikkje funnen (" + std::to_string(Fp) + ")");
      return false;
    }
    return true;
  }

  // Closes the run before this line; false ends the import.
  bool CloseRun() {
    TSorteringRecord& s = *sorting_;
    const TLeveringRecord& d = *delivery_;
    // A run in which no line had kg leaves no sorting and no message.
    if (exits_ == 0) {
      NewSorting();
      return true;
    }
    // Compares with the number after the deduction of 10000 made in Line, not with the one printed
    // in the file.
    if (d.MedlemNr != fileMemberNr_) {
      ErrorAt(runLastLine_, "Levering sitt MedlemsNummer (" + std::to_string(d.MedlemNr) +
            ") er forskjelling frå medlemsnummer i importfila (" + std::to_string(fileMemberNr_) +
            ")");
      return false;
    }
    s.KgPrKasse = 1.0;
    s.SalgsOrg = member_->SalgsOrg;
    s.RegistrertAv.set(CurrentUser.Name.get());
    s.Levering[0].LeveringFp = d.Header.RecNo;
    s.Levering[0].LeveringNr = d.LeveringNr;
    s.Levering[0].Kassar = static_cast<std::int32_t>(std::ceil(d.AntKasser));
    // The weighed kg count first; the file's estimate stands in only when they round to 0 or less.
    double kg = RoundEven(d.KgVegd);
    if (kg <= 0) kg = RoundEven(estimated_);
    s.Levering[0].Kg = kg;
    // Rounds up from a little above a tenth of a box: 12.2 becomes 12.6 and then 13, while 12.05
    // becomes 12.45 and then 12. Kassar above rounds any part of a box up.
    s.KassarInnveid = static_cast<std::uint16_t>(RoundEven(d.AntKasser + 0.4));
    s.MedlemsNr = d.MedlemNr;
    s.MedlemFp = d.MedlemFp;
    s.MedlemNavn.set(Utf8Left(d.ProdusentNavn.get(), 40));
    s.Hovedgruppe = d.Hovedgruppe;
    s.Undergruppe = d.Undergruppe;
    double sorted = 0, k1 = 0, k2 = 0, out = 0;
    for (int i = 0; i < exits_; ++i) {
      const TSorteringUtgang& u = s.Utgang[i];
      sorted += u.Kg;
      // Classes outside 1, 2 and 9 to 13 count in the sorted sum alone, so the percentages need
      // not reach 100. With 600 kg in class 1, 300 in class 2, 50 in class 10 and 50 in class 5
      // the shares are 60, 30 and 5.
      if (u.Klasse == 1) k1 += u.Kg;
      if (u.Klasse == 2) k2 += u.Kg;
      if (u.Klasse >= 9 && u.Klasse <= 13) out += u.Kg;
      s.OrgKg[i] = u.Kg;
      s.OrgPrisGruppe[i] = static_cast<std::int16_t>(u.PrisGruppe & 0xFFFF);
    }
    s.KgSortert = sorted;
    // Always the file's estimate, even where Levering[0].Kg holds the weighed kg; the check below
    // compares the sorted sum with this figure.
    s.KgInnveid = estimated_;
    s.KgKlasse1 = k1;
    s.KgKlasse2 = k2;
    s.KgUtkast = out;
    s.ProsentKlasse1 = PercentOf(k1, sorted);
    s.ProsentKlasse2 = PercentOf(k2, sorted);
    s.ProsentUtkast = PercentOf(out, sorted);
    // Only a remark: 1000 kg sorted against 1300 estimated is marked and saved all the same, while
    // a difference of exactly 250 is not marked.
    if (std::fabs(s.KgSortert - s.KgInnveid) > 250) s.Anmerkning.set("Sjekk innvegd kg (estimert)");

    std::string lineText;
    if (dBSortering->SaveRecord(&s, SorteringView::ListType, lineText, 3)) {
      // Saved and SavedLines grow together, so the same index in both belongs to the same sorting.
      result_.Saved.push_back(s.Header.RecNo);
      result_.SavedLines.push_back(lineText);
      if (onSaved_) onSaved_(s.Header.RecNo, lineText);
      // The date out goes into a copy read anew, not into delivery_, which may be older than the
      // stored record. If that fails the sorting stays saved and only a message is added.
      auto locked = std::make_unique<TLeveringRecord>();
      if (dBLevering->ReadAndCheckLock(d.Header.RecNo, locked.get())) {
        locked->DatoUt = s.Dato;
        if (!dBLevering->WriteRecord(locked.get()))
          ErrorAt(runLastLine_, LanString(CurrentLan, "¦Kunne ikkje lagre leveringa (¦Could not save the delivery (¦Kunne ikkje lagre leveringa (¦¦") +
                std::to_string(d.LeveringNr) + ")");
      } else {
        ErrorAt(runLastLine_, LanString(CurrentLan, "¦Leveringa er låst - utdato ikkje sett (¦The delivery is locked - date out not set (¦Leveringa er låst - utdato ikkje sett (¦¦") +
              std::to_string(d.LeveringNr) + ")");
      }
    } else {
      // A failed save does not end the import; the next run is still tried.
      ErrorAt(runLastLine_, LanString(CurrentLan, "¦Kunne ikkje lagre sorteringa (levering ¦Could not save the sorting (delivery ¦Kunne ikkje lagre sorteringa (levering ¦¦") +
            std::to_string(d.LeveringNr) + ")");
    }
    const std::int32_t fp = d.Header.RecNo;
    // The stored record may just have been changed, and Line does not read a delivery again while
    // its number stays the same, so delivery_ is refreshed here.
    if (!ReadDelivery(fp)) return false;
    if (!IsFruitForSorting(delivery_->Hovedgruppe.get())) {
      Error(NotFruitText(delivery_->Hovedgruppe.get()));
      return false;
    }
    NewSorting();
    return true;
  }

  std::vector<std::string> lines_;
  std::int32_t today_;
  std::function<void(std::int32_t, const std::string&)> onSaved_;
  std::unique_ptr<TSorteringRecord> sorting_;
  std::unique_ptr<TLeveringRecord> delivery_;
  std::unique_ptr<TMedlemRecord> member_;
  std::int32_t fileMemberNr_ = 0;
  bool first_ = true;
  bool firstDeliveryChecked_ = false;
  std::string prevDeliveryText_ = "-1";
  std::int64_t prevSeq_ = 0;
  // How many entries of sorting_->Utgang are filled, and so the index of the next one.
  int exits_ = 0;
  double estimated_ = 0;
  std::size_t index_ = 0;
  // The last line with kg in the open run. CloseRun runs when a later line is already current, so
  // index_ would point its messages at the wrong line.
  std::size_t runLastLine_ = 0;
  TSortingImportResult result_;
};

// The first byte of a character tells how many bytes must follow, and each of those must begin
// with the bits 10. A Windows-1252 "Æ" followed by "R" fails, since "R" is no such byte. Plain
// ASCII and an empty text pass.
bool LooksLikeUtf8(const std::string& B) {
  std::size_t i = 0;
  while (i < B.size()) {
    const unsigned char c = static_cast<unsigned char>(B[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0) return false;
    for (int k = 1; k <= n; ++k)
      if (i + k >= B.size() || (static_cast<unsigned char>(B[i + k]) >> 6) != 2) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace sorting_file_import

TSortingImportResult ImportSortingLines(
    const std::vector<std::string>& Lines, std::int32_t Today,
    const std::function<void(std::int32_t Fp, const std::string& LineText)>& OnSaved) {
  // Each call has its own TImport, so no member, delivery or open run carries over from an earlier
  // file.
  sorting_file_import::TImport run(Lines, Today, OnSaved);
  return run.Run();
}

std::vector<std::string> SortingFileLines(const std::string& Bytes) {
  const std::string text =
      sorting_file_import::LooksLikeUtf8(Bytes) ? Bytes : Cp1252ToUtf8(Bytes);
  std::vector<std::string> out;
  std::size_t start = 0;
  // After the last piece start is one past the size, which ends the loop. Empty lines inside the
  // text are kept, so the indexes in the error messages fit the file; only the empty piece after a
  // final line feed is dropped: "a", LF, LF, "b", LF gives "a", "" and "b".
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!(end == text.size() && line.empty())) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Cuts at the first point, not the last: "C:\in\pack.01.txt" gives "TMP\pack-ERROR.txt". A name
// that begins with a point leaves nothing and falls back to "Pakkedata".
std::string SortingImportErrorFileName(const std::string& DroppedFile) {
  std::string name = DroppedFile;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  name = CleanFileName(name);
  if (name.empty()) name = "Pakkedata";
  return "TMP\\" + name + "-ERROR.txt";
}
