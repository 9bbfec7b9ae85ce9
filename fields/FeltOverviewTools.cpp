/*
 * Turns a member search into a record number and a selected field line into an open spraying
 * journal, with 0 or null when nothing comes of it.
 */
#include "fields/FeltOverviewTools.h"

#include "foundation/entity/dBView.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

std::int32_t ChooseFieldGrower(TEntityWindow* Owner) {
  if (!dBMedlem) return 0;
  TMedlemRecord m{};
  if (dBMedlem->SelectMedlem(Owner, true, &m, 0) && m.Header.RecNo > 0) return m.Header.RecNo;
  return 0;
}

QWidget* OpenFieldSpraying(QWidget* Owner, TView* View, std::int32_t Year) {
  if (!View->RequireOneSelected(Owner->windowTitle().toStdString())) return nullptr;
  std::int32_t line = -1, fp = 0;
  // Starting from line -1 finds the first selected line, the only one after the check above.
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return nullptr;
  TScreenArgs a;
  a.Table = TableList.Find("Sproyt");
  a.ViewType = 1003;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = fp;
  a.P4 = Year;
  a.Options = {"SortColumn=2"};
  a.Left = 70;
  a.Top = 70;
  return OpenScreen("TSproytOversiktForFelt", Owner, a);
}
