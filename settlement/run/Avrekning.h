#pragma once
// One member's settlement of one run: the request, the member, the member's
// open debt and advance balances, the server's reply (header, result lines,
// extra lines) and the amounts derived from it. The settlement run form
// makes one per member, fetches it once, prints its statement, writes its
// payment and marks its records, then frees it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "records/settlement/AvreknRecords.h"

class QWidget;
class TLinkView;
class TPrintbase;
struct TAvrPrintPen;
struct TAvrPrintDetailCols;

// The amounts of a settlement that the settlement report prints: one
// member's line, or the run's totals line as the members' lines added up.
// One type for both, so that no amount of a line can be left out of the
// totals.
struct TAvreknSums {
  double KgLevert = 0, KrLevert = 0, MvaLevert = 0, KrTillegg = 0, MvaTillegg = 0, KrTrekk = 0,
         MvaTrekk = 0, KrEmballasje = 0, MvaEmballasje = 0, AkontoTrukket = 0, GjeldTrukket = 0,
         Utbetalt = 0;
  // Adds every amount of Other.
  TAvreknSums& operator+=(const TAvreknSums& Other);
  // Delivered less deductions plus additions and packaging, kroner and VAT.
  double KrTotal() const { return KrLevert - KrTrekk + KrTillegg + KrEmballasje; }
  double MvaTotal() const { return MvaLevert - MvaTrekk + MvaTillegg + MvaEmballasje; }
  // The report's SUM: kroner and VAT together, added in the order of the
  // paid-out computation.
  double Total() const {
    return KrLevert + MvaLevert + KrTillegg + MvaTillegg - KrTrekk - MvaTrekk + KrEmballasje +
           MvaEmballasje;
  }
  // Advance and debt taken back.
  double TakenBack() const { return AkontoTrukket + GjeldTrukket; }
};

class TAvrekning {
 public:
  // ---- Request and reply (settlement/run/Avrekning.cpp) ----
  // Keeps the request; reads the member, its balances and the main group's
  // VAT rate, fruit account and VAT code. Asks the server nothing.
  explicit TAvrekning(const TAvreknParam& Param);
  ~TAvrekning();
  TAvrekning(const TAvrekning&) = delete;
  TAvrekning& operator=(const TAvrekning&) = delete;

  // Sends the request (function 2011) and takes in the reply, then
  // CalcUtbetalt. False when the request failed, the reply is shorter than
  // its header, or its counts are negative or announce more than arrived
  // (what did arrive whole is kept).
  bool FetchAvrekning();
  // The server's reason when it refused the request (empty otherwise).
  std::string FetchError;
  // Takes in a reply buffer as FetchAvrekning does (tests feed it directly).
  bool ReadReply(const std::uint8_t* Data, std::size_t Size);
  void SetAvrekningDato(std::int32_t Day) { AvrekningDato = Day; }
  void SetBankDato(std::int32_t Day) { BankDato = Day; }
  bool GetLinje(int Index, TAvreknLinje& Line) const;
  bool GetTrekkLinje(int Index, TAvreknTrekk& Line) const;
  int AntLinjer() const { return static_cast<int>(Linjer.size()); }
  int AntTrekk() const { return static_cast<int>(Trekk.size()); }

  // ---- Amounts (settlement/run/Avrekning.cpp) ----
  bool SetKrPrKg(double Value);
  bool SetKgGrunnlag(double Value);
  bool SetFastSum(double Value);
  double KrLevert() const { return KrLevertV; }
  double KgLevert() const { return KgLevertV; }
  double MvaLevert() const { return MvaLevertV; }
  double KrTillegg() const { return KrTilleggV; }
  double MvaTillegg() const { return MvaTilleggV; }
  double KrTrekk() const { return KrTrekkV; }
  double MvaTrekk() const { return MvaTrekkV; }
  double KrEmballasje() const { return KrEmballasjeV; }
  double MvaEmballasje() const { return MvaEmballasjeV; }
  double AkontoTrukket() const { return AkontoTrukketV; }
  double GjeldTrukket() const { return GjeldTrukketV; }
  double Utbetalt() const { return UtbetaltV; }
  // The amounts of this member's report line.
  TAvreknSums Sums() const;
  // Paid out, advance deducted and debt deducted.
  void CalcUtbetalt();
  // Posts this member's result of a one-definition run as a settlement
  // extra for the next settlement.
  void LagEkstraTrekk(TLinkView* Overview, std::int32_t TrekkFp);

