// The table object's printing, labels, attached texts and documents.
//
// The table object decides what is printed (which record, which texts, which
// barcode) and reads what it needs from the server; the drawing, the print
// dialogs and the text dialog belong to the user interface, reached through
// the installed TPrintUi. Without one nothing is shown or printed.

#include "foundation/entity/dBView.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever installs it must keep the object alive
// until SetPrintUi gets another one or nullptr.
TdbView::TPrintUi* printUi = nullptr;

// The server table of attached texts.
constexpr const char* kTextTable = "TEXT";
// The longest attached text that is printed, in characters.
constexpr std::size_t kMaxPrintedText = 2048;

// The text of a text record as read (after the 49-byte header, up to its
// NUL), in UTF-8.
std::string TextOfTextRecord(const std::string& Buffer) {
  // remove_prefix past the end of a view is undefined, so a buffer shorter than the header must
  // stop here; it counts as no text.
  if (Buffer.size() < static_cast<std::size_t>(RecordHeaderSize)) return {};
  std::string_view text(Buffer);
  text.remove_prefix(static_cast<std::size_t>(RecordHeaderSize));
  // Without a NUL, find gives npos and substr then keeps everything up to the end of the buffer.
  text = text.substr(0, text.find('\0'));
  return Cp1252ToUtf8(text);
}

// A number in decimal, zero-padded on the left to at least Digits digits
// (a minus sign stays in front).
std::string ZeroPadded(std::int64_t Value, std::size_t Digits) {
  // The sign is taken off first so that the zeros land behind it: -5 with 2 digits becomes "-05".
  // A longer number is not cut: 123 with 2 digits stays "123".
  const bool negative = Value < 0;
  std::string s = std::to_string(negative ? -Value : Value);
  if (s.size() < Digits) s.insert(0, Digits - s.size(), '0');
  return negative ? "-" + s : s;
}

// The grid line of Fp (the first selected line holding it, else any).
std::int32_t RowOfFp(TStrFpList& Lines, std::int32_t Fp) {
  // NextSelected moves row on, so row is both the cursor of the search and its result.
  std::int32_t row = -1;
  while (Lines.NextSelected(row))
    if (Lines.GetFp(row) == Fp) return row;
  return Lines.FindFp(Fp);
}

// After an attached-text edit: the "T" cell of the line shows "*" when the
// record has a text now, else a blank.
void UpdateTextMark(TLinkView& View, std::int32_t Row, bool HasText) {
  TStrFpList& lines = View.LinkLines();
  // A row outside the list is ignored, so callers can hand on the result of a search without
  // testing it.
  if (Row < 0 || Row >= lines.Count() || lines.ColumnCount() < 1) return;
  // In a grid whose first column is not titled "T", cell 0 holds other data, which the mark would
  // overwrite.
  if (lines.ColumnTitle(0) != "T") return;
  // Hold and release must stay paired; that is why the early returns stand above this line.
  View.LinkHoldUpdates();
  lines.SetSubString(Row, 0, HasText ? "*" : " ");
  View.LinkReleaseUpdates();
}

}  // namespace

void TdbView::SetPrintUi(TPrintUi* Ui) { printUi = Ui; }

TdbView::TPrintUi* TdbView::PrintUi() { return printUi; }

// ---------------------------------------------------------------------------
// Record texts and barcodes

void TdbView::GetRecordText(const void*, std::string& Text) { Text.clear(); }

// The false answer makes PrintLabel build the code with MakeRecordBarcode instead; a version that
// returns true must have filled Code.
bool TdbView::GetLabelBarcode(const void*, std::string& Code) {
  Code.clear();
  return false;
}

void TdbView::MakeRecordBarcode(const std::string& Code, std::int32_t Fp, std::string& Text) const {
  // Twelve digits before the check digit: "2", the table in 2, the code in 2 and the record in 7.
  // Table 5, code "00" and Fp 1234 give 205000001234. ZeroPadded does not cut, so the fixed length
  // needs a TableNo of at most 99 and an Fp of at most 9,999,999.
  Text = "2" + ZeroPadded(TableNo, 2) + Utf8Left(Code, 2) + ZeroPadded(Fp, 7);
  Text += GS1CheckDigit(Text);
}

bool TdbView::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  GetRecordText(Record, Title);
  Body.clear();
  return true;
}

// ---------------------------------------------------------------------------
// Print dialogs

