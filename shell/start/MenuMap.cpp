/*
 * Turns a click on a main-window menu item or button into an opened screen, driven by one table of
 * rows that names the screen, its table, view, parameters and options. The constructor fills the
 * handler list and registers a few screens; ConnectMenuMap then ties each plain row name to the
 * item or button of that name. A click reaches RunItem, which picks the row for the current
 * installation and login and either opens its screen through OpenRow or runs its named handler.
 * Handlers often come back through OpenNamed to a row whose name begins with "@". LoginProfile,
 * SystemConfig and the clock are read at the click, so connections made once keep fitting after a
 * new login or past midnight.
 */
#include "shell/start/MenuMap.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTabWidget>

#include <cstring>
#include <map>
#include <utility>

#include "archive/MyDoc.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/MyGrenvakta.h"
#include "fields/MySproyt.h"
#include "records/fields/GrenvaktaRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/net/dBLink.h"
#include "records/labels/PrintEtikettRecord.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/ReseptRecord.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/MyUser.h"
#include "shell/settings/TemperaturMonitor.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/LoginProfileFill.h"
#include "shell/start/MainMenus.h"
#include "shell/start/TableObjects.h"
#include "shell/start/uMyMainForm.h"
#include "records/sorting/SorteringRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenArea.h"
#include "ui/forms/udBForm.h"
#include "ui/print/LabelSetup.h"
#include "records/ui/MeldingRecord.h"

