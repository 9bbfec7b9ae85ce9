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

TMedlemSettings& MedlemSettings() {
  static TMedlemSettings settings;
  return settings;
}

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
using TFields = TRecordBuilder<TMedlemRecord>;

// Access area "Økonomi".
constexpr int kAccessEconomy = 32;

// A multi-line text of at most 255 characters, 40 characters wide.
QPlainTextEdit* Memo(TFields& F, const std::string& Caption, ShortStr<255> TRec::*Field,
                     const char* Name) {
  return MemoRow(F, Caption, Field, Name, {.Width = F.CharWidth(40), .Height = 72});
}

// A code lookup of Category, 20 characters wide.
TFKLookup* Code(TFields& F, const std::string& Caption, ShortStr<30> TRec::*Field,
                const char* Category, const char* Name) {
  return CodeRow(F, Caption, Field, Category, Name, 20);
}

// An edit box bound through two functions (fields inside entries, 64-bit
// numbers).
TMyEdit* Custom(TFields& F, const std::string& Caption, const char* Name, FDataTypeItems Type,
                int Chars, std::function<std::string(const TRec&)> Get,
                std::function<bool(TRec&, const std::string&)> Put) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(Type);
  e->setFixedWidth(F.CharWidth(Chars));
  F.Row(Caption, e);
  F.Bind(
      e, [=](const TRec& r) { e->SetStr(Get(r)); },
      [=](TRec& r) { return Put(r, e->GetStr()); });
  return e;
}

bool NumberOr0(const std::string& Text, std::int32_t& Value) {
  if (StrIsBlank(Text)) {
    Value = 0;
    return true;
  }
  return ParseIntText(TrimText(Text), Value);
}

}  // namespace

// ---------------------------------------------------------------------------

