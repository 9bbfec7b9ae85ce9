#pragma once
// TEDI_ItemOversikt: the EDI order workbench. It lists the lines of the
// buyers' EDI order messages received in a period (one line per ordered
// item), and from it the office fetches new messages (COOP and ICA files
// through the EDI file exchange, ZADO orders through the buyers' web
// service), checks and corrects the lines, marks them ready, sends the
// order response, locks ZADO orders for packing, and turns the lines into
// customer orders and one waybill.
//
// The list is the EDI line table's list 1002, view 11 (EDIItemRecord.h):
// the period of the message date, "A" for delivered lines too, the sales
// organisation and the handling packing house. Each line's tag is the
// format of its message. The screen "TEDI_ItemOversikt" opens it with P3
// and P4 the first and last day (0: today - 30 and the first day of the
// month three months ahead).
//
// The work behind its larger buttons lives beside it: the line dialog
// (EdiLineDialogs.h), the orders and the waybill made from lines
// (EdiOrdersFromLines.h), and the import, order responses and web-service
// exchange (EdiWorkbenchSteps.h), which see the workbench as a
// TEdiWorkbench.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "orders/edi/EdiWorkbenchSteps.h"
#include "ui/forms/udBForm.h"

class QPlainTextEdit;
class QWidget;
class TBestillingEDIMainForm;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TPakkeriCombo;
struct TEDIItemRecord;
struct TScreenArgs;

inline constexpr const char* EdiWorkbenchScreen = "TEDI_ItemOversikt";

// The workbench's list of EDI lines and the columns it relies on.
namespace EdiWorkbenchList {
inline constexpr std::int16_t ViewType = 1002;
inline constexpr std::int16_t ViewNo = 11;
// The lines of one message (L1), or of an order number ("A||||<number>").
inline constexpr std::int16_t MessageViewNo = 101;
inline constexpr std::int32_t OrderNoColumn = 1;
inline constexpr std::int32_t DateColumn = 4;
inline constexpr std::int32_t ReadyColumn = 13;
inline constexpr std::int32_t ConfirmedColumn = 14;
inline constexpr std::int32_t LoadIdColumn = 15;
}  // namespace EdiWorkbenchList

// Whether this build has the developer option (the workbench's "Debug mode:
// Skip Connection", which takes the web-service steps' debug answers
// instead of calling the service). Release builds never have it.
bool EdiDeveloperBuild();

