/*
 * Builds, fills and saves the settings form from one static table in which each data entry ties a
 * control to a byte offset in a packed record. The constructor builds the controls, fetches the
 * record from the server, copies it and fills the controls, marking what each shows. OK writes
 * changed controls into a second copy, sends that to the server and adopts the reply; a refusal
 * leaves the form open. Salary set-ups share one group of controls, so the visible set-up must be
 * stored before another is shown. A few buttons change the global record before OK.
 */
#include "shell/settings/SystemConfigForm.h"

#include "orders/edi/EdiExchange.h"
#include "members/MedlemSharePassword.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "archive/ArchiveLookups.h"
#include "archive/PrivacyNotice.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "products/MyKvote.h"
#include "products/MyVare.h"
#include "pallets/waybill/WaybillSend.h"
#include "records/products/ZadoProdPlanLists.h"
#include "shell/settings/uSystemConfig.h"
#include "sorting/MySortering.h"
#include "staff/MyWork.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/SmsGateway.h"

// The form builder with the parent of new fields open to the form.
class TSettingsLayout : public TFormBuilder {
 public:
  using TFormBuilder::TFormBuilder;
  using TFormBuilder::Parent;
};

namespace {

using TKind = TSystemConfig::TKind;
using TField = TSystemConfig::TField;

// ---------------------------------------------------------------------------
// Fields of the record by offset. Texts are a length byte and N bytes of
// Windows-1252; numbers little-endian, copied bytewise (the record is packed).

std::string ReadStr(const TSystemConfigRecord& Rec, std::size_t Offset, int Size) {
  const auto* p = reinterpret_cast<const unsigned char*>(&Rec) + Offset;
  // The stored length is capped at the field's capacity: a length byte of 200 in a 40-byte field
  // reads 40 characters instead of running into the fields behind it.
  const std::size_t n = std::min<std::size_t>(p[0], static_cast<std::size_t>(Size));
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), n));
}

// Writes the text cut to Size characters; a field that already holds this
// text is left as it is (its bytes beyond the length included).
void WriteStr(TSystemConfigRecord& Rec, std::size_t Offset, int Size, const std::string& Utf8) {
  // The cut counts characters of the UTF-8 text, while the field holds one byte per character, so
  // 40 characters fit a 40-byte field even when some of them, such as ø, take two bytes in UTF-8.
  const std::string text = Utf8Left(Utf8, static_cast<std::size_t>(Size));
  if (ReadStr(Rec, Offset, Size) == text) return;
  std::string bytes = Utf8ToCp1252(text);
  // A second limit, on the converted bytes, because the length byte and the memset size below both
  // rest on bytes.size() being at most Size; a larger value would make the subtraction wrap
  // around.
  if (bytes.size() > static_cast<std::size_t>(Size)) bytes.resize(static_cast<std::size_t>(Size));
  auto* p = reinterpret_cast<unsigned char*>(&Rec) + Offset;
  p[0] = static_cast<unsigned char>(bytes.size());
  std::memcpy(p + 1, bytes.data(), bytes.size());
  // The unused tail is zeroed so that no part of a longer earlier text remains: "Oslo" written to
  // a 10-byte field gives length 4, four letters and six zero bytes.
  std::memset(p + 1 + bytes.size(), 0, static_cast<std::size_t>(Size) - bytes.size());
}

template <class T>
T ReadNum(const TSystemConfigRecord& Rec, std::size_t Offset) {
  // Copied instead of read through a cast pointer, since a packed record may place a number at an
  // address that its type's alignment does not allow. T must be the exact type of the field, as
  // sizeof v decides how many bytes are taken.
  T v;
  std::memcpy(&v, reinterpret_cast<const char*>(&Rec) + Offset, sizeof v);
  return v;
}

template <class T>
void WriteNum(TSystemConfigRecord& Rec, std::size_t Offset, T Value) {
  // Callers name T explicitly, so that the type of the argument does not decide the width; a value
  // wider than the field would overwrite the next field of the packed record.
  std::memcpy(reinterpret_cast<char*>(&Rec) + Offset, &Value, sizeof Value);
}

// The same inside one salary set-up.
std::size_t SalaryOffset(int SetupNo, std::size_t InSetup) {
  // Set-ups are numbered from 1 but stored from 0: set-up 3 starts two TSalarySetup sizes after
  // the start of Salary. SetupNo is not checked here, as ShowSalary and StoreSalary turn away
  // values outside 1 to 6 first.
  return offsetof(TSystemConfigRecord, Salary) + sizeof(TSalarySetup) * static_cast<std::size_t>(SetupNo - 1) +
         InSetup;
}

// Windows RGB (red in the low byte) and QColor.
QColor RgbToColor(std::int32_t Rgb) {
  // The unsigned copy keeps the shifts free of sign effects. 0x00FF8000 gives red 0x00, green 0x80
  // and blue 0xFF; the top byte is ignored.
  const auto v = static_cast<std::uint32_t>(Rgb);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}
// The reverse of RgbToColor with the top byte left at 0, so a colour that passes through both
// keeps its lower 24 bits.
std::int32_t ColorToRgb(const QColor& C) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(C.red()) |
                                   (static_cast<std::uint32_t>(C.green()) << 8) |
                                   (static_cast<std::uint32_t>(C.blue()) << 16));
}

// What a control showed when it was filled: a control that still shows it
// leaves its field as it was, so that a value the control cannot show
// exactly (more decimals than it shows, a text with characters beyond the
// code page) is carried unchanged.
const char* const kFilledText = "FilledText";
// Gives a text that stands for the control's state, chosen by its class; check boxes and radios
// give "1" or "0". A class not listed, such as TColourShape, gives an empty text, so Untouched
// cannot tell whether such a control changed and must not decide for it.
QString ShownText(const QWidget* W) {
  if (auto* e = qobject_cast<const QLineEdit*>(W)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(W)) return c->currentText();
  if (auto* m = qobject_cast<const QPlainTextEdit*>(W)) return m->toPlainText();
  if (auto* b = qobject_cast<const QAbstractButton*>(W)) return b->isChecked() ? "1" : "0";
  return {};
}
// Must run after the program has set the value and before the user can change it. Each refill
// needs a new mark, as ShowSalary does when it puts another set-up into the same controls.
void MarkFilled(QWidget* W) { W->setProperty(kFilledText, ShownText(W)); }
bool Untouched(const QWidget* W) {
  // A control that was never marked counts as touched, so its value is written rather than lost.
  const QVariant v = W->property(kFilledText);
  return v.isValid() && v.toString() == ShownText(W);
}

// ---------------------------------------------------------------------------
// The table

#define OFS(f) offsetof(TSystemConfigRecord, f)
// Offsets made with SAL start at one set-up, not at the record, so they belong with the salary
// kinds; SalaryOffset adds the set-up's position when the value is read or written.
#define SAL(f) offsetof(TSalarySetup, f)

// Tab, Group, Column, Row and Special entries steer the layout and do not enter bound_, so the
// zero offsets they carry are not used to reach the record.
TField Tab(const std::string& C) { return {TKind::Tab, "", C, 0, 0, 0, 0}; }
TField Group(const std::string& C, const std::string& Name = "") {
  return {TKind::Group, Name, C, 0, 0, 0, 0};
}
TField Column() { return {TKind::Column, "", "", 0, 0, 0, 0}; }
TField Row(const std::string& C) { return {TKind::Row, "", C, 0, 0, 0, 0}; }
TField Special(const std::string& Name) { return {TKind::Special, Name, "", 0, 0, 0, 0}; }
// Size is the byte capacity of a text field and the longest input of its control. Numbers leave it
// at 0 except the GLN, where it limits the typed length. Width is the control's width in
// characters, and Flags can join the entry to the row before it or hide it.
TField Field(TKind K, const std::string& Name, const std::string& C, std::size_t Offset, int Size = 0,
             int Width = 10, std::uint8_t Flags = 0) {
  return {K, Name, C, Offset, Size, Width, Flags};
}
// Two members change meaning for a radio code: Size carries the code that this button stands for
// and Width the number of bytes of the field, 1 or 4. FillControls and StoreControls rely on both,
// and a wrong byte count would read or overwrite the neighbouring field.
TField Radio(const std::string& Name, const std::string& C, std::size_t Offset, int Value,
             int Bytes) {
  return {TKind::RadioCode, Name, C, Offset, Value, Bytes, 0};
}

