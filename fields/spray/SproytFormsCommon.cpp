// What the two edit forms of a treatment share.

#include "fields/spray/SproytFormsCommon.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

#include "fields/MySproyt.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

void TSproytLoadedTreatment::Take(const TSproytRecord& Loaded) {
  // The record is kept as raw bytes, so writing it back restores every field exactly, including
  // those no control shows.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&Loaded);
  Record.assign(bytes, bytes + sizeof(TSproytRecord));
  Links.clear();
  // Cleared first, so a second call cannot keep the former links. It stays false for an unnumbered
  // treatment or a failed read, which tells "not known" from "no links".
  LinksKnown = false;
  if (Loaded.Header.RecNo > 0 && dBSproytLink != nullptr)
    LinksKnown = dBSproytLink->GetFieldLinks(Loaded.Header.RecNo, Links);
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
  // The buttons are asked in turn; with none of these three checked the effect is 0, not rated.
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
      // True tells an event filter to stop the event, so the box does not handle it as well.
      return true;
    }
    // A character typed in a product box opens the choice with it as the
    // search text; the box itself only shows the chosen product.
    if (Event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(Event)->text();
      // Keys without printable text, such as Tab, Backspace and the arrows, fall through and keep
      // their normal use.
      if (!text.isEmpty() && text.at(0).isPrint()) {
        Open(r, text.toStdString());
        return true;
      }
    }
  }
  return false;
}
