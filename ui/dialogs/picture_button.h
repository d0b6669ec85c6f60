#pragma once

#include <QAbstractButton>

namespace kolvat {

// A button that is one of the panel's pictures (ui/res/panel_pictures.h), drawn at the
// screen's pixel ratio; clicks and the space bar press it. Its description names its colour.
class PictureButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit PictureButton(int picture, QWidget* parent = nullptr);

  int Picture() const { return picture_; }
  void SetPicture(int picture);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int picture_;
};

}  // namespace kolvat