namespace {

// ---------------------------------------------------------------------------
// Building the rows

TMapValue V(std::int32_t N) { return {TMapValueKind::Value, N}; }
// Gives the member's record number only while a member is logged in, and 0 for other logins. With
// MemberFp 57 a worker login gets 0 here but 57 from kPM, so the two must not be swapped in a row.
const TMapValue kM{TMapValueKind::M, 0};
// Gives LoginProfile.MemberFp whatever kind of login it is, so a worker or staff login that is
// linked to a member gets that member's number too.
const TMapValue kPM{TMapValueKind::ProfileMember, 0};
// A day counted from today, negative for the past: Td(-180) to Td() covers the last 180 days up to
// today. Only the offset is stored; MapValue adds it to the date when the screen is opened.
TMapValue Td(std::int32_t Days = 0) { return {TMapValueKind::Today, Days}; }
TMapValue Jan(std::int32_t Years = 0) { return {TMapValueKind::Jan1, Years}; }
const TMapValue kDec{TMapValueKind::Dec31, 0};
// The first day of a month, counted in whole months from the current one: Mon() is the first of
// this month and Mon(-6) the first of the month six months back, across a year change if need be.
TMapValue Mon(std::int32_t Months = 0) { return {TMapValueKind::MonthStart, Months}; }
// The plain year such as 2024, not a day number like the other date kinds. It suits only a
// parameter that the screen reads as a year, as in MenuStatistikkMedlem and @HentingFieldReport.
const TMapValue kYear{TMapValueKind::CurrentYear, 0};

// A row under construction: R("Item", "TScreen", "Table", type, view)
// followed by the values that differ from the defaults.
struct R {
  TMenuMapRow Row;
  // View type and number come in as int so that the named view constants and bare numbers can both
  // be written in the table, and are then narrowed to 16 bits. A value above 32767 would not
  // survive that; the larger codes belong in the parameters, which hold 32 bits.
  R(const char* Name, const char* Screen, const char* Table = "", int ViewType = 0,
    int ViewNo = 0) {
    Row.Name = Name;
    Row.Screen = Screen;
    Row.Table = Table;
    Row.ViewType = static_cast<std::int16_t>(ViewType);
    Row.ViewNo = static_cast<std::int16_t>(ViewNo);
  }
  // Writes all four parameters, and those left out become 0 rather than keeping the row's default.
  // So p(V(1), kPM) also sets P3 and P4 to 0, while p1 and p2 touch one parameter and leave the
  // rest. Called after p1 or p2 it overwrites what they set.
  R& p(TMapValue A, TMapValue B = V(0), TMapValue C = V(0), TMapValue D = V(0)) {
    Row.P1 = A;
    Row.P2 = B;
    Row.P3 = C;
    Row.P4 = D;
    return *this;
  }
  R& p1(std::int32_t A) {
    Row.P1 = V(A);
    return *this;
  }
  // Takes a map value, not a number as p1 does, since P2 is often a member that is known only at
  // the click (kM or kPM). A plain number has to be wrapped, as in p2(V(1)).
  R& p2(TMapValue B) {
    Row.P2 = B;
    return *this;
  }
  R& t(const char* Text) {
    Row.Text = Text;
    return *this;
  }
  R& cap(const char* Caption) {
    Row.Caption = Caption;
    return *this;
  }
  R& at(int Left, int Top) {
    Row.Left = Left;
    Row.Top = Top;
    return *this;
  }
  // Appends to the options, so repeated calls add up. The words are matched by spelling through
  // Has, and three of them (ScreenPos, Maximised, Modal) also change how RowArgs fills the
  // arguments; the rest are passed along for the screen to look up.
  R& o(std::initializer_list<const char*> Options) {
    for (const char* option : Options) Row.Options.emplace_back(option);
    return *this;
  }
  // Leaves the row to a handler in place of simply opening its screen. The text must be a key that
  // InstallHandlers fills, or "=" followed by another row's name. Handler keeps its own copy,
  // which is why As can pass the characters of a temporary string.
  R& h(const char* Handler) {
    Row.Handler = Handler;
    return *this;
  }
  // Lets the braced list in BuildRows mix R(...) with its chained setters, As(...) and Do(...),
  // and still fill a vector of plain rows: each element is copied out of its builder here.
  operator TMenuMapRow() const { return Row; }  // NOLINT: rows are written as R(...)
};

// A row that runs another row's handler ("=" + the other row's name).
R As(const char* Name, const char* Other) { return R(Name, "").h((std::string("=") + Other).c_str()); }
// A row whose handler is a shared action or another routine of the window.
R Do(const char* Name, const char* Handler) { return R(Name, "").h(Handler); }

// The variants of a row: name + "#Multi" is used in a multi-system
// installation, name + "#Member" for a member login.
constexpr const char* kMulti = "#Multi";
// The suffix is joined to the full row name, the "@" included, so "@ShowFeltOversikt#Member" is
// the member's variant of "@ShowFeltOversikt". ResolveRow tries the multi-system suffix first, so
// where both variants exist a member in a multi-system installation gets the multi-system one.
constexpr const char* kMember = "#Member";

// The name decides how a row is reached. A plain name must equal the component name of a menu item
// or button, or nothing gets connected to it; a name with "#" is found only through ResolveRow; a
// name starting with "@" is opened from code by OpenNamed. Names should be unique, because the
// look-up keeps the first of two equal ones. The order of the rows has no other effect on which
// row is found.
std::vector<TMenuMapRow> BuildRows() {
  // One caption for the three home-packed rows, so that they stay alike. The parts follow the
  // language numbers: bokmål, English, nynorsk, each led by the broken bar. Some captions in the
  // table give fewer parts.
  const char* kHomePacked =
      "¦Oversikt Leveringer som er hjemmepakket (Kassetype er merket som hjemmepakket)"
      "¦Home packed deliveries (Box type marked as home packed)"
      "¦Oversikt leveringar som er heimapakka (Kassetype er merka som heimapakka)";
  // Shared by the in-store overview, its multi-system variant and the multi-system variant of all
  // deliveries.
  const char* kInStore = "¦Innmeldt eller mottatt på lager¦Planned or received into store";
  // A row reads as name, screen, table, view type, view number and then what differs.
  // MenuFruktInnmeldt opened on 10 March 2024 gets P1 = 1, P2 = 0, P3 = the day number of 1
  // January 2023 from Jan(-1) and P4 = that of 9 May 2024 from Td(60).
  return {
      // ---- Fil ----
      R("MenuFileDatabase", "TdBAdmin").at(10, 60),
      R("MenuReplicate", "TTransferForm").at(240, 150),
      Do("MenuVelkomstmelding", "LogonMessage"),
      R("MenuShowUser", "TAdminShowUsers"),
      R("MenuShowTransactions", "TAdminShowTransactions"),
      R("ShowUserlog", "TAdminShowUserLog"),
      R("MenuShowErrorLog", "TAdminShowErrors"),
      R("MenuAutomatiskBackup", "TBackupSetup"),
      R("MenuVisLogin", "TUserLogOversikt", "UserLog", UserLogView::PeriodType, 1).p(V(1), V(-1), Mon(), Td()).at(120, 88),
      R("MenuVisLoginGraf", "TLoginGraph"),
      R("MenuVisSMS", "TMeldingOversikt", "Melding", MeldingView::PeriodType, 1).p(V(1), V(0), Mon(), Td()).at(100, 150),
      R("MenuFileBackupData", "TBackupForm"),
      R("MenuFileRestoreData", "TRestoreForm").at(50, 55),
      R("Menu_Backup_Doc", "TDocBackupDocs"),
      R("MenuFileUsers", "TUserOversikt", "USER", 0, 1).at(10, 50),
      R("MenuPOOppsett", "TPODefaultedit"),
      R("MenuSetupSystem", "TSystemConfig"),
      R("MenuLocalSystem", "TLocalConfig").p(V(-1)),
      R("MenuLabelStd", "TSetupLabelPrinter").p(V(0)).cap("¦Standard merkelapper¦Standard labels"),
      R("MenuLabelSmallBoxes", "TSetupLabelPrinter").p(V(1)).cap("¦Små kasser¦Small boxes¦Små kassar"),
      R("MenuLabelBigBoxes", "TSetupLabelPrinter").p(V(2)).cap("¦Store kasser¦Big boxes¦Store kassar"),
      Do("MenuIFCOMerkelapper", "ShowLabelOversikt"),
      R("MenuMultiLagerSetup", "TdBForm", "Avdeling", 1002, 1).at(130, 170).h("Departments"),
      R("MenuTransferSetup", "TTransferSettings2"),
      R("MenuViskontrollveging", "TKontrollVegeOversikt", "KontrollVege", 1002, 1).p(V(1), V(0), Mon(-6), Td()),
      R("MenuIPCam", "TIPCamWin").at(100, 0),
      R("MenuTemperaturMonitor", "TTemperaturMonitor"),
      R("MenuVegeKassar", "TVektFormUniversal").t("CONFIG\\ComPortVekt.CFG").o({"CrateWeighing"}).h("VegeKassar"),
      R("MenuImporterordre", "TBestillingImportPasteOrdre"),
      R("ImportVarer", "TImportVare"),
      R("ImporterMedlemer", "TImportKunde"),
      R("ImporterMedlemsRekneskapsNr", "TImportKundeReknKonto"),
      R("ImporterFeltutenantall", "TImportAgroFelt"),
      R("MenuImporterSproytemiddel", "TImportSproytMiddel"),
      R("MenuImportVarePriser", "TImportVarePris"),
      R("MenuByttprisgrupper", "TToolSwapPriceGroup"),
      R("MenuOppdaterLeveringSortertKg", "TLevOppdaterSorteringData"),
      R("MenuTranslationOversikt", "TTranslationOversikt", "Translation", 1002, 1),

      // ---- Medlemar ----
      R("MenuMedlemOversikt", "TMedlemOversikt", "Medlem", MedlemView::SearchType, 1).t("|PRODUSENT|").o({"SortColumn=2"}).at(60, 60),
      R("MenuMedlemOversikt#Multi", "TMultiSystemMedlemOversikt", "Medlem", MedlemView::MultiSystemType, MedlemView::MultiSystem).p1(0).at(60, 60),
      R("MenuMedlemSeek", "", "Medlem").h("Search"),
      R("MenuGrenvaktaOversikt", "TGrenvaktaOversikt", "Grenvakta", 1002, 1),
      R("MenyGrenvaktaSoknader", "TGrenvaktaSoknadOversikt", "Grenvakta", 1003, 1001).p1(0).cap("¦Oversikt søknader¦List of applications"),
      R("MenuGrenvaktaOppsett", "TGrenvaktaSetup"),

      // ---- Felt-Tre ----
      Do("MenuTeigOversikt", "ShowTeigOversikt"),
      Do("MenuFeltOversikt", "ShowFeltOversikt"),
      R("MenuFeltOversikt#Multi", "TMultiSystemFeltOversikt", "Felt", FeltView::MultiSystemType, FeltView::MultiSystem).p1(0).at(60, 60),
      R("MenuJordProve", "TJordProveOversikt", "JordProve", 1002, 2),
      R("MenuJordProve#Member", "TJordProveOversikt", "JordProve", 1002, 1).p2(kM),
      R("MenuVanning", "TVatningOversikt", "Vatning", 1002, 1).p(V(1), kPM, Mon(-1), Td()).at(130, 130),
      R("MenuNotatOversikt", "TNotatOversikt", "Notat", 1002, 1).p(V(1), kPM, Td(-180), Td()),
      R("MenySproyt", "TSproytOversikt", "SPROYT", 1002, 1).at(60, 60),
      R("MenySproyt#Multi", "TMultiSystemSproytOversikt", "SPROYT", SproytView::MultiSystemType, SproytView::MultiSystem).p(V(1), V(0), Jan(), Td(4)).cap("¦Behandlinger¦Treatments").at(80, 80),
      R("MenuFeltFertilized", "TFeltOversikt", "Felt", 1010, 1).cap("¦Kg gjødsel pr felt for valgt år¦Kg fertilizer for selected year").o({"HideSumLabel", "HideMemberError", "HideLastYear"}).at(60, 60),
      R("MenuFeltFertilized#Member", "TFeltOversikt", "Felt", 1010, 2).p2(kM).cap("¦Kg gjødsel pr felt for valgt år¦Kg fertilizer for selected year").o({"HideSumLabel", "HideMemberError", "HideLastYear"}).at(60, 60),
      R("MenuShowFieldWithLastSpraying", "TSproytShowLastSpraying", "SPROYT", 1005, 1001).p2(kPM),
      R("MenuMiddel", "TMiddelOversikt", "Middel", 1002, 1003).p1(0),
      R("MenuSproytForbruk", "TSproytForbrukOversikt", "SPROYT", 1004, 1).p1(0),
      R("MenuTreAlder", "TFruktAlderGraf").p2(kM).o({"DefaultMainGroup"}).at(10, 50).h("MainGroupText"),
      R("MenuTreAlder#Multi", "TMultiFruktAlderGraf").at(50, 60),
      R("MenuProdPlan", "TFruktProdPlan").p2(kM).o({"DefaultMainGroup"}).at(10, 50).h("MainGroupText"),
      R("MenuProdPlan#Multi", "TMultiFruktProdPlan").at(60, 60),
      R("MenuGHProdAvtale", "TZadoProdPlanlegging").at(20, 120).h("ZadoProdPlan"),
      R("MenuPrognoseKorreksjon", "TProdKorrOversikt", "ProdKorr", 1002, 1),
      R("MenuPrognose", "TKorrigertPrognose", "Felt", 1004, 1),
      R("MenuKvoteOversikt", "TKvoteOversikt", "Kvote", 0, 0).p1(0),
      R("MenuImportTredata", "TTreImport"),
      R("MenuFeltStatus", "TMedlemOversikt", "Medlem", MedlemView::SearchType, 7).t("|PRODUSENT||").cap("¦Felt registreringsstatus)¦Field update status").o({"NoAddCopyDelete", "LinesFrozen"}),
      R("MenuFeltExportfil", "TFeltEksportDlg"),

      // ---- Levering ----
      R("MenuFruktInnmeldt", "TLeveringOversikt", "Levering", LeveringView::ListType, 1005).p(V(1), V(0), Jan(-1), Td(60)).t("1000AA").cap("¦Innmeldinger¦Fruit expected in¦Innmeldingar").o({"HidePacked", "HideInStore", "HideAnnounced", "HideDates", "HideUpdate", "ShowPlan", "ShowRoute"}),
      R("MenuPlanlagtInnmeldt", "TLeveringInnmeldingOverbygg").h("PlannedAnnouncement"),
      R("MenuFruktInnOgLager", "TLeveringOversikt", "Levering", LeveringView::ListType, LeveringView::InStore).p(V(1), V(0), Jan(), kDec).cap(kInStore).o({"MemberAll", "HidePacked", "ShowPackingStatus", "ShowPlan", "ShowUnit", "ShowKgPerProducer", "ShowSizeDistribution"}).at(60, 60),
      R("MenuFruktInnOgLager#Multi", "TMultiSystemLeveringOversikt", "Levering", LeveringView::MultiSystemType, LeveringView::InStore).p(V(1), V(0), Jan(), Td(4)).cap(kInStore).o({"ShowShowButton"}).at(80, 80),
      R("MenuFruktInnSummert", "TLeveringBeholdningPrUndersort", "Levering", 1012, 1001).p1(0).at(90, 120),
      R("MenuFruktInnSummert#Multi", "TMultiSystemLeveringOversikt", "Levering", LeveringView::MultiSystemSummedType, LeveringView::Summed).p(V(1), V(0), Jan(), kDec).cap("¦Innmeldt eller mottatt på lager - SUMMERT¦Planned or received into store - SUM").at(80, 80),
      R("MenuAlleLeveringer", "TLeveringOversikt", "Levering", LeveringView::ListType, 1).t("1114AA").o({"MemberAll", "ShowPackingStatus", "ShowPacked", "ShowInStore", "ShowAnnounced", "ShowPlan", "ShowUnit", "ShowRoute", "ShowPickupPoint", "ShowArea"}).at(60, 60),
      R("MenuAlleLeveringer#Member", "TLeveringOversikt", "Levering", LeveringView::ListType, 1017).p2(kM).t("1114AA").o({"MemberFields", "HidePacked", "HideInStore", "HideAnnounced", "PlanAtTop"}).at(60, 60),
      R("MenuAlleLeveringer#Multi", "TMultiSystemLeveringOversikt", "Levering", LeveringView::MultiSystemType, LeveringView::InStore).p(V(1), V(0), Jan(), Td(4)).t("L").cap(kInStore).o({"ShowShowButton"}).at(80, 80),
      R("MenuPrivateLeveringer", "TLevPrivatOversikt", "LevPrivat", 1002, 1).p(V(1), kM, Jan(), Td()).at(90, 130),
      Do("MenuProveOversikt", "ShowProveOversikt"),
      R("MenuProveStatistikk", "TProveStatistikkOversikt", "Prove", 1003, 1001).p(V(1), kM, Jan(), kDec),
      R("MenuKasserOversikt", "TKasseBestOversikt", "KasseBest", 1002, 1).p(V(0), kPM).at(80, 120),
      R("MenuKasserSummer", "TKasseSummerOversikt", "KasseBest", 1003, 1001).p(V(0), kPM).o({"LinesFrozen"}).at(80, 120),
      R("MenuKasseNyOpningstatus", "TKasseMakeOpeningStatus"),
      R("ShowFruitInEachStore", "TLeveringOversiktInnePaaLager", "Levering", 1009, 1001).o({"SortColumn=0", "LinesFrozen"}).at(110, 100),
      R("Beholdningprlagerposisjon1", "TLeveringOversiktInneAllePaaLager", "Levering", 1010, 1001).cap("¦Lagerbeholding fordelt på lokasjoner").o({"SortColumn=9"}).at(100, 100),
      Do("MasseInnlevering", "ShowMassDelivery"),
      R("MenuSkannkassemedvekt", "TLeveringScannKasse"),
      R("MenuScanKasseTilPalle", "TLeveringScannKasseTilPalle"),
      R("MenuMenuEmballasjeoversikt", "TLeveringEmballasjeOversikt", "Medlem", 1005, 1001).t("|MORELLER|HEIMEPK 5KG").at(120, 100),
      R("MenuKontrollerLevering", "TLeveringErrorOversikt", "Levering", 1006, 1102).at(120, 100),
      R("MenuDirekteLevering", "TDirekteLevOversikt", "DirekteLev", 1002, 1).p(V(1), V(0), Jan(), Td(100)),

      // ---- Pakking ----
      R("MenuVisSortert", "TSorteringOversikt", "Sortering", SorteringView::ListType, 1).at(70, 60),
      R("MenuVisSortert#Multi", "TMultiSystemSorteringOversikt", "Sortering", SorteringView::MultiSystemType, SorteringView::MultiSystem).p(V(1), V(0), Jan(), Td(4)).cap("¦Sortert¦Sorted").at(80, 80),
      R("MenuSortertfruktidag", "TSorteringOversikt", "Sortering", SorteringView::ListType, 1).p(V(1), V(0), Td(), Td()).at(80, 70),
      R("MenuSortertIkkjegodkjennt", "TSorteringOversikt", "Sortering", 1003, 1).cap("¦Oversikt ikke godkjennte sorteringer¦Not accepted sortings¦Oversikt ikkje godkjennte sorteringar"),
      R("MenuVisPakka", "TLeveringOversikt", "Levering", LeveringView::ListType, 1003).t("1110H ").cap(kHomePacked).o({"ShowInStore", "ShowPacked", "ShowAnnounced", "AnnounceLevel99"}),
      R("MenuVisPakka#Member", "TLeveringOversikt", "Levering", LeveringView::ListType, 1006).p2(kM).t("1110H ").cap(kHomePacked).o({"ReadOnlyForMembers", "AnnounceLevel99"}),
      R("MenuVisPakkaPrisGr", "TLeveringOversikt", "Levering", LeveringView::ListType, 1004).p2(kM).t("1110H ").cap(kHomePacked).o({"ReadOnlyForMembers", "ShowInStore", "ShowPacked", "ShowAnnounced", "AnnounceLevel99"}),
      Do("MenuKgKontroll", "ShowKgComparison"),
      R("MenuPackingMakeLabel", "TLeveringLagLabel"),
      R("MenuLeveringStrekkodeVeging", "TVektFormStrekkoder"),
      R("MenuNewPalletIntolagerTouch", "TVareBookInTouch").o({"ScreenPos"}),
      R("MenuLeveringToLagerPosTouch", "TLeverinInToStoreTouch").o({"Maximised"}),
      R("MenuPakkingSeekLotNr", "TLeveringFinnLotNrOversikt", "Levering", 0, 1001).p(V(1), V(0), Jan(), Td()).o({"LotNrBlank"}),
      R("MenuMenuKontrollSortering", "TSorteringKontrollOversikt", "Sortering", 1005, 1102).at(140, 120),
      R("MenuSorterUtenMaskin", "TSorteringUtenMaskin"),
      Do("MenuSortEllips", "SortEllips"),
      R("MenuSortEllips2", "TSorteringEllips3"),
      R("MenuSortGreefaLotRes", "TSorteringGreefa"),
      R("MenuSortGreefaVision", "TSorteringGreefaVision"),
      R("MenuSortCelox", "TSorteringCelox"),
      R("MenuSortMicroTec", "TSorteringMicroTekFile"),
      R("MenuSortManual", "TSorterManuellTilPalle").at(100, 100),
      R("MenuSorterTilPalle", "TSorterTilPalle"),
      R("MenuMakeIFCOFromSorting", "TPrintEtikettFraSortering"),
      R("MenuKonvLevTilFerdigvare", "TLeveringKonvertTilNyVareOnPalle"),
      R("MenuVisVegeQueue", "TLeveringVegdOversikt"),

      // ---- Silo ----
      R("MenuSiloOversikt", "TSiloOversikt", "Silo", 0, 0).p1(0),
      R("MenuSiloDisplay", "TSiloDisplay"),
      R("MenuSiloMultiDisplay", "TSiloRunDisplay"),
      R("MenuSiloLagPalle", "TSiloLagPalle"),

      // ---- Avlingsresultat ----
      R("MenuStatistikkSort", "TMedlemStatistikkKgPrAreal", "Medlem", 1008, 1001).p1(0).at(70, 120).h("MainGroupText"),
      R("MenuStatistikkMedlem", "TMedlemStatistikkSortKgPrAreal", "Medlem", 1009, 1001).p(V(0), V(0), V(0), kYear).at(80, 120).h("MainGroupText"),
      R("MenAvlingsresultatPrFelt", "TFeltAvlingPrFelt", "Felt", 1020, 1001),
      R("MenuTrykkfastleik", "TLeveringTrykkfastStatistikk", "Medlem", 1007, 1001).p1(0),
      R("MenuLevertmengdeGrafisk", "TLeveringKgGraf2").at(100, 100),
      R("MenuLevertmengdeGrafisk#Multi", "TMultiLeveringKgGraf").at(60, 60),
      R("MenuStatistikkSortert", "TSorteringStatistikk", "Medlem", 1005, 1003).cap("¦Statistikk sorteringer - med sorteringsprosent¦Sorting statistics - with sorting result¦Statistikk sorteringar - med sorteringsprosent"),
      R("MenuStatistikkPrProdusentPrHovedKlasse", "TSorteringStatistikkKlasser", "Medlem", 1006, 1003).cap("¦Statistikk sorteringer pr HovedKlasse - med sorteringsprosent¦Sorting statistics per Main Class - with sorting result¦Statistikk sorteringar pr HovedKlasse - med sorteringsprosent"),
      R("MenuStatSortprUnderGruppe", "TSorteringStatistikkPrUnderGruppe", "Medlem", 1016, 1003),
      R("MenuStatistikkTotalt", "TSorteringStatistikk", "Medlem", 1007, 1001),
      R("MenuStatistikkKl11", "TLevering_Kl1_Statistikk", "Medlem", 1010, 1001).p1(0),
      R("MenuStatistikkTotUndersort", "TStatistikkTotalPrUndergruppe", "Medlem", 1023, 1001).p1(0),
      R("MenuProdusentOmsetning", "TSumBruttoLevering2", "Medlem", 1012, 1).p1(0).at(90, 120),
      R("MenuVisInnkjopRavarer", "TOversiktInnkjopRavarer", "Medlem", 1017, 1001).p1(0).at(100, 120),
      R("MenuKgProduksjonstilskot", "TSumKl1TilskotOversikt", "Medlem", 1011, 1).p(V(0), kPM),

      // ---- Varer ----
      R("MenuVareOversikt", "TVareOversikt", "Vare", 0, 0).o({"SortColumn=3"}),
      R("BestillingIkkeLevert", "TBestillingsOversikt", "Bestilling", 1002, 8).p(V(524289), kM).cap("¦Ikkje levert¦Not delivered").o({"NoAddCopy"}),
      R("BestillingLevert", "TBestillingsOversikt", "Bestilling", 1002, 1007).p(V(262145), V(0), Mon(-1), Td()).cap("¦Ferdig levert¦Delivered").o({"NoAddCopyDelete"}),
      R("BestillingLevert#Member", "TBestillingsOversikt", "Bestilling", 1002, 1005).p(V(262145), kM, Jan(), Td()).cap("¦Ferdig levert¦Delivered").o({"NoAddCopyDelete", "ReadOnly"}).h("MemberDelivered"),
      R("MenuBestillingSoek", "", "Bestilling").h("Search"),
      R("MenuFindLevOnFraktBrevNr", "TLeveringFindFraktbrevNrOversikt", "Bestilling", 1018, 1).at(130, 120),
      R("MenuFinnLevOnOrdreNr", "TLeveringFindOrdreNrOversikt", "Bestilling", 1019, 1004).at(130, 120),
      R("MenuUtsattfakturering", "TBestillingsOversikt", "Bestilling", 1011, 1012).cap("¦Bestillinger der faktura / overføring til regneskap er utsatt¦Orders where invoice / transfer to accounting is delayed¦Bestillingar der faktura / overføring til rekneskap er utsatt").o({"SortColumn=3", "SortDescending", "HideDeliverButton", "NoAddCopyDelete", "ReadOnlyForMembers"}),
      R("MenuShowNonInvoiced", "TBestillingsOversikt", "Bestilling", 1012, 1007).p1(262145).cap("¦Ikke fakturert¦Not invoiced¦Ikkje fakturert").o({"HideDeliverButton"}),
      R("MenuEDI", "TEDI_ItemOversikt", "EDIItem", 1002, 11),
      R("MenuPlukkliste", "TPlukkListe", "Bestilling", 1004, 2).p1(524289),
      R("MenuLevIDagIkkeLevert", "TBestillingsOversiktIkkeLevert", "Bestilling", 0, 0).p1(0),
      Do("MenuLevIDagByggpalleFraktbrev", "ShowBuildPalletsByWaybill"),
      Do("MenuLevIDagPlukkBestillinger", "ShowPickByDeliveryDate"),
      R("MenuTransferToAgro", "TBestillingAgroExportView", "Bestilling", 1007, 1003),
      R("MenuAgroOverfort", "TBestillingsOversikt", "Bestilling", 1008, 9).p(V(4194305), kM, Td(), Td()).cap("¦Levert og overført til regneskap¦Delivered and Innvoiced¦Levert og overført til rekneskap").o({"SortColumn=0", "NoAddCopyDelete"}).at(50, 50),
      R("MenuVisAgroTransferredSum", "TBestillingSumTransferred", "Bestilling", 1009, 9).p(V(4194305), V(0), Td(), Td()).at(50, 50),
      R("MenuPalleOversikt", "TPalleOversikt", "Palle", 1002, 1005).p(V(2), V(0), Td(-721), Td(100)).t("LE").cap("¦Oversikt paller på lager¦View pallets in store¦Oversikt pallar på lager").o({"ShowInactive", "ShowCombineButton", "HideWaybillButton"}).at(300, 200),
      Do("MenuPalletsInHouse", "PalletsInHouse"),
      Do("MenuPalleProdusert", "PalletsProduced"),
      Do("MenuPalleSendt", "PalletsSent"),
      R("MenuSummerPalleVarer", "TPalleSumOversikt", "Palle", 1003, 1001).p1(0),
      R("MenuSummerVarerprodusert", "TPalleSumSendtOversikt", "Palle", 1005, 1001).p1(0).t("Produced"),
      R("MenuSummerPalleSendtVarer", "TPalleSumSendtOversikt", "Palle", 1005, 1001).p1(0),
      R("MenuTPalleSumSendPrDag", "TPalleSumOversiktSendtPrDag", "Palle", 1011, 1001).p1(0),
      Do("MenuLagPaller", "PalletBuild"),
      Do("MenuFindPalle", "FindPallet"),
      R("MenuFraktbrevOversikt", "TFraktBrevOversikt", "FraktBrev", 1002, 1).o({"SortColumn=1", "SortDescending"}).at(300, 200),
      R("MenuFraktBrevLagGrunnlag", "TFraktBrevLagGrunnlag"),
      R("MenFraktBrevKontroller", "TFraktBrevKontroller", "FraktBrev", 1006, 1001).p1(0).at(90, 130),
      R("MenuVareOmsetning", "TBestillingsOversikt", "Bestilling", 1002, 1029).p(V(262145), kM, Td(), Td()).cap("¦All omsetning i ein periode - etter bestillingsdato (for å sletta: endra antal levert til null, og slett frå bestilling, ikkje levert)¦All sales - by order date").o({"HideDeliverButton", "NoAddCopyDelete"}),
      R("MenuVareKontantsalg", "TBestillingKontantView", "Bestilling", 1020, 7),
      R("MenuVareInnkjop", "TVareBookInOversikt", "VareBookIn", VareBookView::PeriodType, 1).cap("¦Innkjøp av varer¦Purchase of items").o({"SortColumn=1"}),
      R("MenuSalgGrafisk", "TBestillingKrGraf"),
      Do("MenuVareKasseSalg", "TouchSale"),
      R("MenuForLiteVarer", "TVareOversikt", "Vare", 1003, VareView::LowStock).cap("¦Varer som det er for lite av på lager¦Items too low in stock").o({"SortColumn=1"}),
      R("MenuKassertevarer", "TVareJusteringOversikt", "VareJustering", VareJusteringView::PeriodType, 1).cap("¦Vis justering av varelager¦Show store adjustments"),
      R("MenuResept", "TReseptOversikt", "Resept", ReseptView::ListType, ReseptView::Overview).p1(65537),
      R("MenuProduserbestillinger", "TProduserFraResept"),

      // ---- Kontakter ----
      R("MenuLev", "TLevOversikt", "LEV", 0, 1).cap("¦Oversikt over alle leverandørar").o({"SortColumn=1"}).at(100, 50),
      R("MenuLevSeek", "", "LEV").h("Search"),
      R("MenuPersoner", "TPersonOversikt", "Person", 0, 1),
      R("MenuPersonSeek", "", "Person").h("Search"),

      // ---- Dokumenter ----
      R("MenuDocOversikt", "TDocOversikt", "DOC", 1004, 4),
      R("MenuDocTreoversikt", "TDocTreeView", "DOC", 1005, 1),
      R("MenuDocSeek", "", "DOC").h("Search"),
      R("MenuDokumentgrupper", "TDocGroupOversikt", "DocGroup", 1002, 1).at(120, 130).h("DocGroups"),

      // ---- PO ----
      R("MenuPOOversikt", "TPOOversikt2", "PO", 1004, 1).cap("¦Varebestillinger¦Purchase order¦Bestillingsordrar"),

      // ---- Økonomi ----
      R("MenuAvrekn", "TAvreknVelg"),
      R("MenuZadoOverforUtkast", "TBAMA_Overfor_KgUtkast").at(120, 60),
      R("MenuEkstratrekkOnAvrekning", "TAvreknExtraOversikt", "AvreknExtra", 1002, 1).p(V(1001), kPM),
      R("MenuVisUtbetalinger", "TPaymentOversikt", "Payment", 1002, 1),
      R("MenuSummerutbetaling", "TPaymentSummerOversikt", "Payment", 1004, 1001).cap("¦Summer utbetalinger / gjeld / akonto i en periode, begrenset bakover til siste Opningsstatus i perioden¦Sum payments / debt / advance in a period, limited backwards to last Opningstatus in periode¦Summer utbetalingar / gjeld / akonto i ein periode, begrensa bakover til siste Opningsstatus i perioden"),
      R("MenuSummerTrekkTotal", "TPaymentTrekkOversikt", "Payment", 1005, 0).p1(1001),
      R("MenuSummerTrekkPrProdusent1", "TPaymentTrekkOversiktProd", "Payment", 1006, 0).p1(1001),
      R("MenuLagforskudd", "TMedlemSearchLagForskudd", "Payment", 1001, 1003),
      R("MenuBeregnvolumogtrekk", "TCalcAvrekningTrekkOversikt", "Payment", 1015, 1001),
      R("MenuUnderpakkeriOmsetning", "TUnderpakkeriOmsetningView", "Medlem", 1024, 1).p(V(1001), kM, Jan(), kDec),
      R("MenuOversiktPrisgrupper", "TPrisGruppeOversikt", "PrisGruppe", PrisGruppeView::ListType, 1),
      R("MenuFruktPrisar", "TFruktUtPrisOversikt", "FruktUtPris", 0, 1).p(V(1), V(0), Jan(), Td()).at(50, 70),
      R("MenuPakkeTrekk", "TPakkeTrekkOversikt", "PakkeTrekk", 1002, 1).t("T"),
      R("MenuPakkeTillegg", "TPakkeTrekkOversikt", "PakkeTrekk", 1002, 1).p(V(1), V(0), V(0), V(1)).t("A"),
      R("MenuFakturaOversikt", "TFakturaOversikt", "Faktura", 1002, 1),
      R("MenuFakturerBestillinger", "TBestillingsOversikt", "Bestilling", 1022, 1016).p(V(0), kM).cap("¦Leverte bestillinger som ikkje er fakturert¦Delivered orders which are not incvoiced").o({"HideDeliverButton", "HideWaybillButton", "DateChoice=2", "ShowInvoicePerWaybill", "ShowTransferStatusButton", "NoAddCopyDelete"}).h("Invoicing"),
      R("MenuFakturertSumPrKonto", "TFakturaOversiktSumKonto", "Faktura", 1003, 1001),
      R("MenuFakturertSumPrKunde", "TFakturaOversiktSumKunde", "Faktura", 1004, 1001),
      R("MenuLagFilTilskotKl1", "TSumKl1TilskotOversikt", "Medlem", 1011, 1).p1(0),
      R("MenuTransferFileOmsetning", "TSumBruttLevering", "Medlem", 1013, 1001).p1(0),
      R("MenuMakeNewOpeningStatus", "TPaymentMakeOpeningStatus"),

      // ---- Arbeidere ----
      R("MenuWorkerOversikt", "TAnsattWorkerOversikt", "Ansatt", 1002, 1),
      R("MenuWorkerShowAtWork", "TAnsattWorkerOversikt", "Ansatt", 1002, 1).p2(V(1)),
      R("MenuWork", "TWorkOversikt", "Work", 1002, 1).p(V(0), V(0), Td(), Td()).at(110, 140),
      Do("MenuAnsattTimeStatus", "WorkHourDisplay"),
      R("MenuWorkSummerTimer", "TWorkSummerTimerView", "Ansatt", 1003, 1001),
      R("MenuShowWeekData", "TWorkSummerWeeks", "Work", 1005, 1).p1(0),
      R("MenuShowWeekDataSum", "TWorkSummerWeeks", "Work", 1005, 2).p1(0),
      R("MenuAnsattSummerMnd", "TAnsattMndSalaryView", "Ansatt", 0, 0).p1(0),
      R("MenuSummerskiftOvertid", "TWorkSummerLongShift", "Work", 1006, 1).p1(0),
      R("MenuWorkerInOut", "TAnsattLogInOut").o({"ScreenPos"}).at(50, 50),

      // ---- Plukkere ----
      Do("MenuHenterOversikt", "ShowPickerOversikt"),
      Do("MenuAnsattHenting", "ShowHentingOversikt"),
      R("MenuHentingSkannKasser", "THentingSkannKasser"),
      Do("MenuDagsrapportmengde", "HentingDayReportQuantity"),
      Do("MenuDagsrapportkonomi", "HentingDayReportEconomy"),
      Do("MenuHentingSalaryReport", "HentingSalaryReport"),
      Do("MenuHentingReportFelt", "HentingFieldReport"),
      Do("MenuRapporthentere", "HentingPickersReport"),
      Do("MenuHentingPriser", "ShowHentingPrices"),
      R("MenuAkkordoverstyring", "TAkkordOverstyringOversikt", "AkkordOverstyring", 1002, 1).p(V(0), kPM),
      R("MenuSalgprdag", "THentingDagOversikt", "HentingDag", 1002, 1).p2(kPM),
      R("MenuHentingUtbetaling", "TAnsattUtbetalingOversikt", "AnsattUtbetaling", 1002, 1).p2(kPM),
      As("MenuKgProdTilskotHenting", "MenuKgProduksjonstilskot"),
      R("MenuHentingKontroller", "THentingErrorOversikt", "Henting", 0, 0).p1(0),
      As("MenuHentingPrisgrupper", "MenuOversiktPrisgrupper"),

      // ---- Hjelp ----
      R("MenuHelpAbout", "TAboutBox"),

      // ---- buttons ----
      R("BtnKontantSalg", "TKontantSalgOversikt", "Bestilling", 0, 1),
      R("BtnMedlemSalg", "TDirekteSalgOversikt", "Bestilling", 0, 1013),
      R("BtnTlfBestilling", "TTelefonSalgOversikt", "Bestilling", 0, 1),
      R("BtnVisOmsetning", "TBestillingsOversikt", "Bestilling", 1002, 1007).p(V(262145), kM, Td(-10), Td()).cap("¦Leverte varer (etter leveringsdato)¦Sold items (by delivery date)").o({"HideDeliverButton", "NoAddCopyDelete"}),
      As("BtnPlukkListe", "MenuPlukkliste"),
      Do("BtnInnmelding", "Announcement"),
      Do("BtnMotta", "AnnouncementReceive"),
      R("BtnFinnInnlevering", "", "Levering").at(12, 77).h("FindDelivery"),
      As("BtnMottattFruktLager", "MenuFruktInnOgLager"),
      Do("BtnKSL", "KslReport"),
      As("BtnGrenvaktaLager", "MenuGrenvaktaOversikt"),
      R("BtnMedlemBestill", "TMedlemBestillerOversikt", "Bestilling", 1002, 1),
      As("BtnLevert", "BestillingLevert"),
      Do("BtnMedlemEndreInfo", "EditOwnRecord"),
      As("BtnFieldss", "MenuFeltOversikt"),
      R("BtnProdPlan", "TFruktProdPlan").p2(kM).o({"DefaultMainGroup"}).at(10, 50).h("MainGroupText"),
      R("BtnInnmeldingMedlem", "TLeveringOversikt", "Levering", LeveringView::ListType, 2).p2(kM).t("111A ").o({"MemberFields", "PressAnnounce"}).h("MemberAnnouncement"),
      As("BtnFruktLevert", "MenuAlleLeveringer"),
      R("BtnSorting", "TSorteringOversikt", "Sortering", SorteringView::ListType, SorteringView::OfMember).p2(kPM),
      R("BtnSproyting", "TSproytOversikt", "SPROYT", 1002, 1).p2(kM).o({"MemberAll"}),
      R("BtnSproyting#Member", "TSproytOversikt", "SPROYT", 1002, 1).p2(kM).o({"MemberFields"}),
      R("BtnGrenvaktaProd", "", "Grenvakta").at(100, 250).h("GrenvaktaOwn"),
      R("BtnAnsattData", "", "Ansatt").at(100, 80).h("OwnEmployee"),
      // The research body's CSV export; an installation without its dialog
      // says so when the button is clicked.
      R("BtnNibioEksport", "TNilfEksport"),

      // ---- the shared actions' own screens ----
      R("@ShowFeltOversikt", "TFeltOversikt", "Felt", FeltView::ListType, 1).at(60, 60),
      R("@ShowFeltOversikt#Member", "TFeltOversikt", "Felt", FeltView::ListType, 2).p2(kM).at(60, 60),
      R("@ShowLinkedMemberDeliveries", "TLeveringOversikt", "Levering", LeveringView::ListType, 1024).p2(kPM).t("1001A ").o({"MemberFields"}),
      R("@ShowMassDelivery", "TLeveringMasseEditNy", "Levering", 0, 1008).at(100, 100),
      R("@ShowBuildPalletsByWaybill", "TBestillingProduserIhhtFraktbrev", "Bestilling", 1016, 1023).p(V(1), V(0), Td(), Td()).at(130, 150),
      R("@ShowPickByDeliveryDate", "TProduserPlukkIhhtLeveringsdato", "Bestilling", 1002, 1025).p(V(1), V(0), Td(), Td()).at(130, 150),
      R("@ShowProveOversikt", "TProveOversikt", "Prove", 1002, 1).p1(0).at(100, 120),
      R("@ShowTeigOversikt", "TTeigOversikt", "Teig", 1002, 1).at(100, 100),
      R("@ShowPickerOversikt", "TAnsattPickerOversikt", "Ansatt", 1008, 1).p2(kPM).at(100, 160),
      R("@ShowLabelOversikt", "TPrintEtikettOversikt", "PrintEtikett", PrintEtikettView::ListType, 1).at(140, 140),
      R("@ShowKgComparison", "TLeveringSorteringPalleSammenlikning").at(150, 150),
      R("@FindPallet", "TPalleFinnPalle"),
      R("@ShowHentingOversikt", "THentingOversikt", "Henting", 1002, 1).p2(kPM).at(100, 100),
      R("@HentingDayReportQuantity", "THentingDagRapportMengde", "Henting", 1005, 1).p(V(1001), kPM, Jan(), Td()).at(90, 130),
      R("@HentingDayReportEconomy", "THentingDagRapportEconomy", "Henting", 1006, 1).p(V(1001), kPM, Jan(), Td()).at(110, 140),
      R("@HentingSalaryReport", "THentingSalaryReport", "Ansatt", 1007, 1).p2(kPM).at(130, 160),
      R("@HentingPickersReport", "THentingPickersView", "Ansatt", 1003, 1001).p2(kPM).at(110, 110),
      R("@HentingFieldReport", "THentingFeltStatistikk", "Ansatt", 1004, 1001).p(V(1), kPM, kYear).at(120, 120),
      R("@ShowHentingPrices", "THentingPrisOversikt", "HentingPris", 1002, 1).p(V(1), kPM, Jan(), Td()).at(150, 120),
      // ---- the command words' own screens ----
      R("@PalletsInHouse", "TFraktbrevPalleOversikt", "Palle", 1009, 1008).cap("¦Paller på lager og paller på fraktbrev som ikke er sendt¦Pallets in store and pallets on consignment notes which are not sendt¦Pallar på lager og pallar på fraktbrev som ikkje er sendt").at(100, 140),
      R("@PalletsInHouse#Multi", "TMultiSystemPalletsInHouse", "Palle", PalleView::MultiSystemInStoreType, 1016).at(100, 100),
      R("@PalletsSent", "TPalleSendtOversikt", "Palle", 1002, 1).p1(2).t("SD").cap("¦Oversikt paller etter dato sendt¦View pallets by sent date¦Oversikt pallar etter dato sendt").o({"ShowTransportInvoiceButton"}).at(100, 280),
      R("@PalletsSent#Multi", "TMultiSystemPalletsSent", "Palle", PalleView::MultiSystemSentType, PalleView::MultiSystemSent).at(100, 100),
      R("@PalletsProduced", "TPalleSendtOversikt", "Palle", 1002, 1).p1(2).cap("¦Oversikt paller etter produksjonsdato¦View pallets by production date¦Oversikt pallar etter produksjonsdato").at(350, 250),
      R("@PalletBuild", "TPalleBuildOversikt", "Palle", 1005, 0).at(200, 200),
      R("@PalletInStore", "TPalleOversikt", "Palle", 1002, 1005).p1(2).t("L").cap("¦Oversikt paller på lager¦View pallets in store¦Oversikt pallar på lager").o({"HideWaybillButton", "ShowCombineButton"}).at(300, 200),
      R("@PalletAdd", "", "Palle").at(400, 200),
      R("@TouchSale", "TTouchDisplaySale"),
      R("@TouchIntoStore", "TVareBookInTouch").o({"ScreenPos"}),
      R("@WorkHourDisplay", "TAnsattDisplay").o({"ScreenPos"}),
      R("@WorkerLogin", "TAnsattLogInOut").o({"Maximised"}),
      R("@SortingQueue", "TLeveringVegdOversikt"),
      R("@GradingQueueBase", "TSorteringQueueBase"),
      R("@SortGreefa", "TSorteringGreefa"),
      R("@SortGreefaVision", "TSorteringGreefaVision"),
      R("@SortEllips", "TSorteringEllips"),
      R("@ManualSorting", "TSorterManuellTilPalle").at(100, 100),
      R("@AnnouncementBuilder", "TLeveringInnmeldingOverbygg"),
      R("@Announcement", "TLeveringOversikt", "Levering", LeveringView::ListType, 1).o({"MemberFields", "PressAnnounce"}),
      R("@DocTree", "TDocTreeView", "DOC", 1, 1005).at(70, 50),
      R("@DocSimpleView", "TDocLinkOversikt", "DOC", 1001, 1005).at(135, 120),
      R("@BoxView", "TKasseBestOversikt", "KasseBest", 1002, 1).at(200, 220),
      R("@EdiOrder", "TEDI_ItemOversikt", "EDIItem", 1002, 11),
      R("@CreateOrder", "TTelefonSalgOversikt", "Bestilling", 0, 1).at(60, 80),
      R("@ConsignmentView", "TFraktBrevOversikt", "FraktBrev", 1002, 1).at(200, 220),
      R("@RawItemsPlanned", "TLeveringOversikt", "Levering", LeveringView::ListType, 1005).p(V(1), V(0), Jan(-1), Td(60)).t("1000AA").cap("¦Innmeldinger¦Fruit expected in¦Innmeldingar").o({"HidePacked", "HideInStore", "HideAnnounced", "HideDates", "HideUpdate", "ShowPlanTop=6", "ShowRoute"}).at(60, 60),
      R("@RawItemsInStore", "TLeveringOversikt", "Levering", LeveringView::ListType, LeveringView::InStore).p(V(1), V(0), Jan(), kDec).cap("¦Innmeldt eller mottatt på lager¦Registered in or received in store").o({"MemberAll", "HidePacked", "ShowPackingStatus", "ShowPlan"}).at(60, 60),
      R("@RawItemsAll", "TLeveringOversikt", "Levering", LeveringView::ListType, 1).t("1114AA").o({"MemberAll", "ShowPackingStatus", "ShowPacked", "ShowInStore", "ShowAnnounced", "ShowPlan", "ShowUnit", "ShowRoute", "ShowPickupPoint", "ShowArea", "TopPanel=126"}).at(60, 60),
      R("@SortedView", "TSorteringOversikt", "Sortering", SorteringView::ListType, 1).at(80, 70),
      R("@OrderView", "TPlukkListe", "Bestilling", 1004, 2).p1(524289).t("W").at(40, 50),
      R("@Weight1", "TVektForm").o({"ScreenPos"}),
      R("@Weight2", "TVektFormUniversal").o({"ScreenPos"}),
      R("@Weight3", "TVektFormUniversal").o({"ScreenPos", "SortingMachine"}),
      R("@Weight4", "TVektFormStrekkoder").o({"ScreenPos"}),
      R("@Weight5", "TVektFormKasseStrekkode").o({"ScreenPos"}),
      R("@Weight6", "TVektFormKasseStrekkode").o({"ScreenPos", "ToPallet"}),
  };
}

std::int32_t TodayNo() { return TodayDayNumber(); }

// Cuts the encoded date to a whole day number, so that it can be compared with TodayNo and used as
// the other end of the same period.
std::int32_t DayOf(int Year, int Month, int Day) {
  return static_cast<std::int32_t>(EncodeDateValue(Year, Month, Day));
}

// The default fruit main group of this workstation (at most 30
// characters; "EPLE" when none is stored).
std::string DefaultMainGroup() {
  // The file is read at each call and nothing is kept, so a new default group counts from the next
  // screen that asks for it.
  TConfigFile file(SettingsFolder + "DefaultHovedGruppe.CFG", 'R');
  std::string group;
  file.ReadNext(group, "EPLE");
  // Blanks are trimmed before the cut, so they do not use up any of the 30 characters.
  group = Utf8Left(TrimText(group), 30);
  // The default given to ReadNext does not cover a stored line of blanks, which trims down to
  // nothing; this second test turns that into "EPLE" as well, so callers never get an empty group.
  return group.empty() ? "EPLE" : group;
}

// Gives null when the form is null or is not an entity window. The callers pass the result
// straight on as owner without testing it.
TEntityWindow* EntityOwner(QWidget* Form) { return dynamic_cast<TEntityWindow*>(Form); }

// A whole number typed by the user: digits only (after trimming), fitting
// in 32 bits.
bool ParseWholeNumber(const std::string& Text, std::int32_t& Value) {
  // Value is written only on success, so a caller's variable keeps its old number after a refusal.
  // A sign, a decimal point or a blank between digits makes the text fail; "0" is accepted.
  const std::string t = TrimText(Text);
  // Ten characters are enough for the largest 32-bit number and keep the 64-bit sum below from
  // overflowing. The count includes leading zeros, so "00000000012" is refused although it means
  // 12.
  if (t.empty() || t.size() > 10) return false;
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // Ten digits can still be too much: 2147483647 passes and 2147483648 is refused here, before the
  // narrowing cast could change it.
  if (v > 0x7fffffff) return false;
  Value = static_cast<std::int32_t>(v);
  return true;
}

// Asks a whole number; false when the user cancelled or typed none.
bool AskWholeNumber(QWidget* Owner, const char* Label, const char* Title, std::int32_t& Value) {
  // A cancelled box and an answer that is no whole number both come back as false, and no message
  // is shown here. The callers simply stop on false, so the user has to choose the item again.
  std::string answer;
  if (!AskShortStr(Owner, Label, Title, answer)) return false;
  return ParseWholeNumber(answer, Value);
}

// The member's number at the sales organisation Zidezoreveduz; false when
// the member record cannot be read or the number is not a whole number.
bool MemberZadoNumber(std::int32_t MemberFp, std::int32_t& Value) {
  // Reads the member record anew at each call into a local copy, so a number that was just
  // corrected is used at once. Value stays untouched when the result is false.
  if (!dBMedlem || MemberFp <= 0) return false;
  TMedlemRecord record{};
  if (!dBMedlem->GetRecord(MemberFp, &record)) return false;
  return ParseWholeNumber(record.ZidezoreveduzNr.get(), Value);
}

}  // namespace

