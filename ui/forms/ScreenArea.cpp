/*
 * Works out which part of a monitor a form may use, fits forms into such an area, and turns images
 * by a quarter. GetFormMonitorArea delivers its result as the four numbers that FitFormToArea
 * takes, so the two can be chained. Both accept a null form and then do nothing.
 */
#include "ui/forms/ScreenArea.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTransform>
#include <QWidget>

bool GetFormMonitorArea(const QWidget* Form, int& Left, int& Top, int& Width, int& Height) {
  if (!Form) return false;
  const QRect frame = Form->frameGeometry();
  // A form at left -300 and 400 wide has its centre at -100, which counts as 0.
  const QPoint centre(std::max(0, frame.left() + frame.width() / 2),
                      std::max(0, frame.top() + frame.height() / 2));
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    // Edges included: a centre on the right or bottom edge still counts.
    if (centre.x() >= g.left() && centre.x() <= g.left() + g.width() && centre.y() >= g.top() &&
        centre.y() <= g.top() + g.height()) {
      // The match uses the full screen, the result leaves out panels. The output parameters are
      // written only here, so they keep their values when false is returned.
      const QRect area = screen->availableGeometry();
      Left = area.left();
      Top = area.top();
      Width = area.width();
      Height = area.height();
      return true;
    }
  }
  return false;
}

void FitFormToArea(QWidget* Form, int Left, int Top, int Width, int Height, int ContentHeight) {
  if (!Form) return;
  if (ContentHeight == 0) ContentHeight = Form->height();
  QRect r = Form->geometry();
  if (r.width() > Width) r.setWidth(Width);
  if (r.left() < Left) r.moveLeft(Left);
  // With Left 100 and Width 800, a form 400 wide at 700 would end at 1100, so it moves to 500.
  if (r.left() + r.width() > Left + Width) r.moveLeft(Left + Width - r.width());
  if (ContentHeight > Height) {
    r.setHeight(Height);
    r.setWidth(r.width() + 12);
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(Form))
      scroll->verticalScrollBar()->setRange(0, ContentHeight - Height);
  }
  if (r.top() < Top) r.moveTop(Top);
  if (r.top() + r.height() > Top + Height) r.moveTop(Top + Height - r.height());
  Form->setGeometry(r);
}

namespace {
void Rotate(QImage& bitmap, int degrees) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // An image of 300 by 200 comes back as 200 by 300.
  bitmap = bitmap.transformed(QTransform().rotate(degrees));
  QGuiApplication::restoreOverrideCursor();
}
}  // namespace

void RotateBitmapLeft(QImage& Bitmap) { Rotate(Bitmap, -90); }
void RotateBitmapRight(QImage& Bitmap) { Rotate(Bitmap, 90); }