TEntityWindow* TdbView::ShowPrintDialog(TEntityViewForm* ViewForm, bool Show) {
  if (!printUi) return nullptr;
  TPrintDialogSetup setup;
  setup.ExtraTextMode = TextKey;
  setup.ExtraTextChecked = CompactPrint != 0;
  // The caption methods count from 1 and the arrays from 0. With the captions defined below, slots
  // 0 and 1 of FullCaptions get "Full" and slots 2 to 5 stay empty.
  for (int i = 0; i < 6; ++i) {
    FullPrintCaption(i + 1, setup.FullCaptions[i]);
    CompactPrintCaption(i + 1, setup.CompactCaptions[i]);
  }
  setup.CompactLandscape = CompactPrintLandscape();
  return printUi->ShowPrintDialog(*this, ViewForm, setup, Show);
}

void TdbView::PrintFromEditForm(TRecordEditForm* EditForm) {
  if (!printUi || !EditForm) return;
  // A copy of the record with what the form shows now.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
  // The buffer is filled completely before FormToRecord writes the form's fields over it. In the
  // opposite order the copy would wipe out what the user has typed. The form's own record is only
  // read here.
  if (const void* edited = EditForm->EditRecord())
    std::memcpy(record.data(), edited, record.size());
  else
    InitRecord(record.data());
  EditForm->FormToRecord(record.data());
  printUi->ShowRecordPrintDialog(*this, EditForm, record.data(), EditForm->FormCaption());
}

void TdbView::FullPrintCaption(std::int32_t N, std::string& Caption) {
  Caption = (N == 1 || N == 2) ? "Full" : "";
}

void TdbView::CompactPrintCaption(std::int32_t N, std::string& Caption) {
  switch (N) {
    case 1:
    case 3: Caption = "Komprimert"; break;
    case 2: Caption = "Compressed"; break;
    default: Caption.clear(); break;
  }
}

bool TdbView::CompactPrintLandscape() { return false; }

// ---------------------------------------------------------------------------
// Record printouts

void TdbView::PrintRecordByFp(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                              bool IncludeText, TStrFpList*, std::int32_t) {
  std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
  GetRecord(Fp, record.data());
  PrintRecordData(Form, Print, record.data(), IncludeText);
}

// PrintRecordByFp, PrintRecordToPrint and PrintRecordToPdf all pass through here to reach
// PrintRecord, so a change made here affects all three.
void TdbView::PrintRecordData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                              bool IncludeText) {
  PrintRecord(Form, Print, Record, IncludeText);
}

bool TdbView::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

// Returning Y unchanged tells the caller that nothing was drawn and no height was used.
double TdbView::PrintRecordCompact(TEntityWindow*, TEntityPrint*, std::int32_t, std::int32_t,
                                   double Y) {
  return Y;
}

bool TdbView::PrintRecordToPrint(TEntityWindow* Form, const std::string& Title,
                                 const void* Record, bool IncludeText, TEntityPrint*& Print) {
  // Cleared first, so the caller holds nullptr after every false answer. After true the caller
  // owns the finished print and gives it back through FreeEntityPrint.
  Print = nullptr;
  if (!printUi || !Record) return false;
  std::string none;
  TEntityPrint* print = printUi->BeginPrint(Form, Title, false, none);
  if (!print) return false;
  PrintRecordData(Form, print, Record, IncludeText);
  printUi->FinishPrint(print);
  Print = print;
  return true;
}

bool TdbView::PrintRecordToPdf(TEntityWindow* Form, const std::string& Title,
                               std::string& FileName, const void* Record, bool IncludeText) {
  if (!printUi || !Record) return false;
  TEntityPrint* print = printUi->BeginPrint(Form, Title, true, FileName);
  if (!print) return false;
  PrintRecordData(Form, print, Record, IncludeText);
  // The result is kept in a variable because the print still has to be freed before returning.
  // Unlike PrintRecordToPrint, no print object is handed out, only the file.
  const bool ok = printUi->FinishPrint(print);
  printUi->FreePrint(print);
  return ok;
}

void TdbView::FreeEntityPrint(TEntityPrint* Print) {
  if (Print && printUi) printUi->FreePrint(Print);
}

bool TdbView::PrintRecordText(TEntityPrint* Print, std::int32_t Fp, double X, double Y) {
  // A table without a TextKey has no attached texts, and a record without a number cannot own one;
  // neither is worth a call to the server.
  if (!printUi || !Print || TextKey <= 0 || Fp <= 0 || !dBLink) return false;
  std::string buffer;
  // EditRecordText passes 1 here and later gives up a lock. This method never unlocks, so it must
  // not ask for a read that locks.
  if (!dBLink->ReadRecordText(TextKey, Fp, 0, buffer)) return false;
  // A successful read can still bring no text record, which shows as a record number of 0 or less.
  // The size is tested first because HeaderRecNo reads inside the header.
  if (buffer.size() < static_cast<std::size_t>(RecordHeaderSize) || HeaderRecNo(buffer.data()) <= 0)
    return false;
  std::string text = TextOfTextRecord(buffer);
  // The limit counts characters, not bytes: 2048 times "ø" is 4096 bytes and passes whole. Cutting
  // by bytes could split a character in two.
  if (Utf8Length(text) > kMaxPrintedText) text = Utf8Left(text, kMaxPrintedText);
  if (text.empty()) return false;
  return printUi->PrintText(Print, text, X, Y);
}

