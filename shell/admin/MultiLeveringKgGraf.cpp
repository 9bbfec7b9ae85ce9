// The multi-system delivered-kg graph.

#include "shell/admin/MultiLeveringKgGraf.h"

#include <QBoxLayout>

#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "records/shell/AvdelingRecord.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "records/ui/ListViews.h"

// Adds the department lookup to a finished base form: the base constructor has to have set the
// layout before the row can be put into it.
TMultiLeveringKgGraf::TMultiLeveringKgGraf(QWidget* Owner)
    : TLeveringKgGraf2(Owner, false, 0) {
  setObjectName("MultiLeveringKgGraf");
  DBLookupAvdeling = new TDBLookup(this);
  DBLookupAvdeling->setObjectName("DBLookupAvdeling");
  DBLookupAvdeling->setMinimumWidth(180);
  DBLookupAvdeling->setPlaceholderText(QString::fromUtf8("(Velg pakkeri)"));
  DBLookupAvdeling->LookupInit = [](TDBLookup*, std::int32_t& TableNo, std::string& Text,
                                    std::int32_t& Fp) {
    TdbView* t = TableList.Find("Avdeling");
    TableNo = t ? t->TableNo : -1;
    Text.clear();
    Fp = 0;
  };
  DBLookupAvdeling->LookupFillList = [](TdBLookupBase*, std::int16_t, std::int16_t OversiktNr,
                                        std::uint32_t Mask, std::int32_t A1, std::int32_t A2,
                                        std::int32_t A3, const std::string& Text,
                                        TStrFpList& List) {
    TdbView* t = TableList.Find("Avdeling");
    // The list is requested only with a known table number and a server link; otherwise List is
    // left unchanged.
    if (t && t->TableNo > 0 && dBLink)
      dBLink->RequestList(t->TableNo, ListView::Filtered, OversiktNr, Mask, A1, A2, A3, Text, List,
                          true);
  };
  DBLookupAvdeling->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    ChooseDepartment(Fp);
  };
  // Index 0 puts the row above everything the base form laid out. Only a vertical box can take it,
  // so with another kind of layout no row is added.
  if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
    auto* row = new QHBoxLayout();
    row->addWidget(NamedLabel(this, "LAvdeling", "Pakkeri", "Packing house", "Pakkeri"));
    row->addWidget(DBLookupAvdeling);
    row->addStretch(1);
    main->insertLayout(0, row);
  }
}

// Turns the department into its system id: record 12 with SystemId 7 draws system 7, while 0 or an
// unreadable record leaves system at 0, which means all systems.
void TMultiLeveringKgGraf::ChooseDepartment(std::int32_t Fp) {
  TAvdelingRecord d{};
  TdbView* t = TableList.Find("Avdeling");
  std::uint32_t system = 0;
  if (Fp > 0 && t && t->RecordSize == AvdelingRecordSize && t->GetRecord(Fp, &d))
    system = d.SystemId;
  // Has to precede Draw. SingleYear also depends on it: for one and the same year it is true with
  // system 7 and false with system 0.
  SetSystemId(system);
  Draw();
}

void RegisterMultiLeveringKgGraf() {
  RegisterScreen("TMultiLeveringKgGraf", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TMultiLeveringKgGraf(Owner);
  });
}

#include "moc_MultiLeveringKgGraf.cpp"
