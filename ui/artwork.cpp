// The icons, rendered from the SVG files built in, and the toolbar images, drawn pixel by pixel.
#include "ui/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cstdint>

#include "document/command_ids.h"

namespace trellan {

namespace {

// Makes pictures with QPainter on transparent images, drawing them anew at each call. ProgramIcon
// and DocumentIcon render their SVG once per size, so a small icon is drawn at its own size and
// not scaled down from a larger one. ToolBarImage chooses a drawing by command id, in the
// coordinates of a 17 x 17 image, and leaves blocks and arrows to the helpers. BlockFill supplies
// the blocks' colour.
QIcon IconFromSvg(const QString& resource) {
  QSvgRenderer renderer(resource);
  QIcon icon;
  for (const int size : {16, 32, 48}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, which would show wherever the SVG paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// A block of `width` x `height` cells in the board's colour, with a dark outline so it reads on
// any toolbar colour.
void DrawBlock(QPainter& painter, const QRect& pixels, int width, int height) {
  // Rows come first, then columns: width 2 and height 1 give {1, 1, 1, 2}, one row and columns 1
  // to 2.
  const Block block{1, static_cast<std::int8_t>(height), 1, static_cast<std::int8_t>(width)};
  painter.fillRect(pixels, Qt::black);
  // Inset by one pixel on each side: a 15 x 8 rectangle keeps 13 x 6 of colour inside its black
  // edge.
  painter.fillRect(pixels.adjusted(1, 1, -1, -1), BlockFill(block));
}

// A smooth shape with a one-pixel outline.
void DrawShape(QPainter& painter, const QPainterPath& shape, const QColor& outline,
               const QColor& fill) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(outline, 1));
  painter.setBrush(fill);
  painter.drawPath(shape);
}

// The two arrows mirror each other about x = 8.5, the middle of the image: the base at 4 becomes
// 13 and the tip at 14 becomes 3.
void DrawArrow(QPainter& painter, bool forward) {
  QPainterPath arrow;
  if (forward) {
    arrow.moveTo(4, 2);
    arrow.lineTo(14, 8.5);
    arrow.lineTo(4, 15);
  } else {
    arrow.moveTo(13, 2);
    arrow.lineTo(3, 8.5);
    arrow.lineTo(13, 15);
  }
  arrow.closeSubpath();
  DrawShape(painter, arrow, QColor(0, 96, 0), QColor(0, 192, 0));
}

}  // namespace

QColor BlockFill(const Block& block) {
  const Color color = block.BlockColor();
  return QColor(color.red, color.green, color.blue);
}

QIcon ProgramIcon() { return IconFromSvg(QStringLiteral(":/packaging/icons/trellan.svg")); }

QIcon DocumentIcon() {
  return IconFromSvg(QStringLiteral(":/packaging/icons/application-x-trellan.svg"));
}

QImage ToolBarImage(int id) {
  QImage image(kToolBarImageSize, kToolBarImageSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  switch (id) {
    case ID_ADD_TARGET:
      DrawBlock(painter, QRect(1, 1, 15, 15), 2, 2);
      break;
    case ID_ADD_HORIZONTAL:
      DrawBlock(painter, QRect(1, 5, 15, 8), 2, 1);
      break;
    case ID_ADD_VERTICAL:
      DrawBlock(painter, QRect(5, 1, 8, 15), 1, 2);
      break;
    case ID_ADD_SOLDIER:
      DrawBlock(painter, QRect(5, 5, 8, 8), 1, 1);
      break;
    case ID_SOLVE_QUICK: {
      // A lightning bolt: fast, not necessarily best.
      QPainterPath bolt;
      bolt.moveTo(10, 0);
      bolt.lineTo(3, 10);
      bolt.lineTo(8, 10);
      bolt.lineTo(6, 17);
      bolt.lineTo(14, 6);
      bolt.lineTo(9, 6);
      bolt.closeSubpath();
      DrawShape(painter, bolt, QColor(128, 96, 0), QColor(255, 215, 0));
      break;
    }
    case ID_SOLVE_OPTIMAL:
      // A bull's eye: the shortest way.
      painter.setRenderHint(QPainter::Antialiasing);
      // The default pen would draw a black line around each disc.
      painter.setPen(Qt::NoPen);
      // The largest disc comes first and each later one covers its middle, leaving rings 2 pixels
      // wide around a white centre. In the reverse order only the red disc of radius 8 would show.
      for (const auto& [radius, color] : {std::pair{8.0, QColor(200, 0, 0)},
                                          {6.0, QColor(255, 255, 255)},
                                          {4.0, QColor(200, 0, 0)},
                                          {2.0, QColor(255, 255, 255)}}) {
        painter.setBrush(color);
        painter.drawEllipse(QPointF(8.5, 8.5), radius, radius);
      }
      break;
    case ID_STEP_PREV:
      DrawArrow(painter, false);
      break;
    case ID_STEP_NEXT:
      DrawArrow(painter, true);
      break;
    default:
      break;
  }
  return image;
}

}  // namespace trellan