// ---------------------------------------------------------------------------
// Labels

void TdbView::DrawLabel(TEntityWindow*, TEntityPrint*, const void*, double, double, double,
                        double, bool& Handled) {
  // False sends PrintLabel on to the standard label; a version that draws its own label sets it to
  // true.
  Handled = false;
}

void TdbView::PrintLabel(TEntityWindow* Owner, TEntityPrint* Print, const void* Record, double X,
                         double Y, double W, double H) {
  if (!printUi || !Print || !Record) return;
  std::int32_t fontSize = 13;
  bool frame = false;
  printUi->LabelSettings(Print, fontSize, frame);
  // An unusable size falls back to 13 and is not moved to the nearest limit: both 5 and 41 become
  // 13.
  if (fontSize < 6 || fontSize > 40) fontSize = 13;
  bool handled = false;
  DrawLabel(Owner, Print, Record, X, Y, W, H, handled);
  if (handled) return;
  std::string title, body;
  GetLabelTexts(Record, title, body);
  // Only the title is translated; the body is printed as GetLabelTexts gave it.
  title = LanString(CurrentLan, title);
  std::string code;
  if (!GetLabelBarcode(Record, code)) MakeRecordBarcode("00", HeaderRecNo(Record), code);
  printUi->PrintStandardLabel(Print, title, body, code, fontSize, frame, X, Y, W, H);
}

// ---------------------------------------------------------------------------
// Attached texts

bool TdbView::EditRecordText(TEntityWindow* Control, std::int32_t Fp) {
  if (!printUi || TextKey <= 0 || Fp <= 0 || !dBLink) return false;
  std::string caption = LanString(CurrentLan, "¦Ny tekst¦New Text¦Ny tekst");
  std::string buffer;
  std::string text;
  bool hadText = false;
  // Three outcomes: a header with a record number means an existing text, a header without one
  // means a new text, and a failed or short read goes to the else branch.
  if (dBLink->ReadRecordText(TextKey, Fp, 1, buffer) &&
      buffer.size() >= static_cast<std::size_t>(RecordHeaderSize)) {
    if (HeaderRecNo(buffer.data()) > 0) {
      hadText = true;
      text = TextOfTextRecord(buffer);
      caption = LanString(CurrentLan, "¦Eksisterende tekst¦Existing Text¦Eksisterande tekst");
    }
  } else {
    // Nothing to edit against: a text record that names its owner is made
    // here, so that OK still stores the text.
    buffer.assign(static_cast<std::size_t>(RecordHeaderSize), '\0');
    TRecordHeader h = RecordHeaderOf(buffer.data());
    h.Flags = RecFlagActive;
    // The same pair that ReadRecordText was called with. The record number stays 0, so textFp
    // below is 0 and neither No nor Cancel sends anything to the server.
    h.LinkKey1 = Fp;
    h.LinkKey2 = TextKey;
    PutRecordHeader(buffer.data(), h);
  }
  // Only the header is kept, since the text travels to WriteRecordText on its own. Both branches
  // above leave at least RecordHeaderSize bytes, so the range is valid.
  std::vector<std::uint8_t> header(buffer.begin(), buffer.begin() + RecordHeaderSize);
  const std::int32_t textFp = HeaderRecNo(header.data());
  const bool lockedByMe = (header[0] & RecFlagLocked) != 0;

  const std::int32_t answer = printUi->EditTextDialog(Control, caption, text);
  if (answer == mrOk) {
    if (!dBLink->WriteRecordText(header.data(), text)) {
      LogError("EditRecordText: the text of record " + std::to_string(Fp) + " of " + TableName +
               " was not stored");
      // Nothing was stored, so the state from before the dialog still holds, and with it the mark
      // in the grid.
      return hadText;
    }
    LastTextFp = Fp;
    // Must be read after the write: the header of a new text held 0 until then, and a number above
    // 0 shows that the text now has a record.
    LastTextFpAnswer = HeaderRecNo(header.data());
    return LastTextFpAnswer > 0;
  }
  if (answer == mrNo) {
    // Deleting writes the text record with an empty text.
    if (textFp > 0) dBLink->WriteRecordText(header.data(), std::string());
    LastTextFp = 0;
    return false;
  }
  // Cancel: the text record's lock is given up.
  if (textFp > 0 && lockedByMe) {
    // The lock lies on the text record, so the unlock needs the number of the text table and not
    // this object's TableNo.
    if (TdbView* texts = TableList.Find(kTextTable); texts && texts->TableNo > 0)
      dBLink->UnlockRecord(texts->TableNo, textFp);
  }
  return hadText;
}

