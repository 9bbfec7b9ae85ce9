// The settlement run over the selected growers: test runs as PDF,
// printing, mailing, the accounting file, finishing (payment, archived
// statement, marks), the settlement report and extras for the next
// settlement.
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "platform/net/SmtpMail.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPayment.h"
#include "records/settlement/PaymentRecord.h"
#include "settlement/run/Avrekning.h"
#include "settlement/run/AvreknVelg.h"
#include "records/shell/ServerFunctions.h"
#include "ui/output/SettingsSmtp.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "ui/print/PrinterCheck.h"

namespace {

// The owner key and link kind under which the archive files payments.
constexpr std::int32_t kAvrDocOwnerKey = 11203;
constexpr std::uint8_t kAvrDocLinkKind = 2;

std::string AvrPad5(std::int32_t N) {
  std::string s = std::to_string(N < 0 ? 0 : N);
  if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
  return s;
}

std::string AvrPath(const std::string& Name) { return std::string(kAvreknFolder) + "/" + Name; }

// The SMTP server and the sender address of the system settings, for
// mailing the statements; false when the settings name no server or no
// plausible sender.
bool AvrMailServer(TSmtpServer& Smtp, std::string& From) {
  return SettingsSmtpServer(Smtp, From) && IsPlausibleMailAddress(From);
}

// The first line of a run's problems when the member table did not know a
// member number (the run stopped there); empty when it knew them all.
std::string AvrStopLine(const std::string& UnknownMember) {
  if (UnknownMember.empty()) return {};
  return LanText("¦Ukjent medlemsnummer¦Unknown member number¦Ukjent medlemsnummer¦¦ ") + UnknownMember +
         LanText(": ¦kjøringen stoppet her¦the run stopped here¦køyringa stoppa her¦¦") + "\n";
}

// The lines of a run's problems that name growers: settlements not
// fetched, statements not mailed, statements not filed.
std::string AvrGrowerProblems(const std::string& NotFetched, const std::string& NotMailed,
                              const std::string& NotArchived) {
  std::string lines;
  if (!NotFetched.empty())
    lines += LanText("¦Avregningen kunne ikke hentes for¦The settlement could not be fetched for¦Avrekninga "
                     "kunne ikkje hentast for¦¦ ") +
             NotFetched + "\n";
  if (!NotMailed.empty())
    lines += LanText("¦E-post ble ikke sendt¦E-mail not sent¦E-post vart ikkje sendt¦¦: ") + NotMailed + "\n";
  if (!NotArchived.empty())
    lines += LanText("¦Avregningen ble ikke arkivert, PDF ligger i AVREKNING¦The statement was not filed in "
                     "the archive, the PDF stays in AVREKNING¦Avrekninga vart ikkje arkivert, PDF ligg i "
                     "AVREKNING¦¦: ") +
             NotArchived + "\n";
  return lines;
}

}  // namespace

// Restores the process's current folder when the run leaves (mail and
// archive dialogs may change it).
struct TAvrFolderKeeper {
  QString folder = QDir::currentPath();
  ~TAvrFolderKeeper() { QDir::setCurrent(folder); }
  void Restore() const { QDir::setCurrent(folder); }
};

// One grower's settlement within a run, as the run's modes use it.
struct TAvrGrower {
  TAvrekning& A;
  const TMedlemRecord& Member;
  std::int32_t SettlementNo;
  std::int32_t MemberNo;
  std::string MemberName;
  std::string DeliveryNo;
  std::string Title;
};

std::string AvreknReportFileName(std::int32_t FirstNo, std::int32_t LastNo) {
  return "SamleListe_" + AvrPad5(FirstNo) + "-" + AvrPad5(LastNo) + ".PDF";
}

std::string AvreknPdfFileName(std::int32_t SettlementNo, std::int32_t MemberNo) {
  return AvrPad5(SettlementNo) + " - " + std::to_string(MemberNo) + ".PDF";
}

