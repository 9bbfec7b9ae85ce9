/*
 * Prints quality tests, decides who may still change them, and pre-fills new tests and new test
 * items. Records are handled as raw bytes that are copied into a typed struct and, when changed,
 * copied back after the base class has done its part. The right to edit is settled in steps, from
 * the base rule through the kind of login to the age of the test. The titles used before come from
 * the server over dBLink, while a new item takes its test type from the filter of the list it is
 * added to.
 */
#include "sorting/MyProve.h"

#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"
#include "ui/forms/Felles1.h"

TdBProve* dBProve = nullptr;
TdBProveItem* dBProveItem = nullptr;

TdBProve::TdBProve(TEntityWindow* Owner) : TTableForms(Owner, "Prove", ProveRecordSize) {
  Caption1 = "¦Prøve¦Test¦Prøve¦¦";
  Caption2 = "¦Prøver¦Tests¦Prøver¦¦";
}

bool TdBProve::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                           bool IncludeText) {
  // The header, label and wrapping calls below belong to TPrintbase, so a null printer or one of
  // another kind gives false before anything is printed.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (p == nullptr || Record == nullptr) return false;
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  constexpr double x = 3, labelWidth = 35, gap = 5;
  // The columns of the lines: category, kg, percentage, factor, error units.
  constexpr double cGruppe = 3, cKg = 63, cPro = 83, cFaktor = 103, cFeil = 123;

  p->Title = "¦Prøve¦Test¦Prøve¦¦";
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(false);
  p->UpdateLineHeight();
  // y is the running position down the page, captured by reference. Each row moves it on and the
  // gaps are added to it, so the order of the calls below is the order on paper.
  auto row = [&](const char* Label, const std::string& Value) {
    y = p->PrintLabelValue(p->LanText(Label), Value, x, y, labelWidth);
  };
  auto day = [](std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); };
  // The cells of one call share a line, and y moves once after the last of them. An empty cell
  // leaves its column blank without shifting the others.
  auto cells = [&](std::initializer_list<std::pair<double, std::string>> Cells) {
    for (const auto& [cx, text] : Cells)
      if (!text.empty()) p->PrintOnLine(text, cx, y);
    y += p->LineHeight();
  };

  row("¦Dato¦Date¦Dato¦¦", day(r.DatoProve));
  row("¦Type¦Type¦Type¦¦", TrimText(r.TestGruppe.get()));
  row("¦Tittel¦Title¦Tittel¦¦", TrimText(r.Tittel.get()));
  row("¦Kg i prøve¦Kg tested¦Kg i prøve¦¦", FloatText(1, r.KgTot));
  // Who last saved the test.
  row("¦Utført av¦Done by¦Utført av¦¦", TrimText(r.Header.ChangedBy.get()));
  y += gap;
  row("¦Produsent¦Producer¦Produsent¦¦", std::to_string(r.MedlemNr) + " " + TrimText(r.Medlem.get()));
  y += gap;
  // Delivery number 0 counts as no delivery and prints a blank value, not "0".
  row("¦LeveringsNr¦Delivery no¦LeveringsNr¦¦", r.LeveringNr != 0 ? std::to_string(r.LeveringNr) : "");
  row("¦Leveringsdato¦Delivery date¦Leveringsdato¦¦", day(r.DatoLevering));
  row("¦SalgsOrg¦Sales Org¦SalgsOrg¦¦", TrimText(r.SalgOrg.get()));
  row("¦HovedGruppe¦Main Group¦Hovedgruppe¦¦", TrimText(r.HovedGruppe.get()));
  row("¦UnderGruppe¦Sub Group¦Undergruppe¦¦", TrimText(r.UnderGruppe.get()));
  y += gap;

  p->SetBold(true);
  cells({{cGruppe, p->LanText("¦Prøve¦Test¦¦")},
         {cKg, p->LanText("¦Kg¦Kg¦¦")},
         {cPro, p->LanText("¦%Feil¦%Weight¦¦")},
         {cFaktor, p->LanText("¦Vekttall¦Weight¦¦")},
         {cFeil, p->LanText("¦Feilenheter¦Error units¦¦")}});
  p->SetBold(false);
  for (const TProveLinje& l : r.Linjer) {
    const std::string name = TrimText(l.Gruppe.get());
    // A line without a category takes no space on the page, even if it holds numbers.
    if (name.empty()) continue;
    cells({{cGruppe, name},
           {cKg, FloatText(3, l.Kg)},
           {cPro, FloatText(2, l.Pro)},
           {cFaktor, FloatText(1, l.Faktor)},
           {cFeil, FloatText(1, l.Feilenheter)}});
  }
  y += gap;
  p->SetBold(true);
  cells({{cGruppe, p->LanText("¦SUM¦SUM¦¦")}, {cPro, FloatText(1, r.PrSum)}, {cFeil, FloatText(1, r.Sum)}});
  y += gap;
  // The comment, still in bold, wrapped to the page.
  const std::string comment = TrimText(r.Kommentar.get());
  if (!comment.empty()) y = p->PrintWrapped(comment, x, y, p->PrintableWidth() - x - 2);
  p->SetBold(false);
  // y is a local position, so the printer's own position is brought up to date here before the
  // attached text follows one gap further down.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + gap);
  return true;
}

