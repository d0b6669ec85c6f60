#pragma once

#include <QDialog>
#include <QSize>

#include "ui/views/graph_picture.h"

class QSpinBox;

namespace kolvat {

// "Размер изображения": the width and height of a picture of the graphs in pixels, from the
// screen's size up to kMaxPictureWidth x kMaxPictureHeight.
class GraphPictureDialog : public QDialog {
  Q_OBJECT
public:
  GraphPictureDialog(QSize initial, QWidget* parent = nullptr);
  QSize Size() const;

private:
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
};

// The dialog over parent as the question of SaveGraphPictureAs.
AskPictureSize AskPictureSizeOver(QWidget* parent);

}  // namespace kolvat
