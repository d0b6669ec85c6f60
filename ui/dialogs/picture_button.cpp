/*
 * Draws a button as one of the panel pictures, fetched at the widget's device pixel ratio and
 * centred. When the button has focus, the style's focus frame is drawn one pixel inside its edge.
 * SetPicture repaints and renames the accessible description only when the number actually
 * changes.
 */
#include "ui/dialogs/picture_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/res/panel_pictures.h"

namespace kolvat {

PictureButton::PictureButton(int picture, QWidget* parent) : QAbstractButton(parent), picture_(picture) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleDescription(PanelPictureName(picture_));
}

void PictureButton::SetPicture(int picture) {
  if (picture == picture_) return;
  picture_ = picture;
  setAccessibleDescription(PanelPictureName(picture_));
  update();
}

QSize PictureButton::sizeHint() const { return QSize(20, 20); }

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPixmap pixmap = PanelPicture(picture_, devicePixelRatioF());
  // Whole logical pixels, so the picture is not smeared across pixel boundaries.
  const QSize size = pixmap.deviceIndependentSize().toSize();
  // Integer halving centres the picture; a picture larger than the widget gets a negative offset
  // and is clipped on both sides.
  p.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), pixmap);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}

}  // namespace kolvat
