// The code-table object: lookups through the server's code-table functions,
// code lists, the category menu, new codes, captions, currencies and the
// pick list of the code lookups.

#include "codes/MyFK.h"

#include <QAction>
#include <QMenu>

#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/entity/MyList.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/LookupCombos.h"
#include "ui/print/uPrintBase.h"

// Starts out null; ShowFKSelectList checks it and refuses to open a pick list until a table object
// has been assigned.
TdBFK* dBFK = nullptr;

namespace {

// Rates below this magnitude count as none (and become 1).
constexpr double kMinRate = 1e-9;
// View number of the category list.
constexpr std::int16_t kCategoryListOversiktNr = 1;
// Records the lists show: the active ones.
constexpr std::uint32_t kActiveRecords = 1;

// Cuts by UTF-8 characters and not by bytes, so a code with letters such as æ or å is not split in
// the middle of one. The length limits of the requests below all go through here.
std::string Left(const std::string& text, std::size_t n) { return Utf8Left(text, n); }

// A category as the requests carry it: at most 2 characters.
std::string CategoryOf(const std::string& category) { return Left(category, FKCategoryLength); }
std::string CodeOf(const std::string& code) { return Left(code, FKCodeLength); }
std::string PairOf(const std::string& pair) { return Left(pair, FKCategoryPairLength); }

// The text of function 2005 for a code: the category in two characters
// (blank-padded), then the code.
std::string CodeRequestText(const std::string& category, const std::string& code) {
  // The blank padding keeps the code starting at the third character: category "F" with code "12"
  // gives "F 12", and "F1" with "12" gives "F112". Without it the first character of the code
  // would be taken as part of the category.
  std::string text = CategoryOf(category);
  const std::size_t n = Utf8Length(text);
  if (n < FKCategoryLength) text.append(FKCategoryLength - n, ' ');
  return text + CodeOf(code);
}

// The first column of a list line (the text up to its first line break).
std::string FirstColumn(const std::string& line) {
  // Stops at either a carriage return or a line feed, whichever comes first; a line with neither
  // is returned whole.
  const std::size_t end = line.find_first_of("\r\n");
  return end == std::string::npos ? line : line.substr(0, end);
}

// Keeps zero out of the stored and returned rates: FromBaseCurrency divides by the rate, and a
// baseRate_ of 0 means that the base currency has not been loaded yet.
double UsableRate(double rate) { return std::fabs(rate) < kMinRate ? 1.0 : rate; }

THookSlot<bool(const TFKSelectRequest& Request, std::string& LineText)>& SelectDialog() {
  // Created on the first call, so the dialog can be registered at any point of the start-up.
  // RegisterFKSelectDialog fills this one slot and ShowFKSelectList calls it.
  static THookSlot<bool(const TFKSelectRequest&, std::string&)> dialog("FKSelectDialog");
  return dialog;
}

}  // namespace

TdBFK::TdBFK(TEntityWindow* Owner)
    : TTableEditForm(Owner, "FK", static_cast<std::int32_t>(FKRecordSize)) {
  // One text per language between the marks, in the order Bokmål, English, Nynorsk.
  Caption1 = "¦Forkortelse¦Abbreviation¦Forkortelse¦¦";
  Caption2 = "¦Forkortelser¦Abbreviations¦Forkortelsar¦¦";
}

// ---------------------------------------------------------------------------
// Overridden operations

void TdBFK::GetRecordText(const void* Record, std::string& Text) {
  Text.clear();
  if (!Record) return;
  const auto* r = static_cast<const TFKRecord*>(Record);
  Text = r->Name.get();
}

// Reports success even for a null record; the title is then empty.
bool TdBFK::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  GetRecordText(Record, Title);
  Body.clear();
  return true;
}

bool TdBFK::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  // Gives up when the print object is null or of another kind, since the caption and line drawing
  // used here belong to TPrintbase.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const auto* r = static_cast<const TFKRecord*>(Record);
  p->Title = p->LanText("¦Forkortelse¦Category / Codes");
  // The label call returns the new vertical position, which must be stored back so that the next
  // print lands below this line.
  p->CurrentY = p->PrintLabelValue(p->LanText("¦Navn¦Name"), r->Name.get(), 0, p->CurrentY, 30);
  return true;
}