// ---------------------------------------------------------------------------
// The map

const std::vector<TMenuMapRow>& MenuMapRows() {
  // Built at the first call and kept until the program ends. The vector is not changed afterwards,
  // which is what lets the references and row pointers handed out from here be held for as long as
  // the program runs.
  static const std::vector<TMenuMapRow> rows = BuildRows();
  return rows;
}

const TMenuMapRow* FindMenuMapRow(const std::string& Name) {
  // The index holds positions in the row table and is also built once, at the first look-up. Rows
  // added to the table while the program runs would not be found.
  static const std::map<std::string, std::size_t> index = [] {
    std::map<std::string, std::size_t> m;
    const auto& rows = MenuMapRows();
    // emplace does not replace an existing key, so of two rows with the same name the later one
    // can never be reached by name.
    for (std::size_t i = 0; i < rows.size(); ++i) m.emplace(rows[i].Name, i);
    return m;
  }();
  const auto it = index.find(Name);
  // Null means that there is no such row. ResolveRow relies on it, both to give up on unknown
  // names and to fall back to the plain row when a variant does not exist.
  return it == index.end() ? nullptr : &MenuMapRows()[it->second];
}

// Works out a row's parameter at the moment a screen is opened. The date is taken from the clock
// at each call, so a program left running over New Year opens its periods in the new year without
// a restart.
std::int32_t MapValue(const TMapValue& Value) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  switch (Value.Kind) {
    case TMapValueKind::Value:
      return Value.Number;
    case TMapValueKind::M:
      return LoginProfile.MemberLogin ? LoginProfile.MemberFp : 0;
    case TMapValueKind::ProfileMember:
      return LoginProfile.MemberFp;
    case TMapValueKind::Today:
      return TodayNo() + Value.Number;
    case TMapValueKind::Jan1:
      // The offset counts whole years: with Number -1 in 2024 this is 1 January 2023. Dec31 below
      // has no offset and stays in the current year.
      return DayOf(year + Value.Number, 1, 1);
    case TMapValueKind::Dec31:
      return DayOf(year, 12, 31);
    // Counts months from year 0 so that an offset may cross a year. In March 2024 with -6: 2024 *
    // 12 + 2 - 6 = 24284, which divided by 12 gives 2023 with 8 left over, and so 1 September
    // 2023. The month is made zero-based before the sum and one-based again after it; without that
    // December would fall into the next year.
    case TMapValueKind::MonthStart: {
      int months = year * 12 + (month - 1) + Value.Number;
      return DayOf(months / 12, months % 12 + 1, 1);
    }
    case TMapValueKind::CurrentYear:
      return year;
  }
  // Reached only by a kind outside the cases above; a new kind needs its own case or its parameter
  // silently becomes 0.
  return 0;
}

