/*
 * Carries out short command texts by looking up their first word in a fixed table and running the
 * action stored there. RunStartCommand splits the text, finds the word, checks the rights of the
 * menu item or button tied to it, and then calls the entry's function with the parsed parts. Many
 * entries find a row of the menu map and hand it to OpenRow with a callback that adjusts the
 * screen's arguments; others call a routine of TMainActions directly. The outcome is left in
 * LastItem, LastScreen and LastWindow, which are reset before the rights check.
 */
#include "shell/start/CommandWords.h"

#include <QAction>
#include <QFileInfo>

#include <functional>
#include <map>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "pallets/MyPalle.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/udBForm.h"

namespace {

// A part that is missing or no number counts as 0, so a command may leave out its trailing
// numbers.
std::int32_t IntPart(const std::string& Text) {
  std::int32_t value = 0;
  if (!ParseIntText(Text, value)) return 0;
  return value;
}

// The '|'-separated fields of a text.
std::vector<std::string> Fields(const std::string& Text) {
  // Empty fields are kept so that positions stay fixed: "a||b" gives "a", "" and "b". The result
  // has at least one field, even for an empty text.
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = Text.find('|', start);
    if (bar == std::string::npos) {
      fields.push_back(Text.substr(start));
      return fields;
    }
    fields.push_back(Text.substr(start, bar - start));
    start = bar + 1;
  }
}

// An index past the last field gives an empty text, so callers can ask for optional fields without
// checking the count.
std::string Field(const std::string& Text, std::size_t Index) {
  const std::vector<std::string> fields = Fields(Text);
  return Index < fields.size() ? fields[Index] : std::string();
}

// The flag letter may stand anywhere in the field and in either case; other letters are ignored.
bool ContainsS(const std::string& Text) { return Text.find_first_of("sS") != std::string::npos; }

std::int32_t TodayNo() { return TodayDayNumber(); }

constexpr const char* kNoAccess =
    "¦Du har ikke tilgang til denne funksjonen¦You have no access to this function"
    "¦Du har ikkje tilgang til denne funksjonen¦¦";

// One command word: the menu item (or button) whose rights it checks
// (empty: the word's own check) and what it does.
struct TWord {
  // Use "" and not null for a word without an item: RunStartCommand passes this pointer on as a
  // std::string, which cannot be built from null.
  const char* Item;
  std::function<void(TMainActions&, const TCommandText&)> Run;
};

using A = TMainActions;
using C = TCommandText;