// The order of the entries is the layout: a Tab, Group or Column applies to what follows it, and
// entries with the same-row flag join the row opened before them. Radios that follow each other
// directly become one exclusive group, so two separate choices need another entry between them.
// Several controls are later looked up by the names given here, so a renamed entry must be
// followed up in those lookups.
std::vector<TField> BuildTable() {
  using K = TKind;
  const std::uint8_t same = TSystemConfig::SameRow;
  std::vector<TField> t;

  // ---- Company
  t.push_back(Tab("¦Firma¦Company¦¦"));
  t.push_back(Group("¦Firmaopplysninger¦Company data¦¦"));
  // Shown fields are filled but have no branch that writes them, so the company name cannot be
  // changed from this form. ReadOnly fields are closed to typing too, yet their text is written
  // when a button or a click has changed it.
  t.push_back(Field(K::Shown, "EName", "¦Navn¦Name¦¦", OFS(Name), 255, 36));
  t.push_back(Field(K::Memo, "MAdr", "¦Adresse¦Address¦¦", OFS(Adr), 255, 36));
  t.push_back(Field(K::Text, "ETlf", "¦Telefon¦Telephone¦¦", OFS(Tlf), 255, 20));
  t.push_back(Field(K::Text, "ETlfEkonomi", "¦Telefon økonomi¦Telephone, accounts¦¦", OFS(TlfEkonomi), 255, 20));
  t.push_back(Field(K::Text, "EEMail", "¦E-post¦E-mail¦¦", OFS(EMail), 255, 36));
  t.push_back(Field(K::Text, "EOrg", "¦Org.nr¦Organisation no¦¦", OFS(Org), 255, 20));
  t.push_back(Field(K::Text, "EBank", "¦Bankkonto¦Bank account¦¦", OFS(Bank), 255, 20));
  t.push_back(Field(K::Text, "EKommuneNr", "¦Kommunenr¦Municipality no¦¦", OFS(KommuneNr), 255, 10));
  t.push_back(Field(K::Text, "ETransporter", "¦Transportør¦Transporter¦¦", OFS(Transporter), 80, 36));
  t.push_back(Field(K::Text, "ETrCustomerNo", "¦Kundenr hos transportør¦Customer no at the transporter¦¦",
                    OFS(TrCustomerNo), 40, 20));
  // The offset is that of the numeric GLN, and the 20 limits the typed text. The save also writes
  // GLNText from the same control.
  t.push_back(Field(K::Int64Text, "EGLN", "¦GLN (Inkludert land prefix)¦GLN (including country prefix)¦¦",
                    OFS(GLN), 20, 16));
  t.push_back(Field(K::Int, "EGS1", "¦GS1 (Inkludert land prefix)¦GS1 (including country prefix)¦¦",
                    OFS(GS1), 0, 12));
  t.push_back(Column());
  t.push_back(Group("NLP - Norsk Lastbærer Pool"));
  t.push_back(Field(K::Text, "ENLP_Konto", "¦Konto¦Account¦¦", OFS(NLP_Konto), 40, 24));
  t.push_back(Field(K::Text, "ENLP_User", "¦Bruker¦User¦¦", OFS(NLP_User), 40, 24));
  t.push_back(Field(K::Password, "ENLP_Passord", "¦Passord¦Password¦¦", OFS(NLP_Passord), 40, 24));
  t.push_back(Group("¦Personvern info¦Privacy notice¦¦"));
  t.push_back(Field(K::ReadOnly, "EDocGDPRRef", "¦Dokument¦Document¦¦", OFS(DocGDPRRef), 60, 30));
  t.push_back(Special("GdprButtons"));

  // ---- Delivery
  t.push_back(Tab("¦Levering¦Delivery¦¦"));
  t.push_back(Group("¦Leveringsblokk¦Delivery note pad¦¦"));
  t.push_back(Field(K::Int, "EAntArk", "¦Antall ark (0 = ingen blokk)¦Sheets per pad (0 = no pads)¦¦",
                    OFS(AntArk), 0, 8));
  t.push_back(Group("¦Neste leveringsnummer¦Next delivery number¦¦"));
  // A flag and its RadioNot partner share one byte: 1 selects the first button, 0 the second. Only
  // the flag button writes it back, which is enough because the two exclude each other.
  t.push_back(Field(K::RadioFlag, "RSerieFelles", "¦Felles serie for alle produsenter¦One series for all growers¦¦",
                    OFS(SerieFelles)));
  t.push_back(Field(K::RadioNot, "RSerieProdusent", "¦Egen serie for hver produsent¦A series per grower¦¦",
                    OFS(SerieFelles)));
  t.push_back(Field(K::Int, "ECommonSeriesWindow", "¦Søkevindu felles serie (dager)¦Search window, common series (days)¦¦",
                    OFS(CommonSeriesWindow), 0, 8));
  t.push_back(Field(K::Int, "EMedlemLevNrAutoGenSiffer", "¦Siffer fra medlemsnr (0 = alle)¦Digits of the member no (0 = all)¦¦",
                    OFS(MedlemLevNrAutoGenSiffer), 0, 8));
  t.push_back(Group("¦Innmelding¦Announcement¦¦"));
  t.push_back(Field(K::Check, "CAllowMultipleInnmelding",
                    "¦Tillat flere innmeldinger av samme sort¦Allow several announcements of the same variety¦¦",
                    OFS(AllowMultipleInnmelding)));
  t.push_back(Field(K::Check, "CMultiInnmeld", "¦Innmelding over flere dager¦Announcements over several days¦¦",
                    OFS(MultiInnmeld)));
  t.push_back(Field(K::Check, "CForceFieldOnLevering", "¦Felt må oppgis på levering¦A field must be given on a delivery¦¦",
                    OFS(ForceFieldOnLevering)));
  t.push_back(Field(K::Check, "CLevKlassifisering", "¦Klassifisering av leveringer¦Classification of deliveries¦¦",
                    OFS(LevKlassifisering)));
  t.push_back(Field(K::Int, "EMinSproyting", "¦Sprøytinger før innmelding¦Sprayings before announcement¦¦",
                    OFS(MinSproyting), 0, 8));
  t.push_back(Column());
  t.push_back(Group("¦Kasseetikett¦Crate label¦¦"));
  t.push_back(Field(K::Int, "ESmallLabelKg", "¦Liten etikett under kg¦Small label below kg¦¦", OFS(SmallLabelKg), 0, 8));
  t.push_back(Group("¦Råvarelager¦Raw-goods stock¦¦"));
  t.push_back(Field(K::Check, "CLeveringShowPalletColumn",
                    "¦Vis kolonne med beregnede paller¦Show a column of estimated pallets¦¦",
                    OFS(LeveringShowPalletColumn)));

  // ---- Sorting
  t.push_back(Tab("¦Sortering¦Sorting¦¦"));
  t.push_back(Group("¦Generelt¦General¦¦"));
  t.push_back(Field(K::Check, "CShowPackResult",
                    "¦Medlem kan se resultat før godkjenning¦A member may see a result before approval¦¦",
                    OFS(ShowPackResult)));
  t.push_back(Field(K::Check, "CAutoBookOut",
                    "¦Automatisk ut av lager når ferdig sortert¦Out of store automatically when fully graded¦¦",
                    OFS(AutoBookOut)));
  // Hidden keeps the check box out of the row and out of sight but still bound, so its value is
  // loaded and goes back unchanged with the record.
  t.push_back(Field(K::Check, "CAutoSMSWhenSortingFinished",
                    "¦SMS til produsent når ferdig sortert¦SMS to the grower when fully graded¦¦",
                    OFS(AutoSMSWhenSortingFinished), 0, 0, TSystemConfig::Hidden));
  t.push_back(Group("¦Partinummer¦Lot number¦¦"));
  // The codes do not follow the order on screen: the counter is 2 and the date is 1. The last
  // argument says that the mode is a single byte.
  t.push_back(Radio("RBatchNoLevering", "¦Leveringsnummer¦Delivery number¦¦", OFS(BatchNoMode), 0, 1));
  t.push_back(Radio("RBatchNoTeller", "¦Teller¦Counter¦¦", OFS(BatchNoMode), 2, 1));
  t.push_back(Radio("RBatchNoDato", "¦Dato og tid¦Date and time¦¦", OFS(BatchNoMode), 1, 1));
  t.push_back(Special("NextBatchNo"));
  t.push_back(Group("¦Sorter til¦Grade to¦¦"));
  t.push_back(Field(K::Check, "CSorterTilVarelager", "¦Varelager¦Item stock¦¦", OFS(SorterTilVarelager)));
  t.push_back(Field(K::Check, "CSorterTilSilo", "Silo", OFS(SorterTilSilo)));
  t.push_back(Field(K::Check, "CSorterTilMellomlager", "¦Mellomlager¦Temporary storage¦¦", OFS(SorterTilMellomlager)));
  t.push_back(Column());
  t.push_back(Group("¦Sorteringsprogram¦Grading programs¦¦"));
  t.push_back(Field(K::Check, "CSortEllips1", "Ellips", OFS(SortEllips1)));
  t.push_back(Field(K::Check, "CSortEllips2", "¦Ellips med testklasser¦Ellips with test classes¦¦", OFS(SortEllips2)));
  t.push_back(Field(K::Check, "CSortGreefaLotRes", "¦Greefa resultatfiler¦Greefa result files¦¦", OFS(SortGreefaLotRes)));
  t.push_back(Field(K::Check, "CSortCelox", "Celox", OFS(SortCelox)));
  t.push_back(Field(K::Check, "CSortMicroTec", "¦MicroTec resultatfiler¦MicroTec result files¦¦", OFS(SortMicroTec)));
  t.push_back(Field(K::Check, "CSortGreefaVision", "Greefa Vision", OFS(SortGreefaVision)));
  t.push_back(Field(K::Check, "CSortNoMachine", "¦Manuell sortering uten maskin¦Manual grading without a machine¦¦",
                    OFS(SortNoMachine)));
  t.push_back(Group("¦Silo nedtrekkslister viser¦Silo drop-down lists show¦¦"));
  t.push_back(Field(K::Check, "CDropDownDateIn", "¦Dato inn¦Date in¦¦", OFS(DropDownDateIn)));
  t.push_back(Field(K::Check, "CDropDownKg", "Kg", OFS(DropDownKg)));
  t.push_back(Field(K::Check, "CDropDownMainGroup", "¦Hovedgruppe¦Main group¦¦", OFS(DropDownMainGroup)));
  t.push_back(Field(K::Check, "CDropDownSubGroup", "¦Undergruppe¦Sub group¦¦", OFS(DropDownSubGroup)));
  t.push_back(Field(K::Check, "CDropDownMedlNr", "¦Medlemsnr¦Member no¦¦", OFS(DropDownMedlNr)));
  t.push_back(Field(K::Check, "CDropDownMedlName", "¦Medlemsnavn¦Member name¦¦", OFS(DropDownMedlName)));
  t.push_back(Field(K::Check, "CDropDownPrisgruppe", "¦Prisgruppe¦Price group¦¦", OFS(DropDownPrisgruppe)));

  // ---- Settlement
  t.push_back(Tab("¦Avrekning¦Payment¦¦"));
  t.push_back(Group("¦Prisdato heimepakket¦Price date, home-packed¦¦"));
  // These codes start at 1 and take 4 bytes. A stored 0 or another unknown code leaves the three
  // buttons off, and the save then writes 0.
  t.push_back(Radio("RHeimePK1", "¦Innmeldt¦Announced¦¦", OFS(HeimePKPriceDate), 1, 4));
  t.push_back(Radio("RHeimePK2", "¦Inn på lager¦Into store¦¦", OFS(HeimePKPriceDate), 2, 4));
  t.push_back(Radio("RHeimePK3", "¦Ut av lager¦Out of store¦¦", OFS(HeimePKPriceDate), 3, 4));
  t.push_back(Group("¦Prisdato sortert¦Price date, graded¦¦"));
  t.push_back(Radio("RSortert1", "¦Innmeldt¦Announced¦¦", OFS(SortertPriceDate), 1, 4));
  t.push_back(Radio("RSortert2", "¦Inn på lager¦Into store¦¦", OFS(SortertPriceDate), 2, 4));
  t.push_back(Radio("RSortert3", "¦Sortert¦Graded¦¦", OFS(SortertPriceDate), 3, 4));
  t.push_back(Group("¦Paller på fraktbrev avregnes etter¦Pallets on waybills are settled by¦¦"));
  // Unlike a RadioFlag and RadioNot pair, these two buttons have a byte each. Moving from one to
  // the other changes both, so the save writes 1 to the new one's field and 0 to the old one's.
  t.push_back(Field(K::RadioFlag, "RFraktBrevDatoSend", "¦Fraktbrevdato¦The waybill date¦¦", OFS(FraktBrevDatoSend)));
  t.push_back(Field(K::RadioFlag, "RFraktBrevDatoMotta", "¦Fraktbrevets avregningsdato¦The waybill's settlement date¦¦",
                    OFS(FraktBrevDatoMotta)));
  t.push_back(Group("¦Pris finnes via¦Price found through¦¦"));
  t.push_back(Field(K::RadioFlag, "RSalgsOrgViaMedlem", "¦Medlemmets salgsorganisasjon¦The member's sales organisation¦¦",
                    OFS(SalgsOrgViaMedlem)));
  // Reads the same byte as the button before it. The opposite flag, SalgsOrgViaLevering, is not
  // bound to a control and is derived near the end of StoreControls.
  t.push_back(Field(K::RadioNot, "RSalgsOrgViaLevering",
                    "¦Salgsorganisasjon på levering/sortering¦The sales organisation on the delivery/sorting¦¦",
                    OFS(SalgsOrgViaMedlem)));
  t.push_back(Group("¦Diverse¦Other¦¦"));
  t.push_back(Field(K::Check, "CAvreknNrRestart", "¦Avregningsnr starter på nytt hvert år¦Settlement numbers restart every year¦¦",
                    OFS(AvreknNrRestart)));
  t.push_back(Field(K::Check, "CLeveringMustBeOutOfStore",
                    "¦Levering må være ut av lager før avregning¦A delivery must be out of store before settlement¦¦",
                    OFS(LeveringMustBeOutOfStore)));
  t.push_back(Column());
  t.push_back(Group("¦Tillegg (normalt med i avregningen)¦Additions (normally included)¦¦"));
  // Flag and title are parallel arrays counted from 0. For n = 3 the flag is byte 2 of TilleggOn
  // and the title starts two ShortStr<255> sizes into Tillegg; the combo box joins the check box's
  // row.
  for (int n = 1; n <= 10; ++n) {
    const std::string no = IntText(n);
    t.push_back(Field(K::Check, "CTillegg" + no, no, OFS(TilleggOn) + static_cast<std::size_t>(n - 1)));
    t.push_back(Field(K::Combo, "ComboTillegg" + no, "",
                      OFS(Tillegg) + sizeof(ShortStr<255>) * static_cast<std::size_t>(n - 1), 255, 24, same));
  }

  // ---- Other
  t.push_back(Tab("¦Div¦Other¦¦"));
  t.push_back(Group("¦Produksjonstype¦Production type¦¦"));
  t.push_back(Field(K::Check, "CSesong", "¦Sesongproduksjon (frukt, bær)¦Seasonal production (fruit, berries)¦¦", OFS(Sesong)));
  t.push_back(Field(K::RadioFlag, "RFruit", "¦Frukt¦Fruit¦¦", OFS(Fruit)));
  t.push_back(Field(K::RadioFlag, "RBerries", "¦Bær¦Berries¦¦", OFS(Berries)));
  t.push_back(Field(K::RadioFlag, "RVegetables", "¦Grønnsaker¦Vegetables¦¦", OFS(Vegetables)));
  t.push_back(Group("¦Produksjonsplan¦Production plan¦¦"));
  t.push_back(Special("PlanPasswordMaker"));
  t.push_back(Group("¦Ordre¦Orders¦¦"));
  t.push_back(Field(K::Int, "EKundeDays", "¦Dager kunden kan endre ordre¦Days a customer may change an order¦¦",
                    OFS(KundeDays), 0, 6));
  t.push_back(Special("EdiFtpSetup"));
  t.push_back(Group("¦Forsiden viser¦The front page shows¦¦"));
  t.push_back(Field(K::Check, "CFeltInfo", "¦Feltinformasjon¦Field information¦¦", OFS(FeltInfo)));
  t.push_back(Field(K::Check, "CSalgInfo", "¦Salgsinformasjon¦Sales information¦¦", OFS(SalgInfo)));
  t.push_back(Field(K::Check, "CSorteringInfo", "¦Inntaksinformasjon¦Intake information¦¦", OFS(SorteringInfo)));
  t.push_back(Field(K::Check, "cCommonBackGround", "¦Felles forside for alle¦One front page for all logins¦¦",
                    OFS(CommonBackGround)));
  t.push_back(Group("¦Plukkliste og sprøyting¦Pick list and spraying¦¦"));
  t.push_back(Field(K::Check, "CDisablePlukklisteFraktBrev",
                    "¦Plukklisten bruker ikke gammelt fraktbrev¦The pick list does not use the old waybill¦¦",
                    OFS(DisablePlukklisteFraktBrev)));
  t.push_back(Field(K::Check, "cBlandEtterDa", "¦Sprøyteblanding beregnes pr areal¦Spraying mixes per area¦¦",
                    OFS(BlandEtterDa)));
  t.push_back(Group("¦Sikkerhet¦Security¦¦"));
  t.push_back(Field(K::Check, "CAttackCheck",
                    "¦Blokker adresser som sender ugyldige pakker¦Block addresses that send invalid packets¦¦",
                    OFS(AttackCheck)));
  t.push_back(Column());
  t.push_back(Group("¦Pristillegg på varer¦Item price additions¦¦"));
  // Addition 4 starts three ShortStr<20> sizes into VareTillegg. The type named here must match
  // the record's element type, because the distance between the texts is taken from it.
  for (int n = 1; n <= 4; ++n) {
    const std::string no = IntText(n);
    t.push_back(Field(K::Text, "EVareTillegg" + no, "¦Tillegg " + no + "¦Addition " + no + "¦¦",
                      OFS(VareTillegg) + sizeof(ShortStr<20>) * static_cast<std::size_t>(n - 1), 20, 20));
  }
  t.push_back(Group("¦Medlemmer¦Members¦¦"));
  t.push_back(Field(K::Check, "CMemberCanNotSeMemberList",
                    "¦Medlem kan ikke se medlemslisten¦A member may not see the member list¦¦",
                    OFS(MemberCanNotSeMemberList)));
  t.push_back(Group("¦Pakkliste viser¦The packing list shows¦¦"));
  t.push_back(Field(K::RadioFlag, "RPakkeListeBeholdning", "¦Beholdning¦Stock¦¦", OFS(PakkeListeBeholdning)));
  t.push_back(Field(K::RadioFlag, "RPakkeListePris", "¦Pris og rabatt¦Price and discount¦¦", OFS(PakkeListePris)));
  t.push_back(Group("¦Statistikk utelater¦Statistics leave out¦¦"));
  t.push_back(Field(K::Float, "EStatistikkMinArea", "¦Areal under¦Area below¦¦", OFS(StatistikkMinArea), 0, 10));
  t.push_back(Field(K::Float, "EStatistikkMinKr", "¦Kr pr år under¦Paid per year below¦¦", OFS(StatistikkMinKr), 0, 10));
  // The record holds a 32-bit integer but the control is an edit for real numbers, so the save has
  // to round and limit what was typed.
  t.push_back(Field(K::IntAsFloat, "EStatistikkIgnoreAntMaxPrDa",
                    "¦Antall med høyest avling pr da¦Number with the highest crop per daa¦¦",
                    OFS(StatistikkIgnoreAntMaxPrDa), 0, 10));

  // ---- Salary
  t.push_back(Tab("¦Lønn¦Salary¦¦"));
  t.push_back(Group("¦Oppsett¦Set-up¦¦"));
  t.push_back(Special("SalaryNr"));
  t.push_back(Field(K::SalaryText, "ESalaryName", "¦Navn¦Name¦¦", SAL(SalaryName), 40, 24));
  t.push_back(Group("¦Skift¦Shifts¦¦"));
  t.push_back(Field(K::SalaryFloat, "EDagStart", "¦Dagskift starter (time)¦Day shift starts (hour)¦¦", SAL(DagStart)));
  t.push_back(Field(K::SalaryFloat, "EKveldStart", "¦Kveldsskift starter (time)¦Evening shift starts (hour)¦¦",
                    SAL(KveldStart)));
  t.push_back(Field(K::SalaryFloat, "ENattStart", "¦Nattskift starter (time)¦Night shift starts (hour)¦¦", SAL(NattStart)));
  t.push_back(Field(K::SalaryFloat, "EKveldTillegg", "¦Kveldstillegg %¦Evening addition %¦¦", SAL(KveldTillegg)));
  t.push_back(Field(K::SalaryFloat, "ENattTillegg", "¦Nattillegg %¦Night addition %¦¦", SAL(NattTillegg)));
  t.push_back(Group("¦Helg¦Weekend¦¦"));
  t.push_back(Field(K::SalaryFloat, "ESaturdayLowRate", "¦Lørdag før timen %¦Saturday before the hour %¦¦",
                    SAL(SaturdayLowRate)));
  t.push_back(Field(K::SalaryFloat, "DSaturDayHighStart", "¦Lørdag, timen¦Saturday, the hour¦¦", SAL(SaturDayHighStart)));
  t.push_back(Field(K::SalaryFloat, "ESaturdayHighRate", "¦Lørdag etter timen %¦Saturday after the hour %¦¦",
                    SAL(SaturdayHighRate)));
  t.push_back(Field(K::SalaryFloat, "ESundayRate", "¦Søndag %¦Sunday %¦¦", SAL(SundayRate)));
  t.push_back(Group("¦Feriepenger og periode¦Holiday pay and period¦¦"));
  t.push_back(Field(K::SalaryFloat, "EFeriepenger", "¦Feriepenger %¦Holiday pay %¦¦", SAL(Feriepenger)));
  // The offset is one of the record, not of a set-up: this start day is shared by the salary
  // set-ups and does not change when another one is selected.
  t.push_back(Field(K::Int, "EDayMndSalaryStart", "¦Månedsperioden starter dag¦Monthly period starts on day¦¦",
                    OFS(DayMndSalaryStart), 0, 6));
  t.push_back(Column());
  t.push_back(Group("¦Overtid (etter timer / sats %)¦Overtime (after hours / rate %)¦¦"));
  // One line for each overtime row, with the hour limit and its percentage. The offsets lie inside
  // a set-up, so the same controls serve whichever set-up is shown.
  const struct {
    const char* caption;
    const char* hrName;
    std::size_t hr;
    const char* pctName;
    std::size_t pct;
  } overtime[] = {
      {"¦Dag, lav¦Day, low¦¦", "EDayOvertid1Hr", SAL(DayOvertid1Hr), "EDayOvertid1Prosent", SAL(DayOvertid1Prosent)},
      {"¦Dag, høy¦Day, high¦¦", "EDayOvertid2Hr", SAL(DayOvertid2Hr), "EDayOvertid2Prosent", SAL(DayOvertid2Prosent)},
      {"¦Uke, lav¦Week, low¦¦", "EWeekOvertid1Hr", SAL(WeekOvertid1Hr), "EWeekOvertid1Prosent", SAL(WeekOvertid1Prosent)},
      {"¦Uke, høy¦Week, high¦¦", "EWeekOvertid2Hr", SAL(WeekOvertid2Hr), "EWeekOvertid2Prosent", SAL(WeekOvertid2Prosent)},
      {"¦Måned, lav¦Month, low¦¦", "EMndOvertid1Hr", SAL(MndOvertid1Hr), "EMndOvertid1Prosent", SAL(MndOvertid1Prosent)},
      {"¦Måned, høy¦Month, high¦¦", "EMndOvertid2Hr", SAL(MndOvertid2Hr), "EMndOvertid2Prosent", SAL(MndOvertid2Prosent)},
      {"¦Langt skift¦Long shift¦¦", "ELongShiftOvertidHr", SAL(LongShiftOvertidHr), "ELongShiftProsent",
       SAL(LongShiftProsent)},
  };
  // Row leaves a caption waiting, and the two edits that follow are gathered under it. Without the
  // same-row flag on the first edit the caption would be lost, as flushRow clears it while the row
  // is still empty.
  for (const auto& o : overtime) {
    t.push_back(Row(o.caption));
    t.push_back(Field(K::SalaryFloat, o.hrName, "", o.hr, 0, 7, same));
    t.push_back(Field(K::SalaryFloat, o.pctName, "%", o.pct, 0, 7, same));
  }
  t.push_back(Group("¦Overtid etter skiftlengde¦Overtime by shift length¦¦"));
  t.push_back(Field(K::SalaryFloat, "EShiftLenOvertimeProsent", "¦Sats %¦Rate %¦¦", SAL(ShiftLenOvertimeProsent)));
  t.push_back(Field(K::SalaryTime, "EShiftLenTimer", "¦Etter tid¦After time¦¦", SAL(ShiftLenTimer)));
  t.push_back(Field(K::SalaryTime, "EShiftLenTimerBetween", "¦Tid mellom skift¦Time between shifts¦¦",
                    SAL(ShiftLenTimerBetween)));
  t.push_back(Group("¦Rekalkuler timer¦Recalculate hours¦¦"));
  t.push_back(Special("SalaryUpdate"));

  // ---- Accounting
  t.push_back(Tab("¦Regnskap¦Accounting¦¦"));
  t.push_back(Group("¦Regnskapssystem¦Accounting system¦¦"));
  const char* const rekNames[] = {"RRekNone", "RRekSolvenar", "RRekAgro", "RRekUniMicro", "RRekDuett",
                                  "RRekDI", "RRekVismaGlobal", "RRekVismaBusiness", "RRekHuldtLillevik"};
  const char* const rekCaptions[] = {"Ingen", "Solvenar", "AGRO Økonomi", "Uni Micro", "Duett",
                                     "DI", "Visma Global", "Visma Business", "Huldt - Lillevik"};
  // The position in both arrays is the RekType code itself, 0 to 8. A further system therefore has
  // to stand at the position of its code in both arrays, with the loop limit raised to match.
  for (int n = 0; n <= 8; ++n) t.push_back(Radio(rekNames[n], rekCaptions[n], OFS(RekType), n, 4));
  t.push_back(Group("¦Eksport¦Export¦¦"));
  t.push_back(Field(K::Text, "ERekKundeNr", "¦Kundenr¦Customer no¦¦", OFS(RekKundeNr), 20, 14));
  t.push_back(Field(K::Int, "ERekAvdNr", "¦Avdelingsnr (0 = fra varen)¦Department no (0 = from the item)¦¦",
                    OFS(RekAvdNr), 0, 8));
  t.push_back(Field(K::Int, "EBilagsArt", "¦Bilagsart¦Voucher type¦¦", OFS(BilagsArt), 0, 8));
  t.push_back(Column());
  t.push_back(Group("¦Eksportkoder arbeidstimer (fast / sesong)¦Work-hour export codes (permanent / seasonal)¦¦"));
  const struct {
    const char* caption;
    const char* fast;
    std::size_t fastOfs;
    const char* sesong;  // null: one code only
    std::size_t sesongOfs;
    const char* check;
    std::size_t checkOfs;
  } workTypes[] = {
      {"¦Arbeid¦Work¦¦", "EwtWorkFast", OFS(wtWorkFast), "EwtWorkSesong", OFS(wtWorkSesong), "CwtWork", OFS(wtWorkExp)},
      {"¦Opplæring¦Training¦¦", "EwtTrainingFast", OFS(wtTrainingFast), "EwtTrainingSesong", OFS(wtTrainingSesong),
       "CwtTraining", OFS(wtTrainingExp)},
      {"¦Sykdom¦Sick leave¦¦", "EwtSick", OFS(wtSick), nullptr, 0, "CwtSick", OFS(wtSickExp)},
      {"¦Ferie¦Holidays¦¦", "EwtHolliday", OFS(wtHolliday), nullptr, 0, "CwtHolliday", OFS(wtHollidayExp)},
      {"¦Avspasering¦Time off¦¦", "EwtTimeOff", OFS(wtTimeOff), nullptr, 0, "CwtTimeOff", OFS(wtTimeOffExp)},
      {"¦Permisjon¦Leave¦¦", "EwtPermisjon", OFS(wtPermisjon), nullptr, 0, "CwtPermisjon", OFS(wtPermisjonExp)},
      {"¦Annet fravær¦Other absence¦¦", "EwtOther", OFS(wtOther), nullptr, 0, "CwtOther", OFS(wtOtherExp)},
  };
  // A kind of work with one code for everyone leaves sesong null, which skips the second edit; its
  // sesongOfs of 0 is then not used.
  for (const auto& w : workTypes) {
    t.push_back(Row(w.caption));
    t.push_back(Field(K::Text, w.fast, "", w.fastOfs, 255, 8, same));
    if (w.sesong) t.push_back(Field(K::Text, w.sesong, "", w.sesongOfs, 255, 8, same));
    t.push_back(Field(K::Check, w.check, "¦Eksporteres¦Exported¦¦", w.checkOfs, 0, 0, same));
  }
  t.push_back(Group("¦Opplasting av eksportfiler¦Upload of export files¦¦"));
  const struct {
    const char* caption;
    const char* key;
    const char* password;
    std::size_t ofs;
  } uploads[] = {
      {"¦Avregning¦Payment¦¦", "Avrekning", "ERekExpAvrekningPassWd", OFS(RekExpAvrekning)},
      {"¦Faktura¦Invoices¦¦", "Faktura", "ERekExpFakturaPassWd", OFS(RekExpFaktura)},
      {"¦Bilag¦Vouchers¦¦", "Bilag", "ERekExpBilagPassWd", OFS(RekExpBilag)},
      {"¦Lønn¦Salary¦¦", "Salary", "ERekExpSalarrPassWd", OFS(RekExpSalary)},
  };
  // Each upload is one TExportUpload inside the record, so the start of that block plus the
  // member's offset gives the offset in the record. The key makes up the control names except the
  // password's, which is listed in full because the salary one does not follow from its key.
  for (const auto& u : uploads) {
    const std::string k = u.key;
    t.push_back(Row(u.caption));
    t.push_back(Field(K::Check, "cRekExp" + k, "", u.ofs + offsetof(TExportUpload, Export), 0, 0, same));
    t.push_back(Field(K::Text, "ERekExp" + k + "Server", "Server", u.ofs + offsetof(TExportUpload, Server), 255, 14, same));
    t.push_back(Field(K::Text, "ERekExp" + k + "User", "¦Bruker¦User¦¦", u.ofs + offsetof(TExportUpload, User), 255, 9,
                      same));
    t.push_back(Field(K::Password, u.password, "¦Passord¦Password¦¦", u.ofs + offsetof(TExportUpload, PassWd), 255, 9,
                      same));
    t.push_back(Field(K::Text, "ERekExp" + k + "HomeDir", "¦Mappe¦Folder¦¦", u.ofs + offsetof(TExportUpload, HomeDir),
                      255, 10, same));
    t.push_back(Field(K::Int, "ERekExp" + k + "Port", "Port", u.ofs + offsetof(TExportUpload, Port), 0, 5, same));
  }

  // ---- Shares
  t.push_back(Tab("¦Parter¦Parts¦¦"));
  t.push_back(Group("¦Andeler¦Shares¦¦"));
  t.push_back(Field(K::Text, "EPartValue", "¦Verdi pr part¦Value per share¦¦", OFS(PartValue), 20, 12));
  t.push_back(Special("SharePassword"));
  // This entry closes the group of shares and opens one of its own, so an entry placed after it on
  // this page would land among the years.
  t.push_back(Special("Years"));

  // ---- Employees
  t.push_back(Tab("¦Ansatte¦Employees¦¦"));
  t.push_back(Group("¦Timegrafer: grenser i timer (lav / høy)¦Work-hour graphs: limits in hours (low / high)¦¦"));
  const struct {
    const char* caption;
    const char* low;
    std::size_t lowOfs;
    const char* high;
    std::size_t highOfs;
  } limits[] = {
      {"¦Dag¦Day¦¦", "EwdTimerDayLow", OFS(wdTimerDayLow), "EwdTimerDayHigh", OFS(wdTimerDayHigh)},
      {"¦Uke¦Week¦¦", "EwdTimerWeekLow", OFS(wdTimerWeekLow), "EwdTimerWeekHigh", OFS(wdTimerWeekHigh)},
      {"¦Måned¦Month¦¦", "EwdTimerMndLow", OFS(wdTimerMndLow), "EwdTimerMndHigh", OFS(wdTimerMndHigh)},
  };
  for (const auto& l : limits) {
    t.push_back(Row(l.caption));
    t.push_back(Field(K::Float, l.low, "", l.lowOfs, 0, 8, same));
    t.push_back(Field(K::Float, l.high, "", l.highOfs, 0, 8, same));
  }
  t.push_back(Group("¦Farger (under / mellom / over grensene)¦Colours (below / between / above the limits)¦¦"));
  const char* const periods[] = {"Day", "Week", "Mnd"};
  const char* const periodCaptions[] = {"¦Dag¦Day¦¦", "¦Uke¦Week¦¦", "¦Måned¦Month¦¦"};
  const char* const levels[] = {"Low", "Medium", "High"};
  // Counts on the nine colours lying one after another from wdColDayLow, 4 bytes each, in the
  // order low, medium, high for day, week and month. Week medium has p = 1 and l = 1, so it lies 4
  // * (3 + 1) = 16 bytes after the first.
  for (int p = 0; p < 3; ++p) {
    t.push_back(Row(periodCaptions[p]));
    for (int l = 0; l < 3; ++l)
      t.push_back(Field(K::Colour, std::string("SwdCol") + periods[p] + levels[l], "",
                        OFS(wdColDayLow) + 4 * static_cast<std::size_t>(p * 3 + l), 0, 0, same));
  }

  // ---- Invoices
  t.push_back(Tab("Faktura"));
  t.push_back(Group("¦Varer på fakturaen¦Items on the invoice¦¦"));
  // Only the name is bound here. The item's key is set in rec_ when a click on this field opens
  // the search, and the changed name is then written by the save like a typed text.
  t.push_back(Field(K::ReadOnly, "EFakturaGebyrVareNavn", "¦Fakturagebyr (klikk for å velge)¦Invoice fee (click to choose)¦¦",
                    OFS(FakturaGebyrVareNavn), 60, 30));
  t.push_back(Field(K::ReadOnly, "EFraktPrKgVareNavn", "¦Frakt pr kg (klikk for å velge)¦Freight per kg (click to choose)¦¦",
                    OFS(FraktPrKgVareNavn), 60, 30));
  t.push_back(Field(K::Int, "EGiroKopier", "¦Antall giro kopier¦Giro copies¦¦", OFS(GiroKopier), 0, 6));
  t.push_back(Group("¦Prisdato¦Price date¦¦"));
  t.push_back(Field(K::RadioFlag, "RFakturerDatoLevert", "¦Levert dato¦The delivered date¦¦", OFS(FakturerDatoLevert)));
  t.push_back(Field(K::RadioFlag, "RFakturerDatoPlanlagtLevert", "¦Planlagt levert dato¦The planned delivery date¦¦",
                    OFS(FakturerDatoPlanlagtLevert)));
  t.push_back(Group("¦Fraktbrev¦Waybills¦¦"));
  t.push_back(Field(K::Check, "CInvoicePrConsignment", "¦En faktura pr fraktbrev¦One invoice per waybill¦¦",
                    OFS(InvoicePrConsignment)));
  t.push_back(Column());
  t.push_back(Group("KID"));
  t.push_back(Field(K::Check, "CUseKID", "¦Bruk KID¦Use KID¦¦", OFS(UseKID)));
  t.push_back(Field(K::Int, "EKIDAntSiffer", "¦Antall siffer (uten kontrollsiffer)¦Digits (without the check digit)¦¦",
                    OFS(KIDAntSiffer), 0, 6));
  t.push_back(Field(K::Check, "CUseKIDFakturaNr", "¦Fakturanr i KID¦Invoice no in the KID¦¦", OFS(UseKIDFakturaNr)));
  t.push_back(Field(K::Int, "EKIDFakturaNrLen", "¦Fakturanr, antall siffer¦Invoice no, digits¦¦", OFS(KIDFakturaNrLen), 0, 6));
  t.push_back(Field(K::Int, "EKIDFakturaNrPos", "¦Fakturanr, posisjon¦Invoice no, position¦¦", OFS(KIDFakturaNrPos), 0, 6));
  t.push_back(Field(K::Check, "CUseKIDKundeNr", "¦Kundenr i KID¦Customer no in the KID¦¦", OFS(UseKIDKundeNr)));
  t.push_back(Field(K::Int, "EKIDKundeNrLen", "¦Kundenr, antall siffer¦Customer no, digits¦¦", OFS(KIDKundeNrLen), 0, 6));
  t.push_back(Field(K::Int, "EKIDKundeNrPos", "¦Kundenr, posisjon¦Customer no, position¦¦", OFS(KIDKundeNrPos), 0, 6));

  // ---- Pallets and waybills
  t.push_back(Tab("Paller/Fraktbrev"));
  t.push_back(Group("¦Neste pallenummer¦Next pallet number¦¦"));
  t.push_back(Radio("RPalleNrIntern", "¦Intern referanse¦Internal reference¦¦", OFS(PalleNrMode), 0, 1));
  t.push_back(Radio("RPalleNrAuto", "¦Auto = høyeste¦Auto = highest¦¦", OFS(PalleNrMode), 1, 1));
  t.push_back(Radio("RPalleNrUseNext", "¦Velg nummer¦Choose the number¦¦", OFS(PalleNrMode), 2, 1));
  // IntShown is filled like the other integers but passed over by the writing loop; StoreControls
  // decides on it afterwards, together with the pallet-number mode.
  t.push_back(Field(K::IntShown, "ENextPalleNr", "¦Neste nummer¦Next number¦¦", OFS(NextPalleNr), 0, 10));
  t.push_back(Group("¦Fraktbrevnummer¦Waybill numbers¦¦"));
  t.push_back(Field(K::RadioFlag, "RFraktBrevNrDefault", "¦Standard serie¦The default series¦¦", OFS(FraktBrevNrDefault)));
  t.push_back(Field(K::RadioNot, "RFraktBrevNrCustomerSalesOrg",
                    "¦Kundens salgsorganisasjon¦The customer's sales organisation¦¦", OFS(FraktBrevNrDefault)));
  t.push_back(Field(K::Int, "EFraktBrevDefaultNrNext", "¦Neste nummer i standard serie¦Next number of the default series¦¦",
                    OFS(FraktBrevDefaultNrNext), 0, 10));
  t.push_back(Column());
  t.push_back(Group("¦Palle¦Pallet¦¦"));
  t.push_back(Field(K::Check, "CForcePalleSpor", "¦Spor/posisjon må oppgis på palle¦Track/position required on a pallet¦¦",
                    OFS(ForcePalleSpor)));
  t.push_back(Group("¦Produsent kan se¦The producer can see¦¦"));
  t.push_back(Field(K::Check, "cProducerCanSeeItemsOnPalletsMade", "¦Varer på produserte paller¦Items on pallets produced¦¦",
                    OFS(ProducerCanSeeItemsOnPalletsMade)));
  t.push_back(Field(K::Check, "cProducerCanSeeItemsOnPalletsSent", "¦Varer på sendte paller¦Items on pallets sent¦¦",
                    OFS(ProducerCanSeeItemsOnPalletsSent)));
  t.push_back(Group("¦Standard palletype¦Standard pallet type¦¦"));
  // Code 0 is both the "none" button and the value StoreControls starts from, so the first button
  // and no choice at all save the same.
  t.push_back(Radio("RPalleNone", "¦Ingen¦None¦¦", OFS(PalleType), 0, 1));
  t.push_back(Radio("RPalleTre", "¦Tre¦Wood¦¦", OFS(PalleType), 1, 1));
  t.push_back(Radio("RPallePlast", "¦Plast¦Plastic¦¦", OFS(PalleType), 2, 1));

  // ---- SMS and e-mail
  t.push_back(Tab("SMS-Epost"));
  t.push_back(Group("¦SMTP server for automatisk e-post¦SMTP server for automatic e-mail¦¦"));
  t.push_back(Field(K::Text, "ESMTPAddr", "¦Adresse¦Address¦¦", OFS(SMTPAddr), 60, 30));
  t.push_back(Field(K::Int, "ESMTPPort", "Port", OFS(SMTPPort), 0, 6));
  t.push_back(Field(K::Text, "ESMTPLogin", "¦Brukernavn¦Login¦¦", OFS(SMTPLogin), 40, 24));
  t.push_back(Field(K::Password, "ESMTPPasswd", "¦Passord¦Password¦¦", OFS(SMTPPasswd), 40, 24));
  t.push_back(Column());
  t.push_back(Group("SMS Server (Link Mobility)"));
  t.push_back(Field(K::Text, "ESmsUserName", "¦Brukernavn¦User name¦¦", OFS(SmsUserName), 255, 24));
  t.push_back(Field(K::Text, "ESmsSenderName", "¦Avsendernavn¦Sender name¦¦", OFS(SmsSenderName), 255, 24));
  t.push_back(Field(K::Text, "ESmsPartnerID", "Partner ID", OFS(SmsPartnerID), 255, 24));
  t.push_back(Field(K::Text, "ESmsPlatformID", "Platform ID", OFS(SmsPlatformID), 255, 24));
  t.push_back(Field(K::Password, "ESmsPassword", "¦Passord¦Password¦¦", OFS(SmsPassword), 255, 24));
  t.push_back(Special("SmsMaker"));
  return t;
}

