/*
 * Paints line, bar and pie charts into a rectangle and finds the data point under a position.
 * Paint and HitTest both begin with MakeLayout, which turns the chart and the box into a TLayout
 * of bands, ranges, ticks and scale. They then share BarRect, SliceAngles and SeriesOffset, so
 * hits follow the drawing when both are given the same box. One pie series anywhere makes the
 * whole chart a pie; otherwise line and bar series share one pair of axes. The layout is worked
 * out afresh on each call and not kept in the chart.
 */
#include "platform/charts/Chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/lib/MyMath.h"

namespace {

// Texts are laid out in a font of this pixel size and scaled by the painter
// to the height wanted, so that their size follows the chart and not the
// device or the painter's units.
constexpr int LayoutPixelSize = 100;
constexpr double Pi = 3.14159265358979323846;

// Measuring and drawing must both use this font, or the widths from TTextTool::Width would not
// match what Draw paints.
QFont LayoutFont(bool Bold) {
  QFont font("Arial");
  font.setPixelSize(LayoutPixelSize);
  font.setBold(Bold);
  return font;
}

// The pair "\r\n" is replaced first, otherwise one line break would become two. Empty text still
// gives one empty line, so LineCount is at least 1.
QStringList TextLines(const QString& Text) {
  QString text = Text;
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text.split('\n');
}

// Measures and draws texts of any height (painter units) through the layout
// font.
class TTextTool {
 public:
  // Device null: metrics of the screen.
  explicit TTextTool(const QPaintDevice* Device)
      : normal_(Device ? QFontMetricsF(LayoutFont(false), Device) : QFontMetricsF(LayoutFont(false))),
        bold_(Device ? QFontMetricsF(LayoutFont(true), Device) : QFontMetricsF(LayoutFont(true))) {}

  // Width of the widest line of Text at line height Height.
  double Width(const QString& Text, double Height, bool Bold = false) const {
    const QFontMetricsF& metrics = Bold ? bold_ : normal_;
    double widest = 0;
    for (const QString& line : TextLines(Text)) widest = std::max(widest, metrics.horizontalAdvance(line));
    // Scales from layout units to painter units: an advance of 300 with a font height of 120 gives
    // 30 at Height 12.
    return widest * Height / metrics.height();
  }
  static int LineCount(const QString& Text) { return static_cast<int>(TextLines(Text).size()); }

  // Draws Text with its top left corner (before turning) at TopLeft, each
  // line centred on the widest line when Centred; Angle turns it clockwise
  // around TopLeft.
  void Draw(QPainter& Painter, const QString& Text, QPointF TopLeft, double Height, QColor Colour,
            bool Bold = false, bool Centred = false, double Angle = 0) const {
    if (Text.isEmpty() || Height <= 0) return;
    const QFontMetricsF& metrics = Bold ? bold_ : normal_;
    const double scale = Height / metrics.height();
    // Passing the font's own height cancels the scaling in Width, so widest is in layout units
    // like the advances used for centring below.
    const double widest = Width(Text, metrics.height(), Bold);
    Painter.save();
    // Translation comes first, so that TopLeft is read in the caller's units and is the point the
    // text turns and scales around.
    Painter.translate(TopLeft);
    if (Angle != 0) Painter.rotate(Angle);
    Painter.scale(scale, scale);
    Painter.setFont(LayoutFont(Bold));
    Painter.setPen(Colour);
    // drawText places the baseline, so the first line starts one ascent below the top edge.
    double y = metrics.ascent();
    for (const QString& line : TextLines(Text)) {
      const double x = Centred ? (widest - metrics.horizontalAdvance(line)) / 2 : 0;
      Painter.drawText(QPointF(x, y), line);
      y += metrics.height();
    }
    Painter.restore();
  }

