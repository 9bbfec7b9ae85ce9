#pragma once
// Small helpers of the price screens: code lookups and notes bound to the
// short strings of a record, and the default days of their periods.

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"

// The current year, and the day numbers of 1 January and 31 December of a
// year.
int PriceCurrentYear();
std::int32_t PriceJan1(int Year);
std::int32_t PriceDec31(int Year);

// A code lookup of Category (its list fetched on opening) bound to a short
// string of the record through Get and Set.
template <class TRec>
TFKLookup* PriceCodeField(TRecordBuilder<TRec>& F, const std::string& Caption,
                          const char* Category, const char* Name,
                          std::function<std::string(const TRec&)> Get,
                          std::function<void(TRec&, const std::string&)> Set) {
  auto* l = new TFKLookup(F.Target());
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(F.CharWidth(20));
  F.Row(Caption, l);
  F.Bind(
      l, [=](const TRec& r) { l->SetItem(Get(r)); },
      [=](TRec& r) {
        Set(r, TrimText(l->Text()));
        return true;
      });
  return l;
}

// The same for a short string field of the record itself.
template <class TRec, std::size_t N>
TFKLookup* PriceCodeField(TRecordBuilder<TRec>& F, const std::string& Caption,
                          const char* Category, const char* Name, ShortStr<N> TRec::*Field) {
  return PriceCodeField<TRec>(
      F, Caption, Category, Name, [Field](const TRec& r) { return (r.*Field).get(); },
      [Field](TRec& r, const std::string& v) { (r.*Field).set(v); });
}

// A note of several lines kept in a short string (lines joined by CR LF).
template <class TRec, std::size_t N>
QPlainTextEdit* PriceMemoField(TRecordBuilder<TRec>& F, const std::string& Caption,
                               const char* Name, ShortStr<N> TRec::*Field) {
  auto* m = new QPlainTextEdit(F.Target());
  m->setObjectName(Name);
  m->setFixedSize(F.CharWidth(40), 60);
  F.Row(Caption, m);
  F.Bind(
      m,
      [=](const TRec& r) {
        m->setPlainText(QString::fromStdString(ReplaceAllText((r.*Field).get(), "\r\n", "\n")));
      },
      [=](TRec& r) {
        (r.*Field).set(ReplaceAllText(m->toPlainText().toStdString(), "\n", "\r\n"));
        return true;
      });
  return m;
}