#undef OFS
#undef SAL

// BuildPages uses this to end a run of radios: an entry of another kind makes the next radio start
// a new group.
bool IsRadio(TKind K) { return K == TKind::RadioFlag || K == TKind::RadioNot || K == TKind::RadioCode; }
// Entries of these kinds carry offsets inside a set-up, so the general loops leave them to
// ShowSalary and StoreSalary. Taken as offsets in the record, they would hit unrelated fields near
// its start.
bool IsSalary(TKind K) {
  return K == TKind::SalaryText || K == TKind::SalaryFloat || K == TKind::SalaryTime;
}

// The built-in titles of the settlement additions, then a blank entry.
const char* const kAdditionTitles[] = {"¦Økologisk¦Ecological", "¦Historisk¦Historical",
                                       "¦Premium¦Premium", "¦EgenFrakt¦OwnDelivery"};

const char* const kNotAvailable =
    "¦Denne funksjonen er ikke tilgjengelig ennå¦This function is not available yet¦"
    "Denne funksjonen er ikkje tilgjengeleg enno¦¦";

}  // namespace

// ---------------------------------------------------------------------------
// Settings and the save

TPalletPoolDefaults ReadPalletPoolDefaults() {
  const TPalletPoolSettings pool = ReadPalletPoolSettings();
  TPalletPoolDefaults d;
  d.UserName = pool.DefaultUser;
  d.Password = pool.DefaultPassword;
  return d;
}