 private:
  // Metrics of both weights, taken once for the device; each text height is scaled from them.
  QFontMetricsF normal_;
  QFontMetricsF bold_;
};

// A step of 1, 2 or 5 times a power of ten near Range / Count.
double NiceStep(double Range, int Count) {
  // Written as a negation so that NaN is caught as well as zero and negative ranges; the logarithm
  // below needs a positive number.
  if (!(Range > 0)) return 1;
  const double rough = Range / Count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  // Rounds up, so the step is never smaller than the rough one. Range 230 with Count 5 gives 46,
  // power 10 and fraction 4.6, hence a step of 50.
  const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  return nice * power;
}

// Decimals needed to show multiples of Step.
int StepDecimals(double Step) {
  if (Step >= 1) return 0;
  // A step of 0.05 gives 1.3 and so 2 decimals. The small subtraction keeps rounding noise on a
  // step such as 0.1 from adding a decimal.
  return std::min(6, static_cast<int>(std::ceil(-std::log10(Step) - 1e-9)));
}

QString NumberText(double Value, int Decimals) {
  // Ticks are made by repeated adding, which can leave a tiny remainder where zero is meant; it is
  // replaced by an exact zero so that no minus sign survives.
  if (std::fabs(Value) < 1e-12) Value = 0;
  return QString::fromStdString(FloatGroupedText(Decimals, Value));
}

struct TLegendEntry {
  QString Text;
  QColor Colour;
};

// X is in data units; PX turns it into a painter position when the label is drawn.
struct TXLabel {
  double X;
  QString Text;
};

// Where everything goes when a chart is painted into a box.
struct TLayout {
  double Scale = 1;  // reference pixels -> painter units
  QRectF Box;
  QRectF TitleBand;
  QRectF Legend;
  std::vector<TLegendEntry> Entries;
  // The first pie series, or -1. When it is set, MakeLayout returns early and the axis fields
  // below keep their defaults.
  int PieSeries = -1;
  QRectF Pie;
  QRectF Plot;        // the front plane of the axes
  double Depth = 0;   // 3D depth in painter units
  int AxisSeries = 0; // number of line and bar series
  // Baseline is the value the bars grow from: zero, moved to the nearer end of the axis when zero
  // lies outside it.
  double XMin = 0, XMax = 1, YMin = 0, YMax = 1, YStep = 1, Baseline = 0;
  // The x distance, in data units, that the bars at one x share.
  double BarSlot = 1;
  int BarSeries = 0;
  int YDecimals = 0;
  std::vector<double> YTicks;
  std::vector<TXLabel> XLabels;
  QRectF YTitleBand, XTitleBand;

