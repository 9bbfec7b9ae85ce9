/*
 * Lets the user pick a packing house, either in a modal dialog or in a combo box of a filter row,
 * and turns the choice into a GLN. Both lists come from PakkeriList(), and both rely on entry 0
 * being the own company, whose data come from OwnPakkeri(); other entries are looked up by name.
 * The dialog works out its result once, in BtnOKClick, and keeps it for the getters, while the
 * combo box looks it up at each call of ChosenGln.
 */
#include "ui/forms/VelgPakkeri.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

TVelgPakkeri::TVelgPakkeri(QWidget* Owner, const std::string& PakkeriName, bool ShowOverride)
    : TMyLanForm2(Owner) {
  setObjectName("VelgPakkeri");
  SetCaption("VelgPakkeri");
  resize(300, 150);
  Panel1->setGeometry(8, 8, 284, 109);

  LPakkeri = new TMyLabel("Pakkeri", "Packery", "", Panel1);
  LPakkeri->setObjectName("LPakkeri");
  LPakkeri->SetLan(CurrentLan);
  LPakkeri->setGeometry(8, 15, 60, 17);

  ComboPakkeri = new QComboBox(Panel1);
  ComboPakkeri->setObjectName("ComboPakkeri");
  ComboPakkeri->setEditable(true);
  // Typed text must not become an entry, since BtnOKClick gives entry 0 a meaning of its own.
  ComboPakkeri->setInsertPolicy(QComboBox::NoInsert);
  ComboPakkeri->setGeometry(72, 12, 200, 22);

  COvveride = new TMyCheck("Overstyr EDI", "EDI override", "", Panel1);
  COvveride->setObjectName("COvveride");
  COvveride->SetLan(CurrentLan);
  COvveride->setGeometry(72, 44, 200, 19);
  COvveride->setChecked(false);
  // The override box is for the developer user code only.
  const std::string developer = ViewDeveloperUserCode();
  // The blank test keeps a blank developer code from matching a user whose code is blank too.
  COvveride->setVisible(ShowOverride && !StrIsBlank(developer) &&
                        TrimText(CurrentUser.Code.get()) == TrimText(developer));

  // The packing houses by name as the server lists them: the own company
  // first.
  for (const TPakkeri& p : PakkeriList()) ComboPakkeri->addItem(QString::fromStdString(p.Name));
  // Qt selects the first entry added to an empty box, which here would preselect the own company.
  ComboPakkeri->setCurrentIndex(-1);
  ComboPakkeri->setEditText(QString());
  if (!StrIsBlank(PakkeriName)) {
    // Only that exact name is selected; another leaves no selection.
    const int index = ComboPakkeri->findText(QString::fromStdString(PakkeriName),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    ComboPakkeri->setCurrentIndex(index);
  }

  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  CentreOnOwnerForm(this, Owner);
}

void TVelgPakkeri::BtnOKClick() {
  // The old result goes first, so a blank or unknown name leaves 0, an empty name and false.
  gln_ = 0;
  name_.clear();
  own_ = false;
  const int index = ComboPakkeri->currentIndex();
  const std::string text = ComboPakkeri->currentText().toStdString();
  // The current index stands for the text only while the field shows that
  // item; a name typed over it is resolved by name.
  if (index == 0 && text == ComboPakkeri->itemText(0).toStdString()) {
    const TPakkeri& own = OwnPakkeri();
    gln_ = own.Gln;
    name_ = own.Name;
    own_ = true;
    return;
  }
  const TPakkeriSource& source = PakkeriSource();
  std::int64_t gln = 0;
  if (StrIsBlank(text) || !source.FindGLN || !source.FindGLN(text, gln)) return;
  gln_ = gln;
  name_ = text;
}

// ---------------------------------------------------------------------------
// TPakkeriCombo

TPakkeriCombo::TPakkeriCombo(QWidget* Parent) : QComboBox(Parent) {}

void TPakkeriCombo::Fill() {
  if (filled_) return;
  filled_ = true;
  clear();
  for (const TPakkeri& p : PakkeriList()) addItem(QString::fromStdString(p.Name));
  addItem(QString());
  // The blank entry is chosen last, so a box filled but not touched gives GLN 0.
  setCurrentIndex(count() - 1);
}

std::int64_t TPakkeriCombo::ChosenGln() const {
  const int index = currentIndex();
  if (index < 0) return 0;
  // With an empty server list the blank entry is itself entry 0. The count is then 1, so it is
  // read as a blank name and gives 0, not the own company.
  if (index == 0 && count() > 1) return OwnPakkeri().Gln;
  const std::string name = TrimText(itemText(index).toStdString());
  return name.empty() ? 0 : PakkeriGln(name);
}

void TPakkeriCombo::showPopup() {
  Fill();
  QComboBox::showPopup();
}

#include "moc_VelgPakkeri.cpp"
