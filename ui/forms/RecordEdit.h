#pragma once
// The base of the record edit forms: an edit form (TdBEdit) whose fields
// are laid out and bound to the record struct by a TRecordBuilder, so that
// a form lists its fields and nothing more. Record to form and form to
// record run through the bindings; AfterFill and AfterRead add what a form
// does beyond them.
//
// Also the rows the builder does not have: memos, code and record lookups,
// counts, amounts and dates, bound to fields of the record or to values
// inside its entries.

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/RecordText.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/UdBEdit.h"

template <class TRec>
class TBuiltEdit : public TdBEdit {
 public:
  TBuiltEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
             const void* Record, const std::string& Caption)
      : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
        Panel(new QWidget(this)),
        Fields(Panel) {}

  QWidget* Panel;
  TRecordBuilder<TRec> Fields;

  void RecordToForm(const void* Record) override {
    TRec r;
    std::memcpy(&r, Record, sizeof r);
    Fields.Fill(r);
    AfterFill(r);
  }
  void FormToRecord(void* Record) override {
    TRec r;
    std::memcpy(&r, Record, sizeof r);
    Fields.Read(r);
    AfterRead(r);
    std::memcpy(Record, &r, sizeof r);
  }
  // The form's own state (whether its record may be changed at all), then
  // the rules of its rows and panels.
  void UpdateEditState() override {
    TdBEdit::UpdateEditState();
    Fields.ApplyRules(!ReadOnly());
  }
  // The keyboard starts in the first field the user may change, not on a
  // button.
  void FormShow() override {
    TdBEdit::FormShow();
    QWidget* focus = focusWidget();
    if (focus && focus != OKBtn && focus != CloseBtn) return;
    if (QWidget* first = Fields.FirstEditable()) first->setFocus();
  }
  // The record as the form holds it now (a copy).
  TRec Current() {
    TRec r;
    std::memcpy(&r, EditRecord(), sizeof r);
    return r;
  }

 protected:
  virtual void AfterFill(const TRec& Record) { (void)Record; }
  virtual void AfterRead(TRec& Record) { (void)Record; }

  // Sizes the form to its fields and puts the cancel and save buttons
  // below them (the constructor's last step).
  void FinishLayout() {
    Panel->adjustSize();
    const int bottom = Panel->height();
    resize(std::max(260, Panel->width()), bottom + 45);
    CloseBtn->move(8, bottom + 8);
    OKBtn->move(88, bottom + 8);
    AnchorAtCurrentSize(this);
  }
};

// Names a control for look-ups and tests.
template <class T>
T* Named(T* Control, const char* Name) {
  Control->setObjectName(Name);
  return Control;
}

// ---------------------------------------------------------------------------
// Rows bound to the record beyond the builder's own: memos, code and record
// lookups, counts, amounts and dates. Each adds a caption and its field as a
// row of the builder, names the field (Name, for look-ups and tests) and
// binds it, and returns the field:
//
//   MemoRow(F, "Adresse", &R::Address, "MAddr", {.Width = 280, .Grows = true});
//   CodeRow(F, "Land", &R::Country, "CO", "FKLand");
//   RecordRow(F, "Leverandør", "Lev", &R::LevNavn, &R::LevFp, "LULev");
//   CountRow(F, "Antall", &R::Kasser, "EKasser", {.After = unitLabel});
//   AmountRow(F, "Pris", &R::Pris, "EPris");
//   DateRow(F, "Levert", &R::Dag, "DDag");
//
// A value inside an entry of the record (a sprayer, a line) is bound
// through a TEntryValue instead of a field.

// A value of the record read and written through two functions.
template <class TRec, class T>
struct TEntryValue {
  std::function<T(const TRec&)> Get;
  std::function<void(TRec&, T)> Set;
};

// How a number row looks.
struct TNumberLook {
  int WidthChars = 0;          // 0: 10 characters for counts, 12 for amounts
  int Width = 0;               // pixels, when given (a form whose Part fixes them)
  int Decimals = 2;            // amounts: the decimals shown
  bool AllDecimals = false;    // amounts: trailing zeros shown too ("2,50")
  bool BlankWhenZero = false;  // 0 shows as an empty field
  int MaxLength = 0;           // at most this many characters typed (0: no limit)
  QWidget* After = nullptr;    // beside the field on its row: its unit, a tick
};

// How a memo row looks.
struct TMemoLook {
  int Width = 280;       // pixels
  int Height = 60;
  bool Grows = false;    // at least Width x Height and up to twice the height;
                         // else exactly that size
  bool Wide = false;     // across both columns, without its caption
  bool OneLine = false;  // kept as one line: line breaks are stored as blanks
};

