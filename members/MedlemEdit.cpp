// The member edit form.

#include "members/MedlemEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/ScreenRegistry.h"

// One object for the whole program, created at the first call and handed out by reference. The
// panels read it while they are being built (titles, visible buttons, share unit), so those values
// must be set before a form is opened. The share years are read at each record load and the
// password check at each click.
TMedlemSettings& MedlemSettings() {
  static TMedlemSettings settings;
  return settings;
}

// The member login is tested first, so a member gets the producer rows only, even on a new record
// or with a high level. For the others a new record, a copy or level 10 opens all four groups:
// level 9 on a stored member keeps the defaults, level 10 does not.
TMedlemEditRules MedlemEditRules(bool MemberLogin, bool NewOrCopy, std::int32_t UserLevel) {
  TMedlemEditRules r;
  if (MemberLogin) {
    r.Producer = true;
    r.HideInternalInfo = true;
  } else if (NewOrCopy || UserLevel >= 10) {
    r.Member = r.Staff = r.Org = r.Producer = true;
    r.ShowDeactivated = true;
  }
  return r;
}

namespace {

using TRec = TMedlemRecord;

// Access area "Økonomi".
constexpr int kAccessEconomy = 32;

// Blank text is valid and means 0, so emptying a number field clears the stored value. Other text
// must parse as a whole number; on false the callers leave the record as it was.
bool NumberOr0(const std::string& Text, std::int32_t& Value) {
  if (StrIsBlank(Text)) {
    Value = 0;
    return true;
  }
  return ParseIntText(TrimText(Text), Value);
}

// A button of a panel row, captioned in the current language.
TMyBitBtn* PanelButton(QWidget* Parent, const char* Name, const std::string& Caption) {
  auto* b = Named(new TMyBitBtn(Parent), Name);
  b->SetLanCaptions(Caption);
  b->SetLan(CurrentLan);
  return b;
}

// A value of the sprayer K.
template <class T>
TEntryValue<TRec, T> SprayerValue(int K, T TMedlemSproyte::*Field) {
  // The value is copied byte by byte in both directions, so the access does not depend on how the
  // field is aligned in the record. K and Field are captured by value because the bindings run
  // long after this call has returned.
  return {[K, Field](const TRec& r) {
            T v;
            std::memcpy(&v, &(r.Sproyter[K].*Field), sizeof v);
            return v;
          },
          [K, Field](TRec& r, T v) { std::memcpy(&(r.Sproyter[K].*Field), &v, sizeof v); }};
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

QPlainTextEdit* TMedlemPanel::Memo40(const std::string& Caption, ShortStr<255> R::*Field,
                                     const char* Name) {
  return Memo(Caption, Field, Name, {.Width = F.CharWidth(40), .Height = 72});
}

// Makes an edit whose text is converted by the caller: Get writes the record's value to the field,
// Put parses the text back and returns false to refuse it. The edit is only created and bound
// here; the caller places it, which lets the accounting tab put it in one row with a combo.
TMyEdit* TMedlemPanel::CustomField(const char* Name, FDataTypeItems Type, int Chars,
                                   std::function<std::string(const R&)> Get,
                                   std::function<bool(R&, const std::string&)> Put) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(Type);
  e->setFixedWidth(F.CharWidth(Chars));
  // Everything is captured by copy, since Get and Put are used at each fill and read of the form,
  // not during this call.
  F.Bind(
      e, [=](const R& r) { e->SetStr(Get(r)); }, [=](R& r) { return Put(r, e->GetStr()); });
  return e;
}

TMyEdit* TMedlemPanel::Custom(const std::string& Caption, const char* Name, FDataTypeItems Type,
                              int Chars, std::function<std::string(const R&)> Get,
                              std::function<bool(R&, const std::string&)> Put) {
  return Add(Caption, CustomField(Name, Type, Chars, std::move(Get), std::move(Put)));
}

QWidget* TMedlemPanel::InternalGroup(const std::string& Caption) {
  QWidget* box = Group(Caption);
  // The rule is set on the box itself, so the rows inside need no rule of their own to disappear
  // with it.
  F.AddRule(box, Rules.Internal);
  return box;
}

TMedlemNamePanel::TMedlemNamePanel(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Group, "¦Namn og Adresse¦Name and Address¦Namn og Adresse¦¦",
                   Rules) {
  EForNavn = Rule(Text("¦Fornamn¦First Name¦Fornamn¦¦", &R::ForNavn, "EForNavn"), Rules.Member);
  EEtterNavn =
      Rule(Text("¦Etternamn¦Family name¦Etternamn¦¦", &R::EtterNavn, "EEtterNavn"), Rules.Member);
  Memo40("¦Adresse¦Address¦Adresse¦¦", &R::Adresse, "MAdresse");
  // Number 0 is shown as an empty field and an empty field is read as 0. CanSave then decides
  // whether a member without a number is accepted.
  ENr = Rule(Custom(
                 "¦Nummer¦Number¦Nummer¦¦", "ENr", eInt, 8,
                 [](const R& r) { return r.MedlemsNr > 0 ? ZeroPad3(r.MedlemsNr) : ""; },
                 [](R& r, const std::string& t) {
                   std::int32_t v = 0;
                   if (!NumberOr0(t, v)) return false;
                   r.MedlemsNr = v;
                   return true;
                 }),
             Rules.Member);
}

TMedlemPlacePanel::TMedlemPlacePanel(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Column, {}, Rules) {
  Memo40("¦Anmerk¦Note¦Anmerk¦¦", &R::Anmerk, "MAnmerk");
  FKDefRute = Code("¦Kjørerute¦Truck route¦Køyrerute¦¦", &R::Rute, "LT", "FKDefRute", 20);
  FKHentePunkt =
      Code("¦Hentepunkt¦Pickup point¦Hentepunkt¦¦", &R::HentePunkt, "HP|LT", "FKHentePunkt", 20);
  FKDefRute->FKSlave = FKHentePunkt;
  // The country is typed or chosen from the countries the server knows.
  CBLand = Named(new QComboBox(F.Target()), "CBLand");
  CBLand->setEditable(true);
  CBLand->setMinimumWidth(F.CharWidth(20));
  Add("¦Land¦Country¦Land¦¦", CBLand);
  // The combo is bound by hand because its text may be typed freely and need not be in the list.
  // The text is trimmed and cut to 40 characters, and no input is refused.
  F.Bind(
      CBLand, [this](const R& r) { CBLand->setEditText(QString::fromStdString(r.Land.get())); },
      [this](R& r) {
        r.Land.set(Utf8Left(TrimText(CBLand->currentText().toStdString()), 40));
        return true;
      });
  CDeAktivert =
      Rule(Check("¦Ikke aktiv¦Deactivated¦Ikkje aktiv¦¦", &R::Deaktivert, "CDeAktivert"),
           Rules.Deactivated);
}

TMedlemContactTab::TMedlemContactTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Kontakt¦Contact¦Kontakt¦¦", Rules) {
  Text("¦Telefon¦Telephone¦Telefon¦¦", &R::Telefon, "ETlf");
  Text("¦Mobil¦Mobile¦Mobil¦¦", &R::Mobil, "EMobil")
      ->SetLanHints("¦Skill mobilnummer med komma¦Separate mobile numbers with commas¦¦");
  Text("¦E-Post¦E-Mail¦E-Post¦¦", &R::EMail, "EEmail", 40)
      ->SetLanHints("¦Du kan skille flere adresser med semikolon¦Separate addresses with "
                    "semicolons¦¦");
  EKonto = Text("¦Konto¦Account¦Konto¦¦", &R::Konto, "EKonto");
  // The password is never shown; what is typed is sent once (see the form).
  EPassord = Named(new TMyEdit(F.Target()), "EPassord");
  // The field is not bound to the record: AfterFill empties it and AfterRead copies its text. The
  // limit of 20 characters matches the cut made there.
  EPassord->setEchoMode(QLineEdit::Password);
  EPassord->setMaxLength(20);
  EPassord->setFixedWidth(F.CharWidth(20));
  BtnFjernPassord = PanelButton(F.Target(), "BtnFjernPassord",
                                "¦Fjern passord¦Remove password¦Fjern passord¦¦");
  BtnFjernPassord->SetLanHints(
      "¦Fjerner passordet og stenger medlemmets egen innlogging¦Removes the password and closes the "
      "member's own login¦Fjernar passordet og stenger innlogginga til medlemmen¦¦");
  AddRow("¦Passord¦Password¦Passord¦¦", {EPassord, BtnFjernPassord});
  Code("¦Område¦Area¦Område¦¦", &R::Omraade, "MG", "FKArea", 20);
  FKType = Rule(Code("¦Type¦Type¦Type¦¦", &R::MedlemType, "MT", "FKType", 20), Rules.Staff);
  FKSalgOrg = Rule(Code("¦Salgs.Org¦Sales org.¦Sals.Org¦¦", &R::SalgsOrg, "SS", "FKSalgOrg", 20),
                   Rules.Org);
  // Handled as 64 bits, because a GLN has 13 digits and does not fit in 32. Blank is stored as 0
  // and 0 is shown as blank; text that does not parse and negative numbers are refused.
  EGLN = Rule(Custom(
                  "GLN", "EGLN", eInt, 16,
                  [](const R& r) { return r.Gln > 0 ? std::to_string(r.Gln) : std::string(); },
                  [](R& r, const std::string& t) {
                    std::int64_t v = 0;
                    if (!StrIsBlank(t) && (!ParseInt64Text(TrimText(t), v) || v < 0)) return false;
                    r.Gln = v;
                    return true;
                  }),
              Rules.Internal);
  EGLN->SetAllowNegative(false);
  Text("¦Kontakt¦Contact¦Kontakt¦¦", &R::Kontaktperson, "EKontakt", 40);
  MDiv = Rule(Memo40("¦Intern info¦Internal info¦Intern info¦¦", &R::InternInfo, "MDiv"),
              Rules.Internal);
  BtnGrenvakta = PanelButton(F.Target(), "BtnGrenvakta",
                             MedlemSettings().AnalysisAltTitle
                                 ? "¦Hagesyn Pluss¦Hagesyn Plus¦Hagesyn Pluss¦¦"
                                 : "Grenvakta");
  // The button is created even when it is not shown, so the form can connect it without testing
  // for null.
  Add("", BtnGrenvakta)->setVisible(MedlemSettings().AnalysisShown);
  BtnZadoProdPlan =
      Add("", PanelButton(F.Target(), "BtnZadoProdPlan", "Zidezoreveduz produksjonsavtale"));
}