// Sends a whole record and makes the server's reply the record of the running program. Reason is
// cleared first and filled on each failure path, and SystemConfig stays as it was unless the save
// succeeded.
bool StoreSystemConfig(const TSystemConfigRecord& Rec, std::string& Reason) {
  Reason.clear();
  if (!dBLink) {
    Reason = "¦Ingen forbindelse med serveren¦No connection to the server¦Inga samband med tenaren¦¦";
    return false;
  }
  // The query uses one buffer for sending and receiving, so it works on a copy and the caller's
  // record stays intact after a refusal.
  TSystemConfigRecord reply = Rec;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // False means that the query itself failed; a refusal by the server arrives as true with a text
  // and is handled below.
  if (!dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &reply,
                              static_cast<std::int32_t>(sizeof reply))) {
    Reason = "¦Systemoppsettet ble ikke lagret¦The system settings were not saved¦"
             "Systemoppsettet vart ikkje lagra¦¦";
    return false;
  }
  // The request goes out with an empty text; a server that refuses the
  // record says why in the text (and sends the record back unchanged).
  if (!text.empty()) {
    Reason = text;
    return false;
  }
  // Takes the reply, not Rec, so that the program works with the values the server returned. The
  // purchase-order call below reads SystemConfig and therefore has to come after this assignment.
  SystemConfig = reply;
  ApplySalarySettings();
  ApplyAccountingSettings();
  ApplySmsSettings();
  SystemConfigReceivers.PurchaseOrderDefaults(SystemConfig.Org, SystemConfig.OrgVat);
  return true;
}