// True tells that the code was a pallet code, not that anybody acted on it. A caller can therefore
// stop treating it as other input even when no pallet table or barcode handler is present.
bool RouteSsccScan(const std::string& Code) {
  if (!IsSsccScan(Code)) return false;
  // The test above is made on the code as scanned, but the handler gets it trimmed. Both the table
  // and its handler are tested first, since either may be unset.
  if (dBPalle && dBPalle->OnBarcode) dBPalle->OnBarcode(*dBPalle, 0, TrimText(Code), "");
  return true;
}

// ---------------------------------------------------------------------------
// TMainActions

TMainActions::TMainActions(QWidget* MainForm, TMainMenus& Menus, TGlobalTables* Tables)
    : QObject(MainForm), mainForm_(MainForm), menus_(Menus), tables_(Tables) {
  // Only fills the list of handlers; no click is connected before ConnectMenuMap is called. The
  // main form is the parent and deletes this object with itself. The menus are held by reference
  // and must still exist when ConnectMenuMap asks them for items and buttons.
  InstallHandlers();
  // Forms of the lower layers that the map opens; a module's own
  // registration of the same name is kept.
  if (!IsScreenRegistered("TLocalConfig"))
    RegisterScreen("TLocalConfig", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
      // The three factories here capture nothing of this object, so the registration does not
      // depend on how long it lives. The owner passed in becomes the parent of the new form.
      auto* form = new TLocalConfig(Owner);
      // The first parameter is the page to show; any other value keeps
      // the first page.
      const int page = static_cast<int>(Args.P1);
      // MenuLocalSystem passes -1, which RowArgs turns into the unsigned 4294967295; the cast
      // above makes it -1 again, the test fails and the page control is left as it was built. A
      // page number equal to the count or above it is ignored in the same way.
      if (form->PageControl && page >= 0 && page < form->PageControl->count())
        form->PageControl->setCurrentIndex(page);
      return form;
    });
  if (!IsScreenRegistered("TSetupLabelPrinter"))
    RegisterScreen("TSetupLabelPrinter", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
      // One form serves the three label items: their rows pass 0, 1 and 2 as P1 to tell the label
      // sets apart, each with its own caption.
      return new TSetupLabelPrinter(Owner, static_cast<std::int32_t>(Args.P1), Args.Caption);
    });
  if (!IsScreenRegistered("TTemperaturMonitor"))
    RegisterScreen("TTemperaturMonitor", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
      return new TTemperaturMonitor(Owner);
    });
}