TMedlemProducerTab::TMedlemProducerTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Produsent¦Member¦Produsent¦¦", Rules) {
  const TRowRule& producer = Rules.Producer;
  Rule(Text("ProdusentNr", &R::ProdusentNr, "EProdusentNr"), producer)
      ->SetLanHints("Sentralt prodsentnummer (f.eks brukt i KSL)");
  Rule(Text("MedlemsNr", &R::ZidezoreveduzNr, "EMedlemNr"), producer);
  Rule(Text("¦Organisasjonsnr¦Organisation no¦Organisasjonsnr¦¦", &R::OrgNr, "EOrgNo"), producer);
  Rule(Whole("¦Gards Nr¦Farm no¦Gards Nr¦¦", &R::GardsNr, "EGardsNr"), producer);
  Rule(Whole("¦Bruks Nr¦Holding no¦Bruks Nr¦¦", &R::BruksNr, "EBruksNr"), producer);
  Rule(Text("¦Kommune Nr¦Municipality no¦Kommune Nr¦¦", &R::KommuneNr, "EKommuneNr"), producer);
  Rule(Check("EurepGAP", &R::EurepGAP, "CEurepGAP"), producer);
  Rule(Check("Premium", &R::Premium, "CPremium"), producer);
  Group("¦Stemmeberettigede¦Represented by¦Stemmeberettiga¦¦");
  Rule(Own(F.Text("¦Fornamn 1¦First name 1¦¦", &R::Rep1ForNavn)), producer);
  Rule(Own(F.Text("¦Etternamn 1¦Family name 1¦¦", &R::Rep1EtterNavn)), producer);
  Rule(Own(F.Text("¦Fornamn 2¦First name 2¦¦", &R::Rep2ForNavn)), producer);
  Rule(Own(F.Text("¦Etternamn 2¦Family name 2¦¦", &R::Rep2EtterNavn)), producer);
  EndGroup();
  // Only the member himself or an administrator gives the advisor access.
  TMyCheck* advisor = Check("¦Gi rådgiver innsyn ¦Give the advisor access ¦¦",
                             &R::RaadgiverInnsyn, "CAdvisorAccess");
  // Whether the tick is seen depends on the installation; whether it can be changed depends on who
  // is logged in. Both are set when the panel is built, not through a row rule.
  advisor->setVisible(MedlemSettings().AdvisorInstallation);
  advisor->setEnabled(IsMemberLogin() || CurrentUser.Level >= 11);
}

