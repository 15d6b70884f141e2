// Drawing and mouse handling of the board view.
#include "ui/trellan_win_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "document/mouse_rules.h"
#include "document/trellan_doc.h"
#include "ui/artwork.h"
#include "ui/board_geometry.h"
#include "ui/texts.h"

namespace trellan {
namespace {

// Paints the board from the document and passes mouse input on to the document's mouse rules. A
// paint event goes through OnDraw, which lets DrawBoard fill an off-screen image and then copies
// that to the widget. DrawBoard works from back to front, so the order of its steps decides what
// covers what. The mouse handlers change nothing in the view and request no repaint; OnUpdate does
// that.
const QColor kBackground(224, 224, 224);
const QColor kFrame(0, 0, 0);
const QColor kEmptyCell(255, 255, 255);
const QColor kEmptyCellBorder(200, 200, 200);
const QColor kGrid(255, 255, 255);
const QColor kPreview(200, 200, 200);
const QColor kPreviewPressed(100, 100, 100);
const QColor kDeletionMark(0, 0, 0);
const QColor kSelection(0, 255, 0);

// QRect takes a width and a height here, not the right and bottom edges.
QRect ToQRect(const PixelRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void Fill(QPainter& painter, const PixelRect& r, const QColor& color) {
  painter.fillRect(ToQRect(r), color);
}

// A one-pixel border on the outermost pixels of `r`.
void Frame(QPainter& painter, const PixelRect& r, const QColor& color) {
  // Right and bottom lie just outside the rectangle, so for {0, 0, 10, 10} the bottom strip is row
  // 9 alone. The corners are filled twice in the same colour.
  Fill(painter, {r.left, r.top, r.right, r.top + 1}, color);
  Fill(painter, {r.left, r.bottom - 1, r.right, r.bottom}, color);
  Fill(painter, {r.left, r.top, r.left + 1, r.bottom}, color);
  Fill(painter, {r.right - 1, r.top, r.right, r.bottom}, color);
}

// The view's part of the mouse: only the two board buttons count.
std::optional<MouseButton> BoardButton(Qt::MouseButton button) {
  // Other buttons give no value, and the handlers then leave the document alone.
  if (button == Qt::LeftButton) return MouseButton::kLeft;
  if (button == Qt::RightButton) return MouseButton::kRight;
  return std::nullopt;
}

// While a button is held Qt delivers every mouse event to the view, wherever the pointer is; the
// view takes no capture, so only events over its own area count.
bool OverTheView(const QWidget& view, const QMouseEvent& event) {
  return view.rect().contains(event.position().toPoint());
}

// Index -1 stands for the target, and 0 upwards for the entries of Layout.blocks.
bool IsSelectedInMoveMode(const CTrellanWinDoc& document, int index) {
  return document.Mode == MoveMode && document.HasSelection && document.SelectedBlock == index;
}

}  // namespace

QString StatusText(const CTrellanWinDoc& document) {
  switch (document.Mode) {
    case EditMode:
      return QString::fromUtf8(texts::kEditModeStatus);
    case MoveMode:
      return QString::fromUtf8(texts::kMoveModeStatus);
    case SolutionMode:
      // The path also holds the starting position, so it has one entry more than there are moves:
      // with StepIndex 3 and 11 entries the line reads step 3 of 10.
      return QString::fromUtf8(texts::kSolutionModeStatus)
          .arg(document.StepIndex)
          .arg(document.SolutionPath.Count() - 1);
    default:
      return {};
  }
}

CTrellanWinView::CTrellanWinView(CTrellanWinDoc& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  // Every paint covers the whole view, so nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held, and the placement preview has
  // to follow a free pointer.
  setMouseTracking(true);
}

QSize CTrellanWinView::sizeHint() const { return QSize(244, 300); }

// Only queues a paint; several requests before the next one are merged.
void CTrellanWinView::OnUpdate() { update(); }

void CTrellanWinView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnDraw(painter);
}

void CTrellanWinView::OnDraw(QPainter& target) {
  // Composed in device pixels, so that a scaled screen gets sharp edges rather than a stretch.
  const qreal ratio = devicePixelRatioF();
  // At a ratio of 1.5 a view of 244×300 gets an image of 366×450. Setting the ratio on the image
  // lets DrawBoard keep using logical coordinates.
  QImage image(size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(kBackground);
  {
    // The block ends this painter before the image is copied to the target.
    QPainter painter(&image);
    DrawBoard(painter);
  }
  target.drawImage(0, 0, image);
}

void CTrellanWinView::DrawBoard(QPainter& painter) const {
  const CTrellanWinDoc& doc = document_;

  // Black on an opaque white background; the band of spaces whitens the line's start.
  painter.setFont(font());
  painter.setPen(Qt::black);
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  // drawText takes the y of the baseline, so the ascent puts the top of the text at the view's
  // upper edge.
  const int baseline = painter.fontMetrics().ascent();
  painter.drawText(0, baseline, QString(40, u' '));
  painter.drawText(0, baseline, StatusText(doc));

  for (const PixelRect& band : kFrameBands) Fill(painter, band, kFrame);

  for (int row = 1; row <= kViewRows; ++row) {
    for (int column = 1; column <= kViewColumns; ++column) {
      // Columns and rows count from 1. Occupied cells are left out, as their pieces are painted
      // further down.
      if (doc.BlockAt(column, row)) continue;
      const PixelRect cell = CellRect(column, row);
      Fill(painter, cell, kEmptyCell);
      Frame(painter, cell, kEmptyCellBorder);
    }
  }

  // Drawn before the pieces, so a piece covers any grid line that runs beneath it.
  for (const PixelRect& line : kGridLines) Fill(painter, line, kGrid);

  // The selected piece is left out here and in the loop below, and is painted last in the
  // selection colour.
  if (doc.HasTarget && !IsSelectedInMoveMode(doc, -1)) {
    Fill(painter, BlockRect(doc.Layout.target), BlockFill(doc.Layout.target));
  }
  for (int i = 0; i < BlockCount; ++i) {
    if (IsSelectedInMoveMode(doc, i)) continue;
    Fill(painter, BlockRect(doc.Layout.blocks[i]), BlockFill(doc.Layout.blocks[i]));
  }

  // At most one mark is drawn: the light preview with no button held, the dark one with the left,
  // the deletion mark with the right. Holding both buttons shows none.
  if (doc.Mode == EditMode) {
    if (!doc.LeftButtonDown && !doc.RightButtonDown && doc.PlacementValid) {
      Fill(painter, BlockRect(doc.PendingBlock), kPreview);
    } else if (doc.LeftButtonDown && !doc.RightButtonDown && doc.PlacementValid) {
      Fill(painter, BlockRect(doc.PendingBlock), kPreviewPressed);
    } else if (!doc.LeftButtonDown && doc.RightButtonDown && doc.HasDeleteCandidate) {
      Fill(painter, BlockRect(doc.Layout.Piece(doc.DeleteCandidate)), kDeletionMark);
    }
  }

  if (doc.Mode == MoveMode && doc.HasSelection) {
    // SelectedBlock may be -1, so the piece is looked up through Piece() rather than in blocks
    // directly.
    Fill(painter, BlockRect(doc.Layout.Piece(doc.SelectedBlock)), kSelection);
  }
}

void CTrellanWinView::mouseMoveEvent(QMouseEvent* event) {
  if (!OverTheView(*this, *event)) return;
  const QPoint position = event->position().toPoint();
  const BoardCell cell = CellAtPixel(position.x(), position.y());
  // Only moves carry a cell; presses and releases pass just the button, so the rules must rely on
  // what earlier moves left in the document.
  MouseMoved(document_, cell.column, cell.row);
}

void CTrellanWinView::mousePressEvent(QMouseEvent* event) {
  if (!OverTheView(*this, *event)) return;
  if (const std::optional<MouseButton> button = BoardButton(event->button())) {
    ButtonPressed(document_, *button, Press::kSingle);
  }
}

// Qt sends this in place of the second press, so without it every other click of a quick series
// would be lost.
void CTrellanWinView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const std::optional<MouseButton> button = BoardButton(event->button())) {
    ButtonPressed(document_, *button, Press::kSecondOfDoubleClick);
  }
}

void CTrellanWinView::mouseReleaseEvent(QMouseEvent* event) {
  if (!OverTheView(*this, *event)) return;
  if (const std::optional<MouseButton> button = BoardButton(event->button())) {
    ButtonReleased(document_, *button);
  }
}

}  // namespace trellan