std::string AvreknPricePartCaption(int Part, const std::string& SettingsName) {
  // The built-in titles the system settings offer for the additions.
  static const char* const kBuiltIn[] = {"¦Økologisk¦Ecological¦Økologisk¦¦",
                                         "¦Historisk¦Historical¦Historisk¦¦",
                                         "¦Premium¦Premium¦Premium¦¦",
                                         "¦EgenFrakt¦OwnDelivery¦EgenFrakt¦¦"};
  const std::string name = TrimText(SettingsName);
  if (!name.empty()) {
    const std::string folded = UpperText(name);
    for (const char* title : kBuiltIn)
      for (std::uint16_t lan = 1; lan <= 3; ++lan)
        if (UpperText(LanString(lan, title)) == folded) return title;
    return name;
  }
  switch (Part) {
    case 1: return kBuiltIn[0];
    case 2: return kBuiltIn[2];
    case 3: return kBuiltIn[1];
    default: return "¦Tillegg¦Addition¦Tillegg¦¦ " + std::to_string(Part);
  }
}

std::vector<std::string> AvreknMailAddresses(const std::string& Field) {
  std::vector<std::string> out;
  std::string rest = Field;
  while (!rest.empty()) {
    const auto semi = rest.find(';');
    const std::string piece = TrimText(rest.substr(0, semi));
    rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    if (IsPlausibleMailAddress(piece)) out.push_back(piece);
  }
  return out;
}

THookSlot<bool(TPrint& Document)>& AvreknPrinterSink() {
  static THookSlot<bool(TPrint&)> slot("AvreknPrinterSink", [](TPrint& Doc) {
    Doc.Document->PrinterIndex = -1;  // the workstation's default printer
    return Doc.Document->Print();
  });
  return slot;
}

bool TAvreknVelg::StatementDocument(TAvrekning& Avrekning, std::int32_t SettlementNo,
                                    const std::string& Title, const std::string& PdfFile) {
  auto doc = std::make_unique<TPrint>(nullptr);
  doc->Title = Title;
  doc->Document->Title = QString::fromStdString(Title);
  doc->Document->OutputChannel = TAllBoxOutput::None;
  doc->UseDefaultPrinterA4();
  if (!doc->StartDoc()) return false;
  Avrekning.PrintFull(SettlementNo, Title, *doc);
  if (!doc->FinishDoc()) return false;
  if (!PdfFile.empty()) return doc->Document->SavePdf(QString::fromStdString(LocalPath(PdfFile)));
  return AvreknPrinterSink()(*doc);
}

std::string TAvreknVelg::RunMessage(const TMedlemRecord& Member) const {
  std::string text;
  if ((RMsgSalgsOrg->isChecked() || RMsgBoth->isChecked()) && dBFK) {
    auto code = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(code.get()), 0, sizeof(TFKRecord));
    const std::string org = TrimText(Member.SalgsOrg.get());
    if (!org.empty() && dBFK->GetCode("SS", org, code.get())) text = code->Str440.get();
  }
  if (RMsgBoth->isChecked() || RMsgText->isChecked()) {
    std::string file;
    if (LoadStrFromFile(kAvreknTextFile, file)) text += (text.empty() ? "" : "\r\n") + file;
  }
  return text;
}