TMedlemEdit::TMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Fields(new QWidget(this)) {
  setObjectName("MedlemEdit");
  BuildTop();
  BuildTabs();
  // The fields take the room they need; the buttons go below them.
  QWidget* panel = Fields.Target();
  panel->adjustSize();
  const int bottom = panel->height();
  resize(std::max(640, panel->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  AnchorAtCurrentSize(this);

  for (QWidget* w : {static_cast<QWidget*>(ENr), static_cast<QWidget*>(EPassord)})
    w->installEventFilter(this);
  connect(FKType, &QComboBox::currentTextChanged, this, [this] { FKTypeChanged(); });
}

void TMedlemEdit::BuildTop() {
  TFields& F = Fields;
  F.Group("¦Namn og Adresse¦Name and Address¦Namn og Adresse¦¦");
  EForNavn = Tagged(Named(F.Text("¦Fornamn¦First Name¦Fornamn¦¦", &TRec::ForNavn), "EForNavn"),
                    MedlemTagMember);
  EEtterNavn = Tagged(
      Named(F.Text("¦Etternamn¦Family name¦Etternamn¦¦", &TRec::EtterNavn), "EEtterNavn"),
      MedlemTagMember);
  Memo(F, "¦Adresse¦Address¦Adresse¦¦", &TRec::Adresse, "MAdresse");
  ENr = Tagged(Custom(
                   F, "¦Nummer¦Number¦Nummer¦¦", "ENr", eInt, 8,
                   [](const TRec& r) { return r.MedlemsNr > 0 ? ZeroPad3(r.MedlemsNr) : ""; },
                   [](TRec& r, const std::string& t) {
                     std::int32_t v = 0;
                     if (!NumberOr0(t, v)) return false;
                     r.MedlemsNr = v;
                     return true;
                   }),
               MedlemTagMember);
  F.NextColumn();
  Memo(F, "¦Anmerk¦Note¦Anmerk¦¦", &TRec::Anmerk, "MAnmerk");
  FKDefRute = Code(F, "¦Kjørerute¦Truck route¦Køyrerute¦¦", &TRec::Rute, "LT", "FKDefRute");
  FKHentePunkt =
      Code(F, "¦Hentepunkt¦Pickup point¦Hentepunkt¦¦", &TRec::HentePunkt, "HP|LT", "FKHentePunkt");
  FKDefRute->FKSlave = FKHentePunkt;
  CBLand = Named(new QComboBox(F.Target()), "CBLand");
  CBLand->setEditable(true);
  CBLand->setMinimumWidth(F.CharWidth(20));
  F.Row("¦Land¦Country¦Land¦¦", CBLand);
  F.Bind(
      CBLand, [this](const TRec& r) { CBLand->setEditText(QString::fromStdString(r.Land.get())); },
      [this](TRec& r) {
        r.Land.set(Utf8Left(TrimText(CBLand->currentText().toStdString()), 40));
        return true;
      });
  CBLand->installEventFilter(this);
  CDeAktivert = Named(F.Check("¦Ikke aktiv¦Deactivated¦Ikkje aktiv¦¦", &TRec::Deaktivert),
                      "CDeAktivert");
}

void TMedlemEdit::BuildTabs() {
  TFields& F = Fields;
  const auto member = MedlemTagMember, staff = MedlemTagStaff, org = MedlemTagOrg,
             producer = MedlemTagProducer;
  auto hideForMembers = [this](QWidget* w) {
    hiddenForMembers_.push_back(w);
    return w;
  };

  F.Tab("¦Kontakt¦Contact¦Kontakt¦¦");
  Named(F.Text("¦Telefon¦Telephone¦Telefon¦¦", &TRec::Telefon), "ETlf");
  Named(F.Text("¦Mobil¦Mobile¦Mobil¦¦", &TRec::Mobil), "EMobil")
      ->SetLanHints("¦Skill mobilnummer med komma¦Separate mobile numbers with commas¦¦");
  Named(F.Text("¦E-Post¦E-Mail¦E-Post¦¦", &TRec::EMail, 40), "EEmail")
      ->SetLanHints("¦Du kan skille flere adresser med semikolon¦Separate addresses with "
                    "semicolons¦¦");
  EKonto = Named(F.Text("¦Konto¦Account¦Konto¦¦", &TRec::Konto), "EKonto");
  EPassord = Named(new TMyEdit(F.Target()), "EPassord");
  EPassord->setEchoMode(QLineEdit::Password);
  EPassord->setMaxLength(20);
  EPassord->setFixedWidth(F.CharWidth(20));
  BtnFjernPassord = Named(new TMyBitBtn(F.Target()), "BtnFjernPassord");
  BtnFjernPassord->SetLanCaptions("¦Fjern passord¦Remove password¦Fjern passord¦¦");
  BtnFjernPassord->SetLanHints(
      "¦Fjerner passordet og stenger medlemmets egen innlogging¦Removes the password and closes the "
      "member's own login¦Fjernar passordet og stenger innlogginga til medlemmen¦¦");
  BtnFjernPassord->SetLan(CurrentLan);
  F.Row("¦Passord¦Password¦Passord¦¦", {EPassord, BtnFjernPassord});
  connect(BtnFjernPassord, &QPushButton::clicked, this, [this] { BtnFjernPassordClick(); });
  Code(F, "¦Område¦Area¦Område¦¦", &TRec::Omraade, "MG", "FKArea");
  FKType = Tagged(Code(F, "¦Type¦Type¦Type¦¦", &TRec::MedlemType, "MT", "FKType"), staff);
  FKSalgOrg =
      Tagged(Code(F, "¦Salgs.Org¦Sales org.¦Sals.Org¦¦", &TRec::SalgsOrg, "SS", "FKSalgOrg"), org);
  EGLN = Custom(
      F, "GLN", "EGLN", eInt, 16,
      [](const TRec& r) { return r.Gln > 0 ? std::to_string(r.Gln) : std::string(); },
      [](TRec& r, const std::string& t) {
        std::int64_t v = 0;
        if (!StrIsBlank(t) && (!ParseInt64Text(TrimText(t), v) || v < 0)) return false;
        r.Gln = v;
        return true;
      });
  EGLN->SetAllowNegative(false);
  hideForMembers(EGLN);
  Named(F.Text("¦Kontakt¦Contact¦Kontakt¦¦", &TRec::Kontaktperson, 40), "EKontakt");
  MDiv = hideForMembers(Memo(F, "¦Intern info¦Internal info¦Intern info¦¦", &TRec::InternInfo, "MDiv"));
  BtnGrenvakta = Named(new TMyBitBtn(F.Target()), "BtnGrenvakta");
  if (MedlemSettings().AnalysisAltTitle)
    BtnGrenvakta->SetLanCaptions("¦Hagesyn Pluss¦Hagesyn Plus¦Hagesyn Pluss¦¦");
  else
    BtnGrenvakta->SetLanCaptions("Grenvakta");
  BtnGrenvakta->SetLan(CurrentLan);
  F.WideRow(BtnGrenvakta);
  BtnGrenvakta->setVisible(MedlemSettings().AnalysisShown);
  connect(BtnGrenvakta, &QPushButton::clicked, this, [this] { BtnGrenvaktaClick(); });
  BtnZadoProdPlan = Named(new TMyBitBtn(F.Target()), "BtnZadoProdPlan");
  BtnZadoProdPlan->SetLanCaptions("Zidezoreveduz produksjonsavtale");
  BtnZadoProdPlan->SetLan(CurrentLan);
  F.WideRow(BtnZadoProdPlan);
  connect(BtnZadoProdPlan, &QPushButton::clicked, this, [this] { BtnZadoProdPlanClick(); });

  F.Tab("¦Produsent¦Member¦Produsent¦¦");
  Tagged(Named(F.Text("ProdusentNr", &TRec::ProdusentNr), "EProdusentNr"), producer)
      ->SetLanHints("Sentralt prodsentnummer (f.eks brukt i KSL)");
  Tagged(Named(F.Text("MedlemsNr", &TRec::ZidezoreveduzNr), "EMedlemNr"), producer);
  Tagged(Named(F.Text("¦Organisasjonsnr¦Organisation no¦Organisasjonsnr¦¦", &TRec::OrgNr), "EOrgNo"),
         producer);
  Tagged(Named(F.Int("¦Gards Nr¦Farm no¦Gards Nr¦¦", &TRec::GardsNr), "EGardsNr"), producer);
  Tagged(Named(F.Int("¦Bruks Nr¦Holding no¦Bruks Nr¦¦", &TRec::BruksNr), "EBruksNr"), producer);
  Tagged(Named(F.Text("¦Kommune Nr¦Municipality no¦Kommune Nr¦¦", &TRec::KommuneNr), "EKommuneNr"),
         producer);
  Tagged(Named(F.Check("EurepGAP", &TRec::EurepGAP), "CEurepGAP"), producer);
  Tagged(Named(F.Check("Premium", &TRec::Premium), "CPremium"), producer);
  F.Group("¦Stemmeberettigede¦Represented by¦Stemmeberettiga¦¦");
  Tagged(F.Text("¦Fornamn 1¦First name 1¦¦", &TRec::Rep1ForNavn), producer);
  Tagged(F.Text("¦Etternamn 1¦Family name 1¦¦", &TRec::Rep1EtterNavn), producer);
  Tagged(F.Text("¦Fornamn 2¦First name 2¦¦", &TRec::Rep2ForNavn), producer);
  Tagged(F.Text("¦Etternamn 2¦Family name 2¦¦", &TRec::Rep2EtterNavn), producer);
  F.EndGroup();
  auto* advisor = Named(F.Check("¦Gi rådgiver innsyn ¦Give the advisor access ¦¦",
                                &TRec::RaadgiverInnsyn),
                        "CAdvisorAccess");
  advisor->setVisible(MedlemSettings().AdvisorInstallation);
  advisor->setEnabled(IsMemberLogin() || CurrentUser.Level >= 11);

  F.Tab("¦Partar¦Parts¦Partar¦¦");
  F.Group("¦Parter a¦Parts at¦Partar a¦¦ " + MedlemSettings().ShareUnitText);
  for (int k = 0; k < MedlemShareSlots; ++k) {
    if (k == MedlemShareSlots / 2) F.NextColumn();
    const std::string name = "EYr" + std::to_string(k + 1);
    auto* e = CountRow(F, "-",
                       TEntryValue<TRec, std::int32_t>{
                           [k](const TRec& r) { return r.Parter[k]; },
                           [k](TRec& r, std::int32_t v) { r.Parter[k] = v; }},
                       name.c_str(), {.WidthChars = 8, .BlankWhenZero = true});
    e->SetTag(k + 1);
    LYr[static_cast<std::size_t>(k)] = F.CaptionOf(e);
    LYr[static_cast<std::size_t>(k)]->setObjectName(QString("LYr%1").arg(k + 1));
    EYr[static_cast<std::size_t>(k)] = e;
  }
  F.EndGroup();
  Tagged(Named(F.Int("B-Kaptial ", &TRec::BKapital), "EBKapital"), staff);
  Tagged(Named(F.Int("C-Kaptial ", &TRec::CKapital), "ECKapital"), staff);
  BtnPartUnlock = Named(new TMyBitBtn(F.Target()), "BtnPartUnlock");
  BtnPartUnlock->SetLanCaptions("¦Lås opp for endring¦Unlock to edit¦Lås opp for endring¦¦");
  BtnPartUnlock->SetLan(CurrentLan);
  F.WideRow(BtnPartUnlock);
  connect(BtnPartUnlock, &QPushButton::clicked, this, [this] { BtnPartUnlockClick(); });

  F.Tab("¦Omsetning¦Totals¦Omsetning¦¦");
  F.Group("Levert frukt i Kr (eks mva - uten trekk)");
  for (int k = 0; k < MedlemTurnoverYears; ++k) {
    if (k == MedlemTurnoverYears / 2) F.NextColumn();
    const int year = MedlemTurnoverFirstYear + k;
    auto* e = new TMyEdit(F.Target());
    e->setObjectName(QString("EKr%1").arg(year));
    e->SetTag(year);
    e->setFixedWidth(F.CharWidth(10));
    F.Row(std::to_string(year), e);
    F.Bind(
        e, [=](const TRec& r) { e->SetStr(std::to_string(r.LevertKr[k])); },
        [](TRec&) { return true; });  // shown only: the server keeps the turnover
    groups_[MedlemTagOffice].push_back(e);
  }
  F.EndGroup();

  F.Tab("¦Godkjen¦Approval¦Godkjen¦¦");
  F.Group("Autorisasjonsbevis - Gift");
  Tagged(Named(F.Date("Utløper", &TRec::GiftSertUtloper), "DGiftSertExpiry"), producer);
  F.Group("Gjødselplan");
  Tagged(Named(F.Date("Utløper", &TRec::GjodselPlanTil), "DGjodselPlanTil"), producer);
  F.Group("Liter pr Da");
  Named(F.Int("0 = anbefalinger", &TRec::LiterPrDa), "ELiterPrDa");
  F.NextColumn();
  for (int k = 0; k < MedlemSprayers; ++k) {
    F.Group("Tåkesprøyte / Åkersprøyte " + std::to_string(k + 1));
    const std::string n = std::to_string(k + 1);
    Tagged(Custom(
               F, "Navn/type", ("ESproyteNavn" + n).c_str(), eString, 16,
               [k](const TRec& r) { return r.Sproyter[k].Navn.get(); },
               [k](TRec& r, const std::string& t) {
                 r.Sproyter[k].Navn.set(t);
                 return true;
               }),
           producer);
    Tagged(CountRow(F, "Tank volum",
                    TEntryValue<TRec, std::int32_t>{
                        [k](const TRec& r) { return r.Sproyter[k].TankVolum; },
                        [k](TRec& r, std::int32_t v) { r.Sproyter[k].TankVolum = v; }},
                    ("ESproyteTank" + n).c_str(), {.WidthChars = 8, .BlankWhenZero = true}),
           producer);
    Tagged(DateRow(F, "Godkjennt til",
                   TEntryValue<TRec, std::int32_t>{
                       [k](const TRec& r) { return r.Sproyter[k].GodkjentTil; },
                       [k](TRec& r, std::int32_t v) { r.Sproyter[k].GodkjentTil = v; }},
                   ("DSproyteGodkjent" + n).c_str()),
           producer);
    struct TRateField {
      const char* Caption;
      double TMedlemSproyte::*Field;
      int Decimals;
      int Tag;
    };
    const TRateField rates[] = {
        {"Trykk", &TMedlemSproyte::Trykk, 1, producer},
        {"Liter pr min. Alle dyser åpne", &TMedlemSproyte::LiterAlleOpne, 1, 0},
        {"Liter pr min. En stengt (på hver side)", &TMedlemSproyte::LiterEnStengt, 1, 0},
        {"Liter pr min. To stengt (på hver side)", &TMedlemSproyte::LiterToStengt, 1, 0},
    };
    for (const TRateField& rate : rates) {
      auto* e = AmountRow(
          F, rate.Caption,
          TEntryValue<TRec, double>{
              [k, rate](const TRec& r) {
                double v;
                std::memcpy(&v, &(r.Sproyter[k].*rate.Field), sizeof v);
                return v;
              },
              [k, rate](TRec& r, double v) {
                std::memcpy(&(r.Sproyter[k].*rate.Field), &v, sizeof v);
              }},
          "",
          {.WidthChars = 8, .Decimals = rate.Decimals, .AllDecimals = true, .BlankWhenZero = true});
      if (rate.Tag) Tagged(e, rate.Tag);
    }
    Tagged(Custom(
               F, "Dysefarge", ("ESproyteFarge" + n).c_str(), eString, 16,
               [k](const TRec& r) { return r.Sproyter[k].DyseFarge.get(); },
               [k](TRec& r, const std::string& t) {
                 r.Sproyter[k].DyseFarge.set(t);
                 return true;
               }),
           producer);
  }
  F.EndGroup();

  F.Tab("Div");
  Tagged(Named(F.Text("Eiere (f.eks i et AS)", &TRec::Eiere, 40), "EEiere"), org)
      ->SetLanHints("Separer medlemsnummer med komma");
  F.Group("Rabatt ved salg ");
  Tagged(Named(F.Float("Bestiller over nett %", &TRec::RabattNett, 2), "ERabattOnline"), org);
  Tagged(Named(F.Float("Direkte salg %", &TRec::RabattDirekte, 2), "ERabattOffline"), org);
  hideForMembers(F.Group("Alternative navn eller nummer ved import av tekst ordre"));
  Named(F.Text("1", &TRec::ImportNavn1, 40), "EImpName1");
  Named(F.Text("2", &TRec::ImportNavn2, 40), "EImpName2");
  F.EndGroup();
  CHidePrices = Tagged(
      Named(F.Check("Ikke vis priser ved bestilling av varer", &TRec::SkjulPriser), "CHidePrices"),
      org);
  Named(F.Check("Ikke motta automatiske epostmeldinger", &TRec::IkkeAutoEpost), "CNoAutoEmail");
  Named(F.Check("Er transittlager", &TRec::TransittLager), "CTransittLager")
      ->SetLanHints("Brukt for å styre direktelevering: Pallepakking eller ikke");

  F.Tab("¦Levering¦Delivery¦Levering¦¦");
  F.Group("Leveirngsadresse");
  Named(F.Text("Navn", &TRec::LeveringNavn, 40), "ELevAdrNavn");
  Memo(F, "Adresse", &TRec::LeveringAdresse, "MLevAdrAdr");
  hideForMembers(F.Group("Transporttør"));
  Named(F.Text("Navn", &TRec::TransportorNavn), "ETransporterName");
  Named(F.Text("Kundenummer", &TRec::TransportorKundeNr), "ETransporterKundeNr");
  F.EndGroup();
  hideForMembers(Tagged(Named(F.Check("Betaler frakt", &TRec::BetalerFrakt), "CBetalerFrakt"), staff));

  F.Tab("¦Faktura¦Invoice¦Faktura¦¦");
  Tagged(Named(F.Int("Betalingsfrist (Dager)", &TRec::Betalingsfrist), "EBetalingsfrist"), staff);
  Tagged(Named(F.Float("Fakturagebyr (Kr)", &TRec::FakturaGebyr, 2), "EFakturaGebyr"), staff);
  Tagged(Named(F.Float("Frakt (Kr / kg)", &TRec::FraktPrKg, 4), "EFraktPrKg"), staff);
  Tagged(Named(F.Check("Ikke fakturer", &TRec::IkkeFakturer), "CDisableInvoice"), staff);
  F.Group("Fakturaadresse");
  Named(F.Text("Navn", &TRec::FakturaNavn, 40), "EFakAdrNavn");
  Memo(F, "Adresse", &TRec::FakturaAdresse, "MFakAdrAdr");
  Named(F.Text("E-Post", &TRec::FakturaEMail, 40), "EMailFaktura");
  F.EndGroup();

  tabRekneskap_ = F.Tab("¦Rekneskap¦Accounting¦Rekneskap¦¦");
  accounting_ = {Named(F.Int("Kunde nr", &TRec::ReknskapKundeNr), "EReknskapKundeNr"),
                 Tagged(Named(F.Int("Leverandør nr", &TRec::ReknskapLevNr), "EReknskapLevNr"), org),
                 Named(F.Text("Avdeling", &TRec::ReknskapAvdeling), "ERekSysAvd")};
  Tagged(Named(F.Check("Ikke avregn", &TRec::IkkeAvregn), "CDisableAvrekning"), staff);
  GUnderPakkeriRekLevNr = Named(
      F.Group("Eksport av data for underpakkeri - Leverandørnummer regneskap"), "GUnderPakkeriRekLevNr");
  for (int k = 0; k < MedlemPackingHouses; ++k) {
    const std::string n = std::to_string(k + 1);
    auto* combo = Named(new QComboBox(F.Target()), ("ComboPakkeri" + n).c_str());
    combo->setMinimumWidth(F.CharWidth(24));
    ComboPakkeri[static_cast<std::size_t>(k)] = combo;
    auto* levNr = new TMyEdit(F.Target());
    levNr->setObjectName(QString::fromStdString("Pakkeri" + n + "LevNr"));
    levNr->SetDataType(eInt);
    levNr->SetTag(k + 1);
    levNr->setFixedWidth(F.CharWidth(10));
    F.Row(n, {combo, levNr});
    F.Bind(
        levNr,
        [=](const TRec& r) {
          const std::int32_t v = r.Pakkeri[k].LevNr;
          levNr->SetStr(v ? std::to_string(v) : std::string());
        },
        [=](TRec& r) {
          std::int32_t v = 0;
          if (!NumberOr0(levNr->GetStr(), v)) return false;
          r.Pakkeri[k].LevNr = v;
          return true;
        });
    connect(combo, &QComboBox::activated, this, [this, k] { ComboPakkeriSelect(k); });
  }
  F.EndGroup();
  GUnderPakkeriRekLevNr->setVisible(MedlemSettings().SubPackerSwitch);
  Tabs = Fields.Target()->findChild<QTabWidget*>();
  if (Tabs)
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int Index) {
      QWidget* page = Tabs->widget(Index);
      if (page && (page == tabRekneskap_ || page->isAncestorOf(tabRekneskap_)))
        TabSheetRekneskapShow();
    });
  (void)member;
}