bool TdBProve::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

void TdBProve::InitRecord(void* Record) {
  // The base clearing runs first and the packing house is filled in on the cleared record; in the
  // other order it would be lost.
  TdbView::InitRecord(Record);
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (LoginProfile.SubPacker) {
    r.PakkeriGln = LoginProfile.OwnGLN;
    r.PakkeriNavn.set(Utf8Left(CurrentUser.Name.get(), 30));
  } else {
    r.PakkeriGln = OwnPakkeri().Gln;
    r.PakkeriNavn.set(Utf8Left(OwnPakkeri().Name, 30));
  }
  std::memcpy(Record, &r, sizeof r);
}

bool TdBProve::AgeLocked(const TProveRecord& Record, double Now, std::int32_t Level,
                         std::string& Reason) {
  // A test that is not stored yet (record number 0) or has no date is never locked by age.
  if (Record.Header.RecNo <= 0 || Record.DatoProve <= 0 || Level > 10) return false;
  // The time of day counts: with Level 10 and a test on day 46000, Now 46010.0 gives a difference
  // of 10 and is still open, while 46010.5 gives 10.5 and is locked.
  if (Now - Record.DatoProve <= Level) return false;
  Reason = LanString(CurrentLan, "¦Du kan ikke endre etter¦You cannot change after¦Du kan ikkje endra etter¦¦") +
           " " + std::to_string(Level) + " " + LanString(CurrentLan, "¦dager¦days¦dager¦¦");
  return true;
}

bool TdBProve::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                       std::string& Reason) {
  // The first rule that refuses decides, and the text in Reason comes from that rule, so the age
  // is only looked at for logins that may write at all.
  if (!TdbView::CanEdit(EditForm, View, Record, Reason)) return false;
  if (!LoginProfile.StaffLogin && !LoginProfile.SubPacker) {
    Reason = LanString(CurrentLan, "¦Kun lesetilgang¦Read only¦Berre lesetilgang¦¦");
    return false;
  }
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  return !AgeLocked(r, NowDateTime(), CurrentUser.Level, Reason);
}

std::string TdBProve::TitlesUsed() {
  std::string text;
  // No link, a failed query and a query result of 0 or less all give an empty text.
  // LastQueryResult belongs to the latest query on the link, so it has to be read before another
  // one is sent.
  if (dBLink == nullptr || !dBLink->QueryS1(TableNo, ProveView::TitlesFunction, text)) return {};
  if (dBLink->LastQueryResult <= 0) return {};
  return text;
}

TdBProveItem::TdBProveItem(TEntityWindow* Owner)
    : TTableEditForm(Owner, "ProveItem", ProveItemRecordSize) {
  Caption1 = "¦Prøve underdel¦Test item¦Prøve underdel¦¦";
  Caption2 = "¦Prøve underdeler¦Test items¦Prøve underdeler¦¦";
}

std::string ProveItemFilterType(const std::string& FilterText) {
  // "A|Eple" and "|Eple" both give "Eple"; a third field would be cut off, and a text without a
  // bar gives an empty type.
  const std::size_t bar = FilterText.find('|');
  if (bar == std::string::npos) return {};
  const std::size_t next = FilterText.find('|', bar + 1);
  return TrimText(FilterText.substr(bar + 1, next == std::string::npos ? std::string::npos
                                                                       : next - bar - 1));
}

bool TdBProveItem::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdbView::InitNewRecord(FilterText, Record, View)) return false;
  const std::string type = ProveItemFilterType(FilterText);
  // A list without a type is no error: the record stays as the base class prepared it.
  if (type.empty()) return true;
  TProveItemRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.TestGruppe.set(Utf8Left(type, 30));
  std::memcpy(Record, &r, sizeof r);
  return true;
}
