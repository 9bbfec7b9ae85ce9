#pragma once
// The system settings record: the settings that hold for the whole system
// (company data, delivery, sorting, settlement, salary, accounting,
// invoicing, pallets, staff-time display, e-mail and SMS, and a few
// installation switches), one record of exactly 15,761 bytes that the
// server keeps and the client reads and writes whole (uSystemConfig.h).
//
// The record is shared with the server byte for byte: packed, strings are a
// length byte and N bytes of Windows-1252 text (ShortStr<N>), flags one byte
// (0 false, 1 true), integers, 64-bit integers and doubles little-endian,
// colours an int32 Windows RGB value (red in the low byte). Fields the
// client never reads are carried unchanged, the reserved bytes included.
// Arrays hold entries 1..n at [0]..[n-1]. A record never read is all zero.
//
// Qt-free, so that the stand-in server can use it as well as the client.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

// A flag of the record: one byte, 0 = false, 1 = true. Kept as a byte (not
// C++ bool) because the server's bytes are copied in as they come.
using TConfigBool = std::uint8_t;

inline constexpr std::size_t SystemConfigRecordSize = 15761;

// Accounting systems of RekType.
enum : std::int32_t {
  RekTypeNone = 0,
  RekTypeSolvenar = 1,  // the system's own XML layout
  RekTypeAgro = 2,
  RekTypeUniMicro = 3,
  RekTypeDuett = 4,
  RekTypeDI = 5,
  RekTypeVismaGlobal = 6,
  RekTypeVismaBusiness = 7,
  RekTypeHuldtLillevik = 8,
};

#pragma pack(push, 1)

// One of the six salary set-ups (257 bytes): the name and, as doubles, the
// shift boundaries (hours), rates (%) and overtime thresholds (hours).
struct TSalarySetup {
  ShortStr<40> SalaryName;           //   0 name of the set-up
  double DagStart;                   //  41 hour at which the day shift starts
  double KveldStart;                 //  49 hour at which the evening shift starts
  double NattStart;                  //  57 hour at which the night shift starts
  double KveldTillegg;               //  65 evening addition, %
  double NattTillegg;                //  73 night addition, %
  double SaturdayLowRate;            //  81 Saturday addition before the Saturday hour, %
  double SaturDayHighStart;          //  89 the Saturday hour after which the high rate applies
  double SaturdayHighRate;           //  97 Saturday addition after that hour, %
  double SundayRate;                 // 105 Sunday addition, %
  double DayOvertid1Prosent;         // 113 daily overtime, low rate, %
  double DayOvertid2Prosent;         // 121 daily overtime, high rate, %
  double WeekOvertid1Prosent;        // 129 weekly overtime, low rate, %
  double WeekOvertid2Prosent;        // 137 weekly overtime, high rate, %
  double MndOvertid1Prosent;         // 145 monthly overtime, low rate, %
  double MndOvertid2Prosent;         // 153 monthly overtime, high rate, %
  double LongShiftProsent;           // 161 addition for long shifts, %
  double DayOvertid1Hr;              // 169 hours per day after which the low overtime rate applies
  double DayOvertid2Hr;              // 177 hours per day after which the high rate applies
  double WeekOvertid1Hr;             // 185 the same per week, low rate
  double WeekOvertid2Hr;             // 193 per week, high rate
  double MndOvertid1Hr;              // 201 per month, low rate
  double MndOvertid2Hr;              // 209 per month, high rate
  double LongShiftOvertidHr;         // 217 hours after which a shift counts as long
  double ShiftLenOvertimeProsent;    // 225 overtime by shift length only (being phased out): rate, %
  double ShiftLenTimer;              // 233 ... after this time (a time-of-day value)
  double ShiftLenTimerBetween;       // 241 ... hours between shifts (a time-of-day value)
  double Feriepenger;                // 249 holiday pay rate, %
};

// The upload target of one kind of accounting export file (1029 bytes).
struct TExportUpload {
  TConfigBool Export;                //    0 files of this kind are uploaded
  ShortStr<255> Server;              //    1 server address
  ShortStr<255> User;                //  257 user name
  ShortStr<255> PassWd;              //  513 password
  ShortStr<255> HomeDir;             //  769 folder on the server
  std::int32_t Port;                 // 1025 port
};