void TAvreknVelg::FillPayment(const TAvrekning& A, const TMedlemRecord& M, TPaymentRecord& P) const {
  if (dBPayment)
    dBPayment->InitRecord(&P);
  else
    std::memset(static_cast<void*>(&P), 0, sizeof P);
  const bool akonto = CAkonto->isChecked();
  const std::string group = Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  P.PaymentType = akonto ? PaymentKind::AKonto : PaymentKind::Settlement;
  P.AKonto = akonto ? 1 : 0;
  P.Dato = DAvrek->GetDayNumber();
  P.BankDato = DBank->GetDayNumber();
  P.AvrekNr = A.AvrekningNr;
  P.MedlemFp = M.Header.RecNo;
  P.MedlemNr = M.MedlemsNr;
  P.Navn.set(Utf8Left(TrimText(M.EtterNavn.get()) + " " + TrimText(M.ForNavn.get()), 60));
  P.HovedGruppe.set(group);
  const std::int32_t account = AccAccountNo(M.MedlemsNr, M.ReknskapLevNr);
  P.RekKonto = account;
  P.RekKontoGjeld = account;
  P.RekKontoForskudd = account;
  P.Tittel.set(Utf8Left(TrimText(ETittel->GetStr()) + " " + std::to_string(M.MedlemsNr) + "_" +
                            AvrPad5(A.AvrekningNr) + " " + group,
                        60));
  P.FruktMvaProsent = A.MvaProsentLevert;
  P.FruktMvaKode.set(Utf8Left(A.FruktMvaKode, 6));
  P.FruktMvaKonto.set(Utf8Left(A.FruktKonto, 6));
  P.KgHeimepakka = A.KgHeimepakka;
  P.KgSortert = A.KgSortert;
  P.Ifco = A.KrEmballasje();
  P.MvaIfco = A.MvaEmballasje();
  P.Tillegg = A.KrTillegg();
  P.MvaTillegg = A.MvaTillegg();
  if (akonto) {
    P.AKontoUtBetalt = A.Utbetalt();
    P.SumUtbetalt = A.Utbetalt();
  } else {
    P.Heimepakka = A.KrHeimepakka;
    P.Sortert = A.KrSortert;
    P.MvaLevering = A.MvaLevert();
    P.Trekk = A.KrTrekk();
    P.MvaTrekk = A.MvaTrekk();
    P.AkontoBrukt = A.AkontoTrukket();
    P.GjeldBrukt = A.GjeldTrukket();
    P.SumUtbetalt = A.Utbetalt();
  }
  const int lines = std::min<int>(PaymentTrekkLines, A.AntTrekk());
  for (int i = 0; i < lines; ++i) {
    const TAvreknTrekk& t = A.Trekk[static_cast<std::size_t>(i)];
    TPaymentTrekkLine& l = P.TrekkLinjer[i];
    l.TrekkId = t.TrekkId;
    l.Tittel.set(t.Navn.get());
    l.TrekkType = t.TrekkType;
    l.GrunnlagType = static_cast<std::int16_t>(t.GrunnlagKind & 0xFFFF);
    l.Sats = t.Sats;
    l.GrunnlagKr = t.BaseKr;
    l.GrunnlagKg = t.BaseKg;
    l.Beloep = t.Beloep;
    l.Mva = t.Mva;
    l.MvaKode.set(Utf8Left(t.MvaKode.get(), 6));
    l.Konto.set(Utf8Left(t.Konto.get(), 6));
    l.MvaProsent = t.MvaProsent;
    l.ErTillegg = t.Tillegg;
  }
  static_assert(sizeof P.IfcoLinjer == sizeof A.Header.Emballasje);
  std::memcpy(P.IfcoLinjer, A.Header.Emballasje, sizeof P.IfcoLinjer);
  const std::string under = Utf8ToCp1252(UnderGruppeTekst(","));
  std::memset(P.Undergrupper, 0, sizeof P.Undergrupper);
  std::memcpy(P.Undergrupper, under.data(), std::min<std::size_t>(under.size(), 511));
}

// The state of one settlement run, from its start to its closing message.
struct TAvrRun {
  std::int32_t Mode = 0;
  TAvreknParam Param{};
  std::int32_t Selected = 0;
  std::string Group;
  bool ByDelivery = false;
  TAvrFolderKeeper Folder;
  std::int32_t FirstNo = 0, LastNo = 0;
  std::string UnknownMember, NotFetched, NotArchived, NotMailed;
  // Why the printer did not take a statement, found once for the run.
  std::string PrinterWhy;
  // Statements the printer did not take, gathered in one document.
  std::unique_ptr<TPrint> Unprinted;
  std::vector<std::string> UnprintedNames;
  TPrint* Shared = nullptr;  // modes 1, 2, 7: one document for the run
  std::string Accounting;
  TdBForm* Extras = nullptr;
  double RowY = 0, FirstRow = 0;
  std::unique_ptr<TAvrekning> Blank;  // the report's header, rules and totals
  // The SMTP server of the system settings (mode 5).
  TSmtpServer Smtp;
  std::string MailFrom;
  bool SmtpReady = false;
};

