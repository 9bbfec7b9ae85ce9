/*
 * Paints a chart over the whole widget and turns a left press into a signal naming the series and
 * point under it. Painting, hit testing and the clipboard image use the widget's current size, so
 * a mouse position needs no conversion.
 */
#include "platform/charts/ChartWidget.h"

#include <QMouseEvent>
#include <QPainter>

TChartWidget::TChartWidget(QWidget* Parent) : QWidget(Parent) {
  // Qt then skips erasing the widget before a paint, which relies on Paint covering the whole box.
  setAttribute(Qt::WA_OpaquePaintEvent);
  chart_.ReferenceSize = size();
}

QImage TChartWidget::Image() const { return chart_.ToImage(size()); }

void TChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  chart_.ReferenceSize = size();
  chart_.Paint(painter, QRectF(rect()));
}

void TChartWidget::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    const TChartHit hit = chart_.HitTest(QRectF(rect()), Event->position());
    if (hit.Series >= 0) emit SeriesClicked(hit.Series, hit.Point);
  }
  QWidget::mousePressEvent(Event);
}

void TChartWidget::resizeEvent(QResizeEvent* Event) {
  chart_.ReferenceSize = size();
  QWidget::resizeEvent(Event);
}

#include "moc_ChartWidget.cpp"
