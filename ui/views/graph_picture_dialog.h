#pragma once

#include <QDialog>
#include <QSize>

#include "ui/views/graph_picture.h"

class QLineEdit;

namespace kolvat {

class UserInterface;

// "Размер изображения": the width and height of a picture of the graphs in pixels, from
// kMinPictureSide up to kMaxPictureWidth x kMaxPictureHeight. A side outside them is refused on OK
// with the field rules' message, as every numeric field is, never changed to fit.
class GraphPictureDialog : public QDialog {
  Q_OBJECT
public:
  GraphPictureDialog(QSize initial, UserInterface& ui, QWidget* parent = nullptr);
  QSize Size() const { return size_; }

private:
  void Accept();

  UserInterface& ui_;
  QSize size_;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
};

// The dialog over parent as the question of SaveGraphPictureAs.
AskPictureSize AskPictureSizeOver(QWidget* parent, UserInterface& ui);

}  // namespace kolvat