void TMedlemEdit::AfterFormCreate() {
  // Browsing through the overview's lines is for the register's keepers.
  if (SourceGrid && !IsMemberLogin()) AddPrevNextButtons();
  AddPrintButton();
}

// ---------------------------------------------------------------------------
// Rules

void TMedlemEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  ApplyRules();
}

void TMedlemEdit::ApplyRules() {
  const auto* header = static_cast<const TRecordHeader*>(EditRecord());
  const bool newOrCopy = header->RecNo <= 0 || IsNew;
  rules_ = MedlemEditRules(IsMemberLogin(), newOrCopy, CurrentUser.Level);
  const bool editable = !ReadOnly();
  auto apply = [&](int Tag, bool Rule) {
    for (QWidget* w : groups_[Tag]) SetControlEditable(w, editable && Rule);
  };
  apply(MedlemTagOffice, false);
  apply(MedlemTagMember, rules_.Member);
  apply(MedlemTagStaff, rules_.Staff);
  apply(MedlemTagOrg, rules_.Org);
  apply(MedlemTagProducer, rules_.Producer);
  // The accounting numbers belong to the economy right.
  for (QWidget* w : accounting_)
    SetControlEditable(w, editable && ProfileHasAccess(kAccessEconomy) &&
                              (TagOf(w) != MedlemTagOrg || rules_.Org));
  // Shares and capital stay locked until unlocked with the password.
  for (TMyEdit* e : EYr) SetControlEditable(e, editable && sharesUnlocked_);
  for (const char* name : {"EBKapital", "ECKapital"})
    if (auto* w = findChild<QWidget*>(name)) SetControlEditable(w, editable && sharesUnlocked_);
  for (QWidget* w : hiddenForMembers_) {
    w->setVisible(!rules_.HideInternalInfo);
    for (QLabel* l : findChildren<QLabel*>())
      if (l->buddy() == w) l->setVisible(!rules_.HideInternalInfo);
  }
  CDeAktivert->setVisible(rules_.ShowDeactivated);
  BtnPartUnlock->setVisible(CurrentUser.Level >= 11);
  // The office closes a member's login; a member keeps his own.
  BtnFjernPassord->setVisible(!IsMemberLogin() && !newOrCopy);
  BtnFjernPassord->setEnabled(editable && hasLogin_ && !closeLogin_);
}