void TAvreknVelg::RunSettlement(std::int32_t Mode) {
  CreateDirPath(kAvreknFolder);
  TAvrRun run;
  RunDone = RunMarked = RunPrinted = RunMailed = 0;
  RunProblems.clear();
  RunFile.clear();
  totals_ = TAvreknSums{};
  run.Mode = Mode;
  FillAvreknParam(run.Param);
  run.Param.Modus = Mode;
  run.Selected = View1->SelectedCount();
  run.Group = Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
  if (!StartRun(run)) return;

  run.ByDelivery = CByDelivery->isChecked();
  bool stopped = false;
  std::int32_t line = -1;
  while (View1->NextSelected(line)) {
    if (!SettleGrower(run, line)) {
      stopped = true;
      break;
    }
  }

  if (!stopped) {
    FinishRun(run);
  } else if (run.Shared) {
    // A stopped run shows no print window.
    run.Shared->deleteLater();
  }
  if (run.Unprinted) OfferUnprinted(run);

  RunProblems = AvrStopLine(run.UnknownMember) + RunProblems +
                AvrGrowerProblems(run.NotFetched, run.NotMailed, run.NotArchived);
  LInfo->setText(QString());
  run.Folder.Restore();
  if (!RunProblems.empty()) LanMessageDlg(this, RunProblems, TMsgDlgType::Warning, mbOK);
}

// What the run's mode needs before the first grower: the shared document,
// the accounting file's header, the report's header, the extra-deduction
// list, the mail server. False for a mode the run does not know.
bool TAvreknVelg::StartRun(TAvrRun& R) {
  switch (R.Mode) {
    case 1:
    case 2:
      R.Shared = TPrint::StartReport(this, TrimText(ETittel->GetStr()), false, "");
      break;
    case 3:
      askOnClose_ = true;
      if (dBPayment) dBPayment->ExportHeader(R.Accounting);
      break;
    case 4:
    case 5:
      askOnClose_ = true;
      break;
    case 6:
      askOnClose_ = false;
      break;
    case 7: {
      const std::string title =
          (laast_ ? LanText("¦Avregning¦Payment¦Avrekning¦¦: ") : LanText("¦Prøve-Avregning¦TestPayment¦Prøve-Avrekning¦¦: ")) +
          TrimText(ETittel->GetStr());
      R.Shared = TPrint::StartReport(this, title, true, "");
      if (R.Shared) {
        R.Blank = std::make_unique<TAvrekning>(R.Param);
        R.RowY = R.Shared->PrintHeader() - 1;
        R.FirstRow = R.RowY;
        R.Blank->PrintListe(this, -1, R.RowY, 0, 0, *R.Shared);
      }
      break;
    }
    case 8:
      if (dBAvreknExtra) {
        R.Extras = TdBForm::CreateForRecord(this, dBAvreknExtra, 1, 0);
        if (R.Extras) {
          R.Extras->move(x() + 100, QWidget::y() + 160);
          R.Extras->show();
        }
      }
      break;
    default:
      return false;
  }

  if (R.Mode == 5) {
    R.SmtpReady = AvrMailServer(R.Smtp, R.MailFrom);
    if (!R.SmtpReady)
      RunProblems += LanText("¦SMTP-tjener eller avsenderadresse mangler i systemoppsettet: alt skrives "
                             "ut¦No SMTP server or sender address in the system settings: everything is "
                             "printed¦SMTP-tenar eller avsendaradresse manglar i systemoppsettet: alt blir skrive "
                             "ut¦¦") +
                     "\n";
  }
  return true;
}

// A statement the printer did not take: the grower and why.
std::string TAvreknVelg::NotPrintedLine(TAvrRun& R, const std::string& MemberName) {
  if (R.PrinterWhy.empty()) {
    const TPrinterProblem problem = FindPrinterProblem(-1);
    R.PrinterWhy = problem == TPrinterProblem::None
                       ? LanText("¦Skriveren tok ikke imot utskriften.¦The printer did not take the printout.¦Skrivaren "
                                 "tok ikkje imot utskrifta.¦¦")
                       : LanText(PrinterProblemText(problem));
  }
  return LanText("¦Kunne ikke skrive ut¦Could not print¦Kunne ikkje skriva ut¦¦ ") + MemberName + ": " + R.PrinterWhy +
         "\n";
}

