/*
 * Builds three modeless-agnostic input forms in code: captions, controls and fixed pixel positions
 * are set in the constructors, and the caller reads the chosen values straight from the public
 * controls. Each constructor follows one order: names and captions, then the controls, then the
 * button row, which also fixes the form's size, and last the centring on the owner. The replace
 * dialog is the one with behaviour of its own: its radio buttons call ModeChanged, which asks Mode
 * for the choice and adapts the two text fields to it.
 */
#include "archive/DocNodeDialogs.h"

#include <QVBoxLayout>

#include "archive/MyDoc.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// The OK/Cancel buttons at the bottom of a dialog of this size.
void PlaceButtons(TOverlappedEditForm* Form, int Width, int Height, const char* Ok) {
  Form->resize(Width, Height);
  // Both buttons are placed from the size passed in. For 304 by 224, Cancel lands at x 8 and OK at
  // x 204, both at y 191, which leaves 8 pixels free below and at the sides.
  Form->BtnCancel->setGeometry(8, Height - 33, 92, 25);
  Form->BtnOK->setGeometry(Width - 100, Height - 33, 92, 25);
  // One text serves all three languages here, so a dialog that wants a translated button sets its
  // captions again after this call.
  Form->BtnOK->SetCaptions(Ok, Ok, Ok);
  Form->BtnOK->SetLan(CurrentLan);
  Form->BtnOK->setDefault(true);
}

