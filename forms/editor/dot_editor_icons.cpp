/*
 * Builds toolbar icons by painting on a transparent 32 by 32 pixmap with antialiasing. ToolIcon
 * checks the tool number and hands its painter to DrawTool, which picks the shape; MirrorIcon
 * paints its own picture and turns the painter for the lying form. Nothing is kept between calls,
 * so each one paints anew. QPixmap needs a running QGuiApplication, so neither can be called
 * before there is one.
 */
#include "forms/editor/dot_editor_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "forms/editor/dot_editor.h"

namespace {

// The coordinates below are written for this square, so a new size alone would not scale the
// pictures.
constexpr int kSize = 32;

void DrawTool(QPainter& p, int tool) {
  const QColor ink(40, 40, 40);
  const QColor fill(90, 140, 200);
  p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (tool) {
    case kPen: {
      QPainterPath body;
      body.moveTo(7, 25);
      body.lineTo(9, 19);
      body.lineTo(22, 6);
      body.lineTo(26, 10);
      body.lineTo(13, 23);
      body.closeSubpath();
      p.setBrush(QColor(240, 200, 80));
      p.drawPath(body);
      p.drawLine(9, 19, 13, 23);
      break;
    }
    case kLine:
      p.drawLine(5, 27, 27, 5);
      break;
    case kFilledRectangle:
      p.setBrush(fill);
      // Only the brush differs: a new painter has none, so kRectangle reached directly draws just
      // the outline.
      [[fallthrough]];
    case kRectangle:
      p.drawRect(5, 8, 22, 16);
      break;
    case kFilledEllipse:
      p.setBrush(fill);
      [[fallthrough]];
    case kEllipse:
      p.drawEllipse(4, 7, 24, 18);
      break;
    case kFill: {
      QPolygonF bucket({{6, 14}, {16, 4}, {26, 14}, {16, 24}});
      p.setBrush(QColor(220, 220, 220));
      p.drawPolygon(bucket);
      p.setBrush(fill);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(26, 24), 3, 4);
      break;
    }
    case kText: {
      QFont font = p.font();
      font.setPixelSize(24);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral(u"あ"));
      break;
    }
    case kSelect: {
      QPen dashes(ink, 2, Qt::CustomDashLine);
      // Dash lengths count in pen widths: 2 at a width of 2 gives 4 pixels drawn and 4 left clear.
      dashes.setDashPattern({2, 2});
      p.setPen(dashes);
      p.drawRect(5, 7, 22, 18);
      break;
    }
    default:
      break;
  }
}

}  // namespace

QIcon ToolIcon(int tool) {
  if (tool < 0 || tool >= kToolCount) return {};
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  DrawTool(p, tool);
  // The painter must let go of the pixmap before the icon takes it.
  p.end();
  return QIcon(picture);
}

QIcon MirrorIcon(bool vertical) {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  if (!vertical) {
    // The same picture turned a quarter: the axis lies across.
    p.translate(kSize, 0);
    // Points go from (x, y) to (32 - y, x): the axis from (16, 3) to (16, 29) becomes (29, 16) to
    // (3, 16).
    p.rotate(90);
  }
  const QColor ink(40, 40, 40);
  QPen axis(ink, 2, Qt::CustomDashLine);
  axis.setDashPattern({2, 2});
  p.setPen(axis);
  p.drawLine(16, 3, 16, 29);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(90, 140, 200));
  p.drawPolygon(QPolygonF({{12, 8}, {12, 24}, {4, 24}}));
  // The image's x values are 32 minus the filled triangle's, 12 to 20 and 4 to 28; without a brush
  // it shows as an outline.
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({{20, 8}, {20, 24}, {28, 24}}));
  p.end();
  return QIcon(picture);
}