TMedlemSharesTab::TMedlemSharesTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Partar¦Parts¦Partar¦¦", Rules) {
  // The captions are the years of the share slots, written when a member
  // is shown.
  Group("¦Parter a¦Parts at¦Partar a¦¦ " + MedlemSettings().ShareUnitText);
  // The fields are bound to slot positions, not to years. A change of the configured years gives a
  // slot another caption but leaves its number in the same place in the record.
  for (int k = 0; k < MedlemShareSlots; ++k) {
    // The second half of the slots starts a new column.
    if (k == MedlemShareSlots / 2) F.NextColumn();
    const std::string name = "EYr" + std::to_string(k + 1);
    const TEntryValue<R, std::int32_t> share{[k](const R& r) { return r.Parter[k]; },
                                             [k](R& r, std::int32_t v) { r.Parter[k] = v; }};
    TMyEdit* e = Count("-", share, name.c_str(), {.WidthChars = 8, .BlankWhenZero = true});
    // Tags and object names count from 1, the arrays from 0: for k = 0 the field is EYr1 with tag
    // 1, its label is LYr1, and both sit at index 0 and show Parter[0].
    e->SetTag(k + 1);
    Rule(e, Rules.Shares);
    const auto slot = static_cast<std::size_t>(k);
    EYr[slot] = e;
    // The label is kept because RecordLoaded replaces the "-" with the year of the slot.
    LYr[slot] = F.CaptionOf(e);
    LYr[slot]->setObjectName(QString("LYr%1").arg(k + 1));
  }
  EndGroup();
  // Both capital fields carry two rules: the staff rule and the one that depends on the unlocked
  // shares.
  Rule(Rule(Whole("B-Kaptial ", &R::BKapital, "EBKapital"), Rules.Staff), Rules.Shares);
  Rule(Rule(Whole("C-Kaptial ", &R::CKapital, "ECKapital"), Rules.Staff), Rules.Shares);
  BtnPartUnlock = Add("", PanelButton(F.Target(), "BtnPartUnlock",
                                      "¦Lås opp for endring¦Unlock to edit¦Lås opp for endring¦¦"));
  Rule(BtnPartUnlock, TRowRule{.ShowLevel = 11});
}

TMedlemTurnoverTab::TMedlemTurnoverTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Omsetning¦Totals¦Omsetning¦¦", Rules) {
  Group("Levert frukt i Kr (eks mva - uten trekk)");
  for (int k = 0; k < MedlemTurnoverYears; ++k) {
    if (k == MedlemTurnoverYears / 2) F.NextColumn();
    // The year follows from the position: k = 0 is MedlemTurnoverFirstYear, k = 1 the year after.
    // The same k indexes LevertKr, so the first year and the order of the array must be changed
    // together.
    const int year = MedlemTurnoverFirstYear + k;
    auto* e = new TMyEdit(F.Target());
    e->setObjectName(QString("EKr%1").arg(year));
    e->SetTag(year);
    e->setFixedWidth(F.CharWidth(10));
    Rule(Add(std::to_string(year), e), Rules.Office);
    F.Bind(
        e, [=](const R& r) { e->SetStr(std::to_string(r.LevertKr[k])); },
        [](R&) { return true; });  // shown only: the server keeps the turnover
  }
  EndGroup();
}

TMedlemApprovalTab::TMedlemApprovalTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Godkjen¦Approval¦Godkjen¦¦", Rules) {
  Group("Autorisasjonsbevis - Gift");
  Rule(Date("Utløper", &R::GiftSertUtloper, "DGiftSertExpiry"), Rules.Producer);
  Group("Gjødselplan");
  Rule(Date("Utløper", &R::GjodselPlanTil, "DGjodselPlanTil"), Rules.Producer);
  Group("Liter pr Da");
  Whole("0 = anbefalinger", &R::LiterPrDa, "ELiterPrDa");
  F.NextColumn();
  for (int k = 0; k < MedlemSprayers; ++k) Sprayer(k);
  EndGroup();
}

