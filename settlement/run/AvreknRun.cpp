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

// Restores the process's current folder when the run leaves (mail and
// archive dialogs may change it).
struct TAvrFolderKeeper {
  QString folder = QDir::currentPath();
  ~TAvrFolderKeeper() { QDir::setCurrent(folder); }
  void Restore() const { QDir::setCurrent(folder); }
};

}  // namespace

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

void TAvreknVelg::RunSettlement(std::int32_t Mode) {
  CreateDirPath(kAvreknFolder);
  TAvrFolderKeeper folder;
  RunDone = RunMarked = RunPrinted = RunMailed = 0;
  RunProblems.clear();
  RunFile.clear();
  totals_ = TAvreknSums{};
  std::int32_t firstNo = 0, lastNo = 0;
  std::string unknownMember, notFetched, notArchived, notMailed;
  // A statement the printer did not take names the grower and why, the
  // reason found once for the run.
  std::string printerWhy;
  const auto notPrinted = [&printerWhy](const std::string& MemberName) {
    if (printerWhy.empty()) {
      const TPrinterProblem problem = FindPrinterProblem(-1);
      printerWhy = problem == TPrinterProblem::None
                       ? LanText("¦Skriveren tok ikke imot utskriften.¦The printer did not take the printout.¦Skrivaren "
                                 "tok ikkje imot utskrifta.¦¦")
                       : LanText(PrinterProblemText(problem));
    }
    return LanText("¦Kunne ikke skrive ut¦Could not print¦Kunne ikkje skriva ut¦¦ ") + MemberName + ": " + printerWhy +
           "\n";
  };

  TAvreknParam param;
  FillAvreknParam(param);
  param.Modus = Mode;
  const std::int32_t selected = View1->SelectedCount();
  const std::string group = Utf8Left(TrimText(FKHovedGruppe->Text()), 30);

  // Statements on paper go one by one to the default printer. From the
  // first one the printer does not take, the rest of the run's statements
  // are not tried on it again but gathered in one document; at the end of
  // the run the user is asked once, with the reason, whether to send it,
  // see it in the preview or save it as one PDF file.
  std::unique_ptr<TPrint> unprinted;
  std::vector<std::string> unprintedNames;
  const auto onPaper = [&](TAvrekning& A, std::int32_t SettlementNo, const std::string& Title,
                           const std::string& MemberName) {
    if (!unprinted) {
      if (StatementDocument(A, SettlementNo, Title, "")) {
        ++RunPrinted;
        return;
      }
      unprinted = std::make_unique<TPrint>(this);
      unprinted->Title = TrimText(ETittel->GetStr());
      if (TrimText(unprinted->Title).empty()) unprinted->Title = Title;
      unprinted->Document->Title = QString::fromStdString(unprinted->Title);
      unprinted->Document->OutputChannel = TAllBoxOutput::Display;
      unprinted->UseDefaultPrinterA4();
      if (!unprinted->StartDoc()) {
        unprinted.reset();
        RunProblems += notPrinted(MemberName);
        return;
      }
    } else {
      unprinted->NewPage();
    }
    A.PrintFull(SettlementNo, Title, *unprinted);
    unprintedNames.push_back(MemberName);
  };
  TPrint* shared = nullptr;  // modes 1, 2, 7: one document for the run
  std::string accounting;
  TdBForm* extras = nullptr;
  double rowY = 0, firstRow = 0;
  std::unique_ptr<TAvrekning> blank;  // the report's header, rules and totals
  switch (Mode) {
    case 1:
    case 2:
      shared = TPrint::StartReport(this, TrimText(ETittel->GetStr()), false, "");
      break;
    case 3:
      askOnClose_ = true;
      if (dBPayment) dBPayment->ExportHeader(accounting);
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
      shared = TPrint::StartReport(this, title, true, "");
      if (shared) {
        blank = std::make_unique<TAvrekning>(param);
        rowY = shared->PrintHeader() - 1;
        firstRow = rowY;
        blank->PrintListe(this, -1, rowY, 0, 0, *shared);
      }
      break;
    }
    case 8:
      if (dBAvreknExtra) {
        extras = TdBForm::CreateForRecord(this, dBAvreknExtra, 1, 0);
        if (extras) {
          extras->move(x() + 100, QWidget::y() + 160);
          extras->show();
        }
      }
      break;
    default:
      return;
  }

  // The SMTP server of the system settings (mode 5).
  TSmtpServer smtp;
  std::string mailFrom;
  bool smtpReady = false;
  if (Mode == 5) {
    smtpReady = AvrMailServer(smtp, mailFrom);
    if (!smtpReady)
      RunProblems += LanText("¦SMTP-tjener eller avsenderadresse mangler i systemoppsettet: alt skrives "
                             "ut¦No SMTP server or sender address in the system settings: everything is "
                             "printed¦SMTP-tenar eller avsendaradresse manglar i systemoppsettet: alt blir skrive "
                             "ut¦¦") +
                     "\n";
  }

  const bool byDelivery = CByDelivery->isChecked();
  bool stopped = false;
  std::int32_t line = -1;
  while (View1->NextSelected(line)) {
    const std::int32_t settlementNo = LineSettlementNo(line);
    const std::int32_t memberNo = LineMemberNo(line);
    const std::string deliveryNo = TrimText(View1->Cell(line, 1));
    std::int32_t memberFp = 0;
    if (!dBMedlem || !dBMedlem->FindMedlemFpByNr(memberNo, memberFp) || memberFp <= 0) {
      // The member table does not know this number: the run stops here.
      unknownMember = std::to_string(memberNo);
      stopped = true;
      break;
    }
    if (firstNo == 0) firstNo = settlementNo;
    lastNo = std::max(lastNo, settlementNo);
    auto member = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(member.get()), 0, sizeof(TMedlemRecord));
    if (!dBMedlem->GetRecord(memberFp, member.get())) continue;
    ++RunDone;
    LInfo->setText(QString::fromStdString(LanText("¦Avregner¦Paying¦Avreknar¦¦ ") + std::to_string(RunDone) +
                                          LanText(" ¦av¦of¦av¦¦ ") + std::to_string(selected)));

    TAvreknParam p = param;
    p.MedlemFp = memberFp;
    p.LeveringRef = byDelivery ? View1->LineTag(line) : 0;
    p.BareDatoUtAvLager = 0;
    auto a = std::make_unique<TAvrekning>(p);
    a->SetAvrekningDato(DAvrek->GetDayNumber());
    a->SetBankDato(DBank->GetDayNumber());
    a->AvregnPaller = avregnPaller_;
    a->HovedGruppe = group;
    a->AvrekningNr = settlementNo;
    const std::string message = RunMessage(*member);
    MNote->SetText(message);
    noteChanged_ = false;
    a->Melding = MNote->Text();
    if (CAkonto->isChecked()) {
      if (EKrPrKg->GetFloat() > 0) {
        a->SetKrPrKg(EKrPrKg->GetFloat());
        a->SetKgGrunnlag(View1->CellFloat(line, 4));
      }
      if (EKrSum->GetFloat() > 0) a->SetFastSum(EKrSum->GetFloat());
    }
    const std::string memberName = std::to_string(memberNo) + " " + TrimText(member->EtterNavn.get());
    if (!Fetch(*a)) {
      // The grower is named and the run goes on with the next one; what
      // could not be fetched is never printed as a statement, finished or
      // counted.
      notFetched += (notFetched.empty() ? "" : ", ") + memberName;
      --RunDone;
      continue;
    }
    totals_ += a->Sums();

    std::string title;
    if (CSortLevUpdateOnly->isChecked())
      title = "TEST ONLY - FOR INTERNAL USE";
    else if (settlementNo == 0)
      title = LanText("¦Prøveavregning¦Test payment¦Prøveavrekning¦¦");
    else
      title = TrimText(ETittel->GetStr()) + " Nr " + std::to_string(settlementNo);
    const std::string pdfName = AvreknPdfFileName(settlementNo, memberNo);
    const std::string pdfPath = AvrPath(pdfName);

    switch (Mode) {
      case 1:
      case 2:
        if (shared) {
          if (RunDone > 1) shared->NewPage();
          if (Mode == 1)
            a->PrintFull(settlementNo, title, *shared);
          else
            a->PrintFullMedFeil(settlementNo, title, *shared);
        }
        break;
      case 3: {
        auto pay = std::make_unique<TPaymentRecord>();
        FillPayment(*a, *member, *pay);
        std::string text;
        if (dBPayment) text = TdBPayment::ExportPaymentText(*pay, *member, dBPayment->ExportVoucherType);
        accounting += text;
        break;
      }
      case 4:
        onPaper(*a, settlementNo, title, memberName);
        break;
      case 5: {
        if (!StatementDocument(*a, settlementNo, title, pdfPath)) {
          RunProblems += LanText("¦PDF kunne ikke lages¦The PDF could not be made¦PDF kunne ikkje lagast¦¦: ") +
                         memberName + "\n";
          break;
        }
        bool attempted = false, lastSent = false;
        if (smtpReady) {
          for (const std::string& to : AvreknMailAddresses(member->EMail.get())) {
            attempted = true;
            TSmtpMessage msg;
            msg.From = mailFrom;
            msg.To = {to};
            msg.Subject = title;
            msg.Body = title + "\r\n" + LanText("¦Hilsen¦Regards¦Helsing¦¦ ") + TrimText(CurrentUser.Name.get());
            TSmtpAttachment att;
            att.Path = LocalPath(pdfPath);
            att.FileName = pdfName;
            msg.Attachments.push_back(att);
            std::string why;
            lastSent = SendSmtpMail(smtp, msg, why);
            if (!lastSent) notMailed += (notMailed.empty() ? "" : ", ") + memberName + " <" + to + ">: " + why;
            LInfo->setText(QDir::currentPath());
            folder.Restore();
          }
        }
        if (attempted && lastSent) {
          ++RunMailed;
        } else {
          // No plausible address, or the last send failed: on paper.
          onPaper(*a, settlementNo, title, memberName);
        }
        LInfo->setText(QString::fromStdString("Avreknar " + std::to_string(RunMailed + RunPrinted) + " av " +
                                              std::to_string(selected) + " (Email=" + std::to_string(RunMailed) +
                                              ", Utskrift=" + std::to_string(RunPrinted) + ")"));
        break;
      }
      case 6:
        if (CSortLevUpdateOnly->isChecked()) {
          RunMarked += a->LockAvrekning(settlementNo, 0, DAvrek->GetDayNumber(), true, CAkonto->isChecked(), byDelivery);
        } else {
          auto pay = std::make_unique<TPaymentRecord>();
          FillPayment(*a, *member, *pay);
          SetRecChangeFlags(1, *pay);
          if (!dBPayment || !dBPayment->WriteRecord(pay.get()) || pay->Header.RecNo <= 0) {
            // Without its payment the grower is not finished: nothing is
            // marked, and the grower is named.
            RunProblems += LanText("¦Betalingen kunne ikke lagres¦The payment could not be stored¦Betalinga kunne "
                                   "ikkje lagrast¦¦: ") +
                           memberName + "\n";
            break;
          }
          const bool pdf = StatementDocument(*a, settlementNo, title, pdfPath);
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
            std::string docTitle = pay->Tittel.get();
            if (byDelivery) docTitle += "_" + deliveryNo;
            doc->Tittel.set(Utf8Left(docTitle, 60));
            doc->Userfn.set(Utf8Left(pdfName, 160));
            int yy = 0, mm = 0, dd = 0;
            DecodeDateValue(DAvrek->GetDayNumber(), yy, mm, dd);
            std::int32_t node = 0;
            const std::string nodePath =
                "\\AVREKNING\\" + std::to_string(memberNo) + " AVREKNING\\" + std::to_string(yy);
            if (dbDoc->FindNodeByPath(nodePath, true, "", node) && node > 0) {
              doc->ParentFp = node;
              const std::string serverName = TdbDoc::NewServerFileName();
              doc->ServerFileName.set(serverName);
              if (dbDoc->UploadDocFile(dynamic_cast<TEntityWindow*>(this), pdfPath, serverName) &&
                  dbDoc->WriteRecord(doc.get()) && doc->Header.RecNo > 0) {
                TDocIdxRecord link;
                dbDocIdx->InitRecord(&link);
                link.OwnerFp = pay->Header.RecNo;
                link.DocFp = doc->Header.RecNo;
                link.OwnerDocKey = kAvrDocOwnerKey;
                link.LinkKind = kAvrDocLinkKind;
                archived = dbDocIdx->WriteRecord(&link);
              }
            }
            folder.Restore();
          }
          if (!archived) notArchived += (notArchived.empty() ? "" : ", ") + memberName;
          RunMarked += a->LockAvrekning(settlementNo, pay->Header.RecNo, DAvrek->GetDayNumber(), false,
                                        CAkonto->isChecked(), byDelivery);
          if (a->FailedMarks > 0)
            RunProblems += memberName + ": " + std::to_string(a->FailedMarks) + " " +
                           LanText("¦merker kunne ikke skrives¦marks could not be written¦merke kunne ikkje "
                                   "skrivast¦¦") +
                           (a->FailedMarkText.empty() ? "" : " (" + a->FailedMarkText + ")") + "\n";
        }
        break;
      case 7:
        if (shared) {
          if (rowY + 10 >= shared->PrintableHeight()) {
            a->PrintListe(this, -2, rowY, firstRow, rowY, *shared);
            shared->NewPage();
            rowY = shared->PrintHeader() - 1;
            firstRow = rowY;
            a->PrintListe(this, -1, rowY, 0, 0, *shared);
          }
          a->PrintListe(this, settlementNo, rowY, 0, 0, *shared);
        }
        break;
      case 8:
        if (extras) a->LagEkstraTrekk(extras->View, trekkFp_);
        break;
    }
  }

  if (!stopped) {
    switch (Mode) {
      case 1:
      case 2:
        if (shared) {
          shared->FinishDoc();
          shared->show();
        }
        break;
      case 3: {
        std::string footer;
        if (dBPayment) dBPayment->ExportFooter(footer);
        if (TrimText(accounting).empty()) {
          LanMessageDlg(this, "¦Ingen data¦No data¦Ingen data¦¦", TMsgDlgType::Information, mbOK);
          break;
        }
        accounting += footer;
        const bool txt = AccountingType == kAccVismaGlobal || AccountingType == kAccVismaBusiness;
        const std::string name = "Avrekning " + FileStampText(false, false) + (txt ? ".txt" : ".csv");
        RunFile = AvrPath(name);
        if (!SaveStrToFile(PaymentExportFileBytes(accounting), RunFile)) {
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
        if (shared) {
          if (RunDone > 0) {
            if (!blank) blank = std::make_unique<TAvrekning>(param);
            TAvrekning& t = *blank;
            if (rowY + 22 >= shared->PrintableHeight()) {
              t.PrintListe(this, -2, rowY, firstRow, rowY, *shared);
              shared->NewPage();
              rowY = shared->PrintHeader();
              firstRow = rowY;
            }
            rowY += 0.5;
            shared->DrawLine(0, rowY, shared->PrintableWidth(), rowY, 0);
            t.PrintListe(this, -3, rowY, 0, 0, *shared, &totals_);
            t.PrintListe(this, -2, rowY, firstRow, rowY, *shared);
          }
          shared->FinishDoc();
          RunFile = AvrPath(AvreknReportFileName(firstNo, lastNo));
          if (!shared->Document->SavePdf(QString::fromStdString(LocalPath(RunFile)))) {
            RunProblems += LanText("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skriva¦¦ ") + RunFile + "\n";
            RunFile.clear();
          }
          shared->show();
        }
        break;
      case 8:
        if (extras && extras->View) extras->View->update();
        break;
      default:
        break;
    }
  } else if (shared) {
    // A stopped run shows no print window.
    shared->deleteLater();
  }

  if (unprinted) {
    // Asked once for the whole run: the statements the printer did not take.
    unprinted->FinishDoc();
    unprinted->Document->PrinterIndex = -1;  // the workstation's default printer
    switch (unprinted->PrintOrOffer(this)) {
      case TPrint::TPrinterOutcome::Printed:
        RunPrinted += static_cast<std::int32_t>(unprintedNames.size());
        break;
      case TPrint::TPrinterOutcome::Previewed: {
        // The preview stays until the user closes it.
        TPrint* window = unprinted.release();
        window->OnPrintClose = [](TPrint*, TCloseAction& Action) { Action = TCloseAction::Free; };
        break;
      }
      case TPrint::TPrinterOutcome::SavedAsPdf:
        break;
      case TPrint::TPrinterOutcome::Cancelled:
        for (const std::string& name : unprintedNames) RunProblems += notPrinted(name);
        break;
    }
  }

  RunProblems = AvrStopLine(unknownMember) + RunProblems +
                AvrGrowerProblems(notFetched, notMailed, notArchived);
  LInfo->setText(QString());
  folder.Restore();
  if (!RunProblems.empty()) LanMessageDlg(this, RunProblems, TMsgDlgType::Warning, mbOK);
}
