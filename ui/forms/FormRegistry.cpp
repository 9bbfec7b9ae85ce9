/*
 * Keeps a process-wide map from a form's name to a factory and a description, and builds a new
 * form from it on request. The map comes to life on the first call that needs it, already holding
 * the built-in forms, so a module's registration routine can run at any point and needs no set-up
 * call before it. A name, once in the map, keeps its entry for the rest of the run. The map has no
 * lock of its own, so registering and looking up belong on one thread, the GUI thread that Qt
 * widgets need anyway.
 */
#include "ui/forms/FormRegistry.h"

#include <QPlainTextEdit>

#include <map>

#include "foundation/lib/MyTime.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/UMyLanForm.h"

namespace {

struct TEntry {
  TFormFactory factory;
  std::string description;
};

// ---------------------------------------------------------------------------
// A sample record form, built with the form builder: a grower's delivery
// with a few fields of every kind, on two tab pages.

#pragma pack(push, 1)
struct TSampleDelivery {
  // With packing of 1 the fields follow each other without padding: a change of type or order
  // moves every later field, and a double such as ArrivedAt need not lie on an aligned address.
  std::int32_t MemberNo;
  ShortStr<30> MemberName;
  std::int32_t DeliveryDay;
  ShortStr<20> Variety;
  std::uint16_t Crates;
  double NetKg;
  Real48 PricePerKg;
  std::uint8_t Organic;
  double ArrivedAt;
  std::int32_t GradingMinutes;
  ShortStr<60> Note;
  ShortStr<40> Driver;
};
#pragma pack(pop)

class TSampleDeliveryEdit : public TOverlappedEditForm {
 public:
  explicit TSampleDeliveryEdit(QWidget* Owner) : TOverlappedEditForm(Owner), Fields(this) {
    setObjectName("SampleDeliveryEdit");
    SetLanCaptions("Levering", "Delivery", "Levering");

    // A caption holds its texts between bars in the order bokmål, English, nynorsk, with a last
    // slot left empty here; "¦Navn¦Name¦Namn¦¦" reads Name in English.
    Fields.Tab("¦Levering¦Delivery¦Levering¦¦");
    Fields.Int("¦Medlemsnr.¦Member no.¦Medlemsnr.¦¦", &TSampleDelivery::MemberNo, 8);
    Fields.Text("¦Navn¦Name¦Namn¦¦", &TSampleDelivery::MemberName);
    Fields.Date("¦Levert¦Delivered¦Levert¦¦", &TSampleDelivery::DeliveryDay);
    Fields.Text("¦Sort¦Variety¦Sort¦¦", &TSampleDelivery::Variety);
    Fields.Check("¦Økologisk¦Organic¦Økologisk¦¦", &TSampleDelivery::Organic);
    Fields.NextColumn();
    Fields.Int("¦Kasser¦Crates¦Kassar¦¦", &TSampleDelivery::Crates, 8);
    Fields.Float("¦Netto kg¦Net kg¦Netto kg¦¦", &TSampleDelivery::NetKg, 1)->SetSeparator1000(true);
    Fields.Float("¦Pris pr. kg¦Price per kg¦Pris pr. kg¦¦", &TSampleDelivery::PricePerKg, 2);
    Fields.DateTime("¦Ankommet¦Arrived¦Kome¦¦", &TSampleDelivery::ArrivedAt);
    Fields.Minutes("¦Sortert kl.¦Graded at¦Sortert kl.¦¦", &TSampleDelivery::GradingMinutes);

    Fields.Tab("¦Merknad¦Note¦Merknad¦¦");
    Fields.Group("¦Transport¦Transport¦Transport¦¦");
    Fields.Text("¦Sjåfør¦Driver¦Sjåfør¦¦", &TSampleDelivery::Driver);
    Fields.EndGroup();
    Fields.Text("¦Merknad¦Note¦Merknad¦¦", &TSampleDelivery::Note, 40);

    Fields.AddButtons({BtnCancel, BtnOK});
    Fields.Buttons({{"¦Slett¦Delete¦Slett¦¦", {}, 5, 0, "BtnDelete",
                     "¦Slett leveringen¦Delete the delivery¦Slett leveringa¦¦"}});
    Fields.Finish();

    // The braces zero the whole record first, so a field added later without a sample value starts
    // at zero.
    TSampleDelivery sample{};
    sample.MemberNo = 1042;
    sample.MemberName.set("Kari Nordmann");
    sample.DeliveryDay = EncodeDayNumber(12, 9, 2024);
    sample.Variety.set("Aroma");
    sample.Crates = 14;
    sample.NetKg = 4235.5;
    sample.PricePerKg.set(7.85);
    sample.Organic = 1;
    // Whole days plus a fraction of a day: 7.5 / 24 = 0.3125, which is 07:30.
    sample.ArrivedAt = EncodeDayNumber(12, 9, 2024) + 7.5 / 24;
    // Minutes since midnight: 13 * 60 + 45 = 825, which is 13:45.
    sample.GradingMinutes = 13 * 60 + 45;
    sample.Note.set("Litt hagl på to kasser");
    sample.Driver.set("Ola Nordmann");
    Fields.Fill(sample);
  }

