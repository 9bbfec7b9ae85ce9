#pragma once
// Building forms from code in few lines.
//
// TFormBuilder lays out rows of a caption and a field, optionally on tab
// pages, in group boxes and in several columns, with a row of buttons at the
// bottom. TRecordBuilder<TRec> adds fields bound to the fields of a record
// struct: Fill shows a record in the controls, Read takes the controls' values
// back into a record.
//
//   class TDemoEdit : public TOverlappedEditForm {
//     TRecordBuilder<TDemoRecord> Fields{this};
//    public:
//     explicit TDemoEdit(QWidget* Owner) : TOverlappedEditForm(Owner) {
//       SetLanCaptions("Demo", "Demo", "Demo");
//       Fields.Tab("¦Generelt¦General¦Generelt¦¦");
//       Fields.Text("¦Navn¦Name¦Namn¦¦", &TDemoRecord::Name);
//       Fields.Int("¦Nummer¦Number¦Nummer¦¦", &TDemoRecord::Number);
//       Fields.Float("¦Pris¦Price¦Pris¦¦", &TDemoRecord::Price, 2);
//       Fields.Date("¦Levert¦Delivered¦Levert¦¦", &TDemoRecord::DeliveryDay);
//       Fields.Check("¦Aktiv¦Active¦Aktiv¦¦", &TDemoRecord::Active);
//       Fields.AddButtons({BtnCancel, BtnOK});
//       Fields.Finish();
//     }
//   };
//   ...
//   form->Fields.Fill(record);          // record -> controls
//   if (form->Fields.Read(record)) ...  // controls -> record
//
// Captions are triple-language texts ("¦Bokmål¦English¦Nynorsk¦¦", or plain
// text for all three); the controls show the current language and follow it
// when their form is translated.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/Real48.h"
#include "foundation/lib/ShortStr.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

// ---------------------------------------------------------------------------
// A tab page whose caption follows the language.

class TMyTabSheet : public QWidget, public TLanCaptions, public TLanAwareItem {
  Q_OBJECT
 public:
  // Adds itself as a page of Tabs.
  TMyTabSheet(QTabWidget* Tabs, const std::string& TripleCaption);

  // Caption 1 -> 3 -> 2, 2, 3 -> 1 -> 2.
  void SetLan(int Lan);
  void TranslateTo(int Lan) override { SetLan(Lan); }

 protected:
  void ShowCaption(const std::string& Text) override;

 private:
  QTabWidget* tabs_;
};

// ---------------------------------------------------------------------------
// Layout

// One button of a button row.
struct TButtonSpec {
  std::string Caption{};            // triple-language text
  std::function<void()> OnClick{};  // may be empty
  int UserLevel = 0;                // lowest user level that may press it
  std::int32_t ModalResult = 0;     // mrOk ... closes a modal form
  std::string Name{};               // object name, for look-ups
  std::string Hint{};               // triple-language text
};

class TFormBuilder {
 public:
  // Rows go into Target; a Target without a layout gets one.
  explicit TFormBuilder(QWidget* Target);
  virtual ~TFormBuilder() = default;
  TFormBuilder(const TFormBuilder&) = delete;
  TFormBuilder& operator=(const TFormBuilder&) = delete;

  QWidget* Target() const { return target_; }

  // A row: the caption in the first column, the field(s) beside it. Returns
  // the caption's label.
  TMyLabel* Row(const std::string& Caption, QWidget* Field);
  TMyLabel* Row(const std::string& Caption, std::initializer_list<QWidget*> Fields);
  // A field across both columns (a check box, a memo), without caption.
  void WideRow(QWidget* Field);
  // The caption of the row whose (first) field is Field; null when none.
  TMyLabel* CaptionOf(const QWidget* Field) const;
  // A new tab page; the following rows go on it.
  TMyTabSheet* Tab(const std::string& Caption);
  // A group box in the current column; the following rows go into it until
  // EndGroup, the next group, column or tab.
  TMyGroup* Group(const std::string& Caption);
  void EndGroup();
  // A new column to the right of the current one.
  void NextColumn();

  // A row of new buttons at the bottom of the form, left-aligned.
  std::vector<TMyBitBtn*> Buttons(const std::vector<TButtonSpec>& Specs);
  // Puts existing buttons (the Cancel/Save pair of an edit form) into the
  // bottom row.
  void AddButtons(std::initializer_list<QPushButton*> Existing);

  // Ends the building: a window is sized to what it holds.
  void Finish();

  // A field width of Chars average characters.
  int CharWidth(int Chars) const;

 protected:
  QWidget* Parent() const;  // the widget new fields belong to