// Lines as stored (CR LF) and as a memo shows them (LF).
inline std::string StoredLines(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
inline std::string MemoText(const std::string& Stored) {
  std::string out;
  for (char c : Stored)
    if (c != '\r') out += c;
  return out;
}

namespace record_rows {

// Fields of packed records may lie at any address: copied bytewise.
template <class TRec, class T>
TEntryValue<TRec, T> FieldValue(T TRec::*Field) {
  return {[Field](const TRec& r) {
            T v;
            std::memcpy(static_cast<void*>(&v), static_cast<const void*>(&(r.*Field)), sizeof v);
            return v;
          },
          [Field](TRec& r, T v) {
            std::memcpy(static_cast<void*>(&(r.*Field)), static_cast<const void*>(&v), sizeof v);
          }};
}

// The texts: a short string (cut at its N characters), a zero-terminated
// text of N bytes (at most N - 1 characters) or an entry's text.
template <class TRec, std::size_t N>
TEntryValue<TRec, std::string> TextValue(ShortStr<N> TRec::*Field) {
  return {[Field](const TRec& r) { return (r.*Field).get(); },
          [Field](TRec& r, std::string v) { (r.*Field).set(v); }};
}
template <class TRec, std::size_t N>
TEntryValue<TRec, std::string> TextValue(char (TRec::*Field)[N]) {
  return {[Field](const TRec& r) { return ZText(r.*Field); },
          [Field](TRec& r, std::string v) { SetZText(r.*Field, v); }};
}
template <class TRec>
TEntryValue<TRec, std::string> TextValue(TEntryValue<TRec, std::string> Value) {
  return Value;
}

// How many characters a text field holds (0: no limit known).
template <class TRec, std::size_t N>
constexpr int MaxChars(ShortStr<N> TRec::*) {
  return static_cast<int>(N);
}
template <class TRec, std::size_t N>
constexpr int MaxChars(char (TRec::*)[N]) {
  return static_cast<int>(N) - 1;
}
template <class TRec>
constexpr int MaxChars(const TEntryValue<TRec, std::string>&) {
  return 0;
}

template <class TRec>
void PutRow(TRecordBuilder<TRec>& F, const std::string& Caption, QWidget* Field,
            QWidget* After) {
  if (After)
    F.Row(Caption, {Field, After});
  else
    F.Row(Caption, Field);
}

// The width of a number field: Look.Width pixels, else Look.WidthChars
// characters, else Chars.
template <class TRec>
int NumberWidth(const TRecordBuilder<TRec>& F, const TNumberLook& Look, int Chars) {
  return Look.Width > 0 ? Look.Width : F.CharWidth(Look.WidthChars > 0 ? Look.WidthChars : Chars);
}

template <class TRec>
TMyEdit* CountFieldOf(TRecordBuilder<TRec>& F, TEntryValue<TRec, std::int32_t> Value,
                      std::function<bool(std::int32_t)> Fits, const char* Name,
                      const TNumberLook& Look) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eInt);
  e->setFixedWidth(NumberWidth(F, Look, 10));
  if (Look.MaxLength > 0) e->setMaxLength(Look.MaxLength);
  const bool blank = Look.BlankWhenZero;
  F.Bind(
      e,
      [=](const TRec& r) {
        const std::int32_t v = Value.Get(r);
        if (blank && v == 0)
          e->clear();
        else
          e->SetInt(v);
      },
      [=](TRec& r) {
        std::int32_t v = 0;
        if (!ParseIntText(e->GetStr(), v) || (Fits && !Fits(v))) return false;
        if (Value.Set) Value.Set(r, v);
        return true;
      });
  return e;
}

template <class TRec>
TMyEdit* AmountFieldOf(TRecordBuilder<TRec>& F, TEntryValue<TRec, double> Value, const char* Name,
                       const TNumberLook& Look) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(Look.Decimals);
  e->SetDecimalsAuto(!Look.AllDecimals);
  e->setFixedWidth(NumberWidth(F, Look, 12));
  if (Look.MaxLength > 0) e->setMaxLength(Look.MaxLength);
  const bool blank = Look.BlankWhenZero;
  F.Bind(
      e,
      [=](const TRec& r) {
        const double v = Value.Get(r);
        if (blank && v == 0)
          e->clear();
        else
          e->SetFloat(v);
      },
      [=](TRec& r) {
        double v = 0;
        if (!ParseFloatText(e->GetStr(), v)) return false;
        if (Value.Set) Value.Set(r, v);
        return true;
      });
  return e;
}