// ---------------------------------------------------------------------------
// Record and form

void TMedlemEdit::RecordLoaded(void* Record) {
  TMedlemRecord r;
  std::memcpy(&r, Record, sizeof r);
  loadedNr_ = r.MedlemsNr;
  const auto& years = MedlemSettings().ShareYears;
  for (int k = 0; k < MedlemShareSlots; ++k) {
    const std::int32_t year = years[static_cast<std::size_t>(k)];
    TMyLabel* label = LYr[static_cast<std::size_t>(k)];
    label->SetLanCaptions(year > 0 ? std::to_string(year) : std::string("-"));
    label->SetLan(CurrentLan);
  }
}

void TMedlemEdit::RecordToForm(const void* Record) {
  TMedlemRecord r;
  std::memcpy(&r, Record, sizeof r);
  Fields.Fill(r);
  // The stored password is never shown; whether the member has a login of
  // its own is asked of the server.
  EPassord->clear();
  closeLogin_ = false;
  std::int32_t user = 0;
  auto* members = dynamic_cast<TdBMedlem*>(Table());
  hasLogin_ = !IsMemberLogin() && r.Header.RecNo > 0 && members != nullptr &&
              members->GetUserNoOfMedlem(r.Header.RecNo, user) && user > 0;
  EPassord->setEnabled(true);
  BtnFjernPassord->setEnabled(!ReadOnly() && hasLogin_);
  FKTypeChanged();
  BtnZadoProdPlan->setVisible(r.SalgsOrg.get() == "ZADO");
  pakkeriChosen_.fill(-1);
  if (!pakkerier_.empty()) TabSheetRekneskapShow();
}