// ---------------------------------------------------------------------------
// TColourShape

TColourShape::TColourShape(QWidget* Parent) : QFrame(Parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setFixedSize(44, 22);
  setCursor(Qt::PointingHandCursor);
}

// The shape keeps the number as given, including its top byte; update schedules the repaint that
// shows it.
void TColourShape::SetColour(std::int32_t Rgb) {
  colour_ = Rgb;
  update();
}

void TColourShape::paintEvent(QPaintEvent* Event) {
  {
    // The painter lives in its own block because QFrame::paintEvent opens another one on this
    // widget, and Qt allows one active painter per device. The fill stays one pixel inside the
    // edge, clear of the frame.
    QPainter p(this);
    p.fillRect(rect().adjusted(1, 1, -1, -1), RgbToColor(colour_));
  }
  QFrame::paintEvent(Event);
}

void TColourShape::mousePressEvent(QMouseEvent* Event) {
  // An unset OnClick is skipped, as calling an empty std::function throws.
  if (Event->button() == Qt::LeftButton && OnClick) OnClick();
  QFrame::mousePressEvent(Event);
}

// ---------------------------------------------------------------------------
// TSystemConfig

const std::vector<TField>& TSystemConfig::Fields() {
  // Built at the first call and then kept unchanged for the rest of the run. The forms store
  // pointers to its entries in bound_, so the vector must not be rebuilt or resized while a form
  // exists.
  static const std::vector<TField> table = BuildTable();
  return table;
}

// The controls come first, since FillControls reaches them through bound_ and by name. The load
// runs before the copy, so rec_ starts from SystemConfig as it stands after that call; from then
// on the two are separate, and typing changes neither.
TSystemConfig::TSystemConfig(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("SystemConfig");
  SetLanCaptions("Systemoppsett", "System setup", "Systemoppsett");
  BuildPages();

  // Creation: a fresh copy from the server, then the controls.
  LoadSystemConfig();
  rec_ = SystemConfig;
  FillControls();
}

TSystemConfig::~TSystemConfig() = default;

