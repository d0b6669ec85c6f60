#include "ui/views/graph_picture_dialog.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_parts.h"

namespace kolvat {

namespace {

constexpr int kMinPictureSide = 16;

QSpinBox* SideBox(int value, int maximum, const QString& name, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(kMinPictureSide, maximum);
  box->setValue(value);
  box->setSuffix(QStringLiteral(" пикс."));
  box->setAccessibleName(name);
  return box;
}

}  // namespace

GraphPictureDialog::GraphPictureDialog(QSize initial, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GraphPictureDialog"));
  setWindowTitle(QStringLiteral("Размер изображения"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  width_ = SideBox(initial.width(), kMaxPictureWidth, QStringLiteral("Ширина, пикселей"), this);
  width_->setObjectName(QStringLiteral("PictureWidth"));
  height_ = SideBox(initial.height(), kMaxPictureHeight, QStringLiteral("Высота, пикселей"), this);
  height_->setObjectName(QStringLiteral("PictureHeight"));
  form->addRow(QStringLiteral("&Ширина:"), width_);
  form->addRow(QStringLiteral("&Высота:"), height_);
  layout->addLayout(form);
  const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addLayout(buttons.row);
  width_->setFocus();
  width_->selectAll();
}

AskPictureSize AskPictureSizeOver(QWidget* parent) {
  return [parent](QSize initial) -> std::optional<QSize> {
    GraphPictureDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Size();
  };
}

QSize GraphPictureDialog::Size() const { return {width_->value(), height_->value()}; }

}  // namespace kolvat
