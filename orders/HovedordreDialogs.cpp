/*
 * Lets the user pick main-order codes in one of two modal dialogs. The first fills a list of tick
 * boxes from code table "HO" while it is constructed and builds its answer from the boxes when
 * asked. The second holds a code lookup and a discount field, which are filled before it is shown
 * and read after it closes. The free functions further down create the dialog on the stack, run it
 * and write to the caller's variables only after OK, so a cancel leaves those as they were.
 */
#include "orders/HovedordreDialogs.h"

#include <QListWidget>

#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"

// ---------------------------------------------------------------------------
// TVelgHovedordrer

TVelgHovedordrer::TVelgHovedordrer(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("VelgHovedordrer");
  SetLanCaptions("Velg hovedordrer", "Choose main orders", "Vel hovudordrar");
  Panel1->hide();
  TFormBuilder f(this);
  LBHovedOrdre = new QListWidget(f.Target());
  LBHovedOrdre->setObjectName("LBHovedOrdre");
  LBHovedOrdre->setFixedSize(240, 200);
  f.Row("¦Hovedordre¦Main order¦Hovudordre¦¦", {LBHovedOrdre});
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // Must come after the list is created, since FormCreate clears and fills it at once.
  FormCreate();
}

void TVelgHovedordrer::FormCreate() {
  // Clearing first lets the list be filled again without doubles. When the code table is absent or
  // cannot be read, the list stays empty and Result gives an empty text.
  LBHovedOrdre->clear();
  if (!dBFK) return;
  TStrFpList codes;
  if (!dBFK->ListCodes("HO", codes, 101)) return;
  for (std::int32_t r = 0; r < codes.Count(); ++r) {
    const std::string code = TrimText(std::string(codes.CellView(r, 0)));
    // A blank code would show as an empty line and, if ticked, add a bare "|" to Result.
    if (code.empty()) continue;
    // Passing the list to the constructor both adds the item and makes the list its owner, so it
    // is not deleted here.
    auto* item = new QListWidgetItem(QString::fromStdString(code), LBHovedOrdre);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flag only allows ticking; Qt draws the box once a check state has been set.
    item->setCheckState(Qt::Unchecked);
  }
}

// Codes come in list order, not in the order they were ticked. With A, B and C listed and A and C
// ticked the result is "A|C|", so the separator also follows the last code.
std::string TVelgHovedordrer::Result() const {
  std::string out;
  for (int i = 0; i < LBHovedOrdre->count(); ++i) {
    const QListWidgetItem* item = LBHovedOrdre->item(i);
    if (item->checkState() == Qt::Checked) out += item->text().toStdString() + "|";
  }
  return out;
}

// ---------------------------------------------------------------------------
// TBestillingSetHovedGruppeDlg

TBestillingSetHovedGruppeDlg::TBestillingSetHovedGruppeDlg(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("BestillingSetHovedGruppeDlg");
  SetLanCaptions("Kampanje / Hovedordre", "Campaign / Main order", "Kampanje / Hovudordre");
  Panel1->hide();
  TFormBuilder f(this);
  GHovedOrdre = f.Group("¦Kampanje / Hovedordre¦Campaign / Main order¦Kampanje / Hovudordre¦¦");
  GHovedOrdre->setObjectName("GHovedOrdre");
  FKHovedOrdre = new TFKLookup(f.Target());
  FKHovedOrdre->setObjectName("FKHovedOrdre");
  FKHovedOrdre->SetFKCode("HO");
  FKHovedOrdre->setMinimumWidth(160);
  f.Row("¦Gruppe¦Group¦Gruppe¦¦", {FKHovedOrdre});
  ERabatt = new TMyEdit(f.Target());
  ERabatt->setObjectName("ERabatt");
  ERabatt->SetDataType(eReal);
  ERabatt->setFixedWidth(80);
  f.Row("¦Rabatt¦Discount¦Rabatt¦¦", {ERabatt});
  f.EndGroup();
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  CentreOnOwnerForm(this, Owner);
}

// ---------------------------------------------------------------------------
// Use from other screens

bool ChooseMainOrders(QWidget* Owner, std::string& Codes) {
  TVelgHovedordrer d(Owner);
  if (d.ShowModal() != mrOk) return false;
  Codes = d.Result();
  return true;
}

bool AskMainOrderAndDiscount(QWidget* Owner, std::string& Code, double& Discount,
                             const std::string& Caption) {
  TBestillingSetHovedGruppeDlg d(Owner);
  // The constructor has already set the dialog's own captions, so the caller's three language
  // parts must be set after it, and only when there are any.
  if (!Caption.empty())
    d.SetLanCaptions(LanString(1, Caption), LanString(2, Caption), LanString(3, Caption));
  d.FKHovedOrdre->SetItem(Code);
  d.ERabatt->SetFloat(Discount);
  // OK with a discount that is no number is refused by the form itself,
  // which stays open with what was typed.
  if (d.ShowModal() != mrOk) return false;
  // The dialog is closed but still exists until the function returns, so its fields can be read
  // here.
  Code = TrimText(d.FKHovedOrdre->Text());
  Discount = d.ERabatt->GetFloat();
  return true;
}

// Each factory builds its dialog from an owner alone, without the start values that
// AskMainOrderAndDiscount fills in.
void RegisterHovedordreDialogForms() {
  RegisterForm(
      "TVelgHovedordrer", [](QWidget* Owner) -> QWidget* { return new TVelgHovedordrer(Owner); },
      "Choosing main orders");
  RegisterForm(
      "TBestillingSetHovedGruppeDlg",
      [](QWidget* Owner) -> QWidget* { return new TBestillingSetHovedGruppeDlg(Owner); },
      "A main order and a discount");
}

#include "moc_HovedordreDialogs.cpp"
