#include "ui/forms/UViewForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/WorkFolder.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/ScreenArea.h"
#include "ui/grid/MyView.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The toolbar pictures, drawn in code: 0 add, 1 copy, 2 delete, 3 print,
// 4 clipboard, 5 word processor, 6 spreadsheet, 7 documents, 8 extra text.
QIcon ToolPicture(int image) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(40, 40, 40);
  switch (image) {
    case 0: {  // a green plus
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 140, 50));
      p.drawRect(6, 2, 4, 12);
      p.drawRect(2, 6, 12, 4);
      break;
    }
    case 1: {  // two sheets
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(1, 1, 9, 11);
      p.drawRect(5, 4, 9, 11);
      break;
    }
    case 2: {  // a red cross
      QPen pen(QColor(200, 30, 30), 3);
      p.setPen(pen);
      p.drawLine(3, 3, 13, 13);
      p.drawLine(13, 3, 3, 13);
      break;
    }
    case 3: {  // a printer
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(4, 1, 8, 5);
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(1, 6, 14, 6);
      p.setBrush(Qt::white);
      p.drawRect(4, 10, 8, 5);
      break;
    }
    case 4: {  // a clipboard
      p.setPen(ink);
      p.setBrush(QColor(200, 160, 90));
      p.drawRect(2, 2, 12, 13);
      p.setBrush(Qt::white);
      p.drawRect(4, 4, 8, 9);
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(5, 1, 6, 3);
      break;
    }
    case 5: {  // a page with a W
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(2, 1, 12, 14);
      QFont f = p.font();
      f.setPixelSize(10);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(30, 60, 160));
      p.drawText(QRect(2, 2, 12, 13), Qt::AlignCenter, "W");
      break;
    }
    case 6: {  // a sheet of cells
      p.setPen(QColor(30, 110, 50));
      p.setBrush(Qt::white);
      p.drawRect(1, 2, 14, 12);
      for (int x = 5; x < 15; x += 4) p.drawLine(x, 2, x, 14);
      for (int y = 6; y < 14; y += 4) p.drawLine(1, y, 15, y);
      break;
    }
    case 7: {  // a folder
      p.setPen(ink);
      p.setBrush(QColor(235, 200, 90));
      QPainterPath path;
      path.moveTo(1, 4);
      path.lineTo(6, 4);
      path.lineTo(7, 2);
      path.lineTo(11, 2);
      path.lineTo(11, 4);
      path.lineTo(15, 4);
      path.lineTo(15, 14);
      path.lineTo(1, 14);
      path.closeSubpath();
      p.drawPath(path);
      break;
    }
    default: {  // a page with lines
      p.setPen(ink);
      p.setBrush(Qt::white);
      p.drawRect(2, 1, 12, 14);
      for (int y = 4; y < 14; y += 3) p.drawLine(4, y, 12, y);
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

// Bokmål, English and nynorsk hint of one toolbar button.
struct ToolHint {
  const char* bokmal;
  const char* english;
  const char* nynorsk;  // null: as bokmål
};

QString HintFor(const ToolHint& h) {
  switch (CurrentLan) {
    case 2: return Q(h.english);
    case 3: return Q(h.nynorsk ? h.nynorsk : h.bokmal);
    default: return Q(h.bokmal);
  }
}

bool IsMsgPanelButton(QWidget* w, QWidget* panel) {
  return w->parentWidget() == panel && !w->isHidden() && dynamic_cast<TMyBitBtn*>(w) != nullptr;
}

}  // namespace

THookSlot<QWidget*(TViewForm& Form)>& ViewPrintDialogShow() {
  static THookSlot<QWidget*(TViewForm&)> slot("ViewPrintDialogShow");
  return slot;
}

THookSlot<bool(TViewForm& Form, std::int32_t Layout, std::int32_t Range)>& ViewPrintDialogToFile() {
  static THookSlot<bool(TViewForm&, std::int32_t, std::int32_t)> slot("ViewPrintDialogToFile");
  return slot;
}

// ---------------------------------------------------------------------------
// Creation