void TMedlemEdit::FormToRecord(void* Record) {
  TMedlemRecord r;
  std::memcpy(&r, Record, sizeof r);
  Fields.Read(r);
  // A blank password keeps the stored one (the server keeps it).
  r.Passord.set(Utf8Left(EPassord->GetStr(), 20));
  if (closeLogin_ && r.Passord.get().empty()) r.Header.UserCtl |= MedlemCtlCloseLogin;
  if (loadedNr_ > 0 && r.MedlemsNr != loadedNr_) r.Header.UserCtl |= MedlemCtlRenumbered;
  for (int k = 0; k < MedlemPackingHouses; ++k)
    if (pakkeriChosen_[static_cast<std::size_t>(k)] >= 0)
      r.Pakkeri[k].Gln = pakkeriChosen_[static_cast<std::size_t>(k)];
  std::memcpy(Record, &r, sizeof r);
}

void TMedlemEdit::OKBtnClick(QObject* Sender) {
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  TMedlemRecord probe;
  std::memcpy(&probe, EditRecord(), sizeof probe);
  const bool own = IsMemberLogin() && Fields.Read(probe) && probe.MedlemsNr == OwnMemberNo();
  TdBEdit::OKBtnClick(OKBtn);
  if (own && Closed()) {
    TMedlemRecord saved;
    std::memcpy(&saved, EditRecord(), sizeof saved);
    TdBMedlem::OwnRecordSaved()(saved);
  }
}