TMainActions::~TMainActions() = default;

void TMainActions::ConnectMenuMap() {
  // A second round would add a second connection to each item, and one click would then open its
  // screen twice. The flag is set at once and never cleared, so menus built later are not picked
  // up by calling this again.
  if (connected_) return;
  connected_ = true;
  for (const TMenuMapRow& row : MenuMapRows()) {
    const std::string& name = row.Name;
    // Rows for code and for variants have no item of their own. Connecting only the plain name is
    // enough, because RunItem chooses the variant at the click.
    if (name.empty() || name[0] == '@' || name.find('#') != std::string::npos) continue;
    // A row without an item of its name is passed over silently, and so is one without a button
    // below. The name is captured by copy, and this object is the connection's context, so Qt
    // drops the connection when it is destroyed.
    if (QAction* item = menus_.Item(name))
      QObject::connect(item, &QAction::triggered, this, [this, name] { RunItem(name); });
    if (TMyBitBtn* button = menus_.Button(name))
      QObject::connect(button, &QAbstractButton::clicked, this, [this, name] { RunItem(name); });
  }
}

namespace {
// The row an item runs: its alias followed, then its variant for a
// multi-system installation or a member login.
const TMenuMapRow* ResolveRow(const std::string& Name, int Depth = 0) {
  // Trace for BtnFieldss: its handler "=MenuFeltOversikt" leads to that row. In a multi-system
  // installation MenuFeltOversikt#Multi is returned; otherwise the plain row is, and its handler
  // opens "@ShowFeltOversikt", which goes through here again and becomes the "#Member" row for a
  // member login.
  const TMenuMapRow* row = FindMenuMapRow(Name);
  // The depth ends a chain of aliases that leads back to itself. Up to four steps from the first
  // name are followed; a longer chain counts as an unknown name.
  if (!row || Depth > 4) return nullptr;
  // An alias is followed before any variant is looked for, so variants belong to the row that the
  // alias points at. A "#Member" row for an alias name itself would never be used.
  if (!row->Handler.empty() && row->Handler[0] == '=')
    return ResolveRow(row->Handler.substr(1), Depth + 1);
  // Tested before the member login, so it wins when both apply. When there is no such variant the
  // search goes on to the member's and then to the plain row.
  if (SystemConfig.MultiSystem)
    if (const TMenuMapRow* multi = FindMenuMapRow(Name + kMulti)) return multi;
  if (LoginProfile.MemberLogin)
    if (const TMenuMapRow* member = FindMenuMapRow(Name + kMember)) return member;
  return row;
}
}  // namespace