TViewForm::TViewForm(QWidget* Owner) : TMyOverlappedForm(Owner) {
  SetFormName("ViewForm");
  resize(499, 295);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Toolbar and view choice.
  TopPanel = new QFrame(this);
  TopPanel->setObjectName("TopPanel");
  TopPanel->setFixedHeight(33);
  TopPanel->setCursor(Qt::ArrowCursor);
  TopPanel->setMouseTracking(true);
  TopPanel->installEventFilter(this);
  layout->addWidget(TopPanel);

  ToolBar = new QWidget(TopPanel);
  ToolBar->setObjectName("ToolBar");
  toolLayout_ = new QHBoxLayout(ToolBar);
  toolLayout_->setContentsMargins(2, 0, 0, 0);
  toolLayout_->setSpacing(0);
  AddToolSeparator();
  TBtnAdd = MakeToolButton("TBtnAdd", 0);
  TBtnCopyRec = MakeToolButton("TBtnCopyRec", 1);
  TBtnDelete = MakeToolButton("TBtnDelete", 2);
  AddToolSeparator();
  TBtnPrint = MakeToolButton("TBtnPrint", 3);
  AddToolSeparator();
  TBtnExport = MakeToolButton("TBtnExport", 4);
  TBtnWord = MakeToolButton("TBtnWord", 5);
  TBtnExcel = MakeToolButton("TBtnExcel", 6);
  AddToolSeparator();
  TBtnDoc = MakeToolButton("TBtnDoc", 7);
  TBtnText = MakeToolButton("TBtnText", 8);
  ToolBar->move(0, 4);
  ToolBar->adjustSize();

  ViewBtn = new TMyBitBtn("Velg oversikt", "Select View", "", TopPanel);
  ViewBtn->setObjectName("ViewBtn");
  ViewBtn->SetHints("Velg andre kolonner i oversikten", "Select other columns", "");
  ViewBtn->setToolTip(Q(ViewBtn->Hint(CurrentLan == 2 ? 2 : 1)));
  ViewBtn->setGeometry(499 - 104 - 4, 4, 104, 24);
  ViewBtn->setAutoDefault(false);
  connect(ViewBtn, &QPushButton::clicked, this, [this] { ViewBtnClick(); });

  connect(TBtnAdd, &QToolButton::clicked, this, [this] { TBtnAddClick(); });
  connect(TBtnCopyRec, &QToolButton::clicked, this, [this] { TBtnCopyRecClick(); });
  connect(TBtnDelete, &QToolButton::clicked, this, [this] { TBtnDeleteClick(); });
  connect(TBtnPrint, &QToolButton::clicked, this, [this] { TBtnPrintClick(); });
  connect(TBtnExport, &QToolButton::clicked, this, [this] { TBtnExportClick(); });
  connect(TBtnWord, &QToolButton::clicked, this, [this] { TBtnWordClick(); });
  connect(TBtnExcel, &QToolButton::clicked, this, [this] { TBtnExcelClick(); });
  connect(TBtnDoc, &QToolButton::clicked, this, [this] { TBtnDocClick(); });
  connect(TBtnText, &QToolButton::clicked, this, [this] { TBtnTextClick(); });
  SetToolbarHints();

  // The grid.
  View = new TView(this);
  View->setObjectName("View");
  layout->addWidget(View, 1);

  // The row of buttons.
  MsgPanel = new QFrame(this);
  MsgPanel->setObjectName("MsgPanel");
  MsgPanel->setFixedHeight(34);
  layout->addWidget(MsgPanel);
  CloseBtn = new TMyBitBtn("&Lukk", "&Close", "", MsgPanel);
  CloseBtn->setObjectName("CloseBtn");
  CloseBtn->SetHints("Lukker oversiken", "Closes the view", "");
  CloseBtn->setGeometry(8, 4, 75, 25);
  CloseBtn->setAutoDefault(false);
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });

  // The status bar.
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(true);
  const int widths[3] = {100, 80, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusPanels[i]->setFrameShape(QFrame::Panel);
    StatusPanels[i]->setFrameShadow(QFrame::Sunken);
    StatusBar->addWidget(StatusPanels[i]);
  }
  layout->addWidget(StatusBar);

  // Rights of the current user.
  AllowAdd = CurrentUser.Level > 2;
  AllowCopy = CurrentUser.Level > 2;
  AllowDelete = CurrentUser.Level > 4;

  // The grid's request values and print layouts; its owner hooks.
  View->ViewCtl.ViewType = 0;
  View->ViewCtl.OversiktNr = 1;
  View->ViewCtl.RecMask = 1;
  View->ViewCtl.L1 = 0;
  View->ViewCtl.L2 = 0;
  View->ViewCtl.L3 = 0;
  View->ViewCtl.AStr.clear();
  View->PrintLayouts = "FWE";
  // The status line follows the grid through its signal as well, which a
  // descendant that sets the grid's owner hooks for itself cannot take away
  // (and which sorting the lines fires too).
  connect(View, &TView::StatusChanged, this, [this] { UpdateStatusBar(); });
  View->OwnerListClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    if (OnListClicked)
      OnListClicked(LineNr, Fp);
    else
      ListClicked(LineNr, Fp);
  };
  View->OwnerListDoubleClicked = [this](TView*, std::int32_t LineNr, std::int32_t Fp) {
    if (OnListDoubleClicked) OnListDoubleClicked(LineNr, Fp);
    if (!NoListOpen) ListDoubleClicked(LineNr, Fp);
  };
  View->OwnerListChanged = [this](TView*) {
    ListChanged();
    UpdateStatusBar();
  };
  View->OwnerSelChanged = [this](TView*) {
    SelectionChanged();
    UpdateStatusBar();
  };
  View->OwnerMouseWheel = [this](TView*, int Delta) { MouseWheelScroll(Delta); };
  View->OwnerReceiving = [this](TView*, std::int64_t Received, std::int64_t Total,
                                std::int64_t ElapsedMs) {
    if (ElapsedMs >= kListProgressAfterMs) StatusBar->showMessage(Q(ListProgressText(Received, Total)));
  };
  View->OwnerReceiveEnded = [this](TView*) {
    StatusBar->clearMessage();
    if (closeWhenReceived_) {
      closeWhenReceived_ = false;
      // After the code that asked for the list has finished with the form.
      QTimer::singleShot(0, this, [this] { close(); });
    }
  };
  View->OwnerOwnLine = [this](std::int32_t Table, std::int32_t Fp, std::string& Line,
                              bool& Listed) { return OwnLine(Table, Fp, Line, Listed); };
}