  // Divides by the range, so MakeLayout has to leave XMax above XMin, and YMax above YMin for PY.
  double PX(double X) const { return Plot.left() + (X - XMin) / (XMax - XMin) * Plot.width(); }
  // Painter y grows downwards, so larger values are subtracted from the bottom edge.
  double PY(double Y) const { return Plot.bottom() - (Y - YMin) / (YMax - YMin) * Plot.height(); }
  // The depth offset of series number Index among the axis series.
  QPointF SeriesOffset(int Index) const {
    if (Depth <= 0 || AxisSeries <= 0) return {};
    // Each series moves right and up by its share: with Depth 30 and three series, Index 2 is
    // shifted by 20.
    const double d = Depth * Index / AxisSeries;
    return {d, -d};
  }
  // A series fills four fifths of its share of the depth, which leaves a gap before the next one
  // behind it.
  double SeriesDepth() const { return AxisSeries > 0 ? Depth / AxisSeries * 0.8 : 0; }
};

// A single label on any point outside a pie is enough to switch the x axis from numbers to labels.
bool HasLabels(const TChart& Chart) {
  for (const auto& series : Chart.Series)
    if (series.Kind != TChartSeriesKind::Pie)
      for (const auto& point : series.Points)
        if (!point.Label.empty()) return true;
  return false;
}

// Works by cutting bands off the free rectangle in turn: margin, title, legend, then axis texts
// and 3D depth. Each step builds on what the one before left over, so the order can't be changed
// freely.
TLayout MakeLayout(const TChart& Chart, const QRectF& Box, const TTextTool& Text) {
  TLayout layout;
  layout.Box = Box;
  const double refW = Chart.ReferenceSize.width() > 0 ? Chart.ReferenceSize.width() : Box.width();
  const double refH = Chart.ReferenceSize.height() > 0 ? Chart.ReferenceSize.height() : Box.height();
  // The smaller ratio is taken so that sizes fit both ways: a reference of 640 by 400 in a box of
  // 320 by 400 gives 0.5.
  layout.Scale = std::min(Box.width() / refW, Box.height() / refH);
  if (!(layout.Scale > 0)) layout.Scale = 1;
  const double s = layout.Scale;
  const double textH = Chart.TextHeight * s;
  const double gap = 6 * s;

  QRectF inner = Box.adjusted(8 * s, 8 * s, -8 * s, -8 * s);
  if (!Chart.Title.empty()) {
    layout.TitleBand = QRectF(inner.left(), inner.top(), inner.width(), Chart.TitleHeight * s);
    inner.setTop(layout.TitleBand.bottom() + gap);
  }

  for (std::size_t i = 0; i < Chart.Series.size(); ++i)
    if (Chart.Series[i].Kind == TChartSeriesKind::Pie) {
      layout.PieSeries = static_cast<int>(i);
      break;
    }

  // Legend entries: the slices of a pie chart, else the series.
  if (layout.PieSeries >= 0) {
    const auto& series = Chart.Series[layout.PieSeries];
    for (std::size_t p = 0; p < series.Points.size(); ++p) {
      const auto& point = series.Points[p];
      // Leaves out the same points that SliceAngles gives no slice. The colour below is still
      // asked for by the point's own index, so a skipped point does not shift the colours of later
      // ones.
      if (!(point.Y > 0)) continue;
      const QString label = point.Label.empty() ? NumberText(point.Y, 0) : QString::fromStdString(point.Label);
      layout.Entries.push_back({label, Chart.SliceColour(layout.PieSeries, static_cast<int>(p))});
    }
  } else {
    for (std::size_t i = 0; i < Chart.Series.size(); ++i)
      layout.Entries.push_back({QString::fromStdString(Chart.Series[i].Title), Chart.SeriesColour(static_cast<int>(i))});
  }
  const bool legend = Chart.Legend == TChartLegend::Shown ||
                      (Chart.Legend == TChartLegend::Auto && layout.Entries.size() > 1);
  // Empty Entries is the sign for PaintLegend, and for the band below, that there is no legend.
  if (!legend) layout.Entries.clear();
  if (!layout.Entries.empty()) {
    double widest = 0;
    for (const auto& entry : layout.Entries) widest = std::max(widest, Text.Width(entry.Text, textH));
    // Leaves room for the colour swatch and the gaps, but takes at most 40 percent of the width;
    // PaintLegend clips texts that are longer.
    const double width = std::min(widest + textH + 3 * gap, inner.width() * 0.4);
    double height = gap;
    // Must add up the same height per entry as PaintLegend moves down by, or the frame would not
    // fit its entries.
    for (const auto& entry : layout.Entries) height += TTextTool::LineCount(entry.Text) * textH + gap / 2;
    height = std::min(height + gap / 2, inner.height());
    layout.Legend = QRectF(inner.right() - width, inner.top(), width, height);
    inner.setRight(layout.Legend.left() - gap);
  }

  if (layout.PieSeries >= 0) {
    // Title and legend can use up a small box, so the side is held at zero or more.
    const double side = std::max(0.0, std::min(inner.width(), inner.height()));
    layout.Pie = QRectF(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side);
    return layout;
  }

  // Ranges of the axes.
  double xMin = std::numeric_limits<double>::max(), xMax = std::numeric_limits<double>::lowest();
  // Minimum and maximum start crossed over, so the first point replaces both; if they are still
  // crossed afterwards, there were no points.
  double yMin = xMin, yMax = xMax;
  std::vector<double> barXs;
  for (const auto& series : Chart.Series) {
    // Any pie has already led to the return above, so a series' index in the chart is also its
    // place among the axis series. SeriesOffset is called with that index.
    ++layout.AxisSeries;
    if (series.Kind == TChartSeriesKind::Bar) ++layout.BarSeries;
    for (const auto& point : series.Points) {
      xMin = std::min(xMin, point.X);
      xMax = std::max(xMax, point.X);
      yMin = std::min(yMin, point.Y);
      yMax = std::max(yMax, point.Y);
      if (series.Kind == TChartSeriesKind::Bar) barXs.push_back(point.X);
    }
  }
  if (xMin > xMax) {  // no points at all
    xMin = 0;
    xMax = 1;
    yMin = 0;
    yMax = 1;
  }
  // Bars grow from zero, so zero has to be on the axis for them even when an automatic minimum is
  // wanted.
  if (!Chart.AutomaticMinimum || layout.BarSeries > 0) {
    yMin = std::min(yMin, 0.0);
    yMax = std::max(yMax, 0.0);
  }
  if (yMax - yMin <= 0) {
    // Flat data need some height: all values at 50 give 45 to 55, all at zero give -1 to 1.
    const double pad = std::fabs(yMax) > 0 ? std::fabs(yMax) * 0.1 : 1;
    yMin -= pad;
    yMax += pad;
  }
  layout.YStep = NiceStep(yMax - yMin, 5);
  // Widens the range outwards to whole steps: 0 to 47 has step 10 and becomes 0 to 50. The
  // tolerance keeps a limit that already lies on a step from gaining another one through rounding.
  layout.YMin = std::floor(yMin / layout.YStep + 1e-9) * layout.YStep;
  layout.YMax = std::ceil(yMax / layout.YStep - 1e-9) * layout.YStep;
  if (layout.YMax <= layout.YMin) layout.YMax = layout.YMin + layout.YStep;
  layout.Baseline = std::clamp(0.0, layout.YMin, layout.YMax);
  layout.YDecimals = StepDecimals(layout.YStep);
  // The small surplus lets the top tick through when repeated adding lands just above YMax.
  for (double y = layout.YMin; y <= layout.YMax + layout.YStep * 1e-6; y += layout.YStep) layout.YTicks.push_back(y);

  std::sort(barXs.begin(), barXs.end());
  // Bars of several series at one x must count once, otherwise a distance of zero would enter the
  // search for the smallest one.
  barXs.erase(std::unique(barXs.begin(), barXs.end()), barXs.end());
  double slot = 0;
  for (std::size_t i = 1; i < barXs.size(); ++i)
    if (slot == 0 || barXs[i] - barXs[i - 1] < slot) slot = barXs[i] - barXs[i - 1];
  // Bars at 1, 2 and 4 give a slot of 1. A lone x has no neighbour to measure from and also gets
  // 1.
  layout.BarSlot = slot > 0 ? slot : 1;
  if (layout.BarSeries > 0) {
    // Half a slot on either side keeps the outermost bars inside the plot.
    xMin -= layout.BarSlot / 2;
    xMax += layout.BarSlot / 2;
  }
  // A single x would make PX divide by zero; a lone point at 3 gets an axis from 2.5 to 3.5.
  if (xMax - xMin <= 0) {
    xMin -= 0.5;
    xMax += 0.5;
  }
  layout.XMin = xMin;
  layout.XMax = xMax;

  // Labels of the x axis: the points' own labels, else numbers.
  if (HasLabels(Chart)) {
    std::vector<double> seen;
    for (const auto& series : Chart.Series)
      for (const auto& point : series.Points) {
        if (point.Label.empty()) continue;
        // The first label found for an x wins; labels of later series at exactly the same x are
        // dropped.
        if (std::find(seen.begin(), seen.end(), point.X) != seen.end()) continue;
        seen.push_back(point.X);
        layout.XLabels.push_back({point.X, QString::fromStdString(point.Label)});
      }
    // PaintAxes drops overlapping labels from left to right, and the right margin below is taken
    // from the last label, so both need this order.
    std::sort(layout.XLabels.begin(), layout.XLabels.end(),
              [](const TXLabel& a, const TXLabel& b) { return a.X < b.X; });
  } else if (layout.AxisSeries > 0 && !Chart.Series.empty()) {
    // Numbers are never set closer than the bars. Bars at 10, 20 and 30 span 5 to 35, where
    // NiceStep gives 5, but the slot raises the step to 10.
    const double step = std::max(NiceStep(xMax - xMin, 8), layout.BarSeries > 0 ? layout.BarSlot : 0.0);
    const int decimals = StepDecimals(step);
    // Starts at the first multiple of the step that is not left of the axis.
    for (double x = std::ceil(xMin / step - 1e-9) * step; x <= xMax + step * 1e-6; x += step)
      layout.XLabels.push_back({x, NumberText(x, decimals)});
  }

  // Bands of the axis texts.
  double yLabelWidth = 0;
  // The widest value label decides where the plot begins, so the ticks must be ready by now.
  for (double y : layout.YTicks) yLabelWidth = std::max(yLabelWidth, Text.Width(NumberText(y, layout.YDecimals), textH));
  int xLines = 1;
  for (const auto& label : layout.XLabels) xLines = std::max(xLines, TTextTool::LineCount(label.Text));
  QRectF plot = inner;
  if (!Chart.LeftAxisTitle.empty()) {
    layout.YTitleBand = QRectF(inner.left(), inner.top(), textH, inner.height());
    plot.setLeft(layout.YTitleBand.right() + gap);
  }
  plot.setLeft(plot.left() + yLabelWidth + gap);
  if (!Chart.BottomAxisTitle.empty()) {
    // Taken after the left edge has moved, so the band spans the plot and not the value labels.
    layout.XTitleBand = QRectF(plot.left(), inner.bottom() - textH, plot.width(), textH);
    plot.setBottom(layout.XTitleBand.top() - gap / 2);
  }
  plot.setBottom(plot.bottom() - xLines * textH - gap);
  plot.setTop(plot.top() + textH / 2);  // room for the top value's label
  // The widest x label may stand out on the right.
  if (!layout.XLabels.empty()) plot.setRight(plot.right() - Text.Width(layout.XLabels.back().Text, textH) / 2);
  if (Chart.View3D && layout.AxisSeries > 0) {
    // Ten reference pixels per series, capped at 15 percent of the plot's shorter side. The front
    // plane then gives up that much on the right and at the top, where the back wall is shifted
    // to.
    layout.Depth = std::min(10 * s * layout.AxisSeries, std::min(plot.width(), plot.height()) * 0.15);
    plot.setRight(plot.right() - layout.Depth);
    plot.setTop(plot.top() + layout.Depth);
  }
  // In a very small box the bands can take more than there is; a tiny positive size keeps the plot
  // from turning inside out.
  if (plot.width() < 1e-6) plot.setWidth(1e-6);
  if (plot.height() < 1e-6) plot.setHeight(1e-6);
  layout.Plot = plot;
  return layout;
}

// The rectangle of bar Point of series Index (the Bar-th bar series).
QRectF BarRect(const TLayout& Layout, int Bar, const TChartPoint& Point) {
  // The bars at one x share 70 percent of the slot. With a slot of 1 and two bar series each bar
  // is 0.35 wide, bar 0 starting at X - 0.35 and bar 1 at X.
  const double width = Layout.BarSlot * 0.7 / std::max(1, Layout.BarSeries);
  const double left = Point.X - Layout.BarSlot * 0.35 + Bar * width;
  const double x1 = Layout.PX(left), x2 = Layout.PX(left + width);
  const double y1 = Layout.PY(Point.Y), y2 = Layout.PY(Layout.Baseline);
  // A value below Baseline puts y1 under y2; sorting them keeps top above bottom.
  return QRectF(QPointF(x1, std::min(y1, y2)), QPointF(x2, std::max(y1, y2)));
}

// Start and sweep (degrees, clockwise from twelve o'clock) of each slice;
// points without a positive value get no slice (sweep 0).
std::vector<std::pair<double, double>> SliceAngles(const TChartSeries& Series) {
  double total = 0;
  for (const auto& point : Series.Points)
    if (point.Y > 0) total += point.Y;
  std::vector<std::pair<double, double>> angles;
  double start = 0;
  for (const auto& point : Series.Points) {
    // Values 1, -2 and 3 have a positive total of 4 and give (0, 90), (90, 0) and (90, 270).
    // Points without a slice keep an entry, so callers can index by point.
    const double sweep = total > 0 && point.Y > 0 ? point.Y / total * 360.0 : 0;
    angles.emplace_back(start, sweep);
    start += sweep;
  }
  return angles;
}

void PaintPie(QPainter& Painter, const TChart& Chart, const TLayout& Layout) {
  const auto& series = Chart.Series[Layout.PieSeries];
  const auto angles = SliceAngles(series);
  // The white outline, one reference pixel wide, separates neighbouring slices.
  Painter.setPen(QPen(Qt::white, Layout.Scale));
  for (std::size_t p = 0; p < series.Points.size(); ++p) {
    if (angles[p].second <= 0) continue;
    Painter.setBrush(Chart.SliceColour(Layout.PieSeries, static_cast<int>(p)));
    // Qt counts from three o'clock, counterclockwise, in sixteenths.
    const int start = static_cast<int>(std::lround((90.0 - angles[p].first) * 16));
    // A negative span runs clockwise. A first slice of 90 degrees starts at 1440 and spans -1440.
    const int span = -static_cast<int>(std::lround(angles[p].second * 16));
    // A full circle is drawn as an ellipse, because drawPie would add a radius line from the
    // centre.
    if (angles[p].second >= 359.999)
      Painter.drawEllipse(Layout.Pie);
    else
      Painter.drawPie(Layout.Pie, start, span);
  }
}

// Runs before the series are painted, so that they cover the walls and the grid. Within it the
// walls come before the grid for the same reason.
void PaintAxes(QPainter& Painter, const TChart& Chart, const TLayout& Layout, const TTextTool& Text) {
  const double s = Layout.Scale;
  const double textH = Chart.TextHeight * s;
  const QPointF back(Layout.Depth, -Layout.Depth);
  // Without depth the shift is zero and the wall is the plot itself, so the grid code below serves
  // both views.
  const QRectF wall = Layout.Plot.translated(back);
  const QColor gridColour(220, 220, 220);
  const QColor axisColour(90, 90, 90);

  if (Layout.Depth > 0) {
    // Back wall, floor and left wall.
    Painter.setPen(QPen(axisColour, s * 0.75));
    Painter.setBrush(QColor(248, 248, 248));
    Painter.drawRect(wall);
    const QPolygonF floor({Layout.Plot.bottomLeft(), Layout.Plot.bottomRight(), wall.bottomRight(), wall.bottomLeft()});
    const QPolygonF left({Layout.Plot.bottomLeft(), Layout.Plot.topLeft(), wall.topLeft(), wall.bottomLeft()});
    Painter.setBrush(QColor(236, 236, 236));
    Painter.drawPolygon(floor);
    Painter.drawPolygon(left);
  }

  // Grid lines at the value ticks, on the back wall.
  Painter.setPen(QPen(gridColour, s * 0.75));
  for (double y : Layout.YTicks) {
    const double py = Layout.PY(y);
    Painter.drawLine(QPointF(wall.left(), py - Layout.Depth), QPointF(wall.right(), py - Layout.Depth));
    if (Layout.Depth > 0)
      Painter.drawLine(QPointF(Layout.Plot.left(), py), QPointF(wall.left(), py - Layout.Depth));
  }

  // Axis lines.
  Painter.setPen(QPen(axisColour, s));
  Painter.drawLine(Layout.Plot.bottomLeft(), Layout.Plot.topLeft());
  Painter.drawLine(QPointF(Layout.Plot.left(), Layout.Plot.bottom()), QPointF(Layout.Plot.right(), Layout.Plot.bottom()));

  // Value labels, right-aligned left of the axis.
  for (double y : Layout.YTicks) {
    const QString label = NumberText(y, Layout.YDecimals);
    const double width = Text.Width(label, textH);
    Painter.drawLine(QPointF(Layout.Plot.left() - 3 * s, Layout.PY(y)), QPointF(Layout.Plot.left(), Layout.PY(y)));
    // The text ends five reference pixels left of the axis, clear of the tick mark, and is centred
    // on the tick's height.
    Text.Draw(Painter, label, QPointF(Layout.Plot.left() - 5 * s - width, Layout.PY(y) - textH / 2), textH, Qt::black);
  }

  // X labels centred under their x; those that would overlap the previous
  // one are left out.
  double lastRight = -std::numeric_limits<double>::max();
  for (const auto& label : Layout.XLabels) {
    const double px = Layout.PX(label.X);
    // Half a reference pixel of tolerance keeps a label that sits on the plot's edge from being
    // lost to rounding.
    if (px < Layout.Plot.left() - 0.5 * s || px > Layout.Plot.right() + 0.5 * s) continue;
    const double width = Text.Width(label.Text, textH);
    const double left = px - width / 2;
    // Labels come sorted by x, so comparing with the last one drawn is enough. They keep at least
    // four reference pixels between them.
    if (left < lastRight + 4 * s) continue;
    Painter.drawLine(QPointF(px, Layout.Plot.bottom()), QPointF(px, Layout.Plot.bottom() + 3 * s));
    Text.Draw(Painter, label.Text, QPointF(left, Layout.Plot.bottom() + 4 * s), textH, Qt::black, false, true);
    lastRight = left + width;
  }

  if (!Chart.LeftAxisTitle.empty()) {
    const QString title = QString::fromStdString(Chart.LeftAxisTitle);
    // Turned by -90 degrees the text runs upwards from its start, which is why it begins half its
    // width below the centre.
    const double width = Text.Width(title, textH, true);
    // Turned to read upwards, centred on the plot's height.
    Text.Draw(Painter, title, QPointF(Layout.YTitleBand.left(), Layout.Plot.center().y() + width / 2), textH,
              Qt::black, true, false, -90);
  }
  if (!Chart.BottomAxisTitle.empty()) {
    const QString title = QString::fromStdString(Chart.BottomAxisTitle);
    const double width = Text.Width(title, textH, true);
    Text.Draw(Painter, title, QPointF(Layout.Plot.center().x() - width / 2, Layout.XTitleBand.top()), textH,
              Qt::black, true);
  }
}

// Index selects the series, its colour and its depth; Bar is its place among the bar series and so
// its position within the slot.
void PaintBars(QPainter& Painter, const TChart& Chart, const TLayout& Layout, int Index, int Bar) {
  const auto& series = Chart.Series[Index];
  const QPointF offset = Layout.SeriesOffset(Index);
  const double depth = Layout.SeriesDepth();
  for (const auto& point : series.Points) {
    // A colour set on the point goes before the colour of the series.
    const QColor colour = point.Colour.isValid() ? point.Colour : Chart.SeriesColour(Index);
    const QRectF rect = BarRect(Layout, Bar, point).translated(offset);
    if (depth > 0) {
      const QPointF d(depth, -depth);
      // The lighter top and the darker side are painted first and the front face last, so its
      // outline closes the edges they share.
      Painter.setPen(QPen(colour.darker(160), Layout.Scale * 0.5));
      Painter.setBrush(colour.lighter(130));
      Painter.drawPolygon(QPolygonF({rect.topLeft(), rect.topRight(), rect.topRight() + d, rect.topLeft() + d}));
      Painter.setBrush(colour.darker(130));
      Painter.drawPolygon(
          QPolygonF({rect.topRight(), rect.bottomRight(), rect.bottomRight() + d, rect.topRight() + d}));
      Painter.setBrush(colour);
      Painter.drawRect(rect);
    } else {
      Painter.fillRect(rect, colour);
    }
  }
}

void PaintLine(QPainter& Painter, const TChart& Chart, const TLayout& Layout, int Index) {
  const auto& series = Chart.Series[Index];
  if (series.Points.empty()) return;
  const QColor colour = Chart.SeriesColour(Index);
  const QPointF offset = Layout.SeriesOffset(Index);
  QPolygonF line;
  // Points are joined in the order they are stored, not sorted by x.
  for (const auto& point : series.Points) line << QPointF(Layout.PX(point.X), Layout.PY(point.Y)) + offset;
  const double depth = Layout.SeriesDepth();
  if (depth > 0) {
    const QPointF d(depth, -depth);
    Painter.setPen(QPen(colour.darker(140), Layout.Scale * 0.5));
    Painter.setBrush(colour.lighter(140));
    // Each segment becomes one face of a ribbon running back into the depth; a single point has no
    // segment and gets none.
    for (int k = 0; k + 1 < line.size(); ++k)
      Painter.drawPolygon(QPolygonF({line[k], line[k + 1], line[k + 1] + d, line[k] + d}));
  }
  Painter.setPen(QPen(colour, std::max(0.5, series.PenWidth) * Layout.Scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawPolyline(line);
  // Markers are drawn for up to 60 points; beyond that the line stands alone.
  if (series.Points.size() <= 60) {
    // The radius follows the pen but stays at 2.5 reference pixels or more, so markers stand out
    // on a thin line.
    const double r = std::max(2.5, series.PenWidth) * Layout.Scale;
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(colour);
    for (const QPointF& p : line) Painter.drawEllipse(p, r, r);
  }
}

void PaintLegend(QPainter& Painter, const TChart& Chart, const TLayout& Layout, const TTextTool& Text) {
  if (Layout.Entries.empty()) return;
  const double s = Layout.Scale;
  const double textH = Chart.TextHeight * s;
  const double gap = 6 * s;
  Painter.setPen(QPen(QColor(160, 160, 160), s * 0.75));
  Painter.setBrush(Qt::white);
  Painter.drawRect(Layout.Legend);
  double y = Layout.Legend.top() + gap;
  for (const auto& entry : Layout.Entries) {
    const double lines = TTextTool::LineCount(entry.Text);
    // The frame may have been cut to the free height. The list ends at the first entry whose first
    // line would no longer fit.
    if (y + textH > Layout.Legend.bottom()) break;
    const QRectF swatch(Layout.Legend.left() + gap, y + textH * 0.15, textH * 0.7, textH * 0.7);
    Painter.fillRect(swatch, entry.Colour);
    const double x = swatch.right() + gap;
    Painter.save();
    // Holds a text wider than the frame within it; the save and restore around it limit the clip
    // to this entry.
    Painter.setClipRect(QRectF(x, y, Layout.Legend.right() - x - gap / 2, lines * textH));
    Text.Draw(Painter, entry.Text, QPointF(x, y), textH, Qt::black);
    Painter.restore();
    y += lines * textH + gap / 2;
  }
}

}  // namespace

// The returned reference points into Series, so finish with it before the next AddSeries or Clear,
// which may leave it dangling.
TChartSeries& TChart::AddSeries(TChartSeriesKind Kind, const std::string& SeriesTitle, QColor Colour) {
  TChartSeries series;
  series.Kind = Kind;
  series.Title = SeriesTitle;
  series.Colour = Colour;
  Series.push_back(series);
  return Series.back();
}

void TChart::Clear() { Series.clear(); }

QColor TChart::PaletteColour(int Index) {
  static const QColor palette[] = {
      QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),   QColor(255, 127, 14),
      QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127),
      QColor(188, 189, 34),  QColor(23, 190, 207),
  };
  const int count = static_cast<int>(sizeof(palette) / sizeof(palette[0]));
  // The second remainder makes negative indexes wrap as well: with ten colours 12 gives 2 and -1
  // gives 9.
  return palette[((Index % count) + count) % count];
}

