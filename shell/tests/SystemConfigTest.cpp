// The system settings record read field by field from known bytes at known
// offsets, and its load and save through a real stand-in server with the
// apply steps that follow both.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/CodeLists.h"
#include "records/shell/MyUser.h"
#include "shell/settings/uSystemConfig.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"

namespace {

using Rec = TSystemConfigRecord;

// A value placed at an offset and the field that must read it back.
struct Field {
  // Counted in bytes from the start of the record; for a short string it is the place of the
  // length byte, not of the first character.
  std::size_t offset;
  char kind;  // 'S' short string, 'B' byte, 'I' int32, 'Q' int64, 'D' double
  // Raw cp1252 bytes, used for kind 'S' only; N leaves it empty.
  std::string text;
  // One double carries all the numeric kinds. It holds every int32 exactly, and int64 values up to
  // 2^53, so 7080003123456 survives the trip unchanged.
  double number;
  // Set for kind 'S' only, while getNumber is set for the rest. Calling the empty one would throw
  // std::bad_function_call, so readers must look at kind first.
  std::function<std::string(const Rec&)> getText;
  std::function<double(const Rec&)> getNumber;
};

// Builds a text entry; the text must be at most 255 bytes, since Put stores its length in a single
// byte.
Field S(std::size_t offset, std::string cp1252, std::function<std::string(const Rec&)> get) {
  return {offset, 'S', std::move(cp1252), 0, std::move(get), {}};
}
// Builds a numeric entry; kind decides how many bytes Put writes: 1 for 'B', 4 for 'I', 8 for 'Q'
// and 'D'.
Field N(std::size_t offset, char kind, double value, std::function<double(const Rec&)> get) {
  return {offset, kind, {}, value, {}, std::move(get)};
}

// Writes one value into the raw image in the form the record stores it. Nothing is bounds-checked,
// so raw must already reach past the end of the field, and bytes outside the value are left as
// they were.
void Put(std::string& raw, const Field& f) {
  char* p = raw.data() + f.offset;
  switch (f.kind) {
    case 'S':
      // Length byte first, then the characters with no terminator: "W1" becomes 02 'W' '1'. A
      // length of 255 is stored as the byte FF and has to be read back as unsigned.
      p[0] = static_cast<char>(f.text.size());
      std::memcpy(p + 1, f.text.data(), f.text.size());
      break;
    case 'B': p[0] = static_cast<char>(static_cast<int>(f.number)); break;
    // The numbers go in with memcpy because many offsets are not aligned for their type, such as
    // the int64 at 2329.
    case 'I': { const auto v = static_cast<std::int32_t>(f.number); std::memcpy(p, &v, 4); break; }
    case 'Q': { const auto v = static_cast<std::int64_t>(f.number); std::memcpy(p, &v, 8); break; }
    case 'D': std::memcpy(p, &f.number, 8); break;
  }
}

// The argument is pasted after "r.", so it may be a whole path such as Salary[0].SalaryName. The
// lambdas capture nothing and read from whichever record they are handed.
#define TXT(field) [](const Rec& r) { return r.field.get(); }
#define NUM(field) [](const Rec& r) { return static_cast<double>(r.field); }

// The length is passed explicitly, so zero bytes don't end the string and comparisons cover the
// complete record.
std::string Bytes(const Rec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

}  // namespace

// Places all values in one raw image, copies it over a record and reads each field by name. A
// field that has moved, changed size or come to overlap another then reads back wrong.
TEST(SystemConfigRecord, EveryKindOfFieldReadsBackFromItsOffset) {
  // Repeated parts are probed at their first and last entries, which pins the stride too. Salary
  // entries are 257 bytes apart, so entry 5 starts at 5278 + 5 * 257 = 6563, and its last double
  // at +249 ends at 6820, where Sesong begins. The RekExp blocks are 1029 bytes each: one Export
  // byte, four 256-byte strings and a four-byte Port at +1025, so 9450 + 1029 = 10479 starts the
  // next.
  const std::vector<Field> fields = {
      S(0, "post@brimvalden.no", TXT(EMail)),
      S(256, "Brimvalden Fruktlager", TXT(Name)),
      S(512, "Kaia 1\r\n5600 Norheimsund", TXT(Adr)),
      S(768, "56 55 00 00", TXT(Tlf)),
      S(1024, "56 55 00 01", TXT(TlfEkonomi)),
      S(1280, "NO 999 888 777 MVA", TXT(Org)),
      S(1536, "NO999888777", TXT(OrgVat)),
      S(1792, "3624.12.34567", TXT(Bank)),
      S(2048, "4624", TXT(KommuneNr)),
      N(2304, 'I', 7071234, NUM(GS1)),
      S(2308, "7080003123456", TXT(GLNText)),
      N(2329, 'Q', 7080003123456.0, NUM(GLN)),
      S(2337, "NLP-konto", TXT(NLP_Konto)),
      S(2378, "nlp-user", TXT(NLP_User)),
      S(2419, "nlp-pw", TXT(NLP_Passord)),
      S(2460, "Personvern", TXT(DocGDPRRef)),
      N(2521, 'I', 812, NUM(DocGDPRFp)),
      S(2525, "Frakt AS", TXT(Transporter)),
      S(2606, "K-55", TXT(TrCustomerNo)),
      N(2647, 'I', 50, NUM(AntArk)),
      N(2651, 'B', 1, NUM(SerieFelles)),
      N(2652, 'I', 14, NUM(CommonSeriesWindow)),
      N(2663, 'I', 12, NUM(SmallLabelKg)),
      N(2679, 'B', 2, NUM(BatchNoMode)),
      N(2686, 'B', 1, NUM(SortMicroTec)),
      N(2693, 'B', 1, NUM(DropDownPrisgruppe)),
      N(2694, 'I', 3, NUM(HeimePKPriceDate)),
      N(2698, 'I', 2, NUM(SortertPriceDate)),
      N(2703, 'B', 1, NUM(SalgsOrgViaLevering)),
      S(2704, "\xD8kologisk", TXT(Tillegg[0])),
      S(2704 + 9 * 256, "Tillegg 10", TXT(Tillegg[9])),
      N(5264, 'B', 1, NUM(TilleggOn[0])),
      N(5273, 'B', 1, NUM(TilleggOn[9])),
      N(5277, 'B', 1, NUM(LeveringMustBeOutOfStore)),
      S(5278, "Sesong", TXT(Salary[0].SalaryName)),
      N(5278 + 41, 'D', 7.0, NUM(Salary[0].DagStart)),
      N(5278 + 89, 'D', 13.5, NUM(Salary[0].SaturDayHighStart)),
      S(5278 + 5 * 257, "Fast", TXT(Salary[5].SalaryName)),
      N(5278 + 5 * 257 + 249, 'D', 12.0, NUM(Salary[5].Feriepenger)),
      N(6820, 'B', 1, NUM(Sesong)),
      N(6826, 'I', 1001, NUM(FraktBrevDefaultNrNext)),
      N(6830, 'I', 3, NUM(KundeDays)),
      S(6839, "Frakt", TXT(VareTillegg[0])),
      S(6839 + 3 * 21, "Pant", TXT(VareTillegg[3])),
      N(6928, 'B', 1, NUM(AltAnalysisTitle)),
      N(6937, 'B', 1, NUM(PickingOnly)),
      N(6938, 'B', 1, NUM(MultiSystem)),
      N(6939, 'B', 2, NUM(PalleNrMode)),
      N(6940, 'I', 5000, NUM(NextPalleNr)),
      N(6945, 'B', 2, NUM(PalleType)),
      N(6948, 'D', 2.5, NUM(StatistikkMinArea)),
      N(6956, 'D', 1000.25, NUM(StatistikkMinKr)),
      N(6964, 'I', 3, NUM(StatistikkIgnoreAntMaxPrDa)),
      N(6969, 'I', 7, NUM(RekType)),
      N(6973, 'I', 2, NUM(GiroKopier)),
      S(6977, "KUNDE-9", TXT(RekKundeNr)),
      N(6998, 'I', 40, NUM(RekAvdNr)),
      N(7002, 'I', 11, NUM(BilagsArt)),
      S(7006, "Gebyr", TXT(FakturaGebyrVareNavn)),
      N(7067, 'I', 88, NUM(FakturaGebyrVareFp)),
      N(7132, 'I', 89, NUM(FraktPrKgVareFp)),
      N(7138, 'B', 1, NUM(InvoicePrConsignment)),
      S(7139, "W1", TXT(wtWorkFast)),
      N(7651, 'B', 1, NUM(wtWorkExp)),
      S(9193, "ANNET", TXT(wtOther)),
      N(9449, 'B', 1, NUM(wtOtherExp)),
      N(9450, 'B', 1, NUM(RekExpAvrekning.Export)),
      S(9450 + 1, "ftp.a.no", TXT(RekExpAvrekning.Server)),
      S(10479 + 257, "faktura", TXT(RekExpFaktura.User)),
      S(11508 + 513, "bilag-pw", TXT(RekExpBilag.PassWd)),
      S(12537 + 769, "/lonn", TXT(RekExpSalary.HomeDir)),
      N(12537 + 1025, 'I', 2121, NUM(RekExpSalary.Port)),
      N(13566, 'I', 21, NUM(DayMndSalaryStart)),
      N(13570, 'I', 1998, NUM(PartYear[0])),
      N(13570 + 29 * 4, 'I', 2027, NUM(PartYear[29])),
      S(13694, "500", TXT(PartValue)),
      N(13715, 'B', 1, NUM(UseKID)),
      N(13718, 'I', 15, NUM(KIDAntSiffer)),
      N(13734, 'I', 9, NUM(KIDKundeNrPos)),
      N(13738, 'D', 7.5, NUM(wdTimerDayLow)),
      N(13778, 'D', 180.0, NUM(wdTimerMndHigh)),
      N(13786, 'I', 0x00FF00, NUM(wdColDayLow)),
      N(13818, 'I', 0x0000FF, NUM(wdColMndHigh)),
      S(13822, "smtp.brimvalden.no", TXT(SMTPAddr)),
      N(13883, 'I', 587, NUM(SMTPPort)),
      S(13928, "smtp-pw", TXT(SMTPPasswd)),
      S(14481, "sms-pw", TXT(SmsPassword)),
      S(15249, "MARKER01", TXT(SmsAccountMarker)),
      S(15505, std::string("01.02.2024: ") + std::string(243, 'x'), TXT(SmsAccountEnabledBy)),
  };
  // Starts as zeros, so bytes that no entry covers have a known value in the whole-record
  // comparison at the end.
  std::string raw(SystemConfigRecordSize, '\0');
  // All entries are written before any is read; checking one at a time would not show two fields
  // sharing bytes.
  for (const Field& f : fields) Put(raw, f);
  Rec r;
  // Overwrites the uninitialised record completely. This relies on the record being plain data
  // whose size equals SystemConfigRecordSize.
  std::memcpy(&r, raw.data(), sizeof r);
  for (const Field& f : fields) {
    // The same two expectations serve every entry, so a failure message needs the offset to tell
    // which field it was.
    SCOPED_TRACE(f.offset);
    // Text is stored as cp1252 but the getter returns UTF-8: the single byte D8 in the Tillegg[0]
    // text comes back as the two bytes C3 98.
    if (f.kind == 'S')
      EXPECT_EQ(f.getText(r), Cp1252ToUtf8(f.text));
    else
      EXPECT_EQ(f.getNumber(r), f.number);
  }
  // The last field fills the record to its last byte.
  EXPECT_EQ(static_cast<unsigned char>(raw[15505]), 255);
  // The last text is a 12-character prefix plus 243 x's, 255 in all, the longest a short string
  // can hold. With its length byte it ends at 15505 + 256 = 15761, the record size.
  EXPECT_EQ(raw.back(), 'x');
  // Also covers the bytes between the listed fields.
  EXPECT_EQ(Bytes(r), raw);
}

// ---------------------------------------------------------------------------
// Load and save through the server

class SystemConfigServer : public linktest::LinkFixture {
 protected:
  // The base set-up and the admin login come first because they provide the link borrowed below.
  // If the login fails, the macro returns from here before the link is touched.
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, "Admin-Pw-1"));
    // A borrowed pointer: the fixture's link keeps ownership, so a test that replaces the link
    // must set dBLink again.
    dBLink = link.get();
    // The settings are globals that outlive a test, so each test begins by clearing what an
    // earlier one may have left.
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
    ResetAccountingSettings();
    // Every receiver notes that it ran and keeps what it got.
    SystemConfigReceivers.SalarySetups.Set([this](const std::array<TSalarySetup, 6>& s) {
      // The step names are pushed in call order, which lets a test check both that a receiver ran
      // and when.
      steps.push_back("salary");
      setups = s;
    });
    SystemConfigReceivers.SalaryPeriodStart.Set([this](std::int32_t day) {
      steps.push_back("period");
      periodStart = day;
    });
    SystemConfigReceivers.WorkHourGraphs.Set([this](const TWorkHourGraphSettings& g) {
      steps.push_back("graphs");
      graphs = g;
    });
    SystemConfigReceivers.WorkTypeExportCodes.Set([this](const TWorkTypeExportCodes& c) {
      steps.push_back("worktypes");
      workTypes = c;
    });
    SystemConfigReceivers.SmsAccount.Set([this](const TSmsAccountTexts& a) {
      steps.push_back("sms");
      sms = a;
    });
    SystemConfigReceivers.PurchaseOrderDefaults.Set([this](const ShortStr<255>& org,
                                                             const ShortStr<255>& vat) {
      steps.push_back("po");
      // Copies the full 256 bytes, not just the text, since a later check compares the fields with
      // memcmp.
      std::memcpy(&poOrg, &org, sizeof org);
      std::memcpy(&poVat, &vat, sizeof vat);
    });
  }

  void TearDown() override {
    // The receivers hold lambdas that captured this fixture; left in place, a later load or save
    // would call into a destroyed object.
    SystemConfigReceivers.Reset();
    std::memset(&SystemConfig, 0, sizeof SystemConfig);
    ResetAccountingSettings();
    ShippingCompany = false;
    // Cleared before the base tear-down so that the global never points at a link that is gone.
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // A record of arbitrary bytes with the fields the apply steps read set.
  static Rec Filled() {
    Rec r;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(99);
    auto* p = reinterpret_cast<unsigned char*>(&r);
    // Fills fields that no test names as well, so a byte lost or altered on the way to the server
    // and back shows up. Doubles left random may be NaN, which is unequal to itself; such records
    // are compared by bytes, not by value.
    for (std::size_t i = 0; i < sizeof r; ++i) p[i] = static_cast<unsigned char>(gen());
    for (int i = 0; i < 6; ++i) r.Salary[i].SalaryName.set("Oppsett " + std::to_string(i + 1));
    r.DayMndSalaryStart = 21;
    // Paired by index with the pointers below: low then high for day, week and month. All six
    // differ, so swapped fields would be noticed.
    const double limits[] = {7.5, 9, 40, 48, 140, 180};
    double* limitFields[] = {&r.wdTimerDayLow,   &r.wdTimerDayHigh, &r.wdTimerWeekLow,
                             &r.wdTimerWeekHigh, &r.wdTimerMndLow,  &r.wdTimerMndHigh};
    for (int i = 0; i < 6; ++i) *limitFields[i] = limits[i];
    std::int32_t* colours[] = {&r.wdColDayLow,  &r.wdColDayMedium,  &r.wdColDayHigh,
                               &r.wdColWeekLow, &r.wdColWeekMedium, &r.wdColWeekHigh,
                               &r.wdColMndLow,  &r.wdColMndMedium,  &r.wdColMndHigh};
    // Gives 100 to 108 in record order, so a value tells which field it came from.
    for (int i = 0; i < 9; ++i) *colours[i] = 100 + i;
    r.RekType = RekTypeUniMicro;
    r.RekKundeNr.set("KUNDE-9");
    r.RekAvdNr = 40;
    r.UseKID = 1;
    // Differs from UseKIDKundeNr so that mixing up the two switches fails the test.
    r.UseKIDFakturaNr = 0;
    r.UseKIDKundeNr = 1;
    r.KIDAntSiffer = 15;
    // Widths and positions are four different numbers that fit in the 15 digits: the invoice
    // number takes positions 2-6 and the customer number 9-14.
    r.KIDFakturaNrLen = 5;
    r.KIDFakturaNrPos = 2;
    r.KIDKundeNrLen = 6;
    r.KIDKundeNrPos = 9;
    ShortStr<255>* codes[] = {&r.wtWorkFast, &r.wtWorkSesong, &r.wtTrainingFast,
                              &r.wtTrainingSesong, &r.wtSick, &r.wtHolliday,
                              &r.wtTimeOff, &r.wtPermisjon, &r.wtOther};
    // Codes C0 to C8 follow the order of the array above. Nine codes share seven export flags, as
    // work and training each have a Fast and a Sesong code under one flag.
    for (int i = 0; i < 9; ++i) codes[i]->set("C" + std::to_string(i));
    // The flags alternate between 1 and 0, so a value taken from a neighbouring flag is caught.
    r.wtWorkExp = 1;
    r.wtTrainingExp = 0;
    r.wtSickExp = 1;
    r.wtHollidayExp = 0;
    r.wtTimeOffExp = 1;
    r.wtPermisjonExp = 0;
    r.wtOtherExp = 1;
    r.SmsSenderName.set("Brimvalden");
    r.SmsUserName.set("sms-user");
    r.SmsPassword.set("sms-pw");
    r.SmsPartnerID.set("partner");
    r.SmsPlatformID.set("platform");
    r.SmsAccountMarker.set("MARKER01");
    r.Org.set("NO 999 888 777 MVA");
    r.OrgVat.set("NO999888777");
    return r;
  }

  // Lives as long as the fixture, so a test can drop its link and connect again to the same stored
  // data.
  testsupport::StandIn server;
  std::vector<std::string> steps;
  std::array<TSalarySetup, 6> setups{};
  std::int32_t periodStart = 0;
  TWorkHourGraphSettings graphs;
  TWorkTypeExportCodes workTypes;
  TSmsAccountTexts sms;
  ShortStr<255> poOrg{}, poVat{};
};