TViewForm::~TViewForm() {
  // The grid's hooks point at this form; nothing may reach them while the
  // children go.
  if (View) {
    View->DropCellEdit();
    View->OwnerListClicked = nullptr;
    View->OwnerListDoubleClicked = nullptr;
    View->OwnerListChanged = nullptr;
    View->OwnerSelChanged = nullptr;
    View->OwnerMouseWheel = nullptr;
    View->OwnerOwnLine = nullptr;
    disconnect(View, nullptr, this, nullptr);
  }
}

void TViewForm::SetFormName(const std::string& Name) {
  setObjectName(Q(Name));
  ViewConfigFile = SettingsFolder + "View_" + Name + ".cfg";
}

void TViewForm::SetScreenCaption(const std::string& Caption) {
  SetLanCaptions(LanString(1, Caption), LanString(2, Caption), LanString(3, Caption));
}

QToolButton* TViewForm::MakeToolButton(const char* Name, int Image) {
  auto* b = new QToolButton(ToolBar);
  b->setObjectName(Name);
  b->setFixedSize(24, 23);
  b->setAutoRaise(true);
  b->setIcon(ToolPicture(Image));
  b->setIconSize(QSize(16, 16));
  b->setFocusPolicy(Qt::NoFocus);
  toolLayout_->addWidget(b);
  return b;
}

void TViewForm::AddToolSeparator() {
  auto* s = new QFrame(ToolBar);
  s->setFrameShape(QFrame::VLine);
  s->setFrameShadow(QFrame::Sunken);
  s->setFixedSize(8, 22);
  toolLayout_->addWidget(s);
}