bool TdBFK::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdbView::InitNewRecord(FilterText, Record, View)) return false;
  if (!View || !Record) return true;
  auto* r = static_cast<TFKRecord*>(Record);
  const std::string filter = Left(FilterText, MaxFilterLength);
  std::string category;
  // The filter is either a category alone or category, master category and master code split by
  // bars. "FI|F1|12" gives category "FI", master category "F1" and master code "12"; "FI|F1"
  // leaves the master code empty.
  const std::size_t bar = filter.find('|');
  if (bar == std::string::npos) {
    category = Left(filter, FKCategoryLength);
  } else {
    category = filter.substr(0, bar);
    const std::string rest = filter.substr(bar + 1);
    const std::size_t bar2 = rest.find('|');
    r->MasterCategory.set(rest.substr(0, bar2));
    r->MasterCode.set(bar2 == std::string::npos ? std::string() : rest.substr(bar2 + 1));
  }
  r->Category.set(category);
  std::string caption, master;
  std::int32_t maxLength = 0;
  // The server's answer replaces the master category taken from the filter, even with an empty
  // one. If the lookup fails, the values from the filter stand. The master code is not touched
  // either way.
  if (GetCategoryInfo(category, caption, master, maxLength)) {
    r->Category.set(category);
    r->MaxCodeLength = static_cast<std::int16_t>(maxLength);
    r->CategoryCaption.set(LanString(CurrentLan, caption));
    r->MasterCategory.set(master);
  }
  return true;
}

void TdBFK::EditCaption(const void* Record, std::string& Caption) {
  if (!Record) {
    TdbView::EditCaption(Record, Caption);
    return;
  }
  const auto* r = static_cast<const TFKRecord*>(Record);
  const std::string category = r->CategoryCaption.get();
  std::string text;
  // The copy test comes before the test for a new record, so a record flagged as a copy is titled
  // as one even when its record number is 0.
  if (r->Header.RecNo == -1 || (r->Header.Flags & RecFlagCopy)) {
    text = "¦Kopier¦Copy¦Kopier¦¦ " + category;
  } else if (r->Header.RecNo == 0) {
    text = "¦Ny¦New¦Ny¦¦ " + category;
  } else {
    text = category;
    // The date and the user are added separately, so a record without a change date can still show
    // who changed it.
    if (r->Header.ChangeDate > 0)
      text += ", ¦sist endret¦last changed¦sist endra¦¦ " + DateText(true, true, r->Header.ChangeDate);
    const std::string by = r->Header.ChangedBy.get();
    if (StrNotBlank(by)) text += " ¦av¦by¦av¦¦ " + by;
  }
  Caption = LanString(CurrentLan, text);
}

// ---------------------------------------------------------------------------
// New virtual operations

void TdBFK::FillCategoryMenu(QMenu* Menu) {
  // The menu is filled once: later calls return here while it has entries. If the list request
  // fails the menu stays empty, and the next call asks again.
  if (!Menu || !Menu->actions().isEmpty()) return;
  TStrFpList list;
  if (!RequestList(FKView::CategoryListType, kCategoryListOversiktNr, kActiveRecords, 0, 0, 0, "",
                   list, true))
    return;
  // An empty DeveloperUserCode matches nobody; without that test a user with an empty code would
  // count as the developer.
  const bool developer =
      !DeveloperUserCode.empty() && CurrentUser.Code.get() == DeveloperUserCode;
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    const std::string text = LanString(CurrentLan, FirstColumn(list.GetLineText(row)));
    if (Utf8Length(text) > 2 && text.rfind("SK-", 0) == 0 && !developer) continue;
    QAction* item = Menu->addAction(QString::fromStdString(text));
    // The tag is the row in the server's list counted from 1, not the position in the menu. If
    // rows 0 and 1 are hidden, the entry for row 2 still gets tag 3, which is what
    // OpenCategoryOverview sends back to the server.
    const std::int32_t tag = row + 1;
    item->setData(tag);
    // The menu is the context object, so the connection ends with it. The lambda also holds this
    // table object, which therefore has to outlive the menu.
    QObject::connect(item, &QAction::triggered, Menu, [this, tag] { OpenCategoryOverview(tag); });
  }
}

bool TdBFK::CanEditCodes(const std::string&, const std::string&, const std::string&) {
  // Level 10 and up may edit; category, code and master code play no part here.
  return CurrentUser.Level > 9;
}

void TdBFK::ShowCategoryOverview(const std::string& Category, const std::string& Caption,
                                 std::int32_t Top, std::int32_t Left) {
  CategoryOverviewMaker()(Category, Caption, Top, Left);
}

TdBFK::TCategoryOverviewSlot& TdBFK::CategoryOverviewMaker() {
  static TCategoryOverviewSlot slot("TdBFK::CategoryOverviewMaker");
  return slot;
}

