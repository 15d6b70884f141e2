// CTrellanWinView: the board view; draws the document and turns Qt's mouse events into board
// cells and buttons for the document's mouse rules.
#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace trellan {

class CTrellanWinDoc;

// The line at the top of the view for the document's mode.
QString StatusText(const CTrellanWinDoc& document);

// Keeps no state of its own: every paint is drawn from the document alone, and every mouse
// event over the view goes to the mouse rules (document/mouse_rules.h) as a cell and a button.
// Takes no mouse capture, so whatever happens outside the view is not seen.
class CTrellanWinView : public QWidget {
  Q_OBJECT

 public:
  // `document` must outlive the view.
  explicit CTrellanWinView(CTrellanWinDoc& document, QWidget* parent = nullptr);

  // Composes the whole client area off-screen, then copies it onto `target` in one step.
  void OnDraw(QPainter& target);
  // The repaint request: the whole view on the next paint cycle, without erasing.
  void OnUpdate();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The second press of a double click; the mouse rules decide what it does.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void DrawBoard(QPainter& painter) const;

  CTrellanWinDoc& document_;
};

}  // namespace trellan