void TViewForm::SetToolbarHints() {
  static const ToolHint add{"Legg til ny post i databasen", "Add a new record", nullptr};
  static const ToolHint copy{"Kopier valgt post", "Copy selected record", nullptr};
  static const ToolHint del{"Slett valgte poster fra databasen", "Delete selected records",
                            "Slett valgte postar frå databasen"};
  static const ToolHint print{"Skriv ut alle eller valgte poster", "Print all or selected records",
                              "Skriv ut alle eller valgte postar"};
  static const ToolHint doc{
      "Vis dokumenter for valgt post, du kan også legge inn nye dokumenter. Antall dokumenter "
      "viser til venstre i kolonne D",
      "Show documents for the selected record, you can also add documents. Number of documents "
      "for the record is shown in the \"D\" column",
      "Vis dokumenter for valgt post, du kan også legge inn nye dokumenter. Antall dokumenter "
      "blir vist til venstre i kolonne D"};
  static const ToolHint text{
      "Ekstra side med tekst for valgt post. Poster som har ekstra text vises med en stjerne i T "
      "kolonnen helt til venstre",
      "Extra page with text for selected record. Records with extra text is indicated with an "
      "asterix in the \"T\" column",
      "Ekstra side med tekst for valgt post. Postar som har ekstra text blir vist med ei stjerne "
      "i T kolonna heilt til venstre"};
  static const ToolHint exp{"Kopier alle eller valgte linjer til utklippstavlen",
                            "Copy all or selected records to the clipboard", nullptr};
  static const ToolHint word{"Kopier alle eller valgte linjer til Word",
                             "Copy all or selected records to Word", nullptr};
  static const ToolHint excel{
      "Kopier alle eller valgte linjer til regneark (Openoffice Calc / Microsoft Excel)",
      "Copy all or selected records to spreadsheet (Openoffice Calc / Microsoft Excel)",
      "Kopier alle eller valgte linjer til regneark(Openoffice Calc / Microsoft Excel)"};
  TBtnAdd->setToolTip(HintFor(add));
  TBtnCopyRec->setToolTip(HintFor(copy));
  TBtnDelete->setToolTip(HintFor(del));
  TBtnPrint->setToolTip(HintFor(print));
  TBtnDoc->setToolTip(HintFor(doc));
  TBtnText->setToolTip(HintFor(text));
  TBtnExport->setToolTip(HintFor(exp));
  TBtnWord->setToolTip(HintFor(word));
  TBtnExcel->setToolTip(HintFor(excel));
}

// ---------------------------------------------------------------------------
// Toolbar buttons

void TViewForm::TBtnAddClick() {
  if (OnToolBtnAdd)
    OnToolBtnAdd(TBtnAdd);
  else
    DoAdd();
}

void TViewForm::TBtnDeleteClick() {
  if (!View->RequireSelection("¦Slett¦Delete¦Sletta")) return;
  if (OnToolBtnDel)
    OnToolBtnDel(TBtnDelete);
  else
    DoDelete();
}

void TViewForm::TBtnPrintClick() {
  if (View->PrintTitle.empty()) View->PrintTitle = Caption();
  if (OnToolBtnPrint)
    OnToolBtnPrint(TBtnPrint);
  else
    DoPrint();
}

void TViewForm::TBtnExportClick() {
  if (OnToolBtnCopyToClipboard)
    OnToolBtnCopyToClipboard(TBtnExport);
  else
    DoCopyToClipboard();
}

void TViewForm::TBtnWordClick() {
  if (OnToolBtnCopyToWord)
    OnToolBtnCopyToWord(TBtnWord);
  else
    DoCopyToWord();
}

void TViewForm::TBtnExcelClick() {
  if (OnToolBtnCopyToExcel)
    OnToolBtnCopyToExcel(TBtnExcel);
  else
    DoCopyToSpreadsheet();
}

void TViewForm::TBtnCopyRecClick() {
  if (!View->RequireOneSelected("¦Kopier¦Copy¦Kopier")) return;
  if (OnToolBtnCopy)
    OnToolBtnCopy(TBtnCopyRec);
  else
    DoCopyRecord();
}

