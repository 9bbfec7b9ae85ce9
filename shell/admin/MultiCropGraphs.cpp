// The multi-system crop graphs.

#include "shell/admin/MultiCropGraphs.h"

#include <QGridLayout>

#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "foundation/net/dBLink.h"
#include "records/shell/AvdelingRecord.h"
#include "records/ui/ListViews.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The department lookup of a graph, in the place of the sales
// organisation; Chosen gets the record number chosen.
TDBLookup* DepartmentLookup(TCropGraphForm* Graph, std::function<void(std::int32_t)> Chosen) {
  // The lookup is a child of GVelg, which owns it; the returned pointer is for access only and
  // must not be deleted by the caller.
  auto* lookup = new TDBLookup(Graph->GVelg);
  lookup->setObjectName("DBLookupAvdeling");
  lookup->setMinimumWidth(140);
  lookup->setPlaceholderText(QString::fromUtf8("(Velg pakkeri)"));
  // Starts with no text and record 0, that is, nothing chosen. The table is looked up at each call
  // rather than captured, and -1 stands for a table that is not registered.
  lookup->LookupInit = [](TDBLookup*, std::int32_t& TableNo, std::string& Text, std::int32_t& Fp) {
    TdbView* t = TableList.Find("Avdeling");
    TableNo = t ? t->TableNo : -1;
    Text.clear();
    Fp = 0;
  };
  lookup->LookupFillList = [](TdBLookupBase*, std::int16_t, std::int16_t OversiktNr,
                              std::uint32_t Mask, std::int32_t A1, std::int32_t A2, std::int32_t A3,
                              const std::string& Text, TStrFpList& List) {
    TdbView* t = TableList.Find("Avdeling");
    // Without a table number or a server link no request is sent and List stays as it came in.
    if (t && t->TableNo > 0 && dBLink)
      dBLink->RequestList(t->TableNo, ListView::Filtered, OversiktNr, Mask, A1, A2, A3, Text, List,
                          true);
  };
  // Chosen is copied into the callback because it is called long after this function has returned.
  lookup->LookupChange = [Chosen](TDBLookup*, const std::string&, std::int32_t Fp) { Chosen(Fp); };
  // Hidden rather than deleted, so the graph's own pointers to these controls stay valid.
  Graph->LSalgsOrg->hide();
  Graph->FKSalgsOrg->hide();
  Graph->VelgGrid->addWidget(NamedLabel(Graph->GVelg, "LAvdeling", "Pakkeri", "Packing house",
                                        "Pakkeri"),
                             4, 0);
  Graph->VelgGrid->addWidget(lookup, 4, 1);
  return lookup;
}

// The department's name and system number; false when it cannot be read.
bool ReadDepartment(std::int32_t Fp, std::string& Name, std::uint32_t& SystemId) {
  TAvdelingRecord d{};
  TdbView* t = TableList.Find("Avdeling");
  // GetRecord fills d through an untyped pointer, so the table's record size must match before the
  // call. On false, Name and SystemId are left as the caller set them.
  if (Fp <= 0 || !t || t->RecordSize != AvdelingRecordSize || !t->GetRecord(Fp, &d)) return false;
  Name = d.Navn.get();
  SystemId = d.SystemId;
  return true;
}

}  // namespace

TMultiFruktAlderGraf::TMultiFruktAlderGraf(QWidget* Owner) : TFruktAlderGraf(Owner) {
  setObjectName("MultiFruktAlderGraf");
  DBLookupAvdeling = DepartmentLookup(this, [this](std::int32_t Fp) { ChooseDepartment(Fp); });
}

// When the record cannot be read, Fp is set to 0 while name stays empty and system 0, so the graph
// goes back to every department instead of keeping a number without a name.
void TMultiFruktAlderGraf::ChooseDepartment(std::int32_t Fp) {
  std::string name;
  std::uint32_t system = 0;
  if (!ReadDepartment(Fp, name, system)) Fp = 0;
  SetDepartment(Fp, name, system);
}

TMultiFruktProdPlan::TMultiFruktProdPlan(QWidget* Owner) : TFruktProdPlan(Owner) {
  setObjectName("MultiFruktProdPlan");
  DBLookupAvdeling = DepartmentLookup(this, [this](std::int32_t Fp) { ChooseDepartment(Fp); });
}

// Keeps the same rule as the tree-age graph: an unreadable department is passed on as 0 with an
// empty name and system 0.
void TMultiFruktProdPlan::ChooseDepartment(std::int32_t Fp) {
  std::string name;
  std::uint32_t system = 0;
  if (!ReadDepartment(Fp, name, system)) Fp = 0;
  SetDepartment(Fp, name, system);
}

// Must run before either screen is opened by name. The screen arguments are ignored, and the new
// form is handed to Owner as its Qt parent.
void RegisterMultiCropGraphs() {
  RegisterScreen("TMultiFruktAlderGraf", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TMultiFruktAlderGraf(Owner);
  });
  RegisterScreen("TMultiFruktProdPlan", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TMultiFruktProdPlan(Owner);
  });
}

#include "moc_MultiCropGraphs.cpp"