template <class TRec>
TMyDate* DateFieldOf(TRecordBuilder<TRec>& F, TEntryValue<TRec, double> Value, const char* Name,
                     int WidthChars) {
  auto* d = new TMyDate(F.Target());
  d->setObjectName(Name);
  d->setFixedWidth(F.CharWidth(WidthChars));
  F.Bind(
      d, [=](const TRec& r) { d->SetDate(Value.Get(r)); },
      [=](TRec& r) {
        const double day = d->GetDate();
        if (day < 0) return false;
        if (Value.Set) Value.Set(r, day);
        return true;
      });
  return d;
}

// A whole-number field of the record as an entry value of 32 bits, with
// the field's range.
template <class TRec, std::integral TInt>
TEntryValue<TRec, std::int32_t> CountValue(TInt TRec::*Field) {
  const auto field = FieldValue(Field);
  return {[field](const TRec& r) { return static_cast<std::int32_t>(field.Get(r)); },
          [field](TRec& r, std::int32_t v) { field.Set(r, static_cast<TInt>(v)); }};
}

// A number field of the record (double, float, 6-byte real) as an entry
// value in double.
template <class TRec, class TFloat>
TEntryValue<TRec, double> AmountValue(TFloat TRec::*Field) {
  const auto field = FieldValue(Field);
  return {[field](const TRec& r) { return static_cast<double>(field.Get(r)); },
          [field](TRec& r, double v) {
            if constexpr (std::same_as<TFloat, Real48>)
              field.Set(r, Real48::from(v));
            else
              field.Set(r, static_cast<TFloat>(v));
          }};
}

// A date of the record (a day number or a date-time value) as an entry
// value in days.
template <class TRec, class TDay>
TEntryValue<TRec, double> DayValue(TDay TRec::*Field) {
  const auto field = FieldValue(Field);
  return {[field](const TRec& r) { return static_cast<double>(field.Get(r)); },
          [field](TRec& r, double v) { field.Set(r, static_cast<TDay>(v)); }};
}
template <class TRec>
TEntryValue<TRec, double> DayValue(TEntryValue<TRec, std::int32_t> Value) {
  return {[Value](const TRec& r) { return static_cast<double>(Value.Get(r)); },
          Value.Set ? std::function<void(TRec&, double)>(
                          [Value](TRec& r, double v) { Value.Set(r, static_cast<std::int32_t>(v)); })
                    : std::function<void(TRec&, double)>()};
}

}  // namespace record_rows

// A memo of several lines bound to a text of the record: a short string, a
// zero-terminated text or an entry's text. The memo shows the stored lines
// (CR LF) as lines; the text is cut at what the field holds.
template <class TRec, class TField>
QPlainTextEdit* MemoRow(TRecordBuilder<TRec>& F, const std::string& Caption, TField Field,
                        const char* Name, const TMemoLook& Look = {}) {
  const TEntryValue<TRec, std::string> value = record_rows::TextValue<TRec>(Field);
  auto* m = new QPlainTextEdit(F.Target());
  m->setObjectName(Name);
  m->setTabChangesFocus(true);
  if (Look.Grows) {
    m->setMinimumSize(Look.Width, Look.Height);
    m->setMaximumHeight(Look.Height * 2);
  } else {
    m->setFixedSize(Look.Width, Look.Height);
  }
  if (Look.Wide)
    F.WideRow(m);
  else
    F.Row(Caption, m);
  const bool oneLine = Look.OneLine;
  F.Bind(
      m, [=](const TRec& r) { m->setPlainText(QString::fromStdString(MemoText(value.Get(r)))); },
      [=](TRec& r) {
        std::string text = m->toPlainText().toStdString();
        if (oneLine) {
          std::replace(text.begin(), text.end(), '\n', ' ');
          std::erase(text, '\r');
        } else {
          text = StoredLines(text);
        }
        value.Set(r, text);
        return true;
      });
  return m;
}

// A code lookup of Category in a row of its own, bound to a code of the
// record (a short string or an entry's text; stored without surrounding
// blanks); WidthChars characters wide. A Category left empty is set by the
// form later (a code whose category the record names).
template <class TRec, class TField>
TFKLookup* CodeRow(TRecordBuilder<TRec>& Builder, const std::string& Caption, TField Field,
                   const char* Category, const char* Name, int WidthChars = 18) {
  const TEntryValue<TRec, std::string> value = record_rows::TextValue<TRec>(Field);
  auto* l = new TFKLookup(Builder.Target());
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(Builder.CharWidth(WidthChars));
  Builder.Row(Caption, l);
  Builder.Bind(
      l, [=](const TRec& r) { l->SetItem(value.Get(r)); },
      [=](TRec& r) {
        value.Set(r, TrimText(l->Text()));
        return true;
      });
  return l;
}