// Statements on paper go one by one to the default printer. From the first
// one the printer does not take, the rest of the run's statements are not
// tried on it again but gathered in one document; at the end of the run the
// user is asked once, with the reason, whether to send it, see it in the
// preview or save it as one PDF file.
void TAvreknVelg::StatementOnPaper(TAvrRun& R, TAvrekning& A, std::int32_t SettlementNo, const std::string& Title,
                                   const std::string& MemberName) {
  if (!R.Unprinted) {
    if (StatementDocument(A, SettlementNo, Title, "")) {
      ++RunPrinted;
      return;
    }
    R.Unprinted = std::make_unique<TPrint>(this);
    R.Unprinted->Title = TrimText(ETittel->GetStr());
    if (TrimText(R.Unprinted->Title).empty()) R.Unprinted->Title = Title;
    R.Unprinted->Document->Title = QString::fromStdString(R.Unprinted->Title);
    R.Unprinted->Document->OutputChannel = TAllBoxOutput::Display;
    R.Unprinted->UseDefaultPrinterA4();
    if (!R.Unprinted->StartDoc()) {
      R.Unprinted.reset();
      RunProblems += NotPrintedLine(R, MemberName);
      return;
    }
  } else {
    R.Unprinted->NewPage();
  }
  A.PrintFull(SettlementNo, Title, *R.Unprinted);
  R.UnprintedNames.push_back(MemberName);
}

// One grower of the run: the member, the settlement fetched from the
// server, then what the mode does with it. False when the member table does
// not know the line's member, which stops the run.
bool TAvreknVelg::SettleGrower(TAvrRun& R, std::int32_t Line) {
  const std::int32_t settlementNo = LineSettlementNo(Line);
  const std::int32_t memberNo = LineMemberNo(Line);
  const std::string deliveryNo = TrimText(View1->Cell(Line, 1));
  std::int32_t memberFp = 0;
  if (!dBMedlem || !dBMedlem->FindMedlemFpByNr(memberNo, memberFp) || memberFp <= 0) {
    R.UnknownMember = std::to_string(memberNo);
    return false;
  }
  if (R.FirstNo == 0) R.FirstNo = settlementNo;
  R.LastNo = std::max(R.LastNo, settlementNo);
  auto member = std::make_unique<TMedlemRecord>();
  std::memset(static_cast<void*>(member.get()), 0, sizeof(TMedlemRecord));
  if (!dBMedlem->GetRecord(memberFp, member.get())) return true;
  ++RunDone;
  LInfo->setText(QString::fromStdString(LanText("¦Avregner¦Paying¦Avreknar¦¦ ") + std::to_string(RunDone) +
                                        LanText(" ¦av¦of¦av¦¦ ") + std::to_string(R.Selected)));

  TAvreknParam p = R.Param;
  p.MedlemFp = memberFp;
  p.LeveringRef = R.ByDelivery ? View1->LineTag(Line) : 0;
  p.BareDatoUtAvLager = 0;
  auto a = std::make_unique<TAvrekning>(p);
  a->SetAvrekningDato(DAvrek->GetDayNumber());
  a->SetBankDato(DBank->GetDayNumber());
  a->AvregnPaller = avregnPaller_;
  a->HovedGruppe = R.Group;
  a->AvrekningNr = settlementNo;
  const std::string message = RunMessage(*member);
  MNote->SetText(message);
  noteChanged_ = false;
  a->Melding = MNote->Text();
  if (CAkonto->isChecked()) {
    if (EKrPrKg->GetFloat() > 0) {
      a->SetKrPrKg(EKrPrKg->GetFloat());
      a->SetKgGrunnlag(View1->CellFloat(Line, 4));
    }
    if (EKrSum->GetFloat() > 0) a->SetFastSum(EKrSum->GetFloat());
  }
  const std::string memberName = std::to_string(memberNo) + " " + TrimText(member->EtterNavn.get());
  if (!Fetch(*a)) {
    // The grower is named and the run goes on with the next one; what
    // could not be fetched is never printed as a statement, finished or
    // counted.
    R.NotFetched += (R.NotFetched.empty() ? "" : ", ") + memberName;
    --RunDone;
    return true;
  }
  totals_ += a->Sums();

  TAvrGrower g{*a, *member, settlementNo, memberNo, memberName, deliveryNo, {}};
  if (CSortLevUpdateOnly->isChecked())
    g.Title = "TEST ONLY - FOR INTERNAL USE";
  else if (settlementNo == 0)
    g.Title = LanText("¦Prøveavregning¦Test payment¦Prøveavrekning¦¦");
  else
    g.Title = TrimText(ETittel->GetStr()) + " Nr " + std::to_string(settlementNo);
  OutputGrower(R, g);
  return true;
}