bool TMainActions::RunItem(const std::string& Name) {
  // The row is the resolved one, so a handler receives the alias target or variant and not the row
  // of the clicked name. BtnLevert clicked by a member outside a multi-system installation thus
  // runs MemberDelivered with the row BestillingLevert#Member.
  const TMenuMapRow* row = ResolveRow(Name);
  if (!row) return false;
  // LastItem keeps the name that was clicked, not the resolved one. Screen and window are emptied
  // first, so what they hold afterwards comes from this run; LastMessage is not emptied and may
  // still hold an earlier text.
  LastItem = Name;
  LastScreen.clear();
  LastWindow = nullptr;
  // A row without a handler is opened exactly as the table describes it. The result says that the
  // name has a row, not that a window came up: LastWindow shows that.
  if (row->Handler.empty()) {
    OpenRow(*row);
    return true;
  }
  const auto it = handlers_.find(row->Handler);
  if (it != handlers_.end()) it->second(*row);
  return true;
}

TdbView* TMainActions::TableByName(const std::string& TableName) const {
  // An empty name is normal for screens that work without a table. The program's own set of tables
  // is asked before the general list, which also serves when that set is absent or lacks the name.
  // Null is possible, and handlers that use the table themselves test for it.
  if (TableName.empty()) return nullptr;
  if (tables_)
    if (TdbView* table = tables_->Find(TableName)) return table;
  return TableList.Find(TableName);
}

TScreenArgs TMainActions::RowArgs(const TMenuMapRow& Row) const {
  // Turns a stored row into the arguments of one opening. Dates and member numbers are worked out
  // here, so the result should be used at once and not kept for a later click.
  TScreenArgs args;
  args.Table = TableByName(Row.Table);
  args.ViewType = Row.ViewType;
  args.ViewNo = Row.ViewNo;
  // P1 is carried as unsigned while the other three stay signed. A negative number in the table
  // therefore arrives as a large one, -1 as 4294967295, and the screen has to cast it back.
  args.P1 = static_cast<std::uint32_t>(MapValue(Row.P1));
  args.P2 = MapValue(Row.P2);
  args.P3 = MapValue(Row.P3);
  args.P4 = MapValue(Row.P4);
  args.Text = Row.Text;
  args.Caption = Row.Caption;
  args.Left = Row.Left;
  args.Top = Row.Top;
  args.Options = Row.Options;
  // Turns off the usual placing, because Open moves such a window itself. These three switches are
  // set from the row's own options, before a caller's changes run: a change that adds one of these
  // words later must set the matching field too.
  if (args.Has("ScreenPos")) args.Place = false;
  if (args.Has("Maximised")) args.Maximised = true;
  if (args.Has("Modal")) args.Modal = true;
  return args;
}

namespace {
// A screen placed on the screen rather than beside the main window: Left
// and Top from the top-left corner of the work area of the main window's
// monitor, with the window's title bar and border inside that area (a
// window larger than the area keeps its top-left corner in it).
void PlaceOnScreen(QWidget* Window, QWidget* MainWindow, int Left, int Top) {
  int left = 0, top = 0, width = 0, height = 0;
  // Without a known work area there is nothing to keep the window inside, so the wanted corner is
  // used as a plain screen position.
  if (!GetFormMonitorArea(MainWindow ? MainWindow : Window, left, top, width, height)) {
    Window->move(Left, Top);
    return;
  }
  const QRect room = ClientRoomIn(Window, QRect(left, top, width, height));
  QRect r(room.left() + Left, room.top() + Top, Window->width(), Window->height());
  // QRect's right edge is left + width - 1. In a room from 0 to 1919 a 400 wide window asked for
  // at 1700 would end at 2099, so it is moved to end at 1919 and starts at 1520.
  if (r.right() > room.right()) r.moveRight(room.right());
  if (r.bottom() > room.bottom()) r.moveBottom(room.bottom());
  // Must come after the right and bottom corrections. A 2000 wide window in that room has just
  // been pushed to start at -80 and is now brought back to 0, so what sticks out does so on the
  // far side and the title bar stays in view.
  if (r.left() < room.left()) r.moveLeft(room.left());
  if (r.top() < room.top()) r.moveTop(room.top());
  // setGeometry counts without the window frame, as the room does; move would count with it and
  // shift the window by the title bar and border.
  Window->setGeometry(r);
}
}  // namespace

QWidget* TMainActions::Open(const std::string& Screen, const TScreenArgs& Args) {
  // Noted before the opening, so that the name is known even when no window comes of it.
  // LastWindow is set from the result in any case and becomes null after a failed opening.
  LastScreen = Screen;
  QWidget* window = OpenScreen(Screen, mainForm_, Args);
  // The placing is done after the opening, because it needs the window's real size. Left and Top
  // then count from the work area of the monitor and not from the main window.
  if (window && Args.Has("ScreenPos")) PlaceOnScreen(window, mainForm_, Args.Left, Args.Top);
  LastWindow = window;
  return window;
}

QWidget* TMainActions::OpenRow(const TMenuMapRow& Row,
                               const std::function<void(TScreenArgs&)>& Changes) {
  // The row's values come first and the caller's changes last, so a change wins over the table.
  // The shared row is not touched: the changes work on a copy that lives for this one opening.
  TScreenArgs args = RowArgs(Row);
  if (Changes) Changes(args);
  return Open(Row.Screen, args);
}

QWidget* TMainActions::OpenNamed(const std::string& Name,
                                 const std::function<void(TScreenArgs&)>& Changes) {
  // Variants count for names from code too, so the row opened may differ from the one named. The
  // changes are then applied to the variant's arguments, and a caller whose changes do not suit a
  // variant must test for that itself, as ShowPalletsSent does.
  const TMenuMapRow* row = ResolveRow(Name);
  if (!row) return nullptr;
  return OpenRow(*row, Changes);
}

void TMainActions::Message(const std::string& Text) {
  // Keeps the text as given, with its language parts, and does so before the box is shown, so it
  // can be read while the box is still open.
  LastMessage = Text;
  LanMessageDlg(mainForm_, Text, TMsgDlgType::Information, mbOK);
}

// Of the actions below, the picking overview and the salary report ask this method, while the
// other picking rows take the same number from kPM in the table. A change of the rule here would
// not reach those rows.
std::int32_t TMainActions::PickingMemberFp() const {
  // A worker of a picking-only installation picks for the member that the
  // login linked to the worker's user; everyone else for the profile's
  // member.
  return LoginProfile.MemberFp;
}

// ---------------------------------------------------------------------------
// The shared actions

QWidget* TMainActions::ShowFeltOversikt(std::int32_t MemberFp) {
  // For a member login the argument is ignored: the "#Member" row has already put the member's own
  // number in P2 through kM. For other logins the given number replaces the row's P2; the menu
  // passes 0.
  return OpenNamed("@ShowFeltOversikt", [&](TScreenArgs& a) {
    if (!LoginProfile.MemberLogin) a.P2 = MemberFp;
  });
}

// Opens the record behind the login, a member's in the member table or a worker's in the employee
// table. The member is tested first, so a login with both marks gets the member record. Any other
// login gets null and no message.
QWidget* TMainActions::EditOwnRecord() {
  TdbView* table = nullptr;
  std::int32_t fp = 0;
  if (LoginProfile.MemberLogin) {
    table = dBMedlem;
    fp = LoginProfile.MemberFp;
  } else if (LoginProfile.WorkerLogin) {
    table = dBAnsatt;
    fp = CurrentUser.EmployeeRecNo;
  }
  // A login without a linked record has number 0, and the table object may be missing; both end
  // here, before an edit form is asked for.
  if (!table || fp <= 0) return nullptr;
  const QPoint origin = mainForm_ ? mainForm_->window()->pos() : QPoint();
  TRecordEditForm* form =
      table->OpenEditFormByFp(EntityOwner(mainForm_), fp, origin.y() + 100, origin.x() + 150, "");
  if (!form) return nullptr;
  form->ShowForm();
  // This way does not go through Open, so the window has to be noted by hand. LastScreen is left
  // alone, as no registered screen name is involved.
  LastWindow = WindowWidget(form);
  return LastWindow;
}