bool TMedlemEdit::CanSave() {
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
  return EPassordExit() && TdBEdit::CanSave();
}

// ---------------------------------------------------------------------------
// Checks and handlers

bool TMedlemEdit::ENrExit() {
  if (ReadOnly() || !dBMedlem) return true;
  std::int32_t nr = 0, fp = 0;
  if (!ParseIntText(TrimText(ENr->GetStr()), nr) || nr <= 0) return true;
  const auto* header = static_cast<const TRecordHeader*>(EditRecord());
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
  if (!customer) CHidePrices->setChecked(false);
}

void TMedlemEdit::CBLandDropDown() {
  if (CBLand->count() > 0 || !dBMedlem) return;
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
    ask.SetFreeOnClose(false);
    ask.Prepare(LanText("¦Passord¦Password"), LanText("¦Endre parter¦Change parts¦Endre partar"), "");
    ask.MyEdit1->setEchoMode(QLineEdit::Password);
    CentreOnOwnerForm(&ask, this);
    if (ask.ShowModal() != mrOk) return;
    answer = ask.MyEdit1->GetStr();
    ask.MyEdit1->clear();
  }
  const auto& check = MedlemSettings().CheckSharePassword;
  const bool right = check ? check(answer) : (dBMedlem && dBMedlem->CheckSharePassword(answer));
  std::fill(answer.begin(), answer.end(), '\0');
  if (right) {
    sharesUnlocked_ = true;
    ApplyRules();
  } else {
    UiBridge().MessageDlg("¦Feil passord¦Incorrect passord", TMsgDlgType::Error, mbOK);
  }
}