// A record lookup: FpField holds the record number of a record of another
// table (Table, by its name) and TextField that record's text. The lookup
// shows the text and offers the table's records to choose from; a record
// chosen puts its number and text into the record, none puts 0 and a
// blank text. WidthChars characters wide.
template <class TRec, std::size_t N>
TDBLookup* RecordRow(TRecordBuilder<TRec>& F, const std::string& Caption, const char* Table,
                     ShortStr<N> TRec::*TextField, std::int32_t TRec::*FpField, const char* Name,
                     int WidthChars = 22) {
  const auto fpValue = record_rows::FieldValue(FpField);
  auto* l = new TDBLookup(F.Target());
  l->setObjectName(Name);
  l->setMinimumWidth(F.CharWidth(WidthChars));
  F.Row(Caption, l);
  const std::string table = Table;
  F.Bind(
      l,
      [=](const TRec& r) {
        TdbView* t = TableList.Find(table);
        l->SetValue(t ? t->TableNo : 0, (r.*TextField).get(), fpValue.Get(r));
      },
      [=](TRec& r) {
        const std::int32_t fp = std::max(0, l->CurrentFp());
        fpValue.Set(r, fp);
        (r.*TextField).set(fp > 0 ? TrimText(l->CurrentText()) : std::string());
        return true;
      });
  return l;
}

// Number and date fields for a row the caller lays out: beside other
// controls on one row (AddRow of a panel, Row of the builder with several
// fields), in a grid of its own or anywhere in a hand layout. Each is
// named (Name), bound like the rows (Fill shows the value, Read takes it
// back, a text that is no valid value is refused and leaves the field as
// it was) and placed nowhere; the ...Row functions below put the same
// field on a row of its own with its caption. A number field tells the
// user when he leaves it with a text that is no number, and so does a
// date field with an impossible date (both keep the focus); a form checks
// them all before it saves.
//
//   TMyEdit* from = CountField(F, &R::TimeStart, "EKl1", {.Width = 40, .MaxLength = 2});
//   TMyEdit* kg = AmountField(F, &R::Kg, "EKg", {.Width = 80, .AllDecimals = true});
//   TMyDate* day = DateField(F, &R::Ordered, "DOrdered", 10);
//   AddRow("¦Klokka¦Hour¦Klokka¦¦", {from, NamedLabel(F.Target(), "", "-"), to});
//
// An entry value without Set is shown only: Read checks the text and
// stores nothing.

// A whole number shown without decimals (a field of up to 32 bits or an
// entry's number); a blank field is 0. A text that is no number, or a
// number the field cannot hold, is refused by Read. WidthChars 0 and no
// Width: 10 characters wide.
template <class TRec, std::integral TInt>
  requires(sizeof(TInt) <= 4 && !std::same_as<TInt, bool> && !std::same_as<TInt, std::uint32_t>)
TMyEdit* CountField(TRecordBuilder<TRec>& F, TInt TRec::*Field, const char* Name,
                    const TNumberLook& Look = {}) {
  return record_rows::CountFieldOf<TRec>(
      F, record_rows::CountValue(Field), [](std::int32_t v) { return std::in_range<TInt>(v); },
      Name, Look);
}
template <class TRec>
TMyEdit* CountField(TRecordBuilder<TRec>& F, TEntryValue<TRec, std::int32_t> Value,
                    const char* Name, const TNumberLook& Look = {}) {
  return record_rows::CountFieldOf<TRec>(F, std::move(Value), {}, Name, Look);
}

// An amount with Look.Decimals decimals (a double, a float, a 6-byte real
// or an entry's number); a blank field is 0, a text that is no number is
// refused by Read. WidthChars 0 and no Width: 12 characters wide. A form
// whose decimals follow the record sets them on the field (SetDecimals)
// before it fills it.
template <class TRec, class TFloat>
  requires(std::same_as<TFloat, double> || std::same_as<TFloat, float> ||
           std::same_as<TFloat, Real48>)
TMyEdit* AmountField(TRecordBuilder<TRec>& F, TFloat TRec::*Field, const char* Name,
                     const TNumberLook& Look = {}) {
  return record_rows::AmountFieldOf<TRec>(F, record_rows::AmountValue(Field), Name, Look);
}
template <class TRec>
TMyEdit* AmountField(TRecordBuilder<TRec>& F, TEntryValue<TRec, double> Value, const char* Name,
                     const TNumberLook& Look = {}) {
  return record_rows::AmountFieldOf<TRec>(F, std::move(Value), Name, Look);
}

// A date (a day number, a date-time value whose date part is shown and
// stored as a whole day, or an entry's day number), WidthChars characters
// wide; a blank date is 0, an impossible one is refused by Read.
template <class TRec, class TDay>
  requires(std::same_as<TDay, std::int32_t> || std::same_as<TDay, double>)
