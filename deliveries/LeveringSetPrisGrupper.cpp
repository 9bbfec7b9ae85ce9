#include "deliveries/LeveringSetPrisGrupper.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"

namespace {

inline constexpr int kTagOffice = 1014;
inline constexpr int kTagMemberFilled = 1015;

// Reads a price group into Choice; a record number of 0 (or a group that
// cannot be read) leaves it cleared.
void ReadPrisGruppe(std::int32_t Fp, TLevPrisGruppeValg& Choice) {
  Choice = TLevPrisGruppeValg();
  if (Fp <= 0 || !dBPrisGruppe) return;
  auto rec = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->GetRecord(Fp, rec.get())) return;
  Choice.Fp = rec->Header.RecNo;
  Choice.Navn = rec->Navn.get();
  Choice.Klasse = rec->Klasse;
}

TMyEdit* TaggedEdit(QWidget* Parent, const char* Name, int Width, int Tag) {
  TMyEdit* e = NamedEdit(Parent, Name, Width);
  e->SetTag(Tag);
  return e;
}

}  // namespace

TPrisGruppeChooser& LeveringPrisGruppeChooser() {
  static TPrisGruppeChooser chooser(
      "LeveringPrisGruppeChooser",
      [](QWidget* Owner, const std::string& MainGroup, std::int32_t CurrentFp, void* Record) {
        if (!CheckWired(dBPrisGruppe != nullptr, "the price-group table of the chooser"))
          return TPrisGruppeChoice::Cancelled;
        bool removed = false;
        if (dBPrisGruppe->SelectPriceGroupByMainGroup(Owner, MainGroup, CurrentFp, Record,
                                                      &removed))
          return TPrisGruppeChoice::Chosen;
        return removed ? TPrisGruppeChoice::Removed : TPrisGruppeChoice::Cancelled;
      });
  return chooser;
}