// Built once, on the first call, and kept in the order written, which is also the order of
// CommandWords. Words are compared exactly, so each alternative spelling, even one with a trailing
// space, needs its own entry. The callbacks given to OpenRow capture local variables by reference
// and so must be run before OpenRow returns. When a menu map row is not found, the entry opens no
// screen.
const std::vector<std::pair<std::string, TWord>>& WordTable() {
  static const std::vector<std::pair<std::string, TWord>> table = {
      {"DocTree",
       {"MenuDocTreoversikt",
        [](A& a, const C& c) {
          // The fifth field of the text moves to the front of the filter and the first three are
          // cut to 30: "a|b|c|d|e" becomes "e|a|b|c|d". Missing fields stay empty but keep their
          // separators, so the filter has five positions however short the text is.
          const std::vector<std::string> f = Fields(c.T);
          auto at = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
          const std::string filter = at(4) + "|" + Utf8Left(at(0), 30) + "|" +
                                     Utf8Left(at(1), 30) + "|" + Utf8Left(at(2), 30) + "|" +
                                     at(3);
          const TMenuMapRow* row = FindMenuMapRow("@DocTree");
          if (!row) return;
          a.OpenDocumentTree = a.OpenRow(*row, [&](TScreenArgs& s) { s.Text = filter; });
        }}},
      {"DocSimpleView",
       {"MenuDocOversikt",
        [](A& a, const C& c) {
          // T holds flags, a '|' and the title. Only the first '|' separates, so "S|Plan|2" gives
          // the flags "S" and the title "Plan|2". Without any '|' the title is empty.
          const std::string flags = Field(c.T, 0);
          const std::string title = c.T.find('|') == std::string::npos
                                        ? std::string()
                                        : c.T.substr(c.T.find('|') + 1);
          const std::int32_t fp = a.FindDocumentByTitle(title);
          // A result of 0 or less counts as no document, and the command then ends without a
          // message.
          if (fp <= 0) return;
          const TMenuMapRow* row = FindMenuMapRow("@DocSimpleView");
          if (!row) return;
          a.OpenRow(*row, [&](TScreenArgs& s) {
            s.P2 = fp;
            if (ContainsS(flags)) s.Options.emplace_back("ReadOnly");
          });
        }}},
      {"WorkerLogin",
       {"MenuWorkerInOut",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@WorkerLogin")) a.OpenRow(*row);
        }}},
      {"BoxView",
       {"",
        [](A& a, const C& c) {
          // This word names no menu item, so the rights are checked here. The check concerns staff
          // logins only; other logins go straight on to the screen.
          if (LoginProfile.StaffLogin && !ProfileHasAccess(23)) {
            a.Message(
                "¦Du har ikke tilgang til kassebestilling¦You have no acces to order of boxes / "
                "pallets¦¦");
            return;
          }
          if (const TMenuMapRow* row = FindMenuMapRow("@BoxView"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              s.P2 = c.A;
              s.P3 = c.B;
              s.P4 = c.C;
            });
        }}},
      {"EDI_Order",
       {"MenuEDI",
        [](A& a, const C&) {
          // The message only informs; the screen is opened afterwards whether or not the number is
          // set.
          if (SystemConfig.GLN == 0)
            a.Message(
                "¦Eget GLN nr er ikke definert, gå til Fil, Oppsett, System¦Own GLN file, go to "
                "File, Setup, System¦Eget GLN nr er ikkje definert, gå til Fil, Oppsett, "
                "System¦¦");
          if (const TMenuMapRow* row = FindMenuMapRow("@EdiOrder")) a.OpenRow(*row);
        }}},
      {"Local_Config",
       {"",
        [](A& a, const C& c) {
          // Here too the entry has no item, so the access check must come before the screen is
          // opened.
          if (!ProfileHasAccess(44)) {
            a.Message(
                "¦Du har ikke tilgang til lokalt oppsett¦No acces to local setup¦Du har ikkej "
                "tilgang til lokalt oppsett¦¦");
            return;
          }
          if (const TMenuMapRow* row = FindMenuMapRow("MenuLocalSystem"))
            a.OpenRow(*row, [&](TScreenArgs& s) { s.P1 = static_cast<std::uint32_t>(c.A); });
        }}},
      {"Create_Order",
       {"BtnTlfBestilling",
        [](A& a, const C& c) {
          if (const TMenuMapRow* row = FindMenuMapRow("@CreateOrder"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              s.Text = c.T;
              s.P2 = c.A;
              s.P3 = c.B;
              s.P4 = c.C;
            });
        }}},
      {"Consignment_View",
       {"MenuFraktbrevOversikt",
        [](A& a, const C& c) {
          if (const TMenuMapRow* row = FindMenuMapRow("@ConsignmentView"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              s.P2 = c.A;
              s.P3 = c.B;
              s.P4 = c.C;
            });
        }}},
      {"PalletAdd",
       {"MenuPalleOversikt",
        [](A& a, const C&) {
          // Opens the edit form for a new pallet instead of a list. The buffer must have the
          // table's own record size, because InitRecord fills in a whole record.
          TdbView* table = a.TableByName("Palle");
          const TMenuMapRow* row = FindMenuMapRow("@PalletAdd");
          if (!table || !row) return;
          std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
          table->InitRecord(record.data());
          QWidget* main = a.MainWindow();
          // The row's Top and Left are offsets from the main window's position on the screen. With
          // the window at (100, 50), a row with Left 20 and Top 30 puts the form at (120, 80).
          // Without a main window they count from (0, 0).
          const QPoint origin = main ? main->window()->pos() : QPoint();
          if (TRecordEditForm* form = table->CreateEditFormForCopy(
                  dynamic_cast<TEntityWindow*>(main), nullptr, origin.y() + row->Top,
                  origin.x() + row->Left, record.data(), "", true)) {
            form->ShowForm();
            // The form is not opened through OpenRow, so the window is recorded here.
            a.LastWindow = WindowWidget(form);
          }
        }}},
      {"PalletBuild", {"MenuLagPaller", [](A& a, const C&) { a.ShowPalletBuild(); }}},
      {"PalletInStoreView",
       {"MenuPalleOversikt",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@PalletInStore")) a.OpenRow(*row);
        }}},
      {"PalleInHouseView", {"MenuPalletsInHouse", [](A& a, const C&) { a.ShowPalletsInHouse(); }}},
      {"PalletsInHouseView",
       {"MenuPalletsInHouse", [](A& a, const C&) { a.ShowPalletsInHouse(); }}},
      {"PalletsSentView",
       {"MenuPalleSendt", [](A& a, const C& c) { a.ShowPalletsSent(c.A, c.B, c.C); }}},
      {"PalletsProducedView",
       {"MenuPalleProdusert", [](A& a, const C& c) { a.ShowPalletsProduced(c.A, c.B, c.C); }}},
      {"Touch_DispInToStore",
       {"MenuNewPalletIntolagerTouch",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@TouchIntoStore")) a.OpenRow(*row);
        }}},
      {"TouchDisplayIntoStore",
       {"MenuNewPalletIntolagerTouch",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@TouchIntoStore")) a.OpenRow(*row);
        }}},
      {"TouchDisplaySale", {"MenuVareKasseSalg", [](A& a, const C&) { a.ShowTouchSale(); }}},
      {"SortGreefa",
       {"MenuSortGreefaLotRes",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@SortGreefa")) a.OpenRow(*row);
        }}},
      {"SortGreefaVision",
       {"MenuSortGreefaVision",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@SortGreefaVision")) a.OpenRow(*row);
        }}},
      {"SortEllips",
       {"MenuSortEllips",
        [](A& a, const C&) {
          // The Ellips line checks for its library itself as it opens.
          if (const TMenuMapRow* row = FindMenuMapRow("@SortEllips")) a.OpenRow(*row);
        }}},
      {"ShowSortingQueue", {"MenuVisVegeQueue", [](A& a, const C&) { a.ShowSortingQueue(); }}},
      {"Manual_Sorting",
       {"MenuSortManual",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@ManualSorting")) a.OpenRow(*row);
        }}},
      {"RawIems_Planned",
       {"MenuFruktInnmeldt",
        [](A& a, const C& c) {
          const TMenuMapRow* row = FindMenuMapRow("@RawItemsPlanned");
          if (!row) return;
          a.OpenRow(*row, [&](TScreenArgs& s) {
            // The row's options may already hold "ShowRoute"; it is taken out first so that the
            // two opposite options do not stand together.
            if (ContainsS(Field(c.T, 0))) {
              std::erase(s.Options, std::string("ShowRoute"));
              s.Options.emplace_back("HideRoute");
            }
          });
        }}},
      {"RawIems_InStore",
       {"MenuFruktInnOgLager",
        [](A& a, const C&) {
          if (const TMenuMapRow* row = FindMenuMapRow("@RawItemsInStore")) a.OpenRow(*row);
        }}},
      {"RawIems_All",
       {"MenuAlleLeveringer",
        [](A& a, const C& c) {
          if (const TMenuMapRow* row = FindMenuMapRow("@RawItemsAll"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              // B counts days back and C days forward from today. "RawIems_All,2,7,3" on day
              // number 1000 gives P2 = 2, P3 = 993 and P4 = 1003.
              s.P2 = c.A;
              s.P3 = TodayNo() - c.B;
              s.P4 = TodayNo() + c.C;
            });
        }}},
      {"RawIems_New",
       {"MenuFruktInnmeldt", [](A& a, const C& c) { a.ShowAnnouncement(false, c.A == 1); }}},
      {"Sorted_View",
       {"MenuVisSortert",
        [](A& a, const C& c) {
          if (const TMenuMapRow* row = FindMenuMapRow("@SortedView"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              // The same window of days as for RawIems_All: B days back, C days forward.
              s.P2 = c.A;
              s.P3 = TodayNo() - c.B;
              s.P4 = TodayNo() + c.C;
            });
        }}},
      {"Order_View",
       {"MenuPlukkliste",
        [](A& a, const C& c) {
          if (const TMenuMapRow* row = FindMenuMapRow("@OrderView"))
            a.OpenRow(*row, [&](TScreenArgs& s) {
              // Only the last day is set from the command. P2 and P3 are left as OpenRow supplies
              // them, and A and B have no effect here.
              s.P4 = TodayNo() + c.C;
              if (ContainsS(Field(c.T, 0))) {
                s.Options.emplace_back("HideMainOrder");
                s.Options.emplace_back("HideOptionBoxes");
              }
            });
        }}},
      {"IFCO_Setup", {"MenuIFCOMerkelapper", [](A& a, const C&) { a.ShowLabelOversikt(); }}},
      {"Control_Sorted_Kg", {"MenuKgKontroll", [](A& a, const C&) { a.ShowKgComparison(); }}},
      {"DeliverIntoStore2", {"MasseInnlevering", [](A& a, const C&) { a.ShowMassDelivery(); }}},
      {"KSL_Rapport", {"BtnKSL", [](A& a, const C&) { a.KslReport(); }}},
      {"RawItems_Test_View",
       {"MenuProveOversikt",
        [](A& a, const C& c) { a.ShowProveOversikt(c.A, c.B, c.C, c.T); }}},
      {"FindPallet", {"MenuFindPalle", [](A& a, const C& c) { a.FindPallet(c.T); }}},
      {"PickingView", {"MenuAnsattHenting", [](A& a, const C&) { a.ShowHentingOversikt(); }}},
      {"Produce_Pallets_Today",
       {"MenuLevIDagByggpalleFraktbrev",
        [](A& a, const C& c) { a.ShowBuildPalletsByWaybill(c.B, c.C); }}},
      {"Produce_Orders_Today ",
       {"MenuLevIDagPlukkBestillinger",
        [](A& a, const C& c) { a.ShowPickByDeliveryDate(c.B, c.C); }}},
      {"Produce_Orders_Today",
       {"MenuLevIDagPlukkBestillinger",
        [](A& a, const C& c) { a.ShowPickByDeliveryDate(c.B, c.C); }}},
      {"Picker.Picking", {"MenuAnsattHenting", [](A& a, const C&) { a.ShowHentingOversikt(); }}},
      {"Picker.ReportAmount",
       {"MenuDagsrapportmengde", [](A& a, const C&) { a.HentingDayReportQuantity(); }}},
      {"Picker.ReportEconomy",
       {"MenuDagsrapportkonomi", [](A& a, const C&) { a.HentingDayReportEconomy(); }}},
      {"Picker.ReportSalary",
       {"MenuHentingSalaryReport", [](A& a, const C&) { a.HentingSalaryReport(); }}},
      {"Picker.FieldReport",
       {"MenuHentingReportFelt", [](A& a, const C&) { a.HentingFieldReport(); }}},
      {"Picker.PickerReport",
       {"MenuRapporthentere", [](A& a, const C&) { a.HentingPickersReport(); }}},
      {"Picker.Workers", {"MenuHenterOversikt", [](A& a, const C&) { a.ShowPickerOversikt(); }}},
      {"Picker.Prices", {"MenuHentingPriser", [](A& a, const C&) { a.ShowHentingPrices(); }}},
      {"TeigView", {"MenuTeigOversikt", [](A& a, const C&) { a.ShowTeigOversikt(); }}},
      {"FeltView", {"MenuFeltOversikt", [](A& a, const C& c) { a.ShowFeltOversikt(c.A); }}},
      {"EditSelf", {"", [](A& a, const C&) { a.EditOwnRecord(); }}},
      {"Weight",
       {"",
        [](A& a, const C& c) {
          // A picks one of the menu map rows "@Weight1" to "@Weight6"; any other number ends the
          // command without a message.
          if (c.A < 1 || c.A > 6) return;
          const bool blank = TrimText(c.T).empty();
          // A blank name is allowed and leaves the screen's text as it was. A name that is given
          // must be a plain file name, because it is joined to the CONFIG folder below.
          if (!blank && !IsPlainSettingsFileName(c.T)) {
            a.Message("¦Ugyldig filnavn for vekt-oppsett¦Invalid file name for the scale set-up"
                      "¦Ugyldig filnamn for vekt-oppsett¦¦: " +
                      c.T);
            return;
          }
          const TMenuMapRow* row = FindMenuMapRow("@Weight" + std::to_string(c.A));
          if (!row) return;
          a.OpenRow(*row, [&](TScreenArgs& s) {
            // "Weight,2,1,0,scale.txt" opens row "@Weight2" with the text "CONFIG\scale.txt", Left
            // 2 and Top 1. Left and Top carry A and B here.
            if (!blank) s.Text = "CONFIG\\" + TrimText(c.T);
            s.Left = c.A;
            s.Top = c.B;
          });
        }}},
      {"AnsattDisplay",
       {"MenuAnsattTimeStatus", [](A& a, const C&) { a.ShowWorkHourDisplay(); }}},
  };
  return table;
}

}  // namespace

