// What the two edit forms of a treatment share.

#include "fields/spray/SproytFormsCommon.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>

#include <algorithm>

#include "fields/MySproyt.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// One check box of the form and the record's flag it shows.
struct TSproytCheckFlag {
  TMyCheck* TSproytFormControls::*Box;
  std::uint8_t TSproytRecord::*Flag;
};

// Protection, weather, kind and equipment, in the order of the form.
constexpr TSproytCheckFlag kSproytCheckFlags[] = {
    {&TSproytFormControls::CTettTraktor, &TSproytRecord::TettTraktor},
    {&TSproytFormControls::CHanskar, &TSproytRecord::Hansker},
    {&TSproytFormControls::CBoots, &TSproytRecord::Stovler},
    {&TSproytFormControls::CMaske, &TSproytRecord::Maske},
    {&TSproytFormControls::CVerneKle, &TSproytRecord::Verneklaer},
    {&TSproytFormControls::CBriller, &TSproytRecord::Briller},
    {&TSproytFormControls::CSol, &TSproytRecord::Sol},
    {&TSproytFormControls::CSkya, &TSproytRecord::Skyet},
    {&TSproytFormControls::CRegn, &TSproytRecord::Regn},
    {&TSproytFormControls::CForebygg, &TSproytRecord::Forebyggende},
    {&TSproytFormControls::CKurativ, &TSproytRecord::Kurativ},
    {&TSproytFormControls::CRifle, &TSproytRecord::Rifle},
    {&TSproytFormControls::CTokesproyt, &TSproytRecord::Taakesproyte},
    {&TSproytFormControls::CManuell, &TSproytRecord::Manuell},
    {&TSproytFormControls::CSpreder, &TSproytRecord::Spreder},
    {&TSproytFormControls::CSproyteBom, &TSproytRecord::SproyteMedBom},
};

}  // namespace

void TSproytLoadedTreatment::Take(const TSproytRecord& Loaded) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&Loaded);
  Record.assign(bytes, bytes + sizeof(TSproytRecord));
  Links.clear();
  LinksKnown = false;
  if (Loaded.Header.RecNo > 0 && dBSproytLink != nullptr)
    LinksKnown = dBSproytLink->GetFieldLinks(Loaded.Header.RecNo, Links);
}

void SproytChecksTwoToARow(QGridLayout* Grid, std::initializer_list<TMyCheck*> Checks) {
  int i = 0;
  for (TMyCheck* c : Checks) {
    Grid->addWidget(c, i / 2, i % 2);
    ++i;
  }
}

void SproytHeadToForm(const TSproytFormControls& Form, const TSproytRecord& Record) {
  Form.DDato->SetDayNumber(Record.Dato);
  Form.ESproytAv->SetStr(Record.BehandletAv.get());
  Form.FKHovedGruppe->SetItem(Record.Hovedgruppe.get());
  Form.EBeskrivelse->SetStr(Record.Tittel.get());
  Form.ESkadegjerar->SetStr(Record.Skadegjorer.get());
  Form.ComboGrunn->setEditText(QString::fromStdString(Record.Begrunnelse.get()));
  Form.CJudgeOther->setChecked(Record.AlternativVurdert != 0);
  Form.CKravMotVann->setChecked(Record.VannKravFulgt != 0);
  Form.EHandteringsFrist->SetInt(Record.HandteringsFrist);
  Form.EHenteFrist->SetInt(Record.HenteFrist);
}

void SproytChecksToForm(const TSproytFormControls& Form, const TSproytRecord& Record) {
  for (const TSproytCheckFlag& c : kSproytCheckFlags) (Form.*c.Box)->setChecked(Record.*c.Flag != 0);
}

void SproytJournalToRecord(const TSproytFormControls& Form, TSproytRecord& Record) {
  Record.Dato = Form.DDato->GetDayNumber();
  Record.BehandletAv.set(Form.ESproytAv->GetStr());
  Record.Tittel.set(Form.EBeskrivelse->GetStr());
  Record.Skadegjorer.set(Form.ESkadegjerar->GetStr());
  Record.Begrunnelse.set(Form.ComboGrunn->currentText().toStdString());
  Record.AlternativVurdert = static_cast<std::uint8_t>(Form.CJudgeOther->isChecked());
  Record.VannKravFulgt = static_cast<std::uint8_t>(Form.CKravMotVann->isChecked());
  Record.HandteringsFrist = Form.EHandteringsFrist->GetInt();
  Record.HenteFrist = Form.EHenteFrist->GetInt();
  Record.VindRetning = std::max(0, Form.CVindRetning->currentIndex());
  Record.VindStyrke = Form.EVindStyrke->GetInt();
  Record.Temperatur = Form.ETemp->GetInt();
  for (const TSproytCheckFlag& c : kSproytCheckFlags)
    Record.*c.Flag = static_cast<std::uint8_t>((Form.*c.Box)->isChecked());
}

void SproytEffectToForm(const TSproytFormControls& Form, std::uint8_t Effect) {
  switch (Effect) {
    case 1: Form.REffectGood->setChecked(true); break;
    case 2: Form.REffectMedium->setChecked(true); break;
    case 3: Form.REffectBad->setChecked(true); break;
    default: Form.REffectNotRated->setChecked(true); break;
  }
}

std::uint8_t SproytEffectOfForm(const TSproytFormControls& Form) {
  if (Form.REffectGood->isChecked()) return 1;
  if (Form.REffectMedium->isChecked()) return 2;
  if (Form.REffectBad->isChecked()) return 3;
  return 0;
}

bool SproytProductBoxEvent(const std::array<TMyEdit*, SproytMiddelRader>& Boxes,
                           QObject* Watched, QEvent* Event,
                           const std::function<void(int Row, const std::string& Typed)>& Open) {
  for (int r = 0; r < SproytMiddelRader; ++r) {
    if (Watched != Boxes[r]) continue;
    if (Event->type() == QEvent::MouseButtonRelease) {
      Open(r, std::string());
      return true;
    }
    // A character typed in a product box opens the choice with it as the
    // search text; the box itself only shows the chosen product.
    if (Event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(Event)->text();
      if (!text.isEmpty() && text.at(0).isPrint()) {
        Open(r, text.toStdString());
        return true;
      }
    }
  }
  return false;
}