// What the run's mode does with one grower's settlement.
void TAvreknVelg::OutputGrower(TAvrRun& R, TAvrGrower& G) {
  TAvrekning& a = G.A;
  switch (R.Mode) {
    case 1:
    case 2:
      if (R.Shared) {
        if (RunDone > 1) R.Shared->NewPage();
        if (R.Mode == 1)
          a.PrintFull(G.SettlementNo, G.Title, *R.Shared);
        else
          a.PrintFullMedFeil(G.SettlementNo, G.Title, *R.Shared);
      }
      break;
    case 3: {
      auto pay = std::make_unique<TPaymentRecord>();
      FillPayment(a, G.Member, *pay);
      std::string text;
      if (dBPayment) text = TdBPayment::ExportPaymentText(*pay, G.Member, dBPayment->ExportVoucherType);
      R.Accounting += text;
      break;
    }
    case 4:
      StatementOnPaper(R, a, G.SettlementNo, G.Title, G.MemberName);
      break;
    case 5:
      MailStatement(R, G);
      break;
    case 6:
      if (CSortLevUpdateOnly->isChecked())
        RunMarked +=
            a.LockAvrekning(G.SettlementNo, 0, DAvrek->GetDayNumber(), true, CAkonto->isChecked(), R.ByDelivery);
      else
        PayAndMark(R, G);
      break;
    case 7:
      if (R.Shared) {
        if (R.RowY + 10 >= R.Shared->PrintableHeight()) {
          a.PrintListe(this, -2, R.RowY, R.FirstRow, R.RowY, *R.Shared);
          R.Shared->NewPage();
          R.RowY = R.Shared->PrintHeader() - 1;
          R.FirstRow = R.RowY;
          a.PrintListe(this, -1, R.RowY, 0, 0, *R.Shared);
        }
        a.PrintListe(this, G.SettlementNo, R.RowY, 0, 0, *R.Shared);
      }
      break;
    case 8:
      if (R.Extras) a.LagEkstraTrekk(R.Extras->View, trekkFp_);
      break;
  }
}

// Mode 5: the statement as a PDF mailed to each of the grower's addresses;
// on paper when he has no plausible address or the last send failed.
void TAvreknVelg::MailStatement(TAvrRun& R, TAvrGrower& G) {
  const std::string pdfName = AvreknPdfFileName(G.SettlementNo, G.MemberNo);
  const std::string pdfPath = AvrPath(pdfName);
  if (!StatementDocument(G.A, G.SettlementNo, G.Title, pdfPath)) {
    RunProblems += LanText("¦PDF kunne ikke lages¦The PDF could not be made¦PDF kunne ikkje lagast¦¦: ") +
                   G.MemberName + "\n";
    return;
  }
  bool attempted = false, lastSent = false;
  if (R.SmtpReady) {
    for (const std::string& to : AvreknMailAddresses(G.Member.EMail.get())) {
      attempted = true;
      TSmtpMessage msg;
      msg.From = R.MailFrom;
      msg.To = {to};
      msg.Subject = G.Title;
      msg.Body = G.Title + "\r\n" + LanText("¦Hilsen¦Regards¦Helsing¦¦ ") + TrimText(CurrentUser.Name.get());
      TSmtpAttachment att;
      att.Path = LocalPath(pdfPath);
      att.FileName = pdfName;
      msg.Attachments.push_back(att);
      std::string why;
      lastSent = SendSmtpMail(R.Smtp, msg, why);
      if (!lastSent) R.NotMailed += (R.NotMailed.empty() ? "" : ", ") + G.MemberName + " <" + to + ">: " + why;
      LInfo->setText(QDir::currentPath());
      R.Folder.Restore();
    }
  }
  if (attempted && lastSent) {
    ++RunMailed;
  } else {
    StatementOnPaper(R, G.A, G.SettlementNo, G.Title, G.MemberName);
  }
  LInfo->setText(QString::fromStdString("Avreknar " + std::to_string(RunMailed + RunPrinted) + " av " +
                                        std::to_string(R.Selected) + " (Email=" + std::to_string(RunMailed) +
                                        ", Utskrift=" + std::to_string(RunPrinted) + ")"));
}