void TViewForm::TBtnDocClick() {
  if (!View->RequireOneSelected("¦Dokumenter¦Documents¦Dokument")) return;
  if (OnToolBtnDoc)
    OnToolBtnDoc(TBtnDoc);
  else
    DoShowDocuments();
}

void TViewForm::TBtnTextClick() {
  if (!View->RequireOneSelected("¦Ekstra tekst¦Extra text¦Ekstra tekst")) return;
  if (OnToolBtnText)
    OnToolBtnText(TBtnText);
  else
    DoShowText();
}

// ---------------------------------------------------------------------------
// Mouse wheel, buttons on MsgPanel, filter controls, view choice

void TViewForm::MouseWheelScroll(int Delta) {
  if (Delta == 0) return;
  if (Delta > 0) {
    View->ScrollUpOne();
    View->ScrollUpOne();
  } else {
    View->ScrollDownOne();
    View->ScrollDownOne();
  }
  if (QScrollBar* bar = View->ScrollBar()) {
    const QSignalBlocker block(bar);
    bar->setValue(View->TopLine);
  }
}

TMyBitBtn* TViewForm::AddMsgButton(const std::string& Caption1, const std::string& Caption2,
                                   int Tag, int Width, int UserLevel) {
  if (LastMsgButton == nullptr) {
    for (QWidget* w : MsgPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!IsMsgPanelButton(w, MsgPanel)) continue;
      if (LastMsgButton == nullptr || w->x() > LastMsgButton->x())
        LastMsgButton = static_cast<TMyBitBtn*>(w);
    }
    if (LastMsgButton == nullptr) return nullptr;
  }
  auto* b = new TMyBitBtn(MsgPanel);
  b->setGeometry(LastMsgButton->x() + LastMsgButton->width() + MsgButtonGap, LastMsgButton->y(),
                 Width, LastMsgButton->height());
  SetAnchors(b, AnchorsOf(LastMsgButton));
  b->SetCaption1(Caption1);
  b->SetCaption2(Caption2);
  b->SetTag(Tag);
  b->SetUserLevel(UserLevel);
  b->setAutoDefault(false);
  b->SetLan(CurrentLan);
  b->show();
  LastMsgButton = b;
  return b;
}

void TViewForm::HideFilterControls() {
  int bottom = 0;
  for (QWidget* w : TopPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (TagOf(w) == 1014) {
      w->hide();
      continue;
    }
    if (!w->isHidden()) bottom = std::max(bottom, w->y() + w->height());
  }
  TopPanel->setFixedHeight(8 + std::max(29, bottom));
}

void TViewForm::ViewMenuClick(int Index) {
  {
    TIniFile ini(ViewConfigFile);
    ini.PutInt("ViewNo", Index + 1);
    ini.PutFloat("DateChanged", NowDateTime());
  }
  ChangeView(Index + 1);
}

std::int32_t TViewForm::LoadViewChoice() {
  std::error_code ec;
  if (std::filesystem::exists(LocalPath(ViewConfigFile), ec)) {
    TIniFile ini(ViewConfigFile);
    const std::int32_t viewNo = ini.GetInt("ViewNo", 1);
    const double changed = ini.GetFloat("DateChanged", 1);
    if (std::floor(changed) == std::floor(NowDateTime()) && viewNo > 0) {
      View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(viewNo);
      ViewChoiceStored = true;
    }
  }
  return View->ViewCtl.OversiktNr;
}

