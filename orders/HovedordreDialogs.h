#pragma once
// The two small dialogs of the main orders (campaigns) that the picking list
// uses:
//
//   TVelgHovedordrer               ticks several main-order codes of the code
//                                  table "HO"; its result is each ticked
//                                  code followed by "|"
//   TBestillingSetHovedGruppeDlg   one main-order code and a discount, which
//                                  the caller fills and reads

#include <string>

#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QListWidget;
class QWidget;

// What other screens (the picking list) use of these dialogs:
//
// ChooseMainOrders shows the main-order picker modally. True after OK, with
// Codes each ticked code followed by "|" (empty when none is ticked); false
// after Cancel or the close box, Codes unchanged.
bool ChooseMainOrders(QWidget* Owner, std::string& Codes);
// AskMainOrderAndDiscount shows the main-order and discount dialog modally,
// filled with Code and Discount (per cent). True after OK, with the chosen
// code and the typed discount (a blank discount is 0); a discount that is
// no number is refused with a message and the dialog stays open. False
// after Cancel or the close box, both unchanged. Caption (a triple-language
// text) names what the dialog is asked for; empty keeps the dialog's own.
bool AskMainOrderAndDiscount(QWidget* Owner, std::string& Code, double& Discount,
                             const std::string& Caption = {});
// Registers both dialogs with the form registry (the layout check).
void RegisterHovedordreDialogForms();

class TVelgHovedordrer : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TVelgHovedordrer(QWidget* Owner = nullptr);

  QListWidget* LBHovedOrdre = nullptr;  // one checkable line per main-order code

  // Fills the list with the codes of the code table "HO".
  void FormCreate();
  // Every ticked code followed by "|"; empty when none is ticked.
  std::string Result() const;
};

class TBestillingSetHovedGruppeDlg : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TBestillingSetHovedGruppeDlg(QWidget* Owner = nullptr);

  TMyGroup* GHovedOrdre = nullptr;  // "Kampanje / Hovedordre"
  TFKLookup* FKHovedOrdre = nullptr;  // code lookup on "HO", label "Gruppe"
  TMyEdit* ERabatt = nullptr;         // a real number, label "Rabatt"
};
