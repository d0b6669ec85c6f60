#pragma once

#include <QFrame>

class QLabel;

namespace kolvat {

// Stand-in for the graph view while it is being built: it takes the frame's
// calls the real view will take and shows a line of what it was told, so the program shows life.
class PlaceholderView : public QFrame {
  Q_OBJECT
public:
  PlaceholderView(const QString& title, QWidget* parent = nullptr);
  QString InfoText() const;

protected:
  void SetInfo(const QString& text);

private:
  QLabel* info_;
};

class GraphPlaceholder : public PlaceholderView {
  Q_OBJECT
public:
  explicit GraphPlaceholder(QWidget* parent = nullptr);
  // A new point: only the new segment is drawn.
  void NewPoint();
  // Everything is drawn again.
  void Redraw();
  int Segments() const { return segments_; }
  int Redraws() const { return redraws_; }

private:
  void Refresh();
  int segments_ = 0;
  int redraws_ = 0;
};

}  // namespace kolvat
