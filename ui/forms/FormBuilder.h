#pragma once
// Building forms from code in few lines: the vocabulary every form of the
// client is written in.
//
// TFormBuilder lays out rows of a caption and a field, optionally on tab
// pages, in group boxes and in several columns, with a row of buttons at the
// bottom. TRecordBuilder<TRec> adds fields bound to the fields of a record
// struct: Fill shows a record in the controls, Read takes the controls' values
// back into a record (a text that is no valid value for its field is refused
// and leaves the field alone).
//
// How a form is built:
//
// * A table class states its forms in one line: it derives from
//   TTableForms<TdBX, "TdBX"> (edit form and overview) or TTableEditForm
//   (edit form only) of foundation/entity/FormMakerSlots.h, and its module's
//   Register<Module>() sets the makers (SetEditFormMaker<TXEdit>(...),
//   ui/forms/FormMakers.h).
//
// * A small edit form is a TBuiltEdit<TRec> (ui/forms/RecordEdit.h) whose
//   constructor lists its rows, each bound to a field of the record, and ends
//   with FinishLayout(); what the form works out goes into AfterFill and
//   AfterRead. Rows: Text, Int, Float, Date, DateTime, Check of the builder,
//   and TextRow, CountRow, AmountRow, DateRow, MemoRow, CodeRow (a code
//   lookup), RecordRow (a record lookup), RadioRow, ChoiceRow (fixed
//   choices), FigureRow (shown, not stored) of RecordEdit.h. The model is
//   members/LevForms.cpp (TLevEdit).
//
// * A large edit form is a few panels: classes derived from
//   TRecordPanel<TRec> (RecordEdit.h), each a group box, a tab page or a
//   column whose constructor is a short list of the same rows, members of the
//   form built from its Fields. Rules switch rows and panels: read-only (a
//   figure worked out), a user level to change or to see them, a condition of
//   the form, or the tag (TRowRule below, Fields.TagRule); the form
//   applies them whenever it decides whether its record may be changed. The
//   model is sorting/checkweigh/KontrollVegeEdit.cpp (two panels: the
//   weighings and their judgement).
//
// * An overview's filter bar is a TFilterRow (ui/forms/OverviewControls.h):
//   the period, the member search, code lookups, the packing houses, check
//   boxes, radio buttons, fixed choices, buttons and figures, left to right.
//   The models are sorting/quality/ProveOversikt.cpp and
//   sorting/stats/SorteringStatistikk.cpp.
//
// * Fields for a row the form lays out itself (several on one row beside
//   labels, a grid of lines, a hand layout) are made bound but not placed:
//   TextField, CountField, AmountField, DateField, CheckField of
//   RecordEdit.h (and the same names in a panel); AddRow of a panel puts
//   them side by side under one caption. Fill, Read and the refusal of a
//   text that is no valid value are those of the rows.
//
// * Room between the columns of a form: SetColumnGap of the builder
//   (24 pixels unless set), never an empty label or a spacer.
//
// * An edit form's own buttons stand beside its Save and Cancel buttons:
//   AddFormButton of TdBEdit (ui/forms/UdBEdit.h) places each right of the
//   last bottom button, as wide as its caption needs in every language,
//   and runs the form's function when pressed; no form places them by
//   pixels.
//
// * A form's own buttons (NamedButton, AddFormButton, TFilterRow's Button
//   and Refresh) are never pressed by Enter in a field: Enter stays with
//   the field and the form's default button.
//
// * A form whose Part fixes its pixels (line grids, scale displays) places
//   its controls by hand with the named controls of ui/forms/NamedControls.h,
//   their captions beside them by CaptionBeside (AddCaptioned in laid-out
//   rows), and a read-only field that opens a search by ClickToChoose. No
//   form keeps a label helper of its own.
//
// A small form with the builder alone:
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
#include <memory>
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
  // Shows or hides the page's tab.
  void SetShown(bool Shown);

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