TMyDate* DateField(TRecordBuilder<TRec>& F, TDay TRec::*Field, const char* Name,
                   int WidthChars = 11) {
  return record_rows::DateFieldOf<TRec>(F, record_rows::DayValue(Field), Name, WidthChars);
}
template <class TRec>
TMyDate* DateField(TRecordBuilder<TRec>& F, TEntryValue<TRec, std::int32_t> Value,
                   const char* Name, int WidthChars = 11) {
  return record_rows::DateFieldOf<TRec>(F, record_rows::DayValue(std::move(Value)), Name,
                                        WidthChars);
}

// The same fields as rows of their own, the caption before the field and
// Look.After beside it.
template <class TRec, std::integral TInt>
  requires(sizeof(TInt) <= 4 && !std::same_as<TInt, bool> && !std::same_as<TInt, std::uint32_t>)
TMyEdit* CountRow(TRecordBuilder<TRec>& F, const std::string& Caption, TInt TRec::*Field,
                  const char* Name, const TNumberLook& Look = {}) {
  TMyEdit* e = CountField(F, Field, Name, Look);
  record_rows::PutRow(F, Caption, e, Look.After);
  return e;
}
template <class TRec>
TMyEdit* CountRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                  TEntryValue<TRec, std::int32_t> Value, const char* Name,
                  const TNumberLook& Look = {}) {
  TMyEdit* e = CountField(F, std::move(Value), Name, Look);
  record_rows::PutRow(F, Caption, e, Look.After);
  return e;
}
template <class TRec, class TFloat>
  requires(std::same_as<TFloat, double> || std::same_as<TFloat, float> ||
           std::same_as<TFloat, Real48>)
TMyEdit* AmountRow(TRecordBuilder<TRec>& F, const std::string& Caption, TFloat TRec::*Field,
                   const char* Name, const TNumberLook& Look = {}) {
  TMyEdit* e = AmountField(F, Field, Name, Look);
  record_rows::PutRow(F, Caption, e, Look.After);
  return e;
}
template <class TRec>
TMyEdit* AmountRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                   TEntryValue<TRec, double> Value, const char* Name,
                   const TNumberLook& Look = {}) {
  TMyEdit* e = AmountField(F, std::move(Value), Name, Look);
  record_rows::PutRow(F, Caption, e, Look.After);
  return e;
}
template <class TRec, class TDay>
  requires(std::same_as<TDay, std::int32_t> || std::same_as<TDay, double>)
TMyDate* DateRow(TRecordBuilder<TRec>& F, const std::string& Caption, TDay TRec::*Field,
                 const char* Name) {
  TMyDate* d = DateField(F, Field, Name);
  F.Row(Caption, d);
  return d;
}
template <class TRec>
TMyDate* DateRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                 TEntryValue<TRec, std::int32_t> Value, const char* Name) {
  TMyDate* d = DateField(F, std::move(Value), Name);
  F.Row(Caption, d);
  return d;
}

// A date and time of day held as a date-time value.
template <class TRec>
TMyDateTime* DateTimeRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                         double TRec::*Field, const char* Name) {
  return Named(F.DateTime(Caption, Field), Name);
}

// A line of text bound to a text of the record: a short string, a
// zero-terminated text or an entry's text; the edit takes at most what the
// field holds. WidthChars 0: as many characters as the field holds, at
// most 40. TextField makes the bound edit for a row the caller lays out
// (beside other controls); TextRow puts it on a row of its own.
template <class TRec, class TField>
TMyEdit* TextField(TRecordBuilder<TRec>& F, TField Field, const char* Name, int WidthChars = 0) {
  const TEntryValue<TRec, std::string> value = record_rows::TextValue<TRec>(Field);
  const int chars = record_rows::MaxChars<TRec>(Field);
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  if (chars > 0) e->setMaxLength(chars);
  e->setFixedWidth(F.CharWidth(WidthChars > 0 ? WidthChars : (chars > 0 && chars < 40 ? chars : 40)));
  F.Bind(
      e, [=](const TRec& r) { e->SetStr(value.Get(r)); },
      [=](TRec& r) {
        value.Set(r, e->GetStr());
        return true;
      });
  return e;
}
template <class TRec, class TField>
TMyEdit* TextRow(TRecordBuilder<TRec>& F, const std::string& Caption, TField Field,
                 const char* Name, int WidthChars = 0) {
  TMyEdit* e = TextField(F, Field, Name, WidthChars);
  F.Row(Caption, e);
  return e;
}

// A check box (its caption beside the box) bound to a flag held as bool or
// a whole number (1 checked, 0 not), for a row the caller lays out.
template <class TRec, std::integral TFlag>
TMyCheck* CheckField(TRecordBuilder<TRec>& F, const std::string& Caption, TFlag TRec::*Field,
                     const char* Name) {
  const auto field = record_rows::FieldValue(Field);
  auto* c = new TMyCheck(F.Target());
  c->setObjectName(Name);
  c->SetLanCaptions(Caption);
  c->SetLan(CurrentLan);
  F.Bind(
      c, [=](const TRec& r) { c->setChecked(field.Get(r) != 0); },
      [=](TRec& r) {
        field.Set(r, static_cast<TFlag>(c->isChecked() ? 1 : 0));
        return true;
      });
  return c;
}