// Mode 6: the payment stored, the statement archived with it, then the
// grower's records marked as settled. Without its payment the grower is not
// finished: nothing is marked, and the grower is named.
void TAvreknVelg::PayAndMark(TAvrRun& R, TAvrGrower& G) {
  auto pay = std::make_unique<TPaymentRecord>();
  FillPayment(G.A, G.Member, *pay);
  SetRecChangeFlags(1, *pay);
  if (!dBPayment || !dBPayment->WriteRecord(pay.get()) || pay->Header.RecNo <= 0) {
    RunProblems += LanText("¦Betalingen kunne ikke lagres¦The payment could not be stored¦Betalinga kunne "
                           "ikkje lagrast¦¦: ") +
                   G.MemberName + "\n";
    return;
  }
  if (!ArchiveStatement(R, G, *pay))
    R.NotArchived += (R.NotArchived.empty() ? "" : ", ") + G.MemberName;
  RunMarked += G.A.LockAvrekning(G.SettlementNo, pay->Header.RecNo, DAvrek->GetDayNumber(), false,
                                 CAkonto->isChecked(), R.ByDelivery);
  if (G.A.FailedMarks > 0)
    RunProblems += G.MemberName + ": " + std::to_string(G.A.FailedMarks) + " " +
                   LanText("¦merker kunne ikke skrives¦marks could not be written¦merke kunne ikkje "
                           "skrivast¦¦") +
                   (G.A.FailedMarkText.empty() ? "" : " (" + G.A.FailedMarkText + ")") + "\n";
}

// The statement as a PDF in the document archive, under
// \AVREKNING\<member> AVREKNING\<year>, linked to its payment. True when it
// was stored and linked.
bool TAvreknVelg::ArchiveStatement(TAvrRun& R, TAvrGrower& G, const TPaymentRecord& Pay) {
  const std::string pdfName = AvreknPdfFileName(G.SettlementNo, G.MemberNo);
  const std::string pdfPath = AvrPath(pdfName);
  const bool pdf = StatementDocument(G.A, G.SettlementNo, G.Title, pdfPath);
  bool archived = false;
  if (pdf && dbDoc && dbDocIdx) {
    auto doc = std::make_unique<TDocRecord>();
    dbDoc->InitNewRecord("", doc.get(), nullptr);
    const std::string user = TrimText(CurrentUser.Name.get());
    doc->Header.ChangedBy.set(Utf8Left(user, 16));
    doc->RegisteredBy.set(Utf8Left(user, 40));
    doc->ChangedBy.set(Utf8Left(user, 40));
    doc->FileSize = FileByteSize(pdfPath);
    doc->Registered = NowDateTime();
    doc->Changed = TodayDayNumber();
    std::string docTitle = Pay.Tittel.get();
    if (R.ByDelivery) docTitle += "_" + G.DeliveryNo;
    doc->Tittel.set(Utf8Left(docTitle, 60));
    doc->Userfn.set(Utf8Left(pdfName, 160));
    int yy = 0, mm = 0, dd = 0;
    DecodeDateValue(DAvrek->GetDayNumber(), yy, mm, dd);
    std::int32_t node = 0;
    const std::string nodePath =
        "\\AVREKNING\\" + std::to_string(G.MemberNo) + " AVREKNING\\" + std::to_string(yy);
    if (dbDoc->FindNodeByPath(nodePath, true, "", node) && node > 0) {
      doc->ParentFp = node;
      const std::string serverName = TdbDoc::NewServerFileName();
      doc->ServerFileName.set(serverName);
      if (dbDoc->UploadDocFile(dynamic_cast<TEntityWindow*>(this), pdfPath, serverName) &&
          dbDoc->WriteRecord(doc.get()) && doc->Header.RecNo > 0) {
        TDocIdxRecord link;
        dbDocIdx->InitRecord(&link);
        link.OwnerFp = Pay.Header.RecNo;
        link.DocFp = doc->Header.RecNo;
        link.OwnerDocKey = kAvrDocOwnerKey;
        link.LinkKind = kAvrDocLinkKind;
        archived = dbDocIdx->WriteRecord(&link);
      }
    }
    R.Folder.Restore();
  }
  return archived;
}