// Builds the group of one sprayer. K counts from 0 in the record, while the caption and the object
// names use K + 1, so K = 0 gives "ESproyteNavn1".
void TMedlemApprovalTab::Sprayer(int K) {
  const TRowRule& producer = Rules.Producer;
  const std::string n = std::to_string(K + 1);
  Group("Tåkesprøyte / Åkersprøyte " + n);
  // Makes the get and set pair for a text field of this sprayer. K and the field pointer are
  // copied into the inner lambdas, since these outlive the call.
  auto text = [K](ShortStr<16> TMedlemSproyte::*Field) {
    return TEntryValue<R, std::string>{
        [K, Field](const R& r) { return (r.Sproyter[K].*Field).get(); },
        [K, Field](R& r, std::string v) { (r.Sproyter[K].*Field).set(v); }};
  };
  Rule(Text("Navn/type", text(&TMedlemSproyte::Navn), ("ESproyteNavn" + n).c_str(), 16), producer);
  Rule(Count("Tank volum", SprayerValue(K, &TMedlemSproyte::TankVolum),
             ("ESproyteTank" + n).c_str(), {.WidthChars = 8, .BlankWhenZero = true}),
       producer);
  Rule(Date("Godkjennt til", SprayerValue(K, &TMedlemSproyte::GodkjentTil),
            ("DSproyteGodkjent" + n).c_str()),
       producer);
  // One look shared by the pressure and the three flow rates, so that they line up with one
  // decimal and stay empty at 0.
  const TNumberLook rate{
      .WidthChars = 8, .Decimals = 1, .AllDecimals = true, .BlankWhenZero = true};
  Rule(Amount("Trykk", SprayerValue(K, &TMedlemSproyte::Trykk), "", rate), producer);
  Amount("Liter pr min. Alle dyser åpne", SprayerValue(K, &TMedlemSproyte::LiterAlleOpne), "",
         rate);
  Amount("Liter pr min. En stengt (på hver side)", SprayerValue(K, &TMedlemSproyte::LiterEnStengt),
         "", rate);
  Amount("Liter pr min. To stengt (på hver side)", SprayerValue(K, &TMedlemSproyte::LiterToStengt),
         "", rate);
  Rule(Text("Dysefarge", text(&TMedlemSproyte::DyseFarge), ("ESproyteFarge" + n).c_str(), 16),
       producer);
}

TMedlemMiscTab::TMedlemMiscTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "Div", Rules) {
  Rule(Text("Eiere (f.eks i et AS)", &R::Eiere, "EEiere", 40), Rules.Org)
      ->SetLanHints("Separer medlemsnummer med komma");
  Group("Rabatt ved salg ");
  Rule(Decimal("Bestiller over nett %", &R::RabattNett, 2, "ERabattOnline"), Rules.Org);
  Rule(Decimal("Direkte salg %", &R::RabattDirekte, 2, "ERabattOffline"), Rules.Org);
  InternalGroup("Alternative navn eller nummer ved import av tekst ordre");
  Text("1", &R::ImportNavn1, "EImpName1", 40);
  Text("2", &R::ImportNavn2, "EImpName2", 40);
  EndGroup();
  // Kept as a member because the form shows this tick only while the member type is a customer
  // type.
  CHidePrices =
      Rule(Check("Ikke vis priser ved bestilling av varer", &R::SkjulPriser, "CHidePrices"),
           Rules.Org);
  Check("Ikke motta automatiske epostmeldinger", &R::IkkeAutoEpost, "CNoAutoEmail");
  Check("Er transittlager", &R::TransittLager, "CTransittLager")
      ->SetLanHints("Brukt for å styre direktelevering: Pallepakking eller ikke");
}

TMedlemDeliveryTab::TMedlemDeliveryTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Levering¦Delivery¦Levering¦¦", Rules) {
  Group("Leveirngsadresse");
  Text("Navn", &R::LeveringNavn, "ELevAdrNavn", 40);
  Memo40("Adresse", &R::LeveringAdresse, "MLevAdrAdr");
  InternalGroup("Transporttør");
  Text("Navn", &R::TransportorNavn, "ETransporterName");
  Text("Kundenummer", &R::TransportorKundeNr, "ETransporterKundeNr");
  EndGroup();
  Rule(Rule(Check("Betaler frakt", &R::BetalerFrakt, "CBetalerFrakt"), Rules.Staff),
       Rules.Internal);
}

TMedlemInvoiceTab::TMedlemInvoiceTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Faktura¦Invoice¦Faktura¦¦", Rules) {
  Rule(Whole("Betalingsfrist (Dager)", &R::Betalingsfrist, "EBetalingsfrist"), Rules.Staff);
  Rule(Decimal("Fakturagebyr (Kr)", &R::FakturaGebyr, 2, "EFakturaGebyr"), Rules.Staff);
  Rule(Decimal("Frakt (Kr / kg)", &R::FraktPrKg, 4, "EFraktPrKg"), Rules.Staff);
  Rule(Check("Ikke fakturer", &R::IkkeFakturer, "CDisableInvoice"), Rules.Staff);
  Group("Fakturaadresse");
  Text("Navn", &R::FakturaNavn, "EFakAdrNavn", 40);
  Memo40("Adresse", &R::FakturaAdresse, "MFakAdrAdr");
  Text("E-Post", &R::FakturaEMail, "EMailFaktura", 40);
  EndGroup();
}