void TViewForm::ViewBtnClick() {
  if (viewMenu_) viewMenu_->deleteLater();
  auto* menu = new QMenu(this);
  menu->setObjectName("ViewMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const std::vector<std::string>& names = View->AlternativeViews();
  for (std::size_t i = 0; i < names.size(); ++i) {
    QAction* item = menu->addAction(Q(LanText(names[i])));
    item->setData(static_cast<int>(i));
    item->setEnabled(static_cast<int>(i) + 1 != static_cast<int>(View->ViewCtl.OversiktNr));
    const int index = static_cast<int>(i);
    connect(item, &QAction::triggered, this, [this, index] { ViewMenuClick(index); });
  }
  viewMenu_ = menu;
  const QSize size = menu->sizeHint();
  const QPoint below = ViewBtn->mapToGlobal(QPoint(ViewBtn->width() - size.width(), ViewBtn->height()));
  menu->popup(below);
}

void TViewForm::CloseBtnClick() {
  View->CloseCellEdit();
  if (OnCloseClicked) OnCloseClicked(CloseBtn);
  close();
}

std::string ListProgressText(std::int64_t Received, std::int64_t Total) {
  if (Total < 0) return LanText("¦Henter liste, venter på serveren …¦Fetching list, waiting for the server …¦Hentar liste, ventar på tenaren …");
  return LanText("¦Henter liste:¦Fetching list:¦Hentar liste:¦¦ " + IntText(static_cast<std::int32_t>(Received / 1024)) +
                 " ¦av¦of¦av¦¦ " + IntText(static_cast<std::int32_t>(Total / 1024)) + " kB");
}

void TViewForm::closeEvent(QCloseEvent* Event) {
  if (View != nullptr && View->Receiving()) {
    closeWhenReceived_ = true;
    Event->ignore();
    return;
  }
  TMyOverlappedForm::closeEvent(Event);
}

void TViewForm::UpdateStatusBar() {
  const std::int32_t count = View->LineCount();
  const std::int32_t selected = View->SelectedCount();
  std::string first;
  if (selected == 1) {
    // The one marked line is the line the user is on, also where the grid
    // has no current line (after F4 keeps only that line).
    std::int32_t line = View->CurrentLine();
    if (!View->IsSelected(line)) {
      line = -1;
      View->NextSelected(line);
    }
    first = LanText("¦Linje¦Line¦Linje¦¦ " + IntText(line + 1) + " ¦av¦of¦av¦¦ " + IntText(count));
  } else {
    first = LanText(IntText(count) + " ¦Linjer¦Lines¦Linjer");
  }
  StatusPanels[0]->setText(Q(first));
  StatusPanels[1]->setText(Q(LanText(IntText(selected) + " ¦Valgt¦Selected¦Valt")));
}

bool TViewForm::ExportCsv(const std::string& FileName) {
  return View->ExportCsv(FileName, Caption());
}

bool TViewForm::PrintToFile(const std::string& Title, std::int32_t Layout, std::int32_t Range,
                            const std::string& FileName) {
  (void)FileName;  // the print dialog names the file after the title
  View->PrintTitle = Title;
  return ViewPrintDialogToFile()(*this, Layout, Range);
}

// ---------------------------------------------------------------------------
// Actions (empty or through the grid)

void TViewForm::ChangeView(std::int32_t) {}
void TViewForm::DoAdd() {}
void TViewForm::DoCopyRecord() {}
void TViewForm::DoDelete() {}

void TViewForm::DoPrint() {
  ViewPrintDialogShow()(*this);
}

void TViewForm::DoCopyToClipboard() { View->CopyToClipboard(true); }
void TViewForm::DoCopyToWord() { View->ExportToWord(); }
void TViewForm::DoCopyToSpreadsheet() { View->ExportToSpreadsheet(); }
void TViewForm::DoShowDocuments() {}
void TViewForm::DoShowText() {}
void TViewForm::ListClicked(std::int32_t, std::int32_t) {}
void TViewForm::ListDoubleClicked(std::int32_t, std::int32_t) {}
void TViewForm::ListChanged() {}
void TViewForm::SelectionChanged() {}
bool TViewForm::OwnLine(std::int32_t, std::int32_t, std::string&, bool&) { return false; }
void TViewForm::BeforeNewRecordForm(void*) {}
void TViewForm::InitNewRecordForm(void*) {}
void TViewForm::BeforeEditForm(void*) {}
void TViewForm::EditFormCreated(TRecordEditForm*, void*) {}

bool TViewForm::PrintLine(TEntityWindow*, TEntityPrint*, std::int32_t, bool, TStrFpList*,
                          std::int32_t) {
  return false;
}

bool TViewForm::PrintLineData(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

double TViewForm::PrintLineCompact(TEntityWindow*, TEntityPrint*, std::int32_t, std::int32_t,
                                   double Y) {
  return Y;
}

bool TViewForm::PrintLineLabel(TEntityWindow*, TEntityPrint*, std::int32_t, double, double,
                               double, double) {
  return false;
}

// ---------------------------------------------------------------------------
// Showing

void TViewForm::FormShow() {
  TMyLanForm::FormShow();

  // 1-2: rights and hidden buttons.
  if (ReadOnlyView) {
    AllowAdd = false;
    AllowCopy = false;
    AllowDelete = false;
  }
  TBtnAdd->setEnabled(AllowAdd);
  TBtnCopyRec->setEnabled(AllowCopy);
  TBtnDelete->setEnabled(AllowDelete);
  TBtnDoc->setEnabled(AllowDocuments);
  TBtnAdd->setVisible(!HideAddCopy);
  TBtnCopyRec->setVisible(!HideAddCopy);
  TBtnDelete->setVisible(!HideDelete);
  TBtnDoc->setVisible(!HideDocuments);
  TBtnText->setVisible(!HideText);
  TBtnWord->setVisible(false);
  ToolBar->adjustSize();

  // 3: the width from the columns and the buttons; never so narrow that the
  // toolbar is cut off.
  if (View->TotalColumnWidth != -1) {
    int buttonsRight = 0;
    if (LastMsgButton) buttonsRight = LastMsgButton->x() + LastMsgButton->width() + MsgButtonGap;
    int clientWidth = 20 + std::max<int>(View->TotalColumnWidth, buttonsRight);
    clientWidth = std::max(clientWidth, ToolBar->x() + ToolBar->width() + 8);
    // Nor so narrow that the controls an overview adds to the top panel
    // (its filters) are cut off or lie under the view choice.
    const bool viewChoice = View->AlternativeViews().size() > 1 || ViewChoiceStored;
    // A filter row laid out by a layout gets at least the width its
    // controls ask for in this language.
    int topRight = 0;
    for (QWidget* w : TopPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w == ViewBtn || w->isHidden()) continue;
      if (w->layout()) w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
      topRight = std::max(topRight, w->x() + w->width());
    }
    clientWidth = std::max(clientWidth, topRight + 8 + (viewChoice ? ViewBtn->width() + 8 : 0));
    resize(clientWidth, height());
  }

  // The list has room for its header and two lines however tall the rows
  // of filters and figures above it are (the window grows; step 4 keeps it
  // on the screen).
  if (layout()) layout()->activate();
  const int leastList = 3 * View->RowHeight;
  if (View->isVisible() && View->height() < leastList)
    resize(width(), height() + leastList - View->height());

  // 4: inside the work area of the main form's monitor, frame included.
  int left = 0, top = 0, width = 0, height = 0;
  QWidget* main = MainForm() ? MainForm() : this;
  if (GetFormMonitorArea(main, left, top, width, height)) {
    const bool wasAdjusting = AdjustingSize();
    SetAdjustingSize(true);
    const QRect room = ClientRoomIn(this, QRect(left, top, width, height));
    FitFormToArea(this, room.left(), room.top(), room.width(), room.height(), 0);
    SetAdjustingSize(wasAdjusting);
  }

  // 5: the view choice.
  ViewBtn->setVisible(View->AlternativeViews().size() > 1 || ViewChoiceStored);
  ViewBtn->move(TopPanel->width() - ViewBtn->width() - 4, 4);

  // 6: the toolbar; a single line is chosen at once.
  ToolBar->setEnabled(true);
  if (View->LineCount() == 1) View->SelectAndClick(0);

  // 7: the buttons of MsgPanel from the left, enabled by the user's level.
  std::vector<TMyBitBtn*> buttons;
  for (QWidget* w : MsgPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (IsMsgPanelButton(w, MsgPanel)) buttons.push_back(static_cast<TMyBitBtn*>(w));
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const TMyBitBtn* a, const TMyBitBtn* b) { return a->x() < b->x(); });
  int x = 8;
  for (TMyBitBtn* b : buttons) {
    b->move(x, b->y());
    x += b->width() + 4;
    const int level = b->UserLevel();
    b->setEnabled(level >= 0 && CurrentUser.Level >= level);
  }

  // 8: the keys go to the grid from the start.
  if (QScrollBar* bar = View->ScrollBar())
    bar->setFocus();
  else
    View->setFocus();

  // 9.
  UpdateStatusBar();
}