TRecordEditForm* TdBFK::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                       std::int32_t Left, std::int16_t TableNo, void* Record,
                                       const std::string& Caption) {
  // Without a record no form is made, and the caller gets null.
  if (!Record) return nullptr;
  return TTableEditForm::CreateEditForm(Owner, View, Top, Left, TableNo, Record, Caption);
}

void TdBFK::OpenCategoryOverview(std::int32_t Tag) {
  if (!CheckBound("OpenCategoryOverview")) return;
  // The tag goes out in the first number; the category comes back in s1 and its caption in s2.
  std::int32_t i1 = Tag, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, FKFn::CategoryByTag, i1, i2, i3, s1, s2, s3)) return;
  if (StrIsBlank(s1)) return;
  // Each language part is built from the caption's own text in that language, so the finished
  // caption still holds all three and can be resolved later.
  const std::string caption = "¦Oversikt " + LanString(LanBokmal, s2) + " koder¦View " +
                              LanString(LanEnglish, s2) + " codes¦Oversikt " +
                              LanString(LanNynorsk, s2) + " kodar¦¦";
  ShowCategoryOverview(TrimTrailing(s1), caption, MainFormTop + 50, MainFormLeft + 100);
}

// ---------------------------------------------------------------------------
// Finding codes

bool TdBFK::FindCodeRecNo(const std::string& Category, const std::string& Code,
                          std::int32_t& RecNo) {
  // Set before anything can fail, so the caller never keeps an old record number after a false
  // result.
  RecNo = 0;
  if (!CheckBound("FindCodeRecNo")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // Same server function as FindSlaveCodeRecNo; here the third text, the master code, stays empty.
  // The arguments are copied because the call also writes its reply into these variables.
  std::string s1 = CategoryOf(Category), s2 = CodeOf(Code), s3;
  if (!dBLink->QueryDataBase(TableNo, FKFn::FindCode, i1, i2, i3, s1, s2, s3)) return false;
  RecNo = i1;
  return RecNo > 0;
}

bool TdBFK::CodeExists(const std::string& Category, const std::string& Code) {
  std::int32_t recNo = 0;
  return FindCodeRecNo(Category, Code, recNo);
}

bool TdBFK::FindSlaveCodeRecNo(const std::string& Pair, const std::string& Code,
                               std::int32_t& RecNo, const std::string& MasterCode) {
  RecNo = 0;
  if (!CheckBound("FindSlaveCodeRecNo")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // The category pair takes the place of the plain category, and the master code tells apart equal
  // codes under different masters.
  std::string s1 = PairOf(Pair), s2 = CodeOf(Code), s3 = CodeOf(MasterCode);
  if (!dBLink->QueryDataBase(TableNo, FKFn::FindCode, i1, i2, i3, s1, s2, s3)) return false;
  RecNo = i1;
  return RecNo > 0;
}

bool TdBFK::SlaveCodeExists(const std::string& Pair, const std::string& Code,
                            const std::string& MasterCode) {
  std::int32_t recNo = 0;
  return FindSlaveCodeRecNo(Pair, Code, recNo, MasterCode);
}

bool TdBFK::GetCategoryInfo(const std::string& CategoryText, std::string& Caption,
                            std::string& MasterCategory, std::int32_t& MaxCodeLength) {
  Caption.clear();
  MasterCategory.clear();
  MaxCodeLength = 0;
  if (!CheckBound("GetCategoryInfo")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // Sent uncut, so both a single category and a pair with a bar can be looked up;
  // MakeFKSelectRequest passes pairs.
  std::string s1 = CategoryText, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, FKFn::CategoryInfo, i1, i2, i3, s1, s2, s3)) return false;
  Caption = s2;
  MasterCategory = TrimTrailing(s3);
  MaxCodeLength = i2;
  return true;
}

bool TdBFK::GetCodeByText(const std::string& Text, std::int16_t Mode, void* Record) {
  // Clears the whole record, so the buffer must hold FKRecordSize bytes and must not be null; the
  // public lookups test for null before they come here.
  std::memset(Record, 0, FKRecordSize);
  if (!CheckBound("GetCode")) return false;
  std::int32_t i1 = 0, i2 = Mode;
  std::string text = Text;
  if (!dBLink->QueryDatabase2(TableNo, FKFn::GetCode, i1, i2, text, Record,
                              static_cast<std::int32_t>(FKRecordSize)))
    return false;
  // An answered request is not enough: the code counts as found only when the record has a
  // positive number.
  return HeaderRecNo(Record) > 0;
}

bool TdBFK::GetCode(const std::string& Category, const std::string& Code, void* Record) {
  if (!Record) return false;
  // A blank category or code is answered without a request, with the record cleared as after a
  // failed lookup. GetCodeMode1 has no such test and sends blanks on.
  if (StrIsBlank(Category) || StrIsBlank(Code)) {
    std::memset(Record, 0, FKRecordSize);
    return false;
  }
  return GetCodeByText(CodeRequestText(Category, Code), 0, Record);
}

bool TdBFK::GetCodeMode1(const std::string& Category, const std::string& Code, void* Record) {
  if (!Record) return false;
  return GetCodeByText(CodeRequestText(Category, Code), 1, Record);
}

bool TdBFK::GetSlaveCode(const std::string& Pair, const std::string& MasterCode,
                         const std::string& Code, void* Record) {
  if (!Record) return false;
  // The parts are split by bars and not padded: pair "FI|F1", master "12" and code "3" become
  // "FI|F1|12|3".
  return GetCodeByText(PairOf(Pair) + "|" + CodeOf(MasterCode) + "|" + CodeOf(Code), 0, Record);
}

bool TdBFK::GetSlaveCodeMode1(const std::string& Pair, const std::string& MasterCode,
                              const std::string& Code, void* Record) {
  if (!Record) return false;
  return GetCodeByText(PairOf(Pair) + "|" + CodeOf(MasterCode) + "|" + CodeOf(Code), 1, Record);
}

bool TdBFK::FindCodeByText(const std::string& Category, const std::string& Text,
                           std::int32_t& RecNo, std::string& Code, const std::string& MasterCode,
                           const std::string& MasterCategory) {
  RecNo = 0;
  Code.clear();
  if (!CheckBound("FindCodeByText")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // The search text is sent in full, while the categories and the master code are cut to length.
  // The bar in s2 is there even when no master is given.
  std::string s1 = CategoryOf(Category) + "|" + Text;
  std::string s2 = CategoryOf(MasterCategory) + "|" + CodeOf(MasterCode);
  std::string s3;
  if (!dBLink->QueryDataBase(TableNo, FKFn::FindCodeByText, i1, i2, i3, s1, s2, s3)) return false;
  RecNo = i1;
  // A negative number is turned into 0, so callers see one value for "not found".
  if (RecNo <= 0) {
    RecNo = 0;
    return false;
  }
  Code = CodeOf(s3);
  return true;
}

// ---------------------------------------------------------------------------
// Lists

bool TdBFK::ListCodes(const std::string& Category, TStrFpList& List, std::int16_t Option) {
  return RequestList(FKView::CodeListType, Option, kActiveRecords, 0, 0, 0, CategoryOf(Category),
                     List, true);
}

bool TdBFK::ListSlaveCodes(const std::string& Category, const std::string& MasterCategory,
                           TStrFpList& List, const std::string& MasterCode) {
  // Both bars are kept when the master code is empty, as in "FI|F1|", so the parts hold their
  // places.
  const std::string filter =
      CategoryOf(Category) + "|" + CategoryOf(MasterCategory) + "|" + CodeOf(MasterCode);
  return RequestList(FKView::SlaveCodeListType, FKView::SlaveCodeList, kActiveRecords, 0, 0, 0,
                     filter, List, true);
}

// ---------------------------------------------------------------------------
// Comparing codes

bool TdBFK::SameCode(const std::string& A, const std::string& B) {
  // A blank code equals nothing, not even another blank one. Trailing blanks do not count, so "KG
  // " and "KG" are the same; upper and lower case differ.
  if (StrIsBlank(A)) return false;
  return TrimTrailing(A) == TrimTrailing(B);
}

bool TdBFK::BlankOrSameCode(const std::string& A, const std::string& B) {
  // A blank A acts as "no restriction" and matches whatever B is; a blank B does not match a
  // filled A.
  return StrIsBlank(A) || SameCode(A, B);
}

// ---------------------------------------------------------------------------
// Currencies

bool TdBFK::LoadBaseCurrency() {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (CheckBound("LoadBaseCurrency") &&
      dBLink->QueryDataBase(TableNo, FKFn::BaseCurrency, i1, i2, i3, s1, s2, s3)) {
    // The server sends the rate in thousandths: 8500 becomes 8.5, and 0 becomes 1.
    baseRate_ = UsableRate(i1 / 1000.0);
    baseCode_ = TrimTrailing(s1);
    baseText_ = s2;
  } else {
    // The fallback rate is not 0, so the getters take it as loaded and do not ask again; only a
    // new direct call of this method does. The result is true in both cases.
    baseRate_ = 1;
    baseCode_ = "Euro";
    baseText_ = "Euro";
  }
  return true;
}

double TdBFK::GetBaseRate() {
  // The base currency is fetched on first use; rate, code and text are loaded together, so this
  // one test serves all three getters.
  if (baseRate_ == 0) LoadBaseCurrency();
  return baseRate_;
}

std::string TdBFK::GetBaseCurrency() {
  if (baseRate_ == 0) LoadBaseCurrency();
  return baseCode_;
}

std::string TdBFK::GetBaseCurrencyText() {
  if (baseRate_ == 0) LoadBaseCurrency();
  return baseText_;
}

double TdBFK::GetCurrencyRate(const std::string& Code) {
  // The base currency is answered from the stored rate, without a request of its own.
  if (SameCode(Code, GetBaseCurrency())) return GetBaseRate();
  // An unbound table or a failed request gives rate 1, so a conversion then leaves the amount as
  // it was and reports no error.
  if (!CheckBound("GetCurrencyRate")) return 1;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = CodeOf(Code), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, FKFn::CurrencyRate, i1, i2, i3, s1, s2, s3)) return 1;
  return UsableRate(i1 / 1000.0);
}