TCommandText ParseCommandText(const std::string& Text) {
  TCommandText c;
  // Only the first four commas separate: word, A, B, C, and the rest is T.
  std::string parts[5];
  // The loop stops at the fourth comma or when no more are found, and the rest of the text goes
  // into the part then reached. "PalletsSentView,0,30,7" has three commas, so "7" lands in
  // parts[3] and T stays empty. In "Weight,2,1,0,a,b" the rest after the fourth comma, "a,b",
  // becomes T.
  std::size_t start = 0;
  int n = 0;
  for (; n < 4; ++n) {
    const std::size_t comma = Text.find(',', start);
    if (comma == std::string::npos) break;
    parts[n] = Text.substr(start, comma - start);
    start = comma + 1;
  }
  parts[n] = Text.substr(start);
  c.Word = parts[0];
  c.A = IntPart(parts[1]);
  c.B = IntPart(parts[2]);
  c.C = IntPart(parts[3]);
  c.T = parts[4];
  return c;
}

const std::vector<std::string>& CommandWords() {
  // Taken from the word table once, so a word added there appears here without further work.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    for (const auto& [word, entry] : WordTable()) w.push_back(word);
    return w;
  }();
  return words;
}

bool IsPlainSettingsFileName(const std::string& Name) {
  // The name is judged without its outer blanks, so a caller must trim it as well before building
  // a path, as the Weight command does.
  const std::string t = TrimText(Name);
  if (t.empty()) return false;
  if (t.find_first_of("/\\:") != std::string::npos) return false;
  // Two dots in a row are refused anywhere in the name, so "a..b" fails too.
  if (t.find("..") != std::string::npos) return false;
  // The bytes are read as unsigned; as signed values, the UTF-8 bytes of letters such as 'å' could
  // be negative and be taken for control characters.
  for (unsigned char ch : t)
    if (ch < 0x20) return false;
  return true;
}

