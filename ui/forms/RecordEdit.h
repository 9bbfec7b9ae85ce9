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

#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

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
  int Decimals = 2;            // amounts: the decimals shown
  bool AllDecimals = false;    // amounts: trailing zeros shown too ("2,50")
  bool BlankWhenZero = false;  // 0 shows as an empty field
  QWidget* After = nullptr;    // beside the field: its unit, a tick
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

template <class TRec>
void PutRow(TRecordBuilder<TRec>& F, const std::string& Caption, QWidget* Field,
            QWidget* After) {
  if (After)
    F.Row(Caption, {Field, After});
  else
    F.Row(Caption, Field);
}

template <class TRec>
TMyEdit* CountRowOf(TRecordBuilder<TRec>& F, const std::string& Caption,
                    TEntryValue<TRec, std::int32_t> Value, std::function<bool(std::int32_t)> Fits,
                    const char* Name, const TNumberLook& Look) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eInt);
  e->setFixedWidth(F.CharWidth(Look.WidthChars > 0 ? Look.WidthChars : 10));
  PutRow(F, Caption, e, Look.After);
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
        Value.Set(r, v);
        return true;
      });
  return e;
}

template <class TRec>
TMyEdit* AmountRowOf(TRecordBuilder<TRec>& F, const std::string& Caption,
                     TEntryValue<TRec, double> Value, const char* Name, const TNumberLook& Look) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(Look.Decimals);
  e->SetDecimalsAuto(!Look.AllDecimals);
  e->setFixedWidth(F.CharWidth(Look.WidthChars > 0 ? Look.WidthChars : 12));
  PutRow(F, Caption, e, Look.After);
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
        Value.Set(r, v);
        return true;
      });
  return e;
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

// A whole number shown without decimals (crates, days, grams), bound to a
// whole-number field of up to 32 bits or an entry's number; a blank field
// is 0. A text that is no number, or a number the field cannot hold, is
// refused by Read.
template <class TRec, std::integral TInt>
  requires(sizeof(TInt) <= 4 && !std::same_as<TInt, bool> && !std::same_as<TInt, std::uint32_t>)
TMyEdit* CountRow(TRecordBuilder<TRec>& F, const std::string& Caption, TInt TRec::*Field,
                  const char* Name, const TNumberLook& Look = {}) {
  const auto field = record_rows::FieldValue(Field);
  return record_rows::CountRowOf<TRec>(
      F, Caption,
      {[field](const TRec& r) { return static_cast<std::int32_t>(field.Get(r)); },
       [field](TRec& r, std::int32_t v) { field.Set(r, static_cast<TInt>(v)); }},
      [](std::int32_t v) { return std::in_range<TInt>(v); }, Name, Look);
}
template <class TRec>
TMyEdit* CountRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                  TEntryValue<TRec, std::int32_t> Value, const char* Name,
                  const TNumberLook& Look = {}) {
  return record_rows::CountRowOf<TRec>(F, Caption, std::move(Value), {}, Name, Look);
}

// An amount (money, a rate, a weight) with Look.Decimals decimals, 2 unless
// told, bound to a double, a float, a 6-byte real or an entry's number; a
// blank field is 0, a text that is no number is refused by Read.
template <class TRec, class TFloat>
  requires(std::same_as<TFloat, double> || std::same_as<TFloat, float> ||
           std::same_as<TFloat, Real48>)
TMyEdit* AmountRow(TRecordBuilder<TRec>& F, const std::string& Caption, TFloat TRec::*Field,
                   const char* Name, const TNumberLook& Look = {}) {
  const auto field = record_rows::FieldValue(Field);
  return record_rows::AmountRowOf<TRec>(
      F, Caption,
      {[field](const TRec& r) { return static_cast<double>(field.Get(r)); },
       [field](TRec& r, double v) {
         if constexpr (std::same_as<TFloat, Real48>)
           field.Set(r, Real48::from(v));
         else
           field.Set(r, static_cast<TFloat>(v));
       }},
      Name, Look);
}
template <class TRec>
TMyEdit* AmountRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                   TEntryValue<TRec, double> Value, const char* Name,
                   const TNumberLook& Look = {}) {
  return record_rows::AmountRowOf<TRec>(F, Caption, std::move(Value), Name, Look);
}

// A date: a day number, a date-time value (its date part) or an entry's day
// number; an impossible date is refused by Read, a blank one is 0.
template <class TRec, class TDay>
  requires(std::same_as<TDay, std::int32_t> || std::same_as<TDay, double>)
TMyDate* DateRow(TRecordBuilder<TRec>& F, const std::string& Caption, TDay TRec::*Field,
                 const char* Name) {
  return Named(F.Date(Caption, Field), Name);
}
template <class TRec>
TMyDate* DateRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                 TEntryValue<TRec, std::int32_t> Value, const char* Name) {
  auto* d = new TMyDate(F.Target());
  d->setObjectName(Name);
  d->setFixedWidth(F.CharWidth(11));
  F.Row(Caption, d);
  F.Bind(
      d, [=](const TRec& r) { d->SetDayNumber(Value.Get(r)); },
      [=](TRec& r) {
        const std::int32_t day = d->GetDayNumber();
        if (day < 0) return false;
        Value.Set(r, day);
        return true;
      });
  return d;
}

// A date and time of day held as a date-time value.
template <class TRec>
TMyDateTime* DateTimeRow(TRecordBuilder<TRec>& F, const std::string& Caption,
                         double TRec::*Field, const char* Name) {
  return Named(F.DateTime(Caption, Field), Name);
}

