// The main window's menu tree, its buttons, the menu rights after a login
// and the captions per language.

#include "shell/start/MainMenus.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "products/MyVare.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/uSystemConfig.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The length is passed along with the bytes, so the text is decoded as UTF-8 to its full size
// instead of stopping at a first null byte. Every caption, label and tool tip built from a
// std::string in this file comes through here.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<int>(Text.size())); }

// Alt letters of the menus. An item keeps its caption as given (the text
// last set by anyone but the marking) and the text as marked, so that a
// caption set anew (another language) is marked afresh.
constexpr const char* kGivenCaption = "GivenCaption";
// Both names are keys of dynamic properties stored on the QAction itself. The pair of captions
// therefore lives and goes with its item, and items added to a menu at run time can be marked
// without being entered in any table here.
constexpr const char* kMarkedCaption = "MarkedCaption";

// The position of the '&' that marks a caption's Alt letter ("&&" is a
// plain ampersand); -1 when the caption marks none.
int AltLetterAt(const QString& Text) {
  // The loop stops one character before the end, so an '&' standing last marks nothing. A caller
  // may therefore read the character after the returned position without a further range check, as
  // MarkAltLettersIn does.
  for (int i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      // Steps over the second half of the pair, so that it cannot be taken for a mark of its own.
      // In "&&&A" the first two characters are skipped and the result is 2, the '&' in front of
      // the A.
      ++i;
      continue;
    }
    return i;
  }
  return -1;
}

// Tells a text set from outside from one written by the marking: as long as the item still shows
// the text last marked, the stored original is returned. An item marked "&Medlemmer" gives back
// "Medlemmer"; once a language change has set "Members", that differs from the stored mark and
// becomes the new original. Without this, an '&' put in by an earlier run would be read as the
// caption's own and could not move to another letter.
QString GivenCaption(QAction* Item) {
  const QString text = Item->text();
  const QVariant marked = Item->property(kMarkedCaption);
  const QVariant given = Item->property(kGivenCaption);
  // An item that was not marked before has neither property, and its present text counts as the
  // original. Comparing the whole text also means that setting exactly the marked text from
  // outside is taken for no change.
  if (!marked.isValid() || !given.isValid() || marked.toString() != text) {
    Item->setProperty(kGivenCaption, text);
    return text;
  }
  return given.toString();
}

// SetMarkedCaption is the counterpart of GivenCaption: the property must be written even when the
// shown text stays the same, because the next GivenCaption compares against it. It is also written
// for captions that keep their own '&' and for hidden items.
void SetMarkedCaption(QAction* Item, const QString& Text) {
  Item->setProperty(kMarkedCaption, Text);
  // QAction reports a change to the menus that show it, so an unchanged caption is left alone. The
  // marking runs after each login and each language change and would otherwise redraw menus for
  // nothing.
  if (Item->text() != Text) Item->setText(Text);
}

// The letters and digits of a caption that could mark it, in order, each
// once (lower case), with the position of its first occurrence.
std::vector<std::pair<char16_t, int>> AltCandidates(const QString& Caption) {
  std::vector<std::pair<char16_t, int>> letters;
  // Letters are remembered in lower case, so "Selskap" offers its s once, at position 0, and the
  // later s adds nothing. The number of pairs returned is thus the number of different keys the
  // caption can choose from, which is what MarkAltLettersIn sorts by.
  std::set<char16_t> seen;
  for (int i = 0; i < Caption.size(); ++i) {
    // Captions with a mark of their own do not reach this function, so what an '&' can be here is
    // one half of a pair or a lone last character. Both are stepped over. The positions in the
    // result still count these characters, since the mark is later inserted into the same caption.
    if (Caption[i] == u'&') {  // "&&": a plain ampersand
      ++i;
      continue;
    }
    if (!Caption[i].isLetterOrNumber()) continue;
    const char16_t c = Caption[i].toLower().unicode();
    if (seen.insert(c).second) letters.emplace_back(c, i);
  }
  return letters;
}