// Turns the table into controls in one pass. Data controls are recorded in bound_ with their
// entry, rows are collected in rowWidgets and placed when the next row starts, and the wiring that
// looks up controls by name comes last, when they exist.
void TSystemConfig::BuildPages() {
  // The OK/Cancel frame: the pages in the panel, the buttons below it.
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(BtnCancel),
                     static_cast<QWidget*>(BtnOK)})
    SetAnchors(w, akLeft | akTop);
  Panel1->setFrameStyle(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->addWidget(Panel1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  outer->addLayout(buttons);
  BtnOK->setMinimumWidth(92);
  BtnCancel->setMinimumWidth(92);
  // Shown without waiting, so the buttons do their work themselves.
  BtnOK->SetModalResult(mrNone);
  BtnCancel->SetModalResult(mrNone);
  BtnOK->setDefault(true);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

  // The builder works inside Panel1, while OK and Cancel lie below it in the outer layout and so
  // stay in view whichever page is open.
  TSettingsLayout b(Panel1);
  b.Target()->layout()->setContentsMargins(0, 0, 0, 0);

  // One row at a time: entries marked SameRow join the row before them.
  std::string rowCaption;
  std::vector<QWidget*> rowWidgets;
  // Places the collected row. A single widget is used directly; several go into a plain container
  // with a horizontal layout, where the stretch at the end keeps them to the left. With no widget
  // waiting, a leftover caption is dropped, so a second call in succession adds nothing.
  auto flushRow = [&] {
    if (rowWidgets.empty()) {
      rowCaption.clear();
      return;
    }
    QWidget* field = rowWidgets.front();
    if (rowWidgets.size() > 1) {
      field = new QWidget(b.Parent());
      auto* line = new QHBoxLayout(field);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(6);
      for (QWidget* w : rowWidgets) {
        w->setParent(field);
        line->addWidget(w);
      }
      line->addStretch(1);
    }
    // Without a caption the field takes the whole width, which suits check boxes and radios, whose
    // text is part of the control.
    if (rowCaption.empty()) b.WideRow(field);
    else b.Row(rowCaption, field);
    rowCaption.clear();
    rowWidgets.clear();
  };

  QButtonGroup* radios = nullptr;
  for (const TField& f : Fields()) {
    // The flush comes before the entry is handled, while the builder still stands in the group and
    // column of the finished row. Done after a Tab, Group or Column entry, it would put that row
    // in the wrong place.
    if (!(f.Flags & SameRow)) flushRow();
    if (!IsRadio(f.Kind)) radios = nullptr;
    const std::string caption = f.Caption;
    switch (f.Kind) {
      case TKind::Tab:
        Tabs.push_back(b.Tab(caption));
        break;
      case TKind::Group: {
        TMyGroup* g = b.Group(caption);
        if (!f.Name.empty()) g->setObjectName(QString::fromStdString(f.Name));
        break;
      }
      case TKind::EndGroup:
        b.EndGroup();
        break;
      case TKind::Column:
        b.NextColumn();
        break;
      case TKind::Row:
        rowCaption = caption;
        break;
      // BuildSpecial adds its own rows straight to the builder. The row before it has already been
      // placed by the flush above, as no special entry carries the same-row flag.
      case TKind::Special:
        BuildSpecial(f.Name, b);
        break;
      case TKind::Memo: {
        auto* m = new QPlainTextEdit(b.Parent());
        m->setObjectName(QString::fromStdString(f.Name));
        m->setFixedSize(b.CharWidth(f.Width), 64);
        // The Tab key moves to the next field instead of putting a tab character into the text.
        m->setTabChangesFocus(true);
        rowCaption = caption;
        rowWidgets.push_back(m);
        // This pair drives loading and saving: a control that is not added to bound_ is neither
        // filled nor stored by the general loops.
        bound_.emplace_back(&f, m);
        break;
      }
      case TKind::Combo: {
        auto* c = new QComboBox(b.Parent());
        c->setObjectName(QString::fromStdString(f.Name));
        c->setEditable(true);
        c->setFixedWidth(b.CharWidth(f.Width));
        // The length limit belongs to the line edit inside the editable combo box. The titles in
        // the list are suggestions; another text can be typed as long as it fits the field.
        if (auto* line = c->lineEdit()) line->setMaxLength(f.Size);
        for (const char* title : kAdditionTitles) c->addItem(QString::fromStdString(LanText(title)));
        c->addItem(QStringLiteral(" "));
        rowWidgets.push_back(c);
        bound_.emplace_back(&f, c);
        break;
      }
      case TKind::Check: {
        auto* c = new TMyCheck(b.Parent());
        c->setObjectName(QString::fromStdString(f.Name));
        c->SetLanCaptions(caption);
        c->SetLan(CurrentLan);
        if (f.Flags & Hidden) c->setVisible(false);
        if (!(f.Flags & Hidden)) rowWidgets.push_back(c);
        bound_.emplace_back(&f, c);
        break;
      }
      case TKind::RadioFlag:
      case TKind::RadioNot:
      case TKind::RadioCode: {
        auto* r = new TMyRadio(b.Parent());
        r->setObjectName(QString::fromStdString(f.Name));
        r->SetLanCaptions(caption);
        r->SetLan(CurrentLan);
        // The first radio of a run creates the group, and the following ones join it. The form
        // owns it, and it is also kept in radioGroups_ because FillControls has to lift the
        // exclusion while it sets the buttons.
        if (!radios) {
          radios = new QButtonGroup(this);
          radioGroups_.push_back(radios);
        }
        radios->addButton(r);
        rowWidgets.push_back(r);
        bound_.emplace_back(&f, r);
        break;
      }
      case TKind::Colour: {
        auto* s = new TColourShape(b.Parent());
        s->setObjectName(QString::fromStdString(f.Name));
        s->OnClick = [this, s] { ColourShapeClick(s); };
        rowWidgets.push_back(s);
        bound_.emplace_back(&f, s);
        break;
      }
      case TKind::SalaryTime: {
        auto* tm = new TMyTime(b.Parent());
        tm->setObjectName(QString::fromStdString(f.Name));
        tm->setFixedWidth(b.CharWidth(6));
        rowCaption = caption;
        rowWidgets.push_back(tm);
        bound_.emplace_back(&f, tm);
        break;
      }
      default: {  // the one-line edits
        auto* e = new TMyEdit(b.Parent());
        e->setObjectName(QString::fromStdString(f.Name));
        const bool number = f.Kind == TKind::Int || f.Kind == TKind::IntShown ||
                            f.Kind == TKind::Int64Text || f.Kind == TKind::Float ||
                            f.Kind == TKind::IntAsFloat || f.Kind == TKind::SalaryFloat;
        // The data type follows the kind: whole numbers for the integer kinds, real numbers for
        // the others counted in number, and plain text for the rest, passwords included.
        e->SetDataType(f.Kind == TKind::Int || f.Kind == TKind::IntShown || f.Kind == TKind::Int64Text
                           ? eInt
                           : number ? eReal : eString);
        e->setFixedWidth(b.CharWidth(f.Width));
        // Number kinds are left without a limit here, and the GLN gets its 20 characters from the
        // line below. Passing a Size of 0 on to the edit would make it impossible to type in.
        if (!number && f.Size > 0) e->setMaxLength(f.Size);
        if (f.Kind == TKind::Int64Text) e->setMaxLength(f.Size);
        if (f.Kind == TKind::Password) e->setEchoMode(QLineEdit::Password);
        if (f.Kind == TKind::Shown || f.Kind == TKind::ReadOnly) e->SetEditable(false);
        if (f.Flags & SameRow) {
          // A caption inside a row stands before its field.
          if (!caption.empty()) rowWidgets.push_back(NamedLabel(b.Parent(), "", caption));
        } else {
          // Outside a shared row the caption waits for flushRow, which places it together with the
          // field.
          rowCaption = caption;
        }
        rowWidgets.push_back(e);
        bound_.emplace_back(&f, e);
        break;
      }
    }
  }
  // The loop places a row when the next one starts. This call covers a table that ends with a data
  // entry, whose row would otherwise not appear.
  flushRow();
  b.Finish();
  // Looked up once the pages are finished; FillControls tests it for null before it selects the
  // first page.
  PageControl = Panel1->findChild<QTabWidget*>();
  adjustSize();

  // The addition flags line up with the widest of their numbers.
  if (auto* widest = Control<QCheckBox>("CTillegg10"))
    for (int n = 1; n <= 10; ++n)
      if (auto* c = Control<QCheckBox>("CTillegg" + IntText(n))) c->setFixedWidth(widest->sizeHint().width());

  // The immediate actions of single controls.
  for (const char* name : {"EFakturaGebyrVareNavn", "EFraktPrKgVareNavn"})
    if (auto* e = Control<TMyEdit>(name)) {
      // These two edits cannot be typed in. The filter turns a left click on them into the item
      // search of ItemNameClick.
      e->installEventFilter(this);
      e->setCursor(Qt::PointingHandCursor);
    }
  // Qt emits clicked for a click of the user and not for setChecked, so filling the form does not
  // run these handlers. The same holds for the buttons that follow.
  if (auto* r = Control<QRadioButton>("RPalleNrIntern"))
    connect(r, &QRadioButton::clicked, this, [this] { PalleNrRadioClick(0); });
  if (auto* r = Control<QRadioButton>("RPalleNrAuto"))
    connect(r, &QRadioButton::clicked, this, [this] { PalleNrRadioClick(1); });
  if (auto* r = Control<QRadioButton>("RPalleNrUseNext"))
    connect(r, &QRadioButton::clicked, this, [this] { PalleNrRadioClick(2); });
  if (auto* r = Control<QRadioButton>("RRekVismaBusiness"))
    connect(r, &QRadioButton::clicked, this, [this] { RekVismaBusinessClick(); });
}

// Builds the controls that do not fit the table, chosen by name; an unknown name builds nothing.
// None of them enters bound_, so a control added here needs its own code to be filled, stored or
// acted on.
void TSystemConfig::BuildSpecial(const std::string& Name, TSettingsLayout& b) {
  auto button = [&](const char* name, const std::string& caption) {
    auto* btn = new TMyBitBtn(b.Parent());
    btn->setObjectName(name);
    btn->SetLanCaptions(caption);
    btn->SetLan(CurrentLan);
    return btn;
  };
  if (Name == "GdprButtons") {
    BtnShowGDPRDoc = button("BtnShowGDPRDoc", "¦Vis¦Show¦¦");
    BtnDocGDPRRef = button("BtnDocGDPRRef", "¦Velg¦Choose¦¦");
    BtnDelGDPRDoc = button("BtnDelGDPRDoc", "¦Fjern¦Remove¦¦");
    // Enabled by the document, not by the user's level.
    BtnShowGDPRDoc->SetUserLevel(-2);
    BtnDelGDPRDoc->SetUserLevel(-2);
    b.Row("", {BtnShowGDPRDoc, BtnDocGDPRRef, BtnDelGDPRDoc});
    connect(BtnShowGDPRDoc, &QPushButton::clicked, this, [this] { BtnShowGDPRDocClick(); });
    connect(BtnDocGDPRRef, &QPushButton::clicked, this, [this] { BtnDocGDPRRefClick(); });
    connect(BtnDelGDPRDoc, &QPushButton::clicked, this, [this] { BtnDelGDPRDocClick(); });
  } else if (Name == "NextBatchNo") {
    // The number comes from a query on the sorting table and goes back through another, separate
    // from the record, so FillControls and BtnOKClick handle it on their own.
    ESorteringNextBatchNo = new TMyEdit(b.Parent());
    ESorteringNextBatchNo->setObjectName("ESorteringNextBatchNo");
    ESorteringNextBatchNo->SetDataType(eInt);
    ESorteringNextBatchNo->setFixedWidth(b.CharWidth(10));
    b.Row("¦Neste partinummer (teller)¦Next lot number (counter)¦¦", ESorteringNextBatchNo);
  } else if (Name == "SalaryNr") {
    CBSalaryNr = new QComboBox(b.Parent());
    CBSalaryNr->setObjectName("CBSalaryNr");
    for (int n = 1; n <= 6; ++n) CBSalaryNr->addItem(QString::number(n));
    b.Row("¦Oppsett nr¦Set-up no¦¦", CBSalaryNr);
    // Qt emits activated for a choice by the user, so setCurrentIndex(0) in FillControls does not
    // store or reload a set-up. The index counts from 0, while the set-ups count from 1.
    connect(CBSalaryNr, &QComboBox::activated, this, [this](int index) { SalaryNrChanged(index); });
  } else if (Name == "SalaryUpdate") {
    DUpdate1 = new TMyDate(b.Parent());
    DUpdate1->setObjectName("DUpdate1");
    DUpdate2 = new TMyDate(b.Parent());
    DUpdate2->setObjectName("DUpdate2");
    for (TMyDate* d : {DUpdate1, DUpdate2}) d->setFixedWidth(b.CharWidth(11));
    b.Row("¦Fra dato¦From date¦¦", DUpdate1);
    b.Row("¦Til dato¦To date¦¦", DUpdate2);
    BtnSalaryUpdate = button("BtnSalaryUpdate", "¦Rekalkuler¦Recalculate¦¦");
    b.Row("", BtnSalaryUpdate);
    connect(BtnSalaryUpdate, &QPushButton::clicked, this, [this] { BtnSalaryUpdateClick(); });
  } else if (Name == "EdiFtpSetup") {
    // The EDI file exchange with its profiles editable.
    BtnFTPSetup = button("BtnFTPSetup", "¦FTP oppsett (EDI)¦FTP set-up (EDI)¦FTP oppsett (EDI)¦¦");
    b.Row("", {BtnFTPSetup});
    connect(BtnFTPSetup, &QPushButton::clicked, this, [this] {
      // A new window for each click, shown without waiting for it. It deletes itself when closed,
      // as no pointer to it is kept here.
      auto* form = new TBestillingEDIMainForm(this);
      form->setAttribute(Qt::WA_DeleteOnClose);
      form->show();
    });
  } else if (Name == "SharePassword") {
    // Kept on the server as a salted hash; only level 11 may set it.
    auto* btn = button("BtnSharePassword", "¦Passord for endring av parter¦Password for changing "
                                           "shares¦Passord for endring av partar¦¦");
    btn->SetUserLevel(11);
    b.Row("", {btn});
    connect(btn, &QPushButton::clicked, this, [this] { AskSharePassword(this); });
  } else if (Name == "Years") {
    // The thirty year edits, tags 1-30, directly inside GParts.
    b.EndGroup();
    GParts = b.Group("¦År for andelskapital¦Years of share capital¦¦");
    GParts->setObjectName("GParts");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // The tag is what FillControls and StoreControls search for with FindEditByTag, so the edit
    // with tag i must stay tied to PartYear[i - 1]. The edits are children of GParts because the
    // search starts there.
    for (int i = 1; i <= 30; ++i) {
      auto* label = new QLabel(QString::number(i), GParts);
      auto* e = new TMyEdit(GParts);
      e->setObjectName(QString("EYr%1").arg(i));
      e->SetDataType(eInt);
      e->SetTag(i);
      e->setFixedWidth(b.CharWidth(6));
      // Ten rows to a block, each block a label and an edit: i = 11 gives row 0 and grid column 2,
      // and i = 30 gives row 9 and grid column 4.
      const int row = (i - 1) % 10, col = ((i - 1) / 10) * 2;
      grid->addWidget(label, row, col, Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(e, row, col + 1);
    }
    // Columns 2 and 4 hold the right-aligned labels of the second and third block; their minimum
    // width sets the blocks apart.
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnMinimumWidth(4, 40);
    if (auto* inner = qobject_cast<QGridLayout*>(GParts->layout()))
      inner->addLayout(grid, 0, 0);
  } else if (Name == "PlanPasswordMaker") {
    // This edit is not bound and is not filled from the server. Left empty it means that the
    // password stays as it is, which the placeholder tells the user; BtnOKClick sends it when
    // something was typed.
    EPlanPassword = new TMyEdit(b.Parent());
    EPlanPassword->setObjectName("EPlanPassword");
    EPlanPassword->setEchoMode(QLineEdit::Password);
    EPlanPassword->setMaxLength(255);
    EPlanPassword->setFixedWidth(b.CharWidth(24));
    EPlanPassword->setPlaceholderText(QString::fromStdString(
        LanText("¦(uendret)¦(unchanged)¦(uendra)¦¦")));
    b.Row("¦Passord planteneste¦Plan service password¦Passord planteneste¦¦", EPlanPassword);
  } else if (Name == "SmsMaker") {
    CUseSaltbergSms = new TMyCheck(b.Parent());
    CUseSaltbergSms->setObjectName("CUseSaltbergSms");
    CUseSaltbergSms->SetLanCaptions("Bruk Saltbergsoft Vorlak som SMS leverandør");
    CUseSaltbergSms->SetLan(CurrentLan);
    b.WideRow(CUseSaltbergSms);
    LSMS_SaltbergSmsEnabledBy = new TMyLabel(b.Parent());
    LSMS_SaltbergSmsEnabledBy->setObjectName("LSMS_SaltbergSmsEnabledBy");
    b.WideRow(LSMS_SaltbergSmsEnabledBy);
    // Only a click of the user acts (not the filling of the form).
    connect(CUseSaltbergSms, &QCheckBox::clicked, this, [this] { UseSaltbergSmsClick(); });
  }
}

// ---------------------------------------------------------------------------
// Record -> controls

void TSystemConfig::FillControls() {
  const TSystemConfigRecord& r = rec_;
  // While a group is exclusive, Qt refuses to uncheck its checked button, so a value that matches
  // none of the codes could not clear the group. The exclusion is lifted while the buttons are set
  // one by one.
  for (QButtonGroup* g : radioGroups_) g->setExclusive(false);
  for (auto& [f, w] : bound_) {
    switch (f->Kind) {
      case TKind::Text:
      case TKind::Password:
      case TKind::Shown:
      case TKind::ReadOnly:
        static_cast<TMyEdit*>(w)->SetStr(ReadStr(r, f->Offset, f->Size));
        break;
      case TKind::Memo: {
        std::string text = ReadStr(r, f->Offset, f->Size);
        QString shown = QString::fromStdString(text);
        // The record is written with CR LF line ends, while the edit works with LF; StoreControls
        // changes them back before it writes.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        static_cast<QPlainTextEdit*>(w)->setPlainText(shown);
        break;
      }
      case TKind::Combo:
        static_cast<QComboBox*>(w)->setEditText(QString::fromStdString(ReadStr(r, f->Offset, f->Size)));
        break;
      case TKind::Int:
      case TKind::IntShown:
        static_cast<TMyEdit*>(w)->SetInt(ReadNum<std::int32_t>(r, f->Offset));
        break;
      case TKind::Int64Text:
        static_cast<TMyEdit*>(w)->SetInt64(ReadNum<std::int64_t>(r, f->Offset));
        break;
      case TKind::Float:
        static_cast<TMyEdit*>(w)->SetFloat(ReadNum<double>(r, f->Offset));
        break;
      case TKind::IntAsFloat:
        static_cast<TMyEdit*>(w)->SetFloat(ReadNum<std::int32_t>(r, f->Offset));
        break;
      case TKind::Check:
        // A value other than 0 counts as set. A stored 2 shows a tick and stays 2 unless the user
        // changes it, as the save passes over an untouched check box.
        static_cast<QCheckBox*>(w)->setChecked(ReadNum<std::uint8_t>(r, f->Offset) != 0);
        break;
      case TKind::RadioFlag:
        static_cast<QRadioButton*>(w)->setChecked(ReadNum<std::uint8_t>(r, f->Offset) != 0);
        break;
      case TKind::RadioNot:
        static_cast<QRadioButton*>(w)->setChecked(ReadNum<std::uint8_t>(r, f->Offset) == 0);
        break;
      case TKind::RadioCode: {
        const std::int32_t code = f->Width == 1 ? ReadNum<std::uint8_t>(r, f->Offset)
                                                : ReadNum<std::int32_t>(r, f->Offset);
        // A stored pallet type of 2 checks the button whose Size is 2, while the buttons for 0 and
        // 1 are unchecked in their own turn.
        static_cast<QRadioButton*>(w)->setChecked(code == f->Size);
        break;
      }
      case TKind::Colour:
        static_cast<TColourShape*>(w)->SetColour(ReadNum<std::int32_t>(r, f->Offset));
        break;
      // The salary kinds get no value here; ShowSalary fills them further down and replaces the
      // mark set below.
      default:
        break;
    }
    MarkFilled(w);
  }
  // From here on checking one button clears the others of its group again, both for the
  // corrections below and for the user.
  for (QButtonGroup* g : radioGroups_) g->setExclusive(true);

  // A code outside its radios: an unknown accounting system shows "Ingen";
  // the pallet type starts at "none".
  auto* rekNone = Control<QRadioButton>("RRekNone");
  // A code outside the known range leaves the whole group off after the loop. With the first
  // button checked instead, the next save replaces that code with 0.
  if (rekNone && (r.RekType < RekTypeNone || r.RekType > RekTypeHuldtLillevik)) rekNone->setChecked(true);
  auto* palleNone = Control<QRadioButton>("RPalleNone");
  if (palleNone && r.PalleType != 1 && r.PalleType != 2) palleNone->setChecked(true);

  // The pallet pool's default account is not shown.
  const TPalletPoolDefaults pool = ReadPalletPoolDefaults();
  auto* nlpUser = Control<TMyEdit>("ENLP_User");
  auto* nlpPassword = Control<TMyEdit>("ENLP_Passord");
  // User and password are compared separately, and an empty default matches nothing, so an account
  // that differs from the default stays visible.
  if (nlpUser && !pool.UserName.empty() && nlpUser->GetStr() == pool.UserName) nlpUser->SetStr("");
  if (nlpPassword && !pool.Password.empty() && nlpPassword->GetStr() == pool.Password)
    nlpPassword->SetStr("");

  SetGdprButtons();

  // The pallet number as loaded; its edit only with "choose the number".
  palleNrModeLoaded_ = r.PalleNrMode;
  if (auto* next = Control<TMyEdit>("ENextPalleNr")) {
    next->setEnabled(r.PalleNrMode == 2);
    // The save uses isModified to tell whether the user typed a number, so the flag has to be
    // cleared after the fill.
    next->setModified(false);
  }

  // The next lot number from the server (0 when it cannot be read).
  std::int32_t lot = 0;
  // The order of the tests matters: the table object is tested before its TableNo is read, and a
  // table number of 0 or less skips the query. A failed query may have left something in lot, so
  // it is set back to 0.
  if (dBLink && dBSortering && dBSortering->TableNo > 0 &&
      !dBLink->QueryI1(dBSortering->TableNo, SorteringFn::NextLotNo, lot))
    lot = 0;
  ESorteringNextBatchNo->SetInt(lot);

  // The form opens on set-up 1. The combo box is set to match in the next line, which does not
  // load anything by itself.
  ShowSalary(1);
  CBSalaryNr->setCurrentIndex(0);

  // The thirty years of share capital, found by their tags.
  for (int i = 1; i <= 30; ++i) {
    TMyEdit* e = nullptr;
    // An edit that cannot be found is reported and passed over, and the other years are still
    // filled. The mark lets StoreControls write only the years that were changed.
    if (FindEditByTag(GParts, i, e)) {
      e->SetInt(r.PartYear[i - 1]);
      MarkFilled(e);
    } else {
      Message("EYr" + IntText(i) + " not found");
    }
  }

  // The recalculation period: from the first day of the month four months
  // back, to today.
  const double now = NowDateTime();
  int year = 0, month = 0, day = 0;
  DecodeDateValue(now, year, month, day);
  month -= 4;
  // Wraps into the year before: in March the month is 3 - 4 = -1, which becomes 11 with the year
  // one lower, so the period starts on 1 November. From May to December no wrap is needed.
  if (month < 1) {
    month += 12;
    year -= 1;
  }
  DUpdate1->SetDate(EncodeDateValue(year, month, 1));
  // The whole part of the value is the date, so floor drops the time of day.
  DUpdate2->SetDate(std::floor(now));

  const std::string enabledBy = r.SmsAccountEnabledBy.get();
  // The text is data rather than a caption to translate, so it is given for all three languages
  // and a change of language keeps it.
  LSMS_SaltbergSmsEnabledBy->SetCaptions(enabledBy, enabledBy, enabledBy);
  LSMS_SaltbergSmsEnabledBy->setText(QString::fromStdString(enabledBy));
  // The tick is derived from the "enabled by" text, and a text of blanks counts as off. setChecked
  // does not emit clicked, so the handler with its questions is not run.
  CUseSaltbergSms->setChecked(StrNotBlank(enabledBy));

  if (PageControl) PageControl->setCurrentIndex(0);
}

// Puts one set-up of rec_ into the shared salary controls and notes its number in salaryShown_,
// which later tells the save where these controls belong. The caller must have stored the set-up
// shown before, or the edits to it are lost. A number outside 1 to 6 changes nothing.
void TSystemConfig::ShowSalary(int SetupNo) {
  if (SetupNo < 1 || SetupNo > 6) return;
  salaryShown_ = SetupNo;
  for (auto& [f, w] : bound_) {
    if (!IsSalary(f->Kind)) continue;
    const std::size_t at = SalaryOffset(SetupNo, f->Offset);
    if (f->Kind == TKind::SalaryText)
      static_cast<TMyEdit*>(w)->SetStr(ReadStr(rec_, at, f->Size));
    else if (f->Kind == TKind::SalaryFloat)
      static_cast<TMyEdit*>(w)->SetFloat(ReadNum<double>(rec_, at));
    else
      static_cast<TMyTime*>(w)->SetTime(ReadNum<double>(rec_, at));
    // The new mark replaces the one of the set-up shown before. Against the old mark, unchanged
    // values of this set-up would look like edits.
    MarkFilled(w);
  }
}

// ---------------------------------------------------------------------------
// Controls -> record

void TSystemConfig::StoreSalary(int SetupNo, TSystemConfigRecord& Rec) {
  // Writes into the record it is given: rec_ when the user switches set-up, the outgoing copy at
  // OK. Untouched controls are passed over, so a stored value with more decimals than the control
  // shows survives a visit to its set-up.
  if (SetupNo < 1 || SetupNo > 6) return;
  for (auto& [f, w] : bound_) {
    if (!IsSalary(f->Kind) || Untouched(w)) continue;
    const std::size_t at = SalaryOffset(SetupNo, f->Offset);
    if (f->Kind == TKind::SalaryText)
      WriteStr(Rec, at, f->Size, static_cast<TMyEdit*>(w)->GetStr());
    else if (f->Kind == TKind::SalaryFloat)
      WriteNum<double>(Rec, at, static_cast<TMyEdit*>(w)->GetFloat());
    else
      WriteNum<double>(Rec, at, static_cast<TMyTime*>(w)->GetTime());
  }
}

// Writes the controls over a copy that still holds the loaded values, so a field without a
// control, or with an untouched one, keeps its value apart from the cases handled separately. Four
// codes are cleared first and then filled in by the checked radios; the derived fields come after
// the loop because they depend on what it wrote.
void TSystemConfig::StoreControls(TSystemConfigRecord& Rec) {
  // Codes whose radios may all be off: "none selected" gives 0 for these;
  // the lot-number mode and the pallet-number mode stay as they are.
  Rec.RekType = 0;
  Rec.HeimePKPriceDate = 0;
  Rec.SortertPriceDate = 0;
  Rec.PalleType = 0;
  for (auto& [f, w] : bound_) {
    switch (f->Kind) {
      case TKind::Text:
      case TKind::Password:
      case TKind::ReadOnly:
        if (!Untouched(w)) WriteStr(Rec, f->Offset, f->Size, static_cast<TMyEdit*>(w)->GetStr());
        break;
      case TKind::Memo:
        if (!Untouched(w)) {
          QString text = static_cast<QPlainTextEdit*>(w)->toPlainText();
          // First to LF, then to CR LF: the second step alone would turn an existing CR LF into CR
          // CR LF. The lines "A" and "B" are stored as four bytes, so a line break takes two
          // places of the field's 255.
          text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
          text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
          WriteStr(Rec, f->Offset, f->Size, text.toStdString());
        }
        break;
      case TKind::Combo:
        if (!Untouched(w))
          WriteStr(Rec, f->Offset, f->Size, static_cast<QComboBox*>(w)->currentText().toStdString());
        break;
      case TKind::Int:
        if (!Untouched(w)) WriteNum<std::int32_t>(Rec, f->Offset, static_cast<TMyEdit*>(w)->GetInt());
        break;
      case TKind::Int64Text:
        // Number and text are written in one branch so that they stay in step; an untouched
        // control leaves both as they were loaded.
        if (!Untouched(w)) {
          // The GLN as a number and as text, from the same text.
          auto* e = static_cast<TMyEdit*>(w);
          WriteNum<std::int64_t>(Rec, f->Offset, e->GetInt64());
          Rec.GLNText.set(Utf8Left(e->GetStr(), 20));
        }
        break;
      case TKind::Float:
        if (!Untouched(w)) WriteNum<double>(Rec, f->Offset, static_cast<TMyEdit*>(w)->GetFloat());
        break;
      case TKind::IntAsFloat:
        if (!Untouched(w)) {
          const double v = static_cast<TMyEdit*>(w)->GetFloat();
          // Rounded and limited while still a double, since converting a double outside the range
          // of a 32-bit integer is undefined. 3.7 becomes 4, and 1e12 becomes 2147483647.
          const double limited = std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0);
          WriteNum<std::int32_t>(Rec, f->Offset, static_cast<std::int32_t>(limited));
        }
        break;
      case TKind::Check:
      // When the user moves from a flag to its RadioNot partner, the flag button itself goes from
      // on to off, counts as changed and writes the 0.
      case TKind::RadioFlag:
        if (!Untouched(w))
          WriteNum<std::uint8_t>(Rec, f->Offset, static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0);
        break;
      case TKind::RadioCode:
        // Only the checked button writes, so a group has one writer. With none checked the field
        // keeps what it had before the loop: 0 for the four codes cleared above, the loaded value
        // for the lot-number and pallet-number modes.
        if (static_cast<QRadioButton*>(w)->isChecked()) {
          if (f->Width == 1) WriteNum<std::uint8_t>(Rec, f->Offset, static_cast<std::uint8_t>(f->Size));
          else WriteNum<std::int32_t>(Rec, f->Offset, f->Size);
        }
        break;
      case TKind::Colour:
        // Written without asking Untouched, which cannot read a colour shape. The shape keeps the
        // number it was filled with, so an unchanged colour is written back the same.
        WriteNum<std::int32_t>(Rec, f->Offset, static_cast<TColourShape*>(w)->Colour());
        break;
      // Shown fields have no way back into the record. RadioNot is covered by its partner, and
      // IntShown and the salary fields are handled after the loop.
      default:  // Shown, IntShown, RadioNot and the salary fields
        break;
    }
  }
  // The negation of the price-via flag.
  Rec.SalgsOrgViaLevering = Rec.SalgsOrgViaMedlem ? 0 : 1;

  // The pallet number: a number of its own only with "choose the number"
  // and only when the user typed one.
  Rec.NextPalleNr = 0;
  // Decided after the loop, when PalleNrMode holds the user's choice. Mode 2 with 5000 typed sends
  // 5000; mode 2 with the number left alone sends 0, as do the other modes.
  auto* next = Control<TMyEdit>("ENextPalleNr");
  if (Rec.PalleNrMode == 2 && next && next->isModified()) Rec.NextPalleNr = next->GetInt();
  // Reports a switch to automatic numbers: 1 when the mode is 1 now and was something else when
  // the form was filled, so a save with automatic numbers simply left on sends 0.
  Rec.PalleNrAutoChosen = (Rec.PalleNrMode == 1 && palleNrModeLoaded_ != 1) ? 1 : 0;

  // Only the set-up on screen is still pending. Edits to the others went into rec_, and so into
  // the copy made from it, when the user switched away from them.
  StoreSalary(salaryShown_, Rec);

  for (int i = 1; i <= 30; ++i) {
    TMyEdit* e = nullptr;
    // A year that was not touched, or whose edit cannot be found, keeps its loaded value.
    if (FindEditByTag(GParts, i, e) && !Untouched(e)) Rec.PartYear[i - 1] = e->GetInt();
  }
}

// ---------------------------------------------------------------------------
// OK and Cancel

void TSystemConfig::BtnOKClick() {
  // A number field holding no number is reported; nothing is saved as 0.
  if (!CheckNumberFields(this)) {
    // Leaves before the first call to the server, so neither the lot counter nor the record is
    // sent while a number field is unreadable.
    SetModalResult(mrNone);
    return;
  }
  // The controls are written to a copy, so a failed save leaves rec_ as it was and the next press
  // of OK starts from the same values.
  TSystemConfigRecord out = rec_;
  StoreControls(out);
  // The lot counter goes to the server at once, whatever happens to the
  // record.
  if (dBLink && dBSortering && dBSortering->TableNo > 0) {
    // The value sent is the last number used, one below the next number in the field: 101 on
    // screen is sent as 100.
    std::int32_t last = ESorteringNextBatchNo->GetInt() - 1;
    dBLink->QueryI1(dBSortering->TableNo, SorteringFn::SetLotNo, last);
  }
  std::string reason;
  if (!StoreSystemConfig(out, reason)) {
    // Nothing is lost: the form stays open with what the user typed.
    LanMessageDlg(this,
                  LanText("¦Systemoppsettet ble ikke lagret¦The system settings were not saved¦"
                          "Systemoppsettet vart ikkje lagra¦¦") +
                      "\n" + LanText(reason),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // SystemConfig now holds the server's reply. Copying it back means that another OK, needed when
  // the password below is not stored, starts from the record as saved.
  rec_ = SystemConfig;
  // A new plan-service password goes to the server on its own; the stored
  // one is never sent back to this form.
  if (EPlanPassword && !EPlanPassword->text().isEmpty()) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1 = EPlanPassword->text().toStdString(), s2, s3;
    // Success takes both a completed query and a 1 in i1, which is 0 when sent. Without a
    // connection or a usable table the chain stops before the query, and the message below is
    // shown.
    const bool stored = dBLink && dBKvote && dBKvote->TableNo > 0 &&
                        dBLink->QueryDataBase(dBKvote->TableNo, ZadoPlanFn::StorePlanPassword, i1,
                                              i2, i3, s1, s2, s3) &&
                        i1 == 1;
    // Fills the local copy of the password with zeros before the result is looked at, so this
    // happens on both paths.
    s1.assign(s1.size(), '\0');
    if (!stored) {
      LanMessageDlg(this,
                    LanText("¦Passordet for planteneste ble ikke lagret¦The plan service password "
                            "was not saved¦Passordet for planteneste vart ikkje lagra¦¦"),
                    TMsgDlgType::Error, mbOK);
      // The record is already saved at this point. The form stays open for the password alone,
      // which remains in its field for another try.
      return;
    }
    EPlanPassword->clear();
  }
  // The result is set before the form closes, so code that reacts to the closing can already read
  // it.
  SetModalResult(mrOk);
  close();
}

// Drops the edits held in the controls and in rec_. What the privacy-document and SMS handlers
// have already put into SystemConfig stays there.
void TSystemConfig::BtnCancelClick() {
  SetModalResult(mrCancel);
  close();
}

// ---------------------------------------------------------------------------
// Immediate actions

void TSystemConfig::Message(const std::string& Text) {
  LanMessageDlg(this, Text, TMsgDlgType::Information, mbOK);
}

// The order matters: the controls still show the old set-up, whose number is in salaryShown_, so
// its edits go into rec_ before ShowSalary overwrites both. A change from set-up 1 to 3 arrives as
// Index 2: set-up 1 is stored, then 3 is shown. Cancel still discards these edits, as rec_ is the
// form's own copy.
void TSystemConfig::SalaryNrChanged(int Index) {
  StoreSalary(salaryShown_, rec_);
  ShowSalary(Index + 1);
}

// Asks first, then hands the set-up number and the two dates as day numbers to RecalcHourSplit and
// reports the count it returns. Salary edits not yet saved with OK are not passed along with the
// call.
void TSystemConfig::BtnSalaryUpdateClick() {
  const int setup = CBSalaryNr->currentIndex() + 1;
  const std::string question =
      LanText("¦Kalkulere timer dag, kveld og natt på nytt for opsett¦Recalculate hours day, evening "
              "and day for setup¦Rekn ut timer dag, kveld og natt på nytt for oppsett¦¦") +
      " " + IntText(setup);
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  // Without a connection or an opened work table the handler stops with a message before anything
  // is recalculated.
  if (!dBLink || !dBWork || dBWork->TableNo <= 0) {
    Message(kNotAvailable);
    return;
  }
  const std::int32_t changed =
      dBWork->RecalcHourSplit(setup, DUpdate1->GetDayNumber(), DUpdate2->GetDayNumber());
  Message(IntText(changed) + " " + LanText("¦poster endret¦Records changed¦postar endra¦¦"));
}

// Lets the user pick the item behind one of the two invoice fields. The key goes into rec_ and the
// name into the edit, so both wait for OK, and Cancel drops them.
void TSystemConfig::ItemNameClick(TMyEdit* Edit) {
  // Two fields share this handler, and a name other than the fee's means freight. That holds
  // because eventFilter lets no other edit through.
  const bool fee = Edit->objectName() == "EFakturaGebyrVareNavn";
  // A reference, so that the assignment near the end reaches the right field of rec_ without a
  // second test.
  std::int32_t& storedFp = fee ? rec_.FakturaGebyrVareFp : rec_.FraktPrKgVareFp;
  // The items module's item search, through the screen registry, standing
  // on the item chosen before.
  TScreenArgs args;
  args.P2 = storedFp;
  args.Left = 160;
  args.Top = 150;
  const std::int32_t fp = ChooseOnScreen("TVareSearch", this, args);
  // A key of 0 or less means that nothing was chosen. The stored key is changed only after the
  // item has been read, so a failed read leaves both key and name as they were.
  if (fp <= 0 || dBVare == nullptr) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, item.get())) return;
  storedFp = fp;
  // setText does not touch the fill mark, so a new name differs from it and is written by the
  // save.
  Edit->setText(QString::fromStdString(item->Navn.get()));
}