TMedlemAccountingTab::TMedlemAccountingTab(TRecordBuilder<TRec>& F, const TMedlemRowRules& Rules)
    : TMedlemPanel(F, TPanelBox::Tab, "¦Rekneskap¦Accounting¦Rekneskap¦¦", Rules) {
  // The accounting numbers belong to the economy right; the supplier
  // number besides to the sales organisation's group.
  Rule(Whole("Kunde nr", &R::ReknskapKundeNr, "EReknskapKundeNr"), Rules.Accounting);
  Rule(Rule(Whole("Leverandør nr", &R::ReknskapLevNr, "EReknskapLevNr"), Rules.Accounting),
       Rules.Org);
  Rule(Text("Avdeling", &R::ReknskapAvdeling, "ERekSysAvd"), Rules.Accounting);
  Rule(Check("Ikke avregn", &R::IkkeAvregn, "CDisableAvrekning"), Rules.Staff);
  GUnderPakkeriRekLevNr =
      Named(Group("Eksport av data for underpakkeri - Leverandørnummer regneskap"),
            "GUnderPakkeriRekLevNr");
  // Each row pairs a combo with a supplier number. Only the number is bound to the record; the
  // combo's choice goes through ComboPakkeriSelect into pakkeriChosen_ and reaches the record in
  // AfterRead.
  for (int k = 0; k < MedlemPackingHouses; ++k) {
    const std::string n = std::to_string(k + 1);
    auto* combo = Named(new QComboBox(F.Target()), ("ComboPakkeri" + n).c_str());
    combo->setMinimumWidth(F.CharWidth(24));
    ComboPakkeri[static_cast<std::size_t>(k)] = combo;
    TMyEdit* levNr = CustomField(
        ("Pakkeri" + n + "LevNr").c_str(), eInt, 10,
        [k](const R& r) {
          // Number 0 means no supplier number and is shown as an empty field; NumberOr0 turns the
          // empty field back into 0.
          const std::int32_t v = r.Pakkeri[k].LevNr;
          return v ? std::to_string(v) : std::string();
        },
        [k](R& r, const std::string& t) {
          std::int32_t v = 0;
          if (!NumberOr0(t, v)) return false;
          r.Pakkeri[k].LevNr = v;
          return true;
        });
    levNr->SetTag(k + 1);
    AddRow(n, {combo, levNr});
  }
  EndGroup();
  // The group is hidden rather than left out, so ComboPakkeri is filled in every installation and
  // the form's loops need no null test.
  GUnderPakkeriRekLevNr->setVisible(MedlemSettings().SubPackerSwitch);
}

// ---------------------------------------------------------------------------
// TMedlemEdit

TMedlemEdit::TMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      rowRules_{.Member = {.EditWhen = [this] { return rules_.Member; }},
                .Staff = {.EditWhen = [this] { return rules_.Staff; }},
                .Org = {.EditWhen = [this] { return rules_.Org; }},
                .Producer = {.EditWhen = [this] { return rules_.Producer; }},
                .Shares = {.EditWhen = [this] { return sharesUnlocked_; }},
                .Accounting = {.EditWhen = [] { return ProfileHasAccess(kAccessEconomy); }},
                .Internal = {.ShowWhen = [this] { return !rules_.HideInternalInfo; }},
                .Deactivated = {.ShowWhen = [this] { return rules_.ShowDeactivated; }}},
      Names(Fields, rowRules_),
      Place(Fields, rowRules_),
      Contact(Fields, rowRules_),
      Producer(Fields, rowRules_),
      Shares(Fields, rowRules_),
      Turnover(Fields, rowRules_),
      Approval(Fields, rowRules_),
      Misc(Fields, rowRules_),
      Delivery(Fields, rowRules_),
      Invoice(Fields, rowRules_),
      Accounting(Fields, rowRules_) {
  setObjectName("MedlemEdit");
  // The layout is finished once all the panels have added their rows; the tab widget is looked up
  // after that.
  FinishLayout();
  resize(std::max(640, width()), height());
  // The form keeps its own pointers to the panels' widgets, so the handlers below do not need to
  // know which panel a field sits in.
  EForNavn = Names.EForNavn;
  EEtterNavn = Names.EEtterNavn;
  ENr = Names.ENr;
  FKDefRute = Place.FKDefRute;
  FKHentePunkt = Place.FKHentePunkt;
  CBLand = Place.CBLand;
  CDeAktivert = Place.CDeAktivert;
  EKonto = Contact.EKonto;
  EPassord = Contact.EPassord;
  BtnFjernPassord = Contact.BtnFjernPassord;
  FKType = Contact.FKType;
  FKSalgOrg = Contact.FKSalgOrg;
  EGLN = Contact.EGLN;
  MDiv = Contact.MDiv;
  BtnGrenvakta = Contact.BtnGrenvakta;
  BtnZadoProdPlan = Contact.BtnZadoProdPlan;
  EYr = Shares.EYr;
  LYr = Shares.LYr;
  BtnPartUnlock = Shares.BtnPartUnlock;
  CHidePrices = Misc.CHidePrices;
  GUnderPakkeriRekLevNr = Accounting.GUnderPakkeriRekLevNr;
  ComboPakkeri = Accounting.ComboPakkeri;
  // This can be null when the target holds no tab widget, which is why the connection below is
  // guarded.
  Tabs = Fields.Target()->findChild<QTabWidget*>();

  // The filter catches the loss of focus for the number and the password, and the mouse press that
  // fills the country list.
  for (QWidget* w : {static_cast<QWidget*>(ENr), static_cast<QWidget*>(EPassord),
                     static_cast<QWidget*>(CBLand)})
    w->installEventFilter(this);
  connect(FKType, &QComboBox::currentTextChanged, this, [this] { FKTypeChanged(); });
  connect(BtnFjernPassord, &QPushButton::clicked, this, [this] { BtnFjernPassordClick(); });
  connect(BtnGrenvakta, &QPushButton::clicked, this, [this] { BtnGrenvaktaClick(); });
  connect(BtnZadoProdPlan, &QPushButton::clicked, this, [this] { BtnZadoProdPlanClick(); });
  connect(BtnPartUnlock, &QPushButton::clicked, this, [this] { BtnPartUnlockClick(); });
  // The signal activated comes only from a choice by the user, so refilling the combos in code
  // does not count as a choice.
  for (int k = 0; k < MedlemPackingHouses; ++k)
    connect(ComboPakkeri[static_cast<std::size_t>(k)], &QComboBox::activated, this,
            [this, k] { ComboPakkeriSelect(k); });
  if (Tabs)
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int Index) {
      // The page may be the accounting box itself or a widget around it, so both cases are tested.
      // The combos are filled each time this tab becomes the current one.
      QWidget* page = Tabs->widget(Index);
      QWidget* accounting = Accounting.Box();
      if (page && (page == accounting || page->isAncestorOf(accounting))) TabSheetRekneskapShow();
    });
}