 private:
  void EnsurePage();
  void NewColumn();
  QHBoxLayout* ButtonRow();

  QWidget* target_;
  QVBoxLayout* main_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QWidget* page_ = nullptr;            // the page (the target when there are no tabs)
  QHBoxLayout* columns_ = nullptr;     // the columns of the current page
  QGridLayout* grid_ = nullptr;        // the current column (or group)
  QGridLayout* columnGrid_ = nullptr;  // the current column outside groups
  TMyGroup* group_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
};

// ---------------------------------------------------------------------------
// Fields bound to a record

template <class TRec>
class TRecordBuilder : public TFormBuilder {
 public:
  explicit TRecordBuilder(QWidget* Target) : TFormBuilder(Target) {}

  // A short string (the edit takes at most N characters; WidthChars 0: N,
  // at most 40).
  template <std::size_t N>
  TMyEdit* Text(const std::string& Caption, ShortStr<N> TRec::*Field, int WidthChars = 0) {
    auto* e = NewEdit(eString, WidthChars > 0 ? WidthChars : static_cast<int>(N < 40 ? N : 40));
    e->setMaxLength(static_cast<int>(N));
    Row(Caption, e);
    Bind(
        e, [=](const TRec& r) { e->SetStr((r.*Field).get()); },
        [=](TRec& r) {
          (r.*Field).set(e->GetStr());
          return true;
        });
    return e;
  }

  // A whole number of any width up to 32 bits (byte, word, int32 ...); a
  // text that is not a number of the field's range is refused by Read.
  template <std::integral TInt>
    requires(sizeof(TInt) <= 4 && !std::same_as<TInt, bool> && !std::same_as<TInt, std::uint32_t>)
  TMyEdit* Int(const std::string& Caption, TInt TRec::*Field, int WidthChars = 10) {
    auto* e = NewEdit(eInt, WidthChars);
    Row(Caption, e);
    Bind(
        e, [=](const TRec& r) { e->SetInt(Load(r, Field)); },
        [=](TRec& r) {
          std::int32_t v = 0;
          if (!ParseIntText(e->GetStr(), v) || !std::in_range<TInt>(v)) return false;
          Store(r, Field, static_cast<TInt>(v));
          return true;
        });
    return e;
  }

  // An unsigned 32-bit number (system ids and the like).
  TMyEdit* Cardinal(const std::string& Caption, std::uint32_t TRec::*Field, int WidthChars = 11) {
    auto* e = NewEdit(eInt, WidthChars);
    Row(Caption, e);
    Bind(
        e, [=](const TRec& r) { e->SetCardinal(Load(r, Field)); },
        [=](TRec& r) {
          std::int64_t v = 0;
          if (!ParseInt64Text(e->GetStr(), v) || v < 0 || v > 0xFFFFFFFFll) return false;
          Store(r, Field, static_cast<std::uint32_t>(v));
          return true;
        });
    return e;
  }

  // A number with Decimals decimals (trailing zeros not shown), as a double
  // or a 6-byte real.
  template <class TFloat>
    requires(std::same_as<TFloat, double> || std::same_as<TFloat, Real48> ||
             std::same_as<TFloat, float>)
  TMyEdit* Float(const std::string& Caption, TFloat TRec::*Field, int Decimals = 2,
                 int WidthChars = 12) {
    auto* e = NewEdit(eReal, WidthChars);
    e->SetDecimals(Decimals);
    Row(Caption, e);
    Bind(
        e, [=](const TRec& r) { e->SetFloat(static_cast<double>(Load(r, Field))); },
        [=](TRec& r) {
          double v = 0;
          if (!ParseFloatText(e->GetStr(), v)) return false;
          if constexpr (std::same_as<TFloat, Real48>)
            Store(r, Field, Real48::from(v));
          else
            Store(r, Field, static_cast<TFloat>(v));
          return true;
        });
    return e;
  }

  // A date held as a day number; an impossible date is refused by Read.
  TMyDate* Date(const std::string& Caption, std::int32_t TRec::*Field) {
    auto* d = NewDate();
    Row(Caption, d);
    Bind(
        d, [=](const TRec& r) { d->SetDayNumber(Load(r, Field)); },
        [=](TRec& r) {
          const std::int32_t day = d->GetDayNumber();
          if (day < 0) return false;
          Store(r, Field, day);
          return true;
        });
    return d;
  }