struct TSystemConfigRecord {
  ShortStr<255> EMail;                    //     0 company e-mail address
  ShortStr<255> Name;                     //   256 company name
  ShortStr<255> Adr;                      //   512 company address, several lines separated by CR LF
  ShortStr<255> Tlf;                      //   768 telephone
  ShortStr<255> TlfEkonomi;               //  1024 telephone of the accounts office
  ShortStr<255> Org;                      //  1280 organisation number as printed
  ShortStr<255> OrgVat;                   //  1536 organisation number in reports and EDI (supplier VAT id); kept by the server
  ShortStr<255> Bank;                     //  1792 bank account
  ShortStr<255> KommuneNr;                //  2048 municipality number
  std::int32_t GS1;                       //  2304 GS1 company prefix, including the country prefix
  ShortStr<20> GLNText;                   //  2308 the company's GLN as text
  std::int64_t GLN;                       //  2329 the company's GLN (13 digits), same value as GLNText
  ShortStr<40> NLP_Konto;                 //  2337 account of the NLP pallet-pool EPCIS capture service
  ShortStr<40> NLP_User;                  //  2378 user name of that service
  ShortStr<40> NLP_Passord;               //  2419 password of that service
  ShortStr<60> DocGDPRRef;                //  2460 title of the privacy-notice document in the document archive
  std::int32_t DocGDPRFp;                 //  2521 record number (fp) of that document
  ShortStr<80> Transporter;               //  2525 default transporter name
  ShortStr<40> TrCustomerNo;              //  2606 the company's customer number at that transporter
  std::int32_t AntArk;                    //  2647 number of sheets in a grower's delivery-note pad
  TConfigBool SerieFelles;                //  2651 true: one delivery-number series for all growers
  std::int32_t CommonSeriesWindow;        //  2652 search window in days for the common series
  std::int32_t MedlemLevNrAutoGenSiffer;  //  2656 generated series: last digits of the member number used (0 = all)
  TConfigBool AllowMultipleInnmelding;    //  2660 a member may announce several deliveries of the same variety
  TConfigBool MultiInnmeld;               //  2661 growers announce over several days
  TConfigBool ForceFieldOnLevering;       //  2662 a field must be given on a delivery
  std::int32_t SmallLabelKg;              //  2663 propose the small crate label below this many kg
  TConfigBool LevKlassifisering;          //  2667 classification of deliveries is used
  std::int32_t MinSproyting;              //  2668 sprayings a field needs before a delivery can be announced
  TConfigBool LeveringShowPalletColumn;   //  2672 the raw-goods stock view shows estimated pallets from the grower
  TConfigBool SorterTilVarelager;         //  2673 grading books into the item stock
  TConfigBool SorterTilSilo;              //  2674 grading goes into silos
  TConfigBool SorterTilMellomlager;       //  2675 grading goes into temporary storage
  TConfigBool ShowPackResult;             //  2676 a member may see a sorting result before it is approved
  TConfigBool AutoBookOut;                //  2677 deliveries leave the store automatically when fully graded
  TConfigBool AutoSMSWhenSortingFinished; //  2678 SMS to the grower when a delivery is fully graded
  std::uint8_t BatchNoMode;               //  2679 lot number of a grading run: 0 delivery number, 1 date and time, 2 counter
  TConfigBool SortNoMachine;              //  2680 manual grading without a machine is used
  TConfigBool SortEllips1;                //  2681 Ellips grading program
  TConfigBool SortEllips2;                //  2682 Ellips grading with test classes
  TConfigBool SortGreefaLotRes;           //  2683 Greefa result files
  TConfigBool SortGreefaVision;           //  2684 Greefa Vision database
  TConfigBool SortCelox;                  //  2685 Celox
  TConfigBool SortMicroTec;               //  2686 MicroTec result files
  TConfigBool DropDownDateIn;             //  2687 silo drop-down lists show the date in
  TConfigBool DropDownKg;                 //  2688 … the kg
  TConfigBool DropDownMainGroup;          //  2689 … the main group
  TConfigBool DropDownSubGroup;           //  2690 … the sub group
  TConfigBool DropDownMedlNr;             //  2691 … the member number
  TConfigBool DropDownMedlName;           //  2692 … the member name
  TConfigBool DropDownPrisgruppe;         //  2693 … the price group
  std::int32_t HeimePKPriceDate;          //  2694 settlement price date of home-packed goods: 1 announced, 2 into store, 3 out, 0 none
  std::int32_t SortertPriceDate;          //  2698 the same for graded goods: 1 announced, 2 into store, 3 graded, 0 none
  TConfigBool SalgsOrgViaMedlem;          //  2702 the settlement price is found through the member's sales organisation
  TConfigBool SalgsOrgViaLevering;        //  2703 … through the sales organisation on the delivery or sorting
  ShortStr<255> Tillegg[10];              //  2704 [0]-[9]: titles of the ten settlement additions
  TConfigBool TilleggOn[10];              //  5264 [0]-[9]: addition n is normally included in the settlement
  TConfigBool AvreknNrRestart;            //  5274 settlement numbers restart every year
  TConfigBool FraktBrevDatoSend;          //  5275 pallets on waybills are settled by the waybill date
  TConfigBool FraktBrevDatoMotta;         //  5276 … by the waybill's settlement date
  TConfigBool LeveringMustBeOutOfStore;   //  5277 a delivery must be out of store before it is settled
  TSalarySetup Salary[6];                 //  5278 [0]-[5]: the six salary set-ups
  TConfigBool Sesong;                     //  6820 seasonal production: default periods are season years
  TConfigBool ReseptInUse;                //  6821 recipes and production from recipes are in use
  TConfigBool Fruit;                      //  6822 production type fruit
  TConfigBool Berries;                    //  6823 production type berries
  TConfigBool Vegetables;                 //  6824 production type vegetables
  TConfigBool FraktBrevNrDefault;         //  6825 waybill numbers from the default series
  std::int32_t FraktBrevDefaultNrNext;    //  6826 next number of the default waybill series
  std::int32_t KundeDays;                 //  6830 days during which a customer may change an order after making it
  TConfigBool FeltInfo;                   //  6834 front page shows field information
  TConfigBool SalgInfo;                   //  6835 front page shows sales information
  TConfigBool SorteringInfo;              //  6836 front page shows intake information
  TConfigBool DisablePlukklisteFraktBrev; //  6837 the pick list does not use the old waybill
  TConfigBool BlandEtterDa;               //  6838 spraying mixes are computed per area (the newer rule)
  ShortStr<20> VareTillegg[4];            //  6839 [0]-[3]: titles of the four item price additions
  TConfigBool PakkeListeBeholdning;       //  6923 the packing list shows the item stock
  TConfigBool PakkeListePris;             //  6924 the packing list shows price and discount
  TConfigBool ForcePalleSpor;             //  6925 track/position is required on a pallet
  TConfigBool MemberCanNotSeMemberList;   //  6926 a member login may not see the member list
  TConfigBool CommonBackGround;           //  6927 all logins share one front page
  TConfigBool AltAnalysisTitle;           //  6928 the grower-analysis module is titled "Hagesyn Pluss"; kept by the server
  std::uint8_t Reserved6929[8];           //  6929 reserved: passed through unchanged
  TConfigBool PickingOnly;                //  6937 harvest picking and staff only; kept by the server
  TConfigBool MultiSystem;                //  6938 this client administers several systems; kept by the server
  std::uint8_t PalleNrMode;               //  6939 pallet numbers: 0 internal reference, 1 highest + 1, 2 NextPalleNr
  std::int32_t NextPalleNr;               //  6940 next pallet number with mode 2
  TConfigBool PalleNrAutoChosen;          //  6944 set when the form switched PalleNrMode to 1 in this save
  std::uint8_t PalleType;                 //  6945 standard pallet type: 0 none, 1 wood, 2 plastic
  TConfigBool ProducerCanSeeItemsOnPalletsMade;//  6946 a grower login sees the items on pallets produced
  TConfigBool ProducerCanSeeItemsOnPalletsSent;//  6947 … on pallets sent
  double StatistikkMinArea;               //  6948 statistics leave out growers with less area than this
  double StatistikkMinKr;                 //  6956 … with less paid per year than this
  std::int32_t StatistikkIgnoreAntMaxPrDa;//  6964 … and this number of growers with the highest crop per decare
  TConfigBool AttackCheck;                //  6968 the server blocks addresses that send invalid data packets
  std::int32_t RekType;                   //  6969 accounting system of the exports (RekType... above)
  std::int32_t GiroKopier;                //  6973 number of giro copies printed with an invoice
  ShortStr<20> RekKundeNr;                //  6977 the customer number used in accounting exports
  std::int32_t RekAvdNr;                  //  6998 department number in accounting exports
  std::int32_t BilagsArt;                 //  7002 voucher (journal) type of settlement exports to Visma Business
  ShortStr<60> FakturaGebyrVareNavn;      //  7006 name of the item that carries the invoice fee
  std::int32_t FakturaGebyrVareFp;        //  7067 record number of that item
  ShortStr<60> FraktPrKgVareNavn;         //  7071 name of the item that carries the freight per kg
  std::int32_t FraktPrKgVareFp;           //  7132 record number of that item
  TConfigBool FakturerDatoLevert;         //  7136 invoice prices are found by the order's delivered date
  TConfigBool FakturerDatoPlanlagtLevert; //  7137 … by the planned delivery date (or the waybill price date)
  TConfigBool InvoicePrConsignment;       //  7138 one invoice per waybill
  ShortStr<255> wtWorkFast;               //  7139 export code of ordinary work, permanent staff
  ShortStr<255> wtWorkSesong;             //  7395 export code of ordinary work, seasonal workers
  TConfigBool wtWorkExp;                  //  7651 ordinary work is exported
  ShortStr<255> wtTrainingFast;           //  7652 export code of training, permanent staff
  ShortStr<255> wtTrainingSesong;         //  7908 export code of training, seasonal workers
  TConfigBool wtTrainingExp;              //  8164 training is exported
  ShortStr<255> wtSick;                   //  8165 export code of sick leave
  TConfigBool wtSickExp;                  //  8421 sick leave is exported
  ShortStr<255> wtHolliday;               //  8422 export code of holidays
  TConfigBool wtHollidayExp;              //  8678 holidays are exported
  ShortStr<255> wtTimeOff;                //  8679 export code of time off in lieu
  TConfigBool wtTimeOffExp;               //  8935 time off is exported
  ShortStr<255> wtPermisjon;              //  8936 export code of leave
  TConfigBool wtPermisjonExp;             //  9192 leave is exported
  ShortStr<255> wtOther;                  //  9193 export code of other absence
  TConfigBool wtOtherExp;                 //  9449 other absence is exported
  TExportUpload RekExpAvrekning;          //  9450 upload target of settlement (payment) export files (table below)
  TExportUpload RekExpFaktura;            // 10479 upload target of invoice export files
  TExportUpload RekExpBilag;              // 11508 upload target of voucher (purchase) export files
  TExportUpload RekExpSalary;             // 12537 upload target of hours and salary export files
  std::int32_t DayMndSalaryStart;         // 13566 day of the month on which the monthly salary period starts
  std::int32_t PartYear[30];              // 13570 [0]-[29]: the years of share capital 1…30
  std::uint8_t Reserved13690[4];          // 13690 reserved: passed through unchanged
  ShortStr<20> PartValue;                 // 13694 value per share
  TConfigBool UseKID;                     // 13715 invoices carry a KID payment reference
  TConfigBool UseKIDFakturaNr;            // 13716 the KID contains the invoice number
  TConfigBool UseKIDKundeNr;              // 13717 the KID contains the customer number
  std::int32_t KIDAntSiffer;              // 13718 number of KID digits without the check digit
  std::int32_t KIDFakturaNrLen;           // 13722 digits of the invoice number in the KID
  std::int32_t KIDFakturaNrPos;           // 13726 position of the invoice number in the KID
  std::int32_t KIDKundeNrLen;             // 13730 digits of the customer number in the KID
  std::int32_t KIDKundeNrPos;             // 13734 position of the customer number in the KID
  double wdTimerDayLow;                   // 13738 work-hour graphs: low limit per day, hours
  double wdTimerDayHigh;                  // 13746 high limit per day
  double wdTimerWeekLow;                  // 13754 low limit per week
  double wdTimerWeekHigh;                 // 13762 high limit per week
  double wdTimerMndLow;                   // 13770 low limit per month
  double wdTimerMndHigh;                  // 13778 high limit per month
  std::int32_t wdColDayLow;               // 13786 work-hour graph colour
  std::int32_t wdColDayMedium;            // 13790 work-hour graph colour
  std::int32_t wdColDayHigh;              // 13794 work-hour graph colour
  std::int32_t wdColWeekLow;              // 13798 work-hour graph colour
  std::int32_t wdColWeekMedium;           // 13802 work-hour graph colour
  std::int32_t wdColWeekHigh;             // 13806 work-hour graph colour
  std::int32_t wdColMndLow;               // 13810 work-hour graph colour
  std::int32_t wdColMndMedium;            // 13814 work-hour graph colour
  std::int32_t wdColMndHigh;              // 13818 work-hour graph colour
  ShortStr<60> SMTPAddr;                  // 13822 address of the SMTP server for automatic e-mail
  std::int32_t SMTPPort;                  // 13883 its port
  ShortStr<40> SMTPLogin;                 // 13887 its login
  ShortStr<40> SMTPPasswd;                // 13928 its password
  ShortStr<255> SmsSenderName;            // 13969 SMS gateway: sender name
  ShortStr<255> SmsUserName;              // 14225 SMS gateway: user name
  ShortStr<255> SmsPassword;              // 14481 SMS gateway: password
  ShortStr<255> SmsPartnerID;             // 14737 SMS gateway: partner id
  ShortStr<255> SmsPlatformID;            // 14993 SMS gateway: platform id
  ShortStr<255> SmsAccountMarker;         // 15249 marker stored when the maker's SMS account is chosen (not read)
  ShortStr<255> SmsAccountEnabledBy;      // 15505 date text, ": " and the user who chose the maker's SMS account
};