// ---------------------------------------------------------------------------
// Keys

bool TViewForm::GridHasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == View || View->isAncestorOf(focus));
}

void TViewForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  const std::int32_t count = View->LineCount();
  const std::int32_t selected = View->SelectedCount();

  // 1: Ctrl+A toggles all and none.
  if (Key == Qt::Key_A && (Shift & Qt::ControlModifier)) {
    if (selected < count)
      View->SelectAll();
    else
      View->UnselectAll();
    Key = 0;
    return;
  }

  // 2: Delete in the grid.
  if (Key == Qt::Key_Delete && GridHasFocus() && selected > 0) {
    if (!TopPanel->isHidden() && !ToolBar->isHidden() && !TBtnDelete->isHidden() &&
        TBtnDelete->isEnabled() && AllowDelete)
      TBtnDelete->click();
    Key = 0;
    return;
  }

  // 3: F4 keeps the selected lines, F5 removes them.
  if ((Key == Qt::Key_F4 || Key == Qt::Key_F5) && selected > 0 && selected < count) {
    const bool keepSelected = Key == Qt::Key_F4;
    View->HoldUpdates();
    for (std::int32_t row = count - 1; row >= 0; --row)
      if (View->IsSelected(row) != keepSelected) View->DeleteLine(row);
    View->Lines().HeadLines = 0;
    View->Lines().FootLines = 0;
    View->ReleaseUpdatesToTop();
  }

  // 4: Enter in a memo that takes no returns opens the chosen line.
  if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && View->SelectedCount() == 1) {
    QWidget* focus = QApplication::focusWidget();
    const auto* plain = qobject_cast<QPlainTextEdit*>(focus);
    const auto* rich = qobject_cast<QTextEdit*>(focus);
    if ((plain && plain->isReadOnly()) || (rich && rich->isReadOnly())) {
      ListDoubleClicked(View->CurrentLine(), View->CurrentFp());
      Key = 0;
      return;
    }
  }

  // 5: the grid's keys, then the form's. Keys typed into an open cell
  // editor are the editor's (Enter and the arrows move it).
  if (GridHasFocus() && !View->CellEditorHasFocus()) {
    View->KeyDown(Key, Shift);
    if (Key == 0) return;
  }
  TMyLanForm::FormKeyDown(Key, Shift);
}