  // A date held as a date-time value (the date part is shown and read).
  TMyDate* Date(const std::string& Caption, double TRec::*Field) {
    auto* d = NewDate();
    Row(Caption, d);
    Bind(
        d, [=](const TRec& r) { d->SetDate(Load(r, Field)); },
        [=](TRec& r) {
          const double date = d->GetDate();
          if (date < 0) return false;
          Store(r, Field, date);
          return true;
        });
    return d;
  }

  // A date and time of day.
  TMyDateTime* DateTime(const std::string& Caption, double TRec::*Field) {
    auto* d = new TMyDateTime(Parent());
    d->setFixedWidth(CharWidth(16));
    Row(Caption, d);
    Bind(
        d, [=](const TRec& r) { d->SetDateTime(Load(r, Field)); },
        [=](TRec& r) {
          const double v = d->GetDateTime();
          if (v < 0) return false;
          Store(r, Field, v);
          return true;
        });
    return d;
  }

  // A time of day held in minutes.
  template <std::integral TInt>
  TMyTime* Minutes(const std::string& Caption, TInt TRec::*Field) {
    auto* t = new TMyTime(Parent());
    t->setFixedWidth(CharWidth(6));
    Row(Caption, t);
    Bind(
        t, [=](const TRec& r) { t->SetMinutes(static_cast<std::int32_t>(Load(r, Field))); },
        [=](TRec& r) {
          Store(r, Field, static_cast<TInt>(t->GetMinutes()));
          return true;
        });
    return t;
  }

  // A check box (its caption beside the box) for a flag held as bool or a
  // whole number (1 checked, 0 not).
  template <class TFlag>
    requires(std::integral<TFlag>)
  TMyCheck* Check(const std::string& Caption, TFlag TRec::*Field) {
    auto* c = new TMyCheck(Parent());
    c->SetLanCaptions(Caption);
    c->SetLan(CurrentLan);
    WideRow(c);
    Bind(
        c, [=](const TRec& r) { c->SetInt(Load(r, Field) ? 1 : 0); },
        [=](TRec& r) {
          Store(r, Field, static_cast<TFlag>(c->GetInt()));
          return true;
        });
    return c;
  }

  // Any other control: Fill calls FillField, Read calls ReadField (false:
  // the control's value is not valid).
  void Bind(QWidget* Control, std::function<void(const TRec&)> FillField,
            std::function<bool(TRec&)> ReadField) {
    bindings_.push_back({Control, std::move(FillField), std::move(ReadField)});
  }

  // Shows the record in the controls.
  void Fill(const TRec& Rec) const {
    for (const auto& b : bindings_) b.fill(Rec);
  }

  // Takes the controls' values into the record. A control whose text is not
  // a valid value for its field leaves that field unchanged; the result is
  // then false and FirstInvalid names the first such control.
  bool Read(TRec& Rec) {
    firstInvalid_ = nullptr;
    for (const auto& b : bindings_) {
      if (!b.read(Rec) && !firstInvalid_) firstInvalid_ = b.control;
    }
    return firstInvalid_ == nullptr;
  }
  QWidget* FirstInvalid() const { return firstInvalid_; }

  // Whether the controls show something other than Rec (a control that does
  // not hold a valid value counts as a change).
  bool Differs(const TRec& Rec) {
    TRec copy = Rec;
    if (!Read(copy)) return true;
    return std::memcmp(&copy, &Rec, sizeof(TRec)) != 0;
  }

  // Gives every bound control the editable or the read-only look.
  void SetEditable(bool Editable) {
    for (const auto& b : bindings_) SetControlEditable(b.control, Editable);
  }

 private:
  struct TBinding {
    QWidget* control;
    std::function<void(const TRec&)> fill;
    std::function<bool(TRec&)> read;
  };

  // Fields of packed records may lie at any address: copied bytewise.
  template <class T>
  static T Load(const TRec& Rec, T TRec::*Field) {
    T v;
    std::memcpy(static_cast<void*>(&v), static_cast<const void*>(&(Rec.*Field)), sizeof(T));
    return v;
  }
  template <class T>
  static void Store(TRec& Rec, T TRec::*Field, const T& Value) {
    std::memcpy(static_cast<void*>(&(Rec.*Field)), static_cast<const void*>(&Value), sizeof(T));
  }

  std::vector<TBinding> bindings_;
  QWidget* firstInvalid_ = nullptr;

 protected:
  TMyEdit* NewEdit(FDataTypeItems Type, int WidthChars) {
    auto* e = new TMyEdit(Parent());
    e->SetDataType(Type);
    e->setFixedWidth(CharWidth(WidthChars));
    return e;
  }
  TMyDate* NewDate() {
    auto* d = new TMyDate(Parent());
    d->setFixedWidth(CharWidth(11));
    return d;
  }
};