TLeveringSetPrisGrupper::TLeveringSetPrisGrupper(QWidget* Owner, double Share,
                                                 std::int32_t PrisGruppe1Fp,
                                                 std::int32_t PrisGruppe2Fp,
                                                 const std::string& MainGroup)
    : TMyLanForm2(Owner), mainGroup_(Utf8Left(MainGroup, 30)) {
  setObjectName("LeveringSetPrisGrupper");
  SetLanCaptions("Sett prisgruppe", "Set price group", "Set prisgruppe");
  resize(470, 290);
  Panel1->setGeometry(8, 8, 454, 246);
  BtnCancel->move(8, 260);
  BtnOK->move(88, 260);

  // The note, the two price groups with their sortings, the shares, what
  // to update, the second note: one below the other.
  auto* grid = new QGridLayout(Panel1);
  LInfo1 = NamedLabel(Panel1, "LInfo1",
                      "Heimepakka levering blir prisa med ei hovedprisgruppe. Eventuelt kan "
                      "levering fordeles på to prisgrupper.",
                      "Homepacked delvieries is priced with a price group, alternatively by two "
                      "weighted price groups",
                      "");
  LInfo1->setWordWrap(true);
  grid->addWidget(LInfo1, 0, 0, 1, 3);
  EPrisGruppe1 = TaggedEdit(Panel1, "EPrisGruppe1", 170, kTagOffice);
  LPrisGruppe1 = AddCaptioned(grid, 1, 0, "¦Hovedprisgruppe¦Main Price Group¦¦", EPrisGruppe1,
                              "LPrisGruppe1");
  LSortering1 = NamedLabel(Panel1, "LSortering1", "", "", "");
  grid->addWidget(LSortering1, 1, 2);
  EPrisGruppe2 = TaggedEdit(Panel1, "EPrisGruppe2", 170, kTagOffice);
  LPrisGruppe2 = AddCaptioned(grid, 2, 0, "¦Underprisgruppe¦Sub price group¦¦", EPrisGruppe2,
                              "LPrisGruppe2");
  LSortering2 = NamedLabel(Panel1, "LSortering2", "", "", "");
  grid->addWidget(LSortering2, 2, 2);
  EPr1 = TaggedEdit(Panel1, "EPr1", 60, kTagMemberFilled);
  EPr2 = TaggedEdit(Panel1, "EPr2", 60, kTagMemberFilled);
  auto* shares = new QHBoxLayout;
  shares->addWidget(EPr1);
  shares->addWidget(EPr2);
  shares->addStretch(1);
  LAndel = NamedLabel(Panel1, "LAndel", "¦Andel¦Part¦¦");
  LAndel->setBuddy(EPr1);
  grid->addWidget(LAndel, 3, 0);
  grid->addLayout(shares, 3, 1);

  for (TMyEdit* e : {EPrisGruppe1, EPrisGruppe2}) {
    e->SetEditable(false);
    e->SetHints("Klikk for å valge", "Click to select", "Klikk for å endra");
    e->SetLan(CurrentLan);
    e->installEventFilter(this);
  }
  for (TMyEdit* e : {EPr1, EPr2}) {
    e->SetDataType(eReal);
    e->SetDecimals(1);
    e->SetHints("Påviker avregningspris", "Affect pricing", "Påverkar avrekningspris");
    e->SetLan(CurrentLan);
  }

  Check1 = new TMyCheck("Oppdater hovedprisgruppe", "Update main price group", "", Panel1);
  Check2 = new TMyCheck("Oppdater underprisgruppe", "Update sub price group", "", Panel1);
  Check3 = new TMyCheck("Oppdater Prosentfordeling", "Update Percent Weight", "", Panel1);
  TMyCheck* checks[] = {Check1, Check2, Check3};
  const char* checkNames[] = {"Check1", "Check2", "Check3"};
  for (int i = 0; i < 3; ++i) {
    checks[i]->setObjectName(checkNames[i]);
    checks[i]->SetLan(CurrentLan);
    checks[i]->setChecked(true);
    grid->addWidget(checks[i], 4 + i, 1, 1, 2);
  }

  LInfo2 = NamedLabel(Panel1, "LInfo2", "Er underprisgruppe tom blir ev. rest andel ikke betalt",
                      "Is subgroup empty the rest will not be payed", "");
  LInfo2->setWordWrap(true);
  grid->addWidget(LInfo2, 7, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  // Both groups read by their record numbers (0: none), then shown.
  ReadPrisGruppe(PrisGruppe1Fp, groups_[0]);
  ReadPrisGruppe(PrisGruppe2Fp, groups_[1]);
  ShowPrisGruppe(0);
  ShowPrisGruppe(1);
  updatingShares_ = true;
  EPr1->SetFloat(Share);
  EPr2->SetFloat(100.0 - Share);
  updatingShares_ = false;

  // Typing one share gives the other the rest of 100.
  connect(EPr1, &QLineEdit::textEdited, this, [this] { SharesTyped(0); });
  connect(EPr2, &QLineEdit::textEdited, this, [this] { SharesTyped(1); });
  AnchorAtCurrentSize(this);
}

double TLeveringSetPrisGrupper::Share() const { return EPr1->GetFloat(); }

void TLeveringSetPrisGrupper::ShowPrisGruppe(int Index) {
  const TLevPrisGruppeValg& g = groups_[Index];
  TMyEdit* edit = Index == 0 ? EPrisGruppe1 : EPrisGruppe2;
  TMyLabel* label = Index == 0 ? LSortering1 : LSortering2;
  std::string name = g.Navn;
  // An empty main price group invites a click.
  if (Index == 0 && StrIsBlank(name))
    name = "(" + LanText("¦Klikk for å velge prisgruppe¦Click to select¦Klikk for val av prisgruppe¦¦") + ")";
  edit->SetStr(name);
  label->setText(QString::fromStdString(g.Fp > 0 ? KlasseGroupText(CurrentLan, g.Klasse) : ""));
}

void TLeveringSetPrisGrupper::SharesTyped(int Index) {
  if (updatingShares_) return;
  updatingShares_ = true;
  if (Index == 0)
    EPr2->SetFloat(100.0 - EPr1->GetFloat());
  else
    EPr1->SetFloat(100.0 - EPr2->GetFloat());
  updatingShares_ = false;
}

void TLeveringSetPrisGrupper::ChoosePrisGruppe(int Index) {
  TPrisGruppeChooser& chooser = LeveringPrisGruppeChooser();
  TLevPrisGruppeValg& g = groups_[Index == 0 ? 0 : 1];
  auto rec = std::make_unique<TPrisGruppeRecord>();
  std::memset(rec.get(), 0, sizeof *rec);
  switch (chooser(this, mainGroup_, g.Fp, rec.get())) {
    case TPrisGruppeChoice::Chosen:
      g.Fp = rec->Header.RecNo;
      g.Navn = rec->Navn.get();
      g.Klasse = rec->Klasse;
      break;
    case TPrisGruppeChoice::Removed:
      g = TLevPrisGruppeValg();
      break;
    case TPrisGruppeChoice::Cancelled:
      // The chooser may have cleared its buffer; the dialog's group stays.
      return;
  }
  ShowPrisGruppe(Index == 0 ? 0 : 1);
}

bool TLeveringSetPrisGrupper::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(Event);
    if (mouse->button() == Qt::LeftButton) {
      if (Watched == EPrisGruppe1) {
        ChoosePrisGruppe(0);
        return true;
      }
      if (Watched == EPrisGruppe2) {
        ChoosePrisGruppe(1);
        return true;
      }
    }
  }
  return TMyLanForm2::eventFilter(Watched, Event);
}

#include "moc_LeveringSetPrisGrupper.cpp"
