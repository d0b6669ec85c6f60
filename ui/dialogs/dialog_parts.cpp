#include "ui/dialogs/dialog_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kolvat {

namespace {

// Before the window manager has framed a window its frame is unknown: room for a title bar.
constexpr QSize kFrameAllowance(8, 40);

class ContentSizedScroller : public QScrollArea {
public:
  using QScrollArea::QScrollArea;

  QSize sizeHint() const override {
    const QWidget* content = widget();
    if (content == nullptr) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // Room for the vertical bar, so that a scrolled page never needs a horizontal one as well.
    return content->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
  }
  // Only the height gives way.
  QSize minimumSizeHint() const override { return {sizeHint().width(), QScrollArea::minimumSizeHint().height()}; }

protected:
  // The content's size changes once it is polished: the window's layout must hear of it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool changed = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show;
    if (watched == widget() && changed) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

QLineEdit* LimitedEdit(int id, std::size_t maxChars, QWidget* parent) {
  auto* edit = WithId(new QLineEdit(parent), id);
  edit->setMaxLength(static_cast<int>(maxChars));
  return edit;
}

void FocusEdit(QWidget* page, int id) {
  if (page == nullptr) return;
  FocusEdit(page->findChild<QLineEdit*>(QString::number(id)));
}

void FocusEdit(QLineEdit* edit) {
  if (edit == nullptr) return;
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

QComboBox* EntryCombo(int id, QWidget* parent) {
  auto* combo = WithId(new QComboBox(parent), id);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

OkCancelButtons MakeOkCancel(QDialog* dialog, const char* cancelText) {
  OkCancelButtons b;
  b.ok = WithId(new QPushButton(QStringLiteral("OK"), dialog), 1);
  b.ok->setDefault(true);
  b.cancel = WithId(new QPushButton(QString::fromUtf8(cancelText), dialog), 2);
  b.cancel->setAutoDefault(false);
  QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  b.row = new QHBoxLayout;
  b.row->setContentsMargins(0, 8, 0, 0);  // apart from the controls above
  b.row->addStretch();
  b.row->addWidget(b.ok);
  b.row->addWidget(b.cancel);
  return b;
}

QScrollArea* PageScroller(QWidget* content, QWidget* parent) {
  // The controls are never squeezed below their size: the page scrolls instead.
  content->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  auto* scroller = new ContentSizedScroller(parent);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setWidgetResizable(true);
  scroller->setWidget(content);
  return scroller;
}

void FitOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  if (window.layout() != nullptr) window.layout()->activate();
  QSize frame = window.frameGeometry().size() - window.size();
  if (frame.height() <= 0) frame = kFrameAllowance;
  const QPoint centre = window.frameGeometry().center();
  const QSize size = window.size().expandedTo(window.sizeHint()).boundedTo(free.size() - frame);
  window.resize(size.expandedTo(window.minimumSize()));
  if (!window.isVisible()) return;  // a dialog being shown is placed over its parent after this
  const QSize outer = window.size() + frame;
  // A shown window grows about its centre, so one centred on the main window stays so.
  const QPoint at = centre - QPoint(outer.width() / 2, outer.height() / 2);
  window.move(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())),
              std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
}

}  // namespace kolvat
