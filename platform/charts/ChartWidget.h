#pragma once
// A chart on screen: paints its TChart to fit the widget and reports clicks
// on a bar, slice or line point. The chart's reference size follows the
// widget's size, so that a printout of the chart looks like the screen.

#include <QWidget>

#include "platform/charts/Chart.h"

class TChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit TChartWidget(QWidget* Parent = nullptr);

  // The chart shown; call Redraw after changing it.
  TChart& Chart() { return chart_; }
  const TChart& Chart() const { return chart_; }
  void Redraw() { update(); }

  // The chart at the widget's size, for the clipboard.
  QImage Image() const;

  QSize sizeHint() const override { return {640, 400}; }
  QSize minimumSizeHint() const override { return {160, 100}; }

 signals:
  // A left click on point Point of series Series.
  void SeriesClicked(int Series, int Point);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TChart chart_;
};