// One radio button of a radio-group row: its object name, its caption (a
// triple-language text) and the value it stands for.
struct TRadioChoice {
  const char* Name;
  std::string Caption;
  std::int32_t Value;
};

// Radio buttons of one group bound to a whole-number field: the button of
// the field's value is checked (none when no button has it), and the
// checked button's value is read back (none checked: the field is left as
// it is). With a Caption the buttons stand side by side on its row, without
// one each has a row of its own.
template <class TRec, std::integral TInt>
std::vector<TMyRadio*> RadioRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                                TInt TRec::*Field, std::initializer_list<TRadioChoice> Choices) {
  const auto field = record_rows::FieldValue(Field);
  auto* group = new QButtonGroup(F.Target());
  std::vector<TMyRadio*> radios;
  std::vector<std::int32_t> values;
  for (const TRadioChoice& c : Choices) {
    auto* r = new TMyRadio(F.Target());
    r->setObjectName(c.Name);
    r->SetLanCaptions(c.Caption);
    r->SetLan(CurrentLan);
    group->addButton(r, static_cast<int>(radios.size()));
    radios.push_back(r);
    values.push_back(c.Value);
  }
  if (Caption.empty())
    for (TMyRadio* r : radios) F.WideRow(r);
  else
    F.Row(Caption, std::vector<QWidget*>(radios.begin(), radios.end()));
  if (radios.empty()) return radios;
  F.Bind(
      radios.front(),
      [=](const TRec& r) {
        const std::int32_t v = static_cast<std::int32_t>(field.Get(r));
        group->setExclusive(false);
        for (std::size_t k = 0; k < radios.size(); ++k) radios[k]->setChecked(values[k] == v);
        group->setExclusive(true);
      },
      [=](TRec& r) {
        const int k = group->checkedId();
        if (k < 0) return true;
        const std::int32_t v = values[static_cast<std::size_t>(k)];
        if (!std::in_range<TInt>(v)) return false;
        field.Set(r, static_cast<TInt>(v));
        return true;
      });
  // The other buttons count as bound controls too (the editable look).
  for (std::size_t k = 1; k < radios.size(); ++k)
    F.Bind(radios[k], [](const TRec&) {}, [](TRec&) { return true; });
  return radios;
}

// A drop-down list of fixed choices (triple-language texts, shown in the
// current language) bound to a whole-number field: choice k stands for
// Values[k], or for k when no values are given. A value no choice has shows
// no choice; no choice leaves the field as it is.
template <class TRec, std::integral TInt>
QComboBox* ChoiceRow(TRecordBuilder<TRec>& F, const std::string& Caption, TInt TRec::*Field,
                     std::initializer_list<std::string> Items, const char* Name,
                     std::initializer_list<std::int32_t> Values = {}) {
  const auto field = record_rows::FieldValue(Field);
  auto* c = new QComboBox(F.Target());
  c->setObjectName(Name);
  for (const std::string& item : Items) c->addItem(QString::fromStdString(LanText(item)));
  std::vector<std::int32_t> values(Values);
  if (values.empty())
    for (int k = 0; k < c->count(); ++k) values.push_back(k);
  F.Row(Caption, c);
  F.Bind(
      c,
      [=](const TRec& r) {
        const std::int32_t v = static_cast<std::int32_t>(field.Get(r));
        int index = -1;
        for (std::size_t k = 0; k < values.size(); ++k)
          if (values[k] == v) index = static_cast<int>(k);
        c->setCurrentIndex(index);
      },
      [=](TRec& r) {
        const int k = c->currentIndex();
        if (k < 0 || static_cast<std::size_t>(k) >= values.size()) return true;
        if (!std::in_range<TInt>(values[static_cast<std::size_t>(k)])) return false;
        field.Set(r, static_cast<TInt>(values[static_cast<std::size_t>(k)]));
        return true;
      });
  return c;
}

// A figure the form shows but does not store: a label with the text Text
// makes of the record, written when the record is shown.
template <class TRec>
TMyLabel* FigureRow(TRecordBuilder<TRec>& F, const std::string& Caption, const char* Name,
                    std::function<std::string(const TRec&)> Text, int MinWidthChars = 0) {
  auto* l = new TMyLabel(F.Target());
  l->setObjectName(Name);
  if (MinWidthChars > 0) l->setMinimumWidth(F.CharWidth(MinWidthChars));
  if (Caption.empty())
    F.WideRow(l);
  else
    F.Row(Caption, l);
  F.Bind(
      l, [=](const TRec& r) { l->setText(QString::fromStdString(Text(r))); },
      [](TRec&) { return true; });
  return l;
}