void TdbView::UpdateTextButton(TRecordEditForm* EditForm, const void* Record) {
  if (!EditForm) return;
  std::string caption = LanString(CurrentLan, "¦&Tekst¦&Text¦&Tekst¦¦");
  // HasText stands last so that it is asked only when the cheaper conditions hold.
  if (TextKey > 0 && Record && HeaderRecNo(Record) > 0 && CurrentUser.CompressionLevel != 3 &&
      HasText(HeaderRecNo(Record)))
    caption += "(*)";
  EditForm->SetTextButtonCaption(caption);
}

void TdbView::EditTextFromView(TLinkView& View) {
  TStrFpList& lines = View.LinkLines();
  std::int32_t row = -1;
  if (!lines.NextSelected(row)) return;
  const std::int32_t fp = lines.GetFp(row);
  if (fp <= 0) return;
  const bool has = EditRecordText(nullptr, fp);
  // The line is looked up again by its record, because the row found before the dialog may no
  // longer be the right one.
  UpdateTextMark(View, RowOfFp(lines, fp), has);
}

void TdbView::EditTextFromEditForm(TRecordEditForm* EditForm) {
  if (!EditForm) return;
  void* record = EditForm->EditRecord();
  if (!record) return;
  if (HeaderRecNo(record) <= 0) {
    // The record needs its number before a text can hang on it.
    if (!WriteKeepLock(record) || HeaderRecNo(record) <= 0) return;
    EditForm->IsNew = false;
  }
  const std::int32_t fp = HeaderRecNo(record);
  const bool has = EditRecordText(EditForm, fp);
  if (EditForm->SourceGrid) {
    TStrFpList& lines = EditForm->SourceGrid->LinkLines();
    std::int32_t row = EditForm->SourceRow;
    // The remembered row counts only while it still holds this record; after a re-sort or refill
    // the record is searched for instead.
    if (row < 0 || row >= lines.Count() || lines.GetFp(row) != fp) row = lines.FindFp(fp);
    UpdateTextMark(*EditForm->SourceGrid, row, has);
  }
  UpdateTextButton(EditForm, record);
}

// ---------------------------------------------------------------------------
// Documents (the document archive opens them through its opener)

TdbView::TDocumentsOpener& TdbView::DocumentsOpener() {
  // A function-local static is created on the first call, so the opener can be installed during
  // program start regardless of the order in which source files are initialised.
  static TDocumentsOpener slot("TdbView::DocumentsOpener");
  return slot;
}

void TdbView::ShowDocumentsFromView(TEntityWindow* Owner, TLinkView& View) {
  TStrFpList& lines = View.LinkLines();
  std::int32_t fp = 0;
  // The form's current line goes before the selection. For a null Owner or another kind of window
  // the cast gives nullptr, and the first selected line is used.
  if (auto* viewForm = dynamic_cast<TEntityViewForm*>(Owner)) fp = viewForm->CurrentLineFp();
  if (fp <= 0) {
    std::int32_t row = -1;
    if (!lines.NextSelected(row)) return;
    fp = lines.GetFp(row);
  }
  if (fp <= 0) return;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSize));
  if (!GetRecord(fp, record.data())) return;
  ShowDocuments(Owner, RowOfFp(lines, fp), record.data());
}

void TdbView::ShowDocuments(TEntityWindow* Owner, std::int32_t Row, const void* Record) {
  if (!Record) return;
  DocumentsOpener()(*this, Owner, Row, Record);
}

// ---------------------------------------------------------------------------
// A panel by e-mail

bool TdbView::SendPanelAsPdf(TEntityWindow* Form, TEntityWindow* Panel,
                             const std::string& FileTitle, const std::string& To,
                             const std::string& Cc, const std::string& Subject,
                             const std::string& Body) {
  if (!printUi || !Panel) return false;
  std::string title = FileTitle;
  // npos comes back for an empty title as well as for one of blanks only, so both are replaced by
  // the table name.
  if (title.find_first_not_of(' ') == std::string::npos) title = TableName;
  return printUi->SendPanelAsPdf(Form, Panel, title, To, Cc, Subject, Body);
}