QWidget* TMainActions::ShowLinkedMemberDeliveries() {
  return OpenNamed("@ShowLinkedMemberDeliveries");
}

QWidget* TMainActions::ShowMassDelivery() { return OpenNamed("@ShowMassDelivery"); }

QWidget* TMainActions::ShowBuildPalletsByWaybill(std::int32_t FirstOffset,
                                                 std::int32_t LastOffset) {
  // Both offsets are days from today: 0 and 0 show today only, -1 and 2 run from yesterday to the
  // day after tomorrow. The row already holds today for both ends, and this replaces it.
  return OpenNamed("@ShowBuildPalletsByWaybill", [&](TScreenArgs& a) {
    a.P3 = TodayNo() + FirstOffset;
    a.P4 = TodayNo() + LastOffset;
  });
}

QWidget* TMainActions::ShowPickByDeliveryDate(std::int32_t FirstOffset,
                                              std::int32_t LastOffset) {
  return OpenNamed("@ShowPickByDeliveryDate", [&](TScreenArgs& a) {
    a.P3 = TodayNo() + FirstOffset;
    a.P4 = TodayNo() + LastOffset;
  });
}

QWidget* TMainActions::ShowProveOversikt(std::int32_t Number, std::int32_t From,
                                         std::int32_t To, const std::string& Text) {
  // Replaces the row's last three parameters and its text with the caller's, while P1 stays 0 from
  // the row. The dates are passed on untouched, so the zeros from the menu reach the screen as
  // zeros and not as a default period.
  return OpenNamed("@ShowProveOversikt", [&](TScreenArgs& a) {
    a.P2 = Number;
    a.P3 = From;
    a.P4 = To;
    a.Text = Text;
  });
}

QWidget* TMainActions::ShowTeigOversikt() { return OpenNamed("@ShowTeigOversikt"); }

QWidget* TMainActions::KslReport() {
  std::int32_t no = 0;
  if (!AskWholeNumber(mainForm_, "¦LeveringsNr¦DeliveryNo¦LeveringsNr¦¦:",
                      "¦KSL Rapport¦KSL Report¦KSL Raport", no))
    return nullptr;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // Looks from 1 January two years back up to today: on 15 May 2024 that is from 1 January 2022.
  // An older delivery with the same number is thereby not found.
  const std::int32_t fp = FindDeliveryByNo(no, DayOf(year - 2, 1, 1), TodayNo());
  // The report is printed rather than shown in a window of ours, so the result is null in every
  // case and says nothing about success. A number that finds no delivery just ends here.
  if (fp > 0) PrintKslReport(fp);
  return nullptr;
}

QWidget* TMainActions::ShowPickerOversikt() { return OpenNamed("@ShowPickerOversikt"); }
QWidget* TMainActions::ShowLabelOversikt() { return OpenNamed("@ShowLabelOversikt"); }
QWidget* TMainActions::ShowKgComparison() { return OpenNamed("@ShowKgComparison"); }

QWidget* TMainActions::FindPallet(const std::string& Text) {
  return OpenNamed("@FindPallet", [&](TScreenArgs& a) { a.Text = Text; });
}

QWidget* TMainActions::ShowHentingOversikt() {
  return OpenNamed("@ShowHentingOversikt", [&](TScreenArgs& a) { a.P2 = PickingMemberFp(); });
}

namespace {
constexpr const char* kNoAccessForPickers =
    "¦Ikke adgang for plukkere¦No access for pickers¦Ikkje adgang for hentarar¦¦";
}

QWidget* TMainActions::HentingDayReportQuantity() {
  // The login is tested before the row is looked up, because the row has no variant for workers
  // and would open for them as for others.
  if (LoginProfile.WorkerLogin) {
    Message(kNoAccessForPickers);
    return nullptr;
  }
  return OpenNamed("@HentingDayReportQuantity");
}

QWidget* TMainActions::HentingDayReportEconomy() {
  if (LoginProfile.WorkerLogin) {
    Message(kNoAccessForPickers);
    return nullptr;
  }
  return OpenNamed("@HentingDayReportEconomy");
}

QWidget* TMainActions::HentingSalaryReport() {
  return OpenNamed("@HentingSalaryReport", [&](TScreenArgs& a) { a.P2 = PickingMemberFp(); });
}

QWidget* TMainActions::HentingPickersReport() { return OpenNamed("@HentingPickersReport"); }
QWidget* TMainActions::HentingFieldReport() { return OpenNamed("@HentingFieldReport"); }

QWidget* TMainActions::ShowHentingPrices() {
  // The group is put behind a bar, giving for example "|EPLE". The MainGroupText handler passes
  // the same group without the bar, so the two forms of the text are not interchangeable.
  return OpenNamed("@ShowHentingPrices",
                   [&](TScreenArgs& a) { a.Text = "|" + DefaultMainGroup(); });
}

// ---------------------------------------------------------------------------
// The screen openers of the command words

QWidget* TMainActions::ShowPalletsInHouse() { return OpenNamed("@PalletsInHouse"); }

QWidget* TMainActions::ShowPalletsSent(std::int32_t A, std::int32_t B, std::int32_t C) {
  return OpenNamed("@PalletsSent", [&](TScreenArgs& a) {
    // The multi-system variant is another screen with its own view, so its arguments stay as its
    // row gives them and the three numbers from the caller are not used.
    if (SystemConfig.MultiSystem) return;
    a.P2 = A;
    // 0 stands for "not given" and yields a period from 30 days back to 7 days ahead. If today is
    // day 45000, the zeros from the menu become 44970 and 45007. Each end is replaced on its own.
    a.P3 = B != 0 ? B : TodayNo() - 30;
    a.P4 = C != 0 ? C : TodayNo() + 7;
  });
}

QWidget* TMainActions::ShowPalletsProduced(std::int32_t A, std::int32_t B, std::int32_t C) {
  return OpenNamed("@PalletsProduced", [&](TScreenArgs& a) {
    // The same rule for the dates as in ShowPalletsSent. No test for a multi-system installation
    // is needed, since this row has no such variant and the values always meet the row they are
    // meant for.
    a.P2 = A;
    a.P3 = B != 0 ? B : TodayNo() - 30;
    a.P4 = C != 0 ? C : TodayNo() + 7;
  });
}

QWidget* TMainActions::ShowPalletBuild() { return OpenNamed("@PalletBuild"); }
QWidget* TMainActions::ShowTouchSale() { return OpenNamed("@TouchSale"); }
QWidget* TMainActions::ShowWorkHourDisplay() { return OpenNamed("@WorkHourDisplay"); }
QWidget* TMainActions::ShowSortingQueue() { return OpenNamed("@SortingQueue"); }
QWidget* TMainActions::ShowGradingQueueBase() { return OpenNamed("@GradingQueueBase"); }

QWidget* TMainActions::ShowAnnouncement(bool DirectReceipt, bool NewAnnouncement) {
  if (!dBMedlem) return nullptr;
  // The member is chosen first (producers: filter "P").
  TEntityViewForm* picker = dBMedlem->CreateSelectForm(EntityOwner(mainForm_), 0, 1, 0, 0, 0, "P");
  // The picker has to be run as a dialog to wait for the choice, so one whose window is not a
  // QDialog ends the action here.
  auto* dialog = qobject_cast<QDialog*>(WindowWidget(picker));
  if (!dialog) return nullptr;
  const int result = dialog->exec();
  // The chosen line is read while the picker still exists. deleteLater only asks for the deletion,
  // which happens once control is back in an event loop, but the number has to be taken before
  // that all the same.
  const std::int32_t fp = picker->CurrentLineFp();
  dialog->deleteLater();
  // Both tests are needed: a cancelled dialog may still stand on a line, and an accepted one may
  // have no line at all.
  if (result != QDialog::Accepted || fp <= 0) return nullptr;
  return OpenNamed("@Announcement", [&](TScreenArgs& a) {
    a.P2 = fp;
    // Added after the row's own two options, which stay in force. BtnMotta comes here with direct
    // receipt and BtnInnmelding without it; otherwise the two buttons open the same screen for the
    // chosen member.
    if (DirectReceipt) a.Options.emplace_back("DirectReceipt");
    if (NewAnnouncement) a.Options.emplace_back("NewAnnouncement");
  });
}

// ---------------------------------------------------------------------------
// The handlers of the rows that do more than open one screen