// Marks an Alt letter in every caption of one menu (or the menu bar) and
// its sub-menus: the letter the caption gives with its own '&', else the
// first letter of the caption that no visible sibling uses yet. Captions
// with fewer letters to choose from choose first, so that "PO" keeps a
// letter beside "Plantinger"; a caption whose letters are all taken shares
// its first one (the key then steps through the items that share it).
// Hidden items show their caption as given and take no letter.
void MarkAltLettersIn(const QList<QAction*>& Items) {
  // The set is local to one call, so each menu level starts with all letters free. An Alt letter
  // has to differ among the items that stand side by side, while the same letter may serve again
  // in a sub-menu.
  std::set<char16_t> used;
  struct TOpen {
    QAction* Item;
    QString Given;
    std::vector<std::pair<char16_t, int>> Letters;
  };
  std::vector<TOpen> open;
  // The first pass settles the captions that bring their own letter and collects the rest. It has
  // to finish before any letter is chosen: a later item with a given '&' would otherwise find its
  // letter already taken by an earlier item that was free to choose.
  for (QAction* item : Items) {
    if (item->isSeparator()) continue;
    const QString given = GivenCaption(item);
    const int at = AltLetterAt(given);
    // Only visible items reserve their letter, so one that the rights hid does not block it for
    // the others. The letter goes into the set in lower case, the same form AltCandidates
    // delivers, so that 'F' in "&Fil" blocks 'f' elsewhere.
    if (at >= 0 && item->isVisible()) used.insert(given[at + 1].toLower().unicode());
    if (at >= 0 || !item->isVisible())
      SetMarkedCaption(item, given);
    else
      open.push_back({item, given, AltCandidates(given)});
  }
  // The sort is stable, so captions with equally many letters keep their menu order and the same
  // menu gets the same marks at each run. With both letters free, "PO" (2 letters) chooses before
  // "Pakking" (6 letters) and takes p, and "Pakking" goes on to its a.
  std::stable_sort(open.begin(), open.end(), [](const TOpen& a, const TOpen& b) {
    return a.Letters.size() < b.Letters.size();
  });
  for (TOpen& o : open) {
    int at = -1;
    for (const auto& [letter, position] : o.Letters)
      if (used.count(letter) == 0) {
        used.insert(letter);
        at = position;
        break;
      }
    // When every letter is taken, the first one is shared and not entered again. A caption without
    // letters or digits keeps position -1 and is shown as it was given.
    if (at < 0 && !o.Letters.empty()) at = o.Letters.front().second;
    QString marked = o.Given;
    // The positions refer to the caption as given, which holds no mark of its own, so the '&' can
    // go straight in front of the chosen letter. For "Plantinger" with p taken, the choice is l at
    // position 1 and the result is "P&lantinger".
    if (at >= 0) marked.insert(at, u'&');
    SetMarkedCaption(o.Item, marked);
  }
  // Every sub-menu is marked by a call of its own, including those whose own entry is hidden. The
  // walk uses the menus' actual actions and not the table, so items added at run time are marked
  // as well.
  for (QAction* item : Items)
    if (QMenu* menu = item->menu()) MarkAltLettersIn(menu->actions());
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree

// clang-format off
// {name, parent, tag, designed caption, holds items}
const std::vector<TMenuRow>& MainMenuRows() {
  // The order of the rows matters in two ways: it is the order in which items appear in their
  // menu, and a menu must stand before the rows that name it as parent, since BuildMenus reads the
  // table once from top to bottom. Names must be unique, because they are the keys by which rights
  // and captions find an item; a second row of the same name would take the first one's place in
  // the lookup. The tag groups items for SetMenuItemsByTag.
  static const std::vector<TMenuRow> rows = {
    // ---- File
    {"MenuFile", "", 0, "&Fil", true},
    {"MenuFileDatabase", "MenuFile", 0, "&Database", false},
    {"MenuReplicate", "MenuFile", 0, "Replicate", false},
    {"MenuServerAdmin", "MenuFile", 0, "Server Admin", true},
    {"MenuVelkomstmelding", "MenuServerAdmin", 0, "Velkomstmelding", false},
    {"MenuShowUser", "MenuServerAdmin", 0, "Show Users", false},
    {"MenuShowTransactions", "MenuServerAdmin", 0, "Show Transactions", false},
    {"ShowUserlog", "MenuServerAdmin", 0, "Show Userlog", false},
    {"MenuShowErrorLog", "MenuServerAdmin", 0, "Show ErrorLog", false},
    {"MenuUnLockAllRecords", "MenuServerAdmin", 0, "UnLock All Records", false},
    {"MenuAutomatiskBackup", "MenuServerAdmin", 0, "Automatisk Backup", false},
    {"MenuShowserverdirectory", "MenuServerAdmin", 0, "Show server directory", false},
    {"MenuVisLogin", "MenuServerAdmin", 0, "Vis Login", false},
    {"MenuVisLoginGraf", "MenuServerAdmin", 0, "Vis Login Graf", false},
    {"MenuVisSMS", "MenuServerAdmin", 0, "Vis SMS", false},
    {"MenuSetDebugLevel", "MenuServerAdmin", 99, "Set Debug Level", false},
    {"MenuLogonControl", "MenuServerAdmin", 0, "Automatisk sperring av IP adresser", true},
    {"MenuLogonControlOv", "MenuLogonControl", 0, "Vis blokkerte IP adresser", false},
    {"MenuLogonControlClear", "MenuLogonControl", 0, "Slett tabell over IP adresser", false},
    {"MenuFileBacupRestore", "MenuFile", 0, "Backup / Restore", true},
    {"MenuFileBackupData", "MenuFileBacupRestore", 0, "Backup Data", false},
    {"MenuFileRestoreData", "MenuFileBacupRestore", 0, "Restore Data", false},
    {"Menu_Backup_Doc", "MenuFileBacupRestore", 0, "Dokumenter", false},
    {"MenuOppsett", "MenuFile", 0, "Oppsett", true},
    {"MenuFileUsers", "MenuOppsett", 0, "Brukere", false},
    {"MenuFK", "MenuOppsett", 0, "F&K", true},
    {"MenuPOOppsett", "MenuOppsett", 0, "Bestillingsordre", false},
    {"MenuSetupSystem", "MenuOppsett", 0, "System", false},
    {"MenuLocalSystem", "MenuOppsett", 0, "Lokalt oppsett", false},
    {"MenuSetupLabels", "MenuOppsett", 0, "Merkelapper", true},
    {"MenuLabelStd", "MenuSetupLabels", 0, "Standard etiketter", false},
    {"MenuLabelSmallBoxes", "MenuSetupLabels", 0, "Etiketter for småkasser", false},
    {"MenuLabelBigBoxes", "MenuSetupLabels", 0, "Etiketter for store kasser", false},
    {"MenuIFCOMerkelapper", "MenuOppsett", 0, "IFCO Merkelapper", false},
    {"MenuMultiLagerSetup", "MenuOppsett", 0, "MultiLager", false},
    {"MenuTransferSetup", "MenuOppsett", 0, "Replikasjon", false},
    {"MenuDiverse", "MenuFile", 0, "Diverse", true},
    {"MenuViskontrollveging", "MenuDiverse", 0, "Vis kontrollveging", false},
    {"MenuIPCam", "MenuDiverse", 0, "IP-Cam", false},
    {"MenuTemperaturMonitor", "MenuDiverse", 0, "Temperatur Monitor", false},
    {"MenuVegeKassar", "MenuDiverse", 0, "Vege kassar", false},
    {"MenuDivShowCurrentDir", "MenuDiverse", 0, "Vis gjeldene katalog", false},
    {"MenuTools", "MenuFile", 0, "Verktøy", true},
    {"MenuImporterordre", "MenuTools", 0, "Import Ordre", false},
    {"ImportVarer", "MenuTools", 0, "Import Varer", false},
    {"ImporterMedlemer", "MenuTools", 0, "Importer Medlemer", false},
    {"ImporterMedlemsRekneskapsNr", "MenuTools", 0, "Importer Medlems-RekneskapsNr", false},
    {"ImporterFeltutenantall", "MenuTools", 0, "Importer Felt (uten antall)", false},
    {"MenuImporterSproytemiddel", "MenuTools", 0, "Importer Sprøytemiddel", false},
    {"MenuImportVarePriser", "MenuTools", 0, "Importer varepriser", false},
    {"MenuRefreshKasseValg", "MenuTools", 99, "Oppdater Kassevalg", false},
    {"MenuOppdaterPrisGrSortert", "MenuTools", 99, "Oppdater Prisgrupper på sorteringar", false},
    {"MenuOppdaterPrisGrLevert", "MenuTools", 99, "Oppdater Prisgrupper på leveringer", false},
    {"Stripemptylines1", "MenuTools", 99, "Strip empty lines", false},
    {"MenuByttprisgrupper", "MenuTools", 99, "Bytt prisgrupper", false},
    {"MenuMyTools", "MenuFile", 99, "My Tools", true},
    {"SlettugyldigetegnidokumentUserfn1", "MenuMyTools", 99, "Slett ugyldige tegn i dokument Userfn", false},
    {"KontrollerDocDatabase1", "MenuMyTools", 99, "Kontroller dokumentdatabase", false},
    {"MenuCleanPalleItems", "MenuMyTools", 99, "Rydd palleelementer", false},
    {"CleanMedlemdata1", "MenuMyTools", 99, "Rydd medlemsdata", false},
    {"CleanSprytLinkitems1", "MenuMyTools", 99, "Rydd sprøytelenker", false},
    {"MenuVisFeilllogg", "MenuMyTools", 99, "Vis lokal feillogg", false},
    {"MenuVislokalBrukerLogg", "MenuMyTools", 99, "Vis lokal brukerlogg", false},
    {"MenuLastnedSystemConfig", "MenuMyTools", 99, "Last ned innstillingsfil", false},
    {"MenuOppdaterLeveringSortertKg", "MenuMyTools", 99, "Oppdater sortert kg i leveringer", false},
    {"MenuVisSMSFil", "MenuMyTools", 99, "Vis SMS fil", false},
    {"MenuSlettSMSfil", "MenuMyTools", 99, "Slett SMS fil", false},
    {"MenuTranslationOversikt", "MenuMyTools", 99, "Translation", false},
    {"MenuFileLan", "MenuFile", 0, "Språk", true},
    {"MenuNorskBokmal", "MenuFileLan", 1, "Norsk Bokmål", false},
    {"MenuNorskNynorsk", "MenuFileLan", 3, "Norsk Nynorsk", false},
    {"MenuEngelsk", "MenuFileLan", 2, "Engelsk", false},
    {"MenuFileExit", "MenuFile", 0, "&Avslutt", false},
    // ---- Members
    {"MenuMedlem", "", 0, "Medlemar", true},
    {"MenuMedlemOversikt", "MenuMedlem", 111, "Oversikt", false},
    {"MenuMedlemSeek", "MenuMedlem", 0, "Søk", false},
    {"MenuGrenvakta", "MenuMedlem", 0, "Grenvakta", true},
    {"MenuGrenvaktaOversikt", "MenuGrenvakta", 0, "Oversikt", false},
    {"MenyGrenvaktaSoknader", "MenuGrenvakta", 0, "Oversikt søknader", false},
    {"MenuGrenvaktaOppsett", "MenuGrenvakta", 0, "Oppsett", false},
    // ---- Fields and trees
    {"MenuFelt", "", 0, "Felt-Tre", true},
    {"MenuTeigOversikt", "MenuFelt", 0, "Teig", false},
    {"MenuFeltOversikt", "MenuFelt", 111, "Felt", false},
    {"MenuJordProve", "MenuFelt", 111, "Jordprøve", false},
    {"MenuVanning", "MenuFelt", 111, "Vanning", false},
    {"MenuNotatOversikt", "MenuFelt", 0, "Notater", false},
    {"MenySproyt", "MenuFelt", 111, "Behandling", false},
    {"MenuFeltFertilized", "MenuFelt", 111, "Vis felt gjødselmengde", false},
    {"MenuShowFieldWithLastSpraying", "MenuFelt", 111, "Vis felt med siste behandling", false},
    {"MenuMiddel", "MenuFelt", 0, "Oppsett Sprøytemiddel/Gjødsel", false},
    {"MenuSproytForbruk", "MenuFelt", 0, "Forbruk av middel/gjødsel", false},
    {"MenuTreAlder", "MenuFelt", 111, "Trealder", false},
    {"MenuProdPlan", "MenuFelt", 111, "Produksjonplan", false},
    {"MenuGHProdAvtale", "MenuFelt", 0, "Zidezoreveduz produksjonsavtale", false},
    {"MenuPrognoseKorreksjon", "MenuFelt", 0, "Korriger Prognose", false},
    {"MenuPrognose", "MenuFelt", 0, "Vis Korrigert Prognose", false},
    {"MenuKvoteOversikt", "MenuFelt", 0, "Kvoter", false},
    {"MenuImportTredata", "MenuFelt", 0, "Importer Tredata", false},
    {"MenuFeltStatus", "MenuFelt", 0, "Felt registrerings status", false},
    {"MenuFeltExportfil", "MenuFelt", 0, "Lag eksportfil", false},
    // ---- Deliveries
    {"MenuFruktInn", "", 0, "Levering", true},
    {"MenuFruktInnmeldt", "MenuFruktInn", 0, "Innmeldt", false},
    {"MenuPlanlagtInnmeldt", "MenuFruktInn", 0, "Planlagt Innmeldt", false},
    {"MenuFruktInnOgLager", "MenuFruktInn", 0, "Beholdning", false},
    {"MenuFruktInnSummert", "MenuFruktInn", 0, "Beholdning summert", false},
    {"MenuAlleLeveringer", "MenuFruktInn", 111, "Alle leveringar", false},
    {"MenuPrivateLeveringer", "MenuFruktInn", 111, "Private leveringer", false},
    {"MenuProve", "MenuFruktInn", 0, "Prøver", true},
    {"MenuProveOversikt", "MenuProve", 111, "Oversikt", false},
    {"MenuProveStatistikk", "MenuProve", 111, "Statistikk", false},
    {"MenuKassar", "MenuFruktInn", 0, "Kasser", true},
    {"MenuKasserOversikt", "MenuKassar", 111, "Oversikt", false},
    {"MenuKasserSummer", "MenuKassar", 0, "Summer", false},
    {"MenuKasseNyOpningstatus", "MenuKassar", 0, "Lag ny åpningstatus", false},
    {"ShowFruitInEachStore", "MenuFruktInn", 0, "Vis på lager pr lokasjon", false},
    {"Beholdningprlagerposisjon1", "MenuFruktInn", 0, "Beholdning pr lagerposisjon", false},
    {"MasseInnlevering", "MenuFruktInn", 0, "MasseInnlevering", false},
    {"MenuSkannkassemedvekt", "MenuFruktInn", 0, "Skann kasse med vekt", false},
    {"MenuScanKasseTilPalle", "MenuFruktInn", 0, "Skann kasse med vekt til palle", false},
    {"MenuMenuEmballasjeoversikt", "MenuFruktInn", 0, "Emballasje forbruk", false},
    {"MenuKontrollerLevering", "MenuFruktInn", 0, "Kontroller", false},
    {"MenuDirekteLevering", "MenuFruktInn", 0, "Direkte-Levering", false},
    // ---- Packing
    {"MenuForedling", "", 0, "Pakking", true},
    {"MenuVisSortert", "MenuForedling", 0, "Sortert frukt - oversikt", false},
    {"MenuSortertfruktidag", "MenuForedling", 0, "Sortert frukt - i dag", false},
    {"MenuSortertIkkjegodkjennt", "MenuForedling", 0, "Sortert-Ikkje godkjennt", false},
    {"MenuVisPakka", "MenuForedling", 111, "Pakka Frukt - Oversikt", false},
    {"MenuVisPakkaPrisGr", "MenuForedling", 0, "Pakka Frukt - Prisgrupper og Varer", false},
    {"MenuKgKontroll", "MenuForedling", 0, "Kontroller kg sortert", false},
    {"MenuPackingMakeLabel", "MenuForedling", 0, "Pakking - Lag merkelapper", false},
    {"MenuLeveringStrekkodeVeging", "MenuForedling", 0, "Levering - strekkode inn til veging", false},
    {"MenuNewPalletIntolagerTouch", "MenuForedling", 0, "Inn på lager - Touchskjerm", false},
    {"MenuLeveringToLagerPosTouch", "MenuForedling", 0, "Registrer lagerposisjon - Touchskjerm", false},
    {"MenuPakkingSeekLotNr", "MenuForedling", 0, "Søk etter LotNr", false},
    {"MenuMenuKontrollSortering", "MenuForedling", 0, "Kontroller", false},
    {"MenuSorterUtenMaskin", "MenuForedling", 0, "Sorter Uten Maskin", false},
    {"MenuSortEllips", "MenuForedling", 0, "SortEllips", false},
    {"MenuSortEllips2", "MenuForedling", 0, "SorterEllips (test klasser)", false},
    {"MenuSortGreefaLotRes", "MenuForedling", 0, "SortGreefaLotRes", false},
    {"MenuSortGreefaVision", "MenuForedling", 0, "SorterGreefaVision", false},
    {"MenuSortCelox", "MenuForedling", 0, "Sorter Celox", false},
    {"MenuSortMicroTec", "MenuForedling", 0, "Sorter MicroTec", false},
    {"MenuSortManual", "MenuForedling", 0, "Manuell sortering", false},
    {"MenuSorterTilPalle", "MenuForedling", 0, "Bygg paller fra sortering", false},
    {"MenuMakeIFCOFromSorting", "MenuForedling", 0, "Lag IFCO lapper frå sortering", false},
    {"MenuKonvLevTilFerdigvare", "MenuForedling", 0, "Konverter frå levering til ferdigvare", false},
    {"MenuVisVegeQueue", "MenuForedling", 0, "Vis vegekø", false},
    // ---- Silo
    {"MenuSilo", "", 0, "Silo", true},
    {"MenuSiloOversikt", "MenuSilo", 0, "Oversikt", false},
    {"MenuSiloDisplay", "MenuSilo", 0, "Grafisk", false},
    {"MenuSiloMultiDisplay", "MenuSilo", 0, "Flere display", false},
    {"MenuSiloLagPalle", "MenuSilo", 0, "Lag paller fra silo", false},
    // ---- Crop results
    {"MenuAvlingsresultat", "", 0, "Avlingsresultat", true},
    {"MenuStatistikkSort", "MenuAvlingsresultat", 0, "Avlingsresultat alle produsenter", false},
    {"MenuStatistikkMedlem", "MenuAvlingsresultat", 0, "Avlingsresultat spesifiert for ein produsent", false},
    {"MenAvlingsresultatPrFelt", "MenuAvlingsresultat", 0, "Avlingsresultat pr felt", false},
    {"MenuTrykkfastleik", "MenuAvlingsresultat", 0, "Trykkfastleik", false},
    {"MenuLevertmengdeGrafisk", "MenuAvlingsresultat", 0, "Levert mengde - Grafisk", false},
    {"MenuStatistikkSortert", "MenuAvlingsresultat", 0, "Statistikk Sortering pr produsent", false},
    {"MenuStatistikkPrProdusentPrHovedKlasse", "MenuAvlingsresultat", 0, "Statistikk Sortering pr produsent pr HovedKlasse", false},
    {"MenuStatSortprUnderGruppe", "MenuAvlingsresultat", 0, "Statistikk Sortering pr undergruppe", false},
    {"MenuStatistikkTotalt", "MenuAvlingsresultat", 0, "Statistikk Totaltt pr produsent", false},
    {"MenuStatistikkKl11", "MenuAvlingsresultat", 0, "Statistikk totalt pr hovedsort", false},
    {"MenuStatistikkTotUndersort", "MenuAvlingsresultat", 0, "Statistikk totalt pr undersort", false},
    {"MenuProdusentOmsetning", "MenuAvlingsresultat", 0, "Produsent Omsetning", false},
    {"MenuVisInnkjopRavarer", "MenuAvlingsresultat", 0, "Oversikt innkjøp av råvarer", false},
    {"MenuKgProduksjonstilskot", "MenuAvlingsresultat", 111, "Kg Produksjonstilskot", false},
    // ---- Items and orders
    {"MenuVarer", "", 0, "Varer", true},
    {"MenuVareOversikt", "MenuVarer", 0, "Oversikt", false},
    {"MenuBestillinger", "MenuVarer", 0, "Bestillinger", true},
    {"BestillingIkkeLevert", "MenuBestillinger", 111, "Ikkje levert", false},
    {"BestillingLevert", "MenuBestillinger", 111, "Levert", false},
    {"MenuBestillingSoek", "MenuBestillinger", 0, "Søk", false},
    {"MenuFindLevOnFraktBrevNr", "MenuVarer", 0, "Finn leveringer på fraktbrevnr", false},
    {"MenuFinnLevOnOrdreNr", "MenuVarer", 0, "Finn leveringer på ordrenr", false},
    {"MenuUtsattfakturering", "MenuVarer", 111, "Utsatt fakturering", false},
    {"MenuShowNonInvoiced", "MenuVarer", 0, "Vis ikke fakturert", false},
    {"MenuEDI", "MenuVarer", 0, "Elektronisk Bestilling (EDI)", false},
    {"MenuPlukkliste", "MenuVarer", 0, "Plukkliste", false},
    {"MenuLevIDagIkkeLevert", "MenuVarer", 0, "Levering i dag: Ikke levert", false},
    {"MenuLevIDagByggpalleFraktbrev", "MenuVarer", 0, "Leveringer i dag: Bygg paller ihht fraktbrev", false},
    {"MenuLevIDagPlukkBestillinger", "MenuVarer", 0, "Leveringer i dag: Plukk varer ihht leveringsdato", false},
    {"MenuTransferToAgro", "MenuVarer", 0, "Overført varesalg til Agro", false},
    {"MenuAgroOverfort", "MenuVarer", 0, "Vis varelinjer overført til Agro", false},
    {"MenuVisAgroTransferredSum", "MenuVarer", 0, "Vis sum pr kunde overført til Agro", false},
    {"MenuPaller", "MenuVarer", 0, "Paller", true},
    {"MenuPalleOversikt", "MenuPaller", 0, "På lager", false},
    {"MenuPalletsInHouse", "MenuPaller", 0, "Paller i huset", false},
    {"MenuPalleProdusert", "MenuPaller", 0, "Paller produsert", false},
    {"MenuPalleSendt", "MenuPaller", 0, "Paller sendt", false},
    {"MenuSummerPalleVarer", "MenuPaller", 0, "Summer beholdning", false},
    {"MenuSummerVarerprodusert", "MenuPaller", 0, "Summer varer produsert", false},
    {"MenuSummerPalleSendtVarer", "MenuPaller", 0, "Summer varer sendt", false},
    {"MenuTPalleSumSendPrDag", "MenuPaller", 0, "Summer varer sendt pr dag", false},
    {"MenuLagPaller", "MenuPaller", 0, "Lag paller", false},
    {"MenuFindPalle", "MenuPaller", 0, "Finn palle", false},
    {"MenuFraktBrev", "MenuVarer", 0, "Fraktbrev", true},
    {"MenuFraktbrevOversikt", "MenuFraktBrev", 0, "Oversikt", false},
    {"MenuFraktBrevLagGrunnlag", "MenuFraktBrev", 0, "Overfør grunnlag", false},
    {"MenFraktBrevKontroller", "MenuFraktBrev", 0, "Kontroller", false},
    {"MenuVareOmsetning", "MenuVarer", 111, "Vis omsetning", false},
    {"MenuVareKontantsalg", "MenuVarer", 0, "Vis Kontantsalg", false},
    {"MenuVareInnkjop", "MenuVarer", 0, "Vis innkjøp", false},
    {"MenuSalgGrafisk", "MenuVarer", 0, "Salg Grafisk", false},
    {"MenuVareKasseSalg", "MenuVarer", 0, "Kassesalg", false},
    {"MenuForLiteVarer", "MenuVarer", 0, "For lite på lager", false},
    {"MenuKassertevarer", "MenuVarer", 0, "Kasserte varer", false},
    {"MenuResept", "MenuVarer", 0, "Resepter (blanding)", false},
    {"MenuProduserbestillinger", "MenuVarer", 0, "Produser fra resept", false},
    // ---- Contacts
    {"MenuKontakt", "", 0, "Kontakter", true},
    {"MenuLev", "MenuKontakt", 0, "&Leverandører", false},
    {"MenuLevSeek", "MenuKontakt", 0, "Søk", false},
    {"MenuPersoner", "MenuKontakt", 0, "Kontaktpersoner", false},
    {"MenuPersonSeek", "MenuKontakt", 0, "Søk", false},
    // ---- Documents
    {"MenuDoumenter", "", 0, "Dokumenter", true},
    {"MenuDocOversikt", "MenuDoumenter", 0, "Vis Alle", false},
    {"MenuDocTreoversikt", "MenuDoumenter", 0, "Treoversikt", false},
    {"MenuDocSeek", "MenuDoumenter", 0, "Seek", false},
    {"MenuDokumentgrupper", "MenuDoumenter", 0, "Dokumentgrupper", false},
    // ---- Purchase orders
    {"MenuPO", "", 0, "PO", true},
    {"MenuPOOversikt", "MenuPO", 0, "Oversikt", false},
    // ---- Economy
    {"MenuEconomi", "", 0, "Økonomi", true},
    {"MenuAvrekn", "MenuEconomi", 0, "Avrekn", false},
    {"MenuZadoOverforUtkast", "MenuEconomi", 0, "ZADO: Overfør kg utkast", false},
    {"MenuEkstratrekkOnAvrekning", "MenuEconomi", 111, "Ekstra trekk på avrekning", false},
    {"MenuVisUtbetalinger", "MenuEconomi", 111, "Vis utbetalinger", false},
    {"MenuSummerutbetaling", "MenuEconomi", 0, "Summer utbetaling", false},
    {"MenuSummertrekk", "MenuEconomi", 0, "Summer trekk", true},
    {"MenuSummerTrekkTotal", "MenuSummertrekk", 0, "Totalsummer", false},
    {"MenuSummerTrekkPrProdusent1", "MenuSummertrekk", 0, "Pr Produsent", false},
    {"MenuLagforskudd", "MenuEconomi", 0, "Lag forskudd", false},
    {"MenuBeregnvolumogtrekk", "MenuEconomi", 0, "Beregn volum og trekk", false},
    {"MenuUnderpakkeriOmsetning", "MenuEconomi", 0, "Underpakkeri omsetning", false},
    {"MenuOversiktPrisgrupper", "MenuEconomi", 0, "Prisgrupper", false},
    {"MenuFruktPrisar", "MenuEconomi", 0, "Prisar", false},
    {"MenuPakkeTrekk", "MenuEconomi", 0, "Trekksatser", false},
    {"MenuPakkeTillegg", "MenuEconomi", 0, "Tillegg", false},
    {"MenuFaktura", "MenuEconomi", 0, "Faktura", true},
    {"MenuFakturaOversikt", "MenuFaktura", 0, "Oversikt", false},
    {"MenuFakturerBestillinger", "MenuFaktura", 0, "Fakturer", false},
    {"MenuFakturertSumPrKonto", "MenuFaktura", 0, "Vis fakturert omsetning pr konto", false},
    {"MenuFakturertSumPrKunde", "MenuFaktura", 0, "Vis fakturert omsetning pr kunde", false},
    {"MenuLagFilTilskotKl1", "MenuEconomi", 0, "Prod.Tilskot Statens Landbruksforvaltning", false},
    {"MenuTransferFileOmsetning", "MenuEconomi", 0, "Omsetning Skattedirektoratet", false},
    {"MenuMakeNewOpeningStatus", "MenuEconomi", 0, "Lag nye opningstatus", false},
    // ---- Employees
    {"MenuWorker", "", 0, "Arbeidere", true},
    {"MenuWorkerOversikt", "MenuWorker", 0, "Oversikt", false},
    {"MenuWorkerShowAtWork", "MenuWorker", 0, "På arbeid", false},
    {"MenuWork", "MenuWorker", 0, "Arbeid", false},
    {"MenuAnsattTimeStatus", "MenuWorker", 0, "Timestatus", false},
    {"MenuWorkSummerTimer", "MenuWorker", 0, "Summer timer", false},
    {"MenuShowWeekData", "MenuWorker", 0, "Vis data for flere uker", false},
    {"MenuShowWeekDataSum", "MenuWorker", 0, "Summer flere uker", false},
    {"MenuAnsattSummerMnd", "MenuWorker", 0, "Summer måned", false},
    {"MenuSummerskiftOvertid", "MenuWorker", 0, "Summer skiftovertid", false},
    {"MenuWorkerInOut", "MenuWorker", 0, "Start Inn-Ut kontroll", false},
    // ---- Harvest pickers
    {"MenuPlukkere", "", 0, "Plukkere", true},
    {"MenuHenterOversikt", "MenuPlukkere", 0, "Ansatte", false},
    {"MenuAnsattHenting", "MenuPlukkere", 0, "Henting", false},
    {"MenuHentingSkannKasser", "MenuPlukkere", 0, "Skanne kasser", false},
    {"MenuDagsrapportmengde", "MenuPlukkere", 0, "Dagsrapport mengde", false},
    {"MenuDagsrapportkonomi", "MenuPlukkere", 0, "Dagsrapport Økonomi", false},
    {"MenuHentingSalaryReport", "MenuPlukkere", 0, "Lønnsrapport", false},
    {"MenuHentingReportFelt", "MenuPlukkere", 0, "Rapport Felt", false},
    {"MenuRapporthentere", "MenuPlukkere", 0, "Rapport hentere", false},
    {"MenuHentingPriser", "MenuPlukkere", 0, "Priser", false},
    {"MenuAkkordoverstyring", "MenuPlukkere", 0, "Akkordoverstyring", false},
    {"MenuSalgprdag", "MenuPlukkere", 0, "Salg pr dag", false},
    {"MenuHentingUtbetaling", "MenuPlukkere", 0, "Utbetalinger", false},
    {"MenuKgProdTilskotHenting", "MenuPlukkere", 0, "Kg Produksjonstilskot", false},
    {"MenuHentingKontroller", "MenuPlukkere", 0, "Kontroller", false},
    {"MenuHentingPrisgrupper", "MenuPlukkere", 0, "Prisgrupper", false},
    // ---- Help
    {"MenuHelp", "", 0, "Hjelp", true},
    {"MenuHelpFile", "MenuHelp", 0, "Hjelp", false},
    {"MenuHelpAbout", "MenuHelp", 0, "Om", false},
  };
  return rows;
}
// clang-format on

// {name, tag, user level, bokmål, English, left, top, width, height}
const std::vector<TMainButtonRow>& MainButtonRows() {
  // The designed top is more than a place on the screen: at a customer's login ApplyRights picks
  // the tag 1 buttons by it. BtnAnsattData may share its top of 60 with BtnMedlemBestill because
  // tag 3 is shown at an employee's login and tag 1 at a producer's or customer's, which are
  // separate branches. Names must be unique here too, as they are the lookup keys of the buttons.
  static const std::vector<TMainButtonRow> rows = {
    // Staff buttons (tag 2), designed at the left edge.
    {"BtnKontantSalg", 2, 3, "&Kontant salg", "&Cash sale", 48, 60, 180, 34},
    {"BtnMedlemSalg", 2, 3, "&Direkte salg til kunde", "&Direct sale to customer", 48, 100, 180, 34},
    {"BtnTlfBestilling", 2, 3, "&Bestilling til kunde", "&Order to customer", 48, 140, 180, 34},
    {"BtnVisOmsetning", 2, 2, "Leverte varer", "Items sold", 48, 180, 180, 34},
    {"BtnPlukkListe", 2, 3, "Plukkliste", "Pick list", 48, 220, 180, 34},
    {"BtnInnmelding", 2, 3, "Innmelding", "Register delivery", 48, 260, 180, 34},
    {"BtnMotta", 2, 3, "Innmeld og motta", "Enter and receive", 48, 300, 180, 34},
    {"BtnFinnInnlevering", 2, 2, "Finn innmelding", "Find delivery", 48, 340, 180, 34},
    {"BtnMottattFruktLager", 2, 2, "Beholdning", "Received Fruit", 48, 380, 180, 34},
    {"BtnKSL", 2, 2, "KSL Rapport", "KSL Report", 48, 420, 180, 34},
    {"BtnGrenvaktaLager", 2, 2, "Analyse", "Analysis", 48, 460, 180, 34},
    // Member and producer buttons (tag 1), designed at left 200; the first
    // two (above 116) are the ones a customer sees.
    {"BtnMedlemBestill", 1, 0, "Bestill vare", "Order part", 200, 60, 180, 34},
    {"BtnLevert", 1, 0, "Leverte varer", "Delivered items", 200, 100, 180, 34},
    {"BtnMedlemEndreInfo", 1, 0, "Personopplysninger", "Personal information", 200, 140, 180, 34},
    {"BtnFieldss", 1, 0, "Dine plantinger", "Your fields", 200, 180, 180, 34},
    {"BtnProdPlan", 1, 0, "Din produksjonsplan", "Your productionplan", 200, 220, 180, 34},
    {"BtnInnmeldingMedlem", 1, 0, "Innmelding", "Deliver fruit", 200, 260, 180, 34},
    {"BtnFruktLevert", 1, 0, "Levert", "Delivered Fruit", 200, 300, 180, 34},
    {"BtnSorting", 1, 0, "Sorteringsresultat", "Sortering result", 200, 340, 180, 34},
    {"BtnSproyting", 1, 0, "Behandling", "Fielt treatment", 200, 380, 180, 34},
    {"BtnGrenvaktaProd", 1, 0, "Analyse", "Analysis", 200, 420, 180, 34},
    // The employee button (tag 3).
    {"BtnAnsattData", 3, 0, "Ansatt", "Employee", 200, 60, 180, 34},
    // The change of user, below the button columns.
    {"BtnRelogin", 0, 0, "Bytt bruker", "Change user", 48, 510, 180, 34},
    // The developer's buttons and the research export, on the right.
    {"BtnUpload", 0, -2, "Upload", "Upload", 700, 60, 160, 30},
    {"BtnTest1", 0, -2, "Test1", "Test1", 700, 96, 160, 30},
    {"BtnTest2", 0, -2, "Test2", "Test2", 700, 132, 160, 30},
    {"BtnSetPasswd", 0, -2, "Passwd = MedlemNr", "Passwd = MedlemNr", 700, 168, 160, 30},
    {"BtnMakeDemo", 0, -2, "MakeDemo", "MakeDemo", 700, 204, 160, 30},
    {"BtnNibioEksport", 0, -2, "NIBIO eksport", "NIBIO export", 700, 240, 160, 30},
  };
  return rows;
}

namespace {

// The captions per language, item by item in the order they are set; an
// item listed twice takes its last caption.
struct TCaptionRow {
  // The name must match a row of the menu table. SetCaptions passes over a name that has no item,
  // so a misspelt one shows up only as a caption that stays the same in all languages.
  const char* Name;
  // The texts between the broken bars stand in the order bokmål, English, nynorsk, and some rows
  // give only the first two. Text common to the languages can stand outside them, as in the row
  // beginning with "ZADO: ". SetCaptions hands the whole string to LanString with the language
  // number.
  const char* Caption;
};
// clang-format off
const TCaptionRow kCaptions[] = {
    {"MenuVelkomstmelding", "¦Velkomstmelding¦Welcome message¦Velkomstmelding"},
    {"MenuShowUser", "¦Vis brukere som er logget på¦Show users logged on¦Vis brukarar som er logga på"},
    {"MenuShowTransactions", "¦Vis transaksjoner¦Show transactions¦Vis transaksjonar"},
    {"MenuShowErrorLog", "¦Vis feillogg¦Show errorlog¦Vis feillogg"},
    {"MenuUnLockAllRecords", "¦Lås opp alle poster¦Unlock all records¦Lås opp alle postar"},
    {"MenuAutomatiskBackup", "¦Automatisk backup¦Automatic backup¦Automatisk backup"},
    {"MenuShowserverdirectory", "¦Vis server katalog¦Show server directory¦Vis server katalog"},
    {"MenuVisLogin", "¦Vis bruker logg¦Show user log¦Vis bruker logg"},
    {"MenuVisLoginGraf", "¦Vis login graf¦Show login graph¦Vis login graf"},
    {"MenuVisSMS", "¦Vis SMS log¦Show SMS log¦Vis SMS log"},
    {"MenuLogonControl", "¦Automatisk sperring av IP adresser¦Automatic IP address denial"},
    {"MenuLogonControlOv", "¦Vis IP-Adresser¦Show IP-addresses"},
    {"MenuLogonControlClear", "¦Fjern IP-Adresser¦Rmove IP-addresses"},
    {"Menu_Backup_Doc", "¦Backup dokumenter¦Backup documents¦Backup dokumenter"},
    {"MenuOppsett", "¦Oppsett¦Setup¦Oppsett"},
    {"MenuFileUsers", "¦Brukere¦Users¦Brukarar"},
    {"MenuFK", "¦Forkortelser/Grupper¦Categories/Codes¦Forkortelsar/Kodar"},
    {"MenuPOOppsett", "¦Bestillingsordre¦Purchase Order¦Bestillingsordre"},
    {"MenuSetupSystem", "¦System¦System¦System"},
    {"MenuLocalSystem", "¦Lokalt oppsett¦Local config¦Lokalt oppsett"},
    {"MenuSetupLabels", "¦Merkelapper¦Labels¦Merkelappar"},
    {"MenuLabelStd", "¦Standard merkelapper¦Standard labels¦Standard merkelappar"},
    {"MenuLabelSmallBoxes", "¦Etiketter for små kasser¦Labels for small boxes¦Etiketter for små kassar"},
    {"MenuLabelBigBoxes", "¦Etiketter for paller/storkass¦Labels for pallet/big box¦Etiketter for pallar/storkass"},
    {"MenuIFCOMerkelapper", "¦IFCO merkelapper¦IFCO Labels¦IFCO merkelappar"},
    {"MenuTools", "¦Verktøy¦Tools¦Verktøy"},
    {"MenuImporterordre", "¦Importer bestillinger¦Import orders¦Importer ordrer"},
    {"MenuImportVarePriser", "¦Importer varepriser¦Import Item prices¦Importer vareprisar"},
    {"MenuOppdaterPrisGrSortert", "¦Oppdater prisgrupper i sorteringer¦Update sorting price groups¦Oppdater prisgrupper i sorteringar"},
    {"MenuOppdaterPrisGrLevert", "¦Oppdater prisgrupper i leveringer¦Update delivery price groups¦Oppdater prisgrupper i leveringar"},
    {"MenuByttprisgrupper", "¦Bytt prisgrupper¦Replace price groups¦Bytt prisgrupper"},
    {"MenuVegeKassar", "¦Vege kasser¦Weight boxes¦Vega kassar"},
    {"MenuDivShowCurrentDir", "¦Vis gjeldene katalog¦Show current directory¦Vis gjeldane katalog"},
    {"MenuMedlem", "¦Medlemmer¦Members¦Medlemer"},
    {"MenuMedlemOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuMedlemSeek", "¦Søk¦Seek¦Søk"},
    {"MenuGrenvakta", "¦Grenvakta¦Grenvakta¦Grenvakta"},
    {"MenuGrenvaktaOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuGrenvaktaOppsett", "¦Oppsett¦Setup¦Oppsett"},
    {"MenyGrenvaktaSoknader", "¦Oversikt søknader¦View applications¦Vis søknader"},
    {"MenuFelt", "¦Plantinger¦Fields¦Plantingar"},
    {"MenuTeigOversikt", "¦Teiger¦Areas¦Teigar"},
    {"MenuFeltOversikt", "¦Felt¦Field¦Felt"},
    {"MenySproyt", "¦Behandling/Gjødsling¦Tretment/Fertilize¦Behandling/Gjødsling"},
    {"MenuFeltFertilized", "¦Vis felt gjødselmengde¦Show field fertilizer"},
    {"MenuShowFieldWithLastSpraying", "¦Vis når feltene ble behandlet sist¦Show the fields were last treated¦Vis når felta var behandla sist"},
    {"MenuSproytForbruk", "¦Forbruk av middel/gjødsel¦Spray/fertilizer usage¦Forbruk av middel/gjødsel"},
    {"MenuJordProve", "¦Jordprøve¦Soil analyses¦Jordprøvar"},
    {"MenuVanning", "¦Vanning¦Irrigation¦Vatning"},
    {"MenuNotatOversikt", "¦Notater¦Notes¦Notater"},
    {"MenuTreAlder", "¦Feltalder grafisk¦Field Age Graphical¦Feltalder grafisk"},
    {"MenuPrognoseKorreksjon", "¦Korriger Prognose¦Correct Pronosis¦Korriger Prognose"},
    {"MenuKvoteOversikt", "¦Kvoter¦Quotas¦Kvoter"},
    {"MenuPrognose", "¦Vis Korrigert Prognose ¦Show Corrected Pronosis¦Vis Korrigert Prognose "},
    {"MenuProdPlan", "¦Produksjonsplan¦Production Plan¦Produksjonsplan"},
    {"MenuImportTredata", "¦Importer Feltdata¦Import Feild data¦Importer Feltdata"},
    {"MenuMiddel", "¦Oppsett Sprøytemiddel/Gjødsel¦Setup Chemicals/Fertilisers¦Oppsett Sprøytemiddel/Gjødsel"},
    {"MenuFeltStatus", "¦Felt oppdateringsstatus¦Field update status/Fertilisers¦Felt oppdateringsstatus"},
    {"MenuFeltExportfil", "¦Lag felt eksportfil¦Make field export file¦Lag felt eksport fil"},
    {"MenuFruktInn", "¦Innlevering¦FruitInn¦Innlevering"},
    {"MenuFruktInnmeldt", "¦Innmeldt¦Picked¦Innmeldt"},
    {"MenuFruktInnOgLager", "¦Beholdning¦In Store¦Behaldning"},
    {"MenuFruktInnSummert", "¦Beholdning summert¦In Store summed¦Behaldning summert"},
    {"MenuAlleLeveringer", "¦Alle leveringer¦All deliveries¦Alle leveringar"},
    {"MenuPrivateLeveringer", "¦Private leveringer¦Private deliveries¦Private leveringar"},
    {"MenuProve", "¦Prøver/Tester¦Tests¦Prøver/tester"},
    {"MenuProveOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuProveStatistikk", "¦Statistikk¦Statistics¦Statistikk"},
    {"MenuKassar", "¦Kasser / Emballasje¦Boxes / Pallets¦Kassar / Pallar"},
    {"MenuKasserOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuKasserSummer", "¦Summer¦Sum view¦Summer"},
    {"MenuKasseNyOpningstatus", "¦Ny åpningsstatus¦New start status¦Ny åpningsstatus"},
    {"MenuSkannkassemedvekt", "¦Skann og veie kasse¦Scan and weight box¦Skann og vege kasse"},
    {"MenuScanKasseTilPalle", "¦Skann og veie kasse til palle¦Scan and weight box to pallet¦Skann og vege kasse til palle"},
    {"MenuMenuEmballasjeoversikt", "¦Emballasje forbruk leveringer¦Box usage deliveries¦Emballasje forbruk leveringer"},
    {"MenuKontrollerLevering", "¦Kontroller¦Control¦Kontroller"},
    {"MenuForedling", "¦Foredling¦Sorting¦Foredling"},
    {"MenuVisSortert", "¦Sortert - oversikt¦Sorted - list¦Sortert - oversikt"},
    {"MenuSortertfruktidag", "¦Sortert - i dag¦Sorted - today¦Sortert - i dag"},
    {"MenuVisPakka", "¦Ferdigpakket¦Home Packed¦Ferdig pakka"},
    {"MenuVisPakkaPrisGr", "¦Ferdigpakka - Prisgrupper og UtVare¦Home Packed fruit - pricegroups and OutItem¦Ferdigpakka - PrisGrupper og UtVare"},
    {"MenuKgKontroll", "¦Kontroller kg sortert¦Check kg sorted¦Kontroller kg sortert"},
    {"MenuSortertIkkjegodkjennt", "¦Sortert-Ikke godkjennt¦Sortet-Not confirmed¦Sortert-Ikkje godkjennt"},
    {"MenuPackingMakeLabel", "¦Levering - Lag merkelapp¦Delivery - Make label¦Levering - Lag merkelapp"},
    {"MenuNewPalletIntolagerTouch", "¦Registrer palle nn på lager - TouchScreen¦New pallet into store - TouchScreen¦Registrer ny palle inn på lager - TouchScreen"},
    {"MenuLeveringToLagerPosTouch", "¦Registrer lagerposisjon - TouchScreen¦Enter store position - TouchScreen¦Registrer lagerposisjon - TouchScreen"},
    {"MenuMenuKontrollSortering", "¦Kontroller¦Control¦Kontroller"},
    {"MenuSorterUtenMaskin", "¦Sorter uten maskin¦Sort without grading machine"},
    {"MenuSortEllips", "¦Sorter¦Sort¦¦ Ellips"},
    {"MenuSortEllips2", "¦Sorter¦Sort¦¦ Ellips klasser (test)"},
    {"MenuSortGreefaLotRes", "¦Sorter¦Sort¦¦ Greefa LotRes"},
    {"MenuSortGreefaVision", "¦Sorter¦Sort¦¦ Greefa Vision"},
    {"MenuSortCelox", "¦Sorter¦Sort¦¦ Celox"},
    {"MenuSortMicroTec", "¦Sorter¦Sort¦¦ MicroTec"},
    {"MenuMakeIFCOFromSorting", "¦Lag IFCO lapper fra sortering¦Make IFCO labels from sorting¦Lag IFCO lappar frå sortering"},
    {"MenuSorterTilPalle", "¦Bygg paller fra sortering¦Build pallets from sorting¦Bygg pallar frå sortering"},
    {"MenuVisVegeQueue", "¦Vis vegekø¦Show grading queue¦Vis vegekø"},
    {"MenuSilo", "¦Silo¦Silo¦Silo"},
    {"MenuSiloOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuSiloDisplay", "¦Grafisk visning¦Display¦Grafisk visning"},
    {"MenuSiloMultiDisplay", "¦Grafisk visning - flere¦Display - multipple¦Grafisk visning - fleire"},
    {"MenuSiloLagPalle", "¦Lag palle fra silo¦Create pallet from silo¦Lag palle frå silo"},
    {"MenuAvlingsresultat", "¦Avlingsresultat¦Crop result¦Avlingsresultat"},
    {"MenuStatistikkSort", "¦Avlingsresultat summert for hver produsent¦Crop statistics summed for each producers¦Avlingsresultat summert for kvar produsent"},
    {"MenuKonvLevTilFerdigvare", "¦Konverter levering til ferdigvare¦Convert delivery to sales items¦Konvert levering til ferdigvare"},
    {"MenuStatistikkPrProdusentPrHovedKlasse", "¦Avlingsresultat summert for hver produsent pr HovedKlasse¦Crop statistics summed for each producers per Main Class¦Avlingsresultat summert for kvar produsent pr HovedKlasse"},
    {"MenuStatistikkMedlem", "¦Avlingsresultat fordelt på sorter for en Produsent¦Crop statistics variety per producer¦Avlingsresultat fordelt på sortar for ein Produsent"},
    {"MenAvlingsresultatPrFelt", "¦Avlingsresultat pr felt¦Crop statistics per field¦Avlingsresultat pr felt"},
    {"MenuTrykkfastleik", "¦Trykkfasthet/Stive/Sukker/Streif¦Hardness/Sugar/Streif¦Trykkfastleik/Stive/Sukker/Streif"},
    {"MenuLevertmengdeGrafisk", "¦Levert mengde - Grafisk¦Production Graphical¦Levert mengde - Grafisk"},
    {"MenuStatistikkSortert", "¦Statistikk Sortering pr produsent¦Statistics Sorting per producer¦Statistikk Sortering pr produsent"},
    {"MenuStatSortprUnderGruppe", "¦Statistikk Sortering pr undergruppe¦Statistics Sorting per sub group¦Statistikk Sortering pr undergruppe"},
    {"MenuStatistikkTotalt", "¦Statistikk totalt pr prodsent¦Statistics total per producer¦Statistikk totalt pr produsent"},
    {"MenuStatistikkKl11", "¦Statistikk totalt pr hovedsort¦Statistics total per main group¦Statistikk totalt pr hovedsort"},
    {"MenuStatistikkTotUndersort", "¦Statistikk totalt pr undersort¦Statistics total per sub group¦Statistikk totalt pr undersort"},
    {"MenuLagFilTilskotKl1", "¦Produksjonstilskudd L.Dir¦Produksjonstilskot L.Dri¦Produksjonstilskot L.Dir"},
    {"MenuVisInnkjopRavarer", "¦Vis forbruk av råvarer¦View usage of fruit/berries¦Vis forbruk av råvarer"},
    {"MenuTransferFileOmsetning", "¦Omsetning Skattedirektoratet¦Fruit volume government¦Omsetnad Skattedirektoratet"},
    {"MenuVarer", "¦Varer¦Article¦Vare"},
    {"MenuVareOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuVareKasseSalg", "¦Kasse kontantsalg¦Cash sale¦Kasse kontantsalg"},
    {"MenuPaller", "¦Paller¦Pallets¦Pallar"},
    {"MenuPalleOversikt", "¦På lager¦In store¦På lager"},
    {"MenuPalletsInHouse", "¦På lager og ikke sendt¦In Stock and not sent¦På lager og ikkje sendt"},
    {"MenuLagPaller", "¦Lag paller¦Make pallets¦Lag pallar"},
    {"MenuFindPalle", "¦Finn palle¦Find pallet¦Finn palle"},
    {"MenuFraktBrev", "¦Fraktbrev¦Consignment notes¦Fraktbrev"},
    {"MenuFraktbrevOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuFraktBrevLagGrunnlag", "¦Lag avregningsgrunnlag¦Create payment info¦Lag avrekningsgrunnlag"},
    {"MenuVareOmsetning", "¦Vis omsetning¦Show sale¦Vis omsetnad"},
    {"MenuVareKontantsalg", "¦Vis kontantsalg¦Show cash sale¦Vis kontantsalg"},
    {"MenuVareInnkjop", "¦Vis innkjøp¦Show purchase¦Vis innkjøp"},
    {"MenuForLiteVarer", "¦For lite på lager¦Low stock¦For lite på lager"},
    {"MenuKassertevarer", "¦Kasserte varer¦Scrapped articles¦Kasserte varer"},
    {"MenuResept", "¦Resepter¦Recepies¦Blandingar"},
    {"MenuProduserbestillinger", "¦Produser fra resepter¦Produce from recepies¦Produser frå resepter"},
    {"MenuBestillinger", "¦Bestillinger¦Orders¦Bestillingar"},
    {"BestillingIkkeLevert", "¦Ikke levert¦Not delivered¦Ikkje levert"},
    {"BestillingLevert", "¦Levert¦Delivered¦Levert"},
    {"MenuPalleProdusert", "¦Paller produsert¦Pallets produced¦Paller produsert"},
    {"MenuSummerPalleVarer", "¦Summer varebeholdning¦Sum items¦Summer varebehaldning"},
    {"MenuSummerVarerprodusert", "¦Summer varer produsert¦Sum produced items¦Summer varer produsert"},
    {"MenuSummerPalleSendtVarer", "¦Summer varer sendt¦Sum sent items¦Summer varer sendt"},
    {"MenuPalleSendt", "¦Paller sendt¦Pallets sent¦Pallar sendt"},
    {"MenuTPalleSumSendPrDag", "¦Summer varer sendt pr dag¦Sum sent items per day¦Summer varer sendt pr dag"},
    {"MenuBestillingSoek", "¦Søk¦Seek¦Søk"},
    {"MenuFindLevOnFraktBrevNr", "¦Finn leveringer på fraktbrevnummer¦Find deliveries on consignment no¦Finn leveringar på fraktbrev nummer"},
    {"MenuFinnLevOnOrdreNr", "¦Finn leveringer på ordrenummer¦Find deliveries on ordre no¦Finn leveringar på ordrenummer"},
    {"MenuUtsattfakturering", "¦Vis utsatt fakturering¦Show delayed invoices¦Vis utsett fakturaer"},
    {"MenuShowNonInvoiced", "¦Vis bestillinger klar til fakturering¦Show orders ready for invoicing¦Vis bestillingar klar til fakturering"},
    {"MenuEDI", "¦Elektroniske bestillinger (EDI)¦Electronic Orders (EDI)¦Elektroniske bestillingar (EDI)"},
    {"MenuPlukkliste", "¦Plukkliste¦Pick List¦Plukkliste"},
    {"MenuLevIDagIkkeLevert", "¦Leveringer i dag: Leveringsstatus¦Deliveries today: Deliverystatus"},
    {"MenuLevIDagByggpalleFraktbrev", "¦Leveringer i dag: Lag paller ihht fraktbrev i dag¦Deliveries today: Make pallets from consignments today¦Leveringar i dag: Lag pallar ihht fraktbrev i dag"},
    {"MenuLevIDagPlukkBestillinger", "¦Leveringer i dag: Plukk varer ihht leveringsdato¦Deliveries today: Pick itmem according to delivery date¦Bestillingar i dag: Plukk varer ihht leveringsdato"},
    {"MenuTransferToAgro", "¦Overør varesalg til regneskapsprogram¦Transfer sale to accounting¦Overfør varesalg til rekneskapsprogram"},
    {"MenuAgroOverfort", "¦Vis varesalg overført til regneskapsprogram¦Show sale transferred to accounting¦Vis varesalg overført til rekneskapsprogram"},
    {"MenuVisAgroTransferredSum", "¦Vis sum pr kunde overført til regneskapsprogram¦Show sum pr customer transferred¦Vis sum pr kunde overført til rekneskapsprogram"},
    {"MenuKontakt", "¦Kontakter¦Contacts¦Kontaktar"},
    {"MenuLev", "¦Leverandører¦Suppliers¦Leverandørar"},
    {"MenuLevSeek", "¦Søk¦Seek¦Søk"},
    {"MenuPersoner", "¦Kontakt personer¦Contact persons¦Kontakt persons"},
    {"MenuPersonSeek", "¦Søk¦Seek¦Søk"},
    {"MenuDoumenter", "¦Dokumenter¦Documents¦Dokumenter"},
    {"MenuDocOversikt", "¦Liste oversikt¦List view¦Liste oversikt"},
    {"MenuDocTreoversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuDocSeek", "¦Søk¦Seek¦Søk"},
    {"MenuPO", "PO"},
    {"MenuPOOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuEconomi", "¦Økonomi¦Economy¦Økonomi"},
    {"MenuAvrekn", "¦Avregn til produsent¦Pay producer¦Avrekn til produsent"},
    {"MenuZadoOverforUtkast", "ZADO: ¦Overfør kg utkast¦Transfer kg disposed¦Overfør kg utkast"},
    {"MenuEkstratrekkOnAvrekning", "¦Ekstra avregningstrekk¦Extra payment cost¦Ekstra kostnad på avrekning"},
    {"MenuVisUtbetalinger", "¦Vis utbetalinger¦Show payments¦Vis utbetalingar"},
    {"MenuSummerutbetaling", "¦Summer utbetalinger¦Sum payments¦Summer utbetalingar"},
    {"MenuSummerTrekkTotal", "¦Totalsummer¦Total costs¦Totalsummer"},
    {"MenuLagforskudd", "¦Lag manuelt forskudd/gjeld¦Create manual advance payment/debt¦Lag manuelt forskudd/gjeld"},
    {"MenuBeregnvolumogtrekk", "¦Beregn avregning og trekk¦Estimate payment and cost¦Berekn avrekning og trekk"},
    {"MenuUnderpakkeriOmsetning", "¦Underpakkeri-Omsetning¦Sub-Packery volume¦Underpakkeri-Omsetnad"},
    {"MenuOversiktPrisgrupper", "¦Prisgrupper¦Price Groups¦Prisgrupper"},
    {"MenuFruktPrisar", "¦Priser¦Fruit¦Prisar"},
    {"MenuPakkeTrekk", "¦Trekk¦Cost rates¦Trekk"},
    {"MenuPakkeTillegg", "¦Tilegg¦Extra¦Tillegg"},
    {"MenuKgProduksjonstilskot", "¦Kg Produksjonstilskudd L.Dir¦Kg Production support L.Dir¦Kg Produksjonstilskot L.Dir"},
    {"MenuMakeNewOpeningStatus", "¦Lag ny opningsstatus¦Create new openingstatus¦Lag ny opningsstatus"},
    {"MenuFakturaOversikt", "¦Oversikt¦View¦Oversikt"},
    {"MenuFakturerBestillinger", "¦Fakturer¦Invoice¦Fakturer"},
    {"MenuFakturertSumPrKonto", "¦Fakturert omsetning pr konto¦Invoiced volume per account¦Fakturert omsetnad pr konto"},
    {"MenuFakturertSumPrKunde", "¦Fakturert omsetning pr kunde¦Invoiced volume per customer¦Fakturert omsetnad pr kunde"},
    {"MenuWorker", "¦Ansatte¦Employees¦Ansatte"},
    {"MenuWork", "¦Vis inn/ut¦Work in/out¦Vis inn/ut"},
    {"MenuWorkerOversikt", "¦Oversikt alle ansatte¦View all Employees¦Oversikt alle ansatte"},
    {"MenuAnsattTimeStatus", "¦Timestatus dag-uke-mnd¦Hour status day-week-mnd¦Timestatus dag-uke-mnd"},
    {"MenuWorkerShowAtWork", "¦Oversikt ansatte på jobb¦View Employees at work¦Oversikt ansatte på jobb"},
    {"MenuWorkSummerTimer", "¦Summer timer¦Sum hours¦Summer timar"},
    {"MenuShowWeekData", "¦Vis timer/lønn for hver uke¦Show hours/salary for each week¦Vis timer/lønn for kvar veke"},
    {"MenuShowWeekDataSum", "¦Summer timer/lønn for uker¦Sum hours/salary for weeks¦Summer timer/lønn for veker"},
    {"MenuAnsattSummerMnd", "¦Summer timer/lønn for måned¦Sum hours/salary for month¦Summer timer/lønn for måned"},
    {"MenuSummerskiftOvertid", "¦Summer overtid lange skift¦Sum overtime long shifts¦Summer overtid lange skift"},
    {"MenuWorkerInOut", "¦Aktiver kortlesere¦Activate card readers¦Aktiver kortlesarar"},
    {"MenuPlukkere", "¦Plukking¦Picking¦Henting"},
    {"MenuHenterOversikt", "¦Plukkere¦Pickers¦Hentarar"},
    {"MenuDagsrapportmengde", "¦Dagsrapport mengde¦Dayreport amount"},
    {"MenuDagsrapportkonomi", "¦Dagsrapport økonomi¦Dayreport economy"},
    {"MenuHentingSalaryReport", "¦Lønnsrapport¦Salary report"},
    {"MenuAnsattHenting", "¦Plukking¦Picking¦Henting"},
    {"MenuRapporthentere", "¦Rapport plukkere¦Picer report¦Rapport hentarar"},
    {"MenuHentingReportFelt", "¦Rapport felt¦Field report¦Rapport felt"},
    {"MenuHentingPriser", "¦Priser¦Prices¦Prisar"},
    {"MenuSalgprdag", "¦Salg pr dag¦Sale pr day¦Salg pr dag"},
    {"MenuHentingUtbetaling", "¦Utbetalinger¦Payments¦Utbetalingar"},
    {"MenuAkkordoverstyring", "¦Akkordoverstyring¦Per kg override¦Akkordoverstyring"},
    {"MenuKgProdTilskotHenting", "¦Kg Produksjonstilskot¦Kg production funding¦Kg Produksjonstilskot"},
    {"MenuRefreshKasseValg", "¦Oppdater kassekg/hjemmepakket¦Update box size/home packed¦Oppdater kassekg/Heimepakka"},
};
// clang-format on

// Menus whose designed caption is also given in the other languages.
const TCaptionRow kFileCaptions[] = {
    {"MenuFile", "¦&Fil¦&File¦&Fil"},
    {"MenuFileLan", "¦Språk¦Language¦Språk"},
    {"MenuFileExit", "¦&Avslutt¦E&xit¦&Avslutt"},
    {"MenuHelp", "¦Hjelp¦Help¦Hjelp"},
    {"MenuHelpFile", "¦Hjelp¦Help¦Hjelp"},
    {"MenuHelpAbout", "¦Om¦About¦Om"},
};

}  // namespace

// ---------------------------------------------------------------------------
// Building

TMainMenus::TMainMenus(QMenuBar* Bar, QWidget* ButtonParent)
    : bar_(Bar), buttonParent_(ButtonParent) {
  // Owned by whoever made it; when that is nobody in particular (a window
  // that made it with new), it goes with its menu bar. No Qt parent, so that
  // an owner that deletes it itself after the bar is gone deletes it once.
  connect(Bar, &QObject::destroyed, this, &QObject::deleteLater);
  // Building fills the name lookups that the later methods work on, but grants nothing. Until
  // ApplyRights or WithdrawRights has run, the whole menu tree is visible, while the buttons start
  // out hidden.
  BuildMenus(Bar);
  BuildButtons(ButtonParent);
}

// Nothing is deleted by hand: the menus and their actions belong to the menu bar through Qt's
// ownership, and this object only holds pointers to them.
TMainMenus::~TMainMenus() = default;

// Makes one QMenu or QAction for each table row and enters it under its name. A menu is reached
// through its menuAction as well, so that showing, enabling and captions work the same way for
// menus and for plain items.
void TMainMenus::BuildMenus(QMenuBar* Bar) {
  for (const TMenuRow& row : MainMenuRows()) {
    TNode node;
    node.Parent = row.Parent;
    node.Tag = row.Tag;
    QMenu* parentMenu = nullptr;
    if (!node.Parent.empty()) {
      auto it = nodes_.find(node.Parent);
      // Such a row gets no entry in the lookup, so Item gives null for it and Show, Enable and the
      // captions pass over it. The same happens to rows that name a plain item as their parent,
      // since that entry has no menu.
      if (it == nodes_.end() || !it->second.Menu) continue;  // a row before its menu: left out
      parentMenu = it->second.Menu;
    }
    if (row.IsMenu) {
      QMenu* menu = parentMenu ? parentMenu->addMenu(Q(row.Caption)) : Bar->addMenu(Q(row.Caption));
      menu->setObjectName(row.Name);
      // The object name also marks the action as part of the table. ApplyToLooseItems takes the
      // actions without a name for items added at run time, so an unnamed table item would be
      // switched together with those.
      menu->menuAction()->setObjectName(row.Name);
      node.Menu = menu;
      node.Action = menu->menuAction();
    } else {
      // A plain item needs a parent menu, because parentMenu is null for a row with an empty
      // parent. Only rows that hold items may therefore stand at the top level, and all rows with
      // an empty parent in the table do.
      QAction* action = parentMenu->addAction(Q(row.Caption));
      action->setObjectName(row.Name);
      node.Action = action;
    }
    SetTagOf(node.Action, row.Tag);
    if (node.Menu) SetTagOf(node.Menu, row.Tag);
    nodes_[row.Name] = node;
    // The lookup is by name, so the table order is kept separately. Each name in this list has an
    // entry in nodes_, which is why the loops over it can index nodes_ directly without creating
    // an empty node.
    order_.push_back(row.Name);
  }
  // The language items carry a tick.
  for (const char* name : {"MenuNorskBokmal", "MenuNorskNynorsk", "MenuEngelsk"})
    if (QAction* a = Item(name)) a->setCheckable(true);
  // The line above the exit is a separator action and not a table row. The code that marks
  // letters, switches loose items or looks for empty menus skips separators for that reason.
  if (QMenu* file = Menu("MenuFile")) {
    if (QAction* exit = Item("MenuFileExit")) file->insertSeparator(exit);
  }
  MarkAltLettersIn(Bar->actions());
}

// Has to run after any change of captions or of visibility, since the letters are shared out among
// the visible items. It can be repeated at will: each run starts from the captions as given and
// not from the marks of the run before.
void TMainMenus::MarkAltLetters() {
  if (bar_ != nullptr) MarkAltLettersIn(bar_->actions());
}

// Creates all buttons of the table once, hidden and at their designed places. A login does not
// create or remove these; it only shows, moves and enables them. The main-order buttons are
// different: they are made anew from the server's list and kept in a list of their own.
void TMainMenus::BuildButtons(QWidget* Parent) {
  for (const TMainButtonRow& row : MainButtonRows()) {
    auto* button = new TMyBitBtn(row.Bokmal, row.English, "", Parent);
    button->setObjectName(row.Name);
    button->SetTag(row.Tag);
    button->SetUserLevel(row.UserLevel);
    button->setGeometry(row.Left, row.Top, row.Width, row.Height);
    button->hide();
    // A staff button is usable only once a login's rights allow it.
    if (row.Tag == 2) button->setEnabled(false);
    buttons_[row.Name] = button;
    buttonOrder_.push_back(row.Name);
  }
  // Takes the first snapshot, so that RestoreButtonStates has a state to return to even before any
  // login.
  KeepButtonStates();
}

// Remembers which buttons are enabled at this moment, for RestoreButtonStates. QWidget::isEnabled
// is also false while a parent widget is disabled, so the snapshot must be taken while the
// button's parent is enabled; otherwise every button would be remembered as disabled.
void TMainMenus::KeepButtonStates() {
  for (const auto& [name, button] : buttons_) buttonEnabled_[name] = button->isEnabled();
}

// Puts back the enabled state of the last snapshot and leaves visibility alone. Whatever was
// enabled or disabled since the last KeepButtonStates is lost, so a lasting change needs a new
// snapshot.
void TMainMenus::RestoreButtonStates() {
  for (const auto& [name, button] : buttons_) {
    const auto it = buttonEnabled_.find(name);
    if (it != buttonEnabled_.end()) button->setEnabled(it->second);
  }
}

// Takes the window back to the state without a login. It begins like ApplyRights, by hiding and
// then re-enabling everything, and shows again just the file menu with language and exit and the
// help menu with the about box. The menus' enabled flags are reset so that what stays visible can
// be used even if the last login had disabled it.
void TMainMenus::WithdrawRights() {
  SetMenuItemsByTag(-1, 0);
  for (const std::string& name : order_) nodes_[name].Action->setEnabled(true);
  HideAllButtons();
  RemoveMainOrderButtons();
  for (const char* item : {"MenuFile", "MenuFileLan", "MenuNorskBokmal", "MenuNorskNynorsk",
                           "MenuEngelsk", "MenuFileExit", "MenuHelp", "MenuHelpAbout"})
    Show(item);
  // HideAllButtons leaves the change-user button and the export button alone, because their tag is
  // 0 and they are not in its list of names. Without a login these must go as well, hence the
  // second loop over every button.
  for (auto& [name, button] : buttons_) button->hide();
  if (userLoggedIn_) {
    // Hiding the label does more than clear the screen: RefreshWindowLabels rewrites only a
    // visible label, so a later language change does not bring the old user's name back.
    userLoggedIn_->clear();
    userLoggedIn_->hide();
  }
  if (info_) info_->clear();
  // The snapshot is renewed at the end, so that a later RestoreButtonStates cannot bring back the
  // enabled buttons of the login that has ended.
  KeepButtonStates();
  MarkAltLetters();
}

// For a menu this is the action that stands for it in its parent, so callers need not know whether
// a name is a menu or an item. An unknown name gives null, which the callers have to test.
QAction* TMainMenus::Item(const std::string& Name) const {
  auto it = nodes_.find(Name);
  return it == nodes_.end() ? nullptr : it->second.Action;
}

// Null has two meanings here: the name is unknown, or it belongs to a plain item that holds
// nothing.
QMenu* TMainMenus::Menu(const std::string& Name) const {
  auto it = nodes_.find(Name);
  return it == nodes_.end() ? nullptr : it->second.Menu;
}

// Finds the buttons of the table only. The main-order buttons are kept in mainOrderButtons_ and
// are not known by name here.
TMyBitBtn* TMainMenus::Button(const std::string& Name) const {
  auto it = buttons_.find(Name);
  return it == buttons_.end() ? nullptr : it->second;
}

std::vector<std::string> TMainMenus::ItemNames() const { return order_; }
std::vector<std::string> TMainMenus::ButtonNames() const { return buttonOrder_; }

// An unknown name gives -1, the same number that SetMenuItemsByTag reads as "every item". The
// result should therefore not be passed on to it without a test.
int TMainMenus::ItemTag(const std::string& Name) const {
  auto it = nodes_.find(Name);
  return it == nodes_.end() ? -1 : it->second.Tag;
}

// ---------------------------------------------------------------------------
// Menu operations

void TMainMenus::ShowParents(const std::string& Name, bool Enable) {
  // Climbs from the item to the top and leaves the item itself untouched. For "MenuLabelStd" the
  // menus MenuSetupLabels, MenuOppsett and MenuFile are shown in turn, and the walk ends there
  // because MenuFile has no parent. An unknown name changes nothing.
  auto it = nodes_.find(Name);
  while (it != nodes_.end() && !it->second.Parent.empty()) {
    it = nodes_.find(it->second.Parent);
    if (it == nodes_.end()) break;
    it->second.Action->setVisible(true);
    // Parents are only ever enabled here, not disabled. Without the flag their state stays as it
    // is, so an item can become visible below a menu that is still greyed.
    if (Enable) it->second.Action->setEnabled(true);
  }
}

// The numbers mean: 0 hides, 1 shows the item and its parents, 2 shows it disabled, 3 shows it
// enabled, 4 shows it and both shows and enables its parents. Other numbers and unknown names do
// nothing. With 2 and 3 the parents are not touched, so the item can still be out of reach.
void TMainMenus::ApplyAction(const std::string& Name, int Action) {
  QAction* a = Item(Name);
  if (!a) return;
  switch (Action) {
    case 0:
      a->setVisible(false);
      break;
    case 1:
      a->setVisible(true);
      ShowParents(Name, false);
      break;
    case 2:
      a->setVisible(true);
      a->setEnabled(false);
      break;
    case 3:
      a->setVisible(true);
      a->setEnabled(true);
      break;
    // The item's own enabled flag is not set here, only those of its parents. ApplyRights relies
    // on having re-enabled every item beforehand.
    case 4:
      a->setVisible(true);
      ShowParents(Name, true);
      break;
    default:
      break;
  }
}

namespace {

// Items added to a menu at run time (the code categories) are not part of
// the tree; every-item actions reach them as well.
void ApplyToLooseItems(QMenu* Menu, int Action) {
  for (QAction* a : Menu->actions()) {
    // Three kinds are left out: separators, sub-menus and everything with an object name, which
    // the table items all have. What remains are the items other code put into the menu without a
    // name.
    if (a->isSeparator() || a->menu() || !a->objectName().isEmpty()) continue;
    switch (Action) {
      case 0: a->setVisible(false); break;
      // Both numbers come to the same here, since showing the parents is the business of
      // ApplyAction for the menu itself. The enabled state stays as it was.
      case 1: case 4: a->setVisible(true); break;
      case 2: a->setVisible(true); a->setEnabled(false); break;
      case 3: a->setVisible(true); a->setEnabled(true); break;
      default: break;
    }
  }
}

}  // namespace

// Runs one action over all table items with a tag, in table order; -1 takes every item. Hiding
// everything with (-1, 0) is the starting point of both ApplyRights and WithdrawRights.
void TMainMenus::SetMenuItemsByTag(int Tag, int Action) {
  for (const std::string& name : order_) {
    const TNode& node = nodes_[name];
    if (Tag == -1 || node.Tag == Tag) ApplyAction(name, Action);
    // Items added at run time carry no table tag, so they are reached only when every item is
    // meant. A run for one particular tag leaves them as they are.
    if (Tag == -1 && node.Menu) ApplyToLooseItems(node.Menu, Action);
  }
}

// The same as SetMenuItemsByTag, limited to one menu: the menu itself and everything below it at
// any depth. The actions 1 and 4 also show the parents, and this climb does not stop at the given
// menu, so menus above it can become visible too.
void TMainMenus::SetMenuItemsByTagBelow(const std::string& Menu, int Tag, int Action) {
  auto below = [this, &Menu](const std::string& Name) {
    // Follows the parents until the menu is found. The walk ends at a top menu, whose parent is
    // the empty name, because no row is entered under that name. "MenuLabelStd" is below
    // "MenuOppsett": the steps are MenuLabelStd, MenuSetupLabels, MenuOppsett.
    for (auto it = nodes_.find(Name); it != nodes_.end(); it = nodes_.find(it->second.Parent))
      if (it->first == Menu) return true;
    return false;
  };
  for (const std::string& name : order_) {
    if (!below(name)) continue;
    const TNode& node = nodes_[name];
    if (Tag == -1 || node.Tag == Tag) ApplyAction(name, Action);
    if (Tag == -1 && node.Menu) ApplyToLooseItems(node.Menu, Action);
  }
}

// Hides a menu in which nothing is left to choose. Only its direct entries are looked at: a
// visible sub-menu keeps its parent visible even when that sub-menu is itself empty, and a visible
// item added at run time counts as well. Separators do not count.
void TMainMenus::HideEmptyMenu(const std::string& Name) {
  auto it = nodes_.find(Name);
  if (it == nodes_.end() || !it->second.Action->isVisible()) return;
  if (!it->second.Menu) return;  // an item that holds nothing is no menu
  for (QAction* a : it->second.Menu->actions())
    if (!a->isSeparator() && a->isVisible()) return;
  it->second.Action->setVisible(false);
}

// An item's own visible flag says nothing about the menus above it, so each step up to the top
// must be visible. An item shown below a hidden menu gives false, as does an unknown name.
bool TMainMenus::Reachable(const std::string& Name) const {
  auto it = nodes_.find(Name);
  if (it == nodes_.end()) return false;
  for (; it != nodes_.end(); it = nodes_.find(it->second.Parent)) {
    if (!it->second.Action->isVisible()) return false;
    if (it->second.Parent.empty()) return true;
  }
  // Reached only when a parent's name has no entry. BuildMenus leaves out rows without a known
  // parent, so the chains it builds end in the loop above.
  return false;
}

// Usable means visible and enabled all the way up: one greyed menu above the item is enough for
// false. Reachable goes first and also deals with unknown names.
bool TMainMenus::Usable(const std::string& Name) const {
  if (!Reachable(Name)) return false;
  for (auto it = nodes_.find(Name); it != nodes_.end(); it = nodes_.find(it->second.Parent)) {
    if (!it->second.Action->isEnabled()) return false;
    if (it->second.Parent.empty()) break;
  }
  return true;
}

// Changes this one item and not its parents, unlike the actions 1 and 4 of ApplyAction. A list of
// items to show must therefore name the menus above them as well, or they stay out of reach. A
// misspelt name is passed over without a message.
void TMainMenus::Show(const char* Name, bool Visible) {
  if (QAction* a = Item(Name)) a->setVisible(Visible);
}

// The enabled flag is independent of Show: an item may be shown greyed, or have its flag set while
// a rule keeps it hidden.
void TMainMenus::Enable(const char* Name, bool Enabled) {
  if (QAction* a = Item(Name)) a->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// The menu rights

namespace {

// One area out of the list is enough, and an empty list gives false. Since ProfileHasAccess reads
// the profile of the current login, results must not be kept over a change of user.
bool AnyArea(const std::vector<int>& Areas) {
  for (int k : Areas)
    if (ProfileHasAccess(k)) return true;
  return false;
}

// Staff items that follow the common rule: shown with one of the areas or
// from level 10, enabled with one of the areas or from level 11.
struct TAreaRule {
  // The areas are alternatives: {5, 26} means that either 5 or 26 opens the items.
  std::vector<int> Areas;
  // Names of the menu table. ApplyRights has hidden everything before these rules run, so an
  // ordinary staff item that is neither listed here nor given a rule in ApplyStaffRules stays
  // hidden for staff.
  std::vector<const char*> Items;
};

// clang-format off
const std::vector<TAreaRule> kAreaRules = {
    {{1, 2, 3}, {"MenuFruktInnmeldt"}},
    {{1, 3}, {"MenuPlanlagtInnmeldt"}},
    {{3}, {"MasseInnlevering"}},
    {{4}, {"MenuFruktInnSummert", "MenuAlleLeveringer"}},
    {{5}, {"MenuBestillinger", "BestillingIkkeLevert", "BestillingLevert", "MenuBestillingSoek",
           "MenuFinnLevOnOrdreNr", "MenuEDI", "MenuPlukkliste", "MenuLevIDagPlukkBestillinger",
           "MenuVareOmsetning", "MenuVareKontantsalg", "MenuSalgGrafisk", "MenuVareKasseSalg"}},
    {{5, 6}, {"MenuImportVarePriser", "MenuVareOversikt"}},
    {{5, 26}, {"MenuLevIDagByggpalleFraktbrev", "MenuSummerPalleVarer", "MenuSummerVarerprodusert",
               "MenuSummerPalleSendtVarer", "MenuTPalleSumSendPrDag"}},
    {{5, 27}, {"MenuFindLevOnFraktBrevNr"}},
    {{5, 37}, {"MenuUtsattfakturering", "MenuShowNonInvoiced"}},
    {{6}, {"ImportVarer", "MenuKassertevarer"}},
    {{6, 7}, {"MenuForLiteVarer"}},
    {{7}, {"MenuVareInnkjop"}},
    {{8}, {"ImporterFeltutenantall", "MenuTeigOversikt", "MenuFeltOversikt", "MenuJordProve",
           "MenuVanning", "MenuTreAlder", "MenuImportTredata", "MenuFeltStatus", "MenuFeltExportfil"}},
    {{9}, {"MenuImporterSproytemiddel"}},
    {{10}, {"MenySproyt", "MenuFeltFertilized", "MenuShowFieldWithLastSpraying", "MenuMiddel",
            "MenuSproytForbruk"}},
    {{11}, {"MenuProdPlan"}},
    {{12}, {"MenuPrognose"}},
    {{13}, {"MenuPrognoseKorreksjon"}},
    {{14}, {"MenuLeveringStrekkodeVeging"}},
    {{14, 15}, {"MenuIPCam", "MenuSiloOversikt", "MenuSiloDisplay", "MenuSiloMultiDisplay"}},
    {{15}, {"MenuViskontrollveging", "MenuSortertIkkjegodkjennt", "MenuVisPakkaPrisGr",
            "MenuKgKontroll", "MenuPackingMakeLabel", "MenuPakkingSeekLotNr",
            "MenuMenuKontrollSortering", "MenuSortManual", "MenuSorterTilPalle",
            "MenuMakeIFCOFromSorting", "MenuVisVegeQueue"}},
    {{15, 46}, {"MenuKonvLevTilFerdigvare"}},
    {{16}, {"MenuVisSortert", "MenuSortertfruktidag", "MenuVisPakka"}},
    {{18}, {"MenuMedlemOversikt"}},
    {{19}, {"ImporterMedlemer", "MenuMedlemSeek"}},
    {{20}, {"MenuLev", "MenuLevSeek", "MenuPersoner", "MenuPersonSeek"}},
    {{22}, {"MenuProve", "MenuProveOversikt", "MenuProveStatistikk"}},
    {{23}, {"MenuVegeKassar", "MenuImporterordre", "MenuKassar", "MenuKasserOversikt",
            "MenuKasserSummer"}},
    {{25}, {"MenuDocTreoversikt", "MenuDocSeek"}},
    {{26}, {"MenuPaller", "MenuPalleOversikt", "MenuPalletsInHouse", "MenuPalleProdusert",
            "MenuPalleSendt", "MenuLagPaller", "MenuFindPalle"}},
    {{27}, {"MenuFraktBrev", "MenuFraktbrevOversikt", "MenuFraktBrevLagGrunnlag"}},
    {{28}, {"MenuWorkerOversikt", "MenuWorkerShowAtWork"}},
    {{29}, {"MenuWork", "MenuAnsattTimeStatus", "MenuWorkSummerTimer", "MenuShowWeekData",
            "MenuShowWeekDataSum", "MenuAnsattSummerMnd", "MenuSummerskiftOvertid"}},
    {{31}, {"MenuDokumentgrupper"}},
    {{33}, {"MenuTransferToAgro", "MenuAgroOverfort", "MenuVisAgroTransferredSum", "MenuAvrekn",
            "MenuZadoOverforUtkast", "MenuEkstratrekkOnAvrekning", "MenuVisUtbetalinger",
            "MenuSummerutbetaling", "MenuSummertrekk", "MenuSummerTrekkTotal",
            "MenuSummerTrekkPrProdusent1", "MenuLagforskudd", "MenuBeregnvolumogtrekk",
            "MenuMakeNewOpeningStatus"}},
    {{33, 37}, {"ImporterMedlemsRekneskapsNr"}},
    {{34}, {"MenuOversiktPrisgrupper", "MenuTransferFileOmsetning"}},
    {{35}, {"MenuFruktPrisar"}},
    {{36}, {"MenuPakkeTrekk", "MenuPakkeTillegg"}},
    {{37}, {"MenuFaktura", "MenuFakturaOversikt", "MenuFakturerBestillinger",
            "MenuFakturertSumPrKonto", "MenuFakturertSumPrKunde"}},
    {{38}, {"MenuFileDatabase"}},
    {{38, 43}, {"MenuFileBacupRestore", "MenuFileBackupData", "MenuFileRestoreData",
                "Menu_Backup_Doc", "MenuPOOppsett"}},
    {{39}, {"MenuFileUsers"}},
    {{41}, {"MenuReplicate"}},
    {{43}, {"MenuServerAdmin", "MenuVelkomstmelding", "MenuShowUser", "MenuShowTransactions",
            "ShowUserlog", "MenuShowErrorLog", "MenuUnLockAllRecords", "MenuAutomatiskBackup",
            "MenuShowserverdirectory", "MenuVisLogin", "MenuVisLoginGraf", "MenuVisSMS",
            "MenuLogonControlClear", "MenuSetupSystem", "MenuMultiLagerSetup",
            "MenuTransferSetup"}},
    {{45}, {"MenuWorkerInOut"}},
};
// clang-format on

}  // namespace

void TMainMenus::HideAllButtons() {
  for (auto& [name, button] : buttons_) {
    // Buttons with tag 0 are not hidden by this test. The developer's five are hidden by name
    // further down, and the change-user button stays as it is, since ApplyRights shows it at its
    // end.
    const int tag = button->Tag();
    if (tag == 1 || tag == 2 || tag == 3) button->hide();
    // The staff buttons wait for the rights of the new login; the others
    // are back in their designed (enabled) state.
    button->setEnabled(tag != 2);
  }
  // The developer's buttons are for the developer's login alone; a later
  // login of someone else must not find them still shown.
  for (const char* name : {"BtnUpload", "BtnTest1", "BtnTest2", "BtnSetPasswd", "BtnMakeDemo"})
    if (TMyBitBtn* b = Button(name)) b->hide();
}

// Sets visibility and enabled state of the staff menus from three sources: the areas in the
// login's profile, the user's level and the installation's settings. It expects the clean state
// made by ApplyRights, because some rules leave the enabled flag alone. Menus that end up without
// visible items are not dealt with here; ApplyRights hides those afterwards.
void TMainMenus::ApplyStaffRules() {
  const int L = CurrentUser.Level;
  const bool picking = SystemConfig.PickingOnly != 0;

  for (const TAreaRule& rule : kAreaRules) {
    const bool area = AnyArea(rule.Areas);
    for (const char* item : rule.Items) {
      // The two limits differ by one level on purpose of the rule stated above: for MenuLev (area
      // 20), level 9 without the area sees nothing, level 10 sees it greyed and level 11 can use
      // it. With the area it is shown and enabled at any level.
      Show(item, area || L >= 10);
      Enable(item, area || L >= 11);
    }
  }

  // MenuFK: its categories follow the menu.
  {
    // The rule is the common one with area 40, but the menu is handled apart because its entries
    // are added at run time. They were hidden along with everything else and have to be shown
    // again, which a table rule cannot do as it knows them by no name.
    const bool area = ProfileHasAccess(40);
    const bool shown = area || L >= 10;
    const bool enabled = area || L >= 11;
    Show("MenuFK", shown);
    Enable("MenuFK", enabled);
    if (QMenu* fk = Menu("MenuFK")) {
      // With 3 the categories are shown and enabled; with 1 they are only shown and keep their
      // enabled flag. In the second case the menu itself is greyed, so they cannot be opened
      // anyway.
      if (shown) ApplyToLooseItems(fk, enabled ? 3 : 1);
    }
  }

  // Visibility is set each time, while the enabled state has three values: 1 enables, 0 disables
  // and a negative number leaves it alone. This is why it is an int and the conditions go through
  // b.
  auto rule = [this](const char* Item, bool Shown, int Enabled) {
    Show(Item, Shown);
    if (Enabled >= 0) Enable(Item, Enabled != 0);
  };
  // Leaves the state that ApplyRights has set just before, which is enabled. The rules using it
  // depend on that reset; without it an item would keep the state from the login before.
  const int asDesigned = -1;
  auto b = [](bool v) { return v ? 1 : 0; };

  rule("MenuLogonControl", ProfileHasAccess(43) || L >= 10, asDesigned);
  rule("MenuLogonControlOv", false, b(ProfileHasAccess(43) || L >= 11));
  rule("MenuOppsett", L >= 3, b(L >= 3));
  // Level 3 sees the item greyed and level 4 can use it; no area plays a part. MenuDiverse follows
  // the same steps, and both hang below menus that level 3 can see.
  rule("MenuLocalSystem", L >= 3, b(L >= 4));
  rule("MenuDiverse", L >= 3, b(L >= 4));
  for (const char* item : {"MenuSetupLabels", "MenuLabelStd", "MenuLabelSmallBoxes", "MenuLabelBigBoxes"})
    rule(item, L >= 1, b(L >= 2));
  rule("MenuIFCOMerkelapper", L >= 3, 1);
  for (const char* item : {"MenuTemperaturMonitor", "MenuFelt", "MenuDoumenter"}) rule(item, true, 1);
  rule("MenuDivShowCurrentDir", true, asDesigned);
  rule("MenuTools", L >= 2, 1);
  // Visible for every staff login at this point, but it does not have to stay so: when none of its
  // entries are shown, ApplyRights hides it as an empty menu. The same goes for the other top
  // menus that are shown here without a condition on the user.
  rule("MenuMedlem", true, b(ProfileHasAccess(18) || L >= 10));
  // Level gives no way in here: without area 21 the menu stays hidden even at level 11. Its three
  // entries are set visible by the next rule regardless, but below a hidden menu they cannot be
  // reached.
  rule("MenuGrenvakta", ProfileHasAccess(21), b(ProfileHasAccess(21) || L >= 11));
  for (const char* item : {"MenuGrenvaktaOversikt", "MenyGrenvaktaSoknader", "MenuGrenvaktaOppsett"})
    rule(item, true, b(ProfileHasAccess(21) || L >= 11));
  for (const char* item : {"MenuNotatOversikt", "MenuPrivateLeveringer"}) rule(item, false, 0);
  rule("MenuGHProdAvtale", false, asDesigned);
  rule("MenuKvoteOversikt", ProfileHasAccess(19) || L >= 8, b(ProfileHasAccess(19) || L >= 11));
  // These top menus depend on the installation and not on the user, so a harvest-picking
  // installation loses the whole branch whatever its items' own rules say. In other installations
  // the items decide, since an empty top menu is hidden at the end of ApplyRights.
  for (const char* item : {"MenuFruktInn", "MenuForedling", "MenuAvlingsresultat", "MenuVarer",
                           "MenuKontakt", "MenuPO", "MenuWorker"})
    rule(item, !picking, 1);
  rule("MenuFruktInnOgLager", L >= 10, b(ProfileHasAccess(4) || L >= 11));
  // The stock views per place and per store position go with the stock view.
  rule("ShowFruitInEachStore", ProfileHasAccess(4) || L >= 10, b(ProfileHasAccess(4) || L >= 11));
  rule("Beholdningprlagerposisjon1", ProfileHasAccess(4) || L >= 10,
       b(ProfileHasAccess(4) || L >= 11));
  rule("MenuDirekteLevering", ProfileHasAccess(47) || L >= 10, 1);
  // Seeing and using are set apart: area 23 at level 5 sees the item greyed, and from level 9 the
  // same user can use it. Level 10 without any of the areas 23, 43 and 37 also sees it greyed, and
  // level 11 needs no area.
  rule("MenuKasseNyOpningstatus", ProfileHasAccess(23) || L >= 10,
       b((AnyArea({23, 43, 37}) && L >= 9) || L >= 11));
  {
    // Whenever this item is shown it is enabled as well. Level 10 without an area can therefore
    // use it, where the common rule would show it greyed. The rule for scanning to a pallet works
    // the same way.
    const bool shown = AnyArea({2, 3, 4, 14}) || L >= 10;
    rule("MenuSkannkassemedvekt", shown, b(shown || L >= 11));
  }
  {
    const bool shown = AnyArea({3, 26}) || L >= 10;
    rule("MenuScanKasseTilPalle", shown, b(shown || L >= 11));
  }
  rule("MenuMenuEmballasjeoversikt", ProfileHasAccess(23) || L >= 10,
       b(ProfileHasAccess(23) || L >= 10));
  {
    // Level 6 is enough here without any area, and what is shown is also enabled.
    const bool shown = AnyArea({1, 3, 4, 33}) || L >= 6;
    rule("MenuKontrollerLevering", shown, b(shown || L >= 6));
  }
  for (const char* item : {"MenuNewPalletIntolagerTouch", "MenuLeveringToLagerPosTouch"})
    rule(item, AnyArea({14, 26}) || L >= 10, b(ProfileHasAccess(14) || L >= 11));
  {
    const bool a15 = ProfileHasAccess(15);
    // Pairs each grading machine's item with its setting, so that one rule covers them all. The
    // settings are read at each login, so a changed setting takes effect the next time the rights
    // are applied.
    const struct {
      const char* Item;
      TConfigBool Option;
    } machines[] = {
        {"MenuSorterUtenMaskin", SystemConfig.SortNoMachine},
        {"MenuSortEllips", SystemConfig.SortEllips1},
        {"MenuSortEllips2", SystemConfig.SortEllips2},
        {"MenuSortGreefaLotRes", SystemConfig.SortGreefaLotRes},
        {"MenuSortGreefaVision", SystemConfig.SortGreefaVision},
        {"MenuSortCelox", SystemConfig.SortCelox},
        {"MenuSortMicroTec", SystemConfig.SortMicroTec},
    };
    // Being shown takes both a right and the machine's setting. The enabled flag looks at the
    // right alone: an item whose setting is off is hidden, so its flag makes no difference.
    for (const auto& m : machines) rule(m.Item, (a15 || L >= 10) && m.Option != 0, b(a15 || L >= 11));
  }
  {
    const bool a1415 = AnyArea({14, 15});
    // Either setting brings the menu in, because it serves both kinds of storage. SetCaptions
    // tests the same two settings and renames the menu when only the intermediate storage is in
    // use.
    const bool silo = SystemConfig.SorterTilSilo != 0 || SystemConfig.SorterTilMellomlager != 0;
    rule("MenuSilo", !picking && (a1415 || L >= 10) && silo, b(a1415 || L >= 11));
    // Here level 11 is not enough to use the item: one of the areas 14 and 15 is required, and
    // with it either area 26 or level 11. A level 11 user without 14 and 15 sees it greyed.
    rule("MenuSiloLagPalle", a1415 || L >= 10, b(a1415 && (ProfileHasAccess(26) || L >= 11)));
  }
  for (const char* item :
       {"MenuStatistikkSort", "MenuStatistikkMedlem", "MenAvlingsresultatPrFelt", "MenuTrykkfastleik",
        "MenuLevertmengdeGrafisk", "MenuStatistikkSortert", "MenuStatistikkPrProdusentPrHovedKlasse",
        "MenuStatSortprUnderGruppe", "MenuStatistikkTotalt", "MenuStatistikkKl11",
        "MenuStatistikkTotUndersort", "MenuProdusentOmsetning", "MenuVisInnkjopRavarer"})
    rule(item, ProfileHasAccess(17) || L >= 10, b(ProfileHasAccess(17) || L >= 10));
  rule("MenuKgProduksjonstilskot", ProfileHasAccess(34) || L >= 10, b(ProfileHasAccess(34) || L >= 10));
  rule("MenuLevIDagIkkeLevert", ProfileHasAccess(5) || L >= 11, b(ProfileHasAccess(5) || L >= 10));
  rule("MenFraktBrevKontroller", ProfileHasAccess(27) || L >= 10, b(ProfileHasAccess(48) || L >= 11));
  {
    // The setting stands above all rights: with it off, both recipe items are hidden and disabled
    // at every level.
    const bool recipes = SystemConfig.ReseptInUse != 0;
    for (const char* item : {"MenuResept", "MenuProduserbestillinger"})
      rule(item, recipes && (ProfileHasAccess(15) || L >= 10),
           b(recipes && (ProfileHasAccess(15) || L >= 11)));
  }
  rule("MenuDocOversikt", L >= 10, b(L >= 11));
  rule("MenuPOOversikt", L >= 4, b(LoginProfile.MayCreatePO != 0 || L >= 11));
  // Area 32 alone opens the economy menu, and no level replaces it. The items below follow areas
  // of their own such as 33 to 37, so a user needs 32 in addition to reach any of them.
  rule("MenuEconomi", ProfileHasAccess(32), 1);
  rule("MenuUnderpakkeriOmsetning", ProfileHasAccess(33) || L >= 10, b(ProfileHasAccess(33) || L >= 11));
  rule("MenuLagFilTilskotKl1", ProfileHasAccess(33) || L >= 10, b(ProfileHasAccess(34) || L >= 11));
  rule("MenuPlukkere", picking, asDesigned);
  for (const char* item : {"MenuHenterOversikt", "MenuAnsattHenting", "MenuDagsrapportmengde",
                           "MenuDagsrapportkonomi", "MenuHentingSalaryReport", "MenuHentingReportFelt",
                           "MenuHentingPriser", "MenuKgProdTilskotHenting", "MenuHentingKontroller"})
    rule(item, L >= 8, asDesigned);
  // Hidden for every staff login at first. In a picking installation ApplyPickingOnly runs after
  // these rules and shows some of them again, so the order of the two calls decides the result.
  for (const char* item : {"MenuRapporthentere", "MenuAkkordoverstyring", "MenuSalgprdag",
                           "MenuHentingUtbetaling", "MenuHentingPrisgrupper"})
    rule(item, false, asDesigned);
}

// Mostly sets what can be clicked; which staff buttons are seen is decided in ApplyRights before
// the call. The staff buttons arrive here disabled from HideAllButtons, so one that is not named
// below stays disabled.
void TMainMenus::ApplyStaffButtons() {
  const bool picking = SystemConfig.PickingOnly != 0;
  const int L = CurrentUser.Level;
  auto enable = [this, L](const char* Name, bool Right) {
    // The right and the button's level must both hold. For BtnPlukkListe (level 3), area 5 at
    // level 2 leaves the button greyed and at level 3 enables it. Of the negative levels, -2
    // passes without a look at the user's level and any other refuses.
    if (TMyBitBtn* b = Button(Name)) b->setEnabled(Right && (b->UserLevel() < 0 ? b->UserLevel() == -2 : L >= b->UserLevel()));
  };
  const bool a2 = ProfileHasAccess(2);
  const bool a5 = ProfileHasAccess(5);
  // One area, but not one limit: each button brings its own level from the table. With area 2, a
  // user at level 2 can search deliveries and see the stock, while registering a delivery takes
  // level 3.
  for (const char* name : {"BtnInnmelding", "BtnFinnInnlevering", "BtnMottattFruktLager"}) enable(name, a2);
  for (const char* name : {"BtnKontantSalg", "BtnMedlemSalg", "BtnTlfBestilling", "BtnPlukkListe"})
    enable(name, a5);
  enable("BtnVisOmsetning", a5 || ProfileHasAccess(6));
  enable("BtnKSL", ProfileHasAccess(24) && !picking);
  // Registering and receiving a delivery in one go needs the delivery
  // registration's right; the analysis overview is used on its menu item's
  // rule.
  enable("BtnMotta", a2);
  enable("BtnGrenvaktaLager", ProfileHasAccess(21) || L >= 11);
  // Shown here in addition to the loop in ApplyRights. That loop skips users below level 3 and
  // logins with the buttons switched off, so for them area 24 is what brings this button up.
  if (ProfileHasAccess(24) && !picking)
    if (TMyBitBtn* b = Button("BtnKSL")) b->show();
  // Comes with area 5, whatever the background switches say about buttons. If the list yields any
  // buttons, this call also switches the information line off, so it has to happen before that
  // line is filled.
  if (a5) CreateMainOrderButtons();
}

// Comes after the branch for the kind of login and mostly adds to it. Items are shown but not
// enabled, so one that the staff rules have disabled stays greyed. The list names the parents
// along with their items, because Show does not climb.
void TMainMenus::ApplyPickingOnly(bool Developer) {
  const int L = CurrentUser.Level;
  for (const char* item :
       {"MenuLocalSystem", "MenuMedlem", "MenuMedlemOversikt", "MenuFelt", "MenuTeigOversikt",
        "MenuFeltOversikt", "MenuJordProve", "MenuVanning", "MenuNotatOversikt", "MenySproyt",
        "MenuFeltFertilized", "MenuShowFieldWithLastSpraying", "MenuSproytForbruk", "MenuTreAlder",
        "MenuProdPlan", "MenuPlukkere", "MenuAnsattHenting", "MenuDagsrapportmengde",
        "MenuDagsrapportkonomi", "MenuRapporthentere", "MenuHentingReportFelt",
        "MenuKgProdTilskotHenting", "MenuHentingKontroller", "MenuHentingSkannKasser", "MenuHelp",
        "MenuHelpFile", "MenuHelpAbout", "MenuDoumenter", "MenuDocTreoversikt"})
    Show(item);
  // These wage and price items are added for a producer's login. Staff get the first three from
  // level 8 through ApplyStaffRules, while the other three stay hidden for them.
  if (LoginProfile.ProducerLogin)
    for (const char* item : {"MenuHenterOversikt", "MenuHentingSalaryReport", "MenuHentingPriser",
                             "MenuAkkordoverstyring", "MenuSalgprdag", "MenuHentingUtbetaling"})
      Show(item);
  Show("MenuHentingPrisgrupper", Developer);
  Show("MenuDocOversikt", L >= 10);
  // Withdraws the document search that area 25 may have shown a moment earlier. This works only
  // because the method runs after the staff rules.
  Show("MenuDocSeek", false);
}

void TMainMenus::ApplyRights(const TBackgroundSwitches& Switches) {
  // A copy is kept because two other places need it later: CreateMainOrderButtons may switch the
  // information line off in it, and RefreshInfoLine reads it again at each language change. Each
  // call starts from the caller's values, so such a change does not outlast the login.
  switches_ = Switches;
  // From here on the login is read from global state. CurrentUser, LoginProfile and SystemConfig
  // must therefore all hold the new login's values before this method is called.
  const TLoginProfile& P = LoginProfile;
  const int L = CurrentUser.Level;
  const bool picking = SystemConfig.PickingOnly != 0;
  const bool developer = IsDeveloperUserCode(CurrentUser.Code.get());

  // 1. Everything hidden, back to its designed (enabled) state; no
  // main-order buttons of an earlier login.
  SetMenuItemsByTag(-1, 0);
  // Hiding does not undo a rule that disabled an item for the user before. Many steps below only
  // call Show or use action 4, which leave the item's own flag alone, so an item left disabled
  // here would come up greyed.
  for (const std::string& name : order_) nodes_[name].Action->setEnabled(true);
  HideAllButtons();
  RemoveMainOrderButtons();

  // 2. The file menu with the language choice and the exit, and the help
  // menu with the about box: every login keeps them.
  for (const char* item : {"MenuFile", "MenuFileLan", "MenuNorskBokmal", "MenuNorskNynorsk",
                           "MenuEngelsk", "MenuFileExit", "MenuHelp", "MenuHelpAbout"})
    Show(item);

  // 3. The branch of this kind of login.
  auto showButton = [this](const char* Name, int Left) {
    // A Left of 0 or more moves the button sideways, and -1 keeps the designed place. The top is
    // kept in either case, so the column keeps its order and the test on the customer's buttons
    // still sees the designed values.
    if (TMyBitBtn* b = Button(Name)) {
      if (Left >= 0) b->move(Left, b->y());
      b->show();
    }
  };
  // The first condition that holds decides, so the order of the tests is a ranking. A multi-system
  // client comes before any kind of login, and a sub-packer of type 0 or 1 before employee,
  // producer and customer. Whoever fits none of them is treated as staff.
  if (SystemConfig.MultiSystem != 0) {
    // MenuVisUtbetalinger hangs below MenuEconomi, which is shown by the list for level 10 and up.
    // As Show leaves parents alone, the item relies on that list; level 11 passes both tests.
    if (L >= 11) {
      showButton("BtnFinnInnlevering", -1);
      Show("MenuVisUtbetalinger");
    }
    if (L >= 10)
      for (const char* item :
           {"MenuFileDatabase", "MenuServerAdmin", "MenuVelkomstmelding", "MenuShowUser",
            "MenuShowTransactions", "ShowUserlog", "MenuShowErrorLog", "MenuUnLockAllRecords",
            "MenuAutomatiskBackup", "MenuShowserverdirectory", "MenuVisLogin", "MenuVisLoginGraf",
            "MenuVisSMS", "MenuSetDebugLevel", "MenuLogonControl", "MenuLogonControlOv",
            "MenuLogonControlClear", "MenuOppsett", "MenuFileUsers", "MenuFK", "MenuSetupSystem",
            "MenuMultiLagerSetup", "MenuTransferSetup", "MenuForedling", "MenuVisSortert",
            "MenuEconomi", "MenuOversiktPrisgrupper"})
        Show(item);
    if (L >= 6) Show("MenuReplicate");
    for (const char* item :
         {"MenuLocalSystem", "MenuMedlem", "MenuMedlemOversikt", "MenuFelt", "MenuFeltOversikt",
          "MenuTreAlder", "MenuProdPlan", "MenySproyt", "MenuFruktInn", "MenuAlleLeveringer",
          "MenuFruktInnOgLager", "MenuFruktInnSummert", "MenuAvlingsresultat",
          "MenuLevertmengdeGrafisk", "MenuVarer", "MenuPaller", "MenuPalletsInHouse", "MenuPalleSendt"})
      Show(item);
    Show("MenuSetupLabels", false);
  } else if (P.SubPacker && (P.UserType == 1 || P.UserType == 0)) {
    for (const char* item : {"MenuOppsett", "MenuLocalSystem", "MenuSetupLabels", "MenuLabelStd",
                             "MenuLabelSmallBoxes", "MenuLabelBigBoxes", "MenuIFCOMerkelapper"})
      Show(item);
    Enable("MenuIFCOMerkelapper", true);
    // Type 1 gets one entry on top of the label menus, direct delivery with its parent. Type 0,
    // the only other value that gets into this branch, gets the long list and the grading machines
    // that are set up.
    if (P.UserType == 1) {
      Show("MenuFruktInn");
      Show("MenuDirekteLevering");
    } else {
      for (const char* item :
           {"MenuDiverse", "MenuViskontrollveging", "MenuIPCam", "MenuTemperaturMonitor",
            "MenuVegeKassar", "MenuDivShowCurrentDir", "MenuFruktInn", "MenuFruktInnmeldt",
            "MenuPlanlagtInnmeldt", "MenuFruktInnOgLager", "MenuFruktInnSummert", "MenuAlleLeveringer",
            "MenuProve", "MenuProveOversikt", "MenuProveStatistikk", "MasseInnlevering", "MenuVarer",
            "MenuBestillinger", "BestillingIkkeLevert", "BestillingLevert", "MenuEDI",
            "MenuLevIDagIkkeLevert", "MenuLevIDagByggpalleFraktbrev", "MenuLevIDagPlukkBestillinger",
            "MenuForedling", "MenuVisSortert", "MenuSortertfruktidag", "MenuSortertIkkjegodkjennt",
            "MenuSortManual", "MenuSorterTilPalle", "MenuMakeIFCOFromSorting",
            "MenuKonvLevTilFerdigvare", "MenuVisVegeQueue", "MenuFraktBrev", "MenuFraktbrevOversikt",
            "MenuFraktBrevLagGrunnlag", "MenuPaller", "MenuPalleOversikt", "MenuPalleProdusert",
            "MenuPalleSendt", "MenuSummerPalleVarer", "MenuSummerPalleSendtVarer"})
        Show(item);
      Show("MenuVareOversikt", L >= 6);
      Show("MenuSorterUtenMaskin", SystemConfig.SortNoMachine != 0);
      Show("MenuSortEllips", SystemConfig.SortEllips1 != 0);
      Show("MenuSortEllips2", SystemConfig.SortEllips2 != 0);
      Show("MenuSortGreefaLotRes", SystemConfig.SortGreefaLotRes != 0);
      Show("MenuSortGreefaVision", SystemConfig.SortGreefaVision != 0);
      Show("MenuSortCelox", SystemConfig.SortCelox != 0);
      Show("MenuSortMicroTec", SystemConfig.SortMicroTec != 0);
      // The setting and level 2 are both needed. The silo menu is named together with its four
      // entries, since none of them would be reachable without it.
      if ((SystemConfig.SorterTilSilo != 0 || SystemConfig.SorterTilMellomlager != 0) && L >= 2)
        for (const char* item : {"MenuSilo", "MenuSiloOversikt", "MenuSiloDisplay",
                                 "MenuSiloMultiDisplay", "MenuSiloLagPalle"})
          Show(item);
    }
  } else if (P.WorkerLogin) {
    // An employee has one way in: the picking menu in a picking installation, otherwise the single
    // employee button. The background's button switch is not looked at here.
    if (picking) {
      for (const char* item : {"MenuPlukkere", "MenuAnsattHenting", "MenuHentingSalaryReport"}) Show(item);
    } else {
      showButton("BtnAnsattData", kShownButtonLeft);
    }
  } else if (P.ProducerLogin) {
    for (const char* item : {"MenuOppsett", "MenuSetupLabels", "MenuLabelStd", "MenuLabelSmallBoxes",
                             "MenuLabelBigBoxes"})
      Show(item);
    if (!picking) {
      // Action 4 also shows and enables the menus above each tagged item, so the producer's menus
      // need not be listed. The items themselves are enabled already from the reset at the start.
      SetMenuItemsByTag(kProducerMenuTag, 4);
      if (!switches_.ButtonsOff)
        for (const std::string& name : buttonOrder_)
          if (buttons_[name]->Tag() == 1) showButton(name.c_str(), kShownButtonLeft);
      // Not bound to the button switch that governs the loop before it. It may enlarge the window
      // and switch the information line off, both of which the end of this method builds on.
      CreateMainOrderButtons();
      // The member list stays visible but greyed. It was made visible by its tag just before, so
      // this line has to come after that step.
      if (SystemConfig.MemberCanNotSeMemberList != 0) Enable("MenuMedlemOversikt", false);
      const bool made = SystemConfig.ProducerCanSeeItemsOnPalletsMade != 0;
      const bool sent = SystemConfig.ProducerCanSeeItemsOnPalletsSent != 0;
      // The pallet menu is the common parent of the two sums below and is needed as soon as either
      // setting is on. Each sum then follows its own setting.
      if (made || sent) {
        Show("MenuPaller");
        Enable("MenuPaller", true);
      }
      if (made) {
        Show("MenuSummerVarerprodusert");
        Enable("MenuSummerVarerprodusert", true);
      }
      if (sent) {
        Show("MenuSummerPalleSendtVarer");
        Enable("MenuSummerPalleSendtVarer", true);
      }
      // Needs a member's login on top of the producer's and the sales organisation exactly as
      // written, including upper case.
      if (P.MemberLogin && P.SalesOrg == "ZADO") {
        Show("MenuGHProdAvtale");
        Enable("MenuGHProdAvtale", true);
      }
      Show("MenuKvoteOversikt");
      Enable("MenuKvoteOversikt", true);
    }
  } else if (P.CustomerLogin) {
    if (!switches_.ButtonsOff)
      for (const std::string& name : buttonOrder_) {
        TMyBitBtn* b = buttons_[name];
        // The limit of 116 lies between the designed tops 100 and 140, so BtnMedlemBestill (60)
        // and BtnLevert (100) pass and the rest do not. A change to the tops in the button table
        // can thus change what a customer sees.
        if (b->Tag() == 1 && b->y() < 116) showButton(name.c_str(), kShownButtonLeft);
      }
  } else {
    // Decides only whether the staff buttons are seen; they appear greyed until ApplyStaffButtons
    // enables those the login has a right to. The menu rules run in any case, also below level 3.
    if (L >= 3 && !switches_.ButtonsOff && !picking)
      for (const std::string& name : buttonOrder_)
        if (buttons_[name]->Tag() == 2) showButton(name.c_str(), -1);
    ApplyStaffRules();
    ApplyStaffButtons();
  }

  // 4. The harvest-picking installation.
  if (picking) ApplyPickingOnly(developer);

  // 5. The developer.
  if (developer) {
    // Runs after the branches so that none of their rules can hide these items again. Only the
    // step for switched-off menus comes later and overrides it. Three of the developer's buttons
    // are shown; the others stay hidden.
    SetMenuItemsByTag(kDeveloperMenuTag, 4);
    for (const char* name : {"BtnUpload", "BtnTest1", "BtnTest2"}) showButton(name, -1);
  }

  // 6. No menus at all.
  if (switches_.MenuOff) SetMenuItemsByTag(-1, 0);

  // A code-table menu that ends up shown shows its categories (also where
  // the rights of a multi-system client show it).
  if (QAction* fk = Item("MenuFK"); fk && fk->isVisible())
    ApplyToLooseItems(Menu("MenuFK"), fk->isEnabled() ? 3 : 1);

  // 7. Top menus without a visible item.
  for (const char* menu : {"MenuMedlem", "MenuFelt", "MenuFruktInn", "MenuForedling", "MenuSilo",
                           "MenuAvlingsresultat", "MenuVarer", "MenuKontakt", "MenuDoumenter", "MenuPO",
                           "MenuEconomi", "MenuWorker"})
    HideEmptyMenu(menu);

  // 8. The change of user and who is logged in.
  if (TMyBitBtn* relogin = Button("BtnRelogin")) {
    // Every kind of login gets this button, and the background switches do not affect it.
    relogin->show();
    if (QWidget* window = relogin->window()) {
      // The button's lower edge is converted to the window's coordinates, because its own position
      // counts from its parent. With the parent at the window's top the edge lies at 510 + 34 =
      // 544, so a window 500 high grows to 564. The window is not made smaller here.
      const int bottom = relogin->mapTo(window, QPoint(0, relogin->height())).y();
      if (window->height() < bottom) window->resize(window->width(), bottom + 20);
    }
  }
  if (userLoggedIn_) {
    // The time is kept, so that a language change can write the line anew with the moment of the
    // login and not with the present time.
    loggedInAt_ = NowDateTime();
    userLoggedIn_->setText(Q(UserLoggedInText(static_cast<std::uint16_t>(CurrentLan), loggedInAt_)));
    userLoggedIn_->show();
  }

  // 10. The information line.
  RefreshInfoLine();

  // The Alt letters follow what the rights left visible.
  MarkAltLetters();
  // Taken last, when all rules have been applied, so that RestoreButtonStates returns to exactly
  // what this login may use.
  KeepButtonStates();
}

// Fills the information line from the source that was set, or else from the member table on the
// server. In ApplyRights it must come after the main-order buttons, because creating them can
// switch the line off. Each call asks the source again, so a changed text appears at the next
// refresh.
void TMainMenus::RefreshInfoLine() {
  if (!info_) return;
  std::string text;
  if (!switches_.InfoOff) {
    TTextSource source = infoSource_;
    if (!source)
      source = [](std::string& Text) {
        // Without a link or an opened member table there is nothing to ask, and false leads to an
        // empty line. The number fetched along with the text is required by the call and not used
        // further.
        if (!dBLink || !dBMedlem || dBMedlem->TableNo <= 0) return false;
        std::int32_t number = 0;
        return dBLink->QueryS1I1(dBMedlem->TableNo, MedlemFn::InfoText, Text, number);
      };
    // A source that fails may have written part of a text already, so whatever it left is dropped.
    if (!source(text)) text.clear();
  }
  // Set in every case, also when the text is empty, so that the line of an earlier login does not
  // stay behind.
  info_->setText(Q(text));
}

void TMainMenus::RefreshWindowLabels(std::uint16_t Lan) {
  // QLabel::isVisible is also false while the window around it is hidden. In that state the user's
  // line keeps its old language, whereas the information line below is refreshed regardless.
  if (userLoggedIn_ && userLoggedIn_->isVisible())
    userLoggedIn_->setText(Q(UserLoggedInText(Lan, loggedInAt_)));
  RefreshInfoLine();
}

// Only takes the pointers and writes nothing. Either may be null, as the users of the labels test
// them. To get a text at login they must be set before ApplyRights runs.
void TMainMenus::SetWindowLabels(QLabel* UserLoggedIn, QLabel* Info) {
  userLoggedIn_ = UserLoggedIn;
  info_ = Info;
}

std::string TMainMenus::UserLoggedInText(std::uint16_t Lan, double At) {
  // " logget inn " is the bokmål text; English and nynorsk read alike.
  return CurrentUser.Name.get() + LanString(Lan, "¦ logget inn ¦ logged in ¦ logga inn ¦¦") +
         TimeText(false, At);
}

// ---------------------------------------------------------------------------
// Main-order buttons

void TMainMenus::RemoveMainOrderButtons() {
  // Deleting a widget also takes it out of its parent and cuts its connections, so nothing else
  // has to be undone. The deletion is immediate, so this must not be called from within the click
  // of one of these buttons.
  for (QPushButton* b : mainOrderButtons_) delete b;
  mainOrderButtons_.clear();
}

void TMainMenus::CreateMainOrderButtons() {
  // The old buttons go first, also when no new ones can be made. Repeated calls therefore do not
  // pile up buttons, and a failing source leaves none from the login before.
  RemoveMainOrderButtons();
  if (!buttonParent_) return;
  TTextSource source = mainOrderSource_;
  if (!source)
    source = [](std::string& Text) {
      // Without a link or an opened item table the list cannot be fetched. The method then ends
      // without buttons and leaves the window size and the information line as they are.
      if (!dBLink || !dBVare || dBVare->TableNo <= 0) return false;
      return dBLink->QueryS1(dBVare->TableNo, VareFn::MainOrderList, Text);
    };
  std::string text;
  if (!source(text)) return;

  std::vector<std::string> lines;
  std::string line;
  // Carriage returns are dropped wherever they occur, so lists with either kind of line ending
  // read the same. Empty lines in between are kept, because the meaning of a line follows from its
  // position.
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // Keeps a last line that has no line end. An empty remainder is dropped, so an empty third line
  // of the last order counts only when it is closed by a line end of its own.
  if (!line.empty()) lines.push_back(line);

  // Three lines make one order: code, button text and number. An incomplete group at the end is
  // ignored: of 7 lines, 0 to 2 and 3 to 5 give two buttons and the seventh is left over.
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    const int index = static_cast<int>(i / 3);
    const std::string code = Utf8Left(lines[i], 30);
    std::int32_t number = 0;
    // A number that cannot be read becomes 0 and does not cost the order its button. It is only
    // stored as the button's tag; the click works with the code.
    if (!ParseIntText(lines[i + 2], number)) number = 0;
    auto* button = new QPushButton(Q(lines[i + 1]), buttonParent_);
    // The names count in steps of three: the first button is "BtnHovedOrdre3", the second
    // "BtnHovedOrdre6".
    button->setObjectName(Q("BtnHovedOrdre" + std::to_string(3 * (index + 1))));
    button->setToolTip(Q(code));
    // Buttons of 25 pixels stand 28 apart, which leaves a gap of 3: the first starts at 8, the
    // second at 36.
    button->setGeometry(250, 8 + 28 * index, 180, 25);
    SetTagOf(button, number);
    // The code is captured by value, because the list of lines is gone when the click comes. With
    // this object as the context, Qt drops the connection when it is destroyed, so a late click
    // cannot reach a dead object.
    connect(button, &QPushButton::clicked, this, [this, code] { OpenMainOrder(code); });
    button->show();
    mainOrderButtons_.push_back(button);
  }
  if (mainOrderButtons_.empty()) return;

  // QRect::bottom is the last row inside the rectangle, hence the + 1; the 10 is a margin. With
  // three buttons the last one starts at 64, bottom() is 88 and the result 99.
  const int bottom = mainOrderButtons_.back()->geometry().bottom() + 1 + 10;
  const int background = backgroundBottom_ > 0 ? backgroundBottom_ : buttonParent_->height();
  // The window grows by just what is lacking. Twelve buttons end at 8 + 11 * 28 + 25 = 341, with
  // the margin 351; over a background 300 high the window gets 51 pixels taller. Without a known
  // background the parent's height is the measure.
  if (bottom > background) {
    QWidget* window = buttonParent_->window();
    window->resize(window->width(), window->height() + (bottom - background));
  }
  // Having main-order buttons means having no information line. This changes only the copy kept
  // for the current login; the caller's switches stay as they are.
  switches_.InfoOff = true;
}

void TMainMenus::OpenMainOrder(const std::string& Code) {
  // Without the code table, or when the code is not found in group "HO", the click does nothing
  // and shows no message. The record is looked up at the click and not when the button is made, so
  // it brings the current name and day.
  if (!dBFK) return;
  TFKRecord record{};
  if (!dBFK->GetCode("HO", Code, &record)) return;
  TScreenArgs args;
  args.Table = dBVare;
  args.ViewType = 1002;
  args.ViewNo = VareView::MainOrderSheet;
  args.P1 = VareView::MainOrderSheetMask;
  args.P4 = record.Int197;  // the main order's delivery day ends the period
  // Code and name travel in one text with '|' between them.
  args.Text = record.Code.get() + "|" + record.Name.get();
  args.Left = 60;
  args.Top = 60;
  OpenScreen("TVareHovedOrdreOversikt", buttonParent_ ? buttonParent_->window() : nullptr, args);
}

// ---------------------------------------------------------------------------
// Captions

void TMainMenus::SetCaptions(std::uint16_t Lan) {
  // 1. The window's own language-aware buttons.
  for (auto& [name, button] : buttons_) button->SetLan(Lan);

  // 2. The language menu and its tick.
  QAction* bokmal = Item("MenuNorskBokmal");
  QAction* nynorsk = Item("MenuNorskNynorsk");
  QAction* english = Item("MenuEngelsk");
  // All three items are needed, otherwise neither their names nor the ticks are touched. Their
  // names are set here in code, since neither caption table has a row for them.
  if (bokmal && nynorsk && english) {
    const bool norwegianTexts = Lan == 1 || Lan == 3;
    bokmal->setText(norwegianTexts ? "Norsk bokmål" : "Norwegian bokmål");
    nynorsk->setText(norwegianTexts ? "Norsk nynorsk" : "Norwegian nynorsk");
    english->setText(norwegianTexts ? "Engelsk" : "English");
    bokmal->setChecked(Lan == 1);
    nynorsk->setChecked(Lan == 3);
    // Any language number other than 1 and 3 counts as English, in line with the names chosen
    // above. Exactly one of the three is therefore ticked. Each tick is set explicitly, because
    // these items were not put in an exclusive group when they were built.
    english->setChecked(Lan != 1 && Lan != 3);
  }

  // 3. Every item of the caption table.
  auto set = [this, Lan](const char* Name, const char* Caption) {
    // Setting the plain caption wipes the mark of the previous language. The marking at the end
    // notices that the text is no longer the one it wrote and chooses a letter from the new
    // caption.
    if (QAction* a = Item(Name)) a->setText(Q(LanString(Lan, Caption)));
  };
  // Items that appear in neither table, such as MenuFileDatabase, keep their designed caption in
  // every language. The conditional captions must come after these loops, which write the ordinary
  // text for the same items and would otherwise undo them.
  for (const TCaptionRow& row : kFileCaptions) set(row.Name, row.Caption);
  for (const TCaptionRow& row : kCaptions) set(row.Name, row.Caption);

  // 4. The conditional captions.
  if (SystemConfig.AltAnalysisTitle == 1) set("MenuGrenvakta", "¦Hagesyn Pluss¦Hagesyn Pluss¦¦");
  // Applies only when the intermediate storage is in use without the silo; with both in use the
  // silo texts of the table remain. Since the tables are written again at each call, changed
  // settings take effect the next time captions are set.
  if (SystemConfig.SorterTilMellomlager != 0 && SystemConfig.SorterTilSilo == 0) {
    set("MenuSilo", "¦Mellomlager¦Temporary storage¦Mellomlager");
    set("MenuSiloOversikt", "¦Oversikt¦View¦Oversikt");
    set("MenuSiloDisplay", "¦Grafisk visning¦Display¦Grafisk visning");
    set("MenuSiloLagPalle", "¦Lag palle fra mellomlager¦Create pallet from temporary storage¦Lag palle frå mellomlager");
  }

  // 5. The Alt letters of the new captions.
  MarkAltLetters();
}

#include "moc_MainMenus.cpp"
