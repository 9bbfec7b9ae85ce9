#pragma once
// The label designer: the edit form of a label layout ("PrintEtikett").
//
// A header with the layout's groups, title, remark, size and print
// direction; tabs of field rows (prefix, X, Y, offset, centred, font, size,
// style, colour, rotation and a font button per field), the pictures and
// barcodes, the lines, and a test print that renders the layout as it
// stands in the form. The rows are made from tables of field numbers by one
// row builder; every control is named after its kind and number ("EStr7",
// "Ex7", ...) and found again by that name when the form is made. The
// header is rows bound to the layout's fields; the rows of the tabs stand in
// grids of columns (each field's place on the printed label) and are bound
// to the layout's fields, pictures and lines the same way.

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/labels/PrintEtikettRecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QGridLayout;
class QTabWidget;
class TFKLookup;
class TMyCheck;
class TMyEdit;
class TMyRadio;

class TPrintEtikettEdit : public TBuiltEdit<TPrintEtikettRecord> {
  Q_OBJECT
 public:
  TPrintEtikettEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                    const void* Record, const std::string& Caption);

  // ---- header ("Etikett" / "Label") ----
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;  // depends on the main group
  TFKLookup* FKSalgOrg;
  TMyEdit* ETittel;
  TMyEdit* EAnmerk;
  TMyEdit* EWidth;
  TMyEdit* EHeight;
  TMyCheck* CPortrait;       // "Liggende utskrift": stores the landscape byte
  QTabWidget* Tabs = nullptr;

  // ---- one row per field in use (index: field number; empty otherwise) ----
  struct TFieldRow {
    TMyEdit* EStr = nullptr;    // prefix
    TMyEdit* Ex = nullptr;
    TMyEdit* Ey = nullptr;
    TMyEdit* EOfs = nullptr;    // only for fields whose value may stand apart
    TMyCheck* CSent = nullptr;  // centred on X
    TMyEdit* EFont = nullptr;
    TMyEdit* EFs = nullptr;     // size in points
    TMyEdit* EStil = nullptr;   // style letters
    TMyEdit* ECol = nullptr;    // colour (Windows colour value), shown as the box's colour
    TMyEdit* ERot = nullptr;    // rotation in degrees
    TMyBitBtn* BtnFont = nullptr;
  };
  std::array<TFieldRow, LabelFieldCount + 1> Rows{};

  // ---- "Innlevering" / "Vare" extras ----
  TMyEdit* EHoldbar;   // days of shelf life (field 8)
  TMyEdit* EDPakDes;   // decimals of field 65
  TMyEdit* EFPakDes;   // decimals of field 66

  // ---- "Grafikk" ----
  struct TPictureRow {
    TMyEdit* Ex = nullptr;
    TMyEdit* Ey = nullptr;
    TMyEdit* EW = nullptr;
    TMyEdit* EH = nullptr;
    TMyEdit* EDocFp = nullptr;   // record number of the archive document
    TMyEdit* EDocName = nullptr;
    TMyBitBtn* BtnFinn = nullptr;
  };
  std::array<TPictureRow, LabelPictureCount> Pictures{};
  TMyEdit* EGTIN;
  TMyEdit* EGtinX;
  TMyEdit* EGtinY;
  TMyEdit* EGtinW;
  TMyEdit* EGtinH;
  TMyBitBtn* BtnHentGtin;     // "Hent frå vareregister"
  TMyCheck* CGtinFromOrder;   // "Automatisk frå bestilling"
  std::array<TMyRadio*, 4> ROrient{};  // "0", "-90", "+90", "180"
  TMyEdit* EVektX;
  TMyEdit* EVektY;
  TMyEdit* EVektW;
  TMyEdit* EVektH;

  // ---- "Linjer" ----
  struct TLineRow {
    TMyEdit* Ex1 = nullptr;
    TMyEdit* Ey1 = nullptr;
    TMyEdit* Ex2 = nullptr;
    TMyEdit* Ey2 = nullptr;
    TMyEdit* EPen = nullptr;
  };
  std::array<TLineRow, LabelLineCount> Lines{};

  // ---- "Test" ----
  QComboBox* CBPrinter;
  TMyEdit* ELevNr;        // "LeveringsNr."
  TMyEdit* EPrisGruppe;   // "Prisgruppe"
  TMyEdit* EBestFp;       // "Bestillingfp"
  TMyBitBtn* BtnSkriv;    // "&Skriv"
  TMyBitBtn* BtnPreview;  // "Forhåndsvis"

  // Names of controls the form looked for and did not find (each reported
  // with its name, number and " not found" when the form was made).
  const std::vector<std::string>& MissingControls() const { return missing_; }

  // ---- actions ----
  // The font dialog for one row: starts from the row's font, size, colour
  // and style; on OK the row gets the choice.
  void FontButtonClick(std::int32_t FieldNo);
  // Ticking "centred" sets the offset to 0 and locks it; unticking unlocks.
  void CentredChanged(std::int32_t FieldNo);
  // The document picker for picture Index (0..2).
  void FindPicture(int Index);
  // The item search for the GTIN.
  void FetchGtin();
  // Renders the layout as it stands in the form with the test data: the
  // preview, or the chosen printer. False when nothing was printed.
  bool TestPrint(bool Preview);

 private:
  void BuildHeader();
  void BuildTabs();
  QGridLayout* FieldPage(const std::string& Caption);
  void AddFieldRow(QGridLayout* Grid, std::int32_t FieldNo);
  void FindRowControls();
  void BindRows();
  void AfterFill(const TPrintEtikettRecord& Record) override;
  TMyEdit* NumberEdit(QGridLayout* Grid, int Row, int Column, const std::string& Name, int Width, bool Float);
  void ShowColor(std::int32_t FieldNo);

  std::vector<std::string> missing_;
};