  // ---- Marks (settlement/run/AvrekningMarks.cpp) ----
  // Marks the settled deliveries, sortings and pallet lines; the number of
  // records read. Failed writes are counted in FailedMarks and named in
  // FailedMarkText.
  std::int32_t LockAvrekning(std::int32_t SettlementNo, std::int32_t PaymentFp, std::int32_t Date,
                             bool UpdateOnly, bool AKonto, bool ByDelivery);
  std::int32_t FailedMarks = 0;
  std::string FailedMarkText;

  // ---- The statement and the report line (settlement/run/AvrekningPrint.cpp) ----
  // Draws the statement from the current position of a started document.
  void PrintFull(std::int32_t SettlementNo, const std::string& Title, TPrintbase& Print);
  // The statement with its error texts.
  void PrintFullMedFeil(std::int32_t SettlementNo, const std::string& Title, TPrintbase& Print);
  // The settlement report: Code -1 the header, -2 the column rules from Y1
  // to Y2, -3 the totals line from Totals, else this member's line with
  // Code as its settlement number. See the run's report.
  double PrintListe(QWidget* Form, std::int32_t Code, double& Y, double Y1, double Y2,
                    TPrintbase& Print, const TAvreknSums* Totals = nullptr);

  // ---- State (public: the run, the statement and the marks read it) ----
  std::vector<TAvreknLinje> Linjer;    // result lines in reply order
  std::vector<TAvreknTrekk> Trekk;     // extra lines in reply order
  std::int32_t AvrekningDato = 0;      // payment date (today at creation)
  std::int32_t BankDato = 0;
  bool MedFeil = false;                // only while the statement is printed with errors
  bool TrekkGjeld = false;             // request byte 4216
  TAvreknKlasse Klasser[AvreknKlasser]{};
  double GjeldSaldo = 0;               // open debt for the main group
  double ManuellKrPrKg = 0;
  double ManuellKgGrunnlag = 0;
  double FastSum = 0;
  double AkontoSaldo = 0;              // advances not yet paid back
  double KrLevertV = 0, KgLevertV = 0, KrHeimepakka = 0, KgHeimepakka = 0, KrSortert = 0,
         KgSortert = 0, MvaLevertV = 0, KrTilleggV = 0, MvaTilleggV = 0, KrTrekkV = 0,
         MvaTrekkV = 0, KrEmballasjeV = 0, MvaEmballasjeV = 0;
  double AkontoTrukketV = 0;           // "- AKONTO"
  double GjeldTrukketV = 0;            // "- GJELD"
  double UtbetaltV = 0;
  std::int32_t AvrekningNr = 0;        // "Avr.Nr", set by the caller
  std::string Melding;                 // the message printed on the statement
  std::unique_ptr<TMedlemRecord> Medlem;
  TAvreknHeader Header{};              // as received
  bool AvregnPaller = false;           // settled through pallets and waybills
  double MvaProsentLevert = 0;         // main group's VAT rate until the reply
  std::string FruktMvaKode;            // main group's fruit VAT code
  std::string FruktKonto;              // main group's fruit account
  TAvreknParam Param{};                // the request
  bool Manuell = false;                // a manual kr per kg, kg basis or fixed sum in force
  std::string HovedGruppe;             // set by the caller
  std::string UnderGrupperTekst;       // the request's subgroup text

 private:
  // The statement's sections, in the order PrintFull draws them.
  void PrintStatementHead(TAvrPrintPen& Pen, const std::string& MemberName);
  void PrintClassTable(TAvrPrintPen& Pen);
  void PrintDeductions(TAvrPrintPen& Pen);
  bool PrintVatSummary(TAvrPrintPen& Pen);  // false: an advance payment, which ends there
  void PrintHomePackedDetails(TAvrPrintPen& Pen);
  void PrintSortedDetails(TAvrPrintPen& Pen);
  void PrintPalletDetails(TAvrPrintPen& Pen);
  void PrintDetailTitles(TAvrPrintPen& Pen, const std::string& Heading, const TAvrPrintDetailCols& C,
                         const std::string& PriceTitle);
  void PrintDetailRow(TAvrPrintPen& Pen, const TAvreknLinje& L, const TAvrPrintDetailCols& C, bool OneLineErrors);
};