double TdBFK::ToBaseCurrency(const std::string& Code, double Amount) {
  return Amount * GetCurrencyRate(Code);
}

double TdBFK::FromBaseCurrency(const std::string& Code, double Amount) {
  return Amount / GetCurrencyRate(Code);
}

double TdBFK::ConvertCurrency(const std::string& FromCode, const std::string& ToCode,
                              double Amount) {
  // Equal codes return the amount untouched, with no requests or rounding. Others go by way of the
  // base currency: 100 at rate 8.5 is 850, which at a target rate of 10 gives 85.
  if (SameCode(FromCode, ToCode)) return Amount;
  return FromBaseCurrency(ToCode, ToBaseCurrency(FromCode, Amount));
}

// ---------------------------------------------------------------------------
// The pick list

void RegisterFKSelectDialog(TFKSelectDialog Dialog) { SelectDialog().Set(std::move(Dialog)); }

TFKSelectRequest MakeFKSelectRequest(TdBFK& Table, const std::string& CategoryText,
                                     const std::string& MasterCode,
                                     const std::string& CurrentText) {
  TFKSelectRequest q;
  // Only the address is kept, so the table must live as long as the request is in use.
  q.Table = &Table;
  const std::string category = PairOf(CategoryText);
  const std::string master = CodeOf(MasterCode);
  q.MayEdit = Table.CanEditCodes(category, CurrentText, master);
  // The two filters differ. Category "F1" with master "12" gives Filter "F1|12" but ViewFilter
  // "F1"; pair "FI|F1" with no master gives Filter "FI|F1" but ViewFilter "FI|F1|".
  q.Filter = StrIsBlank(master) ? category : category + "|" + master;
  q.ViewFilter = category.find('|') == std::string::npos ? category : category + "|" + master;
  std::string caption, masterCategory;
  std::int32_t maxLength = 0;
  Table.GetCategoryInfo(category, caption, masterCategory, maxLength);
  q.Caption = "¦Velg " + LanString(LanBokmal, caption) + " kode¦Select " +
              LanString(LanEnglish, caption) + " code¦¦";
  q.CurrentCode = StrIsBlank(CurrentText) ? std::string() : CurrentText;
  return q;
}

bool ShowFKSelectList(TFKLookup* Lookup, std::string& Code, int) {
  if (!Lookup || !CheckWired(dBFK != nullptr, "the code table of the code pick list")) {
    Code.clear();
    return false;
  }
  // Code is read here as the current choice and overwritten below with the result.
  TFKSelectRequest q = MakeFKSelectRequest(*dBFK, Lookup->FKCode(), Lookup->MasterNameCode(), Code);
  q.L1 = Lookup->L1;
  q.L2 = Lookup->L2;
  q.L3 = Lookup->L3;
  q.Top = Lookup->y() + 50;
  q.Left = Lookup->x() + 40;
  std::string line;
  // A cancelled dialog also empties Code, so a caller that wants to keep the old value must test
  // the result first.
  if (!SelectDialog()(q, line)) {
    Code.clear();
    return false;
  }
  // The dialog returns the whole list line; the code is its first column.
  Code = FirstColumn(line);
  return true;
}
