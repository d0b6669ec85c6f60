/*
 * Builds a focusable framed pane with a bold title and, beneath it, a wrapped line of text centred
 * between two stretches. The graph pane counts its NewPoint and Redraw calls and shows the point
 * count in that line, which also becomes the pane's accessible description.
 */
#include "ui/views/placeholder_views.h"

#include <QLabel>
#include <QVBoxLayout>


namespace kolvat {

PlaceholderView::PlaceholderView(const QString& title, QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);  // a pane the keyboard can reach (F6)
  setAccessibleName(title);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(title, this);
  name->setAlignment(Qt::AlignCenter);
  name->setStyleSheet(QStringLiteral("color: palette(mid); font-weight: bold;"));
  info_ = new QLabel(this);
  info_->setAlignment(Qt::AlignCenter);
  info_->setWordWrap(true);
  layout->addStretch();
  layout->addWidget(name);
  layout->addWidget(info_);
  layout->addStretch();
}

QString PlaceholderView::InfoText() const { return info_->text(); }

// The same text goes to the accessible description, so a screen reader hears the line a sighted
// user reads.
void PlaceholderView::SetInfo(const QString& text) {
  info_->setText(text);
  setAccessibleDescription(text);
}

GraphPlaceholder::GraphPlaceholder(QWidget* parent) : PlaceholderView(QStringLiteral("Графики"), parent) { Refresh(); }

void GraphPlaceholder::NewPoint() {
  ++segments_;
  Refresh();
}

void GraphPlaceholder::Redraw() {
  ++redraws_;
  Refresh();
}

// Only the segment count is shown; the redraw count is read through Redraws() alone.
void GraphPlaceholder::Refresh() { SetInfo(QStringLiteral("Точек нарисовано: %1").arg(segments_)); }

}  // namespace kolvat