QColor TChart::SeriesColour(int Index) const {
  if (Index >= 0 && Index < static_cast<int>(Series.size()) && Series[Index].Colour.isValid())
    return Series[Index].Colour;
  return PaletteColour(Index);
}

// A slice without a colour of its own takes the palette colour of its point number; the colour of
// the series is not used.
QColor TChart::SliceColour(int SeriesIndex, int Point) const {
  if (SeriesIndex >= 0 && SeriesIndex < static_cast<int>(Series.size())) {
    const auto& points = Series[SeriesIndex].Points;
    if (Point >= 0 && Point < static_cast<int>(points.size()) && points[Point].Colour.isValid())
      return points[Point].Colour;
  }
  return PaletteColour(Point);
}

void TChart::Paint(QPainter& Painter, const QRectF& Box) const {
  if (Box.width() <= 0 || Box.height() <= 0) return;
  // Measures for the device being painted on, so that the widths used for placing match the text
  // drawn there.
  const TTextTool text(Painter.device());
  const TLayout layout = MakeLayout(*this, Box, text);
  const double s = layout.Scale;

  Painter.save();
  // Intersecting keeps any clip the caller has set, and the restore at the end brings it back.
  Painter.setClipRect(Box, Qt::IntersectClip);
  Painter.fillRect(Box, BackgroundColour);
  if (!Title.empty()) {
    const QString title = QString::fromStdString(Title);
    // A title wider than its band is placed from the band's left edge, and the clip cuts off what
    // runs past the box.
    const double width = std::min(text.Width(title, TitleHeight * s, true), layout.TitleBand.width());
    text.Draw(Painter, title, QPointF(layout.TitleBand.center().x() - width / 2, layout.TitleBand.top()),
              TitleHeight * s, Qt::black, true);
  }

  if (layout.PieSeries >= 0) {
    PaintPie(Painter, *this, layout);
  } else {
    PaintAxes(Painter, *this, layout, text);
    // Back to front: the last series stands furthest back in 3D.
    int bar = layout.BarSeries;
    for (int i = static_cast<int>(Series.size()) - 1; i >= 0; --i) {
      // The countdown starts at the number of bar series, so the last one gets the highest place.
      // HitTest counts up from zero and arrives at the same places.
      if (Series[i].Kind == TChartSeriesKind::Bar) PaintBars(Painter, *this, layout, i, --bar);
      if (Series[i].Kind == TChartSeriesKind::Line) PaintLine(Painter, *this, layout, i);
    }
  }
  // Painted last, so nothing of the chart covers it.
  PaintLegend(Painter, *this, layout, text);
  Painter.restore();
}

