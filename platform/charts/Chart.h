#pragma once
// Bar, line and pie charts painted with QPainter into a given box, so that
// one chart draws alike on a window (TChartWidget), a print page and a PDF.
//
// A chart holds a title, axis titles, a legend switch and its series; each
// series holds points (x, y, an optional label and colour). Line and bar
// series share a numeric x axis and a value axis; a chart with a pie series
// shows the first pie series alone, one slice per point.
//
// Sizes of texts, pens and margins are given in pixels of the chart's
// reference size (its size on screen). Painted into a box of another size
// they are scaled by the same factor as the chart, so a chart printed on a
// page looks like the one on screen whatever the painter's units; the plot
// itself stretches to the box's shape.
//
//   TChart chart;
//   chart.Title = "Kg levert pr uke";
//   chart.LeftAxisTitle = "Kg";
//   auto& s = chart.AddSeries(TChartSeriesKind::Line, "2024 12 500 kg");
//   s.Points.push_back({1, 250, "Uke 1"});
//   chart.Paint(painter, QRectF(5, 40, 287, 150));   // millimetres on a page

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <string>
#include <utility>
#include <vector>

class QPainter;

enum class TChartSeriesKind { Line, Bar, Pie };

struct TChartPoint {
  TChartPoint() = default;
  TChartPoint(double x, double y, std::string label = {}, QColor colour = QColor())
      : X(x), Y(y), Label(std::move(label)), Colour(colour) {}

  double X = 0;
  double Y = 0;
  // Text for the x axis (line and bar series; may hold line breaks) or the
  // slice's name in the legend (pie series). Empty: the x value is shown.
  std::string Label;
  // Colour of this bar or slice; invalid: the series colour (bars) or the
  // next colour of the palette (slices).
  QColor Colour;
};

struct TChartSeries {
  TChartSeriesKind Kind = TChartSeriesKind::Line;
  std::string Title;  // the series' line in the legend
  QColor Colour;      // invalid: the palette's colour for the series' place
  double PenWidth = 2;  // line series, in reference pixels
  int Tag = 0;          // free for the caller (the year of a year's line)
  std::vector<TChartPoint> Points;
};

enum class TChartLegend { Auto, Shown, Hidden };

// Which series and point lie under a position; -1 when none.
struct TChartHit {
  int Series = -1;
  int Point = -1;
};

class TChart {
 public:
  std::string Title;
  std::string LeftAxisTitle;
  std::string BottomAxisTitle;
  // Auto shows the legend when the chart has more than one series (the
  // slices of a pie chart count as its series).
  TChartLegend Legend = TChartLegend::Auto;
  // Drawn with depth: lines as ribbons and bars as blocks.
  bool View3D = false;
  // True: the value axis spans the values only; false: it always includes 0.
  bool AutomaticMinimum = false;
  // The chart's size on screen, in pixels.
  QSizeF ReferenceSize{640, 400};
  // Text heights in reference pixels.
  double TitleHeight = 16;
  double TextHeight = 11;
  QColor BackgroundColour = Qt::white;

  std::vector<TChartSeries> Series;

  // Appends a series and returns it.
  TChartSeries& AddSeries(TChartSeriesKind Kind, const std::string& Title, QColor Colour = QColor());
  // Removes every series (the titles stay).
  void Clear();
  // The colour a series is drawn in: its own, else the palette's.
  QColor SeriesColour(int Index) const;
  // The colour of slice Point of a pie series.
  QColor SliceColour(int Series, int Point) const;
  // The palette's colour number Index (repeats after its end).
  static QColor PaletteColour(int Index);

  // Paints the whole chart (background, title, axes, series, legend) into
  // Box, in the painter's units. The painter's state is restored afterwards.
  void Paint(QPainter& Painter, const QRectF& Box) const;
  // The bar, slice or line point under Position when the chart is painted
  // into Box (line points count within a few pixels).
  TChartHit HitTest(const QRectF& Box, QPointF Position) const;
  // The chart painted into an image of Size pixels (the reference size when
  // Size is empty): for the clipboard.
  QImage ToImage(QSize Size = QSize()) const;
};
