// The new-system-id dialog of the record-id rebuild.

#include "shell/admin/DBaseNewSysId.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <cstdio>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"

namespace {

// The system id as a 20-character right-aligned text.
std::string SystemIdText() {
  char text[32];
  std::snprintf(text, sizeof text, "%20u", static_cast<unsigned>(SystemId));
  return text;
}

}  // namespace

// Builds the controls, then fills in the id and the texts. Each control gets a parent, which
// deletes it in Qt's manner, so the class needs no destructor for them.
TDBaseNewSysId::TDBaseNewSysId(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("DBaseNewSysId");
  SetLanCaption(1, "Ny system-ID");
  SetLanCaption(2, "New system ID");
  SetLanCaption(3, "Ny system-ID");
  SetCaption(LanText("¦Ny system-ID¦New system ID¦Ny system-ID"));
  resize(560, 330);
  Panel1->setGeometry(8, 8, 544, 280);
  BtnCancel->move(8, 296);
  BtnOK->move(88, 296);

  auto* grid = new QVBoxLayout(Panel1);
  LSysID = new TMyLabel(Panel1);
  LSysID->setObjectName("LSysID");
  LInfo = new TMyLabel(Panel1);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  GroupBox1 = new TMyGroup("Hva skal oppdateres ?", "What to update ?", "Hva skal oppdateres ?", Panel1);
  GroupBox1->setObjectName("GroupBox1");
  auto* group = new QGridLayout(GroupBox1);
  CAll = new TMyRadio("Alle poster", "All records", "Alle poster", GroupBox1);
  CAll->setObjectName("CAll");
  COwnRecs = new TMyRadio("Bare poster som tilhører dette systemet",
                          "Only records which belongs to this system",
                          "Bare poster som tilhører dette systemet", GroupBox1);
  COwnRecs->setObjectName("COwnRecs");
  COwnRecs->setChecked(true);
  LID = new TMyLabel("Ny ID", "New ID", "Ny ID", GroupBox1);
  LID->setObjectName("LID");
  EID = new TMyEdit(GroupBox1);
  EID->setObjectName("EID");
  group->addWidget(CAll, 0, 0, 1, 2);
  group->addWidget(COwnRecs, 1, 0, 1, 2);
  group->addWidget(LID, 2, 0);
  group->addWidget(EID, 2, 1);
  grid->addWidget(LSysID);
  grid->addWidget(LInfo);
  grid->addWidget(GroupBox1);
  grid->addStretch(1);

  // 1. The installation's system id.
  EID->SetStr(std::to_string(SystemId));
  // 2. The texts (language 3 keeps the design captions).
  const std::string id = SystemIdText();
  LSysID->SetCaptions("Din system ID er  " + id, "Your System ID is  " + id, "System ID");
  LInfo->SetCaptions(
      "PostID er sammensatt av en SystemID som er unikt for hvert program og et løpenummer\n"
      "PostID er brukt for å replisere / kopiere data mellom systemer.\n"
      "Alle nye poster laget i et system vil få ny PostID basert på SystemID.\n"
      "Når en importerer en post vil den overskrive en eksisterende post hvis de har\n"
      "samme PostID.",
      "RecordID is constructed from the SystemID which is uniq for each system and an increasing "
      "number\n"
      "RecordID is used when replicating / copying data between systems.\n"
      "All new records in a system will get a new RecordID based on the SystemID.\n"
      "When an record is imported it will overwrite an existing record if they have\n"
      "the same RecordID",
      "Info");
  // Has to come after the SetCaptions calls, since it copies the captions stored there into the
  // visible labels.
  ApplyLanguage(CurrentLan);
  AnchorAtCurrentSize(this);
}

// Shows the stored caption of LSysID and LInfo in the given language; a number outside 1 to 3,
// such as 0 or 4, falls back to language 1. The other controls are not touched.
void TDBaseNewSysId::ApplyLanguage(int Lan) {
  for (TLanCaptions* c : std::initializer_list<TLanCaptions*>{LSysID, LInfo}) {
    const std::string& text = c->Caption(Lan >= 1 && Lan <= 3 ? Lan : 1);
    // The loop sees the labels through their TLanCaptions base, so the comparison finds which
    // label to set the text on.
    if (c == LSysID)
      LSysID->setText(QString::fromStdString(text));
    else
      LInfo->setText(QString::fromStdString(text));
  }
}

// Parses into 64 bits so that a number too large for 32 bits can be told from a valid one:
// "4294967295" is accepted, "4294967296" and "-1" are refused. Id keeps its old value when the
// result is false, so the caller must test the result first.
bool TDBaseNewSysId::NewId(std::uint32_t& Id) const {
  std::int64_t value = 0;
  // The parse has to stand first: value is tested only once it has been filled.
  if (!ParseInt64Text(TrimText(EID->GetStr()), value) || value < 0 || value > 0xFFFFFFFFLL) return false;
  Id = static_cast<std::uint32_t>(value);
  return true;
}

bool TDBaseNewSysId::AllRecords() const { return CAll->isChecked(); }

#include "moc_DBaseNewSysId.cpp"
