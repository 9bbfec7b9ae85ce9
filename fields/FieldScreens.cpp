/*
 * Registers the screens of the whole field area in one call. The Register functions of the
 * separate parts run first, and the grower-analysis edit form is then added here, because it is
 * opened through its table and not built directly.
 */
#include "fields/FieldScreens.h"

#include <QWidget>

#include "fields/FeltScreens.h"
#include "fields/MyGrenvakta.h"
#include "fields/TeigScreens.h"
#include "fields/graphs/FieldGraphScreens.h"
#include "fields/export/ExportScreens.h"
#include "fields/grenvakta/GrenvaktaScreens.h"
#include "fields/import/FeltImport.h"
#include "fields/middel/MiddelForms.h"
#include "fields/middel/MiddelScreens.h"
#include "fields/spray/SproytViews.h"
#include "fields/spray/SproytEdit2.h"
#include "fields/NotatForms.h"
#include "fields/spray/SproytEdit.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterFields() {
  RegisterPlotScreens();
  RegisterFeltScreens();
  RegisterCropNoteScreens();
  RegisterMiddelScreens();
  RegisterMiddelChooserScreens();
  RegisterSproytEditScreens();
  RegisterSproytViewScreens();
  RegisterSproytEdit2();
  RegisterGrenvaktaScreens();
  RegisterFieldGraphs();
  RegisterFieldImports();
  RegisterFieldExports();
  RegisterScreen("TGrenvaktaEdit", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    (void)Owner;
    // The table pointer is read when the screen is opened, so registration itself does not need
    // the table.
    if (!CheckWired(dBGrenvakta != nullptr, "the grower-analysis table of screen TGrenvaktaEdit"))
      return nullptr;
    TGrenvaktaProducer producer;
    producer.MedlemFp = a.P2;
    producer.MedlemsNr = a.P3;
    producer.Navn = a.Value("Navn");
    producer.Adresse = a.Value("Adresse");
    producer.Mobil = a.Value("Mobil");
    // The form is opened without an owner, and the cast gives null when the result is not a
    // widget.
    return dynamic_cast<QWidget*>(dBGrenvakta->OpenForProducer(nullptr, producer, a.Left, a.Top));
  });
}