void TMainActions::InstallHandlers() {
  // The keys are the words that the table's rows give as handler. Most of the entries ignore the
  // row they are given, because the action they call opens an "@" row of its own; the longer ones
  // further down use the row. The list is filled in the constructor and so is complete before the
  // first click.
  auto& h = handlers_;
  h["ShowFeltOversikt"] = [this](const TMenuMapRow&) { ShowFeltOversikt(0); };
  h["EditOwnRecord"] = [this](const TMenuMapRow&) { EditOwnRecord(); };
  h["ShowMassDelivery"] = [this](const TMenuMapRow&) { ShowMassDelivery(); };
  // Zero offsets: from the menu the screen covers today only. The other zeros and empty texts
  // passed in this list likewise stand for "nothing chosen".
  h["ShowBuildPalletsByWaybill"] = [this](const TMenuMapRow&) { ShowBuildPalletsByWaybill(0, 0); };
  h["ShowPickByDeliveryDate"] = [this](const TMenuMapRow&) { ShowPickByDeliveryDate(0, 0); };
  h["ShowProveOversikt"] = [this](const TMenuMapRow&) { ShowProveOversikt(0, 0, 0, ""); };
  h["ShowTeigOversikt"] = [this](const TMenuMapRow&) { ShowTeigOversikt(); };
  h["KslReport"] = [this](const TMenuMapRow&) { KslReport(); };
  h["ShowPickerOversikt"] = [this](const TMenuMapRow&) { ShowPickerOversikt(); };
  h["ShowLabelOversikt"] = [this](const TMenuMapRow&) { ShowLabelOversikt(); };
  h["ShowKgComparison"] = [this](const TMenuMapRow&) { ShowKgComparison(); };
  h["FindPallet"] = [this](const TMenuMapRow&) { FindPallet(""); };
  h["ShowHentingOversikt"] = [this](const TMenuMapRow&) { ShowHentingOversikt(); };
  h["HentingDayReportQuantity"] = [this](const TMenuMapRow&) { HentingDayReportQuantity(); };
  h["HentingDayReportEconomy"] = [this](const TMenuMapRow&) { HentingDayReportEconomy(); };
  h["HentingSalaryReport"] = [this](const TMenuMapRow&) { HentingSalaryReport(); };
  h["HentingPickersReport"] = [this](const TMenuMapRow&) { HentingPickersReport(); };
  h["HentingFieldReport"] = [this](const TMenuMapRow&) { HentingFieldReport(); };
  h["ShowHentingPrices"] = [this](const TMenuMapRow&) { ShowHentingPrices(); };
  h["PalletsInHouse"] = [this](const TMenuMapRow&) { ShowPalletsInHouse(); };
  h["PalletsProduced"] = [this](const TMenuMapRow&) { ShowPalletsProduced(0, 0, 0); };
  h["PalletsSent"] = [this](const TMenuMapRow&) { ShowPalletsSent(0, 0, 0); };
  h["PalletBuild"] = [this](const TMenuMapRow&) { ShowPalletBuild(); };
  h["TouchSale"] = [this](const TMenuMapRow&) { ShowTouchSale(); };
  h["WorkHourDisplay"] = [this](const TMenuMapRow&) { ShowWorkHourDisplay(); };
  h["Announcement"] = [this](const TMenuMapRow&) { ShowAnnouncement(false); };
  h["AnnouncementReceive"] = [this](const TMenuMapRow&) { ShowAnnouncement(true); };
  // Goes through the start command of that name instead of a row, so opening is left to the code
  // that runs the command.
  h["SortEllips"] = [this](const TMenuMapRow&) { RunStartCommand("SortEllips"); };

  h["Departments"] = [this](const TMenuMapRow& Row) {
    // The departments are set up before the installation runs several
    // systems: without that switch their table object is made now.
    if (tables_) MakeTableOnDemand(*tables_, EntityOwner(mainForm_), Row.Table);
    // Must follow the creation above, because OpenRow looks the table up by name. The other way
    // round the screen would be handed a null table the first time.
    OpenRow(Row);
  };
  h["LogonMessage"] = [this](const TMenuMapRow&) {
    // The main form does the editing itself. With a main form of another type, or none, the item
    // does nothing.
    if (auto* form = dynamic_cast<TMyMainForm*>(mainForm_)) form->EditLogonMessage();
  };
  h["Search"] = [this](const TMenuMapRow& Row) {
    TdbView* table = TableByName(Row.Table);
    if (!table) return;
    const QPoint origin = mainForm_ ? mainForm_->window()->pos() : QPoint();
    // Passes the x position before the y position, while the edit forms opened in this file are
    // given y first. The search starts 50 pixels in from the main window's corner.
    table->Search(EntityOwner(mainForm_), origin.x() + 50, origin.y() + 50, "", false, 0);
  };
  h["VegeKassar"] = [this](const TMenuMapRow& Row) {
    // 50 pixels left of the main window's right edge and 50 above its top.
    OpenRow(Row, [this](TScreenArgs& a) {
      // Left and Top are relative to the main window here: a window 1280 wide gives Left = 1230
      // and Top = -50. The width is read at the click, so the place follows a window that was
      // resized.
      const QWidget* w = mainForm_ ? mainForm_->window() : nullptr;
      a.Left = w ? w->width() - 50 : 0;
      a.Top = -50;
    });
  };
  h["MainGroupText"] = [this](const TMenuMapRow& Row) {
    // Puts the workstation's default group in the place of the row's text. The rows that use this
    // handler share it because their screens all start from one main group.
    OpenRow(Row, [](TScreenArgs& a) { a.Text = DefaultMainGroup(); });
  };
  h["PlannedAnnouncement"] = [this](const TMenuMapRow& Row) {
    // A sub-packer linked to a member sees that member's deliveries instead of the announcement
    // builder. A sub-packer without a linked member falls through to the row's own screen.
    if (LoginProfile.SubPacker && LoginProfile.MemberFp > 0)
      ShowLinkedMemberDeliveries();
    else
      OpenRow(Row);
  };
  h["MemberDelivered"] = [this](const TMenuMapRow& Row) {
    // A member whose login carries the member flag sees the second view.
    OpenRow(Row, [](TScreenArgs& a) {
      // Without the flag the row's own view 1005 stands. The flag is read at the click, so it is
      // that of the current login.
      if (LoginProfile.EmployeeFlag) a.ViewNo = 1006;
    });
  };
  h["DocGroups"] = [this](const TMenuMapRow& Row) {
    // Without this access right the click does nothing, and no message tells why.
    if (ProfileHasAccess(31)) OpenRow(Row);
  };
  h["Invoicing"] = [this](const TMenuMapRow& Row) {
    OpenRow(Row, [](TScreenArgs& a) {
      // The list opens with or without the right; only the extra option depends on it. It is added
      // to this opening alone, so a later login without the right does not inherit it.
      if (ProfileHasAccess(37)) a.Options.emplace_back("ShowInvoiceButton");
    });
  };
  h["ZadoProdPlan"] = [this](const TMenuMapRow& Row) {
    // The plan is made for a member's own number, so another kind of login stops here quietly; so
    // does a program without the member table, from which the number has to be read.
    if (!LoginProfile.MemberLogin || !dBMedlem) return;
    std::int32_t zado = 0;
    if (!MemberZadoNumber(LoginProfile.MemberFp, zado)) {
      Message(
          "¦Medlemsnummer i Zidezoreveduz mangler/feil¦Zidezoreveduz member number is "
          "missing/wrong¦Medlemsnummer i Zidezoreveduz manglar/feil");
      return;
    }
    int year = 0, month = 0, day = 0;
    DecodeDateValue(NowDateTime(), year, month, day);
    OpenRow(Row, [&](TScreenArgs& a) {
      a.P2 = LoginProfile.MemberFp;
      a.P3 = zado;
      // The year to plan for changes on 2 August: on 1 August 2024 it is still 2024, from 2 August
      // 2024 and for the rest of the year it is 2025.
      a.P4 = (month > 8 || (month == 8 && day > 1)) ? year + 1 : year;
    });
  };
  h["FindDelivery"] = [this](const TMenuMapRow& Row) {
    std::int32_t no = 0;
    if (!AskWholeNumber(mainForm_, "¦Nummer¦Number¦Nummer",
                        "¦Finn følgebrev¦Find Delivery¦Finn fylgjebrev", no))
      return;
    int year = 0, month = 0, day = 0;
    DecodeDateValue(NowDateTime(), year, month, day);
    // The same period as in KslReport, from 1 January two years back to today. Fp is the record
    // found for the number typed, and what is opened below is that record.
    const std::int32_t fp = FindDeliveryByNo(no, DayOf(year - 2, 1, 1), TodayNo());
    TdbView* table = TableByName(Row.Table);
    if (fp <= 0 || !table) return;
    const QPoint origin = mainForm_ ? mainForm_->window()->pos() : QPoint();
    // The row's place is used as an offset from the main window's corner: at(12, 77) gives 12 to
    // the right and 77 down, with the top passed first. The row names no screen, so the table's
    // own edit form is opened and LastWindow is set by hand.
    if (TRecordEditForm* form = table->OpenEditFormByFp(
            EntityOwner(mainForm_), fp, origin.y() + Row.Top, origin.x() + Row.Left, "")) {
      form->ShowForm();
      LastWindow = WindowWidget(form);
    }
  };
  h["MemberAnnouncement"] = [this](const TMenuMapRow& Row) {
    if (!LoginProfile.MemberLogin) return;
    // A minimum of 0 turns the whole requirement off, and the treatments are then not counted at
    // all.
    if (SystemConfig.MinSproyting > 0) {
      const std::int32_t count =
          dBSproyt ? dBSproyt->CountTreatments(TodayNo() - 120, TodayNo(), LoginProfile.MemberFp, 0, "")
                   : 0;
      // With a minimum of 3, two treatments in the last 120 days are refused and three are let
      // through. When the treatment table is missing the count is 0, so a set minimum then refuses
      // everyone.
      if (count < SystemConfig.MinSproyting) {
        // The pieces around the two numbers are each put through LanText before they are joined,
        // since the counts stand between them. The message shows how many are registered and how
        // many are needed.
        Message(std::string(
                    "¦Før innlevering må du ha registrert sprøytinger de siste 4 mnd¦Before "
                    "delivery sprayings must be registered the last 4 months¦Før innlevering "
                    "må du ha registrert sprøytinger dei siste 4 mnd¦¦.") +
                "\n" + LanText("¦Du har¦You have¦Du har¦¦ ") + IntText(count) +
                LanText(" ¦sprøytinger, og du må ha minst¦sprayings, and you need "
                        "minimum¦sprøytingar, og du må ha minst¦¦ ") +
                IntText(SystemConfig.MinSproyting));
        return;
      }
    }
    // This installation switch replaces the row's delivery list by the announcement builder. It is
    // reached only after the treatment test, so that requirement holds for both ways.
    if (SystemConfig.MultiInnmeld)
      OpenNamed("@AnnouncementBuilder");
    else
      OpenRow(Row);
  };
  h["GrenvaktaOwn"] = [this](const TMenuMapRow& Row) {
    if (!LoginProfile.MemberLogin) return;
    TdbView* table = TableByName(Row.Table);
    if (!table) return;
    // Decides between the two ways below: a number above 0 is the member's existing analysis and
    // is opened for editing, otherwise a new one is prepared. A member who already has one thus
    // does not get a second from this button.
    const std::int32_t fp = FindGrenvaktaByMember(LoginProfile.MemberFp);
    const QPoint origin = mainForm_ ? mainForm_->window()->pos() : QPoint();
    TRecordEditForm* form = nullptr;
    if (fp > 0) {
      form = table->OpenEditFormByFp(EntityOwner(mainForm_), fp, origin.y() + Row.Top,
                                     origin.x() + Row.Left, "");
    } else {
      // A new analysis is prepared for him: his member record number and
      // number, name, postal address and mobile.
      std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
      // Run first so that each field not set below starts from the table's own initial value. Run
      // after the member's data it could wipe them out.
      table->InitRecord(record.data());
      // Fills in the member's data only when the table's record has exactly the size of the
      // structure used here. Otherwise the form opens with the initial values alone, rather than
      // with data written at wrong places.
      if (record.size() == sizeof(TGrenvaktaRecord)) {
        TGrenvaktaRecord r;
        // The bytes are copied into a real record and back again afterwards. Working on the byte
        // buffer through a cast pointer would break the language's aliasing rules.
        std::memcpy(&r, record.data(), sizeof r);
        r.MedlemFp = LoginProfile.MemberFp;
        r.MedlemsNr = LoginProfile.MemberNo;
        // Family name first, then a blank and the given name, cut to 60 characters to fit the
        // field. The name comes from the member record kept for the login, the two numbers above
        // from the profile.
        r.Navn.set(Utf8Left(OwnMemberRecord.EtterNavn.get() + " " + OwnMemberRecord.ForNavn.get(), 60));
        r.Adresse.set(OwnMemberRecord.Adresse.get());
        r.Mobil.set(OwnMemberRecord.Mobil.get());
        std::memcpy(record.data(), &r, sizeof r);
      }
      // Hands the prepared bytes to a new edit form, placed like the existing one would be.
      // Nothing is stored by this handler itself.
      form = table->CreateEditFormForCopy(EntityOwner(mainForm_), nullptr, origin.y() + Row.Top,
                                          origin.x() + Row.Left, record.data(), "", true);
    }
    // Both ways meet here, and either may have failed to give a form; LastWindow then stays null,
    // as RunItem left it.
    if (form) {
      form->ShowForm();
      LastWindow = WindowWidget(form);
    }
  };
  h["OwnEmployee"] = [this](const TMenuMapRow& Row) {
    if (!LoginProfile.WorkerLogin) return;
    TdbView* table = TableByName(Row.Table);
    // The employee's number comes from the user record, not from the login profile. A user who is
    // not linked to an employee has no positive number and gets nothing opened.
    if (!table || CurrentUser.EmployeeRecNo <= 0) return;
    const QPoint origin = mainForm_ ? mainForm_->window()->pos() : QPoint();
    // The same opening as in EditOwnRecord, but placed by the row's own Left and Top, here 100 to
    // the right and 80 down from the main window's corner.
    if (TRecordEditForm* form =
            table->OpenEditFormByFp(EntityOwner(mainForm_), CurrentUser.EmployeeRecNo,
                                    origin.y() + Row.Top, origin.x() + Row.Left, "")) {
      form->ShowForm();
      LastWindow = WindowWidget(form);
    }
  };
}

#include "moc_MenuMap.cpp"
