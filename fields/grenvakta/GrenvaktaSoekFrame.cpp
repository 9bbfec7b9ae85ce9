/*
 * Builds the controls for one field of an application and ties each to its place in the
 * grower-analysis record. A load copies frame N out of the record's Felt array and shows one
 * member; a store copies the frame, changes that one member and copies the frame back, so the
 * bindings can run one after another without losing each other's values. Choosing another fruit
 * kind goes through ArtChanged, which passes the kind on to the four variety lookups. The
 * constructor does nearly all the work, and its binding functions outlive it, so they capture N
 * and member pointers by value.
 */
#include "fields/grenvakta/GrenvaktaSoekFrame.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <string>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

constexpr int kMemberReadOnlyTag = 1015;

using R = TGrenvaktaRecord;

// The frame's text of record R.
TGvFieldFrame FrameOf(const R& Record, int N) {
  // The frame is copied out as raw bytes, so TGvFieldFrame must stay trivially copyable and
  // Felt[N] must hold at least sizeof f bytes. N isn't checked here. The result is a copy:
  // changing it does nothing to the record until PutFrame writes it back.
  TGvFieldFrame f;
  std::memcpy(&f, &Record.Felt[N], sizeof f);
  return f;
}
// Overwrites the whole frame, so F must come from FrameOf on the same record and N; a frame filled
// from scratch would wipe the other members.
void PutFrame(R& Record, int N, const TGvFieldFrame& F) { std::memcpy(&Record.Felt[N], &F, sizeof F); }

// The language is settled when the label is made, since a plain QLabel holds just the resolved
// text. The checks and radios below keep the whole triple instead.
QLabel* Caption(QWidget* Parent, const std::string& Triple) {
  return new QLabel(QString::fromStdString(LanText(Triple)), Parent);
}

}  // namespace