TEST_F(SystemConfigServer, AFreshServerGivesAnEmptyRecordAndTheApplyStepsRunInOrder) {
  // Starts as the opposite of what is expected below, so the check proves that the load changed
  // it.
  ShippingCompany = true;
  // A non-zero pattern, so an all-zero record afterwards can only come from the load having
  // overwritten every byte.
  std::memset(&SystemConfig, 0x5A, sizeof SystemConfig);
  LoadSystemConfig();
  EXPECT_EQ(Bytes(SystemConfig), std::string(SystemConfigRecordSize, '\0'));
  // Compares the whole list, so a receiver that is skipped, called twice or called out of turn
  // fails.
  EXPECT_EQ(steps, (std::vector<std::string>{"salary", "period", "graphs", "worktypes", "sms", "po"}));
  EXPECT_FALSE(ShippingCompany);
  EXPECT_EQ(AccountingType, 0u);
  EXPECT_EQ(SystemConfig.BatchNoMode, 0);
  EXPECT_EQ(SystemConfig.PalleNrMode, 0);
}

TEST_F(SystemConfigServer, KidDigitsNeverGivenKeepTheKidBuildersOwnAndTheKidIsFull) {
  // A new installation's record with the KID and the invoice number in it
  // switched on and no digits, width or position typed.
  Rec r{};
  r.UseKID = 1;
  r.UseKIDFakturaNr = 1;
  SystemConfig = r;
  // Saving runs the apply steps too, so the KID settings can be checked without a load.
  SaveSystemConfig();
  EXPECT_TRUE(KidSettings.UseKid);
  // The zeros in the record are taken as "not given" and do not replace the builder's values.
  // Copied as they stand, they would leave a KID of no digits.
  EXPECT_EQ(KidSettings.KidLength, 10);
  EXPECT_EQ(KidSettings.InvoiceNoWidth, 6);
  EXPECT_EQ(KidSettings.InvoiceNoPos, 4);
  EXPECT_EQ(KidSettings.CustomerNoWidth, 6);
  // Same position and width as the invoice number. Only the invoice switch is on here, so the two
  // do not compete for the digits and the 7 passed to MakeKid leaves no trace in the result.
  EXPECT_EQ(KidSettings.CustomerNoPos, 4);
  // Invoice 1234: the number in positions 4-9 of ten digits, then the
  // check digit (0000012340: from the right 0, 4, 3x2, 2, 1x2 add up to 14;
  // 6 makes 20).
  EXPECT_EQ(MakeKid(7, 1234), "00000123406");
  ResetAccountingSettings();
}