bool TMainActions::MayRun(const std::string& Item) const {
  // An empty item means the word has no menu item or button to ask; any check is then up to the
  // entry's own function.
  if (Item.empty()) return true;
  return ItemAllowed(Item);
}

bool TMainActions::MenuRights(const std::string& Item) const {
  // A menu item is looked for first and a button only when there is no such item. When the
  // background control has switched the menus or buttons off, their state is not consulted and the
  // answer is yes. A name that is neither gives yes as well.
  if (menus_.Item(Item)) {
    if (menus_.Switches().MenuOff) return true;
    return menus_.Usable(Item);
  }
  if (TMyBitBtn* button = menus_.Button(Item)) {
    if (menus_.Switches().ButtonsOff) return true;
    // isVisibleTo asks whether the button would show if its parent did, so a main window that is
    // not yet on screen does not make the button count as hidden.
    return button->isVisibleTo(button->parentWidget()) && button->isEnabled();
  }
  return true;
}

// The first entry with exactly this word runs. The word is not trimmed, so a leading blank
// prevents a match. An unknown word does nothing and leaves the Last... fields as they were.
void TMainActions::RunStartCommand(const std::string& Text) {
  const TCommandText c = ParseCommandText(Text);
  for (const auto& [word, entry] : WordTable()) {
    if (word != c.Word) continue;
    // Cleared before the rights check, so that after a refusal LastItem names the refused word and
    // no screen or window of an earlier command remains.
    LastItem = word;
    LastScreen.clear();
    LastWindow = nullptr;
    if (!MayRun(entry.Item)) {
      Message(kNoAccess);
      return;
    }
    entry.Run(*this, c);
    return;
  }
}