bool TMedlemEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusOut && QApplication::focusWidget() != CloseBtn) {
    if (Watched == ENr) ENrExit();
    if (Watched == EPassord) EPassordExit();
  }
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
  for (std::size_t i = 0; i < houses.size(); ++i)
    if (i == 0 || !TrimText(houses[i].Name).empty()) pakkerier_.push_back(std::move(houses[i]));
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  for (int k = 0; k < MedlemPackingHouses; ++k) {
    QComboBox* combo = ComboPakkeri[static_cast<std::size_t>(k)];
    const std::int64_t chosen = pakkeriChosen_[static_cast<std::size_t>(k)];
    const std::int64_t gln = chosen >= 0 ? chosen : r.Pakkeri[k].Gln;
    const QSignalBlocker quiet(combo);
    combo->clear();
    int selected = -1;
    for (std::size_t i = 0; i < pakkerier_.size(); ++i) {
      combo->addItem(QString::fromStdString(pakkerier_[i].Name));
      if (selected < 0 && gln > 0 && pakkerier_[i].Gln == gln) selected = static_cast<int>(i);
    }
    combo->setCurrentIndex(selected);
  }
}

void TMedlemEdit::ComboPakkeriSelect(int Slot) {
  if (Slot < 0 || Slot >= MedlemPackingHouses) return;
  QComboBox* combo = ComboPakkeri[static_cast<std::size_t>(Slot)];
  const int index = combo->currentIndex();
  if (index < 0) return;
  const std::int64_t gln = index == 0 ? OwnPakkeri().Gln
                                      : PakkeriGln(combo->currentText().toStdString());
  pakkeriChosen_[static_cast<std::size_t>(Slot)] = gln > 0 ? gln : 0;
}