TEST_F(SystemConfigServer, ASavedRecordLoadsAgainByteForByteAndIsApplied) {
  // Kept apart from the global, which is overwritten below, as the reference for both comparisons.
  const Rec saved = Filled();
  SystemConfig = saved;
  SaveSystemConfig();
  // A successful save must leave the caller's record as it was.
  EXPECT_EQ(Bytes(SystemConfig), Bytes(saved));
  EXPECT_EQ(steps.size(), 6u);

  // Without clearing the record and the accounting settings, values left from the save would
  // satisfy the checks even if the load did nothing.
  std::memset(&SystemConfig, 0, sizeof SystemConfig);
  ResetAccountingSettings();
  // The receivers' copies are not cleared, so six new steps are the evidence that the load
  // delivered them again.
  steps.clear();
  LoadSystemConfig();
  EXPECT_EQ(Bytes(SystemConfig), Bytes(saved));
  EXPECT_EQ(steps.size(), 6u);

  // Salary set-ups entry for entry, the period start, graph limits and
  // colours in record order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(setups[static_cast<std::size_t>(i)].SalaryName.get(), "Oppsett " + std::to_string(i + 1));
  // Compared as bytes because the doubles in the set-ups are random and may be NaN.
  EXPECT_EQ(std::memcmp(setups.data(), saved.Salary, sizeof saved.Salary), 0);
  EXPECT_EQ(periodStart, 21);
  EXPECT_EQ(graphs.Limits, (std::array<double, 6>{7.5, 9, 40, 48, 140, 180}));
  EXPECT_EQ(graphs.Colours, (std::array<std::int32_t, 9>{100, 101, 102, 103, 104, 105, 106, 107, 108}));
  // Accounting: type, numbers and the KID rules field by field.
  EXPECT_EQ(AccountingType, static_cast<std::uint32_t>(RekTypeUniMicro));
  EXPECT_EQ(AccountingCustomerNo, "KUNDE-9");
  EXPECT_EQ(AccountingDepartmentNo, 40);
  EXPECT_TRUE(KidSettings.UseKid);
  EXPECT_FALSE(KidSettings.UseInvoiceNo);
  EXPECT_TRUE(KidSettings.UseCustomerNo);
  EXPECT_EQ(KidSettings.KidLength, 15);
  EXPECT_EQ(KidSettings.InvoiceNoWidth, 5);
  EXPECT_EQ(KidSettings.InvoiceNoPos, 2);
  EXPECT_EQ(KidSettings.CustomerNoWidth, 6);
  EXPECT_EQ(KidSettings.CustomerNoPos, 9);
  // Work-type export codes in the table's order.
  EXPECT_EQ(workTypes.WorkFast, "C0");
  EXPECT_EQ(workTypes.WorkSesong, "C1");
  EXPECT_TRUE(workTypes.WorkExp);
  EXPECT_EQ(workTypes.TrainingFast, "C2");
  EXPECT_EQ(workTypes.TrainingSesong, "C3");
  EXPECT_FALSE(workTypes.TrainingExp);
  EXPECT_EQ(workTypes.Sick, "C4");
  EXPECT_TRUE(workTypes.SickExp);
  EXPECT_EQ(workTypes.Holliday, "C5");
  EXPECT_FALSE(workTypes.HollidayExp);
  EXPECT_EQ(workTypes.TimeOff, "C6");
  EXPECT_TRUE(workTypes.TimeOffExp);
  EXPECT_EQ(workTypes.Permisjon, "C7");
  EXPECT_FALSE(workTypes.PermisjonExp);
  EXPECT_EQ(workTypes.Other, "C8");
  EXPECT_TRUE(workTypes.OtherExp);
  // The SMS account, six texts in order; the organisation numbers whole.
  EXPECT_EQ(sms, (TSmsAccountTexts{"Brimvalden", "sms-user", "sms-pw", "partner", "platform", "MARKER01"}));
  EXPECT_EQ(std::memcmp(&poOrg, &saved.Org, sizeof poOrg), 0);
  EXPECT_EQ(std::memcmp(&poVat, &saved.OrgVat, sizeof poVat), 0);
}

