// The exit rows of the grading queue form and their price groups.
// (Simple first bodies: the rows' kg fields and the clearing of the rows.)

#include <QGridLayout>

#include "sorting/queue/SorteringBaseQueForm.h"
#include "ui/forms/Myedits.h"

void TSorteringBaseQueForm::CreateExitRows() {
  auto* grid = new QGridLayout(GPrisGruppe);
  for (int i = 1; i <= QueueExitRows; ++i) {
    auto& row = Exits[i - 1];
    row.EGr = new TMyEdit(GPrisGruppe);
    row.EGr->setObjectName(QString("EGr%1").arg(i));
    row.EGr->SetTag(1015);
    row.EKg = new TMyEdit(GPrisGruppe);
    row.EKg->setObjectName(QString("EKg%1").arg(i));
    row.EKg->SetTag(i);
    row.Pro = new TMyLabel(GPrisGruppe);
    row.Pro->setObjectName(QString("Pro%1").arg(i));
    const int r = (i - 1) % 13, c = (i - 1) / 13 * 3;
    grid->addWidget(row.EGr, r, c);
    grid->addWidget(row.EKg, r, c + 1);
    grid->addWidget(row.Pro, r, c + 2);
  }
}

void TSorteringBaseQueForm::ClearExits() {
  ClearExitMarks();
  for (int i = 1; i <= QueueExitRows; ++i) {
    auto& row = Exits[i - 1];
    if (i <= 23) {
      if (row.EGr) row.EGr->clear();
      if (row.EKg) row.EKg->clear();
      if (row.Pro) row.Pro->clear();
      row.MachineExit = -1;
      row.Klasse = 0;
      RunningSorting.Utgang[i - 1] = TSorteringUtgang{};
    } else if (!row.Fixed) {
      if (row.EKg) row.EKg->clear();
      if (row.Pro) row.Pro->clear();
      row.MachineExit = -1;
      RunningSorting.Utgang[i - 1].Antall = 0;
      RunningSorting.Utgang[i - 1].Kg = 0;
    }
  }
}

void TSorteringBaseQueForm::ClearExitMarks() {
  for (auto& row : Exits) row.ClassSeen = false;
}

void TSorteringBaseQueForm::SetExitClass(int, const std::string&, std::int32_t, std::int32_t,
                                         std::int32_t) {}
void TSorteringBaseQueForm::ChooseExitPriceGroup(int) {}
void TSorteringBaseQueForm::LoadExitMap() {}
void TSorteringBaseQueForm::SaveExitMap() {}
void TSorteringBaseQueForm::BookExitOutput(int, bool) {}
void TSorteringBaseQueForm::BookProducedItems() {}

void TSorteringBaseQueForm::ClearExitKg() {
  for (int i = 1; i <= QueueExitRows; ++i) SetExitKg(i, 0);
}

std::string TSorteringBaseQueForm::RemoveExitsAtFinish() { return {}; }

void TSorteringBaseQueForm::StartExitsForNewBatch() {
  for (int i = 1; i <= QueueExitRows; ++i) {
    auto& u = RunningSorting.Utgang[i - 1];
    const auto& row = Exits[i - 1];
    u.PrisGruppe = row.PrisGruppe;
    if (row.EGr) u.PrisGruppeNavn.set(row.EGr->text().toStdString());
    u.Antall = 0;
    u.Kg = 0;
    u.Klasse = static_cast<std::uint8_t>(row.Klasse);
  }
}

double TSorteringBaseQueForm::ExitKg(int Row) const {
  if (Row < 1 || Row > QueueExitRows || !Exits[Row - 1].EKg) return 0;
  return Exits[Row - 1].EKg->GetFloat();
}

void TSorteringBaseQueForm::SetExitKg(int Row, double Kg) {
  if (Row < 1 || Row > QueueExitRows || !Exits[Row - 1].EKg) return;
  if (Kg == 0)
    Exits[Row - 1].EKg->clear();
  else
    Exits[Row - 1].EKg->SetFloat(Kg);
}

void TSorteringBaseQueForm::BtnResetAndStartClick() {}
void TSorteringBaseQueForm::BtnRemoveVarerClick() {}