TGrenvaktaSoekFrame::TGrenvaktaSoekFrame(QWidget* Parent, TRecordBuilder<R>& F, int N)
    : QGroupBox(Parent), index_(N) {
  // The object name counts through the whole record (N 0 gives GvFrame1), while the title starts
  // again at 1 in each application: frame N = GvFramesPerApplication is titled 1.
  setObjectName(QString("GvFrame%1").arg(N + 1));
  setTitle(QString::fromStdString(LanText("¦Felt¦Field¦Felt¦¦")) + QString(" %1").arg(N % GvFramesPerApplication + 1));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // Each input control made below must pass through keep, otherwise it lacks the tag and is
  // missing from Controls(), and locks set through that list would pass it by.
  auto keep = [this](QWidget* w) {
    SetTagOf(w, kMemberReadOnlyTag);
    controls_.push_back(w);
  };

  // "Planting": the kind, the varieties and their trees, the distances.
  FKArt = new TFKLookup(this);
  FKArt->setObjectName("FKArt");
  FKArt->SetFKCode("F1");
  FKArt->setMinimumWidth(F.CharWidth(14));
  // The first function loads the control from the record and the second stores it back.
  F.Bind(
      FKArt, [this, N](const R& r) { FKArt->SetItem(FrameOf(r, N).Art.get()); },
      [this, N](R& r) {
        TGvFieldFrame f = FrameOf(r, N);
        f.Art.set(TrimText(FKArt->Text()));
        PutFrame(r, N, f);
        return true;
      });
  keep(FKArt);
  grid->addWidget(Caption(this, "¦Art¦Fruit¦Art¦¦"), 0, 0);
  grid->addWidget(FKArt, 0, 1);
  const char* sortCaptions[4] = {"¦Sort 1¦Variety 1¦Sort 1¦¦", "¦Sort 2¦Variety 2¦Sort 2¦¦",
                                 "¦Sort 3¦Variety 3¦Sort 3¦¦", "¦Støvsort¦Pollinator¦Støvsort¦¦"};
  // Index 3 is the pollinator: its name lives in StovSort instead of Sort, but its tree count is
  // Antall[3], next to those of the varieties.
  for (int v = 0; v < 4; ++v) {
    auto* l = new TFKLookup(this);
    l->setObjectName(QString("FKSort%1").arg(v + 1));
    // The category before the bar is the lookup's own, the one after it its master: F2 codes
    // belonging to an F1 kind.
    l->SetFKCode("F2|F1");
    l->setMinimumWidth(F.CharWidth(14));
    F.Bind(
        l,
        [l, N, v](const R& r) {
          const TGvFieldFrame f = FrameOf(r, N);
          // The master is set before the item, because a variety belongs to a kind. It is read
          // from the record and not from FKArt, so the outcome doesn't depend on which control is
          // loaded first.
          l->SetMasterNameCode(f.Art.get());
          l->SetItem(v < 3 ? f.Sort[v].get() : f.StovSort.get());
        },
        [l, N, v](R& r) {
          TGvFieldFrame f = FrameOf(r, N);
          if (v < 3)
            f.Sort[v].set(TrimText(l->Text()));
          else
            f.StovSort.set(TrimText(l->Text()));
          PutFrame(r, N, f);
          return true;
        });
    FKSort[v] = l;
    keep(l);
    TMyEdit* e = CountField(
        F,
        TEntryValue<R, std::int32_t>{[N, v](const R& r) { return FrameOf(r, N).Antall[v]; },
                                     [N, v](R& r, std::int32_t x) {
                                       TGvFieldFrame f = FrameOf(r, N);
                                       f.Antall[v] = x;
                                       PutFrame(r, N, f);
                                     }},
        "EAntall", {.WidthChars = 6});
    // CountField got the same name for the four boxes; this makes it unique within the frame.
    e->setObjectName(QString("EAntall%1").arg(v + 1));
    EAntall[v] = e;
    keep(e);
    grid->addWidget(Caption(this, sortCaptions[v]), 1 + v, 0);
    grid->addWidget(l, 1 + v, 1);
    grid->addWidget(Caption(this, "¦Antall tre¦Trees¦Tal tre¦¦"), 1 + v, 2);
    grid->addWidget(e, 1 + v, 3);
  }
  auto distance = [&](double TGvFieldFrame::*Member, const char* Name) {
    TMyEdit* e = AmountField(
        F,
        TEntryValue<R, double>{[N, Member](const R& r) { return FrameOf(r, N).*Member; },
                               [N, Member](R& r, double x) {
                                 TGvFieldFrame f = FrameOf(r, N);
                                 f.*Member = x;
                                 PutFrame(r, N, f);
                               }},
        Name, {.WidthChars = 6, .Decimals = 2, .AllDecimals = true});
    keep(e);
    return e;
  };
  EPlanteavstand = distance(&TGvFieldFrame::Planteavstand, "EPlanteavstand");
  ERadavstand = distance(&TGvFieldFrame::Radavstand, "ERadavstand");
  grid->addWidget(Caption(this, "¦Planteavstand (m)¦Tree distance (m)¦Planteavstand (m)¦¦"), 5, 0);
  grid->addWidget(EPlanteavstand, 5, 1);
  grid->addWidget(Caption(this, "¦Radavstand (m)¦Row distance (m)¦Radavstand (m)¦¦"), 5, 2);
  grid->addWidget(ERadavstand, 5, 3);

  // A flag of the frame as a check box.
  auto check = [&](std::uint8_t TGvFieldFrame::*Member, const std::string& Triple,
                   const char* Name) {
    auto* c = new TMyCheck(this);
    c->setObjectName(Name);
    c->SetLanCaptions(Triple);
    c->SetLan(CurrentLan);
    // A non-zero byte loads as checked.
    F.Bind(
        c, [c, N, Member](const R& r) { c->SetInt(FrameOf(r, N).*Member ? 1 : 0); },
        [c, N, Member](R& r) {
          TGvFieldFrame f = FrameOf(r, N);
          f.*Member = static_cast<std::uint8_t>(c->GetInt());
          PutFrame(r, N, f);
          return true;
        });
    keep(c);
    return c;
  };
  // One choice of several as radio buttons bound to a whole number.
  auto radios = [&](std::int32_t TGvFieldFrame::*Member,
                    std::initializer_list<std::pair<const char*, const char*>> Choices) {
    std::vector<TMyRadio*> out;
    // The button group, not the shared parent widget, decides which radios exclude one another, so
    // the three sets made in this frame stay independent.
    auto* group = new QButtonGroup(this);
    int value = 0;
    for (const auto& [name, caption] : Choices) {
      auto* r = new TMyRadio(this);
      r->setObjectName(name);
      r->SetLanCaptions(caption);
      r->SetLan(CurrentLan);
      // The button's id is its position in Choices and is the number stored in the record:
      // RStottePlantestokk, the third, is stored as 2. Add new choices at the end, since
      // reordering them would change the meaning of saved records.
      group->addButton(r, value++);
      out.push_back(r);
      keep(r);
    }
    // The set has one binding, attached to its first button, because it stands for one number in
    // the record.
    F.Bind(
        out.front(),
        [out, group, N, Member](const R& r) {
          const std::int32_t v = FrameOf(r, N).*Member;
          // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is
          // lifted while the buttons are set. A stored number without a button, such as 5 where
          // there are two choices, then leaves them all unchecked.
          group->setExclusive(false);
          for (std::size_t k = 0; k < out.size(); ++k) out[k]->setChecked(static_cast<std::int32_t>(k) == v);
          group->setExclusive(true);
        },
        [group, N, Member](R& r) {
          // With no button checked the stored number is left alone, so a value unknown to the form
          // survives a load and a store.
          if (group->checkedId() < 0) return true;
          TGvFieldFrame f = FrameOf(r, N);
          f.*Member = group->checkedId();
          PutFrame(r, N, f);
          return true;
        });
    return out;
  };

  // "Jordarbeiding"
  auto* ground = new QGroupBox(QString::fromStdString(LanText("¦Jordarbeiding¦Ground work¦Jordarbeiding¦¦")), this);
  auto* gl = new QVBoxLayout(ground);
  CGrofting = check(&TGvFieldFrame::Grofting, "¦Grøfting¦Drainage¦Grøfting¦¦", "CGrofting");
  CPlanering = check(&TGvFieldFrame::Planering, "¦Planering¦Levelling¦Planering¦¦", "CPlanering");
  CSprenging = check(&TGvFieldFrame::Sprenging, "¦Sprenging / muring¦Blasting / walling¦Sprenging / muring¦¦",
                     "CSprenging");
  // The checks were created as children of the frame; adding them to this layout makes the group
  // box their parent. The radios below are moved in the same way.
  for (QWidget* w : {static_cast<QWidget*>(CGrofting), static_cast<QWidget*>(CPlanering),
                     static_cast<QWidget*>(CSprenging)})
    gl->addWidget(w);
  // Column 4 is shared: ground work takes rows 0-2 and irrigation rows 3-5. The support and cover
  // boxes each span the six rows.
  grid->addWidget(ground, 0, 4, 3, 1);

  // "Oppstøtting"
  auto* support = new QGroupBox(QString::fromStdString(LanText("¦Oppstøtting¦Tree support¦Oppstøtting¦¦")), this);
  auto* sl = new QVBoxLayout(support);
  ROppstotting = radios(&TGvFieldFrame::Oppstotting,
                        {{"RStotteIngen", "¦Ingen¦None¦Ingen¦¦"},
                         {"RStotteBambus", "¦Bambus¦Bamboo¦Bambus¦¦"},
                         {"RStottePlantestokk", "¦Plantestokk¦Planting stake¦Plantestokk¦¦"},
                         {"RStotteUtenTverr", "¦Hesjesyst. u/tverrtre¦Wire rows without cross beams¦Hesjesyst. u/tverrtre¦¦"},
                         {"RStotteMedTverr", "¦Hesjesyst. m/tverrtre¦Wire rows with cross beams¦Hesjesyst. m/tverrtre¦¦"}});
  for (TMyRadio* r : ROppstotting) sl->addWidget(r);
  grid->addWidget(support, 0, 5, 6, 1);

  // "Dekkesystem moreller"
  auto* cover = new QGroupBox(QString::fromStdString(LanText("¦Dekkesystem moreller¦Cherry cover¦Dekkesystem morellar¦¦")), this);
  auto* cl = new QVBoxLayout(cover);
  RDekke = radios(&TGvFieldFrame::Dekke, {{"RDekkeIngen", "¦Ingen¦None¦Ingen¦¦"},
                                          {"RDekkeTreStreng", "¦Tre-streng¦Three-wire¦Tre-streng¦¦"},
                                          {"RDekkeTunell", "¦Tunell¦Tunnel¦Tunell¦¦"},
                                          {"RDekkeDuk", "¦Vøen duk¦Woven cloth¦Vøen duk¦¦"}});
  for (TMyRadio* r : RDekke) cl->addWidget(r);
  grid->addWidget(cover, 0, 6, 6, 1);

  // "Vatning"
  auto* water = new QGroupBox(QString::fromStdString(LanText("¦Vatning¦Irrigation¦Vatning¦¦")), this);
  auto* wl = new QVBoxLayout(water);
  RVatning = radios(&TGvFieldFrame::Vatning, {{"RVatningIngen", "¦Ingen¦None¦Ingen¦¦"},
                                              {"RVatningDrypp", "¦Dryppvanning¦Drip irrigation¦Dryppvatning¦¦"}});
  for (TMyRadio* r : RVatning) wl->addWidget(r);
  // Fertigation is a flag of its own, so it can be combined with either irrigation choice.
  CGjodselvatning = check(&TGvFieldFrame::Gjodselvatning, "¦Gjødelvatning¦Fertigation¦Gjødselvatning¦¦",
                          "CGjodselvatning");
  wl->addWidget(CGjodselvatning);
  grid->addWidget(water, 3, 4, 3, 1);

  // Hooked up last, when the FKSort entries exist, because ArtChanged calls through all four.
  FKArt->OnFKChanged = [this](TFKLookup*) { ArtChanged(); };
}

// Loading a record sets the master with SetMasterNameCode and then the stored variety, whereas a
// changed kind goes through ChangeMaster. The record isn't touched here; the new texts reach it
// through the store bindings.
void TGrenvaktaSoekFrame::ArtChanged() {
  const std::string kind = TrimText(FKArt->Text());
  for (TFKLookup* l : FKSort) l->ChangeMaster(kind);
}

#include "moc_GrenvaktaSoekFrame.cpp"