// What the run's mode does after the last grower: the shared document
// shown, the accounting file written, the marks counted, the report's
// totals printed and saved.
void TAvreknVelg::FinishRun(TAvrRun& R) {
  switch (R.Mode) {
    case 1:
    case 2:
      if (R.Shared) {
        R.Shared->FinishDoc();
        R.Shared->show();
      }
      break;
    case 3: {
      std::string footer;
      if (dBPayment) dBPayment->ExportFooter(footer);
      if (TrimText(R.Accounting).empty()) {
        LanMessageDlg(this, "¦Ingen data¦No data¦Ingen data¦¦", TMsgDlgType::Information, mbOK);
        break;
      }
      R.Accounting += footer;
      const bool txt = AccountingType == kAccVismaGlobal || AccountingType == kAccVismaBusiness;
      const std::string name = "Avrekning " + FileStampText(false, false) + (txt ? ".txt" : ".csv");
      RunFile = AvrPath(name);
      if (!SaveStrToFile(PaymentExportFileBytes(R.Accounting), RunFile)) {
        RunProblems += LanText("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skriva¦¦ ") + RunFile + "\n";
        RunFile.clear();
      } else {
        ShowInExplorer(LocalPath(RunFile));
      }
      break;
    }
    case 6:
      LanMessageDlg(this,
                    LanText("¦Markert¦Marked¦Markert¦¦ ") + std::to_string(RunMarked) +
                        LanText(" ¦leveringer som avregnet¦deliveries as payed¦leveringar som avrekna¦¦"),
                    TMsgDlgType::Information, mbOK);
      if (savedFirstDay_ > 0) Date1->SetDayNumber(savedFirstDay_);
      leveringRef_ = 0;
      LagMedlemListe();
      break;
    case 7:
      if (R.Shared) FinishReport(R);
      break;
    case 8:
      if (R.Extras && R.Extras->View) R.Extras->View->update();
      break;
    default:
      break;
  }
}

// The settlement report's totals line and closing rules, saved as its PDF.
void TAvreknVelg::FinishReport(TAvrRun& R) {
  TPrint& shared = *R.Shared;
  if (RunDone > 0) {
    if (!R.Blank) R.Blank = std::make_unique<TAvrekning>(R.Param);
    TAvrekning& t = *R.Blank;
    if (R.RowY + 22 >= shared.PrintableHeight()) {
      t.PrintListe(this, -2, R.RowY, R.FirstRow, R.RowY, shared);
      shared.NewPage();
      R.RowY = shared.PrintHeader();
      R.FirstRow = R.RowY;
    }
    R.RowY += 0.5;
    shared.DrawLine(0, R.RowY, shared.PrintableWidth(), R.RowY, 0);
    t.PrintListe(this, -3, R.RowY, 0, 0, shared, &totals_);
    t.PrintListe(this, -2, R.RowY, R.FirstRow, R.RowY, shared);
  }
  shared.FinishDoc();
  RunFile = AvrPath(AvreknReportFileName(R.FirstNo, R.LastNo));
  if (!shared.Document->SavePdf(QString::fromStdString(LocalPath(RunFile)))) {
    RunProblems += LanText("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skriva¦¦ ") + RunFile + "\n";
    RunFile.clear();
  }
  shared.show();
}

// Asked once for the whole run: the statements the printer did not take.
void TAvreknVelg::OfferUnprinted(TAvrRun& R) {
  R.Unprinted->FinishDoc();
  R.Unprinted->Document->PrinterIndex = -1;  // the workstation's default printer
  switch (R.Unprinted->PrintOrOffer(this)) {
    case TPrint::TPrinterOutcome::Printed:
      RunPrinted += static_cast<std::int32_t>(R.UnprintedNames.size());
      break;
    case TPrint::TPrinterOutcome::Previewed: {
      // The preview stays until the user closes it.
      TPrint* window = R.Unprinted.release();
      window->OnPrintClose = [](TPrint*, TCloseAction& Action) { Action = TCloseAction::Free; };
      break;
    }
    case TPrint::TPrinterOutcome::SavedAsPdf:
      break;
    case TPrint::TPrinterOutcome::Cancelled:
      for (const std::string& name : R.UnprintedNames) RunProblems += NotPrintedLine(R, name);
      break;
  }
}