void TMedlemEdit::BtnGrenvaktaClick() {
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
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
  args.P2 = r.Header.RecNo;
  args.P3 = r.MedlemsNr;
  args.Options = {"Navn=" + r.EtterNavn.get() + " " + r.ForNavn.get(),
                  "Adresse=" + r.Adresse.get(), "Mobil=" + r.Mobil.get()};
  args.Left = x() + 100;
  args.Top = y() + 250;
  args.Place = false;
  CloseBtnClick();
  OpenScreen("TGrenvaktaEdit", nullptr, args);
}

void TMedlemEdit::BtnZadoProdPlanClick() {
  TMedlemRecord r;
  std::memcpy(&r, EditRecord(), sizeof r);
  Fields.Read(r);
  // A whole number: digits only (no sign, no decimals, nothing after them).
  const std::string text = TrimText(r.ZidezoreveduzNr.get());
  std::int64_t nr = 0;
  const bool whole = !text.empty() && text.size() <= 18 &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                     ParseInt64Text(text, nr);
  if (!whole) {
    UiBridge().MessageDlg("¦Medlemsnummer i Zidezoreveduz mangler/feil¦Zidezoreveduz member "
                          "number is missing/wrong¦Medlemsnummer i Zidezoreveduz manglar/feil",
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  if (dBMedlem) dBMedlem->OpenProdPlan(this, r.Header.RecNo);
}