TChartHit TChart::HitTest(const QRectF& Box, QPointF Position) const {
  TChartHit hit;
  if (Box.width() <= 0 || Box.height() <= 0) return hit;
  const TTextTool text(nullptr);
  const TLayout layout = MakeLayout(*this, Box, text);

  if (layout.PieSeries >= 0) {
    const QPointF centre = layout.Pie.center();
    // Measured from the centre with y downwards, which is why dy is negated in the angle below:
    // straight up gives 0, right gives 90.
    const double dx = Position.x() - centre.x(), dy = Position.y() - centre.y();
    if (std::hypot(dx, dy) > layout.Pie.width() / 2) return hit;
    // Clockwise from twelve o'clock.
    double angle = std::atan2(dx, -dy) * 180.0 / Pi;
    // The left half comes out negative: nine o'clock is -90 and becomes 270, matching the 0 to 360
    // range of SliceAngles.
    if (angle < 0) angle += 360;
    const auto angles = SliceAngles(Series[layout.PieSeries]);
    for (std::size_t p = 0; p < angles.size(); ++p)
      if (angles[p].second > 0 && angle >= angles[p].first && angle < angles[p].first + angles[p].second)
        return {layout.PieSeries, static_cast<int>(p)};
    return hit;
  }

  // Front series first: they cover the ones behind.
  int bar = 0;
  const double reach = 6 * layout.Scale;
  // Shrinks with each nearer line point, so the closest one within six reference pixels is kept.
  // Bars need the position inside their front face and return at once.
  double best = reach;
  for (int i = 0; i < static_cast<int>(Series.size()); ++i) {
    const auto& series = Series[i];
    const QPointF offset = layout.SeriesOffset(i);
    if (series.Kind == TChartSeriesKind::Bar) {
      for (std::size_t p = 0; p < series.Points.size(); ++p)
        if (BarRect(layout, bar, series.Points[p]).translated(offset).contains(Position))
          return {i, static_cast<int>(p)};
      // Counts bar series only, since BarRect needs the place among them and not the series index.
      ++bar;
    } else if (series.Kind == TChartSeriesKind::Line) {
      for (std::size_t p = 0; p < series.Points.size(); ++p) {
        const QPointF point = QPointF(layout.PX(series.Points[p].X), layout.PY(series.Points[p].Y)) + offset;
        const double distance = std::hypot(point.x() - Position.x(), point.y() - Position.y());
        if (distance <= best) {
          best = distance;
          hit = {i, static_cast<int>(p)};
        }
      }
    }
  }
  return hit;
}

QImage TChart::ToImage(QSize Size) const {
  // An empty size, meaning a width or height of zero or less, falls back to the reference size,
  // and if that is empty too, to 640 by 400.
  if (Size.isEmpty()) Size = ReferenceSize.toSize();
  if (Size.isEmpty()) Size = QSize(640, 400);
  QImage image(Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(BackgroundColour);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Paint(painter, QRectF(0, 0, Size.width(), Size.height()));
  return image;
}
