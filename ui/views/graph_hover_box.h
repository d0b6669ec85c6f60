#pragma once

#include <QFont>
#include <QWidget>

#include "core/graph/graph_captions.h"

namespace kolvat {

// The box of values under the mouse, a child of the graph view's viewport laid over the canvas:
// the point and its time, then each shown graph's name in its colour with its value, the
// selected graph's in bold. It stays inside its parent, beside the mouse, and lets the mouse
// through to the view. Screen readers get its text as its description.
class GraphHoverBox : public QWidget {
  Q_OBJECT
public:
  explicit GraphHoverBox(QWidget* parent);

  // Shows box beside the mouse at `mouse` of the parent.
  void ShowBox(const HoverBox& box, QPoint mouse);
  const HoverBox& Box() const { return box_; }
  // The box's text lines as a reader reads them.
  QString Text() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QSize Measure() const;

  HoverBox box_;
  QFont font_;
  QFont boldFont_;
};

}  // namespace kolvat