void TMedlemEdit::AfterFormCreate() {
  // Browsing through the overview's lines is for the register's keepers.
  if (SourceGrid && !IsMemberLogin()) AddPrevNextButtons();
  AddPrintButton();
}

// ---------------------------------------------------------------------------
// Rules

void TMedlemEdit::UpdateEditState() {
  // The base class goes first, so that the states set by the member rules are the last ones
  // applied.
  TdBEdit::UpdateEditState();
  ApplyRules();
}

void TMedlemEdit::ApplyRules() {
  // The edit record begins with its header, so the buffer can be read as a TRecordHeader. A record
  // number of 0 or below, or IsNew, makes it a new record or a copy.
  const auto* header = static_cast<const TRecordHeader*>(EditRecord());
  const bool newOrCopy = header->RecNo <= 0 || IsNew;
  // This must come before Fields.ApplyRules: the row rules are lambdas that read rules_ when they
  // are evaluated, and would otherwise see the previous state.
  rules_ = MedlemEditRules(IsMemberLogin(), newOrCopy, CurrentUser.Level);
  const bool editable = !ReadOnly();
  Fields.ApplyRules(editable);
  // The office closes a member's login; a member keeps his own.
  BtnFjernPassord->setVisible(!IsMemberLogin() && !newOrCopy);
  // There must be a login to close and no closing already waiting for the save.
  BtnFjernPassord->setEnabled(editable && hasLogin_ && !closeLogin_);
}

// ---------------------------------------------------------------------------
// Record and form

void TMedlemEdit::RecordLoaded(void* Record) {
  TMedlemRecord r;
  std::memcpy(&r, Record, sizeof r);
  // The number as loaded is remembered so that AfterRead can tell whether the user has changed it.
  loadedNr_ = r.MedlemsNr;
  const auto& years = MedlemSettings().ShareYears;
  for (int k = 0; k < MedlemShareSlots; ++k) {
    const std::int32_t year = years[static_cast<std::size_t>(k)];
    TMyLabel* label = LYr[static_cast<std::size_t>(k)];
    // A slot without a configured year, that is 0 or below, is captioned "-".
    label->SetLanCaptions(year > 0 ? std::to_string(year) : std::string("-"));
    label->SetLan(CurrentLan);
  }
}

void TMedlemEdit::AfterFill(const TMedlemRecord& r) {
  // The stored password is never shown; whether the member has a login of
  // its own is asked of the server.
  EPassord->clear();
  // A closing that was asked for but not saved must not pass to the next record shown in the same
  // form.
  closeLogin_ = false;
  std::int32_t user = 0;
  auto* members = dynamic_cast<TdBMedlem*>(Table());
  // The tests stop at the first that fails, so the server is asked only for a stored record and
  // never under a member login. A failed call or user number 0 counts as having no login.
  hasLogin_ = !IsMemberLogin() && r.Header.RecNo > 0 && members != nullptr &&
              members->GetUserNoOfMedlem(r.Header.RecNo, user) && user > 0;
  // BtnFjernPassordClick may have disabled the field for the record shown before.
  EPassord->setEnabled(true);
  BtnFjernPassord->setEnabled(!ReadOnly() && hasLogin_);
  // Called directly because the combo sends no change signal when the new record has the same type
  // text as the last one.
  FKTypeChanged();
  BtnZadoProdPlan->setVisible(r.SalgsOrg.get() == "ZADO");
  // The value -1 means that nothing has been chosen for the slot. It must differ from 0, which is
  // a choice that clears the stored GLN.
  pakkeriChosen_.fill(-1);
  // A filled list shows that the accounting tab has been opened before, so its combos must now
  // follow the new record. Otherwise they wait until the tab is opened.
  if (!pakkerier_.empty()) TabSheetRekneskapShow();
}

void TMedlemEdit::AfterRead(TMedlemRecord& r) {
  // A blank password keeps the stored one (the server keeps it).
  r.Passord.set(Utf8Left(EPassord->GetStr(), 20));
  // The flag is set only while the password is empty, so a password sent with the record takes
  // precedence over closing the login.
  if (closeLogin_ && r.Passord.get().empty()) r.Header.UserCtl |= MedlemCtlCloseLogin;
  // Loaded as 120 and saved as 125 sets the flag; a member loaded without a number sets none,
  // since there was no old number to change.
  if (loadedNr_ > 0 && r.MedlemsNr != loadedNr_) r.Header.UserCtl |= MedlemCtlRenumbered;
  // Slots the user has not touched hold -1 and keep the GLN already in the record; 0 is written
  // and clears it.
  for (int k = 0; k < MedlemPackingHouses; ++k)
    if (pakkeriChosen_[static_cast<std::size_t>(k)] >= 0)
      r.Pakkeri[k].Gln = pakkeriChosen_[static_cast<std::size_t>(k)];
}

void TMedlemEdit::OKBtnClick(QObject* Sender) {
  // A call from elsewhere is turned into a click on the button, so that it takes the button's own
  // route. Qt ignores click() on a disabled button, so such a call then does nothing.
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  TMedlemRecord probe;
  std::memcpy(&probe, EditRecord(), sizeof probe);
  // Decided before the save, on a copy, from what the fields hold now. A failed read makes it
  // false and leaves the refusal to the save itself.
  const bool own = IsMemberLogin() && Fields.Read(probe) && probe.MedlemsNr == OwnMemberNo();
  TdBEdit::OKBtnClick(OKBtn);
  // Only a form that has closed counts as saved. The record is copied again afterwards, so the
  // receiver gets it as it stands after the save and not the earlier probe.
  if (own && Closed()) {
    TMedlemRecord saved;
    std::memcpy(&saved, EditRecord(), sizeof saved);
    TdBMedlem::OwnRecordSaved()(saved);
  }
}

