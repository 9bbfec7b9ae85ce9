// What the spraying journal's list screens share.

#include "fields/spray/SproytViewsCommon.h"

#include "ui/forms/OverviewControls.h"

#include <QHBoxLayout>

#include "ui/forms/Myedits.h"

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"

namespace {

// Lets FillSprayGroupCombo, which fills a TCodeCombo, write straight into a Qt combo by forwarding
// each call. It borrows the combo and never deletes it, so a filler must not outlive its combo.
class TSproytComboFiller : public TCodeCombo {
 public:
  explicit TSproytComboFiller(QComboBox* Combo) : combo_(Combo) {}
  void Clear() override { combo_->clear(); }
  void AddItem(const std::string& Text) override { combo_->addItem(QString::fromStdString(Text)); }
  int ItemCount() const override { return combo_->count(); }
  void SetItemIndex(int Index) override { combo_->setCurrentIndex(Index); }

 private:
  QComboBox* combo_;
};

}  // namespace

std::string TSproytGrower::Text() const {
  // Only when both the record number and the member number are missing is the number left out, so
  // a bare name does not show as "0 Name". With number 101 and name "Aasen Anne" the text is "101
  // Aasen Anne".
  if (MedlemFp <= 0 && MedlemsNr <= 0) return TrimText(Navn);
  return TrimText(std::to_string(MedlemsNr) + " " + Navn);
}

bool SproytReadGrower(std::int32_t Fp, TSproytGrower& Grower, TMedlemRecord* Record) {
  if (Fp <= 0 || !dBMedlem) return false;
  // Read into a local record first, so that a failed read leaves both Grower and Record as they
  // were.
  TMedlemRecord m{};
  if (!dBMedlem->GetRecord(Fp, &m)) return false;
  Grower.MedlemFp = Fp;
  Grower.MedlemsNr = m.MedlemsNr;
  // The outer trim removes the blank that is left over when one of the two names is empty.
  Grower.Navn = TrimText(TrimText(m.ForNavn.get()) + " " + TrimText(m.EtterNavn.get()));
  if (Record) *Record = m;
  return true;
}

TSproytGrower SproytLoginGrower() {
  TSproytGrower g;
  g.MedlemFp = LoginProfile.MemberFp;
  g.MedlemsNr = LoginProfile.MemberNo;
  g.Navn = TrimText(TrimText(LoginProfile.MemberName1) + " " + TrimText(LoginProfile.MemberName2));
  return g;
}

std::int32_t SproytSearchGrower(QWidget* Owner, std::int32_t& RecNo) {
  return SearchMedlem(Owner, dBMedlem, MedlemView::SearchDialog, "VP", RecNo);
}

int SproytCurrentYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(TodayDayNumber(), y, m, d);
  return y;
}

int SproytComboYear(const QComboBox* Combo) {
  const std::int32_t year = Combo ? ComboInt(Combo) : 0;
  // A null combo counts as 0 and falls outside 1900 to 9999, as a two-digit 26 does, so both give
  // the current year.
  return year >= 1900 && year <= 9999 ? year : SproytCurrentYear();
}

std::int32_t SproytFirstDay(int Year) {
  return static_cast<std::int32_t>(EncodeDateValue(Year, 1, 1));
}

std::int32_t SproytLastDay(int Year) {
  return static_cast<std::int32_t>(EncodeDateValue(Year, 12, 31));
}

void SproytFillGroupCombo(QComboBox* Combo, int Count) {
  TSproytComboFiller filler(Combo);
  FillSprayGroupCombo(CurrentLan, filler);
  // Removes from the end, so the first groups keep their positions: with 8 entries and Count 5,
  // indexes 7, 6 and 5 go. A Count larger than the list removes nothing.
  if (Count > 0)
    while (Combo->count() > Count) Combo->removeItem(Combo->count() - 1);
  // Makes sure a group is selected, but keeps a selection the filling has already made; an empty
  // combo stays without one.
  if (Combo->count() > 0 && Combo->currentIndex() < 0) Combo->setCurrentIndex(0);
}

TMyEdit* SproytBarMemberBox(TFilterRow& Bar) {
  Bar.Label("Produsent", "Producer", "Produsent");
  return Bar.ReadOnlyEdit("EMedlem", 180);
}

QComboBox* SproytBarCombo(TFilterRow& Bar, const char* Name, const char* Nb, const char* En,
                          const char* Nn) {
  Bar.Label(Nb, En, Nn);
  return Bar.Combo(Name);
}

TFKLookup* SproytBarLookup(TFilterRow& Bar, const char* Name, const char* Category, const char* Nb,
                           const char* En, const char* Nn) {
  Bar.Label(Nb, En, Nn);
  TFKLookup* f = Bar.Code(Name, Category, 110);
  // Sets the minimum and maximum width alike, so the row's layout can neither stretch nor shrink
  // the lookup.
  f->setFixedWidth(110);
  return f;
}