// The administrator stores the settings and creates a member user; the test then logs in as that
// member to check what the server hands out and what it refuses to store.
TEST_F(SystemConfigServer, AMemberLoginGetsTheSettingsWithoutServicePasswords) {
  SystemConfig = Filled();
  SaveSystemConfig();

  std::string names = "USER\r\n";
  ASSERT_TRUE(link->BindTables(names));
  // BindTables replaces the names in the string with their table numbers, so the first line now
  // holds the number of USER.
  const std::int32_t userTable = std::stoi(names.substr(0, names.find('\r')));
  TUserRecord member{};
  member.Header.Flags = RecFlagActive;
  // Code and Password must match the login further down.
  member.Code.set("medlem");
  member.Name.set("Medlem En");
  member.Password.set("Medlem-Pw-1");
  member.Level = 10;
  member.LoginKind = LoginKindMember;
  member.LoginMemberRecNo = 3;
  ASSERT_TRUE(link->WriteRecord(userTable, &member, sizeof member, kWriteEndEdit));

  // From here until dBLink is set again it points at a destroyed link, so no load or save may come
  // in between.
  link.reset();
  Connect(server.Port());
  LoginAs("medlem", "Medlem-Pw-1");
  dBLink = link.get();
  // The record still holds the administrator's copy with its passwords; clearing it makes sure the
  // values below come from the member's own load.
  std::memset(&SystemConfig, 0, sizeof SystemConfig);
  LoadSystemConfig();
  EXPECT_EQ(SystemConfig.SmsPassword.get(), "");
  EXPECT_EQ(SystemConfig.NLP_Passord.get(), "");
  EXPECT_EQ(SystemConfig.RekExpAvrekning.PassWd.get(), "");
  // The rest of the account still arrives, so only the password has been blanked, not the whole
  // group.
  EXPECT_EQ(SystemConfig.SmsUserName.get(), "sms-user");
  // Index 2 is the password in the six SMS texts; the receiver must get the blanked one as well.
  EXPECT_EQ(sms[2], "");

  // Saving is refused: the server keeps its record and the member's copy
  // stays as it was.
  const Rec before = SystemConfig;
  // One changed field is enough to tell the member's copy from the server's record.
  SystemConfig.KundeDays = before.KundeDays + 1;
  SaveSystemConfig();
  // The refused save neither reloads nor undoes the edit, so the local copy now differs from the
  // server's.
  EXPECT_EQ(SystemConfig.KundeDays, before.KundeDays + 1);
  std::memset(&SystemConfig, 0, sizeof SystemConfig);
  LoadSystemConfig();
  // Had the save gone through, KundeDays would come back one higher than in the earlier copy.
  EXPECT_EQ(Bytes(SystemConfig), Bytes(before));
}