#pragma pack(pop)

static_assert(sizeof(TSalarySetup) == 257);
static_assert(offsetof(TSalarySetup, DagStart) == 41);
static_assert(offsetof(TSalarySetup, SaturDayHighStart) == 89);
static_assert(offsetof(TSalarySetup, DayOvertid1Hr) == 169);
static_assert(offsetof(TSalarySetup, LongShiftOvertidHr) == 217);
static_assert(offsetof(TSalarySetup, Feriepenger) == 249);
static_assert(sizeof(TExportUpload) == 1029);
static_assert(offsetof(TExportUpload, Server) == 1);
static_assert(offsetof(TExportUpload, User) == 257);
static_assert(offsetof(TExportUpload, PassWd) == 513);
static_assert(offsetof(TExportUpload, HomeDir) == 769);
static_assert(offsetof(TExportUpload, Port) == 1025);

static_assert(sizeof(TSystemConfigRecord) == SystemConfigRecordSize,
              "system settings record: 15,761 bytes");
static_assert(std::is_trivially_copyable_v<TSystemConfigRecord>);
static_assert(std::is_standard_layout_v<TSystemConfigRecord>);
static_assert(offsetof(TSystemConfigRecord, EMail) == 0);
static_assert(offsetof(TSystemConfigRecord, Name) == 256);
static_assert(offsetof(TSystemConfigRecord, Adr) == 512);
static_assert(offsetof(TSystemConfigRecord, Tlf) == 768);
static_assert(offsetof(TSystemConfigRecord, TlfEkonomi) == 1024);
static_assert(offsetof(TSystemConfigRecord, Org) == 1280);
static_assert(offsetof(TSystemConfigRecord, OrgVat) == 1536);
static_assert(offsetof(TSystemConfigRecord, Bank) == 1792);
static_assert(offsetof(TSystemConfigRecord, KommuneNr) == 2048);
static_assert(offsetof(TSystemConfigRecord, GS1) == 2304);
static_assert(offsetof(TSystemConfigRecord, GLNText) == 2308);
static_assert(offsetof(TSystemConfigRecord, GLN) == 2329);
static_assert(offsetof(TSystemConfigRecord, NLP_Konto) == 2337);
static_assert(offsetof(TSystemConfigRecord, NLP_User) == 2378);
static_assert(offsetof(TSystemConfigRecord, NLP_Passord) == 2419);
static_assert(offsetof(TSystemConfigRecord, DocGDPRRef) == 2460);
static_assert(offsetof(TSystemConfigRecord, DocGDPRFp) == 2521);
static_assert(offsetof(TSystemConfigRecord, Transporter) == 2525);
static_assert(offsetof(TSystemConfigRecord, TrCustomerNo) == 2606);
static_assert(offsetof(TSystemConfigRecord, AntArk) == 2647);
static_assert(offsetof(TSystemConfigRecord, SerieFelles) == 2651);
static_assert(offsetof(TSystemConfigRecord, CommonSeriesWindow) == 2652);
static_assert(offsetof(TSystemConfigRecord, MedlemLevNrAutoGenSiffer) == 2656);
static_assert(offsetof(TSystemConfigRecord, AllowMultipleInnmelding) == 2660);
static_assert(offsetof(TSystemConfigRecord, MultiInnmeld) == 2661);
static_assert(offsetof(TSystemConfigRecord, ForceFieldOnLevering) == 2662);
static_assert(offsetof(TSystemConfigRecord, SmallLabelKg) == 2663);
static_assert(offsetof(TSystemConfigRecord, LevKlassifisering) == 2667);
static_assert(offsetof(TSystemConfigRecord, MinSproyting) == 2668);
static_assert(offsetof(TSystemConfigRecord, LeveringShowPalletColumn) == 2672);
static_assert(offsetof(TSystemConfigRecord, SorterTilVarelager) == 2673);
static_assert(offsetof(TSystemConfigRecord, SorterTilSilo) == 2674);
static_assert(offsetof(TSystemConfigRecord, SorterTilMellomlager) == 2675);
static_assert(offsetof(TSystemConfigRecord, ShowPackResult) == 2676);
static_assert(offsetof(TSystemConfigRecord, AutoBookOut) == 2677);
static_assert(offsetof(TSystemConfigRecord, AutoSMSWhenSortingFinished) == 2678);
static_assert(offsetof(TSystemConfigRecord, BatchNoMode) == 2679);
static_assert(offsetof(TSystemConfigRecord, SortNoMachine) == 2680);
static_assert(offsetof(TSystemConfigRecord, SortEllips1) == 2681);
static_assert(offsetof(TSystemConfigRecord, SortEllips2) == 2682);
static_assert(offsetof(TSystemConfigRecord, SortGreefaLotRes) == 2683);
static_assert(offsetof(TSystemConfigRecord, SortGreefaVision) == 2684);
static_assert(offsetof(TSystemConfigRecord, SortCelox) == 2685);
static_assert(offsetof(TSystemConfigRecord, SortMicroTec) == 2686);
static_assert(offsetof(TSystemConfigRecord, DropDownDateIn) == 2687);
static_assert(offsetof(TSystemConfigRecord, DropDownKg) == 2688);
static_assert(offsetof(TSystemConfigRecord, DropDownMainGroup) == 2689);
static_assert(offsetof(TSystemConfigRecord, DropDownSubGroup) == 2690);
static_assert(offsetof(TSystemConfigRecord, DropDownMedlNr) == 2691);
static_assert(offsetof(TSystemConfigRecord, DropDownMedlName) == 2692);
static_assert(offsetof(TSystemConfigRecord, DropDownPrisgruppe) == 2693);
static_assert(offsetof(TSystemConfigRecord, HeimePKPriceDate) == 2694);
static_assert(offsetof(TSystemConfigRecord, SortertPriceDate) == 2698);
static_assert(offsetof(TSystemConfigRecord, SalgsOrgViaMedlem) == 2702);
static_assert(offsetof(TSystemConfigRecord, SalgsOrgViaLevering) == 2703);
static_assert(offsetof(TSystemConfigRecord, Tillegg) == 2704);
static_assert(offsetof(TSystemConfigRecord, TilleggOn) == 5264);
static_assert(offsetof(TSystemConfigRecord, AvreknNrRestart) == 5274);
static_assert(offsetof(TSystemConfigRecord, FraktBrevDatoSend) == 5275);
static_assert(offsetof(TSystemConfigRecord, FraktBrevDatoMotta) == 5276);
static_assert(offsetof(TSystemConfigRecord, LeveringMustBeOutOfStore) == 5277);
static_assert(offsetof(TSystemConfigRecord, Salary) == 5278);
static_assert(offsetof(TSystemConfigRecord, Sesong) == 6820);
static_assert(offsetof(TSystemConfigRecord, ReseptInUse) == 6821);
static_assert(offsetof(TSystemConfigRecord, Fruit) == 6822);
static_assert(offsetof(TSystemConfigRecord, Berries) == 6823);
static_assert(offsetof(TSystemConfigRecord, Vegetables) == 6824);
static_assert(offsetof(TSystemConfigRecord, FraktBrevNrDefault) == 6825);
static_assert(offsetof(TSystemConfigRecord, FraktBrevDefaultNrNext) == 6826);
static_assert(offsetof(TSystemConfigRecord, KundeDays) == 6830);
static_assert(offsetof(TSystemConfigRecord, FeltInfo) == 6834);
static_assert(offsetof(TSystemConfigRecord, SalgInfo) == 6835);
static_assert(offsetof(TSystemConfigRecord, SorteringInfo) == 6836);
static_assert(offsetof(TSystemConfigRecord, DisablePlukklisteFraktBrev) == 6837);
static_assert(offsetof(TSystemConfigRecord, BlandEtterDa) == 6838);
static_assert(offsetof(TSystemConfigRecord, VareTillegg) == 6839);
static_assert(offsetof(TSystemConfigRecord, PakkeListeBeholdning) == 6923);
static_assert(offsetof(TSystemConfigRecord, PakkeListePris) == 6924);
static_assert(offsetof(TSystemConfigRecord, ForcePalleSpor) == 6925);
static_assert(offsetof(TSystemConfigRecord, MemberCanNotSeMemberList) == 6926);
static_assert(offsetof(TSystemConfigRecord, CommonBackGround) == 6927);
static_assert(offsetof(TSystemConfigRecord, AltAnalysisTitle) == 6928);
static_assert(offsetof(TSystemConfigRecord, Reserved6929) == 6929);
static_assert(offsetof(TSystemConfigRecord, PickingOnly) == 6937);
static_assert(offsetof(TSystemConfigRecord, MultiSystem) == 6938);
static_assert(offsetof(TSystemConfigRecord, PalleNrMode) == 6939);
static_assert(offsetof(TSystemConfigRecord, NextPalleNr) == 6940);
static_assert(offsetof(TSystemConfigRecord, PalleNrAutoChosen) == 6944);
static_assert(offsetof(TSystemConfigRecord, PalleType) == 6945);
static_assert(offsetof(TSystemConfigRecord, ProducerCanSeeItemsOnPalletsMade) == 6946);
static_assert(offsetof(TSystemConfigRecord, ProducerCanSeeItemsOnPalletsSent) == 6947);
static_assert(offsetof(TSystemConfigRecord, StatistikkMinArea) == 6948);
static_assert(offsetof(TSystemConfigRecord, StatistikkMinKr) == 6956);
static_assert(offsetof(TSystemConfigRecord, StatistikkIgnoreAntMaxPrDa) == 6964);
static_assert(offsetof(TSystemConfigRecord, AttackCheck) == 6968);
static_assert(offsetof(TSystemConfigRecord, RekType) == 6969);
static_assert(offsetof(TSystemConfigRecord, GiroKopier) == 6973);
static_assert(offsetof(TSystemConfigRecord, RekKundeNr) == 6977);
static_assert(offsetof(TSystemConfigRecord, RekAvdNr) == 6998);
static_assert(offsetof(TSystemConfigRecord, BilagsArt) == 7002);
static_assert(offsetof(TSystemConfigRecord, FakturaGebyrVareNavn) == 7006);
static_assert(offsetof(TSystemConfigRecord, FakturaGebyrVareFp) == 7067);
static_assert(offsetof(TSystemConfigRecord, FraktPrKgVareNavn) == 7071);
static_assert(offsetof(TSystemConfigRecord, FraktPrKgVareFp) == 7132);
static_assert(offsetof(TSystemConfigRecord, FakturerDatoLevert) == 7136);
static_assert(offsetof(TSystemConfigRecord, FakturerDatoPlanlagtLevert) == 7137);
static_assert(offsetof(TSystemConfigRecord, InvoicePrConsignment) == 7138);
static_assert(offsetof(TSystemConfigRecord, wtWorkFast) == 7139);
static_assert(offsetof(TSystemConfigRecord, wtWorkSesong) == 7395);
static_assert(offsetof(TSystemConfigRecord, wtWorkExp) == 7651);
static_assert(offsetof(TSystemConfigRecord, wtTrainingFast) == 7652);
static_assert(offsetof(TSystemConfigRecord, wtTrainingSesong) == 7908);
static_assert(offsetof(TSystemConfigRecord, wtTrainingExp) == 8164);
static_assert(offsetof(TSystemConfigRecord, wtSick) == 8165);
static_assert(offsetof(TSystemConfigRecord, wtSickExp) == 8421);
static_assert(offsetof(TSystemConfigRecord, wtHolliday) == 8422);
static_assert(offsetof(TSystemConfigRecord, wtHollidayExp) == 8678);
static_assert(offsetof(TSystemConfigRecord, wtTimeOff) == 8679);
static_assert(offsetof(TSystemConfigRecord, wtTimeOffExp) == 8935);
static_assert(offsetof(TSystemConfigRecord, wtPermisjon) == 8936);
static_assert(offsetof(TSystemConfigRecord, wtPermisjonExp) == 9192);
static_assert(offsetof(TSystemConfigRecord, wtOther) == 9193);
static_assert(offsetof(TSystemConfigRecord, wtOtherExp) == 9449);
static_assert(offsetof(TSystemConfigRecord, RekExpAvrekning) == 9450);
static_assert(offsetof(TSystemConfigRecord, RekExpFaktura) == 10479);
static_assert(offsetof(TSystemConfigRecord, RekExpBilag) == 11508);
static_assert(offsetof(TSystemConfigRecord, RekExpSalary) == 12537);
static_assert(offsetof(TSystemConfigRecord, DayMndSalaryStart) == 13566);
static_assert(offsetof(TSystemConfigRecord, PartYear) == 13570);
static_assert(offsetof(TSystemConfigRecord, Reserved13690) == 13690);
static_assert(offsetof(TSystemConfigRecord, PartValue) == 13694);
static_assert(offsetof(TSystemConfigRecord, UseKID) == 13715);
static_assert(offsetof(TSystemConfigRecord, UseKIDFakturaNr) == 13716);
static_assert(offsetof(TSystemConfigRecord, UseKIDKundeNr) == 13717);
static_assert(offsetof(TSystemConfigRecord, KIDAntSiffer) == 13718);
static_assert(offsetof(TSystemConfigRecord, KIDFakturaNrLen) == 13722);
static_assert(offsetof(TSystemConfigRecord, KIDFakturaNrPos) == 13726);
static_assert(offsetof(TSystemConfigRecord, KIDKundeNrLen) == 13730);
static_assert(offsetof(TSystemConfigRecord, KIDKundeNrPos) == 13734);
static_assert(offsetof(TSystemConfigRecord, wdTimerDayLow) == 13738);
static_assert(offsetof(TSystemConfigRecord, wdTimerDayHigh) == 13746);
static_assert(offsetof(TSystemConfigRecord, wdTimerWeekLow) == 13754);
static_assert(offsetof(TSystemConfigRecord, wdTimerWeekHigh) == 13762);
static_assert(offsetof(TSystemConfigRecord, wdTimerMndLow) == 13770);
static_assert(offsetof(TSystemConfigRecord, wdTimerMndHigh) == 13778);
static_assert(offsetof(TSystemConfigRecord, wdColDayLow) == 13786);
static_assert(offsetof(TSystemConfigRecord, wdColDayMedium) == 13790);
static_assert(offsetof(TSystemConfigRecord, wdColDayHigh) == 13794);
static_assert(offsetof(TSystemConfigRecord, wdColWeekLow) == 13798);
static_assert(offsetof(TSystemConfigRecord, wdColWeekMedium) == 13802);
static_assert(offsetof(TSystemConfigRecord, wdColWeekHigh) == 13806);
static_assert(offsetof(TSystemConfigRecord, wdColMndLow) == 13810);
static_assert(offsetof(TSystemConfigRecord, wdColMndMedium) == 13814);
static_assert(offsetof(TSystemConfigRecord, wdColMndHigh) == 13818);
static_assert(offsetof(TSystemConfigRecord, SMTPAddr) == 13822);
static_assert(offsetof(TSystemConfigRecord, SMTPPort) == 13883);
static_assert(offsetof(TSystemConfigRecord, SMTPLogin) == 13887);
static_assert(offsetof(TSystemConfigRecord, SMTPPasswd) == 13928);
static_assert(offsetof(TSystemConfigRecord, SmsSenderName) == 13969);
static_assert(offsetof(TSystemConfigRecord, SmsUserName) == 14225);
static_assert(offsetof(TSystemConfigRecord, SmsPassword) == 14481);
static_assert(offsetof(TSystemConfigRecord, SmsPartnerID) == 14737);
static_assert(offsetof(TSystemConfigRecord, SmsPlatformID) == 14993);
static_assert(offsetof(TSystemConfigRecord, SmsAccountMarker) == 15249);
static_assert(offsetof(TSystemConfigRecord, SmsAccountEnabledBy) == 15505);