  // As a member it is built after the form base, so it may be given this, and it is destroyed
  // before the base deletes its child widgets.
  TRecordBuilder<TSampleDelivery> Fields;
};

// The forms of the family itself, as they look bare.
void RegisterBuiltIns(std::map<std::string, TEntry>& Forms) {
  // Assigning through [] replaces an entry of the same name silently, unlike RegisterForm, so the
  // names in this routine must differ from each other.
  Forms["TMyLanForm2"] = {[](QWidget* Owner) -> QWidget* {
                            auto* f = new TMyLanForm2(Owner);
                            f->SetLanCaptions("Dialog", "Dialog", "Dialog");
                            return f;
                          },
                          "the small OK/Cancel dialog"};
  Forms["TOverlappedEditForm"] = {[](QWidget* Owner) -> QWidget* {
                                    auto* f = new TOverlappedEditForm(Owner);
                                    f->SetLanCaptions("Rediger", "Edit", "Rediger");
                                    return f;
                                  },
                                  "the edit dialog with Cancel and Save"};
  Forms["TEditKeepChange"] = {[](QWidget* Owner) -> QWidget* { return new TEditKeepChange(Owner); },
                              "the question about unsaved changes"};
  Forms["SampleDeliveryEdit"] = {[](QWidget* Owner) -> QWidget* {
                                   return new TSampleDeliveryEdit(Owner);
                                 },
                                 "a record form built with the form builder"};
}

std::map<std::string, TEntry>& Registry() {
  static std::map<std::string, TEntry> forms = [] {
    std::map<std::string, TEntry> m;
    // Fills the local map directly; going through RegisterForm here would enter Registry() again
    // while its static is still being initialised, which is undefined.
    RegisterBuiltIns(m);
    return m;
  }();
  return forms;
}

}  // namespace

bool RegisterForm(const std::string& Name, TFormFactory Factory, const std::string& Description) {
  // An empty factory is refused here because calling it in CreateRegisteredForm would throw
  // std::bad_function_call.
  if (Name.empty() || !Factory) return false;
  // emplace leaves an existing entry alone, so the first registration of a name wins and a second
  // returns false.
  return Registry().emplace(Name, TEntry{std::move(Factory), Description}).second;
}

bool IsFormRegistered(const std::string& Name) { return Registry().count(Name) > 0; }

QWidget* CreateRegisteredForm(const std::string& Name, QWidget* Owner) {
  auto it = Registry().find(Name);
  return it == Registry().end() ? nullptr : it->second.factory(Owner);
}

std::vector<std::string> RegisteredFormNames() {
  std::vector<std::string> names;
  // The map sorts by byte value, so capitals come before small letters; the built-in names begin
  // with SampleDeliveryEdit, then TEditKeepChange.
  for (const auto& [name, entry] : Registry()) names.push_back(name);
  return names;
}

std::string RegisteredFormDescription(const std::string& Name) {
  auto it = Registry().find(Name);
  // An unknown name and a form registered without a description both give an empty string;
  // IsFormRegistered tells them apart.
  return it == Registry().end() ? std::string() : it->second.description;
}
