// The colour choice of the code forms.

#include "ui/forms/ColourBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"

namespace {

// Items hold their colour number here; the "other" item holds none.
constexpr int kNumberRole = Qt::UserRole + 1;

struct TStandardColour {
  const char* Name;  // triple-language
  std::int32_t Number;
};

// The sixteen standard colours, black first.
constexpr TStandardColour kStandard[] = {
    {"¦Svart¦Black¦Svart", 0x000000},     {"¦Rødbrun¦Maroon¦Raudbrun", 0x000080},
    {"¦Grønn¦Green¦Grøn", 0x008000},      {"¦Oliven¦Olive¦Oliven", 0x008080},
    {"¦Marine¦Navy¦Marine", 0x800000},    {"¦Lilla¦Purple¦Lilla", 0x800080},
    {"¦Blågrønn¦Teal¦Blågrøn", 0x808000}, {"¦Grå¦Gray¦Grå", 0x808080},
    {"¦Sølv¦Silver¦Sølv", 0xC0C0C0},      {"¦Rød¦Red¦Raud", 0x0000FF},
    {"¦Lime¦Lime¦Lime", 0x00FF00},        {"¦Gul¦Yellow¦Gul", 0x00FFFF},
    {"¦Blå¦Blue¦Blå", 0xFF0000},          {"¦Fuksia¦Fuchsia¦Fuksia", 0xFF00FF},
    {"¦Akvamarin¦Aqua¦Akvamarin", 0xFFFF00}, {"¦Hvit¦White¦Kvit", 0xFFFFFF},
};

constexpr int kStandardCount = static_cast<int>(sizeof kStandard / sizeof kStandard[0]);

QIcon Swatch(const QColor& Colour) {
  QPixmap p(16, 12);
  p.fill(Colour);
  QPainter painter(&p);
  painter.setPen(Qt::darkGray);
  painter.drawRect(0, 0, p.width() - 1, p.height() - 1);
  return QIcon(p);
}

}  // namespace

std::int32_t TColorBox::ColourNumber(const QColor& Colour) {
  return static_cast<std::int32_t>(Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16));
}

QColor TColorBox::ColourOf(std::int32_t Number) {
  return QColor(Number & 0xFF, (Number >> 8) & 0xFF, (Number >> 16) & 0xFF);
}

TColorBox::TColorBox(QWidget* Parent) : QComboBox(Parent) {
  for (const auto& c : kStandard) {
    addItem(Swatch(ColourOf(c.Number)), QString::fromStdString(LanText(c.Name)));
    setItemData(count() - 1, c.Number, kNumberRole);
  }
  addItem(QString::fromStdString(LanText("¦Annen farge...¦Other colour...¦Annan farge...")));
  setCurrentIndex(0);
  connect(this, &QComboBox::activated, this, [this](int Index) {
    if (!itemData(Index, kNumberRole).isValid())
      AskOther();
    else
      lastIndex_ = Index;
  });
}

int TColorBox::IndexOf(std::int32_t Number) const {
  for (int i = 0; i < count(); ++i) {
    const QVariant v = itemData(i, kNumberRole);
    if (v.isValid() && v.toInt() == Number) return i;
  }
  return -1;
}

std::int32_t TColorBox::Selected() const {
  const QVariant v = itemData(currentIndex(), kNumberRole);
  return v.isValid() ? v.toInt() : 0;
}

void TColorBox::SetSelected(std::int32_t Colour) {
  // A number is kept as it is, even with bits beyond the three colour
  // bytes; the swatch shows those three.
  int index = IndexOf(Colour);
  if (index < 0) {
    // One item of its own at a time: the one of an earlier record goes.
    if (count() > kStandardCount + 1) removeItem(kStandardCount);
    const QColor c = ColourOf(Colour);
    index = count() - 1;
    insertItem(index, Swatch(c), c.name().toUpper());
    setItemData(index, Colour, kNumberRole);
  }
  setCurrentIndex(index);
  lastIndex_ = index;
}

void TColorBox::AskOther() {
  const QColor before = ColourOf(itemData(lastIndex_, kNumberRole).toInt());
  const QColor chosen = QColorDialog::getColor(before, this);
  if (chosen.isValid())
    SetSelected(ColourNumber(chosen));
  else
    setCurrentIndex(lastIndex_);
}