class TEDI_ItemOversikt : public TdBForm, public TEdiWorkbench {
  Q_OBJECT
 public:
  // FromDay, ToDay the period (0: the defaults).
  TEDI_ItemOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay, std::int32_t ToDay);
  TEDI_ItemOversikt(QWidget* Owner, const TScreenArgs& Args);

  // ---- controls ----
  TMyDate* Date1;
  TMyDate* Date2;
  TMyCheck* CShowAll;  // "Vis ordrer som er levert (ant levert på bestilling > 0)"
  TMyLabel* LSalgOrg;
  TFKLookup* FKSalgOrg;  // "SS"
  TMyBitBtn* BtnUpdate;
  TMyLabel* LPakkeri;  // "Håndteres av"
  TPakkeriCombo* ComboPakkeri;
  TMyBitBtn* BtnSetHandleBy;
  QWidget* GCoop;  // "COOP": "Hent bestilling"
  TMyBitBtn* BtnGetFTPOrder;
  QWidget* GZado;  // "ZADO": "Oppsett", "Hent data"
  TMyBitBtn* BtnSetupFTP;
  TMyBitBtn* BtnHentZadoBestilling;
  TMyBitBtn* BtnLagBestilling;
  TMyBitBtn* BtnLagFraktBrev;
  TMyBitBtn* BtnShowBestilling;
  TMyBitBtn* BtnShowFraktbrev;
  TMyBitBtn* BtnConfirmation;
  TMyBitBtn* BtnMarkAsOK;
  TMyBitBtn* BtnSetPaymentRef;
  TMyBitBtn* BtnLockOrder;
  TMyBitBtn* BtnShowCode;
  TMyBitBtn* BtnEDIEdit;
  TMyBitBtn* BtnReload;
  TMyBitBtn* BtnLagInnmeldinger;
  TMyBitBtn* BtnZadoImportLasteData;  // no action; always hidden
  TMyCheck* CExpand;                  // opens the test panel
  // The test panel.
  QWidget* TestPanel;
  TMyEdit* EFTPIdx;
  TMyBitBtn* BtnManuellImportBestilling;  // "ALLE: Import bestilling"
  TMyBitBtn* BtnTest;                     // "Test Timeout"
  TMyBitBtn* BtnEmptyMemo;                // "Tøm Memo"
  QPlainTextEdit* Memo3;
  TMyCheck* CDebugSkipConnection = nullptr;  // developer builds only
  // The notes.
  QPlainTextEdit* MMerknad;
  TMyBitBtn* MyBitBtn1;  // "Utklippstavle"

  // The packing house whose lines are listed (0: all).
  std::int64_t HandledByGLN() const { return handledByGln_; }
  // The list's filter text: "A" or "", the sales organisation, "", the GLN.
  std::string ListFilter() const;

  // ---- TEdiWorkbench ----
  QWidget* Window() override { return this; }
  void AddMessage(const QString& Text) override;
  std::vector<std::int32_t> SelectedLines() const override;
  void UnselectAll() override;
  bool DebugSkipConnection() const override;
  void RefreshList() override;
  std::int32_t CurrentLine() const override;
  std::vector<std::int32_t> SelectMatching(int Column, const QString& Text) override;
  void InsertLine(std::int32_t Fp, const std::string& LineText) override;
  void ReplaceLine(std::int32_t Fp, const std::string& LineText, bool Select) override;
  bool TestPanelOpen() const override;
  QString TestText() const override;
  void SetTestText(const QString& Text) override;

  // The button states from the selection.
  void UpdateButtons();
  // The packing house chosen in the combo: the list is loaded again.
  void ComboPakkeriChange();
  // The file the exchange form downloaded: imported with its current
  // profile; true when the import took it.
  bool ImportEDIFile(TBestillingEDIMainForm* Form, const std::string& FileName);

  // ---- buttons ----
  void BtnGetFTPOrderClick();
  void BtnSetupFTPClick();
  void BtnManuellImportBestillingClick();
  void CExpandClick();
  void MyBitBtn1Click();
  void BtnShowCodeClick();
  void BtnEDIEditClick();
  void BtnReloadClick();
  void BtnMarkAsOKClick();
  void BtnSetPaymentRefClick();
  void BtnSetHandleByClick();
  void BtnLagInnmeldingerClick();
  void BtnLagBestillingClick();
  void BtnLagFraktBrevClick();
  void BtnShowBestillingClick();
  void BtnShowFraktbrevClick();

  // ---- helpers the line dialogs and the order making use ----
  // The EDI line of the grid's line (read through the table); false when
  // it cannot be read.
  bool ReadLine(std::int32_t LineNr, TEDIItemRecord& Line) const;
  // Saves the line with the list's view and puts the line the server
  // returns in its place; false when the save was refused.
  bool SaveLine(TEDIItemRecord& Line);
  // Makes the line of this record number the only selected and current
  // line (nothing when the list does not show it).
  void SelectOnly(std::int32_t Fp) override;
  // The grid's lines of the selection, in list order.
  std::vector<std::int32_t> SelectedLineNumbers() const;

  // ---- TdBForm ----
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  void BuildControls();
  void ApplyLogin();
  void Connect();
  // The view buttons switched by UpdateButtons.
  std::vector<TMyBitBtn*> ActionButtons() const;

  bool building_ = true;
  // The mixed-organisation notice was logged for the current selection.
  bool mixedShown_ = false;
  std::int64_t handledByGln_ = 0;
};

// Registers the workbench as the screen "TEDI_ItemOversikt" (the menu map's
// "MenuEDI" and "@EdiOrder", and the start command "EDI_Order").
void RegisterEdiWorkbenchScreens();
// The workbench and its line dialog for the layout check.
void RegisterEdiWorkbenchFormsForLayout();