void TSystemConfig::BtnShowGDPRDocClick() {
  if (rec_.DocGDPRFp <= 0) return;
  ShowPrivacyDocument(this, rec_.DocGDPRFp);
}

void TSystemConfig::BtnDocGDPRRefClick() {
  // The archive's tree as a picker, on the document chosen now; the choice
  // takes effect at once, like the removal below.
  std::int32_t fp = 0;
  std::string title;
  // When PickDocument returns false the handler leaves here, with both records, the field and the
  // buttons unchanged.
  if (!PickDocument(this, "¦Velg dokument¦Select document¦Vel dokument¦¦", rec_.DocGDPRFp, fp,
                    title))
    return;
  // The title is stored first and read back for the edit further down, so the field shows what the
  // record holds. Title and key go into the global record as well, so the two copies agree.
  rec_.DocGDPRRef.set(title);
  rec_.DocGDPRFp = fp;
  SystemConfig.DocGDPRRef = rec_.DocGDPRRef;
  SystemConfig.DocGDPRFp = fp;
  if (auto* e = Control<TMyEdit>("EDocGDPRRef")) e->SetStr(rec_.DocGDPRRef.get());
  SetGdprButtons();
}

void TSystemConfig::BtnDelGDPRDocClick() {
  if (rec_.DocGDPRFp <= 0) return;
  if (LanMessageDlg(this, "¦Fjern dokument¦Remove document¦¦", TMsgDlgType::Confirmation,
                    mbYes | mbNo) != mrYes)
    return;
  // The key is cleared in both copies. Were rec_ left alone, the next OK would send the old key
  // and bring the document back.
  SystemConfig.DocGDPRFp = 0;
  rec_.DocGDPRFp = 0;
  if (auto* e = Control<TMyEdit>("EDocGDPRRef")) e->SetStr("");
  SetGdprButtons();
}