// ---------------------------------------------------------------------------
// Panels
//
// A large edit form is a few panels: each a group box, a tab page or a
// column of the form, written as a class whose constructor lists its rows.
// A panel adds its rows to the form's builder (so the form fills and reads
// them with the rest), keeps them, and switches them together: a rule for
// the whole panel (read-only, a user level, a condition of the form; the
// box itself is hidden when its rule hides it), a rule for one row, or the
// form's tag on every row.
//
//   class TWeighingsPanel : public TRecordPanel<TKontrollVegeRecord> {
//    public:
//     explicit TWeighingsPanel(TRecordBuilder<TKontrollVegeRecord>& F)
//         : TRecordPanel(F, TPanelBox::Column) {
//       EDato = DateTime("¦Dato¦Date¦Dato¦¦", &R::Dato, "EDato");
//       FKVegeType = Code("¦Vegetype¦Weighing type¦Vegetype¦¦", &R::VegeType, "KV", "FKVegeType");
//       ESnitt = Rule(Amount("¦Snitt¦Average¦Snitt¦¦", &R::KgSnitt, "ESnitt"), {.ReadOnly = true});
//     }
//     TMyDateTime* EDato;
//     ...
//   };
//
// sorting/checkweigh/KontrollVegeEdit.cpp is built so.

// The box of a panel.
enum class TPanelBox {
  Group,   // a group box in the current column
  Tab,     // a tab page of its own
  Column,  // a new column to the right, without a box
  Here,    // where the rows go now, without a box
};

template <class TRec>
class TRecordPanel {
 public:
  using R = TRec;

  TRecordPanel(TRecordBuilder<TRec>& Fields, TPanelBox Box, const std::string& Caption = {},
               const char* Name = nullptr)
      : F(Fields), rule_(std::make_shared<TRowRule>()) {
    switch (Box) {
      case TPanelBox::Group: box_ = F.Group(Caption); break;
      case TPanelBox::Tab: box_ = F.Tab(Caption); break;
      case TPanelBox::Column: F.NextColumn(); break;
      case TPanelBox::Here: break;
    }
    if (box_) {
      if (Name) box_->setObjectName(Name);
      F.AddRule(box_, rule_, true);
    }
  }
  TRecordPanel(const TRecordPanel&) = delete;
  TRecordPanel& operator=(const TRecordPanel&) = delete;
  virtual ~TRecordPanel() = default;

  // The group box or tab page (null for a column or the rows where they
  // are).
  QWidget* Box() const { return box_; }
  // Every control the panel placed, in order.
  const std::vector<QWidget*>& Controls() const { return controls_; }

  // ---- switching -----------------------------------------------------------------

  // The rule of every row of the panel, and of its box. A read-only panel
  // looks so at once.
  void SetRule(TRowRule Rule) {
    *rule_ = std::move(Rule);
    if (rule_->ReadOnly)
      for (QWidget* w : controls_) SetControlEditable(w, false);
  }
  // A rule of one row besides the panel's; returns the row.
  template <class T>
  T* Rule(T* Control, TRowRule Rule) {
    F.AddRule(Control, std::move(Rule));
    return Control;
  }
  // Every row of the panel (and those added later) carries Tag.
  void Tag(int Tag) {
    tag_ = Tag;
    for (QWidget* w : controls_) SetTagOf(w, Tag);
  }
  // The editable or read-only look of every row at once.
  void SetEditable(bool Editable) {
    for (QWidget* w : controls_) SetControlEditable(w, Editable);
  }

 protected:
  TRecordBuilder<TRec>& F;

  // ---- rows (each named, bound to the record and kept by the panel) ----------------