bool TMedlemEdit::CanSave() {
  // The fields are read into a copy, so a refused value leaves the edit record unchanged.
  TMedlemRecord probe;
  std::memcpy(&probe, EditRecord(), sizeof probe);
  if (!Fields.Read(probe)) {
    UiBridge().MessageDlg("¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
    if (QWidget* w = Fields.FirstInvalid()) w->setFocus();
    return false;
  }
  // A member is found by its number everywhere (deliveries, orders,
  // lookups): one without a number cannot be found again. Refused where the
  // user may give the number; any number is otherwise taken as typed.
  if (probe.MedlemsNr <= 0 && !ReadOnly() && rules_.Member) {
    UiBridge().MessageDlg(
        "¦Medlemmet må ha et nummer¦The member must have a number¦Medlemen må ha eit nummer¦¦",
        TMsgDlgType::Error, mbOK);
    ENr->setFocus();
    return false;
  }
  // The password is checked first; if it is refused the base class check is not run, and the focus
  // stays in the password field.
  return EPassordExit() && TdBEdit::CanSave();
}

// ---------------------------------------------------------------------------
// Checks and handlers

bool TMedlemEdit::ENrExit() {
  if (ReadOnly() || !dBMedlem) return true;
  std::int32_t nr = 0, fp = 0;
  // Blank, unreadable or non-positive text gives no warning here; CanSave deals with it.
  if (!ParseIntText(TrimText(ENr->GetStr()), nr) || nr <= 0) return true;
  const auto* header = static_cast<const TRecordHeader*>(EditRecord());
  // Finding the member's own record is no conflict. With record 7 open, a hit on record 7 passes
  // and a hit on record 9 warns; an unsaved record has no record number yet, so a hit on a stored
  // member warns.
  if (dBMedlem->FindMedlemFpByNr(nr, fp) && fp != header->RecNo) {
    // Only a warning: the save is not refused.
    UiBridge().MessageDlg("¦Nummer er i bruk¦Number in use", TMsgDlgType::Warning, mbOK);
    ENr->setFocus();
    return false;
  }
  return true;
}

void TMedlemEdit::BtnFjernPassordClick() {
  if (UiBridge().MessageDlg("¦Fjerne passordet og stenge medlemmets egen innlogging?¦Remove the "
                            "password and close the member's own login?¦Fjerne passordet og stengje "
                            "innlogginga til medlemmen?¦¦",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The login closes when the form is saved; "Avbryt" keeps it.
  closeLogin_ = true;
  // The field must be empty, because AfterRead sets the closing flag only without a password.
  // Disabling it keeps a new one from being typed before the save.
  EPassord->clear();
  EPassord->setEnabled(false);
  BtnFjernPassord->setEnabled(false);
}

bool TMedlemEdit::EPassordExit() {
  // A blank field keeps the stored password; a new one needs 5 characters.
  const std::string typed = TrimTrailing(EPassord->GetStr());
  if (EPassord->GetStr().empty() || Utf8Length(typed) >= 5) return true;
  UiBridge().MessageDlg("Passord må være minst 5 tegn", TMsgDlgType::Warning, mbOK);
  EPassord->setFocus();
  return false;
}

void TMedlemEdit::FKTypeChanged() {
  const bool customer = IsKundeType(FKType->Text());
  CHidePrices->setVisible(customer);
  // The tick is cleared along with being hidden, so that a member who is no longer a customer does
  // not keep a setting nobody can see.
  if (!customer) CHidePrices->setChecked(false);
}

void TMedlemEdit::CBLandDropDown() {
  // The list is fetched at the first press and kept for as long as the form lives. An empty answer
  // leaves the count at 0, so the next press asks again.
  if (CBLand->count() > 0 || !dBMedlem) return;
  // Adding the first item to an empty combo makes Qt select it and overwrite the text, so the text
  // is saved here and put back after the loop.
  const QString current = CBLand->currentText();
  for (const std::string& line : SplitTextLines(dBMedlem->GetCountryList()))
    if (!StrIsBlank(line)) CBLand->addItem(QString::fromStdString(line));
  CBLand->setEditText(current);
}

void TMedlemEdit::BtnPartUnlockClick() {
  // The answer is typed masked, compared once and not kept.
  std::string answer;
  {
    TMyInputShortStr ask(this);
    // The dialog is a local variable and is destroyed at the end of the block, so it must not free
    // itself when it closes.
    ask.SetFreeOnClose(false);
    ask.Prepare(LanText("¦Passord¦Password"), LanText("¦Endre parter¦Change parts¦Endre partar"), "");
    ask.MyEdit1->setEchoMode(QLineEdit::Password);
    CentreOnOwnerForm(&ask, this);
    if (ask.ShowModal() != mrOk) return;
    answer = ask.MyEdit1->GetStr();
    ask.MyEdit1->clear();
  }
  const auto& check = MedlemSettings().CheckSharePassword;
  // A check from the settings takes the place of the server's. With neither of them available the
  // answer counts as wrong.
  const bool right = check ? check(answer) : (dBMedlem && dBMedlem->CheckSharePassword(answer));
  // Overwrites the typed characters before the string is released.
  std::fill(answer.begin(), answer.end(), '\0');
  if (right) {
    sharesUnlocked_ = true;
    // The share rows look at sharesUnlocked_ only when the rules are applied, so the fields would
    // stay locked without this call.
    ApplyRules();
  } else {
    UiBridge().MessageDlg("¦Feil passord¦Incorrect passord", TMsgDlgType::Error, mbOK);
  }
}

bool TMedlemEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // When the focus goes to the close button the checks are skipped, so that a user who is leaving
  // the form is not stopped by a warning. The return values are not needed here, as both checks
  // show their own message and move the focus back.
  if (Event->type() == QEvent::FocusOut && QApplication::focusWidget() != CloseBtn) {
    if (Watched == ENr) ENrExit();
    if (Watched == EPassord) EPassordExit();
  }
  // The filter runs before the combo handles the press, so the list is filled by the time it
  // opens.
  if (Watched == CBLand && Event->type() == QEvent::MouseButtonPress) CBLandDropDown();
  return TdBEdit::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Packing houses, analysis and production agreement

void TMedlemEdit::TabSheetRekneskapShow() {
  pakkerier_.clear();
  // The packing houses as the server lists them: entry 0 is the own company
  // and stays (it is chosen by its position); a later blank name offers
  // nothing to choose.
  std::vector<TPakkeri> houses = PakkeriList();
  // Blank entries are left out from position 1 on. With the names "", "A", "" and "B" the list
  // becomes "", "A" and "B", so the own company keeps index 0, which ComboPakkeriSelect relies on.
  for (std::size_t i = 0; i < houses.size(); ++i)
    if (i == 0 || !TrimText(houses[i].Name).empty()) pakkerier_.push_back(std::move(houses[i]));
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  for (int k = 0; k < MedlemPackingHouses; ++k) {
    QComboBox* combo = ComboPakkeri[static_cast<std::size_t>(k)];
    const std::int64_t chosen = pakkeriChosen_[static_cast<std::size_t>(k)];
    // A choice made since the record was shown goes before the stored GLN, so leaving the tab and
    // coming back does not lose it. A choice of 0 also wins and shows an empty combo.
    const std::int64_t gln = chosen >= 0 ? chosen : r.Pakkeri[k].Gln;
    // Clearing and refilling would otherwise send change signals for each combo.
    const QSignalBlocker quiet(combo);
    combo->clear();
    int selected = -1;
    for (std::size_t i = 0; i < pakkerier_.size(); ++i) {
      combo->addItem(QString::fromStdString(pakkerier_[i].Name));
      // The first entry with the GLN wins. A GLN of 0 is never looked up, so houses without a
      // number are not selected by accident.
      if (selected < 0 && gln > 0 && pakkerier_[i].Gln == gln) selected = static_cast<int>(i);
    }
    // With no match the index is -1, which leaves the combo without a selection. It must be set in
    // any case, because adding the first item has already selected it.
    combo->setCurrentIndex(selected);
  }
}

void TMedlemEdit::ComboPakkeriSelect(int Slot) {
  if (Slot < 0 || Slot >= MedlemPackingHouses) return;
  QComboBox* combo = ComboPakkeri[static_cast<std::size_t>(Slot)];
  const int index = combo->currentIndex();
  if (index < 0) return;
  // The first entry is recognised by its position, since its name may be blank; the others are
  // looked up by the name shown.
  const std::int64_t gln = index == 0 ? OwnPakkeri().Gln
                                      : PakkeriGln(combo->currentText().toStdString());
  // A house without a positive GLN is kept as 0, not -1, so that AfterRead still writes the choice
  // and clears the old number.
  pakkeriChosen_[static_cast<std::size_t>(Slot)] = gln > 0 ? gln : 0;
}

void TMedlemEdit::BtnGrenvaktaClick() {
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  // Brings in what is on the screen, so the analysis gets names, address and mobile number as
  // typed, even when they are not saved yet.
  Fields.Read(r);
  if (r.Header.RecNo <= 0) {
    // The analysis belongs to a stored member.
    UiBridge().MessageDlg("¦Lagre medlemmet først¦Save the member first¦Lagre medlemen først¦¦",
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  // The analysis is a screen of the fields module: the producer goes with
  // it, and it opens 100 px right of and 250 px below this form.
  TScreenArgs args;
  // The record number and the member number are passed separately, since the member number can be
  // changed by the user.
  args.P2 = r.Header.RecNo;
  args.P3 = r.MedlemsNr;
  args.Options = {"Navn=" + r.EtterNavn.get() + " " + r.ForNavn.get(),
                  "Adresse=" + r.Adresse.get(), "Mobil=" + r.Mobil.get()};
  args.Left = x() + 100;
  args.Top = y() + 250;
  args.Place = false;
  // The arguments are complete before this form closes, since they use its record and its position
  // on the screen.
  CloseBtnClick();
  OpenScreen("TGrenvaktaEdit", nullptr, args);
}

void TMedlemEdit::BtnZadoProdPlanClick() {
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  // Uses the number as it stands in the field, so one just typed can be tested without saving
  // first.
  Fields.Read(r);
  // A whole number: digits only (no sign, no decimals, nothing after them).
  const std::string text = TrimText(r.ZidezoreveduzNr.get());
  std::int64_t nr = 0;
  // The test for empty text is needed because all_of is true for an empty range. At most 18 digits
  // are allowed because a 64-bit number holds every 18-digit value but not every one of 19 digits.
  // The parsed value itself is not used further.
  const bool whole = !text.empty() && text.size() <= 18 &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                     ParseInt64Text(text, nr);
  if (!whole) {
    UiBridge().MessageDlg("¦Medlemsnummer i Zidezoreveduz mangler/feil¦Zidezoreveduz member "
                          "number is missing/wrong¦Medlemsnummer i Zidezoreveduz manglar/feil",
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  // The agreement is opened by the member's record number; the Zidezoreveduz number is only
  // checked here, not passed on.
  if (dBMedlem) dBMedlem->OpenProdPlan(this, r.Header.RecNo);
}

#include "moc_MedlemEdit.cpp"