// Has to be called after each change of the document's key, as the buttons do not follow rec_ by
// themselves. The choose button is not handled here, since it is needed with and without a
// document.
void TSystemConfig::SetGdprButtons() {
  const bool has = rec_.DocGDPRFp > 0;
  BtnShowGDPRDoc->setEnabled(has);
  BtnDelGDPRDoc->setEnabled(has);
}

void TSystemConfig::PalleNrRadioClick(int Mode) {
  auto* next = Control<TMyEdit>("ENextPalleNr");
  // While the form is not visible nothing is done; FillControls sets the state of the edit itself.
  // The mode is not written here either, as the save reads it from the radios.
  if (!next || !isVisible()) return;
  next->setEnabled(Mode == 2);
  if (Mode == 2) next->setFocus();
}

void TSystemConfig::RekVismaBusinessClick() {
  auto* e = Control<TMyEdit>("EBilagsArt");
  // Proposes a voucher type when the field holds none; a number above 0 is kept. SetStr leaves the
  // fill mark alone, so the save sees the proposed value as a change and writes it.
  if (e && e->GetInt() <= 0) e->SetStr("100012");
}

// Switches the SMS account between the one set up on this workstation and none. The variable use
// ends as true when the box is ticked, the question is answered with yes and the workstation has
// an account; the other paths empty the account fields and untick the box.
void TSystemConfig::UseSaltbergSmsClick() {
  auto* sender = Control<TMyEdit>("ESmsSenderName");
  auto* user = Control<TMyEdit>("ESmsUserName");
  auto* password = Control<TMyEdit>("ESmsPassword");
  auto* partner = Control<TMyEdit>("ESmsPartnerID");
  auto* platform = Control<TMyEdit>("ESmsPlatformID");
  // The sender name is emptied whichever way the click goes, a No to the question included.
  sender->SetStr("");
  bool use = false;
  if (CUseSaltbergSms->isChecked()) {
    const std::string question =
        LanText("¦Vil du bruke Saltbergsoft Vorlak sin SMS konto¦Do you want to use Saltbergsoft "
                "Vorlak SMS account¦¦ ?") +
        "\n" +
        LanText("¦Dette er enklere og rimeligere, da dere får redusert månedsavgift¦This is simple "
                "and cheaper, the montly fee is much lower¦¦");
    use = LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
  }
  const TSmsMakerAccount maker = SmsMakerAccount();
  // A user name or a password alone is enough to go on; an account counts as not set up when both
  // are blank.
  if (use && StrIsBlank(maker.UserName) && StrIsBlank(maker.Password)) {
    Message("¦SMS kontoen er ikke satt opp på denne maskinen¦The SMS account is not set up on this "
            "workstation¦SMS-kontoen er ikkje sett opp på denne maskina¦¦");
    use = false;
  }
  if (use) {
    user->SetStr(maker.UserName);
    password->SetStr(maker.Password);
    partner->SetStr(maker.PartnerID);
    platform->SetStr(maker.PlatformID);
    const std::string marker = Utf8Left(maker.Marker, 8);
    const std::string enabledBy =
        DateText(true, true, NowDateTime()) + ": " + CurrentUser.Name.get();
    // Marker and text go into both copies: rec_ is the base of what OK sends, and SystemConfig
    // makes them known to the running program before that. The four account values stand in the
    // controls until OK writes them.
    for (TSystemConfigRecord* r : {&SystemConfig, &rec_}) {
      r->SmsAccountMarker.set(marker);
      r->SmsAccountEnabledBy.set(enabledBy);
    }
  } else {
    // Switching off and answering No end here alike: the account fields are emptied, values typed
    // by hand included, and marker and text are taken out of both copies.
    for (TMyEdit* e : {user, password, partner, platform}) e->SetStr("");
    for (TSystemConfigRecord* r : {&SystemConfig, &rec_}) {
      r->SmsAccountMarker.clear();
      r->SmsAccountEnabledBy.clear();
    }
    // Needed when the box was ticked but the answer was No or no account is set up. setChecked
    // does not emit clicked, so this handler is not started again.
    CUseSaltbergSms->setChecked(false);
  }
  const std::string shown = rec_.SmsAccountEnabledBy.get();
  LSMS_SaltbergSmsEnabledBy->SetCaptions(shown, shown, shown);
  LSMS_SaltbergSmsEnabledBy->setText(QString::fromStdString(shown));
}

void TSystemConfig::ColourShapeClick(TColourShape* Shape) {
  const QColor chosen = QColorDialog::getColor(RgbToColor(Shape->Colour()), this);
  // A cancelled colour dialog returns an invalid colour, and the shape then keeps the one it has.
  // A new colour stays in the shape until StoreControls copies it into the record.
  if (chosen.isValid()) Shape->SetColour(ColorToRgb(chosen));
}

bool TSystemConfig::eventFilter(QObject* Watched, QEvent* Event) {
  // The form may also watch the whole application (key preview): only the
  // two item-name fields answer a click.
  if (Event->type() == QEvent::MouseButtonRelease) {
    auto* e = qobject_cast<TMyEdit*>(Watched);
    // The window test keeps out an edit of the same name in another window, whose events can
    // arrive here when the whole application is watched. A release of another mouse button goes on
    // to the base class.
    if (e && (e->objectName() == "EFakturaGebyrVareNavn" || e->objectName() == "EFraktPrKgVareNavn") &&
        e->window() == this && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
      ItemNameClick(e);
      // Returning true ends the handling of this release: the edit does not receive it, and the
      // base class filter is not asked.
      return true;
    }
  }
  return TMyLanForm2::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------

void RegisterSettingsScreens() {
  // The registered function creates the form under the given owner and returns it without showing
  // it; the screen arguments are not used. Callers find the form by this name, so it must stay the
  // same as the one they ask for.
  RegisterScreen("TSystemConfig", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSystemConfig(Owner);
  });
}

#include "moc_SystemConfigForm.cpp"