// When a row may be changed, and whether it is seen, beyond the state of
// its form: a form whose record may not be changed (locked, read-only, of
// another system, above the user's level) shows every row read-only
// whatever its rule says. A rule without an edit part leaves the row's
// look alone, one without a show part its visibility. Several rules of one
// row (its own, its panel's, its tag's) must all allow.
struct TRowRule {
  bool ReadOnly = false;           // shown, never typed (a figure the form works out)
  int EditLevel = 0;               // the lowest user level that may change the row
  std::function<bool()> EditWhen{};  // the form's own condition; empty: always
  int ShowLevel = 0;               // the lowest user level that sees the row
  std::function<bool()> ShowWhen{};  // empty: always

  bool HasEditPart() const { return ReadOnly || EditLevel > 0 || static_cast<bool>(EditWhen); }
  bool HasShowPart() const { return ShowLevel > 0 || static_cast<bool>(ShowWhen); }
  // Whether a user of Level may change the row (ignoring the form).
  bool MayEdit(int Level) const {
    return !ReadOnly && Level >= EditLevel && (!EditWhen || EditWhen());
  }
  bool MaySee(int Level) const { return Level >= ShowLevel && (!ShowWhen || ShowWhen()); }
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
  TMyLabel* Row(const std::string& Caption, const std::vector<QWidget*>& Fields);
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
  // The room between the columns of the current page and of the pages
  // that follow, in pixels (24 unless set).
  void SetColumnGap(int Pixels);
  int ColumnGap() const { return columnGap_; }

  // A row of new buttons at the bottom of the form, left-aligned.
  std::vector<TMyBitBtn*> Buttons(const std::vector<TButtonSpec>& Specs);
  // Puts existing buttons (the Cancel/Save pair of an edit form) into the
  // bottom row.
  void AddButtons(std::initializer_list<QPushButton*> Existing);

  // Ends the building: a window is sized to what it holds.
  void Finish();

  // A field width of Chars average characters.
  int CharWidth(int Chars) const;

  // ---- rules of rows (see TRowRule) ----------------------------------------------

  // A rule of Control (a field, a button, a group box). A rule that is
  // shared may change later (a panel's rule); ShowOnly: only its show part
  // counts (a box whose rows have the edit part themselves).
  void AddRule(QWidget* Control, std::shared_ptr<const TRowRule> Rule, bool ShowOnly = false);
  void AddRule(QWidget* Control, TRowRule Rule);
  // A rule of every control of the form that carries Tag (the form's tag
  // such as 1016 "office staff only").
  void TagRule(int Tag, TRowRule Rule);
  // Gives every control under a rule the look its rules allow: editable
  // only where FormEditable (the form may change its record) and every
  // rule allows the current user; shown (with its caption, or its tab)
  // only where every rule lets the current user see it. An edit form runs
  // it after deciding its own state (TBuiltEdit does).
  void ApplyRules(bool FormEditable);

 protected:
  QWidget* Parent() const;  // the widget new fields belong to

 private:
  void EnsurePage();
  void NewColumn();
  QHBoxLayout* ButtonRow();

  struct TRuled {
    QWidget* control;
    std::shared_ptr<const TRowRule> rule;
    bool showOnly;
  };
  std::vector<TRuled> rules_;
  std::vector<std::pair<int, TRowRule>> tagRules_;

  QWidget* target_;
  QVBoxLayout* main_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QWidget* page_ = nullptr;            // the page (the target when there are no tabs)
  QHBoxLayout* columns_ = nullptr;     // the columns of the current page
  QGridLayout* grid_ = nullptr;        // the current column (or group)
  QGridLayout* columnGrid_ = nullptr;  // the current column outside groups
  TMyGroup* group_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  int columnGap_;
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

  // The first bound control the user may change now (shown, enabled, on
  // the way of the Tab key, not read-only); null when there is none.
  QWidget* FirstEditable() const {
    for (const auto& b : bindings_) {
      QWidget* w = b.control;
      if (!w->isEnabled() || !w->isVisibleTo(w->window()) || !(w->focusPolicy() & Qt::TabFocus))
        continue;
      if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) continue;
      return w;
    }
    return nullptr;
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