  template <class TField>
  TMyEdit* Text(const std::string& Caption, TField Field, const char* Name, int WidthChars = 0) {
    return Own(TextRow(F, Caption, Field, Name, WidthChars));
  }
  // A bound edit, number, date or check box for a row of several controls
  // (AddRow) or a layout of the panel's own.
  template <class TField>
  TMyEdit* TextField(TField Field, const char* Name, int WidthChars = 0) {
    return ::TextField(F, Field, Name, WidthChars);
  }
  template <std::integral TFlag>
  TMyCheck* CheckField(const std::string& Caption, TFlag TRec::*Field, const char* Name) {
    return ::CheckField(F, Caption, Field, Name);
  }
  template <class TField>
  TMyEdit* CountField(TField Field, const char* Name, const TNumberLook& Look = {}) {
    return ::CountField(F, Field, Name, Look);
  }
  template <class TField>
  TMyEdit* AmountField(TField Field, const char* Name, const TNumberLook& Look = {}) {
    return ::AmountField(F, Field, Name, Look);
  }
  template <class TField>
  TMyDate* DateField(TField Field, const char* Name, int WidthChars = 11) {
    return ::DateField(F, Field, Name, WidthChars);
  }
  template <class TField>
  TMyEdit* Count(const std::string& Caption, TField Field, const char* Name,
                 const TNumberLook& Look = {}) {
    return Own(CountRow(F, Caption, Field, Name, Look));
  }
  template <class TField>
  TMyEdit* Amount(const std::string& Caption, TField Field, const char* Name,
                  const TNumberLook& Look = {}) {
    return Own(AmountRow(F, Caption, Field, Name, Look));
  }
  template <class TField>
  TMyDate* Date(const std::string& Caption, TField Field, const char* Name) {
    return Own(DateRow(F, Caption, Field, Name));
  }
  TMyDateTime* DateTime(const std::string& Caption, double TRec::*Field, const char* Name) {
    return Own(DateTimeRow(F, Caption, Field, Name));
  }
  template <class TFlag>
    requires(std::integral<TFlag>)
  TMyCheck* Check(const std::string& Caption, TFlag TRec::*Field, const char* Name) {
    return Own(Named(F.Check(Caption, Field), Name));
  }
  template <class TField>
  QPlainTextEdit* Memo(const std::string& Caption, TField Field, const char* Name,
                       const TMemoLook& Look = {}) {
    return Own(MemoRow(F, Caption, Field, Name, Look));
  }
  template <class TField>
  TFKLookup* Code(const std::string& Caption, TField Field, const char* Category,
                  const char* Name, int WidthChars = 18) {
    return Own(CodeRow(F, Caption, Field, Category, Name, WidthChars));
  }
  template <std::size_t N>
  TDBLookup* Record(const std::string& Caption, const char* Table, ShortStr<N> TRec::*TextField,
                    std::int32_t TRec::*FpField, const char* Name, int WidthChars = 22) {
    return Own(RecordRow(F, Caption, Table, TextField, FpField, Name, WidthChars));
  }
  template <std::integral TInt>
  std::vector<TMyRadio*> Radios(const std::string& Caption, TInt TRec::*Field,
                                std::initializer_list<TRadioChoice> Choices) {
    std::vector<TMyRadio*> radios = RadioRow(F, Caption, Field, Choices);
    for (TMyRadio* r : radios) Own(r);
    return radios;
  }
  template <std::integral TInt>
  QComboBox* Choice(const std::string& Caption, TInt TRec::*Field,
                    std::initializer_list<std::string> Items, const char* Name,
                    std::initializer_list<std::int32_t> Values = {}) {
    return Own(ChoiceRow(F, Caption, Field, Items, Name, Values));
  }
  TMyLabel* Figure(const std::string& Caption, const char* Name,
                   std::function<std::string(const TRec&)> Text, int MinWidthChars = 0) {
    return Own(FigureRow(F, Caption, Name, std::move(Text), MinWidthChars));
  }
  // Any other control (a button, a figure the form writes) as a row of the
  // panel; an empty caption gives it the whole row.
  template <class T>
  T* Add(const std::string& Caption, T* Control) {
    if (Caption.empty())
      F.WideRow(Control);
    else
      F.Row(Caption, Control);
    return Own(Control);
  }
  // Several controls side by side on one row of the panel (the bound ones
  // from TextField, CheckField or another row's parts, labels between
  // them).
  void AddRow(const std::string& Caption, std::initializer_list<QWidget*> Controls) {
    if (Caption.empty()) {
      auto* line = new QWidget(F.Target());
      auto* layout = new QHBoxLayout(line);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(6);
      for (QWidget* w : Controls) layout->addWidget(w);
      layout->addStretch(1);
      F.WideRow(line);
    } else {
      F.Row(Caption, Controls);
    }
    for (QWidget* w : Controls) Own(w);
  }
  // A group box inside the panel, until EndGroup.
  TMyGroup* Group(const std::string& Caption) { return F.Group(Caption); }
  void EndGroup() { F.EndGroup(); }

  // Keeps a control the panel placed (named and bound by the caller).
  template <class T>
  T* Own(T* Control) {
    controls_.push_back(Control);
    if (tag_ != 0) SetTagOf(Control, tag_);
    F.AddRule(Control, rule_);
    if (rule_->ReadOnly) SetControlEditable(Control, false);
    return Control;
  }

 private:
  QWidget* box_ = nullptr;
  std::shared_ptr<TRowRule> rule_;
  std::vector<QWidget*> controls_;
  int tag_ = 0;
};
