#pragma once
// The base of this module's record edit forms: an edit form (TdBEdit) whose
// fields are laid out and bound to the record struct by a TRecordBuilder,
// so that a form lists its fields and nothing more. Record to form and form
// to record run through the bindings; AfterFill and AfterRead add what a
// form does beyond them.
//
// Also the bindings the builder does not have: a memo bound to a
// zero-terminated text of the record.

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/entity/RecordText.h"
#include "foundation/lib/MyString.h"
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

// A memo bound to a zero-terminated text of N bytes (at most N - 1
// characters are stored).
template <class TRec, std::size_t N>
TMyMemo* ZMemo(TRecordBuilder<TRec>& Builder, const std::string& Caption, char (TRec::*Field)[N],
               int Width = 320, int Height = 60) {
  auto* m = new TMyMemo(Builder.Target());
  m->setMinimumSize(Width, Height);
  m->setMaximumHeight(Height * 2);
  Builder.Row(Caption, m);
  Builder.Bind(
      m, [=](const TRec& r) { m->SetText(MemoText(ZText(r.*Field))); },
      [=](TRec& r) {
        SetZText(r.*Field, StoredLines(m->Text()));
        return true;
      });
  return m;
}

// A code lookup of Category in a row of its own, bound to a 30-character
// code of the record; WidthChars characters wide.
template <class TRec>
TFKLookup* CodeRow(TRecordBuilder<TRec>& Builder, const std::string& Caption,
                   ShortStr<30> TRec::*Field, const char* Category, const char* Name,
                   int WidthChars = 18) {
  auto* l = new TFKLookup(Builder.Target());
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(Builder.CharWidth(WidthChars));
  Builder.Row(Caption, l);
  Builder.Bind(
      l, [=](const TRec& r) { l->SetItem((r.*Field).get()); },
      [=](TRec& r) {
        (r.*Field).set(Utf8Left(TrimText(l->Text()), 30));
        return true;
      });
  return l;
}

// Names a control for look-ups and tests.
template <class T>
T* Named(T* Control, const char* Name) {
  Control->setObjectName(Name);
  return Control;
}