void TViewForm::FormKeyUp(int& Key, Qt::KeyboardModifiers Shift) { View->KeyUp(Key, Shift); }

void TViewForm::keyReleaseEvent(QKeyEvent* Event) {
  int key = Event->key();
  FormKeyUp(key, Event->modifiers());
  TMyOverlappedForm::keyReleaseEvent(Event);
}

void TViewForm::wheelEvent(QWheelEvent* Event) {
  MouseWheelScroll(Event->angleDelta().y());
  Event->accept();
}

bool TViewForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == TopPanel) {
    if (Event->type() == QEvent::Resize)
      ViewBtn->move(TopPanel->width() - ViewBtn->width() - 4, 4);
    else if (Event->type() == QEvent::MouseMove) {
      // A column resize may leave the split cursor behind.
      const QCursor* c = QApplication::overrideCursor();
      if (c && c->shape() == Qt::SplitHCursor) QApplication::restoreOverrideCursor();
    }
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TEntityViewForm

TLinkView* TViewForm::ViewGrid() { return View; }

std::int32_t TViewForm::CurrentLineFp() {
  const std::int32_t fp = View->CurrentFp();
  return fp > 0 ? fp : 0;
}

std::string TViewForm::FilterText() { return View->ViewCtl.AStr; }

#include "moc_UViewForm.cpp"