TMyLabel* Label(QWidget* Parent, const char* Name, const std::string& No, const std::string& En,
                int X, int Y) {
  // The third caption repeats the first, so a text that differs in the third language cannot go
  // through this helper.
  auto* l = new TMyLabel(No, En, No, Parent);
  l->setObjectName(Name);
  l->move(X, Y);
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------

TDocTreeReplicateNodeDlg::TDocTreeReplicateNodeDlg(QWidget* Owner, TdbDoc* Table, std::int32_t Fp)
    : TOverlappedEditForm(Owner) {
  setObjectName("DocTreeReplicateNodeDlg");
  SetLanCaptions("Replisering", "Replication", "Replisering");
  // The count leaves out the node itself, hence the + 1 in the text below: 4 records below give "5
  // records for replication". Without a table the count is 0 and the text says 1.
  const std::int32_t below = Table != nullptr ? Table->CountNodesBelow(Fp) : 0;
  const std::string info = LanString(
      CurrentLan, "¦Marker¦Mark¦¦ " + std::to_string(below + 1) +
                      " ¦poster for replisering¦records for replication¦¦");
  // LanString has already picked the language, so the same finished text goes in for both.
  LInfo = Label(this, "LInfo", info, info, 12, 10);
  GTask = new TMyGroup("Utfør", "Task", "Utfør", this);
  GTask->setObjectName("GTask");
  GTask->setGeometry(12, 34, 280, 70);
  auto* task = new QVBoxLayout(GTask);
  RSetFlag = new TMyRadio("Sett replikasjonsflagg", "Ser replication flag", "Sett replikasjonsflagg", GTask);
  RSetFlag->setObjectName("RSetFlag");
  RClrFlag = new TMyRadio("Fjern replikasjonsflag", "Remove replication flag", "Fjern replikasjonsflag", GTask);
  RClrFlag->setObjectName("RClrFlag");
  // The two radio buttons share GTask as parent, so Qt lets one be checked at a time; checking
  // this one gives the dialog a definite task from the start.
  RSetFlag->setChecked(true);
  task->addWidget(RSetFlag);
  task->addWidget(RClrFlag);
  GTaskOn = new TMyGroup("Utfør operasjon på", "Do task on", "Utfør operasjon på", this);
  GTaskOn->setObjectName("GTaskOn");
  GTaskOn->setGeometry(12, 110, 280, 70);
  auto* on = new QVBoxLayout(GTaskOn);
  CDocuments = new TMyCheck("Dokumenter", "Documents", "Dokument", GTaskOn);
  CDocuments->setObjectName("CDocuments");
  CDocuments->setChecked(true);
  CFiles = new TMyCheck("Filer", "Files", "Filer", GTaskOn);
  CFiles->setObjectName("CFiles");
  on->addWidget(CDocuments);
  on->addWidget(CFiles);
  PlaceButtons(this, 304, 224, "");
  // Replaces the single caption PlaceButtons gave the button, so this must come after that call;
  // SetLan is then run again for the new captions.
  BtnOK->SetCaptions("Fortsett", "Continue", "Fortset");
  BtnOK->SetLan(CurrentLan);
  CentreOnOwnerForm(this, Owner);
}

// ---------------------------------------------------------------------------

TDocTrimNodes::TDocTrimNodes(QWidget* Owner, const std::string& NodeText)
    : TOverlappedEditForm(Owner) {
  setObjectName("DocTrimNodes");
  SetLanCaptions("Trim noder", "Trim nodes", "Trim nodar");
  // The node's text is data, not a caption, so it is the same in each language.
  LDoc = Label(this, "LDoc", NodeText, NodeText, 12, 10);
  LText = Label(this, "LText", "Slette tomme undernoder", "Delete empty subnodes", 12, 36);
  CRecursive = new TMyCheck("Rekursivt", "Recursive", "Rekursivt", this);
  CRecursive->setObjectName("CRecursive");
  CRecursive->move(12, 62);
  PlaceButtons(this, 304, 130, "OK");
  CentreOnOwnerForm(this, Owner);
}

// ---------------------------------------------------------------------------

TDlgDocReplaceText::TDlgDocReplaceText(QWidget* Owner, const std::string& NodeText)
    : TOverlappedEditForm(Owner) {
  setObjectName("DlgDocReplaceText");
  SetLanCaptions("Bytt tekst i undernoder", "Replace text in subnodes", "Bytt tekst i undernodar");
  LDoc = Label(this, "LDoc", NodeText, NodeText, 12, 10);
  LFindText = Label(this, "LFindText", "Finn tekst", "Search text", 12, 40);
  EFindText = new TMyEdit(this);
  EFindText->setObjectName("EFindText");
  EFindText->setGeometry(130, 36, 220, 21);
  LReplaceText = Label(this, "LReplaceText", "Bytt ut med", "Replace with", 12, 68);
  EReplaceText = new TMyEdit(this);
  EReplaceText->setObjectName("EReplaceText");
  EReplaceText->setGeometry(130, 64, 220, 21);
  // Both fields start empty, whatever the edit control holds when it is made.
  EFindText->clear();
  EReplaceText->clear();
  GMode = new TMyGroup("Operasjon", "Mode", "Operasjon", this);
  GMode->setObjectName("GMode");
  GMode->setGeometry(12, 94, 338, 150);
  auto* modes = new QVBoxLayout(GMode);
  // Makes one mode button inside GMode. A change of choice toggles two buttons, the old one off
  // and the new one on; the test on the flag makes ModeChanged run once for it.
  auto radio = [&](const char* name, const char* no, const char* en) {
    auto* r = new TMyRadio(no, en, no, GMode);
    r->setObjectName(name);
    modes->addWidget(r);
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ModeChanged();
    });
    return r;
  };
  RStarts = radio("RStarts", "Bytt ut tekst som tarter med", "Replace text which starts with");
  RInneholder = radio("RInneholder", "Bytt ut tekst som inneholder", "Replace text witch contains");
  REnds = radio("REnds", "Bytt ut tekst som slutter med", "Replace text which ends with");
  RInsert = radio("RInsert", "Legg til tekst før", "Insert before");
  RAdd = radio("RAdd", "Legg til tekst etter", "Add text after");
  // Must stay after the five buttons, the find label and the replacement field are made: checking
  // the button fires toggled at once, and ModeChanged and Mode then use those members.
  RStarts->setChecked(true);
  CRecursive = new TMyCheck("Rekursivt", "Recursive", "Rekursivt", this);
  CRecursive->setObjectName("CRecursive");
  CRecursive->move(12, 250);
  PlaceButtons(this, 362, 316, "OK");
  CentreOnOwnerForm(this, Owner);
}

// RStarts is not tested, since 0 is both its value and the fallback.
std::int32_t TDlgDocReplaceText::Mode() const {
  if (RInneholder->isChecked()) return 1;
  if (REnds->isChecked()) return 2;
  if (RInsert->isChecked()) return 3;
  if (RAdd->isChecked()) return 4;
  return 0;
}

// In modes 3 and 4 the find field holds the text to insert, so its label changes and the
// replacement field is locked. Text already typed there is kept and can be edited again after a
// return to modes 0 to 2.
void TDlgDocReplaceText::ModeChanged() {
  const std::int32_t mode = Mode();
  if (mode == 3 || mode == 4) {
    const char* text = mode == 3 ? "Sett inn før" : "Sett inn etter";
    LFindText->SetCaptions(text, text, text);
    EReplaceText->setReadOnly(true);
  } else {
    LFindText->SetCaptions("Finn tekst", "Search text", "Finn tekst");
    EReplaceText->setReadOnly(false);
  }
  LFindText->SetLan(CurrentLan);
  // The label stands at a fixed position outside any layout, so it has to be resized by hand when
  // its text changes length.
  LFindText->adjustSize();
}

#include "moc_DocNodeDialogs.cpp"
